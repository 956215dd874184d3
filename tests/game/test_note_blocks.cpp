// The note blocks and the donut lift under the real hero: a note block gives
// way under a hero who comes to stand on it and launches him, higher with
// the jump key down; bumped from below it bumps like any block. The donut
// trembles under him, falls 30 steps after he last stepped on it and takes
// him down until its top meets other ground.
#include <gtest/gtest.h>

#include "GadgetTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A note block at (96, 80), in the air.
std::vector<std::string> NoteRows(char block) { return GadgetRows({"", "", "", "", "", std::string(6, '.') + block}); }

// Dropped onto the block, the hero is launched in the step he reaches its
// top: at -9 (yellow -11.5) with Shift down, -5 without, his jump ended
// (word 2), with the sounds of the kind. The block gives way 2 pixels a step
// for 4 steps, comes back as fast and is ready again at its start.
TEST(NoteBlocks, TheLandingLaunchesTheHeroByKindAndKey) {
    const struct {
        char block;
        bool shift;
        double launch;
        std::vector<std::string> sounds;
    } cases[] = {
        {'n', true, -9, {"snd_bump", "snd_spring"}},
        {'n', false, -5, {"snd_bump"}},
        {'y', true, -11.5, {"snd_bump", "snd_superspring", "snd_wuhey"}},
        {'y', false, -5, {"snd_bump"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.block) + (c.shift ? " with Shift" : " without Shift"));
        CGadgetLevel level(NoteRows(c.block));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* block = level.First(c.block == 'n' ? "obj_noteblock" : "obj_noteblock_yellow");
        // Shift goes down on the ground (his jump starts), and he is put
        // falling over the block.
        if (c.shift) level.Hold(kKeyShift);
        level.Step();
        level.Put(104, 80 - 32 - 6, 1);
        level.SetSlot(KSLOT(jumpnow), 2);
        const size_t before = level.game.harness.SoundsPlayed().size();
        ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(block, KSLOT(ready)) == 1; }, 30), 0);
        // The launch is set in the block's step, before the motion adds the
        // hero's gravity.
        EXPECT_NEAR(level.Now().vspeed - level.Now().gravity, c.launch, kNear);
        EXPECT_EQ(level.Now().word, 2);
        std::vector<std::string> sounds;
        const auto& played = level.game.harness.SoundsPlayed();
        for (size_t i = before; i < played.size(); ++i) sounds.push_back(played[i].name);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(Var(block, kv_vspeed), 2) << "it gives way";
        std::vector<double> ys;
        for (int32_t i = 0; i < 8; ++i) {
            level.Step();
            ys.push_back(Var(block, kv_y));
        }
        EXPECT_EQ(ys, (std::vector<double>{84, 86, 88, 86, 84, 82, 80, 80}));
        EXPECT_EQ(CTheGame::Slot(block, KSLOT(ready)), 0);
        EXPECT_EQ(Var(block, kv_vspeed), 0);
        EXPECT_TRUE(level.SolidAt(98, 82)) << "the solid piece stayed put";
    }
}

// Holding Shift through the flight takes him no higher than a launch at the
// same speed with the key let go at once: the launch ended his jump.
TEST(NoteBlocks, HoldingShiftInTheFlightDoesNotLengthenIt) {
    double tops[2];
    for (int32_t held = 0; held < 2; ++held) {
        CGadgetLevel level(NoteRows('n'));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* block = level.First("obj_noteblock");
        level.Hold(kKeyShift);
        level.Step();
        level.Put(104, 80 - 32 - 6, 1);
        level.SetSlot(KSLOT(jumpnow), 2);
        ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(block, KSLOT(ready)) == 1; }, 30), 0);
        if (held == 0) level.Release(kKeyShift);
        double top = level.Now().y;
        for (int32_t i = 0; i < 60; ++i) {
            level.Step();
            top = std::min(top, level.Now().y);
        }
        tops[held] = top;
    }
    EXPECT_EQ(tops[0], tops[1]);
    EXPECT_LT(tops[0], 48 - 30) << "a launch at 9 rises well over 30 pixels";
}

