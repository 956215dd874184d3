// Climbing a climbable area and the ninja's wall cling: half a pixel more a
// step up to 1 by the arrows, jumping off, ceilings and walls, leaving at the
// edges, the lost form and water.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-6; // speeds are kept in single precision

// Ground whose top is at 128; a climbable area over x 80 to 111 and y 16 to
// 127; what the test adds in the rows.
std::vector<std::string> Vine() {
    std::vector<std::string> rows = GroundLevel("");
    for (size_t r = 1; r < 8; ++r) rows[r][5] = rows[r][6] = 'c';
    return rows;
}

void OnTheVine(CHeroLevel& level, double x, double y) {
    SetVar(level.Hero(), kv_x, x);
    SetVar(level.Hero(), kv_y, y);
    SetVar(level.Hero(), kv_speed, 0);
    SetVar(level.Hero(), kv_gravity, 0);
    level.SetSlot(KSLOT(jumpnow), 3);
}

struct SpeedCase {
    const char* what;
    std::vector<int32_t> keys;
    double h1, v1, h2, v2; // after the first step and the second
    double direct;
};

TEST(HeroClimbing, TheArrowsClimbHalfAPixelMoreAStepUpToOne) {
    const SpeedCase cases[] = {
        {"up", {kKeyUp}, 0, -0.5, 0, -1, 1},
        {"down", {kKeyDown}, 0, 0.5, 0, 1, 1},
        {"up and down", {kKeyUp, kKeyDown}, 0, -0.5, 0, -1, 1},
        {"left", {kKeyLeft}, -0.5, 0, -1, 0, -1},
        {"left and right", {kKeyLeft, kKeyRight}, -0.5, 0, -1, 0, -1},
        {"right and up", {kKeyRight, kKeyUp}, 0.5, -0.5, 1, -1, 1},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Vine());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        OnTheVine(level, 96, 50);
        for (int32_t key : c.keys) level.Hold(key);
        level.Step();
        EXPECT_NEAR(level.Now().hspeed, c.h1, kNear);
        EXPECT_NEAR(level.Now().vspeed, c.v1, kNear);
        level.Step();
        EXPECT_NEAR(level.Now().hspeed, c.h2, kNear);
        EXPECT_NEAR(level.Now().vspeed, c.v2, kNear);
        EXPECT_EQ(level.Slot(KSLOT(direct)), c.direct);
        EXPECT_EQ(level.Now().jumpnow, 3);
        for (int32_t key : c.keys) level.Release(key);
        level.Step();
        EXPECT_EQ(level.Now().hspeed, 0) << "let go, the hero stops at once";
        EXPECT_EQ(level.Now().vspeed, 0);
    }
}

// The jump keeps the climbing speed sideways; outside the area it is
// cancelled but its speed stays, and the hero falls with no jump held.
TEST(HeroClimbing, JumpingOff) {
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        CHeroLevel level(Vine());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        OnTheVine(level, inside ? 96 : 117, 50); // at 117 the box begins at 112, past the area
        level.SetSlot(KSLOT(isduck), 1);
        level.SetSlot(KSLOT(stompstyle), 1);
        level.Hold(kKeyRight);
        level.Press(kKeyShift, 3);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, -3.75, kNear);
        EXPECT_NEAR(level.Now().hspeed, 0.5, kNear);
        EXPECT_EQ(level.Now().jumpnow, inside ? 2 : 0);
        EXPECT_EQ(level.Now().word, inside ? 1 : 0);
        EXPECT_EQ(level.Plays("snd_jump"), 1u);
        EXPECT_EQ(level.Slot(KSLOT(isduck)), 0);
        EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 0);
        level.Step();
        EXPECT_EQ(level.Now().jumpnow, 2) << "the walking movement has him in the air";
        EXPECT_EQ(level.Now().word, inside ? 1 : 0);
    }
}

