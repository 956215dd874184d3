// The breakable brick under the real hero: his head bumps it small and
// breaks it big, a head resting against it bumps it again and again, a spin
// jump landing on it breaks it, an outside bump breaks it whatever his form;
// and the throwable bricks he takes with Ctrl.
#include <gtest/gtest.h>

#include "BrickTestKit.h"
#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// A jump from the ground into a brick two cells above the hero's head: the
// brick's y in each step from the bump on. Small he only bumps it: 8 pixels
// up in 4 steps and back in 4, unbroken, ready again at the end. Big it
// breaks at the top of the bump, its shards from 8 pixels above its rest.
TEST(Bricks, TheHeroHeadBumpsItSmallAndBreaksItBig) {
    for (const double form : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(form);
        CBrickLevel level(BrickLevel({"", "", "", "...b"}), form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* brick = level.First("obj_brick");
        level.Press(kKeyShift, 200);
        int32_t steps = 0;
        while (CTheGame::Slot(brick, KSLOT(ready)) == 0 && ++steps < 60) level.Step();
        ASSERT_LT(steps, 60) << "never bumped";
        std::vector<double> ys{Var(brick, kv_y)};
        for (int32_t i = 0; i < 8 && level.Count("obj_brick") == 1; ++i) {
            level.Step();
            if (level.Count("obj_brick") == 1) ys.push_back(Var(brick, kv_y));
        }
        if (form == 0) {
            EXPECT_EQ(ys, (std::vector<double>{46, 44, 42, 40, 42, 44, 46, 48, 48}));
            EXPECT_EQ(CTheGame::Slot(brick, KSLOT(ready)), 0);
            EXPECT_EQ(level.Count("obj_shard"), 0u);
            EXPECT_EQ(level.Plays("snd_break"), 0u);
            continue;
        }
        EXPECT_EQ(ys, (std::vector<double>{46, 44, 42, 40})) << "gone at the top of the bump";
        EXPECT_EQ(Shards(level), ShardLayout(48, 40, false));
        EXPECT_EQ(level.Plays("snd_break"), 1u);
        EXPECT_TRUE(level.game.dialogs.dialogs.empty());
        EXPECT_FALSE(level.SolidAt(50, 50)) << "its solid piece went with it";
    }
}

// A hero held with his head against the strip under the brick bumps it as
// soon as it is ready again: every 8 steps. (His box starts 5 pixels below
// his y, so on the grid only a hero off the ground meets the strip.)
TEST(Bricks, AHeadAgainstTheStripBumpsItEvery8Steps) {
    CBrickLevel level(BrickLevel({"", "", "", "", "", "...b"}));
    level.game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    SetVar(level.Hero(), kv_y, 96 - 5);
    SetVar(level.Hero(), kv_gravity, 0);
    Instance* brick = level.First("obj_brick");
    std::vector<int32_t> bumps;
    for (int32_t step = 1; step <= 40; ++step) {
        // A bump's last step readies it and bumps it again: it turns from
        // falling to rising.
        const double before = Var(brick, kv_vspeed);
        level.Step();
        // Held there: the rising block's throw does not carry him off.
        SetVar(level.Hero(), kv_y, 96 - 5);
        SetVar(level.Hero(), kv_vspeed, 0);
        if (before >= 0 && Var(brick, kv_vspeed) < 0) bumps.push_back(step);
    }
    EXPECT_EQ(bumps, (std::vector<int32_t>{1, 9, 17, 25, 33}));
    EXPECT_EQ(level.Count("obj_brick"), 1u) << "small, he never breaks it";
}

} // namespace

