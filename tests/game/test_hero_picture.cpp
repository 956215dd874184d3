// The hero in a picture of a small level on the headless GL device: its
// figure shows where it stands, and its walk's frames are told apart. The
// pictures are kept as PNG files in the test's folder.
#include <gtest/gtest.h>

#include "GamePicture.h"
#include "HeroPoseKit.h"
#include "shared/HeadlessGL.h"

namespace {

struct Box {
    int32_t left, top, right, bottom; // inclusive, in the picture's pixels
    bool Holds(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where the hero's 16 by 32 figure lies in the picture, the view scaled to
// it, with a pixel's margin for the scaling's blur.
Box HeroBox(Instance* hero, const Picture& p) {
    const double sx = p.width / View(kv_view_wview), sy = p.height / View(kv_view_hview);
    const double x = Var(hero, kv_x) - View(kv_view_xview), y = Var(hero, kv_y) - View(kv_view_yview);
    return {int32_t((x - 8) * sx) - 1, int32_t(y * sy) - 1, int32_t((x + 8) * sx), int32_t((y + 32) * sy)};
}

// The pixels that differ between two pictures, and how many of them lie
// outside the box.
struct Difference {
    size_t inside = 0, outside = 0;
};
Difference Compare(const Picture& a, const Picture& b, const Box& box) {
    Difference d;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            if (PixelsDiffer(a.pixels[y * a.width + x], b.pixels[y * a.width + x]))
                (box.Holds(int32_t(x), int32_t(y)) ? d.inside : d.outside) += 1;
    return d;
}

TEST(HeroPicture, TheHeroStandsInTheLevelAndItsWalkFramesDiffer) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CHeroPoses h;
    h.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(h.Start()) << h.game.harness.Error();
    h.game.harness.Step(40); // past the fade-in
    h.hero = h.game.First(kr_obj_pelko);
    ASSERT_NE(h.hero, nullptr);
    for (Instance* i : h.game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    // Under no form the end step leaves the sprite and frame as they are set.
    SetGlobal(gvar_state, 0);
    SetVar(h.hero, kv_sprite_index, KR(spr_pelko_big_walk));
    SetVar(h.hero, kv_hspeed, 0);

    auto picture = [&](double frame, bool visible, const char* name) {
        SetVar(h.hero, kv_image_index, frame);
        SetVar(h.hero, kv_image_speed, 0);
        SetVar(h.hero, kv_visible, visible ? 1 : 0);
        h.game.harness.Step(2);
        Picture p = LastPresented();
        WritePng(p, h.game.folder / name);
        return p;
    };
    const Picture none = picture(0, false, "no-hero.png");
    const Picture standing = picture(0, true, "standing.png");
    const Picture striding = picture(1, true, "striding.png");
    const Picture lifting = picture(2, true, "lifting.png");
    ASSERT_FALSE(none.pixels.empty());
    const Box box = HeroBox(h.hero, standing);

    const Difference shown = Compare(none, standing, box);
    EXPECT_GT(shown.inside, size_t((box.right - box.left + 1) * (box.bottom - box.top + 1) / 5))
        << "the figure fills a good part of its box";
    EXPECT_EQ(shown.outside, 0u) << "and nothing beyond it";
    for (const Picture* frame : {&striding, &lifting}) {
        const Difference moved = Compare(standing, *frame, box);
        EXPECT_GT(moved.inside, 8u) << "the legs move between the walk's frames";
        EXPECT_EQ(moved.outside, 0u);
    }
    EXPECT_GT(Compare(striding, lifting, box).inside, 8u);
    EXPECT_TRUE(h.game.dialogs.dialogs.empty()) << h.game.dialogs.dialogs.front().text;
}

} // namespace
