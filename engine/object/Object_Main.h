// The object table: the game's objects in a 512-bucket hash keyed by object
// index, filled from the OBJT chunk, prepared at start-up and looked up by
// index and by name.
#pragma once

#include <cstdint>

#include "base/Hash.h"

class GameObject;
struct ContainerView;

constexpr int32_t OBJECT_TABLE_BUCKETS = 512;
// Parent indices at or above this are not object indices.
constexpr int32_t OBJECT_INDEX_LIMIT = 100000;

// The table (null outside Object_Init .. Object_End) and the number of
// object indices handed out so far, which never falls.
extern Hash<GameObject>* g_ObjectTable;
extern int32_t g_ObjectCount;

// An empty table; also installs the object-name lookups of the constants,
// the event names and the error reports.
void Object_Init();
// The OBJT reader: list is the record list's place in the container (a count,
// then one offset per record, 0 for none). False, with the refusal recorded,
// when a record is damaged or a parent chain comes round to its start.
bool Object_Load(const ContainerView& container, uint32_t list);
void Object_LinkParents();
// Compiles every object's events; false at the first failure.
bool Object_Prepare();
bool Object_Exists(int32_t index);
// "<undefined>" when there is no such object; null for an object without name.
const char* Object_GetName(int32_t index);
GameObject* Object_GetByIndex(int32_t index);
// The first object in table order with exactly that name, or -1.
int32_t Object_Find(const char* name);
int32_t Object_Add();
bool Object_Delete(int32_t index);
// While a hold lasts, Object_Delete takes the object out of the table and its
// children's parent links at once, but leaves its instances' list nodes and
// its events to the end of the last hold, when it frees the object: a walk
// over an object's instances holds, for a handler may delete the object
// whose nodes and code the walk is going through.
class ObjectDeleteHold {
public:
    ObjectDeleteHold();
    ~ObjectDeleteHold();
    ObjectDeleteHold(const ObjectDeleteHold&) = delete;
    ObjectDeleteHold& operator=(const ObjectDeleteHold&) = delete;
};
// Destroys every object and the table.
void Object_End();

// What compiling an object's events tells the event dispatcher: the object
// and the event being compiled, so compile errors name them. Null: nobody
// listens. Gives back the old hook.
using ObjectCompilePlaceHook = void (*)(int32_t objectIndex, int32_t eventType, int32_t eventNumber);
ObjectCompilePlaceHook Object_SetCompilePlaceHook(ObjectCompilePlaceHook hook);
void Object_ReportCompilePlace(int32_t objectIndex, int32_t eventType, int32_t eventNumber);
