// One game step of a room of 1,000, 10,000 or 100,000 instances whose object
// has begin step, step and end step handlers and that move every step (the
// per-instance counter gives the cost of one instance in one step; 1,000
// stay in the cache, so they show the step's own work apart from memory's); the same
// on the game's own path: handlers that are rows of the compiled-code table
// run by the code executor, instances with slot variables, falling under
// gravity while they move sideways; the handlers of the first written as the
// game writes them, on the game-code kit (its variables read and written
// through KV); the start of a room of 10,000 placed instances; the event
// lists of 500 objects with 13,600 collision pairs built.
#include <benchmark/benchmark.h>

#include "base/Common.h"
#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "gamekit/GameKit.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Events.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Runner_RoomOrder.h"
#include "variable/Variable_BuiltIn.h"

namespace {


// Each handler does what a small game handler does: reads and writes a field.
bool Handler(Instance* self, Instance*, CCode*, Value*) {
    self->image_alpha = self->image_alpha * 0.5f + 0.5f;
    return true;
}

// A compiled row: what a small game step does with its slots and fields.
void Row(Instance* self, Instance*) {
    self->image_alpha = self->image_alpha * 0.5f + 0.5f;
    self->slots[0].real += 1;
}
const CompiledCodeEntry kRows[] = {{"gml_Object_obj_Step_0", reinterpret_cast<void*>(Row)},
                                   {"gml_Object_obj_Step_1", reinterpret_cast<void*>(Row)},
                                   {"gml_Object_obj_Step_2", reinterpret_cast<void*>(Row)}};

// The handler of BM_GameStep as the game writes it.
KIT_EVENT(obj_bench, Step, 0) { KV(image_alpha) = KV(image_alpha) * 0.5 + 0.5; }
const CompiledCodeEntry kKitRows[] = {KIT_CODE_ROW(kls_Object_obj_bench_Step_0), KIT_CODE_ROW(kls_Object_obj_bench_Step_0),
                                      KIT_CODE_ROW(kls_Object_obj_bench_Step_0)};
KIT_SLOT_LIST(kKitSlots, "a", "b", "c", "d");

// The handlers: BM_GameStep's, compiled rows, or compiled rows on the kit.
enum class Rows { Handler, Compiled, Kit };

struct Engine {
    CodeExecutor saved = g_CodeExecutor;
    bool realPath;
    bool kit;
    explicit Engine(int32_t instances, bool start = true, Rows rows = Rows::Handler)
        : realPath(rows == Rows::Compiled), kit(rows == Rows::Kit) {
        EngineGlobals_Init();
        Object_Init();
        Room_Init();
        Event_Init();
        Run_Events_Reset();
        Run_State_Reset();
        Instance_SetSlotCount(realPath ? 4 : 0);
        Instance_SetIdCounter(INSTANCE_FIRST_ID);
        g_CodeExecutor.executeChecked = rows == Rows::Handler ? Handler : Code_ExecuteChecked;
        if (realPath) CompiledCode_SetTable(kRows, 3);
        if (kit) {
            // The kit's variables bound by name, as when the game loads.
            InitBuiltInVariables();
            GameKit_InstallLinks(kKitSlots, 0);
            Runner_BindLinks();
            CompiledCode_SetTable(kKitRows, 3);
        }
        Event_SetRoomRequestSource(nullptr); // the run state's request, read in place
        GameObject* obj = Object_GetByIndex(Object_Add());
        for (int32_t sub : {int32_t(STEP_NORMAL), int32_t(STEP_BEGIN), int32_t(STEP_END)})
            obj->MakeEvent(EVENT_STEP, sub)->m_code =
                rows == Rows::Handler ? new CCode("step", false) : CCode::CCodeFromIndex(sub, false);
        int32_t room = Room_Add();
        Room_Get(room)->speed = 60;
        Room_Get(room)->width = 1 << 20;
        g_RoomOrder.SetLength(1);
        g_RoomOrder[0] = room;
        for (int32_t i = 0; i < instances; ++i) Room_Get(room)->AddPlacedInstance(float(i % 640), float(i / 640), obj->m_index);
        if (!start) return;
        StartGame();
        for (Instance* inst = Run_CurrentRoom()->active.head; inst != nullptr; inst = inst->next) {
            inst->hspeed = 0.5f;
            inst->vspeed = 0.25f;
            if (realPath) {
                inst->gravity = 0.01f;
                inst->gravity_direction = 270;
            }
        }
        Run_EnterMainLoop();
    }
    ~Engine() {
        EndGame();
        Run_Room_Reset();
        Run_Loop_Reset();
        RoomState_Clear();
        Room_Shutdown();
        ObjectLists_Free();
        Run_Events_Reset();
        Event_End();
        Event_SetRoomRequestSource(nullptr);
        Object_End();
        g_CodeExecutor = saved;
        if (realPath) CompiledCode_SetTable(nullptr, 0);
        if (kit) {
            Runner_FreeCompiledGlobals();
            GameKit_Uninstall();
            Code_Variable_Free();
            Variable_Free();
        }
        Instance_SetSlotCount(0);
        Run_State_Free();
        EngineGlobals_Shutdown();
    }
};

void BM_GameStep(benchmark::State& state) {
    auto instances = static_cast<int32_t>(state.range(0));
    Engine engine(instances);
    for (auto _ : state) Run_Frame();
    state.counters["per_instance_step"] = benchmark::Counter(
        double(state.iterations()) * instances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps"] = double(g_RunState.stepCounter);
}
BENCHMARK(BM_GameStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_GameStepRealPath(benchmark::State& state) {
    auto instances = static_cast<int32_t>(state.range(0));
    Engine engine(instances, true, Rows::Compiled);
    for (auto _ : state) Run_Frame();
    state.counters["per_instance_step"] = benchmark::Counter(
        double(state.iterations()) * instances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameStepRealPath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GameStepKit(benchmark::State& state) {
    auto instances = static_cast<int32_t>(state.range(0));
    Engine engine(instances, true, Rows::Kit);
    for (auto _ : state) Run_Frame();
    state.counters["per_instance_step"] = benchmark::Counter(
        double(state.iterations()) * instances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameStepKit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The room definition filled, then started (and ended) each time.
void BM_RoomStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine(0, false);
            state.ResumeTiming();
            Room* room = Room_Get(g_RoomOrder[0]);
            for (int64_t i = 0; i < state.range(0); ++i)
                room->AddPlacedInstance(float(i % 640), float(i / 640), 0);
            StartGame();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RoomStart)->Arg(10000)->Unit(benchmark::kMillisecond);

// 500 objects; each of the first 170 meets 80 others (13,600 pairs).
void BM_ObjectListsBuild(benchmark::State& state) {
    Engine engine(0, false);
    for (int32_t i = 1; i < 500; ++i) Object_Add();
    for (int32_t a = 0; a < 170; ++a)
        for (int32_t k = 0; k < 80; ++k)
            Object_GetByIndex(a)->MakeEvent(EVENT_COLLISION, 170 + (a * 7 + k) % 330)->m_code = new CCode("hit", false);
    int32_t pairs = 0;
    for (auto _ : state) {
        ObjectLists_Build();
        ObjectLists_Pairs(&pairs);
    }
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_ObjectListsBuild)->Unit(benchmark::kMillisecond);

} // namespace
