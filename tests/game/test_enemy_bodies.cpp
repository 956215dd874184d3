// The bodies dead enemies leave: the knocked-out body's hop and fall, the
// gorlet's upright body, the stomped body's drop, the squashed wumpet's
// landing and its 20 steps on the ground, and where an eaten enemy is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "EnemyTestKit.h"

namespace {

constexpr double kNear = 1e-3;

// Ground whose top is at 112 with a pit at x 160 to 223; the room is 128 high.
std::vector<std::string> Ground() {
    std::vector<std::string> rows(8, std::string(24, '.'));
    rows[1][1] = 'p';
    rows[7] = "##########....##########";
    return rows;
}
constexpr double kGroundTop = 112, kRoomHeight = 128;

// An instance's y after each step until it is gone (at most limit steps).
std::vector<double> Track(CEnemyRoom& room, Instance* inst, int32_t limit) {
    std::vector<double> ys;
    const int32_t id = inst->id;
    for (int32_t i = 0; i < limit; ++i) {
        room.Step();
        Instance* now = Instance_FindById(id);
        if (now == nullptr || !now->IsLive()) break;
        ys.push_back(Var(now, kv_y));
    }
    return ys;
}

// A fall out of the level from y0 at the speed given: each step the speed
// grows by the gravity of 0.2 until, once past 4, it is held at 4 with no
// gravity (so the one step in which it passes 4 moves 4.2); the body falls
// through the ground and is gone in the step after its y passed the room's
// height.
void ExpectFallsOut(const std::vector<double>& ys, double y0, double speed) {
    ASSERT_GE(ys.size(), 3u);
    double before = y0, gravity = 0.2, fastest = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        ASSERT_LE(before, kRoomHeight) << "still there in the step after passing the room's bottom, step " << i + 1;
        if (speed > 4 + kNear) speed = 4, gravity = 0;
        speed += gravity;
        ASSERT_NEAR(ys[i] - before, speed, kNear) << "step " << i + 1;
        fastest = std::max(fastest, ys[i] - before);
        before = ys[i];
    }
    EXPECT_EQ(gravity, 0) << "held at 4";
    EXPECT_NEAR(fastest, 4.2, kNear);
    EXPECT_GT(ys.back(), kRoomHeight) << "gone in the next step";
}

// The knocked-out body hops up 87 pixels over 30 steps, frozen upside down,
// then falls through the ground and out of the room, at most 4 a step once
// its speed has passed 4 (the step it passes 4 moves 4.2).
TEST(EnemyBodies, TheKnockedOutBodyHopsAndFallsOut) {
    CEnemyRoom room(Ground());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* body = room.Make("obj_enemy_dead", 40, 100);
    SetVar(body, kv_sprite_index, KR(spr_wumpet));
    SetVar(body, kv_image_index, 1);
    EXPECT_EQ(Var(body, kv_image_yscale), -1);
    EXPECT_EQ(Var(body, kv_vspeed), -6);
    room.Step(29);
    EXPECT_NEAR(Var(body, kv_y), 100 - 87, kNear) << "the top of the hop";
    EXPECT_EQ(Var(body, kv_image_index), 1) << "its frame frozen";
    EXPECT_EQ(Var(body, kv_image_yscale), -1);
    const double top = Var(body, kv_y);
    ExpectFallsOut(Track(room, body, 200), top, -0.2);
}

// A gorlet's body is drawn upright, moved up to where the gorlet stood one
// step after it was made; any other body stays upside down.
TEST(EnemyBodies, TheGorletsBodyIsUpright) {
    for (const bool gorlet : {true, false}) {
        CEnemyRoom room(Ground());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(gorlet);
        Instance* body = room.Make("obj_enemy_dead", 40, 100);
        SetVar(body, kv_sprite_index, gorlet ? KR(spr_gorlet_dead) : KR(spr_wumpet));
        room.Step();
        EXPECT_EQ(Var(body, kv_image_yscale), gorlet ? 1 : -1);
        EXPECT_NEAR(Var(body, kv_y), 100 - (gorlet ? 16 : 0) - 5.8, kNear);
        room.Step();
        EXPECT_EQ(Var(body, kv_image_yscale), gorlet ? 1 : -1) << "once";
        EXPECT_NEAR(Var(body, kv_y), 100 - (gorlet ? 16 : 0) - 5.8 - 5.6, kNear);
    }
}

