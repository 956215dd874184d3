// The enemies' kill rules met by the real killers: each killer in the state
// its rule reads, against every walking, winged and jumping enemy, with the
// enemy's own body, the killer's chain and what the killer itself does
// (a brick breaking, a held shell or round wumpet spent, the hero's hands).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

// Three floors across a room as wide as the view (tops at 48, 128 and 208),
// the still hero in the top-left corner; the enemies stand on the floors
// four to a floor, 96 pixels apart, each with a killer of its own.
std::vector<std::string> Floors() {
    std::vector<std::string> rows(15, std::string(27, '.'));
    rows[1][1] = 'p';
    for (const int32_t floor : {3, 8, 13}) rows[size_t(floor)] = std::string(27, '#');
    return rows;
}
double EnemyX(size_t i) { return 96 + 96 * double(i % 4); }
double EnemyY(size_t i) { return 32 + 80 * double(i / 4); }

struct Victim {
    const char* object;
    bool centred;        // its box runs from x - 8, else from x
    const char* body;    // the body's sprite
    double bodyDx;       // the body from the enemy's x
    double rises = 0;    // how far it has moved up by the time it is killed
};
const Victim kVictims[] = {
    {"obj_wumpet", false, "spr_wumpet", 0},
    {"obj_parawumpet", false, "spr_parawumpet", 0},
    {"obj_roundwumpet", true, "spr_roundwumpet", 0},
    {"obj_shoewumpet", false, "spr_hobrinshoe", 0},
    {"obj_skorv", true, "spr_shell", -8},
    {"obj_skorv_red", true, "spr_shell_red", -8},
    {"obj_skorv_hyper", true, "spr_shell_hyper", -8},
    {"obj_paraskorv", true, "spr_shell", -8},
    {"obj_paraskorv_red", true, "spr_shell_red", -8},
    {"obj_paraskorv_hyper", true, "spr_shell_hyper", -8},
    {"obj_jumpingskorv", true, "spr_shell", -8, 6}, // it takes off at once
};

// What becomes of the killer: it goes on, breaks into shards, dies with a
// body of its own, or is simply gone (a projectile).
enum Spent { kKeeps, kBreaks, kDiesToo, kGone };

struct Killer {
    const char* what;
    const char* object;
    double dx, dy; // from the victim's box
    std::vector<std::pair<int32_t, double>> state;
    double hspeed;
    bool kills;
    bool flat100;      // a projectile's 100 with snd_kick and snd_bump
    Spent spent;
    bool handsFree;    // the hero's holding becomes 0
};

std::vector<Killer> Killers() {
    const int32_t held = KSLOT(held), harm = KSLOT(harmpelko), thrown = KSLOT(thrown), kicked = KSLOT(thrownow);
    return {
        {"explosion", "obj_explosion", 0, 0, {}, 0, true, false, kKeeps, false},
        {"slide", "obj_slider", 0, 0, {}, 0, true, false, kKeeps, false},
        {"pow killer", "obj_powkiller", -1, -1, {}, 0, true, false, kKeeps, false},
        {"stomp mask", "obj_stomp", 8, 0, {}, 0, true, false, kKeeps, false},
        {"star power", "obj_invincibility", 8, 0, {}, 0, true, false, kKeeps, false},
        {"red brick flying", "obj_redbrick_th", 4, 0, {{kicked, 1}}, 3, true, false, kBreaks, false},
        {"red brick held", "obj_redbrick_th", 4, 0, {{held, 1}}, 0, true, false, kBreaks, true},
        {"brick flying", "obj_thrownbrick", 4, 0, {{kicked, 1}}, 3, true, false, kKeeps, false},
        {"brick held", "obj_thrownbrick", 4, 0, {{held, 1}}, 0, true, false, kBreaks, true},
        {"round wumpet thrown", "obj_roundwumpet_hold", 4, 0, {{thrown, 1}}, 1.5, true, false, kDiesToo, false},
        {"round wumpet held", "obj_roundwumpet_hold", 4, 0, {{thrown, 1}, {held, 1}}, 0, true, false, kDiesToo, true},
        {"round wumpet lying", "obj_roundwumpet_hold", 4, 0, {}, 0, false, false, kKeeps, false},
        {"shell armed", "obj_shell", 4, 0, {{kicked, 1}, {harm, 1}}, 3, true, false, kKeeps, false},
        {"shell kicked, not yet armed", "obj_shell", 4, 0, {{kicked, 1}}, 3, false, false, kKeeps, false},
        {"shell resting", "obj_shell", 4, 0, {}, 0, false, false, kKeeps, false},
        {"shell held", "obj_shell", 4, 0, {{held, 1}}, 0, true, false, kDiesToo, true},
        {"football", "obj_football", 8, 0, {}, 0, true, true, kGone, false},
        {"shuriken", "obj_shuriken", 8, 8, {}, 0, true, true, kGone, false},
    };
}

