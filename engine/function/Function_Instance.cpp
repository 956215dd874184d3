/*
 * Gives scripts their calls for finding, creating, copying, changing and (de)activating instances,
 * and for rooms, saving and transitions. A builtin reads its arguments through the game_detail
 * helpers, passes the work to the collision, command or room modules, or to a hook in
 * g_GameFunctionHooks, and writes any answer with SetReal. The helpers also serve the motion half
 * of the group. The Direct_ functions at the end offer some of the same operations with typed
 * arguments, sharing code with the builtins so that both answer alike.
 */
#include "function/Function_Instance.h"

#include <cmath>

#include "base/Common.h"
#include "code/Code_Direct.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Targets.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Class.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "runner/Runner_RoomOrder.h"

// Starts with null hooks, so a hook has to be tested before it is called.
GameFunctionHooks g_GameFunctionHooks = {};

void Function_Instance_ResetHooks() { g_GameFunctionHooks = {}; }

namespace game_detail {

// The result must hold a valid Value on entry, because its old content is freed while kind and ref
// still describe it. Clearing ref then keeps the freed content from being reached through the new
// real.
void SetReal(Value* result, double x) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// Reads the real field whatever the argument's kind, and without looking at argc. A builtin that
// may get strings or a varying count has to check first, as F_InstanceCreate and OneReal do.
double Real(const Value* args, int32_t i) { return args[i].real; }

namespace {
// Converts without undefined behaviour: casting a double outside the int32_t range is undefined in
// C++, so such values are clamped and NaN becomes 0. For example 3e9 gives INT32_MAX.
int32_t ToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
}
} // namespace

// 2.5 gives 2, 3.5 gives 4 and 3.7 gives 4. Which of Rounded and Truncated a builtin uses decides
// what a fractional index selects, so they are not interchangeable.
int32_t Rounded(const Value* args, int32_t i) { return ToInt(std::nearbyint(args[i].real)); }
// 3.7 gives 3 and -3.7 gives -3.
int32_t Truncated(const Value* args, int32_t i) { return ToInt(std::trunc(args[i].real)); }
// Negative numbers and NaN count as false.
bool Flag(const Value* args, int32_t i) { return args[i].real >= 0.5; }
int32_t IdOf(const Instance* inst) { return inst != nullptr ? inst->id : TARGET_NOONE; }
void ReportNoPath() { Code_Error_Report(FUNCTION_NO_PATH, false); }

} // namespace game_detail

using namespace game_detail;

