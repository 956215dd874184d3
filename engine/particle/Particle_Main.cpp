/*
 * Keeps the tables of particle types and particle systems and makes new particles from the types.
 * Setters look their record up through the Get functions and do nothing for an index not in use.
 * Both ways of creating particles go through one routine, which makes room in the system, has
 * Particle_Spawn draw the start values from the type and may then override the colour. Particles
 * hold a type's index rather than a pointer, so a type can be cleared or freed while particles of
 * it live. Particle_Init and Particle_End empty both tables.
 */
#include "particle/Particle_Main.h"

#include <cmath>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "graphics/Draw_Colour.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Effect.h"

namespace {

// Records are never moved, so particles and callers hold plain indices.
std::vector<std::unique_ptr<ParticleType>> s_types;
std::vector<std::unique_ptr<ParticleSystem>> s_systems;

constexpr float kSixth = 0.16666667f;

// [0, 1) in single precision: a draw just below 1 must not round up to 1.
float Unit() {
    float r = static_cast<float>(Random_Real(1.0));
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

// The gaussian's x in [-3, 3), by rejection.
float GaussianX() {
    for (;;) {
        float x = (Unit() - 0.5f) * 6.0f;
        // The bell curve without its scale factor: 1 at x = 0 and about 0.011 at the ends, so it
        // can serve directly as the chance of acceptance.
        float e = std::exp(-x * x / 2.0f);
        float r = Unit();
        // x is kept with probability e: 0 passes at once, as r is below 1, while values near 3 are
        // thrown back about 99 times in 100. The number of draws per result therefore varies.
        if (e > r) return x;
    }
}

// The maximum is exclusive: 10 and 20 give 10 to 19. Equal bounds give min without a draw. Both
// bounds are read as unsigned.
int32_t RandomByte(int32_t min, int32_t max) {
    float v = Particle_Random(static_cast<float>(static_cast<uint32_t>(min)),
                              static_cast<float>(static_cast<uint32_t>(max)), 0);
    // The step through int64_t is needed because a float made from a uint32_t may exceed the
    // int32_t range. The mask keeps the low byte, so 300 becomes 44.
    return static_cast<int32_t>(static_cast<int64_t>(v) & 0xFF);
}

} // namespace

// ---------------------------------------------------------------- types

int32_t ParticleType_Create() {
    int32_t slot = 0;
    while (slot < ParticleType_Count() && s_types[slot]->used) ++slot;
    if (slot == ParticleType_Count()) s_types.push_back(std::make_unique<ParticleType>());
    // Must come before the clear, which goes through ParticleType_Get and would ignore a slot not
    // marked in use.
    s_types[slot]->used = true;
    ParticleType_Clear(slot);
    return slot;
}

void ParticleType_Destroy(int32_t type) {
    ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    // Cleared while the slot is still in use, since the clear would skip it afterwards. Particles
    // of this type read the reset record through ParticleType_Of from now on.
    ParticleType_Clear(type);
    t->used = false;
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

ParticleType* ParticleType_Get(int32_t type) {
    if (type < 0 || type >= ParticleType_Count() || !s_types[type]->used) return nullptr;
    return s_types[type].get();
}

const ParticleType& ParticleType_Of(int32_t type) {
    static const ParticleType kDefaults;
    if (type < 0 || type >= ParticleType_Count()) return kDefaults;
    return *s_types[type];
}

int32_t ParticleType_Count() { return static_cast<int32_t>(s_types.size()); }

void ParticleType_Clear(int32_t type) {
    ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    ParticleType fresh;
    fresh.used = true;
    // The last three colour words survive a clear. The default mode 0 reads word 0, so the old
    // values stay unseen until a mode 3 or 4 call overwrites them.
    for (int i = 3; i < 6; ++i) fresh.colour[i] = t->colour[i];
    *t = fresh;
}

void ParticleType_Shape(int32_t type, int32_t shape) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->shape = shape;
        t->sprite = -1;
    }
}

