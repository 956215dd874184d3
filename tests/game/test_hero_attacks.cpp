// The hero's Ctrl attacks: the fire set's football, placed ducking and
// kicked on letting Ctrl go; the ninja's shuriken, two at most; the hammer
// set's tongue, which catches and swallows; the climbing punch; and what
// keeps the key from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

// Tolerance for kicks, whose expected values come from square roots and cosines; whole-number
// positions and speeds are compared exactly instead.
constexpr double kNear = 1e-4;
// Form numbers handed to CHeroLevel as its third argument; the global gvar_state takes the same
// kind of number when a test changes the form midway.
constexpr double kFire = 2, kHammer = 3, kNinja = 11;

// Creation gives back an id, so it is cast and looked up to get the instance whose variables the
// tests read and set.
Instance* Make(const ResourceLinkRecord& object, double x, double y) {
    return Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, x, y, object.index)));
}

size_t Count(CHeroLevel& level, const ResourceLinkRecord& object) {
    return level.game.harness.Instances(object.index).size();
}

// The fire set ducking, facing its way, its ball placed at its feet.
bool BallPlaced(CHeroLevel& level, double facing = 1) {
    // A start that fails and a ball that never appears both come back as false, so callers wrap
    // this in ASSERT_TRUE and stop before touching a ball.
    if (!level.StartStanding()) return false;
    level.SetSlot(KSLOT(direct), facing);
    // Down gets two steps to bring the hero into his duck before Ctrl is tried. Both keys are
    // still held on return: the ball is waiting, and the caller kicks it by releasing Ctrl.
    level.Hold(kKeyDown);
    level.Step(2);
    level.Hold(kKeyCtrl);
    level.Step();
    return level.game.First(kr_obj_football) != nullptr;
}

TEST(HeroFootball, PlacedOnlyDuckingAndCarriedAtTheFeetUntilKicked) {
    CHeroLevel level(GroundLevel(""), {}, kFire);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyCtrl);
    level.Step(2);
    EXPECT_EQ(Count(level, kr_obj_football), 0u) << "standing, Ctrl does nothing";

    level.Hold(kKeyDown);
    level.Step(2);
    // Checked before Ctrl goes down, so a ball that fails to appear can't be blamed on a hero who
    // never ducked.
    ASSERT_EQ(level.Slot(KSLOT(isduck)), 1);
    level.Hold(kKeyCtrl);
    level.Step();
    Instance* ball = level.game.First(kr_obj_football);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(level.Slot(KSLOT(football)), 1);
    // The ball's place is measured from the hero's origin. With the origin at y 96 over ground
    // whose top is at 128, the ball's y is 112.
    EXPECT_EQ(Var(ball, kv_x), level.Now().x + 8);
    EXPECT_EQ(Var(ball, kv_y), level.Now().y + 16);
    // A still image marks the waiting ball; the kick sets the image moving, which is how the test
    // tells the two states apart further down.
    EXPECT_EQ(Var(ball, kv_image_speed), 0);
    level.Step();
    EXPECT_EQ(level.game.harness.Instances(KR(obj_smoke)).size(), 1u) << "a puff where it appeared";

    // Let go of Down: the waiting ball keeps the hero ducking.
    level.Release(kKeyDown);
    level.Step(3);
    EXPECT_EQ(level.Slot(KSLOT(isduck)), 1);

    // Letting Ctrl go is what kicks, and one step is enough to see it. The hero's football slot is
    // read a step later, after the kicked ball has freed it.
    level.Release(kKeyCtrl);
    level.Step();
    EXPECT_GT(Var(ball, kv_image_speed), 0) << "kicked";
    EXPECT_EQ(level.Plays("snd_hammer"), 1u);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(football)), 0) << "free to place another once it is kicked";
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_football), 1u) << "never a second while one is out";

    // It flies through the ground and is gone below the view.
    for (int32_t i = 0; i < 200 && level.game.First(kr_obj_football) != nullptr; ++i) level.Step();
    // The loop gives up after 200 steps, so a ball that never leaves fails here instead of running
    // on for ever.
    EXPECT_EQ(level.game.First(kr_obj_football), nullptr);
}

