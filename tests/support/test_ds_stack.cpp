/*
 * Exercises the ds_stack and ds_queue builtins and the functions the engine itself calls on
 * queues. A queue keeps its values in one block between head and tail: adding moves the tail,
 * taking moves the head, and now and then the live values are moved back to the front. The tests
 * check those positions directly as well as the answers, since the builtins do not show them.
 * Copying, clearing, the text forms and damaged texts are covered for both structures.
 */
#include <gtest/gtest.h>

#include "ds_test_util.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_DS_Stack.h"

namespace {

class DsStack : public DsFixture {
protected:
    double NewStack() { return CallReal(F_DsStackCreate, {}); }
    double NewQueue() { return CallReal(F_DsQueueCreate, {}); }
    CDS_Queue* Queue(double h) { return DS_Queues.Get(static_cast<int64_t>(h)); }
    // Both ends are included, so 1 to 3 adds three values.
    void Enqueue(double q, int from, int to) {
        for (int i = from; i <= to; ++i) Call(F_DsQueueEnqueue, {R(q), R(i)});
    }
};

TEST_F(DsStack, PushPopTopAndHandles) {
    double s = NewStack();
    EXPECT_EQ(s, 0);
    // Popping an empty stack answers 0 and leaves it usable.
    EXPECT_EQ(CallReal(F_DsStackPop, {R(s)}), 0);
    EXPECT_EQ(CallReal(F_DsStackEmpty, {R(s)}), 1);
    Call(F_DsStackPush, {R(s), S("text")});
    Call(F_DsStackPush, {R(s), R(2)});
    EXPECT_EQ(CallReal(F_DsStackTop, {R(s)}), 2);
    EXPECT_EQ(CallReal(F_DsStackSize, {R(s)}), 2);
    EXPECT_EQ(CallReal(F_DsStackPop, {R(s)}), 2);
    EXPECT_EQ(CallText(F_DsStackPop, {R(s)}), "text");
    EXPECT_EQ(CallReal(F_DsStackSize, {R(s)}), 0);
    // A stack's values come back with their marks.
    Value marked = R(4);
    marked.kind = DS_MARK_LIST;
    Call(F_DsStackPush, {R(s), marked});
    // The mark survives here, whereas the map's find builtin turns a marked value into a plain
    // real.
    Value top = Call(F_DsStackTop, {R(s)});
    EXPECT_EQ(top.kind, DS_MARK_LIST);
    // Destroying twice reports the second time.
    Call(F_DsStackDestroy, {R(s)});
    EXPECT_EQ(Reported(kMissing), 0);
    Call(F_DsStackDestroy, {R(s)});
    EXPECT_EQ(Reported(kMissing), 1);
    // The freed handle 0 is given out again, and the engine's own create function then takes the
    // next one from the same numbering.
    EXPECT_EQ(NewStack(), 0);
    EXPECT_EQ(DsStack_Create(), 1);
}

TEST_F(DsStack, QueueCompactsOnlyPastSixteenAndHalfTheBlock) {
    struct Case {
        int enqueued, dequeued;
        int head, tail;
    } cases[] = {
        {40, 21, 0, 19}, // compacted at the 21st dequeue
        {40, 20, 20, 40}, // head 20 is not more than 40 / 2
        {10, 10, 10, 10}, // head 10 is not more than 16
    };
    for (const Case& c : cases) {
        double q = NewQueue();
        Enqueue(q, 1, c.enqueued);
        // In the first case the head reaches 21 at the last dequeue, which is more than 16 and
        // more than half of 40. The 19 values left then move to the front, so head is 0 and tail
        // 19. The order of the values must not change.
        for (int i = 1; i <= c.dequeued; ++i) EXPECT_EQ(CallReal(F_DsQueueDequeue, {R(q)}), i);
        EXPECT_EQ(Queue(q)->head, c.head) << c.enqueued << "/" << c.dequeued;
        EXPECT_EQ(Queue(q)->tail, c.tail);
        EXPECT_EQ(CallReal(F_DsQueueSize, {R(q)}), c.enqueued - c.dequeued);
        if (c.enqueued > c.dequeued) {
            // Values run from 1, so after 21 dequeues the head is 22, while the tail is still the
            // last value added.
            EXPECT_EQ(CallReal(F_DsQueueHead, {R(q)}), c.dequeued + 1);
            EXPECT_EQ(CallReal(F_DsQueueTail, {R(q)}), c.enqueued);
        } else {
            // An emptied queue answers 0 for both calls, even though its head and tail stand at 10
            // and not at 0.
            EXPECT_EQ(CallReal(F_DsQueueHead, {R(q)}), 0);
            EXPECT_EQ(CallReal(F_DsQueueDequeue, {R(q)}), 0);
        }
    }
}

TEST_F(DsStack, QueueCompactionKeepsTextsOwnedOnce) {
    double q = NewQueue();
    for (int i = 0; i < 40; ++i) Call(F_DsQueueEnqueue, {R(q), S("v" + std::to_string(i))});
    // Twenty-one is the smallest number of dequeues that makes a queue of 40 move its values, so
    // v21 to v39 now lie in slots 0 to 18.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(CallText(F_DsQueueDequeue, {R(q)}), "v" + std::to_string(i));
    EXPECT_EQ(CallText(F_DsQueueHead, {R(q)}), "v21");
    // The moved values' old slots still hold texts of their own.
    Call(F_DsQueueEnqueue, {R(q), S("new")});
    EXPECT_EQ(CallText(F_DsQueueTail, {R(q)}), "new");
    Call(F_DsQueueClear, {R(q)});
    EXPECT_EQ(CallReal(F_DsQueueEmpty, {R(q)}), 1);
    // Clearing gives up the whole block, and the next value added starts a new one of 16 slots.
    EXPECT_EQ(Queue(q)->capacity, 0);
    Call(F_DsQueueEnqueue, {R(q), S("again")});
    EXPECT_EQ(Queue(q)->capacity, 16);
    EXPECT_EQ(CallText(F_DsQueueDequeue, {R(q)}), "again");
}

TEST_F(DsStack, CopiesTakeTheWholeBlock) {
    double q = NewQueue(), copy = NewQueue();
    // Sixteen values fill the first block to its last slot, so a copy that stopped short would
    // lose the end. The four values already in the target must be gone afterwards.
    Enqueue(q, 1, 16);
    Enqueue(copy, 100, 103);
    Call(F_DsQueueCopy, {R(copy), R(q)});
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(CallReal(F_DsQueueDequeue, {R(copy)}), i);
    EXPECT_EQ(CallReal(F_DsQueueSize, {R(q)}), 16);

    double s = NewStack(), t = NewStack();
    Call(F_DsStackPush, {R(s), S("a")});
    Call(F_DsStackPush, {R(s), S("b")});
    Call(F_DsStackCopy, {R(t), R(s)});
    // Copying a stack onto itself must not free the texts it is about to copy; the pops below
    // still find both.
    Call(F_DsStackCopy, {R(t), R(t)});
    Call(F_DsStackClear, {R(s)});
    EXPECT_EQ(CallText(F_DsStackPop, {R(t)}), "b");
    EXPECT_EQ(CallText(F_DsStackPop, {R(t)}), "a");
    Call(F_DsStackCopy, {R(t), R(9)});
    EXPECT_EQ(Reported(kMissing), 1);
}

TEST_F(DsStack, TextForms) {
    double s = NewStack();
    Call(F_DsStackPush, {R(s), R(5)});
    // The text is the tag 101 as 65000000, the count 1, the kind 0 for a real, and then the eight
    // bytes of 5.0 with the lowest first, ending in 1440.
    EXPECT_EQ(CallText(F_DsStackWrite, {R(s)}), "6500000001000000000000000000000000001440");
    double q = NewQueue();
    Call(F_DsQueueEnqueue, {R(q), S("ab")});
    std::string qt = CallText(F_DsQueueWrite, {R(q)});
    // Tail 1, head 0, capacity 16, then all 16 slots, 15 of them real 0.
    std::string zero = "000000000000000000000000";
    // The tag C9000000 is 201 and the capacity 10000000 is 16. The first slot is kind 1 for a
    // text, length 2 and the bytes 61 62.
    std::string expected = "C9000000" "01000000" "00000000" "10000000" "01000000" "02000000" "6162";
    for (int i = 0; i < 15; ++i) expected += zero;
    EXPECT_EQ(qt, expected);

    // Round trips through the texts, the dead slots of a queue included.
    Enqueue(q, 1, 3);
    EXPECT_EQ(CallText(F_DsQueueDequeue, {R(q)}), "ab");
    std::string text = CallText(F_DsQueueWrite, {R(q)});
    double back = NewQueue();
    Call(F_DsQueueRead, {R(back), S(text)});
    EXPECT_EQ(CallText(F_DsQueueWrite, {R(back)}), text);
    // The head position is kept through the text, so the queue read back starts at 1 and not at
    // the slot that held ab.
    EXPECT_EQ(CallReal(F_DsQueueHead, {R(back)}), 1);
    Call(F_DsStackPush, {R(s), S("top")});
    std::string st = CallText(F_DsStackWrite, {R(s)});
    double t = NewStack();
    Call(F_DsStackRead, {R(t), S(st)});
    EXPECT_EQ(CallText(F_DsStackPop, {R(t)}), "top");
    EXPECT_EQ(CallReal(F_DsStackPop, {R(t)}), 5);
}

TEST_F(DsStack, DamagedTextsLeaveTheStructuresUnchanged) {
    double s = NewStack(), q = NewQueue();
    Call(F_DsStackPush, {R(s), R(5)});
    Call(F_DsQueueEnqueue, {R(q), R(7)});
    std::string st = CallText(F_DsStackWrite, {R(s)});
    std::string qt = CallText(F_DsQueueWrite, {R(q)});
    // The cuts fall inside the tag, after it, inside the count and inside the last value. The two
    // long ones claim -1 and 2147483647 values and bring none.
    const std::string stackTexts[] = {
        "", "65", "65000000", "6500000001", qt, st.substr(0, st.size() - 2), "65000000FFFFFFFF",
        "65000000FFFFFF7F",
    };
    for (const std::string& text : stackTexts) {
        Call(F_DsStackRead, {R(s), S(text)});
        EXPECT_EQ(CallText(F_DsStackWrite, {R(s)}), st) << text;
    }
    // The queue's header is 32 digits, so 28 digits end inside the capacity. In the last two texts
    // the numbers are complete but cannot be: head 2 with tail 1, and tail 17 in a block of 16.
    const std::string queueTexts[] = {
        "", st, "C9000000", "C900000001000000", "C90000000100000000000000", qt.substr(0, 28),
        qt.substr(0, qt.size() - 2),
        "C9000000" "01000000" "02000000" "10000000", // head past tail
        "C9000000" "11000000" "00000000" "10000000", // tail past the block
    };
    for (const std::string& text : queueTexts) {
        Call(F_DsQueueRead, {R(q), S(text)});
        EXPECT_EQ(CallText(F_DsQueueWrite, {R(q)}), qt) << text;
    }
    Call(F_DsStackRead, {R(s), R(1)});
    EXPECT_EQ(CallReal(F_DsStackTop, {R(s)}), 5);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsStack, EngineQueueWrappers) {
    double q = NewQueue();
    Enqueue(q, 1, 3);
    EXPECT_EQ(DsQueue_Size(static_cast<int32_t>(q)), 3);
    Value out{};
    DsQueue_Dequeue(static_cast<int32_t>(q), &out);
    EXPECT_EQ(out.real, 1);
    // A handle of -1 is passed over quietly and leaves out as it was, so it still holds the 1 from
    // the call before.
    DsQueue_Dequeue(-1, &out);
    EXPECT_EQ(out.real, 1);
    EXPECT_EQ(DsQueue_Size(-1), 0);
    DsQueue_Clear(static_cast<int32_t>(q));
    EXPECT_EQ(DsQueue_Size(static_cast<int32_t>(q)), 0);
    EXPECT_EQ(Reported(kMissing), 0);
    // Any answer for a missing queue is 0, but unlike -1 the handle 7 is reported.
    EXPECT_EQ(DsQueue_Size(7), 0);
    EXPECT_EQ(Reported(kMissing), 1);
}

} // namespace
