/*
 * Holds the registered table so that a null row pointer and a count of 0 go together, which puts
 * every index out of range when there is no table.
 */
#include "code/Code_CompiledTable.h"

namespace {

const CompiledCodeEntry* s_rows = nullptr;
int32_t s_count = 0;

} // namespace

void CompiledCode_SetTable(const CompiledCodeEntry* rows, int32_t count) {
    s_rows = count > 0 ? rows : nullptr;
    s_count = s_rows != nullptr ? count : 0;
}

bool CompiledCode_IsNative() { return s_rows != nullptr; }

int32_t CompiledCode_Count() { return s_count; }

const CompiledCodeEntry* CompiledCode_Get(int32_t index) {
    if (index < 0 || index >= s_count) return nullptr;
    return &s_rows[index];
}
