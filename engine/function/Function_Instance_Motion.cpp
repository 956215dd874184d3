/*
 * Gives scripts their calls for moving an instance, testing places, measuring distances, following
 * paths and planning motion on grids. The builtins mostly convert arguments and hand over to the
 * command, collision, motion, path and grid modules; random placement, wrapping, snapping tests
 * and distances are worked out here. A helper walks the instances a target stands for, and another
 * checks a path before a planner fills it. InitGameMotionFunctions adds the rows and is called by
 * InitGameFunctions ahead of the group's other rows.
 */
#include <cmath>

#include "base/Common.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Targets.h"
#include "function/Function_Instance.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Instance.h"
#include "motion/Motion_Potential.h"
#include "motion/Motion_Step.h"
#include "object/Object_Class.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"

using namespace game_detail;

namespace {
// Decides whether the bounding box can be used; must agree with the test in Outside of
// Function_Instance.cpp.
bool HasShape(const Instance* inst) { return inst->sprite_index >= 0 || inst->cold->mask_index >= 0; }

// low + a random integer below (high - low); then down to a multiple of snap.
float RandomCoordinate(int32_t low, int32_t high, double snap) {
    double c = double(low) + Random_Int(high - low);
    // Rounds down, not to the nearest: 77 with snap 32 gives 64, and -5 gives -32. A snap of 0 or
    // less leaves the coordinate as drawn.
    if (snap > 0) c = std::floor(c / snap) * snap;
    return static_cast<float>(c);
}

// Has no clamp, unlike Rounded, so the value must fit an int32_t.
int32_t RoundToInt(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// Wraps one coordinate past a margin around a span.
float WrapMargin(float pos, double span, double margin) {
    // The full cycle is the span plus both margins. With span 640 and margin 20, -25 becomes 655
    // and 661 becomes -19, while -20 and 660 stay. At most one cycle is added or taken off, so a
    // position several cycles away is not brought back in one call.
    double p = pos;
    if (p < -margin) p += span + 2 * margin;
    if (p > span + margin) p -= span + 2 * margin;
    return static_cast<float>(p);
}

bool Near(double value, double snap) {
    // No grid on this axis, so it counts as aligned; this also avoids dividing by 0.
    if (snap <= 0) return true;
    // Measures from the nearest multiple, so small errors on either side pass: with snap 32,
    // 64.0005 and 63.9995 are both near, and 65 is not.
    double r = value - std::round(value / snap) * snap;
    return std::fabs(r) < 0.001;
}

// Calls visit for the instances of a target. It may pass null, when other is missing or an id is
// unknown, so visit must cope with that. TARGET_SELF is not handled, which is why this takes no
// self.
template <typename Visit>
void VisitTarget(Instance* other, int32_t target, Visit&& visit) {
    if (target == TARGET_OTHER) {
        visit(other);
    } else if (target == TARGET_ALL) {
        RoomInstances* room = Instance_CurrentRoom();
        // Walks the active list alone, unlike the activation builtins, which also walk the
        // deactivated one.
        for (Instance* i = room != nullptr ? room->active.head : nullptr; i != nullptr; i = i->next) visit(i);
    } else if (target >= INSTANCE_FIRST_ID) {
        visit(Instance_FindById(target));
    } else if (GameObject* obj = Object_GetByIndex(target); target >= 0 && obj != nullptr) {
        for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next) visit(n->value);
    }
}

// Reports a missing path itself; callers then return without writing their result.
bool PathOk(int32_t path) {
    if (Path_Exists(path)) return true;
    ReportNoPath();
    return false;
}
} // namespace

// ---------------------------------------------------------------- motion

void game_detail::MoveRandom(Instance* self, double hsnap, double vsnap, int32_t tries) {
    Room* room = Run_CurrentRoom();
    if (self == nullptr || room == nullptr) return;
    // Without a shape the position itself is drawn from the whole room.
    int32_t x1 = 0, x2 = room->width, y1 = 0, y2 = room->height;
    if (HasShape(self)) {
        const int32_t* box = self->BoundingBox();
        // The range is for the position, not the box, so it is shifted by the distance between
        // them. With x 100, a box from 84 to 115 and a room 640 wide, it runs from 16 up to but
        // not including 625; at 624 the box ends at 639.
        x1 = RoundToInt(self->x - double(box[0]));
        x2 = RoundToInt(room->width + double(self->x) - box[2]);
        y1 = RoundToInt(self->y - double(box[1]));
        y2 = RoundToInt(room->height + double(self->y) - box[3]);
    }
    // When no try succeeds, or tries is 0, self stays where it was.
    for (int32_t i = 0; i < tries; ++i) {
        float x = RandomCoordinate(x1, x2, hsnap);
        float y = RandomCoordinate(y1, y2, vsnap);
        // Tests the snapped coordinates, which are the ones then set.
        if (Place_Free(self, x, y)) {
            self->SetPosition(x, y);
            return;
        }
    }
}

