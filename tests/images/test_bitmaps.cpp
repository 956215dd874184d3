// CBitmap32's constructors and passes, TBitmap and BitmapLoader.
#include <gtest/gtest.h>

#include <vector>

#include "base/MemoryManager.h"
#include "graphics/Graphics_Bitmap.h"

namespace {

// Checks CBitmap32's factories and in-place passes, its conversion to and from TBitmap, and the
// loader that wraps a pixel array. The tests build tiny pictures, run a pass and compare the
// pixels, usually as a whole vector copied out by the helper. Pixels are 0xAARRGGBB words, while
// colour arguments to the factories hold red in the low byte. Bitmaps from the factories are
// deleted by the test, and bounding boxes go back through MEM_FREE.
std::vector<uint32_t> PixelsOf(const CBitmap32& b) {
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + b.GetWidth() * b.GetHeight());
}

TEST(Bitmap32Test, StretchKeepsNearestPixels) {
    std::vector<uint32_t> src(16);
    for (uint32_t i = 0; i < 16; ++i) src[i] = 0xFF000000u | i;
    CBitmap32* b = CBitmap32::FromPixels(src.data(), 4, 4);
    const uint32_t* before = b->Pixels();
    // Stretching to the present size must leave the pixel buffer where it is.
    b->Stretch(4, 4);
    EXPECT_EQ(b->Pixels(), before);
    b->Stretch(2, 2);
    // Halving takes columns 0 and 2 of rows 0 and 2, so the indices are 0, 2, 8 and 10 with no
    // blending.
    EXPECT_EQ(PixelsOf(*b), (std::vector<uint32_t>{src[0], src[2], src[8], src[10]}));
    int32_t size = 0;
    b->GetPixels(&size);
    // The size is in bytes: 2 * 2 pixels of four bytes.
    EXPECT_EQ(size, 16);
    delete b;
}

TEST(Bitmap32Test, RemoveBackgroundClearsTheBottomLeftColourAndBleeds) {
    const uint32_t M = 0xFFFF00FFu, R = 0xFFFF0000u, G = 0xFF00FF00u;
    std::vector<uint32_t> src = {M, R, M,
                                 G, M, M,
                                 M, M, M};
    CBitmap32* b = CBitmap32::FromPixels(src.data(), 3, 3);
    // The key colour is M, from the bottom left pixel. The bleed is one pixel deep: the centre
    // takes green from its left but stays at alpha 0, so the pixels right of it and below it don't
    // see it as visible and keep magenta.
    b->RemoveBackground();
    // Left, right, above, below: the first visible neighbour gives its colour, alpha stays 0;
    // a pixel with none keeps its own.
    EXPECT_EQ(PixelsOf(*b), (std::vector<uint32_t>{0xFF0000u, R, 0xFF0000u,
                                                  G, 0x00FF00u, 0xFF00FFu,
                                                  0x00FF00u, 0xFF00FFu, 0xFF00FFu}));
    delete b;
}

TEST(Bitmap32Test, SmoothEdgesTakesAlphaAroundClearPixels) {
    std::vector<uint32_t> src = {0x00000000u, 0xFF111111u, 0x10222222u, 0xFF333333u};
    CBitmap32* b = CBitmap32::FromPixels(src.data(), 4, 1);
    b->SmoothEdges();
    // Pixel 1 has one clear neighbour and loses 0x20 of alpha, 0xFF to 0xDF. Pixel 3 keeps its
    // alpha: its neighbour at 0x10 isn't fully clear, and the picture's border doesn't count as
    // clear.
    EXPECT_EQ(PixelsOf(*b), (std::vector<uint32_t>{0x00000000u, 0xDF111111u, 0x10222222u, 0xFF333333u}));
    delete b;
}