namespace {

// The hero comes down from a spin jump onto the block: the step he is sent
// back up, or -1 when a second passes without.
int32_t SpinOnto(CBrickLevel& level, Instance* block) {
    SetVar(level.Hero(), kv_x, Var(block, kv_x) + 8);
    SetVar(level.Hero(), kv_y, Var(block, kv_y) - 32 - 24);
    level.SetSlot(KSLOT(stompstyle), 1);
    level.SetSlot(KSLOT(word), 2);
    for (int32_t step = 1; step <= 60; ++step) {
        level.Step();
        if (level.Now().vspeed < 0) return step;
    }
    return -1;
}

// Landing from a spin jump bounces the hero at once and breaks the brick a
// step later, from above, even in the middle of a bump; riding the shoe
// nothing happens and he stands on it.
TEST(Bricks, ASpinJumpLandingBreaksIt) {
    const struct {
        const char* what;
        double shoestate;
        bool bumping, breaks;
    } cases[] = {{"at rest", 0, false, true}, {"in a bump", 0, true, true}, {"riding", 2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBrickLevel level(BrickLevel({"", "", "", "", "", "", "", ".........b"}));
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        SetGlobal(gvar_shoestate, c.shoestate);
        Instance* brick = level.First("obj_brick");
        if (c.bumping) SetSlot(brick, KSLOT(ready), 1); // a bump under way, held at rest
        const int32_t landed = SpinOnto(level, brick);
        if (!c.breaks) {
            EXPECT_EQ(landed, -1);
            EXPECT_EQ(level.Count("obj_brick"), 1u);
            EXPECT_EQ(level.Plays("snd_break"), 0u);
            EXPECT_EQ(level.Now().y, 112 - 32) << "standing on it";
            continue;
        }
        ASSERT_GT(landed, 0);
        EXPECT_NEAR(level.Now().vspeed, -4 + 0.3, kNear) << "the bounce, and a step of gravity";
        ASSERT_EQ(level.Count("obj_brick"), 1u) << "still there in the landing step";
        EXPECT_EQ(Var(brick, kv_alarm, 0), 1);
        level.Step();
        EXPECT_EQ(level.Count("obj_brick"), 0u);
        EXPECT_EQ(Shards(level), ShardLayout(144, 112, true));
        EXPECT_EQ(level.Plays("snd_break"), 1u);
    }
}

// Only a spin jump on its way down breaks a brick or a flip block from
// above: not a plain landing, nor a spin-jumping hero at rest on it or
// rising. The hero is held on the block's top with the speed of the case.
TEST(Bricks, OnlyASpinJumpComingDownBreaksIt) {
    const struct {
        const char* what;
        double stompstyle, vspeed;
        bool breaks;
    } cases[] = {{"spinning down", 1, 1, true},
                 {"a plain landing", 0, 1, false},
                 {"spinning, at rest", 1, 0, false},
                 {"spinning, rising", 1, -1, false}};
    for (const char block : {'b', 'f'}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(1, block) + ": " + c.what);
            CBrickLevel level(BrickLevel({"", "", "", "", "", "", "", std::string(9, '.') + block}));
            level.game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
            ASSERT_TRUE(level.Start()) << level.game.harness.Error();
            for (int32_t step = 0; step < 3; ++step) {
                SetVar(level.Hero(), kv_x, 152);
                SetVar(level.Hero(), kv_y, 112 - 32);
                SetVar(level.Hero(), kv_vspeed, c.vspeed);
                SetVar(level.Hero(), kv_gravity, 0);
                level.SetSlot(KSLOT(stompstyle), c.stompstyle);
                level.Step();
            }
            EXPECT_EQ(level.Count("obj_shard"), c.breaks ? 4u : 0u);
            EXPECT_EQ(level.Plays("snd_break"), c.breaks ? 1u : 0u);
            EXPECT_EQ(level.Count(block == 'b' ? "obj_brick" : "obj_flipblock"), c.breaks ? 0u : 1u);
        }
    }
}

