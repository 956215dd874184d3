/*
 * Turns friction, gravity and paths into an instance's speeds and place. Instance_StartPath checks
 * the path and fills the path fields; Instance_StepPath reads them on later steps, advances a
 * position that runs from 0 to 1 along the path, and hands a passed end to AtEnd, which may end
 * the path, wrap, shift the origin or turn back. The place on the path is measured from its first
 * point, turned and scaled by Orient, then added to the origin.
 */
#include "motion/Motion_Step.h"

#include <cmath>

#include "motion/Motion_Instance.h"
#include "object/Object_Instance.h"
#include "path/CPath.h"
#include "path/Path_Main.h"

namespace {

double Radians(double degrees) { return degrees * MOTION_PI / 180.0; }

// (dx, dy) turned by the path orientation and scaled by the path scale.
void Orient(const Instance* inst, double dx, double dy, double* ox, double* oy) {
    // With orientation 90 and scale 2, the offset (10, 0) becomes (0, -20): a quarter turn points
    // up, as y grows downwards.
    double th = Radians(inst->cold->path_orientation);
    double c = std::cos(th), s = std::sin(th), scale = inst->cold->path_scale;
    *ox = scale * (dx * c + dy * s);
    *oy = scale * (dy * c - dx * s);
}

// The position after an end of the path was passed, by the end action.
float AtEnd(Instance* inst, const CPath* path, float position) {
    switch (inst->cold->path_endaction) {
    case PATH_END_STOP:
        // With path speed 0 a position resting on an end is no arrival, so the path stays
        // attached.
        if (inst->cold->path_speed == 0) return position;
        inst->path_index = -1;
        return 1.0f;
    case PATH_END_RESTART:
        return position < 0 ? position + 1.0f : position - 1.0f;
    case PATH_END_CONTINUE: {
        PathPoint first = path->GetPosition(0), last = path->GetPosition(1);
        double ox, oy;
        // The next lap begins where this one ended: for a path from (0, 0) to (100, 0), unturned
        // and unscaled, 1.25 moves the origin by (100, 0) and gives 0.25.
        Orient(inst, double(last.x) - first.x, double(last.y) - first.y, &ox, &oy);
        double sign = position >= 0 ? 1.0 : -1.0;
        inst->cold->path_xorigin = static_cast<float>(inst->cold->path_xorigin + sign * ox);
        inst->cold->path_yorigin = static_cast<float>(inst->cold->path_yorigin + sign * oy);
        return position >= 0 ? position - 1.0f : position + 1.0f;
    }
    case PATH_END_REVERSE:
        if (position < 0) {
            // The sign is set, not flipped: -0.25 becomes 0.25 going forwards, and 1.25 becomes
            // 0.75 going backwards.
            inst->cold->path_speed = std::fabs(inst->cold->path_speed);
            return -position;
        }
        inst->cold->path_speed = -std::fabs(inst->cold->path_speed);
        return 2.0f - position;
    default:
        inst->path_index = -1;
        return 1.0f;
    }
}

} // namespace

void Instance_AddMotion(Instance* inst, float direction, float amount) {
    double c, s;
    Motion_CosSin(direction, &c, &s);
    Instance_AddComponents(inst, c, s, amount);
}

void Instance_ApplyFrictionGravity(Instance* inst) {
    if (inst->friction != 0) {
        float speed = inst->Speed();
        // Friction pulls towards 0 from either side: 2 with friction 0.5 gives 1.5, while 0.3
        // would give -0.2 and so stops.
        float n = speed > 0 ? speed - inst->friction : speed + inst->friction;
        if ((speed > 0 && n < 0) || (speed < 0 && n > 0)) {
            inst->StoreSpeed(0);
            Instance_ComputeHVSpeed(inst);
        } else if (speed != 0 && n != speed) {
            inst->StoreSpeed(n);
            Instance_ComputeHVSpeed(inst);
        }
    }
    if (inst->gravity != 0) Instance_AddMotion(inst, inst->gravity_direction, inst->gravity);
}

void Instance_StartPath(Instance* inst, int32_t path, float speed, float scale, float orientation, bool relative,
                        int32_t endAction) {
    inst->path_index = path;
    if (path < 0) return;
    const CPath* p = Path_Get(path);
    // Written as a negation so a NaN length fails too; Instance_StepPath divides by the length.
    if (p == nullptr || !(p->GetLength() > 0)) {
        inst->path_index = -1;
        return;
    }
    inst->cold->path_speed = speed;
    float start = speed >= 0 ? 0.0f : 1.0f;
    inst->path_position = inst->path_positionprevious = start;
    inst->cold->path_scale = scale;
    if (scale < 0) {
        inst->path_index = -1;
        return;
    }
    inst->cold->path_orientation = orientation;
    inst->cold->path_endaction = endAction;
    if (!relative) {
        PathPoint at = p->GetPosition(start);
        inst->SetPosition(at.x, at.y);
    }
    inst->cold->path_xorigin = inst->x;
    inst->cold->path_yorigin = inst->y;
}

bool Instance_StepPath(Instance* inst) {
    if (inst->path_index < 0) return false;
    const CPath* path = Path_Get(inst->path_index);
    if (path == nullptr || path->GetLength() == 0) return false;

    double v = path->GetSpeed(inst->path_position);
    // Path speed 4 with a point speed of 100 and length 200 gives 0.02 a step; scale 2 halves it,
    // as the scaled path is twice as long.
    double advance = double(inst->cold->path_speed) * v / (100.0 * double(inst->cold->path_scale)) / double(path->GetLength());
    float position = inst->path_position;
    // A scale of 0 with no path speed gives no number; the instance stays put
    // on the path rather than taking a position of NaN.
    if (!std::isnan(advance)) position = static_cast<float>(double(position) + advance);

    bool ended = false;
    if (position >= 1 || position <= 0) {
        ended = inst->cold->path_speed != 0;
        position = AtEnd(inst, path, position);
    }
    inst->path_position = position;

    PathPoint first = path->GetPosition(0), at = path->GetPosition(position);
    double ox, oy;
    Orient(inst, double(at.x) - first.x, double(at.y) - first.y, &ox, &oy);
    float tx = static_cast<float>(inst->cold->path_xorigin + ox);
    float ty = static_cast<float>(inst->cold->path_yorigin + oy);

    // The move is passed through hspeed and vspeed so the direction follows it; speed is then
    // zeroed because x and y are written here, and the run loop would otherwise add the move
    // again.
    Instance_SetHspeed(inst, static_cast<float>(double(tx) - inst->x));
    Instance_SetVspeed(inst, static_cast<float>(double(ty) - inst->y));
    // A move below the snapping tolerance reads speed 0 yet keeps its hspeed
    // or vspeed, which would carry the instance on once the path has ended.
    if (inst->Speed() != 0 || inst->hspeed != 0 || inst->vspeed != 0) {
        inst->StoreSpeed(0);
        Instance_ComputeHVSpeed(inst);
    }
    if (tx != inst->x || ty != inst->y) {
        inst->x = tx;
        inst->y = ty;
        inst->MarkBoxDirty();
    }
    return ended;
}
