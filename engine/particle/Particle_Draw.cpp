/*
 * Draws particles straight from the particle lists, as textured quads for shape types and through
 * the sprite drawing for types with a sprite. ParticleSystem_Draw picks the direction through the
 * list and ParticleSystem_DrawParticles walks it, working out frame, angle, size and blend mode
 * for each particle. The shape textures are shared by all systems and made on the first draw if
 * need be. ParticleSystem_MaxDepth and ParticleSystem_NextDepth let a caller step down through the
 * depths in use, with ParticleSystem_DrawAtDepth drawing at each stop.
 */
#include "particle/Particle_Draw.h"

#include <cmath>

#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "particle/Particle_Main.h"
#include "platform/d3d9/D3D9.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"

namespace {

DeviceTexture* s_shapes[PARTICLE_SHAPE_COUNT] = {};
bool s_shapesMade = false;

// A triangle wave between -1 and 1 over 16 steps.
float Wiggle(int32_t phase) {
    // Phase 0 gives -1, 4 gives 0, 8 gives 1 and 12 gives 0 again. The range holds for a phase of
    // 0 or more, as % keeps the sign.
    float p = static_cast<float>(phase % 16) * 0.25f;
    return (p > 2.0f ? 4.0f - p : p) - 1.0f;
}

uint32_t AlphaByte(float alpha) {
    float a = alpha * 255.0f;
    // Written as a negated test so that NaN also ends up as 0 and never reaches the cast.
    if (!(a >= 0.0f)) return 0;
    return a > 255.0f ? 255u : static_cast<uint32_t>(a);
}

void DrawShape(const ParticleSystem& ps, const Particle& p, const ParticleType& t, float angle, float size) {
    DeviceTexture* texture = s_shapes[t.shape];
    if (texture == nullptr) return;
    float sx = t.xscale * size, sy = t.yscale * size;
    // Only the centre is cut to a whole pixel; the corner offsets keep their fractions.
    float cx = std::trunc(p.x + ps.x), cy = std::trunc(p.y + ps.y);
    // A quad is 64 units wide at scale 1. Corners run top left, top right, bottom right, bottom
    // left, the order kU and kV rely on.
    const float dxs[4] = {-32 * sx, 32 * sx, 32 * sx, -32 * sx};
    const float dys[4] = {-32 * sy, -32 * sy, 32 * sy, 32 * sy};
    float cs = 1.0f, sn = 0.0f;
    bool turned = std::fabs(angle) >= 0.01f;
    if (turned) {
        float r = angle * 0.017453292f;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        if (turned) {
            // With y pointing down this turns counter-clockwise: at 90 degrees the offset (32, 0)
            // becomes (0, -32).
            x[i] = cx + dxs[i] * cs + dys[i] * sn;
            y[i] = cy - dxs[i] * sn + dys[i] * cs;
        } else {
            x[i] = cx + dxs[i];
            y[i] = cy + dys[i];
        }
    }
    auto* v = static_cast<Vertex2D*>(Graphics::AllocVertices(D3DPT_TRIANGLELIST, texture, sizeof(Vertex2D), 6));
    if (v == nullptr) return;
    uint32_t c = static_cast<uint32_t>(p.colour);
    // The particle's colour has red in its low byte, the vertex colour has blue there, so the two
    // swap: colour 255 at alpha 1 becomes 0xFFFF0000.
    uint32_t colour = AlphaByte(p.alpha) << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    static const int kCorner[6] = {0, 1, 2, 2, 3, 0};
    static const float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        int k = kCorner[i];
        v[i] = Vertex2D{x[k], y[k], g_DrawState.depth, colour, kU[k], kV[k]};
    }
}

} // namespace

void Particle_InitShapes() {
    // Set even if a texture fails below, so drawing does not try again on every call.
    s_shapesMade = true;
    for (int32_t n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
        if (s_shapes[n] == nullptr) s_shapes[n] = Texture_CreateFromEmbedded(n + 1);
    }
}

