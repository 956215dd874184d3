// What a player sees on the headless GL device: the window fits the desktop
// at a whole multiple of the view; the bloom leaves a star a soft halo with
// no dots around it on the title, the map and a level; the HUD's counters
// and the save note read over white snow. The pictures are kept as PNG files
// in the tests' folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GamePictures.h"
#include "GameTestKit.h"
#include "LevelPlayKit.h"
#include "shared/CallBuiltin.h"
#include "shared/HeadlessGL.h"

namespace {

int32_t Brightness(uint32_t argb) { return int32_t(argb >> 16 & 0xFF) + int32_t(argb >> 8 & 0xFF) + int32_t(argb & 0xFF); }

// On a desktop of each size the first run's window is the largest whole
// multiple of the 432 x 240 view that leaves an eighth of the desktop free,
// and the picture the game presents has the window's size; the GUI layer
// keeps the view's size, so everything drawn in it scales along.
TEST(WindowFit, TheFirstWindowIsTheLargestWholeMultipleOfTheViewThatFits) {
    struct Case {
        int32_t desktopWidth, desktopHeight, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1296, 720}, {2560, 1440, 2160, 1200}, {1366, 768, 864, 480}, {1024, 768, 864, 480},
        {800, 600, 432, 240}, // too small for twice the view: the window keeps the view's size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + " x " + std::to_string(c.desktopHeight));
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        game.desktop = CFixedDisplaySystem::Single(c.desktopWidth, c.desktopHeight, 32);
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(3);
        EXPECT_EQ(CallBuiltinReal("window_get_width", {}), c.width);
        EXPECT_EQ(CallBuiltinReal("window_get_height", {}), c.height);
        EXPECT_EQ(CallBuiltinReal("display_get_gui_width", {}), 432);
        EXPECT_EQ(CallBuiltinReal("display_get_gui_height", {}), 240);
        const Picture p = LastPresented();
        EXPECT_EQ(p.width, uint32_t(c.width));
        EXPECT_EQ(p.height, uint32_t(c.height));
    }
}

// The isolated bright pixels of a picture: a pixel at least as bright as its
// neighbours, much brighter than the ring five pixels out, with nothing else
// bright within five pixels but the pixels next to it.
std::vector<std::pair<uint32_t, uint32_t>> Stars(const Picture& p) {
    constexpr int32_t kReach = 5;
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int32_t y = kReach; y + kReach < int32_t(p.height); ++y) {
        for (int32_t x = kReach; x + kReach < int32_t(p.width); ++x) {
            if (y >= 60 && y < 100) continue; // the title's letters, bright strokes close together
            const uint32_t c = p.At(uint32_t(x), uint32_t(y));
            const int32_t b = Brightness(c);
            // A star is white or bluish; gold is not.
            if (b < 450 || (c & 0xFF) * 10 < (c >> 16 & 0xFF) * 7) continue;
            bool star = true;
            int32_t ring = 0, ringCount = 0;
            for (int32_t dy = -kReach; dy <= kReach && star; ++dy) {
                for (int32_t dx = -kReach; dx <= kReach && star; ++dx) {
                    const int32_t n = Brightness(p.At(uint32_t(x + dx), uint32_t(y + dy)));
                    const int32_t d = std::max(std::abs(dx), std::abs(dy));
                    if (d == 1 && n > b) star = false;
                    if (d > 1 && n > b / 2 + 60) star = false; // something else bright close by
                    if (d == kReach) ring += n, ++ringCount;
                }
            }
            if (star && ring / ringCount < b / 3) out.emplace_back(uint32_t(x), uint32_t(y));
        }
    }
    return out;
}

