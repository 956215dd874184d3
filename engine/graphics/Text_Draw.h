// The text layer: the current font and alignments, cutting a text into lines
// ("#" breaks, explicit breaks, word wrap at a width), measuring, and
// drawing plain, transformed and with a four-colour gradient. The font in
// use is the current font when it exists, else the built-in default font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CFontKL;
struct Value;

// The lines of one call: the whole text as 16-bit characters, each line end
// overwritten with 0, and where each line starts.
struct TextLines {
    std::vector<char16_t> text;
    std::vector<int32_t> starts;
    int32_t Count() const { return static_cast<int32_t>(starts.size()); }
    const char16_t* Line(int32_t i) const { return text.data() + starts[static_cast<size_t>(i)]; }
    void Clear() {
        text.clear();
        starts.clear();
    }
};

// The 105 cells (x, y, width, height) of characters 32..136 on the built-in
// 256 x 128 glyph image.
constexpr int32_t TEXT_DEFAULT_FIRST = 32;
constexpr int32_t TEXT_DEFAULT_LAST = 136;
constexpr int32_t TEXT_DEFAULT_IMAGE = 15;
const uint8_t* Text_DefaultFontCells();
// The glyph image's coverage, one byte a pixel.
void Text_DrawDefaultFontImage(uint8_t* alpha, int32_t width, int32_t height);

// Font -1, both alignments 0; the default font freed.
void Text_Init();
void Text_SetFont(int32_t font);
int32_t Text_GetFont();
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
void Text_CreateDefaultFont();
void Text_FreeDefaultFont();
// The font measuring and drawing use now.
CFontKL* Text_FontInUse();

// maxWidth below 0: no wrapping. A null text gives no lines.
void Text_SplitLines(const char* utf8, int32_t maxWidth, CFontKL* font, TextLines* lines);
int32_t Text_StringWidth(const char* text, int32_t separation, int32_t maxWidth);
int32_t Text_StringHeight(const char* text, int32_t separation, int32_t maxWidth);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t maxWidth);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t maxWidth, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t maxWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha);

// The text shown for a value: "%d" of a whole number, "%.2f" otherwise (as
// a 32-bit float), a string as it is.
void Value_ToDrawText(const Value* value, int32_t capacity, char* out);

// The text builtins, in their fixed order.
void Text_RegisterFunctions();