void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool randomFrame) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->randomFrame = randomFrame;
    }
}

void ParticleType_Size(int32_t type, float min, float max, float increase, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->sizeMin = min;
        t->sizeMax = max;
        t->sizeIncrease = increase;
        t->sizeWiggle = wiggle;
    }
}

void ParticleType_Scale(int32_t type, float xscale, float yscale) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->xscale = xscale;
        t->yscale = yscale;
    }
}

void ParticleType_Life(int32_t type, int32_t min, int32_t max) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

void ParticleType_Step(int32_t type, int32_t number, int32_t stepType) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->stepNumber = number;
        t->stepType = stepType;
    }
}

void ParticleType_Death(int32_t type, int32_t number, int32_t deathType) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->deathNumber = number;
        t->deathType = deathType;
    }
}

void ParticleType_Speed(int32_t type, float min, float max, float increase, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->speedMin = min;
        t->speedMax = max;
        t->speedIncrease = increase;
        t->speedWiggle = wiggle;
    }
}

void ParticleType_Direction(int32_t type, float min, float max, float increase, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->dirMin = min;
        t->dirMax = max;
        t->dirIncrease = increase;
        t->dirWiggle = wiggle;
    }
}

void ParticleType_Orientation(int32_t type, float min, float max, float increase, float wiggle, bool relative) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->angleMin = min;
        t->angleMax = max;
        t->angleIncrease = increase;
        t->angleWiggle = wiggle;
        t->angleRelative = relative;
    }
}

void ParticleType_Gravity(int32_t type, float amount, float direction) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->gravityAmount = amount;
        t->gravityDirection = direction;
    }
}

namespace {
// Writes the mode and as many words as the list holds, from word 0 up; the rest keep their old
// values. The list may have at most six entries, the size of the array. The mode tells
// Particle_UpdateColour how to read them.
void SetColours(int32_t type, int32_t mode, std::initializer_list<int32_t> words) {
    ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    t->colourMode = mode;
    int i = 0;
    for (int32_t w : words) t->colour[i++] = w;
}
} // namespace

void ParticleType_Colour1(int32_t type, int32_t colour) { SetColours(type, 0, {colour}); }
void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2) { SetColours(type, 1, {colour1, colour2}); }
void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
    SetColours(type, 2, {colour1, colour2, colour3});
}
void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2) {
    SetColours(type, 5, {colour1, colour2});
}
void ParticleType_ColourRgb(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax) {
    SetColours(type, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void ParticleType_ColourHsv(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax) {
    SetColours(type, 4, {hmin, hmax, smin, smax, vmin, vmax});
}

void ParticleType_Alpha1(int32_t type, float alpha) { ParticleType_Alpha3(type, alpha, alpha, alpha); }
void ParticleType_Alpha2(int32_t type, float a, float b) { ParticleType_Alpha3(type, a, (a + b) / 2.0f, b); }
void ParticleType_Alpha3(int32_t type, float alpha1, float alpha2, float alpha3) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->alpha1 = alpha1;
        t->alpha2 = alpha2;
        t->alpha3 = alpha3;
    }
}

void ParticleType_Blend(int32_t type, bool additive) {
    if (ParticleType* t = ParticleType_Get(type)) t->additive = additive;
}

void ParticleType_FreeAll() { s_types.clear(); }

// ---------------------------------------------------------------- shared helpers

float Particle_Random(float min, float max, int32_t distribution) {
    float range = max - min;
    if (range <= 0.0f) return min;
    float v;
    if (distribution == 1) {
        // With min 10 and max 22, x = 0 gives 16 and x = -3 gives 10, so values crowd around the
        // middle.
        v = min + (GaussianX() + 3.0f) * kSixth * range;
    } else if (distribution == 2) {
        float x = GaussianX();
        // Swaps the halves of the bell so that its peak falls on both ends of the range: with 10
        // and 22, x = 0.5 gives 11, while x = -0.5 becomes 5.5 and gives 21.
        if (x < 0.0f) x += 6.0f;
        v = min + x * kSixth * range;
    } else {
        v = min + Unit() * range;
    }
    // Rounding of the sum must not reach the maximum.
    return v < max ? v : std::nextafter(max, min);
}

