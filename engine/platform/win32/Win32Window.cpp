/*
 * Runs a desktop-style windowing layer on SDL2: window classes, windows, a message queue, key
 * state, cursors, the clipboard and full screen. Win32_PeekMessage drains SDL's events into the
 * queue and hands out the front message, which the caller translates and dispatches to the
 * window's procedure. Headless use keeps the same records without SDL windows, and the layer then
 * answers with its own clipboard, cursor position and screen size. The state is file-level and
 * held without a lock; windows and cursors are named by numbers looked up at each use. Video
 * starts at first need and Win32_Shutdown stops it.
 */
#include "platform/win32/Win32Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// A window copies the procedure and style at creation, so unregistering a class leaves the windows
// already made from it working.
struct ClassRecord {
    std::string name;
    WNDPROC proc;
    HCURSOR cursor;
    uint32_t style;
};

// Records live by value in a vector, so a pointer to one goes stale when a window is created or
// destroyed. Look the handle up again after running a window procedure, which may do either.
struct WindowRecord {
    uintptr_t id;
    WNDPROC proc;
    uint32_t classStyle;
    uint32_t style;
    uint32_t exStyle;
    RECT rect; // outer and client alike: the window manager owns the frame
    std::string caption;
    bool visible;
    bool fullScreen;
    RECT windowed; // the rectangle to go back to from full screen
    // Null for a headless window. Owned by the record and destroyed in Win32_DestroyWindow.
    SDL_Window* sdl;
};

// The SDL cursor stays null until the shape is first applied with video running; after that it is
// kept until shutdown.
struct CursorRecord {
    int32_t id;
    SDL_Cursor* sdl;
};

// Failed sticks until Win32_Shutdown, so a missing display is not probed again at each call.
enum class Video { Unknown, Started, Failed };
std::string s_ownClipboard; // while SDL video is not running

bool s_headless = false;
// Reported as the screen size while video is unavailable, and covered by windows without an SDL
// window when they go full screen.
int32_t s_headlessWidth = 1920;
int32_t s_headlessHeight = 1080;
Video s_video = Video::Unknown;

std::vector<ClassRecord> s_classes;
std::vector<WindowRecord> s_windows;
// Starts at 1 because 0 is the null handle. It keeps counting across destroyed windows and
// shutdown, so an old handle does not come to name a newer window.
uintptr_t s_nextWindowId = 1;
// Posted messages join at the back; characters made from a key message go to the front, so they
// come out next.
std::deque<MSG> s_queue;
// Changed before the focus messages are sent or posted, so a procedure that asks for the
// foreground window gets the new answer.
HWND s_focus = nullptr;

uint8_t s_keyDown[256];   // now
uint8_t s_keySynced[256]; // as of the messages taken
// Flips at each fresh press taken off the queue, not at auto-repeat. Num Lock and Caps Lock are
// seeded from the system when video starts.
uint8_t s_keyToggle[256];

std::vector<CursorRecord> s_cursors;
HCURSOR s_cursor = nullptr;
POINT s_cursorPos = {0, 0};

HWND HandleOf(const WindowRecord& w) { return reinterpret_cast<HWND>(w.id); }

WindowRecord* Find(HWND window) {
    uintptr_t id = reinterpret_cast<uintptr_t>(window);
    if (id == 0) return nullptr;
    for (WindowRecord& w : s_windows)
        if (w.id == id) return &w;
    return nullptr;
}

// The window an SDL event is for; an event naming no window of ours goes to
// the focused one, or else the first.
WindowRecord* FindSDL(uint32_t sdlWindowId) {
    for (WindowRecord& w : s_windows)
        if (w.sdl != nullptr && SDL_GetWindowID(w.sdl) == sdlWindowId) return &w;
    // Reached for events with window id 0 too, such as keys SDL reports while none of its windows
    // has the keyboard focus.
    if (WindowRecord* w = Find(s_focus)) return w;
    return s_windows.empty() ? nullptr : &s_windows.front();
}

const ClassRecord* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (const ClassRecord& c : s_classes)
        if (c.name == name) return &c;
    return nullptr;
}

uint32_t TickMilliseconds() {
    using namespace std::chrono;
    // The steady clock does not jump when the wall clock is set. The cast keeps the low 32 bits,
    // so the tick wraps.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool VideoStarted() { return s_video == Video::Started; }

// ------------------------------------------------------------ keys
// One row per physical key: its SDL scancode, the virtual key it reports
// (letters and digits follow the keyboard layout instead), its set-1 scan
// code and whether it is an extended key.
struct KeyRow {
    SDL_Scancode scancode;
    int32_t vk;
    uint8_t scan;
    bool extended;
};

// Row order matters where two keys share a virtual key, because Win32_ScanCodeOf takes the first
// match: the main Enter stands before the keypad's, and Backslash before the non-US hash key. Num
// Lock and Pause share scan code 0x45 and differ in the extended flag.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false}, {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false}, {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_T, 'T', 0x14, false}, {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_U, 'U', 0x16, false}, {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_O, 'O', 0x18, false}, {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL, 0x1D, false},
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_D, 'D', 0x20, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_J, 'J', 0x24, false}, {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false}, {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_B, 'B', 0x30, false}, {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, VK_LMENU, 0x38, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1 + 0, 0x3B, false}, {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false}, {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false}, {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false}, {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false}, {SDL_SCANCODE_F10, VK_F1 + 9, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false}, {SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13 + 0, 0x64, false}, {SDL_SCANCODE_F14, VK_F13 + 1, 0x65, false},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0x66, false}, {SDL_SCANCODE_F16, VK_F13 + 3, 0x67, false},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0x68, false}, {SDL_SCANCODE_F18, VK_F13 + 5, 0x69, false},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0x6A, false}, {SDL_SCANCODE_F20, VK_F13 + 7, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0x6C, false}, {SDL_SCANCODE_F22, VK_F13 + 9, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0x6E, false}, {SDL_SCANCODE_F24, VK_F13 + 11, 0x76, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_RALT, VK_RMENU, 0x38, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
};

