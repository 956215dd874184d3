/*
 * Collects 3D vertices in one shared primitive and builds solid shapes on top of it; it also sets
 * up device lights and tests spheres against the view frustum. Prim3D_Begin picks kind, cap and
 * texture, the vertex functions go through Append, and Prim3D_End hands the result to the recorder
 * if one is set, otherwise to the vertex batch. A full primitive is sent early by
 * Prim3D_FlushFull, which keeps the vertices needed to go on. The shapes use the same state, so
 * drawing one between a caller's Begin and End discards the caller's vertices. Frustum_Build has
 * to run again after a view or projection change for Frustum_TestSphere to follow it.
 */
#include "graphics/Graphics_3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/GraphicsRecorder.h"
#include "graphics/Graphics_3D_Model.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "sprite/Sprite_Layout.h"
#include "sprite/Sprite_TPE.h"

// Values from before the first Frustum_Build: a sphere of radius 10 at the origin gives -99999 +
// 10 at the first plane and is rejected.
float g_FrustumPlanes[6][4] = {
    {-99999, -99999, -99999, -99999}, {-99999, -99999, -99999, -99999}, {-99999, -99999, -99999, -99999},
    {-99999, -99999, -99999, -99999}, {-99999, -99999, -99999, -99999}, {-99999, -99999, -99999, -99999},
};

namespace {

// Caps by kind 1..6; the triangle list's is a multiple of 3.
constexpr int32_t kCaps[7] = {0, 1000, 1000, 1000, 999, 1000, 1000};

// The one primitive under construction. The vertices and count outlast Prim3D_End and are cleared
// by the next Prim3D_Begin, so they can still be read in between.
struct Prim3DState {
    int32_t kind = 0;
    Vertex3D vertices[PRIM3D_MAX_VERTICES];
    int32_t count = 0;
    int32_t cap = PRIM3D_MAX_VERTICES;
    int32_t texture = -1; // texture index, -1 for none
    // Set only when the texture was given as a page-entry handle; Append then maps u and v into
    // the entry's part of the page.
    const TexturePageEntry* entry = nullptr;
    float pageWidth = 0.0f, pageHeight = 0.0f;
    // Borrowed, not freed here; null sends primitives to the vertex batch.
    CGraphicsRecorder* recorder = nullptr;
};
Prim3DState s_prim;

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Compares the handle with that of each present entry instead of turning it into a pointer, so an
// outdated handle finds nothing and gives null.
const TexturePageEntry* FindEntry(double handle) {
    for (int32_t i = 0; i < TPE_Count(); ++i) {
        TexturePageEntry* e = TPE_Get(i);
        if (e != nullptr && Texture_PageEntryHandle(e) == handle) return e;
    }
    return nullptr;
}

void Append(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v, bool mapped) {
    // Flushing before the write keeps the index inside the array; at most 3 vertices are left over
    // afterwards.
    if (s_prim.count >= s_prim.cap) Prim3D_FlushFull();
    if (mapped && s_prim.entry != nullptr && s_prim.pageWidth > 0.0f && s_prim.pageHeight > 0.0f) {
        // From 0..1 across the entry to 0..1 across the page: u 0.5 in an entry 64 wide at sourceX
        // 128 on a page 512 wide gives (32 + 128) / 512 = 0.3125.
        u = (u * static_cast<float>(s_prim.entry->targetWidth) + static_cast<float>(s_prim.entry->sourceX)) / s_prim.pageWidth;
        v = (v * static_cast<float>(s_prim.entry->targetHeight) + static_cast<float>(s_prim.entry->sourceY)) / s_prim.pageHeight;
    }
    s_prim.vertices[s_prim.count++] = Vertex3D{x, y, z, nx, ny, nz, colour, u, v};
}

// A shape's vertex: the drawing colour, texture coordinates through the page.
void ShapeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Append(x, y, z, nx, ny, nz, Prim3D_DrawingColour(), u, v, true);
}

// Shapes draw after what is queued and repeat their texture for their duration.
class ShapeScope {
public:
    ShapeScope() : m_repeat(Graphics::GetRepeat()) {
        // The flush comes before the repeat change so that queued vertices are still drawn with
        // the old setting.
        Graphics_FlushBatch();
        Graphics::SetRepeat(true);
    }
    ~ShapeScope() { Graphics::SetRepeat(m_repeat); }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    bool m_repeat;
};

