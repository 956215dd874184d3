// The enemies' projectiles: the plant fire ball, the hammer and the fenna
// ball (where they leave the view, their touch on the hero, their glow,
// the hammer's arc and the fenna ball's fading drift), and the bouncing
// fire ball (its hops, walls, one-way ground and its wide reach).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;

const char* const kProjectiles[] = {"obj_plantfire", "obj_daskhammer", "obj_fennaball"};

bool Alive(double id) { return kb_instance_exists(nullptr, nullptr, id) > 0.5; }

// A projectile at (x, y) held there: its own speeds and gravity taken off.
Instance* MakeStill(CEnemyRoom& room, const char* name, double x, double y) {
    Instance* made = room.Make(name, x, y);
    SetVar(made, kv_hspeed, 0);
    SetVar(made, kv_vspeed, 0);
    SetVar(made, kv_gravity, 0);
    return made;
}

// The view's bounds: 16 pixels to its left, its right edge at 448, its
// bottom at 256, and (but for the hammer) 16 pixels above it; the bounds
// move with the view.
TEST(EnemyProjectiles, GoneOutsideTheView) {
    const struct {
        const char* what;
        double viewX, viewY, x, y;
        bool hammerStays, othersStay;
    } cases[] = {
        {"16 left of the view", 0, 0, -16, 100, true, true},
        {"further left", 0, 0, -16.5, 100, false, false},
        {"at 448", 0, 0, 448, 100, true, true},
        {"past 448", 0, 0, 448.5, 100, false, false},
        {"at 256", 0, 0, 200, 256, true, true},
        {"below 256", 0, 0, 200, 256.5, false, false},
        {"16 above", 0, 0, 200, -16, true, true},
        {"further above", 0, 0, 200, -16.5, true, false},
        {"far above", 0, 0, 200, -500, true, false},
        {"left of a view moved on", 100, 0, 83, 100, false, false},
        {"above a view moved down", 0, 40, 200, 23, true, false},
    };
    for (const auto& c : cases) {
        for (const char* name : kProjectiles) {
            CHazardRoom room(HazardField(40, 20));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << ": " << c.what);
            SetView(kv_view_xview, c.viewX);
            SetView(kv_view_yview, c.viewY);
            const double id = MakeStill(room, name, c.x, c.y)->id;
            room.Step();
            const bool hammer = std::string(name) == "obj_daskhammer";
            EXPECT_EQ(Alive(id), hammer ? c.hammerStays : c.othersStay);
        }
    }
}

// A hero who can be hurt is; the plant fire ball is spent on any touch,
// the others fly on and hurt again once he can be hurt again.
TEST(EnemyProjectiles, TouchingTheHero) {
    const struct {
        const char* name;
        double invincible;
        int32_t hurts;
        bool stays;
    } cases[] = {
        {"obj_plantfire", 0, 1, false},  {"obj_plantfire", 1, 0, false}, {"obj_daskhammer", 0, 1, true},
        {"obj_daskhammer", 1, 0, true},  {"obj_fennaball", 0, 1, true},  {"obj_fennaball", 1, 0, true},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.name << " invincible " << c.invincible);
        room.PutHero(200, 90, {.invincible = c.invincible});
        const double id = MakeStill(room, c.name, 200, 100)->id;
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        if (c.hurts > 0) {
            EXPECT_EQ(g_heroCalls.hurtBy, room.Object(c.name));
        }
        EXPECT_EQ(Alive(id), c.stays);
        if (!c.stays) continue;
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, 2 * c.hurts) << "again while he can be hurt";
    }
}

// The plant fire ball, the fenna ball and the bouncing fire ball glow red
// through a small light that follows them and goes with them; the hammer
// makes none.
TEST(EnemyProjectiles, TheFireBallsGlowRed) {
    CHazardRoom room(HazardField(40, 20));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const int32_t small = room.game.manifest.Find("sprite", "spr_smallerdark");
    ASSERT_EQ(small, 258);
    for (const char* name : {"obj_plantfire", "obj_fennaball", "obj_daskfire"}) {
        SCOPED_TRACE(name);
        Instance* ball = MakeStill(room, name, 300, 100);
        const double lightId = CTheGame::Slot(ball, KSLOT(ID));
        Instance* light = Instance_FindById(int32_t(lightId));
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->object_index, room.Object("obj_lightsource_attach"));
        EXPECT_EQ(CTheGame::Slot(light, KSLOT(myobj)), ball->id);
        EXPECT_EQ(Var(light, kv_image_blend), 255);
        EXPECT_EQ(CTheGame::Slot(light, KSLOT(lightmask)), small);
        SetVar(ball, kv_hspeed, 1);
        room.Step();
        EXPECT_EQ(Var(light, kv_x), Var(ball, kv_x)) << "it follows";
        EXPECT_EQ(Var(light, kv_y), Var(ball, kv_y));
        kb_instance_destroy(ball, nullptr);
        room.Step();
        EXPECT_FALSE(Alive(lightId)) << "and goes with it";
    }
    room.Make("obj_daskhammer", 300, 100);
    EXPECT_EQ(room.Count("obj_lightsource_attach"), 0u);
}

