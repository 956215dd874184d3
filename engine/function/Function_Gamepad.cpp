/*
 * Lets scripts query and set up the pads of the gamepad table. A builtin that takes a pad writes
 * real 0 to its result first, looks the pad up by argument 0, and replaces the 0 when there is
 * something to answer, so early returns still leave a defined value. InitGamepadFunctions
 * registers the names, clears the flag behind the missing library report and then starts the
 * gamepads.
 */
#include "function/Function_Gamepad.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Interaction.h"
#include "io/Gamepad_Class.h"

using namespace input_detail;

namespace {

// Set by the first report and cleared by InitGamepadFunctions, so a new initialisation can report
// again.
bool s_missingReported = false;

// The builtins that read or drive a pad say once a run that there is no library.
void ReportMissingLibrary() {
    // With the library present the flag stays false, since support is tested before it is set.
    if (Gamepad_IsSupported() || s_missingReported) return;
    s_missingReported = true;
    Code_Error_Report("xinput1_3.dll not found. Gamepad support disabled", false);
}

// Result 0 first; false, after the report, when fewer than argCount arguments came.
bool Begin(Value* result, int32_t argc, int32_t argCount) {
    // Written before the count is checked, so a call with too few arguments still answers 0.
    SetReal(result, 0.0);
    // Extra arguments are accepted; just a shortage is an error.
    if (argc >= argCount) return true;
    Code_Error_Report("Wrong number of arguments to function or script.", false);
    return false;
}

// The index is not range-checked here; callers take a null pad as "no such pad" and keep the 0.
CGamepad* Pad(int32_t argc, const Value* args) { return Gamepad_Get(IntArg(argc, args, 0)); }

// The pad of argument 0 when the call may read it.
CGamepad* PadFor(Value* result, int32_t argc, const Value* args, int32_t argCount, bool readsValues) {
    // A null return covers both a short call and a missing pad, so callers need one test. A short
    // call returns before the library report.
    if (!Begin(result, argc, argCount)) return nullptr;
    if (readsValues) ReportMissingLibrary();
    return Pad(argc, args);
}

// Takes the state query as a member pointer, so the down, pressed and released builtins share the
// argument and null handling.
void ButtonTest(Value* result, int32_t argc, Value* args, bool (CGamepad::*test)(int32_t) const) {
    CGamepad* pad = PadFor(result, argc, args, 2, true);
    if (pad != nullptr && (pad->*test)(Gamepad_ButtonSlot(IntArg(argc, args, 1)))) SetReal(result, 1.0);
}

} // namespace

INPUT_BUILTIN(F_GamepadIsSupported) { SetReal(result, Gamepad_IsSupported() ? 1.0 : 0.0); }

INPUT_BUILTIN(F_GamepadGetDeviceCount) { SetReal(result, Gamepad_Count()); }

INPUT_BUILTIN(F_GamepadIsConnected) {
    CGamepad* pad = PadFor(result, argc, args, 1, false);
    if (pad != nullptr && pad->connected) SetReal(result, 1.0);
}

INPUT_BUILTIN(F_GamepadGetDescription) {
    // Does the same as PadFor with readsValues false. The result is a string for a pad in the
    // table, but stays real 0 for one outside it.
    if (!Begin(result, argc, 1)) return;
    CGamepad* pad = Pad(argc, args);
    if (pad != nullptr) SetString(result, pad->description);
}

INPUT_BUILTIN(F_GamepadGetButtonThreshold) {
    CGamepad* pad = PadFor(result, argc, args, 1, false);
    // Does not look at connected: a pad in the table answers its threshold even with nothing
    // plugged in.
    if (pad != nullptr) SetReal(result, pad->buttonThreshold);
}

INPUT_BUILTIN(F_GamepadSetButtonThreshold) {
    CGamepad* pad = PadFor(result, argc, args, 2, false);
    if (pad == nullptr) return;
    double v = RealArg(argc, args, 1);
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too. 0 and
    // 1 themselves are accepted; a rejected value leaves the old threshold in place.
    if (!(v >= 0.0 && v <= 1.0)) {
        Code_Error_Report("Button threshold is outside the accepted range", false);
        return;
    }
    // The cast rounds to float, so reading back 0.1 gives about 0.1000000015.
    pad->buttonThreshold = static_cast<float>(v);
}

