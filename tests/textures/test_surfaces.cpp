// The surface table and the target slots over the recording device, inside a
// frame (whose own target entry must survive every surface operation).
#include "graphics/Graphics_Surface.h"
#include "room/Room_Draw.h"
#include "TextureTestSupport.h"

using namespace texturetest;

namespace {

// Every test runs inside an open frame. The surface table is started before the device, and the
// frame is ended before the table is closed.
class Surfaces : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        Surface_Init();
        ASSERT_TRUE(Init(320, 240));
        ASSERT_TRUE(Graphics::BeginFrame());
        // Read after BeginFrame, so it already counts the frame's own target entry; the tests
        // compare against this depth and not against zero.
        frameDepth = Graphics_RenderTargetDepth();
        // The viewport and view differ from the plain 320 x 240 screen at (0, 0), so putting back
        // defaults in place of the saved values would fail the checks.
        Graphics::SetViewPort(10, 20, 300, 200);
        Graphics::SetViewProjection(5, 6, 320, 240, 0);
    }
    void TearDown() override {
        Graphics::EndFrame(false);
        Surface_End();
        TextureFixture::TearDown();
    }
    IDirect3DSurface9* Target() const { return Device()->RenderTarget(0); }
    IDirect3DSurface9* ScreenTarget() const { return g_Graphics.screenTexture->renderSurface; }
    // The id must be of a live surface, as Surface_GetDeviceTexture gives null for others.
    IDirect3DSurface9* SurfaceTarget(int32_t id) const { return Surface_GetDeviceTexture(id)->renderSurface; }
    CRecordingDevice* Device() const { return D3D9_LastRecordingDevice(); }
    // Checks all that setting a target changes: the device's target, the stack depth, the
    // viewport, the view, the projection flag and the slots. The numbers are those given in SetUp,
    // so both must change together.
    void ExpectScreenRestored() {
        EXPECT_EQ(Target(), ScreenTarget());
        EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth);
        EXPECT_EQ(g_Graphics.viewport.x, 10);
        EXPECT_EQ(g_Graphics.viewport.y, 20);
        EXPECT_EQ(g_Graphics.viewport.width, 300);
        EXPECT_EQ(g_Graphics.viewport.height, 200);
        EXPECT_EQ(g_Graphics.view[0], 5.0f);
        EXPECT_EQ(g_Graphics.view[1], 6.0f);
        EXPECT_EQ(g_Graphics.view[2], 320.0f);
        EXPECT_EQ(g_Graphics.view[3], 240.0f);
        EXPECT_FALSE(g_Projection.userProjection);
        for (int32_t slot = 0; slot < SURFACE_TARGET_SLOTS; ++slot) EXPECT_EQ(Surface_GetTarget(slot), -1);
    }

    int32_t frameDepth = 0;
};

TEST_F(Surfaces, ASetTargetDrawsIntoTheSurfaceWithItsOwnViewAndViewport) {
    int32_t id = Surface_Create(64, 32);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Surface_GetWidth(id), 64);
    EXPECT_EQ(Surface_GetHeight(id), 32);
    // The first surface set adds one entry above the frame's. The view becomes (0, 0, 64, 32), the
    // size of the surface, in place of the frame's (5, 6, 320, 240).
    ASSERT_TRUE(Surface_SetTarget(0, id));
    EXPECT_EQ(Target(), SurfaceTarget(id));
    EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth + 1);
    EXPECT_EQ(g_Graphics.viewport.width, 64);
    EXPECT_EQ(g_Graphics.viewport.height, 32);
    EXPECT_EQ(g_Graphics.view[0], 0.0f);
    EXPECT_EQ(g_Graphics.view[2], 64.0f);
    EXPECT_EQ(g_Graphics.view[3], 32.0f);
    EXPECT_TRUE(g_Projection.userProjection);
    EXPECT_TRUE(Surface_ResetTarget());
    ExpectScreenRestored();
}

TEST_F(Surfaces, FreeingTheCurrentTargetRestoresThePreviousTargetViewportAndView) {
    int32_t id = Surface_Create(64, 32);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    // No reset is called here: freeing the surface must itself undo the target, or drawing would
    // go on into a freed surface.
    Surface_Free(id);
    EXPECT_FALSE(Surface_Exists(id));
    EXPECT_EQ(Surface_GetTexture(id), -1);
    ExpectScreenRestored();
}

TEST_F(Surfaces, SettingTheSurfaceAlreadySetPushesNothing) {
    int32_t id = Surface_Create(16, 16);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    // The recorded GetRenderTarget calls stand for pushes, so an unchanged count shows that the
    // old target was not saved a second time.
    size_t pushes = CallsNamed(Device(), "GetRenderTarget").size();
    EXPECT_TRUE(Surface_SetTarget(0, id));
    EXPECT_EQ(CallsNamed(Device(), "GetRenderTarget").size(), pushes);
    EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth + 1);
    EXPECT_TRUE(Surface_ResetTarget());
    ExpectScreenRestored();
}

TEST_F(Surfaces, ASecondSurfaceReplacesTheFirstAndOneResetReturnsToTheScreen) {
    int32_t a = Surface_Create(16, 16), b = Surface_Create(24, 8);
    ASSERT_NE(a, b);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    // b takes over the entry that a made, so the depth stays at one above the frame's and a single
    // reset leads to the screen, not back to a.
    ASSERT_TRUE(Surface_SetTarget(0, b));
    EXPECT_EQ(Target(), SurfaceTarget(b));
    EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth + 1) << "targets do not nest";
    EXPECT_EQ(g_Graphics.viewport.width, 24);
    EXPECT_TRUE(Surface_ResetTarget());
    ExpectScreenRestored();
}

