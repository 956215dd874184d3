// Culling against the region being drawn and the targets of a frame, over
// the recording device: a frame pushes its own target first, which must not
// read as a surface being set.
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "run/Run_State.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Draw.h"
#include "textures/TextureTestSupport.h"

using namespace texturetest;

namespace {

// Checks, on a device that records its calls, when sprites are culled and which render target is
// in force. SetUp opens a frame and sets a 320 x 240 region, and each test then works inside that
// frame. The culling test switches between the frame's target and a surface, while the view test
// lets Screen_Redraw do the switching and reads the recorded calls. The page and surface are
// file-level variables because the hooks are lambdas without captures.
int32_t s_page = -1;
DeviceTexture* s_surface = nullptr;

class FrameTargets : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(Init(320, 240));
        s_page = Page();
        // The hook ignores the bitmap it is given and answers with the ready page, so the fake
        // frame pointer below is not followed here.
        g_SpriteGraphics.createTexture = [](CBitmap32*) { return s_page; };
        // The frames are never read: any non-null bitmap will do.
        auto** frames = static_cast<CBitmap32**>(MEM_ALLOC(sizeof(CBitmap32*), true));
        frames[0] = reinterpret_cast<CBitmap32*>(&s_page);
        sprite.SetFrames(frames, 1, 16, 16);
        sprite.ComputeBoundingRadius();
        // The texture comes from the createTexture hook and the frames, so both must be in place
        // first.
        sprite.InitTexture();
        surface = Texture_CreateDevice(64, 64, 1, DEVTEX_FLAG_RENDERTARGET, 6);
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(Graphics::BeginFrame());
        SpriteDraw_SetRegion(0, 0, 320, 240);
    }
    void TearDown() override {
        // The frame is closed before the sprite and the surface it may have drawn with are
        // released.
        Graphics::EndFrame(false);
        sprite.Reset();
        Texture_FreeDevice(surface);
        g_SpriteGraphics = {};
        RoomDraw_Shutdown();
        TextureFixture::TearDown();
    }
    // Draws made by the batch for what was drawn since `from`.
    size_t DrawsAfterFlush(size_t from) {
        // Sprites wait in the batch until a flush, so without it the device would have recorded no
        // draw to count.
        Graphics_FlushBatch();
        return Draws(from).size();
    }
    IDirect3DSurface9* ScreenTarget() const { return g_Graphics.screenTexture->renderSurface; }

    CSprite sprite;
    DeviceTexture* surface = nullptr;
};

TEST_F(FrameTargets, FarSpritesAreCulledOnTheScreenButNotOnASurface) {
    struct Case {
        const char* name;
        // A plain function pointer gives the three draw calls, each with its own parameters, one
        // shape for the loop below.
        void (*draw)(const CSprite*, float x, float y);
    } cases[] = {
        {"Draw", [](const CSprite* s, float x, float y) { Sprite_Draw(s, 0, x, y); }},
        {"DrawExt", [](const CSprite* s, float x, float y) { Sprite_DrawExt(s, 0, x, y, 2, 2, 30, 0xFFFFFF, 1); }},
        {"DrawGeneral",
         [](const CSprite* s, float x, float y) {
             Sprite_DrawGeneral(s, 0, 0, 0, 16, 16, x, y, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length of the call log marks the start, so only draws recorded after it are counted.
        size_t from = Device()->Calls().size();
        // At (5000, 5000) the 16 x 16 sprite is far outside the region, even at the double scale
        // of DrawExt.
        c.draw(&sprite, 5000, 5000);
        EXPECT_EQ(DrawsAfterFlush(from), 0u) << "outside the region";
        from = Device()->Calls().size();
        c.draw(&sprite, 100, 100);
        EXPECT_EQ(DrawsAfterFlush(from), 1u) << "inside the region";

        // The push saves the frame's target so that the pop below can bring it back.
        ASSERT_TRUE(Graphics::PushRenderTarget());
        ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
        EXPECT_TRUE(Graphics_SurfaceTargetSet());
        from = Device()->Calls().size();
        c.draw(&sprite, 5000, 5000);
        EXPECT_EQ(DrawsAfterFlush(from), 1u) << "a surface may lie anywhere";
        ASSERT_TRUE(Graphics::PopRenderTarget());
        // The frame's own target is still pushed at this point, so the check cannot be a mere test
        // for a non-empty stack.
        EXPECT_FALSE(Graphics_SurfaceTargetSet());
    }
}

TEST_F(FrameTargets, AViewDrawnIntoASurfaceLeavesTheFramesTarget) {
    s_surface = surface;
    // Only id 7, the one given to the view below, leads to a texture.
    g_RoomDrawHooks.surfaceTexture = [](int32_t id) { return id == 7 ? s_surface : nullptr; };
    Room* room = new Room();
    room->viewsEnabled = 1;
    RoomView& view = room->views[0];
    view.visible = 1;
    view.wview = view.wport = 320;
    view.hview = view.hport = 240;
    view.surfaceId = 7;
    Room* saved = Run_CurrentRoom();
    Run_SetCurrentRoom(room);

    size_t from = Device()->Calls().size();
    Screen_Redraw();
    Run_SetCurrentRoom(saved);
    delete room;

    // The depth of 1 is the frame's own push; the view's push and pop must cancel out.
    EXPECT_EQ(Graphics_RenderTargetDepth(), 1);
    EXPECT_EQ(Device()->RenderTarget(0), ScreenTarget()) << "the frame still draws into the screen image";
    // The first target change is the surface: nothing of the frame's own was popped before it.
    auto sets = CallsNamed(Device(), "SetRenderTarget", from);
    ASSERT_FALSE(sets.empty());
    // The second argument of SetRenderTarget is the surface, recorded as an integer, so the
    // pointer is cast to match.
    EXPECT_EQ(sets.front()->args[1], reinterpret_cast<uintptr_t>(surface->renderSurface));
}

} // namespace
