// The shared scripts and the point pop-ups, run on the game's container: the
// score text, the stomp chain with its pop-ups and sounds, the text helpers,
// the turn and the inventory table.
#include <gtest/gtest.h>

#include <cmath>

#include "shared/TheGame.h"

namespace {

// The game started in its first room, with two probe instances (an enemy
// and the scorer whose chain counts) standing in for the callers.
class GameScripts : public ::testing::Test {
protected:
    void SetUp() override {
        probe = game.AddProbe("obj_test_probe");
        ASSERT_TRUE(game.Start()) << game.harness.Error();
        game.harness.Step(1);
        enemy = Create(10.4, 20.6);
        scorer = Create(0, 0);
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(scorer, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text; }

    Instance* Create(double x, double y) {
        const double id = kb_instance_create(nullptr, nullptr, x, y, probe);
        return Instance_FindById(int32_t(id));
    }
    static double Score() {
        CLocal v;
        Kit_Get(nullptr, kv_score, v);
        return v.Real();
    }

    CTheGame game;
    int32_t probe = -1;
    Instance* enemy = nullptr;
    Instance* scorer = nullptr;
};

TEST_F(GameScripts, TheScoreShowsSevenDigitsAndLongerScoresAsTheyAre) {
    const struct {
        double score;
        const char* text;
    } cases[] = {{0, "0000000"}, {5, "0000005"}, {123456, "0123456"}, {1234567, "1234567"}, {12345678, "12345678"}};
    for (const auto& c : cases) {
        KV_OF(enemy, score) = c.score;
        CLocal text = Kit_RunScript(kls_Script_scr_score, enemy, scorer);
        EXPECT_STREQ(text.Text(), c.text) << c.score;
        EXPECT_STREQ(Kit_Text(*Kit_SlotValue(enemy, KSLOT(str))), c.text) << "kept in the caller's str";
    }
}

// A chain of ten stomps by one scorer: each pops up the chain's next value at
// the enemy's rounded position with its sound, and the pop-up awards it.
TEST_F(GameScripts, AStompChainAwardsRisingPointsWithItsPopUpsAndSounds) {
    const struct {
        const ResourceLinkRecord& popup;
        const char* sound;
        double points;
    } chain[] = {{kr_obj_100pts, "snd_kick", 100},   {kr_obj_200pts, "snd_kick2", 200},
                 {kr_obj_400pts, "snd_kick3", 400},  {kr_obj_800pts, "snd_kick4", 800},
                 {kr_obj_1000pts, "snd_kick5", 1000}, {kr_obj_2000pts, "snd_kick6", 2000},
                 {kr_obj_4000pts, "snd_kick7", 4000}, {kr_obj_1uppts, "snd_kick7", 10000},
                 {kr_obj_1uppts, "snd_kick7", 10000}, {kr_obj_1uppts, "snd_kick7", 10000}};
    KV_OF(enemy, score) = 0;
    double total = 0;
    for (size_t i = 0; i < std::size(chain); ++i) {
        enemy->x = float(10.4 + 16 * double(i)); // the next enemy along
        const size_t sounds = game.harness.SoundsPlayed().size();
        const size_t popups = game.harness.Instances(chain[i].popup.index).size();
        Kit_RunScript(kls_Script_scr_pointscale, enemy, scorer);
        total += chain[i].points;
        EXPECT_EQ(Score(), total) << "stomp " << i;
        EXPECT_EQ(CTheGame::Slot(scorer, KSLOT(hitpoint)), double(i + 1));
        std::vector<Instance*> made = game.harness.Instances(chain[i].popup.index);
        ASSERT_EQ(made.size(), popups + 1) << "stomp " << i;
        EXPECT_FLOAT_EQ(made.back()->x, std::round(enemy->x));
        EXPECT_FLOAT_EQ(made.back()->y, 21);
        // the chain's sound, then the 1-up's own as it is made
        const auto& played = game.harness.SoundsPlayed();
        const bool oneUp = chain[i].points == 10000;
        ASSERT_EQ(played.size(), sounds + (oneUp ? 2 : 1)) << "stomp " << i;
        EXPECT_EQ(played[sounds].name, chain[i].sound) << "stomp " << i;
        if (oneUp) {
            EXPECT_EQ(played[sounds + 1].name, "snd_lucky");
        }
    }
}

// A pop-up rises ever slower and is gone once its speed has run out; two
// made in one step both award their points; a 1-up gives no life.
TEST_F(GameScripts, PopUpsRiseSlowDownAndVanishAwardingTheirPoints) {
    KV_OF(enemy, score) = 0;
    const double a = kb_instance_create(enemy, enemy, 100, 200, KR(obj_100pts));
    kb_instance_create(enemy, enemy, 100, 200, KR(obj_1uppts));
    EXPECT_EQ(Score(), 10100);
    Instance* popup = Instance_FindById(int32_t(a));
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->vspeed, -3);
    float last = popup->y;
    int64_t steps = 0;
    while (Instance_FindById(int32_t(a)) != nullptr && steps < 200) {
        game.harness.Step(1);
        ++steps;
        if (Instance* p = Instance_FindById(int32_t(a))) {
            EXPECT_LE(p->y, last) << "never sinks, step " << steps;
            last = p->y;
        }
    }
    EXPECT_EQ(steps, 61) << "60 steps of motion, then the step event finds it still";
    EXPECT_NEAR(last, 200 - 88.5, 0.01) << "the friction comes off first: 2.95 + 2.9 + ... + 0.05 pixels";
    EXPECT_TRUE(game.harness.Instances(KR(obj_1uppts)).empty());
}

TEST_F(GameScripts, StringReverseTurnsTextsAround) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"abc", "cba"}, {"", ""}, {"a", "a"}, {"h\xC3\xA9llo", "oll\xC3\xA9h"}};
    for (const auto& c : cases)
        EXPECT_STREQ(Kit_RunScript(kls_Script_string_reverse, enemy, scorer, c.in).Text(), c.out) << c.in;
}

