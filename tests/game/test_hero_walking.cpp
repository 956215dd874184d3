// The hero on foot: how fast walking and running get, step by step, the
// skid of a turn, the friction once the keys are let go, and slippery ice.
#include <gtest/gtest.h>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A flat level 40 cells wide: the hero at (48, 96) on ground (or ice) whose
// top is at 128.
std::vector<std::string> Flat(char ground = '#') {
    std::vector<std::string> rows(9, std::string(40, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(40, ground);
    return rows;
}

// The horizontal speed after each of the steps (1 the first), as rows of
// (step, speed).
struct SpeedAt {
    int32_t step;
    double hspeed;
};

void ExpectSpeeds(const std::vector<HeroNow>& seen, const std::vector<SpeedAt>& expected, const char* what) {
    for (const SpeedAt& e : expected) {
        ASSERT_LE(size_t(e.step), seen.size());
        EXPECT_NEAR(seen[size_t(e.step) - 1].hspeed, e.hspeed, kNear) << what << ", step " << e.step;
    }
}

// The hero moves by its speed of each step, and stays on the ground.
void ExpectMovedBySpeed(const std::vector<HeroNow>& seen, double x0) {
    double x = x0;
    for (size_t i = 0; i < seen.size(); ++i) {
        x += seen[i].hspeed;
        ASSERT_NEAR(seen[i].x, x, 1e-3) << "step " << i + 1;
        ASSERT_EQ(seen[i].y, 96) << "step " << i + 1;
        ASSERT_LT(seen[i].jumpnow, 2) << "step " << i + 1;
    }
}

TEST(HeroWalking, WalkingGainsPointZeroSixAStepUpToOneAndAHalf) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const double x0 = level.Now().x;
    level.Hold(kKeyRight);
    const std::vector<HeroNow> seen = level.Run(40);
    ExpectSpeeds(seen, {{1, 0.06}, {2, 0.12}, {10, 0.6}, {24, 1.44}, {25, 1.5}, {26, 1.5}, {40, 1.5}}, "walking");
    ExpectMovedBySpeed(seen, x0);
    EXPECT_EQ(seen[0].jumpnow, 0) << "standing when the step began";
    EXPECT_EQ(seen[1].jumpnow, 1) << "moving on the ground";
    EXPECT_EQ(level.Slot(KSLOT(direct)), 1);
    EXPECT_EQ(level.Slot(KSLOT(isrun)), 0);
    EXPECT_EQ(level.Slot(KSLOT(hspeedmax)), 1.5);
    EXPECT_EQ(level.Slot(KSLOT(varrun)), 0);
}

TEST(HeroWalking, TheRunKeyRaisesTheTopSpeedToThreeAndRunningBeginsAbove2Point8) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const double x0 = level.Now().x;
    level.Hold(kKeyCtrl);
    level.Hold(kKeyRight);
    std::vector<HeroNow> seen;
    std::vector<double> running;
    for (int32_t i = 0; i < 60; ++i) {
        level.Step();
        seen.push_back(level.Now());
        running.push_back(level.Slot(KSLOT(isrun)));
    }
    ExpectSpeeds(seen, {{1, 0.06}, {25, 1.5}, {26, 1.56}, {46, 2.76}, {47, 2.82}, {50, 3}, {51, 3}, {60, 3}},
                 "running");
    ExpectMovedBySpeed(seen, x0);
    EXPECT_EQ(running[45], 0) << "2.76 is not yet running";
    EXPECT_EQ(running[46], 1) << "2.82 is";
    EXPECT_EQ(level.Slot(KSLOT(varrun)), 1);
    EXPECT_EQ(level.Slot(KSLOT(hspeedmax)), 3);
}

