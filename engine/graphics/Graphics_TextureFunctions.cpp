// The texture builtins of the "Graphic.." group: the textures of sprites,
// backgrounds and fonts with their places on the page, and the texture
// table's settings.
#include <cmath>
#include <cstdint>

#include "background/Background_Main.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "font/Font_Main.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "object/Object_Instance.h"
#include "sprite/Sprite_Main.h"

using namespace graphics_args;

namespace {

// Gives the builtins below one signature; the second instance stays unnamed because none of them
// uses it. Removed again with #undef after the last one.
#define BUILTIN(name) \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, Instance*, int32_t argc, Value* args)

// The texture value (page-entry handle or texture index) of the sprite frame
// named by the first two arguments; false, with the error reported, when
// there is no such sprite.
bool SpriteTexture(Instance* self, int32_t argc, const Value* args, double* texture) {
    // The sprite index goes through Trunc, while the frame and the background and font indices go
    // through Round, so the helpers are not interchangeable.
    const CSprite* sprite = Sprite_Get(Trunc(argc, args, 0));
    if (sprite == nullptr) {
        Code_Error_Report("Trying to get texture from non-existing sprite.", false);
        return false;
    }
    int32_t frame = Round(argc, args, 1);
    // A negative frame means the frame the calling instance shows now: image_index 2.7 gives frame
    // 2. Without a calling instance it is frame 0.
    if (frame < 0) frame = self != nullptr ? math_detail::TruncArg(std::floor(self->image_index)) : 0;
    *texture = static_cast<double>(sprite->GetTexture(frame));
    return true;
}
bool BackgroundTexture(int32_t argc, const Value* args, double* texture) {
    // Writes the texture only on success, so a caller must test the return value before using it.
    const CBackground* back = Background_Get(Round(argc, args, 0));
    if (back == nullptr) {
        Code_Error_Report("Trying to get texture from non-existing background.", false);
        return false;
    }
    *texture = static_cast<double>(back->GetTexture());
    return true;
}
bool FontTexture(int32_t argc, const Value* args, double* texture) {
    int32_t index = Round(argc, args, 0);
    // The existence test comes first, so Font_Get is called only for an index known to exist.
    const CFontKL* font = Font_Exists(index) ? Font_Get(index) : nullptr;
    if (font == nullptr) {
        Code_Error_Report("trying to get texture from non-existing font", false);
        return false;
    }
    *texture = static_cast<double>(font->GetTexture());
    return true;
}

// Where the image of a texture value lies on its page, as fractions of the
// page: a texture index is a whole texture.
void SetUVs(Value* result, double texture) {
    // The whole texture is the default. It stays for a plain texture index, for a negative value,
    // and for an entry whose page has no device texture.
    double uvs[4] = {0, 0, 1, 1};
    // One number carries two kinds of value: anything above the texture count is taken to be the
    // address of a page entry. The value must therefore come from a GetTexture call, as it does in
    // each caller here, since it is dereferenced next.
    if (texture >= 0 && texture > Texture_Count()) {
        const auto* entry = reinterpret_cast<const TexturePageEntry*>(static_cast<uintptr_t>(texture));
        const DeviceTexture* page = Texture_GetDeviceTexture(entry->texture);
        if (page != nullptr) {
            float rw = 1.0f / static_cast<float>(page->Width()), rh = 1.0f / static_cast<float>(page->Height());
            // Page pixels become fractions by way of the reciprocal: sourceX 64 on a page 256 wide
            // gives 0.25.
            uvs[0] = entry->sourceX * rw;
            uvs[1] = entry->sourceY * rh;
            uvs[2] = (entry->sourceX + entry->targetWidth) * rw;
            uvs[3] = (entry->sourceY + entry->targetHeight) * rh;
        }
    }
    // Scripts receive the four numbers in the order left, top, right, bottom.
    Value_SetRealArray(result, 4, uvs);
}

BUILTIN(F_SpriteGetTexture) {
    // Set before the lookup, so a failed one leaves -1 behind with the error already reported. The
    // other getters for textures and UVs follow the same pattern.
    SetReal(result, -1);
    double t;
    if (SpriteTexture(self, argc, args, &t)) SetReal(result, t);
}
BUILTIN(F_BackgroundGetTexture) {
    SetReal(result, -1);
    double t;
    if (BackgroundTexture(argc, args, &t)) SetReal(result, t);
}
BUILTIN(F_FontGetTexture) {
    SetReal(result, -1);
    double t;
    if (FontTexture(argc, args, &t)) SetReal(result, t);
}
BUILTIN(F_SpriteGetUVs) {
    SetReal(result, -1);
    double t;
    // Success replaces the -1 with an array, so a script can get either a number or four elements
    // back.
    if (SpriteTexture(self, argc, args, &t)) SetUVs(result, t);
}
BUILTIN(F_BackgroundGetUVs) {
    SetReal(result, -1);
    double t;
    if (BackgroundTexture(argc, args, &t)) SetUVs(result, t);
}
BUILTIN(F_FontGetUVs) {
    SetReal(result, -1);
    double t;
    if (FontTexture(argc, args, &t)) SetUVs(result, t);
}

// Answers 1 or 0 and reports no error from here, which makes it the way to test an index first.
BUILTIN(F_TextureExists) { SetReal(result, Texture_Exists(Round(argc, args, 0)) ? 1 : 0); }
// The value comes from the table's U maximum, as height comes from the V maximum. The index is
// passed on unchecked, so a bad one is left to Texture_GetUMax.
BUILTIN(F_TextureGetWidth) { SetReal(result, Texture_GetUMax(Round(argc, args, 0))); }
BUILTIN(F_TextureGetHeight) { SetReal(result, Texture_GetVMax(Round(argc, args, 0))); }
// This and the setters after it leave result alone; they act only through Graphics or the texture
// table.
BUILTIN(F_TextureSetInterpolation) { Graphics::SetInterpolation(Flag(argc, args, 0)); }
// The extended form takes an index first, which moves the flag to argument 1. The repeat pair
// differs in the same way.
BUILTIN(F_TextureSetInterpolationExt) { Graphics::SetInterpolationExt(Round(argc, args, 0), Flag(argc, args, 1)); }
BUILTIN(F_TextureSetBlending) { Graphics::EnableTextureBlending(Flag(argc, args, 0)); }
BUILTIN(F_TextureSetRepeat) { Graphics::SetRepeat(Flag(argc, args, 0)); }
BUILTIN(F_TextureSetRepeatExt) { Graphics::SetRepeatExt(Round(argc, args, 0), Flag(argc, args, 1)); }
BUILTIN(F_TexturePreload) { Texture_Preload(Round(argc, args, 0)); }
BUILTIN(F_TextureSetPriority) { Texture_SetPriority(Round(argc, args, 0), RealArg(argc, args, 1)); }

#undef BUILTIN

} // namespace

