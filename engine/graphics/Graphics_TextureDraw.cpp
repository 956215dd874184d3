/*
 * Turns images into textured quads and copies them as vertices into the memory that
 * Graphics::AllocVertices hands out. A draw looks up its texture row, fills a Quad on the stack
 * with corners, a texture rectangle and device colours, and emits it as a six-vertex list or a
 * four-vertex fan. Corner ids must go on after the colours, because setting a colour overwrites
 * the bits that hold them. Depth comes from g_DrawState at the moment of emission, and alpha and
 * corner ids can come from g_TextureDrawHooks. Some draws also correct zero sizes in the row or
 * page entry itself, so later draws see the change.
 */
#include "graphics/Graphics_TextureDraw.h"

#include <cmath>

#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "sprite/Sprite_Layout.h"

// Both pointers are tested again at each use, so a hook can be set or cleared between draws.
TextureDrawHooks g_TextureDrawHooks = {};

namespace {

// Radians, about 0.057 degrees. Below this Place skips sine and cosine and keeps the edges exactly
// axis-aligned.
constexpr float kNoRotation = 0.001f;
// The wider limit of the two four-colour draws, about 0.57 degrees.
constexpr float kNoRotationGeneral = 0.01f;

// Corner ids: top-left, top-right, bottom-right, bottom-left.
enum : uint32_t { ID_NONE = 0, ID_BLUE = 0x1, ID_RED = 0x10000, ID_BOTH = 0x10001 };
// Indexed like Quad::p. The two ids are the lowest bits of blue and red in a 0xAARRGGBB colour, so
// stamping one shifts either channel by at most 1.
constexpr uint32_t kCornerIds[4] = {ID_NONE, ID_BLUE, ID_RED, ID_BOTH};
// The tiled page-entry draw numbers its corners from the bottom-left.
constexpr uint32_t kTiledCornerIds[4] = {ID_BLUE, ID_RED, ID_BOTH, ID_NONE};

// Only Texture_Draw and Texture_DrawTPE ask for this; the other draws take alpha or finished
// colours from their caller.
float DrawAlpha() { return g_TextureDrawHooks.drawAlpha != nullptr ? g_TextureDrawHooks.drawAlpha() : 1.0f; }
bool CornerIdsOn() { return g_TextureDrawHooks.cornerIds != nullptr && g_TextureDrawHooks.cornerIds(); }

struct Quad {
    QuadPoint p[4]; // top-left, top-right, bottom-right, bottom-left
    // One upright rectangle serves all corners: p[0] gets (u0, v0) and p[2] gets (u1, v1). Turning
    // the quad moves the points and leaves these alone.
    float u0, v0, u1, v1;
    // Device colours, already converted, in the order of p.
    uint32_t c[4];
};

// Corners of the rectangle (left, top)-(right, bottom) of offsets from (x, y), turned by angle.
void Place(Quad* q, float x, float y, float left, float top, float right, float bottom, float angle, float threshold) {
    const float px[4] = {left, right, right, left}, py[4] = {top, top, bottom, bottom};
    // The threshold is compared with the plain angle, so a full turn of 2 pi still takes the path
    // with sine and cosine.
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) q->p[i] = {x + px[i], y + py[i]};
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    // With y growing downwards a positive angle turns counter-clockwise: at a quarter turn the
    // offset (10, 0) lands at (x, y - 10). The offsets must already be scaled, since the turn
    // comes last.
    for (int i = 0; i < 4; ++i) q->p[i] = {x + px[i] * c + py[i] * s, y - px[i] * s + py[i] * c};
}

void SetColours(Quad* q, uint32_t colour) {
    for (uint32_t& c : q->c) c = colour;
}

void ApplyIds(Quad* q, const uint32_t ids[4]) {
    // Clears both id bits before setting them, so a colour that happens to have them set cannot be
    // read as another corner. 0xFFFFFFFF with ID_BLUE becomes 0xFFFEFFFF.
    for (int i = 0; i < 4; ++i) q->c[i] = (q->c[i] & ~uint32_t{ID_BOTH}) | ids[i];
}

void Put(Vertex2D* v, const QuadPoint& p, uint32_t colour, float u, float w) {
    *v = Vertex2D{p.x, p.y, g_DrawState.depth, colour, u, w};
}

