// Swimming: into the water from a bank, strokes by the keys held, sinking
// capped, slow on the bottom, the frog paddling freely, ceilings under water,
// and out of the water with a splash, jumping out with the jump key held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "PipeTestKit.h"

namespace {

constexpr double kNear = 1e-6; // speeds are kept in single precision
constexpr double kGravity = 0.125; // the motion adds it after the stroke

// A pool between two banks whose tops are at 80, its water from 80 down to
// its floor at 208; the hero stands on the left bank.
std::vector<std::string> Pool() {
    std::vector<std::string> rows(14, std::string(30, '.'));
    for (size_t r = 5; r < 14; ++r)
        for (size_t c = 0; c < 30; ++c) rows[r][c] = c < 6 || c >= 20 || r == 13 ? '#' : 'w';
    rows[3][3] = 'p';
    return rows;
}

// The hero put in the water at (x, y), swimming, still.
void InWater(CHeroLevel& level, double x, double y) {
    SetVar(level.Hero(), kv_x, x);
    SetVar(level.Hero(), kv_y, y);
    SetVar(level.Hero(), kv_hspeed, 0);
    SetVar(level.Hero(), kv_vspeed, 0);
    SetVar(level.Hero(), kv_gravity, 0);
    level.SetSlot(KSLOT(isswim), 1);
    level.SetSlot(KSLOT(jumpnow), 2);
}

TEST(HeroSwimming, AStrokeRisesByTheArrowHeldAndOnlyAFreshPressStrokes) {
    const struct {
        const char* what;
        int32_t key;
        double vspeed;
    } cases[] = {{"no arrow", 0, -2.5}, {"up", kKeyUp, -3.5}, {"down", kKeyDown, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Pool());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        InWater(level, 200, 120);
        if (c.key != 0) level.Hold(c.key);
        level.Press(kKeyShift, 3);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, c.vspeed + kGravity, kNear);
        EXPECT_EQ(level.Now().word, 1);
        EXPECT_EQ(level.Plays("snd_swim"), 1u);
        level.Step(2);
        EXPECT_NEAR(level.Now().vspeed, c.vspeed + 3 * kGravity, kNear) << "the held key strokes no more";
        EXPECT_EQ(level.Plays("snd_swim"), 1u);
    }
}

TEST(HeroSwimming, SinkingIsCappedAndNoStrokeIsTakenWhileASlideExists) {
    CHeroLevel level(Pool());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    InWater(level, 200, 90);
    const std::vector<HeroNow> seen = level.Run(20);
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(seen[i].vspeed, kGravity * double(i + 1), kNear) << i;
    for (size_t i = 12; i < seen.size(); ++i) EXPECT_NEAR(seen[i].vspeed, 1.5 + kGravity, kNear) << i;
    EXPECT_EQ(level.Slot(KSLOT(isswim)), 1);

    kb_instance_create(nullptr, nullptr, level.Now().x, level.Now().y, KR(obj_slider));
    level.Press(kKeyShift);
    level.Step();
    EXPECT_NEAR(level.Now().vspeed, 1.5 + kGravity, kNear);
    EXPECT_EQ(level.Plays("snd_swim"), 0u);
}

