// Device-layer texture helpers: decoding, uploads, region updates.
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Texture.h"
#include "platform/d3dx9/D3DX9_Texture.h"

namespace {

// Builds the value lowest byte first, so p needs no alignment and the result doesn't depend on the
// machine's byte order. The caller must make sure that four bytes are there.
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Format 11 is the one 16-bit layout handled here. Every pitch and row size below comes from this,
// so the format must be set on a record before pixels are copied.
int32_t PixelBytes(const DeviceTexture* t) { return t->format == 11 ? 2 : 4; }

// Copies rows of the CPU copy into a locked level.
void CopyRows(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch, int32_t rowBytes, int32_t rows) {
    // Each side steps by its own pitch, because a locked level's rows may be padded while the CPU
    // copy's rows are packed. Only rowBytes are written per row, so padding is left alone.
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(dest + static_cast<size_t>(y) * destPitch, source + static_cast<size_t>(y) * sourcePitch,
                    static_cast<size_t>(rowBytes));
    }
}

// Sends the whole CPU copy through a system-memory texture (default pool).
bool UploadThroughStaging(DeviceTexture* t, int32_t level) {
    IDirect3DDevice9* device = g_Graphics.device;
    int32_t w = t->Width() >> level, h = t->Height() >> level;
    // A long, thin texture runs out of one side first: 256 x 4 at level 3 shifts to 32 x 0, which
    // is raised to 32 x 1.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // The staging texture has the target's own format, so 16-bit textures upload too.
    D3DFORMAT format = t->format == 11 ? D3DFMT_A4R4G4B4 : D3DFMT_A8R8G8B8;
    IDirect3DTexture9* staging = nullptr;
    if (device == nullptr || D3D_FAILED(device->CreateTexture(t->Width(), t->Height(), 1, 0, format, D3DPOOL_SYSTEMMEM, &staging, nullptr))) {
        DebugConsole->Output("Failed CreateTexture on SystemMem");
        return false;
    }
    D3DLOCKED_RECT locked;
    if (D3D_FAILED(staging->LockRect(0, &locked, nullptr, D3DLOCK_NO_DIRTY_UPDATE))) {
        staging->Release();
        return false;
    }
    int32_t pitch = t->Width() * PixelBytes(t);
    CopyRows(static_cast<uint8_t*>(locked.pBits), locked.Pitch, t->cpuPixels, pitch, w * PixelBytes(t), h);
    // The lock must end before UpdateTexture, which cannot read from a locked texture.
    staging->UnlockRect(0);
    RECT_D3D whole{0, 0, t->Width(), t->Height()};
    t->texture->AddDirtyRect(&whole);
    HRESULT hr = device->UpdateTexture(staging, t->texture);
    staging->Release();
    return !D3D_FAILED(hr);
}

// "RAW " pixels to the device's layout, in a copy (the container is never written).
bool ConvertRaw(const uint8_t* data, uint32_t size, TextureImageInfo* info, std::vector<uint8_t>* pixels) {
    // Checked before any field is read; it also keeps the unsigned subtraction below from wrapping
    // round.
    if (size < TEXTURE_RAW_HEADER) return false;
    // The caller has already matched the magic at offset 0. Width, height and kind follow at 4, 8
    // and 12, and the pixels start at 16. A size with its top bit set turns negative here and is
    // refused below.
    int32_t w = static_cast<int32_t>(Get32(data + 4)), h = static_cast<int32_t>(Get32(data + 8));
    uint32_t kind = Get32(data + 12);
    if (kind != TEXTURE_RAW_32BIT && kind != TEXTURE_RAW_16BIT) return false;
    if (w <= 0 || h <= 0 || w > Graphics_MaxTextureSize || h > Graphics_MaxTextureSize) return false;
    uint64_t bytes = uint64_t(w) * uint64_t(h) * (kind == TEXTURE_RAW_32BIT ? 4u : 2u);
    // Bytes past the pixels are allowed and ignored, but too few are refused. A 2 x 2 image of
    // 16-bit pixels needs 8 bytes, so size must be at least 24.
    if (bytes > size - TEXTURE_RAW_HEADER) return false;
    pixels->assign(data + TEXTURE_RAW_HEADER, data + TEXTURE_RAW_HEADER + bytes);
    uint8_t* p = pixels->data();
    if (kind == TEXTURE_RAW_32BIT) {
        // Exchanges the first and third byte of each pixel, red and blue, and leaves green and
        // alpha in place.
        for (uint64_t i = 0; i < bytes; i += 4) std::swap(p[i], p[i + 2]);
    } else {
        for (uint64_t i = 0; i < bytes; i += 2) {
            uint16_t v = static_cast<uint16_t>(p[i] | p[i + 1] << 8);
            // Reverses the order of the four 4-bit channels: 0x1234 gives 0x0001, 0x0020, 0x0300
            // and 0x4000, which join to 0x4321. The cast drops the bits that v << 12 pushes past
            // 16.
            uint16_t r = static_cast<uint16_t>((v >> 12) | ((v >> 4) & 0xF0) | ((v << 4) & 0xF00) | (v << 12));
            p[i] = static_cast<uint8_t>(r);
            p[i + 1] = static_cast<uint8_t>(r >> 8);
        }
    }
    bool wide = kind == TEXTURE_RAW_32BIT;
    *info = TextureImageInfo{w, h, wide ? 32 : 16, 0, wide ? 6 : 11, -1, wide ? 6 : 11};
    return true;
}

} // namespace

