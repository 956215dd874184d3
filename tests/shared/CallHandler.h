// Calls a builtin's handler with real and text arguments, texts copied into
// engine blocks as the interpreter passes them; result is emptied first and
// starts as real -999, so a handler that leaves it alone shows.
#pragma once

#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"

struct HandlerArg {
    const char* text; // null: a real
    double real = 0;
};

inline Value& CallHandler(BuiltinHandler f, Value& result, const std::vector<HandlerArg>& in) {
    std::vector<Value> args;
    for (const HandlerArg& a : in) {
        Value v{VALUE_REAL, nullptr, a.real};
        if (a.text != nullptr) {
            size_t n = std::strlen(a.text);
            char* block = static_cast<char*>(MEM_ALLOC(n + 1, false));
            std::memcpy(block, a.text, n + 1);
            v = Value{VALUE_STRING, block, 0};
        }
        args.push_back(v);
    }
    Value_Free(&result);
    result = Value{VALUE_REAL, nullptr, -999};
    f(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    for (Value& v : args) Value_Free(&v);
    return result;
}
