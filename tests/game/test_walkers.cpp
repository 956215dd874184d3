// The wumpets and skorvs beyond the plain wumpet: what each leaves when the
// hero comes down on it, spins on it or walks into it, and how each moves:
// the winged wumpet's hops, the round wumpet's facing, the shoe wumpet's
// cycle, the skorvs' walks, ledges and chase, the winged skorvs' markers and
// the jumping skorv's hops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// An open room 20 cells wide and 12 high on solid ground (top at 176), the
// still hero far off at (16, 16).
std::vector<std::string> OpenRoom(bool hero = true) {
    std::vector<std::string> rows(12, std::string(20, '.'));
    if (hero) rows[1][1] = 'p';
    rows[11] = std::string(20, '#');
    return rows;
}


struct Kind {
    const char* object;
    bool centred;           // its box runs from x - 8
    double gravity;         // what its step gives it in the air
    bool lineTakesFall;     // its stomp line moves with its vspeed
    const char* remains;    // what a stomp leaves
    double remainsDx;
    const char* shellLook;  // the look of a shell left, or nullptr
    double smokeDx;
};
const Kind kKinds[] = {
    {"obj_parawumpet", false, 0.25, true, "obj_wumpet", 0, nullptr, 0},
    {"obj_roundwumpet", true, 0.25, false, "obj_roundwumpet_hold", -8, nullptr, -8},
    {"obj_shoewumpet", false, 0.3, true, "obj_enemy_stomped", 0, nullptr, 0},
    {"obj_skorv", true, 0.25, false, "obj_shell", -8, "spr_shell", -8},
    {"obj_skorv_red", true, 0.25, false, "obj_shell", -8, "spr_shell_red", -8},
    {"obj_skorv_hyper", true, 0.25, false, "obj_shell", -8, "spr_shell_hyper", -8},
    {"obj_paraskorv", true, 0, false, "obj_skorv", -8, nullptr, -8},
    {"obj_paraskorv_red", true, 0, false, "obj_skorv_red", -8, nullptr, -8},
    {"obj_paraskorv_hyper", true, 0, true, "obj_skorv_hyper", -8, nullptr, -8},
    {"obj_jumpingskorv", true, 0.25, true, "obj_skorv", 0, nullptr, -8},
};

