// What the two halves of the action builtins share.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

namespace action_detail {

// The text of argument i; "" for any other kind.
inline const char* TextOf(const Value* args, int32_t i) {
    return args[i].IsString() && args[i].Str() != nullptr ? args[i].Str() : "";
}

// Questions compare by the rounded operation: 1 less, 2 greater, else equal.
inline bool Compare(double a, double b, int32_t operation) {
    if (operation == 1) return a < b;
    if (operation == 2) return a > b;
    return a == b;
}

} // namespace action_detail
