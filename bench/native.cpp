// With-block walks over a full room and builtin calls through a bound id.
#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Native.h"
#include "code/Code_With.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

namespace {

constexpr int32_t kInstances = 10000;

struct Room {
    Room() {
        EngineGlobals_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        // The with-iterator is never handed a room, so this one has to be the current room before
        // a walk begins.
        Instance_SetCurrentRoom(&room);
        object = Object_Add();
        for (int32_t i = 0; i < kInstances; ++i) Room_AddInstance(&room, float(i), 0, object);
    }
    // Runs before the members are destroyed, so the room still exists while its instances are
    // cleared; the objects and engine globals go after the instances that use them.
    ~Room() {
        Room_ClearActiveInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Object_End();
        EngineGlobals_Shutdown();
    }
    RoomInstances room;
    int32_t object = -1;
};

// The target is a function because the object's index exists only once the Room built in here has
// added it.
void WithBlock(benchmark::State& state, int32_t (*target)(const Room&)) {
    Room r;
    Instance* self = nullptr;
    Instance* other = nullptr;
    for (auto _ : state) {
        WithIterator it;
        float sum = 0;
        // The do loop reads self before the first WithIterator_Next, so an empty walk must not
        // enter it: self starts out null.
        if (WithIterator_Begin(&it, &self, &other, target(r)) > 0) {
            do sum += self->x;
            while (WithIterator_Next(&it, &self));
        }
        WithIterator_End(&it, &self, &other);
        // Uses the sum so the compiler cannot drop the walk. Its value is not exact: 0 to 9999 add
        // up to 49,995,000, past the 16,777,216 up to which a float holds every integer.
        benchmark::DoNotOptimize(sum);
    }
    // Holds for both targets, since every instance in the room is of the one object.
    state.SetItemsProcessed(state.iterations() * kInstances);
}

void BM_WithAll(benchmark::State& state) {
    WithBlock(state, [](const Room&) { return WITH_ALL; });
}
void BM_WithObject(benchmark::State& state) {
    WithBlock(state, [](const Room& r) { return r.object; });
}
BENCHMARK(BM_WithAll);
BENCHMARK(BM_WithObject);

void Add(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
    *result = Value{VALUE_REAL, nullptr, sum};
}

void BM_BoundBuiltinCall(benchmark::State& state) {
    EngineGlobals_Init();
    Code_Function_Free();
    Code_Function_Add("bench_add", Add, 2);
    int32_t id = -1;
    // Looked up by name once, outside the loop, so the timed calls go by id alone.
    Code_Function_Find("bench_add", &id);
    Value a{VALUE_REAL, nullptr, 1};
    Value b{VALUE_REAL, nullptr, 2};
    Value* args[] = {&a, &b};
    Value result{VALUE_REAL, nullptr, 0};
    for (auto _ : state) {
        VM_CallBuiltin(id, nullptr, nullptr, &result, 2, args);
        benchmark::DoNotOptimize(result.real);
    }
    Code_Function_Free();
    EngineGlobals_Shutdown();
}
BENCHMARK(BM_BoundBuiltinCall);

void BM_BoundBuiltinCallText(benchmark::State& state) {
    EngineGlobals_Init();
    Code_Function_Free();
    Code_Function_Add("bench_add", Add, 2);
    int32_t id = -1;
    Code_Function_Find("bench_add", &id);
    // One string serves every iteration, so it is freed only after the loop.
    Value a{VALUE_STRING, VM_StrDup("a text argument"), 0};
    Value* args[] = {&a};
    Value result{VALUE_REAL, nullptr, 0};
    for (auto _ : state) {
        VM_CallBuiltin(id, nullptr, nullptr, &result, 1, args);
        benchmark::DoNotOptimize(result.real);
    }
    Value_Free(&a);
    Code_Function_Free();
    EngineGlobals_Shutdown();
}
BENCHMARK(BM_BoundBuiltinCallText);

} // namespace