double Instance_BoxDistance(Instance* a, Instance* b) {
    // The deleted and deactivated tests apply to a alone, so the order of the arguments matters:
    // the candidate goes first and the instance measured from second.
    if (a == nullptr || a == b || a->marked_deleted || a->deactivated || b == nullptr) return INSTANCE_FAR_DISTANCE;
    const int32_t* p = a->BoundingBox();
    const int32_t* q = b->BoundingBox();
    // The box is left, top, right, bottom. The gap on an axis is 0 where the boxes overlap; its
    // sign may be negative but is lost in the square. With a's right at 10 and b's left at 13, dx
    // is -3; with a dy of 4 the distance is 5.
    double dx = p[2] < q[0] ? double(p[2]) - q[0] : (q[2] < p[0] ? double(p[0]) - q[2] : 0.0);
    double dy = p[3] < q[1] ? double(p[3]) - q[1] : (q[3] < p[1] ? double(p[1]) - q[3] : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

namespace {
// Every instance of the room, active list first, then the deactivated one;
// the walk may change flags but not the lists.
template <typename Visit>
void VisitBothLists(Visit&& visit) {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    // next is read after the visit, so a visit that moved the instance to the other list would
    // carry the walk over there. As flags can change before the lists do, callers judge an
    // instance by its flags and not by the list it is on.
    for (Instance* i = room->active.head; i != nullptr; i = i->next) visit(i);
    for (Instance* i = room->deactivated.head; i != nullptr; i = i->next) visit(i);
}

// Outside the region left..right, top..bottom: by the box when the instance
// has a shape, else by its position.
bool Outside(Instance* inst, double left, double top, double right, double bottom) {
    // A mask of its own is enough to give an instance a shape, even without a sprite.
    if (inst->sprite_index >= 0 || inst->cold->mask_index >= 0) {
        const int32_t* b = inst->BoundingBox();
        // The comparisons are strict, so a box that touches the edge is not outside: with right at
        // 100, a box starting at 100 still counts as in the region, and one starting at 101 does
        // not.
        return left > b[2] || b[0] > right || top > b[3] || b[1] > bottom;
    }
    return inst->x < left || inst->x > right || inst->y < top || inst->y > bottom;
}

// The instances target selects for (de)activation among those that pass.
template <typename Pass, typename Change>
void SelectForActivation(Instance* self, Instance* other, int32_t target, Pass&& pass, Change&& change) {
    // For self and other, change is applied without asking pass. F_InstanceActivateObject handles
    // these two itself for that reason, to leave out deleted instances.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        Instance* inst = target == TARGET_SELF ? self : other;
        if (inst != nullptr) change(inst);
        return;
    }
    if (target == TARGET_ALL) {
        VisitBothLists([&](Instance* i) { if (pass(i)) change(i); });
        return;
    }
    // Numbers from INSTANCE_FIRST_ID up are instance ids; those from 0 up to it are object
    // indices.
    if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        if (inst != nullptr && pass(inst)) change(inst);
        return;
    }
    // The remaining negative codes, such as TARGET_NOONE, select nothing.
    if (target < 0) return;
    VisitBothLists([&](Instance* i) {
        GameObject* object = i->cold->object;
        // The instance's own index is compared first, so it can match even with a null object
        // pointer; descendants are found through the object's ancestors.
        if (pass(i) && (i->object_index == target || (object != nullptr && object->HasAncestor(target)))) change(i);
    });
}

bool Live(Instance* i) { return i->IsLive(); }
// Leaves out deleted instances, so that activation does not wake them.
bool Sleeping(Instance* i) { return i->deactivated && !i->marked_deleted; }
void Deactivate(Instance* i) { Instance_SetDeactivated(i, true); }
void Activate(Instance* i) { Instance_SetDeactivated(i, false); }

bool AnyString(int32_t argc, const Value* args) {
    for (int32_t i = 0; i < argc; ++i)
        if (args[i].IsString()) return true;
    return false;
}

// A failed creation answers -1, not the TARGET_NOONE that the finding builtins give.
int32_t CreateId(float x, float y, int32_t object) {
    Instance* inst = Command_InstanceCreate(object, x, y);
    return inst != nullptr ? inst->id : -1;
}
} // namespace

// ---------------------------------------------------------------- instances and collisions

GAME_BUILTIN(F_CollisionPoint) {
    // The collision builtins round their target, while instance_position and its neighbours
    // truncate it: 3.7 means object 4 here and object 3 there.
    SetReal(result, IdOf(Collision_FindPoint(self, Real(args, 0), Real(args, 1), Rounded(args, 2), Flag(args, 3),
                                             Flag(args, 4))));
}
GAME_BUILTIN(F_CollisionRectangle) {
    SetReal(result, IdOf(Collision_FindRectangle(self, Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3),
                                                 Rounded(args, 4), Flag(args, 5), Flag(args, 6))));
}
GAME_BUILTIN(F_CollisionCircle) {
    // A circle is searched as the ellipse that fills its square: centre 50, 40 with radius 10
    // becomes 40, 30 to 60, 50.
    double x = Real(args, 0), y = Real(args, 1), r = Real(args, 2);
    SetReal(result,
            IdOf(Collision_FindEllipse(self, x - r, y - r, x + r, y + r, Rounded(args, 3), Flag(args, 4), Flag(args, 5))));
}
GAME_BUILTIN(F_CollisionEllipse) {
    SetReal(result, IdOf(Collision_FindEllipse(self, Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3),
                                               Rounded(args, 4), Flag(args, 5), Flag(args, 6))));
}
GAME_BUILTIN(F_CollisionLine) {
    SetReal(result, IdOf(Collision_FindLine(self, Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3),
                                            Rounded(args, 4), Flag(args, 5), Flag(args, 6))));
}

