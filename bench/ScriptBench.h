// One instance in a room of its own and the run-time compiler, for loops of
// script text run by the tree interpreter or compiled to bytecode.
#pragma once

#include <benchmark/benchmark.h>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/VM_Exec.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "variable/Variable_Main.h"

namespace scriptbench {

struct Engine {
    explicit Engine(bool useVM) {
        EngineGlobals_Init();
        Code_Error_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        Instance_SetCurrentRoom(&room);
        self = Room_AddInstance(&room, 0, 0, Object_Add());
        Variable_Global_Init();
        g_CodeUseVM = useVM;
        Code_Exec_Init();
        Code_Compile_Init();
        VM_Init();
    }
    ~Engine() {
        VM_Free();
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

// Runs the text once per benchmark round; each round is 1,000,000 loop passes.
inline void RunLoop(benchmark::State& state, const char* text, bool useVM) {
    Engine engine(useVM);
    CCode code(text, false);
    if (!code.Compile("Bench")) {
        state.SkipWithError(g_LastCompileError != nullptr ? g_LastCompileError : "compile failed");
        return;
    }
    Value result{};
    for (auto _ : state) {
        if (!Code_Execute(engine.self, engine.self, &code, &result) || g_CompileErrorPending) {
            state.SkipWithError(g_LastCompileError != nullptr ? g_LastCompileError : "run failed");
            break;
        }
    }
    Value_Free(&result);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// The loops every executor runs.
constexpr const char* kForLoopOfLocals = "var i, s; s = 0; for (i = 0; i < 1000000; i += 1) s += i;";
constexpr const char* kRepeatOfInstanceVariable = "n = 0; repeat 1000000 n += 1;";

} // namespace scriptbench
