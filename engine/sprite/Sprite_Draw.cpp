/*
 * Turns a sprite, a frame number and a placement into one call of the Texture_Draw family. The
 * drawing functions refuse a null or empty sprite, wrap the frame, pick the page-entry or
 * texture-id call through HasEntries, and pass the result to Report; Sprite_DrawPos accepts page
 * entries only. Sprite_Draw, Sprite_DrawExt and Sprite_DrawGeneral can also skip a sprite by
 * testing its position against s_region, so the region has to be set before they run.
 */
#include "sprite/Sprite_Draw.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_TextureDraw.h"
#include "sprite/CSprite.h"

namespace {

DrawRegion s_region;

float Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// Off-region culling applies only while drawing to the screen image: a
// surface may lie anywhere relative to the view.
bool Visible(float x, float y, float marginX, float marginY) {
    if (Graphics_SurfaceTargetSet()) return true;
    // The margins widen the region on both sides, and the edges count as inside. With left 0,
    // right 640 and a margin of 20, x = -20 passes and x = -21 does not.
    return s_region.left - marginX <= x && x <= s_region.right + marginX && s_region.top - marginY <= y &&
           y <= s_region.bottom + marginY;
}

void Report(const CSprite* sprite, bool drawn) {
    if (drawn) return;
    const char* name = sprite->GetName();
    if (DebugConsole != nullptr) DebugConsole->Output("Error attempting to draw sprite %s\n", name != nullptr ? name : "");
}

// The frame's page entry, or null with its texture id in *texture.
TexturePageEntry* Frame(const CSprite* sprite, int32_t frame, int32_t* texture) {
    *texture = sprite->GetTextureId(frame);
    return sprite->GetPageEntry(frame);
}

// Frame 0 decides for the whole sprite: once it has an entry, a later frame with a null entry
// still goes to the page-entry functions, not to its texture id.
bool HasEntries(const CSprite* sprite) { return sprite->GetPageEntry(0) != nullptr; }

} // namespace

void SpriteDraw_SetRegion(float left, float top, float right, float bottom) { s_region = {left, top, right, bottom}; }
DrawRegion SpriteDraw_GetRegion() { return s_region; }
// With a zero region and no surface target, Visible passes only positions within the margin of
// 0,0.
void SpriteDraw_Reset() { s_region = {}; }

int32_t Sprite_WrapFrame(int32_t frame, int32_t count) {
    if (count <= 0) return 0;
    // The remainder takes the sign of frame: with a count of 4, 9 gives 1, while -1 gives -1,
    // which the next line lifts to 3.
    int32_t f = frame % count;
    return f < 0 ? f + count : f;
}

void Sprite_Draw(const CSprite* sprite, int32_t frame, float x, float y) {
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    // The radius is the margin on both axes, so a sprite placed up to that far outside the region
    // is still drawn.
    float t = float(sprite->GetBoundingRadius());
    if (!Visible(x, y, t, t)) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    // The origin lands on x, y, so it is subtracted to get the top-left corner: x = 100 with an
    // origin of 16 gives left = 84.
    float left = x - float(sprite->GetXOrigin()), top = y - float(sprite->GetYOrigin());
    bool ok = HasEntries(sprite) ? Texture_DrawTPE(entry, left, top) : Texture_Draw(texture, left, top);
    Report(sprite, ok);
}

void Sprite_DrawExt(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha) {
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    // The region is a flat rectangle in room coordinates and does not describe what a 3D view
    // shows, so culling is left out there.
    if (!g_DrawState.mode3D) {
        // Rotation can swing the longer axis either way, so the larger scale sets both margins,
        // and fabs keeps a mirrored sprite from getting a negative one. Radius 20 at scales -3 and
        // 1 gives 60.
        float t = float(sprite->GetBoundingRadius()) * std::max(std::fabs(xscale), std::fabs(yscale));
        if (!Visible(x, y, t, t)) return;
    }
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    float ox = float(sprite->GetXOrigin()), oy = float(sprite->GetYOrigin());
    bool ok = HasEntries(sprite)
                  ? Texture_DrawTPEExt(entry, ox, oy, x, y, xscale, yscale, Radians(angle), colour, alpha)
                  : Texture_DrawExt(texture, ox, oy, x, y, xscale, yscale, Radians(angle), colour, alpha);
    Report(sprite, ok);
}

