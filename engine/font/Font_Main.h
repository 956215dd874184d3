// The font table: container fonts first, run-time additions after them,
// named "__newfont" and their index; the table grows five slots at a time.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "font/CFontKL.h"
#include "sprite/ResourceTable.h"

using FontTable = ResourceTable<CFontKL, 5>;
extern FontTable g_Fonts;

inline constexpr const char FONT_NEW_PREFIX[] = "__newfont";

// The FONT chunk's reader: the records, then the code table of the chunk's
// last bytes (at most 512, never before the end of the records).
bool Font_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Code i of the FONT chunk's table; i itself past the table's end.
uint16_t Font_Code(int32_t i);
int32_t Font_CodeCount();

int32_t Font_Count();
bool Font_Exists(int32_t index);
CFontKL* Font_Get(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Find(const char* name);
bool Font_Delete(int32_t index);
void Font_DeleteAll();

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* utf8, bool proportional, int32_t separation);
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* utf8, bool proportional, int32_t separation);

// FreeType and an empty table, the FONT reader registered; End deletes every
// font and frees FreeType.
void Font_Init();
void Font_End();
