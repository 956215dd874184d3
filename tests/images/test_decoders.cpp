// The PNG, JPEG and GIF decoders and the BMP reader on small images.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/MemoryManager.h"
#include "graphics/Graphics_Bitmap.h"
#include "images/ImageFixtures.h"
#include "io/IO_Image.h"
#include "shared/ConsoleCapture.h"
#include "support/Support_Stream.h"

using namespace imagetest;

namespace {

// Feeds whole, patched and shortened images from the fixture makers to the PNG, JPEG, GIF and BMP
// readers, and checks the size and pixels or the way they fail. The fixture swaps the global
// DebugConsole for a capturing one, so that messages can be checked, and restores it afterwards.
// PNG pixels live in a shared cache that must be freed before another file is decoded, while JPEG
// and GIF pixels belong to the caller and go back through MEM_FREE. The BMP tests do without the
// fixture: they load a TBitmap from a stream and, where pixels matter, convert it to a CBitmap32.
class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = DebugConsole;
        DebugConsole = &console;
    }
    void TearDown() override {
        // The cache test ends with an image still held; without this the next PNG read would get
        // that image back.
        ReadPNG_Free();
        DebugConsole = saved;
    }
    // The PNG's pixels copied out of the cache.
    std::vector<uint32_t> DecodePng(const Bytes& data, int32_t* w, int32_t* h) {
        const uint32_t* p = ReadPNG_Cached(data.data(), static_cast<uint32_t>(data.size()), w, h, false);
        std::vector<uint32_t> out;
        // p points into the cache, so the pixels are copied before it is freed. A failed read
        // gives an empty vector.
        if (p != nullptr) out.assign(p, p + *w * *h);
        ReadPNG_Free();
        return out;
    }
    TestConsoleCapture console;
    tagIConsole* saved = nullptr;
};

// One file to encode, as a spec and packed rows, with the 0xAARRGGBB pixels it must decode to.
struct PngCase {
    const char* name;
    PngSpec spec;
    std::vector<Bytes> rows;
    std::vector<uint32_t> expected;
};

TEST_F(DecoderTest, PngOfEveryDepthAndColourTypeBecomesArgb) {
    // 0x1B holds the 2-bit greys 0, 1, 2, 3, which scale by 85 to 00, 55, AA and FF. 0xA0 begins
    // with the bits 1, 0, 1, the three palette indices. 16-bit channels keep their high byte, so
    // 0x1234 becomes 0x12. The one-byte tRNS covers entry 0 only, and entry 1 stays opaque.
    const PngCase cases[] = {
        {"rgb", {2, 1, 8, PNG_COLOR_TYPE_RGB, {}, {}}, {{255, 0, 0, 0, 0, 255}}, {0xFFFF0000u, 0xFF0000FFu}},
        {"rgba", {1, 1, 8, PNG_COLOR_TYPE_RGBA, {}, {}}, {{1, 2, 3, 4}}, {0x04010203u}},
        {"palette without tRNS", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{10, 20, 30}, {40, 50, 60}}, {}}, {{1, 0}},
         {0xFF28323Cu, 0xFF0A141Eu}},
        {"palette with tRNS", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{10, 20, 30}, {40, 50, 60}}, {0}}, {{0, 1}},
         {0x000A141Eu, 0xFF28323Cu}},
        {"grey", {2, 1, 8, PNG_COLOR_TYPE_GRAY, {}, {}}, {{0, 200}}, {0xFF000000u, 0xFFC8C8C8u}},
        {"grey 2-bit", {4, 1, 2, PNG_COLOR_TYPE_GRAY, {}, {}}, {{0x1B}}, {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}},
        {"palette 1-bit", {3, 1, 1, PNG_COLOR_TYPE_PALETTE, {{0, 0, 0}, {255, 128, 0}}, {}}, {{0xA0}},
         {0xFFFF8000u, 0xFF000000u, 0xFFFF8000u}},
        {"grey alpha", {1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {}, {}}, {{100, 7}}, {0x07646464u}},
        {"rgb 16-bit", {1, 1, 16, PNG_COLOR_TYPE_RGB, {}, {}}, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}, {0xFF12569Au}},
        {"rgba 16-bit", {1, 1, 16, PNG_COLOR_TYPE_RGBA, {}, {}}, {{1, 0, 2, 0, 3, 0, 4, 0}}, {0x04010203u}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MakePng(c.spec, c.rows);
        // An empty file means the encoder failed, which shouldn't be mistaken for a decoder
        // failure.
        ASSERT_FALSE(file.empty());
        int32_t w = 0, h = 0;
        EXPECT_EQ(DecodePng(file, &w, &h), c.expected);
        EXPECT_EQ(w, c.spec.width);
        EXPECT_EQ(h, c.spec.height);
    }
}

