// The textured-quad family: every 2D image becomes one quad in the open
// vertex batch. Members taking a texture index draw from that row; members
// taking a page entry draw from the row its page number names. All give
// false (and draw nothing) for a bad index, a free row or a missing entry.
// Angles are radians.
#pragma once

#include <cstdint>

struct TexturePageEntry;

// What the drawing state supplies: the current draw alpha and whether corner
// ids are written into vertex colours. Null: alpha 1, no corner ids.
struct TextureDrawHooks {
    float (*drawAlpha)();
    bool (*cornerIds)();
};
extern TextureDrawHooks g_TextureDrawHooks;

struct QuadPoint {
    float x, y;
};

// Engine colour 0x00BBGGRR and alpha 0..1 to a device colour.
uint32_t Texture_MakeColour(uint32_t colour, float alpha);

bool Texture_Draw(int32_t texture, float x, float y);
bool Texture_DrawTPE(TexturePageEntry* entry, float x, float y);
bool Texture_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     uint32_t colour, float alpha);
bool Texture_DrawExt(int32_t texture, float ox, float oy, float x, float y, float sx, float sy, float angle, uint32_t colour,
                     float alpha);
bool Texture_DrawTPEExt(TexturePageEntry* entry, float ox, float oy, float x, float y, float sx, float sy, float angle,
                        uint32_t colour, float alpha);
bool Texture_DrawPart(int32_t texture, float left, float top, float width, float height, float x, float y, float sx, float sy,
                      float angle, uint32_t colour, float alpha);
bool Texture_DrawTPEPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y, float sx,
                         float sy, float angle, uint32_t colour, float alpha);
bool Texture_DrawGeneral(int32_t texture, float left, float top, float width, float height, float x, float y, float sx, float sy,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Texture_DrawTPEGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y, float sx,
                            float sy, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Texture_DrawTiled(int32_t texture, float ox, float oy, float x, float y, float sx, float sy, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour, float alpha);
bool Texture_DrawTPETiled(TexturePageEntry* entry, float ox, float oy, float x, float y, float sx, float sy, bool horizontal,
                          bool vertical, float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                          float alpha);
// One list quad: corners top-left, top-right, bottom-right, bottom-left; device colours as given.
bool Texture_WriteQuad(int32_t texture, const QuadPoint corners[4], float u0, float v0, float u1, float v1, const uint32_t colours[4]);

// The part of a page entry's image that a part draw covers, after trimming:
// where it starts inside the trimmed pixels, its size, and how far the draw
// point moves. Empty when width or height end up 0 or less.
struct TPEPartClip {
    float startX, startY; // inside the target rectangle
    float width, height;
    float moveX, moveY;
    bool empty;
};
TPEPartClip Texture_ClipTPEPart(const TexturePageEntry* entry, float left, float top, float width, float height, float sx, float sy,
                                float angle);

// The columns (or rows) a tiled draw covers: the first start and the count.
struct TileSpan {
    float first;
    int32_t count;
};
TileSpan Texture_TileSpan(float position, int32_t period, bool tiled, float regionStart, float regionSize);
TileSpan Texture_TPETileSpan(float position, int32_t period, bool tiled, float regionStart, float regionSize);
