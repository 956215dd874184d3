// The jumping pipe plant (its leap and float, the wait when the hero is
// close) and the two fire-spitting pipe plants (their cycle, their shots,
// the frame they pick by where the hero is); what touching them does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HazardTestKit.h"

namespace {

constexpr double kNear = 1e-4;
constexpr double kStartX = 240, kStartY = 96;

double OutBy(Instance* plant, double way) { return (Var(plant, kv_y) - Var(plant, kv_ystart)) * way; }

struct Mark {
    int64_t step;
    double out;
};

// Steps on to each mark, counting from the plant's making (now: the steps
// made since), and looks how far the plant is out.
void FollowMarks(CHazardRoom& room, Instance* plant, double way, const std::vector<Mark>& marks, int64_t& now) {
    for (const Mark& mark : marks) {
        room.Step(mark.step - now);
        now = mark.step;
        EXPECT_NEAR(OutBy(plant, way), mark.out, kNear) << "step " << mark.step;
    }
}

// With the hero away: 80 steps hidden, 40 rising at 3, floating back at 1
// for 119 and snapped home, then 79 hidden: 238 a cycle. It rises on its
// first frame and bites on the way down.
TEST(JumpingPipePlant, LeapsAndFloatsBack) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* plant = room.Make("obj_jumptasquel", kStartX, kStartY);
    EXPECT_EQ(Var(plant, kv_depth), 10);
    EXPECT_EQ(Var(plant, kv_image_speed), 0);
    int64_t now = 0;
    FollowMarks(room, plant, -1, {{79, 0}, {80, 3}, {119, 120}}, now);
    EXPECT_EQ(Var(plant, kv_image_speed), 0);
    EXPECT_EQ(Var(plant, kv_image_index), 0);
    FollowMarks(room, plant, -1, {{120, 119}, {238, 1}, {239, 0}}, now);
    EXPECT_NEAR(Var(plant, kv_image_speed), 0.15, kNear) << "its frames still cycle in the pipe";
    FollowMarks(room, plant, -1, {{317, 0}, {318, 3}}, now);
    EXPECT_EQ(Var(plant, kv_image_speed), 0) << "and stop at the next jump";
    room.Step(239 + 5 * 238 - 318);
    EXPECT_EQ(Var(plant, kv_y), kStartY) << "home exactly, cycle after cycle";
    EXPECT_EQ(Var(plant, kv_vspeed), 0);
}

// A hero within 32 pixels of its x when it is due holds the jump for 80
// steps, though he walks away at once; with no hero it never jumps.
TEST(JumpingPipePlant, TheHeroByThePipeHoldsItFor80Steps) {
    {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* plant = room.Make("obj_jumptasquel", kStartX, kStartY);
        room.PutHero(kStartX + 31, 16);
        int64_t now = 0;
        FollowMarks(room, plant, -1, {{80, 0}}, now);
        room.PutHero(16, 16);
        FollowMarks(room, plant, -1, {{81, 0}, {159, 0}, {160, 3}}, now);
    }
    std::vector<std::string> rows = HazardField(30, 16);
    rows[1][1] = '.';
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* plant = room.Make("obj_jumptasquel", kStartX, kStartY);
    room.Step(600);
    EXPECT_EQ(OutBy(plant, -1), 0);
}

struct FireMember {
    const char* name;
    double way, spitY;
    double frames[4][2]; // idle, spitting: right below, right above, left below, left above
};
const FireMember kFire[] = {
    {"obj_firetasquel", -1, 1, {{4, 5}, {6, 7}, {3, 2}, {1, 0}}},
    {"obj_firetasquel_down", 1, 15, {{6, 7}, {4, 5}, {1, 0}, {3, 2}}},
};

// The hero's place by quarter, far enough from the pipe, above or below
// either plant when it is out.
struct Quarter {
    const char* what;
    double heroX, heroY;
    double hspeed, vspeed; // a shot towards him
};
const Quarter kQuarters[] = {
    {"right and below", kStartX + 100, 200, 0.5, 0.5},
    {"right and above", kStartX + 100, 16, 0.5, -0.5},
    {"left and below", kStartX - 100, 200, -0.5, 0.5},
    {"left and above", kStartX - 100, 16, -0.5, -0.5},
};

