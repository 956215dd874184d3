/*
 * Keeps, for each event type and sub-type, the objects that react to it with the handler each one
 * runs, and the pairs of objects that can collide. ObjectLists_Build fills both from the object
 * table; the getters hand out what it stored. Before answering, they compare the version saved at
 * the last build with g_ObjectEventsVersion and build again when the two differ. That needs a
 * first build: until then, and after ObjectLists_Free, the lists are empty.
 */
#include "object/Object_Lists.h"

#include <algorithm>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CEvent.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Main.h"

namespace {

// The smallest capacity an array gets; from there it doubles: 5, 10, 20.
constexpr int32_t kGrowBy = 5;

ObjectEventObjects s_lists[OBJECT_EVENT_TYPE_COUNT][OBJECT_LIST_SUBTYPES];
ObjectCollisionPair* s_pairs = nullptr;
int32_t s_pairCount = 0;
int32_t s_pairCapacity = 0;

// Sub-types filled for each type: 0 .. the limit. The keyboard, mouse, other
// and key lists cover every key code, so keys above 128 reach their handlers.
int32_t FilledLimit(int32_t type) {
    // The build stops at this limit and ObjectLists_Get gives null above it, so both must take it
    // from here. With -1 a type has no list at all.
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

// Objects must come in ascending index order, because ObjectLists_Find searches the array by
// halving. The two arrays share count and capacity, so entry k of handlers belongs to entry k of
// objects.
void Append(ObjectEventObjects* list, int32_t index, CEvent* event, int32_t defining) {
    if (list->count == list->capacity) {
        list->capacity = list->capacity < kGrowBy ? kGrowBy : list->capacity * 2;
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

// The object, then its ancestors, as far as the event search goes.
std::vector<const GameObject*> Chain(const GameObject* obj) {
    std::vector<const GameObject*> chain;
    // A chain without a loop holds each object of the table at most once, so this many steps reach
    // its end; parents that form a loop still cannot keep the walk going.
    int32_t steps = (g_ObjectTable != nullptr ? g_ObjectTable->Count() : 0) + 1;
    for (; obj != nullptr && steps > 0; --steps) {
        chain.push_back(obj);
        obj = obj->m_parent >= 0 ? Object_GetByIndex(obj->m_parent) : nullptr;
    }
    return chain;
}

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
    // With objects {2, 5, 9}, a search for 5 stops at position 1 and gives handlers[1]; a search
    // for 6 stops at the 9, which is not equal, and gives null.
    const int32_t* at = std::lower_bound(begin, end, objectIndex);
    return at != end && *at == objectIndex ? &list->handlers[at - begin] : nullptr;
}

const ObjectCollisionPair* ObjectLists_Pairs(int32_t* count) {
    Refresh();
    if (count != nullptr) *count = s_pairCount;
    return s_pairs;
}

void ObjectLists_Build() {
    // Only the counts drop to 0; the arrays and their capacities stay and are filled again.
    for (auto& type : s_lists)
        for (ObjectEventObjects& list : type) list.count = 0;
    s_pairCount = 0;
    s_built = true;
    s_builtVersion = g_ObjectEventsVersion;

    std::vector<std::vector<const GameObject*>> chains(size_t(std::max(g_ObjectCount, 0)));
    for (int32_t i = 0; i < g_ObjectCount; ++i) chains[size_t(i)] = Chain(Object_GetByIndex(i));

    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const auto& chain = chains[size_t(i)];
        if (chain.empty()) continue;
        for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
            // No sub-type past the chain's longest event list can have a handler.
            int32_t entries = 0;
            for (const GameObject* obj : chain) entries = std::max(entries, obj->m_events[type].count);
            // If the longest alarm list in the chain has 3 entries, the limit is min(12, 2) = 2.
            // If no object in the chain has entries, it is -1 and the loop does not run.
            int32_t limit = std::min(FilledLimit(type), entries - 1);
            for (int32_t sub = 0; sub <= limit; ++sub) {
                int32_t defining = i;
                if (CEvent* event = FindObjectEvent(i, type, sub, &defining))
                    Append(&s_lists[type][sub], i, event, defining);
            }
        }
    }

    // meets[i] marks each j that i has a collision handler for, its own or
    // an ancestor's, against j or one of j's ancestors; empty when none.
    std::vector<std::vector<bool>> meets(chains.size());
    std::vector<bool> handled;
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        // At least one flag for each object index keeps handled[j] below in range; a longer
        // collision list in the chain makes room for its own sub-types.
        int32_t entries = g_ObjectCount;
        for (const GameObject* obj : chains[size_t(i)]) entries = std::max(entries, obj->m_events[EVENT_COLLISION].count);
        handled.assign(size_t(entries), false);
        bool any = false;
        for (const GameObject* obj : chains[size_t(i)])
            for (int32_t sub = 0; sub < obj->m_events[EVENT_COLLISION].count; ++sub)
                if (obj->GetEvent(EVENT_COLLISION, sub) != nullptr) handled[size_t(sub)] = any = true;
        if (!any) continue;
        std::vector<bool>& row = meets[size_t(i)];
        row.assign(size_t(g_ObjectCount), false);
        for (int32_t j = 0; j < g_ObjectCount; ++j) {
            // The index j is tested by itself first, so a handler against an index without an
            // object, whose chain is empty, counts too.
            bool hit = handled[size_t(j)];
            for (const GameObject* a : chains[size_t(j)])
                if (!hit && a->m_index >= 0 && size_t(a->m_index) < handled.size()) hit = handled[size_t(a->m_index)];
            row[size_t(j)] = hit;
        }
    }
    // A handler on one side is enough for a pair. If 1 handles 3, (1, 3) is added at i = 1, and a
    // handler of 3 against 1 is skipped at i = 3. If only 3 handles 1, (1, 3) is added at i = 3,
    // so the pairs are not sorted.
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const std::vector<bool>& row = meets[size_t(i)];
        if (row.empty()) continue;
        for (int32_t j = 0; j < g_ObjectCount; ++j) {
            if (!row[size_t(j)]) continue;
            // (j, i) came first, when the walk was at j.
            const std::vector<bool>& earlier = meets[size_t(j)];
            if (j < i && !earlier.empty() && earlier[size_t(i)]) continue;
            AppendPair(i < j ? i : j, i < j ? j : i);
        }
    }
}

// Resetting an entry also zeroes its capacity, so the next Append allocates anew instead of
// writing through a freed pointer. With s_built false, Refresh builds nothing until
// ObjectLists_Build is called again.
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
