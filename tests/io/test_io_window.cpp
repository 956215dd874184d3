// The game window without a display: creation, the procedure's messages,
// the pump and the system events that stand for them.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IOTestFixture.h"
#include "base/Common.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "platform/win32/Win32Dialogs.h"

namespace {

using WindowTest = IOTest;

// Drives the game window in headless mode and watches what comes out: rectangles, styles, flags
// and calls made through hooks. Input arrives in three ways: sent straight to the window
// procedure, posted to the queue, or given as an SDL event that is translated into queued
// messages. Queued messages take effect only when ProcessMessages runs, directly or within Step.
// The hooks set by InstallHooks write into one global record of this type, which a test must reset
// before it counts anything.
struct Calls {
    int pause = 0;
    int quit = 0;
    std::vector<bool> fullScreen;
    std::vector<int32_t> cursorConstant;
};
Calls s_calls;

// Has to run before the window is created if the test looks at the cursor constant, since creation
// already reports it. The display change flag and the full-screen setting are globals too and
// would otherwise carry over from an earlier test.
void InstallHooks() {
    s_calls = Calls{};
    Window_SetFullscreen(false);
    g_Graphics.displayChangePending = false;
    g_WindowHooks.raisePauseEvent = [] { ++s_calls.pause; };
    g_WindowHooks.quit = [] { ++s_calls.quit; };
    g_WindowHooks.setCursorConstant = [](int32_t c) { s_calls.cursorConstant.push_back(c); };
}

// The screen is 1920 by 1080. A 640 by 480 window gets left (1920 - 640) / 2 = 640 and top (1080 -
// 480) / 2 = 300. Each side is limited by itself: 3000 by 600 becomes 1920 wide but keeps its
// height, with top (1080 - 600) / 2 = 240.
TEST_F(WindowTest, ClientSizeIsHeldToTheScreenAndCentred) {
    struct Case {
        int32_t width, height;
        RECT expected;
    } cases[] = {
        {640, 480, {640, 300, 1280, 780}},
        {2500, 1200, {0, 0, 1920, 1080}},
        {3000, 600, {0, 240, 1920, 840}},
    };
    InstallHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        g_GameHeader.width = c.width;
        g_GameHeader.height = c.height;
        Window_Create(c.width, c.height);
        HWND window = Window_GetHandle();
        ASSERT_NE(window, nullptr);
        RECT r;
        ASSERT_TRUE(Win32_GetWindowRect(window, &r));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // The limited width is what counts here: 1920 when 2500 was asked for.
        EXPECT_EQ(Window_GetOuterWidth(), c.expected.right - c.expected.left);
        // The screen image keeps the size asked for.
        EXPECT_EQ(Graphics_GetScreenTextureSize().width, c.width);
        EXPECT_EQ(Graphics_GetScreenTextureSize().height, c.height);
        // Creation leaves the window hidden; it is shown later through the graphics hooks.
        EXPECT_FALSE(Win32_IsWindowVisible(window));
        Window_Shutdown();
    }
}

