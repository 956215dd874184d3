// What every enemy shares: dying by the killers' touch with the killer's
// chained points and a knocked-out body, the contact with the hero (stomp,
// spin stomp, hurt), and leaving the room.
#include <gtest/gtest.h>

#include <vector>

#include "EnemyTestKit.h"

namespace {

// The wumpet stands on the ground at (160, 96), the still hero far off at (16, 16).
std::vector<std::string> Field() {
    std::vector<std::string> rows(8, std::string(20, '.'));
    rows[1][1] = 'p';
    rows[6][10] = 'w';
    rows[7] = std::string(20, '#');
    return rows;
}
constexpr double kWumpetX = 160, kWumpetY = 96;

// The killers' own user event 0, by the object it ran on.
std::vector<int32_t> g_killerEvents;
void CountKillerEvent(Instance* self, Instance*) { g_killerEvents.push_back(self->object_index); }

// Every killer, with the variables its rule reads, against a wumpet: whether
// it dies, the points it gives (from the killer's chain at 2, or the flat
// 100 of a projectile), whether the killer is left and its own user event 0
// ran, and whether the hero carrying something lets it go.
TEST(EnemyRules, TheKillersTable) {
    const struct {
        const char* killer;
        double dx, dy; // where it is made, from the wumpet
        double held, harmpelko, thrown;
        bool dies;
        bool projectile;   // the flat 100, with snd_kick and snd_bump
        bool killerLeft;   // the killer is still there after
        bool killerEvent;  // the killer's own user event 0 ran
        bool heroLetsGo;   // the hero's holding became 0
    } cases[] = {
        {"obj_explosion", 0, 0, 0, 0, 0, true, false, true, false, false},
        {"obj_slider", 0, 0, 0, 0, 0, true, false, true, false, false},
        {"obj_powkiller", -kWumpetX, -kWumpetY, 0, 0, 0, true, false, true, false, false},
        {"obj_stomp", 8, 0, 0, 0, 0, true, false, true, false, false},
        {"obj_invincibility", 8, 0, 0, 0, 0, true, false, true, false, false},
        {"obj_redbrick_th", 4, 0, 0, 0, 0, true, false, false, true, false},
        {"obj_redbrick_th", 4, 0, 1, 0, 0, true, false, false, true, true},
        {"obj_thrownbrick", 4, 0, 0, 0, 0, true, false, true, false, false},
        {"obj_thrownbrick", 4, 0, 1, 0, 0, true, false, false, true, true},
        {"obj_roundwumpet_hold", 4, 0, 0, 0, 1, true, false, false, true, false},
        {"obj_roundwumpet_hold", 4, 0, 0, 0, 0, false, false, true, false, false},
        {"obj_shell", 4, 0, 0, 0, 0, false, false, true, false, false},
        {"obj_shell", 4, 0, 0, 1, 0, true, false, true, false, false},
        {"obj_shell", 4, 0, 1, 0, 0, true, false, true, true, true},
        {"obj_football", 8, 0, 0, 0, 0, true, true, false, false, false},
        {"obj_shuriken", 8, 8, 0, 0, 0, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(Field());
        for (const char* code : {"kls_Object_obj_thrownbrick_Other_10", "kls_Object_obj_roundwumpet_hold_Other_10",
                                 "kls_Object_obj_shell_Other_10", "kls_Object_obj_parprojectile_Other_10",
                                 "kls_Object_obj_shuriken_Other_10"})
            room.game.SetCode(code, CountKillerEvent);
        room.game.SetCode("kls_Object_obj_slider_Step_0", [](Instance*, Instance*) {}); // the slide stays put
        g_killerEvents.clear();
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.killer << " held " << c.held << " harmpelko " << c.harmpelko << " thrown "
                                        << c.thrown);
        Instance* wumpet = room.Wumpet();
        SetVar(wumpet, kv_image_speed, 0);
        SetVar(wumpet, kv_image_index, 1);
        SetSlot(room.Hero(), KSLOT(holding), 2);
        Instance* killer = room.Make(c.killer, kWumpetX + c.dx, kWumpetY + c.dy,
                                     {{KSLOT(held), c.held}, {KSLOT(harmpelko), c.harmpelko}, {KSLOT(thrown), c.thrown},
                                      {KSLOT(hitpoint), 2}});
        ASSERT_NE(killer, nullptr);
        const int32_t killerId = killer->id;
        room.Step();

        EXPECT_EQ(room.Count("obj_wumpet"), c.dies ? 0u : 1u);
        const std::vector<Instance*> bodies = room.All("obj_enemy_dead");
        ASSERT_EQ(bodies.size(), c.dies ? 1u : 0u);
        Instance* left = Instance_FindById(killerId);
        const bool killerLeft = left != nullptr && left->IsLive();
        EXPECT_EQ(killerLeft, c.killerLeft);
        EXPECT_EQ(g_killerEvents.size(), c.killerEvent ? 1u : 0u);
        if (c.killerEvent && !g_killerEvents.empty()) {
            EXPECT_EQ(g_killerEvents[0], room.Object(c.killer));
        }
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), c.heroLetsGo ? 0 : 2);
        if (!c.dies) {
            EXPECT_EQ(room.Count("obj_100pts") + room.Count("obj_400pts"), 0u);
            EXPECT_EQ(room.Plays("snd_kick") + room.Plays("snd_kick3"), 0);
            continue;
        }
        Instance* body = bodies[0];
        EXPECT_EQ(Var(body, kv_x), kWumpetX);
        EXPECT_EQ(Var(body, kv_y), kWumpetY + 16) << "made this step, not moved yet";
        EXPECT_EQ(Var(body, kv_sprite_index), KR(spr_wumpet));
        EXPECT_EQ(Var(body, kv_image_index), 1);
        EXPECT_EQ(Var(body, kv_image_xscale), 1);
        EXPECT_EQ(Var(body, kv_image_yscale), -1);
        const char* popup = c.projectile ? "obj_100pts" : "obj_400pts";
        ASSERT_EQ(room.Count(popup), 1u);
        EXPECT_EQ(Var(room.First(popup), kv_x), kWumpetX);
        EXPECT_EQ(room.Count(c.projectile ? "obj_400pts" : "obj_100pts"), 0u);
        if (c.projectile) {
            EXPECT_EQ(room.Plays("snd_kick"), 1);
            EXPECT_EQ(room.Plays("snd_bump"), 1);
            EXPECT_EQ(room.Plays("snd_kick3"), 0);
            EXPECT_TRUE(room.PlainPlays("snd_kick") && room.PlainPlays("snd_bump")) << "priority 0, no loop";
        } else {
            EXPECT_EQ(room.Plays("snd_kick3"), 1) << "the chain's third sound";
            EXPECT_EQ(room.Plays("snd_kick"), 0);
            if (killerLeft) {
                EXPECT_EQ(CTheGame::Slot(left, KSLOT(hitpoint)), 3) << "the killer's chain goes on";
            }
        }
    }
}

