// Fonts: the FONT reader and its code table, sprite fonts, glyph lookup and
// the TrueType glyph cache over DejaVu Sans.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/ContainerTestSupport.h"
#include "io/LoadSave.h"
#include "font/CFontKL.h"
#include "font/Font_GlyphCache.h"
#include "font/Font_Layout.h"
#include "font/Font_Main.h"
#include "runner/Runner_Wad.h"
#include "shared/GameFiles.h"
#include "sprite/SpriteTestSupport.h"
#include "support/Support_FileM.h"

using errtest::ContainerBuilder;

namespace {

// A FONT chunk of one font with the given glyphs, then codes.
struct FontChunk {
    ContainerBuilder b;
    // Both strings are written before the payload begins, so size covers the chunk alone while the
    // record points back to them.
    uint32_t payload = 0, size = 0;

    // Lays out a count, the address of the font record, the record, one address per glyph, the
    // glyphs and finally the codes. Addresses that point forward are first written as 0 and
    // patched once their target's position is known. Without a font, the codes directly follow the
    // count.
    FontChunk(const std::vector<FontGlyph>& glyphs, const std::vector<uint16_t>& codes, bool withFont = true) {
        uint32_t name = b.String("fnt_test"), face = b.String("Face");
        payload = b.Here();
        b.U32(withFont ? 1 : 0);
        uint32_t listSlot = withFont ? b.U32(0) : 0;
        if (withFont) {
            b.Patch(listSlot, b.Here());
            // The sixth value packs three numbers into one word, 0x04020020. Its low half, 32, is
            // read back as the first character, and the 127 after it as the last.
            for (uint32_t v : {name, face, 12u, 1u, 0u, 32u | 2u << 16 | 4u << 24, 127u, 0u}) b.U32(v);
            float scale = 2.0f;
            uint32_t bits;
            // The builder takes integers, so the bits of 2.0f are copied unchanged, not converted
            // to the number 2.
            std::memcpy(&bits, &scale, 4);
            b.U32(bits);
            b.U32(bits);
            b.U32(static_cast<uint32_t>(glyphs.size()));
            uint32_t first = b.Here();
            for (size_t i = 0; i < glyphs.size(); ++i) b.U32(0);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                b.Patch(first + uint32_t(i) * 4, b.Here());
                // Writes seven 16-bit values, low byte first, starting at character. This relies
                // on the fields of FontGlyph standing in the same order as in the chunk, so
                // reordering them changes the test data.
                const int16_t* f = &glyphs[i].character;
                for (int k = 0; k < 7; ++k) {
                    b.bytes.push_back(uint8_t(f[k] & 0xFF));
                    b.bytes.push_back(uint8_t(f[k] >> 8 & 0xFF));
                }
            }
        }
        for (uint16_t c : codes) {
            b.bytes.push_back(uint8_t(c & 0xFF));
            b.bytes.push_back(uint8_t(c >> 8));
        }
        size = b.Here() - payload;
    }
    // The loader gets the whole container as well as the chunk's range, because the addresses in
    // the record count from the container's start.
    bool Load() { return Font_Load(b.View(), payload, size); }
};

// Fonts and sprites live in global lists, so each test starts both anew and ends them afterwards.
// Tests that expect their first font at index 0 depend on this.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        Font_Init();
        Sprite_Init();
        spritetest::FakeGraphics::Install();
    }
    void TearDown() override {
        Font_End();
        Sprite_Shutdown();
        spritetest::FakeGraphics::Remove();
    }
    // A run-time sprite of frames of the given width whose opaque columns are [left, right].
    int32_t Sprite(int32_t frames, int32_t width, int32_t height, int32_t left = 0, int32_t right = -1) {
        // A negative right edge stands for the last column, so by default the whole width is
        // opaque. The struct lives on this function's stack, so the callback may use it only while
        // Sprite_Add runs.
        struct Load {
            int32_t frames, width, height, left, right;
        } load{frames, width, height, left, right < 0 ? width - 1 : right};
        return Sprite_Add(
            [](CSprite* s, void* user) {
                auto* l = static_cast<Load*>(user);
                // With width 8, left 2 and right 5, each row becomes "..####..".
                std::string row(size_t(l->width), '.');
                for (int32_t x = l->left; x <= l->right; ++x) row[size_t(x)] = '#';
                spritetest::SetFrames(s, std::vector<spritetest::Picture>(size_t(l->frames), spritetest::Picture(size_t(l->height), row)));
                return true;
            },
            &load);
    }
};

