/*
 * Polls controllers through XInput and answers for their buttons and axes as floats. Gamepad_Poll
 * runs CGamepad::Update, which moves the current values to the previous ones before it stores new
 * ones; presses and releases are the difference between the two. Gamepad_ButtonSlot and
 * Gamepad_AxisSlot turn script constants into slot numbers with flag bits, which a pad's query
 * methods then take. The pads live in one table that Gamepad_Init fills and Gamepad_Shutdown
 * empties.
 */
#include "io/Gamepad_Class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "code/Code_Error.h"
#include "platform/xinput/XInput.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Layout.h"

namespace {

bool s_loaded = false;
std::vector<std::unique_ptr<CGamepad>> s_pads;
uint32_t s_probe = 0;

constexpr int32_t kLeftTriggerSlot = 10;
constexpr int32_t kRightTriggerSlot = 11;

const char* Description(uint8_t subType) {
    switch (subType) {
    case XINPUT_DEVSUBTYPE_GAMEPAD: return "Xbox 360 Controller (XInput STANDARD GAMEPAD)";
    case XINPUT_DEVSUBTYPE_WHEEL: return "Xbox 360 Controller (XInput WHEEL)";
    case XINPUT_DEVSUBTYPE_ARCADE_STICK: return "Xbox 360 Controller (XInput ARCADE STICK)";
    case XINPUT_DEVSUBTYPE_FLIGHT_STICK: return "Xbox 360 Controller (XInput FLIGHT STICK)";
    case XINPUT_DEVSUBTYPE_DANCE_PAD: return "Xbox 360 Controller (XInput DANCE PAD)";
    case XINPUT_DEVSUBTYPE_GUITAR: return "Xbox 360 Controller (XInput GUITAR)";
    case XINPUT_DEVSUBTYPE_DRUM_KIT: return "Xbox 360 Controller (XInput DRUM KIT)";
    // An unlisted subtype leaves the pad's description as it is.
    default: return nullptr;
    }
}

void Zero(std::vector<float>& values) { std::fill(values.begin(), values.end(), 0.0f); }

bool AtOrAbove(float value, float threshold) { return value >= threshold; }

} // namespace

CGamepad::CGamepad(int32_t buttonSlots, int32_t axisSlots)
    : buttonCount(buttonSlots), axisCount(axisSlots), previousButtons(buttonSlots), buttons(buttonSlots),
      axes(axisSlots), previousAxes(axisSlots) {
    DebugConsole->Output("GAMEPAD: %d axis values (last) at 0x%x\n", axisCount,
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(previousAxes.data())));
}

void CGamepad::Update(uint32_t userIndex) {
    XINPUT_STATE state{};
    if (XInput_GetState(userIndex, &state) != XINPUT_ERROR_SUCCESS) {
        if (connected) description[0] = 0;
        connected = false;
        // The previous values are cleared too, so losing a pad while a button is held does not
        // read as a release.
        Zero(previousButtons);
        Zero(buttons);
        Zero(axes);
        Zero(previousAxes);
        return;
    }
    if (!connected) {
        XINPUT_CAPABILITIES caps{};
        if (XInput_GetCapabilities(userIndex, XINPUT_FLAG_GAMEPAD, &caps) == XINPUT_ERROR_SUCCESS) {
            const char* text = Description(caps.SubType);
            if (text != nullptr) std::snprintf(description, sizeof description, "%s", text);
        }
    }
    connected = true;
    const XINPUT_GAMEPAD& g = state.Gamepad;
    // This has to come before the new values are stored, or both polls would be equal and no press
    // could be seen.
    previousButtons = buttons;
    previousAxes = axes;
    for (int32_t i = 0; i < buttonCount && i < 16; ++i) buttons[i] = (g.wButtons >> i) & 1 ? 1.0f : 0.0f;
    if (buttonCount > kRightTriggerSlot) {
        // The triggers take over positions 10 and 11 of the button bits. 255 / 256 stays just
        // under 1, and at the default threshold of 0.5 a trigger counts as down from 128 on.
        buttons[kLeftTriggerSlot] = g.bLeftTrigger / 256.0f;
        buttons[kRightTriggerSlot] = g.bRightTrigger / 256.0f;
    }
    const int16_t sticks[GAMEPAD_AXES] = {g.sThumbLX, g.sThumbLY, g.sThumbRX, g.sThumbRY};
    // -32768 becomes exactly -1 and 32767 just under 1. Vertical axes keep XInput's sign here;
    // AxisValue turns them by the slot's inversion flag.
    for (int32_t i = 0; i < axisCount && i < GAMEPAD_AXES; ++i) axes[i] = sticks[i] / 32768.0f;
    // Motor strengths must be 0 to 1 for the product to fit 16 bits. They are sent after each
    // successful read, so setting the fields is enough to start or stop a motor.
    XINPUT_VIBRATION vibration{static_cast<uint16_t>(leftMotor * 65535.0f),
                               static_cast<uint16_t>(rightMotor * 65535.0f)};
    XInput_SetState(userIndex, &vibration);
}

