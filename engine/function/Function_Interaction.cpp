/*
 * Answers the game's queries about keys, mouse buttons and the wheel, clears or remaps input, and
 * can hold the game until a key or button arrives. The key and button checks funnel into CheckKey
 * and CheckButton, which take the mark to read as a function pointer, so held, pressed and
 * released follow one set of rules. The two waits poll the pending input themselves and hand what
 * they find to the game side before they return. The input_detail helpers at the top convert
 * arguments and set results for the other builtins of the group too.
 */
#include "function/Function_Interaction.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"

namespace input_detail {

void SetReal(Value* result, double x) {
    // The old value is released before the fields are overwritten, so a builtin may set its result
    // more than once.
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// A null text gives an empty string. The block has one byte more than the text for the terminator,
// and result holds it from then on.
void SetString(Value* result, const char* text) {
    Value_Free(result);
    size_t n = text != nullptr ? std::strlen(text) : 0;
    char* block = static_cast<char*>(MEM_ALLOC(n + 1, false));
    if (n > 0) std::memcpy(block, text, n);
    block[n] = 0;
    result->kind = VALUE_STRING;
    result->ref = block;
    result->real = 0.0;
}

// Only the upper bound is tested, so i must not be negative. The kind is not looked at: a string
// made by SetString reads as 0.
double RealArg(int32_t argc, const Value* args, int32_t i) { return i < argc ? args[i].real : 0.0; }

int32_t ToInt(double real) {
    double x = std::nearbyint(real);
    // NaN and out-of-range values must be caught before the cast, which is undefined for them. NaN
    // needs its own test because it fails both comparisons below.
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
}

int32_t IntArg(int32_t argc, const Value* args, int32_t i) { return ToInt(RealArg(argc, args, i)); }

} // namespace input_detail

using namespace input_detail;

namespace {

bool s_doubleClick = false;
// The pause between two polls in the wait builtins; input can be noticed about this much late.
constexpr auto kWaitStep = std::chrono::milliseconds(50);

// The key 0 / key 1 scheme over one of the three marks.
bool CheckKey(int32_t key, bool (*mark)(int32_t)) {
    // Both special keys scan the whole table and stop at the first marked key; key 0 is the
    // negation of key 1.
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < IO_KEY_COUNT && !any; ++k) any = mark(k);
        return key == 0 ? !any : any;
    }
    // The range test comes first, so mark is not called with a negative or too large key; those
    // give false.
    return key >= 2 && key < IO_KEY_COUNT && mark(key);
}

void CheckButton(Value* result, int32_t button, int32_t device, bool (*mark)(int32_t, int32_t)) {
    bool on = false;
    // An unknown device gives 0 for every button, even for button 0, which would otherwise be true
    // when nothing is marked.
    if (device >= 0 && device < IO_MOUSE_DEVICES) {
        if (button == 0 || button == -1) {
            bool any = false;
            for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b) any = any || mark(b, device);
            on = button == 0 ? !any : any;
        } else {
            on = mark(button, device);
        }
    }
    SetReal(result, on ? 1.0 : 0.0);
}

// A wait ends when the main loop is told to end or the window is gone, as
// nothing could ever arrive then.
bool WaitGoesOn() { return !Window_QuitReceived() && Window_GetHandle() != nullptr; }

} // namespace

bool Keyboard_Check(int32_t key) { return CheckKey(key, IO_KeyDown); }
bool Keyboard_CheckPressed(int32_t key) { return CheckKey(key, IO_KeyPressed); }
bool Keyboard_CheckReleased(int32_t key) { return CheckKey(key, IO_KeyReleased); }

void Mouse_CheckButton(Value* result, int32_t button, int32_t device) {
    CheckButton(result, button, device, IO_MouseButtonDown);
}
void Mouse_CheckButtonPressed(Value* result, int32_t button, int32_t device) {
    CheckButton(result, button, device, IO_MouseButtonPressed);
}
void Mouse_CheckButtonReleased(Value* result, int32_t button, int32_t device) {
    CheckButton(result, button, device, IO_MouseButtonReleased);
}

