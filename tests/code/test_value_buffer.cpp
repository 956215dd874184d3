/*
 * Checks how script values are turned into bytes and back, and how the reader copes with damaged
 * or endlessly nested data. Cases write values into a growing buffer, compare the bytes with ones
 * laid out by hand or rewind and read them back; others feed handmade bytes straight to the
 * reader. Writing and reading share one buffer position, so a rewind must come between them. The
 * reader overwrites its target without releasing it, and the fixture compares block counts, so
 * cases free both what they pass in and what they get back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/Code_Main.h"

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

// The copy gives the value its own block, so it can be freed; the literal is merely borrowed by
// the temporary source.
Value Str(const char* text) {
    Value v{VALUE_STRING, nullptr, 0};
    Value src{VALUE_STRING, const_cast<char*>(text), 0};
    Value_Copy(&v, &src);
    return v;
}

// Takes the bytes from the start up to the current position, so it must be called before the
// buffer is rewound.
std::vector<uint8_t> Written(const IBuffer& b) { return {b.GetData(), b.GetData() + b.GetPosition()}; }

std::vector<uint8_t> Le32(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> out;
    // Lowest byte first, whatever the host's byte order: 3 becomes 03 00 00 00 and -5 becomes FB
    // FF FF FF. The cast to unsigned keeps the shift from dragging the sign along.
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    return out;
}

// Reads a value from bytes laid out by hand.
Value ReadBytes(std::vector<uint8_t> bytes, int* position = nullptr) {
    // The buffer works on the bytes of the by-value parameter, which outlives it. Alignment 1
    // means that handmade bytes need no padding.
    IBuffer b(bytes.data(), static_cast<int>(bytes.size()), eBuffer_Fixed, 1, false);
    Value v{VALUE_REAL, nullptr, 0};
    Value_ReadFromBuffer(&v, &b);
    if (position) *position = b.GetPosition();
    return v;
}

class ValueBufferTest : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = MemoryManager::BlockCount(); }
    void TearDown() override { EXPECT_EQ(MemoryManager::BlockCount(), blocks_) << "blocks leaked"; }

private:
    int64_t blocks_ = 0;
};

TEST_F(ValueBufferTest, RealRoundTripCarriesTheNullMarker) {
    {
        IBuffer b(16, eBuffer_Grow, 1);
        Value r = Real(2.5);
        Value_WriteToBuffer(&r, &b);
        // The expected layout is 14 bytes: the kind word, the eight raw bytes of the double, then
        // the bytes 4 and 0.
        std::vector<uint8_t> want = Le32({0});
        double x = 2.5;
        uint8_t raw[8];
        std::memcpy(raw, &x, 8);
        want.insert(want.end(), raw, raw + 8);
        want.push_back(4);
        want.push_back(0);
        EXPECT_EQ(Written(b), want);

        b.Seek(eBuffer_SeekStart, 0);
        // The target starts with a string so that a field left unset would show. Its block address
        // is saved because the read replaces ref without freeing it.
        Value back = Str("overwritten, not released");
        void* block = back.ref;
        Value_ReadFromBuffer(&back, &b);
        EXPECT_EQ(back.kind, VALUE_REAL);
        EXPECT_EQ(back.ref, nullptr);
        EXPECT_EQ(back.real, 2.5);
        MEM_FREE(block);
    }
}

TEST_F(ValueBufferTest, StringRoundTrip) {
    IBuffer b(4, eBuffer_Grow, 1);
    // The text has a two-byte UTF-8 character, and the buffer starts at 4 bytes, so writing must
    // also grow it.
    Value s = Str("h\xc3\xa9llo");
    Value empty{VALUE_STRING, nullptr, 0};
    Value_WriteToBuffer(&s, &b);
    Value_WriteToBuffer(&empty, &b);
    b.Seek(eBuffer_SeekStart, 0);
    Value back{}, back2{};
    Value_ReadFromBuffer(&back, &b);
    Value_ReadFromBuffer(&back2, &b);
    EXPECT_EQ(back.kind, VALUE_STRING);
    EXPECT_STREQ(back.Str(), s.Str());
    EXPECT_NE(back.ref, s.ref);
    EXPECT_EQ(back.real, 0);
    EXPECT_EQ(back2.kind, VALUE_STRING);
    // A null string comes back as null rather than as an empty block, so back2 has nothing to
    // free.
    EXPECT_EQ(back2.ref, nullptr);
    Value_Free(&s);
    Value_Free(&back);
}

TEST_F(ValueBufferTest, NestedArrayRoundTrip) {
    Value inner = Real(0), five = Real(5);
    // The nested array has an empty row 0 and its 5 in row 1, so empty rows are covered at both
    // levels.
    Value_SetArrayElement(&inner, &five, ARRAY_ROW_STRIDE);
    Value a = Real(0), one = Real(1), two = Str("two");
    Value_SetArrayElement(&a, &one, 0);
    Value_SetArrayElement(&a, &two, 1);
    Value_SetArrayElement(&a, &inner, 2 * ARRAY_ROW_STRIDE + 1); // row 1 stays empty

    // Padding may separate the fields at alignment 8, so the exact bytes are compared just for
    // alignment 1, while the round trip must hold for both.
    for (int alignment : {1, 8}) {
        SCOPED_TRACE(alignment);
        IBuffer b(8, eBuffer_Grow, alignment);
        Value_WriteToBuffer(&a, &b);
        if (alignment == 1) {
            // kind, row count, then each row's length and elements.
            std::vector<uint8_t> head = Le32({VALUE_ARRAY, 3, 2});
            EXPECT_TRUE(std::equal(head.begin(), head.end(), b.GetData()));
        }

        int end = b.GetPosition();
        b.Seek(eBuffer_SeekStart, 0);
        Value back{};
        Value_ReadFromBuffer(&back, &b);
        // The reader must stop exactly where the writer did, or a value stored after this one
        // would be read from the wrong place.
        EXPECT_EQ(b.GetPosition(), end);
        ASSERT_TRUE(back.IsArray());
        const ValueArray* r = back.Array();
        EXPECT_EQ(r->owner, &back);
        EXPECT_EQ(r->refCount, 1);
        ASSERT_EQ(r->rowCount, 3);
        ASSERT_EQ(r->rows[0].length, 2);
        EXPECT_EQ(r->rows[1].length, 0);
        EXPECT_EQ(r->rows[1].items, nullptr);
        ASSERT_EQ(r->rows[2].length, 2);
        EXPECT_EQ(r->rows[0].items[0].real, 1);
        EXPECT_STREQ(r->rows[0].items[1].Str(), "two");
        EXPECT_EQ(r->rows[2].items[0].kind, VALUE_REAL);
        const Value& nested = r->rows[2].items[1];
        ASSERT_TRUE(nested.IsArray());
        // The owner of a nested array is the element inside the row's final items block, not a
        // temporary used while reading.
        EXPECT_EQ(nested.Array()->owner, &nested);
        ASSERT_EQ(nested.Array()->rowCount, 2);
        EXPECT_EQ(nested.Array()->rows[1].items[0].real, 5);

        Value_Free(&back);
    }
    // Storing two and inner in a gave the array its own copy and reference, so the originals are
    // freed separately.
    Value_Free(&two);
    Value_Free(&inner);
    Value_Free(&a);
}

TEST_F(ValueBufferTest, OtherKindWordsCarryNothingFurther) {
    // For these kind words the payload 7 is not written: four bytes go out, and the reader returns
    // the same word with a null ref.
    for (uint32_t kind : {3u, 0xFFFFFFFFu, 0x01000001u}) {
        IBuffer b(8, eBuffer_Grow, 1);
        Value odd{kind, nullptr, 7};
        Value_WriteToBuffer(&odd, &b);
        EXPECT_EQ(Written(b), Le32({static_cast<int32_t>(kind)}));
        int position = 0;
        Value back = ReadBytes(Written(b), &position);
        EXPECT_EQ(back.kind, kind);
        EXPECT_EQ(back.ref, nullptr);
        EXPECT_EQ(position, 4);
    }
}

// Damaged data ends the read early instead of asking for huge blocks or
// reading past the buffer.
TEST_F(ValueBufferTest, DamagedData) {
    // The expected rowCount shows how far the read got. An implausible row count leaves no rows,
    // an implausible row length leaves the row in place, and data that ends too soon keeps the
    // rows already made. A value of -1 stands for no array at all.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t rowCount;
    } cases[] = {
        {"huge row count", Le32({VALUE_ARRAY, 0x7FFFFFFF}), 0},
        {"negative row count", Le32({VALUE_ARRAY, -5}), 0},
        {"huge row length", Le32({VALUE_ARRAY, 1, 0x40000000}), 1},
        {"truncated rows", Le32({VALUE_ARRAY, 2, 1, VALUE_ARRAY}), 2},
        {"truncated element", Le32({VALUE_ARRAY, 1, 1, VALUE_ARRAY}), 1},
        {"nothing at all", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = ReadBytes(c.bytes);
        if (c.rowCount < 0) {
            EXPECT_FALSE(v.IsArray());
        } else {
            ASSERT_TRUE(v.IsArray());
            EXPECT_EQ(v.Array()->rowCount, c.rowCount);
        }
        // Even a read that ended early must leave a value that can be freed completely.
        Value_Free(&v);
    }

    // A real that carries a text keeps no text.
    std::vector<uint8_t> bytes = Le32({VALUE_REAL, 0, 0});
    for (char ch : std::string("stray")) bytes.push_back(static_cast<uint8_t>(ch));
    bytes.push_back(0);
    Value v = ReadBytes(bytes);
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.ref, nullptr);
}

// levels arrays each holding one array in its one row; the innermost is empty.
std::vector<uint8_t> NestedArrays(int32_t levels) {
    // One level takes 12 bytes: kind, one row, length 1. The next level is that row's single
    // element, so repeating the pattern nests it.
    std::vector<uint8_t> level = Le32({VALUE_ARRAY, 1, 1});
    std::vector<uint8_t> bytes;
    // The extra 8 bytes are for the innermost array's kind and its row count of 0.
    bytes.reserve(level.size() * static_cast<size_t>(levels) + 8);
    for (int32_t i = 0; i < levels; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
    std::vector<uint8_t> innermost = Le32({VALUE_ARRAY, 0});
    bytes.insert(bytes.end(), innermost.begin(), innermost.end());
    return bytes;
}

// Damaged data can nest arrays without end; reading it must refuse the data,
// not recurse until the stack runs out.
TEST_F(ValueBufferTest, NestingDeeperThanTheLimitIsRefused) {
    // The first two cases fix the exact boundary. The million levels would use up the stack if the
    // reader went down through all of them before refusing.
    struct Case {
        int32_t levels;
        bool accepted;
    } cases[] = {{VALUE_NESTING_LIMIT, true}, {VALUE_NESTING_LIMIT + 1, false}, {1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::vector<uint8_t> bytes = NestedArrays(c.levels);
        IBuffer b(bytes.data(), static_cast<int>(bytes.size()), eBuffer_Fixed, 1, false);
        Value v = Str("overwritten, not released");
        void* block = v.ref;
        EXPECT_EQ(Value_ReadFromBuffer(&v, &b), c.accepted);
        MEM_FREE(block);
        // After a refusal the value is a plain real 0 and nothing is freed here, so the reader
        // must have released the levels it had already built.
        if (!c.accepted) {
            EXPECT_EQ(v.kind, VALUE_REAL);
            EXPECT_EQ(v.ref, nullptr);
            EXPECT_EQ(v.real, 0);
            continue;
        }
        EXPECT_EQ(b.GetPosition(), static_cast<int>(bytes.size()));
        int32_t depth = 0;
        // Follows the single element down and stops at the innermost array, which has no rows and
        // is therefore not counted.
        for (const Value* at = &v; at->IsArray() && at->Array()->rowCount > 0; at = &at->Array()->rows[0].items[0])
            ++depth;
        EXPECT_EQ(depth, c.levels);
        Value_Free(&v);
    }
}

// An array that holds itself is written with the inner meeting empty, so a
// save ends and reads back.
TEST_F(ValueBufferTest, AnArrayHoldingItselfIsWrittenFinite) {
    Value one = Real(1), zero = Real(0);
    Value a = Real(0);
    Value_SetArrayElement(&a, &one, 0);
    // The array now contains itself, so a writer that followed each element would not finish.
    Value_SetArrayElement(&a, &a, 1);
    IBuffer b(16, eBuffer_Grow, 1);
    Value_WriteToBuffer(&a, &b);
    Value_SetArrayElement(&a, &zero, 1); // the cycle goes, so the array can
    Value_Free(&a);

    // Reads the bytes still held by b, so b has to stay alive; the size is limited to what was
    // written.
    IBuffer in(b.GetData(), b.GetPosition(), eBuffer_Fixed, 1, false);
    Value back = Real(0);
    ASSERT_TRUE(Value_ReadFromBuffer(&back, &in));
    EXPECT_EQ(in.GetPosition(), b.GetPosition());
    ASSERT_TRUE(back.IsArray());
    const ValueArrayRow& row = back.Array()->rows[0];
    ASSERT_EQ(row.length, 2);
    EXPECT_EQ(row.items[0].real, 1);
    ASSERT_TRUE(row.items[1].IsArray());
    // The repeated meeting was written as an array with no rows, which cuts the cycle and leaves
    // back free of self references.
    EXPECT_EQ(row.items[1].Array()->rowCount, 0);
    Value_Free(&back);
}

TEST_F(ValueBufferTest, DebuggerString) {
    IBuffer b(4, eBuffer_Grow, 1);
    VMDebug_WriteString(&b, "abc");
    VMDebug_WriteString(&b, nullptr);
    // The length counts the terminator, so abc is sent as 4 and four bytes. A null text is sent
    // like an empty one: length 1 and a single zero byte.
    std::vector<uint8_t> want = Le32({4});
    for (uint8_t ch : {'a', 'b', 'c', '\0'}) want.push_back(ch);
    std::vector<uint8_t> empty = Le32({1});
    want.insert(want.end(), empty.begin(), empty.end());
    want.push_back(0);
    EXPECT_EQ(Written(b), want);
}

} // namespace
