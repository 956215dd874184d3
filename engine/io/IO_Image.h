// Image decoders over data held in memory: PNG through libpng, JPEG through
// libjpeg, GIF through giflib. Each gives ARGB words (0xAARRGGBB, top row
// first) or nothing; bad data of any kind fails the decode and never ends the
// process. Images of more than IMAGE_MAX_PIXELS are refused.
#pragma once

#include <cstdint>

constexpr int64_t IMAGE_MAX_PIXELS = int64_t{1} << 26;

// Decodes into the single cached image (a call while one is cached returns
// that image). On failure width and height are -1 and the result is null.
// The halve flag has no effect. The caller copies the pixels, then calls
// ReadPNG_Free, which empties the cache.
const uint32_t* ReadPNG_Cached(const void* data, uint32_t size, int32_t* width, int32_t* height, bool halve);
void ReadPNG_Free();

// Memory-manager blocks of width x height words owned by the caller, or null.
uint32_t* Image_ReadJPEG(const void* data, uint32_t size, int32_t* width, int32_t* height);
uint32_t* Image_ReadGIF(const void* data, uint32_t size, int32_t* width, int32_t* height);
