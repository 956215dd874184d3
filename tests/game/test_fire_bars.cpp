// The fire bars: the sense their placement gives, the chain made at room
// start, the balls' turning at 1.7925 degrees a step on circles about 8 k
// pixels round the pivot after 1, 60 and 600 steps, and what burns the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kTurn = 1.7925;

// The balls of the bar at (x, y), by their start above it (k = 1 nearest).
std::vector<Instance*> Chain(CHazardRoom& room, double x, double y, int32_t balls) {
    std::vector<Instance*> chain(size_t(balls), nullptr);
    for (Instance* ball : room.All("obj_firebarball"))
        for (int32_t k = 1; k <= balls; ++k)
            if (Var(ball, kv_xstart) == x && Var(ball, kv_ystart) == y - 8 * k) chain[size_t(k - 1)] = ball;
    return chain;
}

// Ball k's heading after n steps, in degrees: right (sense 1) or left at
// first, turned by the sense every step.
double Heading(double sense, int64_t n) { return (sense > 0 ? 0 : 180) - sense * kTurn * double(n); }

// Where ball k of a bar at the pivot is after n steps: each step turns its
// heading, then it moves 0.25 k along it.
void Expected(double pivotX, double pivotY, int32_t k, double sense, int64_t n, double& x, double& y) {
    x = pivotX;
    y = pivotY - 8 * k;
    for (int64_t i = 1; i <= n; ++i) {
        const double heading = Heading(sense, i) * std::numbers::pi / 180;
        x += 0.25 * k * std::cos(heading);
        y -= 0.25 * k * std::sin(heading);
    }
}

// A bar on the 32 x 16 grid turns clockwise (sense 1), any other
// anticlockwise; made during play it makes no chain.
TEST(FireBars, ThePlacementGivesTheSense) {
    const struct {
        double x, y, ready;
    } cases[] = {{64, 32, 1}, {48, 32, -1}, {64, 40, -1}, {96, 48, 1}};
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    for (const char* name : {"obj_firebar", "obj_firebar_large"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " at " << c.x << ", " << c.y);
            Instance* bar = room.Make(name, c.x, c.y);
            EXPECT_EQ(CTheGame::Slot(bar, KSLOT(ready)), c.ready);
            EXPECT_EQ(Var(bar, kv_image_speed), 0.5);
        }
    }
    room.Step(30);
    EXPECT_EQ(room.Count("obj_firebarball"), 0u) << "no chain but at room start";
}

