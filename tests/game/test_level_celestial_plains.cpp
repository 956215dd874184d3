// The second level, CELESTIAL PLAINS: each room starts cleanly; the
// detectors light for the mixes they want and not for others, and a lit one
// grows its vine; the key scripts play from SEEKING SWITCHES' panel on the
// world map through the meadow and the prize room and back to the map, and
// the shipped program replays that road to the same save; each room looks
// like a level on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GamePictures.h"
#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "shared/HeadlessGL.h"

namespace {

const char* const kRooms[] = {"rmCelestialPlains", "rmCelestialPlainsB"};

constexpr double kLit = 1; // a colour detector's state once its mix shines on it

// What the road through the level collects: coins and score at its end.
constexpr double kRoadCoins = 17, kRoadScore = 1800;

bool OnGround(Instance* hero) {
    return CTheGame::Slot(hero, KSLOT(isjump)) == 0 && Var(hero, kv_vspeed) == 0 &&
           kb_collision_point(hero, hero, Var(hero, kv_x), Var(hero, kv_y) + 32, KR(obj_solidtop), 0, 0) >= 0;
}

Instance* At(CTheGame& game, int32_t object, double xstart, double ystart) {
    for (Instance* i : game.harness.Instances(object))
        if (Var(i, kv_xstart) == xstart && Var(i, kv_ystart) == ystart) return i;
    return nullptr;
}

TEST(CelestialPlains, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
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
        EXPECT_EQ(View(kv_view_object), KR(obj_camera)) << "the view follows the camera";
        EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    }
}

// The meadow's detectors, each with the spheres moved beside it (by their
// starts; a red sphere placed without a code by its own start): lit only
// for the mix it wants, and then its vine grows out of the vine block at
// the end of its pipe. No detector is lit as the room starts.
TEST(CelestialPlains, EachDetectorLightsForItsMixAloneAndGrowsItsVine) {
    struct Sphere {
        double xstart, ystart, x, y;
    };
    const struct {
        const char* what;
        double detectorX, detectorY;
        std::vector<Sphere> moved;
        bool lit;
        double vineX; // the column the vine grows in
    } cases[] = {
        {"the first white, the green carried to it", 320, 288, {{208, 240, 248, 288}}, true, 416},
        {"the first white, with its blue and red alone", 320, 288, {}, false, 416},
        {"magenta, the blue by its red", 608, 176, {{288, 240, 584, 176}}, true, -1},
        {"magenta, spoilt by the green", 608, 176, {{288, 240, 584, 176}, {208, 240, 560, 176}}, false, -1},
        {"cyan, green and blue", 800, 304, {{208, 240, 832, 304}, {288, 240, 864, 304}}, true, 912},
        {"cyan, the blue alone", 800, 304, {{288, 240, 864, 304}}, false, 912},
        {"the last white, the far green by its fallen blue and its red", 1104, 384, {{1920, 176, 1136, 384}}, true, 1216},
        {"the last white, its blue and red alone", 1104, 384, {}, false, 1216},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter("rmCelestialPlains")) << play.game.harness.Error();
        Instance* detector = At(play.game, KR(obj_colordetector), c.detectorX, c.detectorY);
        ASSERT_NE(detector, nullptr);
        EXPECT_NE(CTheGame::Slot(detector, KSLOT(active)), kLit) << "dark as the room starts";
        for (const Sphere& s : c.moved) {
            Instance* sphere = At(play.game, KR(obj_lightball), s.xstart, s.ystart);
            ASSERT_NE(sphere, nullptr);
            SetVar(sphere, kv_x, s.x);
            SetVar(sphere, kv_y, s.y);
        }
        play.game.harness.Step(100); // the fallen blue sphere lands by the last detector
        EXPECT_EQ(CTheGame::Slot(detector, KSLOT(active)) == kLit, c.lit);
        if (c.vineX < 0) continue;
        play.game.harness.Step(100);
        int32_t vine = 0;
        for (Instance* v : play.game.harness.Instances(KR(obj_vine))) vine += Var(v, kv_x) == c.vineX ? 1 : 0;
        if (c.lit) EXPECT_GT(vine, 3) << "the vine grew";
        else EXPECT_EQ(vine, 0);
    }
}

Road LevelRoad() {
    Road road{SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS"}, 184, 248),
              {{"rmTitleScreen", "title-load-a"},
               {"rmMapScreen", "map-to-celestial-plains"},
               {"rmCelestialPlains", "rmCelestialPlains"},
               {"rmCelestialPlainsB", "rmCelestialPlainsB"},
               {"rmMapScreen", ""}}};
    road.limit = 6000;
    return road;
}

// From SEEKING SWITCHES' panel on the map to this level's, through the
// meadow (the green sphere carried from the start past the first white
// detector, whose vine grows, to the last, whose vine is climbed to the exit
// pipe) and the prize room, and back to the map, which saves the prize; the
// shipped program replays the same keys to the same File A.
TEST(CelestialPlains, TheKeyScriptsPlayFromTheMapToThePrizeAndBackAndTheProgramReplaysThem) {
    const Road road = LevelRoad();
    const RoadRun run = PlayRoad(road);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.coins.back(), kRoadCoins);
    EXPECT_EQ(run.score.back(), kRoadScore);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    EXPECT_FALSE(run.save.empty());
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: a picture full of the
// level (not one flat colour), with the HUD along its top.
TEST(CelestialPlainsPictures, EachRoomShowsTheLevelAndTheHud) {
    ExpectEachRoomShowsTheLevelAndTheHud({std::begin(kRooms), std::end(kRooms)}, {0.5, false, false});
}

} // namespace
