// Pixel read-back from the screen texture and surfaces on the recording
// device, and the PNG files of screen_save and screen_save_part, read back
// with libpng.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/MemoryManager.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Surface.h"
#include "io/LoadSave.h"
#include "shared/GameFiles.h"
#include "shared/PngFile.h"
#include "shared/SavedVariable.h"
#include "sprite/Sprite_Layout.h"
#include "support/Support_FileM.h"
#include "TextureTestSupport.h"

using namespace texturetest;
namespace fs = std::filesystem;

namespace {

// Pixel (x, y) of the test picture in the order B, G, R, A.
uint32_t Picture(int32_t x, int32_t y) { return 0xFF000000u | uint32_t((x * 7) ^ y) << 16 | uint32_t(y) << 8 | uint32_t(x); }

void Fill(IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc;
    ASSERT_FALSE(D3D_FAILED(surface->GetDesc(&desc)));
    D3DLOCKED_RECT locked;
    ASSERT_FALSE(D3D_FAILED(surface->LockRect(&locked, nullptr, 0)));
    for (uint32_t y = 0; y < desc.Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (uint32_t x = 0; x < desc.Width; ++x) row[x] = Picture(int32_t(x), int32_t(y));
    }
    surface->UnlockRect();
}

// The file's pixels; an empty picture where it cannot be read.
PngPicture ReadPng(const fs::path& path) {
    PngPicture out;
    PngFile_Read(path, &out);
    return out;
}

class ReadBack : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        const char* area = std::getenv("VORTANE_TEST_TMP");
        fs::path base = area != nullptr && area[0] != '\0' ? fs::path(area) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "readback-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        fs::create_directories(root / "game");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        GameFiles_Start("Vortane", (root / "game").string() + "/", (root / "game").string() + "/");
        save = root / "data" / "Vortane";

        savedOutput = OutputConsole;
        OutputConsole = &errors;
        Surface_Init();
        ASSERT_TRUE(Init(64, 48));
        Graphics_SetScreenTextureSize(64, 48);
        Fill(g_Graphics.screenTexture->renderSurface);
    }
    void TearDown() override {
        Surface_End();
        OutputConsole = savedOutput;
        LoadSave_Free();
        File_Free();
        std::error_code ec;
        fs::remove_all(root, ec);
        TextureFixture::TearDown();
    }
    // The file's pixel (x, y) as B, G, R, A.
    static uint32_t PixelOf(const PngPicture& png, int32_t x, int32_t y) {
        const uint8_t* p = png.rgba.data() + (size_t(y) * png.width + x) * 4;
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    fs::path root, save;
    gfxtest::CaptureConsole errors;
    tagIConsole* savedOutput = nullptr;
    SavedVariable xdg{"XDG_DATA_HOME"};
};

TEST_F(ReadBack, ScreenSaveWritesThePngOfTheReadBack) {
    uint8_t* pixels = Graphics::ReadScreenPixels(64, 48, 0, 0, 64, 48);
    ASSERT_NE(pixels, nullptr);
    Screen_Save("shots/screen.png");
    PngPicture png = ReadPng(save / "shots" / "screen.png");
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 48);
    Image_SwapRedBlue(pixels, 64, 48);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 64 * 48 * 4), png.rgba);
    EXPECT_EQ(PixelOf(png, 5, 9), Picture(5, 9));
    MEM_FREE(pixels);
}

TEST_F(ReadBack, ScreenSavePartClipsItsRegionToTheScreen) {
    struct Case {
        int32_t x, y, w, h;
        int32_t fileWidth, fileHeight, fromX, fromY;
    } cases[] = {
        {-10, 0, 30, 20, 20, 20, 0, 0},
        {3, 4, 3, 2, 3, 2, 3, 4},     // narrower than the copy target: rows at the lock's pitch
        {60, 40, 10, 10, 4, 8, 60, 40}, // cut at the right and bottom edges
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        std::string name = "part" + std::to_string(n++) + ".png";
        Screen_SavePart(name.c_str(), c.x, c.y, c.w, c.h);
        PngPicture png = ReadPng(save / name);
        ASSERT_EQ(png.width, c.fileWidth);
        ASSERT_EQ(png.height, c.fileHeight);
        for (int32_t y = 0; y < png.height; ++y)
            for (int32_t x = 0; x < png.width; ++x) ASSERT_EQ(PixelOf(png, x, y), Picture(c.fromX + x, c.fromY + y));
    }
}