// Turning against the motion brakes by 0.135 a step until the speed changes
// sign, then the hero walks the new way; it faces it at once.
TEST(HeroWalking, TurningSkidsAtPointOneThreeFiveAStepUntilTheSpeedChangesSign) {
    for (const int32_t from : {kKeyRight, kKeyLeft}) {
        const double sign = from == kKeyRight ? 1 : -1;
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        if (from == kKeyLeft) level.SetSlot(KSLOT(direct), -1);
        level.Hold(from);
        level.Step(25);
        ASSERT_NEAR(level.Now().hspeed, 1.5 * sign, kNear);
        level.Release(from);
        level.Hold(from == kKeyRight ? kKeyLeft : kKeyRight);
        const std::vector<HeroNow> seen = level.Run(40);
        SCOPED_TRACE(sign);
        EXPECT_EQ(level.Slot(KSLOT(direct)), -sign);
        for (const SpeedAt& e : std::vector<SpeedAt>{
                 {1, 1.365}, {2, 1.23}, {11, 0.015}, {12, -0.12}, {13, -0.18}, {37, -1.5}, {40, -1.5}})
            EXPECT_NEAR(seen[size_t(e.step) - 1].hspeed, e.hspeed * sign, kNear) << "step " << e.step;
    }
}

// With no arrow, or both, the ground takes 0.05 a step off the speed, and a
// further 0.025 while the speed is above the limit.
TEST(HeroWalking, FrictionOnReleaseStopsTheHero) {
    const struct {
        const char* what;
        bool run;                 // up to speed with the run key
        std::vector<int32_t> held; // the keys held after
        std::vector<SpeedAt> speeds;
    } cases[] = {
        {"walk, all let go", false, {}, {{1, 1.45}, {2, 1.4}, {29, 0.05}, {30, 0}, {31, 0}}},
        {"walk, both arrows", false, {kKeyLeft, kKeyRight}, {{1, 1.45}, {30, 0}}},
        {"run, all let go", true, {}, {{1, 2.925}, {19, 1.575}, {20, 1.5}, {21, 1.45}, {50, 0}}},
        {"run key let go, right held", true, {kKeyRight}, {{1, 2.975}, {59, 1.525}, {60, 1.5}, {61, 1.5}, {70, 1.5}}},
    };
    for (const auto& c : cases) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        if (c.run) level.Hold(kKeyCtrl);
        level.Hold(kKeyRight);
        level.Step(c.run ? 50 : 25);
        ASSERT_NEAR(level.Now().hspeed, c.run ? 3 : 1.5, kNear) << c.what;
        level.Release(kKeyCtrl);
        level.Release(kKeyRight);
        for (int32_t key : c.held) level.Hold(key);
        const std::vector<HeroNow> seen = level.Run(70);
        ExpectSpeeds(seen, c.speeds, c.what);
        EXPECT_EQ(level.Slot(KSLOT(direct)), 1) << c.what << ": the facing stays";
    }
}

// On ice the hero gains and brakes by 0.04 a step with no skid, and slows by
// 0.025 a step without keys. Its top speed wavers about 1.5: a gain past the
// limit is braked by 0.025 in the same step.
TEST(HeroWalking, IceIsSlippery) {
    CHeroLevel level(Flat('~'));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyRight);
    std::vector<HeroNow> seen = level.Run(40);
    EXPECT_EQ(level.Slot(KSLOT(isslip)), 1);
    ExpectSpeeds(seen, {{1, 0.04}, {10, 0.4}, {37, 1.48}, {38, 1.495}, {39, 1.51}, {40, 1.485}}, "speeding up on ice");
    level.Release(kKeyRight);
    level.Hold(kKeyLeft);
    seen = level.Run(2);
    ExpectSpeeds(seen, {{1, 1.445}, {2, 1.405}}, "turning on ice");
    level.Release(kKeyLeft);
    seen = level.Run(2);
    ExpectSpeeds(seen, {{1, 1.38}, {2, 1.355}}, "let go on ice");

    level.game.harness.End();
    CHeroLevel dry(Flat());
    ASSERT_TRUE(dry.StartStanding()) << dry.game.harness.Error();
    EXPECT_EQ(dry.Slot(KSLOT(isslip)), 0);
}

