// The hero's missiles: the shell (kicked, armed, carried, stomped, killed,
// knocked over), the held round wumpet (thrown, slowing, spent on the first
// enemy) and the thrown brick (thrown straight, killing a row, breaking at
// a wall or on the first enemy when red, its pick-up window and lifetime).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;
constexpr double kGround = 176;       // the ground's top
constexpr double kHeroY = kGround - 32; // the still hero standing on it

// A room 24 cells wide on solid ground, a wall at its right end (x 352 to
// 367) and the still hero at (40, 144) facing right.
std::vector<std::string> Alley() {
    std::vector<std::string> rows(12, std::string(24, '.'));
    rows[11] = std::string(24, '#');
    rows[10][22] = rows[9][22] = '#';
    return rows;
}

struct CMissileRoom : CEnemyRoom {
    CMissileRoom() : CEnemyRoom(Alley()) {}
    bool StartWithHero(double x = 40) {
        if (!Start()) return false;
        Instance* hero = Make("obj_pelko", x, kHeroY);
        if (hero == nullptr) return false;
        SetVar(hero, kv_gravity, 0);
        SetSlot(hero, KSLOT(direct), 1);
        return true;
    }
    void Ctrl(bool down) { game.harness.Key(game.harness.StepsRun(), kKeyCtrl, down); }
    // A wumpet standing still on the ground.
    Instance* StandingWumpet(double x) {
        Instance* w = Make("obj_wumpet", x, kGround - 16);
        if (w != nullptr) SetVar(w, kv_alarm, 0, 10);
        return w;
    }
    size_t Popups(const char* name) const { return Count(name); }
};

int32_t g_projectileHits = 0;
void CountProjectileHit(Instance*, Instance*) { ++g_projectileHits; }

// Kicked from rest the shell slides at 3, clear of the hero it is armed and
// kills each wumpet of a row on its own rising chain, turns at the wall
// with a bump and hurts the hero on its way back.
TEST(Shell, KickedAlongARowOfEnemies) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero()) << room.game.harness.Error();
    Instance* shell = room.Make("obj_shell", 60, kGround - 16);
    for (const double x : {120.0, 160.0, 200.0, 240.0}) room.StandingWumpet(x);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(shell, KSLOT(bam)), 1) << "clear of the hero, it may be kicked";
    EXPECT_NEAR(Var(shell, kv_hspeed), 0, kNear);
    SetVar(room.Hero(), kv_x, 56); // walks into it
    room.Step();
    EXPECT_EQ(Var(shell, kv_hspeed), 3) << "away from the hero's middle";
    EXPECT_EQ(CTheGame::Slot(shell, KSLOT(thrownow)), 1);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(iamkicking)), 1);
    EXPECT_EQ(room.Plays("snd_kick"), 1);
    EXPECT_NEAR(Var(shell, kv_image_speed), 0.15, kNear);
    SetVar(room.Hero(), kv_x, 40);
    size_t bumpers = 0; // a block bumper lives only a few steps
    for (int32_t step = 0; step < 200 && g_heroCalls.hurts == 0; ++step) {
        room.Step();
        bumpers = std::max(bumpers, room.Count("obj_blockbumper"));
    }
    // The pop-ups and bodies are gone by now; the chain's sounds tell the kills.
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    for (const char* sound : {"snd_kick2", "snd_kick3", "snd_kick4"}) EXPECT_EQ(room.Plays(sound), 1) << sound;
    EXPECT_EQ(room.Plays("snd_kick"), 2) << "the kick and the first kill";
    EXPECT_EQ(CTheGame::Slot(shell, KSLOT(hitpoint)), 4);
    EXPECT_EQ(room.Plays("snd_bump"), 1) << "off the wall";
    EXPECT_GE(bumpers, 1u) << "off the wall";
    EXPECT_GE(g_heroCalls.hurts, 1) << "on its way back";
    EXPECT_EQ(g_heroCalls.hurtBy, KR(obj_shell));
    EXPECT_EQ(Var(shell, kv_hspeed), -3) << "and slides on";
}

