// The first world's rooms as the game builds them: the tutorial, Frost Byte
// Town and its shop, SEEKING SWITCHES, CELESTIAL PLAINS, AURORA HEIGHTS and
// the sapphire shrine each place about as many instances as the room table
// gives, with every instance that carries a creation code at its place in
// the room's list, where its record puts it. And a new game's road through
// the game in one key script, leg by leg, every place in the order the map
// opens them: the title, the crawl, the first cut-scene, the tutorial, the
// town and its talks, then on the map each level to its prize and back, the
// towns' talks that mark the next places and their trades that turn one
// level's prize into the way to the next (and into costumes), the shrines
// to their stars, as game/keys/playthrough-wholegame.txt holds it; the
// built program replays it to the same save.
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

const RoadStage kRoad[] = {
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
    {"kilo byte burg's talks, SPECTRAL ANALYSIS in the street and CHROMATIC WAVES in the bar, and back to the balloon",
     {{"rmMapScreen", "map-after-sapphire-shrine"},
      {"rmKiloByteBurg", "rmKiloByteBurg"},
      {"rmKiloByteBar", "rmKiloByteBar"},
      {"rmKiloByteBurg", "rmKiloByteBurg-back"}},
     26100, 244},
    {"SPECTRAL ANALYSIS to its prize, the music box",
     {{"rmMapScreen", "map-after-kilo-byte-burg"},
      {"rmSpectralAnalysis", "rmSpectralAnalysis"},
      {"rmSpectralAnalysisB", "rmSpectralAnalysisB"},
      {"rmSpectralAnalysisC", "rmSpectralAnalysisC"}},
     28500, 265},
    {"CHROMATIC WAVES to its prize, the plum",
     {{"rmMapScreen", "map-after-spectral-analysis"},
      {"rmChromaticWaves", "rmChromaticWaves"},
      {"rmChromaticWavesB", "rmChromaticWavesB"},
      {"rmChromaticWavesC", "rmChromaticWavesC"}},
     35300, 331},
    {"the town's trades: the music box for a stopwatch, in the bar the stopwatch for a flute and the plum for the "
     "tavik costume, in the east the flute for a saddle",
     {{"rmMapScreen", "map-after-chromatic-waves"},
      {"rmKiloByteBurg", "rmKiloByteBurg-trades"},
      {"rmKiloByteBar", "rmKiloByteBar-trades"},
      {"rmKiloByteBurg", "rmKiloByteBurg-east-trade"}},
     37200, 350},
    {"the tavik costume worn on the map, the saddle traded for a wand, the wand for KALEIDOSCOPE NETWORK",
     {{"rmMapScreen", "map-after-kilo-byte-burg-trades"}, {"rmKiloByteBurg", "rmKiloByteBurg-tavik"}},
     38000, 358},
    {"the normal costume again, KALEIDOSCOPE NETWORK through its cut-scene to its prize, the anchor",
     {{"rmMapScreen", "map-after-the-tavik-trades"},
      {"rmCutscene", "rmCutscene-kaleidoscope-network"},
      {"rmKaleidoscopeNetwork", "rmKaleidoscopeNetwork"},
      {"rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkB"},
      {"rmKaleidoscopeNetworkC", "rmKaleidoscopeNetworkC"}},
     42400, 392},
    {"the anchor traded in the bar for the emerald shrine",
     {{"rmMapScreen", "map-after-kaleidoscope-network"},
      {"rmKiloByteBurg", "rmKiloByteBurg-to-the-bar"},
      {"rmKiloByteBar", "rmKiloByteBar-emerald"},
      {"rmKiloByteBurg", "rmKiloByteBurg-west"}},
     43300, 401},
    {"the emerald shrine through its four rooms to the star, and the cut-scene after it",
     {{"rmMapScreen", "map-after-the-bar-trade"},
      {"rmEmeraldShrine", "rmEmeraldShrine"},
      {"rmEmeraldShrineB", "rmEmeraldShrineB"},
      {"rmEmeraldShrineC", "rmEmeraldShrineC"},
      {"rmEmeraldShrineD", "rmEmeraldShrineD"},
      {"rmCutscene", "rmCutscene-emerald"}},
     50800, 476},
    {"under byte village's talks, the library's books and the shop's mushroom",
     {{"rmMapScreen", "map-after-emerald-shrine"},
      {"rmUnderByteVillage", "rmUnderByteVillage"},
      {"rmUnderByteLibrary", "rmUnderByteLibrary"},
      {"rmUnderByteVillage", "rmUnderByteVillage-back"}},
     50800, 436},
    {"RUINS OF HUE to its prize, the feather",
     {{"rmMapScreen", "map-after-under-byte-village"},
      {"rmRuinsOfHue", "rmRuinsOfHue"},
      {"rmRuinsOfHueB", "rmRuinsOfHueB"}},
     56300, 490},
};

// The road ends back on the map, once it has saved.
Road WholeGameRoad() {
    Road road;
    for (const RoadStage& stage : kRoad) road.legs.insert(road.legs.end(), stage.legs.begin(), stage.legs.end());
    road.legs.push_back({"rmMapScreen", ""});
    return road;
}

TEST(WholeGame, EachRoomPlacesAboutTheTablesCountWithItsCodedInstancesInPlace) {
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
TEST(WholeGame, ANewGamePlaysFromTheTitleThroughEveryPlaceInTheMapsOrderInOneKeyScript) {
    const Road road = WholeGameRoad();
    CRoadPlay play(road);
    const RoadRun run = play.Play();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), road.legs.size());
    EXPECT_EQ(KeyFileText(run.keys), KeyFileText(KeyScript("playthrough-wholegame"))) << "the shipped key file";
    size_t next = 0; // the leg that follows the stage
    for (const RoadStage& stage : kRoad) {
        SCOPED_TRACE(stage.what);
        next += stage.legs.size();
        EXPECT_EQ(run.score[next], stage.score);
        EXPECT_EQ(run.coins[next], stage.coins);
    }
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    const double worldmap = CTheGame::Global(gvar_worldmap);
    for (const char* place : {"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS",
                              "sapphire shrine", "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES",
                              "KALEIDOSCOPE NETWORK", "emerald shrine", "under byte village", "RUINS OF HUE",
                              "VORTANE HORIZON", "the exchange"})
        EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, worldmap, place))) << place;
    for (const char* scene : {"AURORA HEIGHTS", "KALEIDOSCOPE NETWORK"})
        EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, scene), 2) << scene << ": the cut-scene seen";
    const double inventory = CTheGame::Global(gvar_inventory);
    ASSERT_EQ(kb_ds_list_size(nullptr, nullptr, inventory), 2) << "every prize before traded on";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, inventory, 0), 5) << "the feather";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, inventory, 1), 0) << "the mushroom";
    EXPECT_EQ(CTheGame::Global(gvar_costumes), 3) << "the shop's gift, the bunny's and the plum's";
    EXPECT_EQ(CTheGame::Global(gvar_state), 1) << "the normal costume worn";
    for (int32_t star : {0, 1}) EXPECT_EQ(CTheGame::Element(gvar_specialitems, star), 1) << "star " << star;
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "the map saved";
    EXPECT_FALSE(run.save.empty());
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

} // namespace
