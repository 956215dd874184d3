// The GL device in a window of its back buffer's size draws the back buffer
// in the window's own framebuffer: what it draws there reads back exactly as
// the same frames drawn off-screen, before and after they are presented, and
// so does a letterboxed frame. Needs a display (an Xvfb of the test's own).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "GraphicsTestSupport.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "shared/HeadlessGL.h"
#include "shared/XvfbDisplay.h"

using namespace gfxtest;

namespace {

const auto* const s_display = ::testing::AddGlobalTestEnvironment(new testdisplay::DisplayEnvironment);

struct Vertex {
    float x, y, z;
    uint32_t colour;
};

void Draw(D3DPRIMITIVETYPE type, uint32_t count, const std::vector<Vertex>& v) {
    Graphics_FlushBatch();
    Graphics::SetTexture(0, nullptr);
    g_Graphics.device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    g_Graphics.device->DrawPrimitiveUP(type, count, v.data(), sizeof(Vertex));
}

// Slanted and thin triangles, lines and points, with depth, stencil, scissor,
// a viewport, culling, blending on the target's alpha and a surface drawn in
// between: each of them where a turned-over target could differ.
void DrawScene(int32_t w, int32_t h) {
    IDirect3DDevice9* d = g_Graphics.device;
    Graphics::Clear(0x40102030u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    d->SetRenderState(D3DRS_ZENABLE, 1);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Draw(D3DPT_TRIANGLELIST, 2, {{1.5f, 2.25f, 0.5f, 0xFFFF0000u}, {w - 3.7f, 5.5f, 0.5f, 0xFF00FF00u}, {9.0f, h - 2.0f, 0.5f, 0xFF0000FFu},
                                 {w * 0.5f, 0.0f, 0.2f, 0x80FFFF00u}, {w - 1.0f, h * 0.75f, 0.9f, 0x80FF00FFu}, {2.0f, h * 0.5f, 0.2f, 0x8000FFFFu}});
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Draw(D3DPT_TRIANGLESTRIP, 2, {{3, 3, 0.1f, 0xFFFFFFFFu}, {20.5f, 4, 0.1f, 0xFFFFFFFFu}, {4, 18.5f, 0.1f, 0xFFFFFFFFu}, {22, 21, 0.1f, 0xFF808080u}});
    Draw(D3DPT_LINELIST, 2, {{0.5f, 0.5f, 0, 0xFFFFFF00u}, {w - 0.5f, h - 7.5f, 0, 0xFFFFFF00u}, {5, h - 1.0f, 0, 0xFF00FFFFu}, {w - 9.0f, 1, 0, 0xFF00FFFFu}});
    Draw(D3DPT_POINTLIST, 3, {{0, 0, 0, 0xFFFF8000u}, {w - 1.0f, h - 1.0f, 0, 0xFFFF8000u}, {10.5f, 7.5f, 0, 0xFFFF8000u}});
    // Stencil marks a slanted shape that a later quad shows through only.
    d->SetRenderState(D3DRS_ZENABLE, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_STENCILENABLE, 1);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILREF, 1);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Draw(D3DPT_TRIANGLELIST, 1, {{w * 0.25f, h * 0.2f, 0, 0}, {w * 0.9f, h * 0.4f, 0, 0}, {w * 0.4f, h * 0.95f, 0, 0}});
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    Draw(D3DPT_TRIANGLESTRIP, 2, {{0, 0, 0, 0xFF336699u}, {float(w), 0, 0, 0xFF336699u}, {0, float(h), 0, 0xFF996633u}, {float(w), float(h), 0, 0xFF996633u}});
    d->SetRenderState(D3DRS_STENCILENABLE, 0);
    // Blending on what the target holds, alpha included, inside a scissor.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
    RECT_D3D scissor{5, 3, w - 6, h - 9};
    d->SetScissorRect(&scissor);
    Draw(D3DPT_TRIANGLELIST, 1, {{-4, -4, 0, 0x20FFFFFFu}, {float(w), 2, 0, 0xC0FF0000u}, {3, float(h), 0, 0x6000FF00u}});
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // A surface drawn on its own target, then shown in a viewport of the screen.
    DeviceTexture* surface = Texture_CreateDevice(16, 12, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(surface, nullptr);
    Graphics::PushRenderTarget();
    Graphics::SetRenderTarget(0, surface);
    Graphics::Clear(0xFF00FF00u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    Draw(D3DPT_TRIANGLELIST, 1, {{0, 0, 0, 0xFFFF0000u}, {16, 3, 0, 0xFFFF0000u}, {2, 12, 0, 0xFF0000FFu}});
    Graphics::PopRenderTarget();
    Graphics::SetViewPort(w / 4, h / 3, w / 2, h / 2);
    Graphics::Clear(0xFF000000u, 0.5f, 0, D3DCLEAR_ZBUFFER);
    d->SetRenderState(D3DRS_ZENABLE, 1);
    Graphics::SetTexture(0, surface);
    struct Textured {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const Textured quad[4] = {{0, 0, 0.25f, 0xFFFFFFFFu, 0, 0}, {float(w), 0, 0.75f, 0xFFFFFFFFu, 1, 0},
                              {0, float(h), 0.25f, 0xFFFFFFFFu, 0, 1}, {float(w), float(h), 0.75f, 0xFFFFFFFFu, 1, 1}};
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Textured));
    Graphics::SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_ZENABLE, 0);
    Graphics::SetViewPort(0, 0, w, h);
    Texture_FreeDevice(surface);
}

struct Case {
    int32_t screenW, screenH, backW, backH;
    uint32_t flags;
};

class GLWindowPicture : public GraphicsFixture {
protected:
    // The back buffer after a frame of the scene, read before the frame is
    // presented (on the screen itself, where it is the back buffer) and after.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> Frame(const Case& c, SDL_Window* window) {
        std::pair<std::vector<uint32_t>, std::vector<uint32_t>> out;
        drawnInWindow = false;
        Graphics_ShutdownAll();
        Graphics_SetScreenTextureSize(c.screenW, c.screenH);
        if (!GR_D3D_Init(window, c.backW, c.backH, c.flags) || g_Graphics.device == nullptr) return out;
        // A frame and a reset before, so the one read is drawn over what
        // presenting left, by a device made again.
        for (int32_t frame = 0; frame < 2; ++frame) {
            if (frame == 1) {
                EXPECT_TRUE(Graphics::Reset());
            }
            EXPECT_TRUE(Graphics::BeginFrame());
            DrawScene(c.screenW, c.screenH);
            Graphics_FlushBatch();
            GLint bound = -1;
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
            drawnInWindow = bound == 0;
            if (frame == 1 && c.screenW == c.backW) out.first = BackBuffer();
            EXPECT_TRUE(Graphics::EndFrame(true));
        }
        out.second = BackBuffer();
        Graphics_ShutdownAll();
        return out;
    }
    static std::vector<uint32_t> BackBuffer() {
        IDirect3DSurface9* back = nullptr;
        g_Graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        D3DSURFACE_DESC desc;
        back->GetDesc(&desc);
        std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
        IDirect3DSurface9* copy = nullptr;
        g_Graphics.device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        D3DLOCKED_RECT locked;
        if (g_Graphics.device->GetRenderTargetData(back, copy) == D3D_OK && copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (uint32_t y = 0; y < desc.Height; ++y)
                std::memcpy(&pixels[size_t(y) * desc.Width], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, desc.Width * 4);
            copy->UnlockRect();
        }
        copy->Release();
        back->Release();
        return pixels;
    }
    bool drawnInWindow = false; // the last frame's screen was drawn in the window's framebuffer
};

TEST_F(GLWindowPicture, TheWindowsBackBufferReadsAsTheOffScreenOne) {
    if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    const Case cases[] = {
        {64, 48, 64, 48, 0},                  // a window of the picture's size
        {40, 30, 64, 64, GR_FLAG_KEEPASPECT}, // letterboxed, as in full screen
        {37, 53, 80, 60, 0},                  // stretched
    };
    for (const Case& c : cases) {
        D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
        const auto offScreen = Frame(c, nullptr);
        ASSERT_FALSE(offScreen.second.empty());
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow("gfx", 0, 0, c.backW, c.backH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        D3D9_SetBackend(D3D9_BACKEND_WINDOW);
        const auto inWindow = Frame(c, window);
        SDL_DestroyWindow(window);
        EXPECT_EQ(drawnInWindow, c.screenW == c.backW) << "the screen of the back buffer's size is drawn in the window";
        EXPECT_EQ(inWindow.first, offScreen.first) << c.screenW << " x " << c.screenH << " before presenting";
        EXPECT_EQ(inWindow.second, offScreen.second) << c.screenW << " x " << c.screenH << " after presenting";
    }
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
