/*
 * Keeps variables by id in hashed chains, with a second chain through all nodes of a list, and
 * draws the nodes from one free list that the lists share. Reads and writes look the id up and
 * hand the node's value to the array-element functions; a write makes the node first when there is
 * none. Clearing a list moves its nodes to the free list, so the pool is to be freed after the
 * lists are gone. Saving writes names instead of ids, and loading looks up the id each name has
 * now.
 */
#include "variable/Variable_List.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "code/Code_Variable.h"

namespace {
CVariableNode* s_freeNodes = nullptr; // linked through nextAll
int32_t s_freeCount = 0;
bool s_missingIsError = false;

constexpr int32_t PRINT_LIMIT = 30;

// Must choose the same bucket as Find in the header, or nodes added here would not be found. The
// unsigned cast keeps a negative id in range: -1 becomes 4294967295 and lands in bucket 63.
int32_t BucketOf(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) % VARIABLE_LIST_BUCKETS); }

CVariableNode* TakeNode() {
    CVariableNode* node = s_freeNodes;
    if (node != nullptr) {
        s_freeNodes = node->nextAll;
        --s_freeCount;
    } else {
        node = static_cast<CVariableNode*>(MEM_ALLOC(sizeof(CVariableNode), true));
    }
    // Done for fresh and recycled nodes alike; AddNode then fills in the id and both links.
    node->value = Value{VALUE_REAL, nullptr, 0.0};
    return node;
}

// nextAll becomes the free-list link here, so a caller walking a list must read it before the
// call, as Clear does.
void ReleaseNode(CVariableNode* node) {
    Value_Free(&node->value);
    node->value = Value{VALUE_REAL, nullptr, 0.0};
    node->next = nullptr;
    node->nextAll = s_freeNodes;
    s_freeNodes = node;
    ++s_freeCount;
}

// A saved list that ends early must not be read on and on past its end.
bool Exhausted(const IBuffer* buffer) { return !buffer->IsWrap() && buffer->GetPosition() >= buffer->GetSize(); }

// 3.0 prints as 3, 3e9 as 3000000000 and 2.5 as 2.500000. A NaN is unequal to itself and so takes
// the last branch.
void PrintReal(tagIConsole* console, double r) {
    // Whole numbers print as integers; beyond the int range (and for the
    // infinities) the digits are printed without a cast that cannot hold them.
    if (r == std::nearbyint(r)) {
        if (r >= INT32_MIN && r <= INT32_MAX)
            console->Output("%d", static_cast<int32_t>(r));
        else
            console->Output("%.0f", r);
    } else {
        console->Output("%f", r);
    }
}

void PrintNested(tagIConsole* console, const Value* value, const ValueArrayTrail* trail);

void PrintArray(tagIConsole* console, const ValueArray* array, const ValueArrayTrail* trail) {
    if (!ValueArrayTrail_MayEnter(trail, array)) {
        console->Output("{ ... }");
        return;
    }
    // The trail is a chain of stack records, one for each array now being printed; the check above
    // uses it to stop at an array that contains itself.
    const ValueArrayTrail inside{array, trail};
    console->Output("{ ");
    int32_t rows = array != nullptr ? array->rowCount : 0;
    // A row count of 31 prints 30 rows and then the dots; the items of a row are cut the same way.
    for (int32_t r = 0; r < rows && r < PRINT_LIMIT; ++r) {
        const ValueArrayRow& row = array->rows[r];
        console->Output("{ ");
        for (int32_t c = 0; c < row.length && c < PRINT_LIMIT; ++c) {
            if (c > 0) console->Output(" ,");
            PrintNested(console, &row.items[c], &inside);
        }
        if (row.length > PRINT_LIMIT) console->Output(" ... ");
        console->Output("},  ");
    }
    if (rows > PRINT_LIMIT) console->Output(" ... ");
    console->Output(" }");
}

void PrintNested(tagIConsole* console, const Value* value, const ValueArrayTrail* trail) {
    switch (value->Kind()) {
    case VALUE_REAL: PrintReal(console, value->real); break;
    case VALUE_STRING: console->Output("\"%s\"", value->Str() != nullptr ? value->Str() : ""); break;
    case VALUE_ARRAY: PrintArray(console, value->Array(), trail); break;
    default: break;
    }
}
} // namespace

void Variable_SetMissingIsError(bool on) { s_missingIsError = on; }
bool Variable_MissingIsError() { return s_missingIsError; }

int32_t VariableList_FreeNodeCount() { return s_freeCount; }

// Frees just the nodes that wait here. A list cleared or destroyed later puts its nodes on the
// free list again, so this belongs after the last of them.
void VariableList_FreePool() {
    while (s_freeNodes != nullptr) {
        CVariableNode* next = s_freeNodes->nextAll;
        MEM_FREE(s_freeNodes);
        s_freeNodes = next;
    }
    s_freeCount = 0;
}

CVariableList::CVariableList() : m_buckets(nullptr), m_all(nullptr), m_count(0) {}

CVariableList::~CVariableList() {
    Clear();
    delete[] m_buckets;
}