void Particle_FreeShapes() {
    for (DeviceTexture*& texture : s_shapes) {
        if (texture != nullptr) Texture_FreeDevice(texture);
        texture = nullptr;
    }
    s_shapesMade = false;
}

void ParticleSystem_Draw(int32_t system) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr) return;
    if (!s_shapesMade) Particle_InitShapes();
    bool interpolation = Graphics::GetInterpolation();
    if (ps->oldestFirst) {
        ParticleSystem_DrawParticles(system, 0, ps->count, 1);
    } else {
        // The end is exclusive, hence -1 to include particle 0.
        ParticleSystem_DrawParticles(system, ps->count - 1, -1, -1);
    }
    Graphics::SetInterpolation(interpolation);
}

// Drawing of the system stops at a particle of life below 1, a sprite
// without frames or a shape outside the table; a particle already dead (a
// changer to a type that does not exist) is only skipped.
void ParticleSystem_DrawParticles(int32_t system, int32_t first, int32_t end, int32_t step) {
    ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps == nullptr || step == 0) return;
    bool additive = false;
    for (int32_t i = first; step > 0 ? i < end : i > end; i += step) {
        if (i < 0 || i >= ps->count) break;
        const Particle& p = ps->particles[static_cast<size_t>(i)];
        if (!p.alive) continue;
        // Also keeps the division by life below from meeting zero.
        if (p.life < 1) break;
        const ParticleType& t = ParticleType_Of(p.type);
        const CSprite* sprite = Sprite_Exists(t.sprite) ? Sprite_Get(t.sprite) : nullptr;
        int32_t frame = 0;
        if (sprite != nullptr) {
            int32_t frames = sprite->GetNumber();
            if (frames <= 0) break;
            if (!t.animate) {
                frame = p.frameOffset;
            } else if (t.stretch) {
                // Spreads the frames over the whole life: 8 frames at age 15 of 30 give frame 4.
                // The product is 64-bit so it cannot overflow.
                frame = static_cast<int32_t>(static_cast<int64_t>(frames) * p.age / p.life) + p.frameOffset;
            } else {
                frame = p.frameOffset + p.age;
            }
        } else if (t.shape < 0 || t.shape >= PARTICLE_SHAPE_COUNT) {
            break;
        }
        int32_t a = p.age, k = p.wiggleSeed;
        // The seed counts double here and once for the size, so particles of equal age differ and
        // the two wiggles are out of step.
        float angle = p.angle + (t.angleRelative ? p.direction : 0.0f) + t.angleWiggle * Wiggle(a + 2 * k);
        float size = p.size + t.sizeWiggle * Wiggle(a + k);
        // The mode is switched only when it changes. This relies on normal blending at the start,
        // which the last line of the function restores.
        if (t.additive != additive) {
            additive = t.additive;
            Graphics::SetBlendMode(additive ? 1 : 0);
        }
        if (sprite != nullptr) {
            Sprite_DrawExt(sprite, frame, p.x + ps->x, p.y + ps->y, t.xscale * size, t.yscale * size, angle,
                           static_cast<uint32_t>(p.colour), p.alpha);
        } else {
            DrawShape(*ps, p, t, angle, size);
        }
    }
    Graphics::SetBlendMode(0);
}

float ParticleSystem_NextDepth(float depth) {
    float best = PARTICLE_NO_DEPTH;
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) {
        const ParticleSystem* ps = ParticleSystem_Get(i);
        // Both comparisons are strict, so passing the last result back in moves on to a lower
        // depth and the walk ends.
        if (ps != nullptr && ps->automaticDraw && ps->depth > best && ps->depth < depth) best = ps->depth;
    }
    return best;
}

float ParticleSystem_MaxDepth() { return ParticleSystem_NextDepth(INFINITY); }

void ParticleSystem_DrawAtDepth(float depth) {
    for (int32_t i = 0; i < ParticleSystem_TableCount(); ++i) {
        const ParticleSystem* ps = ParticleSystem_Get(i);
        if (ps != nullptr && ps->automaticDraw && std::fabs(ps->depth - depth) < 0.01f) ParticleSystem_Draw(i);
    }
}
