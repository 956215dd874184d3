// The coins: collected by a touch (the switch coin only while shown), knocked
// out by a block rising under them, and the popping coins' flight with their
// points where it ends; the real hero walking through a row of coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "HeroTestKit.h"

namespace {

Instance* Only(CEnemyRoom& room, const std::string& object) {
    std::vector<Instance*> all = room.All(object);
    EXPECT_EQ(all.size(), 1u) << object;
    return all.empty() ? nullptr : all.front();
}

// Where the single instance of the object was made (-1, -1 without one).
std::pair<double, double> PlaceOf(CEnemyRoom& room, const std::string& object) {
    Instance* only = Only(room, object);
    if (only == nullptr) return {-1, -1};
    return {Var(only, kv_xstart), Var(only, kv_ystart)};
}

// A touch collects a coin: its sound, one more coin, 100 points where it was
// placed and a sparkle where it is; the switch coin only while it is shown.
TEST(Coins, ATouchCollectsTheCoin) {
    const struct {
        const char* coin;
        double visible;
        bool collected;
    } cases[] = {
        {"obj_coin", 1, true},
        {"obj_pcoin", 1, true},
        {"obj_pcoin", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coin) + (c.visible != 0 ? " shown" : " hidden"));
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SetGlobal(gvar_coins, 7);
        const double score = View(kv_score);
        Instance* coin = room.Make(c.coin, 160, 64);
        EXPECT_NEAR(Var(coin, kv_image_speed), 0.15, 1e-6);
        SetVar(coin, kv_visible, c.visible);
        SetVar(coin, kv_y, 70); // moved since it was placed at 64
        SetVar(room.Hero(), kv_x, 168);
        SetVar(room.Hero(), kv_y, 48);
        room.Step();
        EXPECT_EQ(room.Count(c.coin), c.collected ? 0u : 1u);
        EXPECT_EQ(CTheGame::Global(gvar_coins), c.collected ? 8 : 7);
        EXPECT_EQ(room.Plays("snd_coin"), c.collected ? 1 : 0);
        EXPECT_TRUE(room.PlainPlays("snd_coin"));
        if (!c.collected) {
            EXPECT_EQ(room.Count("obj_100pts") + room.Count("obj_sparkletrail"), 0u);
            EXPECT_EQ(View(kv_score), score);
            continue;
        }
        EXPECT_EQ(View(kv_score), score + 100);
        EXPECT_EQ(PlaceOf(room, "obj_100pts"), std::make_pair(160.0, 64.0)) << "at its start";
        EXPECT_EQ(PlaceOf(room, "obj_sparkletrail"), std::make_pair(168.0, 62.0)) << "over where it is";
    }
}

// The sparkle of a taken coin twinkles once through its seven frames, at
// 0.2 a step, and is gone; it does not stay on the screen.
TEST(Coins, ATakenCoinsSparkleGoesAfterItsTwinkle) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.Make("obj_coin", 160, 64);
    SetVar(room.Hero(), kv_x, 168);
    SetVar(room.Hero(), kv_y, 48);
    room.Step();
    Instance* sparkle = Only(room, "obj_sparkletrail");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_NEAR(Var(sparkle, kv_image_speed), 0.2, 1e-6);
    int32_t steps = 0;
    while (room.Count("obj_sparkletrail") > 0 && steps < 100) {
        room.Step();
        ++steps;
    }
    EXPECT_EQ(room.Count("obj_sparkletrail"), 0u);
    // Seven frames at 0.2 a step take 35 steps; the engine sees the end of
    // the animation on the step after.
    EXPECT_EQ(steps, 36);
}

// The switch coin shown and hidden again, untouched, is out of reach again
// until it is shown once more.
TEST(Coins, AHiddenSwitchCoinWaitsToBeShown) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* coin = room.Make("obj_pcoin", 160, 64);
    EXPECT_EQ(Var(coin, kv_visible), 0) << "hidden from its creation";
    SetVar(coin, kv_visible, 1);
    room.Step(5);
    SetVar(coin, kv_visible, 0);
    SetVar(room.Hero(), kv_x, 168);
    SetVar(room.Hero(), kv_y, 48);
    room.Step(5);
    ASSERT_EQ(room.Count("obj_pcoin"), 1u);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 0);
    SetVar(coin, kv_visible, 1);
    room.Step();
    EXPECT_EQ(room.Count("obj_pcoin"), 0u);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 1);
}

