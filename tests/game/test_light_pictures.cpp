// The darkness on the headless GL device: the title screen, the world map
// and a level room, each pictured under its darkness and again with the
// darkness made white (the scene as it is). Away from every light the scene
// is multiplied by the room's ambient colour; under a light it comes back in
// the light's colour. The pictures are kept as PNG files in the test's folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

struct Channels {
    double r = 0, g = 0, b = 0;
};

// The summed colour of a box about a room point (9 x 9 pixels by default),
// in a picture of the view.
Channels Around(const Picture& p, double roomX, double roomY, int32_t half = 4) {
    const double sx = p.width / View(kv_view_wview), sy = p.height / View(kv_view_hview);
    const int32_t cx = int32_t((roomX - View(kv_view_xview)) * sx), cy = int32_t((roomY - View(kv_view_yview)) * sy);
    Channels sum;
    for (int32_t y = cy - half; y <= cy + half; ++y)
        for (int32_t x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= int32_t(p.width) || y >= int32_t(p.height)) continue;
            const uint32_t c = p.At(uint32_t(x), uint32_t(y));
            sum.r += c >> 16 & 0xFF, sum.g += c >> 8 & 0xFF, sum.b += c & 0xFF;
        }
    return sum;
}

// Every light source of the room: where its light is centred.
struct LightAt {
    double x, y, blend;
    int32_t mask;
};
bool IsLight(const CTheGame& game, int32_t object) {
    for (int32_t depth = 0; depth < 32 && object >= 0; ++depth) {
        if (object == KR(obj_lightsource)) return true;
        const ManifestObject* o = nullptr;
        for (const ManifestObject& m : game.manifest.objects)
            if (m.index == object) o = &m;
        object = o == nullptr || o->parent.empty() ? -1 : game.manifest.Find("object", o->parent);
    }
    return false;
}
std::vector<LightAt> LightSources(const CTheGame& game) {
    std::vector<LightAt> found;
    for (Instance* i : game.harness.Instances(WITH_ALL)) {
        if (!IsLight(game, i->object_index)) continue;
        const int32_t mask = int32_t(CTheGame::Slot(i, KSLOT(lightmask)));
        // The discs are centred 8 pixels right of and below their origin.
        found.push_back({Var(i, kv_x) + 8, Var(i, kv_y) + 8, Var(i, kv_image_blend), mask});
    }
    return found;
}

// The room's pictures: under its darkness, and with the darkness white.
struct Pictures {
    Picture dark, plain;
    double ambient = 0;
};
Pictures Take(CTheGame& game, const std::string& name) {
    Pictures p;
    game.harness.Step(90); // past the fades and the level's banner
    Instance* darkness = game.First(kr_obj_darkness);
    EXPECT_NE(darkness, nullptr);
    if (darkness == nullptr) return p;
    p.ambient = CTheGame::Slot(darkness, KSLOT(ambientlight));
    for (Instance* i : game.harness.Instances(WITH_ALL)) SetVar(i, kv_image_speed, 0);
    game.harness.Step(2);
    p.dark = LastPresented();
    SetSlot(darkness, KSLOT(ambientlight), kWhite);
    game.harness.Step(1);
    p.plain = LastPresented();
    WritePng(p.dark, game.folder / (name + "-dark.png"));
    WritePng(p.plain, game.folder / (name + "-plain.png"));
    return p;
}

double Channel(double colour, int32_t shift) { return double(int64_t(colour) >> shift & 0xFF) / 255.0; }

// Away from the lights each channel is the scene's times the ambient's.
void ExpectAmbient(const Pictures& p, double x, double y) {
    SCOPED_TRACE(testing::Message() << "unlit at " << x << "," << y);
    const Channels dark = Around(p.dark, x, y), plain = Around(p.plain, x, y);
    const double want[] = {Channel(p.ambient, 0), Channel(p.ambient, 8), Channel(p.ambient, 16)};
    const double got[] = {dark.r, dark.g, dark.b}, scene[] = {plain.r, plain.g, plain.b};
    int32_t checked = 0;
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], scene[c] * want[c], 81 * 3.0 + scene[c] * 0.03) << "channel " << c;
        checked += scene[c] > 81 * 40 ? 1 : 0;
    }
    EXPECT_GT(checked, 0) << "the scene shows there";
}

// Under a light of the colour its channels come back; where no other light
// reaches, the others stay as dark as the ambient and the light leave them.
// The light is looked at in its middle, or at the point given (in its
// brightest part) with the box's half size.
struct Spot {
    double x = -1, y = -1;
    int32_t half = 4;
};
void ExpectLit(const Pictures& p, const LightAt& light, const std::vector<LightAt>& all, Spot at = {}) {
    if (at.x < 0) at.x = light.x, at.y = light.y;
    SCOPED_TRACE(testing::Message() << "lit at " << at.x << "," << at.y);
    bool alone = true;
    for (const LightAt& l : all)
        if (&l != &light && l.mask != KR(spr_titlevignette)) alone = alone && std::hypot(l.x - light.x, l.y - light.y) > 110;
    const Channels dark = Around(p.dark, at.x, at.y, at.half), plain = Around(p.plain, at.x, at.y, at.half);
    const double n = (2 * at.half + 1) * (2 * at.half + 1);
    const double got[] = {dark.r, dark.g, dark.b}, scene[] = {plain.r, plain.g, plain.b};
    for (int32_t c = 0; c < 3; ++c) {
        const double lit = Channel(light.blend, 8 * c), ambient = Channel(p.ambient, 8 * c);
        const double want = scene[c] * (1 - (1 - ambient) * (1 - lit));
        if (lit > 0.9) {
            EXPECT_GT(got[c], scene[c] * 0.9 - n * 3) << "channel " << c << " lit";
        } else if (alone) {
            EXPECT_LE(got[c], want + scene[c] * 0.15 + n * 3) << "channel " << c << " kept dark";
        }
    }
}

