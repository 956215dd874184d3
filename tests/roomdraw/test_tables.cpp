// Frame wrapping and the transition table.
#include <gtest/gtest.h>

#include "graphics/Graphics_Transition.h"
#include "sprite/Sprite_Draw.h"

namespace {

// Checks two pieces of drawing bookkeeping that need no device: the wrapping of a sprite's frame
// number into its frame count, where -4 of 3 gives 2 and a count of 0 gives 0, and the table of
// user-defined transitions with its step count. The table outlives a test, so the fixture resets
// it after each one.
TEST(SpriteFrames, WrapRoundTheCountBothWays) {
    struct Case {
        int32_t frame, count, want;
    } cases[] = {{4, 3, 1}, {-1, 3, 2}, {-3, 3, 0}, {-4, 3, 2}, {0, 1, 0}, {7, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(Sprite_WrapFrame(c.frame, c.count), c.want) << c.frame << " of " << c.count;
}

class Transitions : public ::testing::Test {
protected:
    void TearDown() override { Transition_Reset(); }
};

TEST_F(Transitions, TableGrowsPastTheHighestKindAndRefusesOthers) {
    // Refused kinds must leave the table unallocated, hence the size of 0 after both calls.
    EXPECT_FALSE(Transition_Define(0, "none", 3));
    EXPECT_FALSE(Transition_Define(1000000, "none", 3));
    EXPECT_EQ(Transition_TableSize(), 0);
    ASSERT_TRUE(Transition_Define(30, "fade", 7));
    // The table gets 1000 entries beyond the kind that made it grow: 30 + 1000 = 1030.
    EXPECT_EQ(Transition_TableSize(), 1030);
    EXPECT_EQ(Transition_GetFunction(30), 7);
    EXPECT_STREQ(Transition_GetName(30), "fade");
    // A slot inside the table that was not defined reads as -1.
    EXPECT_EQ(Transition_GetFunction(29), -1);
    // Defining a kind again replaces its entry, and a null name clears the old one.
    ASSERT_TRUE(Transition_Define(30, nullptr, 8));
    EXPECT_EQ(Transition_GetName(30), nullptr);
    ASSERT_TRUE(Transition_Define(5, "low", 1));
    EXPECT_EQ(Transition_TableSize(), 1030); // a lower kind leaves the size
}

TEST_F(Transitions, StepsAtLeastOneAndBuiltinKinds) {
    EXPECT_EQ(Transition_GetSteps(), 1);
    Transition_SetSteps(12);
    EXPECT_EQ(Transition_GetSteps(), 12);
    Transition_SetSteps(0);
    EXPECT_EQ(Transition_GetSteps(), 1);
    EXPECT_TRUE(TransFunctionExists(1));
    EXPECT_TRUE(TransFunctionExists(21));
    EXPECT_FALSE(TransFunctionExists(22));
}

} // namespace
