/*
 * Turns UTF-8 text into lines of 16-bit characters and measures or draws them with the font in
 * use. Each measuring or drawing call looks the font up again, splits the text into a local
 * TextLines and works through it line by line; no split is kept between calls. The font id and
 * both alignments are file-wide state set beforehand, and the alignments affect drawing only. The
 * script builtins further down convert their arguments and end in the same Text_ functions.
 */
#include "graphics/Text_Draw.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/Common.h"
#include "code/Code_Direct.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "font/CFontKL.h"
#include "font/Font_Main.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_UTF8.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Texture.h"

namespace {

// A width limit from here up counts as no limit, the same as a negative one.
constexpr int32_t kNoWrap = 10000000;
constexpr float kPi = 3.1415927f;
constexpr char16_t kReturn = 13, kFeed = 10, kBlank = 32;

// Only an id is kept: the font can cease to exist later, so Text_FontInUse checks it on each call.
int32_t s_font = -1;
int32_t s_halign = 0, s_valign = 0;
// Owned here and made on first need, together with the texture it is set up with.
CFontKL* s_default = nullptr;
int32_t s_defaultTexture = -1;

// The cut of one wrapped line starting at start, or -1 when splitting ends;
// *skip is set when no line is appended and the next start is given.
int32_t WrapCut(const std::vector<char16_t>& t, int32_t start, int32_t n, int32_t width, CFontKL* font, bool* skip) {
    *skip = false;
    int32_t i = start;
    while (i < n && t[i] == kBlank) ++i;
    // Only blanks are left, and they make no line. Otherwise i stays past the leading blanks: they
    // remain in the line, but the sum leaves them out.
    if (i == n) return -1;
    // With glyphs 10 wide and a width of 35, "aa bbb" reaches 40 after index 3, so i comes back to
    // 3. The blank at 2 becomes the cut and "bbb" starts the next line at 3.
    int32_t sum = 0;
    for (;;) {
        if (sum >= width || t[i] == kReturn) break;
        sum += font->GlyphAdvance(t[i]);
        if (++i == n) break;
    }
    // After an overshoot i returns to the glyph that did not fit; after an exact fit it already
    // stands on the first one beyond.
    if (sum > width) --i;
    if (i < n && t[i] == kReturn) return i;
    // No glyph was taken: the first is wider than the whole width, or the width is 0. Ending here
    // keeps the caller from looping without progress.
    if (i == start) return -1;
    // Backs up over blanks so the line ends with its last word. Reaching start means only blanks
    // lie before the cut; the caller then moves start on by one and tries again.
    auto endOfWords = [&](int32_t at) {
        while (at > start && t[at - 1] == kBlank) --at;
        if (at == start) *skip = true;
        return at;
    };
    if (i == n || t[i] == kBlank) return endOfWords(i);
    // The width ran out inside a word, so the cut falls back to the nearest blank before it.
    for (int32_t k = i - 1; k > start; --k) {
        if (t[k] == kBlank) return endOfWords(k);
    }
    // A word wider than the width is a line of its own.
    i = start;
    while (i < n && t[i] != kBlank) ++i;
    // start is itself a blank before a word that is too wide. Dropping it lets the next try begin
    // at the word.
    if (i == start) *skip = true;
    return i;
}

// Lines of a text with the font in use and the separation (line height below 0).
CFontKL* Prepare(const char* text, int32_t maxWidth, int32_t* separation, TextLines* lines) {
    CFontKL* font = Text_FontInUse();
    Text_SplitLines(text, maxWidth, font, lines);
    if (*separation < 0) *separation = font->TextHeight(nullptr);
    return font;
}

int32_t LineOffset(int32_t width) {
    if (s_halign == 1) return -(width / 2);
    if (s_halign == 2) return -width;
    return 0;
}

} // namespace

void Text_Init() {
    Text_FreeDefaultFont();
    s_font = -1;
    s_halign = s_valign = 0;
}

// An id that does not exist is stored as -1, and the default font is built at once instead of at
// the first use.
void Text_SetFont(int32_t font) {
    if (Font_Exists(font)) {
        s_font = font;
        return;
    }
    Text_CreateDefaultFont();
    s_font = -1;
}

