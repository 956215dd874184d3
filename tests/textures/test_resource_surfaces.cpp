// Sprites and backgrounds made from surface pixels through the resource
// builtins on the recording device; regions are held to the surface.
#include <vector>

#include "background/Background_Main.h"
#include "code/Code_Function.h"
#include "code/Code_Error.h"
#include "function/Function_Resource.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_Surface.h"
#include "runner/Runner_Form.h"
#include "shared/CallHandler.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "ImageTestSupport.h"
#include "TextureTestSupport.h"

using namespace texturetest;

namespace {

// Pixel (x, y) of the surface's picture as an ARGB word, alpha 128.
uint32_t Picture(int32_t x, int32_t y) { return 0x80000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 9u; }

// Each test starts from a 16 x 8 surface whose pixels hold their own coordinates, so comparing one
// pixel shows which part of the surface an image was taken from.
class SurfaceResources : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ImageTables_Start();
        ASSERT_TRUE(Init(64, 48));
        surface = Surface_Create(16, 8);
        ASSERT_GE(surface, 0);
        IDirect3DSurface9* target = Surface_GetDeviceTexture(surface)->renderSurface;
        D3DLOCKED_RECT locked;
        ASSERT_FALSE(D3D_FAILED(target->LockRect(&locked, nullptr, 0)));
        for (int32_t y = 0; y < 8; ++y) {
            // Pitch counts bytes, so the row is found on a byte pointer and only then read as
            // pixels; a row may be longer than 16 pixels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int32_t x = 0; x < 16; ++x) row[x] = Picture(x, y);
        }
        target->UnlockRect();
        Register(800);
    }
    // The generation is a global that outlives the fixture and a test may leave it at 700, so it
    // is put back to 800 here.
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        g_ContainerGeneration = 800;
        ImageTables_End();
        TextureFixture::TearDown();
    }
    // Empties the function table and fills it again, with the generation set before registration.
    // The tests pass different argument lists after 800 and after 700.
    void Register(int32_t generation) {
        Code_Function_Free();
        g_ContainerGeneration = generation;
        InitResourceFunctions();
    }
    // Finds the builtin by name and runs its handler with numbers only. The answer lands in the
    // shared result, so each call replaces the one before.
    double Call(const char* name, const std::vector<double>& reals) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<HandlerArg> args;
        for (double r : reals) args.push_back({nullptr, r});
        return CallHandler(Code_Function_Get(id)->handler, result, args).real;
    }
    // Pixels lie row by row, so the index is y * width + x, by the bitmap's own width. The sprite
    // and frame must exist.
    uint32_t FramePixel(int32_t sprite, int32_t frame, int32_t x, int32_t y) {
        const CBitmap32* b = Sprite_Get(sprite)->GetBitmap(frame);
        return b->Pixels()[size_t(y) * size_t(b->GetWidth()) + size_t(x)];
    }

    int32_t surface = -1;
    Value result{VALUE_REAL, nullptr, 0};
};

} // namespace

TEST_F(SurfaceResources, SpritesFromASurfaceRegion) {
    double s = surface;
    // Nine arguments: the surface, the region (2, 1) of 4 x 3, two flags, then the origin (1, 2).
    // Precise and preload are not passed, yet come out as true and false.
    int32_t a = int32_t(Call("sprite_create_from_surface", {s, 2, 1, 4, 3, 0, 0, 1, 2}));
    CSprite* sprite = Sprite_Get(a);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetNumber(), 1);
    EXPECT_EQ(sprite->GetWidth(), 4);
    EXPECT_EQ(sprite->GetHeight(), 3);
    EXPECT_EQ(sprite->GetXOrigin(), 1);
    EXPECT_TRUE(sprite->GetPrecise());
    EXPECT_FALSE(sprite->GetPreload());
    EXPECT_EQ(FramePixel(a, 0, 0, 0), Picture(2, 1)); // alpha kept
    EXPECT_GE(sprite->GetTextureId(0), 0);

    // A region past the surface is held to it; frames are resampled.
    Call("sprite_add_from_surface", {double(a), s, 12, 4, 100000, 100000, 0, 0});
    // From (12, 4) only 4 x 4 pixels are left of the 16 x 8 surface. That is already the sprite's
    // width, so the first pixel is still the one at (12, 4).
    EXPECT_EQ(sprite->GetNumber(), 2);
    EXPECT_EQ(sprite->GetBitmap(1)->GetWidth(), 4);
    EXPECT_EQ(FramePixel(a, 1, 0, 0), Picture(12, 4));
    // Neither call may add a frame: surface 99 does not exist, and x = 16 is one past the last
    // column, 15, which leaves an empty region.
    Call("sprite_add_from_surface", {double(a), 99, 0, 0, 4, 4, 0, 0});
    Call("sprite_add_from_surface", {double(a), s, 16, 0, 4, 4, 0, 0});
    EXPECT_EQ(sprite->GetNumber(), 2);

    // The older form carries no flags: no background removal, alpha kept.
    Register(700);
    // The region has the sprite's own size, 4 x 3, so pixel (1, 1) can be compared exactly.
    Call("sprite_add_from_surface", {double(a), s, 0, 0, 4, 3});
    EXPECT_EQ(sprite->GetNumber(), 3);
    EXPECT_EQ(FramePixel(a, 2, 1, 1), Picture(1, 1));
    // Eleven arguments here: four flags stand between the region and the origin, and the only one
    // set comes back as preload.
    int32_t old = int32_t(Call("sprite_create_from_surface", {s, 0, 0, 2, 2, 0, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(Sprite_Get(old)->GetPreload());
    EXPECT_EQ(FramePixel(old, 0, 0, 0), Picture(0, 0)); // keeps alpha
}

TEST_F(SurfaceResources, NoImageStillGivesANewEmptySlot) {
    int32_t a = int32_t(Call("sprite_create_from_surface", {77, 0, 0, 4, 4, 0, 0, 0, 0}));
    ASSERT_TRUE(Sprite_Exists(a));
    EXPECT_EQ(Sprite_Get(a)->GetNumber(), 0);
    // A region wholly off the screen gives no image.
    int32_t screen = int32_t(Call("sprite_create_from_screen", {100000, 0, 4, 4, 0, 0, 0, 0}));
    // The id follows directly on a, so a sprite without an image uses up a slot like any other.
    EXPECT_EQ(screen, a + 1);
    EXPECT_EQ(Sprite_Get(screen)->GetNumber(), 0);
    int32_t b = int32_t(Call("background_create_from_screen", {0, 100000, 4, 4, 0, 0}));
    EXPECT_TRUE(Background_Exists(b));
    EXPECT_EQ(Background_Get(b)->GetWidth(), 0);
}

TEST_F(SurfaceResources, BackgroundsFromASurfaceRegion) {
    // The 5 x 3 region at (1, 2) lies wholly inside the surface, so its size is kept. Of the two
    // flags after it, the first is the transparency.
    int32_t b = int32_t(Call("background_create_from_surface", {double(surface), 1, 2, 5, 3, 1, 0}));
    CBackground* bg = Background_Get(b);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetWidth(), 5);
    EXPECT_EQ(bg->GetHeight(), 3);
    EXPECT_TRUE(bg->GetTransparent());
    EXPECT_TRUE(bg->GetPreload()); // not among the seven arguments
    EXPECT_GE(bg->GetTextureId(), 0);
}