// The builtins have internal linkage, so this table is how scripts reach them, and it must be
// added before any script uses these names.
void Texture_RegisterGraphicFunctions() {
    // Each number is the argument count and matches the highest argument its function reads:
    // sprite_get_uvs reads 0 and 1, so it has 2. Change both together. Static storage keeps the
    // rows alive after this function returns.
    static const BuiltinRow rows[] = {
        {"sprite_get_texture", F_SpriteGetTexture, 2},
        {"background_get_texture", F_BackgroundGetTexture, 1},
        {"font_get_texture", F_FontGetTexture, 1},
        {"sprite_get_uvs", F_SpriteGetUVs, 2},
        {"background_get_uvs", F_BackgroundGetUVs, 1},
        {"font_get_uvs", F_FontGetUVs, 1},
        {"texture_exists", F_TextureExists, 1},
        {"texture_get_width", F_TextureGetWidth, 1},
        {"texture_get_height", F_TextureGetHeight, 1},
        {"texture_set_interpolation", F_TextureSetInterpolation, 1},
        {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
        {"texture_set_blending", F_TextureSetBlending, 1},
        {"texture_set_repeat", F_TextureSetRepeat, 1},
        {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
        {"texture_preload", F_TexturePreload, 1},
        {"texture_set_priority", F_TextureSetPriority, 2},
    };
    Code_Function_AddRows(rows);
}
