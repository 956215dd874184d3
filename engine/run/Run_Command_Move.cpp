/*
 * Carries out movement, bounce and point-based commands on instances, plus the screen save
 * request. The movers turn a direction into a one-pixel step and probe for free space through a
 * shared test, whose `all` flag picks the kind of obstacle that counts. The point commands walk
 * the current room's active list and hand each instance hit to the destroy or change command. A
 * null instance is ignored throughout, and the movers then report nothing or false.
 */
#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

CommandScreenSaver g_CommandScreenSaver = nullptr;

namespace {
bool IsFree(Instance* inst, double x, double y, bool all) {
    return all ? Place_Empty(inst, x, y) : Place_Free(inst, x, y);
}

double Radians(double degrees) { return degrees * MOTION_PI / 180.0; }

// A maximum of zero or less means up to 1000 steps, while a positive one is rounded, so 0.4 gives
// no step at all.
int32_t StepCount(float maximum) {
    return maximum <= 0 ? 1000 : static_cast<int32_t>(std::nearbyint(static_cast<double>(maximum)));
}

void StepBy(Instance* inst, double dx, double dy) {
    inst->SetPosition(static_cast<float>(inst->x + dx), static_cast<float>(inst->y + dy));
}

// New position when the instance has left one end of a span moving outwards.
float Wrapped(float pos, float speed, float span, float size) {
    // The sign of the speed matters: with span 640 and size 32, -3 moving left becomes 669, which
    // is past the far end but stays there because the speed is still negative.
    if (speed < 0 && pos < 0) return span + pos + size;
    if (speed > 0 && pos >= span) return pos - span - size;
    return pos;
}

// The instances of the active list whose precise shape holds the point.
template <typename Visit>
void VisitAtPoint(float x, float y, Visit&& visit) {
    RoomInstances* room = Instance_CurrentRoom();
    if (room == nullptr) return;
    for (Instance* i = room->active.head; i != nullptr;) {
        // Taken before the visit, which may destroy or change the current instance.
        Instance* next = i->next;
        if (Instance_CollisionPoint(i, x, y, true)) visit(i);
        i = next;
    }
}
} // namespace

void Command_MoveWrap(Instance* inst, bool horizontal, bool vertical) {
    Room* room = Run_CurrentRoom();
    if (inst == nullptr || room == nullptr) return;
    // Without a sprite the size stays 0 and the instance wraps by its position alone.
    float w = 0, h = 0;
    if (CSprite* sprite = Sprite_Get(inst->sprite_index); sprite != nullptr) {
        w = static_cast<float>(sprite->GetWidth()) * inst->cold->image_xscale;
        h = static_cast<float>(sprite->GetHeight()) * inst->cold->image_yscale;
    }
    float x = inst->x, y = inst->y;
    if (horizontal) x = Wrapped(x, inst->hspeed, static_cast<float>(room->width), w);
    if (vertical) y = Wrapped(y, inst->vspeed, static_cast<float>(room->height), h);
    inst->SetPosition(x, y);
}

void Command_MoveContact(Instance* inst, float direction, float maximum, bool all) {
    if (inst == nullptr) return;
    // Room y grows downwards, hence the minus: direction 90 gives dy = -1.
    double dx = std::cos(Radians(direction)), dy = -std::sin(Radians(direction));
    if (!IsFree(inst, inst->x, inst->y, all)) return;
    for (int32_t n = StepCount(maximum); n > 0; --n) {
        // Probes before stepping, so the instance rests on the last free spot.
        if (!IsFree(inst, inst->x + dx, inst->y + dy, all)) break;
        StepBy(inst, dx, dy);
    }
}

bool Command_MoveOutside(Instance* inst, float direction, float maximum, bool all) {
    if (inst == nullptr) return false;
    double dx = std::cos(Radians(direction)), dy = -std::sin(Radians(direction));
    // Tests where the instance stands now, so one that is already free doesn't move.
    for (int32_t n = StepCount(maximum); n > 0 && !IsFree(inst, inst->x, inst->y, all); --n) StepBy(inst, dx, dy);
    return IsFree(inst, inst->x, inst->y, all);
}

void Command_MoveBounce(Instance* inst, bool advanced, bool all) {
    if (inst == nullptr) return;
    bool movedBack = false;
    if (!IsFree(inst, inst->x, inst->y, all)) {
        inst->SetPosition(inst->xprevious, inst->yprevious);
        movedBack = true;
    }
    double x = inst->x, y = inst->y;
    if (!advanced) {
        bool h = IsFree(inst, x + inst->hspeed, y, all);
        bool v = IsFree(inst, x, y + inst->vspeed, all);
        // Catches a corner hit, where each axis alone is free but the diagonal is blocked; both
        // speeds then turn round.
        bool both = IsFree(inst, x + inst->hspeed, y + inst->vspeed, all);
        if (!h) {
            Instance_SetHspeed(inst, -inst->hspeed);
            if (!v) Instance_SetVspeed(inst, -inst->vspeed);
        } else if (!v) {
            Instance_SetVspeed(inst, -inst->vspeed);
        } else if (!both) {
            Instance_SetHspeed(inst, -inst->hspeed);
            Instance_SetVspeed(inst, -inst->vspeed);
        }
        return;
    }
    double speed = inst->Speed();
    double t = std::nearbyint(inst->Direction() / 10.0) * 10.0;
    bool collided = false;
    // The first free angle from t + 10 * sign outwards, at most 35 tried.
    auto firstFree = [&](double sign) {
        double a = t;
        for (int32_t n = 0; n < 35; ++n) {
            a = t + sign * 10.0 * (n + 1);
            if (IsFree(inst, x + std::cos(Radians(a)) * speed, y - std::sin(Radians(a)) * speed, all)) return a;
            collided = true;
        }
        return a;
    };
    double a = firstFree(-1.0);
    double b = firstFree(1.0);
    // With no probe blocked and no step back, the heading is kept.
    if (!collided && !movedBack) return;
    // Mirrors the heading about the free angles on either side. Heading 320 onto a flat floor may
    // find 180 and 360, giving 180 + 360 + 180 - 320 = 400, the same heading as 40.
    Instance_SetDirection(inst, static_cast<float>(a + b + 180.0 - t));
}

void Command_PositionDestroy(float x, float y) {
    VisitAtPoint(x, y, [](Instance* inst) { Command_InstanceDestroy(inst); });
}

void Command_PositionChange(float x, float y, int32_t objectIndex, bool performEvents) {
    // Checked before the walk, so an unknown object changes no instance.
    if (!Object_Exists(objectIndex)) {
        Code_Error_Report((COMMAND_NO_OBJECT_CHANGE + std::to_string(objectIndex)).c_str(), false);
        return;
    }
    VisitAtPoint(x, y, [&](Instance* inst) { Command_InstanceChange(inst, objectIndex, performEvents); });
}

void Command_ScreenSave(const char* fileName) {
    if (fileName == nullptr || fileName[0] == 0) {
        Code_Error_Report(COMMAND_EMPTY_SCREEN_NAME, false);
        return;
    }
    if (g_CommandScreenSaver != nullptr) g_CommandScreenSaver(fileName);
}
