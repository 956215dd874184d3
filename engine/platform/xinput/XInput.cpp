/*
 * Answers polls for up to four user indices from SDL2 game controllers. The state, capability and
 * vibration calls first go through Controller, which refreshes SDL, finds the device now holding
 * the index and replaces the handle in s_open when another device has moved there, so plugging and
 * unplugging is noticed at the next call. Until XInput_Load has succeeded, and again after
 * XInput_Free, each index reads as not connected. The statics carry no lock, so calls must not
 * overlap on different threads.
 */
#include "platform/xinput/XInput.h"

#include <SDL.h>

#include <algorithm>

namespace {

bool s_loaded = false;
SDL_GameController* s_open[XUSER_MAX_COUNT];

void CloseSlot(uint32_t index) {
    if (s_open[index] != nullptr) SDL_GameControllerClose(s_open[index]);
    s_open[index] = nullptr;
}

// SDL's device index of the n-th joystick that maps as a game controller; -1 when there is none.
int DeviceOfUser(uint32_t userIndex) {
    uint32_t seen = 0;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (!SDL_IsGameController(device)) continue;
        // Joysticks without a controller mapping don't use up an index: with a plain joystick at
        // device 0 and pads at 1 and 2, user 0 gets device 1 and user 1 gets device 2.
        if (seen++ == userIndex) return device;
    }
    return -1;
}

// The controller behind a user index, opened on first use and again when
// another device took its place; null when none is connected.
SDL_GameController* Controller(uint32_t userIndex) {
    if (!s_loaded || userIndex >= XUSER_MAX_COUNT) return nullptr;
    SDL_GameControllerUpdate();
    int device = DeviceOfUser(userIndex);
    if (device < 0) {
        CloseSlot(userIndex);
        return nullptr;
    }
    SDL_GameController*& slot = s_open[userIndex];
    // Device indices shift when a pad is unplugged, so the instance id, which stays with one
    // connection, tells whether the slot still holds the right pad.
    if (slot != nullptr && (!SDL_GameControllerGetAttached(slot) ||
                            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) !=
                                SDL_JoystickGetDeviceInstanceID(device)))
        CloseSlot(userIndex);
    // The slot is a reference into s_open, so a CloseSlot just above shows here as null and the
    // new device is opened in the same call. A failed open leaves null, which callers report as
    // not connected.
    if (slot == nullptr) slot = SDL_GameControllerOpen(device);
    return slot;
}

int16_t Stick(SDL_GameController* pad, SDL_GameControllerAxis axis, bool upwards) {
    int32_t v = SDL_GameControllerGetAxis(pad, axis);
    // SDL's y grows downwards. Negating -32768 gives 32768, which int16_t can't hold, so it is
    // capped at 32767.
    if (upwards) v = std::min(-v, 32767);
    return static_cast<int16_t>(v);
}

uint8_t Trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    // A negative reading would wrap in the unsigned result, so it counts as released. Otherwise
    // 32767 gives 255 and 16384 gives 127.
    int32_t v = std::max<int32_t>(SDL_GameControllerGetAxis(pad, axis), 0);
    return static_cast<uint8_t>(v * 255 / 32767);
}

} // namespace

bool XInput_Load() {
    // SDL counts subsystem starts, so a repeated load must not start it again: XInput_Free stops
    // it just once. After a failure the next call tries anew.
    if (!s_loaded) s_loaded = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return s_loaded;
}

void XInput_Free() {
    if (!s_loaded) return;
    // The handles must be closed while the subsystem that owns them still runs.
    for (uint32_t i = 0; i < XUSER_MAX_COUNT; ++i) CloseSlot(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_loaded = false;
}

uint32_t XInput_GetState(uint32_t userIndex, XINPUT_STATE* state) {
    SDL_GameController* pad = Controller(userIndex);
    if (pad == nullptr) return XINPUT_ERROR_DEVICE_NOT_CONNECTED;
    static const struct {
        SDL_GameControllerButton button;
        uint16_t bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
    };
    XINPUT_GAMEPAD g{};
    for (const auto& b : kButtons)
        if (SDL_GameControllerGetButton(pad, b.button)) g.wButtons |= b.bit;
    g.bLeftTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    g.bRightTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    g.sThumbLX = Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, false);
    g.sThumbLY = Stick(pad, SDL_CONTROLLER_AXIS_LEFTY, true);
    g.sThumbRX = Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX, false);
    g.sThumbRY = Stick(pad, SDL_CONTROLLER_AXIS_RIGHTY, true);
    // The packet number stays 0, so a caller can't use it to detect a change and has to compare
    // the Gamepad values.
    state->dwPacketNumber = 0;
    state->Gamepad = g;
    return XINPUT_ERROR_SUCCESS;
}

uint32_t XInput_GetCapabilities(uint32_t userIndex, uint32_t, XINPUT_CAPABILITIES* capabilities) {
    SDL_GameController* pad = Controller(userIndex);
    if (pad == nullptr) return XINPUT_ERROR_DEVICE_NOT_CONNECTED;
    *capabilities = XINPUT_CAPABILITIES{};
    capabilities->Type = XINPUT_DEVTYPE_GAMEPAD;
    switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(pad))) {
    case SDL_JOYSTICK_TYPE_WHEEL: capabilities->SubType = XINPUT_DEVSUBTYPE_WHEEL; break;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: capabilities->SubType = XINPUT_DEVSUBTYPE_ARCADE_STICK; break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: capabilities->SubType = XINPUT_DEVSUBTYPE_FLIGHT_STICK; break;
    case SDL_JOYSTICK_TYPE_DANCE_PAD: capabilities->SubType = XINPUT_DEVSUBTYPE_DANCE_PAD; break;
    case SDL_JOYSTICK_TYPE_GUITAR: capabilities->SubType = XINPUT_DEVSUBTYPE_GUITAR; break;
    case SDL_JOYSTICK_TYPE_DRUM_KIT: capabilities->SubType = XINPUT_DEVSUBTYPE_DRUM_KIT; break;
    default: capabilities->SubType = XINPUT_DEVSUBTYPE_GAMEPAD; break;
    }
    return XINPUT_ERROR_SUCCESS;
}

uint32_t XInput_SetState(uint32_t userIndex, XINPUT_VIBRATION* vibration) {
    SDL_GameController* pad = Controller(userIndex);
    if (pad == nullptr) return XINPUT_ERROR_DEVICE_NOT_CONNECTED;
    // A duration of 0 keeps the motors running until the next change.
    SDL_GameControllerRumble(pad, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed, 0);
    return XINPUT_ERROR_SUCCESS;
}

void XInput_Enable(bool) {}