// The plant fire ball flies on at its plant's speeds; the hammer rises 76
// pixels in 20 steps in a spinning arc, faces the way it flies, and comes
// back down into the view from above it.
TEST(EnemyProjectiles, PlantFireFliesStraightAndTheHammerArcs) {
    CHazardRoom room(HazardField(40, 20));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* fire = room.Make("obj_plantfire", 200, 100);
    EXPECT_NEAR(Var(fire, kv_image_speed), 0.15, kNear);
    SetVar(fire, kv_hspeed, -0.5);
    SetVar(fire, kv_vspeed, 0.5);
    Instance* hammer = room.Make("obj_daskhammer", 300, 40);
    EXPECT_NEAR(Var(hammer, kv_image_speed), 0.15, kNear);
    EXPECT_NEAR(Var(hammer, kv_gravity), 0.4, kNear);
    EXPECT_NEAR(Var(hammer, kv_vspeed), -8, kNear);
    Instance* left = room.Make("obj_daskhammer", 400, 200);
    SetVar(left, kv_hspeed, -2);
    room.Step();
    EXPECT_EQ(Var(left, kv_image_xscale), -1);
    EXPECT_EQ(Var(hammer, kv_image_xscale), 1);
    room.Step(19);
    EXPECT_NEAR(Var(fire, kv_x), 190, kNear);
    EXPECT_NEAR(Var(fire, kv_y), 110, kNear);
    EXPECT_NEAR(Var(hammer, kv_y), 40 - 76, kNear) << "above the view, and still there";
    EXPECT_NEAR(Var(hammer, kv_x), 300, kNear);
    EXPECT_EQ(Var(left, kv_image_xscale), -1);
    const double id = hammer->id;
    room.Step(37);
    EXPECT_TRUE(Alive(id)) << "back in the view";
    room.Step(3);
    EXPECT_FALSE(Alive(id)) << "gone below it";
}

// The fenna ball's sideways speed fades by 0.05 a step: one spat at 60 or
// 120 degrees stops sideways after 30 steps; one at 45 or 135 keeps a small
// drift to the right, the two fading tests cancelling each other.
TEST(EnemyProjectiles, TheFennaBallsDriftFades) {
    const struct {
        double direction;
        int32_t stopsAfter; // 0: never
        double drift;
    } cases[] = {{60, 30, 0}, {120, 30, 0}, {45, 0, 3 * std::cos(M_PI / 4) - 42 * 0.05},
                 {135, 0, 0.05 - (3 * std::cos(M_PI / 4) - 42 * 0.05)}};
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(40, 20));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.direction);
        Instance* ball = room.Make("obj_fennaball", 300, 150);
        EXPECT_NEAR(Var(ball, kv_vspeed), -5, kNear);
        EXPECT_NEAR(Var(ball, kv_gravity), 0.0675, kNear);
        EXPECT_NEAR(Var(ball, kv_image_speed), 0.5, kNear);
        kb_motion_set(ball, nullptr, c.direction, 3);
        if (c.stopsAfter > 0) {
            room.Step(c.stopsAfter - 1);
            EXPECT_GT(std::fabs(Var(ball, kv_hspeed)), 0.01);
            room.Step();
            // Gravity turns its motion, leaving a trace of sideways speed.
            EXPECT_NEAR(Var(ball, kv_hspeed), 0, 1e-6);
            const double x = Var(ball, kv_x);
            room.Step(20);
            EXPECT_NEAR(Var(ball, kv_x), x, 1e-5) << "straight down";
            continue;
        }
        room.Step(60);
        EXPECT_NEAR(Var(ball, kv_hspeed), c.drift, kNear);
        const double x = Var(ball, kv_x);
        room.Step(10);
        EXPECT_NEAR(Var(ball, kv_x) - x, 10 * c.drift, 1e-3) << "to the right";
    }
}

// Ground whose top is at 240, the fire ball thrown right at 3 a step from
// x 32 standing on it.
std::vector<std::string> FireBallField(char wall) {
    std::vector<std::string> rows = HazardField(30, 16);
    // x 320 to 335, y 144 to 239: too tall to hop over. (Its ground test
    // looks 12 pixels ahead of its box, so it climbs a lower wall's face.)
    if (wall != '.')
        for (size_t r = 9; r <= 14; ++r) rows[r][20] = wall;
    return rows;
}

Instance* ThrowFireBall(CHazardRoom& room) {
    Instance* ball = room.Make("obj_daskfire", 32, 224);
    SetVar(ball, kv_hspeed, 3);
    return ball;
}

