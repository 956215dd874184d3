// The text layer: line splitting and measuring over a font of fixed
// advances, alignment, the shown text of values, and the default font.
#include <cstring>

#include "DrawTestSupport.h"
#include "FormKit.h"
#include "FormKit_Fonts.h"
#include "FormKit_Sprites.h"
#include "font/Font_Main.h"
#include "graphics/Text_Draw.h"

using namespace drawtest;

namespace {

// Checks text results against sums done by hand, which stay easy because these two numbers give
// the advance and height of every glyph in the fixture's font. The fixture sets up fonts, then
// text settings, then a page and the font itself, and leaves that font selected. A test then
// either asks for lines and sizes, or draws and collects the recorded shapes, where six vertices
// make one glyph. Font and text settings are global, so tests that need other glyphs register a
// second font and select it. The last test uses no fixture and looks at the default font's image
// alone.
constexpr int32_t kAdvance = 6, kHeight = 10;

class Text : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        Font_Init();
        Text_Init();
        page = Page(256, 128);
        static uint8_t cells[(TEXT_DEFAULT_LAST - TEXT_DEFAULT_FIRST + 1) * 4];
        for (size_t i = 0; i < sizeof cells; i += 4) {
            // Four bytes describe a glyph: x, y, width, height. The modulus keeps x at 196 or
            // less, so a 6-wide cell ends by 202, inside the 256-wide page.
            cells[i] = uint8_t(i % 200), cells[i + 1] = 0, cells[i + 2] = kAdvance, cells[i + 3] = kHeight;
        }
        int32_t texture = page;
        font = g_Fonts.Add(FONT_NEW_PREFIX, [&](CFontKL* f) {
            f->InitDebugFont(cells, TEXT_DEFAULT_FIRST, TEXT_DEFAULT_LAST, texture);
            return true;
        });
        Text_SetFont(font);
    }
    void TearDown() override {
        Text_Init();
        Font_End();
        DrawFixture::TearDown();
    }
    // Splits with the font in use and copies each line into a string of its own, so the result
    // outlives the local TextLines.
    std::vector<std::u16string> Split(const char* text, int32_t width) {
        TextLines lines;
        Text_SplitLines(text, width, Text_FontInUse(), &lines);
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < lines.Count(); ++i) out.emplace_back(lines.Line(i));
        return out;
    }
    int32_t page = -1, font = -1;
};

