// The half of the input builtins that asks the system directly: the
// asynchronous key state, synthesised keys, Num Lock and the joysticks.
#include "function/Function_Interaction.h"
#include "code/Code_Main.h"
#include "platform/win32/Win32Joystick.h"
#include "platform/win32/Win32Window.h"

using namespace input_detail;

namespace {

// Joystick 2 is the second; any other id the first.
uint32_t JoystickId(int32_t argc, const Value* args) {
    return IntArg(argc, args, 0) == 2 ? JOYSTICKID2 : JOYSTICKID1;
}

// Clears and fills info for the joystick that argument 0 selects. Callers read info only when this
// returns true and otherwise keep the result they stored beforehand.
bool Position(int32_t argc, const Value* args, uint32_t flags, JOYINFOEX* info) {
    *info = JOYINFOEX{};
    info->dwSize = sizeof(JOYINFOEX);
    info->dwFlags = flags;
    return Win32_JoyGetPosEx(JoystickId(argc, args), info) == JOYERR_NOERROR;
}

// Picks the joystick as Position does, but asks for its description instead of its current state.
// False means caps holds nothing to report.
bool Caps(int32_t argc, const Value* args, JOYCAPS* caps) {
    *caps = JOYCAPS{};
    return Win32_JoyGetDevCaps(JoystickId(argc, args), caps) == JOYERR_NOERROR;
}

// 0 .. 65,534 onto about -1 .. 1, in single precision.
void AxisResult(Value* result, int32_t argc, const Value* args, uint32_t flag, uint32_t JOYINFOEX::*axis) {
    // Stored first, so a failed read gives 0, which a centred axis also gives: 32767 / 32767 - 1 =
    // 0. A script cannot tell the two apart from this result.
    SetReal(result, 0.0);
    JOYINFOEX info;
    // The flag asks for the same field that axis points to, so each caller must pass a matching
    // pair.
    if (!Position(argc, args, flag, &info)) return;
    // Raw 0 gives -1 and 65534 gives 1.
    float x = static_cast<float>(info.*axis) / 32767.0f - 1.0f;
    SetReal(result, x);
}

void SendKey(int32_t key, bool down) {
    bool extended = false;
    uint32_t scan = Win32_ScanCodeOf(key, &extended);
    // A press has no flag of its own: it is the absence of KEYEVENTF_KEYUP. The extended bit comes
    // from the scan code lookup, so it must run first.
    uint32_t flags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    Win32_KeybdEvent(key, scan, flags);
}

} // namespace

INPUT_BUILTIN(F_KeyboardCheckDirect) {
    // Any non-zero state counts as pressed, whichever bits are set.
    SetReal(result, Win32_GetAsyncKeyState(IntArg(argc, args, 0)) != 0 ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_KeyboardKeyPress) {
    SetReal(result, 0.0);
    SendKey(IntArg(argc, args, 0), true);
}

INPUT_BUILTIN(F_KeyboardKeyRelease) {
    SetReal(result, 0.0);
    SendKey(IntArg(argc, args, 0), false);
}

INPUT_BUILTIN(F_KeyboardGetNumlock) {
    SetReal(result, Win32_GetKeyState(VK_NUMLOCK) > 0 ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_KeyboardSetNumlock) {
    SetReal(result, 0.0);
    bool wanted = RealArg(argc, args, 0) >= 0.5;
    // Bit 0 is the toggle state; the mask drops the bits that tell whether the key is held.
    bool on = (Win32_GetKeyState(VK_NUMLOCK) & 1) != 0;
    // A keystroke flips Num Lock rather than setting it, so one sent when the state already
    // matches would undo it.
    if (on == wanted) return;
    SendKey(VK_NUMLOCK, true);
    SendKey(VK_NUMLOCK, false);
}

INPUT_BUILTIN(F_JoystickExists) {
    JOYINFOEX info;
    // A joystick exists when its position can be read; the values themselves are dropped.
    SetReal(result, Position(argc, args, JOY_RETURNALL, &info) ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_JoystickName) {
    JOYCAPS caps;
    SetString(result, Caps(argc, args, &caps) ? caps.szPname : "");
}

INPUT_BUILTIN(F_JoystickAxes) {
    JOYCAPS caps;
    SetReal(result, Caps(argc, args, &caps) ? caps.wNumAxes : 0.0);
}

INPUT_BUILTIN(F_JoystickButtons) {
    JOYCAPS caps;
    SetReal(result, Caps(argc, args, &caps) ? caps.wNumButtons : 0.0);
}

// The point-of-view bit alone: other capability bits (a Z axis) say nothing
// about a point of view.
INPUT_BUILTIN(F_JoystickHasPov) {
    JOYCAPS caps;
    SetReal(result, Caps(argc, args, &caps) && (caps.wCaps & JOYCAPS_HASPOV) != 0 ? 1.0 : 0.0);
}

INPUT_BUILTIN(F_JoystickDirection) {
    // 101 is both the centred answer and the one for a joystick that cannot be read.
    SetReal(result, 101.0);
    JOYINFOEX info;
    if (!Position(argc, args, JOY_RETURNX | JOY_RETURNY, &info)) return;
    int32_t code = 101;
    // Y moves the code by 3 and X by 1, giving 97 to 105. With both axes at 0 the code is 101 + 3
    // - 1 = 103; readings from 20000 to 44000 inclusive leave it unchanged.
    if (info.dwYpos < 20000) code += 3;
    else if (info.dwYpos > 44000) code -= 3;
    if (info.dwXpos < 20000) code -= 1;
    else if (info.dwXpos > 44000) code += 1;
    SetReal(result, code);
}

INPUT_BUILTIN(F_JoystickCheckButton) {
    SetReal(result, 0.0);
    int32_t button = IntArg(argc, args, 1);
    // Buttons count from 1, so button 3 tests bit 2. The range keeps the shift below within 0 to
    // 31, as a 32-bit value needs.
    if (button < 1 || button > 32) return;
    JOYINFOEX info;
    if (!Position(argc, args, JOY_RETURNBUTTONS, &info)) return;
    SetReal(result, (info.dwButtons >> (button - 1)) & 1u);
}

INPUT_BUILTIN(F_JoystickXpos) { AxisResult(result, argc, args, JOY_RETURNX, &JOYINFOEX::dwXpos); }
INPUT_BUILTIN(F_JoystickYpos) { AxisResult(result, argc, args, JOY_RETURNY, &JOYINFOEX::dwYpos); }
INPUT_BUILTIN(F_JoystickZpos) { AxisResult(result, argc, args, JOY_RETURNZ, &JOYINFOEX::dwZpos); }
INPUT_BUILTIN(F_JoystickRpos) { AxisResult(result, argc, args, JOY_RETURNR, &JOYINFOEX::dwRpos); }
INPUT_BUILTIN(F_JoystickUpos) { AxisResult(result, argc, args, JOY_RETURNU, &JOYINFOEX::dwUpos); }
INPUT_BUILTIN(F_JoystickVpos) { AxisResult(result, argc, args, JOY_RETURNV, &JOYINFOEX::dwVpos); }

INPUT_BUILTIN(F_JoystickPov) {
    SetReal(result, -1.0);
    JOYINFOEX info;
    if (!Position(argc, args, JOY_RETURNPOV, &info)) return;
    double degrees = info.dwPOV / 100.0;
    // dwPOV is in hundredths of a degree: 9000 gives 90. A raw 65535 gives 655.35, fails this test
    // and leaves -1, the same answer as a failed read.
    if (degrees <= 360.0) SetReal(result, degrees);
}
