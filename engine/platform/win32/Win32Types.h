// The windowing types, message numbers and key codes the engine's window
// side is written against, numbered as the desktop system numbers them, so
// the window procedure and the record files keep their meaning.
#pragma once

#include <cstdint>

// Declared but not defined here, so the two handle kinds are distinct pointer types that cannot be
// mixed up. The pointer value holds a number and must not be dereferenced.
struct Win32WindowHandle;
struct Win32CursorHandle;
// Handles are ids, never addresses: a stale handle stays harmless.
using HWND = Win32WindowHandle*;
using HCURSOR = Win32CursorHandle*;
using UINT = uint32_t;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
    int32_t x;
    int32_t y;
};
// Right and bottom lie one past the last pixel: a window at x 100 with width 800 has left 100 and
// right 900, so width is right minus left.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Wraps to 0 after 4,294,967,296 ms, about 49.7 days, so compare two times by their unsigned
    // difference.
    uint32_t time; // milliseconds of the system tick
    POINT pt;      // cursor position on the screen when posted
    int32_t key;   // key messages from the keyboard: the left or right key meant; else 0
};

// Both word helpers return the bits unsigned. A field that can be negative, such as a mouse
// coordinate or a wheel delta, must be cast to int16_t by the reader: 0xFFFB reads as 65531 here
// but means -5.
constexpr uint32_t Win32_LowWord(uint64_t v) { return static_cast<uint32_t>(v & 0xFFFFu); }
constexpr uint32_t Win32_HighWord(uint64_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFFu); }
// Packs two 16-bit fields and drops higher bits of either. A size of 800 by 600 gives 600 * 65536
// + 800 = 39322400; the result is never negative, because the packing is done in 32 unsigned bits
// before widening.
constexpr LPARAM Win32_MakeLParam(uint32_t low, uint32_t high) {
    return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}

// ---------------------------------------------------------------- messages
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// wParam holds one UTF-16 unit, so a character above U+FFFF arrives as two messages, high
// surrogate first.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// Takes the place of the second WM_LBUTTONDOWN in windows whose class has CS_DBLCLKS; such a
// window does not get both for one press.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
// The high word of wParam is the signed delta, and lParam is a screen position, unlike the client
// positions of the other mouse messages.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_SIZING = 0x0214;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
// The low four bits of a WM_SYSCOMMAND wParam are not part of the command, so mask with 0xFFF0
// before comparing.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr LPARAM HTCLIENT = 1;
constexpr int32_t WHEEL_DELTA = 120;

// Bits of a key message's lParam.
constexpr LPARAM KEY_LPARAM_EXTENDED = 1 << 24;
constexpr LPARAM KEY_LPARAM_ALT = 1 << 29;
constexpr LPARAM KEY_LPARAM_PREVIOUS = 1 << 30;
// Shifted as unsigned and then widened, so bit 31 is set without spreading into the upper half of
// the 64-bit LPARAM.
constexpr LPARAM KEY_LPARAM_UP = static_cast<LPARAM>(1u << 31);

// ---------------------------------------------------------------- styles
constexpr uint32_t WS_OVERLAPPED = 0x00000000u;
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
// Comes to 0x00CF0000. WS_OVERLAPPED is zero, so it cannot be tested for with a bitwise and.
constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t CS_VREDRAW = 0x0001u;
constexpr uint32_t CS_HREDRAW = 0x0002u;
constexpr uint32_t CS_DBLCLKS = 0x0008u;
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t COLOR_WINDOW = 5;

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOW = 5;

constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;

// ---------------------------------------------------------------- cursors
constexpr int32_t IDC_ARROW = 32512;
constexpr int32_t IDC_IBEAM = 32513;
constexpr int32_t IDC_WAIT = 32514;
constexpr int32_t IDC_CROSS = 32515;
constexpr int32_t IDC_UPARROW = 32516;
constexpr int32_t IDC_SIZENWSE = 32642;
constexpr int32_t IDC_SIZENESW = 32643;
constexpr int32_t IDC_SIZEWE = 32644;
constexpr int32_t IDC_SIZENS = 32645;
constexpr int32_t IDC_SIZEALL = 32646;
constexpr int32_t IDC_NO = 32648;
constexpr int32_t IDC_HAND = 32649;
constexpr int32_t IDC_APPSTARTING = 32650;
constexpr int32_t IDC_HELP = 32651;

// ---------------------------------------------------------------- virtual keys
enum VirtualKey : int32_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    // The side-neutral modifier codes are what key messages carry in wParam; the left and right
    // codes further down are what the keyboard tables track.
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    // The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n.
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    // F1 to F12 are VK_F1 + 0 to VK_F1 + 11, ending at 0x7B, and VK_F13 follows directly.
    VK_F1 = 0x70,
    VK_F13 = 0x7C,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    // Each right modifier is its left code plus one, and the key-state code relies on that when it
    // combines both sides.
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001u;
constexpr uint32_t KEYEVENTF_KEYUP = 0x0002u;

// ---------------------------------------------------------------- joysticks
using MMRESULT = uint32_t;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;
constexpr uint32_t JOYSTICKID1 = 0;
constexpr uint32_t JOYSTICKID2 = 1;

constexpr uint32_t JOY_RETURNX = 0x01u;
constexpr uint32_t JOY_RETURNY = 0x02u;
constexpr uint32_t JOY_RETURNZ = 0x04u;
constexpr uint32_t JOY_RETURNR = 0x08u;
constexpr uint32_t JOY_RETURNU = 0x10u;
constexpr uint32_t JOY_RETURNV = 0x20u;
constexpr uint32_t JOY_RETURNPOV = 0x40u;
constexpr uint32_t JOY_RETURNBUTTONS = 0x80u;
constexpr uint32_t JOY_RETURNALL = 0xFFu;
// Lies outside the range of real directions, which stay below 36,000 hundredths of a degree; 0
// means up, not centred.
constexpr uint32_t JOY_POVCENTERED = 0xFFFFu;

constexpr uint32_t JOYCAPS_HASZ = 0x01u;
constexpr uint32_t JOYCAPS_HASR = 0x02u;
constexpr uint32_t JOYCAPS_HASU = 0x04u;
constexpr uint32_t JOYCAPS_HASV = 0x08u;
constexpr uint32_t JOYCAPS_HASPOV = 0x10u;
constexpr uint32_t JOYCAPS_POV4DIR = 0x20u;

// The caller sets dwFlags before the query; fields whose flag is absent keep whatever they held,
// so they must not be read as fresh values.
struct JOYINFOEX {
    uint32_t dwSize;
    uint32_t dwFlags; // JOY_RETURN*: the fields to fill
    uint32_t dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos; // 0 .. 65,535
    uint32_t dwButtons;      // bit n: button n + 1 down
    uint32_t dwButtonNumber; // buttons down
    uint32_t dwPOV;          // hundredths of degrees clockwise from up, JOY_POVCENTERED
    uint32_t dwReserved1, dwReserved2;
};

// Counts the terminator, which leaves 31 bytes for the name.
constexpr int32_t MAXPNAMELEN = 32;
struct JOYCAPS {
    char szPname[MAXPNAMELEN]; // product name, NUL-terminated
    uint32_t wNumButtons;
    uint32_t wNumAxes;
    uint32_t wMaxAxes;
    uint32_t wMaxButtons;
    uint32_t wCaps; // JOYCAPS_*
};
