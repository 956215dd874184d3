/*
 * Keeps a growable array indexed by transition kind, each entry pairing a function id with its own
 * copy of a name, plus a separate step count. Defining a kind grows the array on demand, and the
 * getters answer -1 or null for a kind beyond it or not yet defined. Transition_Reset frees the
 * names before the array that points to them and leaves the state ready for new definitions.
 */
#include "graphics/Graphics_Transition.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"

namespace {

struct TransitionEntry {
    int32_t function;
    char* name;
};

TransitionEntry* s_table = nullptr;
int32_t s_size = 0;
int32_t s_steps = 1;

// New entries are filled from the old size up, because reallocated memory is not initialised and
// Transition_Define later tests the name pointer.
void Grow(int32_t size) {
    s_table = static_cast<TransitionEntry*>(MEM_REALLOC(s_table, size_t(size) * sizeof(TransitionEntry)));
    for (int32_t i = s_size; i < size; ++i) s_table[i] = {-1, nullptr};
    s_size = size;
}

} // namespace

bool Transition_Define(int32_t kind, const char* name, int32_t functionId) {
    if (kind < 1 || kind > TRANSITION_MAX_KIND) return false;
    // The slack spares a reallocation for each new kind: kind 5 in an empty table makes 1,005
    // entries, so kinds up to 1,004 then fit.
    if (kind >= s_size) Grow(kind + TRANSITION_GROWTH);
    TransitionEntry& e = s_table[kind];
    e.function = functionId;
    if (e.name != nullptr) MEM_FREE(e.name);
    e.name = nullptr;
    if (name != nullptr) {
        size_t n = std::strlen(name) + 1;
        e.name = static_cast<char*>(MEM_ALLOC(n, false));
        std::memcpy(e.name, name, n);
    }
    return true;
}

bool Transition_DefineByName(int32_t kind, const char* name) {
    int32_t id = -1;
    if (name == nullptr || !Code_Function_Find(name, &id)) return false;
    return Transition_Define(kind, name, id);
}

bool TransFunctionExists(int32_t kind) {
    if (kind >= 1 && kind <= TRANSITION_BUILTIN_LAST) return true;
    if (DebugConsole != nullptr) DebugConsole->Output("TransFunctionExists()\n");
    return false;
}

void Transition_SetSteps(int32_t steps) { s_steps = steps > 0 ? steps : 1; }
int32_t Transition_GetSteps() { return s_steps; }

int32_t Transition_GetFunction(int32_t kind) { return kind >= 0 && kind < s_size ? s_table[kind].function : -1; }
const char* Transition_GetName(int32_t kind) { return kind >= 0 && kind < s_size ? s_table[kind].name : nullptr; }
int32_t Transition_TableSize() { return s_size; }

void Transition_Reset() {
    for (int32_t i = 0; i < s_size; ++i) {
        if (s_table[i].name != nullptr) MEM_FREE(s_table[i].name);
    }
    if (s_table != nullptr) MEM_FREE(s_table);
    s_table = nullptr;
    s_size = 0;
    s_steps = 1;
}
