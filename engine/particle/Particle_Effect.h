// The twelve ready-made effects, on two particle systems of their own (one
// below every instance, one above) and types made on the first effect.
// Speeds, lives and per-step changes follow the room speed, so an effect
// lasts as long in real time at any speed.
#pragma once

#include <cstdint>

constexpr float EFFECT_DEPTH_BELOW = 100000.0f;
constexpr float EFFECT_DEPTH_ABOVE = -100000.0f;

// Kinds 0 (explosion) to 11 (snow); size 0 small, 2 large, any other medium.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
// Removes the particles of both effect systems (room start, effect_clear).
void Effect_Clear();
float Effect_SpeedFactor();
void Effect_EnsureSystems();
// Back to no systems and no types (module reset).
void Effect_Reset();
