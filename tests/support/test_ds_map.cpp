/*
 * Exercises the ds_map builtins through their handlers, and looks at the map object behind a
 * handle where the builtins hide something, such as bucket counts and value marks. A test makes a
 * map, gets its handle back as a real and passes that handle to the later calls. The tests go from
 * single keys and hash collisions through walking order, bucket counts, the text form and nested
 * structures to maps built by the engine from pairs, and end with the registration table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ds_test_util.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_CRC32.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"

namespace {

// Two texts with the same CRC-32.
constexpr const char* kCollideA = "key5408826";
constexpr const char* kCollideB = "key10004200";

class DsMap : public DsFixture {
protected:
    double NewMap() { return CallReal(F_DsMapCreate, {}); }
    // The builtins hand out handles as reals, so the cast cuts the handle to an integer before the
    // lookup.
    CDS_Map* Map(double h) { return DS_Maps.Get(static_cast<int64_t>(h)); }
    // Every key and value of a map in iteration order, as text.
    std::string Dump(double h) {
        std::string out;
        CDS_Map* m = Map(h);
        // Key and value of an entry take the same branches, and comparing the pointer with the
        // key's address picks the separator. The text a with the value 1 becomes "a"=1; and the
        // quotes keep the text 1 apart from the real 1.
        for (DSMapEntry* e = m->First(); e != nullptr; e = m->Next(e)) {
            for (const Value* v : {&e->key, &e->value}) {
                if (v->kind == VALUE_STRING) {
                    out += "\"" + TextOf(*v) + "\"";
                } else {
                    // The longest output of this format is 24 characters, as in
                    // -1.7976931348623157e+308, so 40 leaves room. Seventeen digits tell any two
                    // different finite doubles apart, and -0 keeps its sign, so equal dumps mean
                    // equal reals.
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", v->real);
                    out += buf;
                }
                out += v == &e->key ? "=" : ";";
            }
        }
        return out;
    }
};

TEST_F(DsMap, AddReplaceDeleteAndKeyKinds) {
    double m = NewMap();
    // Add answers 1 for a new key. For a key already there it answers 0 and leaves the old value,
    // which is why the lookup after the second add still gives 1 and not 2.
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), S("a"), R(1)}), 1);
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), S("a"), R(2)}), 0);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(m), S("a")}), 1);
    // Replace answers the other way round: 0 here means that b was not there and has been added,
    // and 1 on the next line means that an old value was overwritten.
    EXPECT_EQ(CallReal(F_DsMapReplace, {R(m), S("b"), S("new")}), 0);
    EXPECT_EQ(CallReal(F_DsMapReplace, {R(m), S("b"), R(5)}), 1);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(m), S("b")}), 5);
    // The real 1 and the text 1 are two keys; reals key by their bytes.
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), R(1), S("real")}), 1);
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), S("1"), S("text")}), 1);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), R(1)}), "real");
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), S("1")}), "text");
    // Key lookup does not use a tolerance, so a real that is off by one ten-millionth is a
    // different key.
    EXPECT_EQ(CallReal(F_DsMapExists, {R(m), R(1.0000001)}), 0);
    EXPECT_EQ(CallReal(F_DsMapExists, {R(m), R(0.0)}), 0);
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), R(0.0), R(1)}), 1);
    // -0.0 equals 0.0 in a comparison but differs in its sign bit, and keys go by bytes, so the
    // key 0.0 just added is not found.
    EXPECT_EQ(CallReal(F_DsMapExists, {R(m), R(-0.0)}), 0);
    // The five keys are the texts a, b and 1 and the reals 1 and 0.
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 5);
    Call(F_DsMapDelete, {R(m), S("a")});
    // Deleting an absent key changes nothing and reports nothing: the size below drops by one for
    // both deletes together, from 5 to 4.
    Call(F_DsMapDelete, {R(m), S("missing")});
    EXPECT_EQ(CallReal(F_DsMapExists, {R(m), S("a")}), 0);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(m), S("a")}), 0);
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 4);
    EXPECT_EQ(CallReal(F_DsMapEmpty, {R(m)}), 0);
    Call(F_DsMapClear, {R(m)});
    EXPECT_EQ(CallReal(F_DsMapEmpty, {R(m)}), 1);
    EXPECT_EQ(Reported(kMissing), 0);
    CallReal(F_DsMapSize, {R(m + 1)});
    Call(F_DsMapDestroy, {R(m)});
    Call(F_DsMapDestroy, {R(m)});
    EXPECT_EQ(Reported(kMissing), 1);
}

TEST_F(DsMap, CollidingKeysStayApart) {
    // If the two hashes differed, the rest of the test would pass without testing collisions, so
    // it stops here in that case.
    ASSERT_EQ(CRC32_HashString(kCollideA), CRC32_HashString(kCollideB));
    double m = NewMap();
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), S(kCollideA), S("first")}), 1);
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(m), S(kCollideB), S("second")}), 1);
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 2);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), S(kCollideA)}), "first");
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), S(kCollideB)}), "second");
    // Both keys lie in one bucket under one hash, so Replace has to compare the key texts to reach
    // the second entry and leave the first alone.
    EXPECT_EQ(CallReal(F_DsMapReplace, {R(m), S(kCollideB), S("2nd")}), 1);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), S(kCollideA)}), "first");

    // The text form is unchanged by the fix and reads back to both keys.
    std::string text = CallText(F_DsMapWrite, {R(m)});
    double back = NewMap();
    Call(F_DsMapRead, {R(back), S(text)});
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(back), S(kCollideA)}), "first");
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(back), S(kCollideB)}), "2nd");

    // Removing one of two entries with the same hash must leave the other reachable, here with the
    // value that Replace gave it.
    Call(F_DsMapDelete, {R(m), S(kCollideA)});
    EXPECT_EQ(CallReal(F_DsMapExists, {R(m), S(kCollideA)}), 0);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(m), S(kCollideB)}), "2nd");

    // A text of eight bytes and the real with those bytes hash alike, yet
    // are a text key and a real key.
    const char bytes[] = "ABCDEFGH";
    double real;
    // The array holds nine bytes with its closing NUL. Copying eight takes just the letters and
    // fills the double exactly, so the text's bytes and the real's bytes are the same.
    std::memcpy(&real, bytes, 8);
    double n = NewMap();
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(n), S(bytes), R(1)}), 1);
    EXPECT_EQ(CallReal(F_DsMapAdd, {R(n), R(real), R(2)}), 1);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(n), S(bytes)}), 1);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(n), R(real)}), 2);
}

TEST_F(DsMap, WalkFollowsTheBuckets) {
    double m = NewMap();
    // An empty map has no key to give, so both ends answer the real 0. A walk gives the same
    // answer past its last key, so a caller cannot tell it from a real key 0.
    EXPECT_EQ(CallReal(F_DsMapFindFirst, {R(m)}), 0);
    EXPECT_EQ(CallReal(F_DsMapFindLast, {R(m)}), 0);
    const char* keys[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (const char* k : keys) Call(F_DsMapAdd, {R(m), S(k), R(1)});

    // The order the walk gives is the order of the key hashes' buckets.
    std::vector<std::string> order(std::begin(keys), std::end(keys));
    std::stable_sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        // The mask keeps the low twelve bits of the hash, a bucket number from 0 to 4095; a hash
        // of 0x12345ABC would fall in bucket 0xABC, which is 2748. The sort is stable, so names
        // that share a bucket would stay in the order they were added.
        return (CRC32_HashString(a.c_str()) & 4095u) < (CRC32_HashString(b.c_str()) & 4095u);
    });
    std::vector<std::string> walked;
    Value key = Call(F_DsMapFindFirst, {R(m)});
    // Past the last key the walk answers a real, and that ends the loop. This works only because
    // the keys here are all texts; a real key would end it early.
    while (key.kind == VALUE_STRING) {
        walked.push_back(TextOf(key));
        Value next = Call(F_DsMapFindNext, {R(m), key}); // takes over key
        // The old key's text went to the call, so key is simply overwritten and not freed here.
        // The last key is a real and owns no text.
        key = next;
    }
    EXPECT_EQ(walked, order);
    EXPECT_EQ(CallText(F_DsMapFindLast, {R(m)}), order.back());
    EXPECT_EQ(CallReal(F_DsMapFindNext, {R(m), S(order.back())}), 0);
    EXPECT_EQ(CallReal(F_DsMapFindNext, {R(m), S("absent")}), 0);
    EXPECT_EQ(CallText(F_DsMapFindPrevious, {R(m), S(order[1])}), order[0]);
    EXPECT_EQ(CallReal(F_DsMapFindPrevious, {R(m), S(order[0])}), 0);

    // The walk matches real keys by value, so -0 stands for 0.
    double r = NewMap();
    Call(F_DsMapAdd, {R(r), R(0.0), R(1)});
    Call(F_DsMapAdd, {R(r), R(7), R(1)});
    // With just the keys 0 and 7, one neighbour of 0 is 7 and the other is missing and reads as 0.
    // Which side 7 is on depends on the hashes, so the test checks the sum, which is 7 either way.
    double next = CallReal(F_DsMapFindNext, {R(r), R(-0.0)});
    double previous = CallReal(F_DsMapFindPrevious, {R(r), R(-0.0)});
    EXPECT_EQ(next, CallReal(F_DsMapFindNext, {R(r), R(0.0)}));
    EXPECT_EQ(previous, CallReal(F_DsMapFindPrevious, {R(r), R(0.0)}));
    EXPECT_EQ(next + previous, 7);
}

TEST_F(DsMap, BucketCounts) {
    double small = CallReal(F_DsMapCreate, {R(3.9)}); // cut to 3: not a power of two
    EXPECT_EQ(Map(small)->BucketCount(), 3);
    // Fifty keys in three buckets put at least 17 in one of them, so finding them all tests long
    // chains as well as a bucket count for which a bit mask would not do.
    for (int i = 0; i < 50; ++i) Call(F_DsMapAdd, {R(small), R(i), R(i * 2)});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CallReal(F_DsMapFindValue, {R(small), R(i)}), i * 2);
    // Zero and negative counts fall back to the default, while 1 is a valid count that puts the
    // whole map in one bucket.
    EXPECT_EQ(Map(CallReal(F_DsMapCreate, {R(0)}))->BucketCount(), DS_MAP_DEFAULT_BUCKETS);
    EXPECT_EQ(Map(CallReal(F_DsMapCreate, {R(-5)}))->BucketCount(), DS_MAP_DEFAULT_BUCKETS);
    EXPECT_EQ(Map(CallReal(F_DsMapCreate, {R(1)}))->BucketCount(), 1);
}

TEST_F(DsMap, TextForm) {
    double m = NewMap();
    EXPECT_EQ(CallText(F_DsMapWrite, {R(m)}), "");
    Call(F_DsMapAdd, {R(m), S("ab"), R(1.0)});
    // An entry is type, key and value. The type adds 1 for a text key and 2 for a text value, so 1
    // is a text key with a real value. Texts are the hex of their bytes, 61 62 for ab. Reals are
    // written highest byte first with the zero bytes at the end cut off, so 1.0, which is
    // 3FF0000000000000, becomes 3FF0.
    EXPECT_EQ(CallText(F_DsMapWrite, {R(m)}), "1:6162:3FF0");

    struct Case {
        Value key, value;
        const char* text;
    };
    // The four rows cover the types 0 to 3. A real 0 has only zero bytes and leaves an empty
    // field, as does the empty text, so the type is what tells them apart; -0.0 keeps its sign
    // byte 80.
    Case cases[] = {
        {R(0), R(0), "0::"},
        {R(0.1), R(-0.0), "0:3FB999999999999A:80"},
        {R(1), S("x"), "2:3FF0:78"},
        {S("k"), S(""), "3:6B:"},
    };
    for (Case& c : cases) {
        double h = NewMap();
        Call(F_DsMapAdd, {R(h), c.key, c.value});
        EXPECT_EQ(CallText(F_DsMapWrite, {R(h)}), c.text);
    }
    // Marks are not written: a nested list is written as its handle.
    double list = CallReal(F_DsListCreate, {});
    double nested = NewMap();
    Call(F_DsMapAddList, {R(nested), S("l"), R(list)});
    EXPECT_EQ(CallText(F_DsMapWrite, {R(nested)}), "1:6C:");
}

TEST_F(DsMap, TextRoundTrip) {
    std::string every;
    // Byte 0 is left out because it would end the text. The other 255 include the colon and the
    // comma, which must not be taken for separators when read back.
    for (int b = 1; b < 256; ++b) every.push_back(static_cast<char>(b));
    double m = NewMap();
    double inner = NewMap();
    Call(F_DsMapAdd, {R(inner), S("deep"), R(-1.5)});
    double list = CallReal(F_DsListCreate, {});
    Call(F_DsListAdd, {R(list), S(every)});
    Call(F_DsMapAdd, {R(m), S(every), S(every)});
    Call(F_DsMapAdd, {R(m), R(-0.0), R(1e-300)});
    Call(F_DsMapAdd, {R(m), R(12345.678), S("")});
    // Writing a map does not write what its handles stand for, so inner structures travel as their
    // own text forms, stored as plain text values.
    Call(F_DsMapAdd, {R(m), S("map"), S(CallText(F_DsMapWrite, {R(inner)}))});
    Call(F_DsMapAdd, {R(m), S("list"), S(CallText(F_DsListWrite, {R(list)}))});
    std::string text = CallText(F_DsMapWrite, {R(m)});

    double back = NewMap();
    // Reading replaces the map's content, so this key must not show up in the dump below.
    Call(F_DsMapAdd, {R(back), S("gone"), R(1)});
    Call(F_DsMapRead, {R(back), S(text)});
    EXPECT_EQ(Dump(back), Dump(m));
    EXPECT_EQ(CallText(F_DsMapWrite, {R(back)}), text);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(back), S(every)}), every);

    double inner2 = NewMap();
    Call(F_DsMapRead, {R(inner2), S(CallText(F_DsMapFindValue, {R(back), S("map")}))});
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(inner2), S("deep")}), -1.5);
    double list2 = CallReal(F_DsListCreate, {});
    Call(F_DsListRead, {R(list2), S(CallText(F_DsMapFindValue, {R(back), S("list")}))});
    EXPECT_EQ(CallText(F_DsListFindValue, {R(list2), R(0)}), every);

    // Reading the empty text empties the map.
    Call(F_DsMapRead, {R(back), S("")});
    EXPECT_EQ(CallReal(F_DsMapSize, {R(back)}), 0);
    // A text naming a key twice keeps both; lookups see the first.
    Call(F_DsMapRead, {R(back), S("1:61:3FF0,1:61:4000,")});
    EXPECT_EQ(CallReal(F_DsMapSize, {R(back)}), 2);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(back), S("a")}), 1);
    // Lower-case digits read as well.
    Call(F_DsMapRead, {R(back), S("0:3ff0:4000")});
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(back), R(1)}), 2);
}

TEST_F(DsMap, DamagedTextsLeaveTheMapUnchanged) {
    double m = NewMap();
    Call(F_DsMapAdd, {R(m), S("ab"), R(1.0)});
    const char* damaged[] = {
        "1:6162",                       // no value
        "4:6162:3FF0",                  // unknown type
        "1;6162:3FF0",                  // wrong separator
        "1:616:3FF0",                   // odd digit count in a text
        "0:3FF:00",                     // odd digit count in a real
        "0:1122334455667788990A:00",    // more than eight bytes
        "1:6100:00",                    // a NUL inside a text
        "1:zz:00",                      // not a digit
        "1:6162:3FF0:00",               // a third field
        "1:6162:3FF0;1:63:00",          // wrong entry separator
        "2D0100000000000000",           // a list's text
        "1",                            // cut inside the first entry's type
        "1:",                           // cut after the type
        "1:6162:3FF0,1",                // cut inside the next entry's type
    };
    for (const char* text : damaged) {
        // A text is taken whole or not at all: even where a good entry comes before the damage,
        // the map must still write its one old entry afterwards.
        Call(F_DsMapRead, {R(m), S(text)});
        EXPECT_EQ(CallText(F_DsMapWrite, {R(m)}), "1:6162:3FF0") << text;
    }
    Call(F_DsMapRead, {R(m), R(3)}); // not a text: nothing
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 1);
}

TEST_F(DsMap, NestedStructures) {
    double m = NewMap();
    Call(F_DsListCreate, {});
    Call(F_DsListCreate, {});
    double list = CallReal(F_DsListCreate, {}); // handle 2
    // The handle is cut to 2 to check that the list exists, but the value is stored as given, so
    // 2.9 comes back below.
    EXPECT_EQ(CallReal(F_DsMapAddList, {R(m), S("l"), R(2.9)}), 1);
    Value l = S("l");
    EXPECT_EQ(Map(m)->Find(&l)->kind, DS_MARK_LIST);
    EXPECT_EQ(Map(m)->Find(&l)->real, 2.9);
    // Find only looks at the key, so the test still owns its text and frees it, unlike values
    // handed to Call.
    Value_Free(&l);
    // The builtin hands the marked value out as a plain real, so a script does not see the mark
    // that Find showed above.
    Value r = Call(F_DsMapFindValue, {R(m), S("l")});
    EXPECT_EQ(r.kind, static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(r.real, 2.9);
    // A handle has to be a real; the text 2 is refused although list 2 exists. The refused calls
    // here add no entry, as the size of 1 below shows.
    EXPECT_EQ(CallReal(F_DsMapAddList, {R(m), S("s"), S("2")}), 0);
    EXPECT_EQ(Reported("Invalid list index for value"), 1);
    EXPECT_EQ(CallReal(F_DsMapAddList, {R(m), S("s"), R(40)}), 0);
    EXPECT_EQ(Reported("Invalid list index for value"), 1);
    EXPECT_EQ(CallReal(F_DsMapAddMap, {R(m), S("s"), R(7)}), 0);
    EXPECT_EQ(Reported("Invalid map index for value"), 1);
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 1);

    // A copy holds plain reals: destroying it leaves the list alive.
    double copy = NewMap();
    Call(F_DsMapCopy, {R(copy), R(m)});
    EXPECT_EQ(Map(copy)->First()->value.kind, static_cast<uint32_t>(VALUE_REAL));
    Call(F_DsMapDestroy, {R(copy)});
    EXPECT_EQ(CallReal(F_DsExists, {R(list), R(DS_KIND_LIST)}), 1);
    // Copying a map into itself keeps it whole.
    Call(F_DsMapCopy, {R(m), R(m)});
    EXPECT_EQ(CallReal(F_DsMapSize, {R(m)}), 1);
    // Replacing or deleting a marked value leaves the structure; destroying the map does not.
    double sub = NewMap();
    EXPECT_EQ(CallReal(F_DsMapReplaceMap, {R(m), S("l"), R(sub)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(list), R(DS_KIND_LIST)}), 1);
    // The 0 says that the key was new, not that the call failed. The entry is added with its mark,
    // and so destroying the map takes the list along.
    EXPECT_EQ(CallReal(F_DsMapReplaceList, {R(m), S("other"), R(list)}), 0);
    Call(F_DsMapDestroy, {R(m)});
    EXPECT_EQ(CallReal(F_DsExists, {R(list), R(DS_KIND_LIST)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(sub), R(DS_KIND_MAP)}), 0);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsMap, AsynchronousResultMaps) {
    // Freeing the first of two handles leaves a gap below the second, so the next map made must
    // take the gap and not a new handle at the end.
    double taken = NewMap();
    NewMap();
    Call(F_DsMapDestroy, {R(taken)});
    DsMapPair pairs[] = {
        {"id", 12, nullptr},
        {"url", 0, "http://127.0.0.1/x"},
        {"id", 99, nullptr},
        {"result", 0, ""},
    };
    // A null text in a pair makes a real value, and any other text, even an empty one, makes a
    // text value. The second id does not replace the first, so four pairs give three entries and
    // id stays 12.
    int32_t h = DsMap_CreateFromPairs(4, pairs);
    EXPECT_EQ(h, taken);
    EXPECT_EQ(CallReal(F_DsMapSize, {R(h)}), 3);
    EXPECT_EQ(CallReal(F_DsMapFindValue, {R(h), S("id")}), 12);
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(h), S("url")}), "http://127.0.0.1/x");
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(h), S("result")}), "");
    EXPECT_TRUE(DsMap_AddReal(h, "status", 1));
    // Like the add builtin, this refuses a key that is already there. The text version below also
    // answers false when the handle has no map.
    EXPECT_FALSE(DsMap_AddReal(h, "status", 2));
    EXPECT_TRUE(DsMap_AddString(h, "ip", "127.0.0.1"));
    EXPECT_FALSE(DsMap_AddString(h + 5, "ip", "x"));
    DsMap_Destroy(h);
    EXPECT_EQ(CallReal(F_DsExists, {R(h), R(DS_KIND_MAP)}), 0);
    EXPECT_EQ(NewMap(), h);
}

TEST_F(DsMap, RegistrationOrderAndCounts) {
    // Registration adds rows after those already in the table, so the rows are read relative to
    // the count before the call.
    int32_t before = Code_Function_Count;
    InitDSFunctions();
    ASSERT_EQ(Code_Function_Count - before, 118);
    const BuiltinFunction* rows = Code_Function_Rows + before;
    struct Row {
        int at;
        const char* name;
        int32_t args;
    } expected[] = {
        {0, "ds_set_precision", 1},       {1, "ds_exists", 2},          {2, "ds_stack_create", 0},
        {12, "ds_stack_read", 2},         {13, "ds_queue_create", 0},   {24, "ds_queue_read", 2},
        {25, "ds_list_create", 0},        {42, "ds_list_read", 2},      {43, "ds_map_create", 0},
        {63, "ds_map_read", 2},           {64, "ds_priority_create", 0}, {79, "ds_priority_read", 2},
        {80, "ds_grid_create", 2},        {96, "ds_grid_set_grid_region", 8}, {117, "ds_grid_sort", 3},
    };
    // The rows picked are mostly the first and last of each family, so a builtin added, dropped or
    // moved shifts at least one of them. The check on the total above keeps these reads inside the
    // rows just added.
    for (const Row& r : expected) {
        EXPECT_STREQ(rows[r.at].name, r.name);
        EXPECT_EQ(rows[r.at].argCount, r.args) << r.name;
    }
    // ds_map_create also takes a bucket count.
    Value result{};
    Value arg = R(16);
    rows[43].handler(&result, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Map(result.real)->BucketCount(), 16);
}

} // namespace