TEST_F(ReadBack, NoFileForAnEmptyNameARegionOutsideOrANameOutsideTheSaveArea) {
    Screen_Save("");
    EXPECT_TRUE(errors.Has("Trying to save screen to empty image file name.") ||
                console.Has("Trying to save screen to empty image file name."));
    Screen_SavePart("outside.png", 100, 100, 10, 10);
    Screen_SavePart("left.png", -20, 0, 10, 10);
    EXPECT_EQ(Graphics::ReadScreenPixels(64, 48, 64, 0, 5, 5), nullptr);
    Screen_Save((root / "escape.png").c_str());
    Screen_Save("../../escape2.png");
    EXPECT_FALSE(fs::exists(save / "outside.png"));
    EXPECT_FALSE(fs::exists(save / "left.png"));
    EXPECT_FALSE(fs::exists(root / "escape.png"));
    EXPECT_FALSE(fs::exists(root / "escape2.png"));
    EXPECT_FALSE(fs::exists(root / "data" / "escape2.png"));
}

TEST_F(ReadBack, BitmapsFromTheScreenAreClippedToIt) {
    struct Case {
        int32_t x, y, w, h;
        int32_t width, height, fromX, fromY; // width 0: no bitmap
    } cases[] = {
        {2, 1, 4, 3, 4, 3, 2, 1},
        {-5, -3, 10, 6, 10, 6, 0, 0},   // the corner moves in, the size stays
        {60, 40, 10, 10, 4, 8, 60, 40}, // cut at the right and bottom edges
        {64, 0, 5, 5, 0, 0, 0, 0},
        {0, 0, 0, 5, 0, 0, 0, 0},
        {0, 0, 5, -1, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        TBitmap* bitmap = Graphics::CreateBitmapFromScreen(c.x, c.y, c.w, c.h);
        if (c.width == 0) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->GetWidth(), c.width);
        ASSERT_EQ(bitmap->GetHeight(), c.height);
        CBitmap32* frame = CBitmap32::CreateFromTBitmap(*bitmap, false, false);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(frame->Pixels()[y * c.width + x], Picture(c.fromX + x, c.fromY + y)) << x << "," << y;
        delete frame;
        delete bitmap;
    }
}

TEST_F(ReadBack, APageEntryBecomesABitmapOfItsSourceRectangle) {
    std::vector<uint32_t> page(32 * 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) page[size_t(y) * 32 + x] = Picture(x, y);
    int32_t texture = Texture_CreateFromPixels(32, 16, page.data(), uint32_t(page.size() * 4));
    ASSERT_GE(texture, 0);
    TexturePageEntry entry{5, 3, 6, 4, 2, 1, 6, 4, 10, 7, int16_t(texture)};
    CBitmap32* bitmap = Bitmap_FromPageEntry(&entry);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->GetWidth(), 6);
    ASSERT_EQ(bitmap->GetHeight(), 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(bitmap->Pixels()[y * 6 + x], Picture(5 + x, 3 + y)) << x << "," << y;
    delete bitmap;
    entry.texture = int16_t(texture + 50);
    EXPECT_EQ(Bitmap_FromPageEntry(&entry), nullptr);
    EXPECT_EQ(Bitmap_FromPageEntry(nullptr), nullptr);
}

