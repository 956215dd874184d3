// The particle engine: one global table of particle types (the recipes
// particles are born from) and one of particle systems, each owning its
// particles in birth order and its emitters, attractors, destroyers,
// deflectors and changers. Every element is addressed by its slot; destroyed
// slots keep their record and are handed out again. All particle arithmetic
// is in 32-bit floats; angles are degrees, counter-clockwise, y downwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t PARTICLE_SHAPE_COUNT = 14;
constexpr float PARTICLE_NO_DEPTH = -1e9f;

struct ParticleType {
    bool used = false;
    int32_t sprite = -1;
    bool animate = true, stretch = false, randomFrame = false;
    int32_t shape = 0;
    float sizeMin = 1, sizeMax = 1, sizeIncrease = 0, sizeWiggle = 0;
    float xscale = 1, yscale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncrease = 0, speedWiggle = 0;
    float dirMin = 0, dirMax = 0, dirIncrease = 0, dirWiggle = 0;
    float gravityAmount = 0, gravityDirection = 270;
    float angleMin = 0, angleMax = 0, angleIncrease = 0, angleWiggle = 0;
    bool angleRelative = false;
    int32_t colourMode = 0;
    // Words 4 to 6 only matter to modes 3 and 4, which set all six.
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;
    bool additive = false;
};

struct Particle {
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0, life = 0;
    float x = 0, y = 0, xprevious = 0, yprevious = 0;
    float speed = 0, direction = 0, angle = 0;
    int32_t colour = 0;
    float alpha = 0, size = 0;
    int32_t frameOffset = 0;
    int32_t wiggleSeed = 0;
};

struct ParticleEmitter {
    bool used = false;
    int32_t streamNumber = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = 0, shape = 0;
    int32_t streamType = 0;
};

struct ParticleAttractor {
    bool used = false;
    float x = 0, y = 0, force = 0, distance = 0;
    int32_t kind = 0;
    bool additive = true;
};

struct ParticleDestroyer {
    bool used = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0;
};

struct ParticleDeflector {
    bool used = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t kind = 0;
    float friction = 0;
};

struct ParticleChanger {
    bool used = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0;
    int32_t fromType = -1, toType = -1;
    int32_t kind = 0;
};

struct ParticleSystem {
    bool used = false;
    // The array's size is the capacity; entries 0 .. count - 1 live, oldest first.
    std::vector<Particle> particles;
    int32_t count = 0;
    std::vector<ParticleEmitter> emitters;
    std::vector<ParticleAttractor> attractors;
    std::vector<ParticleDestroyer> destroyers;
    std::vector<ParticleDeflector> deflectors;
    std::vector<ParticleChanger> changers;
    bool oldestFirst = true;
    float depth = 0, x = 0, y = 0;
    bool automaticUpdate = true, automaticDraw = true;
};

