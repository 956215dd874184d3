// The walking enemy written in the kit, run by the harness in a room drawn
// as text: it falls onto the floor, collects the coin it walks through and
// turns at the wall.
#include <gtest/gtest.h>

#include "gamekit/GameKit.h"
#include "shared/GameHarness.h"

// Runs a small enemy script step by step and checks its path through a text map with 16-pixel
// cells. The map puts the walker at x 32, y 16, the floor's top at 48 and the right wall at 144.
// The Step event settles the vertical motion first, then the turn, then the coin, and the test
// reads the results from the walker's instance after each harness step.
KIT_BUILTIN_REAL(place_free, 2);
KIT_BUILTIN_REAL(place_meeting, 3);
KIT_BUILTIN_REAL(move_contact_solid, 2);
KIT_BUILTIN_REAL(instance_destroy, 0);

namespace {

KIT_SLOT_LIST(kSlots, "coins");
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);
int32_t obj_coin = -1;

// The walker of the review, in the kit.
KIT_EVENT(obj_walker, Create, 0) { KV(hspeed) = 2; }
KIT_EVENT(obj_walker, Step, 0) {
    // The probe looks one pixel beyond the next fall, so a fast fall ends before it enters the
    // floor: at y 30 with vspeed 3.5 it tests 34.5, finds it blocked, and the contact move closes
    // the last 2 pixels.
    if (KFREE(KV(x), KV(y) + KV(vspeed) + 1)) {
        KV(gravity) = 0.5;
    } else {
        KV(gravity) = 0;
        KV(vspeed) = 0;
        KB(move_contact_solid, 270, 16);
    }
    if (!KFREE(KV(x) + KV(hspeed), KV(y))) KV(hspeed) = -KV(hspeed);
    // Inside the block KV reads the coin and other is the walker, so the count goes to the walker
    // while instance_destroy removes the coin.
    KIT_WITH(obj_coin) if (KPLACE(KV(x), KV(y), other)) {
        KS_OF(other, coins) += 1;
        KB(instance_destroy);
    }
}

TEST(HarnessWalker, LandsCollectsTheCoinAndTurnsAtTheWall) {
    CGameHarness h;
    int32_t wall = h.AddObject({"obj_wall", {}, true});
    int32_t walker = h.AddObject({"obj_walker", {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}}});
    obj_coin = h.AddObject({"obj_coin"});
    h.Map({"#........#",
           "#.W......#",
           "#......C.#",
           "##########"},
          16, {{'#', wall}, {'W', walker}, {'C', obj_coin}});
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_walker, Create, 0), HARNESS_EVENT_ROW(obj_walker, Step, 0)},
                        kSlots, kit_global_count))
        << h.Error();
    Instance* w = h.First(walker);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->y, 16);

    bool landed = false, turned = false;
    float furthest = 0;
    for (int step = 0; step < 120 && !turned; ++step) {
        float before = w->y;
        h.Step();
        // Two equal readings in a row are needed, so merely passing through 32 doesn't count as
        // landing.
        if (!landed && w->y == 32 && before == 32) landed = true;
        if (w->hspeed < 0) turned = true;
        if (w->x > furthest) furthest = w->x;
        EXPECT_LE(w->y, 32) << "never inside the floor, step " << step;
    }
    EXPECT_TRUE(landed);
    ASSERT_TRUE(turned) << "x " << w->x;
    EXPECT_FLOAT_EQ(furthest, 128) << "turned where one more step would touch the wall at 144";
    EXPECT_EQ(h.First(obj_coin), nullptr) << "the coin was collected";
    EXPECT_DOUBLE_EQ(Kit_Real(*Kit_SlotValue(w, KSLOT(coins))), 1);

    h.Step(10);
    EXPECT_LT(w->x, 128) << "walks back";
    EXPECT_FLOAT_EQ(w->y, 32);
}

} // namespace
