// The walking wumpet: setting off towards the hero, turning at walls and
// other enemies, walking off ledges, its steady fall, climbing slopes,
// landing on one-way ground, and its ends by stomp, spin stomp and a block
// bumped from below.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// Ground whose top is at 112 along a room 20 cells wide, the wumpet on it
// at x 160; the hero (when there is one) held still in the air above.
std::vector<std::string> Flat(bool hero = true) {
    std::vector<std::string> rows(8, std::string(20, '.'));
    if (hero) rows[1][1] = 'p';
    rows[6][10] = 'w';
    rows[7] = std::string(20, '#');
    return rows;
}

// The wumpet stands still until its second step, then sets off towards the
// hero at half a pixel a step: left with no hero about, right with the hero
// exactly level; one already moving keeps its speed.
TEST(Wumpet, SetsOffTowardsTheHero) {
    const struct {
        const char* what;
        bool hero;
        double heroX, speed, expected;
    } cases[] = {
        {"no hero", false, 0, 0, -0.5},        {"hero to the left", true, 100, 0, -0.5},
        {"hero to the right", true, 200, 0, 0.5}, {"hero level", true, 160, 0, 0.5},
        {"already moving", true, 200, -0.3, -0.3},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(Flat(c.hero));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        if (c.hero) SetVar(room.Hero(), kv_x, c.heroX);
        Instance* wumpet = room.Wumpet();
        SetVar(wumpet, kv_hspeed, c.speed);
        room.Step();
        EXPECT_NEAR(Var(wumpet, kv_hspeed), c.speed, kNear) << "not yet";
        room.Step();
        EXPECT_NEAR(Var(wumpet, kv_hspeed), c.expected, kNear);
        EXPECT_NEAR(Var(wumpet, kv_image_speed), 0.15, kNear);
        EXPECT_EQ(Var(wumpet, kv_y), 96) << "on the ground";
    }
}

// Walking between two walls it turns back at each as its box reaches it
// (the box rounded from a position halfway between pixels may lie a pixel
// in), always at half a pixel a step.
TEST(Wumpet, TurnsAtWalls) {
    std::vector<std::string> rows = Flat();
    rows[6][4] = rows[5][4] = '#'; // x 64 to 79
    rows[6][15] = rows[5][15] = '#'; // x 240 to 255
    rows[1][1] = '.';
    rows[1][18] = 'p';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* wumpet = room.Wumpet();
    std::vector<double> turnsAt; // the box's edge towards the wall when it turned
    double speed = 0;
    for (int32_t step = 1; step <= 800; ++step) {
        room.Step();
        const double now = Var(wumpet, kv_hspeed);
        ASSERT_LE(Var(wumpet, kv_bbox_right), 240) << "step " << step;
        ASSERT_GE(Var(wumpet, kv_bbox_left), 79) << "step " << step;
        if (step > 2) {
            ASSERT_NEAR(std::fabs(now), 0.5, kNear) << "step " << step;
        }
        if (speed != 0 && (now > 0) != (speed > 0))
            turnsAt.push_back(now < 0 ? Var(wumpet, kv_bbox_right) : Var(wumpet, kv_bbox_left));
        speed = now;
    }
    ASSERT_GE(turnsAt.size(), 3u);
    EXPECT_NEAR(turnsAt[0], 239, 1.01) << "at the right wall";
    EXPECT_NEAR(turnsAt[1], 80, 1.01) << "at the left wall";
    EXPECT_NEAR(turnsAt[2], 239, 1.01);
    EXPECT_EQ(Var(wumpet, kv_y), 96);
}

