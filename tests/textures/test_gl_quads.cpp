// A page drawn with DrawExt on the headless GL device, read back.
#include <cmath>
#include <cstdlib>

#include "TextureTestSupport.h"
#include "shared/HeadlessGL.h"

using namespace texturetest;

namespace {

class GLQuads : public HeadlessGLFixture<TextureFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        if (IsSkipped()) return;
        Graphics_SetScreenTextureSize(64, 64);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        ASSERT_NE(g_Graphics.device, nullptr);
    }
};

TEST_F(GLQuads, ScaledTurnedColouredAndBlendedExtDraw) {
    // A 4 x 4 page: left half white, right half green, drawn point-sampled.
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i) pixels[i] = (i % 4) < 2 ? 0xFFFFFFFFu : 0xFF00FF00u;
    int32_t page = Texture_CreateFromPixels(4, 4, pixels.data(), 64);
    ASSERT_GE(page, 0);
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0x000000FFu, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER); // red background
    Graphics::SetViewProjection(0, 0, 64, 64, 0);
    Graphics::SetInterpolation(false);
    // Origin at the image's centre, 4x wide and 2x high, a quarter turn
    // counter-clockwise, tinted blue-free yellow (engine 0x00FFFF), alpha 0.5.
    ASSERT_TRUE(Texture_DrawExt(page, 2, 2, 32, 32, 4, 2, static_cast<float>(M_PI / 2), 0x00FFFF, 0.5f));
    Graphics_FlushBatch();
    // Turned, the 16 x 8 quad stands 8 wide and 16 high about (32, 32); the
    // image's left (white) half is now at the bottom.
    uint32_t top = Graphics::GetScreenPixel(32, 26), bottom = Graphics::GetScreenPixel(32, 38);
    uint32_t outside = Graphics::GetScreenPixel(40, 32);
    ASSERT_TRUE(Graphics::EndFrame(false));
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8) {
            int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
            if (std::abs(a - b) > 2) return false;
        }
        return true;
    };
    // Engine order 0x00BBGGRR: white x yellow at half over red = (255, 128, 0); green x yellow over red = (128, 128, 0).
    EXPECT_PRED2(near, bottom, 0x000080FFu) << std::hex << bottom;
    EXPECT_PRED2(near, top, 0x00008080u) << std::hex << top;
    EXPECT_PRED2(near, outside, 0x000000FFu) << std::hex << outside;
}

} // namespace
