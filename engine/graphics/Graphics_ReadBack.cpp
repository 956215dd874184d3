/*
 * Copies pixels from device surfaces into packed 32-bit buffers, turns such buffers into bitmaps
 * or PNG files, and copies regions between render targets. Screen reads meet in ReadScreenRegion,
 * which clips the region, flushes the draw batch and fetches the pixels through a lockable copy.
 * Texture reads pick a direct lock, a software decode or that same copy, by pool and format.
 * Buffers hold blue first, so SaveRegion swaps red and blue before write_png_file, which takes red
 * first. A read that fails after allocating frees its buffer and returns null, so a non-null
 * result belongs to the caller.
 */
#include "graphics/Graphics_ReadBack.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Texture.h"
#include "io/LoadSave.h"
#include "sprite/Sprite_Layout.h"
#include "support/Support_FileM.h"

namespace {

// The mode itself is thrown away; the query serves as a test that adapter 0 still answers before a
// read starts allocating and copying.
bool DisplayModeReadable() {
    D3DDISPLAYMODE mode{};
    return g_Graphics.d3d != nullptr && !D3D_FAILED(g_Graphics.d3d->GetAdapterDisplayMode(0, &mode));
}

// h rows of w pixels from a locked rectangle, each taken at the lock's own pitch.
void CopyRows(uint8_t* out, const D3DLOCKED_RECT& locked, int32_t w, int32_t h, int32_t outPitch) {
    const auto* in = static_cast<const uint8_t*>(locked.pBits);
    for (int32_t row = 0; row < h; ++row) {
        // The lock's pitch may be wider than w * 4, so the rows can't be copied as one block. Only
        // w * 4 bytes are written per row, which leaves the rest of a wider output row as it was.
        std::memcpy(out + static_cast<ptrdiff_t>(row) * outPitch, in + static_cast<ptrdiff_t>(row) * locked.Pitch,
                    static_cast<size_t>(w) * 4);
    }
}

// ---------------------------------------------------------------- other formats

// Pixels are B, G, R, A bytes, as a 32-bit texture holds them.
uint32_t Bgra(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a << 24 | r << 16 | g << 8 | b; }

uint32_t From565(uint16_t c) {
    // Scaling by 255 / 31 and 255 / 63 with truncation maps the full value to 255 exactly: red 31
    // gives 255, red 16 gives 4080 / 31 = 131, green 32 gives 8160 / 63 = 129.
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return Bgra(r * 255 / 31, g * 255 / 63, b * 255 / 31, 255);
}

// One 4 x 4 colour block: two 565 end colours and 2-bit indices; with the
// first colour not above the second (and no alpha block) the third is their
// mean and the fourth transparent black.
void ColourBlock(const uint8_t* block, bool threeColours, uint32_t out[16]) {
    // The end colours are little-endian, and the comparison below uses these raw 16-bit values,
    // not the expanded colours.
    const uint16_t c0 = uint16_t(block[0] | block[1] << 8), c1 = uint16_t(block[2] | block[3] << 8);
    const uint32_t e0 = From565(c0), e1 = From565(c1);
    uint32_t palette[4] = {e0, e1, 0, 0};
    // Weighted mean of the two end colours, channel by channel. The loop stops before bit 24, so
    // alpha isn't mixed but set to 255.
    auto mix = [&](int w0, int w1, int total) {
        uint32_t v = 0;
        for (int shift = 0; shift < 24; shift += 8)
            v |= ((((e0 >> shift) & 255) * w0 + ((e1 >> shift) & 255) * w1) / total) << shift;
        return v | 0xFF000000u;
    };
    // With alpha blocks threeColours is false and the block has four colours whatever the order of
    // its ends. Example: c0 = 0xF800 (red) is above c1 = 0x001F (blue), so palette[2] has red 510
    // / 3 = 170 and blue 255 / 3 = 85, and palette[3] the reverse.
    if (c0 > c1 || !threeColours) {
        palette[2] = mix(2, 1, 3);
        palette[3] = mix(1, 2, 3);
    } else {
        // palette[3] keeps its initial 0 here, which is the transparent black entry.
        palette[2] = mix(1, 1, 2);
    }
    // One index byte per row of four texels, the leftmost texel in the lowest two bits: a byte of
    // 0xE4 picks entries 0, 1, 2, 3 from left to right.
    for (int i = 0; i < 16; ++i) out[i] = palette[(block[4 + i / 4] >> (2 * (i % 4))) & 3];
}

// The alpha of a DXT4/5 block: two end values and 3-bit indices.
void InterpolatedAlpha(const uint8_t* block, uint32_t out[16]) {
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t alpha[8] = {a0, a1};
    // The order of the end values picks the mode. Above: six steps between them, so 255 and 0 give
    // 1530 / 7 = 218 in slot 2 and 255 / 7 = 36 in slot 7. Otherwise: four steps, so 0 and 255
    // give 51 in slot 2 and 204 in slot 5, with fixed 0 and 255 after them.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The 16 indices of 3 bits fill 48 bits and cross byte borders (texel 2 uses bits 6 to 8), so
    // the six bytes are first joined into one little-endian number.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    // Only the top byte is replaced, so ColourBlock must have filled out before this runs.
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0xFFFFFFu) | alpha[(bits >> (3 * i)) & 7] << 24;
}

