/*
 * Owns the game window and feeds its messages to the input code. Window_Create makes the window
 * and then hands ProcessMessages and the window's own functions to the clock, the error path, the
 * input code and the graphics device as hooks. The pump dispatches to Window_Proc, which passes
 * keys, characters and mouse events on as pending input and keeps the shared flags current.
 * Closing runs from WM_CLOSE through the window's destruction to a posted WM_QUIT, which ends the
 * pump. Window_Shutdown clears the state for another start.
 */
#include "io/IO_Window.h"

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "io/IO_Main.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "runner/Runner_Form.h"

WindowSharedFlags g_WindowShared;
WindowHooks g_WindowHooks;

namespace {

HWND s_window = nullptr;
// Follows WM_ACTIVATEAPP alone, while g_WindowShared.active also follows the keyboard focus.
bool s_active = false;
bool s_quit = false;
int32_t s_outerWidth = 0;
int32_t s_outerHeight = 0;
uint32_t s_style = 0;
HCURSOR s_clientCursor = nullptr;
HCURSOR s_systemCursors[WINDOW_SYSTEM_CURSOR_COUNT];
// Scan code of the last right Shift press, 0 before the first. It outlives the release, as KeyUp
// compares with it.
uint32_t s_rightShiftScan = 0;
bool s_rightShiftReported = false; // 161 went down and has not come up

// The position is the index given to Window_GetSystemCursor; the 0 at index 1 loads nothing and
// stays null.
constexpr int32_t kCursorIds[WINDOW_SYSTEM_CURSOR_COUNT] = {
    IDC_ARROW, 0, IDC_CROSS, IDC_IBEAM, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE,
    IDC_UPARROW, IDC_WAIT, IDC_HAND, IDC_NO, IDC_APPSTARTING, IDC_HELP, IDC_SIZEALL,
};

void Log(const char* line) {
    if (DebugConsole != nullptr) DebugConsole->Output("%s\n", line);
}

uint32_t ScanCode(LPARAM lParam) { return static_cast<uint32_t>((lParam >> 16) & 0xFF); }
// Bit 24 is set for the right-hand Ctrl and Alt. Each right code is the left one plus 1, so the
// bit can simply be added: 164 + 1 = 165 for the right Alt.
int32_t ExtendedBit(LPARAM lParam) { return static_cast<int32_t>((lParam >> 24) & 1); }

// Reports Shift, Ctrl and Alt twice, once under the general code and once under that of the side,
// so that game code can ask for either.
void KeyDown(WPARAM wParam, LPARAM lParam) {
    // A value too large for a key code goes on as -1 through the default case.
    int32_t key = wParam > 0xFFFF ? -1 : static_cast<int32_t>(wParam);
    bool repeat = (lParam & KEY_LPARAM_PREVIOUS) != 0;
    switch (key) {
    case VK_MENU:
    case VK_CONTROL:
        IO_PendingKeyDown(key, repeat);
        IO_PendingKeyDown((key == VK_MENU ? VK_LMENU : VK_LCONTROL) + ExtendedBit(lParam), repeat);
        break;
    case VK_SHIFT: {
        IO_PendingKeyDown(VK_SHIFT, repeat);
        // The right Shift is down; with both down, the message is the right
        // one's when it carries its scan code or the right one has not been
        // reported yet, so the left Shift pressed beside it stays the left.
        bool right = Win32_GetKeyState(VK_RSHIFT) < 0 &&
                     (Win32_GetKeyState(VK_LSHIFT) >= 0 || ScanCode(lParam) == s_rightShiftScan || !s_rightShiftReported);
        // Shift messages carry no extended bit, so the side has to be worked out. With the left
        // held and the right pressed, the right is not reported yet and is taken here, say with
        // scan code 54; a left press with 42 then matches neither test and stays left.
        if (right) {
            s_rightShiftScan = ScanCode(lParam);
            s_rightShiftReported = true;
            IO_PendingKeyDown(VK_RSHIFT, repeat);
        } else {
            IO_PendingKeyDown(VK_LSHIFT, repeat);
        }
        break;
    }
    default:
        IO_PendingKeyDown(key, repeat);
        break;
    }
}

void KeyUp(WPARAM wParam, LPARAM lParam) {
    int32_t key = wParam > 0xFFFF ? -1 : static_cast<int32_t>(wParam);
    switch (key) {
    case VK_MENU:
    case VK_CONTROL:
        IO_PendingKeyUp(key);
        IO_PendingKeyUp((key == VK_MENU ? VK_LMENU : VK_LCONTROL) + ExtendedBit(lParam));
        break;
    case VK_SHIFT:
        IO_PendingKeyUp(VK_SHIFT);
        // The key is already up, so its state no longer tells the side; the scan code kept at the
        // press does.
        if (ScanCode(lParam) == s_rightShiftScan) {
            s_rightShiftReported = false;
            IO_PendingKeyUp(VK_RSHIFT);
        } else {
            IO_PendingKeyUp(VK_LSHIFT);
        }
        break;
    default:
        IO_PendingKeyUp(key);
        break;
    }
}

// ------------------------------------------------------------ the device's side
void ShowForDevice() { Win32_ShowWindow(s_window, SW_SHOW); }
// s_style is not touched and keeps the style chosen at creation.
void SetStyleForDevice(uint32_t style) { Win32_SetWindowLong(s_window, GWL_STYLE, style); }
// The device went to full screen or back: the shared flag and the window follow.
void SetFullscreenForDevice(bool on) {
    g_WindowShared.fullScreen = on ? 1 : 0;
    Win32_SetFullscreen(s_window, on);
}

// Takes a client size and grows it by the frame of the given style. With borders of 8 on each
// side, a client 640 wide runs from -8 to 648, so the window is 656 wide.
void PlaceForDevice(uint32_t style, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight, bool keepPosition) {
    RECT rect{0, 0, clientWidth, clientHeight};
    Win32_AdjustWindowRectEx(&rect, style, false, 0);
    if (keepPosition) {
        RECT now;
        // If the present position cannot be read, the x and y passed in are used.
        if (Win32_GetWindowRect(s_window, &now)) {
            x = now.left;
            y = now.top;
        }
    }
    Win32_SetWindowPos(s_window, x, y, rect.right - rect.left, rect.bottom - rect.top);
}

void InstallDeviceHooks() {
    g_GraphicsHooks.getClientSize = Window_GetClientSize;
    g_GraphicsHooks.showWindow = ShowForDevice;
    g_GraphicsHooks.pumpMessages = ProcessMessages;
    g_GraphicsHooks.setWindowStyle = SetStyleForDevice;
    g_GraphicsHooks.placeWindow = PlaceForDevice;
    g_GraphicsHooks.setSharedFullscreen = SetFullscreenForDevice;
    // Read at each call, so the device sees the focus as it is then.
    g_GraphicsHooks.windowActive = [] { return g_WindowShared.active != 0; };
    g_GraphicsHooks.windowResizable = [] { return (g_GameHeader.flags & GEN8_FLAG_SIZEABLE) != 0; };
}

void RemoveDeviceHooks() {
    // getClientSize stands for the whole set: when it is no longer this module's, the hooks are
    // left alone.
    if (g_GraphicsHooks.getClientSize != Window_GetClientSize) return;
    g_GraphicsHooks.getClientSize = nullptr;
    g_GraphicsHooks.showWindow = nullptr;
    g_GraphicsHooks.pumpMessages = nullptr;
    g_GraphicsHooks.setWindowStyle = nullptr;
    g_GraphicsHooks.placeWindow = nullptr;
    g_GraphicsHooks.setSharedFullscreen = nullptr;
    g_GraphicsHooks.windowActive = nullptr;
    g_GraphicsHooks.windowResizable = nullptr;
}

// Alt+Enter: the wanted state flips; the next frame begin switches the window.
void ToggleFullscreen() { Window_SetFullscreen(!Window_GetFullscreen()); }

void LoadSystemCursors() {
    for (int32_t i = 0; i < WINDOW_SYSTEM_CURSOR_COUNT; ++i)
        s_systemCursors[i] = kCursorIds[i] != 0 ? Win32_LoadCursor(kCursorIds[i]) : nullptr;
}

} // namespace

