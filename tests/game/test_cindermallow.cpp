// The fire-spitting flower: its volleys of four fire balls, what the hero's
// touch and stomps do, the projectiles it shrugs off and the block that
// kills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;
constexpr double kX = 240, kY = 160;

// Each time its 28 frames have run through at 0.15 a step it spits four
// balls from its middle, 4 pixels below its top, at 135, 45, 120 and 60
// degrees and 3 a step, the last of them kept in ID.
TEST(Cindermallow, SpitsAVolleyEachTimeItsAnimationEnds) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* flower = room.Make("obj_cindermallow", kX, kY);
    EXPECT_NEAR(Var(flower, kv_image_speed), 0.15, kNear);
    room.Step(186);
    EXPECT_EQ(room.Count("obj_fennaball"), 0u);
    room.Step();
    const std::vector<Instance*> balls = room.All("obj_fennaball");
    ASSERT_EQ(balls.size(), 4u) << "step 187";
    const double directions[] = {135, 45, 120, 60};
    std::vector<Instance*> byId = balls;
    std::sort(byId.begin(), byId.end(), [](Instance* a, Instance* b) { return a->id < b->id; });
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(directions[i]);
        Instance* ball = byId[i];
        EXPECT_EQ(Var(ball, kv_xstart), kX + 16);
        EXPECT_EQ(Var(ball, kv_ystart), kY + 4);
        const double angle = directions[i] * M_PI / 180;
        EXPECT_NEAR(Var(ball, kv_hspeed), 3 * std::cos(angle), 0.06) << "within a step's drag";
        EXPECT_NEAR(Var(ball, kv_vspeed), -3 * std::sin(angle), 0.07) << "within a step's gravity";
    }
    EXPECT_EQ(CTheGame::Slot(flower, KSLOT(ID)), byId[3]->id);
    room.Step(186);
    EXPECT_EQ(room.Count("obj_fennaball") % 4, 0u);
    const size_t before = room.Count("obj_fennaball");
    room.Step(2);
    EXPECT_EQ(room.Count("obj_fennaball"), before + 4) << "the next volley, about 187 steps on";
}

// It cannot be stomped: a plain stomp hurts like walking into it, and a spin
// jump bounces the hero off it with snd_stomp and a thump at his feet, in
// the shoe or not. It stays in every case.
TEST(Cindermallow, StompsHurtAndSpinJumpsBounce) {
    const struct {
        const char* what;
        double heroY;
        HeroStub hero;
        double shoestate;
        int32_t hurts, bounces;
    } cases[] = {
        {"walked into", kY - 10, {}, 0, 1, 0},
        {"walked into, unhurtable", kY - 10, {.invincible = 1}, 0, 0, 0},
        {"stomped", kY - 28, {}, 0, 1, 0},
        {"on the stomp line", kY - 27, {.stompstyle = 1}, 0, 1, 0},
        {"spin-stomped", kY - 28, {.stompstyle = 1}, 0, 0, 1},
        {"spin-stomped in the shoe", kY - 28, {.stompstyle = 1}, 2, 0, 1},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        SetGlobal(gvar_shoestate, c.shoestate);
        room.Make("obj_cindermallow", kX, kY);
        room.PutHero(kX + 16, c.heroY, c.hero);
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        EXPECT_EQ(g_heroCalls.bounces, c.bounces);
        EXPECT_EQ(room.Count("obj_cindermallow"), 1u);
        EXPECT_EQ(room.Plays("snd_stomp"), c.bounces);
        ASSERT_EQ(room.Count("obj_spinthump"), size_t(c.bounces));
        EXPECT_EQ(room.Count("obj_spinsmoke"), 0u);
        if (c.bounces == 0) continue;
        Instance* thump = room.First("obj_spinthump");
        EXPECT_EQ(Var(thump, kv_x), kX + 16);
        EXPECT_EQ(Var(thump, kv_y), c.heroY + 32);
    }
}

// With star power about, the hero's touch does nothing.
TEST(Cindermallow, StarPowerTouchDoesNothing) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Make("obj_invincibility", 400, 16);
    room.Make("obj_cindermallow", kX, kY);
    room.PutHero(kX + 16, kY - 10);
    room.Step();
    EXPECT_EQ(g_heroCalls.hurts, 0);
    EXPECT_EQ(room.Count("obj_cindermallow"), 1u);
}

// The hero's projectile is spent on it with a bump and a puff; no points,
// and the flower carries on.
TEST(Cindermallow, ShrugsOffTheHerosProjectiles) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Make("obj_cindermallow", kX, kY);
    room.Make("obj_shuriken", kX + 16, kY);
    room.Step();
    EXPECT_EQ(room.Count("obj_shuriken"), 0u);
    EXPECT_EQ(room.Count("obj_cindermallow"), 1u);
    EXPECT_EQ(room.Plays("snd_bump"), 1);
    EXPECT_EQ(room.Count("obj_smoke"), 1u);
    EXPECT_EQ(room.Count("obj_100pts"), 0u);
    EXPECT_EQ(room.Plays("snd_kick"), 0);
}

// A block knocked up under it kills it for snd_kick and a flat 100.
TEST(Cindermallow, KilledByARisingBlock) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Make("obj_cindermallow", kX, kY);
    room.Make("obj_brick", kX + 8, kY + 12);
    SetVar(room.First("obj_brick"), kv_vspeed, -2);
    room.Step();
    EXPECT_EQ(room.Count("obj_cindermallow"), 0u);
    ASSERT_EQ(room.Count("obj_100pts"), 1u);
    EXPECT_EQ(Var(room.First("obj_100pts"), kv_x), kX);
    EXPECT_EQ(room.Plays("snd_kick"), 1);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 1u);
}

}  // namespace
