// The second shrine, the EMERALD SHRINE: each room starts cleanly in the
// dark with its coded instances at their places; the first trial's cyan
// detector holds its two balls where their beams meet and opens its gate,
// and the magenta one opens the second gate only while red and blue both
// shine on it; the key scripts play from the world map's panel through the
// four rooms to the emerald star and the cut-scene after it, back to the
// map, and the built program replays that road to the same save; each room
// shows the level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmEmeraldShrine", "rmEmeraldShrineB", "rmEmeraldShrineC", "rmEmeraldShrineD"};

// The beam a disco ball casts, found by the ball's light.
Instance* Beam(CTheGame& game, double x, double y) {
    Instance* ball = At(game, "obj_discoball", x, y);
    if (ball == nullptr) return nullptr;
    const double light = CTheGame::Slot(ball, KSLOT(mylight));
    for (Instance* i : game.harness.Instances(WITH_ALL))
        if (i->id == light) return i;
    return nullptr;
}

TEST(EmeraldShrine, EachRoomStartsCleanlyWithItsCodedInstancesInPlace) {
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
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_EQ(play.game.harness.Instances(KR(obj_darkness)).size(), 1u);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;

        // About the room table's count, each coded instance at its place.
        const RoomTemplate* made = Room_Get(Room_Find(room))->GetTemplate();
        const ManifestRoom& record = play.game.manifest.rooms[size_t(play.game.manifest.Find("room", room))];
        const int32_t count = made->instances.GetLength();
        EXPECT_GE(4 * count, 3 * record.placedCount) << count << " placed";
        EXPECT_LE(4 * count, 5 * record.placedCount) << count << " placed";
        for (const ManifestPlaced& p : record.placed) {
            SCOPED_TRACE("placed " + std::to_string(p.order) + " " + p.object);
            ASSERT_LT(p.order, count) << "too few instances to hold it at its place";
            const RoomPlacedInstance& i = made->instances[p.order];
            EXPECT_EQ(i.objectIndex, Object(play.game, p.object.c_str()));
            EXPECT_EQ(i.x, p.x);
            EXPECT_EQ(i.y, p.y);
            EXPECT_NE(i.code, nullptr) << "its creation code";
        }
    }
}

// The magenta detector (480, 160) wants red and blue and no green; red's
// beam reaches it from the ball at (432, 144), blue's from the ball at (496,
// 80). With the balls standing still, only both beams on it light it, and
// the second gate (752, 224) is open exactly while it is lit.
TEST(EmeraldShrine, TheMagentaDetectorHoldsTheSecondGateOpenWhileRedAndBlueShineOnIt) {
    const struct {
        const char* beams;
        double red, blue; // the beams' angles
        bool lit;
    } cases[] = {
        {"both on it", 80, 340, true},
        {"red alone", 80, 180, false},
        {"blue alone", 200, 340, false},
        {"red past it", 110, 340, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beams);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmEmeraldShrine")) << play.game.harness.Error();
        Instance* red = Beam(play.game, 432, 144);
        Instance* blue = Beam(play.game, 496, 80);
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
        SetVar(red, kv_image_angle, c.red);
        SetVar(blue, kv_image_angle, c.blue);
        play.game.harness.Step(60);
        EXPECT_EQ(Lit(play.game, 480, 160), c.lit);
        EXPECT_EQ(Open(play.game, 752, 224), c.lit);
        EXPECT_FALSE(Open(play.game, 672, 224)) << "the first gate waits for cyan";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
        if (!c.lit) continue;
        // Red turned away: the detector goes dark and the gate shuts again.
        SetVar(red, kv_image_angle, 200);
        play.game.harness.Step(60);
        EXPECT_FALSE(Lit(play.game, 480, 160));
        EXPECT_FALSE(Open(play.game, 752, 224));
    }
}

// The road from the world map, the balloon on the panel of kilo byte burg
// (384, 192): over to the shrine's panel (288, 272), in, through the four
// rooms to the emerald star, the cut-scene after it and back to the map,
// which saves.
Road ShrineRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine"},
                        392, 200),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-emerald-shrine"},
             {"rmEmeraldShrine", "rmEmeraldShrine"},
             {"rmEmeraldShrineB", "rmEmeraldShrineB"},
             {"rmEmeraldShrineC", "rmEmeraldShrineC"},
             {"rmEmeraldShrineD", "rmEmeraldShrineD"},
             {"rmCutscene", "rmCutscene-emerald"},
             {"rmMapScreen", ""}}};
}

TEST(EmeraldShrine, TheKeyScriptsPlayFromThePanelToTheStarAndTheProgramReplaysIt) {
    const Road road = ShrineRoad();
    CRoadPlay play(road);
    // Each trial's gate as the first room is played; the pillar's arrow and
    // where the pipe traveller comes out in the second; the second pipe's
    // arrow as the third's traveller sets off.
    bool open[3] = {false, false, false}, gallery = false;
    double arrow = -1, arrowC = -1;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg == 2 && CurrentRoom() == play.game.manifest.Find("room", "rmEmeraldShrine")) {
            const double gates[3][2] = {{672, 224}, {752, 224}, {1440, 240}};
            for (int32_t k = 0; k < 3; ++k) open[k] = open[k] || Open(play.game, gates[k][0], gates[k][1]);
        }
        if (leg == 3 && CurrentRoom() == play.game.manifest.Find("room", "rmEmeraldShrineB")) {
            if (Instance* t = play.game.First(kr_obj_warppelko); t != nullptr && Var(t, kv_x) == 272 && arrow < 0)
                arrow = Var(At(play.game, "obj_pipearrow", 272, 112), kv_direction); // as he goes down the pillar
            Instance* hero = play.game.First(kr_obj_pelko);
            gallery = gallery || (hero != nullptr && Var(hero, kv_y) == 96 && Var(hero, kv_x) > 640);
        }
        if (leg == 4 && CurrentRoom() == play.game.manifest.Find("room", "rmEmeraldShrineC"))
            if (Instance* t = play.game.First(kr_obj_warppelko); t != nullptr && Var(t, kv_x) == 880)
                arrowC = Var(At(play.game, "obj_pipearrow", 880, 272), kv_direction);
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 8u);
    for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(open[k]) << "cyan's, magenta's and white's gates: " << k;
    EXPECT_EQ(arrow, 0) << "the red detector turned the pillar's arrow east";
    EXPECT_TRUE(gallery) << "out of the stone band onto the gallery";
    EXPECT_EQ(run.coins[3], 9) << "the first room's coins over the water";
    EXPECT_GT(run.coins[4], run.coins[3]) << "the gallery's coins";
    EXPECT_EQ(arrowC, 0) << "the red detector turned the second pipe's arrow east";
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    ExpectShrineRoadEnds(play, road, run, 1, "emerald shrine", "under byte village");
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD's health, score and coins along
// its top.
TEST(EmeraldShrinePictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)}, {0.3, true, false});
}

} // namespace
