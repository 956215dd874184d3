// The GL device without a display: what a frame leaves in its targets, read back.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "GraphicsTestSupport.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Batch.h"
#include "shared/HeadlessGL.h"

using namespace gfxtest;

namespace {

// These tests drive the graphics layer with small frames and check the pixels it produces. A test
// normally calls Start, opens a frame, clears and draws, then looks at the result in one of two
// ways. GetScreenPixel reads the screen image during the frame, while BackBuffer reads the final
// picture once EndFrame(true) has copied the screen there. The two use different colour orders:
// engine colours have red in the low byte, surfaces read through Read have blue there. All tests
// share the g_Graphics state, and the last one leaves the fixture aside to run the same path in an
// SDL window.
class GLDeviceTest : public HeadlessGLFixture<GraphicsFixture> {
protected:
    void SetUp() override {
        HeadlessGLFixture::SetUp();
        if (IsSkipped()) return;
    }
    // The screen size is set before the device is made, and it may differ from the back buffer
    // size, which is how the letterbox tests get their bars. There is no window, hence the null
    // handle. False means that initialisation failed or left no device, so callers assert on it
    // before touching g_Graphics.device.
    bool Start(int32_t screenW, int32_t screenH, int32_t backW, int32_t backH, uint32_t flags = 0) {
        Graphics_SetScreenTextureSize(screenW, screenH);
        if (!GR_D3D_Init(nullptr, backW, backH, flags) || g_Graphics.device == nullptr) return false;
        return true;
    }
    // Pixels of a surface, 0xAARRGGBB, top row first.
    std::vector<uint32_t> Read(IDirect3DSurface9* surface, uint32_t* width = nullptr) {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        std::vector<uint32_t> out(static_cast<size_t>(desc.Width) * desc.Height);
        D3DLOCKED_RECT locked;
        // A failed lock gives an empty vector and leaves *width as it was, so callers check the
        // size before they index into the pixels.
        if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return {};
        // Rows are copied one at a time because Pitch, the distance between rows in the locked
        // memory, may be larger than the Width * 4 bytes of pixels. The 4 also means that the
        // surface must have a 32-bit format.
        for (uint32_t y = 0; y < desc.Height; ++y) {
            std::memcpy(&out[static_cast<size_t>(y) * desc.Width], static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        desc.Width * 4);
        }
        surface->UnlockRect();
        if (width != nullptr) *width = desc.Width;
        return out;
    }
    std::vector<uint32_t> BackBuffer(uint32_t* width) {
        IDirect3DSurface9* back = nullptr;
        g_Graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        std::vector<uint32_t> pixels = Read(back, width);
        // GetBackBuffer hands out a counted reference. Keeping it would hold the back buffer alive
        // and get in the way of a later device reset.
        back->Release();
        return pixels;
    }
    // The layout must match the FVF set in DrawRect: three floats of position, then a 32-bit
    // diffuse colour, 16 bytes in all. The colour is in device order, 0xAARRGGBB, unlike the
    // colours given to Graphics::Clear.
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    void DrawRect(float x1, float y1, float x2, float y2, uint32_t colour, bool clockwise = true) {
        // Two triangles; clockwise on a screen whose y grows downwards unless asked otherwise.
        Vertex v[6] = {{x1, y1, 0, colour}, {x2, y1, 0, colour}, {x2, y2, 0, colour},
                       {x1, y1, 0, colour}, {x2, y2, 0, colour}, {x1, y2, 0, colour}};
        // Swapping the last two corners of each triangle turns its winding round but covers the
        // same area, so only culling can tell the two forms apart.
        if (!clockwise) {
            std::swap(v[1], v[2]);
            std::swap(v[4], v[5]);
        }
        // DrawPrimitiveUP goes straight to the device, past the batch. Whatever is still batched
        // has to go out first, or it would land on top of this rectangle and be drawn with the
        // state set below.
        Graphics_FlushBatch();
        Graphics::SetTexture(0, nullptr);
        g_Graphics.device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        g_Graphics.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(Vertex));
    }
};

TEST_F(GLDeviceTest, ClearReadsBackAsTheEngineColour) {
    ASSERT_TRUE(Start(64, 48, 64, 48));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0x00336699u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // Alpha is compared too: the clear colour has alpha 0 and must come back as 0, not as opaque.
    EXPECT_EQ(Graphics::GetScreenPixel(0, 0), 0x00336699u);
    EXPECT_EQ(Graphics::GetScreenPixel(63, 47), 0x00336699u);
    // Only the viewport is cleared.
    Graphics::SetViewPort(8, 4, 16, 8);
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, D3DCLEAR_TARGET);
    EXPECT_EQ(Graphics::GetScreenPixel(8, 4), 0xFF0000FFu);
    // The viewport starts at (8, 4) and is 16 by 8, so its last pixel is (8 + 16 - 1, 4 + 8 - 1) =
    // (23, 11). The two probes after it lie one column outside on either side and must keep the
    // first colour.
    EXPECT_EQ(Graphics::GetScreenPixel(23, 11), 0xFF0000FFu);
    EXPECT_EQ(Graphics::GetScreenPixel(24, 11), 0x00336699u);
    EXPECT_EQ(Graphics::GetScreenPixel(7, 4), 0x00336699u);
    ASSERT_TRUE(Graphics::EndFrame(true));
}

