/*
 * Keeps a growable table of off-screen images, each backed by a texture-table row, and routes
 * drawing into and out of them. An id is looked up through one checked accessor, so a bad or freed
 * id ends in -1, null or no drawing. Setting a target when no slot is held saves the viewport and
 * view and pushes once; later slots join that push, and a single reset clears them all. The
 * pending batch is flushed before targets change or pixels are read, so queued drawing lands where
 * it was meant to. Init hooks the module into device reset and room drawing, and End undoes it.
 */
#include "graphics/Graphics_Surface.h"

#include "base/MemoryManager.h"
#include <cstring>

#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_TextureDraw.h"
#include "room/Room_Draw.h"

namespace {

// Pi / 180: the draw cores take degrees and the texture calls radians, so 90 becomes about 1.5708.
constexpr float DEGREES_TO_RADIANS = 0.01745329238474369f;

// Grown by reallocation in Surface_Create, so a Surface pointer must not be held across a create;
// ids stay valid.
Surface* s_rows = nullptr;
int32_t s_count = 0;
// Surface id per target slot, -1 for empty. Any entry at 0 or above means one pushed render target
// is waiting to be popped.
int32_t s_slots[SURFACE_TARGET_SLOTS] = {-1, -1, -1, -1};
GraphicsViewport s_savedViewport;
// In the argument order of SetViewProjection: x, y, width, height, angle. Filled together with the
// viewport, just before the push.
float s_savedView[5] = {};

// The one gate for ids: a negative id, one past the table or a freed row gives null. With an empty
// table the count is 0, so the null row pointer is not read.
Surface* Row(int32_t id) {
    if (id < 0 || id >= s_count || s_rows[id].inUse == 0) return nullptr;
    return &s_rows[id];
}

bool AnySlotHeld() {
    for (int32_t held : s_slots) {
        if (held >= 0) return true;
    }
    return false;
}

void RestoreSaved() {
    Graphics::SetViewPort(s_savedViewport.x, s_savedViewport.y, s_savedViewport.width, s_savedViewport.height);
    Graphics::SetViewProjection(s_savedView[0], s_savedView[1], s_savedView[2], s_savedView[3], s_savedView[4]);
}

// The texture row of a live surface, -1 for none.
int32_t TextureOf(int32_t id) {
    const Surface* s = Row(id);
    return s != nullptr ? s->texture : -1;
}

// Has the form room drawing's hook takes; Surface_End compares against this same function before
// clearing the hook.
DeviceTexture* RoomViewSurface(int32_t id) { return Surface_GetDeviceTexture(id); }

} // namespace

int32_t Surface_Count() { return s_count; }

// Reuses the lowest free row before growing by one: with rows 0 and 2 live and 1 free, the new id
// is 1. The texture is made first, so a failure returns -1 and leaves the table as it was.
int32_t Surface_Create(int32_t width, int32_t height) {
    int32_t id = 0;
    while (id < s_count && s_rows[id].inUse != 0) ++id;
    int32_t texture = Texture_Create(width, height, true);
    if (texture < 0) return -1;
    if (id == s_count) {
        s_rows = static_cast<Surface*>(MEM_REALLOC(s_rows, sizeof(Surface) * static_cast<size_t>(s_count + 1)));
        ++s_count;
    }
    s_rows[id] = Surface{texture, width, height, 1};
    return id;
}

bool Surface_Exists(int32_t id) { return Row(id) != nullptr; }

int32_t Surface_GetWidth(int32_t id) {
    const Surface* s = Row(id);
    return s != nullptr ? s->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
    const Surface* s = Row(id);
    return s != nullptr ? s->height : -1;
}

int32_t Surface_GetTexture(int32_t id) { return TextureOf(id); }

DeviceTexture* Surface_GetDeviceTexture(int32_t id) {
    int32_t texture = TextureOf(id);
    return texture >= 0 ? Texture_GetDeviceTexture(texture) : nullptr;
}

TBitmap* Surface_CreateBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    DeviceTexture* texture = Surface_GetDeviceTexture(id);
    if (g_Graphics.device == nullptr || texture == nullptr) return nullptr;
    // Batched drawing may still be aimed at this surface, so it has to reach the texture before
    // the read.
    Graphics_FlushBatch();
    uint8_t* pixels = Graphics::ReadTexturePixelsRegion(texture, x, y, width, height);
    if (pixels == nullptr) return nullptr;
    TBitmap* bitmap = TBitmap_CreateFromPixels(pixels, width, height);
    MEM_FREE(pixels);
    return bitmap;
}

int32_t Surface_GetTarget(int32_t slot) { return slot >= 0 && slot < SURFACE_TARGET_SLOTS ? s_slots[slot] : -1; }

// The row stays in the table for reuse, so the other ids do not shift. A bad or already freed id
// does nothing.
void Surface_Free(int32_t id) {
    Surface* s = Row(id);
    if (s == nullptr) return;
    Graphics_FlushBatch();
    for (int32_t held : s_slots) {
        if (held == id) {
            // A surface in any slot undoes the whole target set before its texture goes. The reset
            // empties every slot, so there is nothing further to look for.
            Surface_ResetTarget();
            break;
        }
    }
    Texture_Free(s->texture);
    s->texture = -1;
    s->inUse = 0;
}