INPUT_BUILTIN(F_GamepadGetAxisDeadzone) {
    CGamepad* pad = PadFor(result, argc, args, 1, false);
    if (pad != nullptr) SetReal(result, pad->axisDeadZone);
}

INPUT_BUILTIN(F_GamepadSetAxisDeadzone) {
    CGamepad* pad = PadFor(result, argc, args, 2, false);
    if (pad == nullptr) return;
    double v = RealArg(argc, args, 1);
    // Same test as for the button threshold, NaN included.
    if (!(v >= 0.0 && v <= 1.0)) {
        Code_Error_Report("Axis dead zone is outside the accepted range", false);
        return;
    }
    pad->axisDeadZone = static_cast<float>(v);
}

INPUT_BUILTIN(F_GamepadButtonCount) {
    CGamepad* pad = PadFor(result, argc, args, 1, false);
    // Unlike the threshold and dead zone, the counts need a connected pad; otherwise the answer is
    // 0.
    if (pad != nullptr && pad->connected) SetReal(result, pad->buttonCount);
}

INPUT_BUILTIN(F_GamepadButtonCheck) { ButtonTest(result, argc, args, &CGamepad::ButtonDown); }
INPUT_BUILTIN(F_GamepadButtonCheckPressed) { ButtonTest(result, argc, args, &CGamepad::ButtonPressed); }
INPUT_BUILTIN(F_GamepadButtonCheckReleased) { ButtonTest(result, argc, args, &CGamepad::ButtonReleased); }

INPUT_BUILTIN(F_GamepadButtonValue) {
    CGamepad* pad = PadFor(result, argc, args, 2, true);
    // The script's button number is turned into a slot before the pad is asked.
    if (pad != nullptr) SetReal(result, pad->ButtonValue(Gamepad_ButtonSlot(IntArg(argc, args, 1))));
}

INPUT_BUILTIN(F_GamepadAxisCount) {
    CGamepad* pad = PadFor(result, argc, args, 1, false);
    if (pad != nullptr && pad->connected) SetReal(result, pad->axisCount);
}

INPUT_BUILTIN(F_GamepadAxisValue) {
    CGamepad* pad = PadFor(result, argc, args, 2, true);
    if (pad != nullptr) SetReal(result, pad->AxisValue(Gamepad_AxisSlot(IntArg(argc, args, 1))));
}

INPUT_BUILTIN(F_GamepadSetVibration) {
    CGamepad* pad = PadFor(result, argc, args, 3, true);
    if (pad == nullptr) return;
    // Clamps instead of reporting: 1.5 becomes 1, -0.2 becomes 0 and 0.4 stays. NaN fails both
    // comparisons and becomes 0, so it never reaches a motor.
    auto strength = [&](int32_t i) {
        double v = RealArg(argc, args, i);
        return static_cast<float>(v > 1.0 ? 1.0 : v > 0.0 ? v : 0.0);
    };
    pad->leftMotor = strength(1);
    pad->rightMotor = strength(2);
}

// The number in a row equals the count its builtin checks through Begin or PadFor; change both
// together.
void InitGamepadFunctions() {
    Code_Function_Add("gamepad_is_supported", F_GamepadIsSupported, 0);
    Code_Function_Add("gamepad_get_device_count", F_GamepadGetDeviceCount, 0);
    Code_Function_Add("gamepad_is_connected", F_GamepadIsConnected, 1);
    Code_Function_Add("gamepad_get_description", F_GamepadGetDescription, 1);
    Code_Function_Add("gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1);
    Code_Function_Add("gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2);
    Code_Function_Add("gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1);
    Code_Function_Add("gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2);
    Code_Function_Add("gamepad_button_count", F_GamepadButtonCount, 1);
    Code_Function_Add("gamepad_button_check", F_GamepadButtonCheck, 2);
    Code_Function_Add("gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2);
    Code_Function_Add("gamepad_button_check_released", F_GamepadButtonCheckReleased, 2);
    Code_Function_Add("gamepad_button_value", F_GamepadButtonValue, 2);
    Code_Function_Add("gamepad_axis_count", F_GamepadAxisCount, 1);
    Code_Function_Add("gamepad_axis_value", F_GamepadAxisValue, 2);
    Code_Function_Add("gamepad_set_vibration", F_GamepadSetVibration, 3);
    s_missingReported = false;
    Gamepad_Init();
}
