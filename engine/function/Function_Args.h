// The argument check the service builtins share.
#pragma once

#include <cstdint>

struct Value;

// True when argc is expected and each argument's whole kind word equals its
// entry of kinds (VALUE_REAL, VALUE_STRING); otherwise reports "Illegal
// argument count" or "Illegal argument type" as a non-fatal run-time error
// and answers false. kinds may be null when expected is 0.
bool CheckArgKinds(int32_t argc, const Value* args, int32_t expected, const uint32_t* kinds);
