// Sprites made and edited at run time through the builtins: files cut into
// strips, refused files, copies, merges, alpha and saves.
#include "ResourceTestFixture.h"

#include "io/IO_Image.h"
#include "sprite/SpriteTestSupport.h"

using namespace restest;

namespace {

// A requested frame count and what a 100-pixel-wide image must give for it: the count after
// bounding, and the frame width as a whole-number division by that count, so 3 gives 100 / 3 = 33.
struct StripCase {
    int32_t frames;
    int32_t wantFrames, wantWidth;
};

class SpriteBuiltinsTest : public ResourceTest {
protected:
    // A container sprite of 4 x 4 pixels and one frame drawing from its entry.
    int32_t ContainerSprite() {
        spritetest::SpriteRecord r;
        r.masks = {spritetest::Picture(4, "####")};
        r.right = 3;
        r.bottom = 3;
        // The entry goes in first because the sprite record needs the position AppendEntry
        // returns.
        uint32_t entry = spritetest::AppendEntry(container, TexturePageEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0});
        at = spritetest::AppendSprite(container, r, {entry});
        // The loader captures nothing, so the fixture reaches it through the user pointer; at must
        // hold the new sprite's position before this call, since the loader reads it from there.
        return Sprite_Add(
            [](CSprite* s, void* user) {
                auto* self = static_cast<SpriteBuiltinsTest*>(user);
                return s->LoadFromChunk(self->container.View(), self->at);
            },
            this);
    }
    spritetest::ContainerBuilder container;
    uint32_t at = 0;
};

} // namespace

// Counts below 1 are raised to 1 and counts above the image width are lowered to it: 0 and -4 give
// one frame of 100 pixels, 5000 gives 100 frames of 1 pixel.
TEST_F(SpriteBuiltinsTest, APngIsCutIntoFramesBoundedByItsWidth) {
    SaveFile("strip.png", GradientPng(100, 20));
    const std::vector<StripCase> cases = {
        {3, 3, 33}, {0, 1, 100}, {-4, 1, 100}, {1, 1, 100}, {100, 100, 1}, {5000, 100, 1},
    };
    for (const StripCase& c : cases) {
        int32_t s = int32_t(Real("sprite_add", {"strip.png", c.frames, 0, 0, 2, 3}));
        ASSERT_GE(s, 0) << c.frames;
        EXPECT_EQ(Real("sprite_get_number", {s}), c.wantFrames) << c.frames;
        EXPECT_EQ(Real("sprite_get_width", {s}), c.wantWidth) << c.frames;
        EXPECT_EQ(Real("sprite_get_height", {s}), 20);
        EXPECT_EQ(Real("sprite_get_xoffset", {s}), 2);
        EXPECT_EQ(Real("sprite_get_yoffset", {s}), 3);
    }
    // Frame i starts at column i x 33 of the image; its last column is unused.
    int32_t s = int32_t(Real("sprite_add", {"strip.png", 3, 0, 0, 0, 0}));
    CSprite* sprite = Sprite_Get(s);
    // The gradient stores the column in red, the row in green and 7 in blue, so a frame's pixel
    // tells where it was cut from. Frame 2 at (32, 19) is column 2 x 33 + 32 = 98, or 0x62, and
    // row 19, or 0x13.
    EXPECT_EQ(FramePixel(sprite, 0, 0, 0), 0xFF000007u);
    EXPECT_EQ(FramePixel(sprite, 1, 0, 5), 0xFF210507u);
    EXPECT_EQ(FramePixel(sprite, 2, 32, 19), 0xFF621307u);
    // The generation-800 form: not precise; files load preloaded.
    EXPECT_EQ(Real("sprite_get_precise", {s}), 0);
    EXPECT_EQ(Real("sprite_get_preload", {s}), 1);
    EXPECT_EQ(Real("sprite_get_transparent", {s}), 0);
    EXPECT_GT(g_liveTextures, 0);
    EXPECT_TRUE(general.Has("TBitmap has w=100, h=20\n"));
}

// A refused file must give back its slot: the count stays 0 after each failure, and the good file
// at the end gets index 0.
TEST_F(SpriteBuiltinsTest, OnlyPngFilesLoadAndRefusedFilesKeepNoSlot) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 200);
    SaveFile("photo.jpg", imagetest::MakeJpeg(8, 8, rgb));
    // Half of the file still begins with the PNG signature, so a check of the first bytes would
    // let it through; it has to fail in decoding.
    std::vector<uint8_t> damaged = GradientPng(40, 40);
    damaged.resize(damaged.size() / 2);
    SaveFile("damaged.png", damaged);
    SaveFile("text.png", {'h', 'e', 'l', 'l', 'o'});
    for (const char* name : {"photo.jpg", "damaged.png", "text.png", "missing.png"}) {
        EXPECT_EQ(Real("sprite_add", {name, 1, 0, 0, 0, 0}), -1) << name;
        EXPECT_EQ(g_Sprites.count, 0) << name;
    }
    SaveFile("ok.png", GradientPng(4, 4));
    EXPECT_EQ(Real("sprite_add", {"ok.png", 1, 0, 0, 0, 0}), 0);
}

