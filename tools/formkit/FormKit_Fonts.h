// Writer of the fonts (FONT), and glyph pages rasterised from a TrueType
// file at build time, so a container's fonts need no drawn art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormKit.h"

struct FormFontGlyph {
    uint16_t character = 0;
    int16_t x = 0, y = 0, width = 0, height = 0; // on the page entry's rectangle
    int16_t shift = 0, offset = 0;
};

struct FormFont {
    bool present = true; // false: the list entry is 0
    std::string name, face;
    int32_t size = 12;
    bool bold = false, italic = false;
    int32_t first = 32, last = 127;
    int32_t charset = 0;   // written only when not 0
    int32_t antialias = 0; // written as antialias + 1
    FormLabel entry;       // the glyph page's entry
    float scaleX = 1.0f, scaleY = 1.0f;
    std::vector<FormFontGlyph> glyphs;
};

// Writes FONT: the list, the records, then the code table (up to 256 codes).
void FormKit_WriteFONT(CFormBuilder& builder, const std::vector<FormFont>& fonts, const std::vector<uint16_t>& codes);

// Characters first..last of a TrueType file at a pixel size, each glyph a
// line high, packed row by row into a page of the given width: white pixels
// with the coverage as alpha. Throws FormKitError when the file cannot be read.
struct FormFontPage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB
    std::vector<FormFontGlyph> glyphs;
    int32_t lineHeight = 0;
};
FormFontPage FormKit_RenderFont(const std::string& fontFile, int32_t size, int32_t first, int32_t last,
                                int32_t pageWidth = 256);