GAME_BUILTIN(F_MoveRandom) { MoveRandom(self, Real(args, 0), Real(args, 1), 100); }

GAME_BUILTIN(F_PlaceFree) { SetReal(result, Place_Free(self, Real(args, 0), Real(args, 1))); }
GAME_BUILTIN(F_PlaceEmpty) { SetReal(result, Place_Empty(self, Real(args, 0), Real(args, 1))); }

GAME_BUILTIN(F_PlaceMeeting) {
    int32_t target = Rounded(args, 2);
    // Place_Meeting is not given other, so both codes are turned into ids here; a missing instance
    // becomes TARGET_NOONE.
    if (target == TARGET_SELF) target = IdOf(self);
    else if (target == TARGET_OTHER) target = IdOf(other);
    SetReal(result, Place_Meeting(self, target, Real(args, 0), Real(args, 1)));
}

GAME_BUILTIN(F_PlaceSnapped) {
    // Both axes have to be aligned; a null self answers 0.
    SetReal(result, self != nullptr && Near(self->x, Real(args, 0)) && Near(self->y, Real(args, 1)));
}

GAME_BUILTIN(F_MoveSnap) {
    if (self != nullptr) Command_MoveSnap(self, float(Real(args, 0)), float(Real(args, 1)));
}

GAME_BUILTIN(F_MoveTowardsPoint) {
    if (self != nullptr) Command_MoveTowardsPoint(self, float(Real(args, 0)), float(Real(args, 1)), float(Real(args, 2)));
}

GAME_BUILTIN(F_MoveContact) {
    if (self == nullptr) return;
    float d = float(Real(args, 0));
    // If self is free where it stands it moves until contact; if it already overlaps it is moved
    // out instead. The false is what the _solid builtins below pass too.
    if (Place_Free(self, self->x, self->y)) Command_MoveContact(self, d, -1, false);
    else Command_MoveOutside(self, d, -1, false);
}

GAME_BUILTIN(F_MoveContactSolid) { Command_MoveContact(self, float(Real(args, 0)), float(Real(args, 1)), false); }
GAME_BUILTIN(F_MoveContactAll) { Command_MoveContact(self, float(Real(args, 0)), float(Real(args, 1)), true); }
GAME_BUILTIN(F_MoveOutsideSolid) { Command_MoveOutside(self, float(Real(args, 0)), float(Real(args, 1)), false); }
GAME_BUILTIN(F_MoveOutsideAll) { Command_MoveOutside(self, float(Real(args, 0)), float(Real(args, 1)), true); }
GAME_BUILTIN(F_MoveBounceSolid) { Command_MoveBounce(self, Flag(args, 0), false); }
GAME_BUILTIN(F_MoveBounceAll) { Command_MoveBounce(self, Flag(args, 0), true); }

GAME_BUILTIN(F_MoveWrap) {
    Room* room = Run_CurrentRoom();
    if (self == nullptr || room == nullptr) return;
    double margin = Real(args, 2);
    float x = self->x, y = self->y;
    // The two flags choose the axes on their own; an axis that is not chosen keeps its coordinate.
    if (Flag(args, 0)) x = WrapMargin(x, room->width, margin);
    if (Flag(args, 1)) y = WrapMargin(y, room->height, margin);
    self->SetPosition(x, y);
}

GAME_BUILTIN(F_MotionSet) {
    // Direction is set before speed, as in Direct_MotionSet.
    if (self == nullptr) return;
    Instance_SetDirection(self, float(Real(args, 0)));
    Instance_SetSpeed(self, float(Real(args, 1)));
}

GAME_BUILTIN(F_MotionAdd) {
    if (self != nullptr) Instance_AddMotion(self, float(Real(args, 0)), float(Real(args, 1)));
}

GAME_BUILTIN(F_DistanceToPoint) {
    if (self == nullptr) {
        SetReal(result, 0);
        return;
    }
    const int32_t* box = self->BoundingBox();
    double x = Real(args, 0), y = Real(args, 1);
    // The gap on an axis is 0 while the point lies within the box. With a box from 10 to 20, x =
    // 25 gives 5; with a dy of 12 the distance is 13. A point inside the box gives 0.
    double dx = x < box[0] ? box[0] - x : (x > box[2] ? x - box[2] : 0.0);
    double dy = y < box[1] ? box[1] - y : (y > box[3] ? y - box[3] : 0.0);
    SetReal(result, std::sqrt(dx * dx + dy * dy));
}