bool CVariableList::Missing(Value* out) {
    if (s_missingIsError) {
        *out = Value{VALUE_REAL, nullptr, VARIABLE_MISSING_VALUE};
        return false;
    }
    *out = Value{VALUE_REAL, nullptr, 0.0};
    return true;
}

// The id must not be in the list yet, since nothing here looks for it; FindOrCreate checks first,
// and CopyFrom starts from an empty list. The new node goes to the front of both chains.
CVariableNode* CVariableList::AddNode(int32_t id) {
    // Allocated as the list itself is, as its part.
    if (m_buckets == nullptr) m_buckets = new CVariableNode*[VARIABLE_LIST_BUCKETS]();
    CVariableNode* node = TakeNode();
    node->id = id;
    int32_t bucket = BucketOf(id);
    node->next = m_buckets[bucket];
    m_buckets[bucket] = node;
    node->nextAll = m_all;
    m_all = node;
    ++m_count;
    return node;
}

bool CVariableList::Get(int32_t id, int32_t index, Value* out) {
    // Cleared before the lookup, so a failure left by an earlier access is not taken for one of
    // this read, even when the variable is missing.
    ArrayIndexFailure.failed = 0;
    CVariableNode* node = Find(id);
    if (node == nullptr) return Missing(out);
    return Value_GetArrayElement(out, &node->value, index);
}

void CVariableList::Set(int32_t id, int32_t index, Value* in) {
    ArrayIndexFailure.failed = 0;
    // A variable not there yet starts as real 0, and the element is then written into that value.
    Value_SetArrayElement(&FindOrCreate(id)->value, in, index);
}

CVariableNode* CVariableList::FindOrCreate(int32_t id) {
    CVariableNode* node = Find(id);
    return node != nullptr ? node : AddNode(id);
}

void CVariableList::Clear() {
    CVariableNode* node = m_all;
    while (node != nullptr) {
        CVariableNode* next = node->nextAll;
        ReleaseNode(node);
        node = next;
    }
    // The heads would otherwise still point at nodes now on the free list. The array itself is
    // kept for the next fill.
    if (m_buckets != nullptr) std::fill_n(m_buckets, VARIABLE_LIST_BUCKETS, nullptr);
    m_all = nullptr;
    m_count = 0;
}

void CVariableList::CopyFrom(const CVariableList& other) {
    if (&other == this) return; // clearing first would lose everything
    Clear();
    // An empty source gives null chains, so no bucket array is made for the copy. Adding at the
    // front reverses the order within a bucket.
    for (int32_t b = 0; b < VARIABLE_LIST_BUCKETS; ++b)
        for (CVariableNode* node = other.Bucket(b); node != nullptr; node = node->next)
            Value_DeepCopy(&AddNode(node->id)->value, &node->value);
}

// Writes the count, then a name and a value per variable; Load depends on this order.
void CVariableList::Save(IBuffer* buffer) const {
    Value count{VALUE_REAL, nullptr, static_cast<double>(m_count)};
    buffer->Write(eBuffer_S32, &count);
    for (int32_t b = 0; b < VARIABLE_LIST_BUCKETS; ++b) {
        for (CVariableNode* node = Bucket(b); node != nullptr; node = node->next) {
            buffer->WriteString(Code_Variable_GetName(node->id));
            Value_WriteToBuffer(&node->value, buffer);
        }
    }
}

bool CVariableList::Load(IBuffer* buffer) {
    Clear();
    Value stored{VALUE_REAL, nullptr, 0.0};
    buffer->Read(eBuffer_S32, &stored);
    int32_t count = static_cast<int32_t>(stored.real);
    bool read = true;
    for (int32_t i = 0; i < count && read && !Exhausted(buffer); ++i) {
        char* name = buffer->ReadString();
        int32_t id = Code_Variable_Find(name);
        if (id < 0) {
            DebugConsole->Output("WARNING: Load game failed to find variable \"%s\"\n", name != nullptr ? name : "");
            Value skipped{VALUE_REAL, nullptr, 0.0};
            // The value of an unknown name must still be read, or the next name would be read from
            // the middle of it.
            read = Value_ReadFromBuffer(&skipped, buffer);
            Value_Free(&skipped);
        } else {
            // A name saved twice replaces its first value instead of leaving
            // two nodes of one id.
            CVariableNode* node = FindOrCreate(id);
            Value_Free(&node->value);
            node->value = Value{VALUE_REAL, nullptr, 0.0};
            read = Value_ReadFromBuffer(&node->value, buffer);
        }
        MEM_FREE(name);
    }
    // False just for a refused value; running out of buffer between entries ends the loop with the
    // answer still true.
    return read;
}

void CVariableList::Print(tagIConsole* console) const {
    for (int32_t b = 0; b < VARIABLE_LIST_BUCKETS; ++b) {
        for (CVariableNode* node = Bucket(b); node != nullptr; node = node->next) {
            console->Output("%s(%d) = ", Code_Variable_GetName(node->id), node->id);
            PrintValue(console, &node->value);
            console->Output("\n");
        }
    }
}

void CVariableList::PrintValue(tagIConsole* console, const Value* value) { PrintNested(console, value, nullptr); }
