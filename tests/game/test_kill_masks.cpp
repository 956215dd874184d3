// The kill masks and the explosion: the pow mask's chain over the enemies it
// covers and its short life, the stomp mask's box with its puffs and sound,
// and the explosion's sound near the view, its life, the blocks it bumps, the
// hero it hurts and the bomb door it bursts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTestKit.h"

namespace {

// Three wumpets on the ground at x 96, 160 and 224 (y 96), the still hero far off.
std::vector<std::string> ThreeWumpets() {
    std::vector<std::string> rows(8, std::string(24, '.'));
    rows[1][1] = 'p';
    for (size_t column : {6, 10, 14}) rows[6][column] = 'w';
    rows[7] = std::string(24, '#');
    return rows;
}

TEST(KillMasks, APowMaskOverThreeEnemiesScoresAChainAndLivesTwoImageAdvances) {
    CEnemyRoom room(ThreeWumpets());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const double score = Var(nullptr, kv_score);
    Instance* mask = room.Make("obj_powkiller", 0, 0);
    ASSERT_NE(mask, nullptr);
    const int32_t id = mask->id;
    EXPECT_NEAR(Var(mask, kv_image_speed), 0.5, 1e-6);
    EXPECT_EQ(Var(mask, kv_visible), 0);
    room.Step();
    EXPECT_EQ(room.Count("obj_wumpet"), 0u);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 3u);
    for (const char* popup : {"obj_100pts", "obj_200pts", "obj_400pts"}) EXPECT_EQ(room.Count(popup), 1u) << popup;
    EXPECT_EQ(Var(nullptr, kv_score), score + 700);
    EXPECT_EQ(CTheGame::Slot(mask, KSLOT(hitpoint)), 3);

    // The first advance leaves it; the second ends its one-frame animation.
    ASSERT_NE(Instance_FindById(id), nullptr);
    room.Step();
    EXPECT_EQ(Instance_FindById(id), nullptr);
}

// The stomp mask covers x - 40 to x + 39 and y to y + 31: the wumpets just
// inside its edges die, the ones just outside live. It raises two puffs that
// drift apart, and its sound.
TEST(KillMasks, AStompMaskKillsInsideItsBoxAndRaisesTwoPuffs) {
    std::vector<std::string> rows(12, std::string(30, '.'));
    rows[1][1] = 'p';
    CEnemyRoom room(rows);
    room.game.SetCode("kls_Object_obj_wumpet_Step_0", HeroHoldsStill); // the wumpets stand where they are made
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    constexpr double kX = 200, kY = 80;
    const struct {
        double x, y;
        bool dies;
    } wumpets[] = {
        {kX - 40 - 16, kY, false}, {kX - 40 - 15, kY, true}, {kX + 39, kY, true},  {kX + 40, kY, false},
        {kX, kY - 16, false},      {kX, kY + 31, true},      {kX - 16, kY + 32, false},
    };
    std::vector<int32_t> ids;
    for (const auto& w : wumpets) {
        Instance* wumpet = room.Make("obj_wumpet", w.x, w.y);
        ASSERT_NE(wumpet, nullptr);
        SetVar(wumpet, kv_hspeed, 0);
        SetVar(wumpet, kv_gravity, 0);
        ids.push_back(wumpet->id);
    }
    room.Make("obj_stomp", kX, kY);
    EXPECT_EQ(room.Plays("snd_stomp2"), 1);
    EXPECT_TRUE(room.PlainPlays("snd_stomp2"));
    const std::vector<Instance*> puffs = room.All("obj_smoke");
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_EQ(Var(puffs[0], kv_x), kX - 16);
    EXPECT_EQ(Var(puffs[0], kv_hspeed), -1);
    EXPECT_EQ(Var(puffs[1], kv_x), kX);
    EXPECT_EQ(Var(puffs[1], kv_hspeed), 1);
    for (Instance* puff : puffs) EXPECT_EQ(Var(puff, kv_y), kY);
    room.Step();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "wumpet at " << wumpets[i].x << ", " << wumpets[i].y);
        Instance* left = Instance_FindById(ids[i]);
        EXPECT_EQ(left == nullptr || !left->IsLive(), wumpets[i].dies);
    }
}

// Heard only within 40 pixels outside the view, edges excluded; every
// explosion lives 30 steps.
TEST(KillMasks, AnExplosionIsHeardNearTheViewAndLastsThirtySteps) {
    constexpr double kViewX = 200, kViewY = 100;
    const struct {
        double x, y;
        bool heard;
    } cases[] = {
        {kViewX - 41, kViewY + 100, false}, {kViewX - 40, kViewY + 100, false}, {kViewX - 39, kViewY + 100, true},
        {kViewX + 471, kViewY + 100, true}, {kViewX + 472, kViewY + 100, false}, {kViewX + 100, kViewY - 39, true},
        {kViewX + 100, kViewY - 40, false}, {kViewX + 100, kViewY + 279, true}, {kViewX + 100, kViewY + 280, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows(30, std::string(60, '.'));
        CEnemyRoom room(rows);
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        SetView(kv_view_xview, kViewX);
        SetView(kv_view_yview, kViewY);
        Instance* blast = room.Make("obj_explosion", c.x, c.y);
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(room.Plays("snd_explode"), c.heard ? 1 : 0);
        EXPECT_TRUE(room.PlainPlays("snd_explode"));
        EXPECT_NEAR(Var(blast, kv_image_speed), 0.3, 1e-6);
        EXPECT_EQ(CTheGame::Slot(blast, KSLOT(hitpoint)), 0);
        const int32_t id = blast->id;
        room.Step(29);
        ASSERT_NE(Instance_FindById(id), nullptr);
        room.Step();
        EXPECT_EQ(Instance_FindById(id), nullptr);
    }
}

// A coin block under an explosion for all of its bump goes up and down as
// bumped from below, gives one coin, and is not bumped anew while the bump
// lasts. The turn comes with alarm 0 in the fourth step, before that step's
// motion.
TEST(KillMasks, AnExplosionBumpsATouchedBlockOnce) {
    std::vector<std::string> rows(10, std::string(24, '.'));
    rows[1][1] = 'p';
    rows[5][10] = 'q';
    CEnemyRoom room(rows, {{'q', "obj_block_coin"}});
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* block = room.First("obj_block_coin");
    ASSERT_NE(block, nullptr);
    room.Make("obj_explosion", 160 + 8, 80 + 8);
    std::vector<double> heights;
    for (int32_t step = 0; step < 9; ++step) {
        room.Step();
        heights.push_back(Var(block, kv_y));
    }
    EXPECT_EQ(heights, (std::vector<double>{80, 78, 76, 74, 76, 78, 80, 80, 80}));
    EXPECT_EQ(room.Count("obj_blockcoin"), 1u);
    EXPECT_EQ(room.Plays("snd_bump"), 0) << "an explosion bumps without a sound";
}

// Touching the hero it hurts him on every step he can be hurt.
TEST(KillMasks, AnExplosionHurtsTheHeroWhileHeCanBeHurt) {
    for (const double invincible : {0.0, 1.0}) {
        CEnemyRoom room(ThreeWumpets());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(invincible);
        SetSlot(room.Hero(), KSLOT(invincible), invincible);
        room.Make("obj_explosion", Var(room.Hero(), kv_x), Var(room.Hero(), kv_y) + 8);
        room.Step(3);
        EXPECT_EQ(g_heroCalls.hurts, invincible == 0 ? 3 : 0);
        if (invincible == 0) {
            EXPECT_EQ(g_heroCalls.hurtBy, room.Object("obj_explosion"));
        }
    }
}

} // namespace
