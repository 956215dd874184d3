// The engine's colour values and their conversions. An engine colour is
// 0x00BBGGRR (red in the low byte); a device colour is 0xAARRGGBB, the
// vertex colour of the device.
#pragma once

#include <cstdint>

// alpha << 24 | red << 16 | green << 8 | blue of an engine colour.
uint32_t Colour_ToDevice(uint32_t colour, uint32_t alphaByte);
// 0..1 to 0..255: truncated, clamped.
uint32_t Colour_AlphaToByte(double alpha);
uint32_t Colour_SetDeviceAlpha(uint32_t device, uint32_t alphaByte);
// Red and blue exchanged; the top byte kept.
uint32_t Colour_SwapRedBlue(uint32_t colour);

uint32_t Colour_MakeRgb(int32_t red, int32_t green, int32_t blue);
// Each channel rounded (halves to even) from channel1 * (1 - amount) + channel2 * amount.
uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount);
// The same blend in float arithmetic (the health bar's).
uint32_t Colour_MergeFloat(uint32_t colour1, uint32_t colour2, float amount);

// The particle code's three-byte colours.
void Colour_SetRgbBytes(uint8_t* buffer, uint8_t first, uint8_t second, uint8_t third);
void Colour_StoreRgbBytes(uint8_t* record, uint8_t first, uint8_t second, uint8_t third);
uint32_t Colour_FromRgbBytes(const uint8_t* bytes);

// HSV and RGB as bytes 0..255. RgbToHsv takes a colour with blue in the low byte.
void Colour_HsvToRgb(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t hue, uint8_t saturation, uint8_t value);
void Colour_RgbToHsv(uint8_t* hue, uint8_t* saturation, uint8_t* value, uint32_t colour);
uint32_t Colour_FromHsv(uint8_t hue, uint8_t saturation, uint8_t value);
void Colour_ToHsvBytes(uint32_t colour, uint8_t* hue, uint8_t* saturation, uint8_t* value);
