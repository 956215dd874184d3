// The coupling of an instance's motion fields: direction and speed on one
// side, hspeed and vspeed on the other. Writing direction or speed recomputes
// hspeed and vspeed at once; writing hspeed or vspeed leaves direction and
// speed to be worked out when next read (Instance::Direction).
#pragma once

#include <cstdint>
#include <cstring>

#include "object/Object_Instance.h"

// The single-precision pi of every degree-to-radian conversion here.
constexpr double MOTION_PI = 3.1415927410125732;
// Values this close to a whole number become that number.
constexpr double MOTION_SNAP = static_cast<double>(0.0001f);

// value, or the nearest whole number (ties to even) when within MOTION_SNAP of it.
double Motion_Snap(double value);

// cos and sin of a direction in degrees, as the motion formulas take them.
void Motion_CosSin(float degrees, double* c, double* s);

// Motion_CosSin for a walk that asks for one direction instance after
// instance (gravity mostly points one way): the last direction's values are
// kept, by its bits, so that -0 and NaN never take another value's.
class MotionTurn {
public:
    void Of(float degrees) {
        uint32_t bits;
        std::memcpy(&bits, &degrees, sizeof bits);
        if (bits == m_bits) return;
        Motion_CosSin(degrees, &c, &s);
        m_bits = bits;
    }
    double c = 1, s = 0;

private:
    uint64_t m_bits = UINT64_MAX; // no direction's bits: none known yet
};

// The direction and speed of a motion of hspeed and vspeed.
void Motion_DirectionSpeed(float hspeed, float vspeed, float* direction, float* speed);
// Set only through Instance_SetEagerMotion; inline for the motion walk,
// which adds gravity to instance after instance.
extern bool g_MotionEager;
// hspeed or vspeed was written: direction and speed now follow them, and the
// box moves.
inline void Instance_ComponentsChanged(Instance* inst) {
    inst->MarkMotionStale();
    if (g_MotionEager) inst->ResolveMotion();
    inst->MarkBoxDirty();
}
// hspeed += c * amount, vspeed -= s * amount: amount of motion along the
// direction whose cos and sin are c and s.
inline void Instance_AddComponents(Instance* inst, double c, double s, float amount) {
    inst->hspeed = static_cast<float>(inst->hspeed + c * amount);
    inst->vspeed = static_cast<float>(inst->vspeed - s * amount);
    Instance_ComponentsChanged(inst);
}
// Works direction and speed out at every write of hspeed or vspeed rather
// than at the next read; the results are the same either way, which the
// tests check by running both.
void Instance_SetEagerMotion(bool on);
void Instance_ComputeHVSpeed(Instance* inst);
// Wraps into [0, 360) and always recomputes hspeed and vspeed.
void Instance_SetDirection(Instance* inst, float degrees);
// These three change nothing when the value equals the stored one.
void Instance_SetSpeed(Instance* inst, float value);
// Inline: the game's code writes hspeed and vspeed in place (the kit).
inline void Instance_SetHspeed(Instance* inst, float value) {
    if (value == inst->hspeed) return;
    inst->hspeed = value;
    Instance_ComponentsChanged(inst);
}
inline void Instance_SetVspeed(Instance* inst, float value) {
    if (value == inst->vspeed) return;
    inst->vspeed = value;
    Instance_ComponentsChanged(inst);
}
// Clamped to [0, 1].
void Instance_SetPathPosition(Instance* inst, float value);
void Instance_SetPathPositionPrevious(Instance* inst, float value);
void Instance_SetPathSpeed(Instance* inst, float value);
