/*
 * Exercises the ds_priority builtins, which keep value and priority pairs in the order they were
 * added and search them for the lowest or highest priority. The tests build small queues, remove
 * or change pairs and then look at both the answers and the stored positions. They also cover
 * copying, clearing, the text form and texts that must be refused.
 */
#include <gtest/gtest.h>

#include "ds_test_util.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_DS_Priority.h"

namespace {

class DsPriority : public DsFixture {
protected:
    // Pairs are given as value, then priority, and added in order, so in a new queue a pair's
    // place in the list is its position.
    double NewQueue(std::initializer_list<std::pair<const char*, double>> pairs = {}) {
        double q = CallReal(F_DsPriorityCreate, {});
        for (const auto& p : pairs) Call(F_DsPriorityAdd, {R(q), S(p.first), R(p.second)});
        return q;
    }
    CDS_Priority* Queue(double h) { return DS_Priorities.Get(static_cast<int64_t>(h)); }
};

TEST_F(DsPriority, TiesGoToTheLowestPositionAndTheLastPairFillsTheGap) {
    double q = NewQueue({{"a", 5}, {"b", 3}, {"c", 3}});
    EXPECT_EQ(CallText(F_DsPriorityFindMin, {R(q)}), "b");
    // Positions 1 and 2 tie at 3, so b at position 1 goes. The last pair, c, then moves into
    // position 1.
    EXPECT_EQ(CallText(F_DsPriorityDeleteMin, {R(q)}), "b");
    EXPECT_EQ(TextOf(Queue(q)->values[1]), "c");
    EXPECT_EQ(CallText(F_DsPriorityFindMin, {R(q)}), "c");
    EXPECT_EQ(CallReal(F_DsPrioritySize, {R(q)}), 2);

    double r = NewQueue({{"a", 1}, {"b", 1}});
    EXPECT_EQ(CallText(F_DsPriorityDeleteMax, {R(r)}), "a");

    double d = NewQueue({{"a", 1}, {"b", 2}, {"c", 1}});
    Call(F_DsPriorityDeleteValue, {R(d), S("a")});
    // The priority has to move with the value: c keeps its 1 at position 0 and so beats b with 2.
    EXPECT_EQ(TextOf(Queue(d)->values[0]), "c");
    EXPECT_EQ(CallText(F_DsPriorityFindMin, {R(d)}), "c");

    // Priorities within the precision tie; a text outranks every real.
    double t = NewQueue({{"a", 1}, {"b", 1.000000001}});
    EXPECT_EQ(CallText(F_DsPriorityDeleteMax, {R(t)}), "a");
    double s = CallReal(F_DsPriorityCreate, {});
    Call(F_DsPriorityAdd, {R(s), S("a"), S("x")});
    Call(F_DsPriorityAdd, {R(s), S("b"), R(100)});
    EXPECT_EQ(CallText(F_DsPriorityFindMax, {R(s)}), "a");
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsPriority, ValuesAndPriorities) {
    double q = NewQueue({{"a", 1}, {"b", 2}});
    EXPECT_EQ(CallReal(F_DsPriorityFindPriority, {R(q), S("b")}), 2);
    // An absent value answers 0, the same as a priority of 0.
    EXPECT_EQ(CallReal(F_DsPriorityFindPriority, {R(q), S("zz")}), 0);
    Call(F_DsPriorityChangePriority, {R(q), S("b"), R(-4)});
    EXPECT_EQ(CallText(F_DsPriorityFindMin, {R(q)}), "b");
    Call(F_DsPriorityDeleteValue, {R(q), S("missing")});
    EXPECT_EQ(CallReal(F_DsPrioritySize, {R(q)}), 2);
    double copy = NewQueue({{"old", 0}});
    Call(F_DsPriorityCopy, {R(copy), R(q)});
    // Clearing the source after the copy shows that the copy has its own texts; old must be gone
    // from it too.
    Call(F_DsPriorityClear, {R(q)});
    EXPECT_EQ(Queue(q)->valueCapacity, 0);
    EXPECT_EQ(CallReal(F_DsPriorityEmpty, {R(q)}), 1);
    EXPECT_EQ(CallReal(F_DsPriorityDeleteMin, {R(q)}), 0);
    EXPECT_EQ(CallText(F_DsPriorityDeleteMax, {R(copy)}), "a");
    EXPECT_EQ(CallText(F_DsPriorityDeleteMax, {R(copy)}), "b");
    EXPECT_EQ(CallReal(F_DsPriorityFindMax, {R(copy)}), 0);
    // Many adds and removals keep every pair.
    for (int i = 0; i < 300; ++i) Call(F_DsPriorityAdd, {R(q), R(i), R(300 - i)});
    // Value 299 has priority 1 and value 0 has priority 300, so the lowest priority first gives
    // the values from 299 down.
    for (int i = 299; i >= 0; --i) EXPECT_EQ(CallReal(F_DsPriorityDeleteMin, {R(q)}), i);
}

TEST_F(DsPriority, TextRoundTripAndDamagedTexts) {
    double q = NewQueue({{"a", 2}, {"bc", 1}});
    std::string text = CallText(F_DsPriorityWrite, {R(q)});
    // 501, count 2, the priorities, then the values.
    EXPECT_EQ(text.substr(0, 16), "F501000002000000");
    EXPECT_EQ(text.substr(16, 24), "000000000000000000000040");
    double back = NewQueue({{"gone", 0}});
    Call(F_DsPriorityRead, {R(back), S(text)});
    EXPECT_EQ(CallText(F_DsPriorityWrite, {R(back)}), text);
    EXPECT_EQ(CallText(F_DsPriorityDeleteMin, {R(back)}), "bc");

    // The counts FFFFFFFF and FFFFFF7F are -1 and 2147483647 as signed numbers, with no pairs
    // behind them.
    const std::string damaged[] = {
        "", "F5", "F5010000", "F501000002", text.substr(0, text.size() - 2), text.substr(0, 40),
        "F5010000FFFFFFFF", "F5010000FFFFFF7F", "6500000000000000",
    };
    for (const std::string& t : damaged) {
        Call(F_DsPriorityRead, {R(q), S(t)});
        EXPECT_EQ(CallText(F_DsPriorityWrite, {R(q)}), text) << t;
    }
    EXPECT_EQ(Reported(kMissing), 0);
}

} // namespace
