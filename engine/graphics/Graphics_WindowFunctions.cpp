// The window, display and screen-save builtins of the "Graphic.." group.
#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_BuiltinArgs.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_State.h"

using namespace graphics_strict_args;

namespace {

// Gives each builtin the same signature, with result, argc and args as the names its body can use.
// The two instances stay unnamed because no builtin here needs them.
#define BUILTIN(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

// Stands behind setters that are accepted without effect, such as window_set_visible; the result
// is left as the caller passed it.
BUILTIN(F_Nothing) {
    (void)result, (void)argc, (void)args;
}
// The fixed answer of getters whose setting is not kept, such as window_get_showborder, and of
// display_get_orientation.
BUILTIN(F_Zero) {
    (void)argc, (void)args;
    SetReal(result, 0);
}
// Serves window_get_visible, which reports 1 whatever window_set_visible was given.
BUILTIN(F_One) {
    (void)argc, (void)args;
    SetReal(result, 1);
}

BUILTIN(F_DisplayGetWidth) { (void)argc, (void)args; SetReal(result, Display_GetWidth()); }
BUILTIN(F_DisplayGetHeight) { (void)argc, (void)args; SetReal(result, Display_GetHeight()); }
BUILTIN(F_DisplayGetColourDepth) { (void)argc, (void)args; SetReal(result, Display_GetColourDepth()); }
BUILTIN(F_DisplayGetFrequency) { (void)argc, (void)args; SetReal(result, Display_GetFrequency()); }
// The reset runs whether or not the size was accepted; the outcome is saved first, so the script
// gets the answer of the size change and not of the reset.
BUILTIN(F_DisplaySetSize) {
    bool ok = Display_SetSize(Int(argc, args, 0), Int(argc, args, 1));
    Graphics::Reset();
    SetReal(result, ok ? 1 : 0);
}
BUILTIN(F_DisplaySetColourDepth) {
    bool ok = Display_SetColourDepth(Int(argc, args, 0));
    Graphics::Reset();
    SetReal(result, ok ? 1 : 0);
}
BUILTIN(F_DisplaySetFrequency) {
    bool ok = Display_SetFrequency(Int(argc, args, 0));
    Graphics::Reset();
    SetReal(result, ok ? 1 : 0);
}
// Hands over all four values in one call, so there is a single reset and a single answer for the
// whole mode.
BUILTIN(F_DisplaySetAll) {
    bool ok = Display_SetMode(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3));
    Graphics::Reset();
    SetReal(result, ok ? 1 : 0);
}
// Only asks whether the mode would do, so unlike display_set_all there is no reset.
BUILTIN(F_DisplayTestAll) {
    SetReal(result, Display_TestMode(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3)) ? 1 : 0);
}
BUILTIN(F_DisplayReset) {
    (void)result;
    // The number is cut to an integer and its low byte kept, so 260 counts as 4. Of the results
    // only 2, 4, 8 and 16 pass as sample counts; 3, for example, turns antialiasing off with 0.
    auto samples = static_cast<int32_t>(static_cast<int64_t>(Real(argc, args, 0)) & 0xFF);
    Display_SetAntialias(samples == 2 || samples == 4 || samples == 8 || samples == 16 ? samples : 0);
    // The fraction is dropped before the comparison, so 0.5 counts as 0 and leaves vertical sync
    // off, while 1 turns it on.
    Display_SetVSync(static_cast<int64_t>(Real(argc, args, 1)) > 0);
    // Nothing is rebuilt here; the flag leaves the new settings to be picked up with the pending
    // display change.
    g_Graphics.displayChangePending = true;
}
BUILTIN(F_DisplayMouseGetX) { (void)argc, (void)args; SetReal(result, Display_MouseGetX()); }
BUILTIN(F_DisplayMouseGetY) { (void)argc, (void)args; SetReal(result, Display_MouseGetY()); }
BUILTIN(F_DisplayMouseSet) {
    (void)result;
    Display_MouseSet(Int(argc, args, 0), Int(argc, args, 1));
}

BUILTIN(F_DrawEnableDrawEvent) {
    (void)result;
    // The count is checked before args[0] is read. Either error leaves the draw flag as it was,
    // and the report is followed by a plain return.
    if (argc != 1) {
        Code_Error_Report("Illegal argument count", false);
        return;
    }
    if (!args[0].IsReal()) {
        Code_Error_Report("Illegal argument type", false);
        return;
    }
    // Real numbers act as booleans from one half upwards: 0.5 enables drawing and 0.49 disables
    // it.
    g_RunState.drawEnabled = args[0].real >= 0.5;
}