// Ducking on the ground the hero slides to a stop by 0.05 a step, whatever
// arrows are held, and its facing does not change.
TEST(HeroWalking, ADuckingHeroSlidesToAStop) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyRight);
    level.Step(25);
    level.Hold(kKeyDown);
    level.Release(kKeyRight);
    level.Hold(kKeyLeft);
    const std::vector<HeroNow> seen = level.Run(31);
    ExpectSpeeds(seen, {{1, 1.45}, {2, 1.4}, {29, 0.05}, {30, 0}, {31, 0}}, "ducking");
    EXPECT_EQ(level.Slot(KSLOT(direct)), 1);
    EXPECT_EQ(level.Slot(KSLOT(canturn)), 1);
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 1);
}

// The run key's limit by form: the frog on foot keeps to 1.5, the flying
// bee to 1.
TEST(HeroWalking, TheRunKeysLimitByForm) {
    const struct {
        double form, isfloating, shoestate, limit, varrun;
    } cases[] = {{1, 0, 0, 3, 1}, {6, 0, 0, 1.5, 0}, {6, 0, 2, 3, 1}, {12, 0, 0, 3, 1}, {12, 1, 0, 1, 0}};
    for (const auto& c : cases) {
        CHeroLevel level(Flat(), {}, c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(testing::Message() << "form " << c.form << " flying " << c.isfloating << " shoe " << c.shoestate);
        level.SetSlot(KSLOT(isfloating), c.isfloating);
        SetGlobal(gvar_shoestate, c.shoestate);
        level.Hold(kKeyCtrl);
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(hspeedmax)), c.limit);
        EXPECT_EQ(level.Slot(KSLOT(varrun)), c.varrun);
        if (c.shoestate == 0 && c.isfloating == 0) {
            level.Hold(kKeyRight);
            level.Step(70);
            EXPECT_NEAR(level.Now().hspeed, c.limit, kNear) << "the top speed";
        }
    }
}

// In the air the ninja keeps facing the way it faced but still speeds up;
// the other forms turn.
TEST(HeroWalking, TheNinjaInTheAirKeepsItsFacing) {
    for (const double form : {11.0, 1.0}) {
        CHeroLevel level(Flat(), {}, form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Press(kKeyShift, 30);
        level.Step(3);
        ASSERT_EQ(level.Now().jumpnow, 2);
        level.Hold(kKeyLeft);
        level.Step(2);
        EXPECT_NEAR(level.Now().hspeed, -0.12, kNear) << form;
        EXPECT_EQ(level.Slot(KSLOT(direct)), form == 11 ? 1 : -1) << form;
    }
}

// Riding the shoe, the ninja turns in the air too.
TEST(HeroWalking, TheNinjaOnTheShoeTurnsInTheAir) {
    CHeroLevel level(Flat(), {}, 11);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetGlobal(gvar_shoestate, 2);
    level.Press(kKeyShift, 30);
    level.Step(3);
    ASSERT_EQ(level.Now().jumpnow, 2);
    level.Hold(kKeyLeft);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(direct)), -1);
}

// The event leaves the speed and the position in thousandths, halves going
// to the even neighbour.
TEST(HeroWalking, SpeedAndPositionAreKeptInThousandths) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    SetVar(level.Hero(), kv_x, 48.00049);
    SetVar(level.Hero(), kv_hspeed, 1.23456);
    level.Hold(kKeyRight);
    level.Step();
    EXPECT_NEAR(level.Now().hspeed, 1.295, 1e-6) << "1.23456 + 0.06";
    EXPECT_NEAR(level.Now().x, 48 + 1.295, 1e-5);
    SetVar(level.Hero(), kv_x, 48.0625); // 48062.5: to the even 48062
    SetVar(level.Hero(), kv_hspeed, 0.5);
    level.Step();
    EXPECT_NEAR(level.Now().x, 48.062 + 0.56, 1e-5);
}

} // namespace
