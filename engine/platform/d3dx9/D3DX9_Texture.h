// Texture decoding from memory, as the engine's image helper library gave
// it: PNG through libpng and DDS (DXT1/3/5 and 32-bit ARGB) read directly.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

constexpr int32_t D3DX_DEFAULT = -1;

enum D3DXIMAGE_FILEFORMAT : int32_t { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4 };
enum : int32_t { D3DRTYPE_TEXTURE = 3 };

struct D3DXIMAGE_INFO {
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
    uint32_t MipLevels;
    D3DFORMAT Format;
    int32_t ResourceType;
    int32_t ImageFileFormat;
};

// Decodes data into a new texture of the image's own size with one level for
// PNG (A8R8G8B8) and the file's levels and format for DDS. The sizes, levels,
// usage, filters, colour key and palette of the original interface are
// accepted and the defaults are honoured; format D3DX_DEFAULT or 0 keeps the
// file's format. Bad or truncated data gives D3DERR_INVALIDCALL and no texture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, uint32_t size, int32_t width,
                                            int32_t height, int32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, int32_t filter, int32_t mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* info, void* palette, IDirect3DTexture9** texture);

// PNG data to 0xAARRGGBB words, top row first; false for data libpng refuses.
// It touches no device, so it may run on any thread.
bool D3DX_DecodePNG(const void* data, uint32_t size, uint32_t* width, uint32_t* height, uint32_t** pixels);
void D3DX_FreePixels(uint32_t* pixels);
// The bytes of the PNG image that data starts with, its signature through its
// closing chunk; size when no closing chunk lies within it (the decoder then
// judges what there is).
uint32_t D3DX_PNGLength(const void* data, uint32_t size);
// The texture D3DXCreateTextureFromFileInMemoryEx makes of a PNG image, from
// the image's decoded pixels.
HRESULT D3DX_CreateTextureFromPNGPixels(IDirect3DDevice9* device, uint32_t width, uint32_t height, const uint32_t* pixels,
                                        uint32_t usage, D3DPOOL pool, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture);
