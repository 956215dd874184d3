// Feeds arbitrary text to the run-time compiler's lexer, name resolution,
// parser and checks, as a program and as an expression. Any text must compile
// or be refused with an error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Variable.h"
#include "variable/Variable_BuiltIn.h"

namespace {

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};

SilentConsole s_silent;

void F_Any(Value*, Instance*, Instance*, int32_t, Value*) {}

bool Start() {
    DebugConsole = &s_silent;
    OutputConsole = &s_silent;
    EngineGlobals_Init();
    Code_Error_Init();
    InitBuiltInVariables();
    Code_Constant_AddBuiltIns();
    Code_Function_Add("f", F_Any, FUNCTION_ARGS_ANY);
    Code_Function_Add("g", F_Any, 2);
    Code_Compile_Init();
    return true;
}

void CompileOnce(const std::string& text, bool expression) {
    CCode code(text.c_str(), expression);
    code.Compile("Fuzz");
    g_CompileErrorPending = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = Start();
    (void)started;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the engine's texts end at their first NUL
    CompileOnce(text, false);
    CompileOnce(text, true);
    Code_Variable_Free(); // every new name would otherwise stay for the whole run
    return 0;
}
