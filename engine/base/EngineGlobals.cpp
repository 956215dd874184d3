/*
 * Keeps set-up and tear-down steps in a table by row and runs them inside the allocator's
 * lifetime. Plugging only stores pointers; Init walks the table once and copies the tear-downs to
 * a second list, which Shutdown empties from its end.
 */
#include "base/EngineGlobals.h"

#include <cassert>

#include "base/MemoryManager.h"

namespace {

// Plain arrays with constant initialisation, so rows plugged from static
// objects in any translation unit find the table ready.
EngineGlobalsEntry g_rows[ENGINE_GLOBALS_ROW_COUNT + 1];
EngineGlobalsStep g_registered[ENGINE_GLOBALS_ROW_COUNT];
int g_registeredCount = 0;
bool g_up = false;

bool ValidRow(int row) { return row >= 1 && row <= ENGINE_GLOBALS_ROW_COUNT; }

} // namespace

EngineGlobalsEntry EngineGlobals_Plug(int row, EngineGlobalsStep setUp, EngineGlobalsStep tearDown) {
    assert(ValidRow(row));
    if (!ValidRow(row)) return {nullptr, nullptr};
    EngineGlobalsEntry old = g_rows[row];
    g_rows[row] = {setUp, tearDown};
    return old;
}

EngineGlobalsEntry EngineGlobals_Get(int row) {
    return ValidRow(row) ? g_rows[row] : EngineGlobalsEntry{nullptr, nullptr};
}

void EngineGlobals_Init() {
    if (g_up) return;
    // Raised before the set-ups run, so one that calls EngineGlobals_Init again returns at once.
    g_up = true;
    MemoryManager_Init();
    g_registeredCount = 0;
    for (int row = 1; row <= ENGINE_GLOBALS_ROW_COUNT; ++row) {
        EngineGlobalsEntry entry = g_rows[row];
        if (entry.setUp != nullptr) entry.setUp();
        // Copied now, so plugging this row later does not change what the coming Shutdown calls.
        if (entry.tearDown != nullptr) g_registered[g_registeredCount++] = entry.tearDown;
    }
}

void EngineGlobals_Shutdown() {
    if (!g_up) return;
    while (g_registeredCount > 0) g_registered[--g_registeredCount]();
    MemoryManager_Shutdown();
    g_up = false;
}

bool EngineGlobals_IsUp() { return g_up; }
