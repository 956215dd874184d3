// Variable lists: buckets, node reuse, copies, the saved-game form and the
// error dump.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "buffer/IBuffer.h"
#include "variable/VariableTestSupport.h"

using namespace vartest;

namespace {

// Puts values into a CVariableList and reads them back by each route it offers: Get and Find, a
// copy into another list, a save and load through a buffer, and the text dump. Values travel from
// Set into a node on one of the bucket chains, and Clear hands the nodes to a pool shared between
// lists. Much of the state is global: the name table, the pool, the record of the last failed
// index, the debug console and the missing-variable switch. A test that changes the switch or the
// console puts it back. Strings and arrays passed to Set remain the test's to free, because the
// list keeps its own hold on them.
class VariableList : public VariableTest {};

// Each call has its own console, so the result holds the text of this one value and nothing
// printed earlier.
std::string Printed(const Value& v) {
    CaptureConsole console;
    CVariableList::PrintValue(&console, &v);
    return console.text;
}

// The first element write turns the real 0 into an array, so a length of 0 gives back a plain
// real. Writing to row 1 alone also creates row 0, left empty. The caller frees the result.
Value Row(int32_t length, int32_t row = 0) {
    Value v = Real(0);
    for (int32_t c = 0; c < length; ++c) {
        Value x = Real(c);
        // Row and column share one index: Row(3, 1) writes at ARRAY_ROW_STRIDE + 0, + 1 and + 2.
        Value_SetArrayElement(&v, &x, row * ARRAY_ROW_STRIDE + c);
    }
    return v;
}

TEST_F(VariableList, IdsSharingABucketAreBothFound) {
    CVariableList list;
    Value a = Real(1), b = Real(2);
    list.Set(100000, -1, &a);
    // 100064 is exactly 64 above 100000, so it leaves the same remainder and lands in the same
    // bucket.
    list.Set(100064, -1, &b);
    EXPECT_EQ(list.Count(), 2);
    // 100,000 mod 64 = 32: one chain, newest first.
    ASSERT_NE(list.m_buckets[32], nullptr);
    EXPECT_EQ(list.m_buckets[32]->id, 100064);
    ASSERT_NE(list.m_buckets[32]->next, nullptr);
    EXPECT_EQ(list.m_buckets[32]->next->id, 100000);

    // Starting at -1 shows that Get really wrote the result, since neither stored value is -1.
    Value out = Real(-1);
    EXPECT_TRUE(list.Get(100000, -1, &out));
    EXPECT_EQ(out.real, 1);
    EXPECT_TRUE(list.Get(100064, -1, &out));
    EXPECT_EQ(out.real, 2);

    // Set replaces; it adds no second node.
    Value c = Real(3);
    // This id sits second in its chain, so Set has to walk past 100064 before it can tell that the
    // variable exists.
    list.Set(100000, -1, &c);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Get(100000, -1, &out));
    EXPECT_EQ(out.real, 3);
}

TEST_F(VariableList, MissingVariablesAndElements) {
    CVariableList list;
    Value out = Real(-1);
    // Set beforehand to show that Get resets the flag, even when the variable itself is missing
    // and reads as 0.
    ArrayIndexFailure.failed = 1;
    EXPECT_TRUE(list.Get(100001, -1, &out));
    EXPECT_TRUE(out.IsReal());
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(ArrayIndexFailure.failed, 0);

    // The switch is global, so it is turned off again before the remaining checks, which expect
    // the ordinary behaviour.
    Variable_SetMissingIsError(true);
    EXPECT_FALSE(list.Get(100001, -1, &out));
    EXPECT_EQ(out.real, VARIABLE_MISSING_VALUE);
    Variable_SetMissingIsError(false);

    // An element beyond a stored row fails and says where.
    Value two = Row(2);
    list.Set(100002, -1, &two);
    Value_Free(&two);
    // Columns 0 and 1 exist, so 3 is out of range. The result becomes 0 rather than keeping its
    // old value, and the failure record holds both the column asked for and the row's length.
    EXPECT_FALSE(list.Get(100002, 3, &out));
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(ArrayIndexFailure.failed, 1);
    EXPECT_EQ(ArrayIndexFailure.column, 3);
    EXPECT_EQ(ArrayIndexFailure.rowLength, 2);
    EXPECT_TRUE(list.Get(100002, 1, &out));
    EXPECT_EQ(out.real, 1);
    // A successful read clears the failure left by the one before it, so the flag describes only
    // the latest Get.
    EXPECT_EQ(ArrayIndexFailure.failed, 0);

    // Element writes make the variable an array.
    Value five = Real(5);
    list.Set(100003, 2, &five);
    EXPECT_TRUE(list.Get(100003, 2, &out));
    EXPECT_EQ(out.real, 5);
}

