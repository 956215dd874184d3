// Bounds-checked reads of the loaded data container: offsets count from the
// container's first byte, 0 means none, and nothing outside it is touched.
#pragma once

#include <cstdint>

struct ContainerView {
    const uint8_t* base = nullptr;
    uint32_t size = 0;

    bool Contains(uint32_t offset, uint32_t length) const {
        return offset <= size && length <= size - offset;
    }
    // Little-endian 32-bit word at offset.
    bool ReadU32(uint32_t offset, uint32_t* out) const {
        if (!Contains(offset, 4)) return false;
        const uint8_t* p = base + offset;
        *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return true;
    }
    bool ReadI32(uint32_t offset, int32_t* out) const {
        uint32_t u;
        if (!ReadU32(offset, &u)) return false;
        *out = static_cast<int32_t>(u);
        return true;
    }
    // The text of a string field: it starts at offset, has its length in the
    // word before it and a NUL right after that many bytes, all inside the
    // container. Null when the offset is 0 or the text does not lie inside.
    const char* String(uint32_t offset) const {
        if (offset < 4 || offset > size) return nullptr;
        const uint8_t* p = base + offset - 4;
        uint32_t length = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (length >= size - offset || base[offset + length] != 0) return nullptr;
        return reinterpret_cast<const char*>(base + offset);
    }
};