// The whole level of a locked texture of a format other than 32 bits as
// width x height 32-bit pixels; false for a format that cannot be read.
bool DecodeLevel(D3DFORMAT format, const D3DLOCKED_RECT& locked, uint32_t width, uint32_t height,
                 std::vector<uint32_t>* pixels) {
    pixels->assign(size_t(width) * height, 0);
    const auto* in = static_cast<const uint8_t*>(locked.pBits);
    if (format == D3DFMT_A4R4G4B4 || format == D3DFMT_R5G6B5) {
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* row = in + size_t(y) * locked.Pitch;
            for (uint32_t x = 0; x < width; ++x) {
                // Four-bit channels are widened by 17, which maps 15 to 255 and 8 to 136 without
                // rounding. Alpha sits in the top four bits of the 4444 format; 565 has none and
                // comes out opaque.
                uint16_t c = uint16_t(row[2 * x] | row[2 * x + 1] << 8);
                (*pixels)[size_t(y) * width + x] =
                    format == D3DFMT_R5G6B5 ? From565(c)
                                            : Bgra(((c >> 8) & 15) * 17, ((c >> 4) & 15) * 17, (c & 15) * 17, (c >> 12) * 17);
            }
        }
        return true;
    }
    const bool dxt1 = format == D3DFMT_DXT1;
    // DXT2 shares its block layout with DXT3, and DXT4 with DXT5, so each pair takes one path. The
    // colours come out as they are stored.
    const bool explicitAlpha = format == D3DFMT_DXT2 || format == D3DFMT_DXT3;
    if (!dxt1 && !explicitAlpha && format != D3DFMT_DXT4 && format != D3DFMT_DXT5) return false;
    // A DXT1 block is 8 bytes of colour; the others put 8 bytes of alpha in front of it, hence
    // block + 8 below.
    const size_t blockBytes = dxt1 ? 8 : 16;
    for (uint32_t by = 0; by * 4 < height; ++by) {
        for (uint32_t bx = 0; bx * 4 < width; ++bx) {
            // For compressed formats the pitch spans a row of blocks, that is four rows of pixels,
            // so it is multiplied by the block row and not by the pixel row.
            const uint8_t* block = in + size_t(by) * locked.Pitch + bx * blockBytes;
            uint32_t texels[16];
            ColourBlock(dxt1 ? block : block + 8, dxt1, texels);
            if (explicitAlpha) {
                // Four bits per texel, the low half of each byte first, replacing the alpha of 255
                // that ColourBlock left.
                for (int i = 0; i < 16; ++i)
                    texels[i] = (texels[i] & 0xFFFFFFu) | ((block[i / 2] >> (4 * (i % 2))) & 15) * 17u << 24;
            } else if (!dxt1) {
                InterpolatedAlpha(block, texels);
            }
            // Blocks at the right and bottom may reach past the level. A level 6 wide takes two
            // blocks across, and from the second only columns 4 and 5 are kept.
            for (int i = 0; i < 16; ++i) {
                uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < width && y < height) (*pixels)[size_t(y) * width + x] = texels[i];
            }
        }
    }
    return true;
}

