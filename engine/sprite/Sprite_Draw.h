// Drawing a sprite frame: each call becomes one textured quad, through the
// frame's page entry when the sprite has entries, else its texture id. The
// frame wraps round the frame count; frames far outside the region being
// drawn are skipped; a quad that fails is logged with the sprite's name.
// Angles in degrees, colours 0x00BBGGRR, alpha 0..1.
#pragma once

#include <cstdint>

class CSprite;

// The region being drawn, in room coordinates: set for each view before its
// content is drawn and for the GUI pass.
struct DrawRegion {
    float left = 0, top = 0, right = 0, bottom = 0;
};
void SpriteDraw_SetRegion(float left, float top, float right, float bottom);
DrawRegion SpriteDraw_GetRegion();

// frame modulo count, negative frames counting back from the last.
int32_t Sprite_WrapFrame(int32_t frame, int32_t count);

void Sprite_Draw(const CSprite* sprite, int32_t frame, float x, float y);
void Sprite_DrawExt(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha);
void Sprite_DrawPos(const CSprite* sprite, int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3,
                    float x4, float y4, float alpha);
void Sprite_DrawStretched(const CSprite* sprite, int32_t frame, float x, float y, float width, float height,
                          uint32_t colour, float alpha);
void Sprite_DrawPart(const CSprite* sprite, int32_t frame, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, uint32_t colour, float alpha);
void Sprite_DrawGeneral(const CSprite* sprite, int32_t frame, float left, float top, float width, float height,
                        float x, float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void Sprite_DrawTiled(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                      bool horizontal, bool vertical, float regionLeft, float regionTop, float regionWidth,
                      float regionHeight, uint32_t colour, float alpha);

// The region back to empty.
void SpriteDraw_Reset();
