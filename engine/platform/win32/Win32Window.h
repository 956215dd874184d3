// The windowing layer: window classes, windows, the thread's message queue,
// cursors, the system key state and message boxes. Windows stand on SDL2;
// SDL's events are translated into the messages the engine's window
// procedure handles (virtual-key codes, left and right modifier codes, text
// as UTF-16 units). In headless mode no SDL video is used: windows are
// records with a size and a caption, and messages come only from the engine
// itself, which is how tests drive the window procedure without a display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Win32Types.h"

struct SDL_Window;
union SDL_Event;

// ---------------------------------------------------------------- the layer
// Headless: no SDL video, screen metrics from Win32_SetHeadlessScreen.
void Win32_SetHeadless(bool headless);
bool Win32_IsHeadless();
// The screen size of headless mode (default 1920 x 1080).
void Win32_SetHeadlessScreen(int32_t width, int32_t height);
// Starts SDL video on first use; false in headless mode or without a display.
// A graphics device that must set attributes before the window is made calls
// this first.
bool Win32_VideoAvailable();
// Destroys every window, empties the queue and the key state, forgets the
// classes and stops SDL video when this layer started it.
void Win32_Shutdown();

// ---------------------------------------------------------------- classes and windows
struct WNDCLASSEX {
    uint32_t style;         // CS_*
    WNDPROC lpfnWndProc;
    int32_t iconResource;   // kept; windows here carry no icon
    HCURSOR hCursor;
    int32_t hbrBackground;  // a system colour + 1
    const char* lpszClassName;
};
// 0 when the name is empty or already registered.
uint16_t Win32_RegisterClassEx(const WNDCLASSEX* windowClass);
bool Win32_UnregisterClass(const char* className);

// The rectangle grows from the client area to the outer window for the
// style. Frames belong to the desktop's window manager here, so the client
// and outer rectangles are the same.
bool Win32_AdjustWindowRectEx(RECT* rect, uint32_t style, bool menu, uint32_t exStyle);
int32_t Win32_GetSystemMetrics(int32_t index);

// Null when the class is unknown or the system window cannot be made. The
// window starts hidden unless the style holds WS_VISIBLE; WS_POPUP makes it
// borderless and WS_THICKFRAME resizable.
HWND Win32_CreateWindowEx(uint32_t exStyle, const char* className, const char* caption, uint32_t style,
                          int32_t x, int32_t y, int32_t width, int32_t height);
// Sends WM_DESTROY, then removes the window. False for a window that is gone.
bool Win32_DestroyWindow(HWND window);
bool Win32_IsWindow(HWND window);
bool Win32_ShowWindow(HWND window, int32_t command);
bool Win32_IsWindowVisible(HWND window);
// Full screen on the window's display at the desktop's own mode, or back to
// the rectangle the window had before. Headless, the state is only recorded
// and the client area becomes the headless screen. False for a window that
// is gone or a switch the system refused.
bool Win32_SetFullscreen(HWND window, bool fullScreen);
bool Win32_IsFullscreen(HWND window);
// UTF-8 text.
bool Win32_SetWindowText(HWND window, const char* text);
std::string Win32_GetWindowText(HWND window);
bool Win32_GetClientRect(HWND window, RECT* rect);
bool Win32_GetWindowRect(HWND window, RECT* rect);
// Outer rectangle; the client size follows it.
bool Win32_SetWindowPos(HWND window, int32_t x, int32_t y, int32_t width, int32_t height);
// GWL_STYLE only; gives the old style (0 for a window that is gone).
uint32_t Win32_SetWindowLong(HWND window, int32_t index, uint32_t value);
uint32_t Win32_GetWindowLong(HWND window, int32_t index);
// Client coordinates to screen coordinates.
bool Win32_ClientToScreen(HWND window, POINT* point);
// The window with the keyboard focus, or null.
HWND Win32_GetForegroundWindow();
// The SDL window behind a window, null in headless mode.
SDL_Window* Win32_GetSDLWindow(HWND window);

// ---------------------------------------------------------------- messages
// Null window: the thread's queue. False for a window that is gone.
bool Win32_PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Win32_PostQuitMessage(int32_t exitCode);
// Takes the system's pending events into the queue first. With remove the
// message is taken off the queue.
bool Win32_PeekMessage(MSG* msg, bool remove);
// Key messages of keys that type a control character (backspace, tab,
// enter, escape) post that character next; Alt+Enter posts WM_SYSCHAR.
bool Win32_TranslateMessage(const MSG* msg);
LRESULT Win32_DispatchMessage(const MSG* msg);
// Calls the window's procedure at once; 0 for a window that is gone.
LRESULT Win32_SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; WM_SYSCHAR with Alt becomes WM_SYSCOMMAND
// SC_KEYMENU with the character; WM_SYSCOMMAND SC_CLOSE becomes WM_CLOSE.
LRESULT Win32_DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Messages waiting in the queue (tests).
int32_t Win32_QueuedMessageCount();

// The messages one SDL event stands for, posted to the queue (used by the
// pump; tests feed events directly).
void Win32_TranslateSDLEvent(const SDL_Event& event);
// Receives the SDL events that stand for no message (joystick and
// controller events), which the pump would otherwise drop.
void Win32_SetSDLEventListener(void (*listener)(const SDL_Event& event));

// ---------------------------------------------------------------- keys
// The state as of the key messages taken off the queue so far: bit 15 set
// while down, bit 0 the toggle (Caps Lock, Num Lock, Scroll Lock), which
// flips as the key goes down.
int16_t Win32_GetKeyState(int32_t virtualKey);
// The state now, ahead of the queue: bit 15 while down.
int16_t Win32_GetAsyncKeyState(int32_t virtualKey);
// What the key translation records in the state now; a left or right
// modifier also moves its generic code.
void Win32_SetKeyDown(int32_t virtualKey, bool down);
// Synthesises a key event as the keyboard would send it: the key state
// moves and the key message goes to the focused window.
void Win32_KeybdEvent(int32_t virtualKey, uint32_t scanCode, uint32_t flags);
// The scan code and extended flag a virtual key is sent with.
uint32_t Win32_ScanCodeOf(int32_t virtualKey, bool* extended);

// ---------------------------------------------------------------- cursors
// A system cursor (IDC_*); null for an unknown id.
HCURSOR Win32_LoadCursor(int32_t id);
// The cursor over the client area; null hides it. Gives the old one.
HCURSOR Win32_SetCursor(HCURSOR cursor);
HCURSOR Win32_GetCursor();
// The IDC_* id of a cursor, 0 for null.
int32_t Win32_CursorId(HCURSOR cursor);
// The SDL system cursor (an SDL_SystemCursor) drawn for a system cursor id;
// the ones SDL lacks take the nearest it has.
int32_t Win32_SystemCursorShape(int32_t id);
bool Win32_GetCursorPos(POINT* point);
bool Win32_SetCursorPos(int32_t x, int32_t y);

// ---------------------------------------------------------------- the clipboard
// The desktop's clipboard while SDL video runs; otherwise (headless, no
// display) a text of this layer's own, so the builtins behave the same.
bool Win32_HasClipboardText();
std::string Win32_GetClipboardText();
bool Win32_SetClipboardText(const char* text);

// ---------------------------------------------------------------- message boxes
// A modal box with an OK button; standard error when no display can show it.
void Win32_MessageBox(const char* text, const char* caption);
