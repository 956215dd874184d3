// The container layout of texture-page entries (TPAG) and sprites (SPRT), as
// both the engine's readers and the container writer see it. Header-only, so
// the writer uses it without the engine.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- TPAG
// One image on a texture page: eleven little-endian signed 16-bit fields.
struct TexturePageEntry {
    int16_t sourceX, sourceY, sourceWidth, sourceHeight; // rectangle on the page
    int16_t targetX, targetY, targetWidth, targetHeight; // where it lies in the full image
    int16_t fullWidth, fullHeight;                       // the untrimmed image
    int16_t texture; // page number in the container; the page's texture id once textures exist
};
static_assert(sizeof(TexturePageEntry) == 22);
constexpr uint32_t TPAG_ENTRY_BYTES = 22;
constexpr int32_t TPAG_ENTRY_FIELDS = 11;

// ---------------------------------------------------------------- SPRT
// Offsets from a sprite record's first byte; every field 32-bit.
constexpr uint32_t SPRT_NAME = 0; // string
constexpr uint32_t SPRT_WIDTH = 4;
constexpr uint32_t SPRT_HEIGHT = 8;
constexpr uint32_t SPRT_BBOX_LEFT = 12;
constexpr uint32_t SPRT_BBOX_RIGHT = 16;
constexpr uint32_t SPRT_BBOX_BOTTOM = 20;
constexpr uint32_t SPRT_BBOX_TOP = 24;
constexpr uint32_t SPRT_TRANSPARENT = 28;
constexpr uint32_t SPRT_SMOOTH = 32;
constexpr uint32_t SPRT_PRELOAD = 36;
constexpr uint32_t SPRT_BBOX_MODE = 40;
constexpr uint32_t SPRT_PRECISE = 44;
constexpr uint32_t SPRT_X_ORIGIN = 48;
constexpr uint32_t SPRT_Y_ORIGIN = 52;
constexpr uint32_t SPRT_FRAME_COUNT = 56;
constexpr uint32_t SPRT_FRAMES = 60; // frame count page-entry offsets, then the mask count and the masks

// Bytes of one stored mask row: one bit a pixel, most significant bit first.
constexpr uint32_t Sprt_MaskRowBytes(int32_t width) { return (static_cast<uint32_t>(width) + 7) / 8; }