// One explosion over two enemies kills both in one step, the second for the
// next points of its chain; a projectile's kills always give 100.
TEST(EnemyRules, AKillersChainRisesWithEachEnemy) {
    std::vector<std::string> rows = Field();
    rows[6][12] = 'w';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* explosion = room.Make("obj_explosion", kWumpetX + 16, kWumpetY);
    room.Step();
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 2u);
    EXPECT_EQ(room.Count("obj_100pts"), 1u);
    EXPECT_EQ(room.Count("obj_200pts"), 1u);
    EXPECT_EQ(CTheGame::Slot(explosion, KSLOT(hitpoint)), 2);
    EXPECT_EQ(room.Plays("snd_kick"), 1);
    EXPECT_EQ(room.Plays("snd_kick2"), 1);

    room.Make("obj_wumpet", 64, kWumpetY);
    room.Make("obj_wumpet", 240, kWumpetY);
    room.Make("obj_football", 64 + 8, kWumpetY);
    room.Make("obj_football", 240 + 8, kWumpetY);
    room.Step();
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_EQ(room.Count("obj_100pts"), 3u) << "100 for each projectile kill";
    EXPECT_EQ(room.Count("obj_200pts"), 1u);
    EXPECT_EQ(room.Count("obj_football"), 0u);
}

