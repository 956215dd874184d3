// Calling the file group's builtins as the game code does, inside the file
// sandbox: argument copies freed afterwards, slot tables emptied around each
// test.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FilesTestSupport.h"
#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "function/Function_File.h"

namespace filestest {

inline Value RealArg(double x) { return Value{VALUE_REAL, nullptr, x}; }

// Null and empty texts both give a string value with a null ref and no block. Other texts get
// their own block with room for the zero byte, so "x" takes 2 bytes, and Call frees it through
// Value_Free.
inline Value TextArg(const char* s) {
    Value v{VALUE_STRING, nullptr, 0};
    if (s != nullptr && s[0] != '\0') {
        size_t n = std::strlen(s);
        char* block = static_cast<char*>(MEM_ALLOC(n + 1, false));
        std::memcpy(block, s, n + 1);
        v.ref = block;
    }
    return v;
}

class FileBuiltinFixture : public FilesFixture {
protected:
    using Handler = void (*)(Value*, Instance*, Instance*, int32_t, Value*);

    void SetUp() override {
        FilesFixture::SetUp();
        FileBin_CloseAll();
        FileText_CloseAll();
    }
    // Slots are closed while the sandbox folders still exist, since the base removes them.
    void TearDown() override {
        FileBin_CloseAll();
        FileText_CloseAll();
        FilesFixture::TearDown();
    }

    // The preset -77 shows up when a handler leaves its result alone. Arguments are freed here,
    // once, so a caller must not free or reuse them; the result is the caller's to free.
    Value Call(Handler handler, std::vector<Value> args) {
        Value result{VALUE_REAL, nullptr, -77};
        handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& v : args) Value_Free(&v);
        return result;
    }
    // The characters are copied out before Value_Free releases them. A null text reads as "".
    std::string CallText(Handler handler, std::vector<Value> args) {
        Value result = Call(handler, std::move(args));
        EXPECT_TRUE(result.IsString());
        std::string out = result.IsString() && result.Str() != nullptr ? result.Str() : "";
        Value_Free(&result);
        return out;
    }
    // A wrong type marks the test as failed but doesn't stop it.
    double CallReal(Handler handler, std::vector<Value> args) {
        Value result = Call(handler, std::move(args));
        EXPECT_TRUE(result.IsReal());
        double x = result.real;
        Value_Free(&result);
        return x;
    }
    // Non-fatal run-time errors and the general console, as reported so far.
    bool Reported(const char* message) const { return errors.Has(message); }
    bool Logged(const std::string& line) const { return general.Has(line); }
};

} // namespace filestest