bool Is32Bit(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

// A region of a lockable texture of another format, decoded from its whole level.
bool ReadDecoded(IDirect3DTexture9* texture, D3DFORMAT format, uint32_t width, uint32_t height, const RECT_D3D& region,
                 uint8_t* out, int32_t outPitch) {
    D3DLOCKED_RECT locked;
    // The whole level is locked because compressed blocks can't be entered at an arbitrary pixel;
    // the region is cut out after decoding. It must lie within width x height, since the copy
    // below has no clipping of its own.
    if (D3D_FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
    std::vector<uint32_t> pixels;
    const bool ok = DecodeLevel(format, locked, width, height, &pixels);
    // Unlocked before the result is looked at, so that an unreadable format doesn't leave the
    // texture locked.
    texture->UnlockRect(0);
    if (!ok) return false;
    for (int32_t y = region.top; y < region.bottom; ++y) {
        std::memcpy(out + ptrdiff_t(y - region.top) * outPitch, &pixels[size_t(y) * width + size_t(region.left)],
                    size_t(region.right - region.left) * 4);
    }
    return true;
}

// The region of a render-target surface through a lockable copy of at least
// targetWidth x targetHeight; false when the device refuses a step.
bool ReadThroughTarget(IDirect3DSurface9* source, const RECT_D3D& from, int32_t w, int32_t h, uint32_t targetWidth,
                       uint32_t targetHeight, uint8_t* out, int32_t outPitch) {
    IDirect3DDevice9* device = g_Graphics.device;
    IDirect3DSurface9* copy = nullptr;
    // The copy is created lockable (the 1 after the two multisample zeros) and in A8R8G8B8, so the
    // rows need no decoding. w and h must not exceed the target size.
    if (D3D_FAILED(device->CreateRenderTarget(targetWidth, targetHeight, D3DFMT_A8R8G8B8, 0, 0, 1, &copy, nullptr))) {
        return false;
    }
    const RECT_D3D to{0, 0, w, h};
    D3DLOCKED_RECT locked;
    // Source and destination have the same size, so the linear filter doesn't blend neighbouring
    // pixels. The lock is tried only if the copy was made.
    bool ok = !D3D_FAILED(device->StretchRect(source, &from, copy, &to, D3DTEXF_LINEAR)) &&
              !D3D_FAILED(copy->LockRect(&locked, &to, D3DLOCK_READONLY));
    if (ok) {
        CopyRows(out, locked, w, h, outPitch);
        copy->UnlockRect();
    }
    copy->Release();
    return ok;
}

// Next multiple of 8: 13 becomes 20 & ~7 = 16, while 16 stays 16.
uint32_t RoundUp8(int32_t n) { return static_cast<uint32_t>((n + 7) & ~7); }

// The screen read; w and h become the size of what was read.
uint8_t* ReadScreenRegion(int32_t sw, int32_t sh, int32_t x, int32_t y, int32_t* width, int32_t* height) {
    // A negative x or y is moved to 0 without shrinking the size: x = -10 with w = 100 reads
    // columns 0 to 99. Screen_SavePart adjusts the size itself before it gets here.
    int32_t w = *width, h = *height;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // The sum is taken in 64 bits so that a huge w can't overflow. With sw = 640, x = 600 and w =
    // 100 leave w = 40; an x beyond the screen makes w negative, which the next check turns away.
    if (int64_t{x} + w > sw) w = sw - x;
    if (int64_t{y} + h > sh) h = sh - y;
    if (w <= 0 || h <= 0 || g_Graphics.device == nullptr || !DisplayModeReadable()) return nullptr;
    DeviceTexture* screen = g_Graphics.screenTexture;
    D3DSURFACE_DESC desc;
    if (screen == nullptr || screen->renderSurface == nullptr || D3D_FAILED(screen->renderSurface->GetDesc(&desc))) {
        return nullptr;
    }
    // The caller's screen size and the real surface can differ, so the region is cut a second time
    // against the surface itself.
    w = static_cast<int32_t>(std::min<int64_t>(w, int64_t{desc.Width} - x));
    h = static_cast<int32_t>(std::min<int64_t>(h, int64_t{desc.Height} - y));
    if (w <= 0 || h <= 0) return nullptr;
    // Draws still waiting in the batch must reach the surface first, or they would be missing from
    // the picture.
    Graphics_FlushBatch();
    auto* out = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, true));
    if (!ReadThroughTarget(screen->renderSurface, RECT_D3D{x, y, x + w, y + h}, w, h, RoundUp8(w), RoundUp8(h), out,
                           w * 4)) {
        // On failure the caller's width and height stay untouched; they are written only once the
        // pixels are there.
        MEM_FREE(out);
        return nullptr;
    }
    *width = w;
    *height = h;
    return out;
}

// The text goes through "%s" so that a percent sign in it isn't taken as a format.
void Console(const char* text) { DebugConsole->Output("%s", text); }