void Window_Create(int32_t width, int32_t height) {
    const GameHeader& header = g_GameHeader;
    s_quit = false;
    int32_t screenWidth = Win32_GetSystemMetrics(SM_CXSCREEN);
    int32_t screenHeight = Win32_GetSystemMetrics(SM_CYSCREEN);
    // No larger than the screen: 2560 asked for on a screen 1920 wide gives 1920.
    int32_t clientWidth = width < screenWidth ? width : screenWidth;
    int32_t clientHeight = height < screenHeight ? height : screenHeight;
    Graphics_SetScreenTextureSize(header.width, header.height);

    // Full screen wins when both flags are set. The last style has no sizing border and no
    // maximize box.
    if (header.flags & GEN8_FLAG_FULLSCREEN) s_style = WS_POPUP;
    else if (header.flags & GEN8_FLAG_SIZEABLE) s_style = WS_OVERLAPPEDWINDOW;
    else s_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    RECT rect;
    rect.left = (screenWidth - clientWidth) / 2;
    rect.top = (screenHeight - clientHeight) / 2;
    rect.right = rect.left + clientWidth;
    rect.bottom = rect.top + clientHeight;
    Log("AdjustWindowRectEx");
    Win32_AdjustWindowRectEx(&rect, s_style, false, 0);
    s_outerWidth = rect.right - rect.left;
    s_outerHeight = rect.bottom - rect.top;

    WNDCLASSEX windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Window_Proc;
    windowClass.iconResource = WINDOW_ICON_RESOURCE;
    windowClass.hCursor = Win32_LoadCursor(IDC_ARROW);
    windowClass.hbrBackground = COLOR_WINDOW + 1;
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    Log("RegisterClassEx");
    Win32_RegisterClassEx(&windowClass); // already there when the game starts again
    Log("CreateWindowEx");
    // Centred anew by the outer size, so the frame counts too. An outer width of 1936 on a screen
    // of 1920 starts at -8, which keeps the client area on the screen.
    s_window = Win32_CreateWindowEx(0, WINDOW_CLASS_NAME, "", s_style, (screenWidth - s_outerWidth) / 2,
                                    (screenHeight - s_outerHeight) / 2, s_outerWidth, s_outerHeight);
    // Leaves before any hook is installed, so nothing calls into a window that does not exist.
    if (s_window == nullptr) return;
    g_WindowShared.alive = 1;

    const char* caption = header.version < WINDOW_DISPLAY_NAME_VERSION ? WINDOW_PRODUCT_NAME
                          : header.displayName != nullptr              ? header.displayName
                                                                       : "";
    if (g_WindowHooks.setCaption != nullptr) g_WindowHooks.setCaption(caption);
    else Win32_SetWindowText(s_window, caption);

    bool showCursor = (header.flags & GEN8_FLAG_SHOW_CURSOR) != 0;
    // A null cursor hides the pointer over the client area.
    s_clientCursor = showCursor ? Win32_LoadCursor(IDC_ARROW) : nullptr;
    if (g_WindowHooks.setCursorConstant != nullptr) g_WindowHooks.setCursorConstant(showCursor ? 0 : -1);
    Win32_SetCursor(s_clientCursor);

    LoadSystemCursors();

    Timing_SetMessagePump(ProcessMessages);
    g_ErrorHooks.pumpMessages = ProcessMessages;
    g_ErrorHooks.postQuit = Platform_PostQuit;
    MemoryManager_SetOutOfMemoryNotifier(Win32_MessageBox);
    g_IOHooks.windowClientSize = Window_GetClientSize;
    InstallDeviceHooks();
}

