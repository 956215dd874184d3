// Emitters, attractors, destroyers, deflectors and changers: five lists of a
// system managed alike, and what each does to the particles in the step.
#include <cmath>

#include "base/Common.h"
#include "particle/Particle_Main.h"

namespace {

// A pointer to one of the vectors in ParticleSystem, so that one set of templates can manage all
// five kinds of element.
template <typename T>
using ListOf = std::vector<T> ParticleSystem::*;

// Takes the first free slot and grows the list only when there is none: with slots 0 to 2 and slot
// 1 destroyed, the next index is 1. An index can therefore come to mean a new element after its
// old one is destroyed. Growing may move the list, which ends the validity of pointers from
// Element. Returns -1 when the system does not exist.
template <typename T>
int32_t Create(int32_t system, ListOf<T> list) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return -1;
    std::vector<T>& v = ps->*list;
    size_t slot = 0;
    while (slot < v.size() && v[slot].used) ++slot;
    if (slot == v.size()) v.emplace_back();
    // A reused slot still holds the values of its former element.
    v[slot] = T{};
    v[slot].used = true;
    return static_cast<int32_t>(slot);
}

// The element when the system exists and the slot is in use, else null.
template <typename T>
T* Element(int32_t system, int32_t index, ListOf<T> list) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return nullptr;
    std::vector<T>& v = ps->*list;
    // The negative test has to precede the cast to size_t, and the range test the look at the
    // slot.
    if (index < 0 || index >= static_cast<int32_t>(v.size()) || !v[static_cast<size_t>(index)].used) return nullptr;
    return &v[static_cast<size_t>(index)];
}

// Only marks the slot as free. The list keeps its length, so the indices of the other elements
// stay valid.
template <typename T>
void Destroy(int32_t system, int32_t index, ListOf<T> list) {
    if (T* e = Element(system, index, list)) e->used = false;
}

template <typename T>
void DestroyAll(int32_t system, ListOf<T> list) {
    // Assigning a new vector drops the slots too, so numbering starts again at 0.
    if (ParticleSystem* ps = ParticleSystem_Get(system)) (ps->*list) = std::vector<T>();
}

template <typename T>
void Clear(int32_t system, int32_t index, ListOf<T> list) {
    if (T* e = Element(system, index, list)) {
        *e = T{};
        // The reset covers this flag as well; without setting it again the slot would count as
        // free.
        e->used = true;
    }
}

// A region's box; an empty or inverted box holds nothing.
template <typename T>
bool InBox(const T& e, const Particle& p) {
    // InShape divides by the width and height, so this test has to pass before it is called. The
    // edges themselves belong to the box.
    if (e.xmin >= e.xmax || e.ymin >= e.ymax) return false;
    return p.x >= e.xmin && p.x <= e.xmax && p.y >= e.ymin && p.y <= e.ymax;
}

// Inside the box's inscribed ellipse (1) or diamond (2); shape 0 and any
// other value are the whole box (callers treat the others themselves).
template <typename T>
bool InShape(const T& e, const Particle& p, int32_t shape) {
    if (shape != 1 && shape != 2) return true;
    // Maps the box to -1 .. 1 on both axes. In a box from 0 to 100 the point (80, 80) gives 0.6
    // and 0.6: inside the ellipse, as 0.36 + 0.36 is 0.72, but outside the diamond, as the sum is
    // 1.2.
    float nx = (p.x - (e.xmin + e.xmax) * 0.5f) * 2.0f / (e.xmax - e.xmin);
    float ny = (p.y - (e.ymin + e.ymax) * 0.5f) * 2.0f / (e.ymax - e.ymin);
    return shape == 1 ? nx * nx + ny * ny <= 1.0f : std::fabs(nx) + std::fabs(ny) <= 1.0f;
}

// The templates deduce their element type from these constants, so the public functions below need
// only name the list.
constexpr ListOf<ParticleEmitter> kEmitters = &ParticleSystem::emitters;
constexpr ListOf<ParticleAttractor> kAttractors = &ParticleSystem::attractors;
constexpr ListOf<ParticleDestroyer> kDestroyers = &ParticleSystem::destroyers;
constexpr ListOf<ParticleDeflector> kDeflectors = &ParticleSystem::deflectors;
constexpr ListOf<ParticleChanger> kChangers = &ParticleSystem::changers;

} // namespace

// ---------------------------------------------------------------- emitters

