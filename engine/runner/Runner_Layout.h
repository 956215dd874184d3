// The data container's layout as both the engine's readers and the container
// writer see it: framing, chunk tags in file order, and the field positions of
// the general settings (GEN8) and the options (OPTN). Header-only, so the
// writer uses it without the engine.
#pragma once

#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------- framing
// "FORM", the size of everything after the size word, then chunks of
// {4-byte tag, 32-bit payload size, payload}. All numbers little-endian.
constexpr uint32_t FORM_HEADER_BYTES = 8;
constexpr uint32_t CHUNK_HEADER_BYTES = 8;

// The chunks in the order a container holds them.
inline constexpr const char* CHUNK_ORDER[] = {
    "GEN8", "OPTN", "EXTN", "SOND", "SPRT", "BGND", "PATH", "SCPT", "SHDR", "FONT", "TMLN",
    "OBJT", "ROOM", "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO",
};
constexpr int32_t CHUNK_ORDER_COUNT = static_cast<int32_t>(sizeof(CHUNK_ORDER) / sizeof(CHUNK_ORDER[0]));

// Place of tag in CHUNK_ORDER, or -1.
inline int32_t Chunk_OrderIndex(const char* tag) {
    for (int32_t i = 0; i < CHUNK_ORDER_COUNT; ++i) {
        if (std::memcmp(CHUNK_ORDER[i], tag, 4) == 0) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- GEN8
// Offsets from the first payload byte. A field exists from a format version
// on, and only while it lies in front of the room order: where the room order
// of a version starts earlier, it takes the place of the fields behind it.
constexpr uint32_t GEN8_DEBUGGER_DISABLED = 0; // 8-bit
constexpr uint32_t GEN8_VERSION = 1;           // 8-bit
constexpr uint32_t GEN8_FILE_NAME = 4;         // string
constexpr uint32_t GEN8_CONFIG_NAME = 8;       // string
constexpr uint32_t GEN8_LAST_INSTANCE_ID = 12;
constexpr uint32_t GEN8_LAST_TILE_ID = 16;
constexpr uint32_t GEN8_GAME_ID = 20;
constexpr uint32_t GEN8_KEPT_WORDS = 24;       // four 32-bit words
constexpr uint32_t GEN8_GAME_NAME = 40;        // string
constexpr uint32_t GEN8_WIDTH = 60;            // version > 7
constexpr uint32_t GEN8_HEIGHT = 64;           // version > 7
constexpr uint32_t GEN8_FLAGS = 68;            // version > 7
constexpr uint32_t GEN8_DISPLAY_NAME = 100;    // string, version > 9
constexpr uint32_t GEN8_KEPT_104 = 104;        // 64-bit, version > 10
constexpr uint32_t GEN8_FEATURE_BITS = 112;    // 64-bit, version >= 12
constexpr uint32_t GEN8_STEAM_APP_ID = 120;    // version > 12
constexpr int32_t GEN8_KEPT_WORD_COUNT = 4;

// The version of this game's container.
constexpr uint8_t GEN8_CURRENT_VERSION = 13;

// Defaults of the fields a version lacks.
constexpr int32_t GEN8_DEFAULT_WIDTH = 800;
constexpr int32_t GEN8_DEFAULT_HEIGHT = 480;
// The game's width and height lie in 1 to this.
constexpr int32_t GEN8_SIZE_LIMIT = 32768;
constexpr uint32_t GEN8_DEFAULT_FLAGS = 0x0002;
constexpr uint64_t GEN8_ALL_FEATURES = ~uint64_t(0);

// Flag word bits.
constexpr uint32_t GEN8_FLAG_FULLSCREEN = 0x0001;
constexpr uint32_t GEN8_FLAG_VSYNC = 0x0002;
constexpr uint32_t GEN8_FLAG_SOFTWARE_VERTICES = 0x0004;
constexpr uint32_t GEN8_FLAG_INTERPOLATE = 0x0008;
constexpr uint32_t GEN8_FLAG_KEEP_ASPECT = 0x0010;
constexpr uint32_t GEN8_FLAG_SHOW_CURSOR = 0x0020;
constexpr uint32_t GEN8_FLAG_SIZEABLE = 0x0040;
constexpr uint32_t GEN8_FLAG_STEAM = 0x1000;
constexpr uint32_t GEN8_FLAG_ROAMING_SAVES = 0x2000;

// Feature bit that turns gamepad polling on.
constexpr uint64_t GEN8_FEATURE_GAMEPADS = 0x4;

// Where the room order's count stands; the indices follow it.
constexpr uint32_t Gen8_RoomOrderOffset(uint8_t version) {
    if (version <= 7) return 36;
    switch (version) {
    case 10: return 104;
    case 11: return 112;
    case 12: return 120;
    case 13: return 124;
    default: return 100; // 8, 9 and 14 on
    }
}

// The first version that carries the field at offset (0 for every version).
constexpr uint8_t Gen8_FieldVersion(uint32_t offset) {
    switch (offset) {
    case GEN8_WIDTH:
    case GEN8_HEIGHT:
    case GEN8_FLAGS: return 8;
    case GEN8_DISPLAY_NAME: return 10;
    case GEN8_KEPT_104: return 11;
    case GEN8_FEATURE_BITS: return 12;
    case GEN8_STEAM_APP_ID: return 13;
    default: return 0;
    }
}

// True when a container of this version holds the field of width bytes at offset.
constexpr bool Gen8_HasField(uint8_t version, uint32_t offset, uint32_t width) {
    return version >= Gen8_FieldVersion(offset) && offset + width <= Gen8_RoomOrderOffset(version);
}

// Payload bytes needed for a room order of count entries.
constexpr uint64_t Gen8_PayloadSize(uint8_t version, uint32_t roomCount) {
    return uint64_t(Gen8_RoomOrderOffset(version)) + 4 + 4 * uint64_t(roomCount);
}

// ---------------------------------------------------------------- OPTN
// 35 words, then the constant count and {name, value} string pairs.
constexpr uint32_t OPTN_FULLSCREEN = 0;
constexpr uint32_t OPTN_NEW_AUDIO = 8;
constexpr uint32_t OPTN_SHOW_CURSOR = 16;
constexpr uint32_t OPTN_WINDOW_COLOUR = 32;
constexpr uint32_t OPTN_CHANGE_DISPLAY = 36;
constexpr uint32_t OPTN_COLOUR_DEPTH = 40;
constexpr uint32_t OPTN_RESOLUTION = 44;
constexpr uint32_t OPTN_FREQUENCY = 48;
constexpr uint32_t OPTN_ALT_ENTER = 60;
constexpr uint32_t OPTN_FREEZE = 88;
constexpr uint32_t OPTN_ADDRESS = 104;         // an offset, kept
constexpr uint32_t OPTN_ERRORS_FATAL = 128;
constexpr uint32_t OPTN_MISSING_VARIABLES = 132;
constexpr uint32_t OPTN_VERSION_WORD = 136;    // read above format version 4
constexpr uint32_t OPTN_CONSTANT_COUNT = 140;
constexpr uint32_t OPTN_CONSTANTS = 144;
constexpr int32_t OPTN_WORD_COUNT = 35;
constexpr uint32_t OPTN_CONSTANT_BYTES = 8;

// The value of every word before any OPTN chunk is read (the words that are
// never read count as 0).
inline constexpr uint32_t OPTN_DEFAULT_WORDS[OPTN_WORD_COUNT] = {
    0, 0, 0, 0, 1, 100, 0, 0, 0xFFFFFF, 0,  //   0 ..  36
    0, 0, 0, 0, 0, 1, 1, 1, 1, 1,           //  40 ..  76
    1, 0, 0, 1, 0, 0, 0, 0, 255, 1,         //  80 .. 116
    0, 0, 0, 0, 0,                          // 120 .. 136
};
