// The container layout of backgrounds (BGND), as both the engine's reader
// and the container writer see it. Header-only.
#pragma once

#include <cstdint>

// Offsets from a background record's first byte; every field 32-bit.
constexpr uint32_t BGND_NAME = 0; // string
constexpr uint32_t BGND_TRANSPARENT = 4;
constexpr uint32_t BGND_SMOOTH = 8;
constexpr uint32_t BGND_PRELOAD = 12;
constexpr uint32_t BGND_PAGE_ENTRY = 16; // texture-page entry offset, 0 for none
constexpr uint32_t BGND_RECORD_BYTES = 20;