TEST_F(VariableList, ClearedNodesAreReusedByAnyList) {
    CVariableList first;
    Value s = Str("text");
    for (int32_t id = 100000; id < 100003; ++id) first.Set(id, -1, &s);
    Value_Free(&s);
    // Kept for comparing addresses only; after Clear the nodes belong to the pool and must not be
    // read through these pointers.
    CVariableNode* nodes[3] = {first.Find(100000), first.Find(100001), first.Find(100002)};
    first.Clear();
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(first.Find(100000), nullptr);
    EXPECT_EQ(VariableList_FreeNodeCount(), 3);

    // Sampled before the second list exists, so the later equality covers its construction as well
    // as its first Set.
    int64_t blocks = MemoryManager::BlockCount();
    CVariableList second;
    Value one = Real(1);
    second.Set(100500, -1, &one);
    EXPECT_EQ(VariableList_FreeNodeCount(), 2);
    CVariableNode* reused = second.Find(100500);
    // Which of the three nodes comes back first is left open, so the pool may hand them out in any
    // order.
    EXPECT_TRUE(reused == nodes[0] || reused == nodes[1] || reused == nodes[2]);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks); // no allocation while nodes are free

    // A reused node starts as real 0, not as the string it held.
    CVariableNode* fresh = second.FindOrCreate(100501);
    EXPECT_TRUE(fresh->value.IsReal());
    EXPECT_EQ(fresh->value.real, 0);
    // The kind alone would not show that the pointer to the old string is gone, so ref is checked
    // as well.
    EXPECT_EQ(fresh->value.ref, nullptr);
}

TEST_F(VariableList, CopyIsDeep) {
    CVariableList source;
    Value arr = Row(3);
    Value s = Str("ab");
    source.Set(100000, -1, &arr);
    // Shares bucket 32 with the array, so the copy has to follow a whole chain and not just take
    // its head.
    source.Set(100064, -1, &s);
    source.Set(100001, -1, &s);
    Value_Free(&arr);
    Value_Free(&s);

    CVariableList copy;
    Value stale = Real(9);
    // 100099 mod 64 is 3, a bucket the source leaves empty. The copy must therefore drop old
    // content even where there is nothing to put in its place.
    copy.Set(100099, -1, &stale);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Find(100099), nullptr);

    CVariableNode* copied = copy.Find(100000);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->value.Array(), source.Find(100000)->value.Array()); // cloned, not shared
    EXPECT_EQ(copied->value.Array()->refCount, 1);
    Value changed = Real(42);
    // Writes to column 1 of the copy; the source must still read its original 1 there, which it
    // would not if the rows were shared.
    copy.Set(100000, 1, &changed);
    Value out = Real(0);
    EXPECT_TRUE(source.Get(100000, 1, &out));
    EXPECT_EQ(out.real, 1);
    EXPECT_NE(copy.Find(100064)->value.ref, source.Find(100064)->value.ref);
    EXPECT_STREQ(copy.Find(100064)->value.Str(), "ab");

    // Copying a list onto itself keeps it.
    copy.CopyFrom(copy);
    // Emptying the target before reading the source would lose everything here, since both are the
    // same list.
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_STREQ(copy.Find(100001)->value.Str(), "ab");
}

TEST_F(VariableList, SaveAndLoadRoundTrip) {
    int32_t a = Code_Variable_Add("alpha");
    int32_t b = Code_Variable_Add("beta");
    int32_t c = Code_Variable_Add("gamma");
    int32_t d = Code_Variable_Add("delta");
    CVariableList list;
    // Row(3, 1) has an empty row 0 before its three elements, and the empty string has no
    // characters: both must survive the trip as they are.
    Value r = Real(2.5), s = Str("hello"), arr = Row(3, 1), empty = Str("");
    list.Set(a, -1, &r);
    list.Set(b, -1, &s);
    list.Set(c, -1, &arr);
    list.Set(d, -1, &empty);
    Value_Free(&s);
    Value_Free(&arr);
    Value_Free(&empty);

    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    list.Save(&buffer);
    // Save leaves the position at the end of what it wrote, and Load reads from the current
    // position.
    buffer.Seek(eBuffer_SeekStart, 0);

    CVariableList loaded;
    Value junk = Real(1);
    // Load replaces the content instead of adding to it, so this entry must be gone afterwards.
    loaded.Set(Code_Variable_Add("junk"), -1, &junk);
    EXPECT_TRUE(loaded.Load(&buffer));
    EXPECT_EQ(loaded.Count(), 4);
    EXPECT_EQ(loaded.Find(Code_Variable_Find("junk")), nullptr);
    Value out = Real(0);
    EXPECT_TRUE(loaded.Get(a, -1, &out));
    EXPECT_EQ(out.real, 2.5);
    EXPECT_STREQ(loaded.Find(b)->value.Str(), "hello");
    const Value& back = loaded.Find(c)->value;
    ASSERT_TRUE(back.IsArray());
    EXPECT_EQ(back.Array()->rowCount, 2);
    EXPECT_EQ(back.Array()->rows[0].length, 0);
    EXPECT_EQ(back.Array()->rows[1].length, 3);
    // The owner must be the value inside the loaded node, not some temporary the array was read
    // into.
    EXPECT_EQ(back.Array()->owner, &back);
    EXPECT_TRUE(loaded.Get(c, ARRAY_ROW_STRIDE + 2, &out));
    EXPECT_EQ(out.real, 2);
    EXPECT_TRUE(loaded.Find(d)->value.IsString());

    // The same bytes printed again give the same dump.
    CaptureConsole before, after;
    list.Print(&before);
    loaded.Print(&after);
    EXPECT_EQ(before.text, after.text);
}

