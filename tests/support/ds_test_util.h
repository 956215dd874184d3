// Values and builtin calls for the data-structure tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "support/Support_Data_Structures.h"

// A real value.
inline Value R(double x) {
    Value v{};
    v.real = x;
    return v;
}

// A string value that owns a copy of text (free it with Value_Free).
inline Value S(const std::string& text) {
    Value v{};
    v.kind = VALUE_STRING;
    if (!text.empty()) {
        char* block = static_cast<char*>(MEM_ALLOC(text.size() + 1, true));
        std::memcpy(block, text.data(), text.size());
        v.ref = block;
    }
    return v;
}

inline std::string TextOf(const Value& v) { return v.ref ? std::string(v.Str()) : std::string(); }

// Builtin arguments that free themselves.
struct Args {
    std::vector<Value> v;
    Args(std::initializer_list<Value> values) : v(values) {}
    ~Args() {
        for (Value& x : v) Value_Free(&x);
    }
};

// Calls a handler with the given arguments; the result is the caller's.
inline Value Call(BuiltinHandler f, std::initializer_list<Value> values) {
    Args args(values);
    Value result{};
    f(&result, nullptr, nullptr, static_cast<int32_t>(args.v.size()), args.v.data());
    return result;
}

inline double CallReal(BuiltinHandler f, std::initializer_list<Value> values) {
    Value r = Call(f, values);
    double x = r.real;
    EXPECT_EQ(r.kind, static_cast<uint32_t>(VALUE_REAL));
    Value_Free(&r);
    return x;
}

inline std::string CallText(BuiltinHandler f, std::initializer_list<Value> values) {
    Value r = Call(f, values);
    EXPECT_EQ(r.kind, static_cast<uint32_t>(VALUE_STRING));
    std::string s = TextOf(r);
    Value_Free(&r);
    return s;
}

// Collects the run-time errors reported during a test, with no dialog.
class DsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedConsole = OutputConsole;
        OutputConsole = &m_errors;
        m_savedShow = g_ShowErrors;
        g_ShowErrors = 0;
        g_ErrorAbort = 0;
        DS_Init();
    }
    void TearDown() override {
        DS_Shutdown();
        OutputConsole = m_savedConsole;
        g_ShowErrors = m_savedShow;
        g_ErrorAbort = 0;
    }
    // The number of times message was reported since the last call.
    int Reported(const char* message) {
        std::string all = m_errors.Text() ? m_errors.Text() : "";
        int n = 0;
        for (size_t at = all.find(message, m_seen); at != std::string::npos; at = all.find(message, at + 1)) ++n;
        m_seen = all.size();
        return n;
    }
    static constexpr const char* kMissing = "Data structure with index does not exist.";

    TErrStreamConsole m_errors;
    tagIConsole* m_savedConsole = nullptr;
    uint8_t m_savedShow = 1;
    size_t m_seen = 0;
};