TEST_F(Fonts, ContainerFontReadsItsRecordAndSortedGlyphs) {
    FontChunk chunk({{65, 10, 0, 8, 12, 9, 1}, {66, 20, 0, 7, 14, 8, 0}}, {});
    ASSERT_TRUE(chunk.Load());
    ASSERT_TRUE(Font_Exists(0));
    EXPECT_STREQ(Font_GetName(0), "fnt_test");
    CFontKL* f = Font_Get(0);
    EXPECT_STREQ(f->GetName(), "Face");
    EXPECT_EQ(f->GetSize(), 12);
    EXPECT_TRUE(f->GetBold());
    EXPECT_EQ(f->GetFirst(), 32);
    EXPECT_EQ(f->GetLast(), 127);
    // No field of the record says 14; it is the height of the taller glyph, 14 against 12. Empty
    // text below still measures one such line.
    EXPECT_EQ(f->GetLineHeight(), 14);
    EXPECT_EQ(f->GetScaleX(), 2.0f);
    EXPECT_EQ(f->FindGlyph(66)->x, 20);
    EXPECT_EQ(f->FindGlyph(67), nullptr);
    // A character without a glyph advances by glyph 0's shift when measuring.
    EXPECT_EQ(f->TextWidth(u"ABC"), 9 + 8 + 9);
    EXPECT_EQ(f->TextHeight(u""), 14);
}

TEST_F(Fonts, AGlyphOutsideTheContainerIsRefused) {
    FontChunk chunk({{65, 0, 0, 8, 12, 9, 1}}, {});
    // Skipping 8 bytes, the count and the record's address, reaches the font record, where
    // FONT_GLYPHS leads to the first glyph's address. The new value lies far past the container's
    // end. The error is cleared first so that the one found afterwards comes from this load.
    chunk.b.Patch(chunk.payload + 8 + FONT_GLYPHS, 0x7FFFFFF0u);
    Wad_ClearError();
    EXPECT_FALSE(chunk.Load());
    EXPECT_NE(Wad_Error(), nullptr);
}

TEST_F(Fonts, CodeTableIsKeptInsideTheChunk) {
    // A short chunk: the codes follow the font list and nothing before the payload is read.
    std::vector<uint16_t> codes;
    for (uint16_t c = 0; c < 20; ++c) codes.push_back(uint16_t(1000 + c));
    // The chunk is 4 bytes of count and 40 of codes. Stepping back 256 codes, or 512 bytes, from
    // its end would start well before the payload.
    FontChunk shortChunk({}, codes, false);
    ASSERT_TRUE(shortChunk.Load());
    EXPECT_EQ(Font_CodeCount(), 20);
    EXPECT_EQ(Font_Code(0), 1000);
    EXPECT_EQ(Font_Code(19), 1019);
    EXPECT_EQ(Font_Code(25), 25); // past the table: the code itself

    // A font's records are never read as codes.
    FontChunk withFont({{65, 0, 0, 8, 12, 9, 1}}, {7, 8, 9});
    ASSERT_TRUE(withFont.Load());
    EXPECT_EQ(Font_CodeCount(), 3);
    EXPECT_EQ(Font_Code(0), 7);

    // A long chunk: its last 256 codes.
    codes.assign(300, 0);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint16_t(i);
    FontChunk longChunk({}, codes, false);
    ASSERT_TRUE(longChunk.Load());
    EXPECT_EQ(Font_CodeCount(), 256);
    // Of 300 codes the last 256 are kept, so entry 0 is code 300 - 256 = 44.
    EXPECT_EQ(Font_Code(0), 44);
}

TEST_F(Fonts, EmptyGlyphTableAdvancesByNothing) {
    CFontKL f;
    // Measuring normally falls back on glyph 0 for an unknown character; with no glyphs at all the
    // advance must be 0.
    EXPECT_EQ(f.GlyphAdvance(65), 0);
    EXPECT_EQ(f.TextWidth(u"AB"), 0);
    // A gradient over a line of no width draws (nothing here) without dividing by it.
    f.DrawTextColour(0, 0, u"AB", 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1.0f);
}

