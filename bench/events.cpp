// The event phases over 10,000 instances: a step phase whose handler every
// object inherits, one where a single object of twenty has it (the lists
// keep the others untouched), the alarm phase, and the collision phase of
// 1,000 movers against 100 blocks.
#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "run/Run_Events.h"

namespace {

// Times one event phase per round with the code executor swapped for a counter, so the figures
// show the cost of reaching handlers and not of running scripts. Each case makes an Engine,
// attaches its handlers, builds the object lists, adds instances and only then enters the timed
// loop. The shared counter is zeroed just before that loop and divided by the rounds, which gives
// handler runs per step.
constexpr int32_t kInstances = 10000;
constexpr int32_t kObjects = 20;

int64_t s_runs = 0;

struct Engine {
    Engine() {
        EngineGlobals_Init();
        Object_Init();
        Event_Init();
        Instance_SetIdCounter(INSTANCE_FIRST_ID);
        Instance_SetCurrentRoom(&room);
        saved = g_CodeExecutor;
        // Captures nothing, so it counts through the file-level s_runs; true reports the code as
        // run without error.
        g_CodeExecutor.executeChecked = [](Instance*, Instance*, CCode*, Value*) {
            ++s_runs;
            return true;
        };
        int32_t parent = Object_Add();
        // Starts at 1 because the parent is the first of the twenty. The cases rely on it being
        // object 0 and its children 1 to 19.
        for (int32_t i = 1; i < kObjects; ++i) Object_GetByIndex(Object_Add())->m_parent = parent;
        Object_LinkParents();
    }
    ~Engine() {
        Room_ClearActiveInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        ObjectLists_Free();
        Event_End();
        Object_End();
        // The executor is global, so the saved one goes back for whatever runs next.
        g_CodeExecutor = saved;
        EngineGlobals_Shutdown();
    }
    void Handler(int32_t object, int32_t type, int32_t subType) {
        Object_GetByIndex(object)->MakeEvent(type, subType)->m_code = new CCode("bench", false);
    }
    void Fill(int32_t firstObject) {
        // Deals instances out in turn: from object 1, i = 18 gets object 19 and i = 19 gets object
        // 1 again. firstObject must stay below kObjects, or the remainder would divide by zero.
        for (int32_t i = 0; i < kInstances; ++i)
            Room_AddInstance(&room, float(i % 640), float(i % 480), firstObject + i % (kObjects - firstObject));
    }
    RoomInstances room;
    CodeExecutor saved{};
};

void BM_StepPhaseInherited(benchmark::State& state) {
    Engine e;
    // The handler sits on the parent, which has no instances itself; all 10,000 belong to children
    // that inherit it.
    e.Handler(0, EVENT_STEP, STEP_NORMAL);
    ObjectLists_Build();
    e.Fill(1);
    s_runs = 0;
    for (auto _ : state) Run_StepEvents(STEP_NORMAL);
    state.counters["events/step"] = double(s_runs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_StepPhaseInherited)->Unit(benchmark::kMicrosecond);

void BM_StepPhaseOneObjectOfTwenty(benchmark::State& state) {
    Engine e;
    // Object 5 holds 527 of the 10,000 instances, those with i % 19 == 4.
    e.Handler(5, EVENT_STEP, STEP_NORMAL);
    ObjectLists_Build();
    e.Fill(1);
    s_runs = 0;
    for (auto _ : state) Run_StepEvents(STEP_NORMAL);
    state.counters["events/step"] = double(s_runs) / double(state.iterations());
}
BENCHMARK(BM_StepPhaseOneObjectOfTwenty)->Unit(benchmark::kMicrosecond);

void BM_AlarmPhase(benchmark::State& state) {
    Engine e;
    for (int32_t a = 0; a < INSTANCE_ALARM_COUNT; ++a) e.Handler(0, EVENT_ALARM, a);
    ObjectLists_Build();
    e.Fill(1);
    int32_t n = 0;
    // Start values run from 1 to 30, shifted by instance and alarm, so about a thirtieth are due
    // at each step.
    for (Instance* i = e.room.active.head; i != nullptr; i = i->next, ++n)
        for (int32_t a = 0; a < INSTANCE_ALARM_COUNT; ++a) i->SetAlarm(a, 1 + (n + a) % 30);
    // Each alarm sets itself again, so every step has the same share firing.
    g_CodeExecutor.executeChecked = [](Instance* self, Instance*, CCode*, Value*) {
        ++s_runs;
        self->cold->alarm[g_CurrentEvent.number] = 30;
        return true;
    };
    s_runs = 0;
    for (auto _ : state) Run_AlarmEvents();
    state.counters["events/step"] = double(s_runs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kInstances * INSTANCE_ALARM_COUNT);
}
BENCHMARK(BM_AlarmPhase)->Unit(benchmark::kMicrosecond);

void BM_CollisionPhaseBoxes(benchmark::State& state) {
    Engine e;
    // Object 1 meets object 2 (and its children); instances without sprites
    // have one-pixel boxes, so pairs are tested and rejected by box.
    e.Handler(1, EVENT_COLLISION, 2);
    ObjectLists_Build();
    // Movers fill y 0 up to x 639, then y 1 up to x 359; the blocks stand on y 1, every 6 pixels
    // up to x 594.
    for (int32_t i = 0; i < 1000; ++i) Room_AddInstance(&e.room, float(i % 640), float(i / 640), 1);
    for (int32_t i = 0; i < 100; ++i) Room_AddInstance(&e.room, float(i * 6), 1, 2);
    s_runs = 0;
    for (auto _ : state) Run_CollisionEvents();
    state.counters["events/step"] = double(s_runs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * 1000 * 100);
}
BENCHMARK(BM_CollisionPhaseBoxes)->Unit(benchmark::kMicrosecond);

} // namespace
