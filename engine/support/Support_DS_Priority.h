// CDS_Priority: pairs of a value and a priority in an unordered array; the
// minimum and maximum are found by a scan when asked for.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class CDS_Priority {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();

    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    void Add(const Value* value, const Value* priority);
    void ChangePriority(const Value* value, const Value* priority);
    // The priority of the first pair holding value; null when none does.
    const Value* FindPriority(const Value* value) const;
    void DeleteValue(const Value* value);
    // The position of the lowest or highest priority (the lowest position among
    // ties); -1 when empty.
    int32_t FindMin() const { return Extreme(-1); }
    int32_t FindMax() const { return Extreme(1); }
    // Removes the pair at position into out (a copy of its value); the last
    // pair takes its place.
    void DeleteAt(int32_t position, Value* out);
    // Frees every slot and releases both blocks.
    void Clear();
    void Copy(const CDS_Priority* source);

    // The hex form of 501, the count, the priorities, then the values.
    char* WriteToString() const;
    bool ReadFromString(const char* text);

    int32_t count = 0;
    int32_t valueCapacity = 0;
    Value* values = nullptr;
    int32_t priorityCapacity = 0;
    Value* priorities = nullptr;

private:
    int32_t IndexOf(const Value* value) const;
    int32_t Extreme(int32_t sign) const;
};

constexpr int32_t DS_PRIORITY_MAGIC = 501;
