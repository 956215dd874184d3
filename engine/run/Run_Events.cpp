#include "run/Run_Events.h"

#include <unordered_map>

#include "io/IO_Main.h"
#include "object/Object_BroadPhase.h"
#include "object/Object_Class.h"
#include "object/Object_Collision.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Loop.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Main.h"

RunEventHooks g_RunEventHooks = {};

namespace {

float s_mouseX = 0, s_mouseY = 0;
bool s_collisionGrid = true;

// The phase stamp before it advances: instances stamped later are new.
uint64_t AdvanceStamp() { return g_InstancePhaseStamp++; }

bool Visitable(const Instance* inst, uint64_t stamp) {
    return !inst->marked_deleted && !inst->deactivated && inst->creation_stamp <= stamp;
}

// Visits the instances of an object's list from node n on, in list order;
// the next one is taken first, so the visit may change the current one's lists.
// A visit takes less time than fetching a record from memory, so the walk
// asks for records further on; a visit may take those out of the list, so it
// asks by the pool's order, never reading a node ahead (see Instance_PrefetchAhead).
template <typename Visit>
void VisitFrom(ObjectInstanceNode* n, uint64_t stamp, Visit&& visit) {
    while (n != nullptr) {
        Instance* inst = n->value;
        n = n->next;
        Instance_PrefetchAhead(inst);
        if (Visitable(inst, stamp)) [[likely]]
            visit(inst);
    }
}

// Visits obj's own instances in list order.
template <typename Visit>
void VisitOwn(GameObject* obj, uint64_t stamp, Visit&& visit) {
    VisitFrom(obj->m_instances.first, stamp, visit);
}

// Calls runObject(obj, stamp, run) for every object of the (type, subType)
// list with the run of its handler; stampPerObject gives each object a fresh
// stamp, otherwise the whole list shares one.
template <typename RunObject>
void ForEachListed(int32_t type, int32_t subType, bool stampPerObject, RunObject&& runObject) {
    uint64_t stamp = stampPerObject ? 0 : AdvanceStamp();
    const ObjectEventObjects* list = ObjectLists_Get(type, subType);
    if (list == nullptr) return;
    ObjectDeleteHold hold;
    for (int32_t i = 0; i < list->count; ++i) {
        GameObject* obj = Object_GetByIndex(list->objects[i]);
        if (stampPerObject) stamp = AdvanceStamp();
        if (obj == nullptr) continue;
        EventRun run(list->handlers[i].event, list->handlers[i].defining, type, subType);
        runObject(obj, stamp, run);
    }
}

// Visits every object of the (type, subType) list with the run of its handler.
template <typename Visit>
void VisitListed(int32_t type, int32_t subType, bool stampPerObject, Visit&& visit) {
    ForEachListed(type, subType, stampPerObject, [&](GameObject* obj, uint64_t stamp, EventRun& run) {
        VisitOwn(obj, stamp, [&](Instance* inst) { visit(run, inst); });
    });
}

// Runs run(inst) for each instance from node n on that VisitFrom visits
// while request() gives no room change.
template <typename Request, typename Run>
[[gnu::noinline]] void RunWhileNoRequest(ObjectInstanceNode* n, uint64_t stamp, Request request, Run run) {
    VisitFrom(n, stamp, [&](Instance* inst) {
        if (request() == -1) [[likely]]
            run(inst);
    });
}

// The same, with the run state's request read in place while it is the
// source, which no handler sets.
template <typename Run>
void RunWhileNoRoomRequest(ObjectInstanceNode* n, uint64_t stamp, Run run) {
    if (const int32_t* flag = g_EventRoomRequestFlag)
        RunWhileNoRequest(n, stamp, [flag] { return *flag; }, run);
    else
        RunWhileNoRequest(n, stamp, [] { return Event_RoomRequest(); }, run);
}

// Performs the run on each of obj's instances. Once the first has set the
// current event, the walk runs the handler's code for the rest itself,
// found once rather than asked of the run at each: what Perform does then.
void RaiseOwn(GameObject* obj, uint64_t stamp, EventRun& run) {
    ObjectInstanceNode* n = obj->m_instances.first;
    while (n != nullptr && !run.Started()) {
        ObjectInstanceNode* next = n->next;
        if (Visitable(n->value, stamp)) run.Perform(n->value, n->value);
        n = next;
    }
    if (n == nullptr) return;
    if (CompiledEventFunction row = run.Row()) {
        // Cleared for each row and put back once, after the last: nothing the
        // walk does between two rows reads it.
        uint8_t relative = Argument_Relative;
        RunWhileNoRoomRequest(n, stamp, [row](Instance* inst) { CEvent_RunRowCleared(row, inst, inst); });
        Argument_Relative = relative;
    } else if (CCode* code = run.Code()) {
        uint8_t relative = Argument_Relative;
        Value scratch{};
        Value* result = &scratch;
        RunWhileNoRoomRequest(n, stamp, [code, result](Instance* inst) { CEvent_RunCheckedInto(code, inst, inst, result); });
        Argument_Relative = relative;
    }
    // An empty action list runs nothing for any of them.
}

void Raise(int32_t type, int32_t subType) { ForEachListed(type, subType, false, RaiseOwn); }

// The mouse and joystick raises: a fresh stamp for each object.
void RaiseEveryInstance(int32_t subType) {
    VisitListed(EVENT_MOUSE, subType, true, [](EventRun& run, Instance* inst) { run.Perform(inst, inst); });
}

void RaiseUnderMouse(int32_t subType) {
    VisitListed(EVENT_MOUSE, subType, true, [](EventRun& run, Instance* inst) {
        if (Instance_CollisionPoint(inst, s_mouseX, s_mouseY, true)) run.Perform(inst, inst);
    });
}

// ---------------------------------------------------------------- outside and boundary
struct Area {
    double left, top, right, bottom;
};

bool HasShape(const Instance* inst) { return Sprite_Exists(inst->sprite_index) || Sprite_Exists(inst->cold->mask_index); }

bool PositionIn(const Instance* inst, const Area& a) {
    return inst->x >= a.left && inst->x <= a.right && inst->y >= a.top && inst->y <= a.bottom;
}

bool Meets(Instance* inst, const Area& a) {
    if (!HasShape(inst)) return PositionIn(inst, a);
    const int32_t* b = inst->BoundingBox();
    return b[2] >= a.left && b[0] <= a.right && b[3] >= a.top && b[1] <= a.bottom;
}

bool WhollyIn(Instance* inst, const Area& a) {
    if (!HasShape(inst)) return PositionIn(inst, a);
    const int32_t* b = inst->BoundingBox();
    return b[0] >= a.left && b[2] <= a.right && b[1] >= a.top && b[3] <= a.bottom;
}

// One pass of the outside phase over every view v whose event is listed.
template <typename Outside>
void ViewPass(const Room* room, int32_t firstSubType, Outside&& outside) {
    uint64_t stamp = AdvanceStamp();
    if (!room->viewsEnabled) return;
    ObjectDeleteHold hold;
    for (int32_t v = 0; v < 8; ++v) {
        const RoomView& view = room->views[v];
        if (!view.visible) continue;
        Area area{double(view.xview), double(view.yview), double(view.xview) + view.wview,
                  double(view.yview) + view.hview};
        const ObjectEventObjects* list = ObjectLists_Get(EVENT_OTHER, firstSubType + v);
        for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
            GameObject* obj = Object_GetByIndex(list->objects[i]);
            if (obj == nullptr) continue;
            EventRun run(list->handlers[i].event, list->handlers[i].defining, EVENT_OTHER, firstSubType + v);
            VisitOwn(obj, stamp, [&](Instance* inst) {
                if (outside(inst, area)) run.Perform(inst, inst);
            });
        }
    }
}

