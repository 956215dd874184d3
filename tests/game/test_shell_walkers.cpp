// The pryle beetle and the gorlet, shelled walkers on the green skorv's
// walk: their first heading, the beetle's shell that the hero's projectiles
// break on, the gorlet's spikes, and the shells and bodies they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;
constexpr double kX = 160, kY = 224; // on the field's ground

const char* const kWalkers[] = {"obj_prylebeetle", "obj_gorlet"};

double SpriteOf(CHazardRoom& room, const char* name) { return room.game.manifest.Find("sprite", name); }

// Two steps still, drawn at scale 0; then towards the hero at 0.5. The
// beetle is re-aimed even when already moving, the gorlet keeps its speed.
TEST(ShellWalkers, SetOffTowardsTheHero) {
    const struct {
        const char* name;
        double heroX, given, expected;
    } cases[] = {
        {"obj_prylebeetle", 300, 0, 0.5},     {"obj_prylebeetle", 16, 0, -0.5},
        {"obj_prylebeetle", 300, -1, 0.5},    {"obj_gorlet", 300, 0, 0.5},
        {"obj_gorlet", 16, 0, -0.5},          {"obj_gorlet", 300, -1, -1},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.name << " hero at " << c.heroX << " given " << c.given);
        room.PutHero(c.heroX, 16);
        Instance* walker = room.Make(c.name, kX, kY);
        SetVar(walker, kv_hspeed, c.given);
        EXPECT_NEAR(Var(walker, kv_image_speed), 0.15, kNear);
        EXPECT_NEAR(Var(walker, kv_gravity), 0.25, kNear);
        if (c.given == 0) {
            CSpriteExtSpy spy;
            room.Step();
            ASSERT_EQ(spy.Of(room.Object(c.name)).size(), 1u);
            EXPECT_EQ(spy.Of(room.Object(c.name))[0].args[4], 0) << "nothing shows before it moves";
        } else {
            room.Step();
        }
        room.Step();
        EXPECT_NEAR(Var(walker, kv_hspeed), c.expected, kNear);
        room.Step();
        EXPECT_EQ(CTheGame::Slot(walker, KSLOT(direct)), c.expected > 0 ? 1 : -1);
        EXPECT_EQ(Var(walker, kv_y), kY) << "on the ground";
    }
}

// Walking between two walls it turns at each, at half a pixel a step.
TEST(ShellWalkers, TurnAtWalls) {
    for (const char* name : kWalkers) {
        std::vector<std::string> rows = HazardField(30, 16);
        rows[14][4] = rows[13][4] = '#';   // x 64 to 79
        rows[14][15] = rows[13][15] = '#'; // x 240 to 255
        CHazardRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(name);
        Instance* walker = room.Make(name, kX, kY);
        int32_t turns = 0;
        double speed = 0;
        for (int32_t step = 1; step <= 800; ++step) {
            room.Step();
            ASSERT_LE(Var(walker, kv_bbox_right), 240) << "step " << step;
            ASSERT_GE(Var(walker, kv_bbox_left), 79) << "step " << step;
            const double now = Var(walker, kv_hspeed);
            if (speed != 0 && (now > 0) != (speed > 0)) ++turns;
            speed = now;
        }
        EXPECT_GE(turns, 3);
        EXPECT_NEAR(std::fabs(speed), 0.5, kNear);
    }
}

// The hero's projectile breaks on the beetle's shell with a bump and a
// puff, and the beetle walks on without points; the gorlet is killed by it
// for a flat 100 and falls as its dead sprite.
TEST(ShellWalkers, ProjectilesBreakOnTheBeetle) {
    for (const char* name : kWalkers) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(name);
        room.Make(name, kX, 100);
        room.Make("obj_shuriken", kX, 100);
        room.Step();
        const bool beetle = std::string(name) == "obj_prylebeetle";
        EXPECT_EQ(room.Count("obj_shuriken"), 0u);
        EXPECT_EQ(room.Plays("snd_bump"), 1);
        EXPECT_EQ(room.Count(name), beetle ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_100pts"), beetle ? 0u : 1u);
        EXPECT_EQ(room.Plays("snd_kick"), beetle ? 0 : 1);
        EXPECT_EQ(room.Count("obj_smoke"), beetle ? 1u : 0u) << "the projectile's puff";
        if (beetle) continue;
        ASSERT_EQ(room.Count("obj_enemy_dead"), 1u);
        Instance* body = room.First("obj_enemy_dead");
        EXPECT_EQ(Var(body, kv_sprite_index), SpriteOf(room, "spr_gorlet_dead"));
        EXPECT_EQ(Var(body, kv_x), kX - 8);
    }
}

