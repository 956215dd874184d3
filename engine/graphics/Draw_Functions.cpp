/*
 * Exposes drawing to scripts as builtins and registers them by name. A builtin reads its arguments
 * from a Value array through the small readers F, I, C, Flag and FlagAbove, passes them to a
 * Draw_, Graphics:: or Colour_ function, and writes a result only where it has one to return. The
 * drawing state itself lives behind those calls, so the builtins share no variables here. The
 * Direct_ functions reach the same operations with plain integers and no Value array.
 * InitGraphicFunctions adds this table first, then calls the registration functions of the related
 * groups.
 */
#include "graphics/Draw_Functions.h"

#include <cmath>

#include "code/Code_Direct.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Math_Internal.h"
#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Text_Draw.h"
#include "path/CPath.h"
#include "path/Path_Main.h"

using namespace math_detail;

// Gives the builtins one signature so that they fit the same table column. The parameters are
// marked maybe_unused because many bodies ignore the result, the instances or the arguments.
#define DRAW_BUILTIN(name)                                                                                   \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace {

// Coordinates, sizes and amounts are narrowed to floats; colours and other
// integers are narrowed and then rounded, halves to even.
float F(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(RealArg(argc, args, i)); }
// The detour through float limits exact integers to 24 bits: 16777217 arrives as 16777216. A full
// 24-bit colour, at most 16777215, still passes unchanged.
int32_t I(int32_t argc, const Value* args, int32_t i) { return RoundArg(static_cast<float>(RealArg(argc, args, i))); }
// A negative number wraps to a large unsigned value; Colour_ToDevice later drops the bits above
// 23.
uint32_t C(int32_t argc, const Value* args, int32_t i) { return static_cast<uint32_t>(I(argc, args, i)); }
// Exactly 0.5 counts as true here and as false in FlagAbove, so swapping one reader for the other
// changes what scripts see at that value.
bool Flag(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i) >= 0.5; }
bool FlagAbove(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i) > 0.5; }

// ---------------------------------------------------------------- colours

DRAW_BUILTIN(F_DrawSetColour) { Draw_SetColour(static_cast<uint32_t>(RoundArg(RealArg(argc, args, 0)))); }
// Draw_GetColour leaves the current alpha in the top byte; the mask keeps it out of the script's
// number.
DRAW_BUILTIN(F_DrawGetColour) { SetReal(result, Draw_GetColour() & 0xFFFFFF); }
DRAW_BUILTIN(F_DrawSetAlpha) { Draw_SetAlpha(F(argc, args, 0)); }
// Returns the stored byte divided by 255, not the number that was set: after setting 0.5 the byte
// is 127 and the result about 0.498.
DRAW_BUILTIN(F_DrawGetAlpha) { SetReal(result, Draw_GetAlpha()); }

// Combines the channels by arithmetic and does not mask them, unlike Colour_MakeRgb, so a channel
// above 255 carries into the next: red 256 with green and blue 0 gives 256, the same colour as
// green 1.
DRAW_BUILTIN(F_MakeColourRgb) {
    double red = TruncArg(RealArg(argc, args, 0)), green = TruncArg(RealArg(argc, args, 1));
    double blue = TruncArg(RealArg(argc, args, 2));
    SetReal(result, (blue * 256.0 + green) * 256.0 + red);
}

DRAW_BUILTIN(F_MakeColourHsv) {
    // Keeps the low byte after rounding, so 256 wraps to 0 and is not held at 255.
    auto byte = [&](int32_t i) { return static_cast<uint8_t>(RoundArg(RealArg(argc, args, i)) & 0xFF); };
    SetReal(result, Colour_FromHsv(byte(0), byte(1), byte(2)));
}

// The three getters pick bytes by division: 0x804020 gives red 32, green 64 and blue 128.
DRAW_BUILTIN(F_ColourGetRed) { SetReal(result, I(argc, args, 0) % 256); }
DRAW_BUILTIN(F_ColourGetGreen) { SetReal(result, I(argc, args, 0) / 256 % 256); }
DRAW_BUILTIN(F_ColourGetBlue) { SetReal(result, I(argc, args, 0) / 65536 % 256); }