// The hero touching the wumpet, its top at the hero's y: more than 27 pixels
// above the wumpet's it stomps (a squashed body, the hero's chain, the
// bounce) or with the spin stomp spins it away (smoke, the fall stopped,
// nothing more); otherwise the hero is hurt unless it cannot be just now.
// Star power about, the contact does nothing at all.
TEST(EnemyRules, TheHeroContactTable) {
    enum Outcome { kStomp, kSpin, kHurt, kNothing };
    const struct {
        const char* what;
        double heroY; // at the contact
        double stompstyle, invincible;
        bool star;
        Outcome outcome;
    } cases[] = {
        {"stomp", kWumpetY - 28, 0, 0, false, kStomp},
        {"stomp, just", kWumpetY - 27.01, 0, 0, false, kStomp},
        {"27 above is the side", kWumpetY - 27, 0, 0, false, kHurt},
        {"side", kWumpetY - 8, 0, 0, false, kHurt},
        {"side, invincible", kWumpetY - 8, 0, 1, false, kNothing},
        {"stomp while invincible", kWumpetY - 28, 0, 1, false, kStomp},
        {"spin stomp", kWumpetY - 28, 1, 0, false, kSpin},
        {"spinning at the side", kWumpetY - 27, 1, 0, false, kHurt},
        {"star, from above", kWumpetY - 28, 0, 0, true, kNothing},
        {"star, at the side", kWumpetY - 8, 0, 0, true, kNothing},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(Field());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        Instance* hero = room.Hero();
        // Coming down 2 a step, the hero is at heroY when the touch is seen.
        SetVar(hero, kv_x, kWumpetX + 8);
        SetVar(hero, kv_y, c.heroY - 2);
        SetVar(hero, kv_vspeed, 2);
        SetSlot(hero, KSLOT(stompstyle), c.stompstyle);
        SetSlot(hero, KSLOT(invincible), c.invincible);
        if (c.star) room.Make("obj_invincibility", 24, 16);
        room.Step();

        const bool gone = c.outcome == kStomp || c.outcome == kSpin;
        EXPECT_EQ(room.Count("obj_wumpet"), gone ? 0u : 1u);
        EXPECT_EQ(g_heroCalls.hurts, c.outcome == kHurt ? 1 : 0);
        if (c.outcome == kHurt) {
            EXPECT_EQ(g_heroCalls.hurtBy, KR(obj_wumpet));
        }
        EXPECT_EQ(g_heroCalls.bounces, c.outcome == kStomp ? 1 : 0);
        EXPECT_EQ(room.Count("obj_stomped"), c.outcome == kStomp ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_spinsmoke"), c.outcome == kSpin ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_100pts"), c.outcome == kStomp ? 1u : 0u);
        EXPECT_EQ(room.Plays("snd_kick"), c.outcome == kStomp ? 1 : 0);
        EXPECT_EQ(room.Count("obj_enemy_dead"), 0u) << "no death effect";
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(hitpoint)), c.outcome == kStomp ? 1 : 0) << "the hero's own chain";
        EXPECT_EQ(Var(hero, kv_vspeed), c.outcome == kSpin ? 0 : 2);
        const char* remains = c.outcome == kStomp ? "obj_stomped" : c.outcome == kSpin ? "obj_spinsmoke" : nullptr;
        if (remains != nullptr && room.First(remains) != nullptr) {
            EXPECT_EQ(Var(room.First(remains), kv_x), kWumpetX);
            EXPECT_EQ(Var(room.First(remains), kv_y), kWumpetY);
        }
    }
}

// Side contact hurts once in every step of touching.
TEST(EnemyRules, TheHeroIsHurtInEachStepOfTouching) {
    CEnemyRoom room(Field());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetVar(room.Hero(), kv_x, kWumpetX + 8);
    SetVar(room.Hero(), kv_y, kWumpetY - 8);
    room.Step(3);
    EXPECT_EQ(g_heroCalls.hurts, 3);
    EXPECT_EQ(room.Count("obj_wumpet"), 1u);
}

// Out of the room by its left, right or bottom edge an enemy is gone, with
// no body and no points; out over the top it lives and falls back in.
TEST(EnemyRules, LeavingTheRoom) {
    const struct {
        const char* edge;
        double x, y;
        bool gone;
    } cases[] = {
        {"left", -17, 48, true},   {"right", 321, 48, true}, {"bottom", 160, 129, true},
        {"top", 160, -17, false},  {"inside at the left", -15, 48, false},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(Field());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.edge);
        Instance* wumpet = room.Make("obj_wumpet", c.x, c.y);
        SetVar(wumpet, kv_gravity, 0);
        const int32_t id = wumpet->id;
        room.Step();
        Instance* now = Instance_FindById(id);
        EXPECT_EQ(now != nullptr && now->IsLive(), !c.gone);
        EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
        EXPECT_EQ(room.Count("obj_100pts"), 0u);
        if (!c.gone && c.y < 0) {
            room.Step(30);
            now = Instance_FindById(id);
            ASSERT_TRUE(now != nullptr && now->IsLive());
            EXPECT_GT(Var(now, kv_bbox_bottom), 0) << "back in the room";
        }
    }
    // Walking off the room's left edge, with no hero about.
    std::vector<std::string> rows = Field();
    rows[1][1] = '.';
    rows[6][10] = '.';
    rows[6][1] = 'w';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    int32_t steps = 0;
    while (room.Count("obj_wumpet") == 1 && steps < 200) {
        room.Step();
        ++steps;
    }
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_GE(steps, 60) << "gone only once its box is wholly past the edge";
    EXPECT_EQ(room.Count("obj_enemy_dead") + room.Count("obj_100pts"), 0u);
}

} // namespace