// The hero touching a shell, by its state and how he comes: a resting one
// that may be kicked is kicked even from above, with Ctrl from beside it is
// picked up instead; spinning down on it leaves smoke; an armed one stomped
// rests again as a fresh shell, touched from the side hurts; a kicked one
// not yet armed, or one armed under star power, does nothing.
TEST(Shell, TheHeroMeetingAShell) {
    enum Outcome { kKicked, kPickedUp, kNothing, kSpun, kStomped, kHurt };
    const struct {
        const char* what;
        double thrownow, harmpelko, bam;
        bool above, ctrl, star;
        double stompstyle, invincible;
        Outcome outcome;
    } cases[] = {
        {"resting, from beside", 0, 0, 1, false, false, false, 0, 0, kKicked},
        {"resting, from above", 0, 0, 1, true, false, false, 0, 0, kKicked},
        {"resting, not yet kickable", 0, 0, 0, false, false, false, 0, 0, kNothing},
        {"resting, Ctrl from beside", 0, 0, 0, false, true, false, 0, 0, kPickedUp},
        {"resting, Ctrl from above", 0, 0, 1, true, true, false, 0, 0, kKicked},
        {"resting, spinning down", 0, 0, 1, true, false, false, 1, 0, kSpun},
        {"armed, spinning down", 1, 1, 1, true, false, false, 1, 0, kSpun},
        {"armed, from above", 1, 1, 1, true, false, false, 0, 0, kStomped},
        {"armed, from beside", 1, 1, 1, false, false, false, 0, 0, kHurt},
        {"armed, from beside, unhurtable", 1, 1, 1, false, false, false, 0, 1, kNothing},
        {"armed, under star power", 1, 1, 1, false, false, true, 0, 0, kNothing},
        {"kicked, not yet armed", 1, 0, 1, false, false, false, 0, 0, kNothing},
    };
    for (const auto& c : cases) {
        CMissileRoom room;
        ASSERT_TRUE(room.StartWithHero(400)) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        if (c.ctrl) room.Ctrl(true);
        if (c.star) room.Make("obj_invincibility", 8, 8);
        Instance* shell = room.Make("obj_shell", 200, 64,
                                    {{KSLOT(thrownow), c.thrownow}, {KSLOT(harmpelko), c.harmpelko}, {KSLOT(bam), c.bam}});
        SetVar(shell, kv_gravity, 0);
        Instance* hero = room.Hero();
        SetVar(hero, kv_x, 206); // left of the shell's middle
        SetVar(hero, kv_y, c.above ? 64 - 28 : 64 - 8);
        SetSlot(hero, KSLOT(stompstyle), c.stompstyle);
        SetSlot(hero, KSLOT(invincible), c.invincible);
        const int32_t id = shell->id;
        room.Step();

        Instance* now = Instance_FindById(id);
        const bool gone = c.outcome == kSpun || c.outcome == kStomped;
        ASSERT_EQ(now != nullptr && now->IsLive(), !gone);
        EXPECT_EQ(room.Count("obj_spinsmoke"), c.outcome == kSpun ? 1u : 0u);
        EXPECT_EQ(g_heroCalls.hurts, c.outcome == kHurt ? 1 : 0);
        EXPECT_EQ(g_heroCalls.bounces, c.outcome == kStomped ? 1 : 0) << "a kick from above gives no bounce";
        EXPECT_EQ(room.Count("obj_100pts"), c.outcome == kStomped ? 1u : 0u);
        if (c.outcome == kStomped) {
            ASSERT_EQ(room.Count("obj_shell"), 1u);
            Instance* fresh = room.First("obj_shell");
            EXPECT_EQ(Var(fresh, kv_x), 200);
            EXPECT_EQ(Var(fresh, kv_hspeed), 0);
            EXPECT_EQ(CTheGame::Slot(fresh, KSLOT(harmpelko)), 0);
            EXPECT_EQ(CTheGame::Slot(fresh, KSLOT(hitpoint)), 0) << "its chain starts again";
            EXPECT_EQ(CTheGame::Slot(hero, KSLOT(hitpoint)), 1) << "the points are the hero's";
        }
        if (gone) continue;
        EXPECT_EQ(CTheGame::Slot(shell, KSLOT(held)), c.outcome == kPickedUp ? 1 : 0);
        EXPECT_EQ(CTheGame::Slot(hero, KSLOT(holding)), c.outcome == kPickedUp ? 2 : 0);
        if (c.outcome == kKicked) {
            EXPECT_EQ(Var(shell, kv_hspeed), 3);
            EXPECT_EQ(CTheGame::Slot(shell, KSLOT(thrownow)), 1);
        } else if (c.thrownow == 0) {
            EXPECT_EQ(Var(shell, kv_hspeed), 0);
        }
    }
}

