#include "object/Object_Lists.h"

#include <algorithm>

#include "base/MemoryManager.h"
#include "code/CEvent.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Main.h"

namespace {

constexpr int32_t kGrowBy = 5;

ObjectEventObjects s_lists[OBJECT_EVENT_TYPE_COUNT][OBJECT_LIST_SUBTYPES];
ObjectCollisionPair* s_pairs = nullptr;
int32_t s_pairCount = 0;
int32_t s_pairCapacity = 0;

// Sub-types filled for each type: 0 .. the limit. The keyboard, mouse, other
// and key lists cover every key code, so keys above 128 reach their handlers.
int32_t FilledLimit(int32_t type) {
    switch (type) {
    case EVENT_CREATE:
    case EVENT_DESTROY:
    case EVENT_DRAW: return 0;
    case EVENT_ALARM: return 12;
    case EVENT_STEP: return 16;
    case EVENT_KEYBOARD:
    case EVENT_MOUSE:
    case EVENT_OTHER:
    case EVENT_KEYPRESS:
    case EVENT_KEYRELEASE: return OBJECT_LIST_SUBTYPES - 1;
    default: return -1; // collisions use the pair list; type 11 is never raised
    }
}

void Append(ObjectEventObjects* list, int32_t index, CEvent* event, int32_t defining) {
    if (list->count == list->capacity) {
        list->capacity += kGrowBy;
        list->objects = static_cast<int32_t*>(
            MEM_REALLOC(list->objects, sizeof(int32_t) * static_cast<size_t>(list->capacity)));
        list->handlers = static_cast<ObjectEventHandler*>(
            MEM_REALLOC(list->handlers, sizeof(ObjectEventHandler) * static_cast<size_t>(list->capacity)));
    }
    list->handlers[list->count] = {event, defining};
    list->objects[list->count++] = index;
}

void AppendPair(int32_t a, int32_t b) {
    if (s_pairCount == s_pairCapacity) {
        s_pairCapacity = s_pairCapacity < kGrowBy ? kGrowBy : s_pairCapacity * 2;
        s_pairs = static_cast<ObjectCollisionPair*>(
            MEM_REALLOC(s_pairs, sizeof(ObjectCollisionPair) * static_cast<size_t>(s_pairCapacity)));
    }
    s_pairs[s_pairCount++] = {a, b};
}

// Built lists follow the objects: a change to their events or parents
// rebuilds them when they are next asked for.
bool s_built = false;
uint32_t s_builtVersion = 0;

void Refresh() {
    if (s_built && s_builtVersion != g_ObjectEventsVersion) ObjectLists_Build();
}

} // namespace

const ObjectEventObjects* ObjectLists_Get(int32_t type, int32_t subType) {
    Refresh();
    if (type < 0 || type >= OBJECT_EVENT_TYPE_COUNT || subType < 0 || subType > FilledLimit(type)) return nullptr;
    return &s_lists[type][subType];
}

const ObjectEventHandler* ObjectLists_Find(int32_t type, int32_t subType, int32_t objectIndex) {
    const ObjectEventObjects* list = ObjectLists_Get(type, subType);
    if (list == nullptr) return nullptr;
    const int32_t* end = list->objects + list->count;
    const int32_t* begin = list->objects;
    const int32_t* at = std::lower_bound(begin, end, objectIndex);
    return at != end && *at == objectIndex ? &list->handlers[at - begin] : nullptr;
}

const ObjectCollisionPair* ObjectLists_Pairs(int32_t* count) {
    Refresh();
    if (count != nullptr) *count = s_pairCount;
    return s_pairs;
}

void ObjectLists_Build() {
    for (auto& type : s_lists)
        for (ObjectEventObjects& list : type) list.count = 0;
    s_pairCount = 0;
    s_built = true;
    s_builtVersion = g_ObjectEventsVersion;

    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const GameObject* obj = Object_GetByIndex(i);
        if (obj == nullptr) continue;
        for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
            for (int32_t sub = 0; sub <= FilledLimit(type); ++sub) {
                int32_t defining = i;
                if (CEvent* event = FindObjectEvent(i, type, sub, &defining))
                    Append(&s_lists[type][sub], i, event, defining);
            }
        }
    }
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const GameObject* obj = Object_GetByIndex(i);
        if (obj == nullptr) continue;
        for (int32_t j = 0; j < g_ObjectCount; ++j) {
            if (obj->HasEventInherited(EVENT_COLLISION, j) == nullptr) continue;
            // (j, i) came first, when the walk was at j.
            const GameObject* earlier = j < i ? Object_GetByIndex(j) : nullptr;
            if (earlier != nullptr && earlier->HasEventInherited(EVENT_COLLISION, i) != nullptr) continue;
            AppendPair(i < j ? i : j, i < j ? j : i);
        }
    }
}

void ObjectLists_Free() {
    for (auto& type : s_lists) {
        for (ObjectEventObjects& list : type) {
            MEM_FREE(list.objects);
            MEM_FREE(list.handlers);
            list = ObjectEventObjects{};
        }
    }
    s_built = false;
    MEM_FREE(s_pairs);
    s_pairs = nullptr;
    s_pairCount = s_pairCapacity = 0;
}
