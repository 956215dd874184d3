// The tile builtins of the "Graphic.." group: they read and change the tiles
// of the current room, by tile id or by layer depth.
#include "background/Background_Main.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"

using namespace graphics_args;

namespace {

// Both instance parameters are unnamed, because tile builtins work on the current room and not on
// the calling instance.
#define BUILTIN(name) void name([[maybe_unused]] Value* result, Instance*, Instance*, int32_t argc, Value* args)

// The tile whose id is the first argument, in the current room; null, with
// the error reported, when there is none.
RoomTile* TileArg(int32_t argc, const Value* args) {
    Room* room = Run_CurrentRoom();
    // Having no current room is treated like an unknown id, so both end in the same error and a
    // null result.
    int32_t index = room != nullptr ? room->FindTile(Round(argc, args, 0)) : -1;
    // Points into the room's own array, so writing through it changes the tile directly. Use it at
    // once: adding a tile may move the array.
    if (index >= 0) return &room->tiles[index];
    Code_Error_Report("Tile does not exist.", false);
    return nullptr;
}

// A getter: the field of the tile, 0 when there is none.
template <typename Field>
void Get(Value* result, int32_t argc, const Value* args, Field field) {
    // On a bad id the script gets 0 as well as the error, and 0 can also be a real value, such as
    // x at the room's edge. tile_exists tells the two apart.
    const RoomTile* t = TileArg(argc, args);
    SetReal(result, t != nullptr ? static_cast<double>(field(*t)) : 0.0);
}

// Each getter passes a small function that picks one field; Get does the lookup and turns integer
// and float fields alike into a double.
BUILTIN(F_TileGetX) { Get(result, argc, args, [](const RoomTile& t) { return t.x; }); }
BUILTIN(F_TileGetY) { Get(result, argc, args, [](const RoomTile& t) { return t.y; }); }
BUILTIN(F_TileGetLeft) { Get(result, argc, args, [](const RoomTile& t) { return t.left; }); }
BUILTIN(F_TileGetTop) { Get(result, argc, args, [](const RoomTile& t) { return t.top; }); }
BUILTIN(F_TileGetWidth) { Get(result, argc, args, [](const RoomTile& t) { return t.width; }); }
BUILTIN(F_TileGetHeight) { Get(result, argc, args, [](const RoomTile& t) { return t.height; }); }
BUILTIN(F_TileGetDepth) { Get(result, argc, args, [](const RoomTile& t) { return t.depth; }); }
// Comes back as the stored number, which the setter and tile_add keep at 0 or 1.
BUILTIN(F_TileGetVisible) { Get(result, argc, args, [](const RoomTile& t) { return t.visible; }); }
BUILTIN(F_TileGetXscale) { Get(result, argc, args, [](const RoomTile& t) { return t.xscale; }); }
BUILTIN(F_TileGetYscale) { Get(result, argc, args, [](const RoomTile& t) { return t.yscale; }); }
BUILTIN(F_TileGetBlend) { Get(result, argc, args, [](const RoomTile& t) { return t.blend; }); }
BUILTIN(F_TileGetAlpha) { Get(result, argc, args, [](const RoomTile& t) { return t.alpha; }); }
BUILTIN(F_TileGetBackground) { Get(result, argc, args, [](const RoomTile& t) { return t.background; }); }

BUILTIN(F_TileSetPosition) {
    // TileArg has already used argument 0 as the id, so the new values start at argument 1. With a
    // bad id nothing is written.
    if (RoomTile* t = TileArg(argc, args)) {
        t->x = Float(argc, args, 1);
        t->y = Float(argc, args, 2);
    }
}
BUILTIN(F_TileSetRegion) {
    if (RoomTile* t = TileArg(argc, args)) {
        // The region is stored in whole numbers, unlike the position, which keeps its fraction.
        // The four values are stored as given.
        t->left = Round(argc, args, 1);
        t->top = Round(argc, args, 2);
        t->width = Round(argc, args, 3);
        t->height = Round(argc, args, 4);
    }
}
BUILTIN(F_TileSetBackground) {
    // Stores the index as given; the test that a background exists is made in tile_add.
    if (RoomTile* t = TileArg(argc, args)) t->background = Round(argc, args, 1);
}
BUILTIN(F_TileSetVisible) {
    // Reduces the flag to 1 or 0, so tile_get_visible returns one of those two after this call.
    if (RoomTile* t = TileArg(argc, args)) t->visible = Flag(argc, args, 1) ? 1 : 0;
}
BUILTIN(F_TileSetDepth) {
    // Depth is converted with Float, just as the layer builtins convert theirs, so the same script
    // number becomes the same value in both places.
    if (RoomTile* t = TileArg(argc, args)) t->depth = Float(argc, args, 1);
}
BUILTIN(F_TileSetScale) {
    if (RoomTile* t = TileArg(argc, args)) {
        t->xscale = Float(argc, args, 1);
        t->yscale = Float(argc, args, 2);
    }
}
BUILTIN(F_TileSetBlend) {
    // Uses the Colour conversion instead of Round, so the blend is read the way the colour helper
    // defines it.
    if (RoomTile* t = TileArg(argc, args)) t->blend = Colour(argc, args, 1);
}
BUILTIN(F_TileSetAlpha) {
    if (RoomTile* t = TileArg(argc, args)) t->alpha = Float(argc, args, 1);
}

BUILTIN(F_TileAdd) {
    // Stays as the answer on both early exits: an unknown background, which reports an error, and
    // no current room, which does not.
    SetReal(result, -1);
    int32_t back = Round(argc, args, 0);
    if (!Background_Exists(back)) {
        Code_Error_Report("Background does not exist.", false);
        return;
    }
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return;
    // Starts with every field initialised, so anything not assigned below still has a definite
    // value.
    RoomTile t{};
    t.background = back;
    t.left = Round(argc, args, 1);
    t.top = Round(argc, args, 2);
    t.width = Round(argc, args, 3);
    t.height = Round(argc, args, 4);
    t.x = Float(argc, args, 5);
    t.y = Float(argc, args, 6);
    t.depth = Float(argc, args, 7);
    // The script gives no scale, blend, alpha or visibility, so the tile starts at natural size,
    // untinted, opaque and visible. A zero scale or alpha left from the initialisation would hide
    // it.
    t.xscale = 1.0f;
    t.yscale = 1.0f;
    t.blend = kWhite;
    t.alpha = 1.0f;
    t.visible = 1;
    int32_t index = room->AddTile(t); // the array may move
    // The id is read from the room's stored copy, because t never had one set here. Going through
    // the index stays right even if the array has moved.
    SetReal(result, room->tiles[index].id);
}
// The id of a tile the search found, or -1.
void FoundId(Value* result, Room* room, int32_t index) { SetReal(result, index >= 0 ? room->tiles[index].id : -1); }
BUILTIN(F_TileFind) {
    // Covers the case of no current room; otherwise FoundId overwrites it with an id or another
    // -1. No error is reported, since finding nothing is a normal answer.
    SetReal(result, -1);
    if (Room* room = Run_CurrentRoom())
        FoundId(result, room, room->FindTileAt(Float(argc, args, 0), Float(argc, args, 1), Flag(argc, args, 2)));
}
BUILTIN(F_TileLayerFind) {
    SetReal(result, -1);
    if (Room* room = Run_CurrentRoom())
        FoundId(result, room, room->FindTileInLayer(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2)));
}
BUILTIN(F_TileExists) {
    Room* room = Run_CurrentRoom();
    // Searches the room directly instead of through TileArg, which would report an error for the
    // very case this call is meant to test.
    SetReal(result, room != nullptr && room->FindTile(Round(argc, args, 0)) >= 0 ? 1 : 0);
}
BUILTIN(F_TileDelete) {
    if (RoomTile* t = TileArg(argc, args)) {
        // Cannot be null here, because TileArg found the tile in this same room.
        Room* room = Run_CurrentRoom();
        // DeleteTile wants an index, which the pointer's distance from the start of the array
        // gives: the fourth tile yields 3. The pointer must not be used after this.
        room->DeleteTile(static_cast<int32_t>(t - room->tiles));
    }
}
BUILTIN(F_TileDeleteAt) {
    // Unlike tile_delete this selects by place, so it needs no id and reports nothing from here
    // when there is no room.
    if (Room* room = Run_CurrentRoom())
        room->DeleteTilesAt(Float(argc, args, 0), Float(argc, args, 1), Flag(argc, args, 2));
}
BUILTIN(F_TileLayerHide) {
    // The layer builtins from here on hand their arguments to the room in script order. They leave
    // result alone and do nothing when there is no current room.
    if (Room* room = Run_CurrentRoom()) room->HideTileLayer(Float(argc, args, 0));
}
BUILTIN(F_TileLayerShow) {
    if (Room* room = Run_CurrentRoom()) room->ShowTileLayer(Float(argc, args, 0));
}
BUILTIN(F_TileLayerDelete) {
    if (Room* room = Run_CurrentRoom()) room->DeleteTileLayer(Float(argc, args, 0));
}
BUILTIN(F_TileLayerShift) {
    if (Room* room = Run_CurrentRoom())
        room->ShiftTileLayer(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(F_TileLayerDeleteAt) {
    if (Room* room = Run_CurrentRoom())
        room->DeleteTileLayerAt(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(F_TileLayerDepth) {
    // Argument 0 picks the layer by its present depth and argument 1 is the new depth, so swapping
    // them would address a different layer.
    if (Room* room = Run_CurrentRoom()) room->SetTileLayerDepth(Float(argc, args, 0), Float(argc, args, 1));
}

#undef BUILTIN

} // namespace

// Makes the functions above callable by name; nothing else in the program can refer to them, as
// they are local to this source.
void Tile_RegisterFunctions() {
    // The counts include the tile id where there is one: tile_set_region has 5, the id plus four
    // numbers. tile_add has no id and takes 8: the background, four for the region, x, y and
    // depth.
    static const BuiltinRow rows[] = {
        {"tile_get_x", F_TileGetX, 1},
        {"tile_get_y", F_TileGetY, 1},
        {"tile_get_left", F_TileGetLeft, 1},
        {"tile_get_top", F_TileGetTop, 1},
        {"tile_get_width", F_TileGetWidth, 1},
        {"tile_get_height", F_TileGetHeight, 1},
        {"tile_get_depth", F_TileGetDepth, 1},
        {"tile_get_visible", F_TileGetVisible, 1},
        {"tile_get_xscale", F_TileGetXscale, 1},
        {"tile_get_yscale", F_TileGetYscale, 1},
        {"tile_get_blend", F_TileGetBlend, 1},
        {"tile_get_alpha", F_TileGetAlpha, 1},
        {"tile_get_background", F_TileGetBackground, 1},
        {"tile_set_position", F_TileSetPosition, 3},
        {"tile_set_region", F_TileSetRegion, 5},
        {"tile_set_background", F_TileSetBackground, 2},
        {"tile_set_visible", F_TileSetVisible, 2},
        {"tile_set_depth", F_TileSetDepth, 2},
        {"tile_set_scale", F_TileSetScale, 3},
        {"tile_set_blend", F_TileSetBlend, 2},
        {"tile_set_alpha", F_TileSetAlpha, 2},
        {"tile_add", F_TileAdd, 8},
        {"tile_find", F_TileFind, 3},
        {"tile_layer_find", F_TileLayerFind, 3},
        {"tile_exists", F_TileExists, 1},
        {"tile_delete", F_TileDelete, 1},
        {"tile_delete_at", F_TileDeleteAt, 3},
        {"tile_layer_hide", F_TileLayerHide, 1},
        {"tile_layer_show", F_TileLayerShow, 1},
        {"tile_layer_delete", F_TileLayerDelete, 1},
        {"tile_layer_shift", F_TileLayerShift, 3},
        {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
        {"tile_layer_depth", F_TileLayerDepth, 2},
    };
    Code_Function_AddRows(rows);
}