// Outwards from a star in each of the eight directions the picture grows no
// brighter, but for a few levels of its ground; a dot of glow a few pixels
// off shows as a rise. The number of stars that rise somewhere.
int32_t StarsWithDots(const Picture& p, const std::vector<std::pair<uint32_t, uint32_t>>& stars) {
    static const int32_t kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    int32_t dotted = 0;
    for (const auto& [x, y] : stars) {
        bool rises = false;
        for (const auto& d : kDirections) {
            int32_t last = Brightness(p.At(x, y));
            for (int32_t k = 1; k <= 4 && !rises; ++k) {
                const int32_t now = Brightness(p.At(uint32_t(int32_t(x) + k * d[0]), uint32_t(int32_t(y) + k * d[1])));
                rises = now > last + 9;
                last = std::min(last, now);
            }
        }
        if (rises) std::printf("a rise around the bright pixel at %u, %u\n", x, y);
        dotted += rises;
    }
    return dotted;
}

// The bloom's glow around a lone bright pixel fades outwards on the title's
// starry sky, seen through the bloom the room sets.
TEST(ReadablePictures, TheBloomLeavesNoDotsAroundTheStars) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    struct Case {
        const char* room;
        size_t leastStars;
    };
    for (const Case& c : {Case{"rmTitleScreen", 10}}) {
        SCOPED_TRACE(c.room);
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(game.StartIn(c.room)) << game.harness.Error();
        game.harness.Step(60); // past the fade-in
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3) << "the room shows itself through the bloom";
        const Picture p = LastPresented();
        ASSERT_FALSE(p.pixels.empty());
        WritePng(p, game.folder / (std::string(c.room) + ".png"));
        const auto stars = Stars(p);
        std::printf("%s: %zu lone bright pixels\n", c.room, stars.size());
        EXPECT_GE(stars.size(), c.leastStars);
        EXPECT_EQ(StarsWithDots(p, stars), 0);
    }
}

// White text pixels in the box with a dark pixel beside them: the outline
// that makes the text read over a pale ground.
int32_t OutlinedTextPixels(const Picture& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    int32_t n = 0;
    for (uint32_t y = top + 1; y + 1 < bottom; ++y)
        for (uint32_t x = left + 1; x + 1 < right; ++x) {
            if (Brightness(p.At(x, y)) < 700) continue;
            bool dark = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    dark = dark || Brightness(p.At(uint32_t(int32_t(x) + dx), uint32_t(int32_t(y) + dy))) < 330;
            n += dark;
        }
    return n;
}

// Over a room of white snow the level's HUD (the score at the top right and
// the coin count under it, as the map shows them too) is white ringed in dark.
TEST(ReadablePictures, TheHudReadsOverSnow) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[0][0] = 'c';
    const int32_t room = game.AddRoom("rmSnowField", rows, 16, {{'c', "obj_camera"}});
    game.manifest.rooms[size_t(room)].coloured = true;
    game.manifest.rooms[size_t(room)].colour = 0xFFFFFF;
    ASSERT_TRUE(game.StartIn("rmSnowField")) << game.harness.Error();
    SetGlobal(gvar_coins, 0);
    game.harness.Step(40); // past the fade-in
    const Picture p = LastPresented();
    ASSERT_FALSE(p.pixels.empty());
    WritePng(p, game.folder / "snow.png");
    EXPECT_GT(Brightness(p.At(200, 200)), 740) << "the ground is white";
    EXPECT_GT(OutlinedTextPixels(p, 370, 2, 432, 16), 10) << "the score";
    EXPECT_GT(OutlinedTextPixels(p, 400, 15, 432, 30), 4) << "the coin count";
}