TEST_F(ReadBack, SurfaceBitmapAndTextureCopies) {
    int32_t a = Surface_Create(16, 8), b = Surface_Create(16, 8);
    ASSERT_GE(a, 0);
    DeviceTexture* ta = Surface_GetDeviceTexture(a);
    DeviceTexture* tb = Surface_GetDeviceTexture(b);
    Fill(ta->renderSurface);
    TBitmap* bitmap = Surface_CreateBitmap(a, 2, 1, 4, 3);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetFormat(), BITMAP_32BIT);
    CBitmap32* frame = CBitmap32::CreateFromTBitmap(*bitmap, false, false);
    ASSERT_TRUE(frame->IsValid());
    EXPECT_EQ(frame->Pixels()[0], Picture(2, 1));
    EXPECT_EQ(frame->Pixels()[2 * 4 + 3], Picture(5, 3));
    delete frame;
    delete bitmap;
    EXPECT_EQ(Surface_CreateBitmap(99, 0, 0, 4, 4), nullptr);
    EXPECT_EQ(Surface_CreateBitmap(a, 16, 0, 4, 4), nullptr);

    // Past the edge of the texture the buffer reads zero.
    uint8_t* cut = Graphics::ReadTexturePixelsRegion(ta, 14, 0, 4, 1);
    ASSERT_NE(cut, nullptr);
    uint32_t words[4];
    std::memcpy(words, cut, 16);
    EXPECT_EQ(words[1], Picture(15, 0));
    EXPECT_EQ(words[2], 0u);
    MEM_FREE(cut);

    // A region that starts left of or above the texture starts at its corner.
    for (const auto& [x, y] : {std::pair{-3, 0}, std::pair{0, -2}, std::pair{-3, -2}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        uint8_t* corner = Graphics::ReadTexturePixelsRegion(ta, x, y, 2, 2);
        ASSERT_NE(corner, nullptr);
        std::memcpy(words, corner, 16);
        EXPECT_EQ(words[0], Picture(0, 0));
        EXPECT_EQ(words[3], Picture(1, 1));
        MEM_FREE(corner);
    }

    Graphics::CopyTextureRegion(tb, 10, 5, ta, 1, 2, 20, 20); // cut to 6 x 3 by the destination
    uint8_t* copied = Graphics::ReadTexturePixelsRegion(tb, 10, 5, 6, 3);
    ASSERT_NE(copied, nullptr);
    std::memcpy(words, copied, 4);
    EXPECT_EQ(words[0], Picture(1, 2));
    std::memcpy(words, copied + (2 * 6 + 5) * 4, 4);
    EXPECT_EQ(words[0], Picture(6, 4));
    MEM_FREE(copied);
}

// Compressed and 16-bit textures are decoded when read back, never copied
// as if they held four bytes a pixel (which read past their data).
TEST_F(ReadBack, CompressedAndSixteenBitTexturesAreDecoded) {
    if (g_Graphics.texturePool != D3DPOOL_MANAGED) GTEST_SKIP() << "textures are not lockable here";
    struct Case {
        int32_t formatCode;
        std::vector<uint8_t> block; // the first block (or the first row's first pixels)
        uint32_t first, second;     // pixels (0, 0) and (1, 0), B G R A
    } cases[] = {
        // DXT1: red and blue ends, indices 0, 1, 2, 3 along the first row.
        {1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}, 0xFFFF0000u, 0xFF0000FFu},
        // DXT1 in its three-colour form: index 3 is transparent black.
        {1, {0x1F, 0x00, 0x00, 0xF8, 0x0F, 0, 0, 0}, 0x00000000u, 0x00000000u},
        // DXT3: explicit alpha 0x3 and 0xC over a white-and-black block.
        {3, {0xC3, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0x04, 0, 0, 0}, 0x33FFFFFFu, 0xCC000000u},
        // DXT5: alpha ends 255 and 0, indices 0 and 1; colour all green.
        {5, {0xFF, 0x00, 0x08, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, 0xFF00FF00u, 0x0000FF00u},
        // A4R4G4B4: 0xF12F and 0x8F00.
        {11, {0x2F, 0xF1, 0x00, 0x8F}, 0xFF1122FFu, 0x88FF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatCode);
        DeviceTexture* t = Texture_CreateDevice(8, 8, 1, 0, c.formatCode);
        ASSERT_NE(t, nullptr);
        D3DLOCKED_RECT locked;
        ASSERT_FALSE(D3D_FAILED(t->texture->LockRect(0, &locked, nullptr, 0)));
        std::memcpy(locked.pBits, c.block.data(), c.block.size());
        t->texture->UnlockRect(0);
        uint8_t* pixels = Graphics::ReadTexturePixelsRegion(t, 0, 0, 8, 8);
        ASSERT_NE(pixels, nullptr);
        uint32_t words[2];
        std::memcpy(words, pixels, 8);
        EXPECT_EQ(words[0], c.first);
        EXPECT_EQ(words[1], c.second);
        MEM_FREE(pixels);
        // A region inside the texture takes the decoded pixels at its place.
        uint8_t* part = Graphics::ReadTexturePixelsRegion(t, 1, 0, 1, 1);
        ASSERT_NE(part, nullptr);
        std::memcpy(words, part, 4);
        EXPECT_EQ(words[0], c.second);
        MEM_FREE(part);
        Texture_FreeDevice(t);
    }
}

} // namespace
