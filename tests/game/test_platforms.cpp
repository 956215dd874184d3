// The platforms, the moving pipe and the bouncer under the real hero: the
// moving platform and pipe steered by the direction markers and carrying
// the hero who stands on them (and what he carries), the falling platform's
// fall and return, the pipe's push and lift, and the bouncer's window.
#include <gtest/gtest.h>

#include <cmath>

#include "CarryTestKit.h"
#include "GadgetTestKit.h"

void kls_Object_obj_movingpipe_Step_2(Instance* self, Instance* other);

namespace {

constexpr double kNear = 1e-6;
constexpr double kPush = 0.0324;

// A moving platform at (64, 80) on a right marker, a left marker at 240.
std::vector<std::string> PlatformRows(const std::string& row5 = "....M>.........<", std::vector<std::string> more = {}) {
    std::vector<std::string> above(6);
    for (size_t i = 0; i < more.size() && i < 5; ++i) above[i] = more[i];
    above[5] = row5;
    return GadgetRows(above);
}

// The platform speeds up by 0.0324 a step while it overlaps the right
// marker, keeps its speed exactly between the markers, and the left marker
// turns it back: it swings between them.
TEST(MovingPlatform, TheMarkersSwingItBackAndForth) {
    CGadgetLevel level(PlatformRows());
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    Instance* platform = level.First("obj_platform_moving");
    std::vector<double> speeds, xs;
    for (int32_t i = 0; i < 1200; ++i) {
        level.Step();
        speeds.push_back(Var(platform, kv_hspeed));
        xs.push_back(Var(platform, kv_x));
    }
    EXPECT_NEAR(speeds[0], kPush, kNear);
    EXPECT_NEAR(speeds[1], 2 * kPush, kNear);
    // Off the marker once its box has passed 95.
    size_t free = 0;
    while (xs[free] <= 95) ++free;
    const double coast = speeds[free];
    for (size_t i = free; xs[i] + 47 < 240; ++i) ASSERT_EQ(speeds[i], coast) << "step " << i;
    EXPECT_LT(*std::max_element(xs.begin(), xs.end()), 256) << "turned back before it passed the left marker";
    const double lowest = *std::min_element(speeds.begin(), speeds.end());
    EXPECT_NEAR(lowest, -coast, kPush) << "back with the speed it had";
    EXPECT_LT(*std::min_element(xs.begin() + 400, xs.end()), 95) << "back over the right marker";
}

// A platform touching no marker stays where it is.
TEST(MovingPlatform, WithoutAMarkerItStaysPut) {
    CGadgetLevel level(PlatformRows("....M"));
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    level.Step(50);
    EXPECT_EQ(Var(level.First("obj_platform_moving"), kv_x), 64);
    EXPECT_EQ(Var(level.First("obj_platform_moving"), kv_hspeed), 0);
}

// Standing on it, the hero rides along at its speed, on its top, and so
// does the key in his hands; a wall in his way holds him back while the
// platform slides on under him.
TEST(MovingPlatform, ItCarriesTheHeroAndWhatHeCarriesUntilAWallStopsHim) {
    CGadgetLevel level(PlatformRows("....M>..........<", {"", "", "", "...........#", "...........#"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* platform = level.First("obj_platform_moving");
    level.Put(72, 80 - 32);
    Instance* key = level.Make("obj_key", 72, 80 - 16);
    ASSERT_TRUE(PickUp(level.game));
    int32_t carried = 0;
    for (int32_t i = 0; i < 400 && level.Builtin(kv_bbox_right) + 1 < 176; ++i) {
        const double x = level.Now().x;
        level.Step();
        // By the speed of the end step, the markers' push of the step in.
        ASSERT_NEAR(level.Now().x - x, Var(platform, kv_hspeed), 1e-3) << "step " << i;
        ASSERT_EQ(level.Now().y, Var(platform, kv_y) - 32);
        ASSERT_EQ(Var(key, kv_x), level.Now().x + 2) << "in his hands";
        ++carried;
    }
    EXPECT_GT(carried, 50);
    const double heldAt = level.Now().x;
    level.Step(5);
    EXPECT_GT(Var(platform, kv_hspeed), 0);
    EXPECT_NEAR(level.Now().x, heldAt, 1) << "held by the wall";
    EXPECT_EQ(level.Now().y, Var(platform, kv_y) - 32) << "still on its top";
}

// A jumping hero is not carried: his x keeps to his own speed.
TEST(MovingPlatform, AJumpingHeroIsNotCarried) {
    CGadgetLevel level(PlatformRows());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Put(72, 80 - 32);
    level.Step(30);
    ASSERT_GT(Var(level.First("obj_platform_moving"), kv_hspeed), 0);
    level.Press(kKeyShift, 5);
    level.StepUntil([&] { return level.Now().jumpnow == 2; }, 5);
    const double x = level.Now().x;
    level.Step(4);
    EXPECT_EQ(level.Now().x, x);
}

// Steered down and back up, it takes the hero down and up with its top.
TEST(MovingPlatform, UpAndDownTheHeroStaysOnItsTop) {
    CGadgetLevel level(GadgetRows({"", "", "....MV", "", "", "", ".....A"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* platform = level.First("obj_platform_moving");
    level.Put(72, Var(platform, kv_y) - 32);
    double lowest = 0;
    for (int32_t i = 0; i < 300; ++i) {
        level.Step();
        ASSERT_EQ(level.Now().y, Var(platform, kv_y) - 32) << "step " << i;
        lowest = std::max(lowest, Var(platform, kv_y));
    }
    EXPECT_GT(lowest, 64) << "down past the down marker";
}

bool Falls(Instance* platform) { return Var(platform, kv_gravity) > 0; }

// Landed on, the falling platform waits 15 steps, falls at gravity 0.05 up to
// 1.5 a step with the hero on its top, leaves the room, and comes back at its
// start only once that spot is out of view.
TEST(FallingPlatform, ItFallsFifteenStepsAfterTheLandingAndComesBackOutOfView) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "....F"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* platform = level.First("obj_platform_falling");
    level.Put(88, 80 - 32 - 4);
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(platform, KSLOT(ready)) == 1; }, 20), 0);
    EXPECT_EQ(level.StepUntil([&] { return Falls(platform); }, 30), 15);
    EXPECT_NEAR(Var(platform, kv_gravity), 0.05, kNear);
    // Snapped onto its top while the hero's own ground contact holds; once
    // it falls faster than his landing follows, he keeps dropping onto it.
    double fastest = 0;
    for (int32_t i = 0; i < 40; ++i) {
        level.Step();
        ASSERT_NEAR(level.Now().y, Var(platform, kv_y) - 32, 5) << "carried down, step " << i;
        fastest = std::max(fastest, Var(platform, kv_vspeed));
    }
    EXPECT_NEAR(fastest, 1.5, 0.05);
    EXPECT_LE(fastest, 1.5);
    level.Put(280, 96); // off it, onto the ground
    ASSERT_GT(level.StepUntil([&] { return CTheGame::Slot(platform, KSLOT(ready)) == 2; }, 200), 0);
    EXPECT_EQ(Var(platform, kv_gravity), 0);
    level.Step(30);
    EXPECT_EQ(CTheGame::Slot(platform, KSLOT(ready)), 2) << "its start is in view";
    EXPECT_GT(Var(platform, kv_vspeed), 0);
    SetView(kv_view_xview, 1000);
    level.Step();
    EXPECT_EQ(CTheGame::Slot(platform, KSLOT(ready)), 0);
    EXPECT_EQ(Var(platform, kv_y), 80);
    EXPECT_EQ(Var(platform, kv_vspeed), 0);
}

// The moving pipe on an up marker rises ever faster while the marker
// touches its mouth; a marker by its shaft does nothing. The hero on its
// mouth rides up on its top.
TEST(MovingPipe, AMarkerAtItsMouthLiftsItAndTheHeroOnIt) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "........IA", ".........V"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* pipe = level.First("obj_movingpipe");
    EXPECT_EQ(Var(pipe, kv_image_yscale), 144 - 96);
    level.Put(144, Var(pipe, kv_y) - 32);
    const double start = Var(pipe, kv_vspeed);
    EXPECT_LT(start, 0);
    for (int32_t i = 1; i <= 10; ++i) {
        level.Step();
        ASSERT_NEAR(Var(pipe, kv_vspeed), start - kPush * i, kNear) << "step " << i;
        ASSERT_EQ(level.Now().y, Var(pipe, kv_y) - 32);
    }
}

// Moving toward a hero beside it, the pipe pushes him by its speed each
// step; moving away it leaves him be.
TEST(MovingPipe, ItPushesAHeroBesideItOnlyMovingTowardHim) {
    for (const double speed : {1.5, -1.5}) {
        SCOPED_TRACE(speed);
        CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "........I"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* pipe = level.First("obj_movingpipe");
        level.Put(128 + 32 + 5, 96);
        SetVar(pipe, kv_hspeed, speed);
        const double start = level.Now().x;
        for (int32_t i = 1; i <= 10; ++i) {
            level.Step();
            if (speed > 0) {
                ASSERT_NEAR(level.Now().x, start + speed * i, kNear) << "step " << i;
            }
        }
        if (speed < 0) {
            EXPECT_EQ(level.Now().x, start);
        }
    }
}

// A hero whose box reaches into rows 5 to 8 below the mouth's top (the pipe
// rose into him) is put onto the mouth by its end step, jumping or not; one
// whose feet are above them, or whose head is below them, is not.
TEST(MovingPipe, RisenIntoHisFeetItPutsHimOnItsMouth) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "........I"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* pipe = level.First("obj_movingpipe");
    for (const double feet : {4.0, 5.0, 8.0, 40.0}) {
        SCOPED_TRACE(feet);
        level.Put(144, 96 + feet - 31);
        level.SetSlot(KSLOT(jumpnow), 2);
        kls_Object_obj_movingpipe_Step_2(pipe, pipe);
        EXPECT_EQ(level.Now().y, feet >= 5 && feet <= 30 ? 96 - 32 : 96 + feet - 31);
    }
}

// The bouncer throws up a hero falling through its window, 20 to 25 pixels
// above its origin: at 9 with Shift, 5 without, his jump ended, with
// snd_spring and its frames played once; a hero rising through it, or
// falling too fast to be seen in the window, is not thrown.
TEST(Bouncer, AHeroFallingThroughItsWindowIsThrownUp) {
    const struct {
        const char* what;
        double vspeed;
        bool shift, bounced;
        double launch;
    } cases[] = {{"falling, Shift", 1, true, true, -9},
                 {"falling", 1, false, true, -5},
                 {"rising", -1.5, false, false, 0},
                 {"below the window", 0.5, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "........J"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* bouncer = level.First("obj_bouncer");
        EXPECT_EQ(Var(bouncer, kv_image_xscale), 1);
        if (c.shift) level.Hold(kKeyShift);
        // Just above the window moving into it, the rising one from below it,
        // and one just below it.
        const double y = c.vspeed == 1 ? 96 - 25.5 : c.vspeed < 0 ? 96 - 19 : 96 - 19.5;
        level.Put(128, y, c.vspeed);
        level.SetSlot(KSLOT(jumpnow), 2);
        level.Step();
        EXPECT_EQ(level.Plays("snd_spring"), c.bounced ? 1u : 0u);
        if (!c.bounced) continue;
        EXPECT_NEAR(level.Now().vspeed, c.launch, kNear);
        EXPECT_EQ(level.Now().word, 2);
        EXPECT_EQ(Var(bouncer, kv_image_speed), 0.5);
        level.Step(20);
        EXPECT_EQ(Var(bouncer, kv_image_speed), 0);
        EXPECT_EQ(Var(bouncer, kv_image_index), 0);
    }
}

// A bouncer with a solid 25 pixels left of its origin and 4 below faces the
// other way.
TEST(Bouncer, AWallBehindItTurnsItAround) {
    CGadgetLevel level(GadgetRows({"", "", "", "", "", "", "......#.J"}));
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    EXPECT_EQ(Var(level.First("obj_bouncer"), kv_image_xscale), -1);
}

} // namespace