TEST_F(Surfaces, SlotsFilledInAnyOrderAreUndoneByOneReset) {
    // Raised so that slot 1 can be used. Slot 1 is filled before slot 0, yet both share one saved
    // entry, which is why one reset clears them.
    g_Graphics.simultaneousTargets = 4;
    int32_t a = Surface_Create(16, 16), b = Surface_Create(16, 16);
    ASSERT_TRUE(Surface_SetTarget(1, a));
    ASSERT_TRUE(Surface_SetTarget(0, b));
    EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth + 1);
    EXPECT_EQ(Surface_GetTarget(1), a);
    EXPECT_TRUE(Surface_ResetTarget());
    ExpectScreenRestored();
}

TEST_F(Surfaces, ResetWithoutASurfaceLeavesTheFramesTarget) {
    // With no surface set, the top entry is the frame's own; a reset that popped it would take the
    // screen away from the rest of the frame.
    EXPECT_FALSE(Surface_ResetTarget());
    EXPECT_EQ(Graphics_RenderTargetDepth(), frameDepth);
    EXPECT_EQ(Target(), ScreenTarget());
}

TEST_F(Surfaces, ARefusedTargetHoldsNothingAndPutsTheScreenBack) {
    int32_t id = Surface_Create(16, 16);
    // Refusal is turned on only after the surface is made, and off again before the checks, since
    // the setting is shared by the whole recording device.
    D3D9_RecordingConfig().refuseRenderTargets = true;
    EXPECT_FALSE(Surface_SetTarget(0, id));
    D3D9_RecordingConfig().refuseRenderTargets = false;
    ExpectScreenRestored();
}

TEST_F(Surfaces, BadIdsAndSlotsAreRefused) {
    int32_t id = Surface_Create(16, 16);
    // The ids are one below the first row, one past the only surface made, and one far beyond it.
    for (int32_t bad : {-1, id + 1, 1000}) {
        EXPECT_FALSE(Surface_Exists(bad));
        EXPECT_EQ(Surface_GetWidth(bad), -1);
        EXPECT_FALSE(Surface_SetTarget(0, bad));
        EXPECT_EQ(Surface_GetDeviceTexture(bad), nullptr);
    }
    EXPECT_FALSE(Surface_SetTarget(4, id));
    EXPECT_FALSE(Surface_SetTarget(-1, id));
    ExpectScreenRestored();
}

TEST_F(Surfaces, FreeRowsAreReusedFirst) {
    int32_t a = Surface_Create(8, 8), b = Surface_Create(8, 8);
    Surface_Free(a);
    // The freed row is taken before a new one is added: with a = 0 and b = 1, the next two
    // surfaces get 0 and 2, which makes three in all.
    EXPECT_EQ(Surface_Create(4, 4), a);
    EXPECT_EQ(Surface_Create(4, 4), b + 1);
    EXPECT_EQ(Surface_Count(), 3);
}

TEST_F(Surfaces, AFailedRenderTargetLeavesTheRowFree) {
    // Just one failure is armed, so the first create gives -1 and the second succeeds. Its id of 0
    // shows that the failed one kept no row.
    D3D9_RecordingConfig().renderTargetFailures = 1;
    EXPECT_EQ(Surface_Create(8, 8), -1);
    EXPECT_EQ(Surface_Create(8, 8), 0);
}

TEST_F(Surfaces, TheTextureFlushLeavesEverySurfaceFreeWithItsTextureKept) {
    int32_t a = Surface_Create(8, 8), b = Surface_Create(8, 8);
    // Taken before the flush, because a surface that no longer exists gives -1 for its texture.
    int32_t texture = Surface_GetTexture(a);
    Texture_FlushAll();
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_NE(Texture_GetDeviceTexture(texture), nullptr);
    EXPECT_EQ(Surface_Create(8, 8), a) << "the game creates its surfaces anew";
}

TEST_F(Surfaces, NoSurfaceSurvivesADeviceReset) {
    int32_t a = Surface_Create(8, 8), b = Surface_Create(8, 8);
    // b is still in slot 0 when the frame ends and the device is reset, so the slot must be
    // emptied along with the surfaces.
    ASSERT_TRUE(Surface_SetTarget(0, b));
    Graphics::EndFrame(false);
    ASSERT_TRUE(Graphics::Reset());
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_EQ(Surface_GetTarget(0), -1);
    // TearDown ends a frame, so a new one is opened after the reset.
    ASSERT_TRUE(Graphics::BeginFrame());
}

TEST_F(Surfaces, StretchedDrawsOfNoSizeDrawNothing) {
    int32_t id = Surface_Create(8, 8);
    // Marks the end of the calls recorded so far. Draws are batched, so each count below needs a
    // flush first, or no draws would prove nothing.
    size_t from = Device()->Calls().size();
    Surface_DrawStretched(id, 0, 0, 0, 10, 0xFFFFFF, 1);
    Surface_DrawStretched(id, 0, 0, 10, -1, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 0u);
    // The same draw with a real size gives one draw, which shows that the size alone held back the
    // other two.
    Surface_DrawStretched(id, 0, 0, 16, 16, 0xFFFFFF, 1);
    Graphics_FlushBatch();
    EXPECT_EQ(Draws(from).size(), 1u);
}

TEST_F(Surfaces, RoomViewsDrawIntoALiveSurface) {
    int32_t id = Surface_Create(8, 8);
    ASSERT_NE(g_RoomDrawHooks.surfaceTexture, nullptr);
    EXPECT_EQ(g_RoomDrawHooks.surfaceTexture(id), Surface_GetDeviceTexture(id));
    // After the free the hook must answer null, so that a room view cannot draw into a texture
    // that is gone.
    Surface_Free(id);
    EXPECT_EQ(g_RoomDrawHooks.surfaceTexture(id), nullptr);
}

} // namespace
