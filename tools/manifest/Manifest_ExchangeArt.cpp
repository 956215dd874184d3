// The exchange's picture, drawn from its shape word: a void between the
// worlds, starry indigo over violet, two rings of light at its sides where
// the parallel worlds show through, and in its middle the floating island of
// dark crystal rock on which the hero stands.
#include <cmath>

#include "Manifest_Art.h"

namespace {

// The island's top row and its span; its underside tapers to a point.
constexpr int32_t kIslandTop = 144, kIslandLeft = 160, kIslandRight = 272, kIslandDepth = 64;

// A ring of light about (cx, cy): how much of its glow a pixel gets, 0 to 1.
double Ring(int32_t x, int32_t y, double cx, double cy, double radius) {
    const double d = std::hypot((x - cx) * 0.8, y - cy) - radius;
    return std::exp(-d * d / 40.0);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::fmin(1.0, std::fmax(0.0, t));
    uint32_t out = 0xFF000000u;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= uint32_t(ca + (cb - ca) * t) << shift;
    }
    return out;
}

// The island's rock at (x, y), or 0 outside it: a lit rim of pale crystal,
// then dark violet stone in facets, narrowing downwards.
uint32_t Island(int32_t x, int32_t y) {
    const int32_t down = y - kIslandTop;
    if (down < 0 || down >= kIslandDepth) return 0;
    const double half = (kIslandRight - kIslandLeft) / 2.0, middle = kIslandLeft + half;
    const double width = down < 16 ? half : half * (1.0 - (down - 16) / double(kIslandDepth - 8));
    if (std::fabs(x + 0.5 - middle) > width) return 0;
    if (down < 3) return Art_Shade(0xC8B8FFu, 1.0 - 0.15 * down);
    const bool facet = (x + down) % 13 == 0 || (x - down + 400) % 17 == 0;
    return Art_Shade(facet ? 0x1A1030u : 0x3A2A60u, 0.8 + 0.1 * (Art_Noise(x / 2, y / 2, 61) % 3));
}

ArtImage ExchangeVoid(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double down = double(y) / b.height;
            uint32_t c = Mix(0x0A0C28u, 0x3A1850u, down + 0.08 * std::sin(x / 31.0 + y / 19.0));
            const uint32_t spot = Art_Noise(x, y, 97);
            if (spot > 253) c = spot % 2 ? 0xFFE8F0FFu : 0xFFB8D0FFu;
            c = Mix(c, 0x40F0E0u, 0.8 * Ring(x, y, 56, 104, 34));
            c = Mix(c, 0xFFB040u, 0.8 * Ring(x, y, 376, 104, 34));
            if (const uint32_t rock = Island(x, y)) c = rock;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_ExchangeBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape != "exchangevoid") return false;
    image = ExchangeVoid(b);
    return true;
}
