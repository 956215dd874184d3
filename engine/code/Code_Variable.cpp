/*
 * Numbers variable names in the order they are first added: an id is VARIABLE_ID_USER plus the
 * name's place in one growing array, so the same array turns ids back into names. Only GetId and
 * GetName consult the builtin table; Add and Find know user names alone.
 */
#include "code/Code_Variable.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "variable/Variable_Main.h"

namespace {
char** s_names = nullptr; // memory-manager copies, never removed while running
int32_t s_count = 0;
int32_t s_capacity = 0;

char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}
} // namespace

int32_t Code_Variable_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < s_count; ++i)
        if (std::strcmp(s_names[i], name) == 0) return i + VARIABLE_ID_USER;
    return -1;
}

int32_t Code_Variable_Add(const char* name) {
    if (name == nullptr) return -1;
    int32_t id = Code_Variable_Find(name);
    if (id >= 0) return id;
    // The 257th name finds all 256 slots used and doubles the array to 512.
    if (s_count >= s_capacity) {
        s_capacity = s_capacity == 0 ? 256 : s_capacity * 2;
        MEM_SETLENGTH(&s_names, sizeof(char*) * static_cast<size_t>(s_capacity));
    }
    s_names[s_count] = CopyText(name);
    // The id uses the count before it grows, so the first name gets 100000.
    return VARIABLE_ID_USER + s_count++;
}

int32_t Code_Variable_GetId(const char* name) {
    int32_t builtin = Variable_FindBuiltIn(name);
    return builtin >= 0 ? builtin : Code_Variable_Add(name);
}

const char* Code_Variable_GetName(int32_t id) {
    if (id < VARIABLE_ID_USER) return Variable_GetBuiltInName(id);
    int32_t n = id - VARIABLE_ID_USER;
    return n < s_count ? s_names[n] : "<unknown variable>";
}

int32_t Code_Variable_Count() { return s_count; }

void Code_Variable_Free() {
    for (int32_t i = 0; i < s_count; ++i) MEM_FREE(s_names[i]);
    MEM_FREE(s_names);
    s_names = nullptr;
    // With the counters at zero, the next name added allocates afresh and gets 100000 again.
    s_count = 0;
    s_capacity = 0;
}
