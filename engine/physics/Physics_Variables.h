// The phy_ builtin variables over an instance's body. A missing body or
// world makes the access fail and leaves the value untouched.
#pragma once

#include <cstdint>

#include "variable/Variable_Main.h"

struct PhysicsVariableRow {
    const char* name;
    BuiltinGetter getter;
    BuiltinSetter setter; // null: read-only
};

// The rows in registration order.
const PhysicsVariableRow* Physics_VariableRows(int32_t* count);
