// The hero's other moves out of walking: the landing's resets, landing on a
// slope, catching a climbable area, starting a slide, the bee's flight, the
// ninja's wall cling and jumping off the shoe.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// Landing ends the jump and starts a new stomp chain and flight budget;
// moving, the hero lands walking.
TEST(HeroMoves, LandingResetsTheJump) {
    for (const double hspeed : {0.0, 1.0}) {
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(hspeed);
        SetVar(level.Hero(), kv_y, 90);
        SetVar(level.Hero(), kv_vspeed, 2);
        SetVar(level.Hero(), kv_hspeed, hspeed);
        level.SetSlot(KSLOT(word), 2);
        level.SetSlot(KSLOT(hitpoint), 3);
        level.SetSlot(KSLOT(beefly), 40);
        if (hspeed != 0) level.Hold(kKeyRight);
        for (int32_t step = 0; step < 10 && level.Now().vspeed != 0; ++step) level.Step();
        EXPECT_EQ(level.Now().y, 96);
        EXPECT_EQ(level.Now().gravity, 0);
        EXPECT_EQ(level.Now().jumpnow, hspeed == 0 ? 0 : 1);
        EXPECT_EQ(level.Now().word, 0);
        EXPECT_EQ(level.Slot(KSLOT(hitpoint)), 0);
        EXPECT_EQ(level.Slot(KSLOT(beefly)), 0);
    }
}

// Ground lands a falling hero only while its top is more than 27 pixels
// above the ground's: its feet less than 5 pixels into it; a rising hero,
// in the air with gravity, passes.
TEST(HeroMoves, GroundIsStoodOnOnlyFromAbove) {
    const struct {
        double from, vspeed; // before the step, falling by vspeed (no gravity on the ground)
        double y;            // after it
    } cases[] = {{99.9, 1, 96}, {100, 1, 101}, {100, -1, 100 - 1 + 0.3}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(""));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.vspeed);
        SetVar(level.Hero(), kv_y, c.from);
        SetVar(level.Hero(), kv_vspeed, c.vspeed);
        SetVar(level.Hero(), kv_gravity, 0);
        level.Step();
        EXPECT_NEAR(level.Now().y, c.y, kNear);
        EXPECT_EQ(level.Now().vspeed == 0, c.y == 96);
    }
}

// Falling onto a slope the hero stops where its mask meets the slope's; the
// next step lifts it out onto the surface, where it stays.
TEST(HeroMoves, TheHeroLandsOnASlope) {
    std::vector<std::string> rows = GroundLevel("...R");
    rows[6][3] = '.';
    rows[2][3] = 'p';
    CHeroLevel level(rows);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    for (int32_t step = 0; step < 60 && !(level.Now().vspeed == 0 && level.Now().y > 40); ++step) level.Step();
    EXPECT_EQ(level.Now().vspeed, 0);
    EXPECT_EQ(level.Now().gravity, 0);
    const double landed = level.Now().y;
    level.Step();
    const double y = level.Now().y;
    EXPECT_LT(y, landed) << "lifted out of the slope";
    EXPECT_EQ(y - std::floor(y), landed - std::floor(landed)) << "by whole pixels";
    level.Step(20);
    EXPECT_EQ(level.Now().y, y);
    EXPECT_LT(level.Now().jumpnow, 2);
}

// The up arrow over a climbable area catches hold of it: still, without
// gravity, climbing; not while carrying, ducking, swimming or clinging.
TEST(HeroMoves, TheUpArrowCatchesAClimbableArea) {
    const struct {
        const char* what;
        int32_t var;
        double value;
        bool climbs;
    } cases[] = {{"plain", KSLOT(kk), 0, true},           {"carrying", KSLOT(holding), 2, false},
                 {"ducking", KSLOT(isduck), 1, false},    {"swimming", KSLOT(isswim), 1, false},
                 {"clinging to a wall", KSLOT(jumpnow), 4, false}, {"no climbable area", -1, 0, false}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(c.var < 0 ? "" : "...c", c.var < 0 ? "" : "...c"));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.what);
        if (c.var >= 0) level.SetSlot(c.var, c.value);
        SetVar(level.Hero(), kv_hspeed, 1);
        level.Hold(kKeyUp);
        level.Step();
        if (!c.climbs) {
            EXPECT_NE(level.Now().jumpnow, 3);
            continue;
        }
        EXPECT_EQ(level.Now().jumpnow, 3);
        EXPECT_EQ(level.Now().gravity, 0);
        EXPECT_EQ(level.Now().hspeed, 0);
        EXPECT_EQ(level.Now().vspeed, -0.5) << "stopped, and climbing in the same step";
    }
}