// ---------------------------------------------------------------- collisions
void BackToPrevious(Instance* inst) {
    inst->SetPosition(inst->xprevious, inst->yprevious);
    inst->path_position = inst->path_positionprevious;
}

void MoveOn(Instance* inst) {
    if (g_RunLoopHooks.advancePath != nullptr) g_RunLoopHooks.advancePath(inst);
    inst->MoveByComponents();
}

void Collide(Instance* x, Instance* y) {
    if (x->solid || y->solid) {
        BackToPrevious(x);
        BackToPrevious(y);
    }
    PerformEvent(x, y, x->object_index, EVENT_COLLISION, y->object_index);
    PerformEvent(y, x, y->object_index, EVENT_COLLISION, x->object_index);
    if (x->solid || y->solid) {
        MoveOn(x);
        MoveOn(y);
        if (Instance_CollisionInstance(x, y, true)) {
            BackToPrevious(x);
            BackToPrevious(y);
        }
    }
}

// Below these counts every pair of the two objects' instances is tested.
constexpr int32_t kGridFromTesters = 4;
constexpr int32_t kGridFromMembers = 16;

void CollidePairwise(GameObject* a, GameObject* b, uint64_t stamp) {
    VisitOwn(a, stamp, [&](Instance* x) {
        VisitOwn(b, stamp, [&](Instance* y) {
            // An earlier handler may have deleted or deactivated either.
            if (!Visitable(x, stamp)) return;
            if (Instance_CollisionInstance(x, y, true)) Collide(x, y);
        });
    });
}

