// Feeds arbitrary words to the bytecode executor as the code of a container
// record, with two string constants, a builtin, two objects and instances in
// a room. Any code must run or be refused with an error, never crash; errors
// are suppressed as in the debugger's evaluations, so they stop the code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/EngineGlobals.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/VM_Exec.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};

SilentConsole s_silent;
// A whole room, since the room variables read the current room as one.
Room s_room;
Instance* s_self = nullptr;
Instance* s_other = nullptr;
int32_t s_pumps = 0;

void F_Sum(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].IsReal() ? args[i].real : 0;
    *result = Value{VALUE_REAL, nullptr, sum};
}

// Endless loops are stopped after a while, as an error.
void Pump() {
    if (++s_pumps > 64 && g_VMContext != nullptr) VM_Error(g_VMContext, "Fuzz: too long");
}

bool Start() {
    DebugConsole = &s_silent;
    OutputConsole = &s_silent;
    EngineGlobals_Init();
    Code_Error_Init();
    g_ErrorHooks.pumpMessages = Pump;
    Object_Init();
    Instance_SetIdCounter(100000);
    Instance_SetCurrentRoom(&s_room);
    int32_t a = Object_Add();
    int32_t b = Object_Add();
    s_self = Room_AddInstance(&s_room, 0, 0, a);
    Room_AddInstance(&s_room, 0, 0, a);
    Room_AddInstance(&s_room, 0, 0, a);
    s_other = Room_AddInstance(&s_room, 0, 0, b);
    Variable_Global_Init();
    InitBuiltInVariables();
    Code_Function_Add("f", F_Sum, FUNCTION_ARGS_ANY);
    VM_Init();
    std::atexit([] { VM_Free(); }); // the pool of local lists lives as long as the process
    g_ErrorsSuppressed = 1;
    return true;
}

const char* const kStrings[] = {"abc", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = Start();
    (void)started;
    std::vector<uint8_t> words(data, data + size);
    VMBuffer code(words.data(), int32_t(words.size()));
    code.m_strings = kStrings;
    code.m_stringCount = 2;
    Value result{};
    s_pumps = 0;
    VM_Execute("Fuzz", s_self, s_other, &code, &result, nullptr, nullptr);
    Value_Free(&result);
    VM_FreeArguments();
    g_CompileErrorPending = 0;
    return 0;
}