GAME_BUILTIN(F_InstanceFind) {
    // n counts from 0 and is used up as live instances go by.
    int32_t target = Truncated(args, 0), n = Truncated(args, 1);
    Instance* found = nullptr;
    // Returns true while the walk should go on. With n = 1 the first live instance lowers n to 0
    // and the second is taken. Instances that are not live do not use up n, because IsLive is
    // tested first. A negative n is already past 0, so nothing is found.
    auto nth = [&](Instance* inst) {
        if (inst->IsLive() && n-- == 0) found = inst;
        return found == nullptr;
    };
    if (target == TARGET_ALL) {
        RoomInstances* room = Instance_CurrentRoom();
        for (Instance* i = room != nullptr ? room->active.head : nullptr; i != nullptr && nth(i); i = i->next) {}
    } else if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        // An id names a single instance, so just n = 0 can find it.
        if (n == 0 && inst != nullptr && inst->IsLive()) found = inst;
    } else if (GameObject* obj = target >= 0 ? Object_GetByIndex(target) : nullptr; obj != nullptr) {
        // Walks the object's family list instead of the room, with the same counting.
        for (ObjectInstanceNode* o = obj->m_familyInstances.first; o != nullptr && nth(o->value); o = o->next) {}
    }
    SetReal(result, IdOf(found));
}

GAME_BUILTIN(F_InstanceExists) { SetReal(result, Instance_Exists(self, other, Truncated(args, 0))); }

// Goes through the typed entry, so both forms treat self and other the same way.
GAME_BUILTIN(F_InstanceNumber) { SetReal(result, Direct_InstanceNumber(self, other, Rounded(args, 0))); }

GAME_BUILTIN(F_InstancePosition) {
    SetReal(result, IdOf(Instance_AtPosition(Real(args, 0), Real(args, 1), Truncated(args, 2))));
}
GAME_BUILTIN(F_InstanceNearest) {
    SetReal(result, IdOf(Instance_Nearest(float(Real(args, 0)), float(Real(args, 1)), Truncated(args, 2))));
}
GAME_BUILTIN(F_InstanceFurthest) {
    SetReal(result, IdOf(Instance_Furthest(float(Real(args, 0)), float(Real(args, 1)), Truncated(args, 2))));
}
GAME_BUILTIN(F_InstancePlace) {
    SetReal(result, IdOf(Instance_Place(self, Real(args, 0), Real(args, 1), Truncated(args, 2))));
}

GAME_BUILTIN(F_InstanceCreate) {
    // Checked before the arguments are read, because Real would take the real field of a string as
    // a number. Nothing is created in that case.
    if (AnyString(argc, args)) {
        Code_Error_Report(FUNCTION_CREATE_ILLEGAL_TYPE, false);
        SetReal(result, -1);
        return;
    }
    SetReal(result, CreateId(float(Real(args, 0)), float(Real(args, 1)), Truncated(args, 2)));
}

GAME_BUILTIN(F_InstanceCopy) {
    RoomInstances* room = Instance_CurrentRoom();
    if (self == nullptr || room == nullptr) {
        SetReal(result, TARGET_NOONE);
        return;
    }
    // The copy is first added as an ordinary new instance of the same object, which gives it an id
    // of its own.
    Instance* copy = Room_AddInstance(room, self->x, self->y, self->object_index);
    int32_t id = copy->id;
    copy->CopyFrom(*self, true);
    // Puts the new id back after CopyFrom, so that the copy cannot end up sharing the id of self.
    copy->id = id;
    // Without the flag no create event runs, and created stays as CopyFrom left it.
    if (Flag(args, 0)) {
        g_CommandEventHooks.performEvent(copy, copy, COMMAND_EVENT_CREATE, 0);
        copy->created = 1;
    }
    SetReal(result, id);
}