// Swimming the hero reaches 1.5 a step; walking on the bottom 0.5; both
// arrows brake as none do.
TEST(HeroSwimming, SidewaysSpeedSwimmingAndOnTheBottom) {
    const struct {
        const char* what;
        double y, from;
        std::vector<int32_t> keys;
        int32_t steps;
        double hspeed;
    } cases[] = {{"swimming, after 10", 120, 0, {kKeyRight}, 10, 0.6},
                 {"swimming, at most", 120, 0, {kKeyRight}, 26, 1.5},
                 {"on the bottom, at most", 176, 0, {kKeyRight}, 20, 0.5},
                 {"turning", 120, 1, {kKeyLeft}, 1, 1 - 0.075 - 0.06},
                 {"both arrows", 120, 1, {kKeyLeft, kKeyRight}, 1, 0.95},
                 {"no arrow, nearly still", 120, 0.04, {}, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(Pool());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        InWater(level, 200, c.y);
        SetVar(level.Hero(), kv_hspeed, c.from);
        for (int32_t key : c.keys) level.Hold(key);
        level.Step(c.steps);
        EXPECT_NEAR(level.Now().hspeed, c.hspeed, 1e-6);
        EXPECT_EQ(level.Slot(KSLOT(isswim)), 1);
    }
}

// The frog with empty hands paddles half a pixel more a step up to 1.5,
// stops dead without a key and never sinks; carrying, it swims in strokes.
TEST(HeroSwimming, TheFrogPaddlesFreely) {
    CHeroLevel level(Pool(), {}, 6);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    InWater(level, 200, 150);
    level.Hold(kKeyUp);
    level.Hold(kKeyDown);
    const std::vector<HeroNow> up = level.Run(4);
    const double rising[] = {-0.5, -1, -1.5, -1.5};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(up[i].vspeed, rising[i], kNear) << "up wins, step " << i;
    EXPECT_EQ(level.Now().gravity, 0);
    EXPECT_EQ(level.Slot(KSLOT(tavik)), 1);
    EXPECT_EQ(level.Slot(KSLOT(swimtype)), 1);
    level.Release(kKeyUp);
    level.Release(kKeyDown);
    level.Hold(kKeyLeft);
    level.Hold(kKeyRight);
    level.Step();
    EXPECT_NEAR(level.Now().hspeed, -0.5, kNear) << "left wins";
    EXPECT_EQ(level.Now().vspeed, 0);
    EXPECT_EQ(level.Slot(KSLOT(direct)), -1);
    EXPECT_EQ(level.Slot(KSLOT(tavik)), 0);
    level.Release(kKeyLeft);
    level.Release(kKeyRight);
    const double y = level.Now().y;
    level.Step(3);
    EXPECT_EQ(level.Now().hspeed, 0);
    EXPECT_EQ(level.Now().vspeed, 0);
    EXPECT_NEAR(level.Now().y, y, kNear) << "no drift, no sinking";
    EXPECT_EQ(level.Slot(KSLOT(swimtype)), 0) << "the paddle sound stops with the frog";
    size_t looping = 0;
    for (const HarnessSoundPlay& s : level.game.harness.SoundsPlayed()) looping += s.name == "snd_swim" && s.loop;
    EXPECT_EQ(looping, 1u);

    level.SetSlot(KSLOT(holding), 2);
    level.Step(2);
    EXPECT_NEAR(level.Now().gravity, kGravity, kNear) << "carrying, it sinks";
    EXPECT_NEAR(level.Now().vspeed, 2 * kGravity, kNear);
}

// Rising into a solid under water sends the hero down with the bump sound;
// the free-swimming frog only stops rising.
TEST(HeroSwimming, ACeilingUnderWater) {
    for (const double form : {1.0, 6.0}) {
        SCOPED_TRACE(form);
        std::vector<std::string> rows = Pool();
        rows[8][17] = '#'; // over x 272 to 287, y 128 to 143
        CHeroLevel level(rows, {}, form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        InWater(level, 280, 138); // the box's top row is the block's bottom row
        SetVar(level.Hero(), kv_vspeed, -2);
        if (form == 6) level.Hold(kKeyUp);
        level.Step();
        EXPECT_EQ(level.Now().word, 2);
        if (form == 1) {
            EXPECT_NEAR(level.Now().vspeed, 1 + kGravity, kNear);
            EXPECT_EQ(level.Plays("snd_bump"), 1u);
        } else {
            EXPECT_NEAR(level.Now().vspeed, -1.5, kNear);
            EXPECT_EQ(level.Plays("snd_bump"), 0u);
        }
    }
}

// Out of the water with a splash: the held jump key launches the hero at
// 3.85, without it he keeps his speed; the walking movement goes on.
TEST(HeroSwimming, LeavingTheWaterSplashesAndJumpsOutWithTheKeyHeld) {
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump);
        CHeroLevel level(Pool());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        InWater(level, 150, 48); // the box's lowest row just above the water
        SetVar(level.Hero(), kv_vspeed, -1);
        if (jump) level.Hold(kKeyShift);
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(isswim)), 0);
        EXPECT_EQ(level.Now().word, jump ? 1 : 0);
        EXPECT_NEAR(level.Now().vspeed, (jump ? -3.85 : -1) + kGravity, kNear);
        Instance* splash = level.game.First(kr_obj_smoke);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(Var(splash, kv_sprite_index), kr_spr_splash.index);
        EXPECT_EQ(Var(splash, kv_depth), -6);
        EXPECT_EQ(Var(splash, kv_x), 142);
        EXPECT_EQ(Var(splash, kv_y), 65);
    }
}

