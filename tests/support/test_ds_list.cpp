/*
 * Drives the list builtins through their handlers: handles, growth, edits, searches, sorting,
 * ownership of nested structures and the text form. Tests change lists through Call and AddAll,
 * then look at results or, through List, at the stored values, because capacities and marks do not
 * show in what the handlers return. A mark is a value's kind saying that its number is the handle
 * of a structure this list owns, and clearing or destroying the list follows it. Handles restart
 * at 0 in each fixture test, and several checks depend on the exact order in which lists are
 * created and destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Common.h"
#include "ds_test_util.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"

namespace {

class DsList : public DsFixture {
protected:
    double NewList() { return CallReal(F_DsListCreate, {}); }
    // Cuts the handle toward zero, whereas F_DsListSize rounds, so pass whole handles. The result
    // is used unchecked and must name a live list.
    CDS_List* List(double h) { return DS_Lists.Get(static_cast<int64_t>(h)); }
    // Args inside Call frees each value after it has been added, so the caller gives up the
    // strings and arrays it passes and must not free them again.
    void AddAll(double h, std::initializer_list<Value> values) {
        for (const Value& v : values) {
            Value r = Call(F_DsListAdd, {R(h), v});
            Value_Free(&r);
        }
    }
    // The list's values as text: reals plain, strings in quotes.
    std::string Show(double h) {
        std::string out;
        CDS_List* l = List(h);
        for (int32_t i = 0; i < l->count; ++i) {
            const Value& v = l->values[i];
            // Testing the text instead of the index works because each value prints at least one
            // character, even an empty string with its quotes.
            if (!out.empty()) out += ",";
            // A marked value takes the other branch and prints as its plain handle, so tests that
            // care about marks look at the kind as well.
            if (v.kind == VALUE_STRING) {
                out += "\"" + TextOf(v) + "\"";
            } else {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", v.real);
                out += buf;
            }
        }
        return out;
    }
};

TEST_F(DsList, HandlesReuseTheLowestFreeSlot) {
    EXPECT_EQ(NewList(), 0);
    EXPECT_EQ(NewList(), 1);
    EXPECT_EQ(NewList(), 2);
    // Slot 1 is refilled before the table grows to 3.
    Call(F_DsListDestroy, {R(1)});
    EXPECT_EQ(NewList(), 1);
    EXPECT_EQ(NewList(), 3);
    // The kinds count their handles apart.
    EXPECT_EQ(CallReal(F_DsMapCreate, {}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(0), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(0), R(DS_KIND_MAP)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(1), R(DS_KIND_MAP)}), 0);
    // An unknown kind answers 0 and reports nothing, as the last check of this test confirms.
    EXPECT_EQ(CallReal(F_DsExists, {R(0), R(7)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(0), R(DS_KIND_STACK)}), 0);
    // Handles round to the nearest integer, ties to even.
    Call(F_DsListDestroy, {R(2)});
    // Lists 0, 1 and 3 are live now. Both 1.5 and 2.5 round to the destroyed 2; rounding halves up
    // would take 2.5 to the live 3 and answer 1. 2.6 does reach 3.
    EXPECT_EQ(CallReal(F_DsExists, {R(1.5), R(2)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(2.5), R(2)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(3.5), R(2)}), 0); // 4
    EXPECT_EQ(CallReal(F_DsExists, {R(2.6), R(2)}), 1);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsList, MissingHandlesAreReported) {
    NewList();
    Call(F_DsListDestroy, {R(0)});
    Call(F_DsListDestroy, {R(0)});
    EXPECT_EQ(Reported(kMissing), 0); // an emptied slot is ignored by destroy
    // Slot 5 was not filled in this test, and that is reported, unlike the emptied slot 0.
    Call(F_DsListDestroy, {R(5)});
    EXPECT_EQ(Reported(kMissing), 1);
    // Reading is stricter than destroying: here the emptied slot 0 is reported too. The three
    // calls give 0 and three messages.
    EXPECT_EQ(CallReal(F_DsListSize, {R(0)}), 0);
    EXPECT_EQ(CallReal(F_DsListFindValue, {R(-1), R(0)}), 0);
    EXPECT_EQ(CallReal(F_DsListSize, {S("0")}), 0);
    EXPECT_EQ(Reported(kMissing), 3);
    NewList();
    // A copy needs both lists, so a missing source and a missing destination give one message
    // each.
    Call(F_DsListCopy, {R(0), R(9)});
    Call(F_DsListCopy, {R(9), R(0)});
    EXPECT_EQ(Reported(kMissing), 2);
}

TEST_F(DsList, AddGrowsBySixteenThenByAnEighth) {
    double h = NewList();
    std::vector<int32_t> capacities;
    for (int i = 0; i < 200; ++i) {
        AddAll(h, {R(i)});
        // Records a capacity just when it changes, which leaves the sequence of growth steps.
        if (capacities.empty() || capacities.back() != List(h)->capacity) capacities.push_back(List(h)->capacity);
    }
    // Each step adds the larger of 16 and an eighth of the capacity, cut to an integer. Up to 128
    // an eighth is at most 16; then 144 + 18 = 162, 162 + 20 = 182 and 182 + 22 = 204, enough for
    // 200 values.
    EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
    EXPECT_EQ(CallReal(F_DsListSize, {R(h)}), 200);
    EXPECT_EQ(CallReal(F_DsListFindValue, {R(h), R(199)}), 199);
}

TEST_F(DsList, PositionsAndEdits) {
    double h = NewList();
    AddAll(h, {R(1), R(2)});
    Call(F_DsListInsert, {R(h), R(2), R(3)}); // at count: appends
    Call(F_DsListInsert, {R(h), R(4), R(9)}); // past it: nothing
    Call(F_DsListInsert, {R(h), R(0), S("a")});
    EXPECT_EQ(Show(h), "\"a\",1,2,3");
    // The list has four values here, so position 4 is one past the end. Insert would append there,
    // but replace does nothing.
    Call(F_DsListReplace, {R(h), R(1), S("b")});
    Call(F_DsListReplace, {R(h), R(4), R(0)});
    Call(F_DsListDelete, {R(h), R(0)});
    Call(F_DsListDelete, {R(h), R(-1)});
    EXPECT_EQ(Show(h), "\"b\",2,3");
    EXPECT_EQ(CallText(F_DsListFindValue, {R(h), R(0)}), "b");
    // Reading past the end gives a real 0 without a message, so a caller cannot tell it from a
    // stored 0.
    EXPECT_EQ(CallReal(F_DsListFindValue, {R(h), R(3)}), 0);
    EXPECT_EQ(CallReal(F_DsListEmpty, {R(h)}), 0);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsList, FindIndexCutsItsHandleAndComparesWithThePrecision) {
    double l0 = NewList(), l1 = NewList();
    AddAll(l0, {S("x"), R(0.3), R(1)});
    AddAll(l1, {R(5)});
    // 0.9 is cut to 0 here but rounded to 1 by the size call below. List 0 has the value 1 at
    // position 2, and list 1 has a single value.
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(0.9), R(1)}), 2);  // list 0
    EXPECT_EQ(CallReal(F_DsListSize, {R(0.9)}), 1);             // list 1
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so an exact comparison would miss it.
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), R(0.1 + 0.2)}), 1);
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), R(1.00000001)}), 2);
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), S("x")}), 0);
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), S("y")}), -1);
    Call(F_DsSetPrecision, {R(0)});
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), R(1)}), -1); // nothing equals at precision 0
    // The sign is dropped, giving 0.5. Then 1.4 matches 1, which is 0.4 away, but not 0.3, which
    // is 1.1 away.
    Call(F_DsSetPrecision, {R(-0.5)});
    EXPECT_EQ(DS_Precision, 0.5);
    EXPECT_EQ(CallReal(F_DsListFindIndex, {R(l0), R(1.4)}), 2);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST(DsCompare, Ordering) {
    // This test runs without the fixture, so it sets the precision itself instead of relying on
    // what an earlier test left.
    DS_SetPrecision(1e-8);
    Value b = S("B"), a = S("a"), empty{};
    empty.kind = VALUE_STRING;
    Value one = R(1), two = R(2), marked = R(0);
    // Holds 0 but still compares above the real 1, so the mark decides and not the number.
    marked.kind = DS_MARK_LIST;
    EXPECT_EQ(DS_CompareValues(&one, &two), -1);
    EXPECT_EQ(DS_CompareValues(&two, &one), 1);
    EXPECT_EQ(DS_CompareValues(&one, &a), -1);
    EXPECT_EQ(DS_CompareValues(&a, &one), 1);
    // Texts compare by byte value, where capital B comes before small a.
    EXPECT_EQ(DS_CompareValues(&b, &a), -1);
    EXPECT_EQ(DS_CompareValues(&a, &a), 0);
    // A text with no block compares above one with bytes, so it sorts last in ascending order.
    EXPECT_EQ(DS_CompareValues(&empty, &a), 1);
    EXPECT_EQ(DS_CompareValues(&marked, &one), 1);
    EXPECT_EQ(DS_CompareValues(&one, &marked), -1);
    // Just these two own a block; the others are numbers or have a null ref.
    Value_Free(&a);
    Value_Free(&b);
}

TEST_F(DsList, Sort) {
    double h = NewList();
    AddAll(h, {R(3), S("b"), R(1), S("a")});
    // The order flag counts as ascending from 0.5 upward, so 0.4 below sorts descending. Ascending
    // puts reals before texts.
    Call(F_DsListSort, {R(h), R(0.5)});
    EXPECT_EQ(Show(h), "1,3,\"a\",\"b\"");
    Call(F_DsListSort, {R(h), R(0.4)});
    EXPECT_EQ(Show(h), "\"b\",\"a\",3,1");
    // Descending swaps values that compare equal.
    double e = NewList();
    // The two differ by 1e-9 and compare equal, so just their order tells what the sort did.
    // Descending brings the second to the front, and the ascending sort after it leaves it there
    // although it is the larger number.
    AddAll(e, {R(1), R(1.000000001)});
    Call(F_DsListSort, {R(e), R(0)});
    EXPECT_EQ(List(e)->values[0].real, 1.000000001);
    Call(F_DsListSort, {R(e), R(1)}); // ascending is stable
    EXPECT_EQ(List(e)->values[0].real, 1.000000001);
}

TEST_F(DsList, ShuffleIsRepeatableUnderASeed) {
    double one = NewList();
    // With a single value there is nothing to swap, and it must come through intact.
    AddAll(one, {S("only")});
    Call(F_DsListShuffle, {R(one)});
    EXPECT_EQ(Show(one), "\"only\"");

    auto shuffled = [&]() {
        double h = NewList();
        for (int i = 0; i < 20; ++i) AddAll(h, {R(i)});
        // Seeded once the list is filled, right before the shuffle, so both runs draw the same
        // numbers.
        Random_SetSeed(77);
        Call(F_DsListShuffle, {R(h)});
        std::string s = Show(h);
        Call(F_DsListDestroy, {R(h)});
        return s;
    };
    std::string first = shuffled();
    EXPECT_EQ(first, shuffled());
    double sorted = NewList();
    for (int i = 0; i < 20; ++i) AddAll(sorted, {R(i)});
    EXPECT_NE(first, Show(sorted));
}

TEST_F(DsList, MarksAndNestedOwnership) {
    // Lists and maps count apart, so map and outer are both handle 0. If the map's mark were
    // followed as a list, clearing would destroy outer itself, which the checks at the end would
    // catch.
    double outer = NewList(), inner = NewList(), kept = NewList(), map = CallReal(F_DsMapCreate, {});
    AddAll(outer, {R(inner), R(kept), R(map)});
    Value r = Call(F_DsListMarkAsList, {R(outer), R(0)});
    EXPECT_EQ(r.kind, static_cast<uint32_t>(VALUE_REAL)); // the copy handed back carries no mark
    EXPECT_EQ(r.real, inner);
    EXPECT_EQ(CallReal(F_DsListMarkAsMap, {R(outer), R(2)}), map);
    EXPECT_EQ(CallReal(F_DsListMarkAsList, {R(outer), R(1)}), kept);
    // A position past the end marks nothing and gives 0.
    EXPECT_EQ(CallReal(F_DsListMarkAsList, {R(outer), R(7)}), 0);
    EXPECT_EQ(List(outer)->values[0].kind, DS_MARK_LIST);
    Value found = Call(F_DsListFindValue, {R(outer), R(0)});
    EXPECT_EQ(found.kind, static_cast<uint32_t>(VALUE_REAL));

    // Deleting a marked value leaves its structure; clearing destroys it.
    Call(F_DsListDelete, {R(outer), R(1)});
    EXPECT_EQ(CallReal(F_DsExists, {R(kept), R(DS_KIND_LIST)}), 1);
    Call(F_DsListClear, {R(outer)});
    EXPECT_EQ(CallReal(F_DsExists, {R(inner), R(DS_KIND_LIST)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(map), R(DS_KIND_MAP)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(outer), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsListSize, {R(outer)}), 0);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsList, CyclesOfMarkedHandlesEnd) {
    // A list that holds itself, cleared: emptied, not destroyed.
    double self = NewList();
    AddAll(self, {R(self)});
    Call(F_DsListMarkAsList, {R(self), R(0)});
    Call(F_DsListClear, {R(self)});
    EXPECT_EQ(CallReal(F_DsExists, {R(self), R(DS_KIND_LIST)}), 1);

    // Two that hold each other: clearing one destroys the other only.
    double a = NewList(), b = NewList();
    // Clearing a destroys b, whose own mark leads back to a. The walk must stop there and not
    // destroy the list being cleared.
    AddAll(a, {R(b)});
    AddAll(b, {R(a)});
    Call(F_DsListMarkAsList, {R(a), R(0)});
    Call(F_DsListMarkAsList, {R(b), R(0)});
    Call(F_DsListClear, {R(a)});
    EXPECT_EQ(CallReal(F_DsExists, {R(a), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(b), R(DS_KIND_LIST)}), 0);

    // A list and a map that hold each other, destroyed: both go.
    double l = NewList(), m = CallReal(F_DsMapCreate, {});
    AddAll(l, {R(m)});
    Call(F_DsListMarkAsMap, {R(l), R(0)});
    // Stores the list in the map as an owned value, which closes the circle.
    Call(F_DsMapAddList, {R(m), S("back"), R(l)});
    Call(F_DsListDestroy, {R(l)});
    EXPECT_EQ(CallReal(F_DsExists, {R(l), R(DS_KIND_LIST)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(m), R(DS_KIND_MAP)}), 0);

    // A long chain is destroyed without deep recursion.
    double head = NewList(), prev = head;
    // Each list owns the next, so destroying head must reach 20000 more lists. One nested call per
    // list could exhaust the stack.
    for (int i = 0; i < 20000; ++i) {
        double next = NewList();
        AddAll(prev, {R(next)});
        Call(F_DsListMarkAsList, {R(prev), R(0)});
        prev = next;
    }
    Call(F_DsListDestroy, {R(head)});
    EXPECT_EQ(CallReal(F_DsExists, {R(prev), R(DS_KIND_LIST)}), 0);
    // Lists 0 and 1 are still live, so the lowest free slot is 2, which b had first and l and head
    // took in turn. A slot lost on the way would change this number.
    EXPECT_EQ(CallReal(F_DsListCreate, {}), b);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsList, CopyDropsMarksAndCopyIntoItselfChangesNothing) {
    double src = NewList(), dst = NewList(), nested = NewList();
    AddAll(src, {S("one"), R(nested)});
    Call(F_DsListMarkAsList, {R(src), R(1)});
    // Three values against two in the source, so leftovers from the old contents would show.
    AddAll(dst, {S("old"), S("older"), S("oldest")});
    Call(F_DsListCopy, {R(dst), R(src)});
    EXPECT_EQ(Show(dst), "\"one\"," + std::to_string(static_cast<int>(nested)));
    EXPECT_EQ(List(dst)->values[1].kind, static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(List(src)->values[1].kind, DS_MARK_LIST);
    // An ordinary copy would drop the mark, and emptying the destination first would destroy
    // nested. Copying onto itself has to do neither.
    Call(F_DsListCopy, {R(src), R(src)});
    EXPECT_EQ(Show(src), Show(dst));
    EXPECT_EQ(List(src)->values[1].kind, DS_MARK_LIST);
    EXPECT_EQ(CallText(F_DsListFindValue, {R(src), R(0)}), "one");
}

TEST_F(DsList, CopyOwnsNoNestedStructure) {
    double src = NewList(), copy = NewList(), nested = NewList(), map = CallReal(F_DsMapCreate, {});
    AddAll(src, {R(nested), R(map)});
    Call(F_DsListMarkAsList, {R(src), R(0)});
    Call(F_DsListMarkAsMap, {R(src), R(1)});
    Call(F_DsListCopy, {R(copy), R(src)});
    // Destroying the copy leaves what the source owns.
    Call(F_DsListDestroy, {R(copy)});
    EXPECT_EQ(CallReal(F_DsExists, {R(nested), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(map), R(DS_KIND_MAP)}), 1);
    // A second copy outlives the source, and the handles the source freed are
    // taken by new structures that the copy must not destroy.
    copy = NewList();
    Call(F_DsListCopy, {R(copy), R(src)});
    Call(F_DsListDestroy, {R(src)});
    EXPECT_EQ(CallReal(F_DsExists, {R(nested), R(DS_KIND_LIST)}), 0);
    EXPECT_EQ(CallReal(F_DsExists, {R(map), R(DS_KIND_MAP)}), 0);
    // Destroying src freed list slots 0 and 2 and map slot 0. The new structures take those same
    // numbers, which the copy still holds as plain reals.
    EXPECT_EQ(NewList(), src);
    EXPECT_EQ(NewList(), nested);
    EXPECT_EQ(CallReal(F_DsMapCreate, {}), map);
    // Without marks the numbers are just forgotten, so the new owners of those handles survive.
    Call(F_DsListClear, {R(copy)});
    EXPECT_EQ(CallReal(F_DsExists, {R(nested), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(map), R(DS_KIND_MAP)}), 1);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsList, TextForm) {
    double h = NewList();
    AddAll(h, {R(1.0), S("ab")});
    // After the leading number come the count 2, kind 0 with the eight bytes of 1.0, then kind 1
    // with length 2 and the bytes of "ab". Numbers are stored low byte first.
    EXPECT_EQ(CallText(F_DsListWrite, {R(h)}), "2D0100000200000000000000000000000000F03F01000000020000006162");
    double empty = NewList();
    EXPECT_EQ(CallText(F_DsListWrite, {R(empty)}), "2D01000000000000");
}

TEST_F(DsList, TextRoundTrip) {
    std::string every;
    // Byte 0 is left out because it would end the string.
    for (int b = 1; b < 256; ++b) every.push_back(static_cast<char>(b));
    double h = NewList(), nested = NewList(), map = CallReal(F_DsMapCreate, {});
    AddAll(nested, {S("inner")});
    Call(F_DsMapAdd, {R(map), S("k"), S("v")});
    Value array{};
    Value element = S("cell");
    // The index is the row times the stride plus the column, so this fills row 1, item 1, and
    // leaves row 0 without the text.
    Value_SetArrayElement(&array, &element, ARRAY_ROW_STRIDE + 1);
    // Nested structures travel as their own texts inside the outer one.
    std::string nestedText = CallText(F_DsListWrite, {R(nested)});
    std::string mapText = CallText(F_DsMapWrite, {R(map)});
    // The argument list takes over the array value.
    AddAll(h, {S(every), R(-0.0), R(1e300), S(""), array, S(nestedText), S(mapText), R(nested)});
    Call(F_DsListMarkAsList, {R(h), R(7)});
    // The array did not take over element, so it is freed here. The array itself was given up to
    // AddAll.
    Value_Free(&element);

    std::string text = CallText(F_DsListWrite, {R(h)});
    double back = NewList();
    AddAll(back, {S("replaced")});
    Call(F_DsListRead, {R(back), S(text)});
    CDS_List* l = List(back);
    // Stops the test on a wrong count, since the checks below index up to 7. A count of 9 would
    // mean that the old value stayed.
    ASSERT_EQ(l->count, 8);
    EXPECT_EQ(TextOf(l->values[0]), every);
    // -0.0 equals 0.0 in a comparison, so the sign bit is checked instead.
    EXPECT_TRUE(std::signbit(l->values[1].real));
    EXPECT_EQ(l->values[2].real, 1e300);
    EXPECT_EQ(l->values[3].kind, static_cast<uint32_t>(VALUE_STRING));
    EXPECT_EQ(TextOf(l->values[3]), "");
    ASSERT_EQ(l->values[4].kind, static_cast<uint32_t>(VALUE_ARRAY));
    EXPECT_EQ(TextOf(l->values[4].Array()->rows[1].items[1]), "cell");
    // The text form keeps the mark, unlike F_DsListCopy, which drops it.
    EXPECT_EQ(l->values[7].kind, DS_MARK_LIST);
    EXPECT_EQ(CallText(F_DsListWrite, {R(back)}), text);

    double again = NewList();
    // The string at position 5 is a complete list text of its own and reads back as a separate
    // list.
    Call(F_DsListRead, {R(again), S(TextOf(l->values[5]))});
    EXPECT_EQ(Show(again), "\"inner\"");
    double map2 = CallReal(F_DsMapCreate, {});
    Call(F_DsMapRead, {R(map2), S(TextOf(l->values[6]))});
    EXPECT_EQ(CallText(F_DsMapFindValue, {R(map2), S("k")}), "v");

    // The read-back mark names no structure: clearing destroys nothing else.
    Call(F_DsListClear, {R(back)});
    // Had the mark come back with its old handle, this list would be gone, though h still owns it.
    // List 0 is h itself.
    EXPECT_EQ(CallReal(F_DsExists, {R(nested), R(DS_KIND_LIST)}), 1);
    EXPECT_EQ(CallReal(F_DsExists, {R(0), R(DS_KIND_LIST)}), 1);
}

TEST_F(DsList, DamagedTextsLeaveTheListUnchanged) {
    double h = NewList();
    AddAll(h, {R(1.0), S("ab")});
    std::string good = CallText(F_DsListWrite, {R(h)});
    // The good text has 60 digits. Its first 20 hold the leading number, the count and half of the
    // first value's kind.
    const std::string damaged[] = {
        "",
        "2C010000",                        // another magic number (a stack's text)
        good.substr(0, good.size() - 2),   // the last string cut short
        good.substr(0, 20),                // a value cut short
        "2D",                              // cut inside the magic number
        "2D010000",                        // cut before the count
        "2D01000002",                      // cut inside the count
        "2D010000FFFFFF7F",                // a count far beyond the data
        "2D010000FFFFFFFF",                // a negative count
        "2D0100000100000007000000",        // a kind no writer produces
        "2D0100000100000001000000FFFFFF7F", // a string length beyond the data
    };
    for (const std::string& text : damaged) {
        Call(F_DsListRead, {R(h), S(text)});
        // Compares the complete text, so a list emptied or partly filled before the damage was
        // noticed would fail.
        EXPECT_EQ(CallText(F_DsListWrite, {R(h)}), good) << text;
    }
    Call(F_DsListRead, {R(h), R(5)}); // not a text: nothing happens
    EXPECT_EQ(Show(h), "1,\"ab\"");
    EXPECT_EQ(Reported(kMissing), 0);
}

} // namespace