int32_t Text_GetFont() { return s_font; }
// Values outside 0 to 2 become 0. The drawing position is the left end of each line for 0, its
// middle for 1 and its right end for 2.
void Text_SetHAlign(int32_t value) { s_halign = value >= 0 && value <= 2 ? value : 0; }
// The same rule vertically: the position is the top, middle or bottom of the whole block of lines.
void Text_SetVAlign(int32_t value) { s_valign = value >= 0 && value <= 2 ? value : 0; }
int32_t Text_GetHAlign() { return s_halign; }
int32_t Text_GetVAlign() { return s_valign; }

// Does nothing when the font exists, so callers need not test first. The texture is made before
// the font because InitDebugFont takes its index.
void Text_CreateDefaultFont() {
    if (s_default != nullptr) return;
    DeviceTexture* texture = Texture_CreateFromEmbedded(TEXT_DEFAULT_IMAGE);
    s_defaultTexture = Texture_AddDeviceTexture(texture, 256, 128);
    s_default = new CFontKL();
    s_default->InitDebugFont(Text_DefaultFontCells(), TEXT_DEFAULT_FIRST, TEXT_DEFAULT_LAST, s_defaultTexture);
}

// A default font pointer obtained from Text_FontInUse is no longer valid after this.
void Text_FreeDefaultFont() {
    delete s_default;
    s_default = nullptr;
    if (s_defaultTexture >= 0) Texture_Free(s_defaultTexture);
    s_defaultTexture = -1;
}

CFontKL* Text_FontInUse() {
    if (CFontKL* font = Font_Exists(s_font) ? Font_Get(s_font) : nullptr) return font;
    Text_CreateDefaultFont();
    return s_default;
}

void Text_SplitLines(const char* utf8, int32_t maxWidth, CFontKL* font, TextLines* lines) {
    lines->Clear();
    if (utf8 == nullptr) return;
    // Text_HashToNewline works in place, so it gets a copy and the caller's string stays as it
    // was. Its result is used as the number of characters to decode.
    std::string copy(utf8);
    int32_t n = Text_HashToNewline(copy.data());
    // One element more than the text, so a cut at n, the end of the last line, has room for its 0.
    lines->text.resize(static_cast<size_t>(n) + 1);
    const char* cursor = copy.c_str();
    for (int32_t i = 0; i < n; ++i) lines->text[static_cast<size_t>(i)] = UTF8_DecodeChar(&cursor);
    lines->text[static_cast<size_t>(n)] = 0;
    std::vector<char16_t>& t = lines->text;
    bool wrap = maxWidth >= 0 && maxWidth < kNoWrap;
    int32_t start = 0;
    // The character at the cut is given up to the terminator, hence the next start at cut + 1.
    // Unwrapped, "a\r\rb" gives starts 0, 2 and 3 with an empty middle line; a break at the very
    // end adds no line after it.
    while (start < n) {
        int32_t cut;
        if (!wrap) {
            // Without wrapping, 13 and 10 both end a line; WrapCut tests for 13 alone.
            cut = start;
            while (cut < n && t[cut] != kReturn && t[cut] != kFeed) ++cut;
        } else {
            bool skip;
            cut = WrapCut(t, start, n, maxWidth, font, &skip);
            // The rest of the text is dropped here.
            if (cut < 0) break;
            if (skip) {
                start = cut + 1;
                continue;
            }
        }
        lines->starts.push_back(start);
        t[static_cast<size_t>(cut)] = 0;
        start = cut + 1;
    }
}

// The separation plays no part in a width. The result is the widest line but at least 1, so empty
// text measures 1.
int32_t Text_StringWidth(const char* text, int32_t, int32_t maxWidth) {
    CFontKL* font = Text_FontInUse();
    TextLines lines;
    Text_SplitLines(text, maxWidth, font, &lines);
    int32_t width = 1;
    for (int32_t i = 0; i < lines.Count(); ++i) width = std::max(width, font->TextWidth(lines.Line(i)));
    return width;
}

