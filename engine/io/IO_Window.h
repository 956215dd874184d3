// The game's one window: its creation at start-up, the window procedure
// that turns messages into the pending input copy, the message pump and the
// quit request.
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

constexpr const char* WINDOW_CLASS_NAME = "ZBKestrelonZB";
// The caption of a container too old to carry a display name.
constexpr const char* WINDOW_PRODUCT_NAME = "Kestrelon:Forvel";
constexpr int32_t WINDOW_DISPLAY_NAME_VERSION = 10;
constexpr int32_t WINDOW_ICON_RESOURCE = 152;
constexpr int32_t WINDOW_SYSTEM_CURSOR_COUNT = 15;

// The flags the device, the window builtins and the procedure share.
struct WindowSharedFlags {
    uint8_t fullScreen; // set by the device
    uint8_t active;     // the window has the focus
    uint8_t unused[2];
    uint32_t alive;     // cleared when the window is destroyed
};
extern WindowSharedFlags g_WindowShared;

// What the window needs from modules built elsewhere; null hooks are skipped
// or stood in for as the comment says.
struct WindowHooks {
    void (*raisePauseEvent)();                  // the window lost activation to another program
    void (*setCaption)(const char* text);       // the caption builtins' setter; null: the window text directly
    void (*setCursorConstant)(int32_t constant); // the cursor builtins' stored constant
    void (*quit)();                             // the pump took WM_QUIT: the main loop ends
    bool (*dialogMessage)(const MSG* msg);      // true when the open modeless dialog took the message
    void (*debugFormMessage)(const MSG* msg);   // shown every message while the debug form is open
};
extern WindowHooks g_WindowHooks;

// Creates the window for a client area of the given size, with the style,
// caption and cursor the general settings ask for; the screen image takes
// the general settings' size. A failure leaves the handle null. Installs the
// message pump in the clock and the error path, and the window's hooks of
// the graphics device.
void Window_Create(int32_t width, int32_t height);
LRESULT Window_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Null until created and after the window is destroyed.
HWND Window_GetHandle();
// Set by WM_ACTIVATEAPP.
bool Window_IsActive();
// The outer size kept at creation.
int32_t Window_GetOuterWidth();
int32_t Window_GetOuterHeight();
uint32_t Window_GetStyle();
// The client area's size now (0 x 0 without a window).
void Window_GetClientSize(int32_t* width, int32_t* height);

// The 15 system cursors in table order (arrow, none, cross, I-beam, size
// NE-SW, size N-S, size NW-SE, size W-E, up arrow, wait, hand, no,
// application starting, help, size all); null outside or for "none".
HCURSOR Window_GetSystemCursor(int32_t index);
// The cursor WM_SETCURSOR shows over the client area.
void Window_SetClientCursor(HCURSOR cursor);
HCURSOR Window_GetClientCursor();

// Destroys the window when it is still there and puts the module back in
// its start state (the pump hooks removed).
void Window_Shutdown();

// One pump of the message queue: the modeless dialog's messages go to it,
// WM_QUIT ends the pump and the main loop, everything else is translated and
// dispatched.
void ProcessMessages();
// True once the pump took WM_QUIT (reset by Window_Create).
bool Window_QuitReceived();
// Posts WM_QUIT to the game window.
void Platform_PostQuit();
