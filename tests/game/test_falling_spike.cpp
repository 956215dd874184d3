// The falling spike: what lets it go (the hero under it within 72 pixels of
// its middle, below its top, the spike near the view), its 80 steps of
// shaking, its fall with the speed held at 4 and its end below the view,
// the solid piece it hangs as, and its touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HazardTestKit.h"
#include "HeroTestKit.h"
#include "PipeTestKit.h"

namespace {

constexpr double kX = 160, kY = 32;

double Ready(Instance* spike) { return CTheGame::Slot(spike, KSLOT(ready)); }

// The solid piece on the spike's own cell.
Instance* ItsSolid(CHazardRoom& room) {
    for (Instance* solid : room.All("obj_solid"))
        if (Var(solid, kv_x) == kX && Var(solid, kv_y) == kY) return solid;
    return nullptr;
}

TEST(FallingSpike, WhatLetsItGo) {
    const struct {
        const char* what;
        double heroX, heroY, viewY;
        bool goes;
    } cases[] = {
        {"71 left of its middle", kX + 8 - 71, 100, 0, true},
        {"71 right of its middle", kX + 8 + 71, 100, 0, true},
        {"72 left", kX + 8 - 72, 100, 0, false},
        {"72 right", kX + 8 + 72, 100, 0, false},
        {"level with its top", kX + 8, kY, 0, false},
        {"above it", kX + 8, kY - 40, 0, false},
        {"15 above the view", kX + 8, 100, kY + 15, true},
        {"16 above the view", kX + 8, 100, kY + 16, false},
        {"20 above the view", kX + 8, 100, kY + 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHazardRoom room(HazardField(30, 15));
        ASSERT_TRUE(room.Start()) << room.game.harness.Error();
        SetView(kv_view_yview, c.viewY);
        Instance* spike = room.Make("obj_fallingspike", kX, kY);
        room.PutHero(c.heroX, c.heroY);
        room.Step();
        EXPECT_EQ(Ready(spike), c.goes ? 1 : 0);
        EXPECT_EQ(Var(spike, kv_image_speed), c.goes ? 1 : 0);
        EXPECT_EQ(Var(spike, kv_alarm, 0), c.goes ? 80 : -1);
    }
}

// Once let go it shakes its 80 steps through even with the hero gone, and
// hangs as solid ground all that while; then its piece goes and it falls
// under 0.25 a step, held back to 4 at each step before gravity's 0.25
// more, showing its first frame still; 16 pixels below the view it is gone.
TEST(FallingSpike, ShakesThenFallsAndGoesBelowTheView) {
    CHazardRoom room(HazardField(30, 30));
    ASSERT_TRUE(room.Start()) << room.game.harness.Error();
    Instance* spike = room.Make("obj_fallingspike", kX, kY);
    const int32_t id = spike->id;
    ASSERT_NE(ItsSolid(room), nullptr);
    EXPECT_EQ(Var(spike, kv_image_speed), 0);
    room.PutHero(kX, 100);
    room.Step();
    room.PutHero(16, 16);
    room.Step(79);
    EXPECT_EQ(Ready(spike), 1);
    EXPECT_EQ(Var(spike, kv_y), kY);
    EXPECT_NE(ItsSolid(room), nullptr);
    room.Step();
    EXPECT_EQ(Ready(spike), 2);
    EXPECT_EQ(ItsSolid(room), nullptr);
    EXPECT_EQ(Var(spike, kv_image_speed), 0);
    EXPECT_EQ(Var(spike, kv_image_index), 0);
    EXPECT_EQ(Var(spike, kv_gravity), 0.25);
    EXPECT_EQ(Var(spike, kv_vspeed), 0.25);
    double last = kY, fastest = 0;
    while (Instance_FindById(id) != nullptr) {
        last = Var(spike, kv_y);
        fastest = std::max(fastest, Var(spike, kv_vspeed));
        room.Step();
    }
    EXPECT_EQ(fastest, 4.25);
    EXPECT_GT(last, 256) << "gone in the first step it starts past 16 below the view";
    EXPECT_LE(last - 4.25, 256);
}

// The hero stands on a hanging spike as on ground, without letting it go.
TEST(FallingSpike, StandingOnItLetsItHang) {
    std::vector<std::string> rows(15, std::string(30, '.'));
    rows[14] = std::string(30, '#');
    rows[1][10] = 'p';
    CHeroLevel level(rows);
    ASSERT_TRUE(level.Start()) << level.game.harness.Error();
    const int32_t object = level.game.manifest.Find("object", "obj_fallingspike");
    Instance* spike = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, kX, kY + 32, object)));
    ASSERT_NE(spike, nullptr);
    level.Step(60);
    EXPECT_EQ(level.Now().y + 32, kY + 32) << "standing on its top";
    EXPECT_EQ(level.Now().vspeed, 0);
    EXPECT_EQ(Ready(spike), 0);
}

// Its touch hurts in every phase, a landing on it too; an invincible hero
// it passes, going on with its fall.
TEST(FallingSpike, ItsTouch) {
    for (const double phase : {0.0, 2.0}) {
        for (const double invincible : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << ", invincible " << invincible);
            CHazardRoom room(HazardField(30, 15));
            ASSERT_TRUE(room.Start()) << room.game.harness.Error();
            Instance* spike = room.Make("obj_fallingspike", kX, kY);
            if (phase == 2) {
                SetSlot(spike, KSLOT(ready), 2);
                SetVar(spike, kv_vspeed, 2);
            }
            room.PutHero(kX + 8, kY - 25, {.stompstyle = 1, .invincible = invincible});
            room.Step();
            EXPECT_EQ(g_heroCalls.hurts, invincible == 0 ? 1 : 0);
            EXPECT_EQ(g_heroCalls.bounces, 0) << "no stomp";
            EXPECT_EQ(Var(spike, kv_y), phase == 2 ? kY + 2 : kY);
        }
    }
}

// Away from the view a shaking spike takes no events: it keeps the count of
// its shaking and lets go as many steps after the view comes back as it had
// left.
TEST(FallingSpike, FrozenAwayFromTheViewItKeepsItsShaking) {
    CTheGame game;
    std::vector<std::string> rows(15, std::string(80, '.'));
    rows[0][0] = 'c';
    rows[10][4] = 'p';
    rows[12] = std::string(80, '#');
    game.SetCode("kls_Object_obj_pelko_Step_0", HeroHoldsStill);
    game.AddRoom("rmFreeze", rows, 16, {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'#', "obj_solid"}});
    ASSERT_TRUE(game.StartIn("rmFreeze")) << game.harness.Error();
    Instance* spike = MakeAt(game, "obj_fallingspike", 96, 32);
    ASSERT_NE(spike, nullptr);
    game.harness.Step(11);
    ASSERT_EQ(Ready(spike), 1);
    ASSERT_EQ(Var(spike, kv_alarm, 0), 70);
    // Its box ends at 111: the view from 280 on, less 32, leaves it out.
    for (int32_t i = 0; i < 100; ++i) {
        SetView(kv_view_xview, 280);
        game.harness.Step(1);
    }
    EXPECT_EQ(Var(spike, kv_alarm, 0), 69) << "the step in which it was frozen still ran";
    EXPECT_EQ(Ready(spike), 1);
    SetView(kv_view_xview, 0);
    game.harness.Step(69);
    EXPECT_EQ(Ready(spike), 1);
    game.harness.Step(1);
    EXPECT_EQ(Ready(spike), 2);
}

} // namespace
