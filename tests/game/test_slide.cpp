// The slide: Down on a slope hands the hero's horizontal motion to the slide,
// which gains speed down the slope up to 3 a step, slows on flat ground,
// stops at walls, kills the enemies it runs into, raises dust on the slopes,
// draws the hidden hero, and gives him back visible, with its speed, his
// protection as it was, and his jump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeroTestKit.h"
#include "LevelPlayKit.h"

namespace {

constexpr double kNear = 1e-6;

// A steep slope falling to the right from (64, 64) to (192, 192) over
// ground, flat ground at 192 on from there, the hero above the slope's top
// at x 80. What the test adds stands on the flat ground's row (row 11).
std::vector<std::string> Hillside(const std::string& flat = "") {
    std::vector<std::string> rows(14, std::string(60, '.'));
    for (size_t c = 0; c < 4; ++c)
        for (size_t r = 4; r < 13; ++r) rows[r][c] = '#';
    for (size_t k = 0; k < 8; ++k) {
        rows[4 + k][4 + k] = 'L';
        for (size_t r = 5 + k; r < 13; ++r) rows[r][4 + k] = '#';
    }
    for (size_t c = 12; c < 60; ++c) rows[12][c] = '#';
    for (size_t c = 0; c < flat.size(); ++c)
        if (flat[c] != '.') rows[11][12 + c] = flat[c];
    rows[2][5] = 'p';
    return rows;
}

// On the slope, come to rest.
bool OnTheSlope(CHeroLevel& level) {
    if (!level.Start()) return false;
    level.Step(30);
    return level.Now().jumpnow < 2 && level.Now().vspeed == 0;
}

Instance* Slide(CHeroLevel& level) { return level.game.First(kr_obj_slider); }

double Hero(CHeroLevel& level, int32_t slot) { return level.Slot(slot); }

TEST(Slide, DownOnASlopeSlidesItToTheBottomAndTheHeroJumpsAgainAfter) {
    CHeroLevel level(Hillside());
    ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step();
    Instance* slide = Slide(level);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(Var(slide, kv_sprite_index), kr_spr_pelko_big_slide.index);
    EXPECT_EQ(Var(level.Hero(), kv_visible), 0);
    EXPECT_EQ(Hero(level, KSLOT(invincible)), 1);
    EXPECT_EQ(CTheGame::Slot(slide, KSLOT(yayaya)), 1);

    // 0.1 a step more down the slope, up to 3; the hero goes where it goes.
    std::vector<double> speeds{Var(slide, kv_hspeed)};
    for (int32_t step = 2; step <= 40; ++step) {
        level.Step();
        ASSERT_EQ(Slide(level), slide) << "step " << step;
        speeds.push_back(Var(slide, kv_hspeed));
        // Given the slide's x and speed before its speed rose this step.
        ASSERT_NEAR(level.Now().x, Var(slide, kv_x), 0.1 + 1e-4) << "step " << step;
        ASSERT_EQ(Var(level.Hero(), kv_visible), 0);
    }
    for (size_t i = 0; i < 30; ++i) EXPECT_NEAR(speeds[i], 0.1 * double(i + 1), kNear) << "step " << i + 1;
    for (size_t i = 30; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i], 3, kNear) << "step " << i + 1;

    // On the flat it slows by 0.1 a step and ends of itself, Down still held.
    int32_t flatSteps = 0;
    double last = 3;
    for (; flatSteps < 120 && Slide(level) != nullptr; ++flatSteps) {
        last = Var(slide, kv_hspeed);
        level.Step();
    }
    ASSERT_EQ(Slide(level), nullptr);
    EXPECT_GT(level.Now().x, 192) << "out on the flat";
    EXPECT_LT(last, 0.05);
    EXPECT_NEAR(level.Now().hspeed, last, kNear) << "the hero keeps the slide's speed";
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
    EXPECT_EQ(Hero(level, KSLOT(invincible)), 0);

    level.Release(kKeyDown);
    level.Step(5);
    level.Press(kKeyShift);
    level.Step();
    EXPECT_LT(level.Now().vspeed, 0) << "jumping";
    EXPECT_EQ(level.Plays("snd_jump"), 1u);
}