// Two wumpets walking towards each other both turn back once each finds the
// other within a pixel ahead of its box; neither walks into the other.
TEST(Wumpet, TwoWumpetsTurnAtEachOther) {
    std::vector<std::string> rows = Flat(false);
    rows[6][6] = 'w';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    std::vector<Instance*> both = room.All("obj_wumpet");
    ASSERT_EQ(both.size(), 2u);
    Instance* left = Var(both[0], kv_x) < Var(both[1], kv_x) ? both[0] : both[1];
    Instance* right = left == both[0] ? both[1] : both[0];
    SetVar(left, kv_hspeed, 0.5);
    SetVar(right, kv_hspeed, -0.5);
    int32_t turned = 0;
    for (int32_t step = 1; step <= 60 && turned == 0; ++step) {
        const double gap = Var(right, kv_bbox_left) - Var(left, kv_bbox_right) - 1;
        room.Step();
        ASSERT_LT(Var(left, kv_bbox_right), Var(right, kv_bbox_left)) << "never into each other, step " << step;
        const bool leftTurned = Var(left, kv_hspeed) < 0, rightTurned = Var(right, kv_hspeed) > 0;
        if (leftTurned || rightTurned) {
            EXPECT_TRUE(leftTurned && rightTurned) << "both in the same step";
            EXPECT_LE(gap, 1) << "found within the strip ahead";
            turned = step;
        }
    }
    ASSERT_GT(turned, 0);
    EXPECT_NEAR(Var(left, kv_hspeed), -0.5, kNear);
    EXPECT_NEAR(Var(right, kv_hspeed), 0.5, kNear);
}

