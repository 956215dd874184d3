// The third level, AURORA HEIGHTS, the first pipe network: each room starts
// cleanly; the four pipes one enters lead where their links say, both ways;
// the chamber's two gates follow the blocks whose pipes reach them, in any
// order of hits; the road from the world map through Rasko's cut-scene, the
// climb and the prize room back to the map plays from the shipped key
// scripts, and the built program replays it to the same save; each room
// looks like a level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPicturesKit.h"
#include "RoadKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmAuroraHeights", "rmAuroraHeightsB"};

bool OnGround(Instance* hero) {
    return CTheGame::Slot(hero, KSLOT(isjump)) == 0 && Var(hero, kv_vspeed) == 0 &&
           kb_collision_point(hero, hero, Var(hero, kv_x), Var(hero, kv_y) + 32, KR(obj_solidtop), 0, 0) >= 0;
}

// The lock flipper standing at x, or none.
Instance* LockAt(CTheGame& game, double x) {
    for (Instance* lock : game.harness.Instances(game.manifest.Find("object", "obj_lockflippers_left")))
        if (Var(lock, kv_x) == x) return lock;
    return nullptr;
}

// Locked while the lock flipper shows itself.
bool Locked(CTheGame& game, double x) {
    Instance* lock = LockAt(game, x);
    if (lock == nullptr) ADD_FAILURE() << "no lock flipper at x " << x;
    return lock != nullptr && Var(lock, kv_visible) == 1;
}

TEST(AuroraHeights, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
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
        EXPECT_TRUE(OnGround(hero));
        EXPECT_EQ(play.game.harness.Instances(KR(obj_camera)).size(), 1u) << "the music player's camera";
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_EQ(CTheGame::Global(gvar_activeshader), KR(sha_bloom));
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// Each pipe one enters, with the keys that take the hero in (a jump up into
// a hanging one): he comes out
// of the pipe its link names, standing, in the same room.
TEST(AuroraHeights, ThePipeLinksLeadBothWays) {
    const struct {
        const char* way;
        double x, y;
        std::vector<int32_t> keys; // held for 10 steps
        double outX, outY;
    } cases[] = {
        {"up the pipe under the overhang, into the alcove", 416, 384, {38, 16}, 384, 48},
        {"down the alcove's pipe, back to the valley", 384, 48, {40}, 416, 384},
        {"down the right-hand twin pipe, out under the alcove", 1408, 256, {40}, 512, 176},
        {"up the pipe under the alcove, out of the left-hand twin", 512, 176, {38, 16}, 1376, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmAuroraHeights")) << play.game.harness.Error();
        SetVar(play.Hero(), kv_x, c.x);
        SetVar(play.Hero(), kv_y, c.y);
        play.game.harness.Step(10); // the camera comes along and wakes the pipe's mouth
        const int64_t now = play.game.harness.StepsRun();
        for (int32_t key : c.keys) {
            play.game.harness.Key(now, key, true);
            play.game.harness.Key(now + 10, key, false);
        }
        play.game.harness.Step(10);
        EXPECT_EQ(play.Hero(), nullptr) << "in the pipe";
        play.game.harness.Step(150);
        Instance* hero = play.Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(Var(hero, kv_x), c.outX);
        EXPECT_EQ(Var(hero, kv_y), c.outY);
        EXPECT_TRUE(OnGround(hero));
        EXPECT_EQ(CurrentRoom(), play.game.manifest.Find("room", "rmAuroraHeights")) << "the same room";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The blocks bumped one after another, each signal let run its course: the
// passage's block opens the passage's gate; in the chamber the first
// block's pipe reaches both gates, the second block's the near one, the
// third block (between the gates) is on the first block's pipe, and the far
// gate starts open. What the gates show depends on how often each was
// reached, not on the order.
TEST(AuroraHeights, TheGatesFollowTheBlocksInAnyOrderOfHits) {
    constexpr double kPassage = 560, kFirst = 896, kSecond = 1056, kThird = 1232;
    constexpr double kPassageGate = 736, kNearGate = 1152, kFarGate = 1280;
    const struct {
        const char* hits;
        std::vector<double> blocks; // x; each at y 272 but the passage's, at 352
        bool passage, nearGate, farGate; // locked afterwards
    } cases[] = {
        {"none", {}, true, true, false},
        {"the passage's block", {kPassage}, false, true, false},
        {"the first block", {kFirst}, true, false, true},
        {"the second block", {kSecond}, true, false, false},
        {"the first, then the second", {kFirst, kSecond}, true, true, true},
        {"the second, then the first", {kSecond, kFirst}, true, true, true},
        {"the first, the second, the first", {kFirst, kSecond, kFirst}, true, false, false},
        {"the first, then the third", {kFirst, kThird}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmAuroraHeights")) << play.game.harness.Error();
        for (double x : c.blocks) {
            kb_instance_create(nullptr, nullptr, x, x == kPassage ? 352 : 272, KR(obj_blockbumper));
            play.game.harness.Step(90);
        }
        EXPECT_EQ(Locked(play.game, kPassageGate), c.passage);
        EXPECT_EQ(Locked(play.game, kNearGate), c.nearGate);
        EXPECT_EQ(Locked(play.game, kFarGate), c.farGate);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

Road AuroraHeightsRoad() {
    // File A with the balloon on the panel of CELESTIAL PLAINS (96, 224).
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS"}, 104, 232),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-aurora-heights"},
             {"rmCutscene", "rmCutscene-aurora-heights"},
             {"rmAuroraHeights", "rmAuroraHeights"},
             {"rmAuroraHeightsB", "rmAuroraHeightsB"},
             {"rmMapScreen", ""}}};
}

TEST(AuroraHeights, TheRoadFromTheMapThroughTheCutSceneAndTheClimbToThePrizeAndBack) {
    const Road road = AuroraHeightsRoad();
    CRoadPlay play(road);
    bool nearGateOpened = false;
    const RoadRun run = play.Play([&](size_t) {
        Instance* nearGate = LockAt(play.game, 1152);
        nearGateOpened = nearGateOpened || (nearGate != nullptr && Var(nearGate, kv_visible) == 0);
    });
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(nearGateOpened) << "the chamber's near gate was opened";
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), "AURORA HEIGHTS"), 2) << "the cut-scene seen";
    EXPECT_EQ(run.coins[4], 55) << "the climb's coins";
    EXPECT_EQ(run.coins.back(), 55 + 7) << "and the prize room's";
    EXPECT_EQ(run.score[4], 5700) << "coins, blocks and two wumpets stomped";
    EXPECT_EQ(run.score.back(), 5700 + 700);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 11) << "the rocket";
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD's health, score and coins along
// its top, which go when the camera hides the HUD.
TEST(AuroraHeightsPictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)});
}

} // namespace
