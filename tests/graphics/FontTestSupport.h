// A font for drawing tests whose every glyph is 6 x 10 pixels from the top
// left of the page, so text widths are easy to count.
#pragma once

#include <cstdint>

#include "font/Font_Main.h"
#include "graphics/Text_Draw.h"

namespace drawtest {

// Makes the font on page and sets it as the drawing font; its index.
inline int32_t UseBoxFont(int32_t page) {
    // The font keeps the cells: they outlive the call.
    static uint8_t cells[(TEXT_DEFAULT_LAST - TEXT_DEFAULT_FIRST + 1) * 4];
    for (size_t i = 0; i < sizeof cells; i += 4) cells[i] = 0, cells[i + 1] = 0, cells[i + 2] = 6, cells[i + 3] = 10;
    int32_t font = g_Fonts.Add(FONT_NEW_PREFIX, [&](CFontKL* f) {
        f->InitDebugFont(cells, TEXT_DEFAULT_FIRST, TEXT_DEFAULT_LAST, page);
        return true;
    });
    Text_SetFont(font);
    return font;
}

} // namespace drawtest
