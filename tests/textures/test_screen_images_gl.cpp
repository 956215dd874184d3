// Sprites and backgrounds made from what was drawn on the screen, on the
// headless GL device: the images carry the drawn pixels of their region.
#include "background/Background_Main.h"
#include "code/Code_Function.h"
#include "function/Function_Resource.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_Surface.h"
#include "shared/CallBuiltin.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "ImageTestSupport.h"
#include "TextureTestSupport.h"
#include "shared/HeadlessGL.h"

namespace {

constexpr double kRed = 0x0000FF, kBlue = 0xFF0000;
constexpr uint32_t kRedArgb = 0xFFFF0000u, kBlueArgb = 0xFF0000FFu;

class ScreenImagesGL : public HeadlessGLFixture<texturetest::TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        if (IsSkipped()) return;
        texturetest::ImageTables_Start();
        Draw_Init();
        Code_Function_Free();
        InitGraphicFunctions();
        InitResourceFunctions();
        Graphics_SetScreenTextureSize(64, 48);
        ASSERT_TRUE(Init(64, 48));
        ASSERT_TRUE(Graphics::BeginFrame());
        // Red, with a blue block of 4 x 3 at (8, 4).
        Call("draw_clear", {kRed});
        Call("draw_set_colour", {kBlue});
        Call("draw_rectangle", {8, 4, 11, 6, 0});
    }
    void TearDown() override {
        Code_Function_Free();
        texturetest::ImageTables_End();
        TextureFixture::TearDown();
    }
    static double Call(const char* name, std::vector<double> args) { return CallBuiltinReal(name, std::move(args)); }
    // The drawn picture at (x, y) as the images hold it.
    static uint32_t Drawn(int32_t x, int32_t y) { return x >= 8 && x < 12 && y >= 4 && y < 7 ? kBlueArgb : kRedArgb; }
    // Every pixel of the image against the picture from (x, y).
    static void ExpectRegion(const CBitmap32* image, int32_t x, int32_t y, int32_t width, int32_t height) {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), width);
        ASSERT_EQ(image->GetHeight(), height);
        for (int32_t j = 0; j < height; ++j)
            for (int32_t i = 0; i < width; ++i)
                ASSERT_EQ(image->Pixels()[size_t(j) * size_t(width) + size_t(i)], Drawn(x + i, y + j))
                    << i << "," << j;
    }
};

TEST_F(ScreenImagesGL, SpritesAndBackgroundsTakeTheDrawnRegion) {
    int32_t s = int32_t(Call("sprite_create_from_screen", {6, 3, 8, 5, 0, 0, 2, 1}));
    CSprite* sprite = Sprite_Get(s);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->GetNumber(), 1);
    EXPECT_EQ(sprite->GetXOrigin(), 2);
    EXPECT_TRUE(sprite->GetPreload());
    ExpectRegion(sprite->GetBitmap(0), 6, 3, 8, 5);
    EXPECT_GE(sprite->GetTextureId(0), 0);

    Call("sprite_add_from_screen", {double(s), 4, 2, 8, 5, 0, 0});
    ASSERT_EQ(sprite->GetNumber(), 2);
    ExpectRegion(sprite->GetBitmap(1), 4, 2, 8, 5);
    // A region past the screen's edges is cut there.
    int32_t edge = int32_t(Call("sprite_create_from_screen", {60, 44, 8, 8, 0, 0, 0, 0}));
    ExpectRegion(Sprite_Get(edge)->GetBitmap(0), 60, 44, 4, 4);

    // Removing the background clears the bottom-left pixel's colour.
    int32_t cut = int32_t(Call("sprite_create_from_screen", {7, 4, 5, 4, 1, 0, 0, 0}));
    const CBitmap32* frame = Sprite_Get(cut)->GetBitmap(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Pixels()[0] >> 24, 0u) << "red at the left, as the bottom-left";
    EXPECT_EQ(frame->Pixels()[1], kBlueArgb);

    int32_t b = int32_t(Call("background_create_from_screen", {8, 4, 4, 3, 0, 0}));
    CBackground* background = Background_Get(b);
    ASSERT_NE(background, nullptr);
    ExpectRegion(background->GetBitmap(), 8, 4, 4, 3);
    EXPECT_GE(background->GetTextureId(), 0);
}

} // namespace
