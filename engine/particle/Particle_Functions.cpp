// The particle and effect builtins: thin conversions over the operations.
// Indices, counts, kinds and colours round halves to even; flags are on
// from 0.5; everything else is passed as a 32-bit float.
#include "particle/Particle_Functions.h"

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Main.h"

namespace {

using math_detail::Arg;
using math_detail::RoundArg;
using math_detail::SetReal;

// Views the caller's argument array without copying it, so it is good for one builtin call. A body
// picks I, F or B per position, and that choice fixes how the number is converted.
struct Args {
    int32_t argc;
    const Value* args;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. Slots, counts and
    // colour words come through here, so 1.9999999 still finds slot 2.
    int32_t I(int32_t i) const { return RoundArg(Arg(argc, args, i).real); }
    // The narrowing happens before the operation sees the number, so digits beyond float precision
    // are gone: 16777217 arrives as 16777216.
    float F(int32_t i) const { return static_cast<float>(Arg(argc, args, i).real); }
    // 0.5 and 1 are on; 0.49, 0 and negative numbers are off. A NaN is off too, since the
    // comparison with it is false.
    bool B(int32_t i) const { return Arg(argc, args, i).real >= 0.5; }
};

// Each handler reads its arguments through a.
#define PARTICLE_BUILTIN(name)                                                                        \
    void name##Body(Value* result, const Args& a);                                                    \
    void name(Value* result, Instance*, Instance*, int32_t argc, Value* args) {                       \
        name##Body(result, Args{argc, args});                                                         \
    }                                                                                                 \
    void name##Body([[maybe_unused]] Value* result, [[maybe_unused]] const Args& a)

// The number returned is the type's slot, counted from 0, and the lowest free one is taken, so the
// number of a destroyed type can come back naming a different one.
PARTICLE_BUILTIN(F_PartTypeCreate) { SetReal(result, ParticleType_Create()); }
// Handlers without a SetReal, like this one, leave result as the caller prepared it. With an index
// of no existing type the operation returns without effect.
PARTICLE_BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(a.I(0)); }
PARTICLE_BUILTIN(F_PartTypeExists) { SetReal(result, ParticleType_Exists(a.I(0)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartTypeClear) { ParticleType_Clear(a.I(0)); }
// Setting a shape also resets the type's sprite to -1, so a shape call made after a sprite call
// discards the sprite.
PARTICLE_BUILTIN(F_PartTypeShape) { ParticleType_Shape(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartTypeSprite) { ParticleType_Sprite(a.I(0), a.I(1), a.B(2), a.B(3), a.B(4)); }
PARTICLE_BUILTIN(F_PartTypeSize) { ParticleType_Size(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4)); }
PARTICLE_BUILTIN(F_PartTypeScale) { ParticleType_Scale(a.I(0), a.F(1), a.F(2)); }
// Both bounds are rounded before the range is formed, and the upper one is exclusive at birth: 20
// and 30 give lives of 20 to 29.
PARTICLE_BUILTIN(F_PartTypeLife) { ParticleType_Life(a.I(0), a.I(1), a.I(2)); }
// The number comes before stepType here, while the record declares them the other way round;
// F_PartTypeDeath follows the same order.
PARTICLE_BUILTIN(F_PartTypeStep) { ParticleType_Step(a.I(0), a.I(1), a.I(2)); }
PARTICLE_BUILTIN(F_PartTypeDeath) { ParticleType_Death(a.I(0), a.I(1), a.I(2)); }
PARTICLE_BUILTIN(F_PartTypeSpeed) { ParticleType_Speed(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4)); }
PARTICLE_BUILTIN(F_PartTypeDirection) { ParticleType_Direction(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4)); }
PARTICLE_BUILTIN(F_PartTypeOrientation) { ParticleType_Orientation(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4), a.B(5)); }
PARTICLE_BUILTIN(F_PartTypeGravity) { ParticleType_Gravity(a.I(0), a.F(1), a.F(2)); }
PARTICLE_BUILTIN(F_PartTypeColorMix) { ParticleType_ColourMix(a.I(0), a.I(1), a.I(2)); }
// The six words are min and max pairs for red, then green, then blue, not two whole colours. The
// Hsv builtin pairs hue, saturation and value in the same way.
PARTICLE_BUILTIN(F_PartTypeColorRgb) { ParticleType_ColourRgb(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6)); }
PARTICLE_BUILTIN(F_PartTypeColorHsv) { ParticleType_ColourHsv(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6)); }
// The builtins for 1, 2 and 3 colours differ in the mode they select as well as in the words they
// store, so each call replaces the effect of an earlier colour call.
PARTICLE_BUILTIN(F_PartTypeColor1) { ParticleType_Colour1(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartTypeColor2) { ParticleType_Colour2(a.I(0), a.I(1), a.I(2)); }
PARTICLE_BUILTIN(F_PartTypeColor3) { ParticleType_Colour3(a.I(0), a.I(1), a.I(2), a.I(3)); }
// The three alpha builtins all end up storing three values: a single alpha is used three times,
// and two get their average as the middle, so 1 and 0 become 1, 0.5, 0.
PARTICLE_BUILTIN(F_PartTypeAlpha1) { ParticleType_Alpha1(a.I(0), a.F(1)); }
PARTICLE_BUILTIN(F_PartTypeAlpha2) { ParticleType_Alpha2(a.I(0), a.F(1), a.F(2)); }
PARTICLE_BUILTIN(F_PartTypeAlpha3) { ParticleType_Alpha3(a.I(0), a.F(1), a.F(2), a.F(3)); }
PARTICLE_BUILTIN(F_PartTypeBlend) { ParticleType_Blend(a.I(0), a.B(1)); }

PARTICLE_BUILTIN(F_PartSystemCreate) { SetReal(result, ParticleSystem_Create()); }
PARTICLE_BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(a.I(0)); }
PARTICLE_BUILTIN(F_PartSystemExists) { SetReal(result, ParticleSystem_Exists(a.I(0)) ? 1 : 0); }
// Resets the whole system: particles, emitters, attractors and the rest go, and depth, position
// and the automatic flags return to their defaults. F_PartParticlesClear drops the particles
// alone.
PARTICLE_BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(a.I(0)); }
PARTICLE_BUILTIN(F_PartSystemDrawOrder) { ParticleSystem_DrawOrder(a.I(0), a.B(1)); }
PARTICLE_BUILTIN(F_PartSystemDepth) { ParticleSystem_Depth(a.I(0), a.F(1)); }
PARTICLE_BUILTIN(F_PartSystemPosition) { ParticleSystem_Position(a.I(0), a.F(1), a.F(2)); }
// With the flag off, ParticleSystem_UpdateAll passes the system over, and F_PartSystemUpdate is
// the builtin that reaches ParticleSystem_Update for it.
PARTICLE_BUILTIN(F_PartSystemAutomaticUpdate) { ParticleSystem_AutomaticUpdate(a.I(0), a.B(1)); }
PARTICLE_BUILTIN(F_PartSystemAutomaticDraw) { ParticleSystem_AutomaticDraw(a.I(0), a.B(1)); }
PARTICLE_BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(a.I(0)); }
PARTICLE_BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(a.I(0)); }
// The arguments run system, x, y, type, number. A number of zero or below creates nothing, and a
// missing system or type is reported to the debug console.
PARTICLE_BUILTIN(F_PartParticlesCreate) { ParticleSystem_CreateParticles(a.I(0), a.F(1), a.F(2), a.I(3), a.I(4)); }
// The colour sits at position 4 and pushes the number to position 5, unlike in the plain create
// builtin.
PARTICLE_BUILTIN(F_PartParticlesCreateColor) { ParticleSystem_CreateParticlesColour(a.I(0), a.F(1), a.F(2), a.I(3), a.I(4), a.I(5)); }
PARTICLE_BUILTIN(F_PartParticlesClear) { ParticleSystem_ClearParticles(a.I(0)); }
// A system that does not exist counts as 0, the same answer as an empty one; F_PartSystemExists
// tells them apart.
PARTICLE_BUILTIN(F_PartParticlesCount) { SetReal(result, ParticleSystem_Count(a.I(0))); }

