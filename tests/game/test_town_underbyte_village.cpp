// UnderByte Village and its two libraries, the world's story told by its
// people: each room starts cleanly and places about the room table's count
// with its coded instances in place; the doors lead where their warps say,
// the library's dark door only for the dark key; the key scripts play from
// the world map's panel through the village's talks and the library's books
// and shop back to the map, and the built program replays that road to the
// same save; each room shows the village on the headless device.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "LevelPicturesKit.h"
#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "TownTestKit.h"
#include "shared/HeadlessGL.h"

namespace {

const struct {
    const char* room;
    int32_t placed; // the room table's count
} kRooms[] = {{"rmUnderByteVillage", 25}, {"rmUnderByteLibrary", 39}, {"rmVrexLibrary", 24}};

constexpr int32_t kUp = 38;

bool Knows(const char* place) {
    return Kit_True(kb_ds_map_exists(nullptr, nullptr, CTheGame::Global(gvar_worldmap), place));
}

TEST(UnderByteVillage, EachRoomStartsCleanlyAndPlacesItsInstancesAsRecorded) {
    for (const auto& r : kRooms) {
        ExpectStartsCleanly(r.room);
        CLevelPlay play;
        ASSERT_TRUE(play.Enter(r.room)) << play.game.harness.Error();
        ExpectPlacedAsTheTable(play.game, r.room, r.placed);
    }
}

// Up at each door: the village's door leads into the library and the
// library's door back out beside it; the library's dark door stays shut
// without the dark key (the hero says so) and with it leads into the vrexs'
// hall, whose dark door leads back to the top gallery.
TEST(UnderByteVillage, TheDoorsLeadWhereTheirWarpsSay) {
    const struct {
        const char* room;
        double doorX, doorY;
        bool darkKey;
        const char* next; // nullptr: the door stays shut
        double arriveX, arriveY; // -1: where the next room places the hero
    } doors[] = {
        {"rmUnderByteVillage", 344, 224, false, "rmUnderByteLibrary", 64, 304},
        {"rmUnderByteLibrary", 48, 320, false, "rmUnderByteVillage", 352, 208},
        {"rmUnderByteLibrary", 624, 112, false, nullptr, 0, 0},
        {"rmUnderByteLibrary", 624, 112, true, "rmVrexLibrary", 72, 240},
        {"rmVrexLibrary", 48, 256, true, "rmUnderByteLibrary", 632, 96},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(std::string(d.room) + (d.darkKey ? " with the dark key" : ""));
        CLevelPlay play;
        ASSERT_TRUE(play.Enter(d.room)) << play.game.harness.Error();
        Kit_ArraySet(Kit_Global(gvar_specialitems), 0, 3, CLocal(d.darkKey ? 1.0 : 0.0).Get());
        SetVar(play.Hero(), kv_x, d.doorX + 8);
        SetVar(play.Hero(), kv_y, d.doorY - 16);
        play.game.harness.Step(2);
        Tap(play.game, kUp);
        const int32_t from = CurrentRoom();
        if (d.next == nullptr) {
            Instance* box = play.game.First(kr_obj_messagebox);
            ASSERT_NE(box, nullptr) << "the hero remarks on the locked door";
            EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_pelkomug));
            CloseTownBox(play.game);
            play.game.harness.Step(120);
            EXPECT_EQ(CurrentRoom(), from);
            continue;
        }
        const int32_t target = play.game.manifest.Find("room", d.next);
        for (int32_t i = 0; i < 150 && CurrentRoom() != target; ++i) play.game.harness.Step(1);
        ASSERT_EQ(CurrentRoom(), target);
        play.game.harness.Step(2);
        ASSERT_NE(play.Hero(), nullptr);
        EXPECT_EQ(Var(play.Hero(), kv_x), d.arriveX);
        EXPECT_EQ(Var(play.Hero(), kv_y), d.arriveY);
    }
}

// The road from the world map as a player first comes: the balloon on the
// emerald shrine's panel (288, 272), two stars and three costumes won, 64
// coins and a mushroom. Over to the village's panel (80, 64), in, the
// village's three villagers, the library's ten books and villagers (the
// dark door stays shut), the shop's mushroom, out and back to the map by
// the balloon. No trade is open yet: the wand, the feather and the
// lightning bolt the markers want come later.
Road VillageRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS", "sapphire shrine",
                         "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES", "KALEIDOSCOPE NETWORK",
                         "emerald shrine", "under byte village"},
                        296, 280,
                        [] {
                            SetGlobal(gvar_costumes, 3);
                            SetGlobal(gvar_coins, 64);
                            SetTownInventory({0});
                            for (int32_t star : {0, 1}) Kit_ArraySet(Kit_Global(gvar_specialitems), 0, star, CLocal(1.0).Get());
                        }),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-to-underbyte-village"},
             {"rmUnderByteVillage", "rmUnderByteVillage"},
             {"rmUnderByteLibrary", "rmUnderByteLibrary"},
             {"rmUnderByteVillage", "rmUnderByteVillage-back"},
             {"rmMapScreen", ""}}};
}

TEST(UnderByteVillage, TheKeyScriptsPlayFromThePanelThroughEveryTalkAndTheProgramReplaysIt) {
    const Road road = VillageRoad();
    CRoadPlay play(road);
    // Every villager and book that began a talk, by room and place.
    std::set<std::tuple<int32_t, double, double>> spoke;
    const RoadRun run = play.Play([&](size_t) {
        for (Instance* npc : play.game.harness.Instances(KR(obj_npc)))
            if (CTheGame::Slot(npc, KSLOT(ready)) > 0) spoke.insert({CurrentRoom(), Var(npc, kv_x), Var(npc, kv_y)});
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 6u);
    for (const auto& r : {"rmUnderByteVillage", "rmUnderByteLibrary"}) {
        SCOPED_TRACE(r);
        const int32_t room = play.game.manifest.Find("room", r);
        for (const ManifestPlaced& p : play.game.manifest.rooms[size_t(room)].placed) {
            if (p.object == "obj_npc") {
                EXPECT_EQ(spoke.count({room, p.x, p.y}), 1u) << p.order << " spoke";
            }
        }
    }
    for (const char* place : {"RUINS OF HUE", "VORTANE HORIZON", "the exchange"}) EXPECT_TRUE(Knows(place)) << place;
    EXPECT_FALSE(Knows("VIBRANT BREACH")) << "the vrexs' hall stays shut";
    EXPECT_EQ(TownInventory(), (std::vector<double>{0, 0})) << "the shop's mushroom and the one held";
    EXPECT_EQ(run.coins.back(), 24) << "at twice the price";
    EXPECT_GT(run.seen.lowestHp, 0);
    EXPECT_NE(run.save, road.save) << "the map saved the new places";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

// Each room on the headless device, kept as ROOM.png: the dark lit by the
// gems and the vrexs.
TEST(UnderByteVillagePictures, EachRoomShowsTheVillage) {
    std::vector<const char*> rooms;
    for (const auto& r : kRooms) rooms.push_back(r.room);
    ExpectEachRoomShowsTheLevel(rooms);
}

} // namespace
