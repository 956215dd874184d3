// Full screen from the general settings and from Alt+Enter, through the
// device (recording) to the headless window, with the image letterboxed in
// the desktop-sized back buffer.
#include <SDL.h>

#include <cstring>

#include "IOTestFixture.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

class FullScreen : public IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        Graphics_ShutdownAll();
        Graphics_ResetHooks();
        D3D9_ResetRecordingConfig();
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
        D3D9_SetDwmAvailable(false);
        display = CFixedDisplaySystem::Standard(); // a 1920 x 1080 desktop, as the headless screen
        DisplaySystem_Set(&display);
        savedConsole = DebugConsole;
        DebugConsole = &console;
        g_GameOptions.altEnter = true;
    }
    void TearDown() override {
        Graphics_ShutdownAll();
        Graphics_ResetHooks();
        DisplaySystem_Set(nullptr);
        DebugConsole = savedConsole;
        D3D9_SetBackend(D3D9_BACKEND_WINDOW);
        IOTest::TearDown();
    }

    // The window and the device as start-up makes them for a 640 x 480 game.
    HWND Start(uint32_t headerFlags, uint32_t deviceFlags) {
        g_GameHeader.flags = headerFlags;
        HWND window = OpenWindow(640, 480);
        if (window == nullptr || !GR_D3D_Init(nullptr, 640, 480, deviceFlags | GR_FLAG_KEEPASPECT)) return nullptr;
        return window;
    }
    static void Key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        Win32_TranslateSDLEvent(event);
    }
    static void AltEnter() {
        Key(SDL_SCANCODE_LALT, true);
        Key(SDL_SCANCODE_RETURN, true);
        Key(SDL_SCANCODE_RETURN, false);
        Key(SDL_SCANCODE_LALT, false);
        ProcessMessages();
    }
    struct Placement {
        RECT client;
        float left, right, top, bottom; // the screen image's quad in the back buffer
        int32_t backWidth, backHeight;
    };
    // One frame, and where it put the screen image.
    Placement Frame(HWND window) {
        Placement p{};
        CRecordingDevice* device = D3D9_LastRecordingDevice();
        device->lastVertices.clear();
        EXPECT_TRUE(Graphics::BeginFrame());
        EXPECT_TRUE(Graphics::EndFrame(true));
        Win32_GetClientRect(window, &p.client);
        struct Vertex {
            float x, y, z;
            uint32_t colour;
            float u, v;
        } v[4];
        const DeviceTexture* screen = g_Graphics.screenTexture;
        if (device->lastVertices.size() == sizeof(v)) {
            std::memcpy(v, device->lastVertices.data(), sizeof(v));
            p.left = v[0].x;
            p.right = v[1].x;
            p.top = v[0].y;
            p.bottom = v[2].y;
        } else if (device->lastVertices.empty() && (screen->flags & DEVTEX_ON_BACK_BUFFER) != 0) {
            // Drawn on the back buffer itself: the image is the screen texture's whole size at the origin.
            p.right = static_cast<float>(screen->Width());
            p.bottom = static_cast<float>(screen->Height());
        } else {
            ADD_FAILURE() << "no screen image placed in the back buffer";
        }
        p.backWidth = g_Graphics.backBuffer.width;
        p.backHeight = g_Graphics.backBuffer.height;
        return p;
    }
    // A frame, and the state it leaves.
    void ExpectFullScreen(HWND window) {
        Placement p = Frame(window);
        EXPECT_TRUE(Win32_IsFullscreen(window));
        EXPECT_EQ(g_WindowShared.fullScreen, 1);
        EXPECT_EQ(p.client.right, 1920);
        EXPECT_EQ(p.client.bottom, 1080);
        EXPECT_EQ(p.backWidth, 1920);
        EXPECT_EQ(p.backHeight, 1080);
        // 640 x 480 at the largest whole scale 16:9 holds, twice: bars of
        // 320 on either side and 60 above and below.
        EXPECT_FLOAT_EQ(p.left, 320.0f);
        EXPECT_FLOAT_EQ(p.right, 1600.0f);
        EXPECT_FLOAT_EQ(p.top, 60.0f);
        EXPECT_FLOAT_EQ(p.bottom, 1020.0f);
    }
    void ExpectWindowed(HWND window) {
        Placement p = Frame(window);
        EXPECT_FALSE(Win32_IsFullscreen(window));
        EXPECT_EQ(g_WindowShared.fullScreen, 0);
        EXPECT_EQ(p.client.right, 640);
        EXPECT_EQ(p.client.bottom, 480);
        EXPECT_EQ(p.backWidth, 640);
        EXPECT_FLOAT_EQ(p.left, 0.0f);
        EXPECT_FLOAT_EQ(p.right, 640.0f);
    }

    CFixedDisplaySystem display;
    gfxtest::CaptureConsole console;
    tagIConsole* savedConsole = nullptr;
};

TEST_F(FullScreen, TheGeneralSettingsFlagStartsTheWindowInFullScreen) {
    HWND window = Start(GEN8_FLAG_FULLSCREEN, GR_FLAG_FULLSCREEN);
    ASSERT_NE(window, nullptr);
    ExpectFullScreen(window);
}

TEST_F(FullScreen, AltEnterSwitchesTheWindowAtTheNextFrameAndBack) {
    HWND window = Start(0, 0);
    ASSERT_NE(window, nullptr);
    ExpectWindowed(window);

    AltEnter();
    EXPECT_TRUE(Window_GetFullscreen());
    EXPECT_FALSE(Win32_IsFullscreen(window)) << "the switch waits for the next frame";
    {
        SCOPED_TRACE("to full screen");
        ExpectFullScreen(window);
    }
    AltEnter();
    {
        SCOPED_TRACE("back to the window");
        ExpectWindowed(window);
    }
    RECT outer;
    Win32_GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, (1920 - 640) / 2) << "centred again";

    // With the option off, Alt+Enter stays a pair of keys for the game.
    g_GameOptions.altEnter = false;
    AltEnter();
    console.text.clear();
    ExpectWindowed(window);
    EXPECT_FALSE(console.Has("Graphics::Reset()"));
}

TEST_F(FullScreen, AFullScreenWindowGoesBackToItsRectangle) {
    HWND window = OpenWindow(640, 480);
    ASSERT_NE(window, nullptr);
    RECT before, now;
    Win32_GetWindowRect(window, &before);
    ASSERT_TRUE(Win32_SetFullscreen(window, true));
    ASSERT_TRUE(Win32_SetFullscreen(window, true)); // already there
    Win32_GetWindowRect(window, &now);
    EXPECT_EQ(now.right - now.left, 1920);
    EXPECT_EQ(now.bottom - now.top, 1080);
    ASSERT_TRUE(Win32_SetFullscreen(window, false));
    Win32_GetWindowRect(window, &now);
    EXPECT_EQ(std::memcmp(&now, &before, sizeof(RECT)), 0);
    EXPECT_FALSE(Win32_SetFullscreen(nullptr, true));
}

} // namespace