// Hidden 139 steps (140 after creation), rising 45 at 0.75, out 129 with
// its shots 59 and 118 steps after it stopped, sinking 46 to 0.75 past its
// start and snapped back: 359 a cycle.
TEST(FirePipePlants, TheCycleAndItsTwoShots) {
    for (const FireMember& m : kFire) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(m.name);
        Instance* plant = room.Make(m.name, kStartX, kStartY);
        EXPECT_EQ(Var(plant, kv_depth), 10);
        EXPECT_EQ(Var(plant, kv_image_speed), 0);
        int64_t now = 0;
        FollowMarks(room, plant, m.way, {{139, 0}, {140, 0.75}, {184, 33.75}, {185, 33.75}, {243, 33.75}}, now);
        EXPECT_EQ(room.Count("obj_plantfire"), 0u);
        FollowMarks(room, plant, m.way, {{244, 33.75}}, now);
        ASSERT_EQ(room.Count("obj_plantfire"), 1u) << "step 244";
        // The hero is left of and above the plant: the ball goes up and left,
        // a step on its way already.
        Instance* first = room.First("obj_plantfire");
        EXPECT_EQ(CTheGame::Slot(plant, KSLOT(ID)), first->id);
        EXPECT_NEAR(Var(first, kv_x), kStartX - 0.5, kNear);
        EXPECT_NEAR(Var(first, kv_y), kStartY + m.way * 33.75 + m.spitY - 0.5, kNear);
        FollowMarks(room, plant, m.way, {{302, 33.75}}, now);
        EXPECT_EQ(room.Count("obj_plantfire"), 1u) << "step 302";
        FollowMarks(room, plant, m.way, {{303, 33.75}}, now);
        EXPECT_EQ(room.Count("obj_plantfire"), 2u) << "step 303";
        FollowMarks(room, plant, m.way, {{313, 33.75}, {314, 33}, {359, -0.75}, {360, 0}, {498, 0}, {499, 0.75}}, now);
    }
}

// Each shot flies at 45 degrees into the hero's quarter, by the frame the
// plant turned to; while its ball is over it the plant shows the spitting
// frame of that quarter, and the idle one once the ball has gone.
TEST(FirePipePlants, ShotsGoTowardsTheHero) {
    for (const FireMember& m : kFire) {
        for (int32_t q = 0; q < 4; ++q) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << m.name << ": " << kQuarters[q].what);
            room.PutHero(kQuarters[q].heroX, kQuarters[q].heroY);
            Instance* plant = room.Make(m.name, kStartX, kStartY);
            room.Step(243);
            EXPECT_EQ(Var(plant, kv_image_index), m.frames[q][0]);
            room.Step();
            ASSERT_EQ(room.Count("obj_plantfire"), 1u);
            Instance* ball = room.First("obj_plantfire");
            EXPECT_EQ(Var(ball, kv_hspeed), kQuarters[q].hspeed);
            EXPECT_EQ(Var(ball, kv_vspeed), kQuarters[q].vspeed);
            EXPECT_EQ(Var(plant, kv_image_index), m.frames[q][1]) << "spitting";
            room.Step(30);
            EXPECT_EQ(Var(plant, kv_image_index), m.frames[q][0]) << "idle again";
        }
    }
}