TEST_F(VariableList, LoadSkipsUnknownNamesWithAWarningEach) {
    CVariableList list;
    Value one = Real(1), two = Real(2), three = Real(3);
    list.Set(Code_Variable_Add("kept"), -1, &one);
    list.Set(Code_Variable_Add("gone1"), -1, &two);
    // An unknown name's value still has to be read in full. Stopping short in this four-element
    // array would make the next name start at the wrong byte.
    Value arr = Row(4);
    list.Set(Code_Variable_Add("gone2"), -1, &arr);
    Value_Free(&arr);
    list.Set(Code_Variable_Add("also_kept"), -1, &three);
    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    list.Save(&buffer);
    buffer.Seek(eBuffer_SeekStart, 0);

    // A program that knows only two of the names; ids are its own.
    list.Clear();
    Code_Variable_Free();
    // The names come back in a different order and behind a new one, so the loaded values can only
    // be matched by name.
    int32_t other = Code_Variable_Add("other");
    int32_t alsoKept = Code_Variable_Add("also_kept");
    int32_t kept = Code_Variable_Add("kept");

    CaptureConsole console;
    tagIConsole* saved = DebugConsole;
    // The global pointer is redirected only for the load and restored at once, since the console
    // is a local that ends with the test.
    DebugConsole = &console;
    CVariableList loaded;
    loaded.Load(&buffer);
    DebugConsole = saved;

    EXPECT_EQ(console.text,
              "WARNING: Load game failed to find variable \"gone1\"\n"
              "WARNING: Load game failed to find variable \"gone2\"\n");
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Find(other), nullptr);
    EXPECT_EQ(loaded.Find(kept)->value.real, 1);
    EXPECT_EQ(loaded.Find(alsoKept)->value.real, 3);
    EXPECT_EQ(Code_Variable_Count(), 3); // names are looked up, never added
}

TEST_F(VariableList, LoadOfATruncatedSaveStopsAtItsEnd) {
    CVariableList list;
    Value one = Real(1);
    list.Set(Code_Variable_Add("a"), -1, &one);
    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    list.Save(&buffer);
    // Claim far more entries than were written.
    Value huge = Real(2000000000);
    // The entry count is the first 32-bit word of a save, so overwriting offset 0 changes the
    // count and leaves the entries intact.
    buffer.Poke(0, eBuffer_S32, &huge);
    uint8_t* bytes = nullptr;
    int length = 0;
    buffer.GetBytes(&bytes, &length, 0, buffer.GetPosition());
    // A fixed buffer holding just the written bytes: it cannot grow, so the second entry meets the
    // end of the data.
    Buffer_Standard exact(bytes, length, eBuffer_Fixed, 1, false);

    CaptureConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    CVariableList loaded;
    loaded.Load(&exact);
    DebugConsole = saved;
    MEM_FREE(bytes);

    EXPECT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Find(Code_Variable_Find("a"))->value.real, 1);
    // Running out of data is silent; the entries that never came are not reported as unknown
    // names.
    EXPECT_EQ(console.text, "");
}

