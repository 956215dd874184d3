// The batcher and the quad family over the recording device.
#include <cmath>

#include "TextureTestSupport.h"

using namespace texturetest;

namespace {

// Opens a frame on the recording device with one page and one entry ready. The tests look only at
// calls from index from on, so the calls made by the setup are not counted.
class Batching : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(Init());
        page = Page();
        // An untrimmed 16 x 16 image in the corner of the 64 x 64 page: source rectangle, offset,
        // drawn size, full size, then the page's row.
        entry = TexturePageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
        ASSERT_TRUE(Graphics::BeginFrame());
        from = Device()->Calls().size();
    }
    int32_t page = -1;
    TexturePageEntry entry{};
    size_t from = 0;
};

TEST_F(Batching, QuadsOnOnePageShareADrawUntilAStateChanges) {
    EXPECT_TRUE(Texture_DrawTPE(&entry, 0, 0));
    EXPECT_TRUE(Texture_DrawTPE(&entry, 20, 0));
    Graphics_FlushBatch();
    auto draws = Draws(from);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[0], uint64_t{D3DPT_TRIANGLELIST});
    // The third argument counts triangles, two for each quad.
    EXPECT_EQ(draws[0]->args[2], 4u); // 12 vertices

    from = Device()->Calls().size();
    Texture_DrawTPE(&entry, 0, 0);
    // The waiting quad has to go out under the old mode before the new one takes effect, which
    // splits the pair into two draws.
    Graphics::SetBlendMode(1); // additive
    Texture_DrawTPE(&entry, 20, 0);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 2u);

    // Setting the mode in force again changes nothing.
    from = Device()->Calls().size();
    Texture_DrawTPE(&entry, 0, 0);
    Graphics::SetBlendMode(1);
    Texture_DrawTPE(&entry, 20, 0);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 1u);
}

TEST_F(Batching, AnotherTextureOrAFanStartsANewBatch) {
    int32_t other = Page();
    Texture_Draw(page, 0, 0);
    Texture_Draw(other, 0, 0);
    // A fan cannot be continued by another fan, so even two equal calls give two draws. With the
    // two list quads, split by their textures, that makes four.
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    auto draws = Draws(from);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2]->args[0], uint64_t{D3DPT_TRIANGLEFAN});
    EXPECT_FALSE(Texture_Draw(99, 0, 0));
    TexturePageEntry missing = entry;
    missing.texture = 99;
    EXPECT_FALSE(Texture_DrawTPE(&missing, 0, 0));
    EXPECT_FALSE(Texture_DrawTPE(nullptr, 0, 0));
}

TEST_F(Batching, CapacityAndBufferReuse) {
    void* big = Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, 24, 20000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(g_VertexBatch.buffer->capacity, 20000);
    auto creates = CallsNamed(Device(), "CreateVertexBuffer", from);
    ASSERT_EQ(creates.size(), 1u);
    // The device is asked for bytes: 20000 vertices of 24 bytes are 480000.
    EXPECT_EQ(creates[0]->args[0], 20000u * 24u);
    Graphics_FlushBatch();

    // A full buffer is not continued: the next batch takes a buffer of its own.
    DynamicVertexBuffer* first = g_VertexBatch.first;
    ASSERT_NE(Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, 24, 3), nullptr);
    EXPECT_NE(g_VertexBatch.buffer, first);
    EXPECT_EQ(g_VertexBatch.buffer->capacity, VERTEX_BATCH_CAPACITY);
    // 3 and VERTEX_BATCH_CAPACITY - 3 vertices add up to exactly one full buffer, so the single
    // vertex asked for next must land in another.
    ASSERT_NE(Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, 24, VERTEX_BATCH_CAPACITY - 3), nullptr);
    DynamicVertexBuffer* second = g_VertexBatch.buffer;
    ASSERT_NE(Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, 24, 1), nullptr);
    EXPECT_NE(g_VertexBatch.buffer, second);
    Graphics_FlushBatch();
}

TEST_F(Batching, ABufferWrittenInAFrameWaitsThreeFramesBeforeReuse) {
    ASSERT_EQ(g_VertexBatch.frame, 10);
    ASSERT_NE(Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, 24, 3), nullptr);
    DynamicVertexBuffer* b = g_VertexBatch.buffer;
    Graphics_FlushBatch();
    Graphics::EndFrameBuffers();
    EXPECT_EQ(b->stamp, 10);
    EXPECT_EQ(b->used, 0);
    // The buffer is stamped with frame 10 and passed over in frames 11, 12 and 13. Frame 14 is the
    // first that may have it, although its used count was already reset when frame 10 ended.
    for (int64_t frame = 11; frame <= 14; ++frame) {
        ASSERT_EQ(g_VertexBatch.frame, frame);
        EXPECT_EQ(Graphics::FindVertexBuffer(3, VERTEX_FORMAT_TEXTURED) == b, frame >= 14) << frame;
        Graphics::EndFrameBuffers();
    }
}

