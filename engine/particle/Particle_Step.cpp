// One step of a particle system: ageing with deaths and spawns, motion,
// the elements, appearance, then the emitters' streams.
#include <cmath>

#include "base/Common.h"
#include "particle/Particle_Main.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// n > 0 spawns n; n < 0 one with a chance of 1 in -n.
void Spawn(int32_t system, const Particle& p, int32_t type, int32_t number) {
    if (number < 0) {
        if (static_cast<int32_t>(static_cast<float>(Random_Real(1.0)) * static_cast<float>(-number)) != 0) return;
        number = 1;
    }
    if (number > 0) ParticleSystem_CreateParticles(system, p.x, p.y, type, number);
}

// Particles spawned during the pass are aged (and may die) but spawn
// nothing themselves, so types that spawn one another in a cycle still end
// the pass.
void Age(int32_t system, ParticleSystem* ps) {
    const int32_t before = ps->count;
    for (int32_t i = 0; i < ps->count; ++i) {
        Particle& p = ps->particles[static_cast<size_t>(i)];
        ++p.age;
        bool dies = p.age >= p.life;
        if (dies) p.alive = false;
        if (i >= before) continue;
        const ParticleType& t = ParticleType_Of(p.type);
        // Spawning may reallocate the array: a copy goes on.
        const Particle at = p;
        if (dies) {
            Spawn(system, at, t.deathType, t.deathNumber);
        } else {
            Spawn(system, at, t.stepType, t.stepNumber);
        }
    }
    ParticleSystem_Compact(ps);
}

// A triangle wave between -1 and 1 over period steps.
float Wiggle(int32_t a, int32_t k, int32_t factor, int32_t period, float divisor) {
    float p = static_cast<float>((a + factor * k) % period) / divisor;
    return (p > 2.0f ? 4.0f - p : p) - 1.0f;
}

void Move(ParticleSystem* ps) {
    const bool attractors = !ps->attractors.empty();
    for (int32_t i = 0; i < ps->count; ++i) {
        Particle& p = ps->particles[static_cast<size_t>(i)];
        const ParticleType& t = ParticleType_Of(p.type);
        p.xprevious = p.x;
        p.yprevious = p.y;
        p.speed = std::max(p.speed + t.speedIncrease, 0.0f);
        p.direction += t.dirIncrease;
        p.angle += t.angleIncrease;
        float sx = 0.0f, sy = 0.0f;
        if (t.gravityAmount != 0.0f || attractors) {
            float r = p.direction * kDegToRad;
            float vx = p.speed * std::cos(r), vy = -p.speed * std::sin(r);
            if (t.gravityAmount != 0.0f) {
                float g = t.gravityDirection * kDegToRad;
                vx += t.gravityAmount * std::cos(g);
                vy += -t.gravityAmount * std::sin(g);
            }
            if (attractors) ParticleSystem_Attract(ps, p.x, p.y, &vx, &vy, &sx, &sy);
            Particle_VectorToMotion(vx, vy, &p.direction, &p.speed);
        }
        // Wiggles only swing this step's motion; the seed is below 100000,
        // so the sums stay positive.
        float w1 = Wiggle(p.age, p.wiggleSeed, 3, 24, 6.0f);
        float w2 = Wiggle(p.age, p.wiggleSeed, 4, 20, 5.0f);
        float d = (p.direction + t.dirWiggle * w1) * kDegToRad;
        float v = p.speed + t.speedWiggle * w2;
        p.x = p.x + v * std::cos(d) + sx;
        p.y = p.y - v * std::sin(d) + sy;
    }
}

void UpdateAppearance(ParticleSystem* ps) {
    for (int32_t i = 0; i < ps->count; ++i) {
        Particle& p = ps->particles[static_cast<size_t>(i)];
        const ParticleType& t = ParticleType_Of(p.type);
        p.size = std::max(p.size + t.sizeIncrease, 0.0f);
        Particle_UpdateColour(&p);
        if (p.life >= 1) {
            float f = 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
            p.alpha = f < 1.0f ? (1.0f - f) * t.alpha1 + f * t.alpha2 : (2.0f - f) * t.alpha2 + (f - 1.0f) * t.alpha3;
        } else {
            p.alpha = t.alpha2;
        }
    }
}

void Streams(int32_t system, ParticleSystem* ps) {
    for (size_t e = 0; e < ps->emitters.size(); ++e) {
        const ParticleEmitter& em = ps->emitters[e];
        if (em.used && em.streamNumber != 0) {
            ParticleEmitter_Burst(system, static_cast<int32_t>(e), em.streamType, em.streamNumber);
        }
    }
}

} // namespace

void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed) {
    float dir = *direction;
    if (vx != 0.0f) {
        float a = std::atan2(vy, vx) * 180.0f / 3.1415927f;
        dir = a <= 0.0f ? -a : 360.0f - a;
    } else if (vy > 0.0f) {
        dir = 270.0f;
    } else if (vy < 0.0f) {
        dir = 90.0f;
    }
    // A velocity of exactly zero keeps the direction the particle had.
    dir = dir - std::floor(dir / 360.0f) * 360.0f;
    *direction = dir;
    *speed = std::sqrt(vx * vx + vy * vy);
}

void ParticleSystem_Update(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return;
    Age(system, ps);
    Move(ps);
    if (!ps->deflectors.empty()) ParticleSystem_ApplyDeflectors(ps);
    if (!ps->changers.empty()) ParticleSystem_ApplyChangers(ps);
    if (!ps->destroyers.empty()) ParticleSystem_ApplyDestroyers(ps);
    UpdateAppearance(ps);
    Streams(system, ps);
}
