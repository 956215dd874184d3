// Calls a builtin by name with real arguments, as compiled code would; the
// result as a real, -999 when the builtin leaves it alone.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"

inline double CallBuiltinReal(const char* name, std::vector<double> reals, Instance* self = nullptr,
                              Instance* other = nullptr) {
    int32_t id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    BuiltinFunction* row = Code_Function_Get(id);
    if (row == nullptr) return -999;
    std::vector<Value> args;
    for (double r : reals) args.push_back(Value{VALUE_REAL, nullptr, r});
    Value result{VALUE_REAL, nullptr, -999};
    row->handler(&result, self, other, int32_t(args.size()), args.data());
    double r = result.real;
    Value_Free(&result);
    return r;
}