// Points of a unit circle, shared by the round shapes, which scale them by their radii. The arrays
// hold 128 steps plus the closing point.
struct Ring {
    int32_t steps;
    float c[129], s[129];
};
Ring MakeRing(int32_t steps) {
    Ring r{};
    // A request for 1 step becomes 3, the fewest that enclose an area, and 200 becomes 128, the
    // most the arrays hold.
    r.steps = std::clamp(steps, 3, 128);
    // The last point lies on the first again, so that the seam closes and can have its own texture
    // coordinate.
    for (int32_t i = 0; i <= r.steps; ++i) {
        float a = static_cast<float>(i) * kTwoPi / static_cast<float>(r.steps);
        r.c[i] = std::cos(a);
        r.s[i] = std::sin(a);
    }
    return r;
}

// The closed bottom of a cylinder or cone, seen from below.
void BottomFan(const Ring& r, float cx, float cy, float rx, float ry, float z, double texture) {
    Prim3D_Begin(PR_TRIANGLEFAN, texture);
    ShapeVertex(cx, cy, z, 0, 0, -1, 0, 0);
    // The rim runs backwards, against the order of the cylinder's top cap, so that the face is
    // wound to be seen from below.
    for (int32_t i = r.steps; i >= 0; --i) ShapeVertex(cx + r.c[i] * rx, cy + r.s[i] * ry, z, 0, 0, -1, 0, 0);
    Prim3D_End();
}

void SetLightColour(D3DCOLORVALUE* out, uint32_t colour, float alpha) {
    // Engine colours have red in the low byte: 0x0000FF gives r 1, g 0, b 0.
    out->r = static_cast<float>(colour & 0xFF) / 255.0f;
    out->g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out->b = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out->a = alpha;
}

} // namespace

// ---------------------------------------------------------------- the builder

uint32_t Prim3D_DrawingColour() { return Draw_GetDeviceColour() & PRIM3D_DRAWING_COLOUR_MASK; }

uint32_t Prim3D_OwnColour(uint32_t colour, double alpha) {
    // The mark goes in while the colour is still in engine order, whereas Prim3D_DrawingColour
    // masks a colour already in device order. Changing either constant means allowing for that
    // conversion.
    return Colour_ToDevice(colour | PRIM3D_OWN_COLOUR_MARK, Colour_AlphaToByte(alpha));
}

void Prim3D_Begin(int32_t kind, double texture) {
    // Vertices of a primitive that was not ended are dropped here.
    s_prim.count = 0;
    s_prim.kind = kind;
    // An unknown kind may use the whole array, but Prim3D_End sends nothing for it.
    s_prim.cap = kind >= 1 && kind <= 6 ? kCaps[kind] : PRIM3D_MAX_VERTICES;
    s_prim.texture = -1;
    s_prim.entry = nullptr;
    if (texture < TEXTURE_PAGE_ENTRY_HANDLE_MIN) {
        // An index names a texture only while its row exists; anything else draws untextured.
        auto index = static_cast<int32_t>(std::nearbyint(texture));
        // With the usual rounding 2.6 names texture 3; -1 leaves the primitive untextured.
        if (Texture_Exists(index)) s_prim.texture = index;
        return;
    }
    // Only a handle of a loaded page entry is followed.
    const TexturePageEntry* entry = FindEntry(texture);
    const TextureEntry* page = entry != nullptr ? Texture_GetEntry(entry->texture) : nullptr;
    // Without an entry or its page the primitive stays untextured, as set above.
    if (page == nullptr) return;
    s_prim.entry = entry;
    s_prim.texture = entry->texture;
    // The size of the actual device texture is preferred, since the mapped coordinates are
    // fractions of it; the stored page size stands in when there is none.
    s_prim.pageWidth = page->texture != nullptr ? static_cast<float>(page->texture->Width()) : page->width;
    s_prim.pageHeight = page->texture != nullptr ? static_cast<float>(page->texture->Height()) : page->height;
}

// The vertex functions from here on differ only in what they supply. A missing normal is 0, a
// missing colour is the drawing colour, and missing texture coordinates stay 0, 0 without being
// mapped into the page.
void Prim3D_Vertex(float x, float y, float z) { Append(x, y, z, 0, 0, 0, Prim3D_DrawingColour(), 0, 0, false); }

