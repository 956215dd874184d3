// CDS_Map: the ds_map, values under real or string keys in a bucket hash
// picked by the CRC-32 of the key. Maps also carry the results of every
// asynchronous operation to the game.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

struct DSMapEntry {
    DSMapEntry* prev; // previous entry of the bucket, null for the head
    DSMapEntry* next; // next entry of the bucket, null for the tail
    uint32_t hash;    // the key hash
    Value key;
    Value value;
};

struct DSMapBucket {
    DSMapEntry* head;
    DSMapEntry* tail;
};

constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 4096;
constexpr int32_t DS_MAP_MAX_BUCKETS = 1 << 24;

// A string key (kind word exactly 1) hashes its bytes; any other key the
// eight bytes of its real.
uint32_t DsMap_KeyHash(const Value* key);
// Whether two keys are the same key: the same hashed bytes of the same sort
// (text or real), so keys whose hashes collide stay apart.
bool DsMap_KeysEqual(const Value* a, const Value* b);

class CDS_Map {
public:
    // Counts below 1 take the default; counts above DS_MAP_MAX_BUCKETS are cut to it.
    explicit CDS_Map(int32_t bucketCount = DS_MAP_DEFAULT_BUCKETS);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int32_t BucketCount() const { return m_mask + 1; }

    // False, with the map unchanged, when the key is present.
    bool Add(const Value* key, const Value* value);
    // True when the key was present and its value replaced; else adds it.
    bool Replace(const Value* key, const Value* value);
    void Delete(const Value* key);
    bool Exists(const Value* key) const { return FindEntry(key) != nullptr; }
    // The stored value of key, or null.
    Value* Find(const Value* key) const;
    DSMapEntry* FindEntry(const Value* key) const;

    // Stored keys in iteration order, or null.
    const Value* FindFirst() const;
    const Value* FindLast() const;
    const Value* FindNext(const Value* key) const;
    const Value* FindPrevious(const Value* key) const;

    // Destroys the nested structures of marked values, then frees every entry.
    void Clear();
    // Takes the source's keys and values with their marks dropped.
    void Copy(const CDS_Map* source);

    // A new memory-manager text of the typed key-value pairs ("" when empty).
    char* WriteToString() const;
    // False, with the map unchanged, for a text that is not a whole map text.
    bool ReadFromString(const char* text);

    // Iteration order: buckets upward, each bucket head to tail.
    DSMapEntry* First() const;
    DSMapEntry* Next(const DSMapEntry* entry) const;

    bool IsBusy() const { return m_busy; }

private:
    void Append(uint32_t hash, const Value* key, const Value* value);
    void Unlink(DSMapEntry* entry);
    // Frees every entry; nested structures are queued for destruction only
    // when asked (a clear), never by a read or a copy.
    void FreeEntries(bool destroyNested = false);
    DSMapEntry* Last() const;

    DSMapBucket* m_buckets = nullptr;
    int32_t m_mask = 0;
    int32_t m_count = 0;
    bool m_busy = false; // being cleared
};

// One result key of an asynchronous operation: a text when text is not
// null, else the real.
struct DsMapPair {
    const char* key;
    double real;
    const char* text;
};
// A new map of the pairs (a repeated key keeps its first value) in the
// lowest free map handle.
int32_t DsMap_CreateFromPairs(int32_t count, const DsMapPair* pairs);
// Add a key to the map of a handle; false when the key is present or the
// handle names no map.
bool DsMap_AddReal(int32_t handle, const char* key, double real);
bool DsMap_AddString(int32_t handle, const char* key, const char* text);
