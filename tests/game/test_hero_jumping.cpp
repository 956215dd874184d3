// The hero in the air: the jump's speed by how fast the hero goes, a tapped
// and a held jump, the spin jump, the fall speed cap, landing on solid and
// one-way ground, and bumping into a ceiling.
#include <gtest/gtest.h>

#include <algorithm>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A flat level: the hero at (48, 96) on solid ground whose top is at 128,
// with what the test adds in the rows above.
std::vector<std::string> Flat(std::vector<std::string> above = {}) {
    std::vector<std::string> rows(9, std::string(40, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(40, '#');
    for (size_t i = 0; i < above.size(); ++i) rows[i] = above[i] + std::string(40 - above[i].size(), '.');
    return rows;
}

// One jump, as the hero goes through it step by step.
struct Jump {
    double apex = 1e9;       // the highest the hero's top got
    int32_t apexStep = 0;
    int32_t landedStep = 0;  // the step it stood on the ground again
    std::vector<HeroNow> steps;
};

Jump Follow(CHeroLevel& level, int32_t limit = 120) {
    Jump jump;
    for (int32_t step = 1; step <= limit; ++step) {
        level.Step();
        const HeroNow now = level.Now();
        jump.steps.push_back(now);
        if (now.y < jump.apex) jump.apex = now.y, jump.apexStep = step;
        if (step > 1 && now.jumpnow < 2 && now.vspeed == 0) {
            jump.landedStep = step;
            break;
        }
    }
    return jump;
}

// The upward speed of a jump: 3.85 standing or walking up to 1 a step, 4.05
// faster, 4.5 running and always for the frog on foot.
TEST(HeroJumping, TheJumpSpeedComesFromHowFastTheHeroGoes) {
    const struct {
        double hspeed, isrun, form, vspeed;
    } cases[] = {
        {0, 0, 1, -3.85},   {1, 0, 1, -3.85},  {-1, 0, 1, -3.85}, {1.1, 0, 1, -4.05},
        {-1.5, 0, 1, -4.05}, {3, 1, 1, -4.5},  {0, 0, 6, -4.5},   {1.5, 0, 11, -4.05},
    };
    for (const auto& c : cases) {
        CHeroLevel level(Flat(), {}, c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(testing::Message() << "speed " << c.hspeed << " running " << c.isrun << " form " << c.form);
        SetVar(level.Hero(), kv_hspeed, c.hspeed);
        level.SetSlot(KSLOT(isrun), c.isrun);
        level.Press(kKeyShift);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, c.vspeed, kNear) << "no gravity yet on the ground";
        EXPECT_EQ(level.Now().word, 1);
        EXPECT_EQ(level.Plays("snd_jump"), 1u);
        EXPECT_EQ(level.Plays("snd_spin"), 0u);
    }
}

// A tap gives gravity 0.3 from the second step on: up 26.65 pixels, down in
// 27 steps. Held, gravity is 0.1 until the hero rises slower than 1 a step:
// up 73.05 pixels.
TEST(HeroJumping, ATappedJumpIsLowAndAHeldOneHigh) {
    const struct {
        int64_t held;
        double height;
        int32_t apexStep, landedStep, lightSteps;
    } cases[] = {{1, 26.65, 13, 28, 0}, {200, 73.05, 33, 61, 29}};
    for (const auto& c : cases) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(c.held);
        const double ground = level.Now().y;
        level.Press(kKeyShift, c.held);
        const Jump jump = Follow(level);
        EXPECT_NEAR(ground - jump.apex, c.height, kNear);
        EXPECT_EQ(jump.apexStep, c.apexStep);
        EXPECT_EQ(jump.landedStep, c.landedStep);
        EXPECT_EQ(jump.steps.back().y, ground);
        EXPECT_EQ(level.Slot(KSLOT(word)), 0) << "the landing ended the jump phase";
        const auto light = std::count_if(jump.steps.begin(), jump.steps.end(),
                                         [](const HeroNow& s) { return std::abs(s.gravity - 0.1) < kNear; });
        EXPECT_EQ(light, c.lightSteps);
        EXPECT_EQ(jump.steps[1].word, c.held == 1 ? 2 : 1) << "the release ends the jump phase";
        EXPECT_EQ(level.Plays("snd_jump"), 1u);
    }
}

// A jump key held down gives no second jump after the landing.
TEST(HeroJumping, AHeldKeyJumpsOnce) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyShift);
    Follow(level);
    level.Step(20);
    EXPECT_EQ(level.Now().jumpnow, 0);
    EXPECT_EQ(level.Plays("snd_jump"), 1u);
}

