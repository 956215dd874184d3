// The third world's level, RUINS OF HUE: each room starts cleanly; over the
// pit the yellow detector's signal sets the red and blue disco balls
// turning, the cyan sphere alone leaves the white detector dark, and the
// red beam coming round to it makes white, which stops the balls and opens
// the gate; the key scripts play from the world map's panel to the feather
// and back to the map, and the built program replays that road to the same
// save; each room shows the level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmRuinsOfHue", "rmRuinsOfHueB"};

int32_t Object(CTheGame& game, const char* name) { return game.manifest.Find("object", name); }

Instance* At(CTheGame& game, const char* object, double x, double y) {
    for (Instance* i : game.harness.Instances(Object(game, object)))
        if (Var(i, kv_x) == x && Var(i, kv_y) == y) return i;
    return nullptr;
}

bool Lit(CTheGame& game, double x, double y) {
    Instance* d = At(game, "obj_colordetector", x, y);
    return d != nullptr && CTheGame::Slot(d, KSLOT(active)) == 1;
}

// A locked gate stands as its bar (visible); opened, it is a flipper gate.
bool Open(CTheGame& game, double x, double y) {
    Instance* g = At(game, "obj_lockflippers_left", x, y);
    return g != nullptr && Var(g, kv_visible) == 0;
}

double Turning(CTheGame& game, double x, double y) {
    Instance* b = At(game, "obj_discoball", x, y);
    return b != nullptr ? CTheGame::Slot(b, KSLOT(active)) : -1;
}

// The sphere of the colour (its frame) put down at (x, y).
void Move(CTheGame& game, double frame, double x, double y) {
    for (Instance* b : game.harness.Instances(KR(obj_lightball)))
        if (Var(b, kv_image_index) == frame) {
            SetVar(b, kv_x, x);
            SetVar(b, kv_y, y);
        }
}

TEST(RuinsOfHue, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    for (const char* room : kRooms) {
        SCOPED_TRACE(room);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
        Instance* hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        const double x = Var(hero, kv_x), y = Var(hero, kv_y);
        play.game.harness.Step(20);
        hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), x);
        EXPECT_EQ(Var(hero, kv_y), y) << "he neither fell nor sank";
        EXPECT_TRUE(StandsOnGround(hero));
        EXPECT_GT(CTheGame::Global(gvar_hp), 0) << "no fire reaches the start";
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The yellow sphere by its detector sets both balls over the pit turning;
// the cyan sphere in the pit is not white alone, nor with the blue beam
// passing, but the red beam coming round to it makes white: the detector's
// signal stops the balls, the red beam stays on it and the gate opens.
TEST(RuinsOfHue, TheRedBeamAndTheCyanSphereMakeWhiteAndStopTheBalls) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmRuinsOfHue")) << play.game.harness.Error();
    SetVar(play.Hero(), kv_x, 1184); // the checkpoint's floor, out of the balls' way
    SetVar(play.Hero(), kv_y, 320);
    Move(play.game, 4, 1360, 400);   // cyan into the pit
    play.game.harness.Step(30);
    EXPECT_EQ(Turning(play.game, 1344, 336), 0) << "the balls wait for the yellow detector";
    EXPECT_FALSE(Lit(play.game, 1360, 416));
    Move(play.game, 5, 1264, 144);   // yellow by its detector
    int32_t steps = 0;
    for (; steps < 600 && !Lit(play.game, 1360, 416); ++steps) {
        play.game.harness.Step(1);
        if (steps == 30) {
            EXPECT_TRUE(Lit(play.game, 1248, 160)) << "yellow";
            EXPECT_EQ(Turning(play.game, 1344, 336), 1);
            EXPECT_EQ(Turning(play.game, 1376, 336), 1);
        }
    }
    ASSERT_LT(steps, 600) << "red comes round to the cyan sphere";
    EXPECT_GT(steps, 100) << "not with the blue beam passing first";
    play.game.harness.Step(120);
    EXPECT_TRUE(Lit(play.game, 1360, 416)) << "the red beam stays on it";
    EXPECT_EQ(Turning(play.game, 1344, 336), 0);
    EXPECT_EQ(Turning(play.game, 1376, 336), 0);
    EXPECT_TRUE(Open(play.game, 1408, 288)) << "the gate beyond the pit";
    EXPECT_FALSE(Open(play.game, 1664, 336)) << "the last gate wants its own white";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The road from the world map, the balloon on the panel of the place before
// it, under byte village (80, 64): over to this level's panel (128, 32), in,
// through both rooms to the feather and back to the map, which saves.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine", "under byte village", "RUINS OF HUE"},
                        88, 72),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-ruins-of-hue"},
             {"rmRuinsOfHue", "rmRuinsOfHue"},
             {"rmRuinsOfHueB", "rmRuinsOfHueB"},
             {"rmMapScreen", ""}}};
}

TEST(RuinsOfHue, TheKeyScriptsPlayFromThePanelToTheFeatherAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    // Each detector lit on the way (the first three only while their sphere
    // goes by), and the two white ones still lit as the ruins are left.
    const double detectors[][2] = {{704, 224}, {960, 304}, {1248, 160}, {1360, 416}, {1536, 400}};
    bool lit[5] = {}, whiteAtTheEnd[2] = {};
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 2 || CurrentRoom() != play.game.manifest.Find("room", "rmRuinsOfHue")) return;
        for (int32_t k = 0; k < 5; ++k) lit[k] = lit[k] || Lit(play.game, detectors[k][0], detectors[k][1]);
        for (int32_t k = 0; k < 2; ++k) whiteAtTheEnd[k] = Lit(play.game, detectors[3 + k][0], detectors[3 + k][1]);
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 5u);
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(lit[k]) << "magenta, magenta, yellow, white, white";
    }
    EXPECT_TRUE(whiteAtTheEnd[0] && whiteAtTheEnd[1]) << "the spheres left by the white detectors";
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 5) << "the feather";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the ruins' red darkness.
TEST(RuinsOfHuePictures, EachRoomShowsTheLevel) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    // Each game empties the test's folder as it starts: the pictures are
    // written once the last has started.
    std::vector<std::pair<std::string, Picture>> kept;
    std::filesystem::path folder;
    for (const char* room : kRooms) {
        SCOPED_TRACE(room);
        CLevelPlay play;
        play.game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        ASSERT_TRUE(play.Enter(room)) << play.game.harness.Error();
        play.game.harness.Step(40); // past the fade-in
        const Picture shown = LastPresented();
        ASSERT_EQ(shown.width, 432u);
        ASSERT_EQ(shown.height, 240u);
        kept.push_back({room, shown});
        folder = play.game.folder;
        EXPECT_GT(ShareNotCommonest(shown), 0.5) << "not a blank screen";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
    for (const auto& [room, picture] : kept) WritePng(picture, folder / (room + ".png"));
}

} // namespace