// The bloom's dots, picture against picture: pixels where the bloomed
// picture peaks above all eight neighbours by more than a few levels where
// the plain one is flat and does not peak, as on a dark sky a pixel or two
// from a star; a soft glow falls away from what is bright, making no peak.
int32_t GlowDots(const Picture& bloomed, const Picture& plain) {
    auto at = [](const Picture& p, int32_t x, int32_t y) { return Brightness(p.At(uint32_t(x), uint32_t(y))); };
    int32_t dots = 0;
    for (int32_t y = 1; y + 1 < int32_t(plain.height); ++y)
        for (int32_t x = 1; x + 1 < int32_t(plain.width); ++x) {
            bool peak = true, plainPeak = true;
            int32_t low = at(plain, x, y), high = low;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    low = std::min(low, at(plain, x + dx, y + dy)), high = std::max(high, at(plain, x + dx, y + dy));
                    if (dx == 0 && dy == 0) continue;
                    peak = peak && at(bloomed, x, y) > at(bloomed, x + dx, y + dy) + 3;
                    plainPeak = plainPeak && at(plain, x, y) > at(plain, x + dx, y + dy);
                }
            if (peak && !plainPeak && high - low < 12) {
                std::printf("a dot of glow at %d, %d\n", x, y);
                ++dots;
            }
        }
    return dots;
}

// The room entered as from a new game, past the fade-in, with its darkness
// lifted so that all its bright pixels show, and everything held still.
void EnterLitAndStill(CLevelPlay& play, const char* room) {
    play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
    play.game.harness.Step(40);
    for (Instance* d = play.game.First(kr_obj_darkness); d != nullptr; d = play.game.First(kr_obj_darkness)) kb_instance_destroy(d, d);
    for (Instance* i : play.game.harness.Instances(WITH_ALL))
        for (const VariableLinkRecord* v : {&kv_image_speed, &kv_hspeed, &kv_vspeed, &kv_gravity}) SetVar(i, *v, 0);
    play.game.harness.Step(2);
}

// On the world map and on a level under the stars the bloom makes no dots:
// its picture against the same picture drawn without a shader.
TEST(ReadablePictures, TheBloomLeavesNoDotsOnTheMapOrALevel) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    struct Case {
        const char* room;
        size_t leastStars;
    };
    for (const Case& c : {Case{"rmMapScreen", 0}, Case{"rmCelestialPlains", 40}}) {
        SCOPED_TRACE(c.room);
        CLevelPlay play;
        ASSERT_NO_FATAL_FAILURE(EnterLitAndStill(play, c.room));
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), 3) << "the room shows itself through the bloom";
        const Picture bloomed = LastPresented();
        SetGlobal(gvar_activeshader, -1);
        play.game.harness.Step(1);
        const Picture plain = LastPresented();
        ASSERT_FALSE(plain.pixels.empty());
        WritePng(bloomed, play.game.folder / (std::string(c.room) + ".png"));
        EXPECT_GT(ShareDiffering(bloomed, plain, 0, 0, 432, 240), 0.3) << "the bloom lifts the picture";
        EXPECT_GE(Stars(bloomed).size(), c.leastStars);
        EXPECT_EQ(GlowDots(bloomed, plain), 0);
    }
}

// On the world map's snowy west the save note's white letters are ringed
// in dark, so they stand out from the pale snow they are drawn over.
TEST(ReadablePictures, TheSaveNoteReadsOverTheSnow) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    CLevelPlay play;
    ASSERT_NO_FATAL_FAILURE(EnterLitAndStill(play, "rmMapScreen"));
    Instance* balloon = play.game.First(kr_obj_worldcursor);
    ASSERT_NE(balloon, nullptr);
    SetVar(balloon, kv_x, 120);
    SetVar(balloon, kv_y, 150);
    SetGlobal(gvar_file, 0);
    kb_instance_create(nullptr, nullptr, -124, 0, KR(obj_savenote));
    play.game.harness.Step(45); // the note fades fully in
    EXPECT_EQ(View(kv_view_xview), 0) << "the view over the west";
    const Picture p = LastPresented();
    ASSERT_FALSE(p.pixels.empty());
    WritePng(p, play.game.folder / "savenote.png");
    int32_t snow = 0;
    for (uint32_t x = 160; x < 190; ++x) snow += Brightness(p.At(x, 140));
    EXPECT_GT(snow / 30, 600) << "the ground about the note is snow";
    EXPECT_GT(OutlinedTextPixels(p, 170, 108, 262, 128), 40) << "the note's letters, ringed in dark";
}

} // namespace
