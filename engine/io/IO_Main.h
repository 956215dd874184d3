// Keyboard and mouse input, kept twice: the window procedure writes the
// pending copy as messages arrive, and once per step IO_Update clears the
// per-step marks of the game-side copy and takes the pending copy over, so
// every phase of a step sees one state. The same update plays a step back
// from a file, or records it. Also the virtual keys: rectangles laid out in
// "options.ini" that act as keys or mouse buttons.
#pragma once

#include <cstdint>

class IBuffer;
class IniFile;

constexpr int32_t IO_KEY_COUNT = 256;
constexpr int32_t IO_MOUSE_DEVICES = 5;
constexpr int32_t IO_MOUSE_BUTTONS = 3; // left, right, middle
constexpr int32_t IO_TEXT_UNITS = 1025; // with the terminator
constexpr int32_t IO_TEXT_MAX = 1024;
constexpr int32_t IO_RECORD_FRAME_SIZE = 2939;
constexpr int32_t IO_VIRTUAL_BUTTON_COUNT = 128;
constexpr int32_t IO_VIRTUAL_BUTTON_SAVE_MARKER = 851;

// The game-side copy.
struct InputState {
    uint16_t lastChar;                // keyboard_lastchar
    uint16_t text[IO_TEXT_UNITS];     // keyboard_string, UTF-16, NUL-terminated
    int32_t textLength;
    int32_t lastKey;                  // keyboard_lastkey
    int32_t currentKey;               // keyboard_key
    uint8_t held[IO_KEY_COUNT];
    uint8_t released[IO_KEY_COUNT];   // went up in this step
    uint8_t pressed[IO_KEY_COUNT];    // went down in this step
    int32_t lastButton[IO_MOUSE_DEVICES];
    int32_t currentButton[IO_MOUSE_DEVICES];
    // device * 3 + button - 1
    uint8_t buttonHeld[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
    uint8_t buttonReleased[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
    uint8_t buttonPressed[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
    uint8_t wheelUp[IO_MOUSE_DEVICES];
    uint8_t wheelDown[IO_MOUSE_DEVICES];
    int32_t cursorX, cursorY;         // the system cursor on the screen, taken at each update
    int32_t mouseX, mouseY;           // device 0 in client pixels
    int32_t keyMap[IO_KEY_COUNT];     // key code -> code recorded
};

// The window-side copy (mouse device 0 only).
struct PendingInput {
    uint16_t lastChar;
    uint16_t text[IO_TEXT_UNITS];
    int32_t textLength;
    int32_t lastKey;
    int32_t currentKey;
    uint8_t held[IO_KEY_COUNT];
    uint8_t pressed[IO_KEY_COUNT];
    uint8_t released[IO_KEY_COUNT];
    // Went down and up again before a step took it: the step sees it held
    // and pressed, the next one released, so a quick tap still counts.
    uint8_t tapped[IO_KEY_COUNT];
    uint8_t buttonHeld[IO_MOUSE_BUTTONS];
    uint8_t buttonPressed[IO_MOUSE_BUTTONS];
    uint8_t buttonReleased[IO_MOUSE_BUTTONS];
    int32_t currentButton;
    int32_t lastButton;
    uint8_t wheelUp, wheelDown;
    int32_t mouseX, mouseY;           // from the last WM_MOUSEMOVE
    uint32_t buttonDownCount;         // every button-down message, for mouse_wait
};

extern InputState g_InputState;
extern PendingInput g_PendingInput;

// What input needs from the modules above it. Drawing the virtual keys and
// the screen image size are required (filled by the runner's wiring); the
// gamepads and the display size are optional, null while their module is
// absent; the window's client size comes with the window.
struct IOHooks {
    void (*pollGamepads)();
    void (*shutdownGamepads)();
    // The set display size; false when none is set.
    bool (*displaySize)(int32_t* width, int32_t* height);
    // The screen image (screen texture) size.
    void (*screenImageSize)(int32_t* width, int32_t* height);
    // The main window's client size, into which touches are reported.
    void (*windowClientSize)(int32_t* width, int32_t* height);
    // Draws untextured triangles in one batch.
    void (*drawTriangles)(const struct IOVertex* vertices, int32_t count);
};
extern IOHooks g_IOHooks;

// ---------------------------------------------------------------- life
// The command line's "-record" / "-playback" with the input file name; read
// by IO_Init. Playback wins when both are given.
void IO_SetRecordPlayback(bool record, bool playback, const char* fileName);
void IO_Init();
void IO_Update();
// At quit: gamepads, the record or playback file, the virtual-key table.
void IO_CloseFiles();
// Steps taken by IO_Update since IO_Init.
int32_t IO_FrameCount();
bool IO_IsRecording();
bool IO_IsPlayingBack();

// ---------------------------------------------------------------- the record frame
// The game-side state in the record order: 2,939 little-endian bytes.
void IO_WriteFrame(uint8_t* frame);
void IO_ReadFrame(const uint8_t* frame);

// ---------------------------------------------------------------- window side
// Called by the window procedure; they write the pending copy only.
void IO_PendingKeyDown(int32_t key, bool repeat);
void IO_PendingKeyUp(int32_t key);
void IO_PendingChar(uint16_t unit);
void IO_PendingMouseMove(int32_t x, int32_t y);
void IO_PendingButtonDown(int32_t button); // 1 .. 3
void IO_PendingButtonUp(int32_t button);
void IO_PendingWheel(bool up);

// ---------------------------------------------------------------- queries and setters
// Keys above 255, buttons outside 1 .. 3 and devices outside 0 .. 4 are
// ignored by the setters and read as not held.
uint16_t IO_GetLastChar();
void IO_SetLastChar(uint16_t c);
// UTF-8 of the typed text, valid until the next call.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
int32_t IO_GetLastKey();
void IO_SetLastKey(int32_t key);
int32_t IO_GetCurrentKey();
void IO_SetCurrentKey(int32_t key);
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_ClearKey(int32_t key);
void IO_ClearKeys();
int32_t IO_GetLastButton(int32_t device);
int32_t IO_GetCurrentButton(int32_t device);
void IO_SetLastButton(int32_t button, int32_t device);
void IO_SetCurrentButton(int32_t button, int32_t device);
bool IO_MouseButtonDown(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
bool IO_MouseWheelUp(int32_t device);
bool IO_MouseWheelDown(int32_t device);
void IO_ClearMouseButton(int32_t button, int32_t device);
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t code);
// Device 0's position in client pixels: the game side, and the window side
// as the last WM_MOUSEMOVE left it.
int32_t IO_GetMouseX();
int32_t IO_GetMouseY();
int32_t IO_GetWindowMouseX();
int32_t IO_GetWindowMouseY();
// The typed text, both copies emptied; keys cleared; device 0's buttons and
// wheel cleared in both copies.
void IO_Clear();

// ---------------------------------------------------------------- virtual keys
struct IOVirtualButton {
    uint16_t flags;  // IO_VB_*; 0: the record is free
    uint16_t index;
    int32_t left, top, right, bottom;
    int32_t width, height;
    int32_t u, v;
    int32_t key;     // 0: none
    int32_t button;  // 1 .. 3, 0: none
};
constexpr uint16_t IO_VB_ACTIVE = 0x0001;
constexpr uint16_t IO_VB_SHOWN = 0x0002;

struct IOTouch {
    int32_t state; // below 0 while down
    int32_t x, y;
};

struct IOVertex {
    float x, y, z;
    uint32_t colour; // 0xAARRGGBB
};

// The table of 128 records, each with its index, and the touch table, both
// cleared, then a layout read before the table existed laid in; IO_Init calls
// it. Freed by IO_CloseFiles.
void IO_InitVirtualButtons();
void IO_FreeVirtualButtons();
// Records and touches by index (null out of range, before IO_Init and after
// IO_CloseFiles).
IOVirtualButton* IO_GetVirtualButton(int32_t index);
IOTouch* IO_GetTouch(int32_t index);
const char* IO_GetVirtualButtonTexture();
// The first free record, or null when all are in use.
IOVirtualButton* IO_AddVirtualButton();
void IO_DeleteVirtualButton(int32_t index);
void IO_DeleteAllVirtualButtons();
// The layout of section "IO_VIRTUAL_BUTTONS"; reads keys through a lookup so
// the INI reader and tests share one path. Read before IO_Init, it is kept
// for the table IO_Init makes.
struct IOIniReader {
    const void* context;
    int32_t (*readInt)(const void* context, const char* section, const char* key, int32_t defaultValue);
    const char* (*readString)(const void* context, const char* section, const char* key, const char* defaultValue);
};
void IO_LoadVirtualButtons(const IOIniReader& reader);
void IO_LoadVirtualButtons(IniFile* ini);
// The key or button code an "options.ini" text names.
int32_t IO_VirtualKeyCode(const char* text);
int32_t IO_VirtualButtonCode(const char* text);
void IO_UpdateVirtualButtons();
void IO_DrawVirtualButtons();
void IO_SaveVirtualButtons(IBuffer* buffer);
bool IO_LoadVirtualButtonsFromSave(IBuffer* buffer);
