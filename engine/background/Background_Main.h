// The background table: container backgrounds first, run-time additions
// after them, named "__newbackground" and their index.
#pragma once

#include <cstdint>

#include "background/CBackground.h"
#include "code/Code_ContainerView.h"
#include "sprite/ResourceTable.h"

using BackgroundTable = ResourceTable<CBackground>;
extern BackgroundTable g_Backgrounds;

inline constexpr const char BACKGROUND_NEW_PREFIX[] = "__newbackground";

// The BGND chunk's reader. False, with the container refused, when a record
// does not lie inside the container.
bool Background_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);

int32_t Background_Count();
bool Background_Exists(int32_t index);
const char* Background_GetName(int32_t index);
int32_t Background_Find(const char* name);
CBackground* Background_Get(int32_t index);
bool Background_Delete(int32_t index);
void Background_DeleteAll();
void Background_InitTextures();
// Game end: names, then textures, then the backgrounds.
void Background_End();

// The size of background index; false when there is none.
bool Background_GetSize(int32_t index, int32_t* width, int32_t* height);

// Appends an empty background; its new index.
int32_t Background_AddSlot();
// A new background made a copy of index (its own bitmap of the page
// rectangle for a container background); the new index, or -1.
int32_t Background_Duplicate(int32_t index);
// Destination becomes a copy of source; false when source names no
// background or destination is out of range.
bool Background_Assign(int32_t destination, int32_t source);

// Drawing by index: nothing for an index that names no background.
void Background_Draw(int32_t index, float x, float y);
void Background_DrawExt(int32_t index, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha);
void Background_DrawStretched(int32_t index, float x, float y, float width, float height, uint32_t colour, float alpha);
void Background_DrawPart(int32_t index, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha);
void Background_DrawGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
void Background_DrawTiled(int32_t index, float x, float y, float xscale, float yscale, bool horizontal,
                          bool vertical, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                          uint32_t colour, float alpha);

// Registers the BGND reader, the background-name lookup of the named
// constants and the rooms' background sizes; Shutdown ends the table and
// takes them back.
void Background_Init();
void Background_Shutdown();