TEST_F(GLDeviceTest, ScreenPixelsReadOneByOneWithAndWithoutAntialiasing) {
    // Each pass starts the device from nothing and shuts it down at the end, so the antialiased
    // pass inherits no targets or state from the plain one.
    for (int32_t samples : {0, 4}) {
        SCOPED_TRACE(samples);
        ASSERT_TRUE(Start(64, 48, 64, 48));
        if (samples != 0) {
            Display_SetAntialias(samples);
            // The new sample count reaches the screen texture through the reset, which is why the
            // check of antialiasType follows it.
            ASSERT_TRUE(Graphics::Reset());
            ASSERT_EQ(g_Graphics.antialiasType, static_cast<uint32_t>(samples)); // the screen texture is multisampled
        }
        ASSERT_TRUE(Graphics::BeginFrame());
        Graphics::Clear(0x00336699u, 1.0f, 0, D3DCLEAR_TARGET);
        // The last clear leaves its viewport's scissor behind on the device.
        Graphics::SetViewPort(8, 4, 16, 8);
        Graphics::Clear(0xFF0000FFu, 1.0f, 0, D3DCLEAR_TARGET);
        Graphics::SetViewPort(0, 0, 64, 48);
        Graphics::SetViewProjection(0, 0, 64, 48, 0); // a reset leaves the device's matrices at identity
        DrawRect(40, 30, 64, 48, 0xFFFF8000u); // device order: orange
        struct Probe {
            int32_t x, y;
            uint32_t want;
        } probes[] = {
            {0, 0, 0x00336699u},   {63, 0, 0x00336699u},  {0, 47, 0x00336699u}, {8, 4, 0xFF0000FFu},
            {23, 11, 0xFF0000FFu}, {24, 11, 0x00336699u}, {7, 4, 0x00336699u},  {39, 29, 0x00336699u},
            {40, 30, 0xFF0080FFu}, {63, 47, 0xFF0080FFu},
        };
        // The probes sit on both sides of each region's edges, so an error of one pixel shows. The
        // rectangle's 0xFFFF8000 is expected as 0xFF0080FF, because GetScreenPixel returns red in
        // the low byte.
        for (const Probe& p : probes) {
            EXPECT_EQ(Graphics::GetScreenPixel(p.x, p.y), p.want) << p.x << "," << p.y;
        }
        // Coordinates off the screen read as 0. Column 64 is one past the last of 64 columns, and
        // row -1 is just above the first.
        EXPECT_EQ(Graphics::GetScreenPixel(64, 0), 0u);
        EXPECT_EQ(Graphics::GetScreenPixel(0, -1), 0u);
        ASSERT_TRUE(Graphics::EndFrame(false));
        Graphics_ShutdownAll();
    }
}

