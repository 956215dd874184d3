// The sound device stands on OpenAL Soft: the system's default output, or a
// loopback device whose mix is read back on demand (tests, machines without
// a sound card).
#pragma once

#include <cstdint>

enum OpenALDeviceKind : int32_t {
    OPENAL_DEVICE_DEFAULT,  // the system's output
    OPENAL_DEVICE_LOOPBACK, // mixed on demand by OpenAL_Render
    OPENAL_DEVICE_NONE,     // as on a machine without a sound card
};
// What the next OpenAL_Open opens; a loopback device mixes 16-bit stereo at
// frequency Hz.
void OpenAL_UseDevice(OpenALDeviceKind kind, int32_t frequency = 44100);

// Opens the device, makes its context current and starts ALUT's loaders
// (no ALUT context of its own). False when no device could be opened; then
// nothing is left open.
bool OpenAL_Open();
void OpenAL_Close();
bool OpenAL_IsOpen();

// Mixes frames stereo sample frames into out (2 * frames values). False
// unless a loopback device is open.
bool OpenAL_Render(int16_t* out, int32_t frames);