void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha) {
    Append(x, y, z, 0, 0, 0, Prim3D_OwnColour(colour, alpha), 0, 0, false);
}

void Prim3D_VertexTexture(float x, float y, float z, float u, float v) {
    Append(x, y, z, 0, 0, 0, Prim3D_DrawingColour(), u, v, true);
}

void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha) {
    Append(x, y, z, 0, 0, 0, Prim3D_OwnColour(colour, alpha), u, v, true);
}

void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
    Append(x, y, z, nx, ny, nz, Prim3D_DrawingColour(), 0, 0, false);
}

void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, double alpha) {
    Append(x, y, z, nx, ny, nz, Prim3D_OwnColour(colour, alpha), 0, 0, false);
}

void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Append(x, y, z, nx, ny, nz, Prim3D_DrawingColour(), u, v, true);
}

void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, double alpha) {
    Append(x, y, z, nx, ny, nz, Prim3D_OwnColour(colour, alpha), u, v, true);
}

void Prim3D_End() {
    // The count is left alone here and below, because Prim3D_FlushFull reads it after this call.
    if (s_prim.kind < 1 || s_prim.kind > 6 || s_prim.count <= 0) return;
    if (s_prim.recorder != nullptr) {
        // The recorder copies the vertices but is not given the texture; it draws with the one it
        // was constructed with.
        s_prim.recorder->AddPrimitive(s_prim.kind, s_prim.count, s_prim.vertices);
        return;
    }
    void* out = Graphics::AllocVertices(s_prim.kind, Prim3D_DeviceTexture(), sizeof(Vertex3D), s_prim.count);
    // Without room from the batch the vertices are not drawn.
    if (out != nullptr) std::memcpy(out, s_prim.vertices, sizeof(Vertex3D) * static_cast<size_t>(s_prim.count));
}

// Sends the full primitive, then moves the vertices that the next part shares with it to the
// front, so that the shape continues without a gap.
void Prim3D_FlushFull() {
    Prim3D_End();
    const int32_t n = s_prim.count;
    Vertex3D* v = s_prim.vertices;
    // Too few to go on from: a fresh start.
    const int32_t needs = s_prim.kind == PR_LINESTRIP ? 1 : 2;
    // Too few vertices select case 0, which falls to the default and empties the primitive.
    switch (n >= needs ? s_prim.kind : 0) {
    case PR_LINESTRIP:
        // The last point starts the next part; otherwise the line between the two parts would be
        // missing.
        v[0] = v[n - 1];
        s_prim.count = 1;
        break;
    case PR_TRIANGLESTRIP: {
        // An odd count leaves the next triangle wound the other way; a
        // doubled vertex (a degenerate triangle) turns it back.
        Vertex3D a = v[n - 2], b = v[n - 1];
        // At the cap of 1000 vertices 998 triangles are done, so the next one is even, just like
        // the first of a new strip.
        if (n % 2 == 0) {
            v[0] = a, v[1] = b;
            s_prim.count = 2;
        } else {
            // After 999 vertices the next triangle would be odd. With a, a, b in front, triangle 0
            // has no area and triangle 1 is a, b and the next vertex, wound as an odd one.
            v[0] = a, v[1] = a, v[2] = b;
            s_prim.count = 3;
        }
        break;
    }
    case PR_TRIANGLEFAN:
        // The centre is still in v[0]; only the last rim point has to move.
        v[1] = v[n - 1];
        s_prim.count = 2;
        break;
    // Lists carry nothing over, since their caps end on whole items: 999 vertices are 333
    // triangles, 1000 are 500 lines.
    default: s_prim.count = 0; break;
    }
}

int32_t Prim3D_Count() { return s_prim.count; }
int32_t Prim3D_Kind() { return s_prim.kind; }
const Vertex3D* Prim3D_Vertices() { return s_prim.vertices; }
DeviceTexture* Prim3D_DeviceTexture() {
    // Tested again because the texture may have been removed since Prim3D_Begin.
    return Texture_Exists(s_prim.texture) ? Texture_GetDeviceTexture(s_prim.texture) : nullptr;
}
void Prim3D_SetRecorder(CGraphicsRecorder* recorder) { s_prim.recorder = recorder; }
CGraphicsRecorder* Prim3D_GetRecorder() { return s_prim.recorder; }

