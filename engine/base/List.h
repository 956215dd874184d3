// Growable list of pointers that never holds the same pointer twice. Starts
// with room for 32 and doubles when full; emptying keeps the storage.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/MemoryManager.h"

template <typename T>
class List {
public:
    static constexpr int32_t kInitialCapacity = 32;

    List() : items(static_cast<T**>(MEM_ALLOC(sizeof(T*) * kInitialCapacity, true))), capacity(kInitialCapacity) {}
    ~List() { MEM_FREE(items); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Index of item: its existing one when already listed, else the new last one.
    int32_t Add(T* item) {
        if (count == capacity) {
            capacity *= 2;
            MEM_SETLENGTH(&items, sizeof(T*) * static_cast<size_t>(capacity));
        }
        int32_t existing = IndexOf(item);
        if (existing >= 0) return existing;
        items[count] = item;
        return count++;
    }

    int32_t IndexOf(const T* item) const {
        for (int32_t i = 0; i < count; ++i)
            if (items[i] == item) return i;
        return -1;
    }

    void Clear() { count = 0; }

    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }
    T* Get(int32_t i) const {
        assert(i >= 0 && i < count);
        return items[i];
    }
    T* operator[](int32_t i) const { return Get(i); }

    T** items;
    int32_t capacity;
    int32_t count = 0;
};
