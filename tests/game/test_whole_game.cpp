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
// to their stars, as game/keys/playthrough-wholegame.txt holds it; after
// each save the road goes back to the title, sees File A whole, loads it and
// plays on from the loaded game, whose state is the saved one field by
// field; the built program replays it to the same save.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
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
     28400, 263},
    {"CHROMATIC WAVES to its prize, the plum",
     {{"rmMapScreen", "map-after-spectral-analysis"},
      {"rmChromaticWaves", "rmChromaticWaves"},
      {"rmChromaticWavesB", "rmChromaticWavesB"},
      {"rmChromaticWavesC", "rmChromaticWavesC"}},
     35400, 331},
    {"the town's trades: the music box for a stopwatch, in the bar the stopwatch for a flute and the plum for the "
     "tavik costume, in the east the flute for a saddle",
     {{"rmMapScreen", "map-after-chromatic-waves"},
      {"rmKiloByteBurg", "rmKiloByteBurg-trades"},
      {"rmKiloByteBar", "rmKiloByteBar-trades"},
      {"rmKiloByteBurg", "rmKiloByteBurg-east-trade"}},
     37300, 350},
    {"the tavik costume worn on the map, the saddle traded for a wand, the wand for KALEIDOSCOPE NETWORK",
     {{"rmMapScreen", "map-after-kilo-byte-burg-trades"}, {"rmKiloByteBurg", "rmKiloByteBurg-tavik"}},
     38100, 358},
    {"the normal costume again, KALEIDOSCOPE NETWORK through its cut-scene to its prize, the anchor",
     {{"rmMapScreen", "map-after-the-tavik-trades"},
      {"rmCutscene", "rmCutscene-kaleidoscope-network"},
      {"rmKaleidoscopeNetwork", "rmKaleidoscopeNetwork"},
      {"rmKaleidoscopeNetworkB", "rmKaleidoscopeNetworkB"},
      {"rmKaleidoscopeNetworkC", "rmKaleidoscopeNetworkC"}},
     42200, 388},
    {"the anchor traded in the bar for the emerald shrine",
     {{"rmMapScreen", "map-after-kaleidoscope-network"},
      {"rmKiloByteBurg", "rmKiloByteBurg-to-the-bar"},
      {"rmKiloByteBar", "rmKiloByteBar-emerald"},
      {"rmKiloByteBurg", "rmKiloByteBurg-west"}},
     43100, 397},
    {"the emerald shrine through its four rooms to the star, and the cut-scene after it",
     {{"rmMapScreen", "map-after-the-bar-trade"},
      {"rmEmeraldShrine", "rmEmeraldShrine"},
      {"rmEmeraldShrineB", "rmEmeraldShrineB"},
      {"rmEmeraldShrineC", "rmEmeraldShrineC"},
      {"rmEmeraldShrineD", "rmEmeraldShrineD"},
      {"rmCutscene", "rmCutscene-emerald"}},
     50500, 471},
    {"under byte village's talks, the library's books and the shop's mushroom",
     {{"rmMapScreen", "map-after-emerald-shrine"},
      {"rmUnderByteVillage", "rmUnderByteVillage"},
      {"rmUnderByteLibrary", "rmUnderByteLibrary"},
      {"rmUnderByteVillage", "rmUnderByteVillage-back"}},
     50500, 431},
    {"RUINS OF HUE to its prize, the feather",
     {{"rmMapScreen", "map-after-under-byte-village"},
      {"rmRuinsOfHue", "rmRuinsOfHue"},
      {"rmRuinsOfHueB", "rmRuinsOfHueB"}},
     56100, 486},
    {"VORTANE HORIZON, through Rasko's cut-scene, to its prize, the lightning bolt",
     {{"rmMapScreen", "map-to-vortane-horizon"},
      {"rmCutscene", "rmCutscene-vortane-horizon"},
      {"rmVortaneHorizon", "rmVortaneHorizon"},
      {"rmVortaneHorizonB", "rmVortaneHorizonB"}},
     64100, 562},
    {"the exchange, which receives the dark key another game has sent",
     {{"rmMapScreen", "map-after-vortane-horizon"}, {"rmExchange", "rmExchange"}},
     64100, 562},
    {"under byte village's trades: in the library the feather for the ninja costume, the dark door to the vrexs' "
     "hall, whose villager marks VIBRANT BREACH, two golden mushrooms from the shop; on the balcony the lightning "
     "bolt for the bee costume; in the library again the ruby shrine, now that every costume is won",
     {{"rmMapScreen", "map-after-the-exchange"},
      {"rmUnderByteVillage", "rmUnderByteVillage-library"},
      {"rmUnderByteLibrary", "rmUnderByteLibrary-dark-door"},
      {"rmVrexLibrary", "rmVrexLibrary"},
      {"rmUnderByteLibrary", "rmUnderByteLibrary-shop"},
      {"rmUnderByteVillage", "rmUnderByteVillage-balcony"},
      {"rmUnderByteLibrary", "rmUnderByteLibrary-ruby"},
      {"rmUnderByteVillage", "rmUnderByteVillage-back"}},
     64100, 362},
    {"a golden mushroom eaten on the map, VIBRANT BREACH to its prize, the ice key",
     {{"rmMapScreen", "map-after-the-library"},
      {"rmVibrantBreach", "rmVibrantBreach"},
      {"rmVibrantBreachB", "rmVibrantBreachB"}},
     65500, 375},
    {"the ruby shrine through its three rooms to the third star, and the cut-scene after it",
     {{"rmMapScreen", "map-after-vibrant-breach"},
      {"rmRubyShrine", "rmRubyShrine"},
      {"rmRubyShrineB", "rmRubyShrineB"},
      {"rmRubyShrineC", "rmRubyShrineC"},
      {"rmCutscene", "rmCutscene-ruby"}},
     67400, 393},
    {"the palace of luminosity through its four rooms to the pedestals, the final dispel and the ending",
     {{"rmMapScreen", "map-after-ruby-shrine"},
      {"rmPalaceOfLuminosity", "rmPalaceOfLuminosity"},
      {"rmPalaceOfLuminosityB", "rmPalaceOfLuminosityB"},
      {"rmPalaceOfLuminosityC", "rmPalaceOfLuminosityC"},
      {"rmPalaceOfLuminosityD", "rmPalaceOfLuminosityD"},
      {"rmCutscene", "rmCutscene-final"}},
     77700, 496},
    {"Alt+R from the map, which has saved, back to the title screen, and File A loaded",
     {{"rmMapScreen", "map-to-the-title"}},
     0, 0},
};

