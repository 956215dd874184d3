#include "object/Object_Lists.h"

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

void Append(ObjectEventObjects* list, int32_t index) {
    if (list->count == list->capacity) {
        list->capacity += kGrowBy;
        list->objects = static_cast<int32_t*>(
            MEM_REALLOC(list->objects, sizeof(int32_t) * static_cast<size_t>(list->capacity)));
    }
    list->objects[list->count++] = index;
}

void AppendPair(int32_t a, int32_t b) {
    for (int32_t i = 0; i < s_pairCount; ++i)
        if (s_pairs[i].a == a && s_pairs[i].b == b) return;
    if (s_pairCount == s_pairCapacity) {
        s_pairCapacity += kGrowBy;
        s_pairs = static_cast<ObjectCollisionPair*>(
            MEM_REALLOC(s_pairs, sizeof(ObjectCollisionPair) * static_cast<size_t>(s_pairCapacity)));
    }
    s_pairs[s_pairCount++] = {a, b};
}

} // namespace

const ObjectEventObjects* ObjectLists_Get(int32_t type, int32_t subType) {
    if (type < 0 || type >= OBJECT_EVENT_TYPE_COUNT || subType < 0 || subType > FilledLimit(type)) return nullptr;
    return &s_lists[type][subType];
}

const ObjectCollisionPair* ObjectLists_Pairs(int32_t* count) {
    if (count != nullptr) *count = s_pairCount;
    return s_pairs;
}

void ObjectLists_Build() {
    for (auto& type : s_lists)
        for (ObjectEventObjects& list : type) list.count = 0;
    s_pairCount = 0;

    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const GameObject* obj = Object_GetByIndex(i);
        if (obj == nullptr) continue;
        for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
            for (int32_t sub = 0; sub <= FilledLimit(type); ++sub)
                if (obj->HasEvent(type, sub)) Append(&s_lists[type][sub], i);
        }
    }
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const GameObject* obj = Object_GetByIndex(i);
        if (obj == nullptr) continue;
        for (int32_t j = 0; j < g_ObjectCount; ++j)
            if (obj->HasEventInherited(EVENT_COLLISION, j) != nullptr) AppendPair(i < j ? i : j, i < j ? j : i);
    }
}

void ObjectLists_Free() {
    for (auto& type : s_lists) {
        for (ObjectEventObjects& list : type) {
            MEM_FREE(list.objects);
            list = ObjectEventObjects{};
        }
    }
    MEM_FREE(s_pairs);
    s_pairs = nullptr;
    s_pairCount = s_pairCapacity = 0;
}