// ---------------------------------------------------------------- shapes

void Prim3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v) {
    ShapeScope scope;
    Prim3D_Begin(PR_TRIANGLELIST, texture);
    struct Corner {
        float a, b, u, v;
    };
    // Per face: its six corners in the face's two free coordinates.
    auto face = [&](const Corner (&c)[6], auto place, float nx, float ny, float nz) {
        for (const Corner& k : c) {
            float x, y, z;
            place(k.a, k.b, &x, &y, &z);
            ShapeVertex(x, y, z, nx, ny, nz, k.u, k.v);
        }
    };
    const Corner low[6] = {{x1, y1, 0, 0}, {x1, y2, 0, v}, {x2, y2, h, v}, {x2, y2, h, v}, {x2, y1, h, 0}, {x1, y1, 0, 0}};
    face(low, [&](float a, float b, float* x, float* y, float* z) { *x = a, *y = b, *z = z1; }, 0, 0, -1);
    // The corners go round the other way than in the low face, so that both are wound alike when
    // seen from outside.
    const Corner high[6] = {{x1, y1, 0, 0}, {x2, y1, h, 0}, {x2, y2, h, v}, {x2, y2, h, v}, {x1, y2, 0, v}, {x1, y1, 0, 0}};
    face(high, [&](float a, float b, float* x, float* y, float* z) { *x = a, *y = b, *z = z2; }, 0, 0, 1);
    const Corner back[6] = {{x1, z1, 0, 0}, {x1, z2, 0, v}, {x2, z2, h, v}, {x2, z2, h, v}, {x2, z1, h, 0}, {x1, z1, 0, 0}};
    face(back, [&](float a, float b, float* x, float* y, float* z) { *x = a, *y = y2, *z = b; }, 0, 1, 0);
    // The four sides go round the block in one direction, x1 to x2, y2 to y1, x2 to x1, y1 to y2,
    // and the texture runs from 0 to h again on each.
    const Corner right[6] = {{y2, z1, 0, 0}, {y2, z2, 0, v}, {y1, z2, h, v}, {y1, z2, h, v}, {y1, z1, h, 0}, {y2, z1, 0, 0}};
    face(right, [&](float a, float b, float* x, float* y, float* z) { *x = x2, *y = a, *z = b; }, 1, 0, 0);
    const Corner front[6] = {{x2, z1, 0, 0}, {x2, z2, 0, v}, {x1, z2, h, v}, {x1, z2, h, v}, {x1, z1, h, 0}, {x2, z1, 0, 0}};
    face(front, [&](float a, float b, float* x, float* y, float* z) { *x = a, *y = y1, *z = b; }, 0, -1, 0);
    const Corner left[6] = {{y1, z1, 0, 0}, {y1, z2, 0, v}, {y2, z2, h, v}, {y2, z2, h, v}, {y2, z1, h, 0}, {y1, z1, 0, 0}};
    face(left, [&](float a, float b, float* x, float* y, float* z) { *x = x1, *y = a, *z = b; }, -1, 0, 0);
    Prim3D_End();
}

void Prim3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                     bool closed, int32_t steps) {
    ShapeScope scope;
    const Ring r = MakeRing(steps);
    // The outline is the ellipse that fits the rectangle: x1 0 and x2 32 give centre 16 and radius
    // 16. Swapped corners give a negative radius, which mirrors the ring.
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        Prim3D_Begin(PR_TRIANGLEFAN, texture);
        ShapeVertex(cx, cy, z2, 0, 0, 1, 0, v);
        for (int32_t i = 0; i <= r.steps; ++i) ShapeVertex(cx + r.c[i] * rx, cy + r.s[i] * ry, z2, 0, 0, 1, 0, v);
        Prim3D_End();
    }
    Prim3D_Begin(PR_TRIANGLESTRIP, texture);
    // Two vertices per ring point make at most 258, so the strip fits without an early flush.
    for (int32_t i = 0; i <= r.steps; ++i) {
        // The texture goes once round from 0 to h: with 24 steps and h 1, point 6 has u 0.25.
        float u = static_cast<float>(i) * h / static_cast<float>(r.steps);
        float px = cx + r.c[i] * rx, py = cy + r.s[i] * ry;
        ShapeVertex(px, py, z2, r.c[i], r.s[i], 0, u, v);
        ShapeVertex(px, py, z1, r.c[i], r.s[i], 0, u, 0);
    }
    Prim3D_End();
    if (closed) BottomFan(r, cx, cy, rx, ry, z1, texture);
}