int32_t ParticleEmitter_Create(int32_t system) { return Create(system, kEmitters); }
void ParticleEmitter_Destroy(int32_t system, int32_t emitter) { Destroy(system, emitter, kEmitters); }
void ParticleEmitter_DestroyAll(int32_t system) { DestroyAll(system, kEmitters); }
bool ParticleEmitter_Exists(int32_t system, int32_t emitter) {
    return Element(system, emitter, kEmitters) != nullptr;
}
void ParticleEmitter_Clear(int32_t system, int32_t emitter) { Clear(system, emitter, kEmitters); }

// The limits are stored as given. ParticleEmitter_Burst interpolates between them, so an inverted
// or zero-sized region still emits, unlike the regions tested with InBox.
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                            int32_t shape, int32_t distribution) {
    if (ParticleEmitter* e = Element(system, emitter, kEmitters)) {
        e->xmin = xmin;
        e->xmax = xmax;
        e->ymin = ymin;
        e->ymax = ymax;
        e->shape = shape;
        e->distribution = distribution;
    }
}

// Only records what to stream; no particle is created here.
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    if (ParticleEmitter* e = Element(system, emitter, kEmitters)) {
        e->streamType = type;
        e->streamNumber = number;
    }
}

// Creates the particles at once, each at a random point of the emitter's region. A negative number
// is a chance of a single particle: -5 creates one when Random_Int(5) returns 0 and none
// otherwise.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    ParticleEmitter* found = Element(system, emitter, kEmitters);
    if (found == nullptr) return;
    if (number < 0) {
        if (Random_Int(-number) != 0) return;
        number = 1;
    }
    if (number == 0) return;
    ParticleSystem* ps = ParticleSystem_Get(system);
    // Asks for room for the whole burst before the loop. The system is known to exist, as Element
    // found the emitter in it.
    ParticleSystem_Reserve(ps, ps->count + number);
    // Creation may reallocate the system's lists of particles, not its emitters.
    const ParticleEmitter e = *found;
    for (int32_t i = 0; i < number; ++i) {
        float xr, yr;
        // Points are drawn in a unit square and drawn again until one falls inside the shape.
        for (;;) {
            xr = Particle_Random(0.0f, 1.0f, e.distribution);
            yr = Particle_Random(0.0f, 1.0f, e.distribution);
            // One of the two coordinates, picked at even odds, is replaced by a uniform draw while
            // the other keeps its distribution. A line uses xr alone and is left out.
            if (e.distribution == 2 && e.shape != 3) {
                if (Random_Real(1.0) < 0.5) {
                    xr = static_cast<float>(Random_Real(1.0));
                } else {
                    yr = static_cast<float>(Random_Real(1.0));
                }
            }
            float cx = xr - 0.5f, cy = yr - 0.5f;
            // Measured from the centre, the unit square reaches 0.5 each way, so 0.25 is the
            // squared radius. A draw of (0.9, 0.9) gives 0.32 and is rejected; the diamond test
            // rejects it too, with 0.8 against 0.5.
            if (e.shape == 1 && cx * cx + cy * cy > 0.25f) continue;
            if (e.shape == 2 && std::fabs(cx) + std::fabs(cy) > 0.5f) continue;
            break;
        }
        float x = e.xmin + (e.xmax - e.xmin) * xr;
        // A line uses the same fraction on both axes, which puts the points on the diagonal from
        // (xmin, ymin) to (xmax, ymax): 0.25 in a region of 100 by 40 lands at (25, 10).
        float y = e.ymin + (e.ymax - e.ymin) * (e.shape == 3 ? xr : yr);
        ParticleSystem_CreateParticles(system, x, y, type, 1);
    }
}

// ---------------------------------------------------------------- attractors

int32_t ParticleAttractor_Create(int32_t system) { return Create(system, kAttractors); }
void ParticleAttractor_Destroy(int32_t system, int32_t index) { Destroy(system, index, kAttractors); }
void ParticleAttractor_DestroyAll(int32_t system) { DestroyAll(system, kAttractors); }
bool ParticleAttractor_Exists(int32_t system, int32_t index) {
    return Element(system, index, kAttractors) != nullptr;
}
void ParticleAttractor_Clear(int32_t system, int32_t index) { Clear(system, index, kAttractors); }

void ParticleAttractor_Position(int32_t system, int32_t index, float x, float y) {
    if (ParticleAttractor* a = Element(system, index, kAttractors)) {
        a->x = x;
        a->y = y;
    }
}

// ParticleSystem_Attract reads these: kind 1 weakens the force linearly with distance, kind 2 by
// the square, and any other value keeps it constant up to the limit.
void ParticleAttractor_Force(int32_t system, int32_t index, float force, float distance, int32_t kind,
                             bool additive) {
    if (ParticleAttractor* a = Element(system, index, kAttractors)) {
        a->force = force;
        a->distance = distance;
        a->kind = kind;
        a->additive = additive;
    }
}

