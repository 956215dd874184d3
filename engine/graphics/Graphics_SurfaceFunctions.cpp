// The surface builtins of the "Graphic.." group: making, targeting,
// drawing, saving, reading and copying surfaces.
#include <cmath>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Surface.h"

using namespace graphics_strict_args;

namespace {

// The shared builtin signature. Both instance parameters are unnamed because no builtin here uses
// them; a body works only with result, argc and args.
#define BUILTIN(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

// Narrows an argument to the float the draw cores take, keeping its fraction.
float F(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(Real(argc, args, i)); }
uint32_t Colour(int32_t argc, const Value* args, int32_t i) { return static_cast<uint32_t>(Int(argc, args, i)); }

// The surface argument at i when it exists; -1 with the error reported.
int32_t SurfaceArg(int32_t argc, const Value* args, int32_t i) {
    // Callers must test for a negative id and stop, since the error report does not itself end the
    // builtin.
    int32_t id = Int(argc, args, i);
    if (Surface_Exists(id)) return id;
    Code_Error_Report("Trying to use non-existing surface.", false);
    return -1;
}

// The colour for the variants that take no colour argument; they pair it with the current draw
// alpha.
constexpr uint32_t kWhite = 0xFFFFFF;

BUILTIN(F_SurfaceCreate) {
    // Set first, so the error path below leaves -1 as the result. Surface_Create returns -1 as
    // well when no texture can be made.
    SetReal(result, -1);
    if (Real(argc, args, 0) <= 0 || Real(argc, args, 1) <= 0) {
        Code_Error_Report("Invalid surface dimensions", false);
        return;
    }
    SetReal(result, Surface_Create(Int(argc, args, 0), Int(argc, args, 1)));
}
BUILTIN(F_SurfaceFree) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id >= 0) Surface_Free(id);
}
// This query and the three getters below skip SurfaceArg, so a missing surface reports no error:
// exists gives 0, the others -1.
BUILTIN(F_SurfaceExists) { SetReal(result, Surface_Exists(Int(argc, args, 0)) ? 1 : 0); }
BUILTIN(F_SurfaceGetWidth) { SetReal(result, Surface_GetWidth(Int(argc, args, 0))); }
BUILTIN(F_SurfaceGetHeight) { SetReal(result, Surface_GetHeight(Int(argc, args, 0))); }
BUILTIN(F_SurfaceGetTexture) { SetReal(result, Surface_GetTexture(Int(argc, args, 0))); }
BUILTIN(F_SurfaceSetTarget) {
    // The result is 0 until a target is really set, so a missing surface yields 0 along with its
    // error.
    SetReal(result, 0);
    int32_t id = SurfaceArg(argc, args, 0);
    if (id >= 0) SetReal(result, Surface_SetTarget(0, id) ? 1 : 0);
}
BUILTIN(F_SurfaceSetTargetExt) {
    SetReal(result, 0);
    // The slot comes first and the surface second, unlike the other builtins. A slot outside 0 to
    // 3 gives 0 with no error reported.
    int32_t id = SurfaceArg(argc, args, 1);
    if (id >= 0) SetReal(result, Surface_SetTarget(Int(argc, args, 0), id) ? 1 : 0);
}
BUILTIN(F_SurfaceResetTarget) {
    (void)argc, (void)args;
    SetReal(result, Surface_ResetTarget() ? 1 : 0);
}

BUILTIN(F_DrawSurface) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    // Only this plain form snaps to whole pixels. Floor goes downward, so 10.7 becomes 10 and -0.5
    // becomes -1; the other draw builtins pass fractions through.
    if (id >= 0) Surface_Draw(id, std::floor(F(argc, args, 1)), std::floor(F(argc, args, 2)));
}
BUILTIN(F_DrawSurfaceExt) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    Surface_DrawExt(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                    Colour(argc, args, 6), F(argc, args, 7));
}
BUILTIN(F_DrawSurfaceStretched) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    // Takes the current draw alpha, where the ext form below reads colour and alpha from its own
    // arguments.
    Surface_DrawStretched(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), kWhite,
                          Draw_GetAlpha());
}
BUILTIN(F_DrawSurfaceStretchedExt) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    Surface_DrawStretched(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                          Colour(argc, args, 5), F(argc, args, 6));
}
BUILTIN(F_DrawSurfacePart) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    // Arguments 1 to 4 are the source rectangle and 5 and 6 the destination; the scale is fixed at
    // 1.
    Surface_DrawPart(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                     F(argc, args, 6), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawSurfacePartExt) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    Surface_DrawPart(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                     F(argc, args, 6), F(argc, args, 7), F(argc, args, 8), Colour(argc, args, 9), F(argc, args, 10));
}
BUILTIN(F_DrawSurfaceGeneral) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    // After the source rectangle, position and scales come the angle at 9, four corner colours at
    // 10 to 13 and alpha at 14. The angle stays in degrees here; Surface_DrawGeneral converts it.
    Surface_DrawGeneral(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                        F(argc, args, 6), F(argc, args, 7), F(argc, args, 8), F(argc, args, 9), Colour(argc, args, 10),
                        Colour(argc, args, 11), Colour(argc, args, 12), Colour(argc, args, 13), F(argc, args, 14));
}

// Tiled over the current room's area (none without a room).
void DrawTiled(int32_t id, float x, float y, float xscale, float yscale, uint32_t colour, float alpha) {
    float w, h;
    graphics_args::RoomArea(&w, &h);
    Surface_DrawTiled(id, x, y, xscale, yscale, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}
BUILTIN(F_DrawSurfaceTiled) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id >= 0) DrawTiled(id, F(argc, args, 1), F(argc, args, 2), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawSurfaceTiledExt) {
    (void)result;
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    DrawTiled(id, F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), Colour(argc, args, 5),
              F(argc, args, 6));
}