void Prim3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                 bool closed, int32_t steps) {
    ShapeScope scope;
    const Ring r = MakeRing(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    Prim3D_Begin(PR_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
        float u = static_cast<float>(i) * h / static_cast<float>(r.steps);
        // The tip is repeated for each ring point so that it can take that point's u. Of the two
        // triangles per step, the one that uses the tip twice has no area.
        ShapeVertex(cx, cy, z2, 0, 0, 1, u, v);
        ShapeVertex(cx + r.c[i] * rx, cy + r.s[i] * ry, z1, r.c[i], r.s[i], 0, u, 0);
    }
    Prim3D_End();
    if (closed) BottomFan(r, cx, cy, rx, ry, z1, texture);
}

void Prim3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v,
                      int32_t steps) {
    ShapeScope scope;
    const Ring r = MakeRing(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    // Half as many bands as steps, rounded up: 24 steps give 12 bands of 15 degrees, 25 give 13.
    const int32_t bands = (r.steps + 1) / 2;
    for (int32_t k = 0; k < bands; ++k) {
        // The angle starts at the z2 pole and ends at the z1 pole, so v is 0 at z2, opposite to
        // the cylinder and cone, which have v 0 at z1.
        const float phi0 = static_cast<float>(k) * kPi / static_cast<float>(bands);
        const float phi1 = static_cast<float>(k + 1) * kPi / static_cast<float>(bands);
        const float s0 = std::sin(phi0), c0 = std::cos(phi0), s1 = std::sin(phi1), c1 = std::cos(phi1);
        const float v0 = static_cast<float>(k) * v / static_cast<float>(bands);
        const float v1 = static_cast<float>(k + 1) * v / static_cast<float>(bands);
        // Each band is a strip of its own, so no triangles join the end of one band to the start
        // of the next.
        Prim3D_Begin(PR_TRIANGLESTRIP, texture);
        for (int32_t i = 0; i <= r.steps; ++i) {
            float u = static_cast<float>(i) * h / static_cast<float>(r.steps);
            ShapeVertex(cx + r.c[i] * s0 * rx, cy + r.s[i] * s0 * ry, cz + c0 * rz, r.c[i] * s0, r.s[i] * s0, c0, u, v0);
            ShapeVertex(cx + r.c[i] * s1 * rx, cy + r.s[i] * s1 * ry, cz + c1 * rz, r.c[i] * s1, r.s[i] * s1, c1, u, v1);
        }
        Prim3D_End();
    }
}

void Prim3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A wall without horizontal length has no normal and would divide by zero. Leaving before the
    // scope means that the batch is not flushed either.
    if (length == 0.0f) return;
    ShapeScope scope;
    // The horizontal direction turned by a right angle: a wall from (0, 0) to (10, 0) has the
    // normal (0, -1, 0).
    const float nx = dy / length, ny = -dx / length;
    Prim3D_Begin(PR_TRIANGLEFAN, texture);
    ShapeVertex(x1, y1, z1, nx, ny, 0, 0, 0);
    ShapeVertex(x2, y2, z1, nx, ny, 0, h, 0);
    ShapeVertex(x2, y2, z2, nx, ny, 0, h, v);
    ShapeVertex(x1, y1, z2, nx, ny, 0, 0, v);
    Prim3D_End();
}

void Prim3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, double texture, float h, float v) {
    ShapeScope scope;
    Prim3D_Begin(PR_TRIANGLEFAN, texture);
    // The x1 edge lies at z1 and the x2 edge at z2, so different heights make a slope along x; the
    // normal points straight up in either case.
    ShapeVertex(x1, y1, z1, 0, 0, 1, 0, 0);
    ShapeVertex(x1, y2, z1, 0, 0, 1, 0, v);
    ShapeVertex(x2, y2, z2, 0, 0, 1, h, v);
    ShapeVertex(x2, y1, z2, 0, 0, 1, h, 0);
    Prim3D_End();
}