// Jumped into from below the block bumps up 8 pixels and back and launches
// nothing.
TEST(NoteBlocks, BumpedFromBelowItBumpsAndLaunchesNothing) {
    CGadgetLevel level(GadgetRows({"", "", "", "...n"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* block = level.First("obj_noteblock");
    level.Press(kKeyShift, 200);
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(block, KSLOT(ready)) == 1; }, 60), 0);
    EXPECT_EQ(Var(block, kv_vspeed), -2);
    double top = 48;
    for (int32_t i = 0; i < 8; ++i) {
        level.Step();
        top = std::min(top, Var(block, kv_y));
    }
    EXPECT_EQ(top, 48 - 8);
    EXPECT_EQ(Var(block, kv_y), 48);
    EXPECT_EQ(level.Plays("snd_spring"), 0u);
    EXPECT_EQ(CTheGame::Slot(block, KSLOT(ready)), 0);
}

// A donut at (96, 80) in the air, the hero beside it on the ground.
std::vector<std::string> DonutRows(const std::string& donuts = "o") {
    return GadgetRows({"", "", "", "", "", std::string(6, '.') + donuts});
}

bool Falling(const CGadgetLevel& level) { return Var(level.First("obj_donut"), kv_vspeed) == 2; }

// Stood on, the donut trembles and falls 30 steps after the last step
// without him (one step away winds it back); it then falls at 2 a step and
// takes him with it, and goes once it has left the room.
TEST(Donut, ItFallsThirtyStepsAfterTheHeroLastSteppedOnIt) {
    CGadgetLevel level(DonutRows());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* donut = level.First("obj_donut");
    level.Put(104, 80 - 32);
    level.Step(10);
    EXPECT_EQ(Var(donut, kv_sprite_index), level.game.manifest.Find("sprite", "spr_donut_shake"));
    EXPECT_EQ(Var(donut, kv_vspeed), 0);
    level.Put(48, 96); // a step away
    level.Step();
    EXPECT_EQ(Var(donut, kv_sprite_index), level.game.manifest.Find("sprite", "spr_donut"));
    level.Put(104, 80 - 32);
    const int32_t steps = level.StepUntil([&] { return Falling(level); }, 60);
    EXPECT_EQ(steps, 30);
    const double heroY = level.Now().y, donutY = Var(donut, kv_y);
    level.Step(5);
    EXPECT_EQ(Var(donut, kv_y), donutY + 10);
    EXPECT_NEAR(level.Now().y, heroY + 10, kNear) << "carried down";
    EXPECT_EQ(Var(donut, kv_depth), -1);
    EXPECT_GT(level.StepUntil([&] { return level.Count("obj_donut") == 0; }, 100), 0);
}

// Standing on it from the room's first step never starts the countdown:
// the alarm is wound only by a step without him.
TEST(Donut, AHeroOnItFromTheStartNeverStartsIt) {
    CGadgetLevel level(DonutRows());
    ASSERT_TRUE(level.Start([] {})) << level.game.harness.Error();
    level.Put(104, 80 - 32);
    level.Step(100);
    EXPECT_EQ(Var(level.First("obj_donut"), kv_vspeed), 0);
}

// Two falling donuts under his feet each take him half their speed; he sinks
// with them at 2 a step, not 4. Jumping off, he is carried no more.
TEST(Donut, TwoDonutsShareTheCarryingAndAJumpEndsIt) {
    CGadgetLevel level(GadgetRows({"", "", "......oo"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Put(48, 96);
    level.Step();
    level.Put(112, 32 - 32);
    ASSERT_EQ(level.StepUntil([&] { return Falling(level); }, 60), 30);
    // In their first falling step each sees the other's trembling box, one
    // pixel wider, as ground at its top; he drops after them and lands.
    level.Step(20);
    double y = level.Now().y;
    for (int32_t i = 0; i < 4; ++i) {
        level.Step();
        EXPECT_NEAR(level.Now().y - y, 2, kNear);
        y = level.Now().y;
    }
    level.Press(kKeyShift, 10);
    level.Step(3);
    EXPECT_LT(level.Now().y, y) << "up, away from the donuts";
}

// Its top meeting other ground lets him go there: he stands on the ledge
// while the donut falls on through it.
TEST(Donut, ItLetsHimGoWhereItsTopMeetsOtherGround) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "......o", "", "......="}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* donut = level.First("obj_donut");
    level.Put(48, 96);
    level.Step();
    level.Put(104, 80 - 32);
    ASSERT_EQ(level.StepUntil([&] { return Falling(level); }, 60), 30);
    level.StepUntil([&] { return Var(donut, kv_y) > 128; }, 40);
    EXPECT_NEAR(level.Now().y, 112 - 32, 2) << "left standing at the ledges' height";
}

} // namespace