// The pairwise search with b's instances found through a grid: each x meets
// the same y in the same order. Only the handlers Collide runs change
// anything, so after each the boxes they marked dirty are loosened and the
// search for x goes on from that y with x's box as it is now.
void CollideByGrid(GameObject* a, GameObject* b, uint64_t stamp) {
    static std::vector<Instance*> members, changed;
    static std::vector<int32_t> candidates;
    // A grid for each object searched, kept from step to step: its members
    // that stand still stay where they were placed.
    static std::unordered_map<const GameObject*, InstanceBroadPhase> grids;
    InstanceBroadPhase& grid = grids[b];
    members.clear();
    for (ObjectInstanceNode* n = b->m_instances.first; n != nullptr; n = n->next) members.push_back(n->value);
    changed.clear();
    bool built = false;
    VisitOwn(a, stamp, [&](Instance* x) {
        if (!built) {
            grid.Refresh(members);
            Instance_SetBoxLog(&changed);
            built = true;
        }
        for (int32_t after = -1;;) {
            grid.Candidates(x->BoundingBox(), after, &candidates);
            int32_t hit = -1;
            for (int32_t place : candidates) {
                Instance* y = members[size_t(place)];
                if (!Visitable(y, stamp)) continue;
                if (!Visitable(x, stamp)) return;
                if (Instance_CollisionInstance(x, y, true)) {
                    Collide(x, y);
                    hit = place;
                    break;
                }
            }
            if (hit < 0) return;
            after = hit;
            grid.Loosen(changed);
            changed.clear();
            if (grid.LooseCount() > 64 + int32_t(members.size()) / 8) grid.Build(members);
        }
    });
    Instance_SetBoxLog(nullptr);
}

} // namespace

void Run_StepEvents(int32_t subType) { Raise(EVENT_STEP, subType); }

void Run_AlarmEvents() {
    uint64_t stamp = AdvanceStamp();
    ObjectDeleteHold hold;
    for (int32_t a = 0; a < INSTANCE_ALARM_COUNT; ++a) {
        const ObjectEventObjects* list = ObjectLists_Get(EVENT_ALARM, a);
        for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
            GameObject* obj = Object_GetByIndex(list->objects[i]);
            if (obj == nullptr) continue;
            EventRun run(list->handlers[i].event, list->handlers[i].defining, EVENT_ALARM, a);
            VisitOwn(obj, stamp, [&](Instance* inst) {
                if (inst->cold->alarm[a] < 0) return;
                if (--inst->cold->alarm[a] == 0) run.Perform(inst, inst);
            });
        }
    }
}

void Run_KeyboardEvents() {
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    for (int32_t k = 8; k < IO_KEY_COUNT; ++k) {
        bool pressed = IO_KeyPressed(k);
        if (IO_KeyDown(k) || pressed) {
            anyHeld = true;
            Raise(EVENT_KEYBOARD, k);
            if (pressed) {
                anyPressed = true;
                Raise(EVENT_KEYPRESS, k);
            }
        }
        if (IO_KeyReleased(k)) {
            anyReleased = true;
            Raise(EVENT_KEYRELEASE, k);
        }
    }
    Raise(EVENT_KEYBOARD, anyHeld ? 1 : 0);
    Raise(EVENT_KEYPRESS, anyPressed ? 1 : 0);
    Raise(EVENT_KEYRELEASE, anyReleased ? 1 : 0);
}

void Run_JoystickEvents() {
    if (g_RunEventHooks.readJoystick == nullptr) return;
    for (int32_t j = 1; j <= 2; ++j) {
        RunJoystickReading r;
        if (!g_RunEventHooks.readJoystick(j, &r)) continue;
        int32_t directions = j == 1 ? 16 : 31;
        int32_t buttons = j == 1 ? 20 : 35;
        if (r.x < 20000) RaiseEveryInstance(directions);
        if (r.x > 44000) RaiseEveryInstance(directions + 1);
        if (r.y < 20000) RaiseEveryInstance(directions + 2);
        if (r.y > 44000) RaiseEveryInstance(directions + 3);
        for (int32_t b = 1; b <= 8; ++b)
            if (r.buttons & (1u << (b - 1))) RaiseEveryInstance(buttons + b);
    }
}