// 0 hue, 1 saturation, 2 value.
void HsvPart(Value* result, int32_t argc, const Value* args, int part) {
    // The conversion yields the three parts together; part then selects one and must be 0, 1 or 2
    // to stay inside the array.
    uint8_t hsv[3];
    Colour_ToHsvBytes(C(argc, args, 0), &hsv[0], &hsv[1], &hsv[2]);
    SetReal(result, hsv[part]);
}
DRAW_BUILTIN(F_ColourGetHue) { HsvPart(result, argc, args, 0); }
DRAW_BUILTIN(F_ColourGetSaturation) { HsvPart(result, argc, args, 1); }
DRAW_BUILTIN(F_ColourGetValue) { HsvPart(result, argc, args, 2); }

// The amount goes through unclamped: 0 returns the first colour, 1 the second, and values outside
// that range extrapolate and may wrap.
DRAW_BUILTIN(F_MergeColour) { SetReal(result, Colour_Merge(C(argc, args, 0), C(argc, args, 1), F(argc, args, 2))); }

// ---------------------------------------------------------------- device settings

DRAW_BUILTIN(F_DrawSetBlendMode) { Graphics::SetBlendMode(I(argc, args, 0)); }
DRAW_BUILTIN(F_DrawSetBlendModeExt) { Graphics::SetBlendModeExt(I(argc, args, 0), I(argc, args, 1)); }
// The four switches use the strict test, so 0.5 leaves a channel off.
DRAW_BUILTIN(F_DrawSetColourWriteEnable) {
    Graphics::SetColourWriteEnable(FlagAbove(argc, args, 0), FlagAbove(argc, args, 1), FlagAbove(argc, args, 2),
                                   FlagAbove(argc, args, 3));
}
DRAW_BUILTIN(F_DrawSetAlphaTest) { Graphics::SetAlphaTest(FlagAbove(argc, args, 0)); }
DRAW_BUILTIN(F_DrawSetAlphaTestRefValue) { Graphics::SetAlphaTestRef(I(argc, args, 0)); }
DRAW_BUILTIN(F_DrawGetAlphaTest) { SetReal(result, Graphics::GetAlphaTest() ? 1.0 : 0.0); }
DRAW_BUILTIN(F_DrawGetAlphaTestRefValue) { SetReal(result, Graphics::GetAlphaTestRef()); }

// Overwrites the top byte with 255, whatever the script passed there.
DRAW_BUILTIN(F_DrawClear) { Draw_Clear(C(argc, args, 0) | 0xFF000000u); }
// The alpha stays a 0..1 number here; Draw_ClearAlpha turns it into the top byte.
DRAW_BUILTIN(F_DrawClearAlpha) { Draw_ClearAlpha(C(argc, args, 0), F(argc, args, 1)); }

// ---------------------------------------------------------------- primitives