const KeyRow* KeyRowOf(SDL_Scancode scancode) {
    for (const KeyRow& row : kKeys)
        if (row.scancode == scancode) return &row;
    return nullptr;
}

// The code a key message carries for a left or right modifier.
int32_t GenericKey(int32_t vk) {
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

// The range check guards the table index, so callers may pass a code from outside unchecked.
bool KeyIsDown(int32_t vk) { return vk >= 0 && vk < 256 && s_keyDown[vk] != 0; }

// Moves one key of a table, with the generic code of a left or right modifier.
void SetKey(uint8_t* table, int32_t vk, bool down) {
    // There is no range check here; callers make sure that vk lies in 0 to 255.
    table[vk] = down ? 1 : 0;
    int32_t generic = GenericKey(vk);
    if (generic != vk) {
        int32_t left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // The generic code stays down while either side is held. With both Shift keys down,
        // releasing the left clears 0xA0, but 0xA1 is still set, so VK_SHIFT remains 1.
        table[generic] = (table[left] || table[left + 1]) ? 1 : 0;
    }
}

// A key message taken off the queue moves the state GetKeyState reports.
void SyncKey(const MSG& msg) {
    // Messages that did not come from a key transition carry key 0 and leave the state alone.
    if (msg.key <= 0 || msg.key > 255) return;
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    // Must look at the old state before SetKey overwrites it. A repeated key-down finds the key
    // already down and does not flip the toggle again.
    if (down && !s_keySynced[msg.key]) s_keyToggle[msg.key] ^= 1;
    SetKey(s_keySynced, msg.key, down);
}

// Posts the key message of one transition of key (a left or right key for
// the modifiers). Alt held (without Ctrl), Alt itself and F10 give the
// system variants, as the keyboard does.
void PostKey(HWND window, int32_t key, uint32_t scan, bool extended, bool down, bool wasDown) {
    // Without a window no message is made, though both callers have already moved the live key
    // state.
    if (window == nullptr) return;
    int32_t messageKey = GenericKey(key);
    // The callers update s_keyDown first, so this is the state after the transition. When the last
    // Alt key is released it is already false, which is why the next line also tests for the Alt
    // key itself.
    bool alt = KeyIsDown(VK_MENU);
    bool system = (alt && !KeyIsDown(VK_CONTROL)) || messageKey == VK_MENU || messageKey == VK_F1 + 9;
    // The low word is a repeat count of 1 and bits 16 to 23 hold the scan code. Pressing the main
    // Enter (0x1C) gives 0x001C0001; releasing it adds the previous and up bits, giving
    // 0xC01C0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
    if (extended) lParam |= KEY_LPARAM_EXTENDED;
    if (alt && messageKey != VK_MENU) lParam |= KEY_LPARAM_ALT;
    // For Alt itself the bit is set on its press and left clear on its release, even if the other
    // Alt key is still held.
    if (alt && messageKey == VK_MENU && down) lParam |= KEY_LPARAM_ALT;
    if (!down || wasDown) lParam |= KEY_LPARAM_PREVIOUS;
    if (!down) lParam |= KEY_LPARAM_UP;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Win32_PostMessage stores key 0, so the sided key is written into the message just queued.
    // Without it SyncKey would ignore the message and Win32_GetKeyState would not move.
    if (Win32_PostMessage(window, message, static_cast<WPARAM>(messageKey), lParam)) s_queue.back().key = key;
}

// ------------------------------------------------------------ cursors
bool KnownCursor(int32_t id) {
    // Gates Win32_LoadCursor. Win32_SystemCursorShape maps unknown ids to the arrow, so they have
    // to be refused here.
    switch (id) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
    case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
    case IDC_NO: case IDC_HAND: case IDC_APPSTARTING: case IDC_HELP:
        return true;
    default:
        return false;
    }
}

CursorRecord* CursorOf(HCURSOR cursor) {
    // A cursor handle is its index plus one: handle 1 is s_cursors[0], and 0 is no cursor. Entries
    // are not removed one by one, so a handle holds until shutdown.
    uintptr_t index = reinterpret_cast<uintptr_t>(cursor);
    if (index == 0 || index > s_cursors.size()) return nullptr;
    return &s_cursors[index - 1];
}

void ApplyCursor() {
    if (!VideoStarted()) return;
    CursorRecord* record = CursorOf(s_cursor);
    // No cursor means a hidden pointer, not the default arrow.
    if (record == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (record->sdl == nullptr) {
        record->sdl = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(Win32_SystemCursorShape(record->id)));
    }
    // If the shape could not be created, the pointer is still shown with the shape it had before.
    if (record->sdl != nullptr) SDL_SetCursor(record->sdl);
    SDL_ShowCursor(SDL_ENABLE);
}

