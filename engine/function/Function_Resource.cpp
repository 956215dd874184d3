/*
 * Registers the builtins for sprites, backgrounds, sounds, fonts, scripts, paths, timelines,
 * objects, rooms and asset lookup from a single table. A row holds one argument count for
 * generation 800 and one for the older ones, and ArgsFor picks between them both when registering
 * and when counting, so the two agree for the same generation. g_ContainerGeneration therefore has
 * to be set before InitResourceFunctions runs. Alongside the table are helpers for the handlers: a
 * log line to the debug console, images taken from the screen or a surface, and the lookups of an
 * asset by name.
 */
#include "function/Function_Resource.h"

#include <cstdarg>
#include <cstdio>

#include "background/Background_Main.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Surface.h"
#include "function/Function_Resource_Internal.h"
#include "object/Object_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "runner/Runner_Form.h"
#include "script/Script_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"

using namespace math_detail;
using namespace resource_detail;

// Without a console the message is dropped before any formatting is done, so calls cost little
// then.
void Resource_Log(const char* format, ...) {
    if (DebugConsole == nullptr) return;
    char text[1024];
    va_list list;
    va_start(list, format);
    // The write is bounded by the buffer, so a longer message is cut to 1023 characters and still
    // ends in a terminator.
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    // The finished text goes out through "%s" so that a percent sign in it, say from a resource
    // name, is not read as another format.
    DebugConsole->Output("%s", text);
}

namespace {

// The pixels taken from the screen or a surface as the image the builtins
// build from (freed here); null when there were none.
CBitmap32* ImageOf(TBitmap* pixels) {
    // Takes over the bitmap: it is deleted whether or not the conversion works, so a caller must
    // not use it afterwards.
    if (pixels == nullptr) return nullptr;
    CBitmap32* image = CBitmap32::CreateFromTBitmap(*pixels, false, false);
    delete pixels;
    // An image that was made but is not valid is freed and turned into null, so callers have a
    // single failure to test for. A returned image is the caller's to free.
    if (image != nullptr && !image->IsValid()) {
        delete image;
        image = nullptr;
    }
    return image;
}

} // namespace

// The region is handed on as given; holding it to a size is done only in the surface version
// below.
CBitmap32* Resource_ScreenImage(int32_t x, int32_t y, int32_t width, int32_t height) {
    return ImageOf(Graphics::CreateBitmapFromScreen(x, y, width, height));
}

CBitmap32* Resource_SurfaceImage(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height) {
    // A negative corner is refused outright and not shifted to 0, so the image never starts at
    // another place than the one asked for.
    if (!Surface_Exists(surface) || x < 0 || y < 0) return nullptr;
    // The region asked for is held to the surface, so it never asks for more
    // pixels than the surface has.
    int32_t w = Surface_GetWidth(surface) - x, h = Surface_GetHeight(surface) - y;
    // Takes the smaller of the size asked for and what is left past the corner. On a surface of
    // 100 by 80, asking for 32 by 32 at (90, 10) leaves 10 by 70, so the image is 10 by 32.
    if (width < w) w = width;
    if (height < h) h = height;
    // Catches a corner on or past the far edge, where nothing is left, as well as a zero or
    // negative size in the request.
    if (w <= 0 || h <= 0) return nullptr;
    return ImageOf(Surface_CreateBitmap(surface, x, y, w, h));
}