// Each kind in mid-air, coming down at 2 a step or rising at 3 when the
// hero touches it: his top a little above its stomp line stomps it (its
// remains, the hero's chain, the bounce), a little below hurts him, and
// spinning from above kills it in smoke.
TEST(Walkers, StompSpinAndSideByKind) {
    enum Outcome { kStomp, kSpin, kHurt };
    const struct {
        const char* what;
        double vspeed; // at the contact
        double fromLine;
        double stompstyle;
        Outcome outcome;
    } cases[] = {
        {"just above the line, falling", 2, -0.5, 0, kStomp},
        {"just below the line, falling", 2, 0.5, 0, kHurt},
        {"just above the line, rising", -3, -0.5, 0, kStomp},
        {"just below the line, rising", -3, 0.5, 0, kHurt},
        {"spinning down on it", 2, -0.5, 1, kSpin},
    };
    for (const Kind& k : kKinds) {
        for (const auto& c : cases) {
            CEnemyRoom room(OpenRoom());
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << k.object << ": " << c.what);
            Instance* enemy = room.Make(k.object, 160, 96);
            ASSERT_NE(enemy, nullptr);
            // The motion phase adds its gravity before the contact is seen.
            SetVar(enemy, kv_vspeed, c.vspeed - k.gravity);
            const double y = 96 + c.vspeed;
            const double line = y - 27 - (k.lineTakesFall ? c.vspeed : 0);
            Instance* hero = room.Hero();
            // Coming down 2 a step, the hero is where the case puts him when the touch is seen.
            SetVar(hero, kv_x, k.centred ? 160 : 168);
            SetVar(hero, kv_y, line + c.fromLine - 2);
            SetVar(hero, kv_vspeed, 2);
            SetSlot(hero, KSLOT(stompstyle), c.stompstyle);
            const int32_t id = enemy->id;
            room.Step();

            Instance* now = Instance_FindById(id);
            EXPECT_EQ(now != nullptr && now->IsLive(), c.outcome == kHurt);
            EXPECT_EQ(g_heroCalls.hurts, c.outcome == kHurt ? 1 : 0);
            EXPECT_EQ(g_heroCalls.bounces, c.outcome == kStomp ? 1 : 0);
            EXPECT_EQ(room.Count("obj_100pts"), c.outcome == kStomp ? 1u : 0u) << "the hero's chain";
            EXPECT_EQ(room.Count("obj_spinsmoke"), c.outcome == kSpin ? 1u : 0u);
            EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
            if (c.outcome == kSpin) {
                EXPECT_EQ(Var(room.First("obj_spinsmoke"), kv_x), 160 + k.smokeDx);
            }
            EXPECT_EQ(Var(hero, kv_vspeed), c.outcome == kSpin ? 0 : 2) << "a spin stops his fall";
            if (c.outcome != kStomp) continue;
            Instance* remains = room.First(k.remains);
            ASSERT_NE(remains, nullptr);
            EXPECT_EQ(Var(remains, kv_x), 160 + k.remainsDx);
            const double remainsY = std::string(k.remains) == "obj_enemy_stomped" ? y + 16 : y;
            EXPECT_NEAR(Var(remains, kv_y), remainsY, kNear);
            if (k.shellLook != nullptr) {
                EXPECT_EQ(Var(remains, kv_sprite_index), room.game.manifest.Find("sprite", k.shellLook));
            }
        }
    }
}

// Knocked by a block rising under it, a skorv pops out as an upside-down
// shell of its colour, a round wumpet as its stunned body, both 2 above and
// 8 left of it with a flat 100; a shoe wumpet leaves its empty shoe flying
// up; a block at rest does nothing.
TEST(Walkers, KnockedFromBelow) {
    const struct {
        const char* object;
        const char* left;
        const char* look; // nullptr: the object's own
        double dx, dy, vspeed, pointsDx;
    } cases[] = {
        {"obj_skorv", "obj_shell", "spr_shell_down", -8, -2, -3, -8},
        {"obj_skorv_red", "obj_shell", "spr_shell_red_down", -8, -2, -3, -8},
        {"obj_skorv_hyper", "obj_shell", "spr_shell_hyper_down", -8, -2, -3, -8},
        {"obj_paraskorv", "obj_shell", "spr_shell_down", -8, -2, -3, -8},
        {"obj_paraskorv_red", "obj_shell", "spr_shell_red_down", -8, -2, -3, -8},
        {"obj_paraskorv_hyper", "obj_shell", "spr_shell_hyper_down", -8, -2, -3, -8},
        {"obj_jumpingskorv", "obj_shell", "spr_shell_down", -8, -2, -3, -8},
        {"obj_roundwumpet", "obj_roundwumpet_hold", nullptr, -8, -2, -3, -8},
        {"obj_shoewumpet", "obj_getshoe", nullptr, 0, -6, -5, 0},
    };
    for (const auto& c : cases) {
        for (const bool rising : {true, false}) {
            CEnemyRoom room(OpenRoom());
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << c.object << (rising ? " on a rising block" : " on a block at rest"));
            // A jumping skorv takes off from the block's solid piece and meets the block at 96.
            const bool jumper = std::string(c.object) == "obj_jumpingskorv";
            Instance* enemy = room.Make(c.object, 160, jumper ? 102 : 96);
            Instance* block = room.Make("obj_brick", 152, 112);
            ASSERT_NE(block, nullptr);
            SetVar(block, kv_vspeed, rising ? -2 : 0);
            SetVar(block, kv_gravity, 0);
            const int32_t id = enemy->id;
            const double x = 160, y = 96; // where it is when the block touches it
            room.Step();
            Instance* now = Instance_FindById(id);
            EXPECT_EQ(now != nullptr && now->IsLive(), !rising);
            if (!rising) {
                EXPECT_EQ(room.Count(c.left), 0u);
                continue;
            }
            EXPECT_EQ(room.Plays("snd_kick"), 1);
            ASSERT_EQ(room.Count("obj_100pts"), 1u);
            EXPECT_EQ(Var(room.First("obj_100pts"), kv_x), x + c.pointsDx);
            Instance* left = room.First(c.left);
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(Var(left, kv_x), x + c.dx);
            EXPECT_EQ(Var(left, kv_y), y + c.dy);
            EXPECT_EQ(Var(left, kv_vspeed), c.vspeed);
            if (c.look != nullptr) {
                EXPECT_EQ(Var(left, kv_sprite_index), room.game.manifest.Find("sprite", c.look));
            }
            EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
        }
    }
}

