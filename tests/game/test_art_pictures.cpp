// What a player sees of the game's art, on the headless GL device and at the
// window's whole-number scale (each view pixel 3 x 3): the level-start
// plate's words, KILO BYTE BURG's night sky, a flooded room's water, floor
// and fish apart, the world map's darkness over every tile, and the palace
// of the finale. The pictures are kept as PNG files in the tests' folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "Manifest_PixelFace.h"
#include "shared/HeadlessGL.h"
#include "support/Support_DS_Map.h"

namespace {

constexpr uint32_t kScale = 3;

// The picture at the window's scale, each pixel kScale x kScale.
Picture Scaled(const Picture& p) {
    Picture out;
    out.width = p.width * kScale;
    out.height = p.height * kScale;
    out.pixels.resize(size_t(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) out.pixels[size_t(y) * out.width + x] = p.At(x / kScale, y / kScale);
    return out;
}

// The scaled picture's pixel in the middle of view pixel (x, y).
uint32_t ViewPixel(const Picture& scaled, uint32_t x, uint32_t y) {
    return scaled.At(x * kScale + kScale / 2, y * kScale + kScale / 2);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Channels(uint32_t c) { return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)}; }

// The mean colour of the view's box (left, top, width, height) in the scaled picture.
Rgb Mean(const Picture& scaled, int32_t left, int32_t top, int32_t width, int32_t height) {
    Rgb sum;
    int32_t n = 0;
    for (int32_t y = std::max(0, top); y < top + height && y < int32_t(scaled.height / kScale); ++y)
        for (int32_t x = std::max(0, left); x < left + width && x < int32_t(scaled.width / kScale); ++x, ++n) {
            const Rgb c = Channels(ViewPixel(scaled, uint32_t(x), uint32_t(y)));
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
    if (n > 0) sum.r /= n, sum.g /= n, sum.b /= n;
    return sum;
}

double Apart(const Rgb& a, const Rgb& b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

std::string Said(const Rgb& c) {
    return "(" + std::to_string(int32_t(c.r)) + ", " + std::to_string(int32_t(c.g)) + ", " + std::to_string(int32_t(c.b)) + ")";
}

// What the last present showed, at the window's scale, kept as NAME.png.
Picture Shown(const std::string& name) {
    const Picture scaled = Scaled(LastPresented());
    WritePng(scaled, TestFolder("pictures") / (name + ".png"));
    return scaled;
}

int32_t Brightness(uint32_t c) { return int32_t(c >> 16 & 0xFF) + int32_t(c >> 8 & 0xFF) + int32_t(c & 0xFF); }

// The level-start plate's words read back: at each pixel of the plate where
// the pixel face draws "GET READY!", a light letter pixel, and between the
// letters the plate's dark blue.
TEST(ArtPictures, TheLevelStartPlateSaysGetReady) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
    game.harness.Step(5);
    const Picture shown = Shown("plate");
    ASSERT_EQ(shown.width, 432u * kScale);
    // The plate, 96 x 15 with its origin (48, 7), drawn at (216, 120); its
    // words centred in it.
    const std::string words = "GET READY!";
    const int32_t advance = kPixelFaceWidth + 1, width = int32_t(words.size()) * advance - 1;
    const int32_t left = 216 - 48 + (96 - width) / 2, top = 120 - 7 + (15 - kPixelFaceHeight) / 2;
    int32_t ink = 0, inkLit = 0, blank = 0, blankLit = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t* cell = PixelFace_Cell(words[i]);
        for (int32_t row = 0; row < kPixelFaceHeight; ++row)
            for (int32_t col = 0; col < kPixelFaceWidth; ++col) {
                const bool set = cell != nullptr && ((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1) != 0;
                const uint32_t c = ViewPixel(shown, uint32_t(left + int32_t(i) * advance + col), uint32_t(top + row));
                const bool lit = (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 170; // the words' gold
                (set ? ink : blank) += 1;
                (set ? inkLit : blankLit) += lit ? 1 : 0;
            }
    }
    EXPECT_GT(ink, 60);
    EXPECT_GE(inkLit, ink * 95 / 100) << "the letters' pixels are lit";
    EXPECT_LE(blankLit, blank / 20) << "and the plate between them is not";
}

// KILO BYTE BURG's sky over its roofs: a dark night, blue above green,
// with stars, not the fallback's field of one hue under a lattice.
TEST(ArtPictures, KiloByteBurgHasANightSkyWithStars) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CLevelPlay play;
    play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(play.Enter("rmKiloByteBurg")) << play.game.harness.Error();
    play.game.harness.Step(40);
    const Picture shown = Shown("kilo-byte-burg");
    // The sky between the HUD's corners, above the roofs.
    int32_t all = 0, dark = 0, stars = 0;
    for (uint32_t y = 4; y < 56; ++y)
        for (uint32_t x = 60; x < 300; ++x, ++all) {
            const int32_t b = Brightness(ViewPixel(shown, x, y));
            dark += b < 60 ? 1 : 0;
            // A star: much brighter than the sky two pixels to each side.
            const int32_t around = std::max(Brightness(ViewPixel(shown, x - 2, y)), Brightness(ViewPixel(shown, x + 2, y)));
            stars += b > around + 40 ? 1 : 0;
        }
    EXPECT_GT(dark, all * 85 / 100) << "a night sky";
    EXPECT_GT(stars, 20) << "with stars";
    EXPECT_LT(stars, all / 20) << "scattered, not lines";
}

// A flooded room: the water, the floor under it and a fish in it each
// sampled in the picture, their colours apart; the water's surface line
// lighter than the water under it.
TEST(ArtPictures, WaterFloorAndFishStandApart) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CLevelPlay play;
    play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(play.Enter("rmChromaticWavesB")) << play.game.harness.Error();
    play.game.harness.Step(40);
    const double vx = View(kv_view_xview), vy = View(kv_view_yview);
    const int32_t line = int32_t(Var(play.game.First(kr_obj_watershader), kv_y) - vy);
    ASSERT_GT(line, 100);
    ASSERT_LT(line, 200) << "the water in view";
    // A fish in the middle of the pool, its tail still (the room's own are
    // put to sleep out of view).
    Instance* fish = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, vx + 210, vy + line + 20, KR(obj_wessowesso))));
    ASSERT_NE(fish, nullptr);
    play.game.harness.Step(4); // swimming, facing its way
    SetVar(fish, kv_image_speed, 0);
    play.game.harness.Step(1);
    const Picture shown = Shown("water-floor-fish");
    const int32_t fx = int32_t(Var(fish, kv_x) - vx), fy = int32_t(Var(fish, kv_y) - vy);
    const Rgb water = Mean(shown, 130, line + 6, 40, 40), floor = Mean(shown, 20, line + 8, 80, 40);
    const Rgb body = Mean(shown, fx - 4, fy + 5, 8, 6);
    Rgb surface; // the crest's row, which rolls a row up or down
    for (int32_t row = line - 2; row <= line + 2; ++row)
        if (const Rgb r = Mean(shown, 130, row, 160, 1); r.g > surface.g) surface = r;
    EXPECT_GT(Apart(water, floor), 24) << "water " << Said(water) << ", floor " << Said(floor);
    EXPECT_GT(Apart(water, body), 24) << "water " << Said(water) << ", fish " << Said(body);
    EXPECT_GT(Apart(floor, body), 24) << "floor " << Said(floor) << ", fish " << Said(body);
    EXPECT_GT(surface.g, water.g + 24) << "the surface line " << Said(surface) << " over the water " << Said(water);
}