TEST_F(Fonts, SpriteFontOfDigitsGetsASpaceAsWideAsTheWidestDigit) {
    // Opaque columns 2 to 5 make each digit 4 wide inside an 8-wide frame. The offset of -2
    // cancels the empty columns on the left, and the shift is 1 + 5 - 2 = 4.
    int32_t sprite = Sprite(10, 8, 8, 2, 5);
    int32_t font = Font_AddSpriteExt(sprite, "0123456789", true, 1);
    EXPECT_STREQ(Font_GetName(font), ("__newfont" + std::to_string(font)).c_str());
    CFontKL* f = Font_Get(font);
    ASSERT_EQ(f->GetGlyphCount(), 11);
    EXPECT_EQ(f->GetGlyph(0)->character, 32);
    const FontGlyph* five = f->FindGlyph('5');
    // In a sprite font, width holds the frame number instead of a size.
    EXPECT_EQ(five->width, 5); // frame 5
    EXPECT_EQ(five->shift, 1 + 5 - 2);
    EXPECT_EQ(five->offset, -2);
    EXPECT_EQ(f->FindGlyph(' ')->shift, 4);
    EXPECT_EQ(f->GetFirst(), 32);
    EXPECT_EQ(f->GetLast(), 43);
}

TEST_F(Fonts, SpriteFontStringsAreCutToTheFrames) {
    struct Case {
        const char* text;
        // Three frames leave room for A, B and C, so D is dropped in both cases. The first string
        // has no blank and gets one added; the second has its own, which falls to the cut, and
        // none is added.
        std::u16string glyphs;
    } cases[] = {{"ABCD", u" ABC"}, {"ABC D", u"ABC"}};
    int32_t sprite = Sprite(3, 6, 9);
    for (const Case& c : cases) {
        CFontKL* f = Font_Get(Font_AddSpriteExt(sprite, c.text, false, 2));
        std::u16string got;
        for (int32_t i = 0; i < f->GetGlyphCount(); ++i) got += char16_t(f->GetGlyph(i)->character);
        EXPECT_EQ(got, c.glyphs) << c.text;
        EXPECT_EQ(f->FindGlyph('A')->shift, 8); // separation + sprite width
    }
}

TEST_F(Fonts, SpriteFontsFromTheCodeTable) {
    std::vector<uint16_t> codes(60);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint16_t(100 + i);
    FontChunk chunk({}, codes, false);
    ASSERT_TRUE(chunk.Load());
    int32_t sprite = Sprite(10, 4, 4);
    // The first character, 48, is looked up in the code table: entry 48 is 100 + 48 = 148, and ten
    // frames reach 157. Replacing a font uses the characters directly instead, giving '0' to '9',
    // codes 48 to 57.
    CFontKL* f = Font_Get(Font_AddSprite(sprite, 48, false, 0));
    EXPECT_NE(f->FindGlyph(148), nullptr);
    EXPECT_NE(f->FindGlyph(157), nullptr);
    ASSERT_TRUE(Font_ReplaceSprite(0, sprite, 48, false, 0));
    f = Font_Get(0);
    EXPECT_NE(f->FindGlyph('0'), nullptr);
    EXPECT_NE(f->FindGlyph('9'), nullptr);
    // There is no font 9, so nothing can be replaced and the call reports false.
    EXPECT_FALSE(Font_ReplaceSprite(9, sprite, 48, false, 0));
}

TEST_F(Fonts, SpriteFontOfNoSpriteIsEmpty) {
    CFontKL f;
    // Sprite 77 was never added in this test, so the string alone yields no glyphs.
    f.InitFromSprite(77, "AB", false, 0);
    EXPECT_EQ(f.GetGlyphCount(), 0);
}

// ---------------------------------------------------------------- TrueType

constexpr const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

class TrueType : public Fonts {
protected:
    // The font file must exist before the folders are set up; if it does not, the assertion ends
    // SetUp and the test body is skipped.
    void SetUp() override {
        Fonts::SetUp();
        ASSERT_TRUE(std::filesystem::exists(std::string(kDejaVuFolder) + "DejaVuSans.ttf"));
        GameFiles_Start("VortaneFontTest", kDejaVuFolder, kDejaVuFolder);
    }
    // Undoes SetUp in reverse, releasing the file layer before the base class ends fonts and
    // sprites.
    void TearDown() override {
        LoadSave_Free();
        File_Free();
        Fonts::TearDown();
    }
};

