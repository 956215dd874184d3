// Masks built at run time, the bounding box of frame bitmaps, textures and
// the run-time page entries, over frame bitmaps behind the graphics hooks.
#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Exercises a CSprite that gets its frames at run time: masks of each kind, the bounding box
// modes, textures and local page entries. FakeGraphics takes the place of the graphics hooks and
// counts the textures alive. Most tests give the sprite frames with SetFrames, call one builder
// and count solid mask pixels; one loads a container sprite to show where the two sorts differ.
// The hooks have to be installed before the sprite does graphics work and stay until it is
// destroyed.
class SpriteMasks : public BlockCountCheck {
protected:
    void SetUp() override {
        BlockCountCheck::SetUp();
        FakeGraphics::Install();
    }
    void TearDown() override {
        // Destroyed while the hooks still stand, so that the live count below shows whether its
        // textures were released.
        sprite.reset();
        EXPECT_EQ(FakeGraphics::liveTextures, 0);
        FakeGraphics::Remove();
        BlockCountCheck::TearDown();
    }
    std::unique_ptr<CSprite> sprite = std::make_unique<CSprite>();
};

Picture Filled(int32_t w, int32_t h, char c) { return Picture(size_t(h), std::string(size_t(w), c)); }

TEST_F(SpriteMasks, RectangleAndFullImageKinds) {
    SetFrames(sprite.get(), {Filled(10, 10, '.'), Filled(10, 10, '.')});
    // Box edges are inclusive: 2 to 5 is 4 pixels each way, so 16 are solid even though the frames
    // are blank.
    sprite->CollisionMask(true, 2, {2, 2, 5, 5}, SPRITE_MASK_RECTANGLE, 0);
    ASSERT_TRUE(sprite->MasksBuilt());
    ASSERT_EQ(sprite->GetMaskCount(), 2);
    EXPECT_EQ(SolidCount(sprite->GetMasks()[0]), 16);
    EXPECT_EQ(SolidCount(sprite->GetMasks()[1]), 16);
    EXPECT_EQ(sprite->GetBBoxMode(), 0); // the stored mode stays
    // Mode 0 sets the passed box aside, and the whole 10 by 10 frame turns solid.
    sprite->CollisionMask(true, 0, {2, 2, 5, 5}, SPRITE_MASK_RECTANGLE, 0);
    EXPECT_EQ(SolidCount(sprite->GetMasks()[0]), 100);
}

TEST_F(SpriteMasks, ShapesStayInsideTheFrame) {
    SetFrames(sprite.get(), {Filled(10, 10, '.')});
    // The ellipse's rows, from the centre outwards, hold 9, twice 9, twice 9, twice 7 and twice 5
    // pixels, 69 in all. The diamond takes pixels whose distances in x and y add up to at most 4,
    // which gives 41.
    struct Case {
        int32_t kind;
        SpriteBox box;
        int32_t solid;
    } cases[] = {
        {SPRITE_MASK_RECTANGLE, {-5, -5, 50, 50}, 100}, // a box past the frame is cut to it
        {SPRITE_MASK_ELLIPSE, {0, 0, 9, 9}, 69}, // centre (4, 4), half-axes 4.5
        {SPRITE_MASK_DIAMOND, {0, 0, 9, 9}, 41},
        {SPRITE_MASK_ELLIPSE, {5, 5, 4, 4}, 0}, // no positive half-axis
    };
    for (const Case& c : cases) {
        sprite->CollisionMask(true, 2, c.box, c.kind, 0);
        EXPECT_EQ(SolidCount(sprite->GetMasks()[0]), c.solid) << c.kind;
    }
}

TEST_F(SpriteMasks, SharedMasksUniteWithTheFirst) {
    SetFrames(sprite.get(), {{"#..", "..."}, {".#.", "..."}, {"..#", "..."}});
    // Passing false shares masks: frame 2 gains the pixel of frame 0 but not that of frame 1, so
    // the union is with the first frame and does not run on from frame to frame.
    sprite->CollisionMask(false, 1, {}, SPRITE_MASK_PRECISE, 0);
    const SpriteMask* m = sprite->GetMasks();
    EXPECT_EQ(m[2].bytes[0], 1); // from frame 0
    EXPECT_EQ(m[2].bytes[1], 0); // only frame 1 has it
    EXPECT_EQ(m[2].bytes[2], 1);
    // Masks are rebuilt here, so they are fetched again instead of going through m.
    sprite->CollisionMask(true, 1, {}, SPRITE_MASK_PRECISE, 0);
    EXPECT_EQ(sprite->GetMasks()[2].bytes[0], 0);
}