// The strips it looks through, edge by edge, in one step from standing on
// the ground with its box at (200, 96) to (215, 111): a wall counts in the
// column one step ahead of the box, down to the box's last row but one; an
// enemy in the strip two steps ahead, down to the box's last row.
TEST(Wumpet, WhereItLooksForWallsAndEnemies) {
    const struct {
        const char* what;
        double speed;
        const char* object;
        double x, y; // of the wall or the standing wumpet
        bool turns;
        bool mirrored = false; // the same again on the other side
    } cases[] = {
        {"wall a step ahead on the right", 1, "obj_solid", 216, 96, true},
        {"wall two steps ahead on the right", 1, "obj_solid", 217, 96, false},
        {"wall a step ahead on the left", -1, "obj_solid", 184, 96, true},
        {"wall two steps ahead on the left", -1, "obj_solid", 183, 96, false},
        {"wall ending on the box's top row", 1, "obj_solid", 216, 81, true},
        {"wall starting on the box's bottom row", 1, "obj_solid", 216, 111, false},
        {"wall starting a row above it", 1, "obj_solid", 216, 110, true},
        {"enemy two steps ahead on the right", 1, "obj_wumpet", 217, 96, true},
        {"enemy three steps ahead on the right", 1, "obj_wumpet", 218, 96, false},
        {"enemy two steps ahead on the left", -1, "obj_wumpet", 183, 96, true},
        {"enemy three steps ahead on the left", -1, "obj_wumpet", 182, 96, false},
        {"enemy starting on the box's bottom row", 1, "obj_wumpet", 217, 111, true},
        {"enemy starting below the box", 1, "obj_wumpet", 217, 112, false},
        // The right test turns it left, the left one right again.
        {"walls a step ahead on both sides", 1, "obj_solid", 216, 96, true, true},
        {"walls a step ahead on both sides, going left", -1, "obj_solid", 216, 96, true, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows(8, std::string(20, '.'));
        rows[7] = std::string(20, '#');
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        Instance* wumpet = room.Make("obj_wumpet", 200, 96);
        SetVar(wumpet, kv_hspeed, c.speed);
        for (const double x : {c.x, c.mirrored ? 400 - c.x : c.x}) {
            Instance* obstacle = room.Make(c.object, x, c.y);
            SetVar(obstacle, kv_alarm, 0, 10); // a standing enemy never sets off
            SetVar(obstacle, kv_gravity, 0);
            if (!c.mirrored) break;
        }
        room.Step();
        const double expected = c.mirrored ? 0.5 : c.turns ? -0.5 * c.speed : c.speed;
        EXPECT_NEAR(Var(wumpet, kv_hspeed), expected, kNear);
    }
}

// With enemies within reach on both sides the first test turns it left and
// the second right again: it ends walking right, whichever way it went.
TEST(Wumpet, BetweenTwoEnemiesItEndsWalkingRight) {
    for (const double speed : {0.5, -0.5, 2.0}) {
        std::vector<std::string> rows = Flat(false);
        rows[6][9] = rows[6][11] = 'w';
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(speed);
        Instance* middle = nullptr;
        for (Instance* w : room.All("obj_wumpet"))
            if (Var(w, kv_x) == 160) middle = w;
        ASSERT_NE(middle, nullptr);
        SetVar(middle, kv_hspeed, speed);
        room.Step();
        EXPECT_NEAR(Var(middle, kv_hspeed), 0.5, kNear) << "a turn always sets half a pixel";
    }
}

// It stands where the row under its box, as wide as the box, meets ground,
// one-way or solid, or a slope; anywhere else gravity takes it. Its box is
// (200, y) to (215, y + 15).
TEST(Wumpet, StandsWhereTheRowUnderItsBoxMeetsGround) {
    const struct {
        const char* what;
        double y;
        const char* ground;
        double groundX;
        bool stands;
    } cases[] = {
        {"right on one-way ground", 96, "obj_solidtop", 200, true},
        {"a row above it", 95, "obj_solidtop", 200, false},
        {"on a solid", 96, "obj_solid", 200, true},
        {"ground under its left column", 96, "obj_solidtop", 185, true},
        {"ground ending left of its box", 96, "obj_solidtop", 184, false},
        {"ground under its right column", 96, "obj_solidtop", 215, true},
        {"ground starting right of its box", 96, "obj_solidtop", 216, false},
        {"over the high corner of a steep slope", 96, "obj_slope_sr", 200, true},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(std::vector<std::string>(10, std::string(20, '.')));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        room.Make(c.ground, c.groundX, 112);
        Instance* wumpet = room.Make("obj_wumpet", 200, c.y);
        SetVar(wumpet, kv_vspeed, 1);
        room.Step();
        EXPECT_EQ(Var(wumpet, kv_gravity), c.stands ? 0 : 0.25);
        EXPECT_NEAR(Var(wumpet, kv_vspeed), c.stands ? 0 : 1.25, kNear);
    }
}

// At a ledge it walks on and falls; it never turns there.
TEST(Wumpet, WalksOffALedge) {
    std::vector<std::string> rows(12, std::string(20, '.'));
    rows[1][18] = 'p';
    rows[6][8] = 'w';
    rows[7] = "############........";
    rows[11] = std::string(20, '#');
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* wumpet = room.Wumpet();
    bool fell = false;
    for (int32_t step = 1; step <= 200; ++step) {
        room.Step();
        if (step > 2) {
            ASSERT_NEAR(Var(wumpet, kv_hspeed), 0.5, kNear) << "step " << step;
        }
        if (Var(wumpet, kv_y) > 96 && !fell) {
            fell = true;
            EXPECT_GE(Var(wumpet, kv_bbox_left), 191) << "off once its box is past the edge at 192";
        }
        if (Var(wumpet, kv_y) <= 96) {
            ASSERT_LE(Var(wumpet, kv_bbox_left), 192);
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(Var(wumpet, kv_bbox_bottom), 175) << "down on the lower ground";
    EXPECT_EQ(Var(wumpet, kv_vspeed), 0);
}

// A long fall settles at 4.25 a step: the step holds the speed at 4 and the
// motion adds the gravity of 0.25 before moving. It lands exactly on top of
// the ground below.
TEST(Wumpet, FallsAtMost425AStepAndLands) {
    std::vector<std::string> rows(30, std::string(10, '.'));
    rows[0][5] = 'w';
    rows[29] = std::string(10, '#');
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* wumpet = room.Wumpet();
    double y = Var(wumpet, kv_y), fastest = 0;
    int32_t steady = 0;
    for (int32_t step = 1; step < 3 || (step <= 200 && Var(wumpet, kv_vspeed) != 0); ++step) {
        room.Step();
        const double move = Var(wumpet, kv_y) - y;
        y = Var(wumpet, kv_y);
        fastest = std::max(fastest, move);
        if (std::fabs(move - 4.25) < kNear) ++steady;
    }
    EXPECT_NEAR(fastest, 4.25, kNear);
    EXPECT_GT(steady, 50);
    EXPECT_EQ(Var(wumpet, kv_y), 29 * 16 - 16) << "on the ground's top";
    EXPECT_EQ(Var(wumpet, kv_gravity), 0);
}

// Up a slope it is lifted out of it pixel by pixel within the step and walks
// on uphill without turning, then along the top; it stands on the slope.
TEST(Wumpet, ClimbsSlopes) {
    for (const char slope : {'R', 'r'}) {
        std::vector<std::string> rows(8, std::string(24, '.'));
        rows[1][22] = 'p';
        rows[6][6] = 'w';
        const std::string up = slope == 'R' ? "R" : "r.";
        rows[6].replace(10, up.size(), up);
        for (size_t i = 10 + up.size(); i < 24; ++i) rows[6][i] = '#';
        rows[7] = std::string(24, '#');
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(slope);
        Instance* wumpet = room.Wumpet();
        double y = 96;
        for (int32_t step = 1; step <= 300; ++step) {
            room.Step();
            ASSERT_LE(Var(wumpet, kv_y), y) << "only ever up, step " << step;
            if (step > 2) {
                ASSERT_NEAR(Var(wumpet, kv_hspeed), 0.5, kNear) << "never turning, step " << step;
            }
            y = Var(wumpet, kv_y);
        }
        EXPECT_GT(Var(wumpet, kv_x), 16 * (10 + up.size()) + 16) << "past the slope";
        EXPECT_EQ(y, 80) << "walking along the top";
    }
    // Standing still on the slope's middle it stays there.
    std::vector<std::string> rows(8, std::string(10, '.'));
    rows[6][4] = 'R';
    rows[7] = std::string(10, '#');
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* wumpet = room.Make("obj_wumpet", 56, 70);
    SetVar(wumpet, kv_alarm, 0, 10); // it never sets off
    room.Step(30);
    const double y = Var(wumpet, kv_y);
    EXPECT_LT(y, 96) << "on the slope, not the ground";
    room.Step(20);
    EXPECT_EQ(Var(wumpet, kv_y), y);
    EXPECT_EQ(Var(wumpet, kv_gravity), 0);
}

// Falling onto one-way ground from more than 11 pixels above its top the
// wumpet stands on it; 11 or fewer, or rising, it passes through. The ground
// here is one pixel high, at y 80.
TEST(Wumpet, LandsOnOneWayGround) {
    const struct {
        const char* what;
        double y, vspeed; // before the step; the step adds the gravity of 0.25
        bool lands;
    } cases[] = {
        {"falling, 11.5 above", 80 - 12.5, 0.75, true},
        {"falling, 11 above", 80 - 12, 0.75, false},
        {"rising, 12.25 above", 80 - 12, -0.5, false},
    };
    for (const auto& c : cases) {
        CEnemyRoom room(std::vector<std::string>(8, std::string(10, '.')));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        Instance* ground = room.Make("obj_solidtop", 48, 80);
        SetVar(ground, kv_image_yscale, 1.0 / 16);
        ASSERT_EQ(Var(ground, kv_bbox_bottom), 80);
        Instance* wumpet = room.Make("obj_wumpet", 48, c.y);
        SetVar(wumpet, kv_vspeed, c.vspeed);
        room.Step();
        if (c.lands) {
            EXPECT_EQ(Var(wumpet, kv_y), 80 - 16);
            EXPECT_EQ(Var(wumpet, kv_vspeed), 0);
            EXPECT_EQ(Var(wumpet, kv_gravity), 0);
        } else {
            EXPECT_NEAR(Var(wumpet, kv_y), c.y + c.vspeed + 0.25, kNear);
        }
    }
    // Dropped onto a plain one-way platform it stays on it.
    std::vector<std::string> rows(8, std::string(10, '.'));
    rows[1][4] = 'w';
    rows[6] = "..====....";
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Step(40);
    EXPECT_EQ(Var(room.Wumpet(), kv_bbox_bottom), 95) << "on the platform";
    EXPECT_NEAR(Var(room.Wumpet(), kv_y), 80, 0.5);
}

// The hero coming down on a walking wumpet squashes it: the squashed body
// where it was, the next points of the hero's chain, the hero's bounce.
TEST(Wumpet, StompedByTheFallingHero) {
    std::vector<std::string> rows = Flat();
    rows[1][1] = '.';
    rows[3][10] = 'p';
    CEnemyRoom room(rows, {}, false);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetSlot(room.Hero(), KSLOT(hitpoint), 3);
    double x = 0, y = 0;
    for (int32_t step = 0; step < 60 && room.Count("obj_wumpet") == 1; ++step) {
        x = Var(room.Wumpet(), kv_x);
        y = Var(room.Wumpet(), kv_y);
        room.Step();
    }
    ASSERT_EQ(room.Count("obj_wumpet"), 0u);
    ASSERT_EQ(room.Count("obj_stomped"), 1u);
    EXPECT_NEAR(Var(room.First("obj_stomped"), kv_x), x, 0.51) << "where the wumpet was";
    EXPECT_NEAR(Var(room.First("obj_stomped"), kv_y), y, kNear);
    EXPECT_EQ(room.Count("obj_800pts"), 1u) << "the fourth of the hero's chain";
    EXPECT_EQ(room.Plays("snd_kick4"), 1);
    EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), 4);
    EXPECT_EQ(g_heroCalls.bounces, 1);
    EXPECT_EQ(g_heroCalls.hurts, 0);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
}

// Walking into the standing hero it hurts him in each step their boxes
// meet, from the first, and walks on unchanged.
TEST(Wumpet, WalkingIntoTheHeroHurtsHim) {
    std::vector<std::string> rows = Flat(false);
    rows[5][8] = 'p';
    CEnemyRoom room(rows, {}, false);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* wumpet = room.Wumpet();
    int32_t touching = 0;
    for (int32_t step = 1; step <= 200; ++step) {
        room.Step();
        const bool meet = Var(wumpet, kv_bbox_left) <= Var(room.Hero(), kv_bbox_right) &&
                          Var(wumpet, kv_bbox_right) >= Var(room.Hero(), kv_bbox_left);
        touching += meet ? 1 : 0;
        ASSERT_EQ(g_heroCalls.hurts, touching) << "step " << step;
    }
    EXPECT_GT(touching, 10);
    EXPECT_EQ(room.Count("obj_wumpet"), 1u);
    EXPECT_NEAR(Var(wumpet, kv_hspeed), -0.5, kNear);
    EXPECT_EQ(g_heroCalls.hurtBy, KR(obj_wumpet));
}

// A block bumped from below knocks out a wumpet on it: snd_kick, a flat 100
// and the knocked-out body; a block at rest or going down does nothing.
TEST(Wumpet, KnockedByABumpedBlock) {
    const struct {
        const char* what;
        double vspeed;
        bool knocked;
    } cases[] = {{"rising", -2, true}, {"at rest", 0, false}, {"going down", 2, false}};
    for (const auto& c : cases) {
        std::vector<std::string> rows = Flat();
        rows[6][10] = 'b';
        rows[5][10] = 'w';
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        SetSlot(room.Hero(), KSLOT(hitpoint), 3);
        Instance* wumpet = room.Wumpet();
        SetVar(wumpet, kv_gravity, 0);
        SetVar(wumpet, kv_y, 80 + (c.knocked ? 0 : 4)); // at rest it must already touch the block
        Instance* block = room.First("obj_brick");
        SetVar(block, kv_vspeed, c.vspeed);
        room.Step();
        EXPECT_EQ(room.Count("obj_wumpet"), c.knocked ? 0u : 1u);
        EXPECT_EQ(room.Count("obj_enemy_dead"), c.knocked ? 1u : 0u);
        EXPECT_EQ(room.Count("obj_100pts"), c.knocked ? 1u : 0u);
        EXPECT_EQ(room.Plays("snd_kick"), c.knocked ? 1 : 0);
        EXPECT_TRUE(room.PlainPlays("snd_kick")) << "priority 0, no loop";
        EXPECT_EQ(CTheGame::Slot(room.Hero(), KSLOT(hitpoint)), 3) << "no chain";
        if (c.knocked) {
            // The wumpet stands on the brick's solid piece, which stays put.
            EXPECT_EQ(Var(room.First("obj_100pts"), kv_x), 160);
            EXPECT_NEAR(Var(room.First("obj_100pts"), kv_y), 80, kNear);
            EXPECT_NEAR(Var(room.First("obj_enemy_dead"), kv_y), 80 + 16, kNear);
        }
    }
}

} // namespace