// By the keys alone: off the bank into the pool with a splash, down to its
// floor, strokes up and across, out onto the far bank, and walking again.
TEST(HeroSwimming, IntoThePoolAndOutOntoTheFarBankByTheKeys) {
    CHeroLevel level(Pool());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyRight);
    for (int32_t i = 0; i < 120 && level.Slot(KSLOT(isswim)) == 0; ++i) level.Step();
    ASSERT_EQ(level.Slot(KSLOT(isswim)), 1) << "in the water";
    EXPECT_NE(level.game.First(kr_obj_smoke), nullptr) << "the splash";
    level.Release(kKeyRight);
    for (int32_t i = 0; i < 200 && level.Now().jumpnow == 2; ++i) level.Step();
    EXPECT_EQ(level.Now().y, 176) << "on the pool's floor";
    EXPECT_EQ(level.Slot(KSLOT(isswim)), 1);

    // Across the pool's floor to the far bank, then up beside it.
    level.Hold(kKeyRight);
    for (int32_t i = 0; i < 600 && level.Now().x < 300; ++i) level.Step();
    EXPECT_LT(level.Now().jumpnow, 2) << "walking on the floor";
    EXPECT_EQ(level.Slot(KSLOT(isswim)), 1);
    level.Hold(kKeyUp);
    for (int32_t i = 0; i < 600 && level.Slot(KSLOT(isswim)) == 1; ++i) {
        if (i % 16 == 0) level.Press(kKeyShift);
        level.Step();
    }
    ASSERT_EQ(level.Slot(KSLOT(isswim)), 0) << "out of the water";
    level.Release(kKeyUp);
    for (int32_t i = 0; i < 120 && !(level.Now().jumpnow < 2 && level.Now().x > 330); ++i) level.Step();
    EXPECT_EQ(level.Now().y, 48) << "on the far bank";
    EXPECT_EQ(level.Now().jumpnow, 1) << "walking";
    EXPECT_GT(level.Now().hspeed, 1);
}

// Speed and position keep three decimals after a swimming step.
TEST(HeroSwimming, SpeedAndPlaceKeepThreeDecimals) {
    CHeroLevel level(Pool());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    InWater(level, 200.12345, 120);
    SetVar(level.Hero(), kv_hspeed, 0.5004);
    level.Step();
    EXPECT_NEAR(level.Now().hspeed, 0.45, kNear);
    EXPECT_NEAR(level.Now().x, 200.123 + 0.45, 1e-4);
}

// The hero's breath: a bubble wiggles up along its path and bursts at the
// surface; one against a wall bursts at once.
TEST(HeroSwimming, BreathBubblesRiseAndBurstAtTheSurfaceOrAWall) {
    CHeroLevel level(Pool());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    Instance* bubble = MakeAt(level.game, "obj_bubble", 200, 120);
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(float(Var(bubble, kv_image_alpha)), 0.8f);
    double lowest = 120, highest = 120, left = 200, right = 200;
    int32_t steps = 0;
    for (; steps < 200 && level.game.harness.Instances(kr_obj_bubble.index).size() == 1; ++steps) {
        highest = std::min(highest, Var(bubble, kv_y));
        lowest = std::max(lowest, Var(bubble, kv_y));
        left = std::min(left, Var(bubble, kv_x));
        right = std::max(right, Var(bubble, kv_x));
        level.Step();
    }
    EXPECT_TRUE(level.game.harness.Instances(kr_obj_bubble.index).empty()) << "burst at the surface";
    EXPECT_LE(highest, 81) << "rose to the water's top at 80";
    EXPECT_GT(highest, 76) << "not above it";
    EXPECT_EQ(lowest, 120) << "never sank";
    EXPECT_GT(right, 200) << "wiggled right";
    EXPECT_LT(left, 200) << "and back left";
    EXPECT_GT(steps, 30);

    MakeAt(level.game, "obj_bubble", 92, 120); // inside the left bank
    level.Step();
    EXPECT_TRUE(level.game.harness.Instances(kr_obj_bubble.index).empty()) << "a wall bursts it";
}

} // namespace
