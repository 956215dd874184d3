/*
 * Creates, destroys, changes, counts and searches instances, and sets their sprite, position and
 * motion. A target number is either an object index, an instance id from INSTANCE_FIRST_ID up, or
 * a negative code such as -3 for the active instances of the current room. Objects are resolved
 * through their family lists, so descendants are included, and two of the commands also look into
 * a queue of waiting instances. Create and destroy events go out through g_CommandEventHooks, and
 * their order relative to the state changes around them matters.
 */
#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Main.h"

namespace {
void NoEvent(Instance*, Instance*, int32_t, int32_t) {}
void NoEventAll(int32_t, int32_t) {}
} // namespace

CommandEventHooks g_CommandEventHooks = {NoEvent, NoEventAll};

void Command_ResetEventHooks() { g_CommandEventHooks = {NoEvent, NoEventAll}; }

namespace {
void Error(const char* prefix, int32_t number) { Code_Error_Report((prefix + std::to_string(number)).c_str(), false); }

// The instance is passed as both self and other, since no second instance takes part in these
// events.
void RunOwnEvent(Instance* inst, int32_t type) { g_CommandEventHooks.performEvent(inst, inst, type, 0); }

// The instances of an object (its own and its descendants'), in list order.
template <typename Visit>
void VisitObject(int32_t object, Visit&& visit) {
    GameObject* obj = Object_GetByIndex(object);
    if (obj == nullptr) return;
    // The next node is read after visit returns, so a visitor must not remove the node it is
    // given. Returning false ends the walk.
    for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next)
        if (!visit(n->value)) return;
}

template <typename Visit>
void VisitActive(Visit&& visit) {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    for (Instance* i = room->active.head; i != nullptr; i = i->next)
        if (!visit(i)) return;
}

// Live instances waiting in queue whose object index is exactly object.
bool QueuedWithObject(List<Instance>* queue, int32_t object, int32_t* count) {
    bool any = false;
    for (int32_t i = 0; queue != nullptr && i < queue->Count(); ++i) {
        Instance* inst = queue->Get(i);
        // The object index must match exactly, so queued instances of descendant objects are not
        // found, unlike in VisitObject. The walk goes on after a match because count needs the
        // full number.
        if (inst->IsLive() && inst->object_index == object) {
            any = true;
            if (count != nullptr) ++*count;
        }
    }
    return any;
}

// The live instance of -3 or of an object that best satisfies closer.
template <typename Better>
Instance* Search(float x, float y, int32_t target, double start, Better&& better) {
    // Compares squared distances, which gives the same order without a square root. start is the
    // value a candidate has to beat, so it also acts as a limit, and null is returned when no
    // instance beats it.
    Instance* best = nullptr;
    double bestDistance = start;
    auto consider = [&](Instance* inst) {
        if (!inst->IsLive()) return true;
        double dx = double(inst->x) - x, dy = double(inst->y) - y;
        double d = dx * dx + dy * dy;
        if (better(d, bestDistance)) {
            bestDistance = d;
            best = inst;
        }
        return true;
    };
    // Other targets, including -1, -2 and instance ids, visit nothing and give null.
    if (target == -3) VisitActive(consider);
    else if (target >= 0 && target < INSTANCE_FIRST_ID) VisitObject(target, consider);
    return best;
}
} // namespace

Instance* Command_InstanceCreate(int32_t objectIndex, float x, float y) {
    RoomInstances* room = Instance_CurrentRoom();
    if (!Object_Exists(objectIndex)) {
        Error(COMMAND_NO_OBJECT_CREATE, objectIndex);
        return nullptr;
    }
    if (room == nullptr) return nullptr;
    Instance* inst = Room_AddInstance(room, x, y, objectIndex);
    Room* current = Run_CurrentRoom();
    // The physics world is used only when the running room is the one that received the instance.
    // The body is made before the create event, so code in that event can already rely on it.
    if (current == room && current->physicsWorld != nullptr && g_RoomHooks.createBody != nullptr)
        g_RoomHooks.createBody(current->physicsWorld, inst);
    RunOwnEvent(inst, COMMAND_EVENT_CREATE);
    // Set only after the create event has returned, so during the event the flag does not yet
    // report the instance as created.
    inst->created = 1;
    return inst;
}

