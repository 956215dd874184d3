// The sprite and background drawing builtins of the "Graphic.." group and
// the compiled code's own sprite draw. Each checks its resource and hands
// the converted arguments to the drawing cores the room drawing uses.
#include <cmath>

#include "background/Background_Main.h"
#include "code/Code_Direct.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"

using namespace graphics_args;

// Gives the tiled draws the area to fill, measured from the room's origin. Without a current room
// both sides are 0, so callers need no null check of their own. The builtins below follow one
// pattern: find the sprite or background, report and draw nothing if it is missing, otherwise
// convert the remaining arguments by position and call the matching draw. Forms without colour and
// alpha arguments mostly fill in white and the current draw alpha.
void graphics_args::RoomArea(float* width, float* height) {
    const Room* room = Run_CurrentRoom();
    *width = room != nullptr ? static_cast<float>(room->width) : 0.0f;
    *height = room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

void Builtin_GetSpriteArgs(Instance* self, int32_t argc, const Value* args, int32_t* sprite, int32_t* subimage) {
    *sprite = Trunc(argc, args, 0);
    // Rounding down comes before the sign test, so 2.7 selects frame 2 while -0.5 becomes -1 and
    // counts as negative.
    float frame = std::floor(Float(argc, args, 1));
    // A negative subimage stands for the calling instance's current frame, an image_index of 3.9
    // giving 3; with no instance it is frame 0.
    if (frame < 0) frame = self != nullptr ? std::floor(self->image_index) : 0.0f;
    *subimage = math_detail::TruncArg(frame);
}

// Takes arguments that are already converted, so there is no Value handling. Unlike the builtins
// it reports no error: a missing sprite simply draws nothing.
void Direct_DrawSpriteExt(Instance* self, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                          float yscale, float angle, int32_t colour, float alpha) {
    // The same convention for a negative subimage as in Builtin_GetSpriteArgs, applied to an
    // integer.
    if (subimage < 0) subimage = self != nullptr ? math_detail::TruncArg(self->image_index) : 0;
    const CSprite* s = Sprite_Get(sprite);
    // The cast to unsigned keeps the colour's 32 bits unchanged, even when the signed value is
    // negative.
    if (s != nullptr) Sprite_DrawExt(s, subimage, x, y, xscale, yscale, angle, static_cast<uint32_t>(colour), alpha);
}

namespace {

// Gives each drawing builtin the signature the function table expects. The result parameter has no
// name, so these bodies cannot set a result; self is marked because the background builtins do not
// use it.
#define BUILTIN(name) void name(Value*, [[maybe_unused]] Instance* self, Instance*, int32_t argc, Value* args)

// The sprite of the builtin's first argument and its frame; null, with the
// error reported, when there is no such sprite.
const CSprite* DrawnSprite(Instance* self, int32_t argc, const Value* args, int32_t* frame) {
    int32_t index;
    // The frame is filled in even when the sprite turns out to be missing, but callers read it
    // only after a non-null return.
    Builtin_GetSpriteArgs(self, argc, args, &index, frame);
    const CSprite* sprite = Sprite_Get(index);
    if (sprite == nullptr) Code_Error_Report("Trying to draw non-existing sprite.", false);
    return sprite;
}

// The background counterpart of DrawnSprite. There is no subimage, so the drawing arguments start
// at 1 instead of 2. The index goes through Round, where sprite indices go through Trunc, so a
// fractional index may pick differently in the two families.
const CBackground* DrawnBackground(int32_t argc, const Value* args) {
    const CBackground* back = Background_Get(Round(argc, args, 0));
    if (back == nullptr) Code_Error_Report("Trying to draw non-existing background.", false);
    return back;
}

// ---------------------------------------------------------------- sprites

BUILTIN(F_DrawSelf) {
    (void)argc, (void)args;
    // Without an instance there is nothing to draw, and this is not reported; an instance whose
    // sprite does not exist is.
    if (self == nullptr) return;
    const CSprite* sprite = Sprite_Get(self->sprite_index);
    if (sprite == nullptr) {
        Code_Error_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    // Scale, angle and blend are kept in the instance's separate cold record, while position,
    // frame and alpha sit in the instance itself.
    const InstanceCold& c = *self->cold;
    // The frame is rounded down, not towards zero: 2.9 gives 2 and -0.5 gives -1. A negative frame
    // is passed on as it is.
    Sprite_DrawExt(sprite, static_cast<int32_t>(std::floor(self->image_index)), self->x, self->y, c.image_xscale,
                   c.image_yscale, c.image_angle, c.image_blend, self->image_alpha);
}
BUILTIN(F_DrawSprite) {
    int32_t frame;
    // DrawnSprite runs in the condition, so frame is set before the call below uses it, and a null
    // sprite skips the draw with the error already reported.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_Draw(s, frame, Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_DrawSpriteExt) {
    int32_t frame;
    // Arguments 2 and 3 are the position, 4 and 5 the scale, 6 the angle, 7 the colour and 8 the
    // alpha. The alpha argument is used in place of the current draw alpha.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawExt(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4), Float(argc, args, 5),
                       Float(argc, args, 6), Colour(argc, args, 7), Float(argc, args, 8));
}
BUILTIN(F_DrawSpritePos) {
    // Looks the sprite up directly because DrawnSprite would replace a negative subimage with the
    // instance's frame. Arguments 2 to 9 are four x, y corner pairs and 10 is the alpha.
    const CSprite* s = Sprite_Get(Trunc(argc, args, 0));
    if (s == nullptr) {
        Code_Error_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    // The subimage is taken as it is: a negative one counts back from the last.
    Sprite_DrawPos(s, Trunc(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                   Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8),
                   Float(argc, args, 9), Float(argc, args, 10));
}
BUILTIN(F_DrawSpriteStretched) {
    int32_t frame;
    // Arguments 4 and 5 are the target width and height, not scale factors.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawStretched(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                             Float(argc, args, 5), kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawSpriteStretchedExt) {
    int32_t frame;
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawStretched(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                             Float(argc, args, 5), Colour(argc, args, 6), Float(argc, args, 7));
}
BUILTIN(F_DrawSpritePart) {
    int32_t frame;
    // Arguments 2 to 5 are the left, top, width and height of the piece cut from the sprite; 6 and
    // 7 say where it goes. The two 1.0f values keep it at its own size.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawPart(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                        Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), 1.0f, 1.0f, kWhite,
                        Draw_GetAlpha());
}
BUILTIN(F_DrawSpritePartExt) {
    int32_t frame;
    // The same order as the plain part draw, with the scale in 8 and 9, the colour in 10 and the
    // alpha in 11.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawPart(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                        Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8),
                        Float(argc, args, 9), Colour(argc, args, 10), Float(argc, args, 11));
}
BUILTIN(F_DrawSpriteGeneral) {
    int32_t frame;
    // A part draw with rotation and a colour for each corner: the piece in 2 to 5, position in 6
    // and 7, scale in 8 and 9, angle in 10, the four colours in 11 to 14 and one alpha for all in
    // 15.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        Sprite_DrawGeneral(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                           Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8),
                           Float(argc, args, 9), Float(argc, args, 10), Colour(argc, args, 11), Colour(argc, args, 12),
                           Colour(argc, args, 13), Colour(argc, args, 14), Float(argc, args, 15));
}
// Common end of both tiled sprite builtins: repeats the sprite along both axes over the rectangle
// from 0, 0 to the room's size, with x and y shifting the pattern. It reads the room at each call,
// so a change of room needs no update here.
void SpriteTiled(const CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, uint32_t colour,
                 float alpha) {
    float w, h;
    RoomArea(&w, &h);
    Sprite_DrawTiled(s, frame, x, y, xscale, yscale, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}
BUILTIN(F_DrawSpriteTiled) {
    int32_t frame;
    // Unscaled, untinted tiles; only the position comes from the script.
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        SpriteTiled(s, frame, Float(argc, args, 2), Float(argc, args, 3), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawSpriteTiledExt) {
    int32_t frame;
    if (const CSprite* s = DrawnSprite(self, argc, args, &frame))
        SpriteTiled(s, frame, Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4), Float(argc, args, 5),
                    Colour(argc, args, 6), Float(argc, args, 7));
}

// ---------------------------------------------------------------- backgrounds

BUILTIN(F_DrawBackground) {
    // Passes the position alone and leaves everything else to the background's own Draw.
    if (const CBackground* b = DrawnBackground(argc, args)) b->Draw(Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(F_DrawBackgroundExt) {
    // Position in 1 and 2, scale in 3 and 4, angle in 5, colour in 6, alpha in 7: each one place
    // earlier than in draw_sprite_ext.
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawExt(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                   Float(argc, args, 5), Colour(argc, args, 6), Float(argc, args, 7));
}
BUILTIN(F_DrawBackgroundStretched) {
    // As with sprites, 3 and 4 are the target size.
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawStretched(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4), kWhite,
                         Draw_GetAlpha());
}
BUILTIN(F_DrawBackgroundStretchedExt) {
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawStretched(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                         Colour(argc, args, 5), Float(argc, args, 6));
}
BUILTIN(F_DrawBackgroundPart) {
    // The source piece is in 1 to 4 and its destination in 5 and 6, drawn at scale 1.
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawPart(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                    Float(argc, args, 5), Float(argc, args, 6), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawBackgroundPartExt) {
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawPart(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                    Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8),
                    Colour(argc, args, 9), Float(argc, args, 10));
}
BUILTIN(F_DrawBackgroundGeneral) {
    // Piece, position, scale and angle fill 1 to 9, the corner colours 10 to 13, and the alpha is
    // 14.
    if (const CBackground* b = DrawnBackground(argc, args))
        b->DrawGeneral(Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                       Float(argc, args, 5), Float(argc, args, 6), Float(argc, args, 7), Float(argc, args, 8),
                       Float(argc, args, 9), Colour(argc, args, 10), Colour(argc, args, 11), Colour(argc, args, 12),
                       Colour(argc, args, 13), Float(argc, args, 14));
}
// The background twin of SpriteTiled, covering the same room rectangle but without a frame.
void BackgroundTiled(const CBackground* b, float x, float y, float xscale, float yscale, uint32_t colour, float alpha) {
    float w, h;
    RoomArea(&w, &h);
    b->DrawTiled(x, y, xscale, yscale, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}
BUILTIN(F_DrawBackgroundTiled) {
    if (const CBackground* b = DrawnBackground(argc, args))
        BackgroundTiled(b, Float(argc, args, 1), Float(argc, args, 2), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawBackgroundTiledExt) {
    // Scale in 3 and 4, colour in 5 and alpha in 6 replace the fixed values of the plain tiled
    // draw.
    if (const CBackground* b = DrawnBackground(argc, args))
        BackgroundTiled(b, Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3), Float(argc, args, 4),
                        Colour(argc, args, 5), Float(argc, args, 6));
}

#undef BUILTIN

} // namespace

// The number in each row is the builtin's argument count and has to stay one above the highest
// index its body reads: draw_sprite_general reads up to 15 and is listed with 16,
// draw_background_general reads up to 14 and is listed with 15. Change the two together when an
// argument is added or removed.
void Image_RegisterDrawFunctions() {
    static const BuiltinRow rows[] = {
        {"draw_self", F_DrawSelf, 0},
        {"draw_sprite", F_DrawSprite, 4},
        {"draw_sprite_ext", F_DrawSpriteExt, 9},
        {"draw_sprite_pos", F_DrawSpritePos, 11},
        {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
        {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
        {"draw_sprite_part", F_DrawSpritePart, 8},
        {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
        {"draw_sprite_general", F_DrawSpriteGeneral, 16},
        {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
        {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
        {"draw_background", F_DrawBackground, 3},
        {"draw_background_ext", F_DrawBackgroundExt, 8},
        {"draw_background_stretched", F_DrawBackgroundStretched, 5},
        {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
        {"draw_background_part", F_DrawBackgroundPart, 7},
        {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
        {"draw_background_general", F_DrawBackgroundGeneral, 15},
        {"draw_background_tiled", F_DrawBackgroundTiled, 3},
        {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
    };
    // The table is passed without a separate length, so a new builtin needs only its row above.
    Code_Function_AddRows(rows);
}