TEST_F(SpriteBuiltinsTest, OlderGenerationFormsReadTheirOwnArguments) {
    // Replaces the rows with those of the older generation, whose calls take more arguments: eight
    // for sprite_add instead of six, nine for sprite_replace instead of seven.
    Register(700);
    SaveFile("a.png", GradientPng(8, 2));
    int32_t s = int32_t(Real("sprite_add", {"a.png", 2, 0.5, 0.5, 0, 1, 1, 1}));
    EXPECT_EQ(Real("sprite_get_number", {s}), 2);
    EXPECT_EQ(Real("sprite_get_precise", {s}), 1);
    EXPECT_EQ(Real("sprite_get_transparent", {s}), 1);
    int32_t alpha = int32_t(Real("sprite_add_alpha", {"a.png", 1, 0, 1, 0, 0}));
    EXPECT_EQ(Real("sprite_get_transparent", {alpha}), 1);
    EXPECT_EQ(Real("sprite_replace_alpha", {alpha, "a.png", 4, 0, 1, 0, 0}), 1);
    EXPECT_EQ(Real("sprite_get_number", {alpha}), 4);
    EXPECT_EQ(Real("sprite_replace", {s, "a.png", 8, 0, 0, 0, 1, 0, 0}), 1);
    EXPECT_EQ(Real("sprite_get_width", {s}), 1);
}

