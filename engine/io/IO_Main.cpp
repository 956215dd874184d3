/*
 * Input arrives between steps through the IO_Pending functions, which write g_PendingInput;
 * IO_Update then moves it into g_InputState, where most queries read it. IO_Init must run first,
 * since it builds the key map and opens the record or playback file named by IO_SetRecordPlayback.
 * Each update clears the step marks, fills the game side from either the file or the pending copy,
 * and writes the result out when recording. A setter that must outlast the next update writes both
 * copies, because the takeover overwrites the game side.
 */
#include "io/IO_Main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "code/Code_Error.h"
#include "function/Function_UTF8.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "platform/win32/Win32Joystick.h"
#include "platform/win32/Win32Window.h"

InputState g_InputState;
PendingInput g_PendingInput;
// IO_Init leaves the hooks alone, so they can be wired before it runs. The two gamepad hooks are
// tested for null before each call.
IOHooks g_IOHooks;

namespace {

bool s_wantRecord = false;
bool s_wantPlayback = false;
std::string s_fileName;

bool s_recording = false;
bool s_playingBack = false;
// Shared by recording and playback, which are never on together; null when neither is.
std::FILE* s_file = nullptr;
int32_t s_frameCount = 0;
bool s_takenOver = false; // the first takeover copies the game side back first
// Backs the pointer IO_GetKeyboardString returns, which is why that text changes with the next
// call.
std::string s_keyboardString;

bool ValidKey(int32_t key) { return key >= 0 && key < IO_KEY_COUNT; }
bool ValidButton(int32_t button) { return button >= 1 && button <= IO_MOUSE_BUTTONS; }
bool ValidDevice(int32_t device) { return device >= 0 && device < IO_MOUSE_DEVICES; }
// Buttons count from 1 and devices from 0: button 2 of device 1 is 1 * 3 + 2 - 1 = slot 4. Device
// 0 takes slots 0 to 2, matching the pending arrays. Both arguments must have passed ValidButton
// and ValidDevice.
int32_t Slot(int32_t button, int32_t device) { return device * IO_MOUSE_BUTTONS + button - 1; }

void CloseFile() {
    if (s_file != nullptr) std::fclose(s_file);
    s_file = nullptr;
}

// ------------------------------------------------------------ the frame
class FrameWriter {
public:
    explicit FrameWriter(uint8_t* out) : m_out(out) {}
    void Bytes(const void* data, size_t n) {
        std::memcpy(m_out, data, n);
        m_out += n;
    }
    void U16(uint16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Bytes(b, 2);
    }
    void I32(int32_t v) {
        // Unsigned, so the shifts of a negative value are plain bit moves: -2 is stored as FE FF
        // FF FF.
        uint32_t u = static_cast<uint32_t>(v);
        uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
        Bytes(b, 4);
    }

private:
    uint8_t* m_out;
};

// Mirror of FrameWriter, with the same lack of a bounds check: the input must be a whole frame.
class FrameReader {
public:
    explicit FrameReader(const uint8_t* in) : m_in(in) {}
    void Bytes(void* data, size_t n) {
        std::memcpy(data, m_in, n);
        m_in += n;
    }
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(m_in[0] | (m_in[1] << 8));
        m_in += 2;
        return v;
    }
    int32_t I32() {
        // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more moved up
        // 24 bits would not fit a signed int.
        uint32_t u = static_cast<uint32_t>(m_in[0]) | (static_cast<uint32_t>(m_in[1]) << 8) |
                     (static_cast<uint32_t>(m_in[2]) << 16) | (static_cast<uint32_t>(m_in[3]) << 24);
        m_in += 4;
        return static_cast<int32_t>(u);
    }

private:
    const uint8_t* m_in;
};

// Units up to the terminator, at most the text's capacity.
int32_t TextLength(const uint16_t* text) {
    int32_t n = 0;
    while (n < IO_TEXT_MAX && text[n] != 0) ++n;
    return n;
}

// ------------------------------------------------------------ the update
void ClearStepMarks() {
    InputState& s = g_InputState;
    std::memset(s.released, 0, sizeof(s.released));
    std::memset(s.pressed, 0, sizeof(s.pressed));
    std::memset(s.buttonPressed, 0, sizeof(s.buttonPressed));
    std::memset(s.buttonReleased, 0, sizeof(s.buttonReleased));
    std::memset(s.wheelUp, 0, sizeof(s.wheelUp));
    std::memset(s.wheelDown, 0, sizeof(s.wheelDown));
}