// A stomped body drops from rest, upside down, and falls out likewise.
TEST(EnemyBodies, TheStompedBodyDropsOut) {
    CEnemyRoom room(Ground());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* body = room.Make("obj_enemy_stomped", 40, 60);
    SetVar(body, kv_sprite_index, KR(spr_wumpet));
    SetVar(body, kv_image_index, 1);
    EXPECT_EQ(Var(body, kv_image_yscale), -1);
    EXPECT_EQ(Var(body, kv_vspeed), 0);
    room.Step(5);
    EXPECT_NEAR(Var(body, kv_y), 60 + 3, kNear) << "0.2 + 0.4 + ... + 1.0";
    EXPECT_EQ(Var(body, kv_image_index), 1) << "its frame frozen";
    const std::vector<double> ys = Track(room, body, 200);
    ExpectFallsOut(ys, 63, 1);
    EXPECT_GT(ys.size(), 20u);
}

// A squashed wumpet made in the air falls until it touches the ground, is
// lifted out of it a pixel a step for each ground piece it is in, never
// falls again, and is gone in the 20th step after the first touch.
TEST(EnemyBodies, TheSquashedWumpetLandsAndLiesTwentySteps) {
    const struct {
        const char* what;
        double x, y;
        double lift; // a step, while in the ground
    } cases[] = {{"from the air", 32, 40, 1}, {"sunk into the ground", 32, 100, 1}, {"sunk into two pieces", 40, 100, 2}};
    for (const auto& c : cases) {
        CEnemyRoom room(Ground());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(c.what);
        Instance* body = room.Make("obj_stomped", c.x, c.y);
        EXPECT_EQ(Var(body, kv_sprite_index), room.game.manifest.Find("sprite", "spr_wumpet_sq"));
        const int32_t id = body->id;
        std::vector<double> ys, bottoms, gravities;
        for (int32_t i = 0; i < 200; ++i) {
            room.Step();
            Instance* now = Instance_FindById(id);
            if (now == nullptr || !now->IsLive()) break;
            ys.push_back(Var(now, kv_y));
            bottoms.push_back(Var(now, kv_bbox_bottom));
            gravities.push_back(Var(now, kv_gravity));
        }
        // The first touch ends the fall.
        size_t touch = 0;
        while (touch < ys.size() && gravities[touch] > 0) ++touch;
        ASSERT_LT(touch, ys.size());
        EXPECT_EQ(ys.size(), touch + 20) << "gone in the 20th step after the touch";
        for (size_t i = touch + 1; i < ys.size(); ++i) {
            const double move = ys[i] - ys[i - 1];
            const double expected = bottoms[i - 1] >= kGroundTop ? -c.lift : 0;
            ASSERT_NEAR(move, expected, kNear) << "lifted while in the ground, else still; step " << i + 1;
        }
        EXPECT_EQ(bottoms.back(), kGroundTop - 1) << "resting on the ground";
        if (c.y > 90) {
            EXPECT_NEAR(ys[touch], c.y + 0.25 - c.lift, kNear) << "the first step's fall, then the lift";
        }
    }
}

// On a slope it lands likewise: its fall ends at the first touch, it is
// lifted out of the slope and never falls again, and is gone 20 steps later.
TEST(EnemyBodies, TheSquashedWumpetLandsOnASlope) {
    std::vector<std::string> rows(8, std::string(24, '.'));
    rows[1][1] = 'p';
    rows[6][4] = 'R';
    CEnemyRoom room(rows);
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* body = room.Make("obj_stomped", 64, 40);
    const int32_t id = body->id;
    std::vector<double> ys, gravities;
    for (int32_t i = 0; i < 200; ++i) {
        room.Step();
        Instance* now = Instance_FindById(id);
        if (now == nullptr || !now->IsLive()) break;
        ys.push_back(Var(now, kv_y));
        gravities.push_back(Var(now, kv_gravity));
    }
    size_t touch = 0;
    while (touch < ys.size() && gravities[touch] > 0) ++touch;
    ASSERT_LT(touch, ys.size()) << "it touched the slope";
    EXPECT_GT(touch, 5u) << "after a fall";
    EXPECT_EQ(ys.size(), touch + 20) << "gone in the 20th step after the touch";
    EXPECT_LT(ys.back(), 96) << "on the slope, not below it";
    for (size_t i = touch + 1; i < ys.size(); ++i) ASSERT_LE(ys[i], ys[i - 1]) << "never falling again";
}