TEST(Bitmap32Test, BoundingBoxAndItsEmptyCases) {
    std::vector<uint32_t> clear(100, 0);
    CBitmap32* b = CBitmap32::FromPixels(clear.data(), 10, 10);
    int32_t* box = b->ComputeBoundingBox();
    // With nothing visible the box comes out inverted, left and top at the last index and right
    // and bottom at 0.
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{9, 9, 0, 0}));
    MEM_FREE(box);
    // An alpha of 1 is enough to count as visible. The two pixels are (2, 3) and (5, 7), and the
    // right and bottom edges are inclusive.
    b->Pixels()[3 * 10 + 2] = 0x01000000u;
    b->Pixels()[7 * 10 + 5] = 0xFF000000u;
    box = b->ComputeBoundingBox();
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{2, 3, 5, 7}));
    MEM_FREE(box);
    delete b;
    CBitmap32 invalid;
    // An invalid bitmap gives four zeros, unlike the inverted box of a clear one, and the array
    // still has to be freed.
    box = invalid.ComputeBoundingBox();
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    MEM_FREE(box);
}

TEST(Bitmap32Test, PartFilledAndAlphaFromBitmap) {
    std::vector<uint32_t> src(12);
    for (uint32_t i = 0; i < 12; ++i) src[i] = 0xFF000000u | i;
    CBitmap32* whole = CBitmap32::FromPixels(src.data(), 4, 3);
    CBitmap32* part = CBitmap32::CreatePart(*whole, 1, 1, 2, 2);
    ASSERT_TRUE(part->IsValid());
    // Row 1 of a 4-wide picture starts at 4, so the part begins at 5 and its second row at 9.
    EXPECT_EQ(PixelsOf(*part), (std::vector<uint32_t>{src[5], src[6], src[9], src[10]}));
    // Columns 3 and 4 are asked of a 4-wide picture. The part isn't clipped; the result is a
    // non-null but invalid bitmap.
    CBitmap32* outside = CBitmap32::CreatePart(*whole, 3, 0, 2, 1);
    EXPECT_FALSE(outside->IsValid());
    outside->Stretch(5, 5);
    EXPECT_FALSE(outside->IsValid());
    delete outside;

    // A width of 0 is raised to 1.
    CBitmap32* filled = CBitmap32::CreateFilled(0, 2, 0x0000FFu); // engine red
    EXPECT_EQ(filled->GetWidth(), 1);
    EXPECT_EQ(PixelsOf(*filled), (std::vector<uint32_t>{0xFFFF0000u, 0xFFFF0000u}));
    std::vector<uint32_t> mask = {0xFF303030u, 0xFFFFFFFFu};
    CBitmap32* grey = CBitmap32::FromPixels(mask.data(), 2, 1);
    // The mask's grey level becomes the alpha, 0x30 for the first pixel, and the colour stays.
    filled->AlphaFromBitmap(*grey);
    EXPECT_EQ(PixelsOf(*filled), (std::vector<uint32_t>{0x30FF0000u, 0xFFFF0000u}));
    delete grey;
    delete filled;
    delete part;
    delete whole;
}