// Points, lines and outlines land on the pixels they name, as filled shapes
// do: a point on its pixel, a line along its own row or column (from the
// pixel after its first end to its last), an outline on its rectangle's
// edge pixels with the corners set.
TEST_F(GLDeviceTest, PointsLinesAndOutlinesLightThePixelsTheyName) {
    ASSERT_TRUE(Start(64, 48, 64, 48));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    Graphics::SetViewPort(0, 0, 64, 48);
    Graphics::SetViewProjection(0, 0, 64, 48, 0);
    Draw_SetColour(0xFFFFFF);
    Draw_Point(10, 10);
    Draw_Rectangle(5, 20, 10, 25, true);
    Draw_Line(20, 5, 25, 5);
    Draw_Line(40, 5, 40, 10);
    // The Draw_ calls only fill the batch. Without this flush the probes below could read the
    // screen before the shapes are on it.
    Graphics::FlushBatch();
    auto lit = [](int32_t x, int32_t y) { return (Graphics::GetScreenPixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu; };
    // Samples ten pixels from (x, y) in steps of (dx, dy) and writes them as text, so a failure
    // shows the whole row. For the top edge, run(3, 20, 1, 0) covers x 3 to 12; x 5 to 10 are lit,
    // giving two dots, six marks and two dots.
    auto run = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        std::string s;
        for (int32_t i = 0; i < 10; ++i) s += lit(x + i * dx, y + i * dy) ? '#' : '.';
        return s;
    };
    EXPECT_TRUE(lit(10, 10));
    EXPECT_FALSE(lit(11, 10));
    EXPECT_FALSE(lit(10, 11));
    EXPECT_EQ(run(3, 20, 1, 0), "..######..") << "x 3 to 12 along the top";
    EXPECT_EQ(run(3, 25, 1, 0), "..######..") << "x 3 to 12 along the bottom";
    EXPECT_EQ(run(5, 18, 0, 1), "..######..") << "y 18 to 27 down the left";
    EXPECT_EQ(run(10, 18, 0, 1), "..######..") << "y 18 to 27 down the right";
    EXPECT_FALSE(lit(7, 22)) << "inside";
    // The line runs from x 20 to x 25 and its first end stays dark. Of x 18 to 27, only 21 to 25
    // are lit: three dots, five marks, two dots.
    EXPECT_EQ(run(18, 5, 1, 0), "...#####..") << "x 18 to 27 along row 5";
    EXPECT_FALSE(lit(23, 4) || lit(23, 6)) << "the row above or below";
    EXPECT_EQ(run(40, 3, 0, 1), "...#####..") << "y 3 to 12 down column 40";
    EXPECT_FALSE(lit(39, 7) || lit(41, 7)) << "the column beside";
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, ManualClearDrawsTheSameAsAClear) {
    ASSERT_TRUE(Start(32, 32, 32, 32));
    // Set after Start and before the frame, so the clear below takes the manual path.
    g_Graphics.manualClears = true;
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF224466u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    // The probes take all four corners and a point halfway along the top and left edges. A clear
    // drawn as geometry that is off by a pixel, or lacks one triangle, would leave at least one of
    // them unpainted.
    EXPECT_EQ(Graphics::GetScreenPixel(0, 0), 0xFF224466u);
    EXPECT_EQ(Graphics::GetScreenPixel(31, 31), 0xFF224466u);
    EXPECT_EQ(Graphics::GetScreenPixel(16, 0), 0xFF224466u);
    EXPECT_EQ(Graphics::GetScreenPixel(0, 16), 0xFF224466u);
    EXPECT_EQ(Graphics::GetScreenPixel(31, 0), 0xFF224466u);
    EXPECT_EQ(Graphics::GetScreenPixel(0, 31), 0xFF224466u);
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, LetterboxedBlitFillsTheBackBuffer) {
    // Green sits in the middle byte, so this value means the same in engine and device order and
    // can be compared directly with back buffer pixels.
    g_GraphicsHooks.windowColour = [] { return 0x0000FF00u; }; // green behind the image
    // 64 x 48 in 128 x 80: twice would not fit the height, so the image
    // keeps its size, centred at (32, 16).
    ASSERT_TRUE(Start(64, 48, 128, 80, GR_FLAG_KEEPASPECT));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, D3DCLEAR_TARGET); // red screen image
    ASSERT_TRUE(Graphics::EndFrame(true));
    uint32_t width = 0;
    std::vector<uint32_t> pixels = BackBuffer(&width);
    ASSERT_EQ(width, 128u);
    ASSERT_EQ(pixels.size(), 128u * 80u);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] & 0x00FFFFFFu; };
    // Rows 16, 40 and 63 are the first, a middle and the last row of the image, since 16 + 48 =
    // 64. Across each row the image covers x 32 to 95, and the probes stand on both sides of those
    // edges. Red was cleared as 0xFF0000FF in engine order and is read here as 0x00FF0000.
    for (int y : {16, 40, 63}) {
        EXPECT_EQ(at(0, y), 0x0000FF00u) << y;
        EXPECT_EQ(at(31, y), 0x0000FF00u) << y;
        EXPECT_EQ(at(32, y), 0x00FF0000u) << y;
        EXPECT_EQ(at(64, y), 0x00FF0000u) << y;
        EXPECT_EQ(at(95, y), 0x00FF0000u) << y;
        EXPECT_EQ(at(96, y), 0x0000FF00u) << y;
        EXPECT_EQ(at(127, y), 0x0000FF00u) << y;
    }
    // Column 64 runs through the image, so these rows show the bars above and below it: 15 and 64
    // are the rows that touch the picture.
    for (int y : {0, 15, 64, 79}) EXPECT_EQ(at(64, y), 0x0000FF00u) << y;
}