// Carried, the shell is let go by releasing Ctrl, still in front of the
// hero, with no speed of its own; his touch in the same step, after the
// release, kicks it the way he faces.
TEST(Shell, LetGoInFrontOfTheHeroItIsKickedHisWay) {
    for (const double direct : {1.0, -1.0}) {
        CMissileRoom room;
        ASSERT_TRUE(room.StartWithHero(200)) << room.game.harness.Error();
        SCOPED_TRACE(direct);
        SetSlot(room.Hero(), KSLOT(direct), direct);
        room.Ctrl(true);
        Instance* shell = room.Make("obj_shell", 196, kGround - 16);
        room.Step();
        ASSERT_EQ(CTheGame::Slot(shell, KSLOT(held)), 1);
        EXPECT_EQ(Var(shell, kv_x), direct > 0 ? 202 : 182) << "in front of him";
        EXPECT_EQ(room.Plays("snd_kick"), 0);
        room.Ctrl(false);
        room.Step();
        EXPECT_EQ(CTheGame::Slot(shell, KSLOT(held)), 0);
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 0);
        EXPECT_EQ(Var(shell, kv_hspeed), 3 * direct);
        EXPECT_EQ(CTheGame::Slot(shell, KSLOT(thrownow)), 1);
        EXPECT_EQ(room.Plays("snd_kick"), 1) << "the kick's, the release has none";
    }
}

// A carried shell that touches an enemy kills it and dies with it; the
// hero's hands are free.
TEST(Shell, CarriedIntoAnEnemy) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero(200)) << room.game.harness.Error();
    room.Ctrl(true);
    room.Make("obj_shell", 196, kGround - 16);
    room.Step();
    ASSERT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 2);
    room.StandingWumpet(210);
    room.Step();
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_EQ(room.Count("obj_shell"), 0u);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 2u);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 0);
    EXPECT_EQ(room.Count("obj_100pts"), 1u);
}

