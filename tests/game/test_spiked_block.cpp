// The spiked question block under the real hero: its spikes turn up, right,
// down and left for 100, 16, 100 and 16 steps; the spiked side hurts him,
// a turn throws him off its top, and his jump into its bare underside turns
// it into a bumping question block with what it held.
#include <gtest/gtest.h>

#include "GadgetTestKit.h"

namespace {

// The block two cells over the hero's head, at (48, 48).
std::vector<std::string> SpikedRows() { return GadgetRows({"", "", "", "...k"}); }

TEST(SpikedBlock, ItsSpikesTurnOnTheirTiming) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "..........k"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* block = level.First("obj_block_spiked");
    std::vector<int32_t> lengths;
    double frame = Var(block, kv_image_index);
    int32_t run = 0;
    for (int32_t i = 0; i < 600 && lengths.size() < 5; ++i) {
        level.Step();
        ++run;
        if (Var(block, kv_image_index) != frame) {
            lengths.push_back(run);
            frame = Var(block, kv_image_index);
            run = 0;
        }
    }
    // The first frame was shown from the room's start, before the steps
    // counted here. A short turn's alarm is set in the alarm phase that
    // counts it down next, so it shows for 15 steps.
    ASSERT_EQ(lengths.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(lengths.begin() + 1, lengths.end()), (std::vector<int32_t>{15, 100, 15, 100}));
    EXPECT_EQ(frame, 1) << "round again";
    EXPECT_TRUE(level.SolidAt(162, 82)) << "solid by itself";
}

// Jumping into it with its spikes up opens it: a coin block that has given
// its coin and bumps at once, or a sprout block holding the same; jumped
// into with the spikes down, it hurts him and stays.
TEST(SpikedBlock, AJumpIntoItsBareUndersideOpensIt) {
    const struct {
        double sprout, frame;
        const char* becomes; // nullptr: it stays and hurts
    } cases[] = {{0, 0, "obj_block_coin"}, {3, 0, "obj_block_sprout"}, {0, 2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        CGadgetLevel level(SpikedRows());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_hp, 3);
        Instance* block = level.First("obj_block_spiked");
        SetSlot(block, KSLOT(sprout), c.sprout);
        SetVar(block, kv_image_index, c.frame);
        level.Press(kKeyShift, 100);
        level.StepUntil([&] { return level.Count("obj_block_spiked") == 0 || level.Slot(KSLOT(invincible)) == 1; }, 60);
        if (c.becomes == nullptr) {
            EXPECT_EQ(level.Count("obj_block_spiked"), 1u);
            EXPECT_EQ(CTheGame::Global(gvar_hp), 2) << "the bottom spikes";
            continue;
        }
        ASSERT_EQ(level.Count(c.becomes), 1u);
        Instance* opened = level.First(c.becomes);
        EXPECT_EQ(Var(opened, kv_x), 48);
        EXPECT_EQ(CTheGame::Slot(opened, KSLOT(ready)), 1);
        EXPECT_EQ(Var(opened, kv_vspeed), -2);
        if (c.sprout == 0) {
            EXPECT_EQ(level.Count("obj_blockcoin"), 1u);
        } else {
            EXPECT_EQ(CTheGame::Slot(opened, KSLOT(sprout)), 3);
        }
        EXPECT_EQ(CTheGame::Global(gvar_hp), 3) << "the underside was bare";
    }
}

// Standing on it with the spikes up hurts him, unless he rides the shoe;
// with them to the side he stands safe until the turn throws him off.
TEST(SpikedBlock, OnItsTopTheSpikesHurtAndTheTurnsThrowHimOff) {
    const struct {
        double frame, shoestate;
        bool hurt;
    } cases[] = {{0, 0, true}, {0, 2, false}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame + c.shoestate * 10);
        CGadgetLevel level(GadgetRows({"", "", "", "", "", "..........k"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_hp, 3);
        Instance* block = level.First("obj_block_spiked");
        SetVar(block, kv_image_index, c.frame);
        SetGlobal(gvar_shoestate, c.shoestate);
        level.Put(168, 80 - 32);
        level.Step(3);
        EXPECT_EQ(CTheGame::Global(gvar_hp), c.hurt ? 2 : 3);
        if (c.hurt) continue;
        SetVar(block, kv_alarm, 2, 0); // the turn comes in 2 steps
        level.Step(2);
        EXPECT_NEAR(level.Now().hspeed, 1.5, 0.3) << "thrown to the right";
        EXPECT_LT(level.Now().vspeed, -3);
        SetGlobal(gvar_shoestate, 0);
    }
}

} // namespace
