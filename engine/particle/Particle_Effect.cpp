/*
 * Builds ready-made effects by setting up particle types and creating particles of them at once.
 * Effect_Create makes sure the two systems and the types exist, clears the type for the kind and
 * size asked for, and passes it to a helper that fills it in and emits. The ids of systems and
 * types are kept here between calls, so Effect_Reset has to run when the particle tables are
 * emptied. Effect_SpeedFactor gives the factor by which the helpers multiply per-step speeds and
 * size changes and divide lives.
 */
#include "particle/Particle_Effect.h"

#include <cmath>

#include "base/Common.h"
#include "particle/Particle_Main.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"

namespace {

// Ids of the two effect systems, -1 until made.
int32_t s_below = -1, s_above = -1;
bool s_typesMade = false;

// Per size (small, medium, large) where a kind has one type a size.
struct EffectTypes {
    int32_t explosion[3], centre[3], ring[3], ellipse[3], smoke[3], smokeUp[3], star[3], spark[3], flare[3],
        cloud[3];
    // One type serves all three sizes of these kinds, and each call sets it up afresh.
    int32_t firework, rain, snow;
} s_types;

// A life of a steps at 30 steps a second, rounded halves to even.
int32_t Life(float a, float f) { return static_cast<int32_t>(std::nearbyint(a / f)); }

// At a factor of 0.5 a life of 10 to 15 steps becomes 20 to 30.
void SetLife(int32_t type, float a, float b, float f) { ParticleType_Life(type, Life(a, f), Life(b, f)); }

// Without a current room both sizes are 0, which leaves rain and snow with a life and a spread of
// 0.
void RoomSize(float* width, float* height) {
    Room* room = Run_CurrentRoom();
    *width = room != nullptr ? static_cast<float>(room->width) : 0.0f;
    *height = room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

// Smoke and smoke up: one particle a call, y's offset drawn before x's.
void Puffs(int32_t system, int32_t type, float x, float y, int32_t colour, int32_t count, int32_t spread) {
    for (int32_t i = 0; i < count; ++i) {
        // Taking off half the spread centres the puffs on the point: with a spread of 10 a draw of
        // 0 gives -5.
        int32_t v = Random_Int(spread) - spread / 2;
        int32_t u = Random_Int(spread) - spread / 2;
        ParticleSystem_CreateParticlesColour(system, x + static_cast<float>(u), y + static_cast<float>(v), type, colour,
                                             1);
    }
}

void Smoke(int32_t system, int32_t t, int32_t s, float x, float y, int32_t colour, float f, bool up) {
    static const float kSizeMin[3] = {0.2f, 0.4f, 0.4f}, kSizeMax[3] = {0.4f, 0.7f, 1.0f};
    static const float kLife[3] = {25, 30, 50};
    static const int32_t kCount[3] = {6, 11, 16}, kSpread[3] = {10, 30, 60};
    static const float kSpeedMin[3] = {3, 5, 6}, kSpeedMax[3] = {4, 6, 7};
    ParticleType_Shape(t, 10);
    ParticleType_Alpha3(t, 0.4f, 0.2f, 0);
    // The shrinking per step scales with f while the life scales against it, so the total stays
    // the same: medium smoke loses 0.3 over 30 steps at f 1, and 0.3 over 60 steps at f 0.5.
    ParticleType_Size(t, kSizeMin[s], kSizeMax[s], -0.01f * f, 0);
    SetLife(t, kLife[s], kLife[s], f);
    // Plain smoke sets no motion and keeps what ParticleType_Clear left.
    if (up) {
        ParticleType_Direction(t, 90, 90, 0, 0);
        ParticleType_Speed(t, kSpeedMin[s] * f, kSpeedMax[s] * f, 0, 0);
    }
    Puffs(system, t, x, y, colour, kCount[s], kSpread[s]);
}

// Star, spark and flare differ only in their shape.
void Glint(int32_t system, int32_t t, int32_t shape, int32_t s, float x, float y, int32_t colour, float f) {
    static const float kSizeMin[3] = {0.4f, 0.75f, 1.2f}, kSizeMax[3] = {0.3f, 0.75f, 1.2f};
    // The shrinking is matched to the life, so a glint reaches size 0 as it ends: 0.75 less 25
    // times 0.03, or 1.2 less 30 times 0.04. Change one and the other must follow.
    static const float kIncrease[3] = {-0.02f, -0.03f, -0.04f}, kLife[3] = {20, 25, 30};
    ParticleType_Shape(t, shape);
    ParticleType_Orientation(t, 0, 360, 0, 0, false);
    // Small stars alone have a maximum below the minimum, so they keep 0.4.
    ParticleType_Size(t, kSizeMin[s], shape == 4 ? kSizeMax[s] : kSizeMin[s], kIncrease[s] * f, 0);
    SetLife(t, kLife[s], kLife[s], f);
    ParticleSystem_CreateParticlesColour(system, x, y, t, colour, 1);
}

void Ring(int32_t system, int32_t t, int32_t s, float x, float y, int32_t colour, float f, bool ellipse) {
    static const float kRing[3] = {0.15f, 0.25f, 0.4f}, kEllipse[3] = {0.2f, 0.35f, 0.6f};
    static const float kLifeMin[3] = {10, 13, 18}, kLifeMax[3] = {12, 15, 20};
    ParticleType_Shape(t, 6);
    // Starts at size 0 and only grows: a medium ring gains 0.25 a step and ends between 3.25 and
    // 3.75 after 13 to 15 steps.
    ParticleType_Size(t, 0, 0, (ellipse ? kEllipse[s] : kRing[s]) * f, 0);
    if (ellipse) ParticleType_Scale(t, 1, 0.5f);
    ParticleType_Alpha3(t, 1, 0.5f, 0);
    SetLife(t, kLifeMin[s], kLifeMax[s], f);
    ParticleSystem_CreateParticlesColour(system, x, y, t, colour, 1);
}

void Explosion(int32_t system, int32_t s, float x, float y, int32_t colour, float f) {
    static const float kSize[3] = {0.1f, 0.3f, 0.4f}, kGrow[3] = {0.05f, 0.1f, 0.2f};
    static const float kSpeed[3] = {2, 4, 7}, kSlow[3] = {-0.1f, -0.18f, -0.2f};
    static const float kLifeMin[3] = {10, 12, 15}, kLifeMax[3] = {15, 17, 20};
    static const float kCentreGrow[3] = {0.1f, 0.2f, 0.4f}, kCentreLife[3] = {15, 17, 20};
    int32_t t = s_types.explosion[s];
    ParticleType_Shape(t, 10);
    ParticleType_Orientation(t, 0, 360, 0, 0, false);
    ParticleType_Direction(t, 0, 360, 0, 0);
    ParticleType_Alpha3(t, 0.6f, 0.3f, 0);
    ParticleType_Size(t, kSize[s], kSize[s], kGrow[s] * f, 0);
    ParticleType_Speed(t, kSpeed[s] * f, kSpeed[s] * f, kSlow[s] * f, 0);
    SetLife(t, kLifeMin[s], kLifeMax[s], f);
    int32_t c = s_types.centre[s];
    // Effect_Create clears only the type in its table, which for this kind is the outer one, so
    // the centre type is cleared here.
    ParticleType_Clear(c);
    ParticleType_Shape(c, 10);
    ParticleType_Orientation(c, 0, 360, 0, 0, false);
    ParticleType_Speed(c, 0, 0, 0, 0);
    ParticleType_Alpha3(c, 0.8f, 0.4f, 0);
    ParticleType_Size(c, kSize[s], kSize[s], kCentreGrow[s] * f, 0);
    SetLife(c, kCentreLife[s], kCentreLife[s], f);
    ParticleSystem_CreateParticlesColour(system, x, y, t, colour, 20);
    // The single centre particle takes colour 0 instead of the caller's colour.
    ParticleSystem_CreateParticlesColour(system, x, y, c, 0, 1);
}

void Firework(int32_t system, int32_t s, float x, float y, int32_t colour, float f) {
    static const float kSpeedMax[3] = {3, 6, 8}, kLifeMin[3] = {15, 20, 30}, kLifeMax[3] = {25, 30, 40};
    static const float kGravity[3] = {0.1f, 0.15f, 0.17f};
    static const int32_t kCount[3] = {75, 150, 250};
    int32_t t = s_types.firework;
    ParticleType_Shape(t, 8);
    ParticleType_Size(t, 0.1f, 0.2f, 0, 0);
    ParticleType_Direction(t, 0, 360, 0, 0);
    ParticleType_Alpha3(t, 1, 0.7f, 0.4f);
    // The slowest particles are alike for all sizes; only the upper limit grows, which fills the
    // burst from the middle outwards.
    ParticleType_Speed(t, 0.5f * f, kSpeedMax[s] * f, 0, 0);
    SetLife(t, kLifeMin[s], kLifeMax[s], f);
    ParticleType_Gravity(t, kGravity[s] * f, 270);
    ParticleSystem_CreateParticlesColour(system, x, y, t, colour, kCount[s]);
}

// Rain and snow fall from just above the room across its width and a fifth more.
void Fall(int32_t system, int32_t s, int32_t colour, float f, bool snow) {
    static const int32_t kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
    float width, height;
    RoomSize(&width, &height);
    int32_t t = snow ? s_types.snow : s_types.rain;
    if (snow) {
        ParticleType_Shape(t, 13);
        ParticleType_Size(t, 0.1f, 0.25f, 0, 0);
        ParticleType_Alpha3(t, 0.6f, 0.6f, 0.6f);
        ParticleType_Orientation(t, 0, 360, 0, 0, false);
        ParticleType_Speed(t, 2.5f * f, 3.0f * f, 0, 0);
        ParticleType_Direction(t, 240, 300, 0, 20);
        // The life is long enough to cross the room: a height of 480 gives 240 steps, at 2.5
        // pixels or more each at least 600 pixels of travel. Factor f cancels out between speed
        // and life.
        int32_t life = Life(height * 0.5f, f);
        ParticleType_Life(t, life, life);
    } else {
        ParticleType_Shape(t, 3);
        ParticleType_Size(t, 0.2f, 0.3f, 0, 0);
        ParticleType_Orientation(t, 0, 0, 0, 0, true);
        ParticleType_Speed(t, 7 * f, 7 * f, 0, 0);
        ParticleType_Direction(t, 260, 260, 0, 0);
        ParticleType_Alpha3(t, 0.4f, 0.4f, 0.4f);
        // A height of 480 gives 96 steps of 7 pixels, or 672 pixels of travel.
        int32_t life = Life(height * 0.2f, f);
        ParticleType_Life(t, life, life);
    }
    // One call adds just these few particles, so a lasting shower needs a call every step.
    int32_t count = snow ? kSnow[s] : kRain[s];
    for (int32_t i = 0; i < count; ++i) {
        float py = static_cast<float>(Random_Real(20.0)) - 30.0f;
        // In a room 640 wide rain starts between 0 and 768, since direction 260 leans left and the
        // extra width feeds the right side. Snow drifts both ways, so its range is moved to -60 to
        // 708.
        float px = static_cast<float>(Random_Real(1.0)) * width * 1.2f - (snow ? 60.0f : 0.0f);
        ParticleSystem_CreateParticlesColour(system, px, py, t, colour, 1);
    }
}

void MakeTypes() {
    s_typesMade = true;
    for (int32_t s = 0; s < 3; ++s) {
        // The list holds pointers to the rows, so the ids are written into s_types itself.
        for (int32_t* row : {s_types.explosion, s_types.centre, s_types.ring, s_types.ellipse, s_types.smoke,
                             s_types.smokeUp, s_types.star, s_types.spark, s_types.flare, s_types.cloud}) {
            row[s] = ParticleType_Create();
        }
    }
    s_types.firework = ParticleType_Create();
    s_types.rain = ParticleType_Create();
    s_types.snow = ParticleType_Create();
}

int32_t EnsureSystem(int32_t system, float depth) {
    // A system that was destroyed since the last effect is replaced here by a new one at the same
    // depth.
    if (ParticleSystem_Exists(system)) return system;
    system = ParticleSystem_Create();
    ParticleSystem_Depth(system, depth);
    return system;
}

} // namespace

float Effect_SpeedFactor() {
    Room* room = Run_CurrentRoom();
    float speed = room != nullptr ? static_cast<float>(room->speed) : 0.0f;
    float fps = static_cast<float>(g_RunState.fps);
    // Rooms above 30 steps a second get a factor below 1. Speed 60 at 60 fps gives 30 / 60 = 0.5.
    // When the real rate lags by a fifth or more it is used instead: speed 60 at 40 fps gives 30 /
    // 40 = 0.75. If either is 30 or less, the factor is 1.
    if (speed > 30.0f && fps > 30.0f) return speed / fps < 1.2f ? 30.0f / speed : 30.0f / fps;
    return 1.0f;
}

void Effect_EnsureSystems() {
    s_below = EnsureSystem(s_below, EFFECT_DEPTH_BELOW);
    s_above = EnsureSystem(s_above, EFFECT_DEPTH_ABOVE);
    if (!s_typesMade) MakeTypes();
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    Effect_EnsureSystems();
    int32_t system = below ? s_below : s_above;
    // Must come before the table below is indexed. The systems and types have been made by then,
    // even for a kind that is refused.
    if (kind < 0 || kind > 11) return;
    int32_t s = size == 0 ? 0 : (size == 2 ? 2 : 1);
    float f = Effect_SpeedFactor();
    const EffectTypes& t = s_types;
    // The order must match the case numbers of the switch.
    const int32_t sized[12] = {t.explosion[s], t.ring[s],  t.ellipse[s], t.firework, t.smoke[s], t.smokeUp[s],
                               t.star[s],      t.spark[s], t.flare[s],   t.cloud[s], t.rain,     t.snow};
    // The helpers set only what their effect needs, so settings from the previous use have to go
    // first.
    ParticleType_Clear(sized[kind]);
    switch (kind) {
    case 0: Explosion(system, s, x, y, colour, f); break;
    case 1: Ring(system, sized[kind], s, x, y, colour, f, false); break;
    case 2: Ring(system, sized[kind], s, x, y, colour, f, true); break;
    case 3: Firework(system, s, x, y, colour, f); break;
    case 4: Smoke(system, sized[kind], s, x, y, colour, f, false); break;
    case 5: Smoke(system, sized[kind], s, x, y, colour, f, true); break;
    // Shape 4 is also what Glint tests for to apply the separate maximum size.
    case 6: Glint(system, sized[kind], 4, s, x, y, colour, f); break;
    case 7: Glint(system, sized[kind], 9, s, x, y, colour, f); break;
    case 8: Glint(system, sized[kind], 8, s, x, y, colour, f); break;
    case 9: {
        static const float kSize[3] = {2, 4, 8};
        int32_t c = sized[kind];
        ParticleType_Shape(c, 10);
        ParticleType_Scale(c, 1, 0.5f);
        // A cloud fades in from nothing to 0.3 and out again over its 100 steps, at a constant
        // size.
        ParticleType_Alpha3(c, 0, 0.3f, 0);
        SetLife(c, 100, 100, f);
        ParticleType_Size(c, kSize[s], kSize[s], 0, 0);
        ParticleSystem_CreateParticlesColour(system, x, y, c, colour, 1);
        break;
    }
    case 10: Fall(system, s, colour, f, false); break;
    default: Fall(system, s, colour, f, true); break;
    }
}

// Only the particles go; the systems and types stay for the next effect.
void Effect_Clear() {
    ParticleSystem_ClearParticles(s_below);
    ParticleSystem_ClearParticles(s_above);
}

// Forgets the ids without destroying anything. The old type ids stay in s_types until MakeTypes
// overwrites them on the next effect.
void Effect_Reset() {
    s_below = s_above = -1;
    s_typesMade = false;
}
