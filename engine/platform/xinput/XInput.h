// The gamepad interface on SDL2's game controllers: user index n is the n-th
// joystick SDL can map as a game controller, in SDL's device order. Buttons
// and sticks keep the interface's conventions: the button word's bit order,
// stick y positive upwards, triggers on 0 .. 255, motor speeds on 0 .. 65,535.
#pragma once

#include <cstdint>

constexpr uint32_t XUSER_MAX_COUNT = 4;
constexpr uint32_t XINPUT_ERROR_SUCCESS = 0;
constexpr uint32_t XINPUT_ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr uint32_t XINPUT_FLAG_GAMEPAD = 1;

constexpr uint16_t XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr uint16_t XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr uint16_t XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr uint16_t XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr uint16_t XINPUT_GAMEPAD_START = 0x0010;
constexpr uint16_t XINPUT_GAMEPAD_BACK = 0x0020;
constexpr uint16_t XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr uint16_t XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr uint16_t XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr uint16_t XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr uint16_t XINPUT_GAMEPAD_A = 0x1000;
constexpr uint16_t XINPUT_GAMEPAD_B = 0x2000;
constexpr uint16_t XINPUT_GAMEPAD_X = 0x4000;
constexpr uint16_t XINPUT_GAMEPAD_Y = 0x8000;

constexpr uint8_t XINPUT_DEVTYPE_GAMEPAD = 1;
constexpr uint8_t XINPUT_DEVSUBTYPE_GAMEPAD = 1;
constexpr uint8_t XINPUT_DEVSUBTYPE_WHEEL = 2;
constexpr uint8_t XINPUT_DEVSUBTYPE_ARCADE_STICK = 3;
constexpr uint8_t XINPUT_DEVSUBTYPE_FLIGHT_STICK = 4;
constexpr uint8_t XINPUT_DEVSUBTYPE_DANCE_PAD = 5;
constexpr uint8_t XINPUT_DEVSUBTYPE_GUITAR = 6;
constexpr uint8_t XINPUT_DEVSUBTYPE_DRUM_KIT = 8;

struct XINPUT_GAMEPAD {
    uint16_t wButtons;
    uint8_t bLeftTrigger;
    uint8_t bRightTrigger;
    int16_t sThumbLX;
    int16_t sThumbLY;
    int16_t sThumbRX;
    int16_t sThumbRY;
};

struct XINPUT_STATE {
    uint32_t dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
    uint16_t wLeftMotorSpeed;  // the low-frequency motor
    uint16_t wRightMotorSpeed; // the high-frequency motor
};

struct XINPUT_CAPABILITIES {
    uint8_t Type;
    uint8_t SubType;
    uint16_t Flags;
    XINPUT_GAMEPAD Gamepad;
    XINPUT_VIBRATION Vibration;
};

// Starts SDL's game-controller support; false when it cannot start, which
// stands for the library not being found.
bool XInput_Load();
// Closes every controller and stops the support XInput_Load started.
void XInput_Free();

uint32_t XInput_GetState(uint32_t userIndex, XINPUT_STATE* state);
uint32_t XInput_GetCapabilities(uint32_t userIndex, uint32_t flags, XINPUT_CAPABILITIES* capabilities);
uint32_t XInput_SetState(uint32_t userIndex, XINPUT_VIBRATION* vibration);
// Found and never called, as the engine leaves reporting on.
void XInput_Enable(bool enable);