// Seeds the pending copy from the game side, so values set there before the first step are not
// overwritten by the first takeover. Pending pressed and released marks are not touched, so those
// from messages that came earlier still count.
void CopyGameSideToPending() {
    InputState& s = g_InputState;
    PendingInput& p = g_PendingInput;
    p.lastChar = s.lastChar;
    std::memcpy(p.text, s.text, sizeof(p.text));
    p.textLength = s.textLength;
    p.mouseX = s.mouseX;
    p.mouseY = s.mouseY;
    std::memcpy(p.held, s.held, sizeof(p.held));
    p.currentKey = s.currentKey;
    p.lastKey = s.lastKey;
    p.currentButton = s.currentButton[0];
    p.lastButton = s.lastButton[0];
    std::memcpy(p.buttonHeld, s.buttonHeld, sizeof(p.buttonHeld));
    p.wheelUp = s.wheelUp[0];
    p.wheelDown = s.wheelDown[0];
}

// Expects ClearStepMarks to have run in the same update, since the pressed and released marks are
// merged into the game side and not copied over it.
void TakePendingOver() {
    if (!s_takenOver) {
        CopyGameSideToPending();
        s_takenOver = true;
    }
    InputState& s = g_InputState;
    PendingInput& p = g_PendingInput;
    // Starts at 0, 0 so the position is defined even if the call does not fill it in.
    POINT cursor{0, 0};
    Win32_GetCursorPos(&cursor);
    s.cursorX = cursor.x;
    s.cursorY = cursor.y;
    s.lastChar = p.lastChar;
    std::memcpy(s.text, p.text, sizeof(s.text));
    s.textLength = p.textLength;
    s.mouseX = p.mouseX;
    s.mouseY = p.mouseY;
    std::memcpy(s.held, p.held, sizeof(s.held));
    s.currentKey = p.currentKey;
    s.lastKey = p.lastKey;
    s.currentButton[0] = p.currentButton;
    s.lastButton[0] = p.lastButton;
    // The size is that of the smaller pending array: three bytes, device 0's slots. The game
    // side's other twelve belong to devices 1 to 4 and must stay.
    std::memcpy(s.buttonHeld, p.buttonHeld, sizeof(p.buttonHeld));
    s.wheelUp[0] = p.wheelUp;
    s.wheelDown[0] = p.wheelDown;
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k) {
        if (p.pressed[k]) s.pressed[k] = 1;
        if (p.released[k]) s.released[k] = 1;
    }
    for (int32_t b = 0; b < IO_MOUSE_BUTTONS; ++b) {
        if (p.buttonPressed[b]) s.buttonPressed[b] = 1;
        if (p.buttonReleased[b]) s.buttonReleased[b] = 1;
    }
    // Marks are emptied once taken, so one press or release is reported in one step.
    std::memset(p.pressed, 0, sizeof(p.pressed));
    std::memset(p.released, 0, sizeof(p.released));
    std::memset(p.buttonPressed, 0, sizeof(p.buttonPressed));
    std::memset(p.buttonReleased, 0, sizeof(p.buttonReleased));
    p.wheelUp = 0;
    p.wheelDown = 0;
    // A tap's release is the next step's.
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k) {
        // Must come after the copy of held and the clearing of released above. For key 65 tapped
        // between steps, this step has already taken held and pressed; now held drops and released
        // is set, so the next step sees 65 go up. Clearing released later would lose that.
        if (!p.tapped[k]) continue;
        p.tapped[k] = 0;
        p.held[k] = 0;
        p.released[k] = 1;
        // Another key may have gone down since, and it stays current.
        if (p.currentKey == k) p.currentKey = 0;
    }
}

// At the end of the file the last frame's held keys and positions remain, with the step marks
// already cleared. Playback stays on, so live input does not take over.
void PlayBackFrame() {
    if (s_file == nullptr) return;
    uint8_t frame[IO_RECORD_FRAME_SIZE];
    // A frame cut short by the end of the file is not taken.
    if (std::fread(frame, 1, sizeof(frame), s_file) == sizeof(frame)) IO_ReadFrame(frame);
}