TEST_F(Batching, DiscardOnTheFirstLockOfAFrameOnly) {
    Texture_Draw(page, 0, 0);
    Graphics_FlushBatch();
    Texture_Draw(page, 0, 0);
    Graphics_FlushBatch();
    DynamicVertexBuffer* b = g_VertexBatch.first;
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->flags & VB_DYNAMIC, 0u);
    // The second batch went on in the same buffer after the first.
    auto streams = CallsNamed(Device(), "SetStreamSource", from);
    ASSERT_EQ(streams.size(), 2u);
    // The third argument is the byte offset: one quad of 6 vertices at 24 bytes puts the second
    // batch at byte 144.
    EXPECT_EQ(streams[1]->args[2], 6u * 24u);
}

TEST_F(Batching, QuadGeometryColoursAndCornerIds) {
    float alpha = 0.5f;
    // Static, because a lambda without captures can read a static variable but not a local one.
    // The fixture's TearDown clears the hooks again.
    static float s_alpha;
    s_alpha = alpha;
    g_TextureDrawHooks.drawAlpha = [] { return s_alpha; };
    g_TextureDrawHooks.cornerIds = [] { return true; };
    Graphics::SetDepth(3.0f);
    // The source is 8 x 8 pixels at (4, 8) of the page, set (2, 3) into a 16 x 16 image. Drawn at
    // (10, 20), its corner lands at (12, 23) and the opposite one at (20, 31). The texture
    // coordinates run from 4 / 64 across and end at (8 + 8) / 64 down.
    TexturePageEntry trimmed{4, 8, 8, 8, 2, 3, 8, 8, 16, 16, static_cast<int16_t>(page)};
    Texture_DrawTPE(&trimmed, 10, 20);
    Graphics_FlushBatch();
    CRecordingDevice* d = Device();
    ASSERT_EQ(d->lastStride, 24u);
    ASSERT_EQ(d->lastVertices.size(), 6u * 24u);
    const auto* v = reinterpret_cast<const Vertex2D*>(d->lastVertices.data());
    EXPECT_EQ(v[0].x, 12.0f);
    EXPECT_EQ(v[0].y, 23.0f);
    EXPECT_EQ(v[2].x, 20.0f);
    EXPECT_EQ(v[2].y, 31.0f);
    EXPECT_EQ(v[0].z, g_DrawState.depth);
    EXPECT_FLOAT_EQ(v[0].u, 4.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 16.0f / 64);
    // Alpha 0.5 becomes 0x7F. Corner ids take over bits 0 and 16, the lowest bits of blue and red,
    // so white comes out as 0x7FFEFFFE at the corner with id 0.
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu & ~0x10001u);
    EXPECT_EQ(v[1].colour & 0x10001u, 0x1u);
    EXPECT_EQ(v[2].colour & 0x10001u, 0x10000u);
    EXPECT_EQ(v[4].colour & 0x10001u, 0x10001u);
    // The vertices of a shared corner carry the same id.
    EXPECT_EQ(v[2].colour, v[3].colour);
    EXPECT_EQ(v[0].colour, v[5].colour);
}

TEST_F(Batching, RotationUnderTheThresholdIsNone) {
    struct Case {
        float angle;
        bool turned;
    } cases[] = {{0.0005f, false}, {-0.0009f, false}, {0.002f, true}, {float(M_PI / 2), true}};
    for (const Case& c : cases) {
        Texture_DrawExt(page, 0, 0, 100, 100, 2, 1, c.angle, 0x0000FF, 1);
        Graphics_FlushBatch();
        const auto* v = reinterpret_cast<const Vertex2D*>(Device()->lastVertices.data());
        // The top-right corner lies 64 * 2 = 128 pixels from the pivot, so even an angle of 0.0005
        // would lift it by about 0.06. An exact 100 therefore proves that no rotation was applied.
        EXPECT_EQ(v[1].y == 100.0f, !c.turned) << c.angle;
    }
    // A quarter turn counter-clockwise: the top-right corner goes up.
    const auto* v = reinterpret_cast<const Vertex2D*>(Device()->lastVertices.data());
    EXPECT_NEAR(v[1].x, 100.0f, 1e-4);
    // Screen y grows downwards, so 128 pixels up from 100 is -28.
    EXPECT_NEAR(v[1].y, 100.0f - 128.0f, 1e-4);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u); // red in the engine's order becomes 0xAARRGGBB
}