// The kick by the arrows held and the way the ball faces; it never goes backwards.
TEST(HeroFootball, TheKickFollowsTheArrows) {
    // Kicks given as a speed and an angle: 8 at 45 degrees is about 5.66 each way, and 6 at 80
    // degrees is about 1.04 across and 5.91 up. Upward speeds are negative in the table.
    const double s45 = 8 * std::sqrt(0.5), c80 = 6 * std::cos(80 * M_PI / 180), s80 = 6 * std::sin(80 * M_PI / 180);
    // An arrow adds 3 to its side. Facing left with right held, -5.66 + 3 leaves -2.66, still
    // forward; with Up there is no forward speed to use up, so left held while facing right gives
    // 0 rather than -3.
    const struct {
        const char* what;
        double facing;
        std::vector<int32_t> keys;
        double hspeed, vspeed; // before gravity's first 0.4
    } cases[] = {
        {"up", 1, {kKeyUp}, 0, -10},
        {"up and left, facing right", 1, {kKeyUp, kKeyLeft}, 0, -10},
        {"up and left, facing left", -1, {kKeyUp, kKeyLeft}, -3, -10},
        {"down", 1, {kKeyDown}, c80, -s80},
        {"down facing left", -1, {kKeyDown}, -c80, -s80},
        {"neither", 1, {}, s45, -s45},
        {"neither, right held", 1, {kKeyRight}, s45 + 3, -s45},
        {"neither, right held facing left", -1, {kKeyRight}, -s45 + 3, -s45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(GroundLevel(""), {}, kFire);
        ASSERT_TRUE(BallPlaced(level, c.facing)) << level.game.harness.Error();
        // Down, left held by BallPlaced, is let go a step early so that the kick sees just the
        // arrows of its case. The waiting ball keeps the hero ducking meanwhile.
        level.Release(kKeyDown);
        level.Step();
        // The arrows go down before Ctrl is released with no step between, so the step that sees
        // the release also sees them.
        for (const int32_t key : c.keys) level.Hold(key);
        level.Release(kKeyCtrl);
        level.Step();
        Instance* ball = level.game.First(kr_obj_football);
        ASSERT_NE(ball, nullptr);
        EXPECT_NEAR(Var(ball, kv_hspeed), c.hspeed, kNear);
        // Gravity has already acted once in the kicking step: straight up, -10 + 0.4 reads as
        // -9.6.
        EXPECT_NEAR(Var(ball, kv_vspeed), c.vspeed + 0.4, kNear);
        EXPECT_NEAR(Var(ball, kv_gravity), 0.4, kNear);
    }
}

// An unkicked ball goes with the hero; a kicked one hits enemies.
TEST(HeroFootball, AWaitingBallEndsWithTheHeroAndAKickedOneKills) {
    {
        CHeroLevel level(GroundLevel(""), {}, kFire);
        ASSERT_TRUE(BallPlaced(level)) << level.game.harness.Error();
        Instance* hero = level.Hero();
        // Ctrl is still held here, so the ball ends because its hero is gone and not because it
        // was kicked.
        kb_instance_destroy(hero, hero);
        level.Step();
        EXPECT_EQ(level.game.First(kr_obj_football), nullptr);
    }
    CHeroLevel kick(GroundLevel(""), {}, kFire);
    ASSERT_TRUE(BallPlaced(kick));
    kick.Hold(kKeyUp);
    kick.Release(kKeyCtrl);
    kick.Step();
    Instance* ball = kick.game.First(kr_obj_football);
    ASSERT_NE(ball, nullptr);
    // The wumpet is put above the ball after the kick, in the way of its rise, so they meet within
    // the three steps that follow.
    Make(kr_obj_wumpet, Var(ball, kv_x) - 8, Var(ball, kv_y) - 24);
    kick.Step(3);
    EXPECT_EQ(Count(kick, kr_obj_wumpet), 0u);
    // The hit uses the ball up as well as the enemy.
    EXPECT_EQ(kick.game.First(kr_obj_football), nullptr);
    EXPECT_EQ(kick.Plays("snd_kick"), 1u);
}

// Row 7 of the level: one-way ground at x 112, a wall at x 192.
std::vector<std::string> ShurikenRange() { return GroundLevel(".......=....#"); }

TEST(HeroShuriken, ThrownFlatSpinningTwoAtMostAndEndsOnWallsNotOneWayGround) {
    CHeroLevel level(ShurikenRange(), {}, kNinja);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyCtrl);
    level.Step();
    Instance* first = level.game.First(kr_obj_shuriken);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(level.Plays("snd_fireball"), 1u);
    EXPECT_EQ(Var(first, kv_hspeed), 5);
    EXPECT_EQ(Var(first, kv_y), level.Now().y + 20);
    EXPECT_EQ(Var(first, kv_image_angle), -60) << "clockwise on screen flying right";
    EXPECT_EQ(level.Slot(KSLOT(firing)), 8) << "9, less the pose's count this step";

    // All three presses fall within six steps. At 5 pixels a step the first shuriken has flown 30
    // at most by then, so both are still out when the third press comes.
    level.Step(2);
    level.Press(kKeyCtrl);
    level.Step(2);
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_shuriken), 2u) << "a third waits until one has ended";

    // Through the one-way ground, ending on the wall with a puff.
    int32_t steps = 0;
    // Sixty steps at 5 pixels are 300, more than the way to the wall at x 192, so shuriken still
    // out afterwards have failed to end.
    for (; steps < 60 && Count(level, kr_obj_shuriken) > 0; ++steps) level.Step();
    EXPECT_EQ(Count(level, kr_obj_shuriken), 0u);
    EXPECT_GE(level.Plays("snd_bump"), 2u);
    const auto puffs = level.game.harness.Instances(KR(obj_smoke));
    ASSERT_FALSE(puffs.empty());
    // The smoke object also serves for other effects, such as the splash in the climbing tests, so
    // the sprite is what tells this puff apart.
    EXPECT_EQ(Var(puffs.back(), kv_sprite_index), kr_spr_skidsmoke.index);
    // The bound comes to 180, so a puff left at the one-way ground would fail.
    EXPECT_GT(Var(puffs.back(), kv_x), 192 - 3 - 4 - 5) << "at the wall, past the one-way ground at 112";
}