void RecordFrame() {
    if (s_file == nullptr) return;
    uint8_t frame[IO_RECORD_FRAME_SIZE];
    IO_WriteFrame(frame);
    // The stream is unbuffered and flushed as well, so the steps recorded so far are in the file
    // if the process ends abruptly.
    std::fwrite(frame, 1, sizeof(frame), s_file);
    std::fflush(s_file);
}

void AppendUnit(uint16_t* text, int32_t* length, uint16_t unit) {
    // A full text keeps its newest characters.
    if (*length >= IO_TEXT_MAX) {
        // At 1024 units, units 1 to 1023 move down one place and the oldest is dropped; the new
        // unit goes to index 1023 and the terminator to 1024, the last element.
        std::memmove(text, text + 1, (IO_TEXT_MAX - 1) * sizeof(uint16_t));
        *length = IO_TEXT_MAX - 1;
    }
    text[(*length)++] = unit;
    text[*length] = 0;
}

} // namespace

// ---------------------------------------------------------------- life
void IO_SetRecordPlayback(bool record, bool playback, const char* fileName) {
    s_wantRecord = record;
    s_wantPlayback = playback;
    s_fileName = fileName != nullptr ? fileName : "";
}

void IO_Init() {
    std::memset(&g_InputState, 0, sizeof(g_InputState));
    std::memset(&g_PendingInput, 0, sizeof(g_PendingInput));
    IO_Clear();
    // Identity map. After the memset above, every key would otherwise be recorded as code 0.
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k) g_InputState.keyMap[k] = k;
    s_frameCount = 0;
    s_takenOver = false;
    s_recording = false;
    s_playingBack = false;
    // Closes a file left from an earlier IO_Init before s_file is assigned again.
    CloseFile();
    if ((s_wantRecord || s_wantPlayback) && !s_fileName.empty()) {
        if (s_wantPlayback) {
            s_file = Kernel32_FOpen(s_fileName.c_str(), "rb");
            // If the file cannot be opened the flag stays false and updates use live input.
            s_playingBack = s_file != nullptr;
        } else {
            // An existing file of this name is emptied.
            s_file = Kernel32_FOpen(s_fileName.c_str(), "w+b");
            s_recording = s_file != nullptr;
        }
        // setvbuf has to come before any other operation on the stream.
        if (s_file != nullptr) std::setvbuf(s_file, nullptr, _IONBF, 0);
    }
    IO_InitVirtualButtons();
    g_ErrorHooks.ioClear = IO_Clear;
}

void IO_Update() {
    ++s_frameCount;
    // Comes first on both paths, so marks from the last step are gone even when playback has no
    // frame left to read.
    ClearStepMarks();
    if (s_playingBack) {
        PlayBackFrame();
    } else {
        TakePendingOver();
        if (g_IOHooks.pollGamepads != nullptr) g_IOHooks.pollGamepads();
        IO_UpdateVirtualButtons();
    }
    // Last, so the frame holds the state the step will really see.
    if (s_recording) RecordFrame();
}

void IO_CloseFiles() {
    if (g_IOHooks.shutdownGamepads != nullptr) g_IOHooks.shutdownGamepads();
    Win32_JoystickShutdown();
    CloseFile();
    // With both flags down, a later update would go back to live input and not touch the closed
    // file.
    s_recording = false;
    s_playingBack = false;
    IO_FreeVirtualButtons();
}

int32_t IO_FrameCount() { return s_frameCount; }
bool IO_IsRecording() { return s_recording; }
bool IO_IsPlayingBack() { return s_playingBack; }

