/*
 * Builds the records that pair a Direct3D texture with a CPU pixel buffer, and takes them apart
 * again. Constructing a record links it at the head of a global list, and freeing it unlinks it.
 * Creation maps the format code, settles size and pool, then makes the surfaces; a failure at any
 * of those device calls goes through the same free routine. A render target may be drawn on a
 * surface apart from its texture, so a resolve must run before the texture is sampled.
 */
#include "graphics/Graphics_DeviceTexture.h"

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"

namespace {
DeviceTexture* g_list = nullptr;

// Sizes are stored less one so that 8192 still fits in 13 bits. A 640 x 480 texture with one level
// packs as 639 | 479 << 13 | 0, which is 3924607; Width() and Height() add the one back.
uint32_t Pack(int32_t width, int32_t height, int32_t mipLevels) {
    return (static_cast<uint32_t>(width - 1) & 0x1FFF) | ((static_cast<uint32_t>(height - 1) & 0x1FFF) << 13) |
           ((static_cast<uint32_t>(mipLevels - 1) & 0x3F) << 26);
}

// Rounds up to the next power of two: 640 gives 1024, and 1024 stays as it is.
int32_t PowerOfTwo(int32_t size) {
    int32_t p = 1;
    while (p < size) p *= 2;
    return size > 4094 ? Graphics_MaxTextureSize : p;
}
} // namespace

DeviceTexture::DeviceTexture(int32_t width, int32_t height, int32_t mipLevels)
    : packedSize(Pack(width, height, mipLevels)), next(g_list) {
    g_list = this;
}

DeviceTexture* DeviceTexture_List() { return g_list; }

D3DFORMAT Texture_MapFormat(int32_t code) {
    switch (code) {
    case 0: return -1;
    case 1: return D3DFMT_DXT1;
    case 2: return D3DFMT_DXT2;
    case 3: return D3DFMT_DXT3;
    case 4: return D3DFMT_DXT4;
    case 5: return D3DFMT_DXT5;
    case 6: return D3DFMT_A8R8G8B8;
    case 7: return D3DFMT_D32;
    case 8: return D3DFMT_D24S8;
    case 9: return D3DFMT_R16F;
    case 10: return D3DFMT_R32F;
    case 11: return D3DFMT_A4R4G4B4;
    // A code outside the table is passed on as a D3DFORMAT value itself.
    default: return code;
    }
}

DeviceTexture* Texture_CreateDevice(int32_t width, int32_t height, int32_t mipLevels, int32_t flags, int32_t formatCode) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || width <= 0 || height <= 0) return nullptr;
    bool renderTarget = (flags & DEVTEX_FLAG_RENDERTARGET) != 0;
    if (width > Graphics_MaxTextureSize) width = Graphics_MaxTextureSize;
    if (height > Graphics_MaxTextureSize) height = Graphics_MaxTextureSize;
    int32_t w = renderTarget ? width : PowerOfTwo(width);
    int32_t h = renderTarget ? height : PowerOfTwo(height);
    D3DPOOL pool = renderTarget ? D3DPOOL_DEFAULT : g_Graphics.texturePool;
    D3DFORMAT format = Texture_MapFormat(formatCode);

    // The record exists before the device calls, so a failure further down can hand whatever was
    // made so far to Texture_FreeDevice, which skips null pointers.
    auto* record = new DeviceTexture(w, h, mipLevels);
    record->format = formatCode;
    // Four bytes a pixel whatever the format, plus 16 spare so the start can move up to a 16-byte
    // boundary. An address ending in 4 moves up 12 bytes. The unaligned pointer is kept because it
    // is the one to free.
    size_t bytes = static_cast<size_t>(w) * h * 4 + 16;
    record->cpuAllocation = MEM_ALLOC(bytes, true);
    record->cpuPixels = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(record->cpuAllocation) + 15) & ~uintptr_t{15});

    HRESULT hr = device->CreateTexture(w, h, 1, renderTarget ? uint32_t{D3DUSAGE_RENDERTARGET} : 0u, format, pool, &record->texture, nullptr);
    if (!D3D_FAILED(hr) && renderTarget) {
        hr = device->CreateRenderTarget(w, h, format, g_Graphics.antialiasType, 0, 0, &record->renderSurface, nullptr);
        if (!D3D_FAILED(hr)) {
            // Direct3D 9 wants a depth surface to have the multisample type of the target it is
            // used with, so both take antialiasType.
            hr = device->CreateDepthStencilSurface(w, h, g_Graphics.params.AutoDepthStencilFormat, g_Graphics.antialiasType, 0, 1,
                                                   &record->depthSurface, nullptr);
        }
    } else if (!D3D_FAILED(hr)) {
        hr = record->texture->GetSurfaceLevel(0, &record->renderSurface);
    }
    if (D3D_FAILED(hr)) {
        DebugConsole->Output("CreateTexture failed - %08x\n", static_cast<uint32_t>(hr));
        Texture_FreeDevice(record);
        return nullptr;
    }
    record->flags |= pool == D3DPOOL_MANAGED ? DEVTEX_MANAGED_POOL : DEVTEX_DEFAULT_POOL;
    return record;
}

void Texture_FreeDevice(DeviceTexture* texture) {
    if (texture == nullptr) return;
    // The batch hears of the record first, while its pointer is still valid.
    if (g_GraphicsHooks.batchForgetTexture != nullptr) g_GraphicsHooks.batchForgetTexture(texture);
    if (texture->renderSurface != nullptr) texture->renderSurface->Release();
    if (texture->depthSurface != nullptr) texture->depthSurface->Release();
    if (texture->texture != nullptr) texture->texture->Release();
    if (texture->cpuAllocation != nullptr) MEM_FREE(texture->cpuAllocation);
    // Walking the links rather than the records lets the head be removed like any other entry.
    for (DeviceTexture** link = &g_list; *link != nullptr; link = &(*link)->next) {
        if (*link == texture) {
            *link = texture->next;
            break;
        }
    }
    delete texture;
}

void Texture_ResolveRenderTarget(DeviceTexture* texture) {
    if (texture == nullptr) return;
    // The flag goes down even when the checks below find nothing to copy.
    texture->flags &= ~DEVTEX_WRITTEN;
    if (g_Graphics.device == nullptr || texture->texture == nullptr || texture->renderSurface == nullptr) return;
    IDirect3DSurface9* level0 = nullptr;
    if (D3D_FAILED(texture->texture->GetSurfaceLevel(0, &level0))) return;
    // A target drawn in its own texture holds the picture already.
    if (level0 != texture->renderSurface) {
        RECT_D3D rect{0, 0, texture->Width(), texture->Height()};
        g_Graphics.device->StretchRect(texture->renderSurface, &rect, level0, &rect, D3DTEXF_LINEAR);
    }
    // GetSurfaceLevel added a reference, which has to be given back whether or not a copy was
    // made.
    level0->Release();
}