TEST(HeroShuriken, NoneDuckingOrClingingButInTheAir) {
    CHeroLevel level(GroundLevel(""), {}, kNinja);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step(2);
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_shuriken), 0u) << "ducking";
    level.Release(kKeyDown);
    // Time to stand up again, so that the next refusal is owed to the cling and not to the duck.
    level.Step(3);
    // The jumpnow slot holds how the hero moves: 2 in the air, 3 climbing, 4 clinging to a wall.
    // Setting it by hand spares the level a wall.
    level.SetSlot(KSLOT(jumpnow), 4);
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_shuriken), 0u) << "clinging";
    level.SetSlot(KSLOT(jumpnow), 0);
    level.Step(2);
    level.Press(kKeyShift);
    level.Step(3);
    ASSERT_EQ(level.Now().jumpnow, 2);
    // The throw that must work: it shows that the zeros above came from the poses and not from a
    // level where no shuriken could be thrown.
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(Count(level, kr_obj_shuriken), 1u) << "in the air";
}

// Carrying, spinning, or a carryable under the key keeps Ctrl from every form's attack.
TEST(HeroAttacks, TheKeyIsKeptFromTheAttacks) {
    // Each row sets one hindrance and leaves the other two off, so a failure points at a single
    // rule.
    const struct {
        const char* what;
        double holding, stompstyle;
        bool carryable;
    } cases[] = {{"carrying", 2, 0, false}, {"spinning", 0, 1, false}, {"touching a carryable", 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ninja is used because he can throw while standing, so without the hindrance this
        // press would make a shuriken.
        CHeroLevel level(GroundLevel(""), {}, kNinja);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        // Laid at the hero's feet so that it touches him when the key is pressed.
        if (c.carryable) Make(kr_obj_getshoe, level.Now().x - 8, level.Now().y + 16);
        level.SetSlot(KSLOT(holding), c.holding);
        level.SetSlot(KSLOT(stompstyle), c.stompstyle);
        level.Press(kKeyCtrl);
        level.Step();
        EXPECT_EQ(Count(level, kr_obj_shuriken), 0u);
    }
}

// Climbing, Ctrl punches (for 2 steps) and never throws.
TEST(HeroAttacks, ClimbingCtrlPunches) {
    // The climbable cell is where the hero starts, so holding Up for one step is enough to put him
    // on it.
    CHeroLevel level(GroundLevel("...c"), {}, kNinja);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Hold(kKeyUp);
    level.Step();
    ASSERT_EQ(level.Now().jumpnow, 3);
    level.Press(kKeyCtrl);
    level.Step();
    EXPECT_EQ(level.Slot(KSLOT(kk)), 1);
    EXPECT_EQ(level.Plays("snd_bump"), 1u);
    EXPECT_EQ(Count(level, kr_obj_shuriken), 0u);
    level.Step(2);
    EXPECT_EQ(level.Slot(KSLOT(kk)), 0);
}

// The tongue's timeline: the pose for 5 steps, the tongue out to 24 pixels
// beyond its first piece 13 in front of the hero and back, 2 a step, the
// pose again, and the hero shown again.
TEST(HeroTongue, ShootsOutToItsReachAndBack) {
    CHeroLevel level(GroundLevel(""), {}, kHammer);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    // Kept from before the licking, so the tongue's root is checked against a fixed place on every
    // step.
    const double heroX = level.Now().x;
    level.Press(kKeyCtrl);
    level.Step();
    Instance* licker = level.game.First(kr_obj_licker);
    ASSERT_NE(licker, nullptr);
    // The licker is shown in the hero's stead, so he must stay hidden until it ends.
    EXPECT_EQ(Var(level.Hero(), kv_visible), 0);
    EXPECT_EQ(level.Plays("snd_lick"), 1u);
    EXPECT_EQ(Var(licker, kv_image_index), 0);

    int32_t tongueFrom = -1, tongueTo = -1, lickerTo = -1;
    double reach = 0;
    // Step 1 was the key press, so the count runs from there. Going on to 59, well past the end,
    // would also catch a tongue coming out again, since tongueTo would move.
    for (int32_t step = 2; step < 60; ++step) {
        level.Step();
        Instance* tongue = level.game.First(kr_obj_tounge);
        if (tongue != nullptr) {
            if (tongueFrom < 0) tongueFrom = step;
            tongueTo = step;
            EXPECT_EQ(Var(tongue, kv_y), level.Now().y + 19);
            EXPECT_EQ(CTheGame::Slot(tongue, KSLOT(tounge1x)), heroX + 13);
            reach = std::max(reach, Var(tongue, kv_x) - (heroX + 13));
            // This pointer is taken once and read while a tongue exists, which is sound because
            // the licker outlasts the tongue by ten steps.
            EXPECT_EQ(Var(licker, kv_image_index), 1);
        }
        // Keeps the first step without a licker; from then on the hero is no longer expected to be
        // hidden.
        if (level.game.First(kr_obj_licker) == nullptr && lickerTo < 0) lickerTo = step;
        if (lickerTo < 0) {
            EXPECT_EQ(Var(level.Hero(), kv_visible), 0) << step;
        }
    }
    // The numbers fit together: out at step 6, 24 pixels at 2 a step makes 12 steps to reach full
    // length at 18, and 12 more bring the tip back at 30.
    EXPECT_EQ(tongueFrom, 6);
    EXPECT_EQ(reach, 24);
    EXPECT_EQ(tongueTo, 30) << "destroyed in the step after the tip is back";
    EXPECT_EQ(lickerTo, 40);
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
    EXPECT_EQ(level.Plays("snd_eat"), 0u);
}

// What the tongue takes, and what it leaves.
TEST(HeroTongue, SwallowsSmallEnemiesAndBringsItemsBack) {
    {
        SCOPED_TRACE("a wumpet is swallowed, its sound once the tongue is back");
        CHeroLevel level(GroundLevel(""), {}, kHammer);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Press(kKeyCtrl);
        level.Step();
        Make(kr_obj_wumpet, 80, 112);
        bool eaten = false;
        for (int32_t i = 0; i < 40; ++i) {
            level.Step();
            if (Count(level, kr_obj_wumpet) == 0 && level.game.First(kr_obj_tounge) != nullptr) {
                eaten = true;
                EXPECT_EQ(Count(level, kr_obj_enemy_eaten), 1u);
                EXPECT_EQ(level.Plays("snd_eat"), 0u);
            }
        }
        EXPECT_TRUE(eaten);
        EXPECT_EQ(level.Plays("snd_eat"), 1u);
        EXPECT_EQ(Count(level, kr_obj_enemy_eaten), 0u);
    }
    {
        SCOPED_TRACE("an enemy 34 pixels tall is passed over");
        CHeroLevel level(GroundLevel(""), {}, kHammer);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Press(kKeyCtrl);
        level.Step();
        Instance* big = Make(kr_obj_wumpet, 80, 112);
        // Same enemy, same place and same moment as above; the taller sprite is the one
        // difference, so size alone decides. Forty steps cover the whole licking.
        SetVar(big, kv_sprite_index, level.game.manifest.Find("sprite", "spr_starmask"));
        level.Step(40);
        EXPECT_EQ(Count(level, kr_obj_enemy_eaten), 0u);
        EXPECT_EQ(level.Plays("snd_eat"), 0u);
    }
}

// A caught item is made anew at the hero's feet, 8 left of and 16 below his
// origin, with the caught one's start; a blue brick comes back as the
// thrown brick. A carried carryable is never caught.
TEST(HeroTongue, BringsItemsBack) {
    // The two bricks return as other objects than were caught, while the 1-up and the star return
    // as their own kind.
    const struct {
        const char* what;
        const ResourceLinkRecord& caught;
        const ResourceLinkRecord& back;
    } cases[] = {{"a 1-up", kr_obj_1up, kr_obj_1up},
                 {"a star", kr_obj_star, kr_obj_star},
                 {"a blue brick", kr_obj_bluebrick, kr_obj_thrownbrick},
                 {"a red brick", kr_obj_redbrick, kr_obj_redbrick_th}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeroLevel level(GroundLevel(""), {}, kHammer);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Press(kKeyCtrl);
        // The tongue first shows in the sixth step, so the item is put in front of one that has
        // just come out.
        level.Step(6);
        Instance* item = Make(c.caught, 72, 112);
        ASSERT_NE(item, nullptr);
        // Stilled, the item can't fall or drift off before the tip reaches it, and y is set again
        // in case its creation moved it.
        SetVar(item, kv_gravity, 0);
        SetVar(item, kv_vspeed, 0);
        SetVar(item, kv_hspeed, 0);
        SetVar(item, kv_y, 112);
        int32_t back = -1;
        for (int32_t step = 0; step < 40 && back < 0; ++step) {
            level.Step();
            // Stops in the first step without a tongue, so the new item is looked at before it can
            // move away from where it was made.
            if (level.game.First(kr_obj_tounge) == nullptr) back = step;
        }
        ASSERT_GE(back, 0);
        Instance* made = level.game.First(c.back);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Var(made, kv_x), level.Now().x - 8);
        EXPECT_EQ(Var(made, kv_y), level.Now().y + 16);
        // An instance made at the hero's feet would have that place as its start, so 72 shows that
        // the start was carried over from the caught one.
        EXPECT_EQ(Var(made, kv_xstart), 72);
        EXPECT_EQ(level.Plays("snd_eat"), 0u);
    }
    {
        SCOPED_TRACE("a carried shoe stays");
        CHeroLevel level(GroundLevel(""), {}, kHammer);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        level.Press(kKeyCtrl);
        level.Step(6);
        Instance* shoe = Make(kr_obj_getshoe, 72, 112);
        // The held slot marks the shoe as carried; it lies where the items above are caught, so
        // this is what spares it.
        SetSlot(shoe, KSLOT(held), 1);
        level.Step(30);
        // Comparing the pointer shows it is the very same shoe, not one caught and made anew.
        EXPECT_EQ(level.game.First(kr_obj_getshoe), shoe);
        EXPECT_EQ(Count(level, kr_obj_enemy_eaten), 0u);
    }
}