// ---------------------------------------------------------------- the record frame
void IO_WriteFrame(uint8_t* frame) {
    const InputState& s = g_InputState;
    FrameWriter w(frame);
    w.U16(s.lastChar);
    // All 1025 units are written, whatever the text's length, to keep the frame size fixed.
    for (uint16_t unit : s.text) w.U16(unit);
    w.I32(s.lastKey);
    w.I32(s.currentKey);
    w.Bytes(s.held, sizeof(s.held));
    w.Bytes(s.released, sizeof(s.released));
    w.Bytes(s.pressed, sizeof(s.pressed));
    for (int32_t b : s.lastButton) w.I32(b);
    for (int32_t b : s.currentButton) w.I32(b);
    w.Bytes(s.buttonHeld, sizeof(s.buttonHeld));
    w.Bytes(s.buttonReleased, sizeof(s.buttonReleased));
    w.Bytes(s.buttonPressed, sizeof(s.buttonPressed));
    w.Bytes(s.wheelUp, sizeof(s.wheelUp));
    w.Bytes(s.wheelDown, sizeof(s.wheelDown));
    w.I32(s.cursorX);
    w.I32(s.cursorY);
    w.I32(s.mouseX);
    w.I32(s.mouseY);
}

void IO_ReadFrame(const uint8_t* frame) {
    InputState& s = g_InputState;
    FrameReader r(frame);
    s.lastChar = r.U16();
    for (uint16_t& unit : s.text) unit = r.U16();
    // A file may hold anything: the text always ends inside its capacity.
    s.text[IO_TEXT_MAX] = 0;
    // The length is not in the frame, so it is counted again from the units.
    s.textLength = TextLength(s.text);
    s.lastKey = r.I32();
    s.currentKey = r.I32();
    r.Bytes(s.held, sizeof(s.held));
    r.Bytes(s.released, sizeof(s.released));
    r.Bytes(s.pressed, sizeof(s.pressed));
    for (int32_t& b : s.lastButton) b = r.I32();
    for (int32_t& b : s.currentButton) b = r.I32();
    r.Bytes(s.buttonHeld, sizeof(s.buttonHeld));
    r.Bytes(s.buttonReleased, sizeof(s.buttonReleased));
    r.Bytes(s.buttonPressed, sizeof(s.buttonPressed));
    r.Bytes(s.wheelUp, sizeof(s.wheelUp));
    r.Bytes(s.wheelDown, sizeof(s.wheelDown));
    s.cursorX = r.I32();
    s.cursorY = r.I32();
    s.mouseX = r.I32();
    s.mouseY = r.I32();
}

// ---------------------------------------------------------------- window side
void IO_PendingKeyDown(int32_t key, bool repeat) {
    // The map is applied here, as the message arrives, so both copies hold mapped codes. An
    // out-of-range key comes back unchanged and is then rejected.
    int32_t code = IO_GetKeyMap(key);
    if (!ValidKey(code)) return;
    PendingInput& p = g_PendingInput;
    p.lastKey = code;
    p.currentKey = code;
    // An auto-repeat is never a new press. If IO_ClearKey dropped a key that is still physically
    // down, its next repeat makes it held again without a pressed mark.
    if (!p.held[code] && !repeat) p.pressed[code] = 1;
    p.held[code] = 1;
    // Down again after a tap the step has not taken: it was released between.
    if (p.tapped[code]) p.released[code] = 1;
    p.tapped[code] = 0;
}

void IO_PendingKeyUp(int32_t key) {
    int32_t code = IO_GetKeyMap(key);
    if (!ValidKey(code)) return;
    PendingInput& p = g_PendingInput;
    // A pressed mark still set means no step has seen this key yet. Dropping held now would hide
    // the tap, so the release is left to TakePendingOver.
    if (p.pressed[code]) {
        p.tapped[code] = 1; // pressed since the last step: it is held for the next one
        return;
    }
    if (p.currentKey == code) p.currentKey = 0;
    p.held[code] = 0;
    p.released[code] = 1;
}

void IO_PendingChar(uint16_t unit) {
    PendingInput& p = g_PendingInput;
    p.lastChar = unit;
    // Backspace removes the last unit, or nothing from an empty text. Other control characters
    // below 32 reach lastChar but not the text.
    if (unit == 8) {
        if (p.textLength > 0) p.text[--p.textLength] = 0;
    } else if (unit >= 32) {
        AppendUnit(p.text, &p.textLength, unit);
    }
}

void IO_PendingMouseMove(int32_t x, int32_t y) {
    g_PendingInput.mouseX = x;
    g_PendingInput.mouseY = y;
}