// The last line counts with the font's height and the earlier ones with the separation: height 16,
// separation 20 and 3 lines give 16 + 40 = 56. A text without lines gives 1.
int32_t Text_StringHeight(const char* text, int32_t separation, int32_t maxWidth) {
    CFontKL* font = Text_FontInUse();
    TextLines lines;
    Text_SplitLines(text, maxWidth, font, &lines);
    int32_t height = font->TextHeight(nullptr);
    if (separation < 0) separation = height;
    if (lines.Count() == 0) return 1;
    return height + separation * (lines.Count() - 1);
}

namespace {

// Every text drawing call is marked in the profiled frame.
class TextMarker {
public:
    // Both hooks must be present before a marker is opened, so a begin is not left without its
    // end. m_open tells the destructor whether there is one to close.
    TextMarker() {
        if (g_GraphicsHooks.profilerBeginMarker == nullptr || g_GraphicsHooks.profilerEndMarker == nullptr) return;
        g_GraphicsHooks.profilerBeginMarker(0x00ffff00u, "Text");
        m_open = true;
    }
    ~TextMarker() {
        if (m_open) g_GraphicsHooks.profilerEndMarker();
    }
    // A copy would close the same marker a second time.
    TextMarker(const TextMarker&) = delete;
    TextMarker& operator=(const TextMarker&) = delete;

private:
    bool m_open = false;
};

} // namespace

// Plain and gradient drawing share the layout; colours null: the drawing colour.
static void DrawLines(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                      const uint32_t* colours, float alpha) {
    TextMarker marker;
    TextLines lines;
    CFontKL* font = Prepare(text, maxWidth, &separation, &lines);
    int32_t count = lines.Count();
    // The block counts the separation once for each line, the last included, unlike
    // Text_StringHeight. The half is an integer division: 3 lines at 15 give 45 / 2 = 22.
    if (s_valign == 1) y -= static_cast<float>(separation * count / 2);
    else if (s_valign == 2) y -= static_cast<float>(separation * count);
    for (int32_t i = 0; i < count; ++i) {
        const char16_t* line = lines.Line(i);
        // An empty line draws nothing but still moves y on.
        if (line[0] != 0) {
            float at = x + static_cast<float>(LineOffset(font->TextWidth(line)));
            // The alpha argument belongs to the gradient; plain drawing takes colour and alpha
            // from the current drawing state.
            if (colours == nullptr) font->DrawText(at, y, line, Draw_GetColour(), Draw_GetAlpha());
            else font->DrawTextColour(at, y, line, colours[0], colours[1], colours[2], colours[3], alpha);
        }
        y += static_cast<float>(separation);
    }
}

static void DrawLinesTransformed(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                                 float xscale, float yscale, float angle, const uint32_t* colours, float alpha) {
    TextMarker marker;
    TextLines lines;
    CFontKL* font = Prepare(text, maxWidth, &separation, &lines);
    int32_t count = lines.Count();
    float theta = angle * kPi / 180.0f, s = std::sin(theta), c = std::cos(theta);
    // The step to the next line is the downward direction, turned by the angle and scaled. At
    // angle 0 it is (0, separation * yscale); at 90 it is nearly (separation * yscale, 0), so
    // later lines lie to the right.
    float stepX = s * yscale * static_cast<float>(separation), stepY = c * yscale * static_cast<float>(separation);
    // Alignment moves the origin back along the turned step, not straight up, so the block rotates
    // about the given position.
    if (s_valign == 1) {
        x -= static_cast<float>(count) * stepX * 0.5f;
        y -= static_cast<float>(count) * stepY * 0.5f;
    } else if (s_valign == 2) {
        x -= static_cast<float>(count) * stepX;
        y -= static_cast<float>(count) * stepY;
    }
    for (int32_t i = 0; i < count; ++i) {
        const char16_t* line = lines.Line(i);
        if (line[0] != 0) {
            float width = static_cast<float>(font->TextWidth(line)), w = 0.0f;
            if (s_halign == 1) w = -(width * xscale * 0.5f);
            else if (s_halign == 2) w = -(width * xscale);
            float px = x + c * w, py = y - s * w;
            if (colours == nullptr) {
                font->DrawTextTransformed(px, py, line, xscale, yscale, angle, Draw_GetColour(), Draw_GetAlpha());
            } else {
                font->DrawTextTransformedColour(px, py, line, xscale, yscale, angle, colours[0], colours[1],
                                                colours[2], colours[3], alpha);
            }
        }
        x += stepX;
        y += stepY;
    }
}

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t maxWidth) {
    DrawLines(x, y, text, separation, maxWidth, nullptr, 0.0f);
}

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t maxWidth, float xscale,
                          float yscale, float angle) {
    DrawLinesTransformed(x, y, text, separation, maxWidth, xscale, yscale, angle, nullptr, 0.0f);
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t maxWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    DrawLines(x, y, text, separation, maxWidth, colours, alpha);
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    DrawLinesTransformed(x, y, text, separation, maxWidth, xscale, yscale, angle, colours, alpha);
}