// Placed in the room, the small bar clockwise and the large one
// anticlockwise, each turns its own straight chain of 5 or 10 balls: ball k
// at 0.25 k a step, heading turned 1.7925 degrees a step, about 7.99 k from
// the pivot, after 1, 60 and 600 steps alike.
TEST(FireBars, TheChainsTurnAtTheirRadiiAndRate) {
    std::vector<std::string> rows = HazardField(30, 14);
    rows[6][4] = 'f';  // (64, 96): on the grid, clockwise
    rows[6][15] = 'F'; // (240, 96): off it, anticlockwise
    CHazardRoom room(rows, {{'f', "obj_firebar"}, {'F', "obj_firebar_large"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.PutHero(440, 16);
    const struct {
        double x, y, sense;
        int32_t balls;
    } bars[] = {{64, 96, 1, 5}, {240, 96, -1, 10}};
    ASSERT_EQ(room.Count("obj_firebarball"), 15u);
    for (const auto& bar : bars) {
        const std::vector<Instance*> chain = Chain(room, bar.x, bar.y, bar.balls);
        for (int32_t k = 1; k <= bar.balls; ++k) {
            Instance* ball = chain[size_t(k - 1)];
            ASSERT_NE(ball, nullptr) << "ball " << k;
            EXPECT_EQ(Var(ball, kv_hspeed), 0.25 * k * bar.sense);
            EXPECT_EQ(CTheGame::Slot(ball, KSLOT(ready)), bar.sense);
        }
    }
    int64_t now = 0;
    for (const int64_t mark : {1, 60, 600}) {
        room.Step(mark - now);
        now = mark;
        for (const auto& bar : bars) {
            const std::vector<Instance*> chain = Chain(room, bar.x, bar.y, bar.balls);
            for (int32_t k = 1; k <= bar.balls; ++k) {
                SCOPED_TRACE(testing::Message() << "bar at " << bar.x << ", ball " << k << ", step " << mark);
                Instance* ball = chain[size_t(k - 1)];
                double x = 0, y = 0;
                Expected(bar.x, bar.y, k, bar.sense, mark, x, y);
                EXPECT_NEAR(Var(ball, kv_x), x, 0.01);
                EXPECT_NEAR(Var(ball, kv_y), y, 0.01);
                EXPECT_NEAR(Var(ball, kv_speed), 0.25 * k, 1e-5);
                // Its heading is worked out again from its speeds, kept in single
                // precision, so it strays by a few thousandths of a degree.
                EXPECT_NEAR(std::remainder(Var(ball, kv_direction) - Heading(bar.sense, mark), 360), 0, 5e-3);
                const double radius = std::hypot(Var(ball, kv_x) - bar.x, Var(ball, kv_y) - bar.y);
                EXPECT_NEAR(radius, 7.99 * k, 0.13 * k);
            }
            // One straight bar through the pivot: the outermost ball's
            // heading from the pivot is the innermost one's.
            const double inner = std::atan2(Var(chain[0], kv_y) - bar.y, Var(chain[0], kv_x) - bar.x);
            const double outer = std::atan2(Var(chain.back(), kv_y) - bar.y, Var(chain.back(), kv_x) - bar.x);
            EXPECT_NEAR(std::remainder(inner - outer, 2 * std::numbers::pi), 0, 0.02) << "step " << mark;
        }
    }
    EXPECT_EQ(g_heroCalls.hurts, 0) << "the hero stands clear of both chains";
}

// The first step of each sense: the top ball right of the pivot for sense 1.
TEST(FireBars, ClockwiseMeansTheTopGoesRightFirst) {
    std::vector<std::string> rows = HazardField(30, 14);
    rows[6][4] = 'f';
    rows[6][15] = 'f';
    CHazardRoom room(rows, {{'f', "obj_firebar"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Step(10);
    EXPECT_GT(Var(Chain(room, 64, 96, 5)[4], kv_x), 64);
    EXPECT_LT(Var(Chain(room, 240, 96, 5)[4], kv_x), 240);
}

// Each ball burns a hero who can be hurt, every step it touches him, and
// goes on; the pivot does nothing.
TEST(FireBars, TheBallsBurnThePivotDoesNot) {
    const struct {
        const char* what;
        const char* touched;
        double invincible;
        int32_t hurts;
    } cases[] = {
        {"a ball", "obj_firebarball", 0, 3},
        {"a ball, invincible", "obj_firebarball", 1, 0},
        {"the pivot", "obj_firebar", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHazardRoom room(HazardField(20, 12));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* touched = room.Make(c.touched, 160, 96);
        const int32_t id = touched->id;
        room.PutHero(160, 90, {.invincible = c.invincible});
        room.Step(3);
        EXPECT_EQ(g_heroCalls.hurts, c.hurts);
        if (c.hurts > 0) {
            EXPECT_EQ(g_heroCalls.hurtBy, room.Object("obj_firebarball"));
        }
        EXPECT_NE(Instance_FindById(id), nullptr);
    }
}

// No killer, star power or a projectile included, touches a ball, and the
// camera's culling leaves them be: they are no enemies.
TEST(FireBars, NoKillerTouchesTheBalls) {
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const int32_t ball = room.Make("obj_firebarball", 160, 96)->id;
    for (const KillerStub& k : KillerStubs()) room.MakeKiller(k, 160, 100);
    room.Step();
    EXPECT_NE(Instance_FindById(ball), nullptr);
    EXPECT_EQ(room.game.manifest.objects[size_t(room.Object("obj_firebarball"))].parent, "");
    EXPECT_EQ(room.game.manifest.objects[size_t(room.Object("obj_firebar"))].parent, "");
}

} // namespace