// A bump from outside (a shell's bumper, a pipe signal, an explosion) sets
// ready, the rise and alarms 0 and 10 to 4: a brick breaks in the fourth
// step, 6 pixels up, whatever the hero's form; a flip block turns down there
// and spins 3 steps later (alarm 1, set by alarm 0, is counted down in the
// same phase).
TEST(Bricks, AnOutsideBumpBreaksABrickAndSpinsAFlipBlock) {
    const struct {
        const char* block;
        double form;
    } cases[] = {{"obj_brick", 0}, {"obj_brick", 1}, {"obj_flipblock", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " form " + std::to_string(int(c.form)));
        CBrickLevel level(BrickLevel({"", "", "", ".........b", ".........f"}), c.form);
        ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
        Instance* block = level.First(c.block);
        SetSlot(block, KSLOT(ready), 1);
        SetVar(block, kv_vspeed, -2);
        SetVar(block, kv_alarm, 4, 0);
        SetVar(block, kv_alarm, 4, 10);
        level.Step(3);
        ASSERT_EQ(level.Count(c.block), 1u);
        const double x = Var(block, kv_x), y = Var(block, kv_y);
        level.Step();
        if (std::string(c.block) == "obj_brick") {
            EXPECT_EQ(level.Count("obj_brick"), 0u);
            EXPECT_EQ(Shards(level), ShardLayout(x, y, true));
            EXPECT_EQ(y, 48 - 6);
            EXPECT_EQ(level.Plays("snd_break"), 1u);
            continue;
        }
        EXPECT_EQ(Var(block, kv_vspeed), 2);
        level.Step(2);
        ASSERT_EQ(level.Count("obj_flipblock"), 1u);
        level.Step();
        EXPECT_EQ(level.Count("obj_flipblock"), 0u);
        ASSERT_EQ(level.Count("obj_flipblock_flip"), 1u);
        EXPECT_EQ(Var(level.First("obj_flipblock_flip"), kv_y), 64) << "at its rest";
        EXPECT_EQ(level.Count("obj_shard"), 0u);
    }
}

// ---- the throwable bricks ----

// A level of throwable bricks with the hero held where the test puts him
// (his own movement left out), Ctrl down.
struct CThrowLevel : CBrickLevel {
    explicit CThrowLevel(const std::vector<std::string>& rows) : CBrickLevel(rows) {
        game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    }
    // Ctrl held from the start, or never pressed: a press and release before
    // one step would be a tap, which counts for that step.
    bool StartAt(double x, double y, bool ctrl = true) {
        if (!Start()) return false;
        SetVar(Hero(), kv_gravity, 0);
        SetVar(Hero(), kv_x, x);
        SetVar(Hero(), kv_y, y);
        if (ctrl) Hold(kKeyCtrl);
        return true;
    }
};