// It hops along the ground in equal hops 19.5 pixels high, at 3 a step,
// playing its sound once when thrown.
TEST(BouncingFireBall, HopsAlongTheGround) {
    CHazardRoom room(FireBallField('.'));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* ball = ThrowFireBall(room);
    EXPECT_EQ(room.Plays("snd_fireball"), 1);
    EXPECT_TRUE(room.PlainPlays("snd_fireball"));
    EXPECT_NEAR(Var(ball, kv_image_speed), 0.15, kNear);
    std::vector<double> tops; // each hop's highest point
    double y = Var(ball, kv_y), lowest = y; // lowest on the screen: the greatest y
    bool rising = false;
    for (int32_t step = 1; step <= 120; ++step) {
        room.Step();
        const double now = Var(ball, kv_y);
        if (rising && now >= y) tops.push_back(y);
        rising = now < y;
        y = now;
        lowest = std::max(lowest, now);
        ASSERT_NEAR(Var(ball, kv_x), 32 + 3 * step, kNear);
    }
    ASSERT_GE(tops.size(), 4u);
    for (double top : tops) EXPECT_NEAR(top, 224 - 19.5, kNear);
    EXPECT_NEAR(lowest, 224, kNear) << "never into the ground";
}

// A wall ahead pops it with a bump and a puff of smoke; one-way ground is
// no wall, and the ball goes on through it.
TEST(BouncingFireBall, PopsAtAWallButPassesOneWayGround) {
    for (const char wall : {'#', '='}) {
        CHazardRoom room(FireBallField(wall));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(wall);
        const double id = ThrowFireBall(room)->id;
        double x = 0, y = 0;
        for (int32_t step = 0; step < 130 && Alive(id); ++step) {
            x = Var(Instance_FindById(int32_t(id)), kv_x);
            y = Var(Instance_FindById(int32_t(id)), kv_y);
            room.Step();
        }
        if (wall == '=') {
            EXPECT_GT(x, 400) << "through it";
            EXPECT_EQ(room.Plays("snd_bump"), 0);
            continue;
        }
        EXPECT_FALSE(Alive(id));
        EXPECT_NEAR(x, 317, kNear) << "gone as it would reach the wall";
        EXPECT_EQ(room.Plays("snd_bump"), 1);
        EXPECT_TRUE(room.PlainPlays("snd_bump"));
        ASSERT_EQ(room.Count("obj_smoke"), 1u);
        EXPECT_EQ(Var(room.First("obj_smoke"), kv_x), x - 8);
        EXPECT_EQ(Var(room.First("obj_smoke"), kv_y), y);
    }
}

// Its reach, 12 pixels to its left, 11 to its right and from 2 to 15 below
// its y, is wider than its box and spares no hero: whoever is in it is
// hurt and the ball is gone.
TEST(BouncingFireBall, ItsReachHurtsEvenAnUnhurtableHero) {
    const struct {
        const char* what;
        double dx, dy; // the ball's x, y from the hero's box: its right, bottom, left or top edge
        bool reaches;
    } cases[] = {
        {"hero's right edge 12 left of it", 12, 0, true},
        {"13 left of it", 13, 0, false},
        {"hero's left edge 11 right of it", -11, 0, true},
        {"12 right of it", -12, 0, false},
        {"hero's bottom 2 below its y", 0, -2, true},
        {"1 below its y", 0, -1, false},
        {"hero's top 15 below its y", 0, -15, true},
        {"16 below its y", 0, -16, false},
    };
    for (const auto& c : cases) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        room.PutHero(200, 100, {.invincible = 1});
        Instance* hero = room.Hero();
        double x = 200, y = 100;
        if (c.dx > 0) x = Var(hero, kv_bbox_right) + c.dx;
        if (c.dx < 0) x = Var(hero, kv_bbox_left) + c.dx;
        if (c.dy == -2 || c.dy == -1) y = Var(hero, kv_bbox_bottom) + c.dy;
        if (c.dy <= -15) y = Var(hero, kv_bbox_top) + c.dy;
        if (c.dx != 0) y = Var(hero, kv_bbox_top);
        const double id = MakeStill(room, "obj_daskfire", x, y)->id;
        room.Step();
        EXPECT_EQ(g_heroCalls.hurts, c.reaches ? 1 : 0);
        EXPECT_EQ(Alive(id), !c.reaches);
    }
}

// Popping at a wall does not end its step: a hero in its reach is still hurt.
TEST(BouncingFireBall, APopAtAWallStillHurtsTheHeroInReach) {
    std::vector<std::string> rows = HazardField(30, 16);
    rows[6][13] = '#'; // x 208 to 223, y 96 to 111
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.PutHero(196, 90, {.invincible = 1});
    Instance* ball = MakeStill(room, "obj_daskfire", 206, 94);
    SetVar(ball, kv_hspeed, 3);
    room.Step();
    EXPECT_EQ(room.Plays("snd_bump"), 1);
    EXPECT_EQ(room.Count("obj_smoke"), 1u);
    EXPECT_EQ(g_heroCalls.hurts, 1);
    EXPECT_EQ(room.Count("obj_daskfire"), 0u);
}

}  // namespace
