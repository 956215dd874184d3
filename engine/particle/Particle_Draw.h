// Drawing particle systems: shape particles as quads of the 14 built-in
// shape textures tinted by the particle's colour, sprite particles as sprite
// frames; the room drawing merges the automatically drawn systems by depth.
#pragma once

#include <cstdint>

// The 14 shape textures from built-in images 1 to 14; a texture that cannot
// be made stays empty and its particles are not drawn. Drawing makes them
// when start-up has not.
void Particle_InitShapes();
void Particle_FreeShapes();

void ParticleSystem_Draw(int32_t system);
void ParticleSystem_DrawParticles(int32_t system, int32_t first, int32_t end, int32_t step);
// The largest depth of the automatically drawn systems, and the largest
// strictly below depth; PARTICLE_NO_DEPTH when there is none.
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepth(float depth);
// Every automatically drawn system within 0.01 of depth, in index order.
void ParticleSystem_DrawAtDepth(float depth);
