/*
 * Forwards each command string to a single shared device callback, or refuses it with a fixed
 * error code while none is set.
 */
#include "platform/winmm/WinMM_MCI.h"

#include <cstdio>

namespace {
MciDevice s_device = nullptr;
} // namespace

void Win32_mciSetDevice(MciDevice device) { s_device = device; }

uint32_t Win32_mciSendString(const char* command, char* reply, uint32_t replySize) {
    if (reply != nullptr && replySize > 0) reply[0] = '\0';
    // A null reply always goes with size 0, so the device can rely on the size alone.
    if (s_device != nullptr) return s_device(command, reply, reply != nullptr ? replySize : 0);
    return MCIERR_DEVICE_NOT_INSTALLED;
}

bool Win32_mciGetErrorString(uint32_t code, char* text, uint32_t size) {
    if (text == nullptr || size == 0) return false;
    if (code == MCIERR_DEVICE_NOT_INSTALLED) {
        std::snprintf(text, size, "The media device is not installed on this system.");
    } else {
        // Cut to fit size, terminator included: code 257 with size 6 gives "Media".
        std::snprintf(text, size, "Media error %u.", code);
    }
    return true;
}