// ---------------------------------------------------------------- types
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// The record of an existing type, else null.
ParticleType* ParticleType_Get(int32_t type);
// The slot's record even when not in use (particles follow whatever the
// slot holds); the defaults for an index outside the table.
const ParticleType& ParticleType_Of(int32_t type);
int32_t ParticleType_Count();
void ParticleType_Clear(int32_t type);
void ParticleType_Shape(int32_t type, int32_t shape);
void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool randomFrame);
void ParticleType_Size(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_Scale(int32_t type, float xscale, float yscale);
void ParticleType_Life(int32_t type, int32_t min, int32_t max);
void ParticleType_Step(int32_t type, int32_t number, int32_t stepType);
void ParticleType_Death(int32_t type, int32_t number, int32_t deathType);
void ParticleType_Speed(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_Direction(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_Orientation(int32_t type, float min, float max, float increase, float wiggle, bool relative);
void ParticleType_Gravity(int32_t type, float amount, float direction);
void ParticleType_Colour1(int32_t type, int32_t colour);
void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_ColourRgb(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax);
void ParticleType_ColourHsv(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax);
void ParticleType_Alpha1(int32_t type, float alpha);
void ParticleType_Alpha2(int32_t type, float a, float b);
void ParticleType_Alpha3(int32_t type, float alpha1, float alpha2, float alpha3);
void ParticleType_Blend(int32_t type, bool additive);
void ParticleType_FreeAll();

// A value in [min, max) with distribution 0 linear, 1 gaussian, 2 inverse
// gaussian; min itself, drawing nothing, when max is not above min.
float Particle_Random(float min, float max, int32_t distribution);
// Fills particle as a new one of the type at (x, y); the record is left
// alone when the type does not exist.
void Particle_Spawn(float x, float y, int32_t type, Particle* particle);
void Particle_UpdateColour(Particle* particle);

// ---------------------------------------------------------------- systems
int32_t ParticleSystem_Create();
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
// The record of an existing system, else null.
ParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_TableCount();
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_DrawOrder(int32_t system, bool oldestFirst);
void ParticleSystem_Depth(int32_t system, float depth);
void ParticleSystem_Position(int32_t system, float x, float y);
void ParticleSystem_AutomaticUpdate(int32_t system, bool on);
void ParticleSystem_AutomaticDraw(int32_t system, bool on);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_Count(int32_t system);
void ParticleSystem_UpdateAll();
void ParticleSystem_DestroyAll();
// Room for at least n particles (the array grows, never shrinks).
void ParticleSystem_Reserve(ParticleSystem* ps, int32_t n);

void Particle_Init();
void Particle_End();

// ---------------------------------------------------------------- emitters
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                            int32_t shape, int32_t distribution);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number);

// ---------------------------------------------------------------- attractors, destroyers, deflectors, changers
int32_t ParticleAttractor_Create(int32_t system);
void ParticleAttractor_Destroy(int32_t system, int32_t index);
void ParticleAttractor_DestroyAll(int32_t system);
bool ParticleAttractor_Exists(int32_t system, int32_t index);
void ParticleAttractor_Clear(int32_t system, int32_t index);
void ParticleAttractor_Position(int32_t system, int32_t index, float x, float y);
void ParticleAttractor_Force(int32_t system, int32_t index, float force, float distance, int32_t kind, bool additive);

int32_t ParticleDestroyer_Create(int32_t system);
void ParticleDestroyer_Destroy(int32_t system, int32_t index);
void ParticleDestroyer_DestroyAll(int32_t system);
bool ParticleDestroyer_Exists(int32_t system, int32_t index);
void ParticleDestroyer_Clear(int32_t system, int32_t index);
void ParticleDestroyer_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax,
                              int32_t shape);

int32_t ParticleDeflector_Create(int32_t system);
void ParticleDeflector_Destroy(int32_t system, int32_t index);
void ParticleDeflector_DestroyAll(int32_t system);
bool ParticleDeflector_Exists(int32_t system, int32_t index);
void ParticleDeflector_Clear(int32_t system, int32_t index);
void ParticleDeflector_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax);
void ParticleDeflector_Kind(int32_t system, int32_t index, int32_t kind);
void ParticleDeflector_Friction(int32_t system, int32_t index, float friction);

int32_t ParticleChanger_Create(int32_t system);
void ParticleChanger_Destroy(int32_t system, int32_t index);
void ParticleChanger_DestroyAll(int32_t system);
bool ParticleChanger_Exists(int32_t system, int32_t index);
void ParticleChanger_Clear(int32_t system, int32_t index);
void ParticleChanger_Region(int32_t system, int32_t index, float xmin, float xmax, float ymin, float ymax,
                            int32_t shape);
void ParticleChanger_Types(int32_t system, int32_t index, int32_t fromType, int32_t toType);
void ParticleChanger_Kind(int32_t system, int32_t index, int32_t kind);

// The attractors' pull on a point: added to the velocity (additive ones) or
// to the step's displacement.
void ParticleSystem_Attract(const ParticleSystem* ps, float x, float y, float* vx, float* vy, float* sx, float* sy);
void ParticleSystem_ApplyDeflectors(ParticleSystem* ps);
void ParticleSystem_ApplyChangers(ParticleSystem* ps);
void ParticleSystem_ApplyDestroyers(ParticleSystem* ps);
// Living particles moved down in their order; the count becomes their number.
void ParticleSystem_Compact(ParticleSystem* ps);

// ---------------------------------------------------------------- the step
void ParticleSystem_Update(int32_t system);
void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed);
