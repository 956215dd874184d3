// The replace actions load a sprite's or background's new images from a
// file as the replace builtins do, keeping the resource's own flags.
#include "ResourceTestFixture.h"

#include "background/CBackground.h"
#include "function/Function_Action.h"

using namespace restest;

namespace {

// Adds the action builtins to the registry. The base SetUp has to run first, because its Register
// call empties the registry before filling it.
class ReplaceActionTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        InitActionFunctions();
    }
};

TEST_F(ReplaceActionTest, TheSpriteTakesTheFilesFramesAndKeepsItsFlagsAndOrigin) {
    SaveFile("a.png", GradientPng(6, 3));
    SaveFile("b.png", GradientPng(8, 5));
    int32_t s = int32_t(Real("sprite_add", {"a.png", 1, 1, 1, 2, 3}));
    ASSERT_EQ(Real("sprite_get_width", {s}), 6);

    // The action is given no flags or origin, so those checked below come from sprite_add. The
    // count 1.6 rounds to 2, which splits the 8-pixel width into frames of 4.
    Call("action_replace_sprite", {s, "b.png", 1.6});
    EXPECT_EQ(errors.text, "");
    CSprite* sprite = Sprite_Get(s);
    EXPECT_EQ(sprite->GetNumber(), 2) << "the rounded frame count";
    EXPECT_EQ(sprite->GetWidth(), 4);
    EXPECT_EQ(sprite->GetHeight(), 5);
    // Pixel (1, 0) of frame 1 is column 4 + 1 = 5 of the file: red 5, green 0, blue 7.
    EXPECT_EQ(FramePixel(sprite, 1, 1, 0), 0xFF050007u) << "the file's pixels";
    EXPECT_EQ(FramePixel(sprite, 0, 0, 4) >> 24, 0u) << "the bottom-left colour removed, as the sprite was made";
    EXPECT_EQ(sprite->GetXOrigin(), 2);
    EXPECT_EQ(sprite->GetYOrigin(), 3);
    EXPECT_TRUE(sprite->GetTransparent());
    EXPECT_TRUE(sprite->GetSmooth());
    EXPECT_FALSE(sprite->GetPrecise());
}

// The background is made transparent but not smooth, so a replacement that reset the flags to one
// common value would fail one of the two checks.
TEST_F(ReplaceActionTest, TheBackgroundTakesTheFileAndKeepsItsFlags) {
    SaveFile("a.png", GradientPng(6, 3));
    SaveFile("b.png", GradientPng(8, 5));
    int32_t b = int32_t(Real("background_add", {"a.png", 1, 0}));
    Call("action_replace_background", {b, "b.png"});
    EXPECT_EQ(errors.text, "");
    CBackground* background = Background_Get(b);
    EXPECT_EQ(background->GetWidth(), 8);
    EXPECT_EQ(background->GetHeight(), 5);
    // Row 1, column 3 of the 8-wide picture: red 3, green 1, blue 7.
    EXPECT_EQ(background->GetBitmap()->Pixels()[8 + 3], 0xFF030107u);
    EXPECT_TRUE(background->GetTransparent());
    EXPECT_FALSE(background->GetSmooth());
    EXPECT_TRUE(background->GetPreload());
}

} // namespace