// A capacity of 0 or less leaves out untouched; otherwise snprintf cuts the text to fit and
// terminates it.
void Value_ToDrawText(const Value* value, int32_t capacity, char* out) {
    if (capacity <= 0) return;
    if (value->IsString()) {
        std::snprintf(out, static_cast<size_t>(capacity), "%s", value->Str() != nullptr ? value->Str() : "");
        return;
    }
    // Narrowing comes before the whole-number test, so 16777217 shows as 16777216 and 3.00000001
    // as 3.
    auto x = static_cast<float>(value->real);
    float n = std::nearbyint(x);
    // The bound keeps the cast within int32_t. Infinity, NaN and whole numbers of 2^31 or more in
    // size take the "%.2f" form.
    if (x == n && std::fabs(n) < 2147483648.0f) std::snprintf(out, static_cast<size_t>(capacity), "%d", static_cast<int32_t>(n));
    else std::snprintf(out, static_cast<size_t>(capacity), "%.2f", static_cast<double>(x));
}

// ---------------------------------------------------------------- builtins

void Direct_DrawSetFont(int32_t font) { Text_SetFont(font); }
void Direct_DrawSetHalign(int32_t align) { Text_SetHAlign(align); }
void Direct_DrawSetValign(int32_t align) { Text_SetVAlign(align); }

using namespace math_detail;