// Up with the jump: a spin, which is not running and ends on the ground; a
// hero carrying something jumps plainly.
TEST(HeroJumping, UpWithTheJumpKeySpins) {
    for (const double holding : {0.0, 2.0}) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(holding);
        level.SetSlot(KSLOT(holding), holding);
        SetVar(level.Hero(), kv_hspeed, 3);
        level.SetSlot(KSLOT(isrun), 1);
        level.Hold(kKeyUp);
        level.Press(kKeyShift);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, -4.5, kNear);
        EXPECT_EQ(level.Slot(KSLOT(stompstyle)), holding == 0 ? 1 : 0);
        EXPECT_EQ(level.Plays("snd_spin"), holding == 0 ? 1u : 0u);
        EXPECT_EQ(level.Plays("snd_jump"), holding == 0 ? 0u : 1u);
        EXPECT_EQ(level.Slot(KSLOT(isrun)), holding == 0 ? 0 : 1) << "a spin is not running";
        if (holding != 0) continue;
        const Jump jump = Follow(level);
        ASSERT_GT(jump.landedStep, 0);
        EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 1) << "still spinning in the landing step";
        level.Step();
        EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 0) << "over once on the ground with the jump done";
    }
}

// Falling from high, the speed is cut to 3 before gravity: 3.3 a step.
TEST(HeroJumping, TheFallIsCappedAt3Point3AStep) {
    std::vector<std::string> rows(40, std::string(10, '.'));
    rows[1][3] = 'p';
    rows[39] = std::string(10, '#');
    CHeroLevel level(rows);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    double fastest = 0;
    HeroNow before = level.Now();
    for (int32_t step = 0; step < 60; ++step) {
        level.Step();
        const HeroNow now = level.Now();
        fastest = std::max(fastest, now.vspeed);
        if (step > 20) {
            EXPECT_NEAR(now.vspeed, 3.3, kNear) << step;
            EXPECT_NEAR(now.y - before.y, 3.3, 1e-3) << step;
        }
        before = now;
    }
    EXPECT_NEAR(fastest, 3.3, kNear);
    EXPECT_EQ(level.Now().jumpnow, 2);
}

// One-way ground is jumped through from below and stood on from above;
// solid ground under the hero is stood on too.
TEST(HeroJumping, TheHeroJumpsUpThroughOneWayGroundAndLandsOnIt) {
    CHeroLevel level(Flat({"", "", "", "", "==========="}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyShift, 200);
    const Jump jump = Follow(level);
    EXPECT_NEAR(96 - jump.apex, 73.05, kNear) << "nothing held it on the way up";
    ASSERT_GT(jump.landedStep, 0);
    EXPECT_EQ(level.Now().y, 64 - 32) << "standing on the one-way ground";
    EXPECT_EQ(level.Now().gravity, 0);
    level.Step(10);
    EXPECT_EQ(level.Now().y, 32);
    EXPECT_EQ(level.Now().jumpnow, 0);
}

// Jumping into the underside of a block: the speed turns to 1 downward, the
// bump sounds once and the held key lowers gravity no more.
TEST(HeroJumping, TheHeadBumpsIntoACeiling) {
    CHeroLevel level(Flat({"", "", "", "...#"}));
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyShift, 200);
    const Jump jump = Follow(level);
    ASSERT_GT(jump.landedStep, 0);
    EXPECT_EQ(level.Plays("snd_bump"), 1u);
    const auto bump = std::find_if(jump.steps.begin(), jump.steps.end(), [](const HeroNow& s) { return s.vspeed > 0; });
    ASSERT_NE(bump, jump.steps.end());
    EXPECT_NEAR(bump->vspeed, 1 + 0.1, kNear) << "1, and this step's gravity, still the light one";
    EXPECT_EQ(bump->word, 2);
    EXPECT_NEAR((bump + 1)->gravity, 0.3, kNear);
    // The motion carried the head 3 rows into the block (its box's top at
    // 61); the bump pushed it down until only its top row met the block
    // (y 58.4), and the step's fall took it 1.1 lower.
    EXPECT_NEAR(jump.apex, 56.4, kNear);
    EXPECT_NEAR(bump->y, 59.5, kNear);
    EXPECT_EQ(level.Slot(KSLOT(beefly)), 0) << "spent at the bump, refilled by the landing";
    EXPECT_EQ(level.Now().y, 96);
}

