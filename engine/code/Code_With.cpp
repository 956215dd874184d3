/*
 * Turns a with-statement's target into instances and hands them out one at a time as self. Begin
 * saves self and other, then sets up a single visit or copies a collected list into a block the
 * iterator holds; Next walks that block backwards to a null entry, and End frees it. The list is
 * fixed in Begin, so instances the body creates are not visited.
 */
#include "code/Code_With.h"

#include <vector>

#include "base/MemoryManager.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"

namespace {

Instance** NewList(int32_t count) {
    // Entry 0 is left unwritten by both callers, so the block has to arrive zeroed for Next to
    // find its null there.
    return static_cast<Instance**>(MemoryManager::Alloc(sizeof(Instance*) * size_t(count),
                                                        "Platform/MemoryManager", __LINE__, true));
}

// One null entry: Next ends at once, the body runs exactly once.
int32_t SingleVisit(WithIterator* it) {
    it->list = NewList(1);
    it->cursor = it->list + 1;
    return 1;
}

// Entry 0 stays null and the last instance becomes self at once, so the
// body visits the instances from the end of the list back to its start.
int32_t VisitAll(WithIterator* it, Instance** self, Instance** other, const std::vector<Instance*>& found) {
    int32_t count = static_cast<int32_t>(found.size());
    if (count == 0) return 0;
    it->list = NewList(count);
    // With A, B and C found, C is self already and the block holds null, A, B; Next gives B, then
    // A, then stops.
    for (int32_t i = 1; i < count; ++i) it->list[i] = found[size_t(i) - 1];
    it->cursor = it->list + count;
    *self = found.back();
    *other = it->savedSelf;
    return count;
}

// Reused between walks; with-statements nest, so each takes its own copy out.
std::vector<Instance*> s_found;

} // namespace

void WithIterator_Collect(int32_t target, std::vector<Instance*>* found) {
    found->clear();
    if (target == WITH_ALL) {
        if (RoomInstances* room = Instance_CurrentRoom()) {
            for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
                if (inst->IsLive()) found->push_back(inst);
            }
        }
    } else if (GameObject* obj = Object_GetByIndex(target)) {
        for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr && n->value != nullptr; n = n->next) {
            if (n->value->IsLive()) found->push_back(n->value);
        }
        if (g_ObjectChangeQueue != nullptr) {
            // Queued instances match on their own object_index alone, so one whose object is a
            // descendant of target is not added here.
            for (int32_t i = 0; i < g_ObjectChangeQueue->Count(); ++i) {
                Instance* inst = g_ObjectChangeQueue->Get(i);
                if (inst->IsLive() && inst->object_index == target) found->push_back(inst);
            }
        }
    }
}

int32_t WithIterator_Begin(WithIterator* it, Instance** self, Instance** other, int32_t target) {
    // Saved before the early returns, so End restores the right pair even after a result of 0 or
    // -1.
    it->savedSelf = *self;
    it->savedOther = *other;
    it->list = nullptr;
    it->cursor = nullptr;

    if (target == WITH_SELF || target == WITH_SELF_ALT) {
        *other = it->savedSelf;
        return SingleVisit(it);
    }
    if (target == WITH_OTHER) {
        *self = it->savedOther;
        *other = it->savedSelf;
        return SingleVisit(it);
    }
    if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        if (inst == nullptr || !inst->IsLive()) return 0;
        *self = inst;
        *other = it->savedSelf;
        return SingleVisit(it);
    }
    if (target < WITH_LOCAL) return 0;
    if (target == WITH_NOONE || target == WITH_GLOBAL || target == WITH_LOCAL) return -1;

    std::vector<Instance*> found;
    found.swap(s_found);
    WithIterator_Collect(target, &found);
    int32_t count = VisitAll(it, self, other, found);
    // VisitAll has copied the instances out, so the shared vector goes back with its grown
    // capacity before the body can start another walk.
    found.swap(s_found);
    return count;
}

bool WithIterator_Next(WithIterator* it, Instance** self) {
    if (it->list == nullptr) return false;
    // After the null entry the cursor rests at the start; further calls stop here instead of
    // stepping in front of the block.
    if (it->cursor == it->list) return false;
    --it->cursor;
    if (*it->cursor == nullptr) return false;
    *self = *it->cursor;
    return true;
}

void WithIterator_End(WithIterator* it, Instance** self, Instance** other) {
    if (it->list != nullptr) {
        MEM_FREE(it->list);
        it->list = nullptr;
    }
    it->cursor = nullptr;
    *self = it->savedSelf;
    *other = it->savedOther;
}
