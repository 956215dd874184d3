/*
 * Turns PNG or DDS bytes in memory into textures, choosing the path by the leading bytes. A PNG is
 * decoded by libpng into 32-bit pixels and becomes a texture of one level; a DDS has its header
 * and total size checked, then its stored levels are copied as they are. Both fill the texture
 * through FillLevel, and info is written only on success. The PNG steps can also be called one at
 * a time, with the caller then freeing the pixels through D3DX_FreePixels.
 */
#include "platform/d3dx9/D3DX9_Texture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kDdsMagic = 0x20534444u; // "DDS "
constexpr uint32_t kDdsHeaderBytes = 128;   // magic and the 124-byte header
constexpr uint32_t kDdpfFourCC = 0x4;
constexpr uint32_t kLargestSide = 16384;

// Builds the little-endian value byte by byte, so p needs no alignment: 7C 00 00 00 gives 124. The
// caller makes sure four bytes are there.
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The size test comes first because the signature check reads eight bytes.
bool IsPNG(const uint8_t* p, uint32_t size) { return size >= 8 && png_sig_cmp(p, 0, 8) == 0; }

// Copies bytes rows of data into level of texture at the lock's pitch.
bool FillLevel(IDirect3DTexture9* texture, uint32_t level, const uint8_t* data, uint32_t rowBytes, uint32_t rows) {
    D3DLOCKED_RECT locked;
    if (D3D_FAILED(texture->LockRect(level, &locked, nullptr, 0))) return false;
    for (uint32_t y = 0; y < rows; ++y) {
        // The pitch may be wider than a row: three 4-byte pixels fill 12 bytes, but with a pitch
        // of 16 the rows start at 0, 16 and 32. One copy of the whole block would skew the image.
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    data + static_cast<size_t>(y) * rowBytes, rowBytes);
    }
    texture->UnlockRect(level);
    return true;
}

HRESULT FromPNG(IDirect3DDevice9* device, const uint8_t* data, uint32_t size, D3DPOOL pool, uint32_t usage,
                D3DXIMAGE_INFO* info, IDirect3DTexture9** out) {
    uint32_t w, h;
    uint32_t* pixels;
    if (!D3DX_DecodePNG(data, size, &w, &h, &pixels)) return D3DERR_INVALIDCALL;
    HRESULT hr = D3DX_CreateTextureFromPNGPixels(device, w, h, pixels, usage, pool, info, out);
    // The texture has its own copy by now, so the pixels are freed whether or not it was made.
    D3DX_FreePixels(pixels);
    return hr;
}

HRESULT FromDDS(IDirect3DDevice9* device, const uint8_t* data, uint32_t size, D3DPOOL pool, uint32_t usage,
                D3DXIMAGE_INFO* info, IDirect3DTexture9** out) {
    // The size test must come first: it covers each header read below, the last of which ends at
    // byte 92. Offsets count from the magic, not from the header after it.
    if (size < kDdsHeaderBytes || Get32(data + 4) != 124) return D3DERR_INVALIDCALL;
    // DDS stores the height before the width.
    uint32_t h = Get32(data + 12), w = Get32(data + 16);
    uint32_t levels = Get32(data + 28);
    uint32_t pfFlags = Get32(data + 80), fourCC = Get32(data + 84), bits = Get32(data + 88);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return D3DERR_INVALIDCALL;
    // A count of zero means the file has just its main image.
    if (levels == 0) levels = 1;
    D3DFORMAT format;
    if ((pfFlags & kDdpfFourCC) != 0) {
        // The D3DFMT_DXT values are themselves the four-character codes, so the cast needs no
        // table. The test below turns away other codes.
        format = static_cast<D3DFORMAT>(fourCC);
        if (format != D3DFMT_DXT1 && format != D3DFMT_DXT2 && format != D3DFMT_DXT3 && format != D3DFMT_DXT4 &&
            format != D3DFMT_DXT5) {
            return D3DERR_INVALIDCALL;
        }
    } else if (bits == 32) {
        format = D3DFMT_A8R8G8B8;
    } else {
        return D3DERR_INVALIDCALL;
    }
    // Every level must lie inside the data before the texture is made.
    uint64_t need = kDdsHeaderBytes;
    // Sides halve but stop at 1. A 32-bit image of 4 by 2 with three levels goes 4 by 2, 2 by 1, 1
    // by 1: 32 + 8 + 4 bytes, so 172 with the header.
    for (uint32_t l = 0, lw = w, lh = h; l < levels; ++l, lw = lw > 1 ? lw / 2 : 1, lh = lh > 1 ? lh / 2 : 1) {
        need += uint64_t{D3D9_FormatPitch(format, lw)} * D3D9_FormatRows(format, lh);
    }
    if (need > size || levels > 32) return D3DERR_INVALIDCALL;

    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &texture, nullptr);
    if (D3D_FAILED(hr)) return hr;
    const uint8_t* at = data + kDdsHeaderBytes;
    for (uint32_t l = 0, lw = w, lh = h; l < levels; ++l, lw = lw > 1 ? lw / 2 : 1, lh = lh > 1 ? lh / 2 : 1) {
        uint32_t pitch = D3D9_FormatPitch(format, lw), rows = D3D9_FormatRows(format, lh);
        if (!FillLevel(texture, l, at, pitch, rows)) {
            // A texture filled only in part is released here, and out is left untouched.
            texture->Release();
            return D3DERR_INVALIDCALL;
        }
        // Levels follow each other without gaps. These steps add up to the total checked above,
        // which keeps the copies inside the data.
        at += static_cast<size_t>(pitch) * rows;
    }
    if (info != nullptr) *info = D3DXIMAGE_INFO{w, h, 1, levels, format, D3DRTYPE_TEXTURE, D3DXIFF_DDS};
    *out = texture;
    return D3D_OK;
}

} // namespace

