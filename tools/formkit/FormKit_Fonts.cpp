/*
 * Writes font records and the code table into FONT, and rasterises font files into glyph pages
 * with FreeType. Rendering copies each character's coverage into a cell one line high, packs the
 * cells into rows, then turns them into pixels. The glyphs it returns have the type a FormFont
 * holds, so they can be handed on to the writer; the label of the page's entry comes from the
 * caller.
 */
#include "FormKit_Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

constexpr size_t kMaxCodes = 256;
constexpr int32_t kGap = 1;

// FreeType metrics are 26.6 fixed point, 64 units to a pixel. Adding 63 rounds up: 64 units give 1
// pixel, 65 give 2.
int32_t Pixels26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

// Frees the library and face on every way out.
struct FaceHolder {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceHolder() {
        // The face goes first, because FT_Done_FreeType also destroys the faces its library still
        // owns.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

} // namespace

void FormKit_WriteFONT(CFormBuilder& builder, const std::vector<FormFont>& fonts, const std::vector<uint16_t>& codes) {
    CFormChunk& c = builder.Chunk("FONT");
    if (c.Here() != 0) throw FormKitError("FONT is written twice");
    if (codes.size() > kMaxCodes) throw FormKitError("FONT holds at most 256 codes");
    std::vector<FormLabel> records(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FormFont& f = fonts[i];
        if (!f.present) continue;
        c.Place(records[i]);
        c.String(f.name);
        c.String(f.face);
        c.I32(f.size);
        c.U32(f.bold ? 1 : 0);
        c.U32(f.italic ? 1 : 0);
        // One word holds three values: first in the low 16 bits, charset in bits 16 to 23,
        // antialias + 1 in the top byte. The defaults 32, 0 and 0 give 0x01000020.
        c.U32(static_cast<uint32_t>(f.first & 0xFFFF) | static_cast<uint32_t>(f.charset & 0xFF) << 16 |
              static_cast<uint32_t>((f.antialias + 1) & 0xFF) << 24);
        c.I32(f.last);
        c.Offset(f.entry);
        c.F32(f.scaleX);
        c.F32(f.scaleY);
        std::vector<FormLabel> glyphs = builder.NewLabels(f.glyphs.size());
        c.List(glyphs);
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FormFontGlyph& glyph = f.glyphs[g];
            c.Place(glyphs[g]);
            c.U16(glyph.character);
            for (int16_t v : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.shift, glyph.offset}) {
                c.U16(static_cast<uint16_t>(v));
            }
        }
    }
    // The codes follow the last record directly, with no count before them.
    for (uint16_t code : codes) c.U16(code);
}

FormFontPage FormKit_RenderFont(const std::string& fontFile, int32_t size, int32_t first, int32_t last,
                                int32_t pageWidth) {
    FaceHolder h;
    if (FT_Init_FreeType(&h.library) != 0) throw FormKitError("FreeType cannot be started");
    if (FT_New_Face(h.library, fontFile.c_str(), 0, &h.face) != 0) throw FormKitError("cannot read font " + fontFile);
    if (FT_Set_Pixel_Sizes(h.face, 0, static_cast<FT_UInt>(size)) != 0) throw FormKitError("bad font size");
    FT_Select_Charmap(h.face, FT_ENCODING_UNICODE);

    FormFontPage page;
    page.width = pageWidth;
    page.lineHeight = Pixels26(h.face->size->metrics.height);
    FT_Pos ascender = h.face->size->metrics.ascender;
    struct Rendered {
        FormFontGlyph glyph;
        std::vector<uint8_t> coverage; // width x line height
    };
    // Coverage is held per glyph until packing is done, since the page's height is not known
    // before.
    std::vector<Rendered> rendered;
    for (int32_t code = first; code <= last; ++code) {
        FT_UInt index = FT_Get_Char_Index(h.face, static_cast<FT_ULong>(code));
        // Index 0 means the font lacks the character, which is then left out; the space is kept
        // even so.
        if (index == 0 && code != 32) continue;
        if (FT_Load_Glyph(h.face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = h.face->glyph;
        Rendered r;
        r.glyph.character = static_cast<uint16_t>(code);
        // A glyph without ink has a bitmap 0 wide; it still gets one column.
        r.glyph.width = static_cast<int16_t>(std::max<int32_t>(static_cast<int32_t>(slot->bitmap.width), 1));
        r.glyph.height = static_cast<int16_t>(page.lineHeight);
        r.glyph.shift = static_cast<int16_t>(Pixels26(slot->advance.x));
        r.glyph.offset = static_cast<int16_t>(slot->bitmap_left);
        r.coverage.assign(static_cast<size_t>(r.glyph.width) * static_cast<size_t>(page.lineHeight), 0);
        // bitmap_top counts up from the baseline, rows count down from the line's top: an ascender
        // of 12 pixels and a bitmap_top of 9 start the bitmap at row 3.
        int32_t top = Pixels26(ascender) - slot->bitmap_top;
        for (int32_t row = 0; row < static_cast<int32_t>(slot->bitmap.rows); ++row) {
            int32_t y = top + row;
            // Ink outside the line's height is cut off, which keeps the copy inside coverage.
            if (y < 0 || y >= page.lineHeight) continue;
            // Rows lie pitch bytes apart, which may be more than the width.
            const uint8_t* line = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy_n(line, slot->bitmap.width, &r.coverage[static_cast<size_t>(y) * r.glyph.width]);
        }
        rendered.push_back(std::move(r));
    }
    // Row by row, a gap around every glyph.
    int32_t x = kGap, y = kGap;
    for (Rendered& r : rendered) {
        // Checked before wrapping, since a fresh row could not hold such a glyph either.
        if (r.glyph.width + 2 * kGap > pageWidth) throw FormKitError("a glyph is wider than the font page");
        // On a page 256 wide with x at 240, a glyph 15 wide just fits (240 + 15 + 1 = 256); one 16
        // wide starts a new row.
        if (x + r.glyph.width + kGap > pageWidth) {
            x = kGap;
            y += page.lineHeight + kGap;
        }
        r.glyph.x = static_cast<int16_t>(x);
        r.glyph.y = static_cast<int16_t>(y);
        x += r.glyph.width + kGap;
    }
    // y is the top of the last row, so even a page without glyphs is one line and two gaps high.
    page.height = y + page.lineHeight + kGap;
    // Empty pixels are white with alpha 0, so blending across a glyph's edge changes the alpha and
    // not the colour.
    page.pixels.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0x00FFFFFFu);
    for (const Rendered& r : rendered) {
        for (int32_t row = 0; row < r.glyph.height; ++row) {
            for (int32_t column = 0; column < r.glyph.width; ++column) {
                uint32_t a = r.coverage[static_cast<size_t>(row) * r.glyph.width + column];
                page.pixels[static_cast<size_t>(r.glyph.y + row) * page.width + r.glyph.x + column] = 0x00FFFFFFu | a << 24;
            }
        }
        page.glyphs.push_back(r.glyph);
    }
    return page;
}
