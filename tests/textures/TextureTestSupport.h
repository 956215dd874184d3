// A graphics layer with the texture table and the batcher installed.
#pragma once

#include "graphics/GraphicsTestSupport.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_TextureDraw.h"
#include "sprite/Sprite_TPE.h"

namespace texturetest {

class TextureFixture : public gfxtest::GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        Texture_Init();
        Batch_Init();
    }
    void TearDown() override {
        Texture_End();
        Batch_Shutdown();
        TPE_Free();
        g_TextureDrawHooks = {};
        GraphicsFixture::TearDown();
    }
    // A row over a size x size page of one colour.
    int32_t Page(int32_t width = 64, int32_t height = 64, uint32_t colour = 0xFFFFFFFFu) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, colour);
        return Texture_CreateFromPixels(width, height, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
    }
    std::vector<const D3D9Call*> Draws(size_t from = 0) { return CallsNamed(Device(), "DrawPrimitive", from); }
};

} // namespace texturetest