// libpng's jump buffer comes back here; the function keeps only plain locals.
bool WritePng(FILE* file, const uint8_t* pixels, int32_t width, int32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        Console("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        Console("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Both variables change after setjmp and are read after the jump back. Without volatile their
    // values would be indeterminate there.
    png_bytep* volatile rows = nullptr;
    const char* volatile stage = "[write_png_file] Error during init_io\n";
    // Returns 0 on the first pass; a libpng error in a later call jumps back here with another
    // value. stage then names the step that was running. The jump runs no destructors, so objects
    // that need one must stay out of this function.
    if (setjmp(png_jmpbuf(png)) != 0) {
        Console(stage);
        png_destroy_write_struct(&png, &info);
        MEM_FREE(rows);
        return false;
    }
    png_init_io(png, file);
    stage = "[write_png_file] Error during writing header\n";
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    stage = "[write_png_file] Error during writing bytes";
    rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * static_cast<size_t>(height), false));
    for (int32_t i = 0; i < height; ++i) {
        // The rows point into the caller's packed buffer, 4 bytes a pixel; no pixels are copied,
        // so the buffer must live until the image is written.
        rows[i] = const_cast<png_bytep>(pixels) + static_cast<size_t>(i) * static_cast<size_t>(width) * 4;
    }
    png_write_image(png, rows);
    stage = "[write_png_file] Error during end of write";
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    MEM_FREE(rows);
    return true;
}

// A null or empty name is reported as a non-fatal error, and the callers then return without
// reading the screen.
bool NameGiven(const char* name) {
    if (name != nullptr && name[0] != '\0') return true;
    Code_Error_Report("Trying to save screen to empty image file name.", false);
    return false;
}

void SaveRegion(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    GraphicsSize screen = Graphics_GetScreenTextureSize();
    // w and h come back as the size really read, and the swap and the PNG must use that size,
    // because the rows are packed to it.
    uint8_t* pixels = ReadScreenRegion(screen.width, screen.height, x, y, &w, &h);
    if (pixels == nullptr) return;
    Image_SwapRedBlue(pixels, w, h);
    write_png_file(name, pixels, w, h);
    MEM_FREE(pixels);
}

} // namespace

// The clipped size stays in this function's own copies of w and h. The rows are packed to that
// size, so the caller's w and h describe the buffer only if the region lies fully on the screen.
uint8_t* Graphics::ReadScreenPixels(int32_t sw, int32_t sh, int32_t x, int32_t y, int32_t w, int32_t h) {
    return ReadScreenRegion(sw, sh, x, y, &w, &h);
}

uint8_t* Graphics::ReadBackBufferPixels(int32_t* width, int32_t* height) {
    IDirect3DDevice9* device = g_Graphics.device;
    IDirect3DSurface9* back = nullptr;
    if (device == nullptr || D3D_FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr)
        return nullptr;
    // Stays null if any step below fails, and then width and height aren't written either.
    uint8_t* out = nullptr;
    D3DSURFACE_DESC desc;
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData neither scales nor cuts and needs a system-memory surface, so the copy
    // gets the back buffer's full size.
    if (!D3D_FAILED(back->GetDesc(&desc)) &&
        !D3D_FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                        &copy, nullptr))) {
        D3DLOCKED_RECT locked;
        const auto w = static_cast<int32_t>(desc.Width), h = static_cast<int32_t>(desc.Height);
        if (!D3D_FAILED(device->GetRenderTargetData(back, copy)) &&
            !D3D_FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            out = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, false));
            CopyRows(out, locked, w, h, w * 4);
            copy->UnlockRect();
            *width = w;
            *height = h;
        }
        copy->Release();
    }
    // GetBackBuffer added a reference, which has to be given back on success and failure alike.
    back->Release();
    return out;
}

TBitmap* Graphics::CreateBitmapFromScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
    GraphicsSize screen = Graphics_GetScreenTextureSize();
    uint8_t* pixels = ReadScreenRegion(screen.width, screen.height, x, y, &w, &h);
    if (pixels == nullptr) return nullptr;
    TBitmap* bitmap = TBitmap_CreateFromPixels(pixels, w, h);
    // Freed whether or not a bitmap was made, so the bitmap must not keep a pointer to this block.
    MEM_FREE(pixels);
    return bitmap;
}