// ------------------------------------------------------------ focus
void Activate(HWND window) {
    // Showing a window that already has the focus sends nothing. Otherwise the messages are sent
    // at once, so the window procedure runs inside this call, unlike the posted messages for SDL's
    // focus events.
    if (s_focus == window) return;
    s_focus = window;
    Win32_SendMessage(window, WM_ACTIVATEAPP, 1, 0);
    Win32_SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
    Win32_SendMessage(window, WM_SETFOCUS, 0, 0);
}

void Deactivate(HWND window) {
    // A window without the focus has none to lose, so hiding it sends no messages.
    if (s_focus != window) return;
    s_focus = nullptr;
    Win32_SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
    Win32_SendMessage(window, WM_ACTIVATEAPP, 0, 0);
    Win32_SendMessage(window, WM_KILLFOCUS, 0, 0);
}

// Keeps a second close request out of the queue while the first is waiting, however often the
// close box is pressed or an interrupt arrives.
bool ClosePending(HWND window) {
    for (const MSG& m : s_queue)
        if (m.hwnd == window && m.message == WM_CLOSE) return true;
    return false;
}

// ------------------------------------------------------------ SDL events
void TranslateKey(const SDL_KeyboardEvent& key) {
    const KeyRow* row = KeyRowOf(key.keysym.scancode);
    // Keys without a row in the table are dropped whole: no message and no change of state.
    if (row == nullptr) return;
    int32_t vk = row->vk;
    SDL_Keycode sym = key.keysym.sym;
    // Letters follow the layout while the scan code stays physical. On a French keyboard the key
    // in the Q position has the symbol 'a', so it reports 'A' with scan code 0x10. The digit case
    // below leaves the keypad codes as the table gives them.
    if (sym >= 'a' && sym <= 'z') vk = static_cast<int32_t>(sym - 'a' + 'A');
    else if (sym >= '0' && sym <= '9' && !(vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)) vk = static_cast<int32_t>(sym);
    bool down = key.state == SDL_PRESSED;
    // Read before the state moves on the next line. The repeat flag covers a key that was already
    // held before this layer saw it go down.
    bool wasDown = KeyIsDown(vk) || (down && key.repeat != 0);
    // Has to come before PostKey, which reads Alt and Ctrl from this table to choose between the
    // plain and the system message.
    Win32_SetKeyDown(vk, down);
    WindowRecord* w = FindSDL(key.windowID);
    HWND window = w != nullptr ? HandleOf(*w) : nullptr;
    PostKey(window, vk, row->scan, row->extended, down, wasDown);
}

// UTF-8 text into UTF-16 units, one WM_CHAR each.
void TranslateText(const SDL_TextInputEvent& text) {
    WindowRecord* w = FindSDL(text.windowID);
    if (w == nullptr) return;
    HWND window = HandleOf(*w);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.text);
    // The length is bounded by SDL's fixed buffer, so the scan cannot run past the end of it.
    const unsigned char* end = p + strnlen(text.text, sizeof(text.text));
    while (p < end) {
        uint32_t c = *p;
        // The lead byte tells how many bytes follow: 0x41 needs none, 0xE2 needs two, and a
        // continuation byte in lead position gives -1.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence needs extra + 1 bytes. With 0xE2 0x82 at the end of the text two bytes are
        // left and extra is 2, so the first is skipped, and the second is then skipped as a stray.
        if (extra < 0 || end - p <= extra) {
            ++p; // a stray or cut-off byte
            continue;
        }
        // Keeps the payload bits of the lead byte; the loop appends six from each following byte.
        // The euro sign E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        c = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool valid = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += extra + 1;
        if (!valid) continue;
        // Above the 16-bit range the character becomes a surrogate pair, high unit first. U+1F600
        // less 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            Win32_PostMessage(window, WM_CHAR, 0xD800 + (c >> 10), 1);
            Win32_PostMessage(window, WM_CHAR, 0xDC00 + (c & 0x3FF), 1);
        } else {
            Win32_PostMessage(window, WM_CHAR, c, 1);
        }
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* w = FindSDL(event.windowID);
    if (w == nullptr) return;
    HWND window = HandleOf(*w);
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // SDL reports a change that has already happened, so the focus moves now, while the
        // messages wait their turn in the queue.
        s_focus = window;
        Win32_PostMessage(window, WM_ACTIVATEAPP, 1, 0);
        Win32_PostMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
        Win32_PostMessage(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Cleared just when this window still holds it: if another window's gain arrived first,
        // the new focus must survive this late loss.
        if (s_focus == window) s_focus = nullptr;
        Win32_PostMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
        Win32_PostMessage(window, WM_ACTIVATEAPP, 0, 0);
        Win32_PostMessage(window, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!ClosePending(window)) Win32_PostMessage(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Keeps the corner and takes the new size, which also corrects a rectangle that
        // Win32_SetWindowPos or Win32_SetFullscreen had assumed.
        w->rect.right = w->rect.left + event.data1;
        w->rect.bottom = w->rect.top + event.data2;
        Win32_PostMessage(window, WM_SIZE, SIZE_RESTORED,
                          Win32_MakeLParam(static_cast<uint32_t>(event.data1), static_cast<uint32_t>(event.data2)));
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // Takes the new corner and keeps the size. No message is posted for a move.
        int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        w->rect = {event.data1, event.data2, event.data1 + width, event.data2 + height};
        break;
    }
    default:
        break;
    }
}