BUILTIN(F_WindowSetFullscreen) {
    (void)result;
    Window_SetFullscreen(Flag(argc, args, 0));
}
BUILTIN(F_WindowGetFullscreen) { (void)argc, (void)args; SetReal(result, Window_GetFullscreen() ? 1 : 0); }
BUILTIN(F_WindowSetCaption) {
    (void)result;
    Window_SetCaption(Text(argc, args, 0));
}
// The script gets its own copy, as the pointer from Window_GetCaption goes stale when the caption
// next changes.
BUILTIN(F_WindowGetCaption) {
    (void)argc, (void)args;
    const char* caption = Window_GetCaption();
    size_t n = std::strlen(caption);
    // One byte more than the length, so that the terminating zero is copied too; an empty caption
    // still takes one byte.
    auto* copy = static_cast<char*>(MEM_ALLOC(n + 1, false));
    std::memcpy(copy, caption, n + 1);
    // Whatever the result held has to be released before its kind and pointer are overwritten, or
    // that content could no longer be reached through it.
    Value_Free(result);
    result->kind = VALUE_STRING;
    result->ref = copy;
    result->real = 0;
}
BUILTIN(F_WindowSetCursor) {
    (void)result;
    int32_t constant = Int(argc, args, 0);
    Window_SetCursor(constant);
    // The constant -1 hides the cursor, and every other value shows it, including one that has no
    // system cursor of its own.
    g_GameOptions.showCursor = constant != -1;
}
BUILTIN(F_WindowGetCursor) { (void)argc, (void)args; SetReal(result, Window_GetCursor()); }
BUILTIN(F_WindowSetColour) {
    (void)result;
    // Going through a signed 64-bit integer keeps negative numbers defined, which a direct
    // conversion to unsigned would not: -1 becomes 0xFFFFFFFF, of which Window_SetColour keeps
    // 0xFFFFFF.
    Window_SetColour(static_cast<uint32_t>(static_cast<int64_t>(Real(argc, args, 0))));
}
BUILTIN(F_WindowGetColour) { (void)argc, (void)args; SetReal(result, Window_GetColour()); }
BUILTIN(F_WindowSetSize) {
    (void)result;
    Window_SetSize(Int(argc, args, 0), Int(argc, args, 1));
}
BUILTIN(F_WindowSetPosition) {
    (void)result;
    Window_SetPosition(Int(argc, args, 0), Int(argc, args, 1));
}
// The position applies at once, while a changed size waits for the pending display change.
BUILTIN(F_WindowSetRectangle) {
    (void)result;
    Window_SetRectangle(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3));
}
BUILTIN(F_WindowCenter) {
    (void)result, (void)argc, (void)args;
    Window_Center();
}
BUILTIN(F_WindowGetX) { (void)argc, (void)args; SetReal(result, Window_GetX()); }
BUILTIN(F_WindowGetY) { (void)argc, (void)args; SetReal(result, Window_GetY()); }
BUILTIN(F_WindowMouseSet) {
    (void)result;
    Window_SetMousePosition(Int(argc, args, 0), Int(argc, args, 1));
}
// Reports the client area as it is now, so a size just requested through window_set_size is not
// what this reads. The zeros are only starting values for the outputs.
BUILTIN(F_WindowGetWidth) {
    (void)argc, (void)args;
    int32_t w = 0, h = 0;
    Window_GetClientSize(&w, &h);
    SetReal(result, w);
}
BUILTIN(F_WindowGetHeight) {
    (void)argc, (void)args;
    int32_t w = 0, h = 0;
    Window_GetClientSize(&w, &h);
    SetReal(result, h);
}
BUILTIN(F_WindowMouseGetX) { (void)argc, (void)args; SetReal(result, IO_GetMouseX()); }
BUILTIN(F_WindowMouseGetY) { (void)argc, (void)args; SetReal(result, IO_GetMouseY()); }
// The argument is the view row; a row without a usable region falls back to the position that
// window_views_mouse_get_x gives.
BUILTIN(F_WindowViewMouseGetX) { SetReal(result, Window_ViewMouseGetX(Int(argc, args, 0))); }
BUILTIN(F_WindowViewMouseGetY) { SetReal(result, Window_ViewMouseGetY(Int(argc, args, 0))); }
// Device 0 is the one that follows the real mouse, and its position is resolved over all regions
// instead of a single view.
BUILTIN(F_WindowViewsMouseGetX) { (void)argc, (void)args; SetReal(result, Window_GetMouseRoomX(0)); }
BUILTIN(F_WindowViewsMouseGetY) { (void)argc, (void)args; SetReal(result, Window_GetMouseRoomY(0)); }

