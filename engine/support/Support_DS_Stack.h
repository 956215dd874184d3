// CDS_Stack and CDS_Queue: last-in-first-out and first-in-first-out
// sequences of values in one growable block. Taken values stay in their
// slots until the slot is reused, which the queue's text form shows.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class CDS_Stack {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();

    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    void Push(const Value* value);
    // The old top, left in its slot; null when empty.
    const Value* Pop();
    const Value* Top() const { return count > 0 ? &values[count - 1] : nullptr; }
    // Frees every slot; the block stays for the next growth.
    void Clear();
    void Copy(const CDS_Stack* source);

    // A new memory-manager text: the hex form of 101, the count and the values.
    char* WriteToString() const;
    // False, with the stack unchanged, for a text that is not a whole stack text.
    bool ReadFromString(const char* text);

    int32_t count = 0;
    int32_t capacity = 0;
    Value* values = nullptr; // memory-manager block
};

class CDS_Queue {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();

    int32_t Size() const { return tail - head; }
    bool Empty() const { return tail == head; }
    void Enqueue(const Value* value);
    // The oldest value, left in its slot; null when empty.
    const Value* Dequeue();
    const Value* Head() const { return Empty() ? nullptr : &values[head]; }
    const Value* Tail() const { return Empty() ? nullptr : &values[tail - 1]; }
    void Clear();
    void Copy(const CDS_Queue* source);

    // The hex form of 201, tail, head, capacity and every slot of the block.
    char* WriteToString() const;
    bool ReadFromString(const char* text);

    int32_t tail = 0;
    int32_t head = 0;
    int32_t capacity = 0;
    Value* values = nullptr;
};

constexpr int32_t DS_STACK_MAGIC = 101;
constexpr int32_t DS_QUEUE_MAGIC = 201;
