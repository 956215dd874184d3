// The texture table: every texture the game can name has a row, and a
// texture index is a row number. Rows are filled from the container's TXTR
// chunk, from pixels and images at run time, and from the built-in images;
// rows are never moved, so an index stays valid until shutdown. Also the
// device-layer texture helpers that sit beside Graphics_DeviceTexture: image
// decoding, "RAW " blocks, uploads and region updates.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "graphics/Graphics_DeviceTexture.h"

class CBitmap32;
struct TexturePageEntry;

// What the decoders report of an image.
struct TextureImageInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel; // 32 or 16 for "RAW " data; the depth for decoded images
    int32_t mipLevels;
    int32_t format;       // the requested format code
    int32_t resourceType;
    int32_t fileFormat;
};

constexpr uint32_t TEXTURE_RAW_MAGIC = 0x20574152u; // "RAW "
constexpr uint32_t TEXTURE_RAW_HEADER = 16;
enum : int32_t { TEXTURE_RAW_32BIT = 0, TEXTURE_RAW_16BIT = 1 };

// A texture value of this or more is a texture-page entry's handle.
constexpr double TEXTURE_PAGE_ENTRY_HANDLE_MIN = 2048.0;

struct TextureEntry {
    DeviceTexture* texture;
    int16_t width;  // as given when the row was filled
    int16_t height;
    float texelWidth;
    float texelHeight;
    uint8_t valid;
};

// ---------------------------------------------------------------- device layer
// Image data ("RAW " block, PNG or DDS) to a device texture; null when the
// data cannot be decoded (a message goes to the general console).
DeviceTexture* Texture_CreateDeviceFromMemory(const void* data, uint32_t size, TextureImageInfo* info, int32_t formatCode);
// A PNG image already decoded (null pixels for one that could not be) to the
// device texture Texture_CreateDeviceFromMemory makes of its data.
DeviceTexture* Texture_CreateDeviceFromPNGPixels(const uint32_t* pixels, uint32_t width, uint32_t height, TextureImageInfo* info,
                                                 int32_t formatCode);
// 0xAARRGGBB pixels, width x height, to a power-of-two format-6 texture.
DeviceTexture* Texture_CreateFromRawPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureImageInfo* info);
// Wraps an existing Direct3D texture (its reference is taken over).
DeviceTexture* DeviceTexture_Wrap(IDirect3DTexture9* texture, int32_t width, int32_t height, int32_t mipLevels, int32_t formatCode);
// Pixels of width x height (4 bytes each, 2 for format 11) into the CPU copy
// and then the texture's level.
bool Texture_Upload(DeviceTexture* texture, int32_t level, int32_t width, int32_t height, const void* pixels);
// Sends a rectangle of the CPU copy to the texture; false only when it cannot.
bool Texture_UpdateRegion(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void Texture_InvalidateHook(DeviceTexture* texture);

// ---------------------------------------------------------------- the table
int32_t Texture_AllocEntry();
int32_t Texture_Create(int32_t width, int32_t height, bool renderTarget);
int32_t Texture_AddDeviceTexture(DeviceTexture* texture, int32_t width, int32_t height);
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, uint32_t size);
int32_t Texture_CreateFromBitmap(CBitmap32* bitmap);
int32_t Texture_CreateFromImage(const void* data, uint32_t size, uint32_t flags);
int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage);
bool Texture_Exists(int32_t index);
float Texture_GetUMax(int32_t index);
float Texture_GetVMax(int32_t index);
DeviceTexture* Texture_GetDeviceTexture(int32_t index);
// The valid row of index, or null.
TextureEntry* Texture_GetEntry(int32_t index);
TextureEntry* Texture_Free(int32_t index);
void Texture_Preload(int32_t index);
// Makes the device texture of one texture page whose image has been decoded
// meanwhile and not yet asked for, if there is one: called once a frame, so
// the pages are ready before a room draws them, one frame's share at a time.
void Texture_SettleOneDecoded();
void Texture_SetPriority(int32_t index, double priority);
void Texture_FlushAll();
void Texture_FreeAll();
void Texture_Shutdown();
void Texture_ClearTable();
int32_t Texture_Count();

// The built-in images: a count, then {size, offset from the table's start}
// per image. Texture_BuiltinImages is the program's own table.
const uint8_t* Texture_BuiltinImages();
void Texture_SetEmbeddedTable(const uint8_t* table);
DeviceTexture* Texture_CreateFromEmbedded(int32_t image);
// Image n of the table in force: its bytes and size; false past the count.
bool Texture_GetEmbeddedImage(int32_t image, const uint8_t** data, uint32_t* size);

// A texture value (index, page-entry handle or -1) to a texture index; -1
// for none, -2 for a value below 2048 that is no valid index, -3 for a
// handle that is no known page entry.
int32_t Texture_ValueToIndex(double value);
// The handle scripts use for a page entry.
double Texture_PageEntryHandle(const TexturePageEntry* entry);

// TXTR: the chunk reader; the page entries then point at the rows.
bool Texture_LoadChunk(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Optional: what decodes a PNG page of TXTR, as D3DX_DecodePNG does (its
// pixels freed with D3DX_FreePixels); null is D3DX_DecodePNG itself. It runs
// on the pages' decoding threads, several at once. A process that loads the
// same container again and again (the game's tests) keeps its pages decoded.
using TexturePageDecoder = bool (*)(const void* data, uint32_t size, uint32_t* width, uint32_t* height,
                                    uint32_t** pixels);
void Texture_SetPageDecoder(TexturePageDecoder decoder);

// The texture table's place in the engine: the TXTR reader, the device
// hooks, the sprites' texture hooks; Shutdown frees every row.
void Texture_Init();
void Texture_End();
// texture_set_stage, texture_get_texel_width, texture_get_texel_height.
void Texture_RegisterFunctions();