// The bodies of the sprite at (x, y).
size_t BodiesAt(CEnemyRoom& room, const char* sprite, double x, double y) {
    size_t n = 0;
    for (Instance* body : room.All("obj_enemy_dead"))
        if (Var(body, kv_sprite_index) == room.game.manifest.Find("sprite", sprite) && Var(body, kv_x) == x &&
            Var(body, kv_y) == y)
            ++n;
    return n;
}

// Every killer, in each state its rule reads, against every kind of enemy:
// whether the enemy dies and leaves its own body where it was, the points
// (the killer's chain, at 2, gives 400; a projectile a flat 100; the one pow
// killer over the whole view chains from kill to kill), and what becomes of
// the killer and of the hero's hands.
TEST(KillRules, EveryKillerAgainstEveryEnemy) {
    const size_t n = std::size(kVictims);
    for (const Killer& k : Killers()) {
        CEnemyRoom room(Floors());
        room.game.SetCode("kls_Object_obj_slider_Step_0", HeroHoldsStill); // the slide stays put
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(k.what);
        SetSlot(room.Hero(), KSLOT(holding), 2);
        const bool oneForAll = k.dx < 0;
        std::vector<int32_t> enemies, killers;
        for (size_t i = 0; i < n; ++i) {
            const Victim& v = kVictims[i];
            Instance* enemy = room.Make(v.object, EnemyX(i), EnemyY(i));
            ASSERT_NE(enemy, nullptr) << v.object;
            enemies.push_back(enemy->id);
            if (oneForAll && i > 0) continue;
            const double boxLeft = v.centred ? EnemyX(i) - 8 : EnemyX(i);
            Instance* killer =
                room.Make(k.object, oneForAll ? 0 : boxLeft + k.dx, oneForAll ? 0 : EnemyY(i) + k.dy);
            ASSERT_NE(killer, nullptr);
            for (const auto& [slot, value] : k.state) SetSlot(killer, slot, value);
            SetSlot(killer, KSLOT(hitpoint), 2);
            SetVar(killer, kv_hspeed, k.hspeed);
            SetVar(killer, kv_gravity, 0);
            killers.push_back(killer->id);
        }
        room.Step();

        for (size_t i = 0; i < n; ++i) {
            const Victim& v = kVictims[i];
            SCOPED_TRACE(v.object);
            Instance* now = Instance_FindById(enemies[i]);
            EXPECT_EQ(now != nullptr && now->IsLive(), !k.kills);
            const double bodyX = EnemyX(i) + v.bodyDx, bodyY = EnemyY(i) + 16 - v.rises;
            EXPECT_EQ(BodiesAt(room, v.body, bodyX, bodyY), k.kills ? 1u : 0u) << "its own body where it was";
            if (k.spent == kDiesToo) {
                const bool wumpet = std::string(k.object) == "obj_roundwumpet_hold";
                const double killerX = (v.centred ? EnemyX(i) - 8 : EnemyX(i)) + k.dx + k.hspeed;
                EXPECT_EQ(BodiesAt(room, wumpet ? "spr_roundwumpet" : "spr_shell", killerX + (wumpet ? 8 : 0),
                                   EnemyY(i) + 16),
                          1u)
                    << "the killer's own body";
            }
        }
        for (const int32_t id : killers) {
            Instance* left = Instance_FindById(id);
            const bool there = left != nullptr && left->IsLive();
            EXPECT_EQ(there, k.spent == kKeeps);
            if (there && k.kills) {
                EXPECT_EQ(CTheGame::Slot(left, KSLOT(hitpoint)), oneForAll ? 2 + n : 3) << "its chain goes on";
            }
        }
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), k.handsFree ? 0 : 2);
        const size_t kills = k.kills ? n : 0;
        const bool breaks = k.spent == kBreaks;
        EXPECT_EQ(room.Count("obj_shard_flash"), breaks ? 4 * kills : 0u);
        EXPECT_EQ(room.Plays("snd_break"), breaks ? int64_t(kills) : 0);
        if (k.flat100) {
            EXPECT_EQ(room.Count("obj_100pts"), kills);
            EXPECT_EQ(room.Plays("snd_bump"), int64_t(kills));
            EXPECT_EQ(room.Count("obj_400pts"), 0u);
        } else if (oneForAll) {
            size_t popups = 0;
            for (const char* p : {"obj_400pts", "obj_800pts", "obj_1000pts", "obj_2000pts", "obj_4000pts", "obj_1uppts"})
                popups += room.Count(p);
            EXPECT_EQ(popups, kills) << "one chain for all";
            EXPECT_EQ(room.Count("obj_1uppts"), kills - 5) << "from its eighth kill on, a life each";
        } else {
            EXPECT_EQ(room.Count("obj_400pts"), kills);
            EXPECT_EQ(room.Plays("snd_kick3"), int64_t(kills)) << "each killer's chain at its third";
            EXPECT_EQ(room.Count("obj_100pts"), 0u);
        }
    }
}

} // namespace
