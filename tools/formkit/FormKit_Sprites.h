// Writers of the texture-page entries (TPAG) and the sprites (SPRT).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sprite/Sprite_Layout.h"

class CFormBuilder;
struct FormLabel;

// Writes TPAG: the list, then the entries. The labels of the entries, in
// order, for the sprites (and backgrounds and fonts) that draw from them.
std::vector<FormLabel> FormKit_WriteTPAG(CFormBuilder& builder, const std::vector<TexturePageEntry>& entries);

struct FormSprite {
    bool present = true; // false: the list entry is 0
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    bool precise = true;
    int32_t xorigin = 0, yorigin = 0;
    std::vector<FormLabel> frames; // page entries; a null label is written as 0
    // Each mask one byte a pixel (non-zero solid), width x height, row-major;
    // stored one bit a pixel.
    std::vector<std::vector<uint8_t>> masks;
};

// Writes SPRT; a mask of the wrong size is a FormKitError.
void FormKit_WriteSPRT(CFormBuilder& builder, const std::vector<FormSprite>& sprites);
