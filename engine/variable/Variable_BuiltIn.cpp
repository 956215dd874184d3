/*
 * Holds what the builtin variables share: the hook table through which getters reach other
 * modules, the conversions that round numbers and fill a Value, the start-up of the variable
 * table, and the working directory. InitBuiltInVariables empties the table and has the instance
 * and global lists register into it; Variable_BuiltIn_Replace can find a row after that. The hooks
 * and the working directory are process-wide state. The OS-variable hook runs during registration,
 * so a replacement for it must be installed before InitBuiltInVariables.
 */
#include "variable/Variable_BuiltIn.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/IO_Main.h"
#include "sprite/Sprite_Main.h"
#include "variable/Variable_BuiltIn_Internal.h"

namespace {
char* s_workingDirectory = nullptr;
bool s_workingDirectorySet = false;

bool TableSpriteSize(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin) {
    CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    if (s == nullptr) return false;
    *width = s->GetWidth();
    *height = s->GetHeight();
    *xorigin = s->GetXOrigin();
    *yorigin = s->GetYOrigin();
    return true;
}

void UnmappedMouse(double* x, double* y) {
    *x = IO_GetMouseX();
    *y = IO_GetMouseY();
}

const char* NoTempDirectory() { return ""; }

const char* ExeDirectory() {
    static std::string folder;
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink writes no terminator, so its result sets the length; a failure (-1) leaves the
    // folder empty.
    folder.assign(buffer, n > 0 ? size_t(n) : 0);
    // "/opt/game/runner" is cut at index 9 to "/opt/game". The static string keeps the returned
    // pointer valid until the next call.
    size_t cut = folder.find_last_of("/\\");
    folder.resize(cut == std::string::npos ? 0 : cut);
    return folder.c_str();
}

void NoOSVariables() {}

constexpr BuiltInVariableHooks DefaultHooks() {
    return {TableSpriteSize, UnmappedMouse, NoTempDirectory, ExeDirectory, NoOSVariables};
}
} // namespace

BuiltInVariableHooks g_BuiltInVariableHooks = DefaultHooks();

void Variable_BuiltIn_ResetHooks() { g_BuiltInVariableHooks = DefaultHooks(); }

// ---- conversions

namespace {
// As the processor converts: NaN and values outside the 32-bit range give
// the integer-indefinite value.
int32_t ProcessorRound(double value) {
    double r = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, also ends up
    // here.
    if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}
} // namespace

// The two conversions can differ: 0.50000001 becomes 0.5 in single precision and rounds to 0,
// while the direct way gives 1.
int32_t BuiltIn_SingleToInt(double value) { return ProcessorRound(static_cast<float>(value)); }
int32_t BuiltIn_RealToInt(double value) { return ProcessorRound(value); }

void BuiltIn_SetReal(Value* out, double value) {
    Value_Free(out);
    out->kind = VALUE_REAL;
    out->ref = nullptr;
    out->real = value;
}

void BuiltIn_SetText(Value* out, const char* text) {
    size_t n = text != nullptr ? std::strlen(text) : 0;
    if (n == 0) {
        // The empty string: a string value with no buffer.
        Value_Free(out);
        out->kind = VALUE_STRING;
        out->ref = nullptr;
        out->real = 0;
        return;
    }
    char* block = nullptr;
    // The block must hold n characters and the terminator, so five characters need at least six
    // bytes.
    if (out->IsString() && out->ref != nullptr && MemoryManager::GetSize(out->ref) > n)
        block = static_cast<char*>(out->ref);
    else {
        Value_Free(out);
        block = static_cast<char*>(MEM_ALLOC(n + 1, false));
    }
    std::memcpy(block, text, n + 1);
    out->kind = VALUE_STRING;
    out->ref = block;
    out->real = 0;
}

const char* BuiltIn_TextOf(const Value* in) { return in->IsString() ? in->Str() : nullptr; }

// ---- registration

void InitBuiltInVariables() {
    for (int32_t i = 0; i < BUILTIN_VARIABLE_MAX; ++i) {
        // The table owns its names, so a second start-up must free them before the rows are
        // cleared.
        if (Variable_BuiltIns[i].name != nullptr) MEM_FREE(Variable_BuiltIns[i].name);
        Variable_BuiltIns[i] = BuiltinVariable{nullptr, nullptr, nullptr, 0};
    }
    Variable_BuiltInCount = 0;
    InitInstanceVariables();
    InitGlobalVariables();
}

bool Variable_BuiltIn_Replace(const char* name, BuiltinGetter getter, BuiltinSetter setter) {
    int32_t id = Variable_FindBuiltIn(name);
    if (id < 0) return false;
    Variable_BuiltIns[id].getter = getter;
    Variable_BuiltIns[id].setter = setter;
    // A null setter turns the row read-only.
    Variable_BuiltIns[id].canSet = setter != nullptr ? 1 : 0;
    return true;
}

// ---- working directory

void Variable_InitWorkingDirectory(const char* dataFilePath) {
    if (s_workingDirectorySet) return;
    s_workingDirectorySet = true;
    const char* path = dataFilePath != nullptr ? dataFilePath : "";
    const char* cut = std::strrchr(path, '/');
    if (cut == nullptr) cut = std::strrchr(path, '\\');
    // The separator is counted in: "games/a/data.win" gives n = 8 and "games/a/". Without a
    // separator the folder is the empty string.
    size_t n = cut != nullptr ? size_t(cut - path) + 1 : 0;
    s_workingDirectory = static_cast<char*>(MEM_ALLOC(n + 1, false));
    std::memcpy(s_workingDirectory, path, n);
    s_workingDirectory[n] = 0;
    const std::string hashes(73, '#');
    DebugConsole->Output("%s\n", hashes.c_str());
    DebugConsole->Output("####!!!!$$$$$$ pwd - %s\n", s_workingDirectory);
    DebugConsole->Output("%s\n", hashes.c_str());
}

const char* Variable_WorkingDirectory() { return s_workingDirectory != nullptr ? s_workingDirectory : ""; }

void Variable_FreeWorkingDirectory() {
    if (s_workingDirectory != nullptr) MEM_FREE(s_workingDirectory);
    s_workingDirectory = nullptr;
    // Clearing the flag lets the next Variable_InitWorkingDirectory take effect; pointers handed
    // out earlier are stale from here on.
    s_workingDirectorySet = false;
}