// Returns 0 for buttons without a message of their own, such as the side buttons; the caller then
// posts nothing.
UINT ButtonMessage(uint8_t button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

int32_t ButtonKey(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
    }
}

// Gets the events that Win32_TranslateSDLEvent has no case for; with no listener set they are
// dropped.
void (*s_eventListener)(const SDL_Event&) = nullptr;

} // namespace

int32_t Win32_SystemCursorShape(int32_t id) {
    switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW; // arrow, and the nearest to the up arrow and help
    }
}

void Win32_SetSDLEventListener(void (*listener)(const SDL_Event& event)) { s_eventListener = listener; }

// ---------------------------------------------------------------- the layer
void Win32_SetHeadless(bool headless) { s_headless = headless; }
bool Win32_IsHeadless() { return s_headless; }

void Win32_SetHeadlessScreen(int32_t width, int32_t height) {
    // Each dimension is checked by itself: a zero or negative one leaves the earlier value in
    // place.
    if (width > 0) s_headlessWidth = width;
    if (height > 0) s_headlessHeight = height;
}

bool Win32_VideoAvailable() {
    // Tested before anything touches SDL, and s_video stays Unknown, so video can still be started
    // once headless mode is turned off.
    if (s_headless) return false;
    if (s_video == Video::Unknown) {
        // Assumed failed until proven otherwise, so that each way out below, the early return
        // included, leaves a state that is not tried again.
        s_video = Video::Failed;
        // Windows drawn by their pixels (the debug windows) go to the display
        // directly. A window surface kept in a GL texture would make its own
        // GL context current behind the graphics device, which keeps its
        // context current across frames: the device would then draw the game
        // into that window's context, leaving both windows black.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // SDL falls back to drivers that show nothing; without a display
            // there is no window, unless such a driver was asked for by name.
            const char* driver = SDL_GetCurrentVideoDriver();
            const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
            bool invisible = driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
            // A driver asked for by name is kept even though it shows nothing; one that SDL fell
            // back to by itself is stopped again.
            if (invisible && (wanted == nullptr || SDL_strcasecmp(wanted, driver) != 0)) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return false;
            }
            s_video = Video::Started;
            // The lock keys may already be on at start. Without this seed their toggle would read
            // off, and the next press would turn it the wrong way round.
            SDL_Keymod mod = SDL_GetModState();
            s_keyToggle[VK_NUMLOCK] = (mod & KMOD_NUM) ? 1 : 0;
            s_keyToggle[VK_CAPITAL] = (mod & KMOD_CAPS) ? 1 : 0;
        }
    }
    return s_video == Video::Started;
}

void Win32_Shutdown() {
    while (!s_windows.empty()) Win32_DestroyWindow(HandleOf(s_windows.back()));
    // Comes after the windows are gone, because their WM_DESTROY handlers run during that loop and
    // may still post messages.
    s_queue.clear();
    s_classes.clear();
    for (CursorRecord& c : s_cursors)
        if (c.sdl != nullptr) SDL_FreeCursor(c.sdl);
    s_cursors.clear();
    s_cursor = nullptr;
    s_cursorPos = {0, 0};
    s_focus = nullptr;
    std::memset(s_keyDown, 0, sizeof(s_keyDown));
    std::memset(s_keySynced, 0, sizeof(s_keySynced));
    std::memset(s_keyToggle, 0, sizeof(s_keyToggle));
    // The video subsystem stops after the windows and cursors made through it have been released.
    if (s_video == Video::Started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_video = Video::Unknown;
    s_ownClipboard.clear();
}

// ---------------------------------------------------------------- the clipboard
bool Win32_HasClipboardText() {
    // Tests s_video rather than calling Win32_VideoAvailable, so a clipboard query does not start
    // video.
    if (s_video != Video::Started) return !s_ownClipboard.empty();
    return SDL_HasClipboardText() == SDL_TRUE;
}

std::string Win32_GetClipboardText() {
    if (s_video != Video::Started) return s_ownClipboard;
    // SDL allocates the text, so it is copied into a string and then released with SDL_free, not
    // with delete or free.
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

bool Win32_SetClipboardText(const char* text) {
    if (text == nullptr) text = "";
    if (s_video != Video::Started) {
        s_ownClipboard = text;
        return true;
    }
    return SDL_SetClipboardText(text) == 0;
}

// ---------------------------------------------------------------- classes and windows
uint16_t Win32_RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0)
        return 0;
    // A name can be registered once; a second attempt fails with 0 and leaves the first class as
    // it was.
    if (FindClass(windowClass->lpszClassName) != nullptr) return 0;
    s_classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hCursor, windowClass->style});
    // Non-zero tells the caller that registration worked: the first class gives 0xC001. It is not
    // an identity, because windows find their class by name.
    return static_cast<uint16_t>(0xC000 + s_classes.size());
}