// The refused calls return 0, and the width of 6 read after them shows the old picture still
// there. The good replace then cuts the same file into 3 frames of 6 / 3 = 2 pixels.
TEST_F(SpriteBuiltinsTest, ReplaceChecksItsArguments) {
    SaveFile("a.png", GradientPng(6, 3));
    int32_t s = int32_t(Real("sprite_add", {"a.png", 1, 0, 0, 0, 0}));
    EXPECT_EQ(Real("sprite_replace", {s, 5, 1, 0, 0, 0, 0}), 0);
    EXPECT_TRUE(errors.Has("sprite_replace: illegal argument type"));
    EXPECT_EQ(Real("sprite_replace", {9, "a.png", 1, 0, 0, 0, 0}), 0);
    EXPECT_TRUE(errors.Has("Trying to replace non-existing sprite."));
    EXPECT_EQ(Real("sprite_replace", {s, "missing.png", 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(Real("sprite_get_width", {s}), 6);
    EXPECT_EQ(Real("sprite_replace", {s, "a.png", 3, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Real("sprite_get_width", {s}), 2);
    // Replacing makes the sprite precise even with zeros for the remaining arguments, where
    // sprite_add leaves it not precise.
    EXPECT_EQ(Real("sprite_get_precise", {s}), 1);
    EXPECT_STREQ(Sprite_GetName(s), "__newsprite0");
}

TEST_F(SpriteBuiltinsTest, DuplicatesMergeAndContainerSpritesRefuseIt) {
    int32_t box = ContainerSprite();
    SaveFile("a.png", GradientPng(6, 3));
    int32_t strip = int32_t(Real("sprite_add", {"a.png", 2, 0, 0, 0, 0}));

    Call("sprite_merge", {box, strip});
    EXPECT_TRUE(errors.Has("sprite_merge() requires the destination sprite to have been duplicated"));
    errors.text.clear();
    Call("sprite_merge", {strip, box});
    EXPECT_TRUE(errors.Has("sprite_merge() requires the source sprite to have been duplicated"));
    EXPECT_EQ(Real("sprite_get_number", {strip}), 2);

    // Read back from the page, the copy can be merged into.
    g_BackgroundBitmaps.bitmapFromEntry = [](const TexturePageEntry* e) {
        // The fill colour has red in its low byte while a frame's pixel has red in bits 16 to 23,
        // so 0x0000FF reads back as 0xFFFF0000 below.
        return CBitmap32::CreateFilled(e->fullWidth, e->fullHeight, 0x0000FF);
    };
    // Duplicating is what gives the container sprite a bitmap of its own, so the hook above has to
    // be in place by now.
    int32_t copy = int32_t(Real("sprite_duplicate", {box}));
    ASSERT_EQ(copy, 2);
    ASSERT_EQ(Sprite_Get(copy)->GetBitmapCount(), 1);
    errors.text.clear();
    Call("sprite_merge", {copy, strip});
    EXPECT_EQ(errors.text, "");
    // One frame of the copy and two of the strip. The strip's frames are 6 / 2 = 3 pixels wide and
    // are brought to the width of the destination, 4.
    EXPECT_EQ(Real("sprite_get_number", {copy}), 3);
    EXPECT_EQ(Real("sprite_get_width", {copy}), 4);
    EXPECT_EQ(Sprite_Get(copy)->GetBitmap(2)->GetWidth(), 4);
    EXPECT_EQ(FramePixel(Sprite_Get(copy), 0, 0, 0), 0xFFFF0000u);

    Call("sprite_merge", {copy, 40});
    EXPECT_TRUE(errors.Has("Trying to merge from non-existing sprite."));
    Call("sprite_merge", {40, copy});
    EXPECT_TRUE(errors.Has("Trying to merge to non-existing sprite."));
}

TEST_F(SpriteBuiltinsTest, AssignCopiesAndRefusesEmptySources) {
    SaveFile("a.png", GradientPng(6, 3));
    int32_t a = int32_t(Real("sprite_add", {"a.png", 3, 0, 0, 0, 0}));
    int32_t b = int32_t(Real("sprite_add", {"a.png", 1, 0, 0, 0, 0}));
    Call("sprite_assign", {b, a});
    EXPECT_EQ(Real("sprite_get_number", {b}), 3);
    EXPECT_EQ(Sprite_GetName(b), std::string("__newsprite1"));
    // Different bitmaps, not shared ones: deleting the source next must leave the copy's three
    // frames in place.
    EXPECT_NE(Sprite_Get(b)->GetBitmap(0), Sprite_Get(a)->GetBitmap(0));
    Real("sprite_delete", {a});
    EXPECT_EQ(Real("sprite_get_width", {a}), -1);
    Call("sprite_assign", {b, a});
    EXPECT_TRUE(errors.Has("Error assigning a sprite."));
    EXPECT_EQ(Real("sprite_get_number", {b}), 3);
    // An emptied slot can receive a copy; its index stays its own.
    errors.text.clear();
    Call("sprite_assign", {a, b});
    EXPECT_EQ(errors.text, "");
    EXPECT_EQ(Real("sprite_get_number", {a}), 3);
    EXPECT_EQ(Sprite_Get(a)->GetIndex(), a);
}

TEST_F(SpriteBuiltinsTest, AlphaComesFromTheSourceBrightness) {
    SaveFile("a.png", GradientPng(4, 2));
    imagetest::PngSpec grey;
    grey.width = 2;
    grey.height = 1;
    // One row of two pixels. The first has the mean (30 + 60 + 90) / 3 = 60, which is the alpha
    // expected at column 0; the white one gives 255.
    SaveFile("g.png", imagetest::MakePng(grey, {{30, 60, 90, 255, 255, 255}}));
    int32_t a = int32_t(Real("sprite_add", {"a.png", 1, 0, 0, 0, 0}));
    int32_t g = int32_t(Real("sprite_add", {"g.png", 1, 0, 0, 0, 0}));
    Call("sprite_set_alpha_from_sprite", {a, g});
    EXPECT_EQ(FramePixel(Sprite_Get(a), 0, 0, 0) >> 24, 60u);
    EXPECT_EQ(FramePixel(Sprite_Get(a), 0, 1, 0) >> 24, 255u);
    EXPECT_EQ(FramePixel(Sprite_Get(a), 0, 2, 0) >> 24, 255u); // outside the source
    Call("sprite_set_alpha_from_sprite", {a, 30});
    EXPECT_EQ(errors.text, "");
}

// A container sprite has no bitmaps until it is duplicated, so both saves end in the log and
// create no file; an empty name or a missing index is an error report instead.
TEST_F(SpriteBuiltinsTest, SavesWriteFramesAndStrips) {
    int32_t box = ContainerSprite();
    Call("sprite_save_strip", {box, "never.png"});
    EXPECT_TRUE(general.Has("sprite_save_strip() failed - Missing bitmap data\n"));
    Call("sprite_save", {box, 0, "never.png"});
    EXPECT_TRUE(general.Has("sprite_save() failed - no bitmap data available\n"));
    EXPECT_FALSE(LoadSave_SaveFileExists("never.png"));
    Call("sprite_save", {box, 0, ""});
    EXPECT_TRUE(errors.Has("Trying to save sprite bitmap to empty image file name."));
    Call("sprite_save", {7, 0, "x.png"});
    EXPECT_TRUE(errors.Has("Trying to save non-existing sprite bitmap."));

    SaveFile("a.png", GradientPng(6, 3));
    int32_t s = int32_t(Real("sprite_add", {"a.png", 3, 0, 0, 0, 0}));
    Call("sprite_save", {s, 1, "frame.png"});
    Call("sprite_save_strip", {s, "strip.png"});
    // Each row has the file, its width, the column to sample and the red expected there. Frame 1
    // covers image columns 2 and 3, so its column 1 holds red 3; the strip joins the frames again,
    // so column 5 holds 5.
    for (auto [name, width, x, red] : {std::tuple{"frame.png", 2, 1, 3}, std::tuple{"strip.png", 6, 5, 5}}) {
        int32_t size = 0;
        uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
        ASSERT_NE(bytes, nullptr) << name;
        int32_t w = 0, h = 0;
        const uint32_t* pixels = ReadPNG_Cached(bytes, uint32_t(size), &w, &h, false);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, 3);
        EXPECT_EQ(pixels[size_t(2 * w + x)], 0xFF000207u | uint32_t(red) << 16) << name;
        // The pixels belong to the reader's cache, so it is freed after the last look at them; the
        // file bytes are freed separately.
        ReadPNG_Free();
        MEM_FREE(bytes);
    }
}