// A solid above stops the climb with the held part of any jump over; one
// beside it stops him and pushes his edge out of it.
TEST(HeroClimbing, CeilingsAndWalls) {
    std::vector<std::string> rows = Vine();
    rows[2][5] = '#'; // over x 80 to 95, y 32 to 47
    for (size_t r = 4; r < 8; ++r) rows[r][7] = '#'; // x 112 on, y 64 to 127
    const struct {
        const char* what;
        double x, y;
        int32_t key;
        double hspeed, vspeed, word, xAfter;
    } cases[] = {
        {"up under the solid", 88, 43, kKeyUp, 0, 0, 2, 88},
        {"right beside the wall", 107, 80, kKeyRight, 0, 0, 0, 107},
        {"right, into the wall", 109, 80, kKeyRight, 0, 0, 0, 107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(rows);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        OnTheVine(level, c.x, c.y);
        level.Hold(c.key);
        level.Step();
        EXPECT_NEAR(level.Now().hspeed, c.hspeed, kNear);
        EXPECT_NEAR(level.Now().vspeed, c.vspeed, kNear);
        EXPECT_EQ(level.Now().word, c.word);
        EXPECT_NEAR(level.Now().x, c.xAfter, kNear);
        EXPECT_EQ(level.Now().jumpnow, 3);
    }
}

// Climbing off the side of the area gives the hero back to walking, which
// drops him to the ground.
TEST(HeroClimbing, LeavingTheAreaAtItsEdge) {
    CHeroLevel level(Vine());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    OnTheVine(level, 112, 60);
    level.Hold(kKeyRight);
    int32_t steps = 0;
    for (; steps < 20 && level.Now().jumpnow == 3; ++steps) level.Step();
    EXPECT_EQ(level.Now().word, 0);
    EXPECT_GT(level.Builtin(kv_bbox_left), 111) << "clear of the area";
    level.Release(kKeyRight);
    for (int32_t i = 0; i < 60 && level.Now().y < 96; ++i) level.Step();
    level.Step();
    EXPECT_EQ(level.Now().y, 96);
    EXPECT_LT(level.Now().jumpnow, 2);
}

// ------------------------------------------------------------ the wall cling

// Ground at 128 and a wall over x 64 to 79 from y 48 down; water beside
// its foot from y 80.
std::vector<std::string> Wall() {
    std::vector<std::string> rows = GroundLevel("....#", "....#");
    for (size_t r = 3; r < 6; ++r) rows[r][4] = '#';
    for (size_t r = 5; r < 8; ++r) rows[r][0] = rows[r][1] = rows[r][2] = rows[r][3] = 'w';
    rows[6][10] = 'p'; // the hero starts right of the wall
    return rows;
}

// Clinging facing right, the box's right edge against the wall.
void Clinging(CHeroLevel& level, double y) {
    SetVar(level.Hero(), kv_x, 59);
    SetVar(level.Hero(), kv_y, y);
    SetVar(level.Hero(), kv_speed, 0);
    SetVar(level.Hero(), kv_gravity, 0);
    level.SetSlot(KSLOT(jumpnow), 4);
    level.SetSlot(KSLOT(direct), 1);
}

TEST(HeroWallCling, OnlyUpAndDownMoveTheHero) {
    const SpeedCase cases[] = {
        {"up", {kKeyUp}, 0, -0.5, 0, -1, 1},
        {"down", {kKeyDown}, 0, 0.5, 0, 1, 1},
        {"up and down", {kKeyUp, kKeyDown}, 0, -0.5, 0, -1, 1},
        {"away from the wall", {kKeyLeft}, 0, 0, 0, 0, 1},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Wall(), {}, 11);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Clinging(level, 40);
        for (int32_t key : c.keys) level.Hold(key);
        level.Step();
        EXPECT_NEAR(level.Now().hspeed, c.h1, kNear);
        EXPECT_NEAR(level.Now().vspeed, c.v1, kNear);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, c.v2, kNear);
        EXPECT_EQ(level.Slot(KSLOT(direct)), c.direct);
        EXPECT_EQ(level.Now().jumpnow, 4);
        for (int32_t key : c.keys) level.Release(key);
        level.Step();
        EXPECT_EQ(level.Now().vspeed, 0);
    }
}