bool Mouse_DoubleClickEnabled() { return s_doubleClick; }

INPUT_BUILTIN(F_KeyboardCheck) {
    SetReal(result, Keyboard_Check(IntArg(argc, args, 0)) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_KeyboardCheckPressed) {
    SetReal(result, Keyboard_CheckPressed(IntArg(argc, args, 0)) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_KeyboardCheckReleased) {
    SetReal(result, Keyboard_CheckReleased(IntArg(argc, args, 0)) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_KeyboardClear) {
    SetReal(result, 0.0);
    // Messages are handled before the clear, so input already waiting is not taken in after it.
    ProcessMessages();
    IO_ClearKey(IntArg(argc, args, 0));
}

INPUT_BUILTIN(F_KeyboardSetMap) {
    SetReal(result, 0.0);
    IO_SetKeyMap(IntArg(argc, args, 0), IntArg(argc, args, 1));
}

INPUT_BUILTIN(F_KeyboardGetMap) {
    SetReal(result, IO_GetKeyMap(IntArg(argc, args, 0)));
}

INPUT_BUILTIN(F_KeyboardUnsetMap) {
    SetReal(result, 0.0);
    // Unmapped means that each key maps to itself, not to 0.
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k) IO_SetKeyMap(k, k);
}

INPUT_BUILTIN(F_KeyboardWait) {
    SetReal(result, 0.0);
    IO_SetLastKey(0);
    for (;;) {
        ProcessMessages();
        // Pending input is read here because the game-side state does not advance while the step
        // is blocked in this loop. The key is copied over so that the game can read it right after
        // the wait.
        if (g_PendingInput.lastKey != 0) {
            g_InputState.lastKey = g_PendingInput.lastKey;
            return;
        }
        // Tested after the pending key, so a key that came in the same round still counts.
        if (!WaitGoesOn()) return;
        std::this_thread::sleep_for(kWaitStep);
    }
}

INPUT_BUILTIN(F_IOClear) {
    SetReal(result, 0.0);
    ProcessMessages();
    IO_Clear();
}

INPUT_BUILTIN(F_IOHandle) {
    SetReal(result, 0.0);
    ProcessMessages();
}

INPUT_BUILTIN(F_MouseCheckButton) {
    Mouse_CheckButton(result, IntArg(argc, args, 0), 0);
}

INPUT_BUILTIN(F_MouseCheckButtonPressed) {
    Mouse_CheckButtonPressed(result, IntArg(argc, args, 0), 0);
}

INPUT_BUILTIN(F_MouseCheckButtonReleased) {
    Mouse_CheckButtonReleased(result, IntArg(argc, args, 0), 0);
}

INPUT_BUILTIN(F_MouseClear) {
    SetReal(result, 0.0);
    ProcessMessages();
    int32_t button = IntArg(argc, args, 0);
    if (button == -1) {
        for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b) IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
}

INPUT_BUILTIN(F_MouseWheelUp) {
    SetReal(result, IO_MouseWheelUp(0) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_MouseWheelDown) {
    SetReal(result, IO_MouseWheelDown(0) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_MouseWait) {
    SetReal(result, 0.0);
    // The press count is compared, not the button, so pressing the same button again also ends the
    // wait.
    uint32_t before = g_PendingInput.buttonDownCount;
    for (;;) {
        ProcessMessages();
        if (g_PendingInput.buttonDownCount != before) {
            IO_SetLastButton(g_PendingInput.lastButton, 0);
            return;
        }
        if (!WaitGoesOn()) return;
        std::this_thread::sleep_for(kWaitStep);
    }
}

INPUT_BUILTIN(F_DeviceMouseDbclickEnable) {
    SetReal(result, 0.0);
    // A missing argument reads as 0 and turns the setting off; exactly 0.5 is off too.
    s_doubleClick = RealArg(argc, args, 0) > 0.5;
}
