// formkit's FONT writer and its TrueType glyph pages, read back by the engine.
#include <gtest/gtest.h>

#include "FormKit.h"
#include "FormKit_Fonts.h"
#include "FormKit_Sprites.h"
#include "font/CFontKL.h"
#include "font/Font_Main.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_TPE.h"

namespace {

// RenderedPageRoundTrips reads this file from the system, so the machine that runs it must have
// the DejaVu font installed at this path.
constexpr const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FormKitFonts : public ::testing::Test {
protected:
    void SetUp() override { Font_Init(); }
    void TearDown() override {
        Font_End();
        TPE_Free();
    }
    // Builds the container and hands its FONT chunk to the engine's reader. The payload offset is
    // asked for after Build, once the chunks have been laid out.
    bool Load(CFormBuilder& builder) {
        bytes = builder.Build();
        ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
        uint32_t payload = builder.PayloadOffset("FONT");
        uint32_t size = 0;
        // The chunk's size stands in the four bytes before its payload, lowest byte first: 2C 01
        // 00 00 gives 0x2C + (1 << 8) = 300.
        for (int i = 0; i < 4; ++i) size |= uint32_t(bytes[payload - 4 + i]) << (8 * i);
        Wad_ClearError();
        return Font_Load(view, payload, size);
    }
    // The view in Load points into this storage, so it lives in the fixture and stays in place
    // after Load returns.
    std::vector<uint8_t> bytes;
};

TEST_F(FormKitFonts, RenderedPageRoundTrips) {
    FormFontPage page = FormKit_RenderFont(kDejaVu, 16, 32, 126);
    // Both ends of the range count: 126 - 32 + 1 = 95 glyphs, and 'A' (65) stands at index 33.
    ASSERT_EQ(page.glyphs.size(), 95u);
    EXPECT_GT(page.lineHeight, 16);
    const FormFontGlyph& a = page.glyphs['A' - 32];
    EXPECT_EQ(a.character, 'A');
    EXPECT_GT(a.shift, 5);
    // Some of the letter is drawn inside its rectangle, nothing outside the page.
    uint32_t covered = 0;
    for (int32_t y = a.y; y < a.y + a.height; ++y) {
        // Pixels lie row by row, so (x, y) is at y * width + x. The shift leaves a pixel's top
        // byte, and any value but 0 counts as drawn.
        for (int32_t x = a.x; x < a.x + a.width; ++x) covered += page.pixels[size_t(y) * page.width + x] >> 24 != 0;
    }
    EXPECT_GT(covered, 20u);
    EXPECT_LE(a.x + a.width, page.width);

    CFormBuilder builder;
    std::vector<FormLabel> entries = FormKit_WriteTPAG(
        builder, {{0, 0, int16_t(page.width), int16_t(page.height), 0, 0, int16_t(page.width), int16_t(page.height),
                   int16_t(page.width), int16_t(page.height), 0}});
    FormFont font;
    font.name = "fnt_dejavu";
    font.face = "DejaVu Sans";
    font.size = 16;
    font.antialias = 2;
    font.entry = entries[0];
    font.glyphs = page.glyphs;
    FormKit_WriteFONT(builder, {font}, {48, 49, 50});
    ASSERT_TRUE(Load(builder)) << (Wad_Error() ? Wad_Error() : "");
    CFontKL* f = Font_Get(Font_Find("fnt_dejavu"));
    ASSERT_NE(f, nullptr);
    // The font is found by its asset name, while GetName gives the face.
    EXPECT_STREQ(f->GetName(), "DejaVu Sans");
    EXPECT_EQ(f->GetGlyphCount(), 95);
    EXPECT_EQ(f->GetLineHeight(), page.lineHeight);
    const FontGlyph* read = f->FindGlyph('A');
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->x, a.x);
    EXPECT_EQ(read->shift, a.shift);
    EXPECT_EQ(read->offset, a.offset);
    ASSERT_NE(f->GetPageEntry(), nullptr);
    EXPECT_EQ(f->GetPageEntry()->sourceWidth, page.width);
    EXPECT_EQ(Font_CodeCount(), 3);
    EXPECT_EQ(Font_Code(2), 50);
}

TEST_F(FormKitFonts, MisuseIsRefused) {
    CFormBuilder builder;
    FormKit_WriteFONT(builder, {}, {});
    // The call above made a FONT chunk even with no fonts to write, so another is refused.
    EXPECT_THROW(FormKit_WriteFONT(builder, {}, {}), FormKitError);
    EXPECT_THROW(FormKit_WriteFONT(builder, {}, std::vector<uint16_t>(257)), FormKitError);
    EXPECT_THROW(FormKit_RenderFont("/no/such/font.ttf", 16, 32, 126), FormKitError);
}

} // namespace
