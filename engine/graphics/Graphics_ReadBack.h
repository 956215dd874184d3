// Reading pixels back from the screen texture and from render-target
// textures, copies between render targets, and PNG files of pixel buffers.
// Pixel buffers are memory-manager blocks of 32-bit pixels in the byte order
// B, G, R, A, rows packed, freed by the caller.
#pragma once

#include <cstdint>

struct DeviceTexture;
class TBitmap;
class CBitmap32;
struct TexturePageEntry;

namespace Graphics {
// The region of the screen texture (screen width x height as the window
// module gives it), clipped to the screen; null when nothing is left or the
// device fails.
uint8_t* ReadScreenPixels(int32_t screenWidth, int32_t screenHeight, int32_t x, int32_t y, int32_t width,
                          int32_t height);
// A width x height buffer; the part past the texture's right and bottom edges stays zero.
uint8_t* ReadTexturePixelsRegion(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
inline uint8_t* ReadTexturePixels(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height) {
    return ReadTexturePixelsRegion(texture, x, y, width, height);
}
// The region of the screen texture as a new 32-bit bitmap: negative x and y
// become 0, the size is cut at the screen's right and bottom edges; null when
// nothing is left or it cannot be read.
TBitmap* CreateBitmapFromScreen(int32_t x, int32_t y, int32_t width, int32_t height);
// What the last present showed: the whole back buffer, which presenting
// leaves as it was; null when there is no device or it cannot be read.
uint8_t* ReadBackBufferPixels(int32_t* width, int32_t* height);
void CopyTextureRegion(DeviceTexture* dest, int32_t x, int32_t y, DeviceTexture* source, int32_t sourceX,
                       int32_t sourceY, int32_t width, int32_t height);
} // namespace Graphics

// The page rectangle of a texture-page entry (source width x source height,
// without the target offsets) as a new bitmap; null when its page cannot be read.
CBitmap32* Bitmap_FromPageEntry(const TexturePageEntry* entry);

// Bytes 0 and 2 of every pixel exchanged, in place.
void Image_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
// RGBA pixels as an 8-bit RGBA PNG at the save mapping of the name, making
// missing folders inside the save area only; false (with libpng's failures on
// the general console) when the name is refused or the file not written.
bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height);

// screen_save and screen_save_part (the snapshot action shares the first).
void Screen_Save(const char* name);
void Screen_SavePart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
