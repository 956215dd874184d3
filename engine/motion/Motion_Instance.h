// The coupling of an instance's motion fields: direction and speed on one
// side, hspeed and vspeed on the other. Writing direction or speed recomputes
// hspeed and vspeed at once; writing hspeed or vspeed leaves direction and
// speed to be worked out when next read (Instance::Direction).
#pragma once

struct Instance;

// The single-precision pi of every degree-to-radian conversion here.
constexpr double MOTION_PI = 3.1415927410125732;
// Values this close to a whole number become that number.
constexpr double MOTION_SNAP = static_cast<double>(0.0001f);

// value, or the nearest whole number (ties to even) when within MOTION_SNAP of it.
double Motion_Snap(double value);

// cos and sin of a direction in degrees, as the motion formulas take them.
void Motion_CosSin(float degrees, double* c, double* s);

// The direction and speed of a motion of hspeed and vspeed.
void Motion_DirectionSpeed(float hspeed, float vspeed, float* direction, float* speed);
// hspeed or vspeed was written: direction and speed now follow them, and the
// box moves.
void Instance_ComponentsChanged(Instance* inst);
// Works direction and speed out at every write of hspeed or vspeed rather
// than at the next read; the results are the same either way, which the
// tests check by running both.
void Instance_SetEagerMotion(bool on);
void Instance_ComputeHVSpeed(Instance* inst);
// Wraps into [0, 360) and always recomputes hspeed and vspeed.
void Instance_SetDirection(Instance* inst, float degrees);
// These three change nothing when the value equals the stored one.
void Instance_SetSpeed(Instance* inst, float value);
void Instance_SetHspeed(Instance* inst, float value);
void Instance_SetVspeed(Instance* inst, float value);
// Clamped to [0, 1].
void Instance_SetPathPosition(Instance* inst, float value);
void Instance_SetPathPositionPrevious(Instance* inst, float value);
void Instance_SetPathSpeed(Instance* inst, float value);
