// The bouncing lava ball: its start by its placement, its 45-degree
// ricochets in a closed box with their heights and periods, one-way ground
// flown through from below and bounced off from above, its picture, a
// bumped block, the hero's projectiles, and leaving by the room's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HazardTouchKit.h"

namespace {

// A box of solid walls round 16 to 303 across and 16 to 175 down.
std::vector<std::string> BoxRows() {
    std::vector<std::string> rows(12, std::string(20, '.'));
    rows[0] = rows[11] = std::string(20, '#');
    for (auto& row : rows) row[0] = row[19] = '#';
    rows[2][2] = 'p';
    return rows;
}

TEST(LavaBall, ThePlacementGivesTheStart) {
    const struct {
        double x, y, hspeed, vspeed;
    } cases[] = {{64, 64, 1, 1}, {48, 64, -1, 1}, {64, 48, 1, -1}, {40, 40, -1, -1}, {64.5, 64, -1, -1}};
    CHazardRoom room(BoxRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Instance* ball = room.Make("obj_crindle_bounce", c.x, c.y);
        EXPECT_EQ(Var(ball, kv_hspeed), c.hspeed);
        EXPECT_EQ(Var(ball, kv_vspeed), c.vspeed);
        EXPECT_NEAR(Var(ball, kv_image_speed), 0.3, 1e-6);
    }
}

// In the box it ricochets for ever: down to the floor, where its bottom row
// lies on the floor's top at y 160, up to the ceiling at y 16, 144 pixels
// each way, 288 steps a bounce; across from x 24 to 296, 544 steps a round.
TEST(LavaBall, RicochetsInAClosedBox) {
    CHazardRoom room(BoxRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.PutHero(300, -100);
    Instance* ball = room.Make("obj_crindle_bounce", 64, 64);
    std::vector<double> ys, xs;
    for (int32_t i = 0; i < 1200; ++i) {
        room.Step();
        ys.push_back(Var(ball, kv_y));
        xs.push_back(Var(ball, kv_x));
        ASSERT_EQ(std::abs(Var(ball, kv_hspeed)), 1);
        ASSERT_EQ(std::abs(Var(ball, kv_vspeed)), 1);
    }
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 160);
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 16);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 296);
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 24);
    // Down 96 to the floor first, then the bounce repeats every 288 steps.
    EXPECT_EQ(ys[95], 160);
    EXPECT_EQ(ys[96], 159);
    for (size_t i = 100; i + 288 < ys.size(); ++i) ASSERT_EQ(ys[i], ys[i + 288]) << i;
    for (size_t i = 100; i + 544 < xs.size(); ++i) ASSERT_EQ(xs[i], xs[i + 544]) << i;
}

// It flies up through one-way ground, and falling onto it bounces off its
// top, so after its first rise it keeps above.
TEST(LavaBall, ThroughOneWayGroundFromBelowOffItFromAbove) {
    std::vector<std::string> rows = BoxRows();
    for (size_t c = 1; c < 19; ++c) rows[6][c] = '=';
    CHazardRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    room.PutHero(300, -100);
    Instance* ball = room.Make("obj_crindle_bounce", 64, 120);
    ASSERT_EQ(Var(ball, kv_vspeed), -1);
    room.Step(104);
    EXPECT_EQ(Var(ball, kv_y), 16) << "through the platform at 96 up to the ceiling";
    double lowest = 0;
    for (int32_t i = 0; i < 400; ++i) {
        room.Step();
        lowest = std::max(lowest, Var(ball, kv_y));
    }
    EXPECT_EQ(lowest, 96 - 16) << "bouncing on the platform's top";
}

// Facing its way across; upside down in its own cell unless it rises.
TEST(LavaBall, ItsPicture) {
    CHazardRoom room(BoxRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* falling = room.Make("obj_crindle_bounce", 64, 64);
    Instance* rising = room.Make("obj_crindle_bounce", 200, 100);
    SetVar(falling, kv_image_speed, 0);
    SetVar(rising, kv_image_speed, 0);
    SetVar(falling, kv_x, 64.4);
    CSpriteExtSpy spy;
    room.Step();
    const std::vector<CSpriteExtSpy::Call> drawn = spy.Of(room.Object("obj_crindle_bounce"));
    ASSERT_EQ(drawn.size(), 2u);
    const double sprite = room.game.manifest.Find("sprite", "spr_crindle_bounce");
    const struct {
        const char* what;
        double args[9];
    } cases[] = {{"falling", {sprite, 0, 65, 65 + 16, 1, -1, 0, 16777215, 1}},
                 {"rising", {sprite, 0, 199, 99, -1, 1, 0, 16777215, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto call = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.args[2] == c.args[2]; });
        ASSERT_NE(call, drawn.end());
        for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(call->args[size_t(i)], c.args[i], 1e-4) << "argument " << i;
    }
}

// A block bumped from below kills it with snd_kick and 100 points at its
// cell's corner; at rest the block does nothing. A projectile bursts on it.
TEST(LavaBall, BlocksAndProjectiles) {
    for (const double blockVspeed : {-2.0, 0.0}) {
        SCOPED_TRACE(blockVspeed);
        CHazardRoom room(BoxRows());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        Instance* ball = room.Make("obj_crindle_bounce", 120, 80);
        SetVar(ball, kv_hspeed, 0);
        SetVar(ball, kv_vspeed, 0);
        const int32_t id = ball->id;
        room.Make("obj_brick", 112, 96);
        SetVar(room.First("obj_brick"), kv_vspeed, blockVspeed);
        room.Step();
        const bool kills = blockVspeed < 0;
        EXPECT_EQ(Instance_FindById(id) == nullptr, kills);
        EXPECT_EQ(room.Plays("snd_kick"), kills ? 1 : 0);
        ASSERT_EQ(room.Count("obj_100pts"), kills ? 1u : 0u);
        ASSERT_EQ(room.Count("obj_enemy_dead"), kills ? 1u : 0u);
        if (!kills) continue;
        EXPECT_EQ(Var(room.First("obj_100pts"), kv_x), 112);
        EXPECT_EQ(Var(room.First("obj_100pts"), kv_y), 80);
        EXPECT_EQ(Var(room.First("obj_enemy_dead"), kv_y), 96);
    }
    CHazardRoom room(BoxRows());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const int32_t ball = room.Make("obj_crindle_bounce", 120, 80)->id;
    const int32_t football = room.Make("obj_football", 120, 84)->id;
    room.Step();
    EXPECT_EQ(Instance_FindById(football), nullptr) << "burst";
    EXPECT_NE(Instance_FindById(ball), nullptr);
    EXPECT_EQ(room.Count("obj_100pts"), 0u);
    EXPECT_EQ(room.Count("obj_enemy_dead"), 0u);
}

// Unlike the enemies, it is gone once out by the top edge.
TEST(LavaBall, GoneOutOfTheTopOfTheRoom) {
    CHazardRoom room(HazardField(20, 12));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    const int32_t id = room.Make("obj_crindle_bounce", 100, -14)->id;
    room.Step(4);
    EXPECT_EQ(Instance_FindById(id), nullptr);
}

} // namespace