bool EmitList(DeviceTexture* texture, const Quad& q) {
    auto* v = static_cast<Vertex2D*>(Graphics::AllocVertices(D3DPT_TRIANGLELIST, texture, 24, 6));
    // Nothing has been written yet, so the draw can simply report false.
    if (v == nullptr) return false;
    Put(&v[0], q.p[0], q.c[0], q.u0, q.v0);
    Put(&v[1], q.p[1], q.c[1], q.u1, q.v0);
    Put(&v[2], q.p[2], q.c[2], q.u1, q.v1);
    // The second triangle repeats corners 2 and 0, giving 0-1-2 and 2-3-0. A list shares no
    // vertices between triangles, so the shared diagonal has to be written twice.
    Put(&v[3], q.p[2], q.c[2], q.u1, q.v1);
    Put(&v[4], q.p[3], q.c[3], q.u0, q.v1);
    Put(&v[5], q.p[0], q.c[0], q.u0, q.v0);
    return true;
}

// Four vertices are enough here because a fan joins each later pair to v[0], which makes the same
// two triangles as EmitList. The draws that use it do not stamp corner ids.
bool EmitFan(DeviceTexture* texture, const Quad& q) {
    auto* v = static_cast<Vertex2D*>(Graphics::AllocVertices(D3DPT_TRIANGLEFAN, texture, 24, 4));
    if (v == nullptr) return false;
    Put(&v[0], q.p[0], q.c[0], q.u0, q.v0);
    Put(&v[1], q.p[1], q.c[1], q.u1, q.v0);
    Put(&v[2], q.p[2], q.c[2], q.u1, q.v1);
    Put(&v[3], q.p[3], q.c[3], q.u0, q.v1);
    return true;
}

// The row a page entry draws from, or null.
TextureEntry* EntryRow(const TexturePageEntry* entry) {
    return entry != nullptr ? Texture_GetEntry(entry->texture) : nullptr;
}

void EnsureTargetSize(TexturePageEntry* entry) {
    // Written into the entry itself, so the change lasts. PartQuad divides by these sizes and
    // relies on this having run first.
    if (entry->targetWidth == 0) entry->targetWidth = 1;
    if (entry->targetHeight == 0) entry->targetHeight = 1;
}

void SourceUV(Quad* q, const TextureEntry* row, const TexturePageEntry* e) {
    // Source positions are in page pixels; the row's texel size scales them to texture
    // coordinates. With a texel width of 1/256, sourceX 64 gives 0.25.
    q->u0 = e->sourceX * row->texelWidth;
    q->v0 = e->sourceY * row->texelHeight;
    q->u1 = (e->sourceX + e->sourceWidth) * row->texelWidth;
    q->v1 = (e->sourceY + e->sourceHeight) * row->texelHeight;
}

void WholeUV(Quad* q, const TextureEntry* row) {
    q->u0 = q->v0 = 0.0f;
    // Goes through the texel size instead of assuming 1, so the result is 1 only when texelWidth
    // is exactly 1 / width.
    q->u1 = row->texelWidth * row->width;
    q->v1 = row->texelHeight * row->height;
}

uint32_t CornerColour(uint32_t colour, uint32_t alphaByte) {
    // Swaps red and blue and drops the top byte of the colour, which the alpha replaces. Engine
    // red 0x0000FF with alpha byte 0x80 becomes 0x80FF0000.
    return alphaByte << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t AlphaByte(float alpha) {
    float a = alpha * 255.0f;
    // Written as a negated test so that NaN also gives 0 and never reaches the cast.
    if (!(a > 0.0f)) return 0;
    // The cast truncates: alpha 0.5 is 127.5 and becomes 127. Values of 1 and above stop at 255,
    // so they cannot spill out of the byte.
    return a >= 255.0f ? 255u : static_cast<uint32_t>(a);
}

// The clipped part of an entry, placed at (x, y), as a quad ready for colours.
bool PartQuad(TexturePageEntry* entry, const TextureEntry* row, float left, float top, float width, float height, float x,
              float y, float sx, float sy, float angle, float threshold, Quad* q) {
    // Must come before the clip and the divisions below, which both read the target size.
    EnsureTargetSize(entry);
    TPEPartClip clip = Texture_ClipTPEPart(entry, left, top, width, height, sx, sy, angle);
    if (clip.empty) return false;
    // The clip's move is already scaled and turned, so it is added to the draw point, and the quad
    // then turns about that moved point.
    Place(q, x + clip.moveX, y + clip.moveY, 0.0f, 0.0f, clip.width * sx, clip.height * sy, angle, threshold);
    // Page pixels per image pixel, for entries stored on the page at another size. With
    // sourceWidth 32 and targetWidth 64 this is 0.5, so a start 10 pixels into the image lies 5
    // pixels into the page area.
    float xs = static_cast<float>(entry->sourceWidth) / entry->targetWidth;
    float ys = static_cast<float>(entry->sourceHeight) / entry->targetHeight;
    q->u0 = (entry->sourceX + clip.startX * xs) * row->texelWidth;
    q->u1 = q->u0 + clip.width * xs * row->texelWidth;
    q->v0 = (entry->sourceY + clip.startY * ys) * row->texelHeight;
    q->v1 = q->v0 + clip.height * ys * row->texelHeight;
    return true;
}

} // namespace

