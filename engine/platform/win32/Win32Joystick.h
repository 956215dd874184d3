// The system joystick interface on SDL2's joysticks: joystick n is the n-th
// joystick SDL reports, its axes X, Y, Z, R, U, V are SDL's axes 0 to 5 on
// 0 .. 65,535, its point of view is SDL's first hat in hundredths of a
// degree, and its buttons are SDL's first 32.
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

// Fills the fields that info->dwFlags asks for. JOYERR_UNPLUGGED when no
// such joystick is connected, MMSYSERR_NODRIVER without joystick support.
MMRESULT Win32_JoyGetPosEx(uint32_t id, JOYINFOEX* info);
MMRESULT Win32_JoyGetDevCaps(uint32_t id, JOYCAPS* caps);
// Closes every joystick and stops SDL's joystick support when this layer
// started it.
void Win32_JoystickShutdown();
