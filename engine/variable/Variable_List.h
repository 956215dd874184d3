// A small hash table of variables by id: an instance's further variables, the
// globals and the locals of bytecode calls. Nodes are recycled through one
// free list shared by every list, so lists that are emptied and refilled
// stop allocating once warm.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class IBuffer;
struct tagIConsole;

constexpr int32_t VARIABLE_LIST_BUCKETS = 64;
// What a read of a missing variable yields when missing variables are errors.
constexpr double VARIABLE_MISSING_VALUE = 12345678.9;

struct CVariableNode {
    CVariableNode* next;    // in the bucket chain
    CVariableNode* nextAll; // in the all-nodes chain; the free-list link while free
    Value value;
    int32_t id;
};

class CVariableList {
public:
    CVariableList();
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    // Reads element index (-1: the whole value) of variable id into out,
    // which is overwritten without being released.
    bool Get(int32_t id, int32_t index, Value* out);
    void Set(int32_t id, int32_t index, Value* in);
    CVariableNode* FindOrCreate(int32_t id);
    // The node of id, or null (inline: every variable read and write asks).
    CVariableNode* Find(int32_t id) const {
        for (CVariableNode* node = Bucket(static_cast<int32_t>(static_cast<uint32_t>(id) % VARIABLE_LIST_BUCKETS));
             node != nullptr; node = node->next)
            if (node->id == id) return node;
        return nullptr;
    }
    // The chain of bucket b (0 .. VARIABLE_LIST_BUCKETS - 1).
    CVariableNode* Bucket(int32_t b) const { return m_buckets != nullptr ? m_buckets[b] : nullptr; }
    void Clear();
    // Replaces this list with deep copies of other's variables.
    void CopyFrom(const CVariableList& other);

    // Saved-game form. Load is false when a stored value is refused (arrays
    // nested too deeply): it stops there, keeping the variables read before.
    void Save(IBuffer* buffer) const;
    bool Load(IBuffer* buffer);

    // The error dump: one "name(id) = value" line per variable. An array met
    // again inside itself, or nested too deeply, prints as "{ ... }".
    void Print(tagIConsole* console) const;
    static void PrintValue(tagIConsole* console, const Value* value);

    // The answer for a variable that is not there: real 0 and true, or
    // VARIABLE_MISSING_VALUE and false when missing variables are errors.
    static bool Missing(Value* out);

    int32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The bucket heads, made with the first variable: a list is small until
    // it holds one (every instance of a game without slots has a list).
    CVariableNode** m_buckets;
    CVariableNode* m_all; // newest first
    int32_t m_count;

private:
    CVariableNode* AddNode(int32_t id);
};

// The game option that makes reading a never-set variable an error.
void Variable_SetMissingIsError(bool on);
bool Variable_MissingIsError();

// Nodes waiting on the free list, and a way to give them back to the
// allocator once no list is in use (engine shutdown).
int32_t VariableList_FreeNodeCount();
void VariableList_FreePool();