// Sums the pull of all attractors on the point (x, y). Additive ones go to vx and vy, the others
// to sx and sy. The function only adds, so the caller must set all four to a starting value.
void ParticleSystem_Attract(const ParticleSystem* ps, float x, float y, float* vx, float* vy, float* sx, float* sy) {
    for (const ParticleAttractor& a : ps->attractors) {
        if (!a.used) continue;
        float dx = a.x - x, dy = a.y - y;
        float d = std::sqrt(dx * dx + dy * dy);
        // A particle exactly on the attractor has no direction to be pulled in, and the test for 0
        // also protects the division by d below.
        if (d > a.distance || d == 0.0f || a.force == 0.0f || a.distance == 0.0f) continue;
        // dx / d and dy / d form a unit vector towards the attractor, so a negative force pushes
        // away.
        float px = a.force * dx / d, py = a.force * dy / d;
        if (a.kind == 1 || a.kind == 2) {
            // Falls from 1 at the attractor to 0 at the limit. With force 2, distance 100 and d 25
            // the factor is 0.75 and the pull 1.5; for kind 2 it is 0.5625 and 1.125.
            float f = (a.distance - d) / a.distance;
            if (a.kind == 2) f = f * f;
            px *= f;
            py *= f;
        }
        if (a.additive) {
            *vx += px;
            *vy += py;
        } else {
            *sx += px;
            *sy += py;
        }
    }
}

// ---------------------------------------------------------------- destroyers

int32_t ParticleDestroyer_Create(int32_t system) { return Create(system, kDestroyers); }
void ParticleDestroyer_Destroy(int32_t system, int32_t index) { Destroy(system, index, kDestroyers); }
void ParticleDestroyer_DestroyAll(int32_t system) { DestroyAll(system, kDestroyers); }
bool ParticleDestroyer_Exists(int32_t system, int32_t index) {
    return Element(system, index, kDestroyers) != nullptr;
}
void ParticleDestroyer_Clear(int32_t system, int32_t index) { Clear(system, index, kDestroyers); }

// The limits are stored unchecked; a region with xmin not below xmax, or ymin not below ymax,
// destroys nothing.
void ParticleDestroyer_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax,
                              int32_t shape) {
    if (ParticleDestroyer* d = Element(system, index, kDestroyers)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
        d->shape = shape;
    }
}

void ParticleSystem_ApplyDestroyers(ParticleSystem* ps) {
    for (const ParticleDestroyer& d : ps->destroyers) {
        // InShape takes an unknown shape for the whole box, so those are turned away here and such
        // a destroyer does nothing.
        if (!d.used || d.shape < 0 || d.shape > 2) continue;
        for (int32_t i = 0; i < ps->count; ++i) {
            Particle& p = ps->particles[static_cast<size_t>(i)];
            // Particles are only marked here, so positions in the list hold still until all
            // destroyers have run.
            if (InBox(d, p) && InShape(d, p, d.shape)) p.alive = false;
        }
    }
    ParticleSystem_Compact(ps);
}

// Moves the living particles to the front in their old order, which drawing by age depends on.
// With the second of three dead, the third moves to index 1 and count becomes 2. The array itself
// is not shortened, so entries from count onwards are stale.
void ParticleSystem_Compact(ParticleSystem* ps) {
    int32_t kept = 0;
    for (int32_t i = 0; i < ps->count; ++i) {
        if (!ps->particles[static_cast<size_t>(i)].alive) continue;
        if (kept != i) ps->particles[static_cast<size_t>(kept)] = ps->particles[static_cast<size_t>(i)];
        ++kept;
    }
    ps->count = kept;
}

// ---------------------------------------------------------------- deflectors

int32_t ParticleDeflector_Create(int32_t system) { return Create(system, kDeflectors); }
void ParticleDeflector_Destroy(int32_t system, int32_t index) { Destroy(system, index, kDeflectors); }
void ParticleDeflector_DestroyAll(int32_t system) { DestroyAll(system, kDeflectors); }
bool ParticleDeflector_Exists(int32_t system, int32_t index) {
    return Element(system, index, kDeflectors) != nullptr;
}
void ParticleDeflector_Clear(int32_t system, int32_t index) { Clear(system, index, kDeflectors); }

// Deflectors have no shape; the whole box deflects.
void ParticleDeflector_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax) {
    if (ParticleDeflector* d = Element(system, index, kDeflectors)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
    }
}