// Every slope kind pushes a slide started at rest toward its low side by
// 0.1 a step: the ones rising to the right to the left, the others to the
// right.
TEST(Slide, EverySlopePushesTowardItsLowSide) {
    const struct {
        const char* feet;
        double x; // over the piece's middle
        double push;
    } cases[] = {{"...L", 56, 0.1}, {"...R", 56, -0.1}, {"...l.", 64, 0.1}, {"...r.", 64, -0.1}};
    for (const auto& c : cases) {
        CHeroLevel level(GroundLevel(c.feet));
        ASSERT_TRUE(level.Start()) << level.game.harness.Error();
        SCOPED_TRACE(c.feet);
        SetVar(level.Hero(), kv_x, c.x);
        SetVar(level.Hero(), kv_y, 70);
        level.Step(30);
        ASSERT_LT(level.Now().jumpnow, 2);
        ASSERT_EQ(level.Now().hspeed, 0);
        level.Hold(kKeyDown);
        level.Step(2);
        ASSERT_NE(Slide(level), nullptr);
        EXPECT_NEAR(Var(Slide(level), kv_hspeed), 2 * c.push, kNear);
    }
}

// Letting Down go ends the slide at once; the hero goes on at the speed the
// slide had.
TEST(Slide, LettingDownGoEndsTheSlideWithItsSpeed) {
    CHeroLevel level(Hillside());
    ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step(10);
    ASSERT_NE(Slide(level), nullptr);
    const double speed = Var(Slide(level), kv_hspeed);
    EXPECT_NEAR(speed, 1, kNear);
    level.Release(kKeyDown);
    level.Step();
    EXPECT_EQ(Slide(level), nullptr);
    EXPECT_NEAR(level.Now().hspeed, speed, kNear);
    EXPECT_EQ(Var(level.Hero(), kv_visible), 1);
}

// A protection of the hero's own at the start is left to him, unless it runs
// out during the slide: then the slide keeps him unhurtable and clears it at
// its end.
TEST(Slide, TheHerosOwnProtectionIsLeftToHim) {
    const struct {
        double shielded; // steps of the hero's own protection left, 0 none
        double yayaya;   // the slide's ownership at its end
        double after;    // the hero's invincible after the slide
    } cases[] = {{0, 1, 0}, {100, 0, 1}, {5, 1, 0}};
    for (const auto& c : cases) {
        CHeroLevel level(Hillside());
        ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
        SCOPED_TRACE(c.shielded);
        if (c.shielded > 0) {
            level.SetSlot(KSLOT(invincible), 1);
            SetVar(level.Hero(), kv_alarm, c.shielded, 3);
        }
        level.Hold(kKeyDown);
        level.Step();
        ASSERT_NE(Slide(level), nullptr);
        EXPECT_EQ(CTheGame::Slot(Slide(level), KSLOT(yayaya)), c.shielded > 0 ? 0 : 1);
        for (int32_t step = 0; step < 12; ++step) {
            level.Step();
            ASSERT_EQ(Hero(level, KSLOT(invincible)), 1) << "step " << step;
        }
        EXPECT_EQ(CTheGame::Slot(Slide(level), KSLOT(yayaya)), c.yayaya);
        level.Release(kKeyDown);
        level.Step();
        ASSERT_EQ(Slide(level), nullptr);
        EXPECT_EQ(Hero(level, KSLOT(invincible)), c.after);
    }
}