// Cases that break go on to the default procedure at the end; those that return keep the message
// from it.
LRESULT Window_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        g_WindowShared.alive = 0;
        // s_window is cleared only for the game's own window.
        if (window == s_window) s_window = nullptr;
        Win32_PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
        // lParam is the window that becomes active; when it is given, no pause is raised.
        if (Win32_LowWord(wParam) == WA_INACTIVE && lParam == 0 && g_WindowHooks.raisePauseEvent != nullptr)
            g_WindowHooks.raisePauseEvent();
        break;
    case WM_SETFOCUS:
        g_WindowShared.active = 1;
        return 0;
    case WM_KILLFOCUS:
        g_WindowShared.active = 0;
        return 0;
    case WM_SIZING:
        return 0;
    case WM_CLOSE:
        // Destroying the window brings WM_DESTROY, which posts the quit.
        Win32_DestroyWindow(window);
        return 0;
    case WM_ACTIVATEAPP:
        s_active = wParam != 0;
        g_WindowShared.active = s_active ? 1 : 0;
        break;
    case WM_SETCURSOR:
        // The low word is the hit-test result. Over borders and caption the default procedure
        // picks the cursor; the 1 tells the system that it is set.
        if (Win32_LowWord(static_cast<uint64_t>(lParam)) == HTCLIENT) {
            Win32_SetCursor(s_clientCursor);
            return 1;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(wParam, lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyUp(wParam, lParam);
        return 0;
    case WM_CHAR:
        IO_PendingChar(static_cast<uint16_t>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // Alt+Enter arrives here as a menu key with Enter's character code, 13. It is made by the
        // default handling of WM_SYSCHAR, which therefore has to stay uncaught.
        if (wParam == SC_KEYMENU && lParam == 13 && g_GameOptions.altEnter) ToggleFullscreen();
        break;
    case WM_MOUSEMOVE:
        // x is in the low word and y in the high one: 0x00C80064 is x = 100, y = 200.
        IO_PendingMouseMove(static_cast<int32_t>(Win32_LowWord(static_cast<uint64_t>(lParam))),
                            static_cast<int32_t>(Win32_HighWord(static_cast<uint64_t>(lParam))));
        break;
    // Buttons are numbered 1 left, 2 right, 3 middle.
    case WM_LBUTTONDOWN: IO_PendingButtonDown(1); break;
    case WM_RBUTTONDOWN: IO_PendingButtonDown(2); break;
    case WM_MBUTTONDOWN: IO_PendingButtonDown(3); break;
    case WM_LBUTTONUP: IO_PendingButtonUp(1); break;
    case WM_RBUTTONUP: IO_PendingButtonUp(2); break;
    case WM_MBUTTONUP: IO_PendingButtonUp(3); break;
    case WM_MOUSEWHEEL: {
        // The high word is signed: 0xFF88 is -120, a turn towards the user. Only the direction
        // goes on, so 120 and 240 both count as one step.
        int16_t delta = static_cast<int16_t>(Win32_HighWord(wParam));
        if (delta == 0) return 1;
        IO_PendingWheel(delta > 0);
        return 0;
    }
    default:
        break;
    }
    return Win32_DefWindowProc(window, message, wParam, lParam);
}

HWND Window_GetHandle() { return s_window; }
bool Window_IsActive() { return s_active; }
int32_t Window_GetOuterWidth() { return s_outerWidth; }
int32_t Window_GetOuterHeight() { return s_outerHeight; }
uint32_t Window_GetStyle() { return s_style; }

// Either pointer may be null. The rectangle starts at zero, so a query that fills in nothing gives
// 0 x 0.
void Window_GetClientSize(int32_t* width, int32_t* height) {
    RECT rect{0, 0, 0, 0};
    Win32_GetClientRect(s_window, &rect);
    if (width != nullptr) *width = rect.right - rect.left;
    if (height != nullptr) *height = rect.bottom - rect.top;
}

HCURSOR Window_GetSystemCursor(int32_t index) {
    return index >= 0 && index < WINDOW_SYSTEM_CURSOR_COUNT ? s_systemCursors[index] : nullptr;
}

// Takes effect at the next WM_SETCURSOR over the client area, not at once.
void Window_SetClientCursor(HCURSOR cursor) { s_clientCursor = cursor; }
HCURSOR Window_GetClientCursor() { return s_clientCursor; }

void Window_Shutdown() {
    if (s_window != nullptr) Win32_DestroyWindow(s_window);
    s_window = nullptr;
    s_active = false;
    s_quit = false;
    s_outerWidth = s_outerHeight = 0;
    s_style = 0;
    s_clientCursor = nullptr;
    for (HCURSOR& c : s_systemCursors) c = nullptr;
    s_rightShiftScan = 0;
    s_rightShiftReported = false;
    // After the window is destroyed, since the window procedure still writes these flags while it
    // goes.
    g_WindowShared = WindowSharedFlags{};
    Timing_SetMessagePump(nullptr);
    g_ErrorHooks.pumpMessages = nullptr;
    // Cleared only while it is still this module's function, so another one's hook survives.
    if (g_IOHooks.windowClientSize == Window_GetClientSize) g_IOHooks.windowClientSize = nullptr;
    RemoveDeviceHooks();
}

// Takes messages until the queue is empty and does not wait for more.
void ProcessMessages() {
    MSG msg;
    while (Win32_PeekMessage(&msg, true)) {
        // A message the dialog took goes no further: neither the quit test nor the debug form sees
        // it.
        if (g_WindowHooks.dialogMessage != nullptr && g_WindowHooks.dialogMessage(&msg)) continue;
        if (msg.message == WM_QUIT) {
            s_quit = true;
            if (g_WindowHooks.quit != nullptr) g_WindowHooks.quit();
            // Messages queued behind WM_QUIT stay there.
            break;
        }
        // Only shown the message, which is still dispatched.
        if (g_WindowHooks.debugFormMessage != nullptr) g_WindowHooks.debugFormMessage(&msg);
        // Turns key presses into WM_CHAR messages, which a later round of this loop delivers;
        // without it no characters would reach IO_PendingChar.
        Win32_TranslateMessage(&msg);
        Win32_DispatchMessage(&msg);
    }
}

bool Window_QuitReceived() { return s_quit; }

// Posted, so the caller goes on and the quit takes effect when the pump reaches it.
void Platform_PostQuit() { Win32_PostMessage(s_window, WM_QUIT, 0, 0); }
