// The text description's fonts section: fonts rendered at build time, their
// pages after txtr's and their entries after tpag's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKitTextErrors.h"
#include "FormKit_Fonts.h"
#include "FormKit_Sprites.h"
#include "FormKit_Text.h"
#include "FormKit_Textures.h"
#include "shared/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The font has to be installed at this path, because both tests copy it and one also renders from
// it directly.
constexpr const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Copies the font next to the description, since a font line accepts only paths relative to that
// folder. Overwriting lets a folder that already holds the copy be used again. The copy throws
// when the font is absent, which fails the test.
fs::path FolderWithTheFont() {
    fs::path folder = TestFolder("formkit-fonts");
    fs::copy_file(kDejaVu, folder / "sans.ttf", fs::copy_options::overwrite_existing);
    return folder;
}

// The zeroed entry leaves every offset at 0, so source, target and full size all span the page.
// Sizes are narrowed to 16 bits and must not exceed 32767.
TexturePageEntry WholePage(int16_t texture, int32_t width, int32_t height) {
    TexturePageEntry e{};
    e.texture = texture;
    e.sourceWidth = e.targetWidth = e.fullWidth = static_cast<int16_t>(width);
    e.sourceHeight = e.targetHeight = e.fullHeight = static_cast<int16_t>(height);
    return e;
}

// Builds the same form twice, from text and through the writers, and compares the finished bytes,
// so a wrong default, order or offset in the text reader shows up.
TEST(FormKitTextFonts, TheTextSectionRendersAFontOntoAPageOfItsOwn) {
    fs::path folder = FolderWithTheFont();
    CFormBuilder fromText;
    FormKit_ReadText(fromText,
                     "fonts\n"
                     "  font \"fnt_small\" \"sans.ttf\" 12 first 48 last 57 bold italic face \"Sans\" antialias 2\n"
                     "txtr\n"
                     "  page 2 2 0xFF000000\n"
                     "tpag\n"
                     "  entry 0 0 0 2 2\n",
                     (folder / "game.txt").string());

    CFormBuilder direct;
    // Characters 48 to 57 are the digits 0 to 9, matching first and last in the text.
    FormFontPage page = FormKit_RenderFont(kDejaVu, 12, 48, 57);
    FormTexture art;
    art.width = art.height = 2;
    art.pixels.assign(4, 0xFF000000);
    FormTexture glyphs;
    glyphs.width = page.width;
    glyphs.height = page.height;
    glyphs.pixels = page.pixels;
    // The described page comes first and the glyph page second, which makes the font's texture
    // index 1.
    FormKit_WriteTXTR(direct, {art, glyphs});
    std::vector<FormLabel> entries =
        FormKit_WriteTPAG(direct, {WholePage(0, 2, 2), WholePage(1, page.width, page.height)});
    FormFont font;
    font.name = "fnt_small";
    font.face = "Sans";
    font.size = 12;
    font.first = 48;
    font.last = 57;
    font.bold = font.italic = true;
    font.antialias = 2;
    // The font refers to its page entry by label, so the entries must be written before the font.
    font.entry = entries[1];
    font.glyphs = page.glyphs;
    FormKit_WriteFONT(direct, {font}, {});
    EXPECT_EQ(fromText.Build(), direct.Build());
}

TEST(FormKitTextFonts, BadFontLinesNameTheirLine) {
    fs::path folder = FolderWithTheFont();
    std::string name = (folder / "d.txt").string();
    ExpectTextErrors(name, {
        {"fonts\n  font \"f\" \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\" 12\n",
         ":2: \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\" is not a path relative to the description's folder"},
        {"fonts\n  font \"f\" \"../sans.ttf\" 12\n", ":2: \"../sans.ttf\" leaves the description's folder"},
        {"fonts\n  font \"f\" \"none.ttf\" 12\n", ":2: cannot read font " + (folder / "none.ttf").string()},
        {"fonts\n  font \"f\" \"sans.ttf\"\n", ":2: a font takes a name and its TrueType file in double quotes, and its size"},
        {"fonts\n  font \"f\" \"sans.ttf\" 12 first 60 last 50\n", ":2: a font's first character comes after its last"},
        {"txtr\n  page 1 1 0\nfonts\n  font \"f\" \"sans.ttf\" 12\n", ":4: a font stands before txtr and tpag, which take its page"},
        {"fonts\n  font \"f\" \"sans.ttf\" 12\ntpag\n  entry 0 0 0 1 1\n", ":3: tpag stands after txtr when there are fonts"},
        {"fonts\nfonts\n", ":2: a second fonts section"},
    });
}

} // namespace
