// The gamepad builtins: pads 0 .. 3 of the gamepad table; a pad outside it
// reads as 0, as does a disconnected pad.
#pragma once

// Registers the builtins, then starts the gamepads (Gamepad_Init).
void InitGamepadFunctions();

#include "function/Function_Interaction.h"

INPUT_BUILTIN(F_GamepadIsSupported);
INPUT_BUILTIN(F_GamepadGetDeviceCount);
INPUT_BUILTIN(F_GamepadIsConnected);
INPUT_BUILTIN(F_GamepadGetDescription);
INPUT_BUILTIN(F_GamepadGetButtonThreshold);
INPUT_BUILTIN(F_GamepadSetButtonThreshold);
INPUT_BUILTIN(F_GamepadGetAxisDeadzone);
INPUT_BUILTIN(F_GamepadSetAxisDeadzone);
INPUT_BUILTIN(F_GamepadButtonCount);
INPUT_BUILTIN(F_GamepadButtonCheck);
INPUT_BUILTIN(F_GamepadButtonCheckPressed);
INPUT_BUILTIN(F_GamepadButtonCheckReleased);
INPUT_BUILTIN(F_GamepadButtonValue);
INPUT_BUILTIN(F_GamepadAxisCount);
INPUT_BUILTIN(F_GamepadAxisValue);
INPUT_BUILTIN(F_GamepadSetVibration);
