// The first shrine, the SAPPHIRE SHRINE: each room starts cleanly in the
// dark, the first trial's detectors each want their own mix, the key scripts
// play from the world map's panel through the four rooms, the star and the
// cut-scene after it back to the map, and the built program replays that road
// to the same save; each room looks like a level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmSapphireShrine", "rmSapphireShrineB", "rmSapphireShrineC", "rmSapphireShrineD"};

TEST(SapphireShrine, EachRoomStartsCleanlyWithTheHeroOnTheGroundInTheDark) {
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
        EXPECT_EQ(play.game.harness.Instances(KR(obj_camera)).size(), 1u) << "the music player's camera";
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_EQ(play.game.harness.Instances(KR(obj_darkness)).size(), 1u);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The first trial's dais: the yellow detector (624, 288) wants red and
// green, the cyan one (672, 288) green and blue, and each sphere's light
// reaches some seventy pixels. Only red in the left cup, green in the
// middle and blue in the right lights both, and both signals together open
// the red and blue gate; any other placing leaves one detector or both dark
// and the gate shut.
TEST(SapphireShrine, TheDaisDetectorsEachSeeOnlyTheirMixAndTogetherOpenTheGate) {
    struct At {
        double x, y;
    };
    const At redCup{568, 304}, greenCup{648, 304}, blueCup{728, 304}, away{48, 368};
    const struct {
        const char* placing;
        At red, green, blue;
        bool yellow, cyan, open;
    } cases[] = {
        {"each in its cup", redCup, greenCup, blueCup, true, true, true},
        {"red and blue swapped", blueCup, greenCup, redCup, false, false, false},
        {"green left behind", redCup, away, blueCup, false, false, false},
        {"red left behind", away, greenCup, blueCup, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placing);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmSapphireShrine")) << play.game.harness.Error();
        std::map<std::pair<double, double>, Instance*> spheres; // by where they were placed
        for (Instance* s : play.game.harness.Instances(KR(obj_lightball))) spheres[{Var(s, kv_xstart), Var(s, kv_ystart)}] = s;
        const std::pair<std::pair<double, double>, At> moves[] = {
            {{384, 384}, c.red}, {{480, 208}, c.green}, {{528, 160}, c.blue}};
        for (const auto& [start, to] : moves) {
            Instance* sphere = spheres[start];
            ASSERT_NE(sphere, nullptr) << start.first << "," << start.second;
            SetVar(sphere, kv_x, to.x);
            SetVar(sphere, kv_y, to.y);
        }
        play.game.harness.Step(90);
        std::map<double, double> lit; // detector x: active
        for (Instance* d : play.game.harness.Instances(KR(obj_colordetector))) lit[Var(d, kv_x)] = CTheGame::Slot(d, KSLOT(active));
        EXPECT_EQ(lit[624] == 1, c.yellow);
        EXPECT_EQ(lit[672] == 1, c.cyan);
        EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 1) == 1, c.yellow) << "the red switch";
        EXPECT_EQ(CTheGame::Element(gvar_onoffblock, 2) == 1, c.cyan) << "the blue switch";
        const bool shut = kb_collision_point(nullptr, nullptr, 840, 376, KR(obj_solid), 0, 0) >= 0 ||
                          kb_collision_point(nullptr, nullptr, 856, 376, KR(obj_solid), 0, 0) >= 0;
        EXPECT_EQ(!shut, c.open);
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The road from the world map, the balloon on the panel of frost byte town
// (144, 208), where the sapphire shrine has just become known: over to the
// shrine's panel (64, 192), in, through the four rooms to the sapphire star,
// the cut-scene after it read line by line (it tells of kilo byte burg), and
// back to the map, which saves.
Road ShrineRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine"},
                        152, 216),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-sapphire-shrine"},
             {"rmSapphireShrine", "rmSapphireShrine"},
             {"rmSapphireShrineB", "rmSapphireShrineB"},
             {"rmSapphireShrineC", "rmSapphireShrineC"},
             {"rmSapphireShrineD", "rmSapphireShrineD"},
             {"rmCutscene", "rmCutscene-sapphire"},
             {"rmMapScreen", ""}}};
}

// The switches carry from room to room: the first trial leaves red and blue
// on, so the dark hall's blue detector, lit, turns blue off, and its bridge
// (solid while blue is off) holds the hero over the pit; the tower's
// activation block turns green on, and the long carry's green detector turns
// blue on again, opening the gate to the door.
TEST(SapphireShrine, TheKeyScriptsPlayFromThePanelToTheStarAndTheMapAndTheProgramReplaysIt) {
    const Road road = ShrineRoad();
    CRoadPlay play(road);
    const size_t hall = 3, scene = 6;
    double blueEnteringHall = -1, blueOnBridge = -1;
    bool overBridge = false;
    int32_t boxes = 0;
    bool boxShown = false;
    double sceneNumber = -1;
    const RoadRun run = play.Play([&](size_t leg) {
        if (leg == hall && blueEnteringHall < 0) blueEnteringHall = CTheGame::Element(gvar_onoffblock, 2);
        if (Instance* hero = play.game.First(kr_obj_pelko); leg == hall && hero != nullptr && Var(hero, kv_x) > 900 &&
                                          Var(hero, kv_x) < 990 && StandsOnGround(hero) && Var(hero, kv_y) == 368) {
            overBridge = true;
            blueOnBridge = CTheGame::Element(gvar_onoffblock, 2);
        }
        if (leg == scene) {
            if (Instance* s = play.game.First(kr_obj_cutscene)) sceneNumber = CTheGame::Slot(s, KSLOT(scene));
            const bool box = play.game.First(kr_obj_messagebox) != nullptr;
            if (box && !boxShown) ++boxes;
            boxShown = box;
        }
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 8u);
    EXPECT_EQ(blueEnteringHall, 1) << "the dais left blue on";
    EXPECT_TRUE(overBridge) << "the hero walked the bridge";
    EXPECT_EQ(blueOnBridge, 0) << "the bridge stands while the hall's detector sees blue";
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    const double coins[] = {36, 59, 93, 99}, score[] = {3600, 5900, 9400, 10000};
    for (size_t room = 0; room < 4; ++room) {
        SCOPED_TRACE(run.entered[room + 3].first);
        EXPECT_EQ(run.coins[room + 3], coins[room]) << "coins on entering";
        EXPECT_EQ(run.score[room + 3], score[room]);
    }
    EXPECT_EQ(run.coins[scene] - run.coins[scene - 1], 6) << "the star's hall";
    EXPECT_EQ(sceneNumber, 4) << "the first star's scene";
    EXPECT_EQ(boxes, 5) << "the scene's five lines";
    ExpectShrineRoadEnds(play, road, run, 0, "sapphire shrine", "kilo byte burg");
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD's health, score and coins along
// its top, which go when the camera hides the HUD.
TEST(SapphireShrinePictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)}, {0.3, true, true});
}

} // namespace