// With Ctrl held the hero takes a brick he touches from beside it (two
// pixels off either side) or standing on it (not a pixel above it), never
// from below (the two rows at its foot do not count); the carried brick
// starts at his x, 16 below his y, and the red brick gives the red one.
TEST(ThrowableBricks, TakenFromBesideOrOnTopNeverFromBelow) {
    // The brick sits on the ground at (96, 112), or hangs at (96, 64) with
    // the hero under it. The gap: beside it, how far the hero's box stops
    // short of the brick's edge; on top, how far above it.
    enum Where { kLeft, kRight, kOnTop, kBelow };
    const struct {
        const char* what;
        char brick;
        Where where;
        double gap;
        const char* carried; // nullptr: not taken
    } cases[] = {
        {"beside, left", 'u', kLeft, 2, "obj_thrownbrick"},  {"just too far left", 'u', kLeft, 3, nullptr},
        {"beside, right", 'u', kRight, 2, "obj_thrownbrick"}, {"just too far right", 'u', kRight, 3, nullptr},
        {"on top", 'u', kOnTop, 0, "obj_thrownbrick"},        {"red, on top", 'd', kOnTop, 0, "obj_redbrick_th"},
        {"a pixel above it", 'u', kOnTop, 1, nullptr},
        // Below, how many rows his head reaches into the brick.
        {"below it", 'u', kBelow, 2, nullptr},               {"three rows into it", 'u', kBelow, 3, "obj_thrownbrick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = BrickLevel();
        rows[c.where == kBelow ? 4 : 7][6] = c.brick;
        CThrowLevel level(rows);
        ASSERT_TRUE(level.StartAt(0, 96)) << level.game.harness.Error();
        Instance* hero = level.Hero();
        const double toLeft = Var(hero, kv_x) - Var(hero, kv_bbox_left);
        const double toRight = Var(hero, kv_bbox_right) - Var(hero, kv_x);
        double x = 104, y = 96;
        if (c.where == kLeft) x = 96 - c.gap - toRight;
        if (c.where == kRight) x = 111 + c.gap + toLeft;
        if (c.where == kOnTop) y = 112 - 32 - c.gap;
        // Below, two rows into the brick his head still misses it.
        if (c.where == kBelow) y = 80 - c.gap - (Var(hero, kv_bbox_top) - Var(hero, kv_y));
        SetVar(hero, kv_x, x);
        SetVar(hero, kv_y, y);
        level.Step();
        const size_t thrown = level.Count("obj_thrownbrick") + level.Count("obj_redbrick_th");
        if (c.carried == nullptr) {
            EXPECT_EQ(thrown, 0u);
            EXPECT_EQ(level.Count("obj_bluebrick") + level.Count("obj_redbrick"), 1u);
            continue;
        }
        EXPECT_EQ(level.Count("obj_bluebrick") + level.Count("obj_redbrick"), 0u);
        ASSERT_EQ(thrown, 1u);
        Instance* carried = level.First(c.carried);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(Var(carried, kv_object_index), level.Object(c.carried));
        // Made there, it has since put itself into his hands.
        EXPECT_EQ(Var(carried, kv_xstart), x);
        EXPECT_EQ(Var(carried, kv_ystart), y + 16);
    }
}

// Standing on a blue and a red brick, the hero takes only the first in
// instance order: the other is locked for the step and free the next, when
// the carried brick has put itself into his hands (holding set here).
TEST(ThrowableBricks, TwoTouchedInOneStepGiveOneCarriedBrick) {
    std::vector<std::string> rows = BrickLevel();
    rows[7][6] = 'd';
    rows[7][7] = 'u';
    CThrowLevel level(rows);
    ASSERT_TRUE(level.StartAt(112, 112 - 32)) << level.game.harness.Error();
    level.Step();
    EXPECT_EQ(level.Count("obj_thrownbrick"), 1u) << "the blue one, first by object";
    EXPECT_EQ(level.Count("obj_redbrick_th"), 0u);
    Instance* red = level.First("obj_redbrick");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(CTheGame::Slot(red, KSLOT(ready)), 1);
    EXPECT_EQ(Var(red, kv_alarm, 0), 1);
    level.SetSlot(KSLOT(holding), 2);
    level.Step();
    EXPECT_EQ(CTheGame::Slot(red, KSLOT(ready)), 0);
    EXPECT_EQ(level.Count("obj_redbrick"), 1u);
    EXPECT_EQ(level.Count("obj_redbrick_th"), 0u);
}

// No brick is taken without Ctrl, ducking, climbing, sliding or carrying.
TEST(ThrowableBricks, TheHeroTakesNoneWhenNotFreeToCarry) {
    const struct {
        const char* what;
        int32_t slot;
        double value;
        bool slider, ctrl;
    } cases[] = {
        {"free", -1, 0, false, true},          {"no Ctrl", -1, 0, false, false},
        {"ducking", KSLOT(isduck), 1, false, true}, {"climbing", KSLOT(jumpnow), 3, false, true},
        {"clinging", KSLOT(jumpnow), 4, false, true}, {"sliding", -1, 0, true, true},
        {"carrying", KSLOT(holding), 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = BrickLevel();
        rows[7][6] = 'u';
        CThrowLevel level(rows);
        ASSERT_TRUE(level.StartAt(104, 112 - 32, c.ctrl)) << level.game.harness.Error();
        if (c.slot >= 0) level.SetSlot(c.slot, c.value);
        if (c.slider) level.Make("obj_slider", 0, 0);
        level.Step();
        const bool free = std::string(c.what) == "free";
        EXPECT_EQ(level.Count("obj_thrownbrick"), free ? 1u : 0u);
        EXPECT_EQ(level.Count("obj_bluebrick"), free ? 0u : 1u);
    }
}

// Without a hero none of the blocks reacts, and nothing goes wrong.
TEST(Bricks, NothingHappensWithoutAHero) {
    std::vector<std::string> rows = BrickLevel({"", "", "", "..b.f.u.d"});
    rows[6][3] = '.';
    CBrickLevel level(rows);
    ASSERT_TRUE(level.game.StartIn("rmHeroTest")) << level.game.harness.Error();
    level.Hold(kKeyCtrl);
    level.Step(30);
    for (const char* block : {"obj_brick", "obj_flipblock", "obj_bluebrick", "obj_redbrick"}) {
        SCOPED_TRACE(block);
        ASSERT_EQ(level.Count(block), 1u);
        EXPECT_EQ(CTheGame::Slot(level.First(block), KSLOT(ready)), 0);
        EXPECT_EQ(Var(level.First(block), kv_vspeed), 0);
    }
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

} // namespace
