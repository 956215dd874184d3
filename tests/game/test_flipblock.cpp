// The flip block under the real hero: bumped it spins, passable, for eight
// turns and comes back solid only when the hero is out of its cell, trying
// again after every turn; a spin-jump landing shatters it at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "BrickTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// The hero jumps into a flip block two cells above his head: 7 steps after
// the bump it spins at its rest with its solid piece gone, and his next jump
// takes him up through it.
TEST(FlipBlock, BumpedItSpinsAndTheHeroJumpsThrough) {
    CBrickLevel level(BrickLevel({"", "", "", "...f"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* block = level.First("obj_flipblock");
    level.Press(kKeyShift, 200);
    int32_t steps = 0;
    while (CTheGame::Slot(block, KSLOT(ready)) == 0 && ++steps < 60) level.Step();
    ASSERT_LT(steps, 60) << "never bumped";
    // Alarm 0 sets alarm 1 in the phase that counts alarm 1 down next, so the
    // way back takes 3 steps: 7 in all.
    level.Step(6);
    ASSERT_EQ(level.Count("obj_flipblock"), 1u);
    EXPECT_EQ(Var(block, kv_y), 48 - 2) << "on its way back down";
    level.Step();
    EXPECT_EQ(level.Count("obj_flipblock"), 0u);
    ASSERT_EQ(level.Count("obj_flipblock_flip"), 1u);
    Instance* flip = level.First("obj_flipblock_flip");
    EXPECT_EQ(Var(flip, kv_x), 48);
    EXPECT_EQ(Var(flip, kv_y), 48);
    EXPECT_NEAR(Var(flip, kv_image_speed), 0.15, kNear);
    EXPECT_EQ(CTheGame::Slot(flip, KSLOT(flips)), 8);
    EXPECT_FALSE(level.SolidAt(50, 50));
    EXPECT_EQ(level.Plays("snd_break"), 0u);
    // Down again, then up through the spinning cell.
    level.Release(kKeyShift);
    for (int32_t i = 0; i < 120 && !(level.Now().jumpnow < 2 && level.Now().vspeed == 0); ++i) level.Step();
    const size_t bumps = level.Plays("snd_bump");
    level.Press(kKeyShift, 200);
    double top = 1e9;
    for (int32_t i = 0; i < 40; ++i) {
        level.Step();
        top = std::min(top, level.Builtin(kv_bbox_top));
    }
    EXPECT_LT(top, 48) << "his head went above the block's top";
    EXPECT_EQ(level.Plays("snd_bump"), bumps) << "nothing in the way";
}

// A spinning block turns for eight turns of its animation (each of 4 frames
// at 0.15 a step), then a fresh flip block stands in its cell: solid, ready,
// still, and bumpable again at once.
TEST(FlipBlock, AfterEightTurnsItIsSolidAgain) {
    CBrickLevel level(BrickLevel());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* flip = level.Make("obj_flipblock_flip", 160, 48);
    std::vector<double> turnsLeft;
    int32_t steps = 0;
    while (level.Count("obj_flipblock") == 0 && ++steps < 400) {
        const double before = CTheGame::Slot(flip, KSLOT(flips));
        level.Step();
        if (level.Count("obj_flipblock") == 0 && CTheGame::Slot(flip, KSLOT(flips)) != before)
            turnsLeft.push_back(CTheGame::Slot(flip, KSLOT(flips)));
    }
    EXPECT_EQ(turnsLeft, (std::vector<double>{7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(steps, 214) << "eight turns of 26.7 steps";
    EXPECT_EQ(level.Count("obj_flipblock_flip"), 0u);
    Instance* block = level.First("obj_flipblock");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Var(block, kv_x), 160);
    EXPECT_EQ(Var(block, kv_y), 48);
    EXPECT_EQ(Var(block, kv_image_speed), 0);
    EXPECT_EQ(CTheGame::Slot(block, KSLOT(ready)), 0);
    EXPECT_TRUE(level.SolidAt(162, 50));
}

// When a turn ends with its count run out, only the hero in the cell keeps
// it spinning; an enemy or a carryable there ends up inside the new block.
// Held by the hero, it comes back at the end of the first turn after he has
// left, not before.
TEST(FlipBlock, OnlyTheHeroInItsCellKeepsItSpinning) {
    const struct {
        const char* what;
        const char* inside; // nullptr: the cell is empty
    } cases[] = {{"empty", nullptr}, {"an enemy", "obj_wumpet"}, {"a carryable", "obj_key"}, {"the hero", "obj_pelko"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBrickLevel level(BrickLevel());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        // The hero stands at (48, 96): the block in his cell, or well away.
        const bool hero = c.inside != nullptr && std::string(c.inside) == "obj_pelko";
        const double x = hero ? 48 - 8 : 160, y = 96;
        Instance* flip = level.Make("obj_flipblock_flip", x, y);
        if (c.inside != nullptr && !hero) level.Make(c.inside, x, y);
        SetSlot(flip, KSLOT(flips), 1);
        SetVar(flip, kv_image_index, 3.9); // the turn ends in the next step
        level.Step();
        EXPECT_EQ(level.Count("obj_flipblock"), hero ? 0u : 1u);
        if (!hero) continue;
        EXPECT_EQ(CTheGame::Slot(flip, KSLOT(flips)), 0) << "and stays at 0";
        SetVar(level.Hero(), kv_x, 300);
        int32_t steps = 0;
        while (level.Count("obj_flipblock") == 0 && ++steps < 60) level.Step();
        EXPECT_EQ(steps, 27) << "at the end of the next turn";
        EXPECT_EQ(level.Count("obj_flipblock_flip"), 0u);
    }
}

// A spin-jump landing shatters it in the same step: the hero bounced, the
// yellow shards from above, snd_break; riding the shoe nothing happens.
TEST(FlipBlock, ASpinJumpLandingShattersItAtOnce) {
    for (const double shoestate : {0.0, 2.0}) {
        SCOPED_TRACE(shoestate);
        CBrickLevel level(BrickLevel({"", "", "", "", "", "", "", ".........f"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_shoestate, shoestate);
        SetVar(level.Hero(), kv_x, 144 + 8);
        SetVar(level.Hero(), kv_y, 112 - 32 - 24);
        level.SetSlot(KSLOT(stompstyle), 1);
        level.SetSlot(KSLOT(word), 2);
        int32_t step = 0;
        while (level.Count("obj_flipblock") == 1 && ++step < 60) level.Step();
        if (shoestate != 0) {
            EXPECT_EQ(level.Count("obj_flipblock"), 1u);
            EXPECT_EQ(level.Count("obj_shard"), 0u);
            continue;
        }
        ASSERT_LT(step, 60);
        EXPECT_NEAR(level.Now().vspeed, -4 + 0.3, kNear) << "bounced in the same step";
        EXPECT_EQ(Shards(level), ShardLayout(144, 112, true));
        for (Instance* shard : level.All("obj_shard"))
            EXPECT_EQ(Var(shard, kv_sprite_index), level.game.manifest.Find("sprite", "spr_shard_y"));
        EXPECT_EQ(level.Plays("snd_break"), 1u);
        EXPECT_EQ(level.Count("obj_flipblock_flip"), 0u);
        EXPECT_FALSE(level.SolidAt(146, 114));
    }
}

// While it spins nothing breaks it: a spin jump onto the spinning cell falls
// through it to the ground below, and it spins on.
TEST(FlipBlock, WhileItSpinsASpinJumpFallsThrough) {
    CBrickLevel level(BrickLevel());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Make("obj_flipblock_flip", 144, 112);
    SetVar(level.Hero(), kv_x, 144 + 8);
    SetVar(level.Hero(), kv_y, 112 - 32 - 24);
    level.SetSlot(KSLOT(stompstyle), 1);
    level.SetSlot(KSLOT(word), 2);
    level.Step(40);
    EXPECT_EQ(level.Now().y, 128 - 32) << "on the ground under the cell";
    EXPECT_EQ(level.Count("obj_flipblock_flip"), 1u);
    EXPECT_EQ(level.Count("obj_shard"), 0u);
    EXPECT_EQ(level.Plays("snd_break"), 0u);
}

} // namespace
