// The hero in a picture of a small level on the headless GL device: its
// figure shows where it stands, its walk's frames are told apart, and held,
// the right key walks it through them. The pictures are kept as PNG files in
// the test's folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GamePictures.h"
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
            if (PixelsDiffer(a.At(x, y), b.At(x, y)))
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

// The figure's pixels in a box around the hero, the box taken where the hero
// is drawn, so that two pictures of a moving hero line up.
std::vector<uint32_t> Figure(Instance* hero, const Picture& p) {
    const double sx = p.width / View(kv_view_wview), sy = p.height / View(kv_view_hview);
    const double x = std::round(Var(hero, kv_x)) - View(kv_view_xview), y = Var(hero, kv_y) - View(kv_view_yview);
    std::vector<uint32_t> pixels;
    for (int32_t py = int32_t(y * sy); py < int32_t((y + 32) * sy); ++py)
        for (int32_t px = int32_t((x - 8) * sx); px < int32_t((x + 8) * sx); ++px)
            pixels.push_back(px >= 0 && py >= 0 && uint32_t(px) < p.width && uint32_t(py) < p.height
                                 ? p.At(uint32_t(px), uint32_t(py))
                                 : 0);
    return pixels;
}

// Held, the right key walks the hero in its big form: the walk's frames
// follow one another as it goes, and its figure changes with them.
TEST(HeroPicture, TheHeroWalksWhenTheRightKeyIsHeld) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CHeroPoses h;
    h.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(h.Start()) << h.game.harness.Error();
    SetGlobal(gvar_state, 1);
    h.game.harness.Step(40); // past the fade-in
    Instance* hero = h.game.First(kr_obj_pelko);
    ASSERT_NE(hero, nullptr);
    const double start = Var(hero, kv_x);
    h.game.harness.Key(h.game.harness.StepsRun(), kKeyRight, true);

    // The figure at each new frame of the walk, once round its four frames
    // and on to the first again.
    struct Shown {
        double frame;
        std::vector<uint32_t> figure;
    };
    std::vector<Shown> shown;
    for (int32_t step = 0; step < 240 && shown.size() < 5; ++step) {
        h.game.harness.Step(1);
        hero = h.game.First(kr_obj_pelko);
        ASSERT_NE(hero, nullptr);
        if (Var(hero, kv_sprite_index) != KR(spr_pelko_big_walk) || Var(hero, kv_image_speed) <= 0) continue;
        const double frame = std::floor(Var(hero, kv_image_index));
        if (!shown.empty() && frame == shown.back().frame) continue;
        const Picture p = LastPresented();
        WritePng(p, h.game.folder / ("walking-" + std::to_string(shown.size()) + ".png"));
        shown.push_back({frame, Figure(hero, p)});
    }
    ASSERT_EQ(shown.size(), 5u) << "the walk's frames follow one another";
    EXPECT_GT(Var(hero, kv_x), start + 16) << "the hero goes right";
    auto differing = [](const Shown& a, const Shown& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.figure.size(); ++i) n += PixelsDiffer(a.figure[i], b.figure[i]);
        return n;
    };
    EXPECT_EQ(shown[4].frame, shown[0].frame);
    EXPECT_LE(differing(shown[0], shown[4]), 2u) << "the same frame shows the same figure wherever the hero is";
    for (size_t i = 1; i < 4; ++i) EXPECT_GT(differing(shown[i - 1], shown[i]), 8u) << "the legs move between frames";
    EXPECT_TRUE(h.game.dialogs.dialogs.empty()) << h.game.dialogs.dialogs.front().text;
}

} // namespace
