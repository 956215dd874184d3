// Backgrounds made at run time through the builtins: files, colours,
// gradients, alpha, saves, and the flags past a generation's count.
#include "ResourceTestFixture.h"

#include "io/IO_Image.h"

using namespace restest;

namespace {

// The words lie row by row, so pixel (x, y) is at y * width + x. The background must exist and
// have a bitmap.
const uint32_t* Pixels(int32_t index) { return Background_Get(index)->GetBitmap()->Pixels(); }

} // namespace

// Two failures differ: a missing file returns -1 and takes no slot, while a file that is not a PNG
// still yields a background, with width 0 and no texture.
TEST_F(ResourceTest, BackgroundFilesLoadAsPngOnly) {
    SaveFile("bg.png", GradientPng(5, 4));
    SaveFile("bg.txt", {'n', 'o', 't'});
    EXPECT_EQ(Real("background_add", {"missing.png", 0, 0}), -1);
    EXPECT_EQ(Background_Count(), 0);
    int32_t empty = int32_t(Real("background_add", {"bg.txt", 0, 0}));
    // Index 0 shows that the failed call before it used up no slot.
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(Real("background_get_width", {empty}), 0);
    EXPECT_EQ(Background_Get(empty)->GetTextureId(), -1);

    // 0.5 passes for true as the transparency flag.
    int32_t b = int32_t(Real("background_add", {"bg.png", 0.5, 0}));
    EXPECT_EQ(Real("background_get_width", {b}), 5);
    EXPECT_EQ(Real("background_get_height", {b}), 4);
    EXPECT_EQ(Real("background_get_transparent", {b}), 1);
    EXPECT_EQ(Real("background_get_preload", {b}), 1); // not among the three arguments
    // The fixture's createTexture hands out numbers from 100 up, so this shows a texture was made.
    EXPECT_GE(Background_Get(b)->GetTextureId(), 100);

    EXPECT_EQ(Real("background_replace", {-1, "bg.png", 0, 0}), 0);
    EXPECT_TRUE(errors.Has("Trying to replace non-existing background."));
    // Replacing works on the slot left empty above, as the slot exists even though it holds no
    // picture.
    EXPECT_EQ(Real("background_replace", {empty, "bg.png", 0, 0}), 1);
    EXPECT_EQ(Real("background_get_width", {empty}), 5);
    // Index 6 at width 5 is pixel (1, 1).
    EXPECT_EQ(Pixels(empty)[6], 0xFF010107u);
}

// Only the side that is too long is cut: 5000 becomes 4096 and the height stays 100. The file's
// pixels are not kept; the picture is filled with blue.
TEST_F(ResourceTest, OversizedImagesBecomeAClampedBlueBackground) {
    SaveFile("wide.png", GradientPng(5000, 100));
    int32_t b = int32_t(Real("background_add", {"wide.png", 0, 0}));
    EXPECT_EQ(Real("background_get_width", {b}), 4096);
    EXPECT_EQ(Real("background_get_height", {b}), 100);
    EXPECT_EQ(Pixels(b)[0], 0xFF0000FFu);
    const std::string line = "Error creating background: image width or height exceeds maximum texture size of 4096\n";
    // Equal first and last positions mean the line was not printed twice. They would also be equal
    // if it were absent, which the next check rules out.
    EXPECT_EQ(general.text.find(line), general.text.rfind(line));
    ASSERT_NE(general.text.find(line), std::string::npos);
    // Sizes asked for are held the same way.
    int32_t c = int32_t(Real("background_create_color", {100000, 0, 0x00FF00}));
    EXPECT_EQ(Real("background_get_width", {c}), 4096);
    EXPECT_EQ(Real("background_get_height", {c}), 1);
}

