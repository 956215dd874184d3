// The colour caves' pictures, drawn from their shape words: the frozen
// levels' tile set turned to violet rock whose top glows in the colours of
// the spectrum, and a cave of dark rock studded with red, green and blue
// crystals behind it.
#include <cmath>

#include "Manifest_Art.h"

namespace {

// The spectrum along a row: red, yellow, green, cyan, blue, magenta.
uint32_t Spectrum(double t) {
    constexpr double kTwoPi = 6.283185307179586;
    auto channel = [&](double phase) { return 0.5 + 0.5 * std::cos(kTwoPi * (t - phase)); };
    const uint32_t r = uint32_t(255 * channel(0.0)), g = uint32_t(255 * channel(1.0 / 3)), b = uint32_t(255 * channel(2.0 / 3));
    return r << 16 | g << 8 | b;
}

// The ice set's colours moved to the caves': its blues become violets (red
// and blue swapped about), its bright snow a spectrum glow across the tile.
uint32_t Recolour(uint32_t argb, int32_t x) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const uint32_t light = (r + g + b) / 3;
    if (light > 200) return Art_Shade(Spectrum((x % 16) / 16.0), 0.55 + 0.45 * light / 255.0);
    return 0xFF000000u | (b * 3 / 4) << 16 | (r / 2) << 8 | std::min<uint32_t>(255, g + 20);
}

ArtImage PrismLevel() {
    ArtImage img = Art_IceLevelTiles();
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            uint32_t& p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            p = Recolour(p, x);
        }
    return img;
}

// Dark rock in slanting strata with crystals of the three lights; each frame
// of the set lights other crystals, so the animated backdrop twinkles.
ArtImage PrismCave(const ManifestBackground& b) {
    constexpr uint32_t kCrystals[] = {0xE04050u, 0x40D060u, 0x4070F0u};
    const uint32_t glint = uint32_t(b.name.back());
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double strata = 0.5 + 0.5 * std::sin((x * 0.3 + y) / 19.0);
            uint32_t c = Art_Shade(0x20182Cu, 0.8 + 0.4 * strata + 0.04 * (Art_Noise(x / 4, y / 4, 53) % 3));
            const uint32_t n = Art_Noise(x / 3, y / 3, 61);
            if (n > 249) {
                const uint32_t crystal = kCrystals[Art_Noise(x / 3, y / 3, 67) % 3];
                c = Art_Shade(crystal, Art_Noise(x / 3, y / 3, glint) > 140 ? 1.0 : 0.45);
            }
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_SpectralBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "prismlevel") image = PrismLevel();
    else if (b.shape == "prismcave") image = PrismCave(b);
    else return false;
    return true;
}