uint8_t* Graphics::ReadTexturePixelsRegion(DeviceTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (texture == nullptr || w <= 0 || h <= 0 || g_Graphics.device == nullptr || !DisplayModeReadable()) return nullptr;
    // cw x ch is the part that exists, while the buffer stays w x h. Reading w = 64 at x = 100
    // from a texture 128 wide gives cw = 28: each output row is 256 bytes and its first 112 are
    // filled.
    int32_t cw = std::min(w, texture->Width() - x), ch = std::min(h, texture->Height() - y);
    if (cw <= 0 || ch <= 0) return nullptr;
    Graphics_FlushBatch();
    auto* out = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, true));
    const RECT_D3D region{x, y, x + cw, y + ch};
    bool ok = false;
    D3DSURFACE_DESC level{};
    // Managed textures can be locked directly; one that can't, such as a render target, is read
    // through its surface further down.
    const bool lockable = (texture->flags & DEVTEX_MANAGED_POOL) != 0 && texture->texture != nullptr &&
                          !D3D_FAILED(texture->texture->GetLevelDesc(0, &level));
    if (lockable && !Is32Bit(level.Format)) {
        // Compressed and 16-bit pixels are decoded, never copied as if 32-bit.
        ok = ReadDecoded(texture->texture, level.Format, level.Width, level.Height, region, out, w * 4);
    } else if (lockable) {
        D3DLOCKED_RECT locked;
        // Locking just the region makes pBits point at its first pixel, so CopyRows needs no
        // offset.
        if (!D3D_FAILED(texture->texture->LockRect(0, &locked, &region, D3DLOCK_READONLY))) {
            CopyRows(out, locked, cw, ch, w * 4);
            texture->texture->UnlockRect(0);
            ok = true;
        }
    } else if (texture->renderSurface != nullptr) {
        ok = ReadThroughTarget(texture->renderSurface, region, cw, ch, static_cast<uint32_t>(w),
                               static_cast<uint32_t>(h), out, w * 4);
    }
    if (!ok) {
        MEM_FREE(out);
        return nullptr;
    }
    return out;
}

void Graphics::CopyTextureRegion(DeviceTexture* dest, int32_t x, int32_t y, DeviceTexture* source, int32_t sx,
                                 int32_t sy, int32_t w, int32_t h) {
    if (dest == nullptr || source == nullptr || g_Graphics.device == nullptr) return;
    sx = std::max(sx, 0);
    sy = std::max(sy, 0);
    if (w < 1 || h < 1) return;
    // Cut against both textures, so one size fits both rectangles and nothing is scaled. A
    // negative source corner was moved to 0; a negative destination corner makes the copy return
    // without effect.
    w = std::min({w, dest->Width() - x, source->Width() - sx});
    h = std::min({h, dest->Height() - y, source->Height() - sy});
    if (w < 1 || h < 1 || x < 0 || y < 0 || dest->renderSurface == nullptr || source->renderSurface == nullptr) return;
    // Waiting draws may touch either texture, so they have to be carried out before the copy.
    Graphics_FlushBatch();
    const RECT_D3D from{sx, sy, sx + w, sy + h}, to{x, y, x + w, y + h};
    g_Graphics.device->StretchRect(source->renderSurface, &from, dest->renderSurface, &to, D3DTEXF_LINEAR);
}

CBitmap32* Bitmap_FromPageEntry(const TexturePageEntry* entry) {
    if (entry == nullptr || entry->sourceWidth <= 0 || entry->sourceHeight <= 0) return nullptr;
    uint8_t* pixels = Graphics::ReadTexturePixelsRegion(Texture_GetDeviceTexture(entry->texture), entry->sourceX,
                                                        entry->sourceY, entry->sourceWidth, entry->sourceHeight);
    if (pixels == nullptr) return nullptr;
    // The block is handed to the new bitmap and not freed here, unlike in CreateBitmapFromScreen.
    return new CBitmap32(reinterpret_cast<uint32_t*>(pixels), entry->sourceWidth, entry->sourceHeight);
}

// Turns B, G, R, A into R, G, B, A and back, so a second call restores the buffer. Green and alpha
// stay in place.
void Image_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
    }
}

bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    std::string path = LoadSave_SavePath(name);
    if (path.empty()) return false;
    // fopen doesn't create folders, so they have to exist before it is called.
    File_MakeParentDirectories(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = WritePng(file, pixels, width, height);
    // fclose stands first so that the file is closed even after a failed write. Its own failure
    // counts too, because buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

void Screen_Save(const char* name) {
    if (!NameGiven(name)) return;
    GraphicsSize screen = Graphics_GetScreenTextureSize();
    SaveRegion(name, 0, 0, screen.width, screen.height);
}

void Screen_SavePart(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!NameGiven(name)) return;
    // The part left of or above the screen is cut off the size: x = -20 with w = 100 becomes x = 0
    // with w = 80.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    GraphicsSize screen = Graphics_GetScreenTextureSize();
    // Caps the size alone, without regard to x and y; ReadScreenRegion makes the final cut. On a
    // screen 640 wide, x = 600 and w = 700 give 640 here and 40 there.
    w = std::min(w, screen.width);
    h = std::min(h, screen.height);
    if (w <= 0 || h <= 0) return;
    SaveRegion(name, x, y, w, h);
}
