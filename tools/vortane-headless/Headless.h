// What the programs that run the game on the headless device share: the
// device, a count read from the command line, and a PNG of read-back pixels.
#pragma once

#include <cstdint>

// The GL device without a display when the machine can give one, else the
// recording device.
void Headless_ChooseDevice();
// A whole decimal count of 0 or more; false for anything else.
bool Headless_ParseCount(const char* text, int64_t* out);
// Pixels in the byte order B, G, R, A, rows pitch bytes apart, as an 8-bit
// RGBA PNG, every pixel opaque; false when the file is not written.
bool Headless_WritePng(const char* path, uint32_t width, uint32_t height, const uint8_t* bgra, int32_t pitch);