// The scaled copy of the screen runs as a small program unless a state of
// the fixed-function stage asks for that stage (here lighting, which the
// texture alone, unblended, leaves out): both draw the same picture, point
// sampled and interpolated.
TEST_F(GLDeviceTest, LetterboxedCopyIsTheSameThroughTheProgramAndTheFixedFunctionStage) {
    ASSERT_TRUE(Start(64, 48, 128, 100, GR_FLAG_KEEPASPECT)); // twice, between bars of 2 above and below
    // Draws the same stripes each time and returns the back buffer, with the flag choosing the
    // path of the final copy. The checks inside are EXPECT because an ASSERT returns without a
    // value, which a lambda that returns pixels cannot do.
    auto frame = [&](bool fixedFunction) {
        EXPECT_TRUE(Graphics::BeginFrame());
        Graphics::SetViewProjection(0.0f, 0.0f, 64.0f, 48.0f, 0.0f); // the last frame's copy left its own
        Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
        // One-pixel stripes of colours and alphas, so any shift of a texel shows.
        for (int i = 0; i < 64; ++i) {
            // Each channel changes at its own rate and stays within 0 to 255. Stripe 1 has alpha
            // 37, red 4, green 252 and blue 91, which makes 0x2504FC5B.
            const uint32_t colour = (static_cast<uint32_t>(i * 37 % 256) << 24) | (static_cast<uint32_t>(i * 4) << 16) |
                                    (static_cast<uint32_t>(255 - i * 3) << 8) | static_cast<uint32_t>(i * 91 % 256);
            // The tops and bottoms of the stripes are staggered as well, so a vertical shift shows
            // as clearly as a horizontal one. Stripe 1 covers rows 1 to 46.
            DrawRect(static_cast<float>(i), static_cast<float>(i % 7), static_cast<float>(i + 1), 48.0f - static_cast<float>(i % 5), colour);
        }
        // The stripes must be drawn before the state changes below, which are meant only for the
        // copy made by EndFrame.
        Graphics_FlushBatch();
        g_Graphics.device->SetRenderState(D3DRS_LIGHTING, fixedFunction ? 1 : 0);
        Graphics::SetTextureBlending(!fixedFunction);
        EXPECT_TRUE(Graphics::EndFrame(true));
        // Both states go back to their usual values, because the lambda runs four times and the
        // next frame's stripes must be drawn the same way as these.
        g_Graphics.device->SetRenderState(D3DRS_LIGHTING, 0);
        Graphics::SetTextureBlending(true);
        uint32_t width = 0;
        return BackBuffer(&width);
    };
    for (bool interpolate : {false, true}) {
        g_Graphics.interpolationOption = interpolate;
        const std::vector<uint32_t> program = frame(false);
        // Shows that the screen program exists after the first frame. Without it both frames would
        // use the same path, and the comparison would prove nothing.
        ASSERT_NE(g_Graphics.screenProgram, nullptr);
        const std::vector<uint32_t> fixedFunction = frame(true);
        ASSERT_EQ(program.size(), 128u * 100u);
        ASSERT_EQ(program.size(), fixedFunction.size());
        // Interpolation may round a channel either way; point sampling is exact.
        const int tolerance = interpolate ? 1 : 0;
        size_t differing = 0;
        for (size_t i = 0; i < program.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = static_cast<int>((program[i] >> shift) & 0xFFu), b = static_cast<int>((fixedFunction[i] >> shift) & 0xFFu);
                // The comparison is per channel, so one pixel can add up to 4 to the count.
                differing += std::abs(a - b) > tolerance;
            }
        }
        EXPECT_EQ(differing, 0u) << (interpolate ? "interpolated" : "point sampled");
        // Guards against two pictures that agree because both are black. Back buffer pixel (100,
        // 40) maps to stripe 100 / 2 = 50 and screen row (40 - 2) / 2 = 19, well inside the
        // stripe.
        EXPECT_NE(program[40 * 128 + 100] & 0xFFFFFFu, 0u); // the picture's right half is there
    }
}

