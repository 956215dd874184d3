// Sprites and page entries written by formkit and read back by the engine.
#include "SpriteTestSupport.h"

#include "FormKit.h"
#include "FormKit_Sprites.h"

using namespace spritetest;

namespace {

// Round trips between the formkit writer and the engine's loaders: a test describes page entries
// and sprites, the writers put them into a builder, and Load builds the container and feeds its
// chunks to TPE_Load and Sprite_Load. The page entries are written first, because a sprite's
// frames are the labels FormKit_WriteTPAG returns. The container sits in the fixture, so it
// outlives TearDown, which shuts the sprites down before the base class has its turn.
class SpriteRoundTrip : public BlockCountCheck {
protected:
    void TearDown() override {
        Sprite_Shutdown();
        BlockCountCheck::TearDown();
    }
    // Builds the container and reads TPAG and SPRT from it.
    void Load(CFormBuilder& builder) {
        bytes = builder.Build();
        ContainerView view{bytes.data(), uint32_t(bytes.size())};
        Wad_ClearError();
        for (const char* tag : {"TPAG", "SPRT"}) {
            if (!builder.HasChunk(tag)) continue;
            uint32_t payload = builder.PayloadOffset(tag);
            // The chunk's length is the 32-bit word just before its payload.
            uint32_t size = Wad_Get32(bytes.data() + payload - 4);
            bool ok = tag[0] == 'T' ? TPE_Load(view, payload, size) : Sprite_Load(view, payload, size);
            // A fatal failure here ends Load only; the calling test carries on with its own
            // assertions.
            ASSERT_TRUE(ok) << tag << ": " << (Wad_Error() ? Wad_Error() : "");
        }
    }
    std::vector<uint8_t> bytes;
};

TEST_F(SpriteRoundTrip, EntriesFieldsAndMasks) {
    CFormBuilder builder;
    std::vector<TexturePageEntry> entries = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, {-1, 300, 9, 9, 0, 0, 9, 9, 9, 9, 2}};
    std::vector<FormLabel> pages = FormKit_WriteTPAG(builder, entries);
    FormSprite a;
    a.name = "spr_a";
    a.width = 9;
    a.height = 2;
    a.bboxLeft = 1, a.bboxTop = 0, a.bboxRight = 8, a.bboxBottom = 1;
    a.smooth = true;
    a.preload = false;
    a.bboxMode = 2;
    a.xorigin = 4, a.yorigin = 1;
    // Swapped on purpose against the entry list: frame 0 must give entry 1, frame 1 entry 0, and
    // the empty label a null entry.
    a.frames = {pages[1], pages[0], FormLabel{}};
    std::vector<uint8_t> mask(18, 0);
    // One byte a pixel, 9 to a row: index 8 ends row 0 and index 10 is pixel (1, 1).
    mask[0] = mask[8] = mask[9 + 1] = 1;
    a.masks = {mask, std::vector<uint8_t>(18, 1)};
    FormSprite gap;
    // An absent sprite still takes a slot, so spr_a lands at index 1 and spr_b at 2.
    gap.present = false;
    FormSprite b;
    b.name = "spr_b";
    b.frames = {pages[0]};
    FormKit_WriteSPRT(builder, {gap, a, b});
    Load(builder);

    ASSERT_EQ(TPE_Count(), 2);
    EXPECT_EQ(std::memcmp(TPE_Get(0), &entries[0], sizeof(TexturePageEntry)), 0);
    EXPECT_EQ(std::memcmp(TPE_Get(1), &entries[1], sizeof(TexturePageEntry)), 0);
    ASSERT_EQ(g_Sprites.count, 3);
    EXPECT_FALSE(Sprite_Exists(0));
    CSprite* s = Sprite_Get(Sprite_Find("spr_a"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetIndex(), 1);
    EXPECT_EQ(s->GetWidth(), 9);
    EXPECT_EQ(s->GetBBox().right, 8);
    EXPECT_EQ(s->GetBBox().bottom, 1);
    EXPECT_TRUE(s->GetSmooth());
    EXPECT_FALSE(s->GetPreload());
    EXPECT_EQ(s->GetBBoxMode(), 2);
    EXPECT_EQ(s->GetXOrigin(), 4);
    EXPECT_EQ(s->GetNumber(), 3);
    EXPECT_EQ(s->GetPageEntry(0), TPE_Get(1));
    EXPECT_EQ(s->GetPageEntry(1), TPE_Get(0));
    EXPECT_EQ(s->GetPageEntry(2), nullptr);
    ASSERT_EQ(s->GetMaskCount(), 2);
    EXPECT_EQ(std::vector<uint8_t>(s->GetMasks()[0].bytes, s->GetMasks()[0].bytes + 18), mask);
    EXPECT_EQ(SolidCount(s->GetMasks()[1]), 18);
    // Sprites share the entries of the list.
    EXPECT_EQ(Sprite_Get(2)->GetPageEntry(0), TPE_Get(0));
    EXPECT_FALSE(Sprite_Get(2)->MasksBuilt());
}

TEST_F(SpriteRoundTrip, ATruncatedMaskIsRefused) {
    CFormBuilder builder;
    FormSprite s;
    s.name = "spr_cut";
    s.width = s.height = 16;
    s.frames = {FormLabel{}};
    s.masks = {std::vector<uint8_t>(256, 1)};
    FormKit_WriteSPRT(builder, {s});
    // Built by hand, since Load asserts that reading succeeds.
    bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("SPRT");
    uint32_t size = Wad_Get32(bytes.data() + payload - 4);
    // Claim a second mask that the chunk does not hold.
    uint32_t record = Wad_Get32(bytes.data() + payload + 4);
    // With one frame, a single 4-byte offset stands between SPRT_FRAMES and the mask count.
    uint32_t maskCount = record + SPRT_FRAMES + 4;
    bytes[maskCount] = 2;
    Wad_ClearError();
    EXPECT_FALSE(Sprite_Load(ContainerView{bytes.data(), uint32_t(bytes.size())}, payload, size));
    ASSERT_NE(Wad_Error(), nullptr);
    Wad_ClearError();
}

TEST(SpriteWriter, RefusesMasksOfTheWrongSize) {
    CFormBuilder builder;
    FormSprite s;
    s.name = "spr_bad";
    s.width = s.height = 2;
    // A 2 by 2 sprite needs 4 mask bytes; 3 must throw.
    s.masks = {std::vector<uint8_t>(3, 1)};
    EXPECT_THROW(FormKit_WriteSPRT(builder, {s}), FormKitError);
}

} // namespace
