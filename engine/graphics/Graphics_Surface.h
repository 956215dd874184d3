// Surfaces: off-screen images the game draws into and then draws with. A
// surface is a render-target row of the texture table plus its size; its id
// is its row in the surface table. Four target slots take surfaces; the
// first set saves the viewport and view and pushes the targets in force, and
// a reset puts all three back. Surfaces do not survive a device reset.
#pragma once

#include <cstdint>

struct DeviceTexture;
class TBitmap;

struct Surface {
    int32_t texture; // texture-table row; -1 when freed
    int32_t width;
    int32_t height;
    uint8_t inUse;
};

constexpr int32_t SURFACE_TARGET_SLOTS = 4;

int32_t Surface_Create(int32_t width, int32_t height);
bool Surface_Exists(int32_t id);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
// The render target of a live surface; null for a bad or free id.
DeviceTexture* Surface_GetDeviceTexture(int32_t id);
// A new 32-bit bitmap of width x height read from the surface at (x, y);
// null without a device, for a bad id or when the read fails.
TBitmap* Surface_CreateBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
void Surface_Free(int32_t id);
void Surface_FreeAll();
// Every row free again, its texture kept (the texture flush): the game
// creates its surfaces anew.
void Surface_MarkAllUnused();
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
// The surface a target slot holds, -1 for none.
int32_t Surface_GetTarget(int32_t slot);
int32_t Surface_Count();

// The draw cores: nothing for a bad or free id; angles in degrees; colours
// are engine colours.
void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
void Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool horizontal, bool vertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha);

// The surface builtins, registered into the "Graphic.." group.
void Surface_RegisterFunctions();

// Installs the device's reset hook and room drawing's view surfaces; End
// frees every surface and takes them out again.
void Surface_Init();
void Surface_End();