// The winged wumpet walks until its hop timer runs out 100 steps after it
// set off, then flies three hops of -3, -5 and -3 with its flying look, one
// per landing, and walks on with its walking look; the next flight starts
// 100 steps after the third hop did.
TEST(WingedWumpet, HopsSmallBigSmallThenWalksOn) {
    CEnemyRoom room(OpenRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetVar(room.Hero(), kv_x, 300);
    Instance* wumpet = room.Make("obj_parawumpet", 160, 160);
    struct Change {
        int32_t step;
        double jumptype, vspeed, sprite;
    };
    std::vector<Change> changes;
    double phase = 0;
    for (int32_t step = 1; step <= 400 && changes.size() < 5; ++step) {
        room.Step();
        const double now = CTheGame::Slot(wumpet, KSLOT(jumptype));
        if (now != phase)
            changes.push_back({step, now, Var(wumpet, kv_vspeed), Var(wumpet, kv_sprite_index)});
        phase = now;
        if (step == 2) {
            EXPECT_NEAR(Var(wumpet, kv_hspeed), 0.5, kNear) << "towards the hero";
        }
        if (now == 0) {
            ASSERT_GE(Var(wumpet, kv_y), 159) << "walking on the ground, step " << step;
        }
    }
    ASSERT_EQ(changes.size(), 5u);
    const double flying = room.game.manifest.Find("sprite", "spr_parawumpet2");
    const double walking = room.game.manifest.Find("sprite", "spr_parawumpet");
    const double expected[][2] = {{1, -3}, {2, -5}, {3, -3}, {0, 0}, {1, -3}};
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].jumptype, expected[i][0]);
        EXPECT_NEAR(changes[i].vspeed, expected[i][1], kNear);
        EXPECT_EQ(changes[i].sprite, changes[i].jumptype == 0 ? walking : flying);
    }
    EXPECT_EQ(changes[0].step, 102) << "100 steps after it set off";
    EXPECT_EQ(changes[4].step - changes[2].step, 100) << "100 steps after the third hop began";
    EXPECT_LT(changes[1].step - changes[0].step, changes[2].step - changes[1].step) << "the big hop lasts longer";
}

// A round wumpet is not seen until it sets off; from then on it faces the
// way it walks, turning in the same step as it turns at a wall.
TEST(RoundWumpet, FacesTheWayItWalks) {
    std::vector<std::string> rows = OpenRoom();
    rows[10][14] = '#';
    rows[10][5] = '#';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetVar(room.Hero(), kv_x, 300);
    Instance* wumpet = room.Make("obj_roundwumpet", 160, 160);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(wumpet, KSLOT(direct)), 0) << "drawn with no width";
    int32_t turns = 0;
    for (int32_t step = 2; step <= 600; ++step) {
        const double before = Var(wumpet, kv_hspeed);
        room.Step();
        const double speed = Var(wumpet, kv_hspeed);
        ASSERT_NEAR(std::fabs(speed), 0.5, kNear) << "step " << step;
        ASSERT_EQ(CTheGame::Slot(wumpet, KSLOT(direct)), speed > 0 ? 1 : -1) << "step " << step;
        if (before != 0 && (before > 0) != (speed > 0)) ++turns;
    }
    EXPECT_GE(turns, 3);
}

