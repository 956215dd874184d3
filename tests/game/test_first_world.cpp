// The first world's rooms as the game builds them: the tutorial, Frost Byte
// Town and its shop and SEEKING SWITCHES each place about as many
// instances as the room table gives, with every instance that carries a
// creation code at its place in the room's list, where its record puts it.
// And a new game's road through them in one key script, leg by leg: the
// title, the crawl, the first cut-scene, the tutorial, the town and its
// talks, the map, the first level to its prize and back to the map, as
// game/keys/playthrough-firstworld.txt holds it; the built program replays
// it to the same save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelPlayKit.h"
#include "RoadKit.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

// The new game's road, a room and the key script (game/keys/KEYS.txt)
// pressed from the step the game enters it. A later level's legs follow on
// the map: {"rmMapScreen", "map-to-<level>"}, then its rooms in order.
const std::vector<RoadLeg> kFirstWorldLegs = {
    {"rmTitleScreen", "title-load-a"},
    {"rmIntro", "intro-crawl"},
    {"rmCutscene", "rmCutscene-first"},
    {"rmTutorial", "rmTutorial"},
    {"rmFrostByteTown", "rmFrostByteTown-talks"},
    {"rmMapScreen", "map-to-seeking-switches"},
    {"rmSeekingSwitches", "rmSeekingSwitches"},
    {"rmSeekingSwitchesB", "rmSeekingSwitchesB"},
    {"rmSeekingSwitchesC", "rmSeekingSwitchesC"},
};

// The road ends back on the map, once it has saved.
Road FirstWorldRoad() {
    Road road{"", kFirstWorldLegs};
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
    };
    CTheGame game;
    ASSERT_TRUE(game.Start()) << game.harness.Error();
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        Room* room = Room_Get(Room_Find(r.room));
        ASSERT_NE(room, nullptr);
        const RoomTemplate* made = room->GetTemplate();
        ASSERT_NE(made, nullptr);
        const int32_t count = made->instances.GetLength();
        EXPECT_GE(4 * count, 3 * r.placed) << count << " placed";
        EXPECT_LE(4 * count, 5 * r.placed) << count << " placed";

        const ManifestRoom& record = game.manifest.rooms[size_t(game.manifest.Find("room", r.room))];
        for (const ManifestPlaced& p : record.placed) {
            if (p.code < 0) continue;
            SCOPED_TRACE("placed " + std::to_string(p.order) + " " + p.object);
            if (p.order >= count) {
                ADD_FAILURE() << "the room has too few instances to hold it at its place";
                continue;
            }
            const RoomPlacedInstance& i = made->instances[p.order];
            EXPECT_EQ(i.objectIndex, game.manifest.Find("object", p.object));
            EXPECT_EQ(i.x, p.x);
            EXPECT_EQ(i.y, p.y);
            EXPECT_NE(i.code, nullptr) << "its creation code";
        }
    }
}

// The whole road under the harness: every leg's room comes, the hero is
// never hurt, the town's villagers mark the first two places on the map,
// the level's prize is carried back and the map saves it all in File A;
// the shipped program, pressing the same keys, writes the same File A.
TEST(FirstWorld, ANewGamePlaysFromTheTitleThroughTheTownToTheFirstLevelsPrizeInOneKeyScript) {
    const Road road = FirstWorldRoad();
    CRoadPlay play(road);
    const RoadRun run = play.Play();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), road.legs.size());
    EXPECT_EQ(KeyFileText(run.keys), KeyFileText(KeyScript("playthrough-firstworld"))) << "the shipped key file";
    EXPECT_EQ(run.score.back(), 6300);
    EXPECT_EQ(run.coins.back(), 50);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    const double worldmap = CTheGame::Global(gvar_worldmap);
    for (const char* place : {"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS"})
        EXPECT_TRUE(Kit_True(kb_ds_map_exists(nullptr, nullptr, worldmap, place))) << place;
    EXPECT_EQ(kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), 0), 3) << "the bunny";
    EXPECT_EQ(CTheGame::Global(gvar_autosave), 0) << "the map saved";
    EXPECT_FALSE(run.save.empty());
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

} // namespace