void Sprite_DrawPos(const CSprite* sprite, int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3,
                    float x4, float y4, float alpha) {
    // This shape is drawn from page entries alone, so a sprite without them is skipped with no log
    // line.
    if (sprite == nullptr || sprite->GetNumber() <= 0 || !HasEntries(sprite)) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    bool ok = Texture_DrawPos(sprite->GetPageEntry(frame), x1, y1, x2, y2, x3, y3, x4, y4, 0xFFFFFF, alpha);
    Report(sprite, ok);
}

void Sprite_DrawStretched(const CSprite* sprite, int32_t frame, float x, float y, float width, float height,
                          uint32_t colour, float alpha) {
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    // Keeps the divisions below away from zero; a zero or negative target size draws nothing.
    if (width <= 0 || height <= 0 || sprite->GetWidth() < 1 || sprite->GetHeight() < 1) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    // The target size becomes a scale: width 96 for a 32-pixel sprite gives 3. The origin is
    // passed as 0, so x, y is the top-left corner whatever the sprite's own origin.
    float sx = width / float(sprite->GetWidth()), sy = height / float(sprite->GetHeight());
    bool ok = HasEntries(sprite) ? Texture_DrawTPEExt(entry, 0, 0, x, y, sx, sy, 0, colour, alpha)
                                 : Texture_DrawExt(texture, 0, 0, x, y, sx, sy, 0, colour, alpha);
    Report(sprite, ok);
}

void Sprite_DrawPart(const CSprite* sprite, int32_t frame, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, uint32_t colour, float alpha) {
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    bool ok = HasEntries(sprite)
                  ? Texture_DrawTPEPart(entry, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha)
                  : Texture_DrawPart(texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
    Report(sprite, ok);
}

void Sprite_DrawGeneral(const CSprite* sprite, int32_t frame, float left, float top, float width, float height,
                        float x, float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha) {
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    float r = float(sprite->GetBoundingRadius());
    if (!Visible(x, y, r * std::fabs(xscale), r * std::fabs(yscale))) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    float a = Radians(angle);
    bool ok = HasEntries(sprite) ? Texture_DrawTPEGeneral(entry, left, top, width, height, x, y, xscale, yscale, a,
                                                          c1, c2, c3, c4, alpha)
                                 : Texture_DrawGeneral(texture, left, top, width, height, x, y, xscale, yscale, a, c1,
                                                       c2, c3, c4, alpha);
    Report(sprite, ok);
}

void Sprite_DrawTiled(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                      bool horizontal, bool vertical, float regionLeft, float regionTop, float regionWidth,
                      float regionHeight, uint32_t colour, float alpha) {
    // There is no test of x, y against the region, because repeated tiles can reach into it from a
    // start far outside.
    if (sprite == nullptr || sprite->GetNumber() <= 0) return;
    frame = Sprite_WrapFrame(frame, sprite->GetNumber());
    int32_t texture;
    TexturePageEntry* entry = Frame(sprite, frame, &texture);
    float ox = float(sprite->GetXOrigin()), oy = float(sprite->GetYOrigin());
    bool ok = HasEntries(sprite) ? Texture_DrawTPETiled(entry, ox, oy, x, y, xscale, yscale, horizontal, vertical,
                                                        regionLeft, regionTop, regionWidth, regionHeight, colour, alpha)
                                 : Texture_DrawTiled(texture, ox, oy, x, y, xscale, yscale, horizontal, vertical,
                                                     regionLeft, regionTop, regionWidth, regionHeight, colour, alpha);
    Report(sprite, ok);
}
