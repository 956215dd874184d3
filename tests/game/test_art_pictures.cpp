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

TEST(ArtPictures, Dump) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    {
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(StartNewGameIn(game, "rmFrostByteTown")) << game.harness.Error();
        game.harness.Step(5);
        Shown("plate");
        std::printf("folder %s\n", game.folder.c_str());
    }
    {
        CLevelPlay play;
        play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(play.Enter("rmKiloByteBurg")) << play.game.harness.Error();
        play.game.harness.Step(40);
        Shown("burg");
        std::printf("folder %s\n", play.game.folder.c_str());
    }
    {
        CLevelPlay play;
        play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(play.Enter("rmChromaticWavesB")) << play.game.harness.Error();
        play.game.harness.Step(40);
        Shown("waves");
    }
    {
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        NewGame(game);
        for (const char* place : {"SEEKING SWITCHES", "CELESTIAL PLAINS", "frost byte town", "kilo byte burg"})
            DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), place, 1);
        SetGlobal(gvar_balloonx, 240);
        SetGlobal(gvar_balloony, 100);
        kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
        game.harness.Step(41);
        Shown("map");
    }
    {
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        NewGame(game);
        SetGlobal(gvar_midwaypoint, 7);
        kb_room_goto(nullptr, nullptr, KR(rmCutscene));
        game.harness.Step(50);
        Shown("finale");
    }
}

} // namespace
