#include "motion/Motion_Instance.h"

#include <cmath>
#include <cstring>

#include "object/Object_Instance.h"

double Motion_Snap(double value) {
    double whole = std::nearbyint(value);
    return std::fabs(value - whole) < MOTION_SNAP ? whole : value;
}

namespace {

// A direction this close to vertical (|h| below |v| by this factor) lies
// within 1e-6 degrees of it, far inside the snap: the angle needs no atan2.
constexpr double kNearVertical = 1e-9;

// fmod(d, 360) without the division where d already lies in [0, 360).
double Wrap360(double d) { return d >= 0 && d < 360.0 ? d : std::fmod(d, 360.0); }

struct CosSinCache {
    float degrees = 0;
    double c = 1, s = 0;
};
// Gravity and friction ask for the same direction step after step.
CosSinCache s_cosSin;

} // namespace

bool g_MotionEager = false;

void Motion_CosSin(float degrees, double* c, double* s) {
    // The bits, so that -0 and NaN never take another value's entry.
    if (std::memcmp(&degrees, &s_cosSin.degrees, sizeof degrees) != 0) {
        double r = static_cast<double>(degrees) * MOTION_PI / 180.0;
        s_cosSin = {degrees, std::cos(r), std::sin(r)};
    }
    *c = s_cosSin.c;
    *s = s_cosSin.s;
}

void Motion_DirectionSpeed(float hspeed, float vspeed, float* direction, float* speed) {
    double h = hspeed, v = vspeed;
    double d;
    if (h != 0 && std::fabs(h) < std::fabs(v) * kNearVertical) {
        d = v > 0 ? 270.0 : 90.0;
    } else if (h != 0) {
        double a = std::atan2(v, h) * 180.0 / MOTION_PI;
        d = a <= 0 ? -a : 360.0 - a;
    } else {
        d = v > 0 ? 270.0 : v < 0 ? 90.0 : 0.0;
    }
    *direction = static_cast<float>(Wrap360(Motion_Snap(d)));
    *speed = static_cast<float>(Motion_Snap(std::sqrt(v * v + h * h)));
}

void Instance::ResolveMotionNow() const {
    Motion_DirectionSpeed(hspeed, vspeed, &m_direction, &m_speed);
    m_motionStale = 0;
}

void Instance_SetEagerMotion(bool on) { g_MotionEager = on; }

void Instance_ComputeHVSpeed(Instance* inst) {
    double c, sn;
    Motion_CosSin(inst->Direction(), &c, &sn);
    double s = inst->Speed();
    inst->hspeed = static_cast<float>(Motion_Snap(s * c));
    inst->vspeed = static_cast<float>(Motion_Snap(-s * sn));
    inst->MarkBoxDirty();
}

void Instance_SetDirection(Instance* inst, float degrees) {
    // One remainder instead of a turn at a time, so huge values cannot stall;
    // NaN stays NaN.
    float d = degrees;
    if (d < 0 || d > 360) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
    }
    d = std::fmod(d, 360.0f);
    if (d == 0) d = 0; // no negative zero
    inst->StoreDirection(d);
    Instance_ComputeHVSpeed(inst);
}

void Instance_SetSpeed(Instance* inst, float value) {
    if (value == inst->Speed()) return;
    inst->StoreSpeed(value);
    Instance_ComputeHVSpeed(inst);
}

namespace {
float Clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }
} // namespace

void Instance_SetPathPosition(Instance* inst, float value) { inst->path_position = Clamp01(value); }
void Instance_SetPathPositionPrevious(Instance* inst, float value) { inst->path_positionprevious = Clamp01(value); }
void Instance_SetPathSpeed(Instance* inst, float value) { inst->cold->path_speed = value; }
