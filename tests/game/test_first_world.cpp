// The first world's rooms as the game builds them: the tutorial, Frost Byte
// Town and its shop, SEEKING SWITCHES, CELESTIAL PLAINS, AURORA HEIGHTS and
// the sapphire shrine each place about as many instances as the room table
// gives, with every instance that carries a creation code at its place in
// the room's list, where its record puts it. And a new game's road through
// them in one key script, leg by leg: the title, the crawl, the first
// cut-scene, the tutorial, the town and its talks, then on the map each
// level to its prize and back, with calls at the town to trade a level's
// prize for the way to the next (and the bunny for a costume), to the
// sapphire star and the cut-scene after it, as
// game/keys/playthrough-firstworld.txt holds it; the built program replays
// it to the same save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelPlayKit.h"
#include "RoadKit.h"

namespace {

// The new game's road, stage by stage: each stage a run of legs (a room and
// the key script game/keys/KEYS.txt pressed from the step the game enters
// it) and the score and coins the road holds as it comes to the next
// stage's first room. A later level is one more stage: the map's hop from
// where the last stage left the balloon to the level's panel
// ({"rmMapScreen", "map-..."}), then its rooms in order.
struct RoadStage {
    const char* what;
    std::vector<RoadLeg> legs;
    double score, coins; // when the next stage's first room is entered
};

const RoadStage kFirstWorld[] = {
    {"the title, the crawl, the first cut-scene, the tutorial and the town's two talks",
     {{"rmTitleScreen", "title-load-a"},
      {"rmIntro", "intro-crawl"},
      {"rmCutscene", "rmCutscene-first"},
      {"rmTutorial", "rmTutorial"},
      {"rmFrostByteTown", "rmFrostByteTown-talks"}},
     2400, 23},
    {"SEEKING SWITCHES to its prize, the bunny",
     {{"rmMapScreen", "map-to-seeking-switches"},
      {"rmSeekingSwitches", "rmSeekingSwitches"},
      {"rmSeekingSwitchesB", "rmSeekingSwitchesB"},
      {"rmSeekingSwitchesC", "rmSeekingSwitchesC"}},
     6300, 50},
    {"CELESTIAL PLAINS to its prize, the rock",
     {{"rmMapScreen", "map-to-celestial-plains"},
      {"rmCelestialPlains", "rmCelestialPlains"},
      {"rmCelestialPlainsB", "rmCelestialPlainsB"}},
     8100, 67},
    {"the rock traded in the town for AURORA HEIGHTS",
     {{"rmMapScreen", "map-after-celestial-plains"}, {"rmFrostByteTown", "rmFrostByteTown-rock"}},
     8100, 67},
    {"AURORA HEIGHTS, through Rasko's cut-scene, to its prize, the rocket",
     {{"rmMapScreen", "map-after-the-rock"},
      {"rmCutscene", "rmCutscene-aurora-heights"},
      {"rmAuroraHeights", "rmAuroraHeights"},
      {"rmAuroraHeightsB", "rmAuroraHeightsB"}},
     14500, 129},
    {"the shop's barno costume, the rocket traded there for the sapphire shrine, the bunny in the town for a "
     "second costume",
     {{"rmMapScreen", "map-after-aurora-heights"},
      {"rmFrostByteTown", "rmFrostByteTown"},
      {"rmFrostByteShop", "rmFrostByteShop-rocket"},
      {"rmFrostByteTown", "rmFrostByteTown-from-shop"}},
     14500, 129},
    {"the sapphire shrine through its four rooms to the star, and the cut-scene after it",
     {{"rmMapScreen", "map-to-sapphire-shrine"},
      {"rmSapphireShrine", "rmSapphireShrine"},
      {"rmSapphireShrineB", "rmSapphireShrineB"},
      {"rmSapphireShrineC", "rmSapphireShrineC"},
      {"rmSapphireShrineD", "rmSapphireShrineD"},
      {"rmCutscene", "rmCutscene-sapphire"}},
     24500, 228},
};

// The road ends back on the map, once it has saved.
Road FirstWorldRoad() {
    Road road;
    for (const RoadStage& stage : kFirstWorld) road.legs.insert(road.legs.end(), stage.legs.begin(), stage.legs.end());
    road.legs.push_back({"rmMapScreen", ""});
    return road;
}

TEST(FirstWorld, EachRoomPlacesAboutTheTablesCountWithItsCodedInstancesInPlace) {
    const struct {
        const char* room;
        int32_t placed; // the room table's count
    } rooms[] = {
        {"rmTutorial", 131},         {"rmFrostByteTown", 41},    {"rmFrostByteShop", 27},
        {"rmSeekingSwitches", 30},   {"rmSeekingSwitchesB", 230}, {"rmSeekingSwitchesC", 26},
        {"rmCelestialPlains", 183},  {"rmCelestialPlainsB", 29},  {"rmAuroraHeights", 258},
        {"rmAuroraHeightsB", 23},
        {"rmSapphireShrine", 213},   {"rmSapphireShrineB", 136},  {"rmSapphireShrineC", 148}, {"rmSapphireShrineD", 24},
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    for (const auto& r : rooms) ExpectPlacedAsTheTable(game, r.room, r.placed);
}

// The whole road under the harness: every leg's room comes, each stage
// ends with its score and coins, the hero is never hurt, the villagers and
// the trade mark the places on the map, Rasko's cut-scene is seen, the
// prizes not traded away are carried back and the map saves it all in
// File A; the shipped program, pressing the same keys, writes the same File A.
TEST(FirstWorld, ANewGamePlaysFromTheTitleThroughTheFirstWorldsLevelsInOneKeyScript) {
    const Road road = FirstWorldRoad();
    CRoadPlay play(road);
    const RoadRun run = play.Play();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), road.legs.size());
    EXPECT_EQ(KeyFileText(run.keys), KeyFileText(KeyScript("playthrough-firstworld"))) << "the shipped key file";
    size_t next = 0; // the leg that follows the stage
    for (const RoadStage& stage : kFirstWorld) {
        SCOPED_TRACE(stage.what);
        next += stage.legs.size();
        EXPECT_EQ(run.score[next], stage.score);
        EXPECT_EQ(run.coins[next], stage.coins);
    }
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    const double worldmap = CTheGame::Global(gvar_worldmap);
    for (const char* place : {"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS",
                              "sapphire shrine", "kilo byte burg"})
        EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, worldmap, place))) << place;
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "AURORA HEIGHTS"), 2) << "the cut-scene seen";
    EXPECT_EQ(kb_ds_list_size(nullptr, nullptr, CTheGame::Global(gvar_inventory)), 0)
        << "the rock, the rocket and the bunny traded";
    EXPECT_EQ(CTheGame::Global(gvar_costumes), 2) << "the shop's gift and the bunny's";
    EXPECT_EQ(CTheGame::Element(gvar_specialitems, 0), 1) << "the sapphire star";
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "the map saved";
    EXPECT_FALSE(run.save.empty());
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

} // namespace
