// The engine's four growable arrays {count, items}. They differ only in what
// setting the length to 0 does to the elements:
//   cARRAY_STRUCTURE        plain records: the items are freed
//   cARRAY_MEMORY           memory-manager blocks: each is freed, then the items
//   cARRAY_CLASS            owned objects: each is destroyed, then the items
//   cARRAY_CLASS_NO_DELETE  borrowed objects: entries cleared, items freed
// The block never shrinks, grows zero-filled and at least doubles, so new entries read as 0 or
// null; entries dropped by a shorter length are cleared for the same reason.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/MemoryManager.h"

template <typename E, typename Drop>
class GrowableArray {
    static_assert(std::is_trivially_copyable_v<E>, "growable arrays move their entries as bytes");

public:
    GrowableArray() = default;
    ~GrowableArray() { SetLength(0); }
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    // A length of 0 or less empties the array as its kind says.
    void SetLength(int32_t n) {
        if (n <= 0) {
            if (items != nullptr) Drop::Empty(items, count);
            MEM_FREE(items);
            items = nullptr;
            count = 0;
            return;
        }
        if (n < count) std::memset(static_cast<void*>(items + n), 0, sizeof(E) * static_cast<size_t>(count - n));
        size_t need = sizeof(E) * static_cast<size_t>(n);
        size_t have = MemoryManager::GetSize(items);
        // Doubling keeps a run of one-at-a-time appends linear.
        if (need > have) MEM_SETLENGTH(&items, have < kDoublingLimit && 2 * have > need ? 2 * have : need);
        count = n;
    }

    // Puts item at index, moving the entries from there on up one place;
    // an index outside 0..count changes nothing and gives false.
    bool Insert(int32_t index, E item) {
        assert(index >= 0 && index <= count);
        if (index < 0 || index > count) return false;
        int32_t old = count;
        SetLength(old + 1);
        std::memmove(static_cast<void*>(items + index + 1), static_cast<const void*>(items + index),
                     sizeof(E) * static_cast<size_t>(old - index));
        items[index] = item;
        return true;
    }

    int32_t GetLength() const { return count; }
    E& operator[](int32_t i) {
        assert(i >= 0 && i < count);
        return items[i];
    }
    const E& operator[](int32_t i) const {
        assert(i >= 0 && i < count);
        return items[i];
    }
    E Get(int32_t i) const { return (*this)[i]; }
    void Set(int32_t i, E value) { (*this)[i] = value; }

    int32_t count = 0;
    E* items = nullptr;

private:
    // Past this a block grows only to the size asked for.
    static constexpr size_t kDoublingLimit = size_t{1} << 29;
};

struct ArrayDropNothing {
    template <typename E>
    static void Empty(E*, int32_t) {}
};

struct ArrayDropBlocks {
    template <typename E>
    static void Empty(E* items, int32_t count) {
        for (int32_t i = 0; i < count; ++i) MEM_FREE(const_cast<void*>(static_cast<const void*>(items[i])));
    }
};

struct ArrayDropObjects {
    template <typename E>
    static void Empty(E* items, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            E object = items[i];
            items[i] = nullptr; // an element's destructor may look at the array
            delete object;
        }
    }
};

struct ArrayDropReferences {
    template <typename E>
    static void Empty(E* items, int32_t count) {
        for (int32_t i = 0; i < count; ++i) items[i] = nullptr;
    }
};

template <typename T>
struct cARRAY_STRUCTURE : GrowableArray<T, ArrayDropNothing> {};

template <typename T>
struct cARRAY_MEMORY : GrowableArray<T*, ArrayDropBlocks> {};

template <typename T>
struct cARRAY_CLASS : GrowableArray<T*, ArrayDropObjects> {};

template <typename T>
struct cARRAY_CLASS_NO_DELETE : GrowableArray<T*, ArrayDropReferences> {};