// A whole depth clear waits for the first draw that tests depth, wherever
// the target went in between; a part cleared after it takes its own value
// and leaves the first clear's to the rest.
TEST_F(GLDeviceTest, ADepthClearHoldsForTheFirstDrawThatTestsDepth) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    ASSERT_TRUE(Graphics::BeginFrame());
    DeviceTexture* a = Texture_CreateDevice(16, 16, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    DeviceTexture* b = Texture_CreateDevice(16, 16, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->depthSurface, nullptr);
    IDirect3DDevice9* device = g_Graphics.device;
    // Switches depth testing and depth writing together, directly on the device. With LESSEQUAL a
    // pixel passes when its depth is no greater than the stored one, so a buffer cleared to 1.0
    // lets the rectangles through and one cleared to 0.0 keeps them out.
    auto depthTested = [&](bool on) {
        device->SetRenderState(D3DRS_ZENABLE, on ? 1 : 0);
        device->SetRenderState(D3DRS_ZWRITEENABLE, on ? 1 : 0);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    };
    ASSERT_TRUE(Graphics::PushRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, a));
    // To the far plane: a new depth buffer holds the near one, which would keep every draw out.
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    depthTested(false);
    DrawRect(0, 0, 2, 2, 0xFF0000FFu); // blue, drawn without depth: the clear still waits
    // The target changes while the clear of a is still waiting. That clear must stay with a and
    // must not be lost, or carried out on b.
    ASSERT_TRUE(Graphics::SetRenderTarget(0, b));
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    depthTested(true);
    // The first depth-tested draw happens on b. It needs b's own clear to have taken effect, and
    // must not use up the one that a still waits for.
    DrawRect(0, 0, 16, 16, 0xFFFFFFFFu);
    ASSERT_TRUE(Graphics::SetRenderTarget(0, a));
    D3DRECT left{0, 0, 8, 16};
    g_Graphics.device->Clear(1, &left, D3DCLEAR_ZBUFFER, 0, 0.0f, 0); // the left half keeps the quad out
    DrawRect(0, 0, 16, 16, 0xFFFFFFFFu);
    Graphics_FlushBatch();
    depthTested(false);
    // Pixels are indexed as row * 16 + column. Both targets are read after the flush, and before
    // they are unbound and freed.
    const std::vector<uint32_t> pixels = Read(a->renderSurface);
    const std::vector<uint32_t> other = Read(b->renderSurface);
    ASSERT_TRUE(Graphics::PopRenderTarget());
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(pixels[1 * 16 + 1] & 0xFFFFFFu, 0x0000FFu);  // left: the blue drawn without depth stays
    EXPECT_EQ(pixels[8 * 16 + 4] & 0xFFFFFFu, 0u);
    EXPECT_EQ(pixels[8 * 16 + 12] & 0xFFFFFFu, 0xFFFFFFu); // right: the first clear holds
    EXPECT_EQ(other[8 * 16 + 8] & 0xFFFFFFu, 0xFFFFFFu);   // the other target's own clear
    // The textures are freed only after PopRenderTarget has put the earlier target back, so
    // neither is still bound when it goes.
    Texture_FreeDevice(a);
    Texture_FreeDevice(b);
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, BlitWithoutKeepAspectCopiesPixelForPixel) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    DrawRect(2, 3, 6, 9, 0xFFFFFFFFu); // pixels 2..5 by 3..8
    ASSERT_TRUE(Graphics::EndFrame(true));
    uint32_t width = 0;
    std::vector<uint32_t> pixels = BackBuffer(&width);
    ASSERT_EQ(pixels.size(), 256u);
    // Every pixel is compared, and the rectangle sits off centre so that a flip cannot pass: rows
    // 3 to 8 would turn up at rows 7 to 12 in an upside-down copy.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 9;
            EXPECT_EQ(pixels[y * 16 + x] & 0x00FFFFFFu, inside ? 0x00FFFFFFu : 0u) << x << "," << y;
        }
    }
}