// ---------------------------------------------------------------- lights

void Light_DefineAmbient(uint32_t colour) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    D3DMATERIAL9 material{};
    // A white material passes the light colours through unscaled.
    material.Diffuse = material.Ambient = material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
    material.Power = 1.0f;
    device->SetMaterial(&material);
    // The device expects red in the higher byte, the reverse of the engine's order.
    Graphics::SetDeviceRenderState(D3DRS_AMBIENT, Colour_SwapRedBlue(colour));
}

void Light_DefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = D3DVECTOR{dx, dy, dz};
    SetLightColour(&light.Diffuse, colour, 0.0f);
    // Only the low three bits count, so index 8 is light 0 again. Light_Enable masks in the same
    // way, and a light has to be enabled there before it shines.
    device->SetLight(static_cast<uint32_t>(index & 7), &light);
}

void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Position = D3DVECTOR{x, y, z};
    SetLightColour(&light.Diffuse, colour, 0.0f);
    light.Range = range;
    light.Attenuation0 = 1.0f;
    // Brightness falls as 1 / (1 + distance / range): with range 100 it is 0.67 at 50 and one half
    // at 100, where the light ends. The test avoids dividing by a range of zero.
    light.Attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    device->SetLight(static_cast<uint32_t>(index & 7), &light);
}

void Light_Enable(int32_t index, bool on) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device != nullptr) device->LightEnable(static_cast<uint32_t>(index & 7), on ? 1 : 0);
}

void Light_UpdateView() {}

// ---------------------------------------------------------------- frustum

void Frustum_Build() {
    D3DMATRIX view, projection, m;
    Graphics::GetMatrix(MATRIX_VIEW, &view);
    Graphics::GetMatrix(MATRIX_PROJECTION, &projection);
    // The world matrix is left out, so the planes are in world coordinates and spheres must be
    // given in them too.
    Graphics::MultiplyMatrix(&m, view, projection);
    auto column = [&](int32_t j, float* out) {
        // Points are row vectors here, so column j of the product yields clip coordinate j, in the
        // order x, y, z, w.
        for (int32_t i = 0; i < 4; ++i) out[i] = m.m[i][j];
    };
    float c[4][4];
    for (int32_t j = 0; j < 4; ++j) column(j, c[j]);
    for (int32_t i = 0; i < 4; ++i) {
        // Inside means -w <= x <= w, so x + w must not be negative; the next three planes follow
        // in the same way.
        g_FrustumPlanes[0][i] = c[3][i] + c[0][i]; // left
        g_FrustumPlanes[1][i] = c[3][i] - c[0][i]; // right
        g_FrustumPlanes[2][i] = c[3][i] - c[1][i]; // top
        g_FrustumPlanes[3][i] = c[3][i] + c[1][i]; // bottom
        // Clip depth starts at 0 rather than -w, so the z column alone is the near plane.
        g_FrustumPlanes[4][i] = c[2][i];           // near
        g_FrustumPlanes[5][i] = c[3][i] - c[2][i]; // far
    }
    for (float* p : g_FrustumPlanes) {
        // Scaling the normal to length 1 turns the plane equation into a distance in world units,
        // to which a sphere's radius can be added.
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length == 0.0f) continue;
        for (int32_t i = 0; i < 4; ++i) p[i] /= length;
    }
}

bool Frustum_TestSphere(float x, float y, float z, float r) {
    for (const float* p : g_FrustumPlanes) {
        // Rejected only when wholly behind one plane: with radius 5, a centre 3 behind is kept (-3
        // + 5 = 2) and one 6 behind is not (-1). A sphere just outside a corner can still pass.
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + r < 0.0f) return false;
    }
    return true;
}

void Graphics3D_Reset() {
    s_prim.kind = 0;
    s_prim.count = 0;
    s_prim.cap = PRIM3D_MAX_VERTICES;
    s_prim.texture = -1;
    s_prim.entry = nullptr;
    // Detached before Model_FreeAll runs, so that the builder holds no recorder by then.
    s_prim.recorder = nullptr;
    // The planes return to their initial values, so Frustum_Build has to run again before spheres
    // are tested.
    for (float* p : g_FrustumPlanes) std::fill(p, p + 4, -99999.0f);
    Model_FreeAll();
}