TEST_F(SpriteMasks, ToleranceIsAnAlphaLevel) {
    // The alphas, in the top byte, are 0, 128 and 255. A pixel is solid only when its alpha is
    // above the tolerance: two pass 0, and one passes 128 because 128 itself does not.
    auto* f = new FakeBitmap{3, 1, {0x00000000u, 0x80000000u, 0xFF000000u}};
    auto** frames = static_cast<CBitmap32**>(MEM_ALLOC(sizeof(CBitmap32*), true));
    frames[0] = AsBitmap(f);
    sprite->SetFrames(frames, 1, 3, 1);
    sprite->CollisionMask(true, 1, {}, SPRITE_MASK_PRECISE, 0);
    EXPECT_EQ(SolidCount(sprite->GetMasks()[0]), 2);
    sprite->CollisionMask(true, 1, {}, SPRITE_MASK_PRECISE, 128);
    EXPECT_EQ(SolidCount(sprite->GetMasks()[0]), 1);
}

TEST_F(SpriteMasks, PreciseMasksFollowTheFlags) {
    SetFrames(sprite.get(), {{"#.", ".."}, {"..", ".#"}});
    sprite->MakePreciseMasks();
    ASSERT_TRUE(sprite->MasksBuilt());
    EXPECT_EQ(sprite->GetMaskCount(), 2);
    // Frame 1 is solid at (1, 1) alone. The miss at (0, 0), which is solid in frame 0, shows that
    // the asked frame's own mask answers.
    EXPECT_TRUE(sprite->CollisionPoint(1, 0, 0, 1, 1, 0, 1, 1));
    EXPECT_FALSE(sprite->CollisionPoint(1, 0, 0, 1, 1, 0, 0, 0));
    sprite->SetPrecise(false);
    EXPECT_FALSE(sprite->MasksBuilt());
    sprite->SetPrecise(true);
    EXPECT_TRUE(sprite->MasksBuilt());
    // With these flags MakePreciseMasks leaves no masks, not even those SetPrecise has just built.
    sprite->SetFlags(false, false, true);
    sprite->MakePreciseMasks();
    EXPECT_FALSE(sprite->MasksBuilt());
}

TEST_F(SpriteMasks, PreciseOffOnAContainerSpriteDropsItsMasks) {
    SpriteRecord r;
    r.masks = {{"#."}};
    auto s = LoadSprite(r);
    ASSERT_TRUE(s->sprite->MasksBuilt());
    s->sprite->SetPrecise(false);
    // Unlike a sprite with frame bitmaps, this one does not get its masks back when precise is
    // turned on again.
    s->sprite->SetPrecise(true);
    EXPECT_FALSE(s->sprite->MasksBuilt());
    EXPECT_TRUE(s->sprite->CollisionPoint(0, 0, 0, 1, 1, 0, 1, 0)); // the box answer
}

TEST_F(SpriteMasks, BoundingBoxModes) {
    SetFrames(sprite.get(), {{"....", ".#..", "....", "...."}, {"....", "....", "..#.", "...."}});
    // The box spans the solid pixels of both frames: (1, 1) in the first and (2, 2) in the second.
    sprite->ComputeBoundingBox();
    SpriteBox b = sprite->GetBBox();
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.top, 1);
    EXPECT_EQ(b.right, 2);
    EXPECT_EQ(b.bottom, 2);
    sprite->SetBBox(0, 0, 1, 1); // ignored in mode 0
    EXPECT_EQ(sprite->GetBBox().right, 2);
    // Mode 1 takes the whole 4 by 4 frame, so the inclusive right edge is 3.
    sprite->SetBBoxMode(1);
    EXPECT_EQ(sprite->GetBBox().right, 3);
    EXPECT_EQ(sprite->GetBBox().left, 0);
    sprite->SetBBoxMode(2);
    sprite->SetBBox(0, 0, 1, 1);
    EXPECT_EQ(sprite->GetBBox().right, 1);
    sprite->SetBBoxMode(7); // not a mode
    EXPECT_EQ(sprite->GetBBoxMode(), 2);
}

TEST_F(SpriteMasks, TexturesAndRunTimePageEntries) {
    SetFrames(sprite.get(), {Filled(20, 10, '#'), Filled(20, 10, '#'), Filled(20, 10, '#')});
    sprite->InitTexture();
    EXPECT_EQ(FakeGraphics::liveTextures, 3);
    EXPECT_EQ(FakeGraphics::preloads, 3);
    // Frame numbers wrap: 4 modulo 3 frames is frame 1, whose texture id is 101.
    EXPECT_EQ(sprite->GetTexture(4), 101);
    // Runs after InitTexture because each entry records its frame's texture id.
    sprite->InitLocalPages();
    ASSERT_TRUE(sprite->OwnsPageEntries());
    for (int32_t i = 0; i < 3; ++i) {
        const TexturePageEntry* e = sprite->GetPageEntry(i);
        ASSERT_NE(e, nullptr);
        TexturePageEntry want = {0, 0, 20, 10, 0, 0, 20, 10, 20, 10, int16_t(100 + i)};
        EXPECT_EQ(std::memcmp(e, &want, sizeof want), 0) << i;
    }
    sprite->InitLocalPages(); // rebuilt, the old ones freed
    EXPECT_EQ(sprite->GetPageEntry(2)->texture, 102);
    sprite->FreeTextures();
    EXPECT_EQ(FakeGraphics::liveTextures, 0);
    EXPECT_EQ(sprite->GetTexture(0), -1);
}

} // namespace