// At width -1, '#', '\r' and '\n' each break, so "\r\n" leaves an empty line between; with a width
// of 100 the '\n' stays in the line. A trailing '#' adds no line, and width 0 gives none. "ab cd"
// is 5 * 6 = 30 and just fits 30, while a 48-wide word is kept whole. A wrap swallows one space,
// so the second space of "ab  cd" opens the next line.
TEST_F(Text, SplitTable) {
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"a#b", -1, {u"a", u"b"}},
        {"a\\#b", -1, {u"a#b"}},
        {"", -1, {}},
        {"a\r\nb", -1, {u"a", u"", u"b"}},
        {"a\nb", -1, {u"a", u"b"}},
        {"a\nb", 100, {u"a\nb"}},
        {"ab#", -1, {u"ab"}},
        {"ab cd", 0, {}},
        {"ab cd ef", 30, {u"ab cd", u"ef"}},
        {"abcdefgh ij", 30, {u"abcdefgh", u"ij"}},
        {"ab  cd", 18, {u"ab", u" cd"}},
        {"ab#cd ef", 24, {u"ab", u"cd", u"ef"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text << " / " << c.width;
}

// The width is that of the widest line. A separation of -1 steps by the font height, giving 3 * 10
// = 30 for three lines; a separation of 4 gives 4 + 10 = 14 for two, the last line counting at
// full height. Empty text measures 1 by 1, not 0.
TEST_F(Text, MeasureTable) {
    struct Case {
        const char* text;
        int32_t separation, width;
        int32_t measuredWidth, measuredHeight;
    } cases[] = {
        {"", -1, -1, 1, 1},
        {"abc", -1, -1, 18, kHeight},
        {"a#bcd#c", -1, -1, 18, 3 * kHeight},
        {"a#b", 4, -1, 6, kHeight + 4},
        {"abcdefgh ij", -1, 30, 48, 2 * kHeight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text_StringWidth(c.text, c.separation, c.width), c.measuredWidth) << c.text;
        EXPECT_EQ(Text_StringHeight(c.text, c.separation, c.width), c.measuredHeight) << c.text;
    }
    // Non-strings measure as the empty text.
    EXPECT_EQ(Call("string_width", {12345}), 1.0);
    EXPECT_EQ(Call("string_height", {12345}), 1.0);
}

// Vertical alignment works on the whole block, line count times separation, and horizontal
// alignment on the width of the line: "abc" is 18 wide, so it moves left by 9 or 18.
TEST_F(Text, AlignmentsPlaceTheLines) {
    struct Case {
        int32_t halign, valign;
        float x, y; // of the first glyph's top-left corner, with the texel offset
    } cases[] = {
        {0, 0, 100 - 0.5f, 50 - 0.5f},
        {1, 0, 100 - 9 - 0.5f, 50 - 0.5f},  // width 18 / 2
        {2, 0, 100 - 18 - 0.5f, 50 - 0.5f},
        {0, 1, 100 - 0.5f, 50 - 22 - 0.5f}, // 3 lines of 15: 45 / 2 in integers
        {0, 2, 100 - 0.5f, 50 - 45 - 0.5f},
    };
    for (const Case& c : cases) {
        Text_SetHAlign(c.halign);
        Text_SetVAlign(c.valign);
        Text_Draw(100, 50, "abc#d#e", 15, -1);
        auto shapes = Drawn();
        ASSERT_EQ(shapes.size(), 1u);
        // Five glyphs at six vertices each; the '#' marks produce none. Vertex 18 is therefore the
        // first of the fourth glyph, "d".
        ASSERT_EQ(shapes[0].v.size(), 5u * 6u);
        EXPECT_EQ(shapes[0].v[0].x, c.x) << c.halign << c.valign;
        EXPECT_EQ(shapes[0].v[0].y, c.y) << c.halign << c.valign;
        EXPECT_EQ(shapes[0].v[18].y, c.y + 15) << c.halign << c.valign; // the second line
    }
    // A value outside the three alignments is not kept.
    Text_SetHAlign(7);
    EXPECT_EQ(Text_GetHAlign(), 0);
}

// Centring an odd width drops the half: 5 wide moves left by 2, so the glyph starts at 97.5 rather
// than 97.
TEST_F(Text, CentredOddWidthStartsHalfLess) {
    Text_SetHAlign(1);
    Text_Draw(100, 0, "abc", -1, -1); // 18 wide: 9; and a 5-wide glyph line
    // Takes the first text's shapes away, so that the later call finds a single shape.
    Drawn();
    static uint8_t cells[(TEXT_DEFAULT_LAST - TEXT_DEFAULT_FIRST + 1) * 4];
    for (size_t i = 0; i < sizeof cells; i += 4) cells[i + 2] = 5, cells[i + 3] = 5;
    int32_t texture = page;
    int32_t odd = g_Fonts.Add(FONT_NEW_PREFIX, [&](CFontKL* f) {
        f->InitDebugFont(cells, TEXT_DEFAULT_FIRST, TEXT_DEFAULT_LAST, texture);
        return true;
    });
    Text_SetFont(odd);
    Text_Draw(100, 0, "a", -1, -1);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].v[0].x, 100 - 2 - 0.5f); // (5 - 1) / 2
}

// The engine colour has red in its low byte and the vertex colour has it in bits 16 to 23, so
// 0x0000FF becomes 0xFF0000. Alpha 0.5 is 127.5, cut to 0x7F.
TEST_F(Text, ColourAndScaleOfAContainerStyleFont) {
    Draw_SetColour(0x0000FF);
    Draw_SetAlpha(0.5f);
    Text_Draw(10, 20, "ab", -1, -1);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].v[0].colour, 0x7FFF0000u);
    EXPECT_EQ(shapes[0].v[6].x, 10 + kAdvance - 0.5f);
    // Unrotated under the threshold; scaled advances.
    Text_DrawTransformed(10, 20, "ab", -1, -1, 2, 1, 0.0005f);
    shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].v[0].y, 20 - 0.5f);
    EXPECT_EQ(shapes[0].v[6].x, 10 + 2 * kAdvance - 0.5f);
    // The right edge of the first glyph lies at 22.5, one unit past the left edge of the second at
    // 21.5, because the half-unit offset is added on this side.
    EXPECT_EQ(shapes[0].v[1].x, 10 + 2 * kAdvance + 0.5f);
}

// Colours blend by position along the line. The second glyph starts at 6 of 12, half way from
// black to red, and its right edge at 12 of 12 takes the second colour in full.
TEST_F(Text, GradientColoursFollowTheLine) {
    Text_DrawColour(0, 0, "ab", -1, -1, 0x000000, 0x0000FF, 0x0000FF, 0x000000, 1.0f);
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0].v.size(), 12u);
    EXPECT_EQ(shapes[0].v[0].colour, 0xFF000000u);
    EXPECT_EQ(shapes[0].v[6].colour, 0xFF800000u); // half-way: 127.5 to even
    EXPECT_EQ(shapes[0].v[7].colour, 0xFFFF0000u);
}