// An emitter is named by two numbers, its system and its slot inside that system, so the builtins
// below take the system first, and the same slot number may occur in two systems.
PARTICLE_BUILTIN(F_PartEmitterCreate) { SetReal(result, ParticleEmitter_Create(a.I(0))); }
PARTICLE_BUILTIN(F_PartEmitterDestroy) { ParticleEmitter_Destroy(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartEmitterDestroyAll) { ParticleEmitter_DestroyAll(a.I(0)); }
PARTICLE_BUILTIN(F_PartEmitterExists) { SetReal(result, ParticleEmitter_Exists(a.I(0), a.I(1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartEmitterClear) { ParticleEmitter_Clear(a.I(0), a.I(1)); }
// Both x bounds come before both y bounds, so these are not two corner points. Shape is position 6
// and distribution position 7; a swap would still compile, as both are int32_t.
PARTICLE_BUILTIN(F_PartEmitterRegion) { ParticleEmitter_Region(a.I(0), a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.I(6), a.I(7)); }
PARTICLE_BUILTIN(F_PartEmitterBurst) { ParticleEmitter_Burst(a.I(0), a.I(1), a.I(2), a.I(3)); }
PARTICLE_BUILTIN(F_PartEmitterStream) { ParticleEmitter_Stream(a.I(0), a.I(1), a.I(2), a.I(3)); }

PARTICLE_BUILTIN(F_PartAttractorCreate) { SetReal(result, ParticleAttractor_Create(a.I(0))); }
PARTICLE_BUILTIN(F_PartAttractorDestroy) { ParticleAttractor_Destroy(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartAttractorDestroyAll) { ParticleAttractor_DestroyAll(a.I(0)); }
PARTICLE_BUILTIN(F_PartAttractorExists) { SetReal(result, ParticleAttractor_Exists(a.I(0), a.I(1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartAttractorClear) { ParticleAttractor_Clear(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartAttractorPosition) { ParticleAttractor_Position(a.I(0), a.I(1), a.F(2), a.F(3)); }
// Force and distance are floats, position 4 is the integer kind, and position 5 is the flag that
// decides whether the pull goes to the velocity or to the step's displacement.
PARTICLE_BUILTIN(F_PartAttractorForce) { ParticleAttractor_Force(a.I(0), a.I(1), a.F(2), a.F(3), a.I(4), a.B(5)); }

PARTICLE_BUILTIN(F_PartDestroyerCreate) { SetReal(result, ParticleDestroyer_Create(a.I(0))); }
PARTICLE_BUILTIN(F_PartDestroyerDestroy) { ParticleDestroyer_Destroy(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartDestroyerDestroyAll) { ParticleDestroyer_DestroyAll(a.I(0)); }
PARTICLE_BUILTIN(F_PartDestroyerExists) { SetReal(result, ParticleDestroyer_Exists(a.I(0), a.I(1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartDestroyerClear) { ParticleDestroyer_Clear(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartDestroyerRegion) { ParticleDestroyer_Region(a.I(0), a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.I(6)); }

PARTICLE_BUILTIN(F_PartDeflectorCreate) { SetReal(result, ParticleDeflector_Create(a.I(0))); }
PARTICLE_BUILTIN(F_PartDeflectorDestroy) { ParticleDeflector_Destroy(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartDeflectorDestroyAll) { ParticleDeflector_DestroyAll(a.I(0)); }
PARTICLE_BUILTIN(F_PartDeflectorExists) { SetReal(result, ParticleDeflector_Exists(a.I(0), a.I(1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartDeflectorClear) { ParticleDeflector_Clear(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartDeflectorRegion) { ParticleDeflector_Region(a.I(0), a.I(1), a.F(2), a.F(3), a.F(4), a.F(5)); }
PARTICLE_BUILTIN(F_PartDeflectorKind) { ParticleDeflector_Kind(a.I(0), a.I(1), a.I(2)); }
PARTICLE_BUILTIN(F_PartDeflectorFriction) { ParticleDeflector_Friction(a.I(0), a.I(1), a.F(2)); }

PARTICLE_BUILTIN(F_PartChangerCreate) { SetReal(result, ParticleChanger_Create(a.I(0))); }
PARTICLE_BUILTIN(F_PartChangerDestroy) { ParticleChanger_Destroy(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartChangerDestroyAll) { ParticleChanger_DestroyAll(a.I(0)); }
PARTICLE_BUILTIN(F_PartChangerExists) { SetReal(result, ParticleChanger_Exists(a.I(0), a.I(1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartChangerClear) { ParticleChanger_Clear(a.I(0), a.I(1)); }
PARTICLE_BUILTIN(F_PartChangerRegion) { ParticleChanger_Region(a.I(0), a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.I(6)); }
PARTICLE_BUILTIN(F_PartChangerKind) { ParticleChanger_Kind(a.I(0), a.I(1), a.I(2)); }
// Position 2 is the type changed from and position 3 the type changed to. The record's default for
// both is -1, which no type slot can have.
PARTICLE_BUILTIN(F_PartChangerTypes) { ParticleChanger_Types(a.I(0), a.I(1), a.I(2), a.I(3)); }

// Below and above share one operation and differ only in the leading flag, true here and false in
// the next handler.
PARTICLE_BUILTIN(F_EffectCreateBelow) { Effect_Create(true, a.I(0), a.F(1), a.F(2), a.I(3), a.I(4)); }
PARTICLE_BUILTIN(F_EffectCreateAbove) { Effect_Create(false, a.I(0), a.F(1), a.F(2), a.I(3), a.I(4)); }
PARTICLE_BUILTIN(F_EffectClear) { Effect_Clear(); }

#undef PARTICLE_BUILTIN

// The registration order is this table's.
const BuiltinRow kRows[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColorMix, 3},
    {"part_type_color_rgb", F_PartTypeColorRgb, 7},
    {"part_type_color_hsv", F_PartTypeColorHsv, 7},
    {"part_type_color1", F_PartTypeColor1, 2},
    {"part_type_color2", F_PartTypeColor2, 3},
    {"part_type_color3", F_PartTypeColor3, 4},
    {"part_type_color", F_PartTypeColor3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_alpha", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"part_system_create", F_PartSystemCreate, 0},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColor, 6},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"part_attractor_create", F_PartAttractorCreate, 1},
    {"part_attractor_destroy", F_PartAttractorDestroy, 2},
    {"part_attractor_destroy_all", F_PartAttractorDestroyAll, 1},
    {"part_attractor_exists", F_PartAttractorExists, 2},
    {"part_attractor_clear", F_PartAttractorClear, 2},
    {"part_attractor_position", F_PartAttractorPosition, 4},
    {"part_attractor_force", F_PartAttractorForce, 6},
    {"part_destroyer_create", F_PartDestroyerCreate, 1},
    {"part_destroyer_destroy", F_PartDestroyerDestroy, 2},
    {"part_destroyer_destroy_all", F_PartDestroyerDestroyAll, 1},
    {"part_destroyer_exists", F_PartDestroyerExists, 2},
    {"part_destroyer_clear", F_PartDestroyerClear, 2},
    {"part_destroyer_region", F_PartDestroyerRegion, 7},
    {"part_deflector_create", F_PartDeflectorCreate, 1},
    {"part_deflector_destroy", F_PartDeflectorDestroy, 2},
    {"part_deflector_destroy_all", F_PartDeflectorDestroyAll, 1},
    {"part_deflector_exists", F_PartDeflectorExists, 2},
    {"part_deflector_clear", F_PartDeflectorClear, 2},
    {"part_deflector_region", F_PartDeflectorRegion, 6},
    {"part_deflector_kind", F_PartDeflectorKind, 3},
    {"part_deflector_friction", F_PartDeflectorFriction, 3},
    {"part_changer_create", F_PartChangerCreate, 1},
    {"part_changer_destroy", F_PartChangerDestroy, 2},
    {"part_changer_destroy_all", F_PartChangerDestroyAll, 1},
    {"part_changer_exists", F_PartChangerExists, 2},
    {"part_changer_clear", F_PartChangerClear, 2},
    {"part_changer_region", F_PartChangerRegion, 7},
    {"part_changer_kind", F_PartChangerKind, 3},
    {"part_changer_types", F_PartChangerTypes, 4},
    {"effect_create_below", F_EffectCreateBelow, 5},
    {"effect_create_above", F_EffectCreateAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};

} // namespace

void InitParticleFunctions() {
    // A row's last number is one more than the highest position its handler reads:
    // F_PartEmitterRegion reads 0 to 7 and its row says 8. Change the two together.
    Code_Function_AddRows(kRows);
}

// Counts names, not handlers: part_type_color shares F_PartTypeColor3 and part_type_alpha shares
// F_PartTypeAlpha3, so the result is two higher than the number of distinct handlers. The size
// comes from the array itself, so a new row needs no change here.
int32_t Particle_BuiltinCount() { return static_cast<int32_t>(sizeof kRows / sizeof kRows[0]); }