// The frame follows the hero in every phase, hidden too; any plant's fire
// ball over it shows the spitting frame; on the hero's column or row the
// frame stays as it was, and with no hero it is 1.
TEST(FirePipePlants, TheFrameByTheHerosPlace) {
    for (const FireMember& m : kFire) {
        CHazardRoom room(HazardField(30, 16));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(m.name);
        Instance* plant = room.Make(m.name, kStartX, kStartY);
        for (int32_t q = 0; q < 4; ++q) {
            SCOPED_TRACE(kQuarters[q].what);
            room.PutHero(kQuarters[q].heroX, kQuarters[q].heroY);
            room.Step();
            EXPECT_EQ(Var(plant, kv_image_index), m.frames[q][0]);
            Instance* passing = room.Make("obj_plantfire", kStartX, kStartY + 8);
            room.Step();
            EXPECT_EQ(Var(plant, kv_image_index), m.frames[q][1]);
            kb_instance_destroy(passing, nullptr);
        }
        room.PutHero(kStartX, 200);
        room.Step();
        EXPECT_EQ(Var(plant, kv_image_index), m.frames[3][1]) << "on its column: as it was";
        room.PutHero(kStartX + 100, kStartY);
        room.Step();
        EXPECT_EQ(Var(plant, kv_image_index), m.frames[3][1]) << "on its row";
        kb_instance_destroy(room.Hero(), nullptr);
        room.Step();
        EXPECT_EQ(Var(plant, kv_image_index), 1) << "no hero";
    }
}

// The downward plant draws its picture upside down under its rounded y + 32.
TEST(FirePipePlants, TheDownwardPlantIsDrawnUpsideDown) {
    CHazardRoom room(HazardField(30, 16));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* down = room.Make("obj_firetasquel_down", kStartX, 96.6);
    room.Make("obj_firetasquel", kStartX + 64, kStartY);
    CSpriteExtSpy spy;
    room.Step();
    const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_firetasquel_down"));
    ASSERT_EQ(drawn.size(), 1u);
    const double expected[] = {Var(down, kv_sprite_index), Var(down, kv_image_index), kStartX, 97 + 32, 1, -1, 0,
                               16777215, 1};
    ASSERT_EQ(drawn[0].args.size(), 9u);
    for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(drawn[0].args[i], expected[i], kNear) << "argument " << i;
    EXPECT_TRUE(spy.Of(room.Object("obj_firetasquel")).empty()) << "the upward one is drawn plainly";
}

// At its start position the plant can be neither touched nor stomped; out
// of its pipe it hurts, and a spin jump bounces off it unless the hero rides
// the shoe. A rising block kills it, in or out.
TEST(ShootingPlants, TouchedOnlyOutOfThePipe) {
    const char* const plants[] = {"obj_jumptasquel", "obj_firetasquel", "obj_firetasquel_down"};
    const struct {
        const char* what;
        double outBy;
        HeroStub hero;
        double heroAbove; // how far above the plant's y - 27
        int32_t hurts, bounces;
    } cases[] = {
        {"hidden, walked into", 0, {}, -10, 0, 0},
        {"hidden, spin-stomped", 0, {.stompstyle = 1}, 1, 0, 0},
        {"out, walked into", 10, {}, -10, 1, 0},
        {"out, stomped", 10, {}, 1, 1, 0},
        {"out, spin-stomped", 10, {.stompstyle = 1}, 1, 0, 1},
    };
    for (const char* name : plants) {
        for (const auto& c : cases) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << ": " << c.what);
            Instance* plant = room.Make(name, kStartX, kStartY);
            SetVar(plant, kv_y, kStartY - c.outBy);
            room.PutHero(kStartX, kStartY - c.outBy - 27 - c.heroAbove, c.hero);
            room.Step();
            EXPECT_EQ(g_heroCalls.hurts, c.hurts);
            EXPECT_EQ(g_heroCalls.bounces, c.bounces);
            EXPECT_EQ(room.Count(name), 1u);
        }
        for (const double outBy : {0.0, 10.0}) {
            CHazardRoom room(HazardField(30, 16));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            SCOPED_TRACE(testing::Message() << name << " bumped, out by " << outBy);
            Instance* plant = room.Make(name, kStartX, kStartY);
            SetVar(plant, kv_y, kStartY - outBy);
            room.Make("obj_brick", kStartX - 8, kStartY - outBy + 4);
            SetVar(room.First("obj_brick"), kv_vspeed, -2);
            room.Step();
            EXPECT_EQ(room.Count(name), 0u);
            EXPECT_EQ(room.Count("obj_100pts"), 1u);
            EXPECT_EQ(room.Plays("snd_kick"), 1);
        }
    }
}

}  // namespace