void ParticleDeflector_Kind(int32_t system, int32_t index, int32_t kind) {
    if (ParticleDeflector* d = Element(system, index, kDeflectors)) d->kind = kind;
}

// The amount is taken off the speed on every pass that finds the particle in the box, not just on
// entry.
void ParticleDeflector_Friction(int32_t system, int32_t index, float friction) {
    if (ParticleDeflector* d = Element(system, index, kDeflectors)) d->friction = friction;
}

// Mirrors the motion of each particle inside a deflector's box. Deflectors run in index order, and
// each sees the position and direction left by the one before.
void ParticleSystem_ApplyDeflectors(ParticleSystem* ps) {
    for (const ParticleDeflector& d : ps->deflectors) {
        if (!d.used) continue;
        for (int32_t i = 0; i < ps->count; ++i) {
            Particle& p = ps->particles[static_cast<size_t>(i)];
            if (!InBox(d, p)) continue;
            if (d.kind == 1) {
                // Reverses the horizontal part: 30 becomes 150, and 200 becomes -20, which the
                // next line brings to 340.
                p.direction = 180.0f - p.direction;
                if (p.direction < 0.0f) p.direction += 360.0f;
                // Mirrors the last move about the previous position: from 10 to 14 becomes 6, so
                // the particle is set back on the side it came from.
                p.x = p.xprevious - (p.x - p.xprevious);
            } else {
                // Reverses the vertical part: 30 becomes 330. A direction between 0 and 360 stays
                // within those limits, so no correction follows.
                p.direction = 360.0f - p.direction;
                p.y = p.yprevious - (p.y - p.yprevious);
            }
            // Stops at 0, since a negative speed would send the particle backwards.
            p.speed = std::max(p.speed - d.friction, 0.0f);
        }
    }
}

// ---------------------------------------------------------------- changers

int32_t ParticleChanger_Create(int32_t system) { return Create(system, kChangers); }
void ParticleChanger_Destroy(int32_t system, int32_t index) { Destroy(system, index, kChangers); }
void ParticleChanger_DestroyAll(int32_t system) { DestroyAll(system, kChangers); }
bool ParticleChanger_Exists(int32_t system, int32_t index) { return Element(system, index, kChangers) != nullptr; }
void ParticleChanger_Clear(int32_t system, int32_t index) { Clear(system, index, kChangers); }

// Unlike a destroyer, a changer with a shape other than 1 or 2 acts on its whole box.
void ParticleChanger_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax,
                            int32_t shape) {
    if (ParticleChanger* c = Element(system, index, kChangers)) {
        c->xmin = xmin;
        c->xmax = xmax;
        c->ymin = ymin;
        c->ymax = ymax;
        c->shape = shape;
    }
}

void ParticleChanger_Types(int32_t system, int32_t index, int32_t fromType, int32_t toType) {
    if (ParticleChanger* c = Element(system, index, kChangers)) {
        c->fromType = fromType;
        c->toType = toType;
    }
}

// Selects what ParticleSystem_ApplyChangers takes from the new type: 0 everything, 1 the looks,
// any other value the motion.
void ParticleChanger_Kind(int32_t system, int32_t index, int32_t kind) {
    if (ParticleChanger* c = Element(system, index, kChangers)) c->kind = kind;
}

// Changers run in index order on the types as they stand, so they can chain: where a changer from
// 1 to 2 overlaps a later one from 2 to 3, a particle of type 1 leaves the pass as type 3.
void ParticleSystem_ApplyChangers(ParticleSystem* ps) {
    for (const ParticleChanger& c : ps->changers) {
        if (!c.used) continue;
        for (int32_t i = 0; i < ps->count; ++i) {
            Particle& p = ps->particles[static_cast<size_t>(i)];
            if (p.type != c.fromType || !InBox(c, p) || !InShape(c, p, c.shape)) continue;
            Particle fresh;
            // A complete new particle is made at the same place, and the kind decides which of its
            // values are taken over.
            Particle_Spawn(p.x, p.y, c.toType, &fresh);
            // The type changes for every kind. Drawing looks up sprite, shape and scale by type,
            // so these change even when only the motion is taken over below.
            p.type = fresh.type;
            if (c.kind == 0) {
                // Replaces age and life as well, while the two other branches let the particle go
                // on with the age and life it had.
                p = fresh;
            } else if (c.kind == 1) {
                p.angle = fresh.angle;
                p.colour = fresh.colour;
                p.alpha = fresh.alpha;
                p.size = fresh.size;
                p.frameOffset = fresh.frameOffset;
            } else {
                p.speed = fresh.speed;
                p.direction = fresh.direction;
            }
        }
    }
}