TEST_F(GLDeviceTest, AScreenDrawnOnTheBackBufferIsSampledAndScaledWithItsPicture) {
    ASSERT_TRUE(Start(16, 16, 16, 16, GR_FLAG_KEEPASPECT));
    // The rest of the test only means something when the screen texture lives on the back buffer,
    // so that is checked first.
    ASSERT_NE(g_Graphics.screenTexture->flags & DEVTEX_ON_BACK_BUFFER, 0u);
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    DrawRect(2, 3, 6, 9, 0xFFFFFFFFu);
    // Sampled mid-frame, the screen texture holds what was drawn so far.
    DeviceTexture* surface = Texture_CreateDevice(16, 16, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(Graphics::PushRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
    // ONE and ZERO replace what is in the target, so the copy holds the sampled texels alone and
    // not a mix with the surface's earlier contents.
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_ZERO);
    Graphics_FlushBatch();
    Graphics::DrawScreenQuad(g_Graphics.screenTexture, 0, 0, 16, 16, 0, 0, 1, 1, 0xFFFFFFFFu);
    Graphics_FlushBatch();
    std::vector<uint32_t> copied = Read(surface->renderSurface);
    ASSERT_TRUE(Graphics::PopRenderTarget());
    ASSERT_EQ(copied.size(), 256u);
    EXPECT_EQ(copied[4 * 16 + 3] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(copied[0] & 0xFFFFFFu, 0u);
    // The window module names another size of the same shape: the picture is
    // scaled over the back buffer, not cleared away by the window colour.
    g_GraphicsHooks.windowColour = [] { return 0x0000FF00u; };
    // The size changes after the drawing and before EndFrame, so the final copy sees an 8 x 8
    // screen on a 16 x 16 back buffer, a scale of two.
    Graphics_SetScreenTextureSize(8, 8);
    ASSERT_TRUE(Graphics::EndFrame(true));
    uint32_t width = 0;
    std::vector<uint32_t> pixels = BackBuffer(&width);
    ASSERT_EQ(pixels.size(), 256u);
    // The copy's half-pixel shift of an 8 x 8 screen moves it by a back buffer pixel.
    EXPECT_EQ(pixels[5 * 16 + 3] & 0x00FFFFFFu, 0x00FFFFFFu);
    // The rectangle covers x 2 to 5 and y 3 to 8. Both white probes, (3, 5) and (4, 7), stay
    // inside it when it moves by one pixel in either direction. The last probe, (10, 12), must be
    // the picture's black and not the green window colour.
    EXPECT_EQ(pixels[7 * 16 + 4] & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_EQ(pixels[12 * 16 + 10] & 0x00FFFFFFu, 0u);
    Texture_FreeDevice(surface);
}

TEST_F(GLDeviceTest, CullingKeepsClockwiseTriangles) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    Graphics::SetCulling(true); // counter-clockwise triangles go
    DrawRect(0, 0, 8, 8, 0xFFFF0000u, true);
    DrawRect(8, 8, 16, 16, 0xFF00FF00u, false);
    EXPECT_EQ(Graphics::GetScreenPixel(4, 4), 0xFF0000FFu); // engine order: red in the low byte
    // The second rectangle was culled, so the black of the clear is still there. Drawing the same
    // one again with culling off shows that its winding was the only thing that kept it out.
    EXPECT_EQ(Graphics::GetScreenPixel(12, 12), 0xFF000000u);
    Graphics::SetCulling(false);
    DrawRect(8, 8, 16, 16, 0xFF00FF00u, false);
    EXPECT_EQ(Graphics::GetScreenPixel(12, 12), 0xFF00FF00u);
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, TexturesModulateTheVertexColour) {
    ASSERT_TRUE(Start(8, 8, 8, 8));
    DeviceTexture* texture = Texture_CreateDevice(2, 2, 1, 0, 6);
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Device order, row by row: red and green on top, blue and half-transparent white below. Each
    // row is two texels of 4 bytes, hence the copies of 8 bytes, and the second row starts at
    // Pitch, not at byte 8.
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
    std::memcpy(locked.pBits, texels, 8);
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + locked.Pitch, texels + 2, 8);
    texture->texture->UnlockRect(0);

    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    // Replacing blending lets the texel's own alpha reach the target, which the last probe's 0x80
    // alpha relies on.
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_ZERO);
    Graphics_FlushBatch();
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const uint32_t grey = 0xFF808080u;
    const Vertex quad[4] = {{0, 0, 0, grey, 0, 0}, {8, 0, 0, grey, 1, 0}, {8, 8, 0, grey, 1, 1}, {0, 8, 0, grey, 0, 1}};
    Graphics::SetTexture(0, texture);
    g_Graphics.device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_Graphics.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    // Point sampling: each quarter is one texel, halved by the grey.
    EXPECT_EQ(Graphics::GetScreenPixel(1, 1), 0xFF000080u);
    EXPECT_EQ(Graphics::GetScreenPixel(6, 1), 0xFF008000u);
    EXPECT_EQ(Graphics::GetScreenPixel(1, 6), 0xFF800000u);
    EXPECT_EQ(Graphics::GetScreenPixel(6, 6), 0x80808080u);
    // The texture is taken off its stage before it is freed below, so the device is not left with
    // a binding to it.
    Graphics::SetTexture(0, nullptr);
    ASSERT_TRUE(Graphics::EndFrame(false));
    Texture_FreeDevice(texture);
}

