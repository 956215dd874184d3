// How the graphics group reads its arguments: coordinates, scales, angles and
// alphas narrowed to floats; indices of backgrounds, surfaces, tiles, fonts
// and textures, and colours, rounded with halves to even; sprite indices
// truncated. A missing argument reads as 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "function/Function_Math_Internal.h"
#include "graphics/Graphics_Texture.h"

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
// A texture: a page-entry handle is passed whole; an index is rounded.
inline double TextureArg(int32_t argc, const Value* args, int32_t i) {
    double texture = RealArg(argc, args, i);
    return texture < TEXTURE_PAGE_ENTRY_HANDLE_MIN ? math_detail::RoundArg(texture) : texture;
}

// Drawn where a builtin takes no colour.
constexpr uint32_t kWhite = 0xFFFFFF;

// The width and height of the current room: tiled draws cover it (0 x 0
// without a room).
void RoomArea(float* width, float* height);

} // namespace graphics_args

// The window and surface builtins read their arguments more strictly: an
// argument of another kind reads as 0 (a text as ""), and a rounded value
// outside the 32-bit range as 0.
namespace graphics_strict_args {

using math_detail::SetReal;

inline double Real(int32_t argc, const Value* args, int32_t i) {
    return i < argc && args[i].IsReal() ? args[i].real : 0.0;
}
inline int32_t Int(int32_t argc, const Value* args, int32_t i) {
    double r = std::nearbyint(Real(argc, args, i));
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}
inline bool Flag(int32_t argc, const Value* args, int32_t i) { return Real(argc, args, i) >= 0.5; }
inline const char* Text(int32_t argc, const Value* args, int32_t i) {
    return i < argc && args[i].IsString() && args[i].Str() != nullptr ? args[i].Str() : "";
}

} // namespace graphics_strict_args

// The sprite (truncated) and subimage of a sprite builtin's first two
// arguments: the subimage narrowed to a float and rounded down; a negative one
// is the calling instance's image_index rounded down (0 without an instance).
void Builtin_GetSpriteArgs(Instance* self, int32_t argc, const Value* args, int32_t* sprite, int32_t* subimage);
