// The open skies, drawn from their shape words: the night sky over the
// towns in three phases that the cut-scene shimmers through, far mountains
// under a red dusk, and the white palace on its hill under the stars.
// Each tiles across its width.
#include <algorithm>
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A wave that repeats a whole number of times across the width, so the
// picture tiles across.
double Wave(int32_t x, int32_t width, int32_t waves, double phase) {
    return std::sin(kTwoPi * waves * x / width + phase);
}

// Stars over a sky, thinning out downwards; phase turns which of them shine
// bright, so the three night skies twinkle in turn.
uint32_t Starlit(uint32_t sky, int32_t x, int32_t y, double down, int32_t phase) {
    const uint32_t n = Art_Noise(x, y, 61);
    if (n < 252 || down > 0.8) return sky;
    const bool bright = (Art_Noise(x, y, 67) + uint32_t(phase)) % 3 == 0;
    return Art_Shade(n % 2 == 0 ? 0xFFF4D0u : 0xE0ECFFu, bright ? 1.0 : 0.6);
}

// The night sky: deep blue growing lighter to the horizon, full of stars,
// the vortane lights' green ribbons waving across its upper half, moved on
// a little in each phase.
ArtImage NightSky(const ManifestBackground& b, int32_t phase) {
    ArtImage img = Art_Clear(b.width, b.height);
    const double view = std::min(b.height, 240);
    for (int32_t x = 0; x < b.width; ++x) {
        const double ribbon = view * (0.28 + 0.06 * Wave(x, b.width, 2, 0.7 * phase) + 0.03 * Wave(x, b.width, 5, 1.3 + phase));
        for (int32_t y = 0; y < b.height; ++y) {
            const double down = std::min(1.0, y / view);
            uint32_t c = Starlit(Art_Shade(0x0C1238u, 0.8 + 0.9 * down * down), x, y, down, phase);
            const double from = (y - ribbon) / (view * 0.07); // the ribbon's glow, brightest at its middle
            if (std::fabs(from) < 1) {
                const double glow = (1 - std::fabs(from)) * (0.6 + 0.4 * Wave(x + 13 * phase, b.width, 9, 0));
                const uint32_t base = c;
                auto mix = [&](int32_t shift, uint32_t to) {
                    const double v = ((base >> shift) & 0xFF) * (1 - 0.55 * glow) + to * 0.55 * glow;
                    return uint32_t(std::clamp(v, 0.0, 255.0)) << shift;
                };
                c = 0xFF000000u | mix(16, 0x40) | mix(8, 0xD0) | mix(0, 0x90);
            }
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    }
    return img;
}

// Far mountains under a red dusk: a sky of plum into rose, a far range of
// blue-grey peaks with snow on their tops and a near dark range.
ArtImage Mountains(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const double view = std::min(b.height, 240);
    for (int32_t x = 0; x < b.width; ++x) {
        // Peaks: the sum of two waves sharpened by their absolute value.
        const double far = view * (0.52 - 0.16 * std::fabs(Wave(x, b.width, 3, 0.5)) - 0.05 * Wave(x, b.width, 7, 2.0));
        const double near = view * (0.76 - 0.10 * std::fabs(Wave(x, b.width, 2, 1.6)) - 0.03 * Wave(x, b.width, 11, 0.3));
        for (int32_t y = 0; y < b.height; ++y) {
            const double down = std::min(1.0, y / view);
            uint32_t c = Starlit(down < 0.55 ? Art_Shade(0x301030u, 0.8 + 1.2 * down) : Art_Shade(0xA03848u, 0.6 + 0.8 * (down - 0.55)),
                                 x, y, down * 2, 0);
            if (y >= near) c = Art_Shade(0x200C18u, 1.0 + 0.08 * (Art_Noise(x / 3, y / 3, 71) % 3));
            else if (y >= far) {
                const double into = (y - far) / std::max(1.0, near - far);
                c = into < 0.12 ? Art_Shade(0xE8D8E8u, 1.0 - into) : Art_Shade(0x584868u, 1.0 - 0.4 * into);
            }
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    }
    return img;
}

void Fill(ArtImage& img, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t argb) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) Art_Put(img, x, y, argb);
}

// A tower of white stone from top down to bottom, centred on cx, its roof a
// gold-tipped spire, its windows lit.
void Tower(ArtImage& img, int32_t cx, int32_t half, int32_t top, int32_t bottom) {
    const int32_t spire = half * 3;
    for (int32_t y = top - spire; y < top; ++y) {
        const int32_t w = (y - (top - spire)) * half / spire;
        for (int32_t x = cx - w; x <= cx + w; ++x)
            Art_Put(img, x, y, y < top - spire + 4 ? Art_Ink('y') : Art_Shade(x < cx ? 0xF0F0FFu : 0xB8C0E0u, 1.0));
    }
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = cx - half; x <= cx + half; ++x) {
            const bool lit = x < cx - half / 3;
            Art_Put(img, x, y, Art_Shade(lit ? 0xFFFFFFu : 0xC8CCE8u, 1.0 - 0.15 * (y - top) / std::max(1, bottom - top)));
        }
    for (int32_t y = top + 8; y + 8 < bottom; y += 18) Fill(img, cx - 1, y, cx + 2, y + 7, 0xFFFFD880u);
}

