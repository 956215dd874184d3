#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"

inline Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

// A text value over a literal: fine for operations that only read the value.
inline Value Text(const char* text) { return Value{VALUE_STRING, const_cast<char*>(text), 0.0}; }

inline void Release(Value* v) {
    if (v->IsString()) MEM_FREE(v->ref);
    *v = Real(0);
}

inline std::vector<uint8_t> Bytes(const IBuffer& b) { return {b.GetData(), b.GetData() + b.GetSize()}; }

inline std::vector<uint8_t> BytesOf(const char* s, size_t n) {
    return {reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n};
}

// Fails a test that leaves engine blocks behind.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override { blocksAtStart = MemoryManager::BlockCount(); }
    void TearDown() override { EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked"; }

    int Write(IBuffer& b, int type, double x) {
        Value v = Real(x);
        return b.Write(type, &v);
    }
    double Read(IBuffer& b, int type, int* status = nullptr) {
        Value v = Real(0);
        int s = b.Read(type, &v);
        if (status) *status = s;
        return v.real;
    }
    double Peek(IBuffer& b, int offset, int type) {
        Value v = Real(99);
        b.Peek(offset, type, &v);
        return v.real;
    }
    void Poke(IBuffer& b, int offset, int type, double x) {
        Value v = Real(x);
        b.Poke(offset, type, &v);
    }
    // The text result of a digest or Base64 operation; "<real>" when none.
    std::string TakeText(Value* v) {
        std::string s = v->IsString() && v->ref ? std::string(v->Str()) : "<real>";
        Release(v);
        return s;
    }

    int64_t blocksAtStart = 0;
};
