// Loops of 1,000,000 iterations run by the tree interpreter ("-oldexec").
#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "variable/Variable_Main.h"

namespace {

struct Engine {
    Engine() {
        EngineGlobals_Init();
        Code_Error_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        Instance_SetCurrentRoom(&room);
        self = Room_AddInstance(&room, 0, 0, Object_Add());
        Variable_Global_Init();
        g_CodeUseVM = false;
        Code_Exec_Init();
        Code_Compile_Init();
    }
    ~Engine() {
        Code_Compile_End();
        Code_Exec_End();
        g_CodeUseVM = true;
        Room_ClearActiveInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        Object_End();
        Code_Error_End();
        EngineGlobals_Shutdown();
    }
    RoomInstances room;
    Instance* self = nullptr;
};

void RunLoop(benchmark::State& state, const char* text) {
    Engine engine;
    CCode code(text, false);
    if (!code.Compile("Bench")) {
        state.SkipWithError(g_LastCompileError != nullptr ? g_LastCompileError : "compile failed");
        return;
    }
    Value result{};
    for (auto _ : state) {
        if (!Code_Execute(engine.self, engine.self, &code, &result)) {
            state.SkipWithError(g_LastCompileError != nullptr ? g_LastCompileError : "run failed");
            break;
        }
    }
    Value_Free(&result);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// Locals, a comparison, a compound assignment and the step statement per round.
void BM_ForLoopOfLocals(benchmark::State& state) {
    RunLoop(state, "var i, s; s = 0; for (i = 0; i < 1000000; i += 1) s += i;");
}
BENCHMARK(BM_ForLoopOfLocals)->Unit(benchmark::kMillisecond);

// An instance variable counted up in a repeat.
void BM_RepeatOfInstanceVariable(benchmark::State& state) {
    RunLoop(state, "n = 0; repeat 1000000 n += 1;");
}
BENCHMARK(BM_RepeatOfInstanceVariable)->Unit(benchmark::kMillisecond);

} // namespace