// The shoe wumpet rests 50 steps, shows its head for its 7 frames at 0.3,
// waits 10 steps (9 as the engine counts an alarm set before the step's
// alarms) and hops towards the hero at 1.375 across and 7.5 up; on landing
// it stops and rests 50 steps again. With no hero it hops left.
TEST(ShoeWumpet, RestsShowsItsHeadAndHopsTowardsTheHero) {
    for (const double heroX : {300.0, 20.0, -1.0}) {
        CEnemyRoom room(OpenRoom(heroX >= 0));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(heroX);
        if (heroX >= 0) SetVar(room.Hero(), kv_x, heroX);
        Instance* shoe = room.Make("obj_shoewumpet", 160, 160);
        const double way = heroX > 160 ? 1 : -1;
        int32_t headShown = 0, headDone = 0, hopped = 0, landed = 0, headAgain = 0;
        double ready = 0, amjump = 0;
        for (int32_t step = 1; step <= 300 && headAgain == 0; ++step) {
            room.Step();
            const double r = CTheGame::Slot(shoe, KSLOT(ready)), a = CTheGame::Slot(shoe, KSLOT(amjump));
            if (r == 1 && ready == 0) (headShown == 0 ? headShown : headAgain) = step;
            if (r == 0 && ready == 1 && headDone == 0) headDone = step;
            if (a == 1 && amjump == 0) {
                hopped = step;
                EXPECT_NEAR(Var(shoe, kv_hspeed), way * 1.375, kNear);
                EXPECT_NEAR(Var(shoe, kv_vspeed), -7.5 + 0.3, 1e-6) << "its gravity already added";
                EXPECT_EQ(CTheGame::Slot(shoe, KSLOT(direct)), way) << "facing its hop";
            }
            if (a == 0 && amjump == 1) {
                landed = step;
                EXPECT_EQ(Var(shoe, kv_hspeed), 0);
                EXPECT_EQ(Var(shoe, kv_y), 160) << "back on the ground";
            }
            if (step == 2 && heroX < 0) {
                EXPECT_EQ(CTheGame::Slot(shoe, KSLOT(direct)), 0) << "no hero to face";
            }
            if (step == 2 && heroX >= 0) {
                EXPECT_EQ(CTheGame::Slot(shoe, KSLOT(direct)), way);
            }
            ready = r;
            amjump = a;
        }
        EXPECT_EQ(headShown, 50);
        EXPECT_EQ(headDone - headShown, 24) << "7 frames at 0.3";
        EXPECT_EQ(hopped - headDone, 9);
        EXPECT_GT(landed, hopped);
        EXPECT_EQ(headAgain - landed, 50);
    }
}

// On a floating ledge the red skorv turns back at each end and never falls;
// the green one walks off.
TEST(WalkingSkorvs, TheRedOneTurnsAtLedges) {
    for (const char* object : {"obj_skorv_red", "obj_skorv"}) {
        std::vector<std::string> rows = OpenRoom();
        for (int32_t c = 6; c <= 12; ++c) rows[6][c] = '#'; // x 96 to 207, top at 96
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(object);
        SetVar(room.Hero(), kv_x, 300);
        Instance* skorv = room.Make(object, 152, 80);
        const int32_t id = skorv->id;
        const bool red = std::string(object) == "obj_skorv_red";
        int32_t turns = 0;
        double speed = 0;
        for (int32_t step = 1; step <= 600; ++step) {
            room.Step();
            if (!red) continue;
            ASSERT_EQ(Var(skorv, kv_y), 80) << "never falls, step " << step;
            ASSERT_GE(Var(skorv, kv_x), 96 - 1) << "its middle stays over the ledge";
            ASSERT_LE(Var(skorv, kv_x), 208 + 1);
            const double now = Var(skorv, kv_hspeed);
            if (speed != 0 && (now > 0) != (speed > 0)) ++turns;
            speed = now;
        }
        if (red) {
            EXPECT_GE(turns, 3);
        } else {
            // Walked off and fell, maybe out of the room and gone.
            Instance* fallen = Instance_FindById(id);
            EXPECT_TRUE(fallen == nullptr || Var(fallen, kv_y) > 80) << "walked off and fell";
        }
    }
}