// A catch whose stand-in has gone comes back as nothing, not as a second hero.
TEST(HeroTongue, ACatchWithoutItsStandInBringsNothing) {
    CHeroLevel level(GroundLevel(""), {}, kHammer);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyCtrl);
    level.Step(6);
    Make(kr_obj_1up, 72, 112);
    for (int32_t i = 0; i < 10 && level.game.First(kr_obj_enemy_eaten) == nullptr; ++i) level.Step();
    Instance* food = level.game.First(kr_obj_enemy_eaten);
    ASSERT_NE(food, nullptr);
    kb_instance_destroy(food, food);
    level.Step(30);
    EXPECT_EQ(level.game.First(kr_obj_tounge), nullptr);
    // The hero's own object must still count one, and the caught 1-up is lost for good rather than
    // made again.
    EXPECT_EQ(Count(level, kr_obj_pelko), 1u);
    EXPECT_EQ(Count(level, kr_obj_1up), 0u);
}

// Out of the hammer set, the licking ends at once and the hero shows again.
TEST(HeroTongue, EndsWithTheForm) {
    CHeroLevel level(GroundLevel(""), {}, kHammer);
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    level.Press(kKeyCtrl);
    level.Step(8);
    // The tongue must really be out before the form is taken away, or its absence afterwards would
    // prove nothing.
    ASSERT_NE(level.game.First(kr_obj_tounge), nullptr);
    SetGlobal(gvar_state, 1);
    level.Step();
    EXPECT_EQ(level.game.First(kr_obj_licker), nullptr);
    EXPECT_EQ(level.game.First(kr_obj_tounge), nullptr);
    // The licker hid the hero, so ending it early must also show him, or he would stay unseen.
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
}

} // namespace