DRAW_BUILTIN(F_DrawPoint) { Draw_Point(F(argc, args, 0), F(argc, args, 1)); }
DRAW_BUILTIN(F_DrawLine) { Draw_Line(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3)); }
DRAW_BUILTIN(F_DrawLineWidth) {
    Draw_LineWidth(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4));
}
// The last argument selects the outline; the same holds for the other filled shapes that end in a
// Flag.
DRAW_BUILTIN(F_DrawRectangle) {
    Draw_Rectangle(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), Flag(argc, args, 4));
}
// The corner size is fixed at 10 by 10. These are full widths of the corner ellipse, which
// Draw_RoundRectColours halves, so the corner radius is 5.
DRAW_BUILTIN(F_DrawRoundRect) {
    Draw_RoundRect(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), 10.0f, 10.0f,
                   Flag(argc, args, 4));
}
DRAW_BUILTIN(F_DrawTriangle) {
    Draw_Triangle(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                  F(argc, args, 5), Flag(argc, args, 6));
}
DRAW_BUILTIN(F_DrawCircle) {
    Draw_Circle(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), Flag(argc, args, 3));
}
DRAW_BUILTIN(F_DrawEllipse) {
    Draw_Ellipse(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), Flag(argc, args, 4));
}
DRAW_BUILTIN(F_DrawArrow) {
    Draw_Arrow(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4));
}
// A true flag draws the button raised, with the light edge at the top left.
DRAW_BUILTIN(F_DrawButton) {
    Draw_Button(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), Flag(argc, args, 4));
}
DRAW_BUILTIN(F_DrawHealthbar) {
    // Scripts supply just the two end colours. The middle one is their even blend: red 0x0000FF
    // and green 0x00FF00 give 0x008080, as 127.5 rounds to the even 128.
    uint32_t minColour = C(argc, args, 6), maxColour = C(argc, args, 7);
    Draw_Healthbar(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                   C(argc, args, 5), minColour, Colour_Merge(minColour, maxColour, 0.5f), maxColour, I(argc, args, 8),
                   Flag(argc, args, 9), Flag(argc, args, 10));
}
DRAW_BUILTIN(F_DrawPath) {
    int32_t index = I(argc, args, 0);
    // Path_Get's result is dereferenced below without a null test, so the index has to be checked
    // first.
    if (!Path_Exists(index)) {
        Code_Error_Report("Trying to drawn non-existing path.", false);
        return;
    }
    // With the flag set, the x and y arguments are ignored and zeros are passed in their place.
    if (Flag(argc, args, 3)) Path_Get(index)->Draw(0.0f, 0.0f, true);
    else Path_Get(index)->Draw(F(argc, args, 1), F(argc, args, 2), false);
}
// The colour variants take colours from the arguments but still use the alpha set by
// draw_set_alpha; the current colour is left untouched.
DRAW_BUILTIN(F_DrawPointColour) { Draw_PointColour(F(argc, args, 0), F(argc, args, 1), C(argc, args, 2)); }
DRAW_BUILTIN(F_DrawLineColour) {
    Draw_LineColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), C(argc, args, 4),
                    C(argc, args, 5));
}
DRAW_BUILTIN(F_DrawLineWidthColour) {
    Draw_LineWidthColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                         C(argc, args, 5), C(argc, args, 6));
}
// The four colours belong to the corners in the order top left, top right, bottom right, bottom
// left.
DRAW_BUILTIN(F_DrawRectangleColour) {
    Draw_RectangleColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), C(argc, args, 4),
                         C(argc, args, 5), C(argc, args, 6), C(argc, args, 7), Flag(argc, args, 8));
}
// Argument 4 colours the centre and argument 5 the rim, as in the circle and ellipse variants.
DRAW_BUILTIN(F_DrawRoundRectColour) {
    Draw_RoundRectColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), 10.0f, 10.0f,
                         C(argc, args, 4), C(argc, args, 5), Flag(argc, args, 6));
}
DRAW_BUILTIN(F_DrawTriangleColour) {
    Draw_TriangleColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                        F(argc, args, 5), C(argc, args, 6), C(argc, args, 7), C(argc, args, 8), Flag(argc, args, 9));
}
DRAW_BUILTIN(F_DrawCircleColour) {
    Draw_CircleColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), C(argc, args, 3), C(argc, args, 4),
                      Flag(argc, args, 5));
}
DRAW_BUILTIN(F_DrawEllipseColour) {
    Draw_EllipseColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), C(argc, args, 4),
                       C(argc, args, 5), Flag(argc, args, 6));
}
// The number is limited to 4..64 and cut to a multiple of 4 by Draw_SetCirclePrecision, so 30
// takes effect as 28.
DRAW_BUILTIN(F_DrawSetCirclePrecision) { Draw_SetCirclePrecision(I(argc, args, 0)); }

