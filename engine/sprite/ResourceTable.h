// The table of one kind of asset: slot i holds the asset of index i and a
// copy of its name. Container entries take the first slots, run-time
// additions append; a deleted or never-filled slot stays empty and its index
// is never handed out again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/MemoryManager.h"

// The name of a missing asset.
inline constexpr const char RESOURCE_UNDEFINED_NAME[] = "<undefined>";

// A memory-manager copy of text (null for null).
inline char* Resource_CopyName(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

// T is the asset class, deleted through its (virtual) destructor. growStep is
// how many slots an addition adds once the table is full: 0 grows it to
// exactly the new count. An asset with
//     void SetTableSlot(int32_t index, const char* name)
// is told its index and the table's copy of its name whenever a slot is filled.
template <typename T, int32_t growStep = 0>
class ResourceTable {
public:
    T** objects = nullptr;
    char** names = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    ResourceTable() = default;
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;
    ~ResourceTable() { DeleteAll(); }

    bool InRange(int32_t index) const { return index >= 0 && index < count; }
    bool Exists(int32_t index) const { return InRange(index) && objects[index] != nullptr; }
    T* Get(int32_t index) const { return InRange(index) ? objects[index] : nullptr; }
    const char* GetName(int32_t index) const {
        return Exists(index) && names[index] != nullptr ? names[index] : RESOURCE_UNDEFINED_NAME;
    }
    // The lowest existing index whose name is text byte for byte; -1 when none.
    int32_t Find(const char* text) const {
        if (text == nullptr) return -1;
        for (int32_t i = 0; i < count; ++i) {
            if (objects[i] != nullptr && names[i] != nullptr && std::strcmp(names[i], text) == 0) return i;
        }
        return -1;
    }

    // Empties the table and makes n empty slots for a container list.
    void Reset(int32_t n) {
        DeleteAll();
        if (n <= 0) return;
        Resize(n);
        count = n;
    }

    // Fills an empty slot from the container: the table takes object and
    // copies name.
    void Fill(int32_t index, T* object, const char* name) {
        objects[index] = object;
        names[index] = Resource_CopyName(name);
        Announce(index);
    }

    // Appends a new asset named prefix + index and runs load on it. When load
    // fails the asset and its name are freed, the slot emptied and count
    // restored, so the next addition takes the same index. The new index, or
    // -1.
    template <typename Load>
    int32_t Add(const char* prefix, Load&& load) {
        int32_t index = count;
        if (growStep <= 0) {
            Resize(index + 1);
        } else if (count == capacity) {
            Resize(capacity + growStep);
        }
        count = index + 1;
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", prefix, index);
        Fill(index, new T(), name);
        if (!load(objects[index])) {
            Clear(index);
            count = index;
            return -1;
        }
        return index;
    }

    // Deletes the asset of index; false when there is none.
    bool Delete(int32_t index) {
        if (!Exists(index)) return false;
        Clear(index);
        return true;
    }

    // Calls f(object) for every existing asset, in index order.
    template <typename F>
    void ForEach(F&& f) const {
        for (int32_t i = 0; i < count; ++i) {
            if (objects[i] != nullptr) f(objects[i]);
        }
    }

    // Frees every name; the assets stay (end: names first, then textures,
    // then the assets).
    void FreeNames() {
        for (int32_t i = 0; i < count; ++i) {
            MEM_FREE(names[i]);
            names[i] = nullptr;
        }
    }

    void DeleteAll() {
        for (int32_t i = 0; i < count; ++i) Clear(i);
        MEM_FREE(objects);
        MEM_FREE(names);
        objects = nullptr;
        names = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    // Both arrays get n slots; new slots read null.
    void Resize(int32_t n) {
        MEM_SETLENGTH(&objects, sizeof(T*) * static_cast<size_t>(n));
        MEM_SETLENGTH(&names, sizeof(char*) * static_cast<size_t>(n));
        for (int32_t i = capacity; i < n; ++i) {
            objects[i] = nullptr;
            names[i] = nullptr;
        }
        capacity = n;
    }

    void Clear(int32_t index) {
        T* object = objects[index];
        objects[index] = nullptr;
        delete object;
        MEM_FREE(names[index]);
        names[index] = nullptr;
    }

    void Announce(int32_t index) {
        if constexpr (requires(T* t) { t->SetTableSlot(index, names[index]); }) {
            if (objects[index] != nullptr) objects[index]->SetTableSlot(index, names[index]);
        }
    }
};