TEST(Bitmap32Test, GradientsBlendBetweenTheColours) {
    const uint32_t black = 0x000000u, white = 0xFFFFFFu;
    CBitmap32* h = CBitmap32::CreateGradient(4, 1, black, white, GRADIENT_HORIZONTAL);
    // The blend is x / width, so the end colour is never reached: 255 * 1/4 rounds to 0x40 and 255
    // * 3/4 to 0xBF.
    EXPECT_EQ(PixelsOf(*h), (std::vector<uint32_t>{0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFBFBFBFu}));
    delete h;
    CBitmap32* v = CBitmap32::CreateGradient(1, 2, 0x0000FFu, 0xFF0000u, GRADIENT_VERTICAL);
    // Row 1 of 2 is halfway from red to blue, 0x80 of each.
    EXPECT_EQ(PixelsOf(*v), (std::vector<uint32_t>{0xFFFF0000u, 0xFF800080u}));
    delete v;
    CBitmap32* r = CBitmap32::CreateGradient(4, 4, black, white, GRADIENT_RECTANGLE);
    EXPECT_EQ(r->Pixels()[0], 0xFF000000u);
    // Index 5 is (1, 1), the second ring in, already halfway to white.
    EXPECT_EQ(r->Pixels()[5], 0xFF808080u);
    delete r;
    CBitmap32* e = CBitmap32::CreateGradient(8, 8, black, white, GRADIENT_ELLIPSE);
    EXPECT_EQ(e->Pixels()[0], 0xFF000000u); // the corner lies outside every ellipse
    EXPECT_GT(e->Pixels()[4 * 8 + 4] & 0xFF, 0xA0u);
    delete e;
    CBitmap32* empty = CBitmap32::CreateGradient(0, 3, white, white, GRADIENT_HORIZONTAL);
    EXPECT_EQ(empty->GetWidth(), 1);
    // An empty size gives opaque black, not the white asked for.
    EXPECT_EQ(PixelsOf(*empty), (std::vector<uint32_t>(3, 0xFF000000u)));
    delete empty;
}

TEST(Bitmap32Test, TBitmapRoundTripsAndFormatsChooseTheConstructor) {
    std::vector<uint32_t> src = {0x80112233u, 0xFF445566u};
    CBitmap32* b = CBitmap32::FromPixels(src.data(), 2, 1);
    TBitmap* t = b->CreateTBitmap();
    ASSERT_NE(t, nullptr);
    const uint8_t* bytes = t->GetPixelData();
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80}));
    // Keep alpha reads the words as they are; opaque reads bytes 0..2 with alpha 255.
    CBitmap32* kept = CBitmap32::CreateFromTBitmapAny(*t, false, false, true);
    CBitmap32* opaque = CBitmap32::CreateFromTBitmapAny(*t, false, false, false);
    // The bytes 11 22 33 80 read as a little-endian word give 0x80332211, so red and blue are
    // swapped against the source word.
    EXPECT_EQ(kept->Pixels()[0], 0x80332211u);
    EXPECT_EQ(opaque->Pixels()[0], 0xFF332211u);
    delete kept;
    delete opaque;
    TBitmap eight;
    eight.SetFormat(BITMAP_8BIT);
    eight.SetWidth(2);
    eight.SetHeight(2);
    eight.Lock(0, nullptr, nullptr);
    // The 8-bit format has no matching constructor; the result is an invalid bitmap, not null.
    CBitmap32* none = CBitmap32::CreateFromTBitmapOpaque(eight, false, false);
    EXPECT_FALSE(none->IsValid());
    delete none;
    delete t;
    delete b;
    CBitmap32 invalid;
    EXPECT_EQ(invalid.CreateTBitmap(), nullptr);
}

TEST(Bitmap32Test, LoaderMakesOneFrameAndTBitmapCountsChanges) {
    std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6};
    BitmapLoader* loader = BitmapLoader_Create(src.data(), 3, 2);
    EXPECT_EQ(loader->GetFrameCount(), 1);
    EXPECT_EQ(loader->CreateBitmap(1), nullptr);
    IBitmap* frame = loader->CreateBitmap(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 3);
    EXPECT_EQ(frame->GetHeight(), 2);
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    frame->Lock(1, &row, &pitch);
    EXPECT_EQ(pitch, 12);
    // Row 1 starts at pixel 3, whose value is 4; the pitch is 3 * 4 bytes.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(row)[0], 4u);
    TBitmap copy;
    // The count is -1 until a picture has been assigned.
    EXPECT_EQ(copy.GetChangeCount(), -1);
    copy.Assign(frame);
    EXPECT_GE(copy.GetChangeCount(), 0);
    copy.Lock(0, &row, &pitch);
    // Rows follow each other without a gap, so word 5 from row 0 is the last pixel of row 1.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(row)[5], 6u);
    delete frame;
    delete loader;
}

} // namespace
