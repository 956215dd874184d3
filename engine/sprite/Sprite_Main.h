// The sprite table: container sprites first, run-time additions after them,
// named "__newsprite" and their index.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "sprite/CSprite.h"
#include "sprite/ResourceTable.h"

using SpriteTable = ResourceTable<CSprite>;
extern SpriteTable g_Sprites;

inline constexpr const char SPRITE_NEW_PREFIX[] = "__newsprite";

// The SPRT chunk's reader. False, with the container refused, when a record
// does not lie inside the container.
bool Sprite_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);

bool Sprite_Exists(int32_t index);
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Find(const char* name);
CSprite* Sprite_Get(int32_t index);
bool Sprite_Delete(int32_t index);
void Sprite_DeleteAll();
void Sprite_InitTextures();
void Sprite_End();

// Appends a new, empty sprite and runs load on it; the new index, or -1
// (and nothing kept) when load gives false.
int32_t Sprite_Add(bool (*load)(CSprite* sprite, void* user), void* user);

// Registers the SPRT and TPAG readers with the container walk and the
// sprite-name lookup with the named constants; Shutdown ends the table and
// the entries and takes the lookup back.
void Sprite_Init();
void Sprite_Shutdown();
