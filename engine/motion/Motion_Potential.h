// Motion planning: stepping an instance towards a goal around what blocks it,
// straight (linear) or by fanning out directions around the goal's
// (potential), and whole paths built from those steps. A place is free as
// Place_FreeFor says for the target (-3 with all or solids only, an object or
// an instance id).
#pragma once

#include <cstdint>

struct Instance;

// Degrees in [0, 360) from (x1, y1) towards (x2, y2), y growing downwards.
double Motion_PointDirection(double x1, double y1, double x2, double y2);
// Degrees in [0, 180] between two directions.
double Motion_AngleDifference(double a, double b);

// True when the goal is reached (or within reach, even when blocked).
bool Motion_LinearStep(Instance* inst, double x, double y, double step, int32_t target, bool all);
// The path becomes the linear steps to the goal; the instance stays where it was.
bool Motion_LinearPath(Instance* inst, int32_t path, double x, double y, double step, int32_t target, bool all);

struct PotentialSettings {
    double maxRotation = 30;
    double rotationStep = 10;
    double ahead = 3;
    bool onSpot = true;
};
// Values below 1 become 1.
void Motion_PotentialSettings(double maxRotation, double rotationStep, double ahead, bool onSpot);
const PotentialSettings& Motion_GetPotentialSettings();
void Motion_ResetPotentialSettings();

bool Motion_PotentialStep(Instance* inst, double x, double y, double step, int32_t target, bool all);
// The path becomes the potential steps to the goal, no longer than the
// straight distance times factor; false as well when the instance is stuck.
bool Motion_PotentialPath(Instance* inst, int32_t path, double x, double y, double step, double factor,
                          int32_t target, bool all);