// Walked off a ledge, the hero still jumps in the first step without ground
// (the last step ended on it, and it is not falling yet); from the next step
// on the jump key does nothing while it falls.
TEST(HeroJumping, OffALedgeTheJumpKeyWorksForOneStep) {
    for (const int32_t late : {0, 1}) {
        std::vector<std::string> rows = Flat();
        rows[8] = std::string(4, '#') + std::string(36, '.'); // ground to x 63
        rows.push_back(std::string(40, '.'));
        CHeroLevel level(rows);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(late);
        SetVar(level.Hero(), kv_x, 70); // the box from 65: nothing under the feet
        level.Step(late);
        level.Press(kKeyShift);
        level.Step();
        if (late == 0) {
            EXPECT_NEAR(level.Now().vspeed, -3.85 + 0.1, kNear) << "the jump, with the held key's gravity";
            EXPECT_EQ(level.Now().word, 1);
            EXPECT_EQ(level.Plays("snd_jump"), 1u);
        } else {
            EXPECT_NEAR(level.Now().vspeed, 0.6, kNear) << "still falling by 0.3 a step";
            EXPECT_EQ(level.Now().word, 0);
            EXPECT_EQ(level.Plays("snd_jump"), 0u);
        }
    }
}

// While a slide or a wall run is on anywhere in the room there is no jump.
TEST(HeroJumping, NoJumpWhileASlideOrAWallRunIsOn) {
    for (const char* companion : {"obj_slider", "obj_wallrunner"}) {
        CHeroLevel level(Flat());
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(companion);
        const double id = kb_instance_create(nullptr, nullptr, 600, 0, level.game.manifest.Find("object", companion));
        ASSERT_GT(id, 0);
        // A wall run that has not begun to work (its first step's timer off)
        // reads no jump key of its own; only the hero's rules are left.
        if (std::string(companion) == "obj_wallrunner") SetVar(Instance_FindById(int32_t(id)), kv_alarm, -1, 0);
        level.Press(kKeyShift);
        level.Step();
        EXPECT_EQ(level.Now().vspeed, 0);
        EXPECT_EQ(level.Now().word, 0);
        EXPECT_EQ(level.Plays("snd_jump") + level.Plays("snd_spin"), 0u);
    }
}

// Up and the jump key on the ground while riding the shoe: a spin off the
// shoe, which lets go at its next alarm; the frog on the shoe jumps as the
// others do.
TEST(HeroJumping, UpAndJumpOnTheGroundSpinOffTheShoe) {
    for (const double form : {1.0, 6.0}) {
        CHeroLevel level(Flat(), {}, form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SCOPED_TRACE(form);
        ASSERT_GT(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_hobrinshoe)), 0);
        SetGlobal(gvar_shoestate, 2);
        level.SetSlot(KSLOT(holding), 3);
        level.Hold(kKeyUp);
        level.Press(kKeyShift);
        level.Step();
        EXPECT_NEAR(level.Now().vspeed, -3.85, kNear);
        EXPECT_EQ(level.Now().word, 1);
        EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 1);
        EXPECT_EQ(level.Plays("snd_spin"), 1u);
        EXPECT_EQ(level.Plays("snd_jump"), 0u);
        EXPECT_EQ(Var(level.game.harness.First(KR(obj_hobrinshoe)), kv_alarm, 1), 1);
    }
}

// A spin ends as soon as the hero has something in hand.
TEST(HeroJumping, ASpinEndsWhenTheHeroTakesHold) {
    CHeroLevel level(Flat());
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyUp);
    level.Press(kKeyShift);
    level.Step(3);
    ASSERT_EQ(level.Slot(KSLOT(stompstyle)), 1);
    level.SetSlot(KSLOT(holding), 2);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(stompstyle)), 0);
    EXPECT_EQ(level.Now().jumpnow, 2) << "still in the air";
}

} // namespace