GAME_BUILTIN(F_DistanceToObject) {
    // Also the answer when no usable instance is found.
    double best = INSTANCE_FAR_DISTANCE;
    VisitTarget(other, Truncated(args, 0), [&](Instance* inst) {
        // The candidate goes first because Instance_BoxDistance screens its first argument: null,
        // deleted, deactivated or self itself give the far distance, which is not below best and
        // so is passed over.
        double d = Instance_BoxDistance(inst, self);
        if (d < best) best = d;
    });
    SetReal(result, best);
}

GAME_BUILTIN(F_PathStart) {
    if (self == nullptr) return;
    // The script's order differs from the call's: argument 2 goes last, and argument 3 is negated
    // on the way.
    Instance_StartPath(self, Rounded(args, 0), float(Real(args, 1)), 1.0f, 0.0f, !Flag(args, 3), Rounded(args, 2));
}

GAME_BUILTIN(F_PathEnd) {
    // A negative index means no path; the other path fields are left alone.
    if (self != nullptr) self->path_index = -1;
}

// ---------------------------------------------------------------- motion planning

GAME_BUILTIN(F_MpLinearStep) {
    // The plain planners aim at TARGET_ALL and let the script choose the last flag; the _object
    // forms take a target and fix that flag to true.
    SetReal(result, Motion_LinearStep(self, Real(args, 0), Real(args, 1), Real(args, 2), TARGET_ALL, Flag(args, 3)));
}
GAME_BUILTIN(F_MpLinearStepObject) {
    SetReal(result, Motion_LinearStep(self, Real(args, 0), Real(args, 1), Real(args, 2), Rounded(args, 3), true));
}
GAME_BUILTIN(F_MpPotentialStep) {
    SetReal(result, Motion_PotentialStep(self, Real(args, 0), Real(args, 1), Real(args, 2), TARGET_ALL, Flag(args, 3)));
}
GAME_BUILTIN(F_MpPotentialStepObject) {
    SetReal(result, Motion_PotentialStep(self, Real(args, 0), Real(args, 1), Real(args, 2), Rounded(args, 3), true));
}
GAME_BUILTIN(F_MpPotentialSettings) {
    Motion_PotentialSettings(Real(args, 0), Real(args, 1), Real(args, 2), Flag(args, 3));
}

GAME_BUILTIN(F_MpLinearPath) {
    int32_t path = Rounded(args, 0);
    // Checked before planning, so a planner is not started with a path that does not exist.
    if (!PathOk(path)) return;
    SetReal(result, Motion_LinearPath(self, path, Real(args, 1), Real(args, 2), Real(args, 3), TARGET_ALL, Flag(args, 4)));
}
GAME_BUILTIN(F_MpPotentialPath) {
    int32_t path = Rounded(args, 0);
    if (!PathOk(path)) return;
    // Takes one number more than the linear form, which moves the flag from argument 4 to 5.
    SetReal(result, Motion_PotentialPath(self, path, Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                         TARGET_ALL, Flag(args, 5)));
}
GAME_BUILTIN(F_MpLinearPathObject) {
    int32_t path = Rounded(args, 0);
    if (!PathOk(path)) return;
    SetReal(result,
            Motion_LinearPath(self, path, Real(args, 1), Real(args, 2), Real(args, 3), Rounded(args, 4), true));
}
GAME_BUILTIN(F_MpPotentialPathObject) {
    int32_t path = Rounded(args, 0);
    if (!PathOk(path)) return;
    SetReal(result, Motion_PotentialPath(self, path, Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                         Rounded(args, 5), true));
}

