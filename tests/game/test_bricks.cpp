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
