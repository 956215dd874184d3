/*
 * Keeps the builtin functions in one growing array and resolves names to ids. Scripts, extension
 * functions and builtins share one id space, split by fixed offsets that Find adds and GetArgCount
 * takes apart again. Scripts and extensions are reached through hooks, each skipped while null.
 */
#include "code/Code_Function.h"

#include <cstring>

#include "base/MemoryManager.h"

BuiltinFunction* Code_Function_Rows = nullptr;
int32_t Code_Function_Count = 0;
int32_t Code_Function_Capacity = 0;

namespace {
ScriptFindHook s_findScript = nullptr;
ExtensionFindHook s_findExtension = nullptr;
ExtensionArgCountHook s_extensionArgCount = nullptr;
} // namespace

void Code_Function_Add(const char* name, BuiltinHandler handler, int32_t argCount) {
    if (Code_Function_Count >= Code_Function_Capacity) {
        Code_Function_Capacity += FUNCTION_TABLE_STEP;
        // Growing may move the block, so a row pointer from Code_Function_Get should not be kept
        // across an Add.
        MEM_SETLENGTH(&Code_Function_Rows, sizeof(BuiltinFunction) * static_cast<size_t>(Code_Function_Capacity));
    }
    BuiltinFunction& row = Code_Function_Rows[Code_Function_Count++];
    // The row holds 63 characters; a longer name is cut rather than
    // overrunning the next row.
    size_t length = name != nullptr ? std::strlen(name) : 0;
    // A 70-character name keeps 63 characters and its NUL at index 63, and is then found only by
    // that shortened name.
    if (length >= FUNCTION_NAME_SIZE) length = FUNCTION_NAME_SIZE - 1;
    if (length > 0) std::memcpy(row.name, name, length);
    row.name[length] = '\0';
    row.handler = handler;
    row.argCount = argCount;
    row.callCount = -1;
}

void Code_Function_AddRows(std::span<const BuiltinRow> rows) {
    for (const BuiltinRow& row : rows) Code_Function_Add(row.name, row.handler, row.argCount);
}

bool Code_Function_Find(const char* name, int32_t* id) {
    *id = -1;
    // Rows added with a null name hold an empty one, so this also keeps them from matching.
    if (name == nullptr || name[0] == '\0') return false;
    // The search order lets a script hide an extension function or builtin of the same name.
    // Script 3 becomes id 100003, extension function 2 becomes 500002.
    if (s_findScript != nullptr) {
        int32_t script = s_findScript(name);
        if (script >= 0) {
            *id = script + FUNCTION_ID_SCRIPT;
            return true;
        }
    }
    if (s_findExtension != nullptr) {
        int32_t extension = s_findExtension(name);
        if (extension >= 0) {
            *id = extension + FUNCTION_ID_EXTENSION;
            return true;
        }
    }
    for (int32_t i = 0; i < Code_Function_Count; ++i) {
        if (std::strcmp(Code_Function_Rows[i].name, name) == 0) {
            *id = i;
            return true;
        }
    }
    return false;
}

int32_t Code_Function_GetArgCount(int32_t id) {
    // The highest range is tested first, since an extension id also passes the script test. Script
    // indexes must stay below 400000 to keep the ranges apart.
    if (id >= FUNCTION_ID_EXTENSION)
        return s_extensionArgCount != nullptr ? s_extensionArgCount(id - FUNCTION_ID_EXTENSION) : FUNCTION_ARGS_UNKNOWN;
    if (id >= FUNCTION_ID_SCRIPT) return FUNCTION_ARGS_ANY;
    BuiltinFunction* row = Code_Function_Get(id);
    return row != nullptr ? row->argCount : FUNCTION_ARGS_UNKNOWN;
}

BuiltinFunction* Code_Function_Get(int32_t id) {
    if (id < 0 || id >= Code_Function_Count) return nullptr;
    return &Code_Function_Rows[id];
}

// Zeroing count and capacity makes the next Add allocate afresh; the lookup hooks stay installed.
void Code_Function_Free() {
    MEM_FREE(Code_Function_Rows);
    Code_Function_Rows = nullptr;
    Code_Function_Count = 0;
    Code_Function_Capacity = 0;
}

void Code_Function_SetScriptLookup(ScriptFindHook find) { s_findScript = find; }
ScriptFindHook Code_Function_ScriptLookup() { return s_findScript; }

void Code_Function_SetExtensionLookup(ExtensionFindHook find, ExtensionArgCountHook argCount) {
    s_findExtension = find;
    s_extensionArgCount = argCount;
}