bool Win32_UnregisterClass(const char* className) {
    for (size_t i = 0; i < s_classes.size(); ++i) {
        if (className != nullptr && s_classes[i].name == className) {
            s_classes.erase(s_classes.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// The rectangle stays as it is because outer and client rectangles are the same in this layer;
// adding a frame here would make windows too large.
bool Win32_AdjustWindowRectEx(RECT* rect, uint32_t, bool, uint32_t) { return rect != nullptr; }

int32_t Win32_GetSystemMetrics(int32_t index) {
    // Other metrics answer 0, which is also the answer when SDL cannot read the desktop mode of
    // its first display.
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    if (Win32_VideoAvailable()) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return index == SM_CXSCREEN ? mode.w : mode.h;
        return 0;
    }
    return index == SM_CXSCREEN ? s_headlessWidth : s_headlessHeight;
}

HWND Win32_CreateWindowEx(uint32_t exStyle, const char* className, const char* caption, uint32_t style,
                          int32_t x, int32_t y, int32_t width, int32_t height) {
    const ClassRecord* windowClass = FindClass(className);
    if (windowClass == nullptr || width < 0 || height < 0) return nullptr;
    WindowRecord w{};
    // The number is used up even if creation fails further down, so ids may have gaps.
    w.id = s_nextWindowId++;
    w.proc = windowClass->proc;
    w.classStyle = windowClass->style;
    w.style = style;
    w.exStyle = exStyle;
    w.rect = {x, y, x + width, y + height};
    w.caption = caption != nullptr ? caption : "";
    w.visible = (style & WS_VISIBLE) != 0;
    // Outside headless mode a window needs real video: if it cannot start, creation fails instead
    // of falling back to a record without an SDL window.
    if (!s_headless) {
        if (!Win32_VideoAvailable()) return nullptr;
        uint32_t flags = w.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
        if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        // A window a GL device can draw into when the system has GL, with
        // the alpha, depth and stencil bits of the device's back buffer so
        // that it is drawn in the window itself where it can be; a plain one
        // otherwise.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // First of up to three attempts: OpenGL with the buffer sizes above, OpenGL with SDL's
        // defaults, then no OpenGL at all.
        w.sdl = SDL_CreateWindow(w.caption.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
        if (w.sdl == nullptr) {
            // The sizes asked for above would otherwise apply to the second attempt as well and
            // could make it fail the same way.
            SDL_GL_ResetAttributes();
            w.sdl = SDL_CreateWindow(w.caption.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
        }
        if (w.sdl == nullptr) w.sdl = SDL_CreateWindow(w.caption.c_str(), x, y, width, height, flags);
        if (w.sdl == nullptr) return nullptr;
    }
    s_windows.push_back(w);
    return HandleOf(s_windows.back());
}

bool Win32_DestroyWindow(HWND window) {
    if (Find(window) == nullptr) return false;
    // The focus goes first, but the record stays until WM_DESTROY has been handled, so the
    // procedure can still use its handle.
    if (s_focus == window) s_focus = nullptr;
    Win32_SendMessage(window, WM_DESTROY, 0, 0);
    // Searches again by handle, because the procedure may have created or destroyed windows and so
    // shifted the records.
    for (size_t i = 0; i < s_windows.size(); ++i) {
        if (HandleOf(s_windows[i]) == window) {
            // Messages still queued for this window stay there; at dispatch the lookup fails and
            // Win32_SendMessage returns 0 for them.
            if (s_windows[i].sdl != nullptr) SDL_DestroyWindow(s_windows[i].sdl);
            s_windows.erase(s_windows.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return true;
}

bool Win32_IsWindow(HWND window) { return Find(window) != nullptr; }

bool Win32_ShowWindow(HWND window, int32_t command) {
    WindowRecord* w = Find(window);
    if (w == nullptr) return false;
    // The result is the earlier visibility, not success, so false is the normal answer when a
    // hidden window is shown.
    bool wasVisible = w->visible;
    bool show = command != SW_HIDE;
    w->visible = show;
    if (w->sdl != nullptr) {
        if (show) {
            // Focus messages for a real window are not sent here; they come later from SDL's own
            // focus events.
            SDL_ShowWindow(w->sdl);
            SDL_RaiseWindow(w->sdl);
        } else {
            SDL_HideWindow(w->sdl);
        }
    } else if (show) {
        // Without a window manager, showing a window gives it the focus.
        Activate(window);
    } else {
        Deactivate(window);
    }
    return wasVisible;
}

bool Win32_IsWindowVisible(HWND window) {
    WindowRecord* w = Find(window);
    return w != nullptr && w->visible;
}

namespace {

// On a display server without a window manager nobody answers the request
// for full screen: the window keeps its size while SDL takes it for the
// screen's. The window is then moved over the screen here.
void CoverScreenWithoutWindowManager(SDL_Window* sdl, const SDL_Rect& bounds) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the structure, so it has to be set
    // before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    // With True the atom is looked up but not created; None means that no client of this display
    // has used it yet, and so no such window manager is running.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager that follows the common hints puts this property, holding one window id, on
    // the root window. Finding it means the full-screen request will be answered, so the window is
    // left alone.
    const bool managed = check != None &&
                         XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         count == 1;
    if (data != nullptr) XFree(data);
    if (managed) return;
    XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
    XRaiseWindow(display, info.info.x11.window);
    // Xlib buffers requests; the flush sends the move and raise now instead of at some later call.
    XFlush(display);
}

} // namespace

bool Win32_SetFullscreen(HWND window, bool fullScreen) {
    WindowRecord* w = Find(window);
    if (w == nullptr) return false;
    // Besides saving work, this protects the saved rectangle: entering twice would store the
    // screen's rectangle as the one to go back to.
    if (w->fullScreen == fullScreen) return true;
    RECT screen{0, 0, s_headlessWidth, s_headlessHeight};
    if (w->sdl != nullptr) {
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(w->sdl);
        // The bounds are read before anything changes, so a failure here leaves window and record
        // as they were. An unknown display counts as the first.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
        if (SDL_SetWindowFullscreen(w->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        if (fullScreen) CoverScreenWithoutWindowManager(w->sdl, bounds);
        screen = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    }
    // The size events that follow correct the rectangle should the system differ.
    if (fullScreen) w->windowed = w->rect;
    // A window at (100, 50) of 800 by 600 saves {100, 50, 900, 650}, takes {0, 0, 1920, 1080} on
    // such a screen, and gets the saved rectangle back on leaving.
    w->rect = fullScreen ? screen : w->windowed;
    w->fullScreen = fullScreen;
    return true;
}

bool Win32_IsFullscreen(HWND window) {
    WindowRecord* w = Find(window);
    return w != nullptr && w->fullScreen;
}

bool Win32_SetWindowText(HWND window, const char* text) {
    WindowRecord* w = Find(window);
    if (w == nullptr) return false;
    w->caption = text != nullptr ? text : "";
    if (w->sdl != nullptr) SDL_SetWindowTitle(w->sdl, w->caption.c_str());
    return true;
}

std::string Win32_GetWindowText(HWND window) {
    WindowRecord* w = Find(window);
    return w != nullptr ? w->caption : std::string();
}

bool Win32_GetClientRect(HWND window, RECT* rect) {
    WindowRecord* w = Find(window);
    // The client rectangle starts at 0, 0 whatever the window's position, so right and bottom are
    // its width and height; Win32_GetWindowRect gives the screen position.
    if (w == nullptr || rect == nullptr) return false;
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return true;
}

bool Win32_GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* w = Find(window);
    if (w == nullptr || rect == nullptr) return false;
    *rect = w->rect;
    return true;
}

bool Win32_SetWindowPos(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) {
    WindowRecord* w = Find(window);
    if (w == nullptr || width < 0 || height < 0) return false;
    // Updated at once, so the rectangle queries answer with the new values before SDL's size and
    // move events have been drained.
    w->rect = {x, y, x + width, y + height};
    if (w->sdl != nullptr) {
        SDL_SetWindowSize(w->sdl, width, height);
        SDL_SetWindowPosition(w->sdl, x, y);
    }
    return true;
}

uint32_t Win32_SetWindowLong(HWND window, int32_t index, uint32_t value) {
    WindowRecord* w = Find(window);
    // The style is the one value supported. A result of 0 may mean an unknown window, another
    // index or an old style of 0.
    if (w == nullptr || index != GWL_STYLE) return 0;
    uint32_t old = w->style;
    w->style = value;
    if (w->sdl != nullptr) {
        SDL_SetWindowBordered(w->sdl, (value & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(w->sdl, (value & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        // Has to run before visible is set below, or the test would find the window already
        // visible and SDL would not be told to show it.
        if ((value & WS_VISIBLE) && !w->visible) Win32_ShowWindow(window, SW_SHOW);
    }
    if (value & WS_VISIBLE) w->visible = true;
    return old;
}

uint32_t Win32_GetWindowLong(HWND window, int32_t index) {
    WindowRecord* w = Find(window);
    return w != nullptr && index == GWL_STYLE ? w->style : 0;
}

bool Win32_ClientToScreen(HWND window, POINT* point) {
    WindowRecord* w = Find(window);
    if (w == nullptr || point == nullptr) return false;
    int32_t left = w->rect.left, top = w->rect.top;
    // Asks SDL for the live position, since the record changes when move events are drained; the
    // record's corner serves headless windows.
    if (w->sdl != nullptr) SDL_GetWindowPosition(w->sdl, &left, &top);
    point->x += left;
    point->y += top;
    return true;
}

HWND Win32_GetForegroundWindow() { return s_focus; }

SDL_Window* Win32_GetSDLWindow(HWND window) {
    WindowRecord* w = Find(window);
    return w != nullptr ? w->sdl : nullptr;
}

// ---------------------------------------------------------------- messages
bool Win32_PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and marks a message for the whole program, such as WM_QUIT; a
    // handle that names no window is refused.
    if (window != nullptr && Find(window) == nullptr) return false;
    MSG msg{window, message, wParam, lParam, TickMilliseconds(), {0, 0}, 0};
    Win32_GetCursorPos(&msg.pt);
    s_queue.push_back(msg);
    return true;
}

void Win32_PostQuitMessage(int32_t exitCode) {
    // Goes through 32 unsigned bits, so exit code -1 is carried as 0xFFFFFFFF and not
    // sign-extended to 64 bits. It queues behind the messages already waiting.
    Win32_PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<uint32_t>(exitCode)), 0);
}

bool Win32_PeekMessage(MSG* msg, bool remove) {
    // Events come whenever any part of SDL runs: the joystick's start alone
    // takes over Ctrl-C and SIGTERM, which then arrive as a quit event.
    if (VideoStarted() || SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        // Drains the pending SDL events before looking at the queue, so input that has arrived is
        // already counted in the answer.
        SDL_Event event;
        while (SDL_PollEvent(&event)) Win32_TranslateSDLEvent(event);
    }
    if (s_queue.empty()) return false;
    // True means that a message was there, WM_QUIT included, so the caller's loop has to look for
    // that one itself.
    if (msg != nullptr) *msg = s_queue.front();
    if (remove) {
        // Key state moves when its message is removed; a mere peek leaves both untouched. It must
        // happen before the pop, which destroys the message being read.
        SyncKey(s_queue.front());
        s_queue.pop_front();
    }
    return true;
}

bool Win32_TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return false;
    MSG out = *msg;
    // The character must not carry the key, or taking it off the queue would count as a release in
    // SyncKey and clear the key's state.
    out.key = 0;
    if (msg->message == WM_KEYDOWN) {
        // These keys have codes equal to their control characters (8, 9, 13 and 27), so wParam is
        // passed on unchanged. Printable characters arrive through SDL's text input instead, and
        // translating them here would double them.
        switch (msg->wParam) {
        case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE:
            out.message = WM_CHAR;
            s_queue.push_front(out);
            return true;
        default:
            return false;
        }
    }
    // Alt+Enter becomes a system character. It keeps the lParam, whose Alt bit the default
    // procedure tests.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_RETURN && (msg->lParam & KEY_LPARAM_ALT)) {
        out.message = WM_SYSCHAR;
        out.wParam = 13;
        s_queue.push_front(out);
        return true;
    }
    return false;
}

LRESULT Win32_DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    return Win32_SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT Win32_SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = Find(window);
    // The window may have been destroyed while its message was queued; the message is then dropped
    // with result 0.
    if (w == nullptr) return 0;
    // Copied out first, because the procedure may create or destroy windows and leave the record
    // pointer stale.
    WNDPROC proc = w->proc;
    return proc != nullptr ? proc(window, message, wParam, lParam) : Win32_DefWindowProc(window, message, wParam, lParam);
}

LRESULT Win32_DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Win32_DestroyWindow(window);
        return 0;
    case WM_SYSCHAR:
        // Continues the Alt+Enter path: SC_KEYMENU goes back through the window's own procedure
        // with the character, 13 for Enter, in lParam.
        if (lParam & KEY_LPARAM_ALT) Win32_SendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // Masking lets 0xF063 count as SC_CLOSE. WM_CLOSE is sent to the window's procedure, not
        // handled here, so the program can still refuse to close.
        if ((wParam & 0xFFF0) == SC_CLOSE) Win32_SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

int32_t Win32_QueuedMessageCount() { return static_cast<int32_t>(s_queue.size()); }

void Win32_TranslateSDLEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION: {
        WindowRecord* w = FindSDL(event.motion.windowID);
        if (w == nullptr) break;
        HWND window = HandleOf(*w);
        int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        // The cursor is offered to the window just for positions inside it. WM_MOUSEMOVE is posted
        // either way; a position of -5 travels as 0xFFFB in its word.
        if (event.motion.x >= 0 && event.motion.y >= 0 && event.motion.x < width && event.motion.y < height)
            Win32_PostMessage(window, WM_SETCURSOR, reinterpret_cast<uintptr_t>(window),
                              Win32_MakeLParam(static_cast<uint32_t>(HTCLIENT), WM_MOUSEMOVE));
        Win32_PostMessage(window, WM_MOUSEMOVE, 0,
                          Win32_MakeLParam(static_cast<uint32_t>(event.motion.x), static_cast<uint32_t>(event.motion.y)));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The button state moves before the checks below, so Win32_GetAsyncKeyState sees the press
        // even when no window takes the message.
        if (int32_t vk = ButtonKey(event.button.button)) Win32_SetKeyDown(vk, down);
        WindowRecord* w = FindSDL(event.button.windowID);
        UINT message = ButtonMessage(event.button.button, down);
        if (w == nullptr || message == 0) break;
        // Each second press is a double click, for the windows whose class asks for them.
        if (message == WM_LBUTTONDOWN && event.button.clicks % 2 == 0 && (w->classStyle & CS_DBLCLKS) != 0)
            message = WM_LBUTTONDBLCLK;
        Win32_PostMessage(HandleOf(*w), message, 0,
                          Win32_MakeLParam(static_cast<uint32_t>(event.button.x), static_cast<uint32_t>(event.button.y)));
        break;
    }
    case SDL_MOUSEWHEEL: {
        WindowRecord* w = FindSDL(event.wheel.windowID);
        // Undoes the reversed scroll direction of some systems, so a positive value has the same
        // meaning everywhere.
        int32_t y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (w == nullptr || y == 0) break;
        POINT at;
        Win32_GetCursorPos(&at);
        // Narrowed to 16 bits so that the sign stays inside the high word: one notch back is -120,
        // or 0xFF88, and wParam becomes 0xFF880000.
        uint32_t delta = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y * WHEEL_DELTA)));
        Win32_PostMessage(HandleOf(*w), WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16,
                          Win32_MakeLParam(static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y)));
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // An interrupt or the session ending: close the first window, as the
        // close box would; without a window the run ends as a quit would.
        if (!s_windows.empty()) {
            HWND window = HandleOf(s_windows.front());
            if (!ClosePending(window)) Win32_PostMessage(window, WM_CLOSE, 0, 0);
        } else {
            Win32_PostQuitMessage(0);
        }
        break;
    default:
        if (s_eventListener != nullptr) s_eventListener(event);
        break;
    }
}

// ---------------------------------------------------------------- keys
int16_t Win32_GetKeyState(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    // Bit 15 is held and bit 0 is toggled. A held key makes the result negative: Caps Lock held
    // and on gives 0x8001, or -32767, so test for less than zero.
    uint16_t state = (s_keySynced[virtualKey] ? 0x8000u : 0u) | (s_keyToggle[virtualKey] ? 1u : 0u);
    return static_cast<int16_t>(state);
}

int16_t Win32_GetAsyncKeyState(int32_t virtualKey) {
    // Reads the live table, which runs ahead of Win32_GetKeyState while key messages are still
    // waiting. The toggle bit is not reported.
    return static_cast<int16_t>(KeyIsDown(virtualKey) ? 0x8000u : 0u);
}

void Win32_SetKeyDown(int32_t virtualKey, bool down) {
    // Holds the range check that SetKey relies on; codes outside the table are ignored.
    if (virtualKey >= 0 && virtualKey <= 255) SetKey(s_keyDown, virtualKey, down);
}

uint32_t Win32_ScanCodeOf(int32_t virtualKey, bool* extended) {
    if (extended != nullptr) *extended = false;
    // The table has sided modifiers alone, so a generic one is looked up as its left key.
    int32_t vk = virtualKey == VK_SHIFT ? VK_LSHIFT
               : virtualKey == VK_CONTROL ? VK_LCONTROL
               : virtualKey == VK_MENU ? VK_LMENU
                                      : virtualKey;
    for (const KeyRow& row : kKeys) {
        if (row.vk == vk) {
            if (extended != nullptr) *extended = row.extended;
            return row.scan;
        }
    }
    // No row means scan code 0, which a caller can tell from a real one because the table has no
    // 0.
    return 0;
}

void Win32_KeybdEvent(int32_t virtualKey, uint32_t scanCode, uint32_t flags) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    bool down = (flags & KEYEVENTF_KEYUP) == 0;
    bool extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
    // A generic modifier stands for its left key unless the scan code or the
    // extended flag names the right one.
    int32_t sided = virtualKey;
    if (virtualKey == VK_SHIFT) sided = scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    else if (virtualKey == VK_CONTROL) sided = extended ? VK_RCONTROL : VK_LCONTROL;
    else if (virtualKey == VK_MENU) sided = extended ? VK_RMENU : VK_LMENU;
    bool rowExtended = false;
    // A scan code from the caller wins, and the extended flag is then the caller's as well. With 0
    // both come from the table: VK_LEFT gives 0x4B, extended, and so an lParam of 0x014B0001 on a
    // first press.
    uint32_t scan = scanCode != 0 ? scanCode : Win32_ScanCodeOf(sided, &rowExtended);
    // Read before the state moves, so a second press without a release in between looks like
    // auto-repeat.
    bool wasDown = KeyIsDown(sided);
    Win32_SetKeyDown(sided, down);
    PostKey(s_focus, sided, scan, extended || rowExtended, down, wasDown);
}

