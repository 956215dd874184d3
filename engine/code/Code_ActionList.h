// An event's action list as the container holds it: a 32-bit count, then one
// 32-bit word per action. The word is the action's code-entry index when the
// game's code is native or bytecode, else the container offset of its code
// text (a string field). An event's code is its first action; an empty list
// holds no code.
#pragma once

#include <cstdint>

constexpr uint32_t ACTION_LIST_HEADER_BYTES = 4;
constexpr uint32_t ACTION_LIST_ENTRY_BYTES = 4;
