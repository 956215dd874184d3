// The game window on a real display. Without one, an Xvfb server of the
// test's own is started when the program is installed; where no display can
// be had at all, the tests are skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "io/IO_Main.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Window.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "runner/Runner_Form.h"
#include "shared/XvfbDisplay.h"

namespace {

// The environment must be registered before RUN_ALL_TESTS, which this namespace-scope initializer
// sees to. Googletest takes ownership of the object, so it must not be deleted here.
const auto* const s_display = ::testing::AddGlobalTestEnvironment(new testdisplay::DisplayEnvironment);

// SetUp prepares a new game header but leaves the window to the test, so that a test can still
// change the header before Window_Create.
class WindowOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        Win32_SetHeadless(false);
        // GTEST_SKIP returns from SetUp and the test body is not run, but googletest still calls
        // TearDown. The calls there therefore also have to work when neither IO_Init nor
        // Window_Create has run.
        if (!Win32_VideoAvailable()) GTEST_SKIP() << "no display can be had";
        Option_SetDefaults();
        g_GameHeader = GameHeader{};
        g_GameHeader.version = 14;
        g_GameHeader.width = 400;
        g_GameHeader.height = 300;
        // The three escaped bytes are one UTF-8 dash, so the caption check also covers text
        // outside ASCII. The space after them ends the hex escape; a hex digit there would be read
        // as part of it.
        g_GameHeader.displayName = "Vortane \xE2\x80\x94 window test";
        IO_Init();
    }
    void TearDown() override {
        IO_CloseFiles();
        Window_Shutdown();
        Win32_Shutdown();
        g_GameHeader = GameHeader{};
    }
};

TEST_F(WindowOnDisplay, OpensWithTheCaptionAndClientSizeAndClosesCleanly) {
    Window_Create(400, 300);
    HWND window = Window_GetHandle();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = Win32_GetSDLWindow(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Vortane \xE2\x80\x94 window test");
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u);

    Win32_ShowWindow(window, SW_SHOW);
    ProcessMessages();
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN, 0u);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    RECT client;
    ASSERT_TRUE(Win32_GetClientRect(window, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);

    // The close box, through SDL's own queue.
    uint32_t id = SDL_GetWindowID(sdl);
    // The id is read while the window exists, because sdl must not be used once the close has been
    // handled; the last lookup goes by id instead. SDL_PushEvent returns 1 when the event was
    // queued and 0 when a filter dropped it.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = id;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    ProcessMessages();
    EXPECT_EQ(Window_GetHandle(), nullptr);
    EXPECT_FALSE(Win32_IsWindow(window));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    EXPECT_TRUE(Window_QuitReceived());
}

TEST_F(WindowOnDisplay, TheSizeableFlagMakesAResizableWindow) {
    g_GameHeader.flags = 0x0040;
    Window_Create(320, 200);
    ASSERT_NE(Window_GetHandle(), nullptr);
    SDL_Window* sdl = Win32_GetSDLWindow(Window_GetHandle());
    ASSERT_NE(sdl, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, 0u);
}

TEST_F(WindowOnDisplay, FullScreenCoversTheDisplayAndGivesTheWindowBack) {
    Window_Create(400, 300);
    HWND window = Window_GetHandle();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = Win32_GetSDLWindow(window);
    ASSERT_NE(sdl, nullptr);
    Win32_ShowWindow(window, SW_SHOW);
    ProcessMessages();
    SDL_Rect bounds;
    // Taken before the switch, and from the display the window is on, which need not be the first
    // one.
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &bounds), 0);

    ASSERT_TRUE(Win32_SetFullscreen(window, true));
    EXPECT_TRUE(Win32_IsFullscreen(window));
    // This mask is more than one bit and contains SDL_WINDOW_FULLSCREEN, so a test for nonzero
    // would also pass for plain full screen. Comparing with the whole mask tells the two apart.
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
    // The size the window reports at once; the system's own size events follow later.
    RECT client;
    ASSERT_TRUE(Win32_GetClientRect(window, &client));
    EXPECT_EQ(client.right, bounds.w);
    EXPECT_EQ(client.bottom, bounds.h);

    ASSERT_TRUE(Win32_SetFullscreen(window, false));
    EXPECT_FALSE(Win32_IsFullscreen(window));
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_TRUE(Win32_GetClientRect(window, &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
}

// On a 1280 x 720 screen the request is 1780 x 200 and the client area must come out as 1280 x
// 200. The expected place is centred: left is (1280 - 1280) / 2 = 0 and top is (720 - 200) / 2 =
// 260.
TEST_F(WindowOnDisplay, ASizeBeyondTheScreenIsHeldToIt) {
    int32_t screenWidth = Win32_GetSystemMetrics(SM_CXSCREEN);
    int32_t screenHeight = Win32_GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 0);
    Window_Create(screenWidth + 500, 200);
    ASSERT_NE(Window_GetHandle(), nullptr);
    RECT client;
    ASSERT_TRUE(Win32_GetClientRect(Window_GetHandle(), &client));
    EXPECT_EQ(client.right, screenWidth);
    EXPECT_EQ(client.bottom, 200);
    RECT outer;
    ASSERT_TRUE(Win32_GetWindowRect(Window_GetHandle(), &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, (screenHeight - 200) / 2);
}

} // namespace

namespace {

TEST_F(WindowOnDisplay, TheWindowBuiltinsCaptionMoveAndMeasureTheWindow) {
    Window_Create(400, 300);
    HWND window = Window_GetHandle();
    ASSERT_NE(window, nullptr);
    Win32_ShowWindow(window, SW_SHOW);
    ProcessMessages();
    Window_SetCaption("Moved");
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_GetSDLWindow(window)), "Moved");
    RECT before{};
    ASSERT_TRUE(Win32_GetWindowRect(window, &before));
    // Moves relative to the position read back, since the starting place depends on the screen.
    // The width is compared afterwards to show that a move does not resize.
    Window_SetPosition(before.left + 30, before.top + 20);
    ProcessMessages();
    EXPECT_EQ(Window_GetX(), before.left + 30);
    EXPECT_EQ(Window_GetY(), before.top + 20);
    RECT after{};
    ASSERT_TRUE(Win32_GetWindowRect(window, &after));
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

} // namespace

namespace {

// A plain TEST, not the fixture, so it runs even when the window tests are skipped. SDL 2 has no
// up-arrow or help shape, so those two ids expect the ordinary arrow.
TEST(WindowCursors, EachSystemCursorHasTheNearestSDLShape) {
    const struct {
        int32_t id;
        SDL_SystemCursor shape;
    } cursors[] = {
        {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},       {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
        {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},   {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
        {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW}, {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
        {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},   {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},
        {IDC_NO, SDL_SYSTEM_CURSOR_NO},           {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
        {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW}, {IDC_HELP, SDL_SYSTEM_CURSOR_ARROW},
    };
    for (const auto& c : cursors) EXPECT_EQ(Win32_SystemCursorShape(c.id), int32_t(c.shape)) << c.id;
}

} // namespace
