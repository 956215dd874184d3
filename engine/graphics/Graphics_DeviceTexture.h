// Device textures: every Direct3D texture wrapped in a record with a CPU
// copy of its pixels. The device layer makes the screen texture and the
// surfaces' render targets through these.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

enum : uint32_t {
    DEVTEX_WRITTEN = 0x01,      // render target written since last copied into its texture
    DEVTEX_ON_BACK_BUFFER = 0x02, // the screen drawn straight on the device's back buffer
    DEVTEX_DEFAULT_POOL = 0x08,
    DEVTEX_MANAGED_POOL = 0x10, // lockable
};
enum : int32_t { DEVTEX_FLAG_RENDERTARGET = 1 }; // Texture_CreateDevice flags

struct DeviceTexture {
    int32_t format = 0;       // the program's format code
    uint32_t packedSize = 0;  // width-1 bits 0-12, height-1 bits 13-25, mip levels-1 bits 26-31
    uint32_t flags = 0;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* renderSurface = nullptr; // ordinary textures: level 0
    IDirect3DSurface9* depthSurface = nullptr;  // render targets only
    void* cpuAllocation = nullptr;
    uint8_t* cpuPixels = nullptr;               // 16-byte aligned, rows Width() * 4 apart
    int32_t reserved0 = 0, reserved1 = 0;
    DeviceTexture* next = nullptr;

    DeviceTexture(int32_t width, int32_t height, int32_t mipLevels);
    int32_t Width() const { return static_cast<int32_t>(packedSize & 0x1FFF) + 1; }
    int32_t Height() const { return static_cast<int32_t>((packedSize >> 13) & 0x1FFF) + 1; }
    int32_t MipLevels() const { return static_cast<int32_t>(packedSize >> 26) + 1; }
};

constexpr int32_t Graphics_MaxTextureSize = 4096;

// Head of the list of every device texture, newest first.
DeviceTexture* DeviceTexture_List();
// The Direct3D format of a format code.
D3DFORMAT Texture_MapFormat(int32_t formatCode);
// flags bit 0: render target (requested size, default pool, with its own
// render-target and depth-stencil surfaces); else a power-of-two texture in
// the device's texture pool. Null when the device refuses.
DeviceTexture* Texture_CreateDevice(int32_t width, int32_t height, int32_t mipLevels, int32_t flags, int32_t formatCode);
void Texture_FreeDevice(DeviceTexture* texture);
// Copies a written render target into its texture and clears the written flag.
void Texture_ResolveRenderTarget(DeviceTexture* texture);