void Surface_FreeAll() {
    for (int32_t id = 0; id < s_count; ++id) Surface_Free(id);
}

void Surface_MarkAllUnused() {
    for (int32_t id = 0; id < s_count; ++id) s_rows[id].inUse = 0;
}

// Returns true at once when the slot already holds this surface, leaving the current view alone.
// Slot 0 also sets view and viewport to the surface's size; slots 1 to 3 only bind a texture
// beside it.
bool Surface_SetTarget(int32_t slot, int32_t id) {
    if (slot < 0 || slot >= SURFACE_TARGET_SLOTS || g_Graphics.device == nullptr) return false;
    Graphics_FlushBatch();
    const Surface* s = Row(id);
    if (s == nullptr) return false;
    if (s_slots[slot] == id) return true;
    DeviceTexture* texture = Texture_GetDeviceTexture(s->texture);
    if (texture == nullptr) return false;
    // This drops slots 1 to 3 too and brings the saved view back, so the save below records the
    // view from before any surface, not the old surface's.
    if (slot == 0 && s_slots[0] >= 0) Surface_ResetTarget(); // targets do not nest
    // One push for however many slots are filled, so one reset undoes them all.
    bool pushed = false;
    if (!AnySlotHeld()) {
        s_savedViewport = g_Graphics.viewport;
        for (int32_t i = 0; i < 5; ++i) s_savedView[i] = g_Graphics.view[i];
        if (!Graphics::PushRenderTarget()) return false;
        pushed = true;
    }
    if (!Graphics::SetRenderTarget(slot, texture)) {
        // Nothing is held: the targets pushed for it go back at once.
        if (pushed) {
            Graphics::PopRenderTarget();
            RestoreSaved();
        }
        return false;
    }
    if (slot == 0) {
        // Comes after the target is bound, because Direct3D 9 resets the viewport when render
        // target 0 changes.
        Graphics::SetViewProjection(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
        Graphics::SetViewPort(0, 0, s->width, s->height);
    }
    s_slots[slot] = id;
    g_Projection.userProjection = true;
    return true;
}

// Returns false when no surface is held or the pop fails. The slots are emptied even on a failed
// pop, but the saved view is put back only after a successful one.
bool Surface_ResetTarget() {
    if (g_Graphics.device == nullptr) return false;
    Graphics_FlushBatch();
    // Without a surface set the entry on top is the frame's own, which stays.
    if (!AnySlotHeld()) return false;
    bool popped = Graphics::PopRenderTarget();
    for (int32_t& held : s_slots) held = -1;
    if (!popped) return false;
    RestoreSaved();
    g_Projection.userProjection = false;
    return true;
}

// ---------------------------------------------------------------- draw cores

void Surface_Draw(int32_t id, float x, float y) {
    int32_t texture = TextureOf(id);
    if (texture >= 0) Texture_Draw(texture, x, y);
}

void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    int32_t texture = TextureOf(id);
    if (texture >= 0) Texture_DrawExt(texture, 0, 0, x, y, xscale, yscale, angle * DEGREES_TO_RADIANS, colour, alpha);
}

// Turns the wanted size into scales: a 64 x 32 surface drawn at 128 x 16 gets 2.0 and 0.5. Zero or
// negative sizes draw nothing, which also keeps the division away from zero.
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    const Surface* s = Row(id);
    if (s == nullptr || width <= 0 || height <= 0 || s->width <= 0 || s->height <= 0) return;
    Texture_DrawExt(s->texture, 0, 0, x, y, width / static_cast<float>(s->width), height / static_cast<float>(s->height), 0,
                    colour, alpha);
}

void Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha) {
    int32_t texture = TextureOf(id);
    if (texture >= 0) Texture_DrawPart(texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    int32_t texture = TextureOf(id);
    if (texture >= 0) {
        Texture_DrawGeneral(texture, left, top, width, height, x, y, xscale, yscale, angle * DEGREES_TO_RADIANS, c1, c2, c3,
                            c4, alpha);
    }
}

void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha) {
    int32_t texture = TextureOf(id);
    if (texture >= 0) {
        Texture_DrawTiled(texture, 0, 0, x, y, xscale, yscale, horizontal, vertical, regionLeft, regionTop, regionWidth,
                          regionHeight, colour, alpha);
    }
}

// ---------------------------------------------------------------- module

void Surface_Init() {
    g_GraphicsHooks.freeAllSurfaces = Surface_FreeAll;
    g_RoomDrawHooks.surfaceTexture = RoomViewSurface;
}

// Surfaces are freed while the table still exists, since freeing reads its rows. Each hook is
// cleared only if it still points here, so a replacement installed by other code survives.
void Surface_End() {
    Surface_FreeAll();
    MEM_FREE(s_rows);
    s_rows = nullptr;
    s_count = 0;
    for (int32_t& held : s_slots) held = -1;
    if (g_GraphicsHooks.freeAllSurfaces == Surface_FreeAll) g_GraphicsHooks.freeAllSurfaces = nullptr;
    if (g_RoomDrawHooks.surfaceTexture == RoomViewSurface) g_RoomDrawHooks.surfaceTexture = nullptr;
}