void Command_InstanceDestroy(Instance* inst) {
    if (inst == nullptr || inst->destroy_done) return;
    // Set before the event runs, so a destroy event that destroys its own instance again returns
    // at once instead of recursing. The instance is marked deleted only after the event.
    inst->destroy_done = 1;
    RunOwnEvent(inst, COMMAND_EVENT_DESTROY);
    inst->MarkDeleted();
}

void Command_InstanceChange(Instance* inst, int32_t objectIndex, bool performEvents) {
    if (!Object_Exists(objectIndex)) {
        Error(COMMAND_NO_OBJECT_CHANGE, objectIndex);
        return;
    }
    if (inst == nullptr || inst->object_index == objectIndex) return;
    // The destroy event runs while the instance still has its old object, and the create event
    // after the change, under the new one. An instance whose destroy event has already started
    // does not get it a second time. destroy_done is not set here, so a later destruction still
    // raises its event.
    if (performEvents && !inst->destroy_done) RunOwnEvent(inst, COMMAND_EVENT_DESTROY);
    inst->ChangeObject(objectIndex);
    if (performEvents) RunOwnEvent(inst, COMMAND_EVENT_CREATE);
}

void Command_InstanceSetSprite(Instance* inst, int32_t sprite) {
    if (!Sprite_Exists(sprite)) {
        Error(COMMAND_NO_SPRITE, sprite);
        return;
    }
    if (inst != nullptr) inst->SetSprite(sprite);
}

// An instance id counts as 1 or 0. An object adds the live instances waiting in the change queue
// to those in its family list: 3 listed and 1 queued give 4. Negative targets other than -3 give
// 0.
int32_t Command_InstanceNumber(int32_t target) {
    int32_t count = 0;
    auto live = [&](Instance* inst) {
        if (inst->IsLive()) ++count;
        return true;
    };
    if (target == -3) {
        VisitActive(live);
    } else if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        return inst != nullptr && inst->IsLive() ? 1 : 0;
    } else if (target >= 0) {
        VisitObject(target, live);
        QueuedWithObject(g_ObjectChangeQueue, target, &count);
    }
    return count;
}

bool Instance_Exists(Instance* self, Instance* other, int32_t target) {
    bool found = false;
    auto live = [&](Instance* inst) {
        found = inst->IsLive();
        // Stops the walk at the first live instance.
        return !found;
    };
    if (target == -3) {
        VisitActive(live);
        return found;
    }
    if (target == -1) return self != nullptr && self->IsLive();
    if (target == -2) return other != nullptr && other->IsLive();
    if (target < 0) return false;
    if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        return inst != nullptr && inst->IsLive();
    }
    VisitObject(target, live);
    // An object also exists when a live instance of exactly that object is waiting in the
    // activation queue.
    return found || QueuedWithObject(g_ActivationQueue, target, nullptr);
}

Instance* Instance_Nearest(float x, float y, int32_t target) {
    // The start value is 10000 squared, so an instance 10000 pixels away or more is not found. At
    // equal distances the first one visited is kept.
    return Search(x, y, target, 100000000.0, [](double d, double best) { return d < best; });
}

Instance* Instance_Furthest(float x, float y, int32_t target) {
    // Starting at -1 lets an instance exactly at the point, with distance 0, still be chosen.
    return Search(x, y, target, -1.0, [](double d, double best) { return d > best; });
}

void Command_MoveSnap(Instance* inst, float hsnap, float vsnap) {
    float x = inst->x, y = inst->y;
    // A step of 0 or below leaves the axis alone, which also avoids dividing by zero. In the
    // default rounding mode halves go to the even multiple: with a step of 16, both 24 (1.5 steps)
    // and 40 (2.5 steps) become 32.
    if (hsnap > 0) x = static_cast<float>(std::nearbyint(x / double(hsnap)) * hsnap);
    if (vsnap > 0) y = static_cast<float>(std::nearbyint(y / double(vsnap)) * vsnap);
    inst->SetPosition(x, y);
}

void Command_MoveTowardsPoint(Instance* inst, float x, float y, float speed) {
    // The offset to the point serves as a temporary velocity that gives the direction. Speed has
    // to be set last, because until then the motion is as long as the distance: an offset of (30,
    // 40) has length 50.
    Instance_SetHspeed(inst, x - inst->x);
    Instance_SetVspeed(inst, y - inst->y);
    Instance_SetSpeed(inst, speed);
}
