/*
 * Owns the game's objects: reads them from the OBJT chunk, links each to its parent, has their
 * events compiled, and adds or deletes objects later. A static constructor registers the chunk
 * reader, the reset and Object_Prepare with the runner. Loading gives each object the index of its
 * record; Object_LinkParents then turns parent indices into pointers, and does so again after
 * compiling. Deleting takes an object out of the table at once but frees it only when no
 * ObjectDeleteHold is left.
 */
#include "object/Object_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Constant.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Error.h"
#include "code/Code_EventNames.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Wad.h"

Hash<GameObject>* g_ObjectTable = nullptr;
int32_t g_ObjectCount = 0;

namespace {

ObjectCompilePlaceHook s_compilePlace = nullptr;
int32_t s_deleteHolds = 0;
std::vector<GameObject*> s_heldDeletes;

// Nothing may keep pointing at the freed record: its instances lose their
// object (and their place in the ancestors' lists, which nothing would take
// them out of later).
void FreeDeleted(GameObject* doomed) {
    // Each round starts from the head again, because RemoveInstance changes the list being walked.
    // The list can also hold instances of descendants; those keep their own object, hence the
    // comparison.
    while (doomed->m_instances.first != nullptr) {
        Instance* inst = doomed->m_instances.first->value;
        doomed->RemoveInstance(inst);
        if (inst->cold->object == doomed) inst->cold->object = nullptr;
    }
    // Instances outside the list above may still name the object as their previous one, so every
    // instance in g_InstanceIds is checked.
    if (g_InstanceIds != nullptr) {
        HashIterator<Instance> ids(g_InstanceIds);
        while (Instance* inst = ids.Next())
            if (inst->cold->previous_object == doomed) inst->cold->previous_object = nullptr;
    }
    delete doomed;
}

const char* NameForEvents(int32_t index) {
    const char* name = Object_GetName(index);
    return name != nullptr ? name : "";
}

// The container walk: a fresh table before the chunks are read, then OBJT.
bool ReadObjectChunk(const ContainerView& container, uint32_t payloadOffset, uint32_t) {
    return Object_Load(container, payloadOffset);
}
// Run once the general settings are read: run-time instance ids follow the
// container's last one.
void ResetObjects() {
    Object_End();
    Object_Init();
    Instance_SetIdCounter(g_GameHeader.lastInstanceId);
}

struct Registration {
    Registration() {
        Runner_SetChunkReader(WAD_PASS_WALK, "OBJT", ReadObjectChunk, ResetObjects);
        Runner_SetPrepareHook(PREPARE_OBJECTS, Object_Prepare);
    }
} s_registration;

// An object whose parent chain comes round to itself, or -1. Each object is
// walked once: a chain that reaches an object already settled stops there.
int32_t FindParentCycle() {
    // ON_CHAIN marks the walk in progress, SETTLED the objects whose chain is known to end. With
    // parents 0 -> 1 -> 2 -> 1, the walk from 0 marks 0, 1 and 2, meets 1 again while it is
    // ON_CHAIN and returns 1: the result lies on the loop, though the start need not.
    enum : uint8_t { UNSEEN, ON_CHAIN, SETTLED };
    std::vector<uint8_t> state(size_t(g_ObjectCount), UNSEEN);
    std::vector<int32_t> chain;
    for (int32_t start = 0; start < g_ObjectCount; ++start) {
        chain.clear();
        for (int32_t at = start; at >= 0 && at < g_ObjectCount && state[size_t(at)] != SETTLED;) {
            GameObject* obj = Object_GetByIndex(at);
            if (obj == nullptr) break;
            if (state[size_t(at)] == ON_CHAIN) return at;
            state[size_t(at)] = ON_CHAIN;
            chain.push_back(at);
            at = obj->m_parent;
        }
        for (int32_t i : chain) state[size_t(i)] = SETTLED;
    }
    return -1;
}

} // namespace

// Creates a table only when there is none; ResetObjects calls Object_End first, so that it starts
// without objects.
void Object_Init() {
    if (g_ObjectTable == nullptr) g_ObjectTable = new Hash<GameObject>(OBJECT_TABLE_BUCKETS);
    g_ObjectCount = 0;
    Code_Constant_SetLookup(CONSTANT_LOOKUP_OBJECT, Object_Find);
    Event_SetObjectNameLookup(NameForEvents);
    g_ErrorHooks.objectName = NameForEvents;
}

bool Object_Load(const ContainerView& container, uint32_t list) {
    if (g_ObjectTable == nullptr) Object_Init();
    Wad_SetChunk("OBJT");
    std::vector<uint32_t> records;
    if (!CWadReader(container).List(list, &records)) return false;
    if (records.size() > size_t(INT32_MAX)) return Wad_Refuse(list, "too many objects (%zu)", records.size());
    g_ObjectCount = static_cast<int32_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // An offset of 0 leaves a gap: the index counts in g_ObjectCount, but no object is found
        // under it.
        if (records[i] == 0) continue;
        auto* obj = new GameObject(static_cast<int32_t>(i));
        const char* name = nullptr;
        if (!CWadReader(container).String(records[i], &name) ||
            !obj->LoadFromChunk(records[i], container, g_GameHeader.version)) {
            // The object is not in the table yet, so nothing else would free it. Those read before
            // it stay in the table until Object_End.
            delete obj;
            return false;
        }
        obj->SetName(name);
        g_ObjectTable->Insert(static_cast<int32_t>(i), obj);
    }
    // Chains can be followed only now that all records are in the table, for a parent may have a
    // higher index than its child.
    int32_t looped = FindParentCycle();
    if (looped >= 0) {
        return Wad_Refuse(records[size_t(looped)] + OBJT_PARENT_FIELD, "object %d (%s) is its own ancestor", looped,
                          NameForEvents(looped));
    }
    Object_LinkParents();
    return true;
}

