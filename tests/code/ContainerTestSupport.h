// Builds small containers byte by byte for the loader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "code/Code_ContainerView.h"

namespace errtest {

struct ContainerBuilder {
    std::vector<uint8_t> bytes{'F', 'O', 'R', 'M', 0, 0, 0, 0};

    uint32_t Here() const { return static_cast<uint32_t>(bytes.size()); }
    // Appends a little-endian word and gives its offset.
    uint32_t U32(uint32_t v) {
        uint32_t at = Here();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return at;
    }
    // Appends a string field's text (length word first) and gives the text's offset.
    uint32_t String(const char* text) {
        U32(static_cast<uint32_t>(std::strlen(text)));
        uint32_t at = Here();
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return at;
    }
    void Patch(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    ContainerView View() const { return ContainerView{bytes.data(), static_cast<uint32_t>(bytes.size())}; }
};

} // namespace errtest