// The world map under its darkness: black wherever no light shines, over
// every tile, the snow's edge among them.
TEST(ArtPictures, TheMapsDarknessCoversEveryTile) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewGame(game);
    for (const char* place : {"SEEKING SWITCHES", "CELESTIAL PLAINS", "frost byte town", "kilo byte burg"})
        DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place, 1);
    SetGlobal(gvar_balloonx, 240);
    SetGlobal(gvar_balloony, 100);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(41); // past the fade-in
    ASSERT_EQ(CurrentRoom(), KR(rmMapScreen));
    const Picture shown = Shown("map-darkness");
    // Where the snow meets the grass, and all the land around it, far
    // from the glowing rocks and below the HUD.
    const double vx = View(kv_view_xview);
    ASSERT_TRUE(vx < 220 && vx + 280 > 260) << "the snow's edge at x 240 in view, the view at " << vx;
    int32_t lit = 0;
    for (uint32_t y = 40; y < 150; ++y)
        for (uint32_t x = 0; x < 280; ++x) lit += Brightness(ViewPixel(shown, x, y)) > 24 ? 1 : 0;
    EXPECT_EQ(lit, 0) << "no tile shows through the darkness";
}

// The finale's stage: the white palace, its dome and towers pale against
// the night sky and gold on its spires.
TEST(ArtPictures, TheFinaleShowsThePalace) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    NewGame(game);
    SetGlobal(gvar_midwaypoint, 7);
    kb_room_goto(nullptr, nullptr, KR(rmCutscene));
    game.harness.Step(50);
    ASSERT_EQ(CurrentRoom(), KR(rmCutscene));
    const Picture shown = Shown("finale");
    const Rgb sky = Mean(shown, 0, 0, 432, 80), dome = Mean(shown, 170, 130, 90, 40);
    EXPECT_GT(dome.b, sky.b + 12) << "the dome " << Said(dome) << " against the sky " << Said(sky);
    EXPECT_LT(Apart(dome, Rgb{dome.r, dome.r, dome.r}), 12) << "white stone, lit as the scene is: " << Said(dome);
    int32_t gold = 0;
    for (uint32_t y = 100; y < 125; ++y)
        for (uint32_t x = 200; x < 232; ++x) {
            const Rgb c = Channels(ViewPixel(shown, x, y));
            gold += c.r > c.b + 8 && c.g > c.b ? 1 : 0;
        }
    EXPECT_GT(gold, 4) << "the gold on the dome's spire";
}

} // namespace