// The white palace: a starry night over a hill, on it the palace of white
// stone, towers with golden spires around a great domed hall, its windows
// lit. The picture is 432 high: the cut-scenes show its top 240 rows (the
// spires and the hall), the opening crawl its bottom 240 (the hall, the
// gate and the hill).
ArtImage WhitePalace(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const uint32_t sky = b.coloured ? b.colour : 0x141030u;
    const double h = b.height;
    for (int32_t x = 0; x < b.width; ++x) {
        const double hill = h * (0.80 - 0.04 * Wave(x, b.width, 1, 0.0) - 0.01 * Wave(x, b.width, 6, 1.1));
        for (int32_t y = 0; y < b.height; ++y) {
            const double down = y / h;
            uint32_t c = Starlit(Art_Shade(sky, 0.8 + 1.4 * down), x, y, down, 0);
            if (y >= hill) c = Art_Shade(0x1C2A30u, 1.0 - 0.3 * (y - hill) / h + 0.06 * (Art_Noise(x / 2, y / 2, 73) % 3));
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    }
    const int32_t cx = b.width / 2, base = int32_t(h * 0.78);
    // The wall behind, its battlements, and the outer towers on it.
    Fill(img, cx - b.width / 3, base - 50, cx + b.width / 3, base, 0xFFE4E6F8u);
    for (int32_t x = cx - b.width / 3; x < cx + b.width / 3; x += 10) Fill(img, x, base - 56, x + 6, base - 50, 0xFFE4E6F8u);
    Tower(img, cx - b.width / 3, 12, int32_t(h * 0.50), base);
    Tower(img, cx + b.width / 3, 12, int32_t(h * 0.50), base);
    // The great hall and its dome, a tower to each side of it.
    const int32_t hallTop = int32_t(h * 0.42), hallHalf = b.width / 7;
    for (int32_t y = hallTop - hallHalf; y < hallTop; ++y)
        for (int32_t x = cx - hallHalf; x <= cx + hallHalf; ++x) {
            const double dx = double(x - cx) / hallHalf, dy = double(hallTop - y) / hallHalf;
            if (dx * dx + dy * dy <= 1) Art_Put(img, x, y, Art_Shade(dx < -0.2 ? 0xFFFFFFu : 0xD0D4F0u, 1.0));
        }
    Fill(img, cx - 2, hallTop - hallHalf - 10, cx + 2, hallTop - hallHalf, Art_Ink('y'));
    for (int32_t y = hallTop; y < base; ++y)
        for (int32_t x = cx - hallHalf; x <= cx + hallHalf; ++x)
            Art_Put(img, x, y, Art_Shade((x - cx + hallHalf) % 12 < 3 ? 0xB8BCD8u : 0xF4F4FFu, 1.0 - 0.12 * (y - hallTop) / (base - hallTop)));
    Tower(img, cx - hallHalf - 14, 10, int32_t(h * 0.36), base);
    Tower(img, cx + hallHalf + 14, 10, int32_t(h * 0.36), base);
    // Its windows, two rows, and the gate: an arch of light in its foot.
    for (int32_t row : {hallTop + 16, hallTop + 48})
        for (int32_t x = cx - hallHalf + 10; x + 6 < cx + hallHalf; x += 16) Fill(img, x, row, x + 5, row + 12, 0xFFFFD880u);
    for (int32_t y = base - 40; y < base; ++y)
        for (int32_t x = cx - 12; x <= cx + 12; ++x)
            if (y > base - 28 || std::hypot(x - cx, y - (base - 28)) < 12) Art_Put(img, x, y, 0xFFFFE8A0u);
    // The steps down the hill from the gate.
    for (int32_t y = base; y < int32_t(h * 0.9); ++y) {
        const int32_t w = 14 + (y - base) / 2;
        Fill(img, cx - w, y, cx + w + 1, y + 1, Art_Shade(0xC8CCE0u, (y - base) % 4 == 0 ? 0.7 : 1.0));
    }
    return img;
}

} // namespace

bool Art_SkyBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "nightsky-0" || b.shape == "nightsky-1" || b.shape == "nightsky-2") image = NightSky(b, b.shape.back() - '0');
    else if (b.shape == "mountains") image = Mountains(b);
    else if (b.shape == "whitepalace") image = WhitePalace(b);
    else return false;
    return true;
}