TEST_F(ResourceTest, ColoursAndGradientsTakeTheirPreloadFromTheGeneration) {
    int32_t c = int32_t(Real("background_create_color", {3, 2, 0x0000FF}));
    EXPECT_EQ(Real("background_get_preload", {c}), 1);
    EXPECT_EQ(Real("background_get_transparent", {c}), 0);
    // Colours are given with red in the low byte, so 0x0000FF becomes the ARGB word 0xFFFF0000.
    // Index 5 is the last pixel of 3 x 2.
    EXPECT_EQ(Pixels(c)[5], 0xFFFF0000u);
    int32_t g = int32_t(Real("background_create_gradient", {4, 1, 0x000000, 0xFFFFFF, 0}));
    EXPECT_EQ(Real("background_get_preload", {g}), 1);
    EXPECT_EQ(Pixels(g)[0], 0xFF000000u);
    EXPECT_GT(Pixels(g)[3] & 0xFFu, Pixels(g)[1] & 0xFFu);

    // Registers the group again for the other generation, where the calls take one more argument,
    // the preload flag. Passing 0 there must show up, whereas the shorter calls above read back 1.
    Register(700);
    c = int32_t(Real("background_create_color", {3, 2, 0x0000FF, 0}));
    EXPECT_EQ(Real("background_get_preload", {c}), 0);
    g = int32_t(Real("background_create_gradient", {2, 2, 0, 0, 1, 0}));
    EXPECT_EQ(Real("background_get_preload", {g}), 0);
    SaveFile("bg.png", GradientPng(2, 2));
    int32_t b = int32_t(Real("background_add", {"bg.png", 0, 0, 0}));
    EXPECT_EQ(Real("background_get_preload", {b}), 0);
    int32_t a = int32_t(Real("background_add_alpha", {"bg.png", 1}));
    EXPECT_EQ(Real("background_get_transparent", {a}), 1);
    EXPECT_EQ(Real("background_replace_alpha", {a, "bg.png", 1}), 1);
}

// The 1 x 1 grey covers only the first pixel of the white picture: its 0x30 becomes the alpha
// there, and pixel 1 keeps 0xFF.
TEST_F(ResourceTest, BackgroundAlphaAssignAndSave) {
    int32_t white = int32_t(Real("background_create_color", {2, 2, 0xFFFFFF}));
    int32_t grey = int32_t(Real("background_create_color", {1, 1, 0x303030}));
    Call("background_set_alpha_from_background", {white, grey});
    EXPECT_EQ(Pixels(white)[0] >> 24, 0x30u);
    EXPECT_EQ(Pixels(white)[1] >> 24, 0xFFu);

    // A slot without a bitmap makes both calls report to the general console, not as errors.
    int32_t empty = Background_AddSlot();
    Call("background_set_alpha_from_background", {white, empty});
    EXPECT_TRUE(general.Has("Both bitmaps need to be duplicated first\n"));
    Call("background_save", {empty, "no.png"});
    EXPECT_TRUE(general.Has("background_save() failed - no bitmap data available\n"));
    // Once deleted, the slot is no valid source: the assignment raises an error and the target
    // keeps its width of 2.
    Background_Delete(empty);
    Call("background_assign", {white, empty});
    EXPECT_TRUE(errors.Has("Error assigning a background."));
    EXPECT_EQ(Real("background_get_width", {white}), 2);
    EXPECT_EQ(Real("background_exists", {empty}), 0);

    Call("background_save", {white, "out.png"});
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile("out.png", &size);
    ASSERT_NE(bytes, nullptr);
    int32_t w = 0, h = 0;
    const uint32_t* pixels = ReadPNG_Cached(bytes, uint32_t(size), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    // The alpha went through the file and the white was not scaled by it. The pixels are checked
    // before ReadPNG_Free releases them.
    EXPECT_EQ(pixels[0], 0x30FFFFFFu);
    ReadPNG_Free();
    MEM_FREE(bytes);
    Call("background_save", {white, ""});
    EXPECT_TRUE(errors.Has("Trying to save background bitmap to empty image file name."));
}