// In the flags, 0x0040 gives the resizable style, 0x0020 the cursor, and 0x0001 a bare popup that
// wins over 0x0040. The display name is the caption from version 10 on; version 9 ignores it for
// another name, and a null display name gives an empty caption.
TEST_F(WindowTest, StyleCaptionAndCursorComeFromTheGeneralSettings) {
    struct Case {
        uint32_t flags;
        uint8_t version;
        const char* displayName;
        uint32_t style;
        const char* caption;
        bool cursor;
    } cases[] = {
        {0x0000, 14, "Vortane", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Vortane", false},
        {0x0040 | 0x0020, 14, "Vortane", WS_OVERLAPPEDWINDOW, "Vortane", true},
        {0x0001 | 0x0040, 14, "Vortane", WS_POPUP, "Vortane", false},
        {0x0000, 9, "Vortane", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Kestrelon:Forvel", false},
        {0x0000, 10, nullptr, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Inside the loop, so that the list of cursor constants holds this case's call alone.
        InstallHooks();
        g_GameHeader.flags = c.flags;
        g_GameHeader.version = c.version;
        g_GameHeader.displayName = c.displayName;
        Window_Create(320, 240);
        HWND window = Window_GetHandle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Window_GetStyle(), c.style);
        EXPECT_EQ(Win32_GetWindowLong(window, GWL_STYLE), c.style);
        EXPECT_EQ(Win32_GetWindowText(window), c.caption);
        // Comparing with a one-element list also proves that creation reports the cursor exactly
        // once, 0 for the arrow and -1 for none.
        EXPECT_EQ(s_calls.cursorConstant, std::vector<int32_t>{c.cursor ? 0 : -1});
        EXPECT_EQ(Win32_CursorId(Win32_GetCursor()), c.cursor ? IDC_ARROW : 0);
        Window_Shutdown();
    }

    // A caption setter of the window builtins takes the caption over.
    static std::string captured;
    g_WindowHooks.setCaption = [](const char* text) { captured = text; };
    g_GameHeader.version = 14;
    // The last character is three bytes in UTF-8, and they must reach the hook unchanged.
    g_GameHeader.displayName = "Vortane \xE2\x98\x85";
    Window_Create(320, 240);
    EXPECT_EQ(captured, "Vortane \xE2\x98\x85");
}

TEST_F(WindowTest, TheSystemCursorTableIsLoadedInOrder) {
    ASSERT_NE(OpenWindow(), nullptr);
    // The position is the index the game uses, so the order matters. Slot 1 is empty on purpose
    // and has no cursor.
    const int32_t expected[WINDOW_SYSTEM_CURSOR_COUNT] = {
        IDC_ARROW, 0, IDC_CROSS, IDC_IBEAM, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE,
        IDC_UPARROW, IDC_WAIT, IDC_HAND, IDC_NO, IDC_APPSTARTING, IDC_HELP, IDC_SIZEALL,
    };
    for (int32_t i = 0; i < WINDOW_SYSTEM_CURSOR_COUNT; ++i)
        EXPECT_EQ(Win32_CursorId(Window_GetSystemCursor(i)), expected[i]) << i;
    EXPECT_EQ(Window_GetSystemCursor(15), nullptr);

    // Over the client area the client cursor is shown.
    HWND window = Window_GetHandle();
    Window_SetClientCursor(Window_GetSystemCursor(13));
    // The low word tells which part of the window the mouse is over, the high word which message
    // caused the request. The result 1 means the procedure has set the cursor itself.
    EXPECT_EQ(Win32_SendMessage(window, WM_SETCURSOR, 0, Win32_MakeLParam(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(Win32_CursorId(Win32_GetCursor()), IDC_HELP);
    Window_SetClientCursor(nullptr);
    // 2 is the title bar, where the procedure declines with 0 and leaves the cursor as it was,
    // although the client cursor is now null.
    EXPECT_EQ(Win32_SendMessage(window, WM_SETCURSOR, 0, Win32_MakeLParam(2, WM_MOUSEMOVE)), 0);
    EXPECT_EQ(Win32_CursorId(Win32_GetCursor()), IDC_HELP) << "not over the client area";
}

TEST_F(WindowTest, TheDeviceMovesAndStylesTheWindowThroughItsHooks) {
    Window_Create(640, 480);
    HWND window = Window_GetHandle();
    // Window_Create fills in these hooks and Window_Shutdown clears them again, as the end of this
    // test checks.
    ASSERT_NE(g_GraphicsHooks.getClientSize, nullptr);
    int32_t w = 0, h = 0;
    g_GraphicsHooks.getClientSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // A window that has not been shown is not active; showing it brings the activation along.
    EXPECT_FALSE(g_GraphicsHooks.windowActive());
    g_GraphicsHooks.showWindow();
    EXPECT_TRUE(Win32_IsWindowVisible(window));
    EXPECT_TRUE(g_GraphicsHooks.windowActive());

    g_GraphicsHooks.setWindowStyle(0x10CF0000u);
    EXPECT_EQ(Win32_GetWindowLong(window, GWL_STYLE), 0x10CF0000u);
    g_GraphicsHooks.placeWindow(0x10CF0000u, 10, 20, 800, 600, false);
    RECT r;
    Win32_GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 810);
    EXPECT_EQ(r.bottom, 620);
    // With the last argument true only the size is taken: the left edge stays 10 instead of 99,
    // and the right one is 10 + 320 = 330.
    g_GraphicsHooks.placeWindow(0x10CF0000u, 99, 99, 320, 240, true);
    Win32_GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10) << "kept in place";
    EXPECT_EQ(r.right, 330);

    g_GraphicsHooks.setSharedFullscreen(true);
    EXPECT_EQ(g_WindowShared.fullScreen, 1);
    EXPECT_FALSE(g_GraphicsHooks.windowResizable());
    // The flags are read at the time of the call, so a change after creation counts.
    g_GameHeader.flags = 0x0040;
    EXPECT_TRUE(g_GraphicsHooks.windowResizable());

    Window_Shutdown();
    EXPECT_EQ(g_GraphicsHooks.getClientSize, nullptr);
    EXPECT_EQ(g_GraphicsHooks.placeWindow, nullptr);
}

TEST_F(WindowTest, ClosingDestroysTheWindowAndEndsTheLoop) {
    InstallHooks();
    ASSERT_NE(OpenWindow(), nullptr);
    HWND window = Window_GetHandle();
    EXPECT_EQ(g_WindowShared.alive, 1u);
    // Both messages are queued before the pump runs, so the key is still waiting when its window
    // is destroyed.
    Post(WM_CLOSE);
    PostKeyDown('A'); // behind the close: never reaches a window
    ProcessMessages();
    EXPECT_FALSE(Win32_IsWindow(window));
    EXPECT_EQ(Window_GetHandle(), nullptr);
    EXPECT_EQ(g_WindowShared.alive, 0u);
    EXPECT_EQ(s_calls.quit, 1);
    EXPECT_TRUE(Window_QuitReceived());
    // The pump leaves at the quit, so a second run is needed to empty whatever is queued behind
    // it.
    ProcessMessages();
    EXPECT_EQ(Win32_QueuedMessageCount(), 0);
}

TEST_F(WindowTest, AQuitRequestEndsThePumpBeforeLaterMessages) {
    InstallHooks();
    ASSERT_NE(OpenWindow(), nullptr);
    // Unlike a close, this leaves the window alive, so the key behind it can still be delivered by
    // the next pump.
    Platform_PostQuit();
    PostKeyDown('A');
    ProcessMessages();
    EXPECT_EQ(s_calls.quit, 1);
    // Keys from messages land in g_PendingInput first and reach the game's state only at the next
    // update, so this shows delivery without a step.
    EXPECT_FALSE(g_PendingInput.held['A']);
    EXPECT_EQ(Win32_QueuedMessageCount(), 1);
    ProcessMessages();
    EXPECT_TRUE(g_PendingInput.held['A']);
}

TEST_F(WindowTest, TheClockAndTheErrorPathPumpThroughTheWindow) {
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(g_ErrorHooks.pumpMessages, &ProcessMessages);
    // Setting a pump returns the one before it. Swapping in null is how the test reads it, and it
    // must then be put back.
    TimingMessagePump pump = Timing_SetMessagePump(nullptr);
    EXPECT_EQ(pump, &ProcessMessages);
    Timing_SetMessagePump(pump);
    PostKeyDown('P');
    pump();
    EXPECT_TRUE(g_PendingInput.held['P']);
    Window_Shutdown();
    // After shutdown the clock must no longer hold the window's pump.
    EXPECT_NE(Timing_SetMessagePump(nullptr), &ProcessMessages);
}

// Two flags are kept apart: g_WindowShared.active follows the keyboard focus, while
// Window_IsActive follows the activation of the whole program. The pause event belongs to losing
// the latter, and gaining it raises none.
TEST_F(WindowTest, FocusAndActivationFlags) {
    InstallHooks();
    Window_Create(320, 240);
    HWND window = Window_GetHandle();
    EXPECT_FALSE(Window_IsActive());
    Win32_ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(Window_IsActive());
    EXPECT_EQ(g_WindowShared.active, 1);
    EXPECT_EQ(Win32_GetForegroundWindow(), window);
    EXPECT_EQ(s_calls.pause, 0);

    Win32_SendMessage(window, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(g_WindowShared.active, 0);
    EXPECT_TRUE(Window_IsActive()) << "the engine's flag follows WM_ACTIVATEAPP only";
    Win32_SendMessage(window, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(g_WindowShared.active, 1);

    // Another window of this program taking the activation is no pause.
    Win32_SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 77);
    EXPECT_EQ(s_calls.pause, 0);
    // Hiding the window takes the activation from the program as well, which raises the one pause
    // and clears both flags.
    Win32_ShowWindow(window, SW_HIDE);
    EXPECT_EQ(s_calls.pause, 1);
    EXPECT_FALSE(Window_IsActive());
    EXPECT_EQ(g_WindowShared.active, 0);
    EXPECT_EQ(Win32_SendMessage(window, WM_SIZING, 0, 0), 0);
}

TEST_F(WindowTest, SystemFocusEventsBecomeActivationMessages) {
    InstallHooks();
    Window_Create(320, 240);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // Translation only queues messages; the flags change when the pump runs.
    Win32_TranslateSDLEvent(event);
    ProcessMessages();
    EXPECT_TRUE(Window_IsActive());
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Win32_TranslateSDLEvent(event);
    ProcessMessages();
    EXPECT_FALSE(Window_IsActive());
    EXPECT_EQ(s_calls.pause, 1);
}

TEST_F(WindowTest, AltEnterSwitchesFullScreenOnlyWhenTheOptionAllowsIt) {
    InstallHooks();
    ASSERT_NE(OpenWindow(), nullptr);
    auto key = [](SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        Win32_TranslateSDLEvent(event);
    };
    // Alt goes down first and comes up last, so that Enter arrives while Alt is held.
    auto altEnter = [&] {
        key(SDL_SCANCODE_LALT, true);
        key(SDL_SCANCODE_RETURN, true);
        key(SDL_SCANCODE_RETURN, false);
        key(SDL_SCANCODE_LALT, false);
        ProcessMessages();
        // Each switch is a request the next frame begin puts into effect.
        if (g_Graphics.displayChangePending) s_calls.fullScreen.push_back(Window_GetFullscreen());
        // Cleared by hand, since no frame begins here to do it; otherwise the next switch could
        // not be told from this one.
        g_Graphics.displayChangePending = false;
    };
    g_GameOptions.altEnter = false;
    altEnter();
    EXPECT_TRUE(s_calls.fullScreen.empty());
    // The keys still reach the game, tapped.
    IO_Update();
    // Each key went down and up before the update, yet the tap is not lost: it shows as pressed in
    // this update and as released in the next. 13 is Enter and 18 is Alt.
    EXPECT_TRUE(IO_KeyPressed(13));
    EXPECT_TRUE(IO_KeyPressed(18));
    IO_Update();
    EXPECT_TRUE(IO_KeyReleased(13));
    EXPECT_TRUE(IO_KeyReleased(18));

    g_GameOptions.altEnter = true;
    altEnter();
    altEnter();
    // The first switch asks for full screen and the second goes back, so the request toggles the
    // current setting.
    EXPECT_EQ(s_calls.fullScreen, (std::vector<bool>{true, false}));

    // Enter alone, or with Ctrl and Alt, is no full-screen request.
    PostKeyDown(VK_RETURN);
    ProcessMessages();
    EXPECT_FALSE(g_Graphics.displayChangePending);
}

TEST_F(WindowTest, SystemTextAndMouseEventsBecomeMessages) {
    ASSERT_NE(OpenWindow(), nullptr);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // One, two and four bytes of UTF-8: the letter a, U+00E9 and U+1F600. The last does not fit
    // into 16 bits and becomes the pair 0xD83D, 0xDE00.
    std::snprintf(event.text.text, sizeof(event.text.text), "a\xC3\xA9\xF0\x9F\x98\x80");
    Win32_TranslateSDLEvent(event);

    // The event is a union, so it is cleared before each new kind to keep old fields from showing
    // through.
    event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 17;
    event.motion.y = 23;
    Win32_TranslateSDLEvent(event);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    Win32_TranslateSDLEvent(event);
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    Win32_TranslateSDLEvent(event);
    Step();

    const uint16_t expected[] = {'a', 0xE9, 0xD83D, 0xDE00, 0};
    // The fifth unit checked is the terminator, so nothing extra was typed.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_InputState.text[i], expected[i]) << i;
    EXPECT_EQ(IO_GetMouseX(), 17);
    EXPECT_EQ(IO_GetMouseY(), 23);
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    EXPECT_TRUE(IO_MouseWheelDown(0));
    // The translated button also shows in the key state asked for directly, not only in the
    // stepped input.
    EXPECT_NE(Win32_GetAsyncKeyState(VK_RBUTTON), 0);

    // Backspace types its character through the translation of the key.
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    Win32_TranslateSDLEvent(event);
    Step();
    EXPECT_EQ(IO_GetLastChar(), 8);
    // Backspace removes a unit and not a whole character, so the first half of the pair stays
    // behind.
    EXPECT_EQ(g_InputState.text[2], 0xD83D) << "one unit removed";
}

TEST_F(WindowTest, TheCloseBoxAndAnInterruptCloseTheWindowOnce) {
    InstallHooks();
    ASSERT_NE(OpenWindow(), nullptr);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Win32_TranslateSDLEvent(event);
    event = SDL_Event{};
    event.type = SDL_QUIT;
    Win32_TranslateSDLEvent(event);
    // Both events ask for the same close, and the second must not queue another.
    EXPECT_EQ(Win32_QueuedMessageCount(), 1);
    ProcessMessages();
    EXPECT_EQ(Window_GetHandle(), nullptr);
    EXPECT_EQ(s_calls.quit, 1);
}

TEST_F(WindowTest, ACreationFailureLeavesNoHandle) {
    // Without headless mode and without a display the system window fails.
    Win32_SetHeadless(false);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty DISPLAY or WAYLAND_DISPLAY counts as no display, but SDL_VIDEODRIVER skips the test
    // even when empty, since a chosen driver may succeed without one.
    if ((display != nullptr && display[0]) || (wayland != nullptr && wayland[0]) || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "a display is there";
    Window_Create(320, 240);
    EXPECT_EQ(Window_GetHandle(), nullptr);
    EXPECT_EQ(g_WindowShared.alive, 0u);
}

} // namespace

namespace {

TEST_F(WindowTest, DialogsWithoutADisplayGoToStandardError) {
    CSDLDialogProvider provider;
    EXPECT_FALSE(provider.OpensWindows());
    ErrorForm form;
    form.text = "ERROR in action";
    form.allowIgnore = 1;
    testing::internal::CaptureStderr();
    // With no one to answer, the result is cancel, even though the form allows ignoring.
    EXPECT_EQ(provider.RunErrorDialog(form), DIALOG_CANCEL);
    provider.ShowMessage("Failed to compile the scripts.", "Vortane");
    std::string written = testing::internal::GetCapturedStderr();
    // Only the presence of the texts is checked, so their layout can change freely.
    EXPECT_NE(written.find("ERROR in action"), std::string::npos);
    EXPECT_NE(written.find("Failed to compile the scripts."), std::string::npos);
    EXPECT_NE(written.find("Vortane"), std::string::npos);
}

} // namespace
