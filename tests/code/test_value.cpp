/*
 * Exercises the script Value type and the text and block helpers beside it by calling them
 * directly and comparing the resulting fields, reference counts and text. Small builders make
 * reals, strings and arrays, and helpers read elements or text back. An array block is shared
 * between values through a reference count and also records one owning value, and many cases
 * follow how copies, writes and frees change those two. The fixture notes the block count before a
 * case and compares it afterwards, so a case has to free each value that still holds a block.
 * Index errors are reported through the global ArrayIndexFailure, which is cleared before a case
 * that relies on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Main.h"

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

// Value_Copy gives v a block of its own, so the result can be passed to Value_Free. The temporary
// source only borrows the literal and must not be freed.
Value Str(const char* text) {
    Value v{VALUE_STRING, nullptr, 0};
    Value src{VALUE_STRING, const_cast<char*>(text), 0};
    Value_Copy(&v, &src);
    return v;
}

// Builds an array value from rows of reals; the value owns the array.
Value Rows(const std::vector<std::vector<double>>& rows) {
    // The value starts as a real and turns into an array at the first element write. A row with no
    // elements writes nothing, so Rows({{1}, {}}) yields one row, not two.
    Value v = Real(0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            Value x = Real(rows[r][c]);
            // Row and column travel as one number: row 1, column 0 is index 32000.
            Value_SetArrayElement(&v, &x, static_cast<int32_t>(r * ARRAY_ROW_STRIDE + c));
        }
    return v;
}

// Does no range or kind check, so the caller must name an element that exists and holds a real.
double At(const Value& v, int32_t row, int32_t column) {
    return v.Array()->rows[row].items[column].real;
}

// Value_ToText allocates and grows the buffer and leaves the cursor at the end of the text, so the
// length is cursor minus start. The text is copied out before the buffer is released; a start that
// stays null gives an empty string.
std::string Text(const Value& v) {
    char* start = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    Value_ToText(&cursor, &start, &capacity, &v);
    std::string s = start ? std::string(start, cursor) : std::string();
    MEM_FREE(start);
    return s;
}

// Every case must give back every block it took.
class ValueTest : public ::testing::Test {
protected:
    // The baseline is the current count, not zero, because blocks may already be in use when the
    // case begins. The failure record is global and would otherwise carry over from an earlier
    // case.
    void SetUp() override {
        blocks_ = MemoryManager::BlockCount();
        ArrayIndexFailure = {};
    }
    // Runs after the case body, so an ASSERT that leaves a case early can add a leak report to the
    // real failure.
    void TearDown() override { EXPECT_EQ(MemoryManager::BlockCount(), blocks_) << "blocks leaked"; }

private:
    int64_t blocks_ = 0;
};

// A freed string keeps its kind and loses its block, while a freed array turns back into a real.
TEST_F(ValueTest, FreeReleasesByKind) {
    Value s = Str("abc");
    Value_Free(&s);
    EXPECT_EQ(s.kind, VALUE_STRING);
    EXPECT_EQ(s.ref, nullptr);

    Value a = Rows({{1}});
    // An array value still has its real field; a recognizable number shows that freeing leaves
    // that field alone.
    a.real = 4.5;
    Value_Free(&a);
    EXPECT_EQ(a.kind, VALUE_REAL);
    EXPECT_EQ(a.ref, nullptr);
    EXPECT_EQ(a.real, 4.5);

    // Marks above the low 24 bits do not hide the kind.
    Value marked = Str("x");
    // The mark sits in the top byte, so the low 24 bits still say string. The copy must carry the
    // whole kind word, and both values must still free their text, or the block count at teardown
    // is off.
    marked.kind |= 0x5A000000u;
    Value copy = Real(0);
    Value_Copy(&copy, &marked);
    EXPECT_EQ(copy.kind, marked.kind);
    EXPECT_STREQ(copy.Str(), "x");
    Value_Free(&marked);
    Value_Free(&copy);
}

TEST_F(ValueTest, StringCopyReusesABlockThatFits) {
    Value dst = Str("a longer text here");
    // The address is kept to tell a reused block from a new one with the same text.
    void* block = dst.ref;
    Value shorter = Str("short");
    Value_Copy(&dst, &shorter);
    EXPECT_EQ(dst.ref, block);
    EXPECT_STREQ(dst.Str(), "short");

    int64_t blocks = MemoryManager::BlockCount();
    // Copying into a block that fits must not take further blocks, however often it is repeated.
    for (int i = 0; i < 100; ++i) Value_Copy(&dst, &shorter);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);

    Value longer = Str("a text longer than the block it replaces");
    Value_Copy(&dst, &longer);
    // The replacement is a separate copy of the text, which is why both values can be freed on
    // their own.
    EXPECT_NE(dst.ref, longer.ref);
    EXPECT_STREQ(dst.Str(), longer.Str());

    // Copying a null string releases the old block of dst, so dst needs no free at the end of the
    // case.
    Value empty{VALUE_STRING, nullptr, 0};
    Value_Copy(&dst, &empty);
    EXPECT_EQ(dst.ref, nullptr);
    EXPECT_EQ(dst.kind, VALUE_STRING);

    Value_Free(&shorter);
    Value_Free(&longer);
}

TEST_F(ValueTest, CopyOnWriteAndOwnerWrites) {
    Value a = Rows({{1, 2}});
    ValueArray* shared = a.Array();
    // The owner is stored as the address of a Value, so this expects the result of Rows to be
    // built directly in a.
    EXPECT_EQ(shared->owner, &a);

    Value b = Real(0);
    Value_Copy(&b, &a);
    EXPECT_EQ(b.Array(), shared);
    EXPECT_EQ(shared->refCount, 2);

    // A slot write always unshares first.
    Value* slot = Value_ArrayElementForWrite(&b, 0);
    ASSERT_NE(slot, nullptr);
    // By now b has its own clone, so the write cannot reach a. The count of the old array drops
    // from 2 to 1, and the untouched element 2 has come along into the clone.
    slot->real = 9;
    EXPECT_NE(b.Array(), shared);
    EXPECT_EQ(b.Array()->owner, &b);
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(At(a, 0, 0), 1);
    EXPECT_EQ(At(b, 0, 0), 9);
    EXPECT_EQ(At(b, 0, 1), 2);

    // The owner's assignment is seen by every sharer.
    Value c = Real(0);
    // The array is shared again, with a as owner and c as a second holder. That is why the next
    // assignment through a stays in place and c reads 7.
    Value_Copy(&c, &a);
    Value seven = Real(7);
    Value_SetArrayElement(&a, &seven, 0);
    EXPECT_EQ(a.Array(), shared);
    EXPECT_EQ(At(c, 0, 0), 7);

    // Anyone else's assignment gets its own copy.
    Value eight = Real(8);
    // Since c is not the owner, it is given a clone before the 8 is stored. The element in a stays
    // 2 and the count falls back to 1.
    Value_SetArrayElement(&c, &eight, 1);
    EXPECT_NE(c.Array(), shared);
    EXPECT_EQ(At(c, 0, 1), 8);
    EXPECT_EQ(At(a, 0, 1), 2);
    EXPECT_EQ(shared->refCount, 1);

    // A slot write by the owner of a shared array unshares too.
    Value_Free(&c);
    Value_Copy(&c, &a);
    // Unlike an assignment, a slot request hands out a raw pointer, so even the owner is moved to
    // a clone. The old array is left with c as its holder but with no owner, since c has not
    // claimed it.
    slot = Value_ArrayElementForWrite(&a, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(a.Array(), shared);
    EXPECT_EQ(shared->owner, nullptr);
    EXPECT_EQ(c.Array(), shared);

    Value_Free(&a);
    Value_Free(&b);
    Value_Free(&c);
}

TEST_F(ValueTest, ReleasingTheOwnerLeavesTheArrayToTheNextReader) {
    Value a = Rows({{1}});
    Value b = Real(0);
    Value_Copy(&b, &a);
    ValueArray* shared = a.Array();
    // Ownership is not passed on here: the count goes from 2 to 1 and the owner becomes null,
    // although b still holds the array.
    Value_Free(&a);
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(shared->owner, nullptr);

    Value out = Real(0);
    // Reading through b is what makes b the owner. The element is a plain real, so out holds no
    // block to free.
    EXPECT_TRUE(Value_GetArrayElement(&out, &b, 0));
    EXPECT_EQ(out.real, 1);
    EXPECT_EQ(shared->owner, &b);
    Value_Free(&b);
}

// Index -1 stands for the value as a whole, both when reading and when assigning.
TEST_F(ValueTest, WholeValueIndex) {
    Value a = Rows({{1}});
    // Clearing the owner by hand sets up the state in which a read has to assign one.
    a.Array()->owner = nullptr;
    Value whole = Real(0);
    // The read shares the array instead of copying it, raising the count to 2. The value read from
    // becomes the owner, not the one receiving the result.
    EXPECT_TRUE(Value_GetArrayElement(&whole, &a, -1));
    EXPECT_EQ(whole.Array(), a.Array());
    EXPECT_EQ(a.Array()->refCount, 2);
    EXPECT_EQ(a.Array()->owner, &a);

    // A real read with an index is the real itself.
    Value r = Real(2.5), out = Real(0);
    EXPECT_TRUE(Value_GetArrayElement(&out, &r, 5));
    EXPECT_EQ(out.real, 2.5);

    // Replacing the whole array of a value; an unowned source becomes the owner.
    Value other = Rows({{5, 6}});
    other.Array()->owner = nullptr;
    // The old array loses the reference of a and survives with a count of 1 through whole, while a
    // now shares the array of other.
    Value_SetArrayElement(&a, &other, -1);
    EXPECT_EQ(a.Array(), other.Array());
    EXPECT_EQ(other.Array()->owner, &other);
    EXPECT_EQ(whole.Array()->refCount, 1);

    Value_Free(&a);
    Value_Free(&whole);
    Value_Free(&other);
}

// Writing far outside a value that is still a real must create the array and the rows in between.
// Both write paths have to give the same shape.
TEST_F(ValueTest, GrowthByCombinedIndex) {
    for (bool slotWrite : {false, true}) {
        Value v = Real(3);
        Value one = Real(1);
        // Index 64000 is 2 * 32000 + 0, so row 2, column 0. The plain struct assignment into the
        // slot is enough because a real owns no block.
        if (slotWrite) *Value_ArrayElementForWrite(&v, 64000) = one;
        else Value_SetArrayElement(&v, &one, 64000);
        ASSERT_TRUE(v.IsArray());
        // This pointer is used again after the next write; v is the sole holder, so that write
        // changes the same array in place.
        const ValueArray* a = v.Array();
        EXPECT_EQ(a->owner, &v);
        ASSERT_EQ(a->rowCount, 3);
        EXPECT_EQ(a->rows[0].length, 0);
        EXPECT_EQ(a->rows[0].items, nullptr);
        EXPECT_EQ(a->rows[1].length, 0);
        EXPECT_EQ(a->rows[2].length, 1);
        EXPECT_EQ(At(v, 2, 0), 1);

        // Growing a row fills new elements with real 0.
        Value two = Real(2);
        // Column 4 lengthens row 2 from one element to five; columns 1 to 3 are the gap that has
        // to be filled.
        Value_SetArrayElement(&v, &two, 2 * ARRAY_ROW_STRIDE + 4);
        EXPECT_EQ(a->rows[2].length, 5);
        for (int c = 1; c < 4; ++c) {
            EXPECT_EQ(a->rows[2].items[c].kind, VALUE_REAL);
            EXPECT_EQ(a->rows[2].items[c].real, 0);
        }
        EXPECT_EQ(At(v, 2, 4), 2);
        Value_Free(&v);
    }
}

TEST_F(ValueTest, NegativeIndexesWriteNothing) {
    // The index is split by division that rounds toward zero, so both parts can be negative:
    // -32001 gives row -1, column -1, and -159999 gives row -4, column -31999. A rowLength of -1
    // means that the row does not exist. Index -1 is missing here because it names the whole
    // value.
    struct Case {
        int32_t index, row, column, rowLength;
    } cases[] = {
        {-2, 0, -2, 2},           // existing row, negative column
        {-32001, -1, -1, -1},     // negative row
        {-64000, -2, 0, -1},
        {-5 * 32000 + 1, -4, -31999, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Value a = Rows({{1, 2}, {3}});
        // A string is used so that a rejected write which kept a copy would show up as a leaked
        // block.
        Value x = Str("lost");
        ArrayIndexFailure = {};
        Value_SetArrayElement(&a, &x, c.index);
        EXPECT_EQ(ArrayIndexFailure.failed, 1);
        EXPECT_EQ(ArrayIndexFailure.row, c.row);
        EXPECT_EQ(ArrayIndexFailure.column, c.column);
        EXPECT_EQ(ArrayIndexFailure.rowCount, 2);
        EXPECT_EQ(ArrayIndexFailure.rowLength, c.rowLength);
        // The slot form signals the same failure by returning null, so callers must test the
        // pointer before using it.
        EXPECT_EQ(Value_ArrayElementForWrite(&a, c.index), nullptr);
        EXPECT_EQ(a.Array()->rowCount, 2);
        EXPECT_EQ(a.Array()->rows[0].length, 2);
        EXPECT_EQ(a.Array()->rows[1].length, 1);
        Value_Free(&x);
        Value_Free(&a);
    }
    // A fresh value grows no row for a negative column.
    Value v = Real(0), x = Real(1);
    // The real has already become an array when the column is rejected, so an array without rows
    // remains and still has to be freed.
    Value_SetArrayElement(&v, &x, -2);
    ASSERT_TRUE(v.IsArray());
    EXPECT_EQ(v.Array()->rowCount, 0);
    EXPECT_EQ(ArrayIndexFailure.rowLength, -1);
    Value_Free(&v);
}

TEST_F(ValueTest, ReadOutsideTheArray) {
    // The cases pass the end of a row, name a row past the last, go negative, and reach column 1
    // of row 1, which has just one element.
    struct Case {
        int32_t index, row, column, rowCount, rowLength;
    } cases[] = {
        {3, 0, 3, 2, 2},
        {4 * 32000, 4, 0, 2, -1},
        {-32001, -1, -1, 2, -1},
        {32000 + 1, 1, 1, 2, 1},
    };
    Value a = Rows({{1, 2}, {3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ArrayIndexFailure = {};
        // A failed read overwrites out with real 0 and does not release what it held. The test
        // keeps the block address so that it can free the string itself.
        Value out = Str("left alone");
        void* block = out.ref;
        EXPECT_FALSE(Value_GetArrayElement(&out, &a, c.index));
        EXPECT_EQ(out.kind, VALUE_REAL);
        EXPECT_EQ(out.ref, nullptr);
        EXPECT_EQ(out.real, 0);
        EXPECT_EQ(ArrayIndexFailure.failed, 1);
        EXPECT_EQ(ArrayIndexFailure.row, c.row);
        EXPECT_EQ(ArrayIndexFailure.column, c.column);
        EXPECT_EQ(ArrayIndexFailure.rowCount, c.rowCount);
        EXPECT_EQ(ArrayIndexFailure.rowLength, c.rowLength);
        MEM_FREE(block); // not released by the failed read
    }
    // An array kind with a null ref counts as having no rows. The loop left 2 and 1 in the failure
    // record, so 0 and -1 prove that this read reported anew.
    Value empty{VALUE_ARRAY, nullptr, 0}, out = Real(5);
    EXPECT_FALSE(Value_GetArrayElement(&out, &empty, 0));
    EXPECT_EQ(ArrayIndexFailure.rowCount, 0);
    EXPECT_EQ(ArrayIndexFailure.rowLength, -1);
    Value_Free(&a);
}

// Assigning from a value that lives in the destination must not read what the
// assignment frees or moves.
TEST_F(ValueTest, SourceInsideTheDestination) {
    // An element of the array, while that array's rows and items move.
    Value a = Real(0);
    Value text = Str("element zero");
    Value_SetArrayElement(&a, &text, 0);
    // The row table grows from one row to four while the source pointer refers to an element in
    // row 0.
    Value_SetArrayElement(&a, &a.Array()->rows[0].items[0], 3 * ARRAY_ROW_STRIDE);
    // Row 0 grows from 1 to 20001 elements, so the items block that holds the source can itself
    // move. The text must be secured before the growth.
    Value_SetArrayElement(&a, &a.Array()->rows[0].items[0], 20000);
    EXPECT_STREQ(a.Array()->rows[3].items[0].Str(), "element zero");
    EXPECT_STREQ(a.Array()->rows[0].items[20000].Str(), "element zero");
    EXPECT_NE(a.Array()->rows[3].items[0].ref, a.Array()->rows[0].items[0].ref);
    // An element assigned over itself.
    Value_SetArrayElement(&a, &a.Array()->rows[0].items[0], 0);
    EXPECT_STREQ(a.Array()->rows[0].items[0].Str(), "element zero");

    // A string that becomes an array holding itself.
    Value s = Str("abc");
    // Turning s into an array replaces the very string being assigned, so the text has to be taken
    // beforehand. It ends up in column 2 of row 0.
    Value_SetArrayElement(&s, &s, 2);
    ASSERT_TRUE(s.IsArray());
    EXPECT_STREQ(s.Array()->rows[0].items[2].Str(), "abc");

    // Whole-value self assignment keeps the value.
    Value t = Str("same");
    Value_SetArrayElement(&t, &t, -1);
    EXPECT_STREQ(t.Str(), "same");
    Value b = Rows({{1}});
    // Dropping the old reference before taking the new one would free the array, since its count
    // is 1. The count must also end at 1, not 2.
    Value_SetArrayElement(&b, &b, -1);
    ASSERT_TRUE(b.IsArray());
    EXPECT_EQ(b.Array()->refCount, 1);
    EXPECT_EQ(At(b, 0, 0), 1);

    Value_Free(&text);
    Value_Free(&a);
    Value_Free(&s);
    Value_Free(&t);
    Value_Free(&b);
}

TEST_F(ValueTest, StoringAnArrayInsideAnother) {
    // A non-owner storing its own shared array into itself: the copy it holds
    // for the element does not count as another sharer.
    Value a = Rows({{1}});
    Value b = Real(0);
    Value_Copy(&b, &a);
    // The array starts with two holders, a and b. The write moves b to a clone, leaving 1, and the
    // new element then holds a reference, giving 2. Freeing b releases the clone together with
    // that element.
    Value_SetArrayElement(&b, &a, 1);
    EXPECT_NE(b.Array(), a.Array());
    EXPECT_EQ(b.Array()->rows[0].items[1].Array(), a.Array());
    EXPECT_EQ(a.Array()->refCount, 2);
    Value_Free(&b);
    EXPECT_EQ(a.Array()->refCount, 1);
    Value_Free(&a);
}

TEST_F(ValueTest, DeepCopyAndClone) {
    Value inner = Rows({{4}});
    Value outer = Rows({{1}, {}});
    // This write creates row 1, since Rows skipped its empty list, and gives it length 2 with a
    // filler in column 0.
    Value_SetArrayElement(&outer, &inner, ARRAY_ROW_STRIDE + 1);
    ValueArray* source = outer.Array();

    Value deep = Real(0);
    // A deep copy duplicates the outer array with its rows but merely shares arrays inside it. The
    // inner array is then held by inner, outer and deep, hence 3.
    Value_DeepCopy(&deep, &outer);
    EXPECT_NE(deep.Array(), source);
    EXPECT_EQ(deep.Array()->refCount, 1);
    EXPECT_EQ(deep.Array()->owner, &deep);
    EXPECT_EQ(source->refCount, 1);
    EXPECT_EQ(deep.Array()->rows[1].length, 2);
    EXPECT_EQ(deep.Array()->rows[1].items[1].Array(), inner.Array()); // shared, not cloned
    EXPECT_EQ(inner.Array()->refCount, 3);

    // Cloning moves the caller's reference; a last reference frees the source.
    Value holder = Real(0);
    Value_Copy(&holder, &outer);
    // The clone takes over the holder's reference, so the source goes from 2 to 1. It does not
    // store itself in the holder; the caller must put the result into ref.
    ValueArray* clone = ValueArray_Clone(source, &holder);
    holder.ref = clone;
    EXPECT_EQ(source->refCount, 1);
    EXPECT_EQ(clone->owner, &holder);
    EXPECT_EQ(ValueArray_Clone(nullptr, &holder), nullptr);
    // Here outer holds the last reference to the source, so the source is freed. Its share of
    // inner goes and the clone adds one, leaving 4: inner, deep, holder and outer.
    outer.ref = ValueArray_Clone(source, &outer);
    EXPECT_EQ(inner.Array()->refCount, 4);

    Value_Free(&deep);
    Value_Free(&holder);
    Value_Free(&outer);
    Value_Free(&inner);
}

TEST_F(ValueTest, TextForms) {
    // Whole numbers that fit 32 signed bits print without decimals; other finite reals get two, so
    // 1e10 ends in .00. An unknown kind prints nothing, and a marked real does the same because
    // text compares the whole kind word.
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Real(3), "3"},
        {Real(2.5), "2.50"},
        {Real(NAN), "NaN"},
        {Real(-7), "-7"},
        {Real(1.0 / 3), "0.33"},
        {Real(-0.0), "0"},
        {Real(2147483647.0), "2147483647"},
        {Real(1e10), "10000000000.00"},
        {Value{VALUE_STRING, nullptr, 0}, ""},
        {Value{VALUE_ARRAY, nullptr, 0}, "{  }"},
        {Value{3, nullptr, 1}, ""},
        {Value{VALUE_REAL | 0x01000000u, nullptr, 1}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.v), c.text);

    Value s = Str("words");
    EXPECT_EQ(Text(s), "words");
    Value a = Rows({{1, 2}, {3}});
    // Commas separate elements within a row, but nothing separates rows, so 1,2 followed by 3
    // reads 1,23.
    EXPECT_EQ(Text(a), "{ 1,23 }");
    Value_SetArrayElement(&a, &s, ARRAY_ROW_STRIDE + 1);
    Value nested = Rows({{0.5}});
    Value_SetArrayElement(&a, &nested, 2 * ARRAY_ROW_STRIDE);
    // Row 1 is now 3,words and row 2 is the nested array, again joined without a separator.
    EXPECT_EQ(Text(a), "{ 1,23,words{ 0.50 } }");
    Value_Free(&s);
    Value_Free(&a);
    Value_Free(&nested);
}

// An array can hold itself, directly or through another array; its text
// stays finite, as does the text of a chain deeper than the nesting limit.
TEST_F(ValueTest, TextOfArraysHoldingThemselvesEnds) {
    Value zero = Real(0);
    Value a = Rows({{1}});
    // The array now holds a reference to itself, so its count could not reach zero by freeing a
    // alone.
    Value_SetArrayElement(&a, &a, 1);
    EXPECT_EQ(Text(a), "{ 1,{ ... } }");
    Value_SetArrayElement(&a, &zero, 1); // the cycle goes, so the array can

    Value b = Rows({{2}});
    Value_SetArrayElement(&b, &a, 1);
    Value_SetArrayElement(&a, &b, 1);
    // Printing stops at the first array that is already open further out, so the text depends on
    // where it starts.
    EXPECT_EQ(Text(a), "{ 1,{ 2,{ ... } } }");
    EXPECT_EQ(Text(b), "{ 2,{ 1,{ ... } } }");
    Value_SetArrayElement(&a, &zero, 1);

    // One array twice side by side is no cycle.
    Value twice = Real(0);
    Value_SetArrayElement(&twice, &b, 0);
    Value_SetArrayElement(&twice, &b, 1);
    // Just the arrays currently being printed count as repeats, not those already finished, so the
    // second copy is written in full.
    EXPECT_EQ(Text(twice), "{ { 2,{ 1,0 } },{ 2,{ 1,0 } } }");
    Value_Free(&twice);
    Value_Free(&b);
    Value_Free(&a);

    Value chain = Real(7);
    for (int32_t i = 0; i < VALUE_NESTING_LIMIT + 10; ++i) {
        Value outer = Real(0);
        Value_SetArrayElement(&outer, &chain, 0);
        // The new element keeps the inner array alive after chain lets go. The struct assignment
        // that follows hands over the one reference of outer, so outer must not be freed as well.
        Value_Free(&chain);
        chain = outer;
    }
    // The chain has ten levels more than the limit. The limit's worth of arrays open normally, the
    // next one becomes the ellipsis, and nothing below it is printed.
    std::string want;
    for (int32_t i = 0; i < VALUE_NESTING_LIMIT; ++i) want += "{ ";
    want += "{ ... }";
    for (int32_t i = 0; i < VALUE_NESTING_LIMIT; ++i) want += " }";
    EXPECT_EQ(Text(chain), want);
    Value_Free(&chain);
}

TEST_F(ValueTest, AppendTextDoublesAndKeepsTheText) {
    char* start = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    Code_AppendText(&cursor, &start, &capacity, "abc");
    EXPECT_EQ(capacity, 5); // needed 4, plus one
    EXPECT_EQ(cursor, start + 3);
    EXPECT_EQ(*cursor, '\0');
    Code_AppendText(&cursor, &start, &capacity, "d");
    EXPECT_EQ(capacity, 5);
    // The text now needs 4 + 1 + 1 = 6 bytes, one more than the block has. The append before it
    // needed exactly 5 and fitted.
    Code_AppendText(&cursor, &start, &capacity, "e");
    EXPECT_EQ(capacity, 10); // doubled
    Code_AppendText(&cursor, &start, &capacity, "0123456789abcdef");
    EXPECT_EQ(capacity, 23); // needed 22 beats doubling
    EXPECT_STREQ(start, "abcde0123456789abcdef");
    EXPECT_EQ(cursor, start + 21);

    // Appending the text to itself while the block moves.
    Code_AppendText(&cursor, &start, &capacity, start);
    EXPECT_STREQ(start, "abcde0123456789abcdefabcde0123456789abcdef");
    MEM_FREE(start);
}

TEST_F(ValueTest, TextBufferGrowsByHalf) {
    TextBuffer tb;
    // A null text is ignored and takes no block.
    tb.Append(nullptr);
    EXPECT_EQ(tb.data, nullptr);
    struct Step {
        const char* text;
        int32_t capacity, length;
    } steps[] = {
        {"abc", 6, 3},         // (3 + 1) * 3 / 2
        {"d", 6, 4},           // 6 - 3 - 1 = 2 spare, not below 2: fits
        {"e", 9, 5},           // 1 spare < 2: 6 * 3 / 2
        {"0123456789", 24, 15}, // 9 * 3 / 2 = 13 raised to (5 + 10 + 1) * 3 / 2
    };
    for (const Step& step : steps) {
        tb.Append(step.text);
        EXPECT_EQ(tb.capacity, step.capacity) << step.text;
        EXPECT_EQ(tb.length, step.length) << step.text;
    }
    EXPECT_STREQ(tb.data, "abcde0123456789");
    tb.Append(tb.data); // its own text, while the block moves
    EXPECT_STREQ(tb.data, "abcde0123456789abcde0123456789");
    EXPECT_EQ(tb.length, 30);
    tb.Append("").Append("!");
    EXPECT_STREQ(tb.data, "abcde0123456789abcde0123456789!");
    // The test gives the block back itself, so that the count matches at teardown.
    Code_FreeBlock(tb.data);
}

TEST_F(ValueTest, MixedArithmetic) {
    Value s = Str("txt");
    Value a = Rows({{1}});
    Value marked = Real(10);
    marked.kind |= 0x01000000u;

    Value r = Real(0);
    Value_SubInt(&r, &marked, 3); // only a plain real kind word subtracts
    EXPECT_EQ(r.kind, marked.kind);
    EXPECT_EQ(r.real, 10);
    Value_AddInt(&r, &marked, 3); // but addition masks the kind
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, 13);

    Value x = Real(10);
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which lets operations
        // with different constants share one table.
        void (*op)(Value*, const Value*);
        const Value* v;
        double real;
    } reals[] = {
        {"SubInt real", [](Value* o, const Value* v) { Value_SubInt(o, v, 4); }, &x, 6},
        {"RealSub real", [](Value* o, const Value* v) { Value_RealSub(o, 2.5, v); }, &x, -7.5},
        {"RealSub string", [](Value* o, const Value* v) { Value_RealSub(o, 2.5, v); }, &s, 2.5},
        {"RealSub array", [](Value* o, const Value* v) { Value_RealSub(o, 2.5, v); }, &a, 2.5},
        {"AddInt real", [](Value* o, const Value* v) { Value_AddInt(o, v, 4); }, &x, 14},
        {"RealAdd real", [](Value* o, const Value* v) { Value_RealAdd(o, 1.5, v); }, &x, 11.5},
        {"RealAdd string", [](Value* o, const Value* v) { Value_RealAdd(o, 1.5, v); }, &s, 1.5},
        {"RealAdd array", [](Value* o, const Value* v) { Value_RealAdd(o, 1.5, v); }, &a, 1.5},
    };
    for (const Case& c : reals) {
        SCOPED_TRACE(c.name);
        // The result starts with another kind and a stray 99, so a field that the operation
        // forgets to set is noticed. Its null ref means that nothing is lost by overwriting it.
        Value out{VALUE_STRING, nullptr, 99};
        c.op(&out, c.v);
        EXPECT_EQ(out.kind, VALUE_REAL);
        EXPECT_EQ(out.ref, nullptr);
        EXPECT_EQ(out.real, c.real);
    }

    // The unary plus turns each lambda into a function pointer, giving the list a single element
    // type. With a non-real operand both operations pass the operand through: a string is copied
    // and an array is shared, so both results need freeing.
    for (auto op : {+[](Value* o, const Value* v) { Value_SubInt(o, v, 3); },
                    +[](Value* o, const Value* v) { Value_AddInt(o, v, 3); }}) {
        Value out = Real(0);
        op(&out, &s);
        EXPECT_STREQ(out.Str(), "txt");
        EXPECT_NE(out.ref, s.ref);
        Value_Free(&out);
        op(&out, &a);
        EXPECT_EQ(out.Array(), a.Array());
        EXPECT_EQ(a.Array()->refCount, 2);
        Value_Free(&out);
    }

    // The result may be the operand itself.
    Value self = Real(5);
    Value_AddInt(&self, &self, 2);
    EXPECT_EQ(self.real, 7);
    // The string is passed through onto itself, so its text must survive being both source and
    // destination.
    Value_AddInt(&s, &s, 2);
    EXPECT_STREQ(s.Str(), "txt");

    Value_Free(&s);
    Value_Free(&a);
}

// Sizes of zero or less give null instead of a block, and freeing null is accepted.
TEST_F(ValueTest, CodeBlocks) {
    void* p = Code_Alloc(32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemoryManager::GetSize(p), 32u);
    Code_FreeBlock(p);
    EXPECT_EQ(Code_Alloc(0), nullptr);
    EXPECT_EQ(Code_Alloc(-4), nullptr);
    Code_FreeBlock(nullptr);
}

} // namespace
