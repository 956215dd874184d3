// The third world's level, RUINS OF HUE: each room starts cleanly; over the
// pit the resting red and blue beams make white with the cyan sphere's
// green and the gate beyond opens while the light lasts; the key scripts play from the world map's panel to the feather
// and back to the map, and the built program replays that road to the same
// save; each room shows the level on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmRuinsOfHue", "rmRuinsOfHueB"};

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

// Each room places about the room table's count (264 and 37), every coded
// instance at its list place and position, and starts cleanly.
TEST(RuinsOfHue, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    {
        CTheGame game;
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        const int32_t tableCounts[] = {264, 37};
        for (size_t k = 0; k < std::size(kRooms); ++k) ExpectPlacedAsTheTable(game, kRooms[k], tableCounts[k]);
    }
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

// Over the pit the red and the blue ball rest with their beams on the white
// detector: magenta alone, it stays dark. The cyan sphere in the pit adds
// green: white, the detector lights and the gate beyond opens, the balls
// still; the sphere taken out again, the detector goes dark and the gate
// locks.
TEST(RuinsOfHue, TheBeamsOverThePitMakeWhiteWithTheCyanSphere) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmRuinsOfHue")) << play.game.harness.Error();
    SetVar(play.Hero(), kv_x, 1184); // the checkpoint's floor, by the cyan sphere
    SetVar(play.Hero(), kv_y, 320);
    play.game.harness.Step(30);
    EXPECT_FALSE(Lit(play.game, 1360, 416)) << "red and blue make magenta";
    EXPECT_FALSE(Open(play.game, 1408, 288));
    Move(play.game, 4, 1360, 400); // cyan into the pit
    play.game.harness.Step(30);
    EXPECT_TRUE(Lit(play.game, 1360, 416)) << "white";
    EXPECT_TRUE(Open(play.game, 1408, 288)) << "the gate beyond the pit";
    EXPECT_EQ(Turning(play.game, 1344, 336), 0) << "the beams stay where they rest";
    EXPECT_EQ(Turning(play.game, 1376, 336), 0);
    EXPECT_FALSE(Open(play.game, 1664, 336)) << "the last gate wants its own white";
    Move(play.game, 4, 1248, 336); // and back to where it lay
    play.game.harness.Step(30);
    EXPECT_FALSE(Lit(play.game, 1360, 416));
    EXPECT_FALSE(Open(play.game, 1408, 288)) << "the gate follows the light";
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
    // The prize room's fire bars: the leap and the hops pass between them.
    double hpAtTheAltar = -1, lowestAtTheAltar = 99;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg == 3 && CurrentRoom() == play.game.manifest.Find("room", "rmRuinsOfHueB")) {
            if (hpAtTheAltar < 0) hpAtTheAltar = CTheGame::Global(gvar_hp);
            lowestAtTheAltar = std::min(lowestAtTheAltar, CTheGame::Global(gvar_hp));
        }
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
    EXPECT_GT(hpAtTheAltar, 0);
    EXPECT_EQ(lowestAtTheAltar, hpAtTheAltar) << "no fire bar touched the hero in the prize room";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 5) << "the feather";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the ruins' red darkness.
TEST(RuinsOfHuePictures, EachRoomShowsTheLevel) {
    ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
