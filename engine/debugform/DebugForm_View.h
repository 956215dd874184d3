// The debug form on screen: each window a system window of its own beside
// the game's (through the window layer), its lists drawn in the engine's
// built-in glyph image into the window's pixels. Nothing is made headless.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Win32Types.h"

class DebugForm;
class DebugWindow;

constexpr int32_t DEBUG_VIEW_ROW_HEIGHT = 14;
constexpr int32_t DEBUG_VIEW_TOP = 4;        // the first row's top
constexpr uint32_t DEBUG_VIEW_BACK = 0xFF202020u;  // 0xAARRGGBB
constexpr uint32_t DEBUG_VIEW_TEXT = 0xFFFFFFFFu;
constexpr uint32_t DEBUG_VIEW_SELECTED = 0xFF3050A0u;
constexpr uint32_t DEBUG_VIEW_BUTTON = 0xFF404850u;
constexpr uint32_t DEBUG_VIEW_THUMB = 0xFF8890A0u;

// 32-bit pixels 0xAARRGGBB, pitch in pixels.
struct DebugCanvas {
    uint32_t* pixels;
    int32_t width, height, pitch;
};

// Text in the built-in glyph image, its top-left at (x, y), clipped.
void DebugView_DrawText(DebugCanvas* canvas, int32_t x, int32_t y, uint32_t colour, const char* text);
// An info window's rows from its first shown row, the columns side by side,
// a heading row first where the window has one, the selected rows marked.
void DebugView_RenderWindow(const DebugWindow& window, DebugCanvas* canvas);
// The main window: the statistic texts, the mouse line and the watches.
void DebugView_RenderMain(const DebugForm& form, DebugCanvas* canvas);
// A button of the main window's toolbar and menu, with its command.
struct DebugButton {
    int32_t command;
    const char* caption;
    int32_t left, top, right, bottom;
};
// The buttons laid out in rows at the foot of a main window of this client size.
std::vector<DebugButton> DebugView_MainButtons(int32_t width, int32_t height);
// The "Display FPS" box: beside the frame-rate line, in the right half.
bool DebugView_InDisplayFPSBox(int32_t width, int32_t x, int32_t y);
// An info window's scroll bar at its right edge, there while its rows do not
// fit: the track from its list's top to the foot, the thumb over the rows
// shown, out of the row count plus 2.
struct DebugScrollBar {
    int32_t left, top, bottom;     // the track
    int32_t thumbTop, thumbBottom;
};
constexpr int32_t DEBUG_VIEW_SCROLL_WIDTH = 10;
bool DebugView_ScrollBar(const DebugWindow& window, int32_t width, int32_t height, DebugScrollBar* bar);
// The row a client y falls on, or -1.
int32_t DebugView_RowAt(const DebugWindow& window, int32_t y);

// Makes, places, draws and hides the system windows as the form says.
void DebugView_Present(DebugForm* form);
// Destroys them (the form is closing).
void DebugView_Destroy();
// The window procedure of the debug windows (exposed for tests).
LRESULT DebugView_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The system window of an info window (DEBUG_WINDOW_COUNT: the main one), or null.
HWND DebugView_Handle(int32_t number);