namespace {

// Answers for names that are still registered but have no work to do, such as
// sprite_set_cache_size, so calls to them go through and yield 0.
RESOURCE_BUILTIN(F_ResourceNothing) { SetReal(result, 0); }

// Differs from F_ResourceNothing in that the script can tell: the result is -1 and a line is
// logged. Its rows are registered for generation 800 only.
RESOURCE_BUILTIN(F_ResourceUnsupported) {
    SetReal(result, -1);
    Resource_Log("unsupported function");
}

// The name argument of the lookups; null unless it is the only argument and
// a string with text.
const char* LookupName(int32_t argc, const Value* args) {
    // The count is tested before args[0] is read, so a call without arguments never reaches into
    // an empty list.
    if (argc != 1) return nullptr;
    const char* name = TextOf(args[0]);
    return name != nullptr && *name != '\0' ? name : nullptr;
}

RESOURCE_BUILTIN(F_AssetGetIndex) {
    SetReal(result, -1);
    const char* name = LookupName(argc, args);
    // The name is looked up among the constants, not asked of each resource kind in turn as
    // F_AssetGetType does. Without a usable name the lookup is skipped and the result stays -1.
    if (name != nullptr) Code_Constant_Find(name, result);
}

// Scripts receive these as plain numbers, so the values must not change. Their order says nothing
// about the order in which F_AssetGetType searches.
enum AssetType : int32_t {
    ASSET_OBJECT = 0,
    ASSET_SPRITE = 1,
    ASSET_SOUND = 2,
    ASSET_ROOM = 3,
    ASSET_BACKGROUND = 4,
    ASSET_PATH = 5,
    ASSET_SCRIPT = 6,
    ASSET_FONT = 7,
    ASSET_TIMELINE = 8,
};

RESOURCE_BUILTIN(F_AssetGetType) {
    SetReal(result, -1);
    const char* name = LookupName(argc, args);
    if (name == nullptr) return;
    static const struct {
        int32_t (*find)(const char*);
        int32_t type;
    } kKinds[] = {
        {Object_Find, ASSET_OBJECT},   {Sprite_Find, ASSET_SPRITE},     {Sound_FindAny, ASSET_SOUND},
        {Background_Find, ASSET_BACKGROUND}, {Path_Find, ASSET_PATH}, {Font_Find, ASSET_FONT},
        {TimeLine_Find, ASSET_TIMELINE}, {Script_Find, ASSET_SCRIPT}, {Room_Find, ASSET_ROOM},
    };
    // The first kind that knows the name wins, so the table order matters for names used twice: a
    // sprite and a room sharing a name give 1, the sprite. An unknown name leaves -1.
    for (const auto& kind : kKinds) {
        // Index 0 is a real resource, so only a negative answer counts as not found.
        if (kind.find(name) >= 0) {
            SetReal(result, kind.type);
            return;
        }
    }
}

// Shares its column with real argument counts and with FUNCTION_ARGS_ANY, so it has to stay
// different from both.
constexpr int32_t NOT_REGISTERED = -2;

// Two counts are needed because some builtins changed their arguments: sprite_add takes 6 in
// generation 800 and 8 before. The same handler is registered either way, so it is the handler
// that has to cope with both layouts.
struct ResourceRow {
    const char* name;
    BuiltinHandler handler;
    int32_t args800;   // generation 800
    int32_t argsOlder; // generations 700 and below
};

// Same count for both generations.
constexpr ResourceRow Row(const char* name, BuiltinHandler handler, int32_t args) {
    return {name, handler, args, args};
}
// Generation 800 comes first. Row("sprite_add_alpha", F_SpriteAddAlpha, NOT_REGISTERED, 6) is thus
// a builtin of the older generations only, and sprite_save_strip is the reverse case.
constexpr ResourceRow Row(const char* name, BuiltinHandler handler, int32_t args800, int32_t argsOlder) {
    return {name, handler, args800, argsOlder};
}

// Registration follows this order from top to bottom. Several names may share a handler, as
// sprite_name and sprite_get_name do, and each still needs its own row. A builtin that one
// generation lacks keeps its row and is marked NOT_REGISTERED in that column.
const ResourceRow kRows[] = {
    Row("sprite_name", F_SpriteName, 1),
    Row("sprite_exists", F_SpriteExists, 1),
    Row("sprite_get_name", F_SpriteName, 1),
    Row("sprite_get_number", F_SpriteGetNumber, 1),
    Row("sprite_get_width", F_SpriteGetWidth, 1),
    Row("sprite_get_height", F_SpriteGetHeight, 1),
    Row("sprite_get_transparent", F_SpriteGetTransparent, 1),
    Row("sprite_get_smooth", F_SpriteGetSmooth, 1),
    Row("sprite_get_preload", F_SpriteGetPreload, 1),
    Row("sprite_get_xoffset", F_SpriteGetXOffset, 1),
    Row("sprite_get_yoffset", F_SpriteGetYOffset, 1),
    Row("sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1),
    Row("sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1),
    Row("sprite_get_bbox_right", F_SpriteGetBBoxRight, 1),
    Row("sprite_get_bbox_top", F_SpriteGetBBoxTop, 1),
    Row("sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1),
    Row("sprite_get_precise", F_SpriteGetPrecise, 1),
    Row("sprite_collision_mask", F_SpriteCollisionMask, 9),
    Row("sprite_set_cache_size", F_ResourceNothing, 2),
    Row("sprite_set_cache_size_ext", F_ResourceNothing, 3),
    Row("font_set_cache_size", F_ResourceNothing, 2),
    Row("sprite_get_tpe", F_ResourceNothing, 2),
    Row("sprite_set_offset", F_SpriteSetOffset, 3),
    Row("sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2),
    Row("sprite_set_bbox", F_SpriteSetBBox, 5),
    Row("sprite_set_precise", F_SpriteSetPrecise, 2),
    Row("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2),
    Row("sprite_add", F_SpriteAdd, 6, 8),
    Row("sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 10),
    Row("sprite_add_from_screen", F_SpriteAddFromScreen, 7, 5),
    Row("sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 11),
    Row("sprite_add_from_surface", F_SpriteAddFromSurface, 8, 6),
    Row("sprite_replace", F_SpriteReplace, 7, 9),
    Row("sprite_add_alpha", F_SpriteAddAlpha, NOT_REGISTERED, 6),
    Row("sprite_replace_alpha", F_SpriteReplaceAlpha, NOT_REGISTERED, 7),
    Row("sprite_add_sprite", F_ResourceUnsupported, 1, NOT_REGISTERED),
    Row("sprite_replace_sprite", F_ResourceUnsupported, 2, NOT_REGISTERED),
    Row("sprite_save_strip", F_SpriteSaveStrip, 2, NOT_REGISTERED),
    Row("sprite_delete", F_SpriteDelete, 1),
    Row("sprite_duplicate", F_SpriteDuplicate, 1),
    Row("sprite_assign", F_SpriteAssign, 2),
    Row("sprite_merge", F_SpriteMerge, 2),
    Row("sprite_save", F_SpriteSave, 3),

    Row("background_name", F_BackgroundName, 1),
    Row("background_exists", F_BackgroundExists, 1),
    Row("background_get_name", F_BackgroundName, 1),
    Row("background_get_width", F_BackgroundGetWidth, 1),
    Row("background_get_height", F_BackgroundGetHeight, 1),
    Row("background_get_transparent", F_BackgroundGetTransparent, 1),
    Row("background_get_smooth", F_BackgroundGetSmooth, 1),
    Row("background_get_preload", F_BackgroundGetPreload, 1),
    Row("background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2),
    Row("background_create_color", F_BackgroundCreateColor, 3, 4),
    Row("background_replace", F_BackgroundReplace, 4, 5),
    Row("background_create_from_screen", F_BackgroundCreateFromScreen, 6, 7),
    Row("background_create_from_surface", F_BackgroundCreateFromSurface, 7, 8),
    Row("background_create_gradient", F_BackgroundCreateGradient, 5, 6),
    Row("background_add", F_BackgroundAdd, 3, 4),
    Row("background_add_alpha", F_BackgroundAddAlpha, NOT_REGISTERED, 2),
    Row("background_add_background", F_ResourceUnsupported, 1, NOT_REGISTERED),
    Row("background_replace_alpha", F_BackgroundReplaceAlpha, NOT_REGISTERED, 3),
    Row("background_replace_background", F_ResourceUnsupported, 2, NOT_REGISTERED),
    Row("background_delete", F_BackgroundDelete, 1),
    Row("background_duplicate", F_BackgroundDuplicate, 1),
    Row("background_assign", F_BackgroundAssign, 2),
    Row("background_save", F_BackgroundSave, 2),

    Row("sound_name", F_SoundName, 1),
    Row("sound_exists", F_SoundExists, 1),
    Row("sound_get_name", F_SoundName, 1),
    Row("sound_get_kind", F_SoundGetKind, 1),
    Row("sound_get_preload", F_SoundGetPreload, 1),
    Row("sound_discard", F_SoundDiscard, 1),
    Row("sound_restore", F_SoundRestore, 1),
    Row("sound_add", F_SoundAdd, 3),
    Row("sound_replace", F_SoundReplace, 4),
    Row("sound_delete", F_SoundDelete, 1),

    Row("font_name", F_FontName, 1),
    Row("font_exists", F_FontExists, 1),
    Row("font_get_name", F_FontName, 1),
    Row("font_get_fontname", F_FontGetFontname, 1),
    Row("font_get_size", F_FontGetSize, 1),
    Row("font_get_bold", F_FontGetBold, 1),
    Row("font_get_italic", F_FontGetItalic, 1),
    Row("font_get_first", F_FontGetFirst, 1),
    Row("font_get_last", F_FontGetLast, 1),
    Row("font_add", F_FontAdd, 6),
    Row("font_replace", F_FontReplace, 7),
    Row("font_add_sprite", F_FontAddSprite, 4),
    Row("font_add_sprite_ext", F_FontAddSpriteExt, 4),
    Row("font_replace_sprite", F_FontReplaceSprite, 5),
    Row("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5),
    Row("font_delete", F_FontDelete, 1),

    Row("script_name", F_ScriptName, 1),
    Row("script_exists", F_ScriptExists, 1),
    Row("script_get_name", F_ScriptName, 1),
    Row("script_get_text", F_ScriptGetText, 1),
    Row("script_execute", F_ScriptExecute, FUNCTION_ARGS_ANY),

    Row("path_name", F_PathName, 1),
    Row("path_exists", F_PathExists, 1),
    Row("path_get_name", F_PathName, 1),
    Row("path_get_length", F_PathGetLength, 1),
    Row("path_get_kind", F_PathGetKind, 1),
    Row("path_get_closed", F_PathGetClosed, 1),
    Row("path_get_precision", F_PathGetPrecision, 1),
    Row("path_get_number", F_PathGetNumber, 1),
    Row("path_get_point_x", F_PathGetPointX, 2),
    Row("path_get_point_y", F_PathGetPointY, 2),
    Row("path_get_point_speed", F_PathGetPointSpeed, 2),
    Row("path_get_x", F_PathGetX, 2),
    Row("path_get_y", F_PathGetY, 2),
    Row("path_get_speed", F_PathGetSpeed, 2),
    Row("path_set_kind", F_PathSetKind, 2),
    Row("path_set_closed", F_PathSetClosed, 2),
    Row("path_set_precision", F_PathSetPrecision, 2),
    Row("path_add", F_PathAdd, 0),
    Row("path_duplicate", F_PathDuplicate, 1),
    Row("path_assign", F_PathAssign, 2),
    Row("path_append", F_PathAppend, 2),
    Row("path_delete", F_PathDelete, 1),
    Row("path_add_point", F_PathAddPoint, 4),
    Row("path_insert_point", F_PathInsertPoint, 5),
    Row("path_change_point", F_PathChangePoint, 5),
    Row("path_delete_point", F_PathDeletePoint, 2),
    Row("path_clear_points", F_PathClearPoints, 1),
    Row("path_reverse", F_PathReverse, 1),
    Row("path_mirror", F_PathMirror, 1),
    Row("path_flip", F_PathFlip, 1),
    Row("path_rotate", F_PathRotate, 2),
    Row("path_rescale", F_PathRescale, 3),
    Row("path_shift", F_PathShift, 3),

    Row("timeline_name", F_TimeLineName, 1),
    Row("timeline_exists", F_TimeLineExists, 1),
    Row("timeline_get_name", F_TimeLineName, 1),
    Row("timeline_add", F_TimeLineAdd, 0),
    Row("timeline_delete", F_TimeLineDelete, 1),
    Row("timeline_moment_clear", F_TimeLineMomentClear, 2),
    Row("timeline_moment_add", F_TimeLineMomentAdd, 3),

    Row("object_name", F_ObjectName, 1),
    Row("object_exists", F_ObjectExists, 1),
    Row("object_get_name", F_ObjectName, 1),
    Row("object_get_sprite", F_ObjectGetSprite, 1),
    Row("object_get_solid", F_ObjectGetSolid, 1),
    Row("object_get_visible", F_ObjectGetVisible, 1),
    Row("object_get_depth", F_ObjectGetDepth, 1),
    Row("object_get_persistent", F_ObjectGetPersistent, 1),
    Row("object_get_mask", F_ObjectGetMask, 1),
    Row("object_get_parent", F_ObjectGetParent, 1),
    Row("object_get_physics", F_ObjectGetPhysics, 1),
    Row("object_is_ancestor", F_ObjectIsAncestor, 2),
    Row("object_set_sprite", F_ObjectSetSprite, 2),
    Row("object_set_solid", F_ObjectSetSolid, 2),
    Row("object_set_visible", F_ObjectSetVisible, 2),
    Row("object_set_depth", F_ObjectSetDepth, 2),
    Row("object_set_persistent", F_ObjectSetPersistent, 2),
    Row("object_set_mask", F_ObjectSetMask, 2),
    Row("object_set_parent", F_ObjectSetParent, 2),
    Row("object_add", F_ObjectAdd, 0),
    Row("object_delete", F_ObjectDelete, 1),
    Row("object_event_clear", F_ObjectEventClear, 3),
    Row("object_event_add", F_ObjectEventAdd, 4),

    Row("room_name", F_RoomName, 1),
    Row("room_exists", F_RoomExists, 1),
    Row("room_get_name", F_RoomName, 1),
    Row("room_set_width", F_RoomSetWidth, 2),
    Row("room_set_height", F_RoomSetHeight, 2),
    Row("room_set_caption", F_RoomSetCaption, 2),
    Row("room_set_persistent", F_RoomSetPersistent, 2),
    Row("room_set_code", F_RoomSetCode, 2),
    Row("room_set_background_color", F_RoomSetBackgroundColor, 3),
    Row("room_set_background", F_RoomSetBackground, 12),
    Row("room_set_view", F_RoomSetView, 16),
    Row("room_set_view_enabled", F_RoomSetViewEnabled, 2),
    Row("room_add", F_RoomAdd, 0),
    Row("room_duplicate", F_RoomDuplicate, 1),
    Row("room_assign", F_RoomAssign, 2),
    Row("room_instance_add", F_RoomInstanceAdd, 4),
    Row("room_instance_clear", F_RoomInstanceClear, 1),
    Row("room_tile_add", F_RoomTileAdd, 9),
    Row("room_tile_add_ext", F_RoomTileAddExt, 12),
    Row("room_tile_clear", F_RoomTileClear, 1),

    Row("asset_get_index", F_AssetGetIndex, 1),
    Row("asset_get_type", F_AssetGetType, 1),
};

// The cut is at 800 itself: 800 and above read args800, and any smaller number, 700 for instance,
// reads argsOlder.
int32_t ArgsFor(const ResourceRow& row, int32_t generation) {
    return generation >= 800 ? row.args800 : row.argsOlder;
}

} // namespace

// Works for any generation passed in, not just the loaded one, and registers nothing. The test has
// to match the one in InitResourceFunctions, or the number would no longer be what gets added.
// background_add_alpha, for example, counts for 700 but not for 800.
int32_t Resource_RegistrationCount(int32_t generation) {
    int32_t n = 0;
    for (const ResourceRow& row : kRows) n += ArgsFor(row, generation) != NOT_REGISTERED ? 1 : 0;
    return n;
}

void InitResourceFunctions() {
    for (const ResourceRow& row : kRows) {
        int32_t args = ArgsFor(row, g_ContainerGeneration);
        // A row marked for the other generation is left out entirely, which is not the same as an
        // F_ResourceUnsupported row: that one is added and answers with -1.
        if (args != NOT_REGISTERED) Code_Function_Add(row.name, row.handler, args);
    }
}