// The version moves on even without a table, so built event lists are rebuilt when next asked for.
// A parent index that finds no object leaves the link as it was.
void Object_LinkParents() {
    ++g_ObjectEventsVersion;
    if (g_ObjectTable == nullptr) return;
    HashIterator<GameObject> it(g_ObjectTable);
    while (GameObject* obj = it.Next()) {
        if (obj->m_parent < 0 || obj->m_parent >= OBJECT_INDEX_LIMIT) continue;
        if (GameObject* parent = Object_GetByIndex(obj->m_parent)) obj->m_parentObject = parent;
    }
}

bool Object_Prepare() {
    if (DebugConsole != nullptr) DebugConsole->Output("Preparing %d objects:\n", g_ObjectCount);
    if (g_ObjectTable != nullptr) {
        HashIterator<GameObject> it(g_ObjectTable);
        while (GameObject* obj = it.Next()) {
            const char* name = obj->GetName();
            if (DebugConsole != nullptr)
                DebugConsole->Output("\tObjects %d: %s\n", obj->m_index, name != nullptr ? name : "");
            Object_ReportCompilePlace(obj->m_index, 0, 0);
            if (!obj->Compile()) return false;
        }
    }
    // Moves g_ObjectEventsVersion on after compiling, so lists built before it do not stay in use.
    Object_LinkParents();
    return true;
}

GameObject* Object_GetByIndex(int32_t index) {
    return g_ObjectTable != nullptr ? g_ObjectTable->Find(index) : nullptr;
}

bool Object_Exists(int32_t index) { return Object_GetByIndex(index) != nullptr; }

const char* Object_GetName(int32_t index) {
    GameObject* obj = Object_GetByIndex(index);
    return obj != nullptr ? obj->GetName() : "<undefined>";
}

// Walks the whole table in its own order, not by index, so of two objects with the same name the
// one found need not have the lower index. Objects without a name are passed over.
int32_t Object_Find(const char* name) {
    if (g_ObjectTable == nullptr || name == nullptr) return -1;
    HashIterator<GameObject> it(g_ObjectTable);
    while (GameObject* obj = it.Next()) {
        if (obj->GetName() != nullptr && std::strcmp(obj->GetName(), name) == 0) return obj->m_index;
    }
    return -1;
}

// The new index is the old g_ObjectCount. At 12 the name is "__newobject12": 11 + 2 characters
// plus one byte for the terminator, which the second copy brings along.
int32_t Object_Add() {
    if (g_ObjectTable == nullptr) Object_Init();
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", g_ObjectCount);
    static constexpr char kPrefix[] = "__newobject";
    size_t size = sizeof kPrefix - 1 + static_cast<size_t>(length);
    char* name = static_cast<char*>(MEM_ALLOC(size + 1, false));
    std::memcpy(name, kPrefix, sizeof kPrefix - 1);
    std::memcpy(name + sizeof kPrefix - 1, digits, static_cast<size_t>(length) + 1);

    auto* obj = new GameObject(g_ObjectCount);
    obj->SetNameOwned(name);
    g_ObjectTable->Insert(g_ObjectCount, obj);
    return g_ObjectCount++;
}

// An index without an object also gives true. g_ObjectCount does not fall, so Object_Add does not
// hand the index out again while this table lasts.
bool Object_Delete(int32_t index) {
    GameObject* doomed = Object_GetByIndex(index);
    if (doomed == nullptr) return true;
    // Gone for every lookup at once; children lose their parent link.
    HashIterator<GameObject> it(g_ObjectTable);
    while (GameObject* obj = it.Next())
        if (obj->m_parentObject == doomed) obj->m_parentObject = nullptr;
    // The table lets go of the object without destroying it: FreeDeleted still needs its instance
    // list.
    g_ObjectTable->Delete(index, CONTAINER_KEEP_VALUES);
    if (s_deleteHolds > 0) s_heldDeletes.push_back(doomed);
    else FreeDeleted(doomed);
    return true;
}

ObjectDeleteHold::ObjectDeleteHold() { ++s_deleteHolds; }

// Holds may nest; only the end of the outermost one frees what was deleted meanwhile.
ObjectDeleteHold::~ObjectDeleteHold() {
    if (--s_deleteHolds > 0) return;
    // Freeing runs no code, so no delete joins the list meanwhile.
    for (GameObject* doomed : s_heldDeletes) FreeDeleted(doomed);
    s_heldDeletes.clear();
}

// Leaves a null table and a count of 0, so lookups find nothing, a second call does no harm and
// indices start from 0 again.
void Object_End() {
    if (g_ObjectTable != nullptr) {
        // Objects go in bucket order: unhook the links between them first.
        HashIterator<GameObject> it(g_ObjectTable);
        while (GameObject* obj = it.Next()) obj->m_parentObject = nullptr;
        g_ObjectTable->Clear(CONTAINER_DELETE_VALUES);
        delete g_ObjectTable;
        g_ObjectTable = nullptr;
    }
    g_ObjectCount = 0;
}

ObjectCompilePlaceHook Object_SetCompilePlaceHook(ObjectCompilePlaceHook hook) {
    ObjectCompilePlaceHook old = s_compilePlace;
    s_compilePlace = hook;
    return old;
}

void Object_ReportCompilePlace(int32_t objectIndex, int32_t eventType, int32_t eventNumber) {
    if (s_compilePlace != nullptr) s_compilePlace(objectIndex, eventType, eventNumber);
}