GAME_BUILTIN(F_MpGridCreate) {
    SetReal(result, Grid_Create(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2), Rounded(args, 3),
                                Rounded(args, 4), Rounded(args, 5)));
}
GAME_BUILTIN(F_MpGridDestroy) { Grid_Destroy(Rounded(args, 0)); }
GAME_BUILTIN(F_MpGridClearAll) { Grid_ClearAll(Rounded(args, 0)); }
GAME_BUILTIN(F_MpGridClearCell) { Grid_ClearCell(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2)); }
GAME_BUILTIN(F_MpGridClearRectangle) {
    // Rectangles keep their fractional coordinates, while the cell calls round theirs to whole
    // cell numbers.
    Grid_ClearRectangle(Rounded(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}
GAME_BUILTIN(F_MpGridAddCell) { Grid_AddCell(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2)); }
GAME_BUILTIN(F_MpGridAddRectangle) {
    Grid_AddRectangle(Rounded(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}

GAME_BUILTIN(F_MpGridAddInstances) {
    // The grid id is rounded but the target is truncated: 3.7 is grid 4, yet object 3.
    int32_t id = Rounded(args, 0), target = Truncated(args, 1);
    bool precise = Flag(args, 2);
    // VisitTarget has no case for self, so it is dealt with here.
    if (target == TARGET_SELF) {
        Grid_AddInstance(id, self, precise);
    } else if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        // An id is looked up here and not through VisitTarget, so that a missing or sleeping
        // instance is left out of the grid.
        if (inst != nullptr && inst->IsLive()) Grid_AddInstance(id, inst, precise);
    } else if (target == TARGET_OTHER || target == TARGET_ALL || target >= 0) {
        VisitTarget(other, target, [&](Instance* inst) { Grid_AddInstance(id, inst, precise); });
    }
}

GAME_BUILTIN(F_MpGridPath) {
    // The path is argument 1 here, since the grid id comes first; the other path planners take the
    // path as argument 0.
    int32_t path = Rounded(args, 1);
    if (!PathOk(path)) return;
    SetReal(result, Grid_Path(Rounded(args, 0), path, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5),
                              Flag(args, 6)));
}

GAME_BUILTIN(F_MpGridDraw) { Grid_Draw(Rounded(args, 0)); }

void InitGameMotionFunctions() {
    Code_Function_Add("move_random", F_MoveRandom, 2);
    Code_Function_Add("place_free", F_PlaceFree, 2);
    Code_Function_Add("place_empty", F_PlaceEmpty, 2);
    Code_Function_Add("place_meeting", F_PlaceMeeting, 3);
    Code_Function_Add("place_snapped", F_PlaceSnapped, 2);
    Code_Function_Add("move_snap", F_MoveSnap, 2);
    Code_Function_Add("move_towards_point", F_MoveTowardsPoint, 3);
    Code_Function_Add("move_contact", F_MoveContact, 1);
    Code_Function_Add("move_contact_solid", F_MoveContactSolid, 2);
    Code_Function_Add("move_contact_all", F_MoveContactAll, 2);
    Code_Function_Add("move_outside_solid", F_MoveOutsideSolid, 2);
    Code_Function_Add("move_outside_all", F_MoveOutsideAll, 2);
    // move_bounce is a second name for move_bounce_solid, so a change to that builtin affects
    // both.
    Code_Function_Add("move_bounce", F_MoveBounceSolid, 1);
    Code_Function_Add("move_bounce_solid", F_MoveBounceSolid, 1);
    Code_Function_Add("move_bounce_all", F_MoveBounceAll, 1);
    Code_Function_Add("move_wrap", F_MoveWrap, 3);
    Code_Function_Add("motion_set", F_MotionSet, 2);
    Code_Function_Add("motion_add", F_MotionAdd, 2);
    Code_Function_Add("distance_to_point", F_DistanceToPoint, 2);
    Code_Function_Add("distance_to_object", F_DistanceToObject, 1);
    Code_Function_Add("path_start", F_PathStart, 4);
    Code_Function_Add("path_end", F_PathEnd, 0);

    Code_Function_Add("mp_linear_step", F_MpLinearStep, 4);
    Code_Function_Add("mp_linear_step_object", F_MpLinearStepObject, 4);
    Code_Function_Add("mp_potential_step", F_MpPotentialStep, 4);
    Code_Function_Add("mp_potential_step_object", F_MpPotentialStepObject, 4);
    Code_Function_Add("mp_potential_settings", F_MpPotentialSettings, 4);
    Code_Function_Add("mp_linear_path", F_MpLinearPath, 5);
    Code_Function_Add("mp_potential_path", F_MpPotentialPath, 6);
    Code_Function_Add("mp_linear_path_object", F_MpLinearPathObject, 5);
    Code_Function_Add("mp_potential_path_object", F_MpPotentialPathObject, 6);
    Code_Function_Add("mp_grid_create", F_MpGridCreate, 6);
    Code_Function_Add("mp_grid_destroy", F_MpGridDestroy, 1);
    Code_Function_Add("mp_grid_clear_all", F_MpGridClearAll, 1);
    Code_Function_Add("mp_grid_clear_cell", F_MpGridClearCell, 3);
    Code_Function_Add("mp_grid_clear_rectangle", F_MpGridClearRectangle, 5);
    Code_Function_Add("mp_grid_add_cell", F_MpGridAddCell, 3);
    Code_Function_Add("mp_grid_add_rectangle", F_MpGridAddRectangle, 5);
    Code_Function_Add("mp_grid_add_instances", F_MpGridAddInstances, 3);
    Code_Function_Add("mp_grid_path", F_MpGridPath, 7);
    Code_Function_Add("mp_grid_draw", F_MpGridDraw, 1);
}