// A room point of the view at least far from every light, clear of the
// HUD's corners, if any.
bool FarFromLights(const std::vector<LightAt>& lights, double far, double& x, double& y) {
    const double vx = View(kv_view_xview), vy = View(kv_view_yview);
    for (double py = vy + 48; py < vy + View(kv_view_hview) - 24; py += 8)
        for (double px = vx + 48; px < vx + View(kv_view_wview) - 48; px += 8) {
            bool clear = true;
            for (const LightAt& l : lights) clear = clear && std::hypot(px - l.x, py - l.y) > far;
            if (clear) {
                x = px, y = py;
                return true;
            }
        }
    return false;
}

bool InView(double x, double y) {
    const double vx = View(kv_view_xview), vy = View(kv_view_yview);
    return x > vx + 8 && y > vy + 8 && x < vx + View(kv_view_wview) - 8 && y < vy + View(kv_view_hview) - 8;
}

TEST(LightPictures, TheTitleScreenIsLitByItsGemsAndItsVignette) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(game.StartIn("rmTitleScreen")) << game.harness.Error();
    const Pictures p = Take(game, "title");
    ASSERT_FALSE(p.dark.pixels.empty());
    EXPECT_EQ(p.ambient, 10 + 20 * 256 + 60 * 65536);
    // The corners lie beyond the vignette and the gems.
    ExpectAmbient(p, 8, 8);
    ExpectAmbient(p, 424, 8);
    size_t gems = 0;
    const std::vector<LightAt> lights = LightSources(game);
    for (const LightAt& l : lights) {
        if (l.mask != KR(spr_megadark)) continue;
        ExpectLit(p, l, lights);
        ++gems;
    }
    EXPECT_EQ(gems, 4u);

    // A mask lost with the device is made again in the same draw, and the
    // frame is as dark as before; the room's end frees it.
    Instance* darkness = game.First(kr_obj_darkness);
    SetSlot(darkness, KSLOT(ambientlight), p.ambient);
    const double lost = CTheGame::Slot(darkness, KSLOT(surf));
    kb_surface_free(darkness, darkness, lost);
    game.harness.Step(1);
    const double remade = CTheGame::Slot(darkness, KSLOT(surf));
    EXPECT_EQ(kb_surface_exists(darkness, darkness, remade), 1);
    EXPECT_LT(ShareDiffering(p.dark, LastPresented(), 0, 0, p.dark.width, p.dark.height), 0.01);
    CBuiltinSpy<kb_surface_free> frees;
    kb_room_goto(nullptr, nullptr, KR(rmIntro));
    game.harness.Step(1);
    ASSERT_EQ(frees.Of(KR(obj_darkness)).size(), 1u);
    EXPECT_EQ(frees.Of(KR(obj_darkness))[0].args, std::vector<double>{remade});
}

TEST(LightPictures, TheWorldMapIsBlackButWhereItsRockGlows) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(game.StartIn("rmMapScreen")) << game.harness.Error();
    const Pictures p = Take(game, "map");
    ASSERT_FALSE(p.dark.pixels.empty());
    EXPECT_EQ(p.ambient, 0);
    const std::vector<LightAt> lights = LightSources(game);
    ASSERT_EQ(lights.size(), 1u) << "the rock that always glows; the others' places are unknown";
    EXPECT_EQ(lights[0].blend, 50 + 50 * 256 + 255 * 65536);
    // Its middle lies just below the view; its brightest part shows beside
    // the place-name box.
    EXPECT_EQ(View(kv_view_yview), 0);
    ExpectLit(p, lights[0], lights, {lights[0].x - 18, 238, 1});
    double x = 0, y = 0;
    ASSERT_TRUE(FarFromLights(lights, 115, x, y));
    ExpectAmbient(p, x, y);
}

TEST(LightPictures, ALevelRoomIsDarkBetweenItsGems) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(game.StartIn("rmTutorial")) << game.harness.Error();
    const Pictures p = Take(game, "tutorial");
    ASSERT_FALSE(p.dark.pixels.empty());
    EXPECT_EQ(p.ambient, 10 + 20 * 256 + 60 * 65536);
    const std::vector<LightAt> lights = LightSources(game);
    size_t seen = 0;
    for (const LightAt& l : lights) {
        if (l.mask != KR(spr_megadark) || !InView(l.x, l.y)) continue;
        ExpectLit(p, l, lights);
        ++seen;
    }
    EXPECT_GT(seen, 0u) << "a gem in the first view";
    double x = 0, y = 0;
    ASSERT_TRUE(FarFromLights(lights, 115, x, y));
    ExpectAmbient(p, x, y);
}

} // namespace