TEST_F(DecoderTest, PngCacheHoldsOneImageUntilFreed) {
    Bytes red = MakePng({1, 1, 8, PNG_COLOR_TYPE_RGB, {}, {}}, {{255, 0, 0}});
    Bytes blue = MakePng({1, 1, 8, PNG_COLOR_TYPE_RGB, {}, {}}, {{0, 0, 255}});
    int32_t w, h;
    const uint32_t* first = ReadPNG_Cached(red.data(), static_cast<uint32_t>(red.size()), &w, &h, false);
    const uint32_t* again = ReadPNG_Cached(blue.data(), static_cast<uint32_t>(blue.size()), &w, &h, true);
    // While an image is cached the data passed in is ignored: the call with the blue file returns
    // the red pixels at the same address.
    EXPECT_EQ(first, again);
    EXPECT_EQ(*again, 0xFFFF0000u);
    ReadPNG_Free();
    // Once freed, the cache takes the next file. TearDown releases this one.
    EXPECT_EQ(*ReadPNG_Cached(blue.data(), static_cast<uint32_t>(blue.size()), &w, &h, false), 0xFF0000FFu);
}

TEST_F(DecoderTest, BadPngFailsWithItsMessages) {
    Bytes good = MakePng({4, 4, 8, PNG_COLOR_TYPE_RGB, {}, {}}, std::vector<Bytes>(4, Bytes(12, 9)));
    int32_t w = 0, h = 0;
    // Nine bytes, one more than the PNG signature, so there is enough to compare and the content
    // is what's wrong.
    Bytes text = {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'};
    EXPECT_TRUE(DecodePng(text, &w, &h).empty());
    // A failed read sets both sizes to -1, overwriting the zeros they started with.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(console.Has("Not a PNG"));
    // Cut inside the image data: libpng's error comes back through the failure path.
    Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() - 20));
    // Of the 20 bytes removed, 12 are the closing IEND chunk; the other 8 are the image data's
    // checksum and its last four bytes.
    EXPECT_TRUE(DecodePng(cut, &w, &h).empty());
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(console.Has("ReadPNG :: a PNG error occured"));
}

