// The window as the game sees it: caption, cursor constant, window colour,
// and the view mouse regions that map window positions through the views
// into the room (behind mouse_x and mouse_y) and room positions into ports.
#pragma once

#include <cstdint>

constexpr int32_t WINDOW_VIEW_MOUSE_REGIONS = 32;

struct ViewMouseRegion {
    uint8_t active;
    float viewX, viewY, viewWidth, viewHeight;
    float portX, portY, portWidth, portHeight;
    float angle;
    int32_t surface; // kept, not used here
};

void Window_SetCaption(const char* text);
const char* Window_GetCaption(); // "" when none was set
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
// The colour the frame clears the back buffer with (alpha 255 on top).
uint32_t Window_GetClearColour();
void Window_SetCursor(int32_t constant);
int32_t Window_GetCursor();
void Window_SetSize(int32_t width, int32_t height);
// The outer rectangle moved, its size kept; the getters give its left and top (0 without a window).
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t Window_GetX();
int32_t Window_GetY();
// Centred on the first adapter's desktop.
void Window_Center();
// Only while the window is active: the system cursor moved to the client point.
void Window_SetMousePosition(int32_t x, int32_t y);
int32_t Window_GetScreenWidth();
int32_t Window_GetScreenHeight();

void Window_SetViewMouseRegion(int32_t row, int32_t portX, int32_t portY, int32_t portWidth, int32_t portHeight,
                               int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight, float angle,
                               int32_t surface);
void Window_ClearViewMouseRegion(int32_t row);
void Window_ClearViewMouseRegions();
int32_t Window_ViewMouseRegionCount();

// (x, y) relative to the letterboxed image; false (outputs untouched) when
// the row is inactive or its port has no size.
bool Window_ViewMouseToRoom(int32_t row, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
void Window_MouseToRoom(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);
void Window_RoomToViewPort(int32_t row, float roomX, float roomY, int32_t* x, int32_t* y);
// A mouse device's (0 to 4) last window position mapped into the room; 0 for other devices.
int32_t Window_GetMouseRoomX(int32_t device);
int32_t Window_GetMouseRoomY(int32_t device);
// mouse_x and mouse_y in the builtin variables' shape.
void Window_MouseRoom(double* x, double* y);
// A view's mapping of the window mouse; a view without one gives the room
// position of all views.
int32_t Window_ViewMouseGetX(int32_t row);
int32_t Window_ViewMouseGetY(int32_t row);

// The window builtins and the screen saves, registered into the "Graphic.." group.
void Window_RegisterFunctions();
// Back to the start state (no caption, black, arrow, no regions).
void Window_ResetSettings();