void Run_MouseEvents() {
    if (g_RunEventHooks.windowVisible != nullptr && !g_RunEventHooks.windowVisible()) return;
    float previousX = s_mouseX, previousY = s_mouseY;
    if (g_RunEventHooks.mouseRoomPosition != nullptr) g_RunEventHooks.mouseRoomPosition(&s_mouseX, &s_mouseY);

    bool anyHeld = false;
    for (int32_t i = 1; i <= 3; ++i) {
        if (IO_MouseButtonDown(i, 0) || IO_MouseButtonPressed(i, 0)) {
            anyHeld = true;
            RaiseUnderMouse(i - 1);
            RaiseEveryInstance(49 + i);
        }
    }
    if (!anyHeld) RaiseUnderMouse(3);
    for (int32_t i = 1; i <= 3; ++i) {
        if (!IO_MouseButtonPressed(i, 0)) continue;
        RaiseUnderMouse(3 + i);
        RaiseEveryInstance(12);
        RaiseEveryInstance(52 + i);
    }
    for (int32_t i = 1; i <= 3; ++i) {
        if (!IO_MouseButtonReleased(i, 0)) continue;
        RaiseUnderMouse(6 + i);
        RaiseEveryInstance(13);
        RaiseEveryInstance(55 + i);
    }
    auto crossing = [&](int32_t subType, bool entering) {
        VisitListed(EVENT_MOUSE, subType, true, [&](EventRun& run, Instance* inst) {
            bool now = Instance_CollisionPoint(inst, s_mouseX, s_mouseY, true);
            bool before = Instance_CollisionPoint(inst, previousX, previousY, true);
            if (entering ? now && !before : before && !now) run.Perform(inst, inst);
        });
    };
    crossing(10, true);
    crossing(11, false);
    if (IO_MouseWheelUp(0)) RaiseEveryInstance(60);
    if (IO_MouseWheelDown(0)) RaiseEveryInstance(61);
}

void Run_OutsideEvents() {
    const Room* room = Run_CurrentRoom();
    if (room == nullptr) return;
    Area area{0, 0, double(room->width), double(room->height)};

    VisitListed(EVENT_OTHER, 0, false, [&](EventRun& run, Instance* inst) {
        if (Meets(inst, area)) {
            inst->outside_room = 0;
        } else if (!inst->outside_room) {
            inst->outside_room = 1;
            run.Perform(inst, inst);
        }
    });
    VisitListed(EVENT_OTHER, 1, false, [&](EventRun& run, Instance* inst) {
        if (!WhollyIn(inst, area)) run.Perform(inst, inst);
    });
    ViewPass(room, 40, [](Instance* inst, const Area& a) { return !Meets(inst, a); });
    ViewPass(room, 50, [](Instance* inst, const Area& a) { return !WhollyIn(inst, a); });
}

void Run_AsyncEvents() {
    const RunAsyncHooks& hooks = g_RunEventHooks.async;
    if (hooks.beforeDelivery != nullptr) hooks.beforeDelivery();
    if (hooks.deliverNext == nullptr) return;
    int32_t subType = 0;
    while (hooks.deliverNext(&subType)) {
        if (subType > 59) Run_OtherEvents(subType);
        if (hooks.afterDelivery != nullptr) hooks.afterDelivery();
    }
}

void Run_OtherEvents(int32_t subType) {
    bool async = (subType >= 60 && subType <= 64) || subType == 67 || (subType >= 69 && subType <= 71);
    if (async) Raise(EVENT_OTHER, subType);
}

void Run_CollisionEvents() {
    int32_t count = 0;
    const ObjectCollisionPair* pairs = ObjectLists_Pairs(&count);
    ObjectDeleteHold hold;
    for (int32_t p = 0; p < count; ++p) {
        uint64_t stamp = AdvanceStamp();
        GameObject* a = Object_GetByIndex(pairs[p].a);
        GameObject* b = Object_GetByIndex(pairs[p].b);
        if (a == nullptr || b == nullptr) continue;
        if (!s_collisionGrid || a->m_instances.Count() < kGridFromTesters || b->m_instances.Count() < kGridFromMembers)
            CollidePairwise(a, b, stamp);
        else
            CollideByGrid(a, b, stamp);
    }
}

void Run_UseCollisionGrid(bool use) { s_collisionGrid = use; }

void Run_Events_Reset() {
    g_RunEventHooks = {};
    s_collisionGrid = true;
    s_mouseX = s_mouseY = 0;
}