GAME_BUILTIN(F_InstanceChange) { Command_InstanceChange(self, Truncated(args, 0), Flag(args, 1)); }
GAME_BUILTIN(F_InstanceDestroy) { Command_InstanceDestroy(self); }
GAME_BUILTIN(F_InstanceSprite) { Command_InstanceSetSprite(self, Truncated(args, 0)); }

// Empty is the negation of meeting anything, so the two builtins cannot disagree about a point.
GAME_BUILTIN(F_PositionEmpty) { SetReal(result, !Position_Meeting(Real(args, 0), Real(args, 1), TARGET_ALL)); }

GAME_BUILTIN(F_PositionMeeting) {
    int32_t target = Truncated(args, 2);
    // Position_Meeting is given neither self nor other, so these codes are turned into instance
    // ids first; a missing instance becomes TARGET_NOONE.
    if (target == TARGET_SELF) target = IdOf(self);
    else if (target == TARGET_OTHER) target = IdOf(other);
    SetReal(result, Position_Meeting(Real(args, 0), Real(args, 1), target));
}

GAME_BUILTIN(F_PositionDestroy) { Command_PositionDestroy(float(Real(args, 0)), float(Real(args, 1))); }
GAME_BUILTIN(F_PositionChange) {
    Command_PositionChange(float(Real(args, 0)), float(Real(args, 1)), Truncated(args, 2), Flag(args, 3));
}

// ---------------------------------------------------------------- activation

GAME_BUILTIN(F_InstanceDeactivateAll) {
    VisitBothLists([](Instance* i) { if (i->IsLive()) Deactivate(i); });
    // Runs after the walk, which has put self to sleep along with the rest; the other way round
    // self would stay deactivated. A self that was already asleep before the call is woken too.
    if (Flag(args, 0) && self != nullptr && !self->marked_deleted) Activate(self);
}

GAME_BUILTIN(F_InstanceDeactivateObject) { SelectForActivation(self, other, Rounded(args, 0), Live, Deactivate); }

GAME_BUILTIN(F_InstanceDeactivateRegion) {
    double left = Real(args, 0), top = Real(args, 1);
    // The script gives a width and height; the test needs edges. Left 100 and width 50 give right
    // 150.
    double right = left + Real(args, 2), bottom = top + Real(args, 3);
    bool inside = Flag(args, 4);
    VisitBothLists([&](Instance* i) {
        // With inside set, an instance in the region has Outside false, which differs from true,
        // so it is deactivated. With inside clear, the instances outside the region are the ones
        // that go.
        if (i->IsLive() && Outside(i, left, top, right, bottom) != inside) Deactivate(i);
    });
    // As in F_InstanceDeactivateAll, self is brought back last.
    if (Flag(args, 5) && self != nullptr && !self->marked_deleted) Activate(self);
}

GAME_BUILTIN(F_InstanceActivateAll) {
    VisitBothLists([](Instance* i) { if (Sleeping(i)) Activate(i); });
}

GAME_BUILTIN(F_InstanceActivateObject) {
    int32_t target = Rounded(args, 0);
    // Handled here because SelectForActivation would not test marked_deleted for these two. They
    // need not be deactivated beforehand.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        Instance* inst = target == TARGET_SELF ? self : other;
        if (inst != nullptr && !inst->marked_deleted) Activate(inst);
        return;
    }
    SelectForActivation(self, other, target, Sleeping, Activate);
}

GAME_BUILTIN(F_InstanceActivateRegion) {
    double left = Real(args, 0), top = Real(args, 1);
    double right = left + Real(args, 2), bottom = top + Real(args, 3);
    bool inside = Flag(args, 4);
    VisitBothLists([&](Instance* i) {
        // The same comparison as for deactivating, but over sleeping instances; self gets no
        // special treatment.
        if (Sleeping(i) && Outside(i, left, top, right, bottom) != inside) Activate(i);
    });
}

// ---------------------------------------------------------------- rooms, game, saving and time

GAME_BUILTIN(F_RoomGoto) { Command_RoomGoto(Rounded(args, 0)); }
GAME_BUILTIN(F_RoomGotoPrevious) { Command_RoomGotoPrevious(); }
GAME_BUILTIN(F_RoomGotoNext) { Command_RoomGotoNext(); }