TEST_F(VariableList, LoadRefusesValuesNestedTooDeeply) {
    int32_t first = Code_Variable_Add("first");
    Code_Variable_Add("deep");
    int32_t last = Code_Variable_Add("last");
    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    // A scratch value for the hand-written save: first the entry count of 3, then each word of the
    // nested arrays.
    Value number = Real(3);
    buffer.Write(eBuffer_S32, &number);
    Value one = Real(1);
    buffer.WriteString("first");
    Value_WriteToBuffer(&one, &buffer);
    buffer.WriteString("deep");
    // Far deeper than the stack could follow, each level an array of one.
    for (int32_t i = 0; i < 1000000; ++i) {
        // One level takes three words: the array kind, one row, and one element in that row. The
        // element is the next level.
        for (double word : {double(VALUE_ARRAY), 1.0, 1.0}) {
            number.real = word;
            buffer.Write(eBuffer_S32, &number);
        }
    }
    buffer.WriteString("last");
    Value_WriteToBuffer(&one, &buffer);
    buffer.Seek(eBuffer_SeekStart, 0);

    CVariableList loaded;
    EXPECT_FALSE(loaded.Load(&buffer));
    ASSERT_NE(loaded.Find(first), nullptr);
    EXPECT_EQ(loaded.Find(first)->value.real, 1);
    EXPECT_EQ(loaded.Find(last), nullptr) << "nothing is read past the refused value";
}

TEST_F(VariableList, PrintGoesBucketByBucketNewestFirst) {
    // Ids are given out from 100000 in order of adding, so 65 names are needed for v64 to be
    // 100064.
    for (int32_t i = 0; i <= 64; ++i) Code_Variable_Add(("v" + std::to_string(i)).c_str());
    CVariableList list;
    Value one = Real(1), half = Real(0.5), s = Str("q");
    list.Set(100001, -1, &one);  // bucket 33
    list.Set(100000, -1, &half); // bucket 32
    list.Set(100064, -1, &s);    // bucket 32, newer
    Value_Free(&s);
    CaptureConsole console;
    list.Print(&console);
    // Bucket 32 is written out whole before bucket 33, although v1 was set first. Inside bucket 32
    // the newer v64 precedes v0.
    EXPECT_EQ(console.text,
              "v64(100064) = \"q\"\n"
              "v0(100000) = 0.500000\n"
              "v1(100001) = 1\n");
}

TEST_F(VariableList, PrintValueForms) {
    // Whole numbers print without decimals, even 1e20, which is beyond a 64-bit integer, and
    // others print with six. A string without data prints as empty quotes, and an unknown kind
    // prints nothing.
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Real(2.5), "2.500000"},
        {Real(3), "3"},
        {Real(-7), "-7"},
        {Real(-0.25), "-0.250000"},
        {Real(1e20), "100000000000000000000"},
        {Real(std::numeric_limits<double>::infinity()), "inf"},
        {Str("ab"), "\"ab\""},
        {Value{VALUE_STRING, nullptr, 0}, "\"\""},
        {Value{7, nullptr, 0}, ""},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Printed(c.value), c.text) << c.text;
        Value_Free(&c.value);
    }

    Value small = Row(2);
    // Each row is followed by a comma and two spaces, and the array closes with a space and a
    // brace, hence three spaces before the last brace.
    EXPECT_EQ(Printed(small), "{ { 0 ,1},   }");
    Value_Free(&small);

    std::string thirty = "{ { ";
    for (int32_t i = 0; i < 30; ++i) thirty += (i ? " ," : "") + std::to_string(i);
    Value forty = Row(40);
    // A row shows its first 30 elements, 0 to 29; the other ten shrink to a single ellipsis.
    EXPECT_EQ(Printed(forty), thirty + " ... },   }");
    Value_Free(&forty);

    // 32 rows, one element each; row 1 holds an array.
    Value rows = Real(0);
    for (int32_t r = 0; r < 32; ++r) {
        Value x = Real(r);
        Value_SetArrayElement(&rows, &x, r * ARRAY_ROW_STRIDE);
    }
    Value inner = Row(1);
    Value_SetArrayElement(&rows, &inner, ARRAY_ROW_STRIDE);
    Value_Free(&inner);
    std::string expected = "{ { 0},  { { { 0},   }},  ";
    // The limit of 30 applies to rows too: 0 and 1 are written above, 2 to 29 here, and rows 30
    // and 31 become the ellipsis.
    for (int32_t r = 2; r < 30; ++r) expected += "{ " + std::to_string(r) + "},  ";
    expected += " ...  }";
    EXPECT_EQ(Printed(rows), expected);
    Value_Free(&rows);
}

TEST_F(VariableList, PrintOfAnArrayHoldingItselfEnds) {
    Value a = Row(1);
    // Column 1 of the array now refers to the array itself, so a printer that simply followed
    // elements would never return.
    Value_SetArrayElement(&a, &a, 1);
    EXPECT_EQ(Printed(a), "{ { 0 ,{ ... }},   }");
    Value zero = Real(0);
    // Overwriting the element breaks the cycle before the free; otherwise the array would still
    // hold a reference to itself.
    Value_SetArrayElement(&a, &zero, 1);
    Value_Free(&a);
}

} // namespace