TEST_F(GLDeviceTest, SurfaceTargetsAreTopDownWhenSampled) {
    ASSERT_TRUE(Start(8, 8, 8, 8));
    DeviceTexture* surface = Texture_CreateDevice(8, 8, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(Graphics::BeginFrame());
    ASSERT_TRUE(Graphics::PushRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
    Graphics::SetViewPort(0, 0, 8, 8);
    Graphics::SetViewProjection(0, 0, 8, 8, 0);
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    DrawRect(0, 0, 8, 2, 0xFFFFFFFFu); // the top two rows
    ASSERT_TRUE(Graphics::PopRenderTarget());
    // The drawing goes to another target again, so viewport and projection are set anew before the
    // surface is drawn over the screen.
    Graphics::SetViewPort(0, 0, 8, 8);
    Graphics::SetViewProjection(0, 0, 8, 8, 0);
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_ZERO);
    Graphics_FlushBatch();
    Graphics::DrawScreenQuad(surface, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    // White must be in rows 0 and 1, where it was drawn on the surface. Sampled upside down it
    // would appear in rows 6 and 7, and the probes at rows 0, 1 and 7 would fail.
    EXPECT_EQ(Graphics::GetScreenPixel(3, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(Graphics::GetScreenPixel(3, 1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(Graphics::GetScreenPixel(3, 2) & 0xFFFFFFu, 0u);
    EXPECT_EQ(Graphics::GetScreenPixel(3, 7) & 0xFFFFFFu, 0u);
    ASSERT_TRUE(Graphics::EndFrame(false));
    Texture_FreeDevice(surface);
}

TEST_F(GLDeviceTest, ShaderProgramsTakeTheirUniformsFromRegisters) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    const char* vertex = "#version 120\n"
                         "attribute vec3 in_Position;\n"
                         "attribute vec4 in_Colour;\n"
                         "uniform mat4 kl_Matrices[5];\n"
                         "varying vec4 v_colour;\n"
                         "void main() { gl_Position = kl_Matrices[4] * vec4(in_Position, 1.0); v_colour = in_Colour; }\n";
    const char* fragment = "#version 120\n"
                           "varying vec4 v_colour;\n"
                           "uniform vec4 tint;\n"
                           "void main() { gl_FragColor = v_colour * tint; }\n";
    IDirect3DShaderProgram9* program = nullptr;
    std::string messages;
    ASSERT_EQ(g_Graphics.device->CreateShaderProgram(vertex, fragment, &program, &messages, &messages), D3D_OK) << messages;
    D3DXCONSTANT_DESC matrices{}, tint{};
    // Constants are looked up by name, and their register indices are used for the uploads below.
    // A name that is not found leaves its empty description, which the two asserts after the loop
    // catch.
    for (uint32_t i = 0; i < program->GetConstantCount(); ++i) {
        D3DXCONSTANT_DESC d;
        program->GetConstantDesc(i, &d);
        if (d.Name == "kl_Matrices") matrices = d;
        if (d.Name == "tint") tint = d;
    }
    ASSERT_EQ(matrices.Name, "kl_Matrices");
    ASSERT_EQ(tint.Name, "tint");
    EXPECT_EQ(matrices.RegisterSet, D3DXRS_FLOAT4);
    // A mat4 takes four registers of four floats, so the array of five takes 20. The vertex
    // shader's kl_Matrices[4] starts 16 registers into it.
    EXPECT_EQ(matrices.RegisterCount, 20u);
    EXPECT_EQ(matrices.Elements, 5u);
    EXPECT_EQ(tint.RegisterCount, 1u);

    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_ZERO);
    g_Graphics.device->SetShaderProgram(program);
    g_Graphics.device->SetVertexShaderConstantF(matrices.RegisterIndex, &g_Matrices.m[0].m[0][0], 20);
    // Halves green only. White times this tint is 0xFF80FF, which reads the same in engine and
    // device order because red and blue are equal.
    const float colour[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    g_Graphics.device->SetPixelShaderConstantF(tint.RegisterIndex, colour, 1);
    DrawRect(2, 3, 6, 9, 0xFFFFFFFFu);
    // The program is unbound before it is released further down, and later drawing goes back to
    // the fixed-function path.
    g_Graphics.device->SetShaderProgram(nullptr);
    // The same pixels as the fixed-function path covers.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 9;
            EXPECT_EQ(Graphics::GetScreenPixel(x, y) & 0xFFFFFFu, inside ? 0xFF80FFu : 0u) << x << "," << y;
        }
    }
    ASSERT_TRUE(Graphics::EndFrame(false));
    program->Release();

    // The fragment source uses a name it never declares, so it cannot compile and no program can
    // be made from it.
    EXPECT_NE(g_Graphics.device->CreateShaderProgram(vertex, "void main() { gl_FragColor = nope; }", &program, &messages, &messages), D3D_OK);
    EXPECT_FALSE(messages.empty());
}

TEST_F(GLDeviceTest, TableFogOfTwoDDrawingRunsOnDepth) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    ASSERT_TRUE(Graphics::BeginFrame());
    struct Case {
        // Fog rises evenly from start to end. At a distance of 16000 the range 0 to 2 lies wholly
        // behind, giving full white, 255. The range 16000 to 32000 is only just beginning, giving
        // 0. The range 0 to 32000 is half way, giving about 128.
        int16_t start, end;
        int expected; // grey level of a black rectangle in white fog
    } cases[] = {{0, 2, 255}, {16000, 32000, 0}, {0, 32000, 128}};
    for (const Case& c : cases) {
        Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
        Graphics::SetFog(true, 0xFFFFFF, c.start, c.end);
        DrawRect(0, 0, 16, 16, 0xFF000000u); // drawn at depth 0: 16000 from the eye
        int grey = static_cast<int>(Graphics::GetScreenPixel(8, 8) & 0xFF);
        EXPECT_NEAR(grey, c.expected, 2) << c.start << ".." << c.end;
    }
    Graphics::SetFog(false, 0, 0, 0);
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, DirectionalLightOnTheMaterial) {
    ASSERT_TRUE(Start(16, 16, 16, 16));
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    // The light and the material are zero-initialised, so ambient, specular and emissive parts add
    // nothing and only the diffuse product is left to check.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f}; // away from the eye, into the room
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{0.5f, 0.25f, 1.0f, 1.0f};
    g_Graphics.device->SetLight(0, &light);
    g_Graphics.device->LightEnable(0, 1);
    g_Graphics.device->SetMaterial(&material);
    Graphics::SetLighting(true);
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_ZERO);
    Graphics_FlushBatch();
    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    // The normals point at the eye, exactly against the light's direction, so the light counts in
    // full. The vertices carry no colour, which leaves the material's diffuse: 0.5 * 255 is about
    // 128, 0.25 * 255 about 64, and 1.0 gives 255.
    const Vertex quad[4] = {{0, 0, 0, 0, 0, -1}, {16, 0, 0, 0, 0, -1}, {16, 16, 0, 0, 0, -1}, {0, 16, 0, 0, 0, -1}};
    Graphics::SetTexture(0, nullptr);
    g_Graphics.device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    g_Graphics.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    uint32_t pixel = Graphics::GetScreenPixel(8, 8); // engine order: red low
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 64, 1);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 255, 1);
    Graphics::SetLighting(false);
    ASSERT_TRUE(Graphics::EndFrame(false));
}

