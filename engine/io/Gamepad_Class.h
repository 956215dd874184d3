// Up to four gamepads, read once a step from the input update. Each pad keeps
// this poll's and the previous poll's button and axis values, so the
// builtins can tell a press from a hold.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t GAMEPAD_COUNT = 4;
constexpr int32_t GAMEPAD_BUTTONS = 16;
constexpr int32_t GAMEPAD_AXES = 4;
constexpr int32_t GAMEPAD_DESCRIPTION_SIZE = 512;

// Raw slot flags: on a button, an axis read as a button (0x2000 its negative
// direction); on an axis, a button read as an axis, and the inversion.
constexpr int32_t GAMEPAD_AXIS_AS_BUTTON = 0x1000;
constexpr int32_t GAMEPAD_AXIS_NEGATIVE = 0x2000;
constexpr int32_t GAMEPAD_AXIS_FLAG_4000 = 0x4000;
constexpr int32_t GAMEPAD_BUTTON_AS_AXIS = 0x1000;
constexpr int32_t GAMEPAD_AXIS_INVERT = 0x8000;

class CGamepad {
public:
    CGamepad(int32_t buttons, int32_t axes);

    // Reads pad userIndex; a failed read disconnects the pad and zeroes its values.
    void Update(uint32_t userIndex);

    // button and axis are raw slots (Gamepad_ButtonSlot, Gamepad_AxisSlot).
    bool ButtonDown(int32_t button) const;
    bool ButtonPressed(int32_t button) const;
    bool ButtonReleased(int32_t button) const;
    float ButtonValue(int32_t button) const;
    float AxisValue(int32_t axis) const;

    bool connected = false;
    int32_t buttonCount;
    int32_t axisCount;
    std::vector<float> previousButtons;
    std::vector<float> buttons;
    std::vector<float> axes;
    std::vector<float> previousAxes;
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float leftMotor = 0.0f, rightMotor = 0.0f;
    char description[GAMEPAD_DESCRIPTION_SIZE] = {};

private:
    // A raw button's value in this poll (previous: the last one).
    float RawButton(int32_t button, bool previous) const;
};

// Loads the gamepad library and makes the four pads, then polls them once.
void Gamepad_Init();
// Once a step: only with the library and the container's gamepad feature bit.
void Gamepad_Poll();
// Deletes every pad and lets the library go.
void Gamepad_Shutdown();

bool Gamepad_IsSupported();
int32_t Gamepad_Count();
// Null outside the table.
CGamepad* Gamepad_Get(int32_t index);

// The builtins' button and axis arguments as raw slots: the gp_ constants
// become their slots (gp_axislv and gp_axisrv with the inversion), any other
// value of 32768 or more slot 0, a smaller value itself.
int32_t Gamepad_ButtonSlot(int32_t value);
int32_t Gamepad_AxisSlot(int32_t value);
