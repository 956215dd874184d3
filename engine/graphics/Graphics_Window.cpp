/*
 * Holds the caption, colour, cursor constant and view mouse regions, and passes changes on to the
 * system window where there is one. Position changes take effect at once, while size changes are
 * only left pending in g_Graphics. A mouse position loses its letterbox offset, is scaled to the
 * screen texture, made relative to a port, then scaled and turned into the view's part of the
 * room. With no active region the client area is stretched over the whole room instead.
 * Window_RoomToViewPort goes the other way, from room to port.
 */
#include "graphics/Graphics_Window.h"

#include <cmath>
#include <string>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "platform/win32/Win32Window.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "run/Run_State.h"

namespace {

std::string s_caption;
uint32_t s_colour = 0xFF000000u;
int32_t s_cursor = 0;
ViewMouseRegion s_regions[WINDOW_VIEW_MOUSE_REGIONS] = {};
// Equals the number of active entries in s_regions; Window_MouseToRoom chooses between regions and
// whole-room scaling by it, so each change of an active flag must keep it in step.
int32_t s_regionCount = 0;

// Index into the window's system cursor table, -1 for a constant that only is stored.
int32_t CursorIndex(int32_t constant) {
    // Several constants share an entry: 0 and -2 both give 0, and -13 to -18 all give 11.
    switch (constant) {
    case 0: case -2: return 0;
    case -1: case -5: return 1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12: case -21: return 10;
    case -13: case -14: case -15: case -16: case -17: case -18: return 11;
    case -19: return 12;
    case -20: return 13;
    case -22: return 14;
    default: return -1;
    }
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
float RoundEven(float v) { return std::nearbyint(v); }

} // namespace

// Only the stored values go back; the title and cursor of an existing window are not touched here.
void Window_ResetSettings() {
    s_caption.clear();
    s_colour = 0xFF000000u;
    s_cursor = 0;
    Window_ClearViewMouseRegions();
}

// The text is stored before the window is looked up, so a caption set without a window is still
// returned by the getter. Null counts as an empty caption.
void Window_SetCaption(const char* text) {
    s_caption = text != nullptr ? text : "";
    HWND window = Window_GetHandle();
    if (window != nullptr) Win32_SetWindowText(window, s_caption.c_str());
}

// The pointer leads into s_caption, so it holds only until the caption next changes; copy the text
// to keep it longer.
const char* Window_GetCaption() { return s_caption.c_str(); }

// The top byte is replaced by full alpha: 0x12345678 is stored as 0xFF345678, and Window_GetColour
// returns 0x345678.
void Window_SetColour(uint32_t colour) { s_colour = (colour & 0xFFFFFFu) | 0xFF000000u; }
uint32_t Window_GetColour() { return s_colour & 0xFFFFFFu; }
uint32_t Window_GetClearColour() { return s_colour; }

void Window_SetCursor(int32_t constant) {
    // Stored before the lookup, so Window_GetCursor also returns a constant that has no system
    // cursor; the cursor shown then stays as it was.
    s_cursor = constant;
    int32_t index = CursorIndex(constant);
    if (index < 0) return;
    HCURSOR cursor = Window_GetSystemCursor(index);
    Window_SetClientCursor(cursor);
    Win32_SetCursor(cursor);
}

int32_t Window_GetCursor() { return s_cursor; }

void Window_SetSize(int32_t width, int32_t height) {
    g_Graphics.pending = GraphicsSize{width, height};
    int32_t cw = 0, ch = 0;
    Window_GetClientSize(&cw, &ch);
    // The requested size is recorded even when the client area already has it, but no display
    // change is then asked for.
    if (width == cw && height == ch) return;
    g_Graphics.displayChangePending = true;
    g_Graphics.keepPosition = true;
}

void Window_SetPosition(int32_t x, int32_t y) {
    HWND window = Window_GetHandle();
    RECT outer{};
    // The outer size is read first because the call below sets position and size together.
    if (window == nullptr || !Win32_GetWindowRect(window, &outer)) return;
    Win32_SetWindowPos(window, x, y, outer.right - outer.left, outer.bottom - outer.top);
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    // Set again here because Window_SetSize returns before setting it when the client size is
    // unchanged.
    g_Graphics.keepPosition = true;
}

int32_t Window_GetX() {
    RECT outer{};
    HWND window = Window_GetHandle();
    return window != nullptr && Win32_GetWindowRect(window, &outer) ? outer.left : 0;
}

int32_t Window_GetY() {
    RECT outer{};
    HWND window = Window_GetHandle();
    return window != nullptr && Win32_GetWindowRect(window, &outer) ? outer.top : 0;
}

void Window_Center() {
    HWND window = Window_GetHandle();
    RECT outer{};
    if (window == nullptr || g_Graphics.adapters == nullptr || !Win32_GetWindowRect(window, &outer)) return;
    int32_t w = outer.right - outer.left, h = outer.bottom - outer.top;
    // Half of the space left over goes on each side: a window 800 wide on a desktop 1920 wide
    // lands at x 560. A window larger than the desktop gets a negative position.
    Win32_SetWindowPos(window, (g_Graphics.adapters[0].desktopWidth - w) / 2, (g_Graphics.adapters[0].desktopHeight - h) / 2,
                       w, h);
}

void Window_SetMousePosition(int32_t x, int32_t y) {
    HWND window = Window_GetHandle();
    if (window == nullptr || !Window_IsActive()) return;
    POINT point{x, y};
    // When the conversion fails or yields exactly (0, 0), the point is placed relative to the
    // window's outer corner instead.
    if (!Win32_ClientToScreen(window, &point) || (point.x == 0 && point.y == 0)) {
        RECT outer{};
        Win32_GetWindowRect(window, &outer);
        point = POINT{x + outer.left, y + outer.top};
    }
    Win32_SetCursorPos(point.x, point.y);
}

int32_t Window_GetScreenWidth() { return Graphics_GetScreenTextureSize().width; }
int32_t Window_GetScreenHeight() { return Graphics_GetScreenTextureSize().height; }

void Window_SetViewMouseRegion(int32_t row, int32_t portX, int32_t portY, int32_t portWidth, int32_t portHeight,
                               int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight, float angle,
                               int32_t surface) {
    if (row < 0 || row >= WINDOW_VIEW_MOUSE_REGIONS) return;
    ViewMouseRegion& r = s_regions[row];
    // Replacing a region that is already active must not count it twice. The arguments name the
    // port before the view, while the structure stores the view first.
    if (r.active == 0) ++s_regionCount;
    r = ViewMouseRegion{1,
                        float(viewX),
                        float(viewY),
                        float(viewWidth),
                        float(viewHeight),
                        float(portX),
                        float(portY),
                        float(portWidth),
                        float(portHeight),
                        angle,
                        surface};
}

void Window_ClearViewMouseRegion(int32_t row) {
    // An inactive row is left alone, so clearing it twice does not lower the count twice.
    if (row < 0 || row >= WINDOW_VIEW_MOUSE_REGIONS || s_regions[row].active == 0) return;
    s_regions[row].active = 0;
    --s_regionCount;
}

void Window_ClearViewMouseRegions() {
    for (ViewMouseRegion& r : s_regions) r.active = 0;
    s_regionCount = 0;
}

int32_t Window_ViewMouseRegionCount() { return s_regionCount; }

// Along x, with a screen 640 wide, an image 1280 wide and port scale 1, x 300 becomes 150. A port
// at 50 leaves 100, a view 320 wide in a port 640 wide halves that to 50, and a view at 10 gives
// room x 60.
bool Window_ViewMouseToRoom(int32_t row, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
    if (row < 0 || row >= WINDOW_VIEW_MOUSE_REGIONS) return false;
    const ViewMouseRegion& r = s_regions[row];
    if (r.active == 0 || r.portWidth == 0 || r.portHeight == 0) return false;
    int32_t ox = 0, oy = 0;
    Display_GetLetterboxOffsets(&ox, &oy);
    float kx = 1, ky = 1;
    Room_GetPortScale(&kx, &ky);
    float cw = float(g_Graphics.windowClient.width - 2 * ox), ch = float(g_Graphics.windowClient.height - 2 * oy);
    // A client area of no size, or a scale of 0, maps nothing rather than dividing by zero.
    if (cw <= 0 || ch <= 0 || kx == 0 || ky == 0) return false;
    float sw = float(Window_GetScreenWidth()), sh = float(Window_GetScreenHeight());
    int32_t px = int32_t(sw / cw / kx * float(x)), py = int32_t(sh / ch / ky * float(y));
    px = int32_t(float(px) - r.portX);
    py = int32_t(float(py) - r.portY);
    float dx = float(px) * r.viewWidth / r.portWidth, dy = float(py) * r.viewHeight / r.portHeight;
    // Below a hundredth of a degree the view counts as upright and the rotation is skipped.
    if (std::fabs(r.angle) < 0.01f) {
        *roomX = int32_t(RoundEven(r.viewX + dx));
        *roomY = int32_t(RoundEven(r.viewY + dy));
        return true;
    }
    double phi = -double(r.angle) * M_PI / 180.0;
    double cx = r.viewX + r.viewWidth / 2.0, cy = r.viewY + r.viewHeight / 2.0;
    // Rotation is about the view's centre, so offsets are taken from there. At 90 degrees in a 100
    // by 100 view at the origin, the middle of the right edge, (100, 50), maps to room (50, 100).
    double ex = dx - r.viewWidth / 2.0, ey = dy - r.viewHeight / 2.0;
    *roomX = int32_t(std::nearbyint(cx + ex * std::cos(phi) + ey * std::sin(phi)));
    *roomY = int32_t(std::nearbyint(cy - ex * std::sin(phi) + ey * std::cos(phi)));
    return true;
}

void Window_MouseToRoom(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
    int32_t ox = 0, oy = 0;
    Display_GetLetterboxOffsets(&ox, &oy);
    *roomX = *roomY = 0;
    if (s_regionCount > 0) {
        // Higher rows win where ports overlap. When no view contains its mapped point, the outputs
        // keep the result of the last row that mapped, which is the lowest one, or 0 if none did.
        for (int32_t row = WINDOW_VIEW_MOUSE_REGIONS - 1; row >= 0; --row) {
            const ViewMouseRegion& r = s_regions[row];
            if (r.active == 0 || !Window_ViewMouseToRoom(row, windowX - ox, windowY - oy, roomX, roomY)) continue;
            if (r.viewX <= float(*roomX) && float(*roomX) < r.viewX + r.viewWidth && r.viewY <= float(*roomY) &&
                float(*roomY) < r.viewY + r.viewHeight) {
                return;
            }
        }
        return;
    }
    const Room* room = Run_CurrentRoom();
    int32_t cw = g_Graphics.windowClient.width - 2 * ox, ch = g_Graphics.windowClient.height - 2 * oy;
    // A room 1024 wide in an image 512 wide gives a factor of 2, so x 100 becomes 200. Without a
    // room or an image size the factor is 1.
    double fx = room != nullptr && cw > 0 ? double(room->width) / cw : 1.0;
    double fy = room != nullptr && ch > 0 ? double(room->height) / ch : 1.0;
    *roomX = int32_t(double(windowX - ox) * fx);
    *roomY = int32_t(double(windowY - oy) * fy);
}

// The outputs start as the rounded room position, which is the answer for a bad row, an inactive
// region or a view of no size.
void Window_RoomToViewPort(int32_t row, float roomX, float roomY, int32_t* x, int32_t* y) {
    *x = int32_t(RoundEven(roomX));
    *y = int32_t(RoundEven(roomY));
    if (row < 0 || row >= WINDOW_VIEW_MOUSE_REGIONS) return;
    const ViewMouseRegion& r = s_regions[row];
    if (r.active == 0 || r.viewWidth == 0 || r.viewHeight == 0) return;
    float ex = (roomX - r.viewX) * r.portWidth / r.viewWidth, ey = (roomY - r.viewY) * r.portHeight / r.viewHeight;
    if (std::fabs(r.angle) < 0.01f) {
        *x = int32_t(RoundEven(r.portX + ex));
        *y = int32_t(RoundEven(r.portY + ey));
        return;
    }
    double theta = double(r.angle) * M_PI / 180.0;
    // The offset is already scaled to the port, so the turn is about the port's centre, by the
    // opposite angle to the one in Window_ViewMouseToRoom.
    double ax = ex - r.portWidth / 2.0, ay = ey - r.portHeight / 2.0;
    *x = int32_t(std::nearbyint(r.portX + r.portWidth / 2.0 + ax * std::cos(theta) + ay * std::sin(theta)));
    *y = int32_t(std::nearbyint(r.portY + r.portHeight / 2.0 - ax * std::sin(theta) + ay * std::cos(theta)));
}

namespace {

// The room position of a mouse device's last window position; false for a
// device outside 0 to 4. The desktop has one mouse: devices 1 to 4 never
// leave the client origin.
bool DeviceRoomPosition(int32_t device, int32_t* x, int32_t* y) {
    if (device < 0 || device > 4) return false;
    Window_MouseToRoom(device == 0 ? IO_GetMouseX() : 0, device == 0 ? IO_GetMouseY() : 0, x, y);
    return true;
}

} // namespace

// The locals need no start value: they are read only on success, and Window_MouseToRoom writes
// both outputs.
int32_t Window_GetMouseRoomX(int32_t device) {
    int32_t x, y;
    return DeviceRoomPosition(device, &x, &y) ? x : 0;
}

int32_t Window_GetMouseRoomY(int32_t device) {
    int32_t x, y;
    return DeviceRoomPosition(device, &x, &y) ? y : 0;
}

void Window_MouseRoom(double* x, double* y) {
    int32_t rx, ry;
    Window_MouseToRoom(IO_GetMouseX(), IO_GetMouseY(), &rx, &ry);
    *x = rx;
    *y = ry;
}

int32_t Window_ViewMouseGetX(int32_t row) {
    int32_t ox = 0, oy = 0, x = 0, y = 0;
    Display_GetLetterboxOffsets(&ox, &oy);
    // The offsets come off here because Window_ViewMouseToRoom expects image coordinates; the
    // fallback starts from the raw mouse position, as Window_MouseToRoom subtracts them itself.
    if (!Window_ViewMouseToRoom(row, IO_GetMouseX() - ox, IO_GetMouseY() - oy, &x, &y)) return Window_GetMouseRoomX(0);
    return x;
}

int32_t Window_ViewMouseGetY(int32_t row) {
    int32_t ox = 0, oy = 0, x = 0, y = 0;
    Display_GetLetterboxOffsets(&ox, &oy);
    if (!Window_ViewMouseToRoom(row, IO_GetMouseX() - ox, IO_GetMouseY() - oy, &x, &y)) return Window_GetMouseRoomY(0);
    return y;
}
