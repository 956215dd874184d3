// How the graphics group reads its arguments: coordinates, scales, angles and
// alphas narrowed to floats; indices of backgrounds, surfaces, tiles, fonts
// and textures, and colours, rounded with halves to even; sprite indices
// truncated. A missing argument reads as 0.
#pragma once

#include <cstdint>

#include "function/Function_Math_Internal.h"

struct Instance;

namespace graphics_args {

using math_detail::RealArg;
using math_detail::SetReal;

inline float Float(int32_t argc, const Value* args, int32_t i) {
    return static_cast<float>(RealArg(argc, args, i));
}
inline int32_t Round(int32_t argc, const Value* args, int32_t i) {
    return math_detail::RoundArg(RealArg(argc, args, i));
}
inline int32_t Trunc(int32_t argc, const Value* args, int32_t i) {
    return math_detail::TruncArg(RealArg(argc, args, i));
}
inline uint32_t Colour(int32_t argc, const Value* args, int32_t i) {
    return static_cast<uint32_t>(Round(argc, args, i));
}
inline bool Flag(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i) >= 0.5; }

// Drawn where a builtin takes no colour.
constexpr uint32_t kWhite = 0xFFFFFF;

// The width and height of the current room: tiled draws cover it (0 x 0
// without a room).
void RoomArea(float* width, float* height);

} // namespace graphics_args

// The sprite (truncated) and subimage of a sprite builtin's first two
// arguments: the subimage narrowed to a float and rounded down; a negative one
// is the calling instance's image_index rounded down (0 without an instance).
void Builtin_GetSpriteArgs(Instance* self, int32_t argc, const Value* args, int32_t* sprite, int32_t* subimage);
