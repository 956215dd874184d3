// Keys the harness presses and releases reach the key events on their steps.
#include <gtest/gtest.h>

#include "gamekit/GameKit.h"
#include "shared/GameHarness.h"

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);

constexpr int32_t kRight = 39;

KIT_EVENT(obj_listener, KeyPress, 39) {}
KIT_EVENT(obj_listener, Keyboard, 39) {}
KIT_EVENT(obj_listener, KeyRelease, 39) {}

TEST(HarnessKeys, APressHeldOverStepsGivesThePressTheHeldStepsAndTheRelease) {
    CGameHarness h;
    int32_t listener = h.AddObject(
        {"obj_listener", {{EVENT_KEYPRESS, kRight, 0}, {EVENT_KEYBOARD, kRight, 1}, {EVENT_KEYRELEASE, kRight, 2}}});
    h.Map({"L"}, 16, {{'L', listener}});
    h.Key(2, kRight, true);
    h.Key(5, kRight, false);
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_listener, KeyPress, 39), HARNESS_EVENT_ROW(obj_listener, Keyboard, 39),
                         HARNESS_EVENT_ROW(obj_listener, KeyRelease, 39)},
                        kSlots, kit_global_count))
        << h.Error();
    h.Step(8);
    std::vector<std::string> log;
    for (const HarnessEventRun& e : h.EventsRun()) log.push_back(std::to_string(e.step) + " " + std::to_string(e.type));
    // Down before step 2, up before step 5: held on 2 to 4 (the held-key
    // events come before the press events of a step), pressed on 2, released
    // on 5, and nothing after.
    EXPECT_EQ(log, (std::vector<std::string>{"2 5", "2 9", "3 5", "4 5", "5 10"}));
}

} // namespace