// The arguments are room coordinates. They go through the current view's region into its port
// before the pixel is read; without an active region the rounded room position is used directly.
BUILTIN(F_DrawGetPixelExt) {
    int32_t x = 0, y = 0;
    Window_RoomToViewPort(g_RunState.viewCurrent, static_cast<float>(Real(argc, args, 0)),
                          static_cast<float>(Real(argc, args, 1)), &x, &y);
    SetReal(result, Graphics::GetScreenPixel(x, y));
}
// Lets the extended form do the mapping and reading, then takes the number back out of the result
// and keeps its low 24 bits: 0xFF102030 becomes 0x102030.
BUILTIN(F_DrawGetPixel) {
    F_DrawGetPixelExt(result, nullptr, nullptr, argc, args);
    SetReal(result, static_cast<uint32_t>(result->real) & 0xFFFFFFu);
}

BUILTIN(F_ScreenSave) {
    (void)result;
    Screen_Save(Text(argc, args, 0));
}
// The file name comes first, and the four integers after it are passed on in the order the script
// gave them.
BUILTIN(F_ScreenSavePart) {
    (void)result;
    Screen_SavePart(Text(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3), Int(argc, args, 4));
}

#undef BUILTIN

} // namespace

void Window_RegisterFunctions() {
    // Each row holds the script name, the function and its argument count, which must cover the
    // highest index the function reads. Both spellings of colour share one function, and names
    // tied to F_Nothing, such as window_default, can be called without effect.
    static const BuiltinRow rows[] = {
        {"display_get_width", F_DisplayGetWidth, 0}, {"display_get_height", F_DisplayGetHeight, 0},
        {"display_get_colordepth", F_DisplayGetColourDepth, 0}, {"display_get_frequency", F_DisplayGetFrequency, 0},
        {"display_get_orientation", F_Zero, 0},
        {"display_set_size", F_DisplaySetSize, 2}, {"display_set_colordepth", F_DisplaySetColourDepth, 1},
        {"display_set_frequency", F_DisplaySetFrequency, 1}, {"display_set_all", F_DisplaySetAll, 4},
        {"display_test_all", F_DisplayTestAll, 4}, {"display_reset", F_DisplayReset, 2},
        {"display_mouse_get_x", F_DisplayMouseGetX, 0}, {"display_mouse_get_y", F_DisplayMouseGetY, 0},
        {"display_mouse_set", F_DisplayMouseSet, 2},
        {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
        {"window_set_visible", F_Nothing, 1}, {"window_get_visible", F_One, 0},
        {"window_set_fullscreen", F_WindowSetFullscreen, 1}, {"window_get_fullscreen", F_WindowGetFullscreen, 0},
        {"window_set_showborder", F_Nothing, 1}, {"window_get_showborder", F_Zero, 0},
        {"window_set_showicons", F_Nothing, 1}, {"window_get_showicons", F_Zero, 0},
        {"window_set_stayontop", F_Nothing, 1}, {"window_get_stayontop", F_Zero, 0},
        {"window_set_sizeable", F_Nothing, 1}, {"window_get_sizeable", F_Zero, 0},
        {"window_set_caption", F_WindowSetCaption, 1}, {"window_get_caption", F_WindowGetCaption, 0},
        {"window_set_cursor", F_WindowSetCursor, 1}, {"window_get_cursor", F_WindowGetCursor, 0},
        {"window_set_colour", F_WindowSetColour, 1}, {"window_set_color", F_WindowSetColour, 1},
        {"window_get_colour", F_WindowGetColour, 0}, {"window_get_color", F_WindowGetColour, 0},
        {"window_set_position", F_WindowSetPosition, 2}, {"window_set_size", F_WindowSetSize, 2},
        {"window_set_rectangle", F_WindowSetRectangle, 4}, {"window_center", F_WindowCenter, 0},
        {"window_default", F_Nothing, 0}, {"window_get_x", F_WindowGetX, 0}, {"window_get_y", F_WindowGetY, 0},
        {"window_get_width", F_WindowGetWidth, 0}, {"window_get_height", F_WindowGetHeight, 0},
        {"window_mouse_get_x", F_WindowMouseGetX, 0}, {"window_mouse_get_y", F_WindowMouseGetY, 0},
        {"window_mouse_set", F_WindowMouseSet, 2},
        {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1}, {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
        {"window_view_mouse_set", F_Nothing, 3},
        {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0}, {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
        {"window_views_mouse_set", F_Nothing, 2},
        {"draw_getpixel_ext", F_DrawGetPixelExt, 2}, {"draw_getpixel", F_DrawGetPixel, 2},
        {"screen_save", F_ScreenSave, 1}, {"screen_save_part", F_ScreenSavePart, 5},
    };
    Code_Function_AddRows(rows);
}
