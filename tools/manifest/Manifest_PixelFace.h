// A small bitmap face of our own for sprite fonts too small for a TrueType one.
#pragma once

#include <cstdint>

constexpr int32_t kPixelFaceFirst = 33, kPixelFaceLast = 126;
constexpr int32_t kPixelFaceWidth = 5, kPixelFaceHeight = 8;

// The character's eight rows (bit 4 the leftmost of five pixels), or null
// outside "!" to "~".
const uint8_t* PixelFace_Cell(int32_t character);