// The hyper skorv stands until its alarm, then speeds up towards the hero by
// 0.05 a step to 1.5 at most, facing him, and slows back the other way.
TEST(WalkingSkorvs, TheHyperOneChasesTheHero) {
    CEnemyRoom room(OpenRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* hero = room.Hero();
    SetVar(hero, kv_x, 310);
    Instance* skorv = room.Make("obj_skorv_hyper", 40, 160);
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), 1) << "faces right from the start";
    room.Step(2);
    double speed = Var(skorv, kv_hspeed);
    EXPECT_NEAR(speed, 0.05, kNear) << "the chase starts with the alarm";
    for (int32_t step = 0; step < 40; ++step) {
        room.Step();
        const double now = Var(skorv, kv_hspeed);
        EXPECT_NEAR(now, std::min(speed + 0.05, 1.5), kNear) << step;
        EXPECT_NEAR(Var(skorv, kv_image_speed), now / 3, kNear);
        speed = now;
    }
    SetVar(hero, kv_x, 20);
    room.Step();
    EXPECT_NEAR(Var(skorv, kv_hspeed), 1.45, kNear);
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), -1);
}

// A green winged skorv outside every marker hangs still facing the hero;
// inside markers each one overlapping adds 0.0324 a step to its speed, and
// the speed stays once it has left them.
TEST(WingedSkorvs, MarkersPushThem) {
    for (const int32_t markers : {0, 1, 2}) {
        CEnemyRoom room(OpenRoom());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(markers);
        SetVar(room.Hero(), kv_x, 20);
        Instance* skorv = room.Make("obj_paraskorv_red", 168, 96);
        for (int32_t m = 0; m < markers; ++m) room.Make("obj_up", 160, 96 + 4 * m);
        room.Step(5);
        EXPECT_NEAR(Var(skorv, kv_vspeed), -0.0324 * markers * 5, kNear);
        EXPECT_EQ(Var(skorv, kv_hspeed), 0);
        EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), -1) << "facing the hero while not moving sideways";
        EXPECT_NEAR(Var(skorv, kv_image_speed), 0.0324 * markers * 4 / 6, 1e-6) << "its speed before the step's push";
    }
    // Right markers send it sideways, and it faces its way.
    CEnemyRoom room(OpenRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetVar(room.Hero(), kv_x, 20);
    Instance* skorv = room.Make("obj_paraskorv", 168, 96);
    room.Make("obj_right", 160, 96);
    room.Step(3);
    EXPECT_NEAR(Var(skorv, kv_hspeed), 3 * 0.0324, kNear);
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), 1);
}