void Particle_Spawn(float x, float y, int32_t type, Particle* p) {
    const ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    p->alive = true;
    p->type = type;
    p->x = p->xprevious = x;
    p->y = p->yprevious = y;
    p->speed = Particle_Random(t->speedMin, t->speedMax, 0);
    p->direction = Particle_Random(t->dirMin, t->dirMax, 0);
    p->angle = Particle_Random(t->angleMin, t->angleMax, 0);
    // The cast drops the fraction, which keeps the maximum out: a draw of 29.9 is a life of 29.
    p->life = static_cast<int32_t>(
        Particle_Random(static_cast<float>(t->lifeMin), static_cast<float>(t->lifeMax), 0));
    p->age = 0;
    // Needs type and age set first: the type supplies the colour mode, and age 0 selects the birth
    // colour.
    Particle_UpdateColour(p);
    p->alpha = t->alpha1;
    p->size = Particle_Random(t->sizeMin, t->sizeMax, 0);
    p->frameOffset = t->randomFrame ? Random_Int(10000) : 0;
    p->wiggleSeed = Random_Int(100000);
}

void Particle_UpdateColour(Particle* p) {
    const ParticleType& t = ParticleType_Of(p->type);
    const uint32_t* c = reinterpret_cast<const uint32_t*>(t.colour);
    // The life test also keeps the fades below from dividing by zero; an aged particle with a life
    // of 0 or less goes to the birth switch instead.
    if (p->age > 0 && p->life > 0) {
        float age = static_cast<float>(p->age), life = static_cast<float>(p->life);
        if (t.colourMode == 1) {
            // Age 25 of life 100 gives a quarter of the way from word 0 to word 1; an age past the
            // life stays at 1.
            float f = std::min(age / life, 1.0f);
            p->colour = static_cast<int32_t>(Colour_Merge(c[0], c[1], f));
        } else if (t.colourMode == 2) {
            // The life is split into two fades. At age 25 of 100 f is 0.5, halfway from word 0 to
            // word 1; at 75 it is 1.5, halfway from word 1 to word 2.
            float f = std::min(2.0f * age / life, 2.0f);
            p->colour = static_cast<int32_t>(f < 1.0f ? Colour_Merge(c[0], c[1], f) : Colour_Merge(c[1], c[2], f - 1.0f));
        }
        // Modes 0, 3, 4 and 5 leave here with the colour from birth, so a random colour is not
        // drawn anew as the particle ages.
        return;
    }
    switch (t.colourMode) {
    case 0:
    case 1:
    case 2:
        p->colour = t.colour[0];
        break;
    case 3: {
        int32_t r = RandomByte(t.colour[0], t.colour[1]);
        int32_t g = RandomByte(t.colour[2], t.colour[3]);
        int32_t b = RandomByte(t.colour[4], t.colour[5]);
        // Red sits in the low byte and blue in the third: 255, 128 and 0 give 255 + 32768 = 33023.
        p->colour = r + g * 256 + b * 65536;
        break;
    }
    case 4: {
        int32_t h = RandomByte(t.colour[0], t.colour[1]);
        int32_t s = RandomByte(t.colour[2], t.colour[3]);
        int32_t v = RandomByte(t.colour[4], t.colour[5]);
        p->colour = static_cast<int32_t>(
            Colour_FromHsv(static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v)));
        break;
    }
    case 5:
        p->colour = static_cast<int32_t>(Colour_Merge(c[0], c[1], static_cast<float>(Random_Real(1.0))));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- systems

int32_t ParticleSystem_TableCount() { return static_cast<int32_t>(s_systems.size()); }

ParticleSystem* ParticleSystem_Get(int32_t system) {
    if (system < 0 || system >= ParticleSystem_TableCount() || !s_systems[system]->used) return nullptr;
    return s_systems[system].get();
}

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

int32_t ParticleSystem_Create() {
    int32_t slot = 0;
    while (slot < ParticleSystem_TableCount() && s_systems[slot]->used) ++slot;
    if (slot == ParticleSystem_TableCount()) s_systems.push_back(std::make_unique<ParticleSystem>());
    s_systems[slot]->used = true;
    ParticleSystem_Clear(slot);
    return slot;
}

void ParticleSystem_Destroy(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return;
    ParticleSystem_Clear(system);
    ps->used = false;
}

void ParticleSystem_Clear(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return;
    *ps = ParticleSystem{};
    // The fresh record says not in use, so without this line a clear would also free the slot.
    ps->used = true;
}

void ParticleSystem_DrawOrder(int32_t system, bool oldestFirst) {
    if (ParticleSystem* ps = ParticleSystem_Get(system)) ps->oldestFirst = oldestFirst;
}

void ParticleSystem_Depth(int32_t system, float depth) {
    if (ParticleSystem* ps = ParticleSystem_Get(system)) ps->depth = depth;
}

void ParticleSystem_Position(int32_t system, float x, float y) {
    if (ParticleSystem* ps = ParticleSystem_Get(system)) {
        ps->x = x;
        ps->y = y;
    }
}

void ParticleSystem_AutomaticUpdate(int32_t system, bool on) {
    if (ParticleSystem* ps = ParticleSystem_Get(system)) ps->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int32_t system, bool on) {
    if (ParticleSystem* ps = ParticleSystem_Get(system)) ps->automaticDraw = on;
}

void ParticleSystem_Reserve(ParticleSystem* ps, int32_t n) {
    // Growth may move the array, so references to particles taken before it are no longer good.
    // The count is untouched.
    if (static_cast<int32_t>(ps->particles.size()) < n) ps->particles.resize(static_cast<size_t>(n));
}

namespace {
void CreateParticles(int32_t system, float x, float y, int32_t type, const int32_t* colour, int32_t number) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) {
        DebugConsole->Output("part_particles_create :: particle system does not exist!");
        return;
    }
    if (!ParticleType_Exists(type)) {
        DebugConsole->Output("part_particles_create :: particle type does not exist!");
        return;
    }
    for (int32_t i = 0; i < number; ++i) {
        // A full array grows by 100: from 0 to 100, then to 200. This must precede the reference
        // below, since growing may move the particles.
        if (ps->count >= static_cast<int32_t>(ps->particles.size())) ParticleSystem_Reserve(ps, ps->count + 100);
        Particle& p = ps->particles[static_cast<size_t>(ps->count)];
        p = Particle{};
        Particle_Spawn(x, y, type, &p);
        // Set after Particle_Spawn, which would overwrite it. In modes 1 and 2 a later
        // Particle_UpdateColour on the ageing particle replaces this colour.
        if (colour != nullptr) p.colour = *colour;
        ++ps->count;
    }
}
} // namespace

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    CreateParticles(system, x, y, type, nullptr, number);
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number) {
    CreateParticles(system, x, y, type, &colour, number);
}

void ParticleSystem_ClearParticles(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return;
    // Assigning a new vector, where clear() would keep the storage, gives the memory back. The
    // count must follow, since entries below it are taken as living.
    ps->particles = std::vector<Particle>();
    ps->count = 0;
}

int32_t ParticleSystem_Count(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    return ps != nullptr ? ps->count : 0;
}

void ParticleSystem_UpdateAll() {
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) {
        if (s_systems[i]->used && s_systems[i]->automaticUpdate) ParticleSystem_Update(i);
    }
}

void ParticleSystem_DestroyAll() {
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) ParticleSystem_Destroy(i);
    s_systems.clear();
}

void Particle_Init() {
    // Types may go before the systems, because particles refer to them by index and not by
    // pointer.
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    Effect_Reset();
}

void Particle_End() {
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    Effect_Reset();
    // The one step that Particle_Init does not take.
    Particle_FreeShapes();
}
