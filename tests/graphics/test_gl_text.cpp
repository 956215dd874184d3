// A line of text in a container font (a page rasterised by formkit) and in
// a TrueType font, drawn on the headless GL device and read back.
#include <cstdlib>

#include "FormKit.h"
#include "FormKit_Fonts.h"
#include "FormKit_Sprites.h"
#include "font/Font_GlyphCache.h"
#include "font/Font_Main.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Text_Draw.h"
#include "io/LoadSave.h"
#include "shared/GameFiles.h"
#include "support/Support_FileM.h"
#include "textures/TextureTestSupport.h"
#include "shared/HeadlessGL.h"

using namespace texturetest;

namespace {

// Checks that text lands on the screen pixel for pixel, by comparing the frame with the glyph
// images it was drawn from. The fixture brings up a 128 x 64 screen and the font system. Each test
// loads a font, selects it, draws "HI" and walks the H's rectangle in the source, a font page or a
// glyph cache. Screen pixels are read between the flush and the end of the frame.
constexpr const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

class GLText : public HeadlessGLFixture<TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it is asked for here before
        // the device is touched.
        if (IsSkipped()) return;
        Graphics_SetScreenTextureSize(128, 64);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 128, 64, 0));
        Draw_Init();
        Text_Init();
        Font_Init();
        GameFiles_Start("VortaneFontTest", kDejaVuFolder, kDejaVuFolder);
    }
    void TearDown() override {
        Text_Init();
        Font_End();
        LoadSave_Free();
        File_Free();
        TextureFixture::TearDown();
    }
    void Begin() {
        ASSERT_TRUE(Graphics::BeginFrame());
        Graphics::Clear(0x000000u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        // The view has the screen's size, so a drawing position is also the position of the pixel
        // read back.
        Graphics::SetViewProjection(0, 0, 128, 64, 0);
        // Without filtering a texel is not mixed with its neighbours, and a fully covered one
        // shows the plain text colour.
        Graphics::SetInterpolation(false);
    }
    // Looks at the two lowest bytes only, which are high for white and for yellow alike.
    static bool Bright(uint32_t pixel) { return (pixel & 0xFF) > 200 && (pixel >> 8 & 0xFF) > 200; }
    std::vector<uint8_t> bytes;
};

TEST_F(GLText, ContainerFontDrawsItsGlyphsFromThePage) {
    FormFontPage page = FormKit_RenderFont(std::string(kDejaVuFolder) + "DejaVuSans.ttf", 16, 32, 126);
    int32_t texture = Texture_CreateFromPixels(page.width, page.height, page.pixels.data(),
                                               static_cast<uint32_t>(page.pixels.size() * 4));
    ASSERT_GE(texture, 0);
    CFormBuilder builder;
    auto w = int16_t(page.width), h = int16_t(page.height);
    std::vector<FormLabel> entries = FormKit_WriteTPAG(builder, {{0, 0, w, h, 0, 0, w, h, w, h, 0}});
    FormFont font;
    font.name = "fnt_text";
    font.face = "DejaVu Sans";
    font.entry = entries[0];
    font.glyphs = page.glyphs;
    FormKit_WriteFONT(builder, {font}, {});
    bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("FONT");
    // The chunk's length stands just before its payload, low byte first; two bytes are enough
    // below 65536.
    uint32_t size = uint32_t(bytes[payload - 4]) | uint32_t(bytes[payload - 3]) << 8;
    ASSERT_TRUE(Font_Load(ContainerView{bytes.data(), uint32_t(bytes.size())}, payload, size));
    TPE_SetPageTextures(1, &texture);
    Text_SetFont(Font_Find("fnt_text"));
    ASSERT_EQ(Text_GetFont(), 0);

    Begin();
    Draw_SetColour(0xFFFFFF);
    Text_Draw(10, 10, "HI", -1, -1);
    Graphics_FlushBatch();
    // Every fully covered pixel of the H's glyph rectangle is lit on the screen, and the line's right stays dark.
    const FormFontGlyph& hGlyph = page.glyphs['H' - 32];
    int32_t lit = 0, checked = 0;
    for (int32_t r = 0; r < hGlyph.height; ++r) {
        for (int32_t c = 0; c < hGlyph.width; ++c) {
            // Alpha is the top byte. Partly covered edge pixels are passed over, as blending
            // leaves them darker.
            uint32_t a = page.pixels[size_t(hGlyph.y + r) * page.width + hGlyph.x + c] >> 24;
            if (a != 255) continue;
            ++checked;
            lit += Bright(Graphics::GetScreenPixel(10 + hGlyph.offset + c, 10 + r));
        }
    }
    uint32_t beyond = Graphics::GetScreenPixel(100, 20);
    ASSERT_TRUE(Graphics::EndFrame(false));
    EXPECT_GT(checked, 10);
    EXPECT_EQ(lit, checked);
    EXPECT_EQ(beyond & 0xFFFFFF, 0u);
}

TEST_F(GLText, TrueTypeFontDrawsFromItsGlyphCache) {
    int32_t font = Font_Add("DejaVuSans.ttf", 16, false, false, 32, 127);
    CFontKL* f = Font_Get(font);
    ASSERT_NE(f->GetGlyphCache(), nullptr);
    ASSERT_GE(f->GetTextureId(), 0);
    Text_SetFont(font);

    Begin();
    Draw_SetColour(0x00FFFF); // yellow
    Text_Draw(10, 30, "HI", -1, -1);
    Graphics_FlushBatch();
    // Looked up after the draw; an x of -1 would mean the glyph has no place in the cache.
    const FontGlyph* g = f->FindGlyph('H');
    ASSERT_NE(g->x, -1);
    GlyphCache* cache = f->GetGlyphCache();
    int32_t lit = 0, checked = 0;
    for (int32_t r = 0; r < g->height; ++r) {
        for (int32_t c = 0; c < g->width; ++c) {
            if (cache->Pixel(g->x + c, g->y + r) >> 24 != 255) continue;
            ++checked;
            uint32_t p = Graphics::GetScreenPixel(10 + g->offset + c, 30 + r);
            // Yellow also needs the third byte low, which white text would fail.
            lit += Bright(p) && (p >> 16 & 0xFF) < 50;
        }
    }
    // The line starts at y 30, so y 5 must still be clear.
    uint32_t above = Graphics::GetScreenPixel(12, 5);
    ASSERT_TRUE(Graphics::EndFrame(false));
    EXPECT_GT(checked, 10);
    EXPECT_EQ(lit, checked);
    EXPECT_EQ(above & 0xFFFFFF, 0u);
}

} // namespace
