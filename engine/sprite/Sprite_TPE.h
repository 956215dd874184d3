// Texture-page entries: where each image of the container lies on its page.
// Entries are read out of the container once, wherever a record refers to
// them, and stay at fixed addresses until TPE_Free; sprites, backgrounds and
// fonts keep pointers to them.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "sprite/Sprite_Layout.h"

// The TPAG chunk's reader: a count, then that many entry offsets.
bool TPE_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Forgets every container entry (before a container is read, and at the end).
void TPE_Free();

// The TPAG list: its count and entry i (null for an empty or missing one).
int32_t TPE_Count();
TexturePageEntry* TPE_Get(int32_t index);

// The entry whose 22 bytes start at offset in the container, read once and
// shared by every reference to it. Offset 0 gives null with *ok true; an
// entry that does not lie inside the container is refused (Wad_Refuse) and
// gives null with *ok false.
TexturePageEntry* TPE_FromOffset(const ContainerView& container, uint32_t offset, bool* ok);

// Once the page textures exist: every entry's page number becomes the low
// 16 bits of that page's texture id. An entry whose page is outside
// 0..pageCount-1 keeps its number and "what!!!!\n" is logged.
void TPE_SetPageTextures(int32_t pageCount, const int32_t* pageTextureIds);

// The screen rectangle that entry covers when its full image is drawn with
// its top-left corner at (x, y): right and bottom exclusive. A target width or
// height of 0 counts as 1 and is written back.
struct TPE_Rect {
    float left, top, right, bottom;
};
TPE_Rect TPE_Place(TexturePageEntry* entry, float x, float y);

// An entry covering a whole run-time texture of width x height.
TexturePageEntry TPE_ForTexture(int32_t width, int32_t height, int32_t textureId);