void IO_PendingButtonDown(int32_t button) {
    if (!ValidButton(button)) return;
    PendingInput& p = g_PendingInput;
    // A second down message while the button is held adds no press.
    if (!p.buttonHeld[button - 1]) p.buttonPressed[button - 1] = 1;
    p.buttonHeld[button - 1] = 1;
    p.currentButton = button;
    p.lastButton = button;
    // Neither the takeover nor IO_Clear resets this, so comparing two readings reveals a press
    // even after its mark was taken.
    ++p.buttonDownCount;
}

void IO_PendingButtonUp(int32_t button) {
    if (!ValidButton(button)) return;
    PendingInput& p = g_PendingInput;
    p.currentButton = 0;
    p.buttonHeld[button - 1] = 0;
    p.buttonPressed[button - 1] = 0;
    p.buttonReleased[button - 1] = 1;
}

void IO_PendingWheel(bool up) {
    if (up) g_PendingInput.wheelUp = 1;
    else g_PendingInput.wheelDown = 1;
}

// ---------------------------------------------------------------- queries and setters
uint16_t IO_GetLastChar() { return g_InputState.lastChar; }

void IO_SetLastChar(uint16_t c) {
    g_InputState.lastChar = c;
    // The pending copy is written too, or the next takeover would bring the old character back.
    g_PendingInput.lastChar = c;
}

const char* IO_GetKeyboardString() {
    const InputState& s = g_InputState;
    // A 16-bit unit needs at most three bytes of UTF-8, so 1024 * 3 + 1 = 3073 bytes fit the
    // longest text and its terminator. The string is cut to the bytes written afterwards.
    s_keyboardString.assign(static_cast<size_t>(IO_TEXT_MAX) * 3 + 1, '\0');
    char* cursor = s_keyboardString.data();
    for (int32_t i = 0; i < IO_TEXT_MAX && s.text[i] != 0; ++i) UTF8_EncodeChar(&cursor, s.text[i]);
    *cursor = 0;
    s_keyboardString.resize(static_cast<size_t>(cursor - s_keyboardString.data()));
    return s_keyboardString.c_str();
}

// Null or empty text clears the string; anything past 1024 units is dropped. Both copies are set
// so that later typing continues from this text.
void IO_SetKeyboardString(const char* text) {
    InputState& s = g_InputState;
    int32_t n = 0;
    if (text != nullptr) {
        const char* cursor = text;
        while (n < IO_TEXT_MAX && *cursor != 0) s.text[n++] = UTF8_DecodeChar(&cursor);
    }
    s.text[n] = 0;
    s.textLength = n;
    std::memcpy(g_PendingInput.text, s.text, sizeof(s.text));
    g_PendingInput.textLength = n;
}

int32_t IO_GetLastKey() { return g_InputState.lastKey; }

void IO_SetLastKey(int32_t key) {
    if (!ValidKey(key)) return;
    g_InputState.lastKey = key;
    g_PendingInput.lastKey = key;
    // The next takeover then reports no current key, unless a key goes down first.
    g_PendingInput.currentKey = 0;
}

int32_t IO_GetCurrentKey() { return g_InputState.currentKey; }

// Writes the game side alone, so the value lasts until the next takeover or played-back frame
// replaces it.
void IO_SetCurrentKey(int32_t key) {
    if (ValidKey(key)) g_InputState.currentKey = key;
}

bool IO_KeyDown(int32_t key) { return ValidKey(key) && g_InputState.held[key] != 0; }
bool IO_KeyPressed(int32_t key) { return ValidKey(key) && g_InputState.pressed[key] != 0; }
bool IO_KeyReleased(int32_t key) { return ValidKey(key) && g_InputState.released[key] != 0; }

void IO_ClearKey(int32_t key) {
    if (!ValidKey(key)) return;
    g_InputState.held[key] = g_InputState.pressed[key] = g_InputState.released[key] = 0;
    g_PendingInput.held[key] = g_PendingInput.pressed[key] = g_PendingInput.released[key] = 0;
    // A tap left waiting here would otherwise report a release after the key was cleared.
    g_PendingInput.tapped[key] = 0;
}