GAME_BUILTIN(F_RoomPrevious) {
    int32_t room = Rounded(args, 0);
    // An unknown room answers -1 without asking the room order.
    SetReal(result, Room_Exists(room) ? RoomOrder_Previous(room) : -1);
}
GAME_BUILTIN(F_RoomNext) {
    int32_t room = Rounded(args, 0);
    SetReal(result, Room_Exists(room) ? RoomOrder_Next(room) : -1);
}

GAME_BUILTIN(F_RoomRestart) { Command_RoomRestart(); }
GAME_BUILTIN(F_GameEnd) { Command_GameEnd(); }
GAME_BUILTIN(F_GameRestart) { Command_GameRestart(); }

namespace {
// The four load and save builtins are registered for any number of arguments, so they check count
// and kind themselves. A call that does not fit is ignored without a report.
bool OneString(int32_t argc, const Value* args) { return argc == 1 && args[0].IsString() && args[0].Str() != nullptr; }
bool OneReal(int32_t argc, const Value* args) { return argc == 1 && args[0].IsReal(); }
} // namespace

GAME_BUILTIN(F_GameLoad) {
    if (OneString(argc, args) && g_GameFunctionHooks.loadFile != nullptr) g_GameFunctionHooks.loadFile(args[0].Str());
    // The answer is -1 whether or not a hook was called, so a script cannot tell success from it.
    SetReal(result, -1);
}
GAME_BUILTIN(F_GameSave) {
    if (OneString(argc, args) && g_GameFunctionHooks.saveFile != nullptr) g_GameFunctionHooks.saveFile(args[0].Str());
    SetReal(result, -1);
}
GAME_BUILTIN(F_GameSaveBuffer) {
    if (OneReal(argc, args) && g_GameFunctionHooks.saveBuffer != nullptr) g_GameFunctionHooks.saveBuffer(Rounded(args, 0));
    SetReal(result, -1);
}
GAME_BUILTIN(F_GameLoadBuffer) {
    if (OneReal(argc, args) && g_GameFunctionHooks.loadBuffer != nullptr) g_GameFunctionHooks.loadBuffer(Rounded(args, 0));
    SetReal(result, -1);
}

GAME_BUILTIN(F_TransitionDefine) {
    // A second argument that is not a string, or holds a null one, is passed on as an empty name,
    // so the hook does not get a null pointer.
    const char* name = args[1].IsString() && args[1].Str() != nullptr ? args[1].Str() : "";
    bool ok = g_GameFunctionHooks.transitionDefine != nullptr &&
              g_GameFunctionHooks.transitionDefine(Rounded(args, 0), name);
    SetReal(result, ok);
}
GAME_BUILTIN(F_TransitionExists) {
    bool ok = g_GameFunctionHooks.transitionExists != nullptr && g_GameFunctionHooks.transitionExists(Rounded(args, 0));
    SetReal(result, ok);
}

// Rounds after scaling by 1000, so fractions of the argument count: 1.5 becomes 1500.
GAME_BUILTIN(F_Sleep) { Timing_Wait(static_cast<int64_t>(std::nearbyint(Real(args, 0) * 1000.0))); }

