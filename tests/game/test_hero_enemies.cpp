// The real hero against the real wumpet: coming down on it he squashes it
// and bounces, higher with the jump key held; touched from the side he is
// hurt once, blinks through it unharmed, and at his last point he dies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroTestKit.h"

namespace {

constexpr double kNear = 1e-4;

// Solid ground with its top at 128, the hero at (48, heroRow * 16) and a
// wumpet on the ground at (wumpetColumn * 16, 112); it sets off towards the
// hero.
std::vector<std::string> Level(int32_t heroRow, int32_t wumpetColumn) {
    std::vector<std::string> rows(9, std::string(40, '.'));
    rows[size_t(heroRow)][3] = 'p';
    rows[7][size_t(wumpetColumn)] = 'w';
    rows[8] = std::string(40, '#');
    return rows;
}

size_t CountOf(const CTheGame& game, const char* object) {
    return game.harness.Instances(game.manifest.Find("object", object)).size();
}

TEST(HeroAgainstEnemies, ComingDownOnAWumpetSquashesItAndBounces) {
    const struct {
        bool jumpHeld;
        double bounce;
    } cases[] = {{false, -4}, {true, -6.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumpHeld ? "jump key held" : "jump key up");
        CHeroLevel level(Level(2, 2), {{'w', "obj_wumpet"}});
        ASSERT_TRUE(level.Start([] { SetGlobal(gvar_hp, 3); })) << level.game.harness.Error();
        const double score = Var(nullptr, kv_score);
        level.Step(5); // falling: the key no longer starts a jump
        ASSERT_GT(level.Now().vspeed, 0);
        if (c.jumpHeld) level.Hold(kKeyShift);
        for (int32_t step = 0; step < 60 && CountOf(level.game, "obj_wumpet") == 1; ++step) level.Step();
        ASSERT_EQ(CountOf(level.game, "obj_wumpet"), 0u);
        EXPECT_EQ(CountOf(level.game, "obj_stomped"), 1u);
        EXPECT_NEAR(level.Now().vspeed, c.bounce, kNear);
        EXPECT_EQ(level.Now().word, 2) << "the held key does not lengthen the bounce";
        EXPECT_EQ(Var(nullptr, kv_score), score + 100) << "the first of the hero's chain";
        EXPECT_EQ(level.Plays("snd_kick"), 1u);
        EXPECT_EQ(CTheGame::Global(gvar_hp), 3) << "unhurt";
        EXPECT_TRUE(level.game.dialogs.dialogs.empty());
    }
}

TEST(HeroAgainstEnemies, AWumpetWalkingIntoTheHeroHurtsHimOnceThenPassesThrough) {
    CHeroLevel level(Level(6, 5), {{'w', "obj_wumpet"}});
    ASSERT_TRUE(level.Start([] { SetGlobal(gvar_hp, 3); })) << level.game.harness.Error();
    const int32_t wumpets = level.game.manifest.Find("object", "obj_wumpet");
    int64_t hurtAt = -1, passedAt = -1;
    for (int64_t step = 1; step <= 200; ++step) {
        level.Step();
        if (hurtAt < 0 && CTheGame::Global(gvar_hp) == 2) hurtAt = step;
        ASSERT_GE(CTheGame::Global(gvar_hp), 2) << "hurt only once, step " << step;
        Instance* wumpet = level.game.harness.First(wumpets);
        if (passedAt < 0 && wumpet != nullptr && Var(wumpet, kv_bbox_right) < Var(level.Hero(), kv_bbox_left))
            passedAt = step;
    }
    ASSERT_GT(hurtAt, 0);
    ASSERT_GT(passedAt, hurtAt) << "it walked on through him";
    EXPECT_LT(passedAt, hurtAt + 120) << "while he blinked";
    EXPECT_EQ(level.Plays("snd_warp"), 1u);
    EXPECT_EQ(level.Plays("snd_ow"), 1u);
    EXPECT_EQ(level.Slot(KSLOT(invincible)), 0) << "the blink is over";
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

TEST(HeroAgainstEnemies, AtHisLastPointTheWumpetsTouchKillsTheHero) {
    CHeroLevel level(Level(6, 5), {{'w', "obj_wumpet"}});
    ASSERT_TRUE(level.Start([] { SetGlobal(gvar_hp, 1); })) << level.game.harness.Error();
    const double x = level.Now().x;
    for (int32_t step = 0; step < 200 && level.Hero() != nullptr; ++step) level.Step();
    ASSERT_EQ(level.Hero(), nullptr);
    Instance* dead = level.game.harness.First(level.game.manifest.Find("object", "obj_deadpelko"));
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(Var(dead, kv_x), x);
    EXPECT_EQ(CTheGame::Global(gvar_hp), 0);
    EXPECT_EQ(level.Plays("Dead"), 1u);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

} // namespace