uint32_t Texture_MakeColour(uint32_t colour, float alpha) { return CornerColour(colour, AlphaByte(alpha)); }

TPEPartClip Texture_ClipTPEPart(const TexturePageEntry* e, float left, float top, float width, float height, float sx, float sy,
                                float angle) {
    TPEPartClip clip{};
    float c = std::cos(angle), s = std::sin(angle);
    // The part begins in the trimmed margin left of the stored pixels. With left 0, width 32,
    // targetX 5, targetWidth 20, sx 2 and no angle, d is 5, width drops to 27, moveX is 10, and
    // the limit below cuts the width to 20.
    if (e->targetX > left) {
        float d = e->targetX - left;
        width -= d;
        clip.startX = 0.0f;
        // Moves are cut to whole units, so trimming shifts the draw point by whole steps only.
        clip.moveX = std::trunc(d * c * sx);
        clip.moveY = std::trunc(-d * s * sy);
    } else {
        // The part begins inside the stored pixels or past them, so the draw point stays put on
        // this axis and the start moves in instead.
        clip.startX = left - e->targetX;
    }
    if (e->targetY > top) {
        float d = e->targetY - top;
        height -= d;
        clip.startY = 0.0f;
        // Added to the horizontal move, because under rotation a step down the image also moves
        // sideways. Both moves start at zero, so this also holds when the first branch was not
        // taken.
        clip.moveX += std::trunc(d * s * sx);
        clip.moveY += std::trunc(d * c * sy);
    } else {
        clip.startY = top - e->targetY;
    }
    // Never past the trimmed pixels: beyond them lie other images of the page.
    width = std::fmin(width, e->targetWidth - clip.startX);
    // A start beyond the stored pixels makes this limit negative, which the test below reports as
    // empty.
    height = std::fmin(height, e->targetHeight - clip.startY);
    clip.width = width;
    clip.height = height;
    // The negated comparisons count NaN sizes as empty too.
    clip.empty = !(width > 0.0f) || !(height > 0.0f);
    return clip;
}

TileSpan Texture_TileSpan(float position, int32_t period, bool tiled, float regionStart, float regionSize) {
    float start = std::nearbyint(position);
    // Without tiling there is one tile at the rounded position, wherever the region lies. A period
    // of 0 or less gives no tiles.
    if (!tiled || period <= 0) return {start, period > 0 ? 1 : 0};
    // fmod keeps the sign of its first operand, so a positive remainder is stepped back once to
    // put first between -period and 0. Position 10, period 32 and region 0 to 100 give -22, then
    // tiles at -22, 10, 42 and 74: count 4.
    float first = std::fmod(start, static_cast<float>(period));
    if (first > 0.0f) first -= static_cast<float>(period);
    while (first + period < regionStart) first += static_cast<float>(period);
    int32_t count = 0;
    for (float at = first; at < regionStart + regionSize; at += static_cast<float>(period)) ++count;
    return {first, count};
}

TileSpan Texture_TPETileSpan(float position, int32_t period, bool tiled, float regionStart, float regionSize) {
    // Unlike Texture_TileSpan, the position is used unrounded here and below.
    if (!tiled || period <= 0) return {position, period > 0 ? 1 : 0};
    float p = static_cast<float>(period);
    float first = std::fmod(position, p);
    if (first > 0.0f) first -= p;
    while (first + p <= regionStart) first += p;
    // Starts one period early, because the caller adds the trim and origin offset only after the
    // span is worked out. Position 10, period 32 and region 0 to 100 give a first of -54 and a
    // count of 5, one more than Texture_TileSpan.
    first -= p;
    int32_t count = 0;
    for (float at = first; at < regionStart + regionSize; at += p) ++count;
    return {first, count};
}