// Squashed over the pit it falls out of the room and is gone there.
TEST(EnemyBodies, TheSquashedWumpetOverAPitFallsAway) {
    CEnemyRoom room(Ground());
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* body = room.Make("obj_stomped", 176, 40);
    const int32_t id = body->id;
    double top = 0;
    for (int32_t i = 0; i < 120; ++i) {
        room.Step();
        Instance* now = Instance_FindById(id);
        if (now == nullptr || !now->IsLive()) break;
        top = Var(now, kv_bbox_top);
        ASSERT_LE(top, kRoomHeight) << "its box still meets the room";
        ASSERT_GT(Var(now, kv_gravity), 0) << "never touched ground";
    }
    Instance* now = Instance_FindById(id);
    EXPECT_TRUE(now == nullptr || !now->IsLive());
    EXPECT_GT(top, kRoomHeight - 8) << "gone once past the room's bottom";
}

// An eaten enemy is shown from its second step. A sprite whose origin is
// its left edge is drawn centred on the body's x; any other at x, moved 16
// the way the hero faces when mirrored (a mirrored sprite's box no longer
// starts at x, whatever its origin); one reaching far below its origin 16
// higher.
TEST(EnemyBodies, WhereAnEatenEnemyIsDrawn) {
    const struct {
        const char* sprite;
        double xscale, direct;
        double left, top; // of the drawn quad, the body at (200, 60)
    } cases[] = {
        {"spr_wumpet", 1, 1, 192, 60},           // origin (0, 0): round(200 + 8) - 16
        {"spr_wumpet", 1, -1, 192, 60},
        // Mirrored, its box lies left of x: drawn at x + 16 towards the facing.
        {"spr_wumpet", -1, 1, 200, 60},          // at 216, the quad from 216 - 16
        {"spr_wumpet", -1, -1, 168, 60},         // at 184
        {"spr_prylebeetle", 1, 1, 192, 60},      // origin (8, 0): at 200 - 16 + 16, quad from 192
        {"spr_prylebeetle", 1, -1, 192, 60},
        {"spr_prylebeetle", -1, 1, 208, 60},     // mirrored: at 216, the quad from 216 - 8
        {"spr_prylebeetle", -1, -1, 176, 60},    // at 184
        {"spr_enemymasktall", 1, 1, 192, 44},    // origin (8, 0), 32 high: 16 higher
    };
    for (const auto& c : cases) {
        CEnemyRoom room(Ground());
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SCOPED_TRACE(testing::Message() << c.sprite << " xscale " << c.xscale << " facing " << c.direct);
        SetSlot(room.Hero(), KSLOT(direct), c.direct);
        const int32_t sprite = room.game.manifest.Find("sprite", c.sprite);
        Instance* body = room.Make("obj_enemy_eaten", 200, 60);
        SetVar(body, kv_sprite_index, sprite);
        SetVar(body, kv_image_xscale, c.xscale);
        EXPECT_EQ(Var(body, kv_visible), 0);
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        ASSERT_NE(device, nullptr);
        device->keepDraws = true;
        device->draws.clear();
        room.Step();
        EXPECT_EQ(Var(body, kv_visible), 1);
        const std::vector<Drawn> drawn = DrawnAt(*device, sprite);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].x, c.left, 0.01);
        EXPECT_NEAR(drawn[0].y, c.top, 0.01);
        device->keepDraws = false;
    }
}

} // namespace