TEST_F(TrueType, EveryCharacterOfTheFaceGetsAGlyphAndTheRangeIsClamped) {
    // The requested range of -5 to 300 is cut to 0 to 255, but it does not limit which glyphs
    // exist: 0x416 is 1046 and is still found.
    int32_t font = Font_Add("DejaVuSans.ttf", 16, false, false, -5, 300);
    CFontKL* f = Font_Get(font);
    EXPECT_EQ(f->GetFirst(), 0);
    EXPECT_EQ(f->GetLast(), 255);
    EXPECT_GT(f->GetGlyphCount(), 1000);
    const FontGlyph* a = f->FindGlyph(0x416); // a Cyrillic letter, beyond the range
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->shift, 0);
    EXPECT_GT(f->GetLineHeight(), 16);
    GlyphCache* cache = f->GetGlyphCache();
    ASSERT_NE(cache, nullptr);
    // Whole cells only: a cell of 20 by 20 would give 508 / 22 = 23 each way, or 529 cells.
    int32_t expected = ((512 - 4) / (cache->CellHeight() + 2)) * ((512 - 4) / (cache->CellWidth() + 2));
    EXPECT_EQ(cache->CellCount(), expected);
}

TEST_F(TrueType, TheLeastRecentlyUsedGlyphIsEvicted) {
    CFontKL* f = Font_Get(Font_Add("DejaVuSans.ttf", 40, false, false, 32, 127));
    GlyphCache* cache = f->GetGlyphCache();
    ASSERT_NE(cache, nullptr);
    int32_t cells = cache->CellCount();
    ASSERT_GT(cells, 10);
    // Characters of the face in code order, past the blank.
    std::vector<uint16_t> codes;
    // Collects one character more than there are cells, so the last one is bound to push another
    // out.
    for (int32_t i = 0; i < f->GetGlyphCount() && int32_t(codes.size()) <= cells; ++i) {
        if (f->GetGlyph(i)->character > 32) codes.push_back(uint16_t(f->GetGlyph(i)->character));
    }
    ASSERT_EQ(int32_t(codes.size()), cells + 1);
    // Searches the list directly, because FindGlyph counts as a use and would render a missing
    // glyph, changing the very order being tested.
    auto glyphOf = [&](uint16_t c) {
        for (int32_t i = 0; i < f->GetGlyphCount(); ++i) {
            if (f->GetGlyph(i)->character == int16_t(c)) return f->GetGlyph(i);
        }
        return static_cast<const FontGlyph*>(nullptr);
    };
    // Fills each cell in turn, leaving codes[0] as the oldest. An x of -1 marks a glyph that has
    // no cell.
    for (int32_t i = 0; i < cells; ++i) EXPECT_NE(f->FindGlyph(codes[size_t(i)])->x, -1);
    int16_t firstX = glyphOf(codes[0])->x, firstY = glyphOf(codes[0])->y;
    int16_t secondX = glyphOf(codes[1])->x, secondY = glyphOf(codes[1])->y;
    // One more new character takes the first one's cell.
    const FontGlyph* extra = f->FindGlyph(codes[size_t(cells)]);
    EXPECT_EQ(extra->x, firstX);
    EXPECT_EQ(extra->y, firstY);
    EXPECT_EQ(glyphOf(codes[0])->x, -1);
    EXPECT_EQ(glyphOf(codes[0])->y, -1);
    // Drawn again, it is rendered anew into the least recently used cell.
    const FontGlyph* again = f->FindGlyph(codes[0]);
    EXPECT_EQ(again->x, secondX);
    EXPECT_EQ(again->y, secondY);
    EXPECT_EQ(glyphOf(codes[1])->x, -1);
}

TEST_F(TrueType, AFaceTooLargeForOneCellLeavesGlyphsUncached) {
    CFontKL* f = Font_Get(Font_Add("DejaVuSans.ttf", 1000, false, false, 32, 127));
    GlyphCache* cache = f->GetGlyphCache();
    ASSERT_NE(cache, nullptr);
    // A cell larger than the 508 usable pixels divides to zero cells. Glyphs then keep x at -1,
    // but their shifts are known, so text can still be measured.
    EXPECT_EQ(cache->CellCount(), 0);
    const FontGlyph* a = f->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, -1);
    EXPECT_GT(f->TextWidth(u"AA"), 0);
}

TEST_F(TrueType, AMissingFileLogsAndGivesAnEmptyFont) {
    int32_t font = Font_Add("NoSuchFont.ttf", 16, false, false, 32, 127);
    // Even a failed load takes an index and leaves a font with no glyphs there, so callers cannot
    // detect the failure from the index.
    EXPECT_TRUE(Font_Exists(font));
    EXPECT_EQ(Font_Get(font)->GetGlyphCount(), 0);
}

} // namespace