// A resting shell touched by each killer: whether it dies (a body with its
// look and the killer's chain points), and what becomes of the killer.
TEST(Shell, AsAVictim) {
    const struct {
        const char* what;
        const char* killer;
        std::vector<std::pair<int32_t, double>> killerState;
        double shellHeld, shellHarm;
        const char* look;
        bool dies, killerLeft;
        const char* points; // nullptr: none
    } cases[] = {
        {"explosion", "obj_explosion", {}, 0, 0, "spr_shell", true, true, "obj_400pts"},
        {"pow killer", "obj_powkiller", {}, 0, 0, "spr_shell", true, true, "obj_400pts"},
        {"an armed shell", "obj_shell", {{KSLOT(harmpelko), 1}, {KSLOT(thrownow), 1}}, 0, 0, "spr_shell", true, true,
         "obj_400pts"},
        {"two armed shells", "obj_shell", {{KSLOT(harmpelko), 1}, {KSLOT(thrownow), 1}}, 0, 1, "spr_shell", true, false,
         "obj_400pts"},
        {"a resting shell", "obj_shell", {}, 0, 0, "spr_shell", false, true, nullptr},
        {"star power", "obj_invincibility", {}, 0, 0, "spr_shell_red", true, true, "obj_400pts"},
        {"star power, carried", "obj_invincibility", {}, 1, 0, "spr_shell_red", false, true, nullptr},
        {"a football", "obj_football", {}, 0, 0, "spr_shell_hyper", true, false, "obj_100pts"},
        {"a football on a beetle's shell", "obj_football", {}, 0, 0, "spr_shell_pryle", false, true, nullptr},
        {"a brick flying", "obj_thrownbrick", {{KSLOT(thrownow), 1}}, 0, 0, "spr_shell", true, true, "obj_400pts"},
        {"a red brick flying", "obj_redbrick_th", {{KSLOT(thrownow), 1}}, 0, 0, "spr_shell", true, false,
         "obj_400pts"},
        {"a thrown round wumpet", "obj_roundwumpet_hold", {{KSLOT(thrown), 1}}, 0, 0, "spr_shell", true, false,
         "obj_400pts"},
        {"a lying round wumpet", "obj_roundwumpet_hold", {}, 0, 0, "spr_shell", false, true, nullptr},
    };
    for (const auto& c : cases) {
        CMissileRoom room;
        room.game.SetCode("kls_Object_obj_parprojectile_Other_10", CountProjectileHit);
        ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        g_projectileHits = 0;
        Instance* shell = room.Make("obj_shell", 200, kGround - 16, {{KSLOT(held), c.shellHeld}, {KSLOT(harmpelko), c.shellHarm}});
        SetVar(shell, kv_sprite_index, room.game.manifest.Find("sprite", c.look));
        const bool fromRoomCorner = std::string(c.killer) == "obj_powkiller";
        Instance* killer = room.Make(c.killer, fromRoomCorner ? 0 : 204, fromRoomCorner ? 0 : kGround - 16);
        ASSERT_NE(killer, nullptr);
        for (const auto& [slot, value] : c.killerState) SetSlot(killer, slot, value);
        SetSlot(killer, KSLOT(hitpoint), 2);
        SetVar(killer, kv_gravity, 0);
        const int32_t shellId = shell->id, killerId = killer->id;
        room.Step();
        Instance* now = Instance_FindById(shellId);
        EXPECT_EQ(now != nullptr && now->IsLive(), !c.dies);
        Instance* left = Instance_FindById(killerId);
        EXPECT_EQ(left != nullptr && left->IsLive(), c.killerLeft);
        size_t bodies = 0;
        for (Instance* body : room.All("obj_enemy_dead"))
            if (Var(body, kv_sprite_index) == room.game.manifest.Find("sprite", c.look)) ++bodies;
        const bool bothShells = std::string(c.what) == "two armed shells";
        EXPECT_EQ(bodies, c.dies ? (bothShells ? 2u : 1u) : 0u);
        if (bothShells) {
            EXPECT_EQ(room.Count("obj_400pts"), 1u) << "on the killer's chain";
            EXPECT_EQ(room.Count("obj_100pts"), 1u) << "on the victim's own, still at 0";
        } else if (c.points != nullptr) {
            EXPECT_EQ(room.Count(c.points), 1u) << c.points;
        } else {
            EXPECT_EQ(room.Count("obj_100pts") + room.Count("obj_400pts"), 0u);
        }
        const bool beetle = std::string(c.look) == "spr_shell_pryle";
        EXPECT_EQ(g_projectileHits, beetle ? 1 : 0) << "the projectile's own hit on a beetle's shell";
    }
}

// A block bumped under a shell knocks it over: an upside-down shell of its
// look pops up 2 higher with snd_kick; an upside-down one keeps its look.
TEST(Shell, KnockedOverByABumpedBlock) {
    const struct {
        const char* look;
        const char* turned;
    } cases[] = {{"spr_shell", "spr_shell_down"},       {"spr_shell_red", "spr_shell_red_down"},
                 {"spr_shell_hyper", "spr_shell_hyper_down"}, {"spr_shell_pryle", "spr_shell_pryle_down"},
                 {"spr_shell_red_down", "spr_shell_red_down"}};
    for (const auto& c : cases) {
        CMissileRoom room;
        ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
        SCOPED_TRACE(c.look);
        Instance* shell = room.Make("obj_shell", 200, 96);
        SetVar(shell, kv_sprite_index, room.game.manifest.Find("sprite", c.look));
        SetVar(shell, kv_gravity, 0);
        Instance* block = room.Make("obj_brick", 200, 112);
        SetVar(block, kv_vspeed, -6); // rising into the shell
        const int32_t id = shell->id;
        room.Step();
        Instance* now = Instance_FindById(id);
        EXPECT_FALSE(now != nullptr && now->IsLive());
        ASSERT_EQ(room.Count("obj_shell"), 1u);
        Instance* turned = room.First("obj_shell");
        EXPECT_EQ(Var(turned, kv_sprite_index), room.game.manifest.Find("sprite", c.turned));
        EXPECT_EQ(Var(turned, kv_y), 94);
        EXPECT_EQ(Var(turned, kv_vspeed), -3);
        EXPECT_EQ(room.Plays("snd_kick"), 1);
    }
}

