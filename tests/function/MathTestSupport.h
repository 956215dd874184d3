// Shared by the math group tests: builds argument Values, calls a handler
// and collects the messages it reports through the error console.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "function/Function_Math.h"
#include "shared/ConsoleCapture.h"

namespace mathtest {

using CaptureConsole = TestConsoleCapture;

inline Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// A string with its own block; a null text gives the missing text.
inline Value Text(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }
inline Value Missing() { return Value{VALUE_STRING, nullptr, 0}; }

// A result as it is printed for a failing expectation.
inline std::string Describe(const Value& v) {
    char number[64];
    switch (v.Kind()) {
    case VALUE_REAL:
        std::snprintf(number, sizeof number, "real %.17g", v.real);
        return number;
    case VALUE_STRING:
        return v.Str() ? "text \"" + std::string(v.Str()) + "\"" : "missing text";
    default:
        return "array";
    }
}

class MathFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        Code_Error_ResetHooks();
        Reset();
        Random_Init();
        result = Real(0);
    }
    // Fresh error state and epsilon, as at the start of a test.
    void Reset() {
        Code_Error_Init();
        g_ShowErrors = 0; // no dialog: every report goes straight to the console
        Math_Init();
        errors.text.clear();
    }
    void TearDown() override {
        Value_Free(&result);
        OutputConsole = savedOutput;
        Code_Error_End();
        Math_End();
        Random_Init();
    }

    // Calls handler with the given arguments (owned and released here) into
    // the fixture's result, which keeps what the previous call left in it.
    const Value& Call(BuiltinHandler handler, std::initializer_list<Value> arguments) {
        std::vector<Value> args(arguments);
        handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    double CallReal(BuiltinHandler handler, std::initializer_list<Value> arguments) {
        Call(handler, arguments);
        EXPECT_TRUE(result.IsReal()) << Describe(result);
        return result.real;
    }
    // The text result; a missing text reads as empty.
    std::string CallText(BuiltinHandler handler, std::initializer_list<Value> arguments) {
        Call(handler, arguments);
        EXPECT_TRUE(result.IsString()) << Describe(result);
        return result.IsString() && result.Str() ? result.Str() : "";
    }

    // The messages reported since the last call, as the game code gave them.
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> messages;
        const std::string marker = "ERROR!!! :: ";
        size_t at = 0;
        while ((at = errors.text.find(marker, at)) != std::string::npos) {
            size_t start = errors.text.find(":\n\n\n", at);
            size_t end = errors.text.find("\n####", start);
            messages.push_back(errors.text.substr(start + 4, end - start - 4));
            at = end;
        }
        errors.text.clear();
        return messages;
    }

    Value result{};
    CaptureConsole errors;
    tagIConsole* savedOutput = nullptr;
};

} // namespace mathtest