// The record takes over the caller's reference and gets a CPU copy of its own, which uploads and
// region updates use as their source.
DeviceTexture* DeviceTexture_Wrap(IDirect3DTexture9* texture, int32_t width, int32_t height, int32_t mipLevels, int32_t formatCode) {
    auto* record = new DeviceTexture(width, height, mipLevels);
    record->format = formatCode;
    record->texture = texture;
    // Four bytes are reserved per pixel even for 16-bit formats. The extra 16 leave room to move
    // the start up to a 16-byte boundary, by at most 15 bytes. cpuAllocation keeps the address to
    // free; cpuPixels may differ from it.
    size_t bytes = static_cast<size_t>(record->Width()) * record->Height() * 4 + 16;
    record->cpuAllocation = MEM_ALLOC(bytes, true);
    record->cpuPixels = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(record->cpuAllocation) + 15) & ~uintptr_t{15});
    // GetSurfaceLevel adds a reference, which the record then holds through renderSurface.
    if (texture != nullptr) texture->GetSurfaceLevel(0, &record->renderSurface);
    return record;
}

bool Texture_Upload(DeviceTexture* t, int32_t level, int32_t width, int32_t height, const void* pixels) {
    if (t == nullptr || pixels == nullptr || t->cpuPixels == nullptr || level < 0 || level > 12) return false;
    const int32_t bpp = PixelBytes(t);
    if (width > t->Width()) width = t->Width();
    if (height > t->Height()) height = t->Height();
    if (width <= 0 || height <= 0) return false;
    // The CPU copy is filled before the texture is looked at, so the pixels are kept even when the
    // call then returns false for a missing texture.
    CopyRows(t->cpuPixels, t->Width() * bpp, static_cast<const uint8_t*>(pixels), width * bpp, width * bpp, height);
    if (t->texture == nullptr) return false;
    // Default-pool textures like these can't be locked directly, so their pixels go through a
    // system-memory texture.
    if ((t->flags & DEVTEX_DEFAULT_POOL) != 0) return UploadThroughStaging(t, level);
    int32_t w = t->Width() >> level, h = t->Height() >> level;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    D3DLOCKED_RECT locked;
    if (D3D_FAILED(t->texture->LockRect(static_cast<uint32_t>(level), &locked, nullptr, 0))) return false;
    CopyRows(static_cast<uint8_t*>(locked.pBits), locked.Pitch, t->cpuPixels, t->Width() * bpp, w * bpp, h);
    t->texture->UnlockRect(static_cast<uint32_t>(level));
    return true;
}

bool Texture_UpdateRegion(DeviceTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (t == nullptr || t->cpuPixels == nullptr) return false;
    if (t->texture == nullptr) return true;
    // A rectangle wholly outside leaves nothing to send, which counts as success.
    if (x >= t->Width() || y >= t->Height() || x + width < 0 || y + height < 0) return true;
    // Cutting off the left part must shrink the width as well: x = -3 with width 10 becomes x = 0
    // with width 7. The top edge works the same way.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x + width > t->Width()) width = t->Width() - x;
    if (y + height > t->Height()) height = t->Height() - y;
    if (width <= 0 || height <= 0) return true;
    // This path sends the whole CPU copy, not just the rectangle.
    if ((t->flags & DEVTEX_DEFAULT_POOL) != 0) return UploadThroughStaging(t, 0);
    const int32_t bpp = PixelBytes(t), pitch = t->Width() * bpp;
    RECT_D3D rect{x, y, x + width, y + height};
    D3DLOCKED_RECT locked;
    if (D3D_FAILED(t->texture->LockRect(0, &locked, &rect, 0))) return false;
    // The lock's pBits already points at the rectangle's corner, so only the source is offset. For
    // x = 2, y = 1 in a 256-wide 32-bit texture, that is 1024 + 8 = 1032 bytes.
    CopyRows(static_cast<uint8_t*>(locked.pBits), locked.Pitch, t->cpuPixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bpp,
             pitch, width * bpp, height);
    t->texture->UnlockRect(0);
    return true;
}

