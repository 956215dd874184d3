/*
 * Owns the one global run state and its three caption texts. Both freeing and resetting go through
 * the text setter, which releases the old block before it stores a copy or null.
 */
#include "run/Run_State.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"

RunState g_RunState;

void Run_State_SetText(char** slot, const char* text) {
    if (*slot != nullptr) MEM_FREE(*slot);
    *slot = nullptr;
    if (text == nullptr || *text == 0) return;
    size_t n = std::strlen(text) + 1;
    *slot = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(*slot, text, n);
}

void Run_State_Free() {
    Run_State_SetText(&g_RunState.captionScore, nullptr);
    Run_State_SetText(&g_RunState.captionLives, nullptr);
    Run_State_SetText(&g_RunState.captionHealth, nullptr);
}

void Run_State_Reset() {
    // Must come before the assignment below, which sets the three pointers to null and would leak
    // their blocks.
    Run_State_Free();
    g_RunState = RunState{};
    Run_State_SetText(&g_RunState.captionScore, RUN_CAPTION_SCORE);
    Run_State_SetText(&g_RunState.captionLives, RUN_CAPTION_LIVES);
    Run_State_SetText(&g_RunState.captionHealth, RUN_CAPTION_HEALTH);
}

Room* Run_CurrentRoom() { return static_cast<Room*>(Instance_CurrentRoom()); }
void Run_SetCurrentRoom(Room* room) { Instance_SetCurrentRoom(room); }
