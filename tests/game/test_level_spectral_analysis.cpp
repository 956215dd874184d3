// The second world's level, SPECTRAL ANALYSIS: each room starts cleanly;
// in the caves each gate opens only for the light its detector wants (a
// green beam stopped on green, red meeting green as yellow, blue and green
// mixed to cyan) and the green detector lit alone opens the cellar; the key
// scripts play from the world map's panel to the music box and back to the
// map, and the built program replays that road to the same save; each room
// shows the level on the headless device.
#include <gtest/gtest.h>

#include <iterator>

#include "LevelPicturesKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmSpectralAnalysis", "rmSpectralAnalysisB", "rmSpectralAnalysisC"};

TEST(SpectralAnalysis, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// The green ball switched on alone, blue left where it starts: as green comes
// round it lights the green detector, which opens the cellar's floor, but
// not the cyan one, so the last gate stays shut.
TEST(SpectralAnalysis, GreenAloneOpensTheCellarButNotTheLastGate) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmSpectralAnalysisB")) << play.game.harness.Error();
    Instance* hero = play.Hero();
    SetVar(hero, kv_x, 1448);
    SetVar(hero, kv_y, 320);
    play.game.harness.Step(2);
    const int64_t now = play.game.harness.StepsRun();
    play.game.harness.Key(now, CLevelPlay::kShiftKey, true);
    play.game.harness.Key(now + 1, CLevelPlay::kShiftKey, false);
    EXPECT_FALSE(Open(play.game, 1280, 352, "obj_lockflippers_top"));
    // The floor opens a few steps after the detector lights.
    int32_t steps = 0;
    for (; steps < 120 && !Lit(play.game, 1312, 272); ++steps) play.game.harness.Step(1);
    ASSERT_LT(steps, 120) << "green comes round to the green detector";
    play.game.harness.Step(4);
    EXPECT_FALSE(Lit(play.game, 1344, 272)) << "cyan wants blue as well";
    EXPECT_TRUE(Open(play.game, 1280, 352, "obj_lockflippers_top")) << "the cellar";
    EXPECT_FALSE(Open(play.game, 1536, 288, "obj_lockflippers_left")) << "the last gate";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
}

// The road from the world map, the balloon on the panel of the place before
// it, kilo byte burg (384, 192): over to this level's panel (368, 240), in,
// through the three rooms to the music box and back to the map, which saves.
Road LevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS"},
                        392, 200),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-spectral-analysis"},
             {"rmSpectralAnalysis", "rmSpectralAnalysis"},
             {"rmSpectralAnalysisB", "rmSpectralAnalysisB"},
             {"rmSpectralAnalysisC", "rmSpectralAnalysisC"},
             {"rmMapScreen", ""}}};
}

TEST(SpectralAnalysis, TheKeyScriptsPlayFromThePanelToTheMusicBoxAndTheProgramReplaysIt) {
    const Road road = LevelRoad();
    CRoadPlay play(road);
    // Each gate's detector as the caves are left.
    bool lit[3] = {false, false, false}, open[3] = {false, false, false};
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg != 3 || CurrentRoom() != play.game.manifest.Find("room", "rmSpectralAnalysisB")) return;
        const double detectors[3][2] = {{672, 240}, {992, 208}, {1344, 272}};
        const double gates[3] = {672, 1136, 1536};
        for (int32_t k = 0; k < 3; ++k) {
            lit[k] = Lit(play.game, detectors[k][0], detectors[k][1]);
            open[k] = Open(play.game, gates[k], 288, "obj_lockflippers_left");
        }
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 6u);
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(lit[k]) << "green, yellow, cyan";
        EXPECT_TRUE(open[k]);
    }
    // The way in: 6 coins and a wumpet stomped; the caves: 13 more coins;
    // the prize room: none.
    EXPECT_EQ(run.coins[3], 6);
    EXPECT_EQ(run.score[3], 700);
    EXPECT_EQ(run.coins.back(), 19);
    EXPECT_EQ(run.score.back(), 2300);
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 6) << "the music box";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen,
// the darkness lit by the disco balls' beams.
TEST(SpectralAnalysisPictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
