// The breakable brick under the real hero: his head bumps it small and
// breaks it big, a head resting against it bumps it again and again, a spin
// jump landing on it breaks it, an outside bump breaks it whatever his form;
// and the throwable bricks he takes with Ctrl.
#include <gtest/gtest.h>

#include "BrickTestKit.h"
#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A jump from the ground into a brick two cells above the hero's head: the
// brick's y in each step from the bump on. Small he only bumps it: 8 pixels
// up in 4 steps and back in 4, unbroken, ready again at the end. Big it
// breaks at the top of the bump, its shards from 8 pixels above its rest.
TEST(Bricks, TheHeroHeadBumpsItSmallAndBreaksItBig) {
    for (const double form : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(form);
        CBrickLevel level(BrickLevel({"", "", "", "...b"}), form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* brick = level.First("obj_brick");
        level.Press(kKeyShift, 200);
        int32_t steps = 0;
        while (CTheGame::Slot(brick, var_ready) == 0 && ++steps < 60) level.Step();
        ASSERT_LT(steps, 60) << "never bumped";
        std::vector<double> ys{Var(brick, kv_y)};
        for (int32_t i = 0; i < 8 && level.Count("obj_brick") == 1; ++i) {
            level.Step();
            if (level.Count("obj_brick") == 1) ys.push_back(Var(brick, kv_y));
        }
        if (form == 0) {
            EXPECT_EQ(ys, (std::vector<double>{46, 44, 42, 40, 42, 44, 46, 48, 48}));
            EXPECT_EQ(CTheGame::Slot(brick, var_ready), 0);
            EXPECT_EQ(level.Count("obj_shard"), 0u);
            EXPECT_EQ(level.Plays("snd_break"), 0u);
            continue;
        }
        EXPECT_EQ(ys, (std::vector<double>{46, 44, 42, 40})) << "gone at the top of the bump";
        EXPECT_EQ(Shards(level), ShardLayout(48, 40, false));
        EXPECT_EQ(level.Plays("snd_break"), 1u);
        EXPECT_TRUE(level.game.dialogs.dialogs.empty());
        EXPECT_FALSE(level.SolidAt(50, 50)) << "its solid piece went with it";
    }
}

// A hero held with his head against the strip under the brick bumps it as
// soon as it is ready again: every 8 steps. (His box starts 5 pixels below
// his y, so on the grid only a hero off the ground meets the strip.)
TEST(Bricks, AHeadAgainstTheStripBumpsItEvery8Steps) {
    CBrickLevel level(BrickLevel({"", "", "", "", "", "...b"}));
    level.game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    SetVar(level.Hero(), kv_y, 96 - 5);
    SetVar(level.Hero(), kv_gravity, 0);
    Instance* brick = level.First("obj_brick");
    std::vector<int32_t> bumps;
    for (int32_t step = 1; step <= 40; ++step) {
        // A bump's last step readies it and bumps it again: it turns from
        // falling to rising.
        const double before = Var(brick, kv_vspeed);
        level.Step();
        if (before >= 0 && Var(brick, kv_vspeed) < 0) bumps.push_back(step);
    }
    EXPECT_EQ(bumps, (std::vector<int32_t>{1, 9, 17, 25, 33}));
    EXPECT_EQ(level.Count("obj_brick"), 1u) << "small, he never breaks it";
}

} // namespace

namespace {

// The hero comes down from a spin jump onto the block: the step he is sent
// back up, or -1 when a second passes without.
int32_t SpinOnto(CBrickLevel& level, Instance* block) {
    SetVar(level.Hero(), kv_x, Var(block, kv_x) + 8);
    SetVar(level.Hero(), kv_y, Var(block, kv_y) - 32 - 24);
    level.SetSlot(var_stompstyle, 1);
    level.SetSlot(var_word, 2);
    for (int32_t step = 1; step <= 60; ++step) {
        level.Step();
        if (level.Now().vspeed < 0) return step;
    }
    return -1;
}

// Landing from a spin jump bounces the hero at once and breaks the brick a
// step later, from above, even in the middle of a bump; riding the shoe
// nothing happens and he stands on it.
TEST(Bricks, ASpinJumpLandingBreaksIt) {
    const struct {
        const char* what;
        double shoestate;
        bool bumping, breaks;
    } cases[] = {{"at rest", 0, false, true}, {"in a bump", 0, true, true}, {"riding", 2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBrickLevel level(BrickLevel({"", "", "", "", "", "", "", ".........b"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_shoestate, c.shoestate);
        Instance* brick = level.First("obj_brick");
        if (c.bumping) SetSlot(brick, var_ready, 1); // a bump under way, held at rest
        const int32_t landed = SpinOnto(level, brick);
        if (!c.breaks) {
            EXPECT_EQ(landed, -1);
            EXPECT_EQ(level.Count("obj_brick"), 1u);
            EXPECT_EQ(level.Plays("snd_break"), 0u);
            EXPECT_EQ(level.Now().y, 112 - 32) << "standing on it";
            continue;
        }
        ASSERT_GT(landed, 0);
        EXPECT_NEAR(level.Now().vspeed, -4 + 0.3, kNear) << "the bounce, and a step of gravity";
        ASSERT_EQ(level.Count("obj_brick"), 1u) << "still there in the landing step";
        EXPECT_EQ(Var(brick, kv_alarm, 0), 1);
        level.Step();
        EXPECT_EQ(level.Count("obj_brick"), 0u);
        EXPECT_EQ(Shards(level), ShardLayout(144, 112, true));
        EXPECT_EQ(level.Plays("snd_break"), 1u);
    }
}

// A bump from outside (a shell's bumper, a pipe signal, an explosion) sets
// ready, the rise and alarms 0 and 10 to 4: a brick breaks in the fourth
// step, 6 pixels up, whatever the hero's form; a flip block turns down there
// and spins 4 steps later.
TEST(Bricks, AnOutsideBumpBreaksABrickAndSpinsAFlipBlock) {
    const struct {
        const char* block;
        double form;
    } cases[] = {{"obj_brick", 0}, {"obj_brick", 1}, {"obj_flipblock", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " form " + std::to_string(int(c.form)));
        CBrickLevel level(BrickLevel({"", "", "", ".........b", ".........f"}), c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* block = level.First(c.block);
        SetSlot(block, var_ready, 1);
        SetVar(block, kv_vspeed, -2);
        SetVar(block, kv_alarm, 4, 0);
        SetVar(block, kv_alarm, 4, 10);
        level.Step(3);
        ASSERT_EQ(level.Count(c.block), 1u);
        const double x = Var(block, kv_x), y = Var(block, kv_y);
        level.Step();
        if (std::string(c.block) == "obj_brick") {
            EXPECT_EQ(level.Count("obj_brick"), 0u);
            EXPECT_EQ(Shards(level), ShardLayout(x, y, true));
            EXPECT_EQ(y, 48 - 6);
            EXPECT_EQ(level.Plays("snd_break"), 1u);
            continue;
        }
        EXPECT_EQ(Var(block, kv_vspeed), 2);
        level.Step(4);
        EXPECT_EQ(level.Count("obj_flipblock"), 0u);
        ASSERT_EQ(level.Count("obj_flipblock_flip"), 1u);
        EXPECT_EQ(Var(level.First("obj_flipblock_flip"), kv_y), 64) << "at its rest";
        EXPECT_EQ(level.Count("obj_shard"), 0u);
    }
}

} // namespace