// Thrown from the hands of a hero standing still the round wumpet flies at
// 1.5 and slows by 0.075 a step: 19 steps on it has stopped and is harmless.
TEST(HeldRoundWumpet, ThrownItSlowsToRest) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero(100)) << room.game.harness.Error();
    room.Ctrl(true);
    Instance* body = room.Make("obj_roundwumpet_hold", 96, kGround - 16);
    room.Step();
    ASSERT_EQ(CTheGame::Slot(body, KSLOT(held)), 1);
    EXPECT_EQ(CTheGame::Slot(body, KSLOT(thrown)), 1) << "dangerous from the pick-up on";
    EXPECT_EQ(CTheGame::Slot(body, KSLOT(direct)), 1) << "facing the hero's way";
    room.Ctrl(false);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(body, KSLOT(held)), 0);
    EXPECT_NEAR(Var(body, kv_hspeed), 1.5 - 0.075, kNear);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(iamkicking)), 1);
    EXPECT_EQ(room.Plays("snd_kick"), 1);
    int32_t steps = 1;
    while (CTheGame::Slot(body, KSLOT(thrown)) == 1 && steps < 100) {
        room.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(Var(body, kv_hspeed), 0);
}

// Thrown, the body kills the first enemy it meets and dies with it; lying
// still it harms nothing that walks into it.
TEST(HeldRoundWumpet, KillsTheFirstEnemyOnly) {
    for (const bool thrown : {true, false}) {
        CMissileRoom room;
        ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
        SCOPED_TRACE(thrown);
        // Lying, it touches the first wumpet.
        Instance* body = room.Make("obj_roundwumpet_hold", thrown ? 100 : 112, kGround - 16, {{KSLOT(thrown), thrown ? 1 : 0}});
        SetVar(body, kv_hspeed, thrown ? 3 : 0);
        room.StandingWumpet(120);
        room.StandingWumpet(140);
        room.Step(12);
        EXPECT_EQ(room.Count("obj_wumpet"), thrown ? 1u : 2u);
        EXPECT_EQ(room.Count("obj_roundwumpet_hold"), thrown ? 0u : 1u);
        size_t bodies = 0;
        for (Instance* dead : room.All("obj_enemy_dead"))
            if (Var(dead, kv_sprite_index) == KR(spr_roundwumpet)) ++bodies;
        EXPECT_EQ(bodies, thrown ? 1u : 0u) << "its own body, the walking wumpet's look";
        EXPECT_EQ(room.Count("obj_100pts"), thrown ? 1u : 0u);
    }
}

// The hero takes a brick made at his feet, and throws it straight out at 3:
// it keeps its speed along the ground, kills a row of enemies on a rising
// chain and breaks at the wall into four shards.
TEST(ThrownBrick, FliesStraightThroughARowAndBreaksAtTheWall) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
    room.Ctrl(true);
    Instance* brick = room.Make("obj_thrownbrick", 40, kHeroY + 16);
    room.Step();
    ASSERT_EQ(CTheGame::Slot(brick, KSLOT(held)), 1);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 2);
    for (const double x : {120.0, 160.0, 200.0}) room.StandingWumpet(x);
    room.Ctrl(false);
    room.Step();
    EXPECT_EQ(Var(brick, kv_hspeed), 3);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(iamkicking)), 1);
    EXPECT_EQ(room.Plays("snd_kick"), 1);
    const int32_t id = brick->id;
    int32_t steps = 0;
    for (; steps < 200; ++steps) {
        Instance* now = Instance_FindById(id);
        if (now == nullptr || !now->IsLive()) break;
        ASSERT_EQ(Var(now, kv_hspeed), 3) << "never slows";
        room.Step();
    }
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_EQ(room.Plays("snd_kick"), 2) << "the throw and the first kill";
    for (const char* sound : {"snd_kick2", "snd_kick3"}) EXPECT_EQ(room.Plays(sound), 1) << sound;
    EXPECT_EQ(room.Count("obj_thrownbrick"), 0u) << "broken at the wall";
    EXPECT_EQ(room.Count("obj_shard_flash"), 4u);
    EXPECT_EQ(room.Plays("snd_break"), 1);
    EXPECT_EQ(room.Plays("snd_bump"), 1);
    EXPECT_GE(room.Count("obj_blockbumper"), 1u);
    for (Instance* shard : room.All("obj_shard_flash")) {
        EXPECT_LT(Var(shard, kv_vspeed), 0) << "flung upward";
        EXPECT_LE(Var(shard, kv_x), 352) << "short of the wall";
    }
}

