// Kilo Byte Burg, the second world's town: each of its three rooms starts
// cleanly and places about the room table's count with its coded instances
// in place; the key scripts play from the town's panel on the world map
// along the street, its talks and a trade, the bar, the card room's won and
// lost rounds and the pipe onto the roofs, and back to the map by the
// balloon; the built program replays that road to the same save; each room
// shows the town on the headless device.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "LevelPlayKit.h"
#include "LevelPicturesKit.h"
#include "RoadKit.h"

namespace {

const char* const kRooms[] = {"rmKiloByteBurg", "rmKiloByteBar", "rmBlackjack"};

// The road from the world map, the balloon on the town's panel (384, 192)
// as the sapphire shrine's cut-scene leaves it, the bunny of SEEKING
// SWITCHES still carried: into the street, the bar, the street again from
// the bar's pipe, the card room, the street once more and the balloon.
Road TownRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg"},
                        392, 200,
                        [] {
                            CallBuiltinReal("ds_list_add", {CTheGame::Global(gvar_inventory), 3}); // the bunny
                            Kit_ArraySet(Kit_Global(gvar_specialitems), 0, 5, CLocal(1.0).Get()); // the gold key
                        }),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-kilo-byte-burg"},
             {"rmKiloByteBurg", "rmKiloByteBurg"},
             {"rmKiloByteBar", "rmKiloByteBar"},
             {"rmKiloByteBurg", "rmKiloByteBurg-east"},
             {"rmBlackjack", "rmBlackjack"},
             {"rmKiloByteBurg", "rmKiloByteBurg-roofs"},
             {"rmMapScreen", ""}}};
}

TEST(KiloByteBurg, EachRoomStartsCleanlyWithTheHeroOnTheGround) {
    for (const char* room : kRooms) ExpectStartsCleanly(room);
}

TEST(KiloByteBurg, EachRoomPlacesAboutTheTablesCountWithItsCodedInstancesInPlace) {
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    const std::pair<const char*, int32_t> rooms[] = {{"rmKiloByteBurg", 99}, {"rmKiloByteBar", 39}, {"rmBlackjack", 24}};
    for (const auto& [room, placed] : rooms) ExpectPlacedAsTheTable(game, room, placed);
}

// The whole town by its key scripts. The card room lies behind the golden
// door, which only the gold key opens (it comes through the exchange
// folder), so this player holds it. Each round's deck is shuffled by the
// engine's random numbers, seeded alike at every start and drawn in the same
// order by the same keys, so the harness and the program deal the same
// cards: the first round's ten and ace are recorded as dealt, and staying on
// twenty-one wins whatever the dealer draws; the second round stays without
// a card, which loses to any card.
TEST(KiloByteBurg, TheKeyScriptsPlayTheTownsTalksTradeBarCardsAndRoofsAndTheProgramReplaysThem) {
    const Road road = TownRoad();
    CRoadPlay play(road);
    std::vector<double> afterRounds; // the coins as each round's table closes
    bool table = false, onTheRoofs = false;
    const RoadRun run = play.Play([&](size_t leg) {
        const bool open = play.game.First(kr_obj_blackjack) != nullptr;
        if (table && !open) afterRounds.push_back(CTheGame::Global(gvar_coins));
        table = open;
        Instance* hero = play.game.First(kr_obj_pelko);
        if (leg == 6 && hero != nullptr && Var(hero, kv_y) == 48) onTheRoofs = true; // the higher roof's top
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 8u);
    const double worldmap = CTheGame::Global(gvar_worldmap);
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "SPECTRAL ANALYSIS"), 1) << "the street's first talk";
    EXPECT_EQ(kb_ds_map_find_value(nullptr, nullptr, worldmap, "CHROMATIC WAVES"), 1) << "the bar's";
    EXPECT_EQ(CallBuiltinReal("ds_list_size", {CTheGame::Global(gvar_inventory)}), 1);
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 1)
        << "the golden mushroom for the bunny";
    // Coins: the street and the bar 14, the card room's rounds +10 and -5,
    // the roofs 12, the way back 8.
    EXPECT_EQ(run.coins[5], 14);
    EXPECT_EQ(afterRounds, std::vector<double>({24, 19})) << "won, then lost";
    EXPECT_EQ(run.coins[6], 19);
    EXPECT_TRUE(onTheRoofs) << "the pipe's arrow sent the hero up";
    EXPECT_EQ(run.coins.back(), 39);
    EXPECT_GT(run.seen.lowestHp, 0) << "never hurt";
    EXPECT_NE(run.save, road.save);
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: not a blank screen
// under the town's darkness, the lamps and the disco balls lighting it.
TEST(KiloByteBurgPictures, EachRoomShowsTheTown) { ExpectEachRoomShowsTheLevel({std::begin(kRooms), std::end(kRooms)}); }

} // namespace
