// The twelve effects drawn on headless GL, each in its own cell, read back.
#include <gtest/gtest.h>

#include "base/Common.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Texture.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Main.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "shared/HeadlessGL.h"

namespace {

class ParticleGLTest : public HeadlessGLFixture<gfxtest::GraphicsFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        if (IsSkipped()) return;
        Texture_Init();
        Batch_Init();
        Particle_Init();
        Random_SetSeed(5);
        room.width = 480;
        room.height = 360;
        room.speed = 30;
        Run_SetCurrentRoom(&room);
    }
    void TearDown() override {
        Run_SetCurrentRoom(nullptr);
        Particle_End();
        Batch_Shutdown();
        Texture_End();
        GraphicsFixture::TearDown();
    }
    Room room;
};

TEST_F(ParticleGLTest, TheTwelveEffects) {
    Graphics_SetScreenTextureSize(480, 360);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 480, 360, 0) && g_Graphics.device != nullptr);
    // Kinds 0 to 9 in a 4 x 3 grid of cells below a strip at the top, where
    // rain and snow fall across the room.
    for (int32_t kind = 0; kind < 12; ++kind) {
        float x = 60.0f + 120.0f * static_cast<float>(kind % 4), y = 100.0f + 100.0f * static_cast<float>(kind / 4);
        Effect_Create(kind % 2 == 0, kind, x, y, 1, 0xFFFFFF);
    }
    for (int i = 0; i < 6; ++i) ParticleSystem_UpdateAll();
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    Graphics::SetViewProjection(0, 0, 480, 360, 0);
    Graphics::SetZWriteEnable(false);
    ParticleSystem_DrawAtDepth(EFFECT_DEPTH_BELOW);
    ParticleSystem_DrawAtDepth(EFFECT_DEPTH_ABOVE);
    Graphics_FlushBatch();
    for (int32_t kind = 0; kind < 10; ++kind) {
        int32_t cx = 60 + 120 * (kind % 4), cy = 100 + 100 * (kind / 4);
        int32_t lit = 0;
        for (int32_t y = cy - 45; y < cy + 45; y += 2) {
            for (int32_t x = cx - 45; x < cx + 45; x += 2) {
                if ((Graphics::GetScreenPixel(x, y) & 0xFFFFFF) != 0) ++lit;
            }
        }
        EXPECT_GT(lit, 0) << "kind " << kind;
    }
    // Rain and snow are within the top 40 rows somewhere across the room.
    int32_t lit = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 480; ++x) {
            if ((Graphics::GetScreenPixel(x, y) & 0xFFFFFF) != 0) ++lit;
        }
    }
    EXPECT_GT(lit, 0);
    Graphics::EndFrame(true);
}

} // namespace