// ---------------------------------------------------------------- the user primitive

DRAW_BUILTIN(F_DrawPrimitiveBegin) { Draw_PrimitiveBegin(I(argc, args, 0), -1.0); }
// The texture argument stays a double throughout, because FindEntry compares handles for exact
// equality and a trip through float could change the value.
DRAW_BUILTIN(F_DrawPrimitiveBeginTexture) {
    double texture = RealArg(argc, args, 1);
    // A page-entry handle is passed whole; an index is rounded.
    if (texture < TEXTURE_PAGE_ENTRY_HANDLE_MIN) texture = RoundArg(texture);
    Draw_PrimitiveBegin(RoundArg(RealArg(argc, args, 0)), texture);
}
// Vertices given since the begin call are submitted here; until then they are just collected.
DRAW_BUILTIN(F_DrawPrimitiveEnd) { Draw_PrimitiveEnd(); }
// Takes the colour and alpha current at this call, so a script can change them between vertices.
DRAW_BUILTIN(F_DrawVertex) { Draw_Vertex(F(argc, args, 0), F(argc, args, 1)); }
// Argument 3 is the vertex's own alpha and replaces the current one.
DRAW_BUILTIN(F_DrawVertexColour) {
    Draw_VertexColour(F(argc, args, 0), F(argc, args, 1), C(argc, args, 2), F(argc, args, 3));
}
DRAW_BUILTIN(F_DrawVertexTexture) {
    Draw_VertexTexture(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3));
}
// Arguments 2 and 3 are texture coordinates, 4 is the colour and 5 the alpha.
DRAW_BUILTIN(F_DrawVertexTextureColour) {
    Draw_VertexTextureColour(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3),
                             C(argc, args, 4), F(argc, args, 5));
}

// Textured quads then carry their corner numbers in their vertex colours.
DRAW_BUILTIN(F_ShaderEnableCornerId) {
    // Set before the checks, so -1 is the result on the error paths and on success alike.
    SetReal(result, -1);
    if (argc != 1) {
        Code_Error_Report("draw_enable_corner_id: Illegal argument count", false);
        return;
    }
    // The count was checked first, so args[0] exists; the type is checked before its real member
    // is read.
    if (!args[0].IsReal()) {
        Code_Error_Report("draw_enable_corner_id: Illegal argument type", false);
        return;
    }
    Draw_SetCornerIds(args[0].real > 0.5);
}

} // namespace

// ---------------------------------------------------------------- compiled code

void Direct_DrawSetColour(int32_t colour) { Draw_SetColour(static_cast<uint32_t>(colour)); }
// Integer counterpart of F_MakeColourRgb, with the same carry between channels: 1, 2, 3 gives (3 *
// 256 + 2) * 256 + 1 = 197121.
int32_t Direct_MakeColourRgb(int32_t red, int32_t green, int32_t blue) { return (blue * 256 + green) * 256 + red; }
void Direct_DrawSetBlendMode(int32_t mode) { Graphics::SetBlendMode(mode); }