// Finds where a PNG really ends when other bytes follow it, by walking its chunks up to IEND. Data
// that is not a PNG, or whose chunks break off early, gets the given size back.
uint32_t D3DX_PNGLength(const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (p == nullptr || !IsPNG(p, size)) return size;
    // Each chunk: a big-endian length, a type, the data and a check word.
    for (uint64_t at = 8; at + 12 <= size;) {
        const uint64_t length = uint64_t(p[at]) << 24 | uint64_t(p[at + 1]) << 16 | uint64_t(p[at + 2]) << 8 | p[at + 3];
        // The 12 bytes are the length, type and check word, four each: a first chunk with 13 bytes
        // of data runs from 8 to 33. In 64 bits even the largest length cannot wrap round.
        const uint64_t end = at + 12 + length;
        if (end > size) break;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return static_cast<uint32_t>(end);
        at = end;
    }
    return size;
}

// On failure pixels is null and the width and height are not written.
bool D3DX_DecodePNG(const void* data, uint32_t size, uint32_t* width, uint32_t* height, uint32_t** pixels) {
    *pixels = nullptr;
    if (data == nullptr || !IsPNG(static_cast<const uint8_t*>(data), size)) return false;
    png_image image;
    // libpng needs the structure zeroed and its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) return false;
    // Checked before the allocation, which this limits to 16384 by 16384 pixels, or 1 GiB. Reading
    // has begun, so libpng's state must be freed on the way out.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    auto* out = static_cast<uint32_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
    // The row stride of 0 asks for packed rows, which is what lets the texture be filled with
    // width * 4 bytes per row. Freeing a null out is harmless, so one branch serves both failures.
    if (out == nullptr || png_image_finish_read(&image, nullptr, out, 0, nullptr) == 0) {
        std::free(out);
        png_image_free(&image);
        return false;
    }
    *width = image.width;
    *height = image.height;
    *pixels = out;
    return true;
}

// Pairs with the malloc in D3DX_DecodePNG, so do not use delete on those pixels.
void D3DX_FreePixels(uint32_t* pixels) { std::free(pixels); }

HRESULT D3DX_CreateTextureFromPNGPixels(IDirect3DDevice9* device, uint32_t width, uint32_t height, const uint32_t* pixels,
                                        uint32_t usage, D3DPOOL pool, D3DXIMAGE_INFO* info, IDirect3DTexture9** out) {
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = device->CreateTexture(width, height, 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr);
    // FillLevel runs only if creation succeeded, as the texture is null otherwise.
    if (!D3D_FAILED(hr) && !FillLevel(texture, 0, reinterpret_cast<const uint8_t*>(pixels), width * 4, height)) {
        texture->Release();
        hr = D3DERR_INVALIDCALL;
    }
    if (D3D_FAILED(hr)) return hr;
    if (info != nullptr) *info = D3DXIMAGE_INFO{width, height, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    *out = texture;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, uint32_t size, int32_t,
                                            int32_t, int32_t, uint32_t usage, D3DFORMAT, D3DPOOL pool, int32_t,
                                            int32_t, D3DCOLOR, D3DXIMAGE_INFO* info, void*,
                                            IDirect3DTexture9** texture) {
    // Cleared before the other checks, so a caller finds null after a failure.
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || data == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    const auto* p = static_cast<const uint8_t*>(data);
    if (IsPNG(p, size)) return FromPNG(device, p, size, pool, usage, info, texture);
    if (size >= 4 && Get32(p) == kDdsMagic) return FromDDS(device, p, size, pool, usage, info, texture);
    return D3DERR_INVALIDCALL;
}
