// The road kit on the first level's road: a saved File A from the title
// screen through the map's panel, the level's three rooms and back to the
// map, which saves. The kit presses what the shipped key file of that road
// holds, step for step, and the built program replays it to the same save.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "RoadKit.h"

namespace {

Road FirstLevelRoad() {
    return {SaveKnowing({"frost byte town", "SEEKING SWITCHES"}, 184, 248),
            {{"rmTitleScreen", "title-load-a"},
             {"rmMapScreen", "map-enter"},
             {"rmSeekingSwitches", "rmSeekingSwitches"},
             {"rmSeekingSwitchesB", "rmSeekingSwitchesB"},
             {"rmSeekingSwitchesC", "rmSeekingSwitchesC"},
             {"rmMapScreen", ""}}};
}

TEST(Road, TheFirstLevelsRoadPressesTheShippedKeysAndTheProgramReplaysIt) {
    const Road road = FirstLevelRoad();
    const RoadRun run = PlayRoad(road);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(KeyFileText(run.keys), KeyFileText(KeyScript("playthrough-level")));
    EXPECT_EQ(run.score.back(), 3900);
    EXPECT_EQ(run.coins.back(), 27);
    EXPECT_EQ(run.seen.lowestHp, 4) << "never hurt";
    EXPECT_FALSE(run.save.empty());
    EXPECT_NE(run.save, road.save) << "the map saved the level's prize";
    ExpectProgramReplays(run, road);
}

TEST(Road, ALegWhoseRoomNeverComesFailsWithWhereTheGameStayed) {
    Road road = FirstLevelRoad();
    road.legs = {{"rmTitleScreen", ""}, {"rmSeekingSwitchesC", ""}};
    road.limit = 400;
    RoadRun run;
    EXPECT_NONFATAL_FAILURE(run = PlayRoad(road), "never reached");
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(run.entered.size(), 1u);
    EXPECT_EQ(run.entered[0].first, "rmTitleScreen");
}

} // namespace