bool Texture_Draw(int32_t texture, float x, float y) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    Quad q;
    Place(&q, x, y, 0.0f, 0.0f, row->width, row->height, 0.0f, kNoRotation);
    WholeUV(&q, row);
    // White leaves the texture's own colours, so only the drawing state's alpha has an effect.
    SetColours(&q, Texture_MakeColour(0xFFFFFF, DrawAlpha()));
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawTPE(TexturePageEntry* entry, float x, float y) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    EnsureTargetSize(entry);
    Quad q;
    // Trimming is undone here: the stored pixels go at their offset in the full image, so (x, y)
    // remains the full image's top-left.
    Place(&q, x + entry->targetX, y + entry->targetY, 0.0f, 0.0f, entry->targetWidth, entry->targetHeight, 0.0f, kNoRotation);
    SourceUV(&q, row, entry);
    SetColours(&q, Texture_MakeColour(0xFFFFFF, DrawAlpha()));
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     uint32_t colour, float alpha) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    Quad q;
    // The caller's corners are taken as they are, so they may form any four-sided shape; they must
    // follow the order of Quad::p to match the texture corners.
    q.p[0] = {x1, y1};
    q.p[1] = {x2, y2};
    q.p[2] = {x3, y3};
    q.p[3] = {x4, y4};
    SourceUV(&q, row, entry);
    SetColours(&q, Texture_MakeColour(colour, alpha));
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawExt(int32_t texture, float ox, float oy, float x, float y, float sx, float sy, float angle, uint32_t colour,
                     float alpha) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    if (row->width == 0 || row->height == 0) {
        // A row without a size is given 8 by 8 with a matching texel size of 1/8, so WholeUV spans
        // 0 to 1. This is stored in the row and stays for later draws.
        row->width = row->height = 8;
        row->texelWidth = row->texelHeight = 0.125f;
    }
    Quad q;
    // The origin is scaled with the image, so it lands on (x, y) and is the pivot. With ox 16, sx
    // 2 and width 32 the quad runs from -32 to 32.
    float left = -ox * sx, top = -oy * sy;
    Place(&q, x, y, left, top, left + row->width * sx, top + row->height * sy, angle, kNoRotation);
    WholeUV(&q, row);
    SetColours(&q, Texture_MakeColour(colour, alpha));
    return EmitFan(row->texture, q);
}

bool Texture_DrawTPEExt(TexturePageEntry* entry, float ox, float oy, float x, float y, float sx, float sy, float angle,
                        uint32_t colour, float alpha) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    EnsureTargetSize(entry);
    Quad q;
    // The origin is counted in the full image, so the trim offset is added before scaling: targetX
    // 5, ox 16 and sx 2 give -22.
    float left = (entry->targetX - ox) * sx, top = (entry->targetY - oy) * sy;
    Place(&q, x, y, left, top, left + entry->targetWidth * sx, top + entry->targetHeight * sy, angle, kNoRotation);
    SourceUV(&q, row, entry);
    SetColours(&q, Texture_MakeColour(colour, alpha));
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawPart(int32_t texture, float left, float top, float width, float height, float x, float y, float sx, float sy,
                      float angle, uint32_t colour, float alpha) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    Quad q;
    // No origin here: the part's top-left sits on (x, y) and is the pivot.
    Place(&q, x, y, 0.0f, 0.0f, width * sx, height * sy, angle, kNoRotation);
    q.u0 = left * row->texelWidth;
    q.v0 = top * row->texelHeight;
    q.u1 = (left + width) * row->texelWidth;
    q.v1 = (top + height) * row->texelHeight;
    SetColours(&q, Texture_MakeColour(colour, alpha));
    return EmitFan(row->texture, q);
}

bool Texture_DrawTPEPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y, float sx,
                         float sy, float angle, uint32_t colour, float alpha) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    Quad q;
    // A part lying wholly in the trimmed margin has nothing to show. That counts as success, so
    // false stays reserved for a missing row or no vertex memory.
    if (!PartQuad(entry, row, left, top, width, height, x, y, sx, sy, angle, kNoRotation, &q)) return true;
    SetColours(&q, Texture_MakeColour(colour, alpha));
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawGeneral(int32_t texture, float left, float top, float width, float height, float x, float y, float sx, float sy,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    Quad q;
    float w = width * sx, h = height * sy;
    if (std::fabs(angle) < kNoRotationGeneral) {
        Place(&q, x, y, 0.0f, 0.0f, w, h, 0.0f, kNoRotationGeneral);
    } else {
        Place(&q, x, y, -0.5f, -0.5f, w, h, angle, kNoRotationGeneral);
    }
    q.u0 = left * row->texelWidth;
    q.v0 = top * row->texelHeight;
    q.u1 = (left + width) * row->texelWidth;
    q.v1 = (top + height) * row->texelHeight;
    uint32_t a = AlphaByte(alpha);
    const uint32_t colours[4] = {c1, c2, c3, c4};
    // The four colours go clockwise from the top-left and share one alpha; their own top bytes are
    // dropped.
    for (int i = 0; i < 4; ++i) q.c[i] = CornerColour(colours[i], a);
    return EmitFan(row->texture, q);
}

