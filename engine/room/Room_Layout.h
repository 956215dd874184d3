// The ROOM chunk's layout as both the engine's reader and the container
// writer see it. All numbers are 32-bit little-endian; offsets count from the
// container's first byte and 0 means none. Header-only, so the writer uses it
// without the engine.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- room record
constexpr uint32_t ROOM_NAME = 0;             // string
constexpr uint32_t ROOM_CAPTION = 4;          // string
constexpr uint32_t ROOM_WIDTH = 8;
constexpr uint32_t ROOM_HEIGHT = 12;
constexpr uint32_t ROOM_SPEED = 16;
constexpr uint32_t ROOM_PERSISTENT = 20;
constexpr uint32_t ROOM_COLOUR = 24;          // 0xBBGGRR
constexpr uint32_t ROOM_SHOW_COLOUR = 28;
constexpr uint32_t ROOM_CREATION_CODE = 32;   // code index (-1 none), or the string offset of source text
constexpr uint32_t ROOM_FLAGS = 36;           // views enabled when not 0
constexpr uint32_t ROOM_BACKGROUNDS = 40;     // list offset
constexpr uint32_t ROOM_VIEWS = 44;           // list offset
constexpr uint32_t ROOM_INSTANCES = 48;       // list offset
constexpr uint32_t ROOM_TILES = 52;           // list offset
// From format version ROOM_PHYSICS_VERSION on:
constexpr uint32_t ROOM_PHYSICS_ENABLED = 56;
constexpr uint32_t ROOM_WORLD_TOP = 60;       // the world's bounds are kept but never read
constexpr uint32_t ROOM_WORLD_LEFT = 64;
constexpr uint32_t ROOM_WORLD_RIGHT = 68;
constexpr uint32_t ROOM_WORLD_BOTTOM = 72;
constexpr uint32_t ROOM_GRAVITY_X = 76;       // 32-bit float
constexpr uint32_t ROOM_GRAVITY_Y = 80;       // 32-bit float
constexpr uint32_t ROOM_PIXELS_TO_METRES = 84; // 32-bit float

constexpr uint8_t ROOM_PHYSICS_VERSION = 6;
constexpr uint32_t ROOM_RECORD_BYTES_OLD = 56;
constexpr uint32_t ROOM_RECORD_BYTES = 88;

constexpr uint32_t Room_RecordBytes(uint8_t version) {
    return version >= ROOM_PHYSICS_VERSION ? ROOM_RECORD_BYTES : ROOM_RECORD_BYTES_OLD;
}

// Every room record holds this many background and view entries; the reader
// uses at most this many.
constexpr int32_t ROOM_LAYER_COUNT = 8;

// ---------------------------------------------------------------- entries
// Background layer entry: all 32-bit integers.
constexpr uint32_t ROOM_BG_VISIBLE = 0;
constexpr uint32_t ROOM_BG_FOREGROUND = 4;
constexpr uint32_t ROOM_BG_INDEX = 8;
constexpr uint32_t ROOM_BG_X = 12;
constexpr uint32_t ROOM_BG_Y = 16;
constexpr uint32_t ROOM_BG_HTILED = 20;
constexpr uint32_t ROOM_BG_VTILED = 24;
constexpr uint32_t ROOM_BG_HSPEED = 28;
constexpr uint32_t ROOM_BG_VSPEED = 32;
constexpr uint32_t ROOM_BG_STRETCH = 36;
constexpr uint32_t ROOM_BG_ENTRY_BYTES = 40;

// View entry: visible, then xview, yview, wview, hview, xport, yport, wport,
// hport, hborder, vborder, hspeed, vspeed, object to follow; all 32-bit integers.
constexpr uint32_t ROOM_VIEW_VISIBLE = 0;
constexpr uint32_t ROOM_VIEW_RECT = 4;        // eight words
// A view or port is at most this many pixels wide or high.
constexpr int32_t ROOM_VIEW_SIZE_LIMIT = 16384;
constexpr uint32_t ROOM_VIEW_HBORDER = 36;
constexpr uint32_t ROOM_VIEW_VBORDER = 40;
constexpr uint32_t ROOM_VIEW_HSPEED = 44;
constexpr uint32_t ROOM_VIEW_VSPEED = 48;
constexpr uint32_t ROOM_VIEW_OBJECT = 52;
constexpr uint32_t ROOM_VIEW_ENTRY_BYTES = 56;

// Placed instance entry.
constexpr uint32_t ROOM_INST_X = 0;           // integer
constexpr uint32_t ROOM_INST_Y = 4;           // integer
constexpr uint32_t ROOM_INST_OBJECT = 8;      // negative: skipped
constexpr uint32_t ROOM_INST_ID = 12;
constexpr uint32_t ROOM_INST_CODE = 16;       // as ROOM_CREATION_CODE
constexpr uint32_t ROOM_INST_XSCALE = 20;     // 32-bit float
constexpr uint32_t ROOM_INST_YSCALE = 24;     // 32-bit float
constexpr uint32_t ROOM_INST_COLOUR = 28;     // blend in the low 24 bits, alpha x 255 on top
constexpr uint32_t ROOM_INST_ROTATION = 32;   // degrees, 32-bit float
constexpr uint32_t ROOM_INST_ENTRY_BYTES = 36;

// Tile entry: x, y, background, source left, top, width, height, depth and
// tile id as integers, then the scales as floats and the colour.
constexpr uint32_t ROOM_TILE_X = 0;
constexpr uint32_t ROOM_TILE_Y = 4;
constexpr uint32_t ROOM_TILE_BACKGROUND = 8;
constexpr uint32_t ROOM_TILE_LEFT = 12;
constexpr uint32_t ROOM_TILE_TOP = 16;
constexpr uint32_t ROOM_TILE_WIDTH = 20;
constexpr uint32_t ROOM_TILE_HEIGHT = 24;
constexpr uint32_t ROOM_TILE_DEPTH = 28;
constexpr uint32_t ROOM_TILE_ID = 32;
constexpr uint32_t ROOM_TILE_XSCALE = 36;
constexpr uint32_t ROOM_TILE_YSCALE = 40;
constexpr uint32_t ROOM_TILE_COLOUR = 44;
constexpr uint32_t ROOM_TILE_ENTRY_BYTES = 48;