TEST_F(DecoderTest, JpegDecodesRgbAndGreyClose) {
    Bytes rgb;
    // A single flat colour loses almost nothing in JPEG's frequency and colour steps, which is why
    // a tolerance of 3 per channel is enough.
    for (int i = 0; i < 16 * 8; ++i) {
        rgb.push_back(200);
        rgb.push_back(40);
        rgb.push_back(10);
    }
    Bytes file = MakeJpeg(16, 8, rgb);
    int32_t w = 0, h = 0;
    uint32_t* p = Image_ReadJPEG(file.data(), static_cast<uint32_t>(file.size()), &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    for (int i = 0; i < w * h; ++i) {
        // JPEG carries no alpha, so each pixel must come out opaque.
        EXPECT_EQ(p[i] >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>(p[i] >> 16 & 0xFF), 200, 3);
        EXPECT_NEAR(static_cast<int>(p[i] >> 8 & 0xFF), 40, 3);
        EXPECT_NEAR(static_cast<int>(p[i] & 0xFF), 10, 3);
    }
    MEM_FREE(p);

    // One component per pixel goes in, and the result is still 32-bit opaque pixels.
    Bytes grey = MakeJpeg(8, 8, Bytes(64, 128), 1);
    p = Image_ReadJPEG(grey.data(), static_cast<uint32_t>(grey.size()), &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(static_cast<int>(p[0] & 0xFF), 128, 2);
    EXPECT_EQ(p[0] >> 24, 0xFFu);
    MEM_FREE(p);
}

// libjpeg's standard error handler calls exit, so a decoder that kept it would end the whole test
// run here. The two bad inputs differ in how far they get: junk opens with the JPEG start marker,
// while text fails on its first bytes.
TEST_F(DecoderTest, BrokenJpegFailsWithoutEndingTheProcess) {
    Bytes file = MakeJpeg(16, 16, Bytes(16 * 16 * 3, 90));
    int32_t w = 0, h = 0;
    // Not a JPEG at all: libjpeg's fatal error returns here.
    Bytes junk = {0xFF, 0xD8, 0x00, 0x01, 0x02};
    EXPECT_EQ(Image_ReadJPEG(junk.data(), static_cast<uint32_t>(junk.size()), &w, &h), nullptr);
    EXPECT_TRUE(console.Has("Image_ReadJPEG :: "));
    Bytes text = {'n', 'o', 'p', 'e'};
    EXPECT_EQ(Image_ReadJPEG(text.data(), 4, &w, &h), nullptr);
    // Ending early: the rest is supplied as the end of the image, nothing is read past the data.
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    // A heap block of exactly the cut size leaves no spare capacity behind the data, so a memory
    // checker can notice a read past the end.
    auto* exact = static_cast<uint8_t*>(std::malloc(cut.size()));
    std::memcpy(exact, cut.data(), cut.size());
    uint32_t* p = Image_ReadJPEG(exact, static_cast<uint32_t>(cut.size()), &w, &h);
    // Both a null result and a picture are accepted for half a file; if there is a picture, its
    // width must be the one from the header.
    if (p != nullptr) {
        EXPECT_EQ(w, 16);
        MEM_FREE(p);
    }
    std::free(exact);
}

TEST_F(DecoderTest, GifTakesTheFirstImageWithTransparency) {
    std::vector<GifColorType> colours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    GifImage image{0, 0, 2, 2, {0, 1, 2, 3}, 2};
    Bytes file = MakeGif(2, 2, colours, image);
    int32_t w = 0, h = 0;
    uint32_t* p = Image_ReadGIF(file.data(), static_cast<uint32_t>(file.size()), &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // Index 2 is the transparent one: it keeps its green but gets alpha 0, while the other three
    // are opaque.
    EXPECT_EQ(std::vector<uint32_t>(p, p + 4), (std::vector<uint32_t>{0xFF000000u, 0xFFFF0000u, 0x0000FF00u, 0xFF0000FFu}));
    MEM_FREE(p);
}

TEST_F(DecoderTest, GifRasterSmallerThanTheScreenOrWithOnlyALocalMap) {
    std::vector<GifColorType> colours = {{0, 0, 0}, {255, 255, 255}};
    // A 1 x 2 raster at (2, 1) of a 4 x 4 screen; the rest stays clear.
    Bytes file = MakeGif(4, 4, colours, GifImage{2, 1, 1, 2, {1, 1}, -1});
    int32_t w = 0, h = 0;
    uint32_t* p = Image_ReadGIF(file.data(), static_cast<uint32_t>(file.size()), &w, &h);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(w * h, 16);
    // Column 2 of rows 1 and 2 on a 4-wide screen is 1 * 4 + 2 = 6 and 2 * 4 + 2 = 10. Pixels
    // outside the raster are 0, not palette entry 0, which would be opaque black.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], (i == 6 || i == 10) ? 0xFFFFFFFFu : 0u) << i;
    MEM_FREE(p);
    // No global colour map: the image's own map is used.
    file = MakeGif(2, 1, {}, GifImage{0, 0, 2, 1, {1, 0}, -1});
    p = Image_ReadGIF(file.data(), static_cast<uint32_t>(file.size()), &w, &h);
    ASSERT_NE(p, nullptr);
    // MakeGif's local map is black then white, so the indices 1, 0 read as white, black.
    EXPECT_EQ(p[0], 0xFFFFFFFFu);
    EXPECT_EQ(p[1], 0xFF000000u);
    MEM_FREE(p);
    // A tiny file whose raster claims 65535 x 65535 is refused before anything that size is allocated.
    Bytes huge = MakeGif(2, 1, {{0, 0, 0}, {255, 255, 255}}, GifImage{0, 0, 2, 1, {1, 0}, -1});
    // A 6-byte signature, a 7-byte screen descriptor and a two-entry map of 6 bytes put the image
    // separator at 19. Left and top take 20 to 23, so bytes 24 to 27 are the raster's width and
    // height. The check guards the patch below against a change in the layout.
    ASSERT_EQ(huge[19], 0x2C);
    for (size_t i = 24; i < 28; ++i) huge[i] = 0xFF;
    EXPECT_EQ(Image_ReadGIF(huge.data(), static_cast<uint32_t>(huge.size()), &w, &h), nullptr);
    // The signature is right, but the screen descriptor stops after one byte.
    Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 1};
    EXPECT_EQ(Image_ReadGIF(junk.data(), static_cast<uint32_t>(junk.size()), &w, &h), nullptr);
}

// ---------------------------------------------------------------- BMP

CStream StreamOf(const Bytes& bytes) {
    CStream s(0);
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, so it goes back to 0 for the reader to start at the
    // file header. Callers end the stream with Free.
    s.SetPosition(0);
    return s;
}

TEST(BmpTest, TwentyFourBitRowsArePaddedToFourBytesAndFlipped) {
    // 3 x 2: rows of 9 pixel bytes and 3 of padding, bottom row first.
    Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    CStream s = StreamOf(MakeBmp(3, 2, 24, {}, rows));
    TBitmap bitmap;
    bitmap.LoadFromStream(&s);
    s.Free();
    ASSERT_EQ(bitmap.GetFormat(), BITMAP_24BIT);
    // Nine pixel bytes round up to 12, the same padding as in the file.
    EXPECT_EQ(bitmap.GetPitch(), 12);
    CBitmap32* b = CBitmap32::CreateFrom24Bit(bitmap, false, false);
    ASSERT_TRUE(b->IsValid());
    const uint32_t* p = b->Pixels();
    // The file's second row starts with the bytes 10, 11, 12 as blue, green, red, which makes
    // 0xFF0C0B0A. The padding value 0xEE would show up in a pixel if the row stride were wrong.
    EXPECT_EQ(p[0], 0xFF0C0B0Au); // top row = the file's second row
    EXPECT_EQ(p[2], 0xFF121110u);
    EXPECT_EQ(p[3], 0xFF030201u);
    delete b;
}

TEST(BmpTest, EightBitIndicesLookUpThePaletteWithinBounds) {
    std::vector<uint32_t> palette(256);
    // Red is the index, green its complement and blue a constant 7, so index 200 gives C8, 37, 07
    // and a swapped channel or wrong entry is visible.
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i << 16 | (255 - i) << 8 | 7;
    CStream s = StreamOf(MakeBmp(2, 1, 8, palette, {200, 3, 0, 0}));
    TBitmap bitmap;
    bitmap.LoadFromStream(&s);
    s.Free();
    // The palette is applied while loading, so an 8-bit file ends up as a 32-bit bitmap.
    ASSERT_EQ(bitmap.GetFormat(), BITMAP_32BIT);
    CBitmap32* b = CBitmap32::CreateFromTBitmap(bitmap, false, false);
    ASSERT_TRUE(b->IsValid());
    EXPECT_EQ(b->Pixels()[0], 0xFFC83707u);
    EXPECT_EQ(b->Pixels()[1], 0xFF03FC07u);
    delete b;
    // A palette of 4 entries: index 200 lies outside it and reads as opaque black.
    CStream small = StreamOf(MakeBmp(1, 1, 8, {1, 2, 3, 4}, {200, 0, 0, 0}));
    // Loading into the same TBitmap again replaces the earlier picture.
    bitmap.LoadFromStream(&small);
    small.Free();
    b = CBitmap32::CreateFromTBitmap(bitmap, false, false);
    ASSERT_TRUE(b->IsValid());
    EXPECT_EQ(b->Pixels()[0], 0xFF000000u);
    delete b;
}

TEST(BmpTest, OffsetsAndSizesOutsideTheFileLeaveTheBitmapEmpty) {
    // Four rows of 16 bytes, 64 in all, follow the 54 header bytes. Each case spoils one header
    // field of this file.
    Bytes good = MakeBmp(4, 4, 32, {}, Bytes(64, 1));
    // The offset is counted from the start of the file, and the value replaces four bytes there.
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"pixel offset past the end", 10, 5000}, {"pixel offset inside the header", 10, 20},
        {"height larger than the data", 22, 400}, {"width huge", 18, 0x7FFFFFFF},
        {"width negative", 18, 0xFFFFFFFF}, {"compressed", 30, 1}, {"header size huge", 14, 100000},
        {"bit count of no format", 28, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        // The bit count at 28 is only two bytes wide; the two zero bytes that follow it fall on
        // the compression field, which is already 0.
        std::memcpy(file.data() + c.at, &c.value, 4);
        CStream s = StreamOf(file);
        TBitmap bitmap;
        bitmap.LoadFromStream(&s);
        s.Free();
        EXPECT_EQ(bitmap.GetBlock(), nullptr);
    }
    // Thirty bytes end inside the info header, just before the compression field.
    Bytes cut(good.begin(), good.begin() + 30);
    CStream s = StreamOf(cut);
    TBitmap bitmap;
    bitmap.LoadFromStream(&s);
    s.Free();
    EXPECT_EQ(bitmap.GetBlock(), nullptr);
    CStream notBmp = StreamOf({'P', 'K', 3, 4});
    // The same bitmap is reused, and a wrong signature must leave it as empty as before.
    bitmap.LoadFromStream(&notBmp);
    notBmp.Free();
    EXPECT_EQ(bitmap.GetBlock(), nullptr);
}

TEST(BmpTest, TopDownFileIsNotFlipped) {
    Bytes file = MakeBmp(1, 2, 32, {}, {1, 2, 3, 4, 5, 6, 7, 8});
    // MakeBmp writes a positive height, so the field at 22 is patched: a negative height says that
    // the first row in the file is the top one.
    int32_t negative = -2;
    std::memcpy(file.data() + 22, &negative, 4);
    CStream s = StreamOf(file);
    TBitmap bitmap;
    bitmap.LoadFromStream(&s);
    s.Free();
    CBitmap32* b = CBitmap32::CreateFromTBitmap(bitmap, false, false);
    ASSERT_TRUE(b->IsValid());
    // The rows keep the file's order, and in a 32-bit file the fourth byte is taken as alpha: 1,
    // 2, 3, 4 reads as 0x04030201.
    EXPECT_EQ(b->Pixels()[0], 0x04030201u);
    EXPECT_EQ(b->Pixels()[1], 0x08070605u);
    delete b;
}

} // namespace
