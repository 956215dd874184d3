// CDS_List: the ds_list, an ordered growable sequence of values. A stored
// real marked DS_MARK_LIST or DS_MARK_MAP is the handle of a nested
// structure that the list owns.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class CDS_List {
public:
    CDS_List() = default;
    virtual ~CDS_List();

    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    // The stored value at position, or null outside the list.
    Value* Get(int64_t position) const { return position >= 0 && position < count ? &values[position] : nullptr; }

    void Add(const Value* value);
    void Insert(int64_t position, const Value* value);
    void Replace(int64_t position, const Value* value);
    void Delete(int64_t position);
    int32_t FindIndex(const Value* value) const;
    // Sets a mark bit on the stored value; false outside the list.
    bool Mark(int64_t position, uint32_t mark);
    void Sort(bool ascending);
    void Shuffle();
    // Destroys the nested structures of marked values, then frees every value.
    void Clear();
    // Takes the source's values with their marks dropped: nested structures
    // stay owned by the source alone.
    void Copy(const CDS_List* source);

    // A new memory-manager text: the hex form of 301, the count and the values.
    char* WriteToString() const;
    // False, with the list unchanged, for a text that is not a whole list text.
    bool ReadFromString(const char* text);

    bool IsBusy() const { return m_busy; }

    int32_t count = 0;
    int32_t capacity = 0;
    Value* values = nullptr; // memory-manager block of capacity values

private:
    void Grow(int32_t increment);
    bool m_busy = false; // being cleared
};

// The magic number that opens a list's text.
constexpr int32_t DS_LIST_MAGIC = 301;