void InitGameFunctions() {
    // The motion rows come first and belong to the fixed order; moving this call would shift the
    // rows below.
    InitGameMotionFunctions();

    Code_Function_Add("collision_point", F_CollisionPoint, 5);
    Code_Function_Add("collision_rectangle", F_CollisionRectangle, 7);
    Code_Function_Add("collision_circle", F_CollisionCircle, 6);
    Code_Function_Add("collision_ellipse", F_CollisionEllipse, 7);
    Code_Function_Add("collision_line", F_CollisionLine, 7);
    Code_Function_Add("instance_find", F_InstanceFind, 2);
    Code_Function_Add("instance_exists", F_InstanceExists, 1);
    Code_Function_Add("instance_number", F_InstanceNumber, 1);
    Code_Function_Add("instance_position", F_InstancePosition, 3);
    Code_Function_Add("instance_nearest", F_InstanceNearest, 3);
    Code_Function_Add("instance_furthest", F_InstanceFurthest, 3);
    Code_Function_Add("instance_place", F_InstancePlace, 3);
    Code_Function_Add("instance_create", F_InstanceCreate, 3);
    Code_Function_Add("instance_copy", F_InstanceCopy, 1);
    Code_Function_Add("instance_change", F_InstanceChange, 2);
    Code_Function_Add("instance_destroy", F_InstanceDestroy, 0);
    Code_Function_Add("instance_sprite", F_InstanceSprite, 1);
    Code_Function_Add("position_empty", F_PositionEmpty, 2);
    Code_Function_Add("position_meeting", F_PositionMeeting, 3);
    Code_Function_Add("position_destroy", F_PositionDestroy, 2);
    Code_Function_Add("position_change", F_PositionChange, 4);

    Code_Function_Add("instance_deactivate_all", F_InstanceDeactivateAll, 1);
    Code_Function_Add("instance_deactivate_object", F_InstanceDeactivateObject, 1);
    Code_Function_Add("instance_deactivate_region", F_InstanceDeactivateRegion, 6);
    Code_Function_Add("instance_activate_all", F_InstanceActivateAll, 0);
    Code_Function_Add("instance_activate_object", F_InstanceActivateObject, 1);
    Code_Function_Add("instance_activate_region", F_InstanceActivateRegion, 5);

    Code_Function_Add("room_goto", F_RoomGoto, 1);
    Code_Function_Add("room_goto_previous", F_RoomGotoPrevious, 0);
    Code_Function_Add("room_goto_next", F_RoomGotoNext, 0);
    Code_Function_Add("room_previous", F_RoomPrevious, 1);
    Code_Function_Add("room_next", F_RoomNext, 1);
    Code_Function_Add("room_restart", F_RoomRestart, 0);
    Code_Function_Add("game_end", F_GameEnd, 0);
    Code_Function_Add("game_restart", F_GameRestart, 0);
    // These four take any count, because OneString and OneReal do the checking.
    Code_Function_Add("game_load", F_GameLoad, FUNCTION_ARGS_ANY);
    Code_Function_Add("game_save", F_GameSave, FUNCTION_ARGS_ANY);
    Code_Function_Add("game_save_buffer", F_GameSaveBuffer, FUNCTION_ARGS_ANY);
    Code_Function_Add("game_load_buffer", F_GameLoadBuffer, FUNCTION_ARGS_ANY);
    Code_Function_Add("transition_define", F_TransitionDefine, 2);
    Code_Function_Add("transition_exists", F_TransitionExists, 1);
    Code_Function_Add("sleep", F_Sleep, 1);
}

// ---------------------------------------------------------------- compiled-code entries

int32_t Direct_InstanceCreate(float x, float y, int32_t objectIndex) { return CreateId(x, y, objectIndex); }

void Direct_InstanceDestroy(Instance* self) { Command_InstanceDestroy(self); }

bool Direct_InstanceExists(Instance* self, Instance* other, int32_t target) {
    return Instance_Exists(self, other, target);
}

int32_t Direct_InstanceNumber(Instance* self, Instance* other, int32_t target) {
    // Answered here because Command_InstanceNumber gets just the target and could not tell who
    // self and other are. The count is 1 for a live instance, and 0 for a missing one or one that
    // is not live.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        Instance* inst = target == TARGET_SELF ? self : other;
        return inst != nullptr && inst->IsLive() ? 1 : 0;
    }
    return Command_InstanceNumber(target);
}

// Makes the same two calls in the same order as F_MotionSet; keep them alike so both forms of
// motion_set behave the same.
void Direct_MotionSet(Instance* self, float direction, float speed) {
    if (self == nullptr) return;
    Instance_SetDirection(self, direction);
    Instance_SetSpeed(self, speed);
}

void Direct_MoveSnap(Instance* self, float hsnap, float vsnap) {
    if (self != nullptr) Command_MoveSnap(self, hsnap, vsnap);
}

void Direct_GameEnd() { Command_GameEnd(); }