float CGamepad::RawButton(int32_t button, bool previous) const {
    if (button & GAMEPAD_AXIS_AS_BUTTON) {
        // The direction bit is not part of the axis number: with it left in, no
        // negative direction could ever be read.
        int32_t axis = button & ~(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_AXIS_FLAG_4000 | GAMEPAD_AXIS_NEGATIVE);
        // Negative arguments end here too: -1 has every flag bit set and is still negative once
        // they are masked off.
        if (axis < 0 || axis >= axisCount) return 0.0f;
        float v = previous ? previousAxes[axis] : axes[axis];
        // With a dead zone of 0.2, a push to -0.8 reads as 0.8; it is not rescaled as in
        // AxisValue.
        if (button & GAMEPAD_AXIS_NEGATIVE) return v < -axisDeadZone ? -v : 0.0f;
        return v > -axisDeadZone ? v : 0.0f;
    }
    if (button < 0 || button >= buttonCount) return 0.0f;
    return previous ? previousButtons[button] : buttons[button];
}

bool CGamepad::ButtonDown(int32_t button) const { return AtOrAbove(RawButton(button, false), buttonThreshold); }

bool CGamepad::ButtonPressed(int32_t button) const {
    // Both polls are held against the present threshold: at 0.5, a change from 0.4 to 0.6 is a
    // press, and staying at 0.6 is not.
    return AtOrAbove(RawButton(button, false), buttonThreshold) && !AtOrAbove(RawButton(button, true), buttonThreshold);
}

bool CGamepad::ButtonReleased(int32_t button) const {
    return !AtOrAbove(RawButton(button, false), buttonThreshold) && AtOrAbove(RawButton(button, true), buttonThreshold);
}

float CGamepad::ButtonValue(int32_t button) const { return RawButton(button, false); }

float CGamepad::AxisValue(int32_t axis) const {
    float sign = (axis & GAMEPAD_AXIS_INVERT) ? -1.0f : 1.0f;
    // This flag is the same bit as GAMEPAD_AXIS_AS_BUTTON, so it is masked off before RawButton
    // could take the slot for an axis.
    if (axis & GAMEPAD_BUTTON_AS_AXIS)
        return sign * RawButton(axis & ~(GAMEPAD_BUTTON_AS_AXIS | GAMEPAD_AXIS_INVERT), false);
    int32_t n = axis & ~GAMEPAD_AXIS_INVERT;
    if (n < 0 || n >= axisCount) return 0.0f;
    float v = axes[n];
    float d = axisDeadZone;
    // Travel beyond the dead zone is stretched to the full range, which avoids a jump at its edge:
    // d = 0.2 and v = -0.6 give (0.6 - 0.2) / 0.8 = 0.5, then -0.5.
    if (d > 0.0f) {
        float magnitude = std::fabs(v);
        // A dead zone of 1 leaves only the full push, which reads as full.
        if (magnitude < d) v = 0.0f;
        else v = std::copysign(d < 1.0f ? (magnitude - d) / (1.0f - d) : 1.0f, v);
    }
    return sign * v;
}

void Gamepad_Init() {
    Gamepad_Shutdown();
    s_loaded = XInput_Load();
    for (int32_t i = 0; i < GAMEPAD_COUNT; ++i) s_pads.push_back(std::make_unique<CGamepad>(GAMEPAD_BUTTONS, GAMEPAD_AXES));
    // No pad is connected yet, so this first poll reads slot 0 only.
    Gamepad_Poll();
}

void Gamepad_Poll() {
    if (!s_loaded || (g_GameHeader.featureBits & GEN8_FEATURE_GAMEPADS) == 0) return;
    // Connected pads are read in every poll and empty slots in turn, one a poll, so a newly
    // plugged pad is noticed within four polls.
    for (uint32_t i = 0; i < s_pads.size() && i < XUSER_MAX_COUNT; ++i)
        if (s_pads[i]->connected || i == s_probe) s_pads[i]->Update(i);
    s_probe = (s_probe + 1) % XUSER_MAX_COUNT;
}

void Gamepad_Shutdown() {
    // Pointers from Gamepad_Get are no longer valid after this.
    s_pads.clear();
    s_probe = 0;
    if (s_loaded) XInput_Free();
    s_loaded = false;
}

bool Gamepad_IsSupported() { return s_loaded; }
int32_t Gamepad_Count() { return static_cast<int32_t>(s_pads.size()); }

CGamepad* Gamepad_Get(int32_t index) {
    return index >= 0 && index < Gamepad_Count() ? s_pads[static_cast<size_t>(index)].get() : nullptr;
}

int32_t Gamepad_ButtonSlot(int32_t value) {
    // gp_face1 .. gp_padr
    static const int32_t kSlots[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    if (value < 32768) return value;
    // 32775 gives i = 6 and slot 10, the left trigger; 32768 gives i = -1 and falls to slot 0.
    int32_t i = value - 32769;
    return i >= 0 && i < 16 ? kSlots[i] : 0;
}

int32_t Gamepad_AxisSlot(int32_t value) {
    // gp_axislh .. gp_axisrv
    static const int32_t kSlots[] = {0, 1 | GAMEPAD_AXIS_INVERT, 2, 3 | GAMEPAD_AXIS_INVERT};
    if (value < 32768) return value;
    int32_t i = value - 32785;
    return i >= 0 && i < 4 ? kSlots[i] : 0;
}