// The cut-scenes after the shrines' stars, in the road's order.
const char* const kStarScenes[] = {"rmCutscene-sapphire", "rmCutscene-emerald", "rmCutscene-ruby"};

// File A's lines, read as the title screen reads them: the inventory, the
// map's places, then one number a line (the coins, health, score, form,
// the balloon's x and y, the costumes, the seven picture coins, the three
// stars and the three special keys).
struct SaveLines {
    explicit SaveLines(const std::string& bytes) : lines(Lines(bytes)) {}
    std::string Text(size_t line) const { return kb_base64_decode(nullptr, nullptr, lines.at(line)); }
    double Number(size_t line) const { return kb_real(nullptr, nullptr, Text(line)); }
    bool Star(size_t star) const { return Text(16 + star) == "1"; }
    std::vector<std::string> lines;
};

// The dark key's token, as the other game leaves it in the shared exchange
// folder: the user's name, as the system has it, and a line break.
std::string DarkKeyToken() {
    const passwd* entry = getpwuid(geteuid());
    return std::string(entry != nullptr ? entry->pw_name : "") + "\r\n";
}

// A stage's legs as the road plays them: every arrival on the map saves, so
// each map leg first goes back to the title (Alt+R once the map has saved),
// loads File A there and plays its own keys on the loaded game's map.
std::vector<RoadLeg> WithEachSaveLoaded(const std::vector<RoadLeg>& legs) {
    std::vector<RoadLeg> played;
    for (const RoadLeg& leg : legs) {
        if (leg.room == "rmMapScreen") {
            played.push_back({"rmMapScreen", "map-to-the-title"});
            played.push_back({"rmTitleScreen", "title-load-a"});
            if (leg.keys == "map-to-the-title") {
                played.push_back({"rmMapScreen", ""}); // the road's end, on the loaded map
                continue;
            }
        }
        played.push_back(leg);
    }
    return played;
}

// The road ends on the map of the game loaded from File A, which holds the
// map's last save.
Road WholeGameRoad() {
    Road road;
    for (const RoadStage& stage : kRoad) {
        const std::vector<RoadLeg> legs = WithEachSaveLoaded(stage.legs);
        road.legs.insert(road.legs.end(), legs.begin(), legs.end());
    }
    road.files.push_back({"Quill Brasswork/Exchange/VREXMIGHT.sns", DarkKeyToken()});
    return road;
}

