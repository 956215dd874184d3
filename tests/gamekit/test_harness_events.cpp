// The harness's log of the event handlers that ran: each with its step,
// instance and event, in the order the engine ran them.
#include <gtest/gtest.h>

#include "gamekit/GameKit.h"
#include "shared/GameHarness.h"

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);
int s_steps = 0;

KIT_EVENT(obj_ticker, Create, 0) { KV_AT(alarm, 0) = 2; }
KIT_EVENT(obj_ticker, Step, 0) { ++s_steps; }
KIT_EVENT(obj_ticker, Alarm, 0) {}

TEST(HarnessEvents, TheLogHoldsEachHandlerRunWithItsStepAndInstance) {
    CGameHarness h;
    int32_t ticker = h.AddObject({"obj_ticker", {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}, {EVENT_ALARM, 0, 2}}});
    h.Map({"T.T"}, 16, {{'T', ticker}});
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_ticker, Create, 0), HARNESS_EVENT_ROW(obj_ticker, Step, 0),
                         HARNESS_EVENT_ROW(obj_ticker, Alarm, 0)},
                        kSlots, kit_global_count))
        << h.Error();
    std::vector<Instance*> all = h.Instances(ticker);
    ASSERT_EQ(all.size(), 2u);
    h.Step(3);
    EXPECT_EQ(s_steps, 6) << "the logged handlers still run";
    std::vector<std::string> log;
    for (const HarnessEventRun& e : h.EventsRun())
        log.push_back(std::to_string(e.step) + " " + (e.instanceId == all[0]->id ? "a" : "b") + " " +
                      std::to_string(e.type) + "_" + std::to_string(e.subType));
    // The creates at the room's start, then a step each step; the alarm of 2
    // counts down on the first step and fires before the second's step.
    EXPECT_EQ(log, (std::vector<std::string>{"0 a 0_0", "0 b 0_0", "0 a 3_0", "0 b 3_0", "1 a 2_0", "1 b 2_0",
                                             "1 a 3_0", "1 b 3_0", "2 a 3_0", "2 b 3_0"}));
    for (const HarnessEventRun& e : h.EventsRun()) EXPECT_EQ(e.object, ticker);
}

} // namespace