// A block rising into a coin from below knocks it out: a popping coin takes
// its place at its start, counted at once with its sound, in the coin's own
// look; it flies up and back and, once below its start, vanishes with 100
// points there. A block at rest leaves the coin however long they meet, and
// a hidden switch coin is never knocked out.
TEST(Coins, ABlockRisingUnderACoinKnocksItOut) {
    const struct {
        const char* coin;
        double visible, blockSpeed;
        bool knocked;
        const char* look;
    } cases[] = {
        {"obj_coin", 1, -1, true, "spr_coin"},  {"obj_pcoin", 1, -1, true, "spr_pcoin"},
        {"obj_pcoin", 0, -1, false, ""},        {"obj_coin", 1, 0, false, ""},
        {"obj_coin", 1, 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coin) + " visible " + std::to_string(int(c.visible)) + " block speed " +
                     std::to_string(int(c.blockSpeed)));
        CEnemyRoom room(OpenGroundRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        const double score = View(kv_score);
        Instance* coin = room.Make(c.coin, 160, 64);
        SetVar(coin, kv_visible, c.visible);
        SetVar(coin, kv_x, 161); // moved since it was placed, but not its start
        // Rising, the block meets the coin after its first move; else it overlaps it from the start.
        Instance* block = room.Make("obj_brick", 161, c.blockSpeed < 0 ? 80 : 72);
        SetVar(block, kv_vspeed, c.blockSpeed);
        room.Step(c.knocked ? 1 : 40);
        if (!c.knocked) {
            EXPECT_EQ(room.Count(c.coin), 1u);
            EXPECT_EQ(room.Count("obj_veggiecoin"), 0u);
            EXPECT_EQ(CTheGame::Global(gvar_coins), 0);
            EXPECT_EQ(room.Plays("snd_coin"), 0);
            continue;
        }
        EXPECT_EQ(room.Count(c.coin), 0u);
        Instance* popping = Only(room, "obj_veggiecoin");
        ASSERT_NE(popping, nullptr);
        EXPECT_EQ(Var(popping, kv_xstart), 161);
        EXPECT_EQ(Var(popping, kv_ystart), 64) << "at the coin's start";
        EXPECT_EQ(Var(popping, kv_sprite_index), room.game.manifest.Find("sprite", c.look));
        EXPECT_EQ(Var(popping, kv_depth), -1) << "in front of the blocks";
        EXPECT_EQ(CTheGame::Global(gvar_coins), 1) << "counted as it pops";
        EXPECT_EQ(room.Plays("snd_coin"), 1);
        EXPECT_EQ(room.Count("obj_100pts"), 0u);
        SetVar(block, kv_vspeed, 0);

        double lastY = 64, highest = 64;
        int32_t steps = 0;
        while (room.Count("obj_veggiecoin") == 1 && steps < 200) {
            lastY = Var(popping, kv_y);
            highest = std::min(highest, lastY);
            room.Step();
            ++steps;
        }
        ASSERT_EQ(room.Count("obj_veggiecoin"), 0u);
        EXPECT_GT(lastY, 64) << "gone once below its start";
        EXPECT_LT(highest, 64 - 60) << "it flew four blocks up first";
        EXPECT_EQ(steps, 65);
        EXPECT_EQ(PlaceOf(room, "obj_100pts"), std::make_pair(161.0, 64.0));
        EXPECT_EQ(PlaceOf(room, "obj_sparkletrail"), std::make_pair(169.0, 56.0));
        EXPECT_EQ(View(kv_score), score + 100);
        EXPECT_EQ(CTheGame::Global(gvar_coins), 1) << "one coin in all";
        EXPECT_EQ(room.Plays("snd_coin"), 1);
    }
}

// A question block's coin is counted at once, climbs for 32 steps and
// vanishes as it falls back within 16 pixels of the block, its points one
// block above the block.
TEST(Coins, AQuestionBlocksCoinPopsOneBlockAbove) {
    CEnemyRoom room(OpenGroundRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    SetGlobal(gvar_coins, 3);
    const double score = View(kv_score);
    Instance* coin = room.Make("obj_blockcoin", 160, 80);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 4);
    EXPECT_EQ(room.Plays("snd_coin"), 1);
    EXPECT_TRUE(room.PlainPlays("snd_coin"));
    EXPECT_EQ(Var(coin, kv_vspeed), -4);
    EXPECT_EQ(Var(coin, kv_gravity), 0.125);
    EXPECT_NEAR(Var(coin, kv_image_speed), 0.15, 1e-6);
    EXPECT_EQ(Var(coin, kv_depth), 2) << "behind the blocks";

    int32_t rising = 0, steps = 0;
    double lastY = 80, lastSpeed = -4;
    while (room.Count("obj_blockcoin") == 1 && steps < 200) {
        lastY = Var(coin, kv_y);
        lastSpeed = Var(coin, kv_vspeed);
        room.Step();
        ++steps;
        if (room.Count("obj_blockcoin") == 1 && Var(coin, kv_vspeed) < -1e-5) ++rising;
    }
    ASSERT_EQ(room.Count("obj_blockcoin"), 0u);
    EXPECT_EQ(rising, 31) << "the 32nd move leaves it still";
    EXPECT_GT(lastY, 64);
    EXPECT_GT(lastSpeed, 0) << "falling back when it vanished";
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(PlaceOf(room, "obj_100pts"), std::make_pair(160.0, 64.0));
    EXPECT_EQ(PlaceOf(room, "obj_sparkletrail"), std::make_pair(168.0, 56.0));
    EXPECT_EQ(View(kv_score), score + 100);
    EXPECT_EQ(CTheGame::Global(gvar_coins), 4);
    EXPECT_EQ(room.Plays("snd_coin"), 1);
}

// The hero walking along the ground gathers every coin in his way, each
// with its sound, its coin and its 100 points.
TEST(Coins, TheHeroWalkingThroughARowOfCoinsGathersThemAll) {
    std::vector<std::string> rows = GroundLevel("......cccccc", "........cc");
    CHeroLevel level(rows, {{'c', "obj_coin"}});
    ASSERT_TRUE(level.StartStanding()) << level.game.harness.Error();
    const int32_t placed = int32_t(level.game.harness.Instances(KR(obj_coin)).size());
    ASSERT_EQ(placed, 8);
    const double score = View(kv_score), coins = CTheGame::Global(gvar_coins);
    level.Hold(kKeyRight);
    for (int32_t i = 0; i < 200 && !level.game.harness.Instances(KR(obj_coin)).empty(); ++i) level.Step();
    EXPECT_TRUE(level.game.harness.Instances(KR(obj_coin)).empty());
    EXPECT_EQ(CTheGame::Global(gvar_coins), coins + placed);
    EXPECT_EQ(level.Plays("snd_coin"), size_t(placed));
    EXPECT_EQ(View(kv_score), score + 100 * placed);
    EXPECT_TRUE(level.game.dialogs.dialogs.empty());
}

} // namespace
