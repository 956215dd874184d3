// The run-time image tables: sprites, backgrounds and surfaces, their
// bitmaps read and freed through the graphics layer.
#pragma once

#include "background/Background_Main.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_Surface.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"

namespace texturetest {

inline void ImageTables_Start() {
    g_SpriteGraphics.bitmapPixels = Bitmap_Pixels;
    g_SpriteGraphics.deleteBitmap = Bitmap_Delete;
    Sprite_Init();
    Background_Init();
    Surface_Init();
}

inline void ImageTables_End() {
    Surface_End();
    Background_Shutdown();
    Sprite_Shutdown();
    g_SpriteGraphics.bitmapPixels = nullptr;
    g_SpriteGraphics.deleteBitmap = nullptr;
}

} // namespace texturetest