// Does nothing, so Texture_FlushAll's walk over the device textures changes none of them.
void Texture_InvalidateHook(DeviceTexture*) {}

namespace {
// The decoder's texture as a device texture of the pool it was made in.
DeviceTexture* WrapDecoded(HRESULT hr, IDirect3DTexture9* texture, const D3DXIMAGE_INFO& image, TextureImageInfo* info,
                           int32_t formatCode) {
    if (D3D_FAILED(hr) || texture == nullptr) {
        DebugConsole->Output("Texture: image data could not be decoded - %08x\n", static_cast<uint32_t>(hr));
        return nullptr;
    }
    *info = TextureImageInfo{static_cast<int32_t>(image.Width), static_cast<int32_t>(image.Height), static_cast<int32_t>(image.Depth),
                             static_cast<int32_t>(image.MipLevels), formatCode, image.ResourceType, image.ImageFileFormat};
    DeviceTexture* t = DeviceTexture_Wrap(texture, info->width, info->height, info->mipLevels, formatCode);
    // Texture_Upload and Texture_UpdateRegion choose between locking and staging by this flag, so
    // it must match the pool that the texture was created in.
    t->flags |= g_Graphics.texturePool == D3DPOOL_MANAGED ? DEVTEX_MANAGED_POOL : DEVTEX_DEFAULT_POOL;
    return t;
}
} // namespace

DeviceTexture* Texture_CreateDeviceFromMemory(const void* data, uint32_t size, TextureImageInfo* info, int32_t formatCode) {
    TextureImageInfo local{};
    if (info == nullptr) info = &local;
    const auto* p = static_cast<const uint8_t*>(data);
    if (p == nullptr || g_Graphics.device == nullptr) return nullptr;
    if (size >= 4 && Get32(p) == TEXTURE_RAW_MAGIC) {
        std::vector<uint8_t> pixels;
        if (!ConvertRaw(p, size, info, &pixels)) {
            DebugConsole->Output("Texture: bad RAW image data\n");
            return nullptr;
        }
        // The format comes from ConvertRaw, 6 or 11 by the block's kind; the caller's formatCode
        // isn't used for RAW data.
        DeviceTexture* t = Texture_CreateDevice(info->width, info->height, 0, 0, info->format);
        if (t != nullptr) Texture_Upload(t, 0, info->width, info->height, pixels.data());
        return t;
    }
    D3DXIMAGE_INFO image{};
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(g_Graphics.device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     Texture_MapFormat(formatCode), g_Graphics.texturePool, D3DX_DEFAULT,
                                                     D3DX_DEFAULT, 0, &image, nullptr, &texture);
    return WrapDecoded(hr, texture, image, info, formatCode);
}

DeviceTexture* Texture_CreateDeviceFromPNGPixels(const uint32_t* pixels, uint32_t width, uint32_t height, TextureImageInfo* info,
                                                 int32_t formatCode) {
    TextureImageInfo local{};
    if (info == nullptr) info = &local;
    if (g_Graphics.device == nullptr) return nullptr;
    D3DXIMAGE_INFO image{};
    IDirect3DTexture9* texture = nullptr;
    // Null pixels become a failed result, so an undecodable page takes the same path as a failed
    // creation: WrapDecoded prints the message and returns null.
    HRESULT hr = pixels == nullptr ? D3DERR_INVALIDCALL
                                   : D3DX_CreateTextureFromPNGPixels(g_Graphics.device, width, height, pixels, 0,
                                                                     g_Graphics.texturePool, &image, &texture);
    return WrapDecoded(hr, texture, image, info, formatCode);
}

DeviceTexture* Texture_CreateFromRawPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureImageInfo* info) {
    if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
    DeviceTexture* t = Texture_CreateDevice(width, height, 1, 0, 6);
    if (t == nullptr) return nullptr;
    // Reports the texture's own size, not the one asked for, since Texture_CreateFromPixels
    // derives its texel size from it. A 100-wide image in a 128-wide texture gets texels of 1/128,
    // and Texture_GetUMax then gives 100/128 = 0.78125.
    if (info != nullptr) *info = TextureImageInfo{t->Width(), t->Height(), 32, 0, 6, -1, 6};
    Texture_Upload(t, 0, width, height, pixels);
    return t;
}