// Down pressed on a slope, with no flat ground just under the feet, starts
// a slide at the hero; on flat ground, in the air or carrying it does not.
TEST(HeroMoves, DownOnASlopeStartsASlide) {
    const struct {
        const char* what;
        const char* feet;
        int32_t var;
        double value;
        bool slides;
    } cases[] = {{"on a slope", "...L", -1, 0, true},       {"on flat ground", "", -1, 0, false},
                 {"carrying", "...L", KSLOT(holding), 2, false}, {"in the water", "...L", KSLOT(isswim), 1, false}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(c.feet));
        ASSERT_TRUE(level.Start()) << level.game.harness.Error();
        level.Step(10);
        SCOPED_TRACE(c.what);
        ASSERT_LT(level.Now().jumpnow, 2);
        if (c.var >= 0) level.SetSlot(c.var, c.value);
        const HeroNow at = level.Now();
        level.Press(kKeyDown);
        level.Step();
        const std::vector<Instance*> slides = level.game.harness.Instances(KR(obj_slider));
        ASSERT_EQ(slides.size(), c.slides ? 1u : 0u);
        if (!c.slides) continue;
        EXPECT_EQ(Var(slides[0], kv_xstart), at.x);
        EXPECT_EQ(Var(slides[0], kv_ystart), at.y);
    }
}

// The bee, falling, flies while the jump key is held: up 1.5 a step before
// gravity, buzzing, out of an 8-step start and a step of budget each step;
// letting go ends the flight and the buzz.
TEST(HeroMoves, TheBeeFliesWhileTheJumpKeyIsHeld) {
    CHeroLevel level(GroundLevel(""), {}, 12);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyShift);
    level.Step(16);
    ASSERT_GT(level.Now().vspeed, 0) << "falling";
    level.Hold(kKeyShift);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(isfloating)), 1);
    EXPECT_EQ(level.Slot(KSLOT(beefly)), 8);
    EXPECT_NEAR(level.Now().vspeed, -1.5 + 0.3, kNear);
    level.Step(10);
    EXPECT_EQ(level.Slot(KSLOT(beefly)), 18);
    EXPECT_NEAR(level.Now().vspeed, -1.2, kNear);
    EXPECT_EQ(level.Plays("snd_spin"), 1u);
    const HarnessSoundPlay* buzz = nullptr;
    for (const HarnessSoundPlay& s : level.game.harness.SoundsPlayed())
        if (s.name == "snd_spin") buzz = &s;
    ASSERT_NE(buzz, nullptr);
    EXPECT_TRUE(buzz->loop);
    EXPECT_EQ(buzz->stoppedStep, -1);
    level.Release(kKeyShift);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(isfloating)), 0);
    EXPECT_EQ(level.Slot(KSLOT(floatnow)), 0);
    EXPECT_NE(buzz->stoppedStep, -1);

    level.game.harness.End();
    CHeroLevel big(GroundLevel(""));
    ASSERT_TRUE(big.StartStanding()) << big.game.harness.Error();
    big.Press(kKeyShift);
    big.Step(16);
    big.Hold(kKeyShift);
    big.Step();
    EXPECT_EQ(big.Slot(KSLOT(isfloating)), 0) << "only the bee flies";
}