// The enemies on the flat die as the slide runs into them, the first for
// the chain's lowest points, the next for the one after; the hero is not
// hurt. A block the slide then runs into is no explosion's: a brick is not
// broken, a coin block not bumped, neither moves. (The block hangs low
// enough for the slide's box to graze it and high enough for its wall test,
// which leaves out the box's top 4 rows, to let the slide on under it.)
TEST(Slide, TheSlideKillsTheEnemiesItRunsIntoWithAChainAndLeavesTheBlocksAlone) {
    for (const ResourceLinkRecord* block : {&kr_obj_brick, &kr_obj_block_coin}) {
        SCOPED_TRACE(block->name);
        CHeroLevel level(Hillside("...w..w"), {{'w', "obj_wumpet"}});
        ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
        const double hp = CTheGame::Global(gvar_hp);
        kb_instance_create(nullptr, nullptr, 208, 150, block->index);
        Instance* hit = level.game.First(*block);
        ASSERT_NE(hit, nullptr);
        const double blockY = Var(hit, kv_y), blockSprite = Var(hit, kv_sprite_index);
        level.Hold(kKeyDown);
        level.Step();
        Instance* slide = Slide(level);
        ASSERT_NE(slide, nullptr);
        bool reached = false;
        for (int32_t step = 0; step < 200 && Slide(level) != nullptr; ++step) {
            level.Step();
            ASSERT_EQ(level.game.First(*block), hit) << "step " << step;
            ASSERT_EQ(Var(hit, kv_y), blockY) << "step " << step;
            if (Slide(level) != nullptr)
                reached = reached || (Var(slide, kv_bbox_right) >= Var(hit, kv_bbox_left) &&
                                      Var(slide, kv_bbox_top) <= Var(hit, kv_bbox_bottom));
        }
        EXPECT_TRUE(reached) << "the slide ran into the block";
        EXPECT_TRUE(level.game.harness.Instances(KR(obj_wumpet)).empty());
        EXPECT_EQ(level.game.harness.Instances(KR(obj_100pts)).size(), 1u);
        EXPECT_EQ(level.game.harness.Instances(KR(obj_200pts)).size(), 1u);
        EXPECT_EQ(level.game.harness.Instances(KR(obj_stomped)).size(), 0u) << "killed, not stomped";
        EXPECT_EQ(CTheGame::Global(gvar_hp), hp);
        EXPECT_EQ(Var(hit, kv_sprite_index), blockSprite) << "not spent";
        EXPECT_EQ(level.game.harness.Instances(KR(obj_coin)).size(), 0u) << "no coin out of it";
    }
}

// A wall ahead stops the slide at once; on flat ground it then ends.
TEST(Slide, AWallStopsTheSlide) {
    CHeroLevel level(Hillside("..#"));
    ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step();
    Instance* slide = Slide(level);
    ASSERT_NE(slide, nullptr);
    double before = 0;
    for (int32_t step = 0; step < 120 && Slide(level) == slide && Var(slide, kv_hspeed) != 0; ++step) {
        before = Var(slide, kv_hspeed);
        level.Step();
    }
    ASSERT_EQ(Slide(level), slide);
    EXPECT_GT(before, 1) << "stopped dead from speed";
    EXPECT_LE(Var(slide, kv_bbox_right), 14 * 16 - 1) << "short of the wall";
    level.Step();
    EXPECT_EQ(Slide(level), nullptr);
    EXPECT_EQ(level.Now().hspeed, 0);
}