// A red brick breaks on the first enemy it kills; the next one lives.
TEST(ThrownBrick, ARedOneBreaksOnTheFirstEnemy) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
    Instance* brick = room.Make("obj_redbrick_th", 100, kGround - 16, {{KSLOT(thrownow), 1}});
    SetVar(brick, kv_hspeed, 3);
    room.StandingWumpet(120);
    room.StandingWumpet(160);
    for (int32_t step = 0; step < 30 && room.Count("obj_redbrick_th") == 1; ++step) room.Step();
    EXPECT_EQ(room.Count("obj_redbrick_th"), 0u);
    EXPECT_EQ(room.Count("obj_shard_flash"), 4u);
    EXPECT_EQ(room.Count("obj_100pts"), 1u);
    room.Step(30);
    EXPECT_EQ(room.Count("obj_wumpet"), 1u) << "the second one lives";
}

// Only a brick in the 3 steps from its making can be taken (made between
// steps, the next two); one left lying stays loose even with Ctrl held.
TEST(ThrownBrick, TakenOnlyInItsFirstSteps) {
    for (const int32_t wait : {0, 1, 2, 5}) {
        CMissileRoom room;
        ASSERT_TRUE(room.StartWithHero(300)) << room.game.harness.Error();
        SCOPED_TRACE(wait);
        Instance* brick = room.Make("obj_thrownbrick", 200, kGround - 16);
        room.Step(wait);
        room.Ctrl(true);
        SetVar(room.Hero(), kv_x, 206);
        room.Step();
        EXPECT_EQ(CTheGame::Slot(brick, KSLOT(held)), wait < 2 ? 1 : 0);
    }
}

// From step 400 it blinks (the engine runs an alarm set by an earlier one in
// the same step, so one step faded, two opaque); at 500 it is gone in smoke,
// and in the hero's hands his hands are empty.
TEST(ThrownBrick, BlinksThenVanishes) {
    CMissileRoom room;
    ASSERT_TRUE(room.StartWithHero(40)) << room.game.harness.Error();
    room.Ctrl(true);
    Instance* brick = room.Make("obj_thrownbrick", 40, kHeroY + 16);
    const int32_t id = brick->id;
    std::vector<double> alphas;
    for (int32_t step = 1; step <= 499; ++step) {
        room.Step();
        if (step >= 399) alphas.push_back(Var(brick, kv_image_alpha));
    }
    ASSERT_EQ(CTheGame::Slot(brick, KSLOT(held)), 1);
    EXPECT_EQ(alphas.front(), 1) << "opaque until 400";
    EXPECT_NEAR(alphas[1], 0.4, kNear);
    EXPECT_EQ(alphas[2], 1);
    EXPECT_EQ(alphas[3], 1);
    EXPECT_NEAR(alphas[4], 0.4, kNear);
    EXPECT_EQ(alphas[5], 1);
    room.Step();
    Instance* now = Instance_FindById(id);
    EXPECT_FALSE(now != nullptr && now->IsLive());
    EXPECT_EQ(room.Count("obj_smoke"), 1u);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(holding)), 0);
    EXPECT_EQ(room.Plays("snd_bump"), 1) << "heard in view";
}

} // namespace
