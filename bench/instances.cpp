// Creating and destroying instances: 100,000 made into one room (spread over
// a few objects and depths, so the depth insertion walks a real list), then
// all marked and removed at once, or freed one by one; and 20,000 of one
// object freed newest first, each from the far end of its object's lists.
#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

namespace {

constexpr int32_t kInstances = 100000;
constexpr int32_t kObjects = 8;

struct Engine {
    Engine() {
        EngineGlobals_Init();
        Object_Init();
        int32_t parent = Object_Add();
        for (int32_t i = 1; i < kObjects; ++i) {
            GameObject* obj = Object_GetByIndex(Object_Add());
            obj->m_parent = parent;
            obj->m_depth = 0; // one depth: every insertion goes to the tail
        }
        Object_LinkParents();
        Instance_SetIdCounter(INSTANCE_FIRST_ID);
    }
    ~Engine() {
        Object_End();
        EngineGlobals_Shutdown();
    }
};

void BM_CreateAndRemoveDeleted(benchmark::State& state) {
    Engine engine;
    RoomInstances room;
    for (auto _ : state) {
        for (int32_t i = 0; i < kInstances; ++i)
            Room_AddInstance(&room, float(i % 640), float(i % 480), 1 + i % (kObjects - 1));
        for (Instance* inst = room.active.head; inst != nullptr; inst = inst->next) inst->MarkDeleted();
        Room_RemoveDeleted(&room);
        benchmark::DoNotOptimize(room.active.count);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CreateAndRemoveDeleted)->Unit(benchmark::kMillisecond);

void BM_CreateAndClearRoom(benchmark::State& state) {
    Engine engine;
    RoomInstances room;
    for (auto _ : state) {
        for (int32_t i = 0; i < kInstances; ++i)
            Room_AddInstance(&room, float(i % 640), float(i % 480), 1 + i % (kObjects - 1));
        Room_ClearActiveInstances(&room);
        benchmark::DoNotOptimize(room.active.count);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CreateAndClearRoom)->Unit(benchmark::kMillisecond);

void BM_FreeOneObjectNewestFirst(benchmark::State& state) {
    Engine engine;
    RoomInstances room;
    constexpr int32_t kOneObject = 20000;
    for (auto _ : state) {
        for (int32_t i = 0; i < kOneObject; ++i) Room_AddInstance(&room, float(i % 640), float(i % 480), 1);
        while (room.active.tail != nullptr) Room_DeleteInstance(&room, room.active.tail);
        benchmark::DoNotOptimize(room.active.count);
    }
    state.SetItemsProcessed(state.iterations() * kOneObject);
}
BENCHMARK(BM_FreeOneObjectNewestFirst)->Unit(benchmark::kMillisecond);

} // namespace