// Measured in the game's sprite font: a break goes before a word that would
// make the text wider than the width, even before the first word.
TEST_F(GameScripts, StringMakeWidthBreaksBeforeAWordThatWouldBeTooWide) {
    kb_draw_set_font(enemy, scorer, CTheGame::Global(gvar_font));
    const double first = kb_string_width(enemy, scorer, "ab ");
    const double both = kb_string_width(enemy, scorer, "ab cd ");
    ASSERT_GT(both, first);
    ASSERT_GT(first, 0);
    const struct {
        double width;
        const char* out;
    } cases[] = {{both + 1, "ab cd "}, {both, "ab cd "}, {first, "ab #cd "}, {-first, "ab #cd "}, {first - 1, "#ab #cd "}};
    for (const auto& c : cases)
        EXPECT_STREQ(Kit_RunScript(kls_Script_string_make_width, enemy, scorer, "ab cd", c.width).Text(), c.out)
            << c.width;
    EXPECT_STREQ(Kit_RunScript(kls_Script_string_make_width, enemy, scorer, "ab  cd", both * 4).Text(), "ab  cd ")
        << "two spaces make an empty word";
}

TEST_F(GameScripts, TurnTowardsDirectionTakesTheShortWayRound) {
    const struct {
        double from, target, step, to;
    } cases[] = {{10, 350, 5, 5},   {352, 350, 5, 350}, {350, 10, 5, 355}, {355, 10, 20, 10},
                 {0, 90, 10, 10},   {90, 0, 10, 80},    {0, 90, 100, 90},  {200, 10, 5, 205}};
    for (const auto& c : cases) {
        KV_OF(enemy, direction) = c.from;
        Kit_RunScript(kls_Script_turn_towards_direction, enemy, scorer, c.target, c.step);
        EXPECT_DOUBLE_EQ(KV_OF(enemy, direction).Real(), c.to) << c.from << " toward " << c.target << " by " << c.step;
    }
}

TEST_F(GameScripts, TheItemTableByTruncatedNumber) {
    auto name = [&](double n) { return Kit_RunScript(kls_Script_scr_get_inv_name, enemy, scorer, n); };
    auto desc = [&](double n) { return Kit_RunScript(kls_Script_scr_get_inv_desc, enemy, scorer, n); };
    auto price = [&](double n) { return Kit_RunScript(kls_Script_scr_get_inv_price, enemy, scorer, n); };
    EXPECT_STREQ(name(0).Text(), "Mushroom");
    EXPECT_STREQ(name(14.99).Text(), "Lightning Bolt");
    EXPECT_STREQ(name(-0.5).Text(), "Mushroom") << "truncated toward zero";
    EXPECT_STREQ(desc(2).Text(), "A SHINY FIVE POINT STAR.###grants invincibility");
    EXPECT_EQ(price(2.9).Real(), 250);
    EXPECT_EQ(price(10).Real(), 60);
    for (double outside : {15.0, -1.0, 1e300}) {
        EXPECT_TRUE(price(outside).Get().IsReal());
        EXPECT_EQ(price(outside).Real(), 0) << outside;
        EXPECT_TRUE(name(outside).Get().IsReal()) << "real 0, not a text";
    }
}

} // namespace