// The part of a surface (x, y, w, h) as a w x h PNG in the save area.
void SavePart(int32_t argc, const Value* args, int32_t x, int32_t y, int32_t w, int32_t h, bool whole) {
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return;
    const char* name = Text(argc, args, 1);
    if (name[0] == '\0') {
        Code_Error_Report("Trying to save surface to empty image file name.", false);
        return;
    }
    if (whole) {
        // The size can be asked for only now, after the surface is known to exist; the caller
        // therefore passes zeros.
        w = Surface_GetWidth(id);
        h = Surface_GetHeight(id);
    }
    uint8_t* pixels = Graphics::ReadTexturePixelsRegion(Surface_GetDeviceTexture(id), x, y, w, h);
    if (pixels == nullptr) return;
    // Pixels read back have blue first, while PNG stores red first, so the swap must precede the
    // write.
    Image_SwapRedBlue(pixels, w, h);
    write_png_file(name, pixels, w, h);
    // The read hands over a buffer that this function owns; each path that receives one must free
    // it.
    MEM_FREE(pixels);
}
BUILTIN(F_SurfaceSave) {
    (void)result;
    SavePart(argc, args, 0, 0, 0, 0, true);
}
BUILTIN(F_SurfaceSavePart) {
    (void)result;
    SavePart(argc, args, Int(argc, args, 2), Int(argc, args, 3), Int(argc, args, 4), Int(argc, args, 5), false);
}

// The pixel in engine order with its alpha on top; 0 when it cannot be read.
uint32_t Pixel(int32_t argc, const Value* args) {
    int32_t id = SurfaceArg(argc, args, 0);
    if (id < 0) return 0;
    uint8_t* pixel = Graphics::ReadTexturePixelsRegion(Surface_GetDeviceTexture(id), Int(argc, args, 1),
                                                       Int(argc, args, 2), 1, 1);
    if (pixel == nullptr) return 0;
    // The bytes arrive as blue, green, red, alpha and engine colours keep red lowest. Bytes 10 20
    // 30 FF in hex become 0xFF102030. Widening to unsigned before the shift keeps an alpha of 0x80
    // or more out of the sign bit.
    uint32_t colour = uint32_t(pixel[3]) << 24 | uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
    MEM_FREE(pixel);
    return colour;
}
BUILTIN(F_SurfaceGetPixelExt) { SetReal(result, Pixel(argc, args)); }
// Drops the alpha byte, so 0xFF102030 is returned as 0x102030.
BUILTIN(F_SurfaceGetPixel) { SetReal(result, Pixel(argc, args) & 0xFFFFFFu); }

// Arguments run destination, x, y, source, then for a part the source x, y, width and height at 4
// to 7. Without part the whole source is copied from (0, 0).
void Copy(int32_t argc, const Value* args, bool part) {
    int32_t dest = SurfaceArg(argc, args, 0);
    // The source is looked up only once the destination is found, so two missing surfaces report
    // one error, not two.
    int32_t source = dest >= 0 ? SurfaceArg(argc, args, 3) : -1;
    if (source < 0) return;
    int32_t sx = part ? Int(argc, args, 4) : 0, sy = part ? Int(argc, args, 5) : 0;
    int32_t w = part ? Int(argc, args, 6) : Surface_GetWidth(source);
    int32_t h = part ? Int(argc, args, 7) : Surface_GetHeight(source);
    Graphics::CopyTextureRegion(Surface_GetDeviceTexture(dest), Int(argc, args, 1), Int(argc, args, 2),
                                Surface_GetDeviceTexture(source), sx, sy, w, h);
}
BUILTIN(F_SurfaceCopy) {
    (void)result;
    Copy(argc, args, false);
}
BUILTIN(F_SurfaceCopyPart) {
    (void)result;
    Copy(argc, args, true);
}

} // namespace

void Surface_RegisterFunctions() {
    // Each row gives the script name, the handler and its argument count. The count has to cover
    // the highest index the handler reads: draw_surface_general reads up to 14 and so declares 15.
    static const BuiltinRow rows[] = {
        {"surface_create", F_SurfaceCreate, 2},
        {"surface_free", F_SurfaceFree, 1},
        {"surface_exists", F_SurfaceExists, 1},
        {"surface_get_width", F_SurfaceGetWidth, 1},
        {"surface_get_height", F_SurfaceGetHeight, 1},
        {"surface_get_texture", F_SurfaceGetTexture, 1},
        {"surface_set_target", F_SurfaceSetTarget, 1},
        {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
        {"surface_reset_target", F_SurfaceResetTarget, 0},
        {"draw_surface", F_DrawSurface, 3},
        {"draw_surface_ext", F_DrawSurfaceExt, 8},
        {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
        {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
        {"draw_surface_part", F_DrawSurfacePart, 7},
        {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
        {"draw_surface_general", F_DrawSurfaceGeneral, 15},
        {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
        {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
        {"surface_save", F_SurfaceSave, 2},
        {"surface_save_part", F_SurfaceSavePart, 6},
        {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
        {"surface_getpixel", F_SurfaceGetPixel, 3},
        {"surface_copy", F_SurfaceCopy, 4},
        {"surface_copy_part", F_SurfaceCopyPart, 8},
    };
    Code_Function_AddRows(rows);
}
