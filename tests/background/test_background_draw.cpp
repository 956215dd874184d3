// Background drawing through the recording device.
#include <algorithm>
#include <utility>

#include "background/BackgroundTestSupport.h"
#include "background/Background_Main.h"
#include "sprite/CSprite.h"
#include "textures/TextureTestSupport.h"

using namespace texturetest;

namespace {

class BackgroundDraw : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(Init());
        page = Page();
        ASSERT_NO_FATAL_FAILURE(LoadTileBackground(page, &bytes));
        ASSERT_TRUE(Graphics::BeginFrame());
        from = Device()->Calls().size();
    }
    void TearDown() override {
        Background_End();
        g_SpriteGraphics = {};
        TextureFixture::TearDown();
    }
    // The x range of the last draw's vertices.
    std::pair<float, float> XRange() {
        const auto& raw = Device()->lastVertices;
        const auto* v = reinterpret_cast<const Vertex2D*>(raw.data());
        size_t n = raw.size() / sizeof(Vertex2D);
        float lo = v[0].x, hi = v[0].x;
        for (size_t i = 1; i < n; ++i) {
            lo = std::min(lo, v[i].x);
            hi = std::max(hi, v[i].x);
        }
        return {lo, hi};
    }
    size_t Mark() {
        Graphics_FlushBatch();
        return Device()->Calls().size();
    }
    std::vector<uint8_t> bytes;
    int32_t page = -1;
    size_t from = 0;
};

TEST_F(BackgroundDraw, TiledEntryCoversTheRegion) {
    Background_DrawTiled(0, 0, 0, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    auto draws = Draws(from);
    ASSERT_EQ(draws.size(), 1u);           // list quads share one batch
    EXPECT_EQ(draws[0]->args[2], 2u * 5u); // five 16-pixel columns from -16
    auto [lo, hi] = XRange();
    EXPECT_FLOAT_EQ(lo, -16.0f);
    EXPECT_FLOAT_EQ(hi, 64.0f);
}

TEST_F(BackgroundDraw, TiledTextureDrawsOneFanPerTile) {
    // A run-time background drawing from its own 64 x 64 texture.
    static int32_t s_page;
    s_page = page;
    g_SpriteGraphics.createTexture = [](CBitmap32*) { return s_page; };
    g_SpriteGraphics.deleteBitmap = [](CBitmap32*) {};
    int32_t index = Background_AddSlot();
    static int32_t s_pixels;
    Background_Get(index)->SetBitmap(reinterpret_cast<CBitmap32*>(&s_pixels), 64, 64);
    EXPECT_EQ(Background_Get(index)->GetTexture(), page);
    from = Mark();
    Background_DrawTiled(index, 10, 10, 1, 1, true, true, 0, 0, 100, 100, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 9u); // three columns, three rows from -54
    Background_Get(index)->FreeTexture(); // the page row belongs to the fixture
}

TEST_F(BackgroundDraw, StretchedScalesToTheRequestedSize) {
    Background_DrawStretched(0, 5, 5, 32, 8, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    ASSERT_EQ(Draws(from).size(), 1u);
    auto [lo, hi] = XRange();
    EXPECT_FLOAT_EQ(lo, 5.0f);
    EXPECT_FLOAT_EQ(hi, 37.0f);

    // Nothing for a size that is not positive, a background below one pixel,
    // or an index that names none.
    from = Mark();
    Background_DrawStretched(0, 5, 5, 0, 8, 0xFFFFFF, 1);
    Background_DrawStretched(0, 5, 5, 8, -1, 0xFFFFFF, 1);
    Background_DrawStretched(Background_AddSlot(), 5, 5, 8, 8, 0xFFFFFF, 1);
    Background_Draw(99, 0, 0);
    Background_DrawExt(-1, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    EXPECT_TRUE(Draws(from).empty());
}

TEST_F(BackgroundDraw, ExtTurnsByDegreesAboutTheCorner) {
    // 90 degrees counter-clockwise about (0, 0): the image goes to x in [0, 16].
    Background_DrawExt(0, 0, 0, 1, 1, 90, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    ASSERT_EQ(Draws(from).size(), 1u);
    auto [lo, hi] = XRange();
    EXPECT_NEAR(lo, 0.0f, 1e-4f);
    EXPECT_NEAR(hi, 16.0f, 1e-4f);
    from = Mark();
    Background_Draw(0, 3, 0);
    Background_DrawPart(0, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFF, 1);
    Background_DrawGeneral(0, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    auto draws = Draws(from);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[2], 2u * 3u);
}

} // namespace