TEST_F(GLDeviceTest, ResetToAPendingSizeRebuildsTheTargets) {
    ASSERT_TRUE(Start(32, 24, 32, 24));
    // The new size only waits here until Reset takes it up. Pixel (47, 39) is the last of the 48 x
    // 40 screen and lies outside the old 32 x 24 one, so it shows that the screen texture was
    // rebuilt; the width and pixel count show the same for the back buffer.
    g_Graphics.pending = GraphicsSize{48, 40};
    ASSERT_TRUE(Graphics::Reset());
    ASSERT_TRUE(Graphics::BeginFrame());
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, D3DCLEAR_TARGET);
    EXPECT_EQ(Graphics::GetScreenPixel(47, 39), 0xFF0000FFu);
    ASSERT_TRUE(Graphics::EndFrame(true));
    uint32_t width = 0;
    std::vector<uint32_t> pixels = BackBuffer(&width);
    EXPECT_EQ(width, 48u);
    ASSERT_EQ(pixels.size(), 48u * 40u);
    EXPECT_EQ(pixels.back() & 0xFFFFFFu, 0xFF0000u);
}

// The device in a window: needs a display (xvfb-run gives one).
TEST(GLWindowDevice, FramesPresentIntoAnSDLWindow) {
    // Without a display or an OpenGL window the test is skipped, not failed. The window branch
    // first gives back the video subsystem started here.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gfx", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
    }
    // Any device left from before is shut down first, because the backend chosen below has to be
    // in place when GR_D3D_Init makes the new one.
    Graphics_ShutdownAll();
    CaptureConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    D3D9_SetBackend(D3D9_BACKEND_WINDOW);
    Graphics_SetScreenTextureSize(64, 48);
    bool started = GR_D3D_Init(window, 64, 48, GR_FLAG_KEEPASPECT);
    // EXPECT lets the test go on after a failure. An ASSERT would return at once and leave
    // DebugConsole pointing at a local object that is gone, with the window still open.
    EXPECT_TRUE(started);
    if (started) {
        EXPECT_TRUE(Graphics::BeginFrame());
        Graphics::Clear(0x00102030u, 1.0f, 0, D3DCLEAR_TARGET);
        EXPECT_EQ(Graphics::GetScreenPixel(3, 3), 0x00102030u);
        EXPECT_TRUE(Graphics::EndFrame(true));
        // The second frame shows that the device still draws and presents in the same window after
        // a reset.
        EXPECT_TRUE(Graphics::Reset());
        EXPECT_TRUE(Graphics::BeginFrame());
        EXPECT_TRUE(Graphics::EndFrame(true));
    }
    // The order matters: the device goes before the window it presents into, and DebugConsole is
    // restored while the capture object still exists, so output during the shutdown has somewhere
    // to go.
    Graphics_ShutdownAll();
    DebugConsole = saved;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