void IO_ClearKeys() {
    InputState& s = g_InputState;
    PendingInput& p = g_PendingInput;
    s.lastKey = s.currentKey = 0;
    s.lastChar = 0;
    p.lastKey = p.currentKey = 0;
    p.lastChar = 0;
    std::memset(s.held, 0, sizeof(s.held));
    std::memset(s.pressed, 0, sizeof(s.pressed));
    std::memset(s.released, 0, sizeof(s.released));
    std::memset(p.held, 0, sizeof(p.held));
    std::memset(p.pressed, 0, sizeof(p.pressed));
    std::memset(p.released, 0, sizeof(p.released));
    std::memset(p.tapped, 0, sizeof(p.tapped));
}

int32_t IO_GetLastButton(int32_t device) { return ValidDevice(device) ? g_InputState.lastButton[device] : 0; }
int32_t IO_GetCurrentButton(int32_t device) { return ValidDevice(device) ? g_InputState.currentButton[device] : 0; }

// For device 0 the next takeover replaces the value; for the other devices the takeover leaves it.
void IO_SetLastButton(int32_t button, int32_t device) {
    if (ValidButton(button) && ValidDevice(device)) g_InputState.lastButton[device] = button;
}

void IO_SetCurrentButton(int32_t button, int32_t device) {
    if (ValidButton(button) && ValidDevice(device)) g_InputState.currentButton[device] = button;
}

bool IO_MouseButtonDown(int32_t button, int32_t device) {
    return ValidButton(button) && ValidDevice(device) && g_InputState.buttonHeld[Slot(button, device)] != 0;
}

bool IO_MouseButtonPressed(int32_t button, int32_t device) {
    return ValidButton(button) && ValidDevice(device) && g_InputState.buttonPressed[Slot(button, device)] != 0;
}

bool IO_MouseButtonReleased(int32_t button, int32_t device) {
    return ValidButton(button) && ValidDevice(device) && g_InputState.buttonReleased[Slot(button, device)] != 0;
}

bool IO_MouseWheelUp(int32_t device) { return ValidDevice(device) && g_InputState.wheelUp[device] != 0; }
bool IO_MouseWheelDown(int32_t device) { return ValidDevice(device) && g_InputState.wheelDown[device] != 0; }

void IO_ClearMouseButton(int32_t button, int32_t device) {
    if (!ValidButton(button) || !ValidDevice(device)) return;
    int32_t slot = Slot(button, device);
    g_InputState.buttonHeld[slot] = g_InputState.buttonPressed[slot] = g_InputState.buttonReleased[slot] = 0;
    // The pending copy has no slots for the other devices.
    if (device == 0) {
        PendingInput& p = g_PendingInput;
        p.buttonHeld[button - 1] = p.buttonPressed[button - 1] = p.buttonReleased[button - 1] = 0;
    }
}

int32_t IO_GetKeyMap(int32_t key) { return ValidKey(key) ? g_InputState.keyMap[key] : key; }

// Applies to messages that arrive from now on; states already recorded keep their old code.
void IO_SetKeyMap(int32_t key, int32_t code) {
    if (ValidKey(key) && ValidKey(code)) g_InputState.keyMap[key] = code;
}

int32_t IO_GetMouseX() { return g_InputState.mouseX; }
int32_t IO_GetMouseY() { return g_InputState.mouseY; }
int32_t IO_GetWindowMouseX() { return g_PendingInput.mouseX; }
int32_t IO_GetWindowMouseY() { return g_PendingInput.mouseY; }

// Also installed by IO_Init as an error hook. The key map, the mouse position and devices 1 to 4
// are left as they are.
void IO_Clear() {
    InputState& s = g_InputState;
    PendingInput& p = g_PendingInput;
    // Ending the text at its first unit is enough, since its readers stop at the terminator.
    s.text[0] = 0;
    s.textLength = 0;
    p.text[0] = 0;
    p.textLength = 0;
    IO_ClearKeys();
    s.lastButton[0] = s.currentButton[0] = 0;
    p.lastButton = p.currentButton = 0;
    s.wheelUp[0] = s.wheelDown[0] = 0;
    p.wheelUp = p.wheelDown = 0;
    // On the game side, indexes 0 to 2 are device 0's slots.
    for (int32_t b = 0; b < IO_MOUSE_BUTTONS; ++b) {
        s.buttonHeld[b] = s.buttonPressed[b] = s.buttonReleased[b] = 0;
        p.buttonHeld[b] = p.buttonPressed[b] = p.buttonReleased[b] = 0;
    }
}
