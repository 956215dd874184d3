// The media control interface (MP3 music, CD audio) has no device here:
// every command answers "no device", and the error text says so.
#pragma once

#include <cstdint>

constexpr uint32_t MCIERR_BASE = 256;
constexpr uint32_t MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;

// The reply (when given) is emptied; the result is the error code, never 0,
// unless a scripted device is in place.
uint32_t Win32_mciSendString(const char* command, char* reply, uint32_t replySize);

// A scripted device for tests: it takes every command and writes the reply
// (replySize bytes, which may be 0); null puts "no device" back.
using MciDevice = uint32_t (*)(const char* command, char* reply, uint32_t replySize);
void Win32_mciSetDevice(MciDevice device);
// The text of an error code; false when text cannot hold anything.
bool Win32_mciGetErrorString(uint32_t code, char* text, uint32_t size);