// Every 8 steps on a slope falling to the right the slide throws a puff of
// skid smoke up behind it; the figure is the hero's, facing the way he faced
// at the start although the slide goes the other way.
TEST(Slide, DustOnTheSlopeAndTheHerosFigure) {
    CHeroLevel level(Hillside());
    ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
    level.SetSlot(KSLOT(direct), -1);
    level.SetSlot(KSLOT(mycolor), 255);
    SetVar(level.Hero(), kv_image_alpha, 0.7);
    level.Hold(kKeyDown);
    std::vector<double> xs, ys;
    int32_t puffStep = -1;
    for (int32_t step = 0; step < 12 && puffStep < 0; ++step) {
        level.Step();
        if (!level.game.harness.Instances(KR(obj_smoke)).empty()) puffStep = step;
        xs.push_back(Var(Slide(level), kv_x));
        ys.push_back(Var(Slide(level), kv_y));
    }
    ASSERT_EQ(puffStep, 8) << "8 steps after the start";
    const std::vector<Instance*> puffs = level.game.harness.Instances(KR(obj_smoke));
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Var(puffs[0], kv_sprite_index), kr_spr_skidsmoke.index);
    EXPECT_EQ(Var(puffs[0], kv_depth), -6);
    EXPECT_EQ(Var(puffs[0], kv_x), xs[size_t(puffStep) - 1] - 8) << "behind the slide as it stood";
    EXPECT_EQ(Var(puffs[0], kv_y), ys[size_t(puffStep) - 1] + 24);

    CBuiltinSpy<kb_draw_sprite_ext> draws;
    level.Step();
    const auto drawn = draws.Of(KR(obj_slider));
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<double>& a = drawn[0].args;
    ASSERT_EQ(a.size(), 9u);
    Instance* slide = Slide(level);
    EXPECT_EQ(a[0], Var(slide, kv_sprite_index));
    EXPECT_EQ(a[2], std::round(Var(slide, kv_x)));
    EXPECT_EQ(a[3], Var(slide, kv_y));
    EXPECT_EQ(a[4], -1) << "facing left, going right";
    EXPECT_EQ(a[5], 1);
    EXPECT_EQ(a[7], 255);
    EXPECT_NEAR(a[8], 0.7, kNear);
    EXPECT_GT(Var(slide, kv_hspeed), 0);
    EXPECT_TRUE(draws.Of(KR(obj_pelko)).empty()) << "the hero itself is hidden";
}

// With the hero gone the slide ends at its next step and draws nothing.
TEST(Slide, WithoutTheHeroTheSlideEnds) {
    CHeroLevel level(Hillside());
    ASSERT_TRUE(OnTheSlope(level)) << level.game.harness.Error();
    level.Hold(kKeyDown);
    level.Step(3);
    ASSERT_NE(Slide(level), nullptr);
    kb_instance_destroy(level.Hero(), level.Hero());
    CBuiltinSpy<kb_draw_sprite_ext> draws;
    level.Step();
    EXPECT_EQ(Slide(level), nullptr);
    EXPECT_TRUE(draws.Of(KR(obj_slider)).empty());
}

} // namespace

// In the tutorial's first hill, on the gentle slope down its right side:
// Down slides the hero to its foot and out onto the flat, the camera keeping
// with him; after it he jumps.
TEST(Slide, DownTheTutorialsHill) {
    CLevelPlay play;
    ASSERT_TRUE(play.Enter("rmTutorial")) << play.game.harness.Error();
    Instance* hero = play.Hero();
    ASSERT_NE(hero, nullptr);
    SetVar(hero, kv_x, 690);
    SetVar(hero, kv_y, 200);
    play.game.harness.Step(40);
    ASSERT_LT(CTheGame::Slot(hero, KSLOT(jumpnow)), 2) << "standing on the slope";
    const int64_t now = play.game.harness.StepsRun();
    play.game.harness.Key(now, kKeyDown, true);
    play.game.harness.Step(1);
    Instance* slide = play.game.First(kr_obj_slider);
    ASSERT_NE(slide, nullptr);
    const double start = Var(hero, kv_x);
    int32_t steps = 0;
    while (steps < 300 && play.game.First(kr_obj_slider) != nullptr) {
        play.game.harness.Step(1);
        ++steps;
    }
    EXPECT_EQ(play.game.First(kr_obj_slider), nullptr) << "the slide came to rest by itself";
    EXPECT_GT(Var(hero, kv_x), 832) << "past the hill's foot, from " << start;
    EXPECT_EQ(Var(hero, kv_visible), 1);
    EXPECT_GT(Var(hero, kv_x), View(kv_view_xview)) << "in the view";
    EXPECT_LT(Var(hero, kv_x), View(kv_view_xview) + 432);
    play.game.harness.Key(play.game.harness.StepsRun(), kKeyDown, false);
    play.game.harness.Step(3);
    const size_t jumps = PlaysOf(play.game, "snd_jump").size();
    Tap(play.game, kKeyShift);
    EXPECT_EQ(PlaysOf(play.game, "snd_jump").size(), jumps + 1);
    EXPECT_LT(Var(hero, kv_vspeed), 0) << "on the way up";
}
