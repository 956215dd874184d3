// Per-event object lists: for each event type and sub-type the objects that
// have a handler for it (own or inherited), in ascending index order, so a
// phase visits only objects that can react; and the collision pair list.
#pragma once

#include <cstdint>

class CEvent;

constexpr int32_t OBJECT_LIST_SUBTYPES = 256;

// The handler an object runs for a list's event, found once when the lists
// are built: its own or an ancestor's, and the object whose handler it is.
struct ObjectEventHandler {
    CEvent* event;
    int32_t defining;
};

struct ObjectEventObjects {
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t* objects = nullptr;             // memory-manager array
    ObjectEventHandler* handlers = nullptr; // memory-manager array, beside objects
};

// Each pair is (smaller object index, larger object index); (i, i) is an
// object that collides with itself.
struct ObjectCollisionPair {
    int32_t a;
    int32_t b;
};

// The list of (type, subType); null outside the filled sub-types.
const ObjectEventObjects* ObjectLists_Get(int32_t type, int32_t subType);
// The handler the list keeps for objectIndex; null when the object is not in
// the list.
const ObjectEventHandler* ObjectLists_Find(int32_t type, int32_t subType, int32_t objectIndex);
const ObjectCollisionPair* ObjectLists_Pairs(int32_t* count);

// Rebuilds every list from the object table; the handlers found then stay
// the lists' until the next build.
void ObjectLists_Build();
void ObjectLists_Free();
