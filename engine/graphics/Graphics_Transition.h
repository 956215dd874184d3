// The table of room transition kinds. Room changes are immediate: the table
// only answers what the game defined.
#pragma once

#include <cstdint>

constexpr int32_t TRANSITION_MAX_KIND = 999999;
constexpr int32_t TRANSITION_GROWTH = 1000;
constexpr int32_t TRANSITION_BUILTIN_LAST = 21;

// False for a kind outside 1 .. 999,999.
bool Transition_Define(int32_t kind, const char* name, int32_t functionId);
// The function id looked up by name; false when none has it.
bool Transition_DefineByName(int32_t kind, const char* name);
bool TransFunctionExists(int32_t kind);
void Transition_SetSteps(int32_t steps);
int32_t Transition_GetSteps();
// The function id of a kind (-1 none) and its name (null none).
int32_t Transition_GetFunction(int32_t kind);
const char* Transition_GetName(int32_t kind);
int32_t Transition_TableSize();
// Empties the table and the steps back to 1.
void Transition_Reset();