// ---------------------------------------------------------------- cursors
HCURSOR Win32_LoadCursor(int32_t id) {
    if (!KnownCursor(id)) return nullptr;
    // One record per shape: loading an id twice gives the same handle, so handles can be compared
    // and the SDL cursor is made once.
    for (size_t i = 0; i < s_cursors.size(); ++i)
        if (s_cursors[i].id == id) return reinterpret_cast<HCURSOR>(i + 1);
    s_cursors.push_back({id, nullptr});
    return reinterpret_cast<HCURSOR>(s_cursors.size());
}

HCURSOR Win32_SetCursor(HCURSOR cursor) {
    HCURSOR old = s_cursor;
    // A handle that names no cursor is stored as null and hides the pointer. The earlier handle is
    // returned so that the caller can restore it.
    s_cursor = CursorOf(cursor) != nullptr ? cursor : nullptr;
    ApplyCursor();
    return old;
}

HCURSOR Win32_GetCursor() { return s_cursor; }

int32_t Win32_CursorId(HCURSOR cursor) {
    CursorRecord* record = CursorOf(cursor);
    return record != nullptr ? record->id : 0;
}

bool Win32_GetCursorPos(POINT* point) {
    if (point == nullptr) return false;
    // With video running, the real pointer position is asked for each time; otherwise the answer
    // is the last position given to Win32_SetCursorPos.
    if (VideoStarted()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        *point = {x, y};
    } else {
        *point = s_cursorPos;
    }
    return true;
}

bool Win32_SetCursorPos(int32_t x, int32_t y) {
    // Stored even with video running, so the position is at hand if the pointer is asked for
    // without video.
    s_cursorPos = {x, y};
    if (VideoStarted()) return SDL_WarpMouseGlobal(x, y) == 0;
    return true;
}

// ---------------------------------------------------------------- message boxes
void Win32_MessageBox(const char* text, const char* caption) {
    const char* body = text != nullptr ? text : "";
    const char* title = caption != nullptr ? caption : "";
    // A box that cannot be shown falls through to standard error, so the text is not lost. SDL's
    // box blocks until it is dismissed.
    if (Win32_VideoAvailable() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, body, nullptr) == 0)
        return;
    std::fprintf(stderr, "%s\n%s\n", title, body);
    std::fflush(stderr);
}