TEST(HeroWallCling, TheWallJumpPushesAwayAndTurns) {
    CHeroLevel level(Wall(), {}, 11);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Clinging(level, 40);
    level.SetSlot(KSLOT(stompstyle), 1);
    level.Press(kKeyShift);
    level.Step();
    EXPECT_NEAR(level.Now().vspeed, -3.75, kNear);
    EXPECT_NEAR(level.Now().hspeed, -1.5, kNear);
    EXPECT_EQ(level.Slot(KSLOT(direct)), -1);
    EXPECT_EQ(level.Now().jumpnow, 2);
    EXPECT_EQ(level.Now().word, 1);
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 0);
    EXPECT_EQ(level.Plays("snd_jump"), 1u);
}

// Past the top of the wall the hero lets go and falls with full gravity;
// having lost the ninja form he drops with the speeds he had.
TEST(HeroWallCling, TheWallsEndAndALostFormLetGo) {
    {
        CHeroLevel level(Wall(), {}, 11);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Clinging(level, 22);
        level.Hold(kKeyUp);
        for (int32_t i = 0; i < 10 && level.Now().jumpnow == 4; ++i) level.Step();
        EXPECT_EQ(level.Now().jumpnow, 2);
        EXPECT_EQ(level.Now().word, 0);
        // Let go at 17.5, the strip from 4 below his box's top to 1 above its
        // bottom clear of the wall's top at 48; the step still moves him.
        EXPECT_NEAR(level.Now().y, 16.5, kNear);
    }
    {
        CHeroLevel level(Wall(), {}, 11);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Clinging(level, 40);
        SetVar(level.Hero(), kv_vspeed, -1);
        SetGlobal(gvar_state, 1);
        level.Step();
        EXPECT_EQ(level.Now().jumpnow, 0);
        EXPECT_EQ(level.Now().word, 0);
        EXPECT_NEAR(level.Now().vspeed, -1, kNear);
    }
}

// By the keys alone: the ninja jumps against the wall, catches it, climbs,
// jumps off it and lands walking.
TEST(HeroWallCling, ByTheKeysOntoTheWallAndBackToTheGround) {
    std::vector<std::string> rows = GroundLevel("");
    for (size_t r = 0; r < 8; ++r) rows[r][6] = '#'; // x 96 to 111, too high to jump over
    CHeroLevel level(rows, {}, 11);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyRight);
    level.Step(30);
    level.Press(kKeyShift, 20);
    for (int32_t i = 0; i < 60 && level.Now().jumpnow != 4; ++i) level.Step();
    ASSERT_EQ(level.Now().jumpnow, 4);
    level.Release(kKeyRight);
    level.Hold(kKeyUp);
    const double y = level.Now().y;
    level.Step(5);
    EXPECT_LT(level.Now().y, y) << "climbing the wall";
    EXPECT_EQ(level.Now().jumpnow, 4);
    level.Release(kKeyUp);
    level.Press(kKeyShift);
    level.Step();
    EXPECT_EQ(level.Now().jumpnow, 2);
    EXPECT_EQ(level.Slot(KSLOT(direct)), -1);
    for (int32_t i = 0; i < 120 && level.Now().jumpnow == 2; ++i) level.Step();
    EXPECT_EQ(level.Now().y, 96) << "landed";
    level.Hold(kKeyRight);
    level.Step(50);
    EXPECT_EQ(level.Now().jumpnow, 1) << "walking back toward the wall";
    EXPECT_NEAR(level.Now().hspeed, 1.5, 1e-6);
}

// Sliding down into water the hero swims, with a splash when he enters
// from above the surface.
TEST(HeroWallCling, WaterMakesTheHeroSwim) {
    for (const double y : {50.0, 90.0}) {
        SCOPED_TRACE(y);
        CHeroLevel level(Wall(), {}, 11);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Clinging(level, y);
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(isswim)), 1);
        EXPECT_EQ(level.Now().jumpnow, 0);
        Instance* splash = level.game.First(kr_obj_smoke);
        EXPECT_EQ(splash != nullptr, y == 50);
        if (splash != nullptr) {
            EXPECT_EQ(Var(splash, kv_sprite_index), kr_spr_splash.index);
        }
    }
}

} // namespace