TEST(TextureColour, MakeColourExchangesRedAndBlueAndClampsAlpha) {
    EXPECT_EQ(Texture_MakeColour(0x00112233u, 1.0f), 0xFF332211u);
    // Half of 255 is 127.5 and the fraction is cut off, giving 0x7F.
    EXPECT_EQ(Texture_MakeColour(0xFFFFFF, 0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(Texture_MakeColour(0, 2.0f), 0xFF000000u);
    EXPECT_EQ(Texture_MakeColour(0, -1.0f), 0x00000000u);
}

TEST(TextureClip, PartsOfTrimmedEntriesStayInsideTheTrimmedPixels) {
    // A 32 x 32 image trimmed to 16 x 8 pixels at (8, 4).
    TexturePageEntry e{100, 200, 16, 8, 8, 4, 16, 8, 32, 32, 0};
    // The first five numbers and sx go in: a part of the full image, an angle and a horizontal
    // scale. The start that comes out counts from the trimmed pixels, and the move is how far the
    // drawn part shifts on the target.
    struct Case {
        float left, top, width, height, angle, sx;
        float startX, startY, w, h, moveX, moveY;
        bool empty;
    } cases[] = {
        {0, 0, 32, 32, 0, 1, 0, 0, 16, 8, 8, 4, false},   // the whole image: the trimmed part, moved
        {10, 6, 4, 2, 0, 1, 2, 2, 4, 2, 0, 0, false},     // inside the trim
        {0, 0, 10, 10, 0, 2, 0, 0, 2, 6, 16, 4, false},   // scaled: the move follows the scale
        {12, 0, 100, 5, 0, 1, 4, 0, 12, 1, 0, 4, false},  // cut at the trimmed right edge
        {0, 0, 8, 32, 0, 1, 0, 0, 0, 8, 8, 4, true},      // left of the trim: nothing
        {0, 0, 32, 32, float(M_PI / 2), 1, 0, 0, 16, 8, 4, -8, false}, // turned: the move turns too
    };
    for (const Case& c : cases) {
        // For the scaled case, the part from 0 to 10 meets the trim from 8 to 24 across and 4 to
        // 12 down, leaving 2 x 6 pixels. The move is 8 * 2 = 16 across and 4 down. In the turned
        // case the offset (8, 4) becomes (4, -8).
        TPEPartClip clip = Texture_ClipTPEPart(&e, c.left, c.top, c.width, c.height, c.sx, 1, c.angle);
        EXPECT_EQ(clip.empty, c.empty) << c.left << "," << c.top;
        // An empty clip is not drawn, so its other numbers are not compared.
        if (c.empty) continue;
        EXPECT_EQ(clip.startX, c.startX) << c.left;
        EXPECT_EQ(clip.startY, c.startY) << c.top;
        EXPECT_EQ(clip.width, c.w) << c.left;
        EXPECT_EQ(clip.height, c.h) << c.top;
        EXPECT_EQ(clip.moveX, c.moveX) << c.left << " angle " << c.angle;
        EXPECT_EQ(clip.moveY, c.moveY) << c.top << " angle " << c.angle;
    }
}

TEST(TextureTiling, ColumnsCoverTheRegion) {
    struct Case {
        float position;
        int32_t period;
        bool tiled;
        float start, size;
        float first;
        int32_t count;
    } cases[] = {
        {0, 32, true, 0, 100, 0, 4},
        {10, 32, true, 0, 100, -22, 4},
        {-40, 32, true, 0, 64, -8, 3},
        {70.4f, 32, true, 50, 50, 38, 2},    // rounded, then advanced to the region
        {10.5f, 32, false, 0, 100, 10, 1},   // untiled: the one column, rounded to even
        {0, 0, true, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        // Position 10 with period 32 steps back to -22, the last column start at or before the
        // region. Columns at -22, 10, 42 and 74 then reach 106 and cover the 100 pixels. A period
        // of 0 gives no columns instead of a division by zero.
        TileSpan s = Texture_TileSpan(c.position, c.period, c.tiled, c.start, c.size);
        EXPECT_EQ(s.count, c.count) << c.position;
        if (c.count > 0) {
            EXPECT_EQ(s.first, c.first) << c.position;
        }
    }
    // Page entries: the float remainder, one period before the covering column.
    TileSpan s = Texture_TPETileSpan(10.5f, 32, true, 0, 64);
    // The column that covers 0 starts at 10.5 - 32 = -21.5, and the span begins one period earlier
    // at -53.5. Four columns end at 74.5, past the region's 64.
    EXPECT_EQ(s.first, 10.5f - 64);
    EXPECT_EQ(s.count, 4);
}

TEST_F(Batching, TiledDrawsOneFanPerTile) {
    Texture_DrawTiled(page, 0, 0, 10, 10, 1, 1, true, true, 0, 0, 100, 100, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 9u); // 64-pixel tiles from -54: three columns, three rows
    from = Device()->Calls().size();
    Texture_DrawTPETiled(&entry, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    auto draws = Draws(from);
    ASSERT_EQ(draws.size(), 1u); // list quads share one batch
    // Tiling is off vertically, so there is a single row, and each of its five quads adds two
    // triangles.
    EXPECT_EQ(draws[0]->args[2], 2u * 5u); // five 16-pixel columns from -16
}

} // namespace