// Adds the builtins under their script names. To add one here, write its function above and give
// it a row; where a name contains colour, a second row usually offers the other spelling with the
// same function.
void InitGraphicFunctions() {
    // The number in a row is the argument count and has to cover the highest index the function
    // reads: draw_healthbar reads up to index 10 and so has 11.
    static const BuiltinRow rows[] = {
        {"draw_set_colour", F_DrawSetColour, 1}, {"draw_set_color", F_DrawSetColour, 1},
        {"draw_get_colour", F_DrawGetColour, 0}, {"draw_get_color", F_DrawGetColour, 0},
        {"draw_set_alpha", F_DrawSetAlpha, 1}, {"draw_get_alpha", F_DrawGetAlpha, 0},
        {"make_colour_rgb", F_MakeColourRgb, 3}, {"make_color_rgb", F_MakeColourRgb, 3},
        {"make_colour", F_MakeColourRgb, 3}, {"make_color", F_MakeColourRgb, 3},
        {"make_colour_hsv", F_MakeColourHsv, 3}, {"make_color_hsv", F_MakeColourHsv, 3},
        {"colour_get_red", F_ColourGetRed, 1}, {"color_get_red", F_ColourGetRed, 1},
        {"colour_get_green", F_ColourGetGreen, 1}, {"color_get_green", F_ColourGetGreen, 1},
        {"colour_get_blue", F_ColourGetBlue, 1}, {"color_get_blue", F_ColourGetBlue, 1},
        {"colour_get_hue", F_ColourGetHue, 1}, {"color_get_hue", F_ColourGetHue, 1},
        {"colour_get_saturation", F_ColourGetSaturation, 1}, {"color_get_saturation", F_ColourGetSaturation, 1},
        {"colour_get_value", F_ColourGetValue, 1}, {"color_get_value", F_ColourGetValue, 1},
        {"merge_colour", F_MergeColour, 3}, {"merge_color", F_MergeColour, 3},
        {"draw_set_blend_mode", F_DrawSetBlendMode, 1}, {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
        {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
        {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
        {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1},
        {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
        {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0},
        {"draw_clear", F_DrawClear, 1}, {"draw_clear_alpha", F_DrawClearAlpha, 2},
        {"draw_point", F_DrawPoint, 2}, {"draw_line", F_DrawLine, 4}, {"draw_line_width", F_DrawLineWidth, 5},
        {"draw_rectangle", F_DrawRectangle, 5}, {"draw_roundrect", F_DrawRoundRect, 5},
        {"draw_triangle", F_DrawTriangle, 7}, {"draw_circle", F_DrawCircle, 4}, {"draw_ellipse", F_DrawEllipse, 5},
        {"draw_arrow", F_DrawArrow, 5}, {"draw_button", F_DrawButton, 5}, {"draw_healthbar", F_DrawHealthbar, 11},
        {"draw_path", F_DrawPath, 4},
        {"draw_point_colour", F_DrawPointColour, 3}, {"draw_point_color", F_DrawPointColour, 3},
        {"draw_line_colour", F_DrawLineColour, 6}, {"draw_line_color", F_DrawLineColour, 6},
        {"draw_line_width_colour", F_DrawLineWidthColour, 7}, {"draw_line_width_color", F_DrawLineWidthColour, 7},
        {"draw_rectangle_colour", F_DrawRectangleColour, 9}, {"draw_rectangle_color", F_DrawRectangleColour, 9},
        {"draw_roundrect_colour", F_DrawRoundRectColour, 7}, {"draw_roundrect_color", F_DrawRoundRectColour, 7},
        {"draw_triangle_colour", F_DrawTriangleColour, 10}, {"draw_triangle_color", F_DrawTriangleColour, 10},
        {"draw_circle_colour", F_DrawCircleColour, 6}, {"draw_circle_color", F_DrawCircleColour, 6},
        {"draw_ellipse_colour", F_DrawEllipseColour, 7}, {"draw_ellipse_color", F_DrawEllipseColour, 7},
        {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
        {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
        {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
        {"draw_primitive_end", F_DrawPrimitiveEnd, 0}, {"draw_vertex", F_DrawVertex, 2},
        {"draw_vertex_colour", F_DrawVertexColour, 4}, {"draw_vertex_color", F_DrawVertexColour, 4},
        {"draw_vertex_texture", F_DrawVertexTexture, 4},
        {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    };
    // These calls run in a fixed sequence, and a new group placed between them would shift the
    // position of the ones after it.
    Code_Function_AddRows(rows);
    Text_RegisterFunctions();
    Window_RegisterFunctions();
    Image_RegisterDrawFunctions();
    Surface_RegisterFunctions();
    Texture_RegisterGraphicFunctions();
    Tile_RegisterFunctions();
    // Added singly, after the groups, and not as a row of the table above.
    Code_Function_Add("shader_enable_corner_id", F_ShaderEnableCornerId, 1);
}