bool Texture_DrawTPEGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y, float sx,
                            float sy, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    Quad q;
    if (!PartQuad(entry, row, left, top, width, height, x, y, sx, sy, angle, kNoRotationGeneral, &q)) return true;
    uint32_t a = AlphaByte(alpha);
    const uint32_t colours[4] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i) q.c[i] = CornerColour(colours[i], a);
    if (CornerIdsOn()) ApplyIds(&q, kCornerIds);
    return EmitList(row->texture, q);
}

bool Texture_DrawTiled(int32_t texture, float ox, float oy, float x, float y, float sx, float sy, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour, float alpha) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    // Steps are whole units while the quad keeps its exact size: width 10 at scale 1.25 steps by
    // 12 but draws 12.5, so neighbours overlap slightly.
    int32_t pw = static_cast<int32_t>(row->width * sx), ph = static_cast<int32_t>(row->height * sy);
    // A tile under one unit, or a negative scale, draws nothing and still counts as success.
    if (pw <= 0 || ph <= 0) return true;
    TileSpan cols = Texture_TileSpan(x, pw, horizontal, regionLeft, regionWidth);
    TileSpan rows = Texture_TileSpan(y, ph, vertical, regionTop, regionHeight);
    Quad q;
    WholeUV(&q, row);
    SetColours(&q, Texture_MakeColour(colour, alpha));
    float w = row->width * sx, h = row->height * sy;
    for (int32_t j = 0; j < rows.count; ++j) {
        float top = rows.first + static_cast<float>(j) * ph - oy * sy;
        for (int32_t i = 0; i < cols.count; ++i) {
            float left = cols.first + static_cast<float>(i) * pw - ox * sx;
            Place(&q, left, top, 0.0f, 0.0f, w, h, 0.0f, kNoRotation);
            // Stops at the first failed allocation; tiles already emitted stay in the batch.
            if (!EmitFan(row->texture, q)) return false;
        }
    }
    return true;
}

bool Texture_DrawTPETiled(TexturePageEntry* entry, float ox, float oy, float x, float y, float sx, float sy, bool horizontal,
                          bool vertical, float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                          float alpha) {
    TextureEntry* row = EntryRow(entry);
    if (row == nullptr) return false;
    EnsureTargetSize(entry);
    // Steps by the full image but draws only the stored pixels, so trimmed margins remain as gaps.
    // With fullWidth 32, targetX 5 and targetWidth 20, each step of 32 shows 20 units starting 5
    // in.
    int32_t pw = static_cast<int32_t>(entry->fullWidth * sx), ph = static_cast<int32_t>(entry->fullHeight * sy);
    if (pw <= 0 || ph <= 0) return true;
    TileSpan cols = Texture_TPETileSpan(x, pw, horizontal, regionLeft, regionWidth);
    TileSpan rows = Texture_TPETileSpan(y, ph, vertical, regionTop, regionHeight);
    Quad q;
    SourceUV(&q, row, entry);
    SetColours(&q, Texture_MakeColour(colour, alpha));
    // Done once for all tiles, because Place rewrites only the points.
    if (CornerIdsOn()) ApplyIds(&q, kTiledCornerIds);
    float w = entry->targetWidth * sx, h = entry->targetHeight * sy;
    for (int32_t j = 0; j < rows.count; ++j) {
        float top = rows.first + static_cast<float>(j) * ph + (entry->targetY - oy) * sy;
        for (int32_t i = 0; i < cols.count; ++i) {
            float left = cols.first + static_cast<float>(i) * pw + (entry->targetX - ox) * sx;
            Place(&q, left, top, 0.0f, 0.0f, w, h, 0.0f, kNoRotation);
            if (!EmitList(row->texture, q)) return false;
        }
    }
    return true;
}

bool Texture_WriteQuad(int32_t texture, const QuadPoint corners[4], float u0, float v0, float u1, float v1, const uint32_t colours[4]) {
    TextureEntry* row = Texture_GetEntry(texture);
    if (row == nullptr) return false;
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.p[i] = corners[i];
        q.c[i] = colours[i];
    }
    q.u0 = u0;
    q.v0 = v0;
    q.u1 = u1;
    q.v1 = v1;
    // Colours and coordinates pass through untouched, with no conversion and no corner ids; only
    // depth is added.
    return EmitList(row->texture, q);
}