// The ninja falling against the wall it faces, with that arrow held, clings
// to it; other forms slide down.
TEST(HeroMoves, TheNinjaClingsToAWall) {
    for (const double form : {11.0, 1.0}) {
        std::vector<std::string> rows = GroundLevel("....#", "....#");
        for (size_t r = 0; r < 6; ++r) rows[r][4] = '#'; // too high to jump over
        CHeroLevel level(rows, {}, form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(form);
        level.Hold(kKeyRight);
        level.Step(20);
        ASSERT_EQ(level.Builtin(kv_bbox_right), 63) << "flush against the wall";
        level.Press(kKeyShift, 30);
        bool clung = false;
        for (int32_t step = 0; step < 60 && !clung; ++step) {
            level.Step();
            clung = level.Now().jumpnow == 4;
            if (clung) {
                EXPECT_EQ(level.Now().vspeed, 0);
                EXPECT_EQ(level.Now().gravity, 0);
                EXPECT_LT(level.Now().y, 96) << "in the air";
            }
        }
        EXPECT_EQ(clung, form == 11);
    }
}

// Riding the shoe the hero spins; up and the jump key spring it off the
// shoe even in mid-air, and the shoe lets go at its next alarm.
TEST(HeroMoves, JumpingOffTheShoe) {
    CHeroLevel level(GroundLevel(""));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const double shoe = kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_hobrinshoe));
    ASSERT_GT(shoe, 0);
    SetGlobal(gvar_shoestate, 2);
    level.SetSlot(KSLOT(holding), 3);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 1) << "spinning on the shoe";
    SetVar(level.Hero(), kv_y, 40);
    SetVar(level.Hero(), kv_vspeed, 2);
    level.SetSlot(KSLOT(word), 2);
    level.Step(2);
    ASSERT_EQ(level.Now().jumpnow, 2);
    level.Hold(kKeyUp);
    level.Press(kKeyShift);
    level.Step();
    EXPECT_NEAR(level.Now().vspeed, -3.85 + 0.1, kNear) << "the jump, then the light gravity of a held key";
    EXPECT_EQ(level.Now().word, 1);
    EXPECT_EQ(level.Plays("snd_spin"), 1u);
    EXPECT_EQ(Var(level.game.harness.First(KR(obj_hobrinshoe)), kv_alarm, 1), 1);
}

// Down pressed on a slope starts no slide while riding the shoe, during the
// tongue attack, in the air, or with flat ground within 3 pixels under the
// feet as well. The slope at x 96 falls to the right from the top of a
// block just left of it.
TEST(HeroMoves, NoSlideOnTheShoeWithTheTongueOutInTheAirOrOverFlatGround) {
    const struct {
        const char* what;
        std::function<void(CHeroLevel&)> set;
        bool slides;
    } cases[] = {
        {"on the slope", [](CHeroLevel&) {}, true},
        {"on the shoe", [](CHeroLevel&) { SetGlobal(gvar_shoestate, 2); }, false},
        {"tongue out", [](CHeroLevel&) { kb_instance_create(nullptr, nullptr, 600, 0, KR(obj_licker)); }, false},
        {"in the air", [](CHeroLevel& l) { l.SetSlot(KSLOT(jumpnow), 2); }, false},
        {"flat ground too", [](CHeroLevel& l) {
             SetVar(l.Hero(), kv_x, 96); // the box, 91 to 100, over the block and the slope's top
             SetVar(l.Hero(), kv_y, 80);
         }, false},
    };
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(".....#L"));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetVar(level.Hero(), kv_x, 104); // the box, 99 to 108, over the slope only
        SetVar(level.Hero(), kv_y, 70);
        level.Step(20);
        SCOPED_TRACE(c.what);
        ASSERT_LT(level.Now().jumpnow, 2);
        c.set(level);
        level.Press(kKeyDown);
        level.Step();
        EXPECT_EQ(level.game.harness.Instances(KR(obj_slider)).size(), c.slides ? 1u : 0u);
    }
}

// The flying bee is slowed toward 1 a step sideways; right under a ceiling
// every step starts the flight anew: it sinks by 0.5 before gravity and
// spends 8 of its budget each step.
TEST(HeroMoves, TheFlyingBeeSlowsSidewaysAndSinksUnderACeiling) {
    CHeroLevel level(GroundLevel(""), {}, 12);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyShift);
    level.Step(16);
    SetVar(level.Hero(), kv_hspeed, 1.5);
    level.Hold(kKeyShift);
    std::vector<double> speeds;
    for (int32_t step = 0; step < 7; ++step) {
        level.Step();
        speeds.push_back(level.Now().hspeed);
    }
    const std::vector<double> expected = {1.5, 1.4, 1.3, 1.2, 1.1, 1, 1};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(speeds[i], expected[i], kNear) << "step " << i + 1;

    std::vector<std::string> rows = GroundLevel("");
    rows[2] = std::string(40, '#'); // a ceiling, y 32 to 47
    level.game.harness.End();
    CHeroLevel under(rows, {}, 12);
    ASSERT_TRUE(under.StartStanding()) << under.game.harness.Error();
    SetVar(under.Hero(), kv_y, 42); // the box's top row, 47, against the ceiling
    SetVar(under.Hero(), kv_vspeed, 1);
    under.SetSlot(KSLOT(isjump), 1);
    under.Hold(kKeyShift);
    under.Step();
    EXPECT_EQ(under.Slot(KSLOT(isfloating)), 1);
    EXPECT_EQ(under.Slot(KSLOT(beefly)), 8);
    EXPECT_NEAR(under.Now().vspeed, 0.5 + 0.3, kNear);
}

} // namespace