// The hyper winged skorv is unseen and still until its alarm, and with no
// hero stays so; then it chases the hero in both axes, each speed clamped to
// 1.5, through floors; a ceiling pushes it down and sends it down at 1.
TEST(WingedSkorvs, TheHyperOneChasesInBothAxes) {
    {
        CEnemyRoom room(OpenRoom(false));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* skorv = room.Make("obj_paraskorv_hyper", 160, 96);
        room.Step(20);
        EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), 0);
        EXPECT_EQ(Var(skorv, kv_x), 160);
        EXPECT_EQ(Var(skorv, kv_y), 96);
    }
    CEnemyRoom room(OpenRoom());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetVar(room.Hero(), kv_x, 310);
    SetVar(room.Hero(), kv_y, 170);
    Instance* skorv = room.Make("obj_paraskorv_hyper", 40, 40);
    room.Step(2);
    EXPECT_NEAR(Var(skorv, kv_hspeed), 0.05, kNear);
    EXPECT_NEAR(Var(skorv, kv_vspeed), 0.05, kNear);
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), 1);
    room.Step(40);
    EXPECT_NEAR(Var(skorv, kv_hspeed), 1.5, kNear);
    EXPECT_NEAR(Var(skorv, kv_vspeed), 1.5, kNear);
    EXPECT_NEAR(Var(skorv, kv_image_speed), Var(skorv, kv_speed) * 0.25, kNear);
    // Rising into a ceiling: pushed below it, down at 1, which the chase
    // towards the hero above changes by 0.05 in the same step.
    SetVar(room.Hero(), kv_y, 0);
    SetVar(room.Hero(), kv_x, Var(skorv, kv_x));
    SetVar(skorv, kv_hspeed, 0);
    SetVar(skorv, kv_vspeed, -1.5);
    const double top = Var(skorv, kv_bbox_top);
    // Its bottom row is the skorv's second.
    Instance* ceiling = room.Make("obj_solid", Var(skorv, kv_x) - 8, top - 14);
    ASSERT_NE(ceiling, nullptr);
    room.Step();
    EXPECT_NEAR(Var(skorv, kv_vspeed), 1 - 0.05, kNear);
    EXPECT_GE(Var(skorv, kv_bbox_top), top + 1) << "pushed clear of the ceiling";
}

// On flat ground the jumping skorv walks at half a pixel a step (left with
// no hero about) and hops without pause: each hop rises 75 pixels and its
// fall never passes 4.25 a step; stomped it becomes a green skorv at its x.
TEST(JumpingSkorv, HopsWithoutPause) {
    CEnemyRoom room(OpenRoom(false));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* skorv = room.Make("obj_jumpingskorv", 200, 160);
    room.Step();
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), 0) << "not seen before it sets off";
    double top = 160, fastest = 0;
    int32_t takeoffs = 0;
    double last = 0;
    for (int32_t step = 2; step <= 200; ++step) {
        room.Step();
        const double v = Var(skorv, kv_vspeed);
        top = std::min(top, Var(skorv, kv_y));
        fastest = std::max(fastest, v);
        if (v < -5.9 && last >= 0) ++takeoffs;
        last = v;
        if (step > 2) {
            ASSERT_NEAR(Var(skorv, kv_hspeed), -0.5, kNear);
        }
    }
    EXPECT_EQ(160 - top, 75);
    EXPECT_NEAR(fastest, 4.25, kNear);
    EXPECT_GE(takeoffs, 3) << "takes off again on every landing";
    EXPECT_EQ(CTheGame::Slot(skorv, KSLOT(direct)), -1);
}

// A hop that meets a ceiling is pushed below it and falls from 1 a step.
TEST(JumpingSkorv, BouncesDownFromACeiling) {
    std::vector<std::string> rows = OpenRoom(false);
    rows[8][12] = '#'; // y 128 to 143, above the skorv's hop
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* skorv = room.Make("obj_jumpingskorv", 200, 160);
    bool turned = false;
    for (int32_t step = 1; step <= 20 && !turned; ++step) {
        const double before = Var(skorv, kv_vspeed);
        room.Step();
        if (before < 0 && Var(skorv, kv_vspeed) > 0) {
            turned = true;
            EXPECT_NEAR(Var(skorv, kv_vspeed), 1.25, kNear) << "1, and the gravity of the step";
            EXPECT_GT(Var(skorv, kv_bbox_top), 143) << "pushed below the ceiling";
        }
    }
    EXPECT_TRUE(turned);
}

} // namespace