namespace {

#define TEXT_BUILTIN(name)                                                                                   \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

constexpr int32_t kShownSize = 1024;

float F(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(RealArg(argc, args, i)); }
int32_t I(int32_t argc, const Value* args, int32_t i) { return RoundArg(static_cast<float>(RealArg(argc, args, i))); }
uint32_t C(int32_t argc, const Value* args, int32_t i) { return static_cast<uint32_t>(RoundArg(RealArg(argc, args, i))); }

// A text argument to draw: a string as it is, anything else as it is shown.
struct Shown {
    char buffer[kShownSize];
    // Points into the value's own string or into buffer, so it is good only while the argument and
    // this object live. The builtins use a temporary, which lasts until the drawing call returns;
    // a copied Shown would still point into the first one's buffer.
    const char* text;
    Shown(int32_t argc, const Value* args, int32_t i) {
        const Value& v = Arg(argc, args, i);
        if (v.IsString()) {
            // This may be null, which Text_SplitLines turns into no lines.
            text = v.Str();
        } else {
            Value_ToDrawText(&v, kShownSize, buffer);
            text = buffer;
        }
    }
};
// Measuring takes strings only; anything else measures as the empty text.
const char* Measured(int32_t argc, const Value* args) {
    const char* t = TextOf(Arg(argc, args, 0));
    return t != nullptr ? t : "";
}

TEXT_BUILTIN(F_DrawSetFont) { Text_SetFont(I(argc, args, 0)); }
TEXT_BUILTIN(F_DrawSetHalign) { Text_SetHAlign(I(argc, args, 0)); }
TEXT_BUILTIN(F_DrawSetValign) { Text_SetVAlign(I(argc, args, 0)); }
TEXT_BUILTIN(F_StringWidth) { SetReal(result, Text_StringWidth(Measured(argc, args), -1, -1)); }
TEXT_BUILTIN(F_StringHeight) { SetReal(result, Text_StringHeight(Measured(argc, args), -1, -1)); }
TEXT_BUILTIN(F_StringWidthExt) {
    SetReal(result, Text_StringWidth(Measured(argc, args), I(argc, args, 1), I(argc, args, 2)));
}
TEXT_BUILTIN(F_StringHeightExt) {
    SetReal(result, Text_StringHeight(Measured(argc, args), I(argc, args, 1), I(argc, args, 2)));
}
// Separation -1 takes the font's line height, and width -1 turns wrapping off.
TEXT_BUILTIN(F_DrawText) { Text_Draw(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, -1, -1); }
TEXT_BUILTIN(F_DrawTextExt) {
    Text_Draw(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, I(argc, args, 3), I(argc, args, 4));
}
TEXT_BUILTIN(F_DrawTextTransformed) {
    Text_DrawTransformed(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, -1, -1, F(argc, args, 3),
                         F(argc, args, 4), F(argc, args, 5));
}
// The ext forms take separation and width right after the text, which moves the later arguments up
// by two.
TEXT_BUILTIN(F_DrawTextExtTransformed) {
    Text_DrawTransformed(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, I(argc, args, 3),
                         I(argc, args, 4), F(argc, args, 5), F(argc, args, 6), F(argc, args, 7));
}
TEXT_BUILTIN(F_DrawTextColour) {
    Text_DrawColour(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, -1, -1, C(argc, args, 3),
                    C(argc, args, 4), C(argc, args, 5), C(argc, args, 6), F(argc, args, 7));
}
TEXT_BUILTIN(F_DrawTextTransformedColour) {
    Text_DrawTransformedColour(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, -1, -1,
                               F(argc, args, 3), F(argc, args, 4), F(argc, args, 5), C(argc, args, 6),
                               C(argc, args, 7), C(argc, args, 8), C(argc, args, 9), F(argc, args, 10));
}
TEXT_BUILTIN(F_DrawTextExtColour) {
    Text_DrawColour(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, I(argc, args, 3),
                    I(argc, args, 4), C(argc, args, 5), C(argc, args, 6), C(argc, args, 7), C(argc, args, 8),
                    F(argc, args, 9));
}
TEXT_BUILTIN(F_DrawTextExtTransformedColour) {
    Text_DrawTransformedColour(F(argc, args, 0), F(argc, args, 1), Shown(argc, args, 2).text, I(argc, args, 3),
                               I(argc, args, 4), F(argc, args, 5), F(argc, args, 6), F(argc, args, 7),
                               C(argc, args, 8), C(argc, args, 9), C(argc, args, 10), C(argc, args, 11),
                               F(argc, args, 12));
}

} // namespace

// The count beside each name is one more than the highest argument index its builtin reads, such
// as 13 for indices 0 to 12; change both together. The two spellings of colour share one function.
void Text_RegisterFunctions() {
    Code_Function_Add("draw_set_font", F_DrawSetFont, 1);
    Code_Function_Add("draw_set_halign", F_DrawSetHalign, 1);
    Code_Function_Add("draw_set_valign", F_DrawSetValign, 1);
    Code_Function_Add("string_width", F_StringWidth, 1);
    Code_Function_Add("string_height", F_StringHeight, 1);
    Code_Function_Add("string_width_ext", F_StringWidthExt, 3);
    Code_Function_Add("string_height_ext", F_StringHeightExt, 3);
    Code_Function_Add("draw_text", F_DrawText, 3);
    Code_Function_Add("draw_text_ext", F_DrawTextExt, 5);
    Code_Function_Add("draw_text_transformed", F_DrawTextTransformed, 6);
    Code_Function_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8);
    Code_Function_Add("draw_text_colour", F_DrawTextColour, 8);
    Code_Function_Add("draw_text_color", F_DrawTextColour, 8);
    Code_Function_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11);
    Code_Function_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11);
    Code_Function_Add("draw_text_ext_colour", F_DrawTextExtColour, 10);
    Code_Function_Add("draw_text_ext_color", F_DrawTextExtColour, 10);
    Code_Function_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13);
    Code_Function_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13);
}
