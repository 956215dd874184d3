// The FONT record as the container holds it: offsets from the record's first
// byte, every field 32-bit little-endian, glyphs 7 x 16-bit.
#pragma once

#include <cstdint>

constexpr uint32_t FONT_NAME = 0;      // string: the resource name
constexpr uint32_t FONT_FACE = 4;      // string: the face name
constexpr uint32_t FONT_SIZE = 8;
constexpr uint32_t FONT_BOLD = 12;
constexpr uint32_t FONT_ITALIC = 16;
constexpr uint32_t FONT_RANGE = 20;    // first character, charset, antialias + 1
constexpr uint32_t FONT_LAST = 24;
constexpr uint32_t FONT_PAGE_ENTRY = 28;
constexpr uint32_t FONT_SCALE_X = 32;  // float
constexpr uint32_t FONT_SCALE_Y = 36;  // float
constexpr uint32_t FONT_GLYPH_COUNT = 40;
constexpr uint32_t FONT_GLYPHS = 44;   // glyph offsets
constexpr uint32_t FONT_RECORD_BYTES = 44;
constexpr uint32_t FONT_GLYPH_BYTES = 14;

// After the records: up to 256 16-bit character codes, the last bytes of the chunk.
constexpr uint32_t FONT_CODE_TABLE_BYTES = 512;
