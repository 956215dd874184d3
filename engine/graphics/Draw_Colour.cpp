/*
 * Converts colours between packed integers, byte triples and HSV bytes, and blends them channel by
 * channel. The functions hold no state; results depend on the arguments alone. Two byte orders
 * meet in the HSV path: Colour_RgbToHsv reads red from bits 16 to 23, so Colour_ToHsvBytes swaps
 * an engine colour before calling it, while Colour_FromHsv packs the bytes from Colour_HsvToRgb in
 * engine order through Colour_MakeRgb.
 */
#include "graphics/Draw_Colour.h"

#include <algorithm>
#include <cmath>

namespace {

// A value on the 0..255 scale to a byte: + 0.5 truncated, then clamped.
uint8_t ClampByte(float scaled) {
    auto v = static_cast<int32_t>(scaled + 0.5f);
    if (v > 254) return 255;
    if (v < 0) return 0;
    return static_cast<uint8_t>(v);
}

uint8_t ChannelByte(float channel) { return ClampByte(channel * 255.0f); }

} // namespace

// Engine red, 0x0000FF, with alpha 255 becomes 0xFFFF0000; bits of the colour above 23 are
// dropped.
uint32_t Colour_ToDevice(uint32_t colour, uint32_t alphaByte) {
    return (alphaByte & 0xFF) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// An alpha of 0.5 gives 127, since 127.5 is cut and not rounded.
uint32_t Colour_AlphaToByte(double alpha) {
    if (alpha > 1.0) return 255;
    if (alpha < 0.0) return 0;
    return static_cast<uint32_t>(alpha * 255.0);
}

uint32_t Colour_SetDeviceAlpha(uint32_t device, uint32_t alphaByte) {
    return (device & 0x00FFFFFFu) | (alphaByte & 0xFF) << 24;
}

uint32_t Colour_SwapRedBlue(uint32_t colour) {
    return (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | (colour >> 16 & 0xFF);
}

// Channels wrap to their low byte and do not clamp: 256 becomes 0 and -1 becomes 255.
uint32_t Colour_MakeRgb(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red & 255) | static_cast<uint32_t>(green & 255) << 8 |
           static_cast<uint32_t>(blue & 255) << 16;
}

uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount) {
    float k = 1.0f - amount;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double a = static_cast<double>(colour1 >> shift & 0xFF), b = static_cast<double>(colour2 >> shift & 0xFF);
        // The amount is not clamped, so a result outside 0..255 wraps: 255 and 0 at amount -1 give
        // 510, stored as 254.
        auto channel = static_cast<int64_t>(std::nearbyint(a * k + b * amount));
        out |= static_cast<uint32_t>(channel & 0xFF) << shift;
    }
    return out;
}

uint32_t Colour_MergeFloat(uint32_t colour1, uint32_t colour2, float amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        float a = static_cast<float>(colour1 >> shift & 0xFF), b = static_cast<float>(colour2 >> shift & 0xFF);
        auto channel = static_cast<int32_t>(std::nearbyint(b * amount + a * (1.0f - amount)));
        out |= static_cast<uint32_t>(channel & 0xFF) << shift;
    }
    return out;
}

void Colour_SetRgbBytes(uint8_t* buffer, uint8_t first, uint8_t second, uint8_t third) {
    buffer[0] = first;
    buffer[1] = second;
    buffer[2] = third;
}

// Writes the reverse byte order of Colour_SetRgbBytes, with the third argument first in memory.
void Colour_StoreRgbBytes(uint8_t* record, uint8_t first, uint8_t second, uint8_t third) {
    record[0] = third;
    record[1] = second;
    record[2] = first;
}

// The first byte ends up highest: 1, 2, 3 gives 0x010203.
uint32_t Colour_FromRgbBytes(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) * 65536u + static_cast<uint32_t>(bytes[1]) * 256u + bytes[2];
}

void Colour_HsvToRgb(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t hue, uint8_t saturation, uint8_t value) {
    float s = saturation / 255.0f, v = value / 255.0f;
    float r, g, b;
    if (s == 0.0f) {
        r = g = b = v;
    } else {
        float h = hue * 360.0f / 255.0f;
        // Hue 255 lands on 360 degrees, the same red as 0. Left alone it would give sector 6, and
        // the default case would turn it into magenta.
        if (h == 360.0f) h = 0.0f;
        h /= 60.0f;
        auto i = static_cast<int32_t>(h);
        float f = h - static_cast<float>(i);
        float p = v * (1.0f - s), q = v * (1.0f - f * s), t = v * (1.0f - (1.0f - f) * s);
        // Hue 85 is 120 degrees: sector 2 with f at 0, which at full saturation is pure green.
        switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
        }
    }
    *red = ChannelByte(r);
    *green = ChannelByte(g);
    *blue = ChannelByte(b);
}

void Colour_RgbToHsv(uint8_t* hue, uint8_t* saturation, uint8_t* value, uint32_t colour) {
    float r = (colour >> 16 & 0xFF) / 255.0f, g = (colour >> 8 & 0xFF) / 255.0f, b = (colour & 0xFF) / 255.0f;
    float largest = std::max({r, g, b}), smallest = std::min({r, g, b});
    float h = 0.0f, s = 0.0f;
    if (largest != 0.0f) {
        float delta = largest - smallest;
        s = delta / largest;
        // A grey has a delta of 0, so its hue stays 0 and the divisions below are skipped.
        if (s != 0.0f) {
            if (r == largest) h = 60.0f * (g - b) / delta;
            else if (g == largest) h = 60.0f * (b - r) / delta + 120.0f;
            else h = 60.0f * (r - g) / delta + 240.0f;
            // Magenta comes out of the red branch as -60 degrees and is moved to 300.
            if (h < 0.0f) h += 360.0f;
        }
    }
    *value = ClampByte(largest * 255.0f);
    *saturation = ClampByte(s * 255.0f);
    *hue = ClampByte(h * 255.0f / 360.0f);
}

uint32_t Colour_FromHsv(uint8_t hue, uint8_t saturation, uint8_t value) {
    uint8_t r, g, b;
    Colour_HsvToRgb(&r, &g, &b, hue, saturation, value);
    return Colour_MakeRgb(r, g, b);
}

void Colour_ToHsvBytes(uint32_t colour, uint8_t* hue, uint8_t* saturation, uint8_t* value) {
    Colour_RgbToHsv(hue, saturation, value, Colour_SwapRedBlue(colour) & 0xFFFFFF);
}