// What a save holds, field by field, as the game's state has it.
struct SavedState {
    std::string inventory, worldmap;
    std::vector<double> numbers; // coins, health, score, form, balloon x and y, costumes
    std::vector<double> pictureCoins, keyItems;
    static SavedState Now() {
        SavedState s;
        s.inventory = kb_ds_list_write(nullptr, nullptr, CTheGame::Global(gvar_inventory));
        s.worldmap = kb_ds_map_write(nullptr, nullptr, CTheGame::Global(gvar_worldmap));
        s.numbers = {CTheGame::Global(gvar_coins),     CTheGame::Global(gvar_hp),
                     Var(nullptr, kv_score),           CTheGame::Global(gvar_state),
                     CTheGame::Global(gvar_balloonx), CTheGame::Global(gvar_balloony),
                     CTheGame::Global(gvar_costumes)};
        for (int32_t i = 0; i < 7; ++i) s.pictureCoins.push_back(CTheGame::Element(gvar_vcoin, i));
        for (int32_t i = 0; i < 6; ++i) s.keyItems.push_back(CTheGame::Element(gvar_specialitems, i));
        return s;
    }
};

void ExpectLoadedAsSaved(const SavedState& loaded, const SavedState& saved) {
    EXPECT_EQ(loaded.inventory, saved.inventory) << "the inventory";
    EXPECT_EQ(loaded.worldmap, saved.worldmap) << "the map's places";
    const char* const names[] = {"coins", "health", "score", "form", "balloon x", "balloon y", "costumes"};
    for (size_t n = 0; n < saved.numbers.size(); ++n) EXPECT_EQ(loaded.numbers[n], saved.numbers[n]) << names[n];
    EXPECT_EQ(loaded.pictureCoins, saved.pictureCoins) << "the picture coins";
    EXPECT_EQ(loaded.keyItems, saved.keyItems) << "the stars and keys";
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
// ends with its score and coins, the hero is never lost, the villagers and
// the trades mark the places on the map, the cut-scenes are seen, the map
// saves each star in File A as it comes, and after the ending the map saves
// it all; each save, loaded on the title screen, gives back the state it
// saved; the shipped program, pressing the same keys, writes the same File A.
TEST(WholeGame, ANewGamePlaysFromTheTitleThroughEveryPlaceInTheMapsOrderInOneKeyScript) {
    const Road road = WholeGameRoad();
    // The map leg after each star's cut-scene, and File A once that map saved.
    std::vector<size_t> starMaps;
    for (size_t i = 0; i + 1 < road.legs.size(); ++i)
        for (const char* scene : kStarScenes)
            if (road.legs[i].keys == scene) starMaps.push_back(i + 1);
    ASSERT_EQ(starMaps.size(), 3u);
    // The map comes with its save pending and writes it in its first steps;
    // the state then is what the save holds. On the title screen File A is
    // whole, and the map of the game loaded from it starts from that state.
    std::vector<std::string> starSaves(3);
    std::vector<SavedState> saved(road.legs.size());
    std::vector<bool> savedYet(road.legs.size()), wholeOnTheTitle(road.legs.size()), compared(road.legs.size());
    CRoadPlay play(road);
    const RoadRun run = play.Play([&](size_t leg) {
        const RoadLeg& now = road.legs[leg];
        if (now.keys == "map-to-the-title" && !savedYet[leg] && CTheGame::Global(gvar_autosave) == 0) {
            savedYet[leg] = true;
            saved[leg] = SavedState::Now();
        }
        if (now.room == "rmTitleScreen" && !wholeOnTheTitle[leg])
            if (Instance* title = play.game.First(kr_obj_titlescreen)) {
                CLocal damaged;
                Kit_ArrayGet(*Kit_SlotValue(title, KSLOT(damaged)), 0, 0, damaged.Get());
                wholeOnTheTitle[leg] = damaged.Real() == 0;
            }
        if (now.room == "rmMapScreen" && leg >= 2 && road.legs[leg - 1].room == "rmTitleScreen" && !compared[leg]) {
            compared[leg] = true;
            SCOPED_TRACE("the game loaded after leg " + std::to_string(leg - 2));
            EXPECT_TRUE(savedYet[leg - 2]) << "the map saved";
            ExpectLoadedAsSaved(SavedState::Now(), saved[leg - 2]);
        }
        const auto star = std::find(starMaps.begin(), starMaps.end(), leg);
        if (star == starMaps.end() || CTheGame::Global(gvar_autosave) != 0) return;
        std::string& save = starSaves[size_t(star - starMaps.begin())];
        if (save.empty()) save = CTheGame::Read(play.game.AppDataFile(kRoadSlotA));
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), road.legs.size());
    // The road ends as the loaded game's map comes, before it has stepped.
    const size_t last = road.legs.size() - 1;
    if (!compared[last]) {
        compared[last] = true;
        SCOPED_TRACE("the game loaded at the road's end");
        ExpectLoadedAsSaved(SavedState::Now(), saved[last - 2]);
    }
    size_t loads = 0;
    for (size_t leg = 0; leg < road.legs.size(); ++leg) {
        if (road.legs[leg].room != "rmTitleScreen" || leg == 0) continue;
        ++loads;
        EXPECT_TRUE(wholeOnTheTitle[leg]) << "File A whole on the title screen at leg " << leg;
        EXPECT_TRUE(compared[leg + 1]) << "the loaded game compared at leg " << leg + 1;
    }
    EXPECT_EQ(loads, std::size(kRoad) - 1) << "every arrival on the map saved and was loaded";
    EXPECT_EQ(KeyFileText(run.keys), KeyFileText(KeyScript("playthrough-wholegame"))) << "the shipped key file";
    size_t next = 0; // the leg that follows the stage
    for (const RoadStage& stage : kRoad) {
        SCOPED_TRACE(stage.what);
        next += WithEachSaveLoaded(stage.legs).size();
        if (next == road.legs.size()) break; // the last stage ends on the loaded map
        EXPECT_EQ(run.score[next], stage.score);
        EXPECT_EQ(run.coins[next], stage.coins);
    }
    // Each star's save: the stars won so far, the score and coins the map
    // came back with.
    for (size_t star = 0; star < 3; ++star) {
        SCOPED_TRACE("the save after star " + std::to_string(star + 1));
        const SaveLines save(starSaves[star]);
        ASSERT_EQ(save.lines.size(), 22u);
        EXPECT_EQ(save.Number(2), run.coins[starMaps[star]]);
        EXPECT_EQ(save.Number(4), run.score[starMaps[star]]);
        for (size_t s = 0; s < 3; ++s) EXPECT_EQ(save.Star(s), s <= star) << "star " << s + 1;
    }
    EXPECT_GT(run.seen.lowestHp, 0) << "never lost";
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen));
    // The last save, after the ending: every place known, every cut-scene
    // seen, every prize traded on, every costume, star and key won.
    const SaveLines save(run.save);
    ASSERT_EQ(save.lines.size(), 22u);
    const double worldmap = kb_ds_map_create(nullptr, nullptr);
    kb_ds_map_read(nullptr, nullptr, worldmap, save.lines[1]);
    for (const char* place : {"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS",
                              "sapphire shrine", "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES",
                              "KALEIDOSCOPE NETWORK", "emerald shrine", "under byte village", "RUINS OF HUE",
                              "VORTANE HORIZON", "the exchange", "VIBRANT BREACH", "ruby shrine"})
        EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, worldmap, place))) << place;
    for (const char* scene : {"AURORA HEIGHTS", "KALEIDOSCOPE NETWORK", "VORTANE HORIZON", "sapphire shrine",
                              "emerald shrine", "ruby shrine"})
        EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, scene), 2) << scene << ": the cut-scene seen";
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "palace of luminosity"), 3) << "the ending seen";
    const double inventory = kb_ds_list_create(nullptr, nullptr);
    kb_ds_list_read(nullptr, nullptr, inventory, save.lines[0]);
    ASSERT_EQ(kb_ds_list_size(nullptr, nullptr, inventory), 2) << "every prize traded on";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, inventory, 0), 1) << "the second golden mushroom";
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, inventory, 1), 0) << "the mushroom";
    EXPECT_EQ(save.Number(2), 496) << "coins";
    EXPECT_EQ(save.Number(4), 77700) << "score";
    EXPECT_EQ(save.Number(5), 1) << "the normal costume worn";
    EXPECT_EQ(save.Number(8), 5) << "every costume won";
    for (size_t item = 0; item < 6; ++item)
        EXPECT_EQ(save.Star(item), item < 5) << "the three stars, the dark and the ice key, not the gold key: " << item;
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

} // namespace