// With no advance the line is 0 wide, so a position along it cannot be turned into a fraction.
// Colours 2 and 3 must then not show up at all.
TEST_F(Text, GradientOverALineOfNoWidthTakesTheFirstColours) {
    // A container font whose glyphs do not advance.
    CFormBuilder builder;
    std::vector<FormLabel> entries = FormKit_WriteTPAG(builder, {{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, 0}});
    FormFont font;
    font.name = "fnt_still";
    font.entry = entries[0];
    font.glyphs = {{'a', 0, 0, 6, kHeight, 0, 0}, {'b', 8, 0, 6, kHeight, 0, 0}};
    FormKit_WriteFONT(builder, {font}, {});
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("FONT");
    // The chunk length is stored little-endian in the four bytes before the payload. Reading its
    // low two is enough while the chunk stays under 65,536 bytes.
    uint32_t size = uint32_t(bytes[payload - 4]) | uint32_t(bytes[payload - 3]) << 8;
    ASSERT_TRUE(Font_Load(ContainerView{bytes.data(), uint32_t(bytes.size())}, payload, size));
    TPE_SetPageTextures(1, &page);
    Text_SetFont(Font_Find("fnt_still"));
    // Guards the test's meaning: with no valid font selected, drawing would fall back to the
    // default font, whose glyphs do advance.
    ASSERT_GE(Text_GetFont(), 0);
    Text_DrawColour(0, 0, "ab", -1, -1, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1.0f);
    auto shapes = Drawn();
    ASSERT_FALSE(shapes.empty());
    for (const Shape& s : shapes) {
        for (const Vertex2D& v : s.v) {
            // Alpha is masked off. Colour 3, 0xFF0000 in engine order, would come out as 0x0000FF
            // here, so it cannot be mistaken for colour 1.
            uint32_t c = v.colour & 0xFFFFFF;
            EXPECT_TRUE(c == 0xFF0000u || c == 0xFFFFFFu) << std::hex << c; // colour 1 above, colour 4 below
        }
    }
}

// Whole numbers show without decimals, others with two. 1e20 is whole yet shows decimals, and its
// digits are those of the nearest single-precision value, so the number passes through a 32-bit
// float on its way.
TEST_F(Text, ShownTextOfValues) {
    struct Case {
        double real;
        const char* shown;
    } cases[] = {{2.5, "2.50"}, {3, "3"}, {0.1, "0.10"}, {-4, "-4"}, {1e20, "100000002004087734272.00"}};
    for (const Case& c : cases) {
        char out[1024];
        Value v{VALUE_REAL, nullptr, c.real};
        Value_ToDrawText(&v, sizeof out, out);
        EXPECT_STREQ(out, c.shown) << c.real;
    }
}

// An index without a font reads back as -1, while the font in use is still a real one, so callers
// that draw or measure get a usable pointer.
TEST_F(Text, AMissingFontFallsBackToTheDefaultFont) {
    Text_SetFont(99);
    EXPECT_EQ(Text_GetFont(), -1);
    CFontKL* def = Text_FontInUse();
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->GetName(), "debug");
    const FontGlyph* a = def->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 14);
    EXPECT_EQ(a->y, 32);
    EXPECT_EQ(a->width, 11);
    EXPECT_EQ(def->FindGlyph('a')->height, 14);
    EXPECT_EQ(def->FindGlyph(' ')->shift, 7);
    EXPECT_EQ(Call("string_width", {0}), 1.0);
    // Drawing turns the number into "42", two glyphs and twelve vertices, whereas string_width
    // above treats a number as empty text.
    Call("draw_text", {0, 0, 42});
    auto shapes = Drawn();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].v.size(), 12u);
}

TEST(DefaultFontImage, EveryCellLiesOnTheImageAndHoldsItsGlyph) {
    std::vector<uint8_t> alpha(256 * 128);
    Text_DrawDefaultFontImage(alpha.data(), 256, 128);
    const uint8_t* cells = Text_DefaultFontCells();
    // The first character's cell is left out, so it may be blank; the others must have at least
    // one set pixel.
    for (int32_t c = TEXT_DEFAULT_FIRST + 1; c <= TEXT_DEFAULT_LAST; ++c) {
        const uint8_t* cell = cells + (c - TEXT_DEFAULT_FIRST) * 4;
        // These two bounds must come before the pixel loop: a failed ASSERT leaves the test, which
        // keeps the index below inside the 256 * 128 bytes.
        ASSERT_LE(cell[0] + cell[2], 256) << c;
        ASSERT_LE(cell[1] + cell[3], 128) << c;
        int32_t set = 0;
        for (int32_t y = 0; y < cell[3]; ++y) {
            for (int32_t x = 0; x < cell[2]; ++x) set += alpha[(cell[1] + y) * 256 + cell[0] + x] != 0;
        }
        EXPECT_GT(set, 0) << c;
    }
}

} // namespace