// The hero coming down on them: a plain stomp leaves the beetle's shell for
// chained points and a bounce, but hurts on the gorlet's spikes; a spin
// stomp kills the beetle in smoke, while the gorlet only bounces the hero
// off (snd_stomp and a thump at his feet) unless he rides the shoe.
TEST(ShellWalkers, StompedSpunOrSpiked) {
    const struct {
        const char* name;
        HeroStub hero;
        double shoestate;
        const char* remains; // nullptr: it lives on
        int32_t hurts, bounces, thumps;
        double hitpoint; // the chain counter, from 0
    } cases[] = {
        {"obj_prylebeetle", {}, 0, "obj_shell", 0, 1, 0, 1},
        {"obj_prylebeetle", {.stompstyle = 1}, 0, "obj_spinsmoke", 0, 0, 0, 0},
        {"obj_gorlet", {}, 0, nullptr, 1, 0, 0, 0},
        {"obj_gorlet", {}, 2, nullptr, 1, 0, 0, 0},
        {"obj_gorlet", {.stompstyle = 1}, 0, nullptr, 0, 1, 1, 0},
        {"obj_gorlet", {.stompstyle = 1}, 2, "obj_spinsmoke", 0, 0, 0, 0},
        {"obj_gorlet", {.invincible = 1}, 0, nullptr, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.name << " stompstyle " << c.hero.stompstyle << " shoestate "
                                        << c.shoestate << " invincible " << c.hero.invincible);
        SetGlobal(gvar_shoestate, c.shoestate);
        SetSlot(room.Hero(), KSLOT(hitpoint), 0);
        room.Make(c.name, kX, kY);
        room.PutHero(kX, kY - 28, c.hero);
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        EXPECT_EQ(g_heroCalls.bounces, c.bounces);
        EXPECT_EQ(room.Count("obj_spinthump"), size_t(c.thumps));
        EXPECT_EQ(room.Plays("snd_stomp"), c.thumps);
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), c.hitpoint);
        EXPECT_EQ(room.Count(c.name), c.remains == nullptr ? 1u : 0u);
        if (c.thumps > 0) {
            EXPECT_EQ(Var(room.First("obj_spinthump"), kv_x), kX);
            EXPECT_EQ(Var(room.First("obj_spinthump"), kv_y), kY - 28 + 32);
        }
        if (c.remains == nullptr) continue;
        ASSERT_EQ(room.Count(c.remains), 1u);
        Instance* left = room.First(c.remains);
        EXPECT_EQ(Var(left, kv_x), kX - 8);
        EXPECT_EQ(Var(left, kv_y), kY);
        if (std::string(c.remains) != "obj_shell") continue;
        EXPECT_EQ(Var(left, kv_sprite_index), SpriteOf(room, "spr_shell_pryle"));
    }
}

// A block knocked up under either pops out an upside-down shell (the
// beetle's, or one wearing the dead gorlet) for snd_kick and a flat 100;
// star power leaves the falling body in the kind's sprite.
TEST(ShellWalkers, KnockedOutOrKilled) {
    const struct {
        const char* name;
        const char* popped;
        const char* body;
    } kinds[] = {{"obj_prylebeetle", "spr_shell_pryle_down", "spr_shell_pryle"},
                 {"obj_gorlet", "spr_gorlet_dead", "spr_gorlet_dead"}};
    for (const auto& k : kinds) {
        {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << k.name << " knocked");
            Instance* walker = room.Make(k.name, kX, 100);
            SetVar(walker, kv_gravity, 0);
            room.Make("obj_brick", kX - 8, 110);
            SetVar(room.First("obj_brick"), kv_vspeed, -2);
            room.Step();
            EXPECT_EQ(room.Count(k.name), 0u);
            // The still-rising block may knock the new shell over at once too
            // (a shell of its own, a kick of its own, two pixels higher).
            EXPECT_GE(room.Plays("snd_kick"), 1);
            ASSERT_EQ(room.Count("obj_100pts"), 1u);
            EXPECT_EQ(Var(room.First("obj_100pts"), kv_x), kX - 8);
            ASSERT_EQ(room.Count("obj_shell"), 1u);
            Instance* shell = room.First("obj_shell");
            EXPECT_EQ(Var(shell, kv_sprite_index), SpriteOf(room, k.popped));
            EXPECT_EQ(Var(shell, kv_xstart), kX - 8);
            EXPECT_LE(Var(shell, kv_ystart), 100 - 2);
            EXPECT_GE(Var(shell, kv_ystart), 100 - 4);
            EXPECT_EQ(Var(shell, kv_vspeed), -3);
            EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
        }
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << k.name << " by star power");
        room.Make(k.name, kX, kY);
        room.Make("obj_invincibility", kX - 8, kY);
        room.Step();
        EXPECT_EQ(room.Count(k.name), 0u);
        ASSERT_EQ(room.Count("obj_enemy_dead"), 1u);
        Instance* body = room.First("obj_enemy_dead");
        EXPECT_EQ(Var(body, kv_sprite_index), SpriteOf(room, k.body));
        EXPECT_EQ(Var(body, kv_xstart), kX - 8);
        EXPECT_EQ(Var(body, kv_ystart), kY + 16);
    }
}

}  // namespace
