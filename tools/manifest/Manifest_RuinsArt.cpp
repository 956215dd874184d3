// The ruins' pictures, drawn from their shape words: the frozen levels' tile
// set turned to old sandstone, red with heat, whose top glows like embers,
// and a ruined hall of broken columns against a smouldering dusk behind it.
#include <cmath>

#include "Manifest_Art.h"

namespace {

// The ice set's colours moved to the ruins': its blues become warm browns
// and reds, its bright snow a rim of embers, yellow at its edge.
uint32_t Recolour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const uint32_t light = (r + g + b) / 3;
    if (light > 200) {
        const double ember = 0.75 + 0.25 * (Art_Noise(x, y, 71) % 4) / 3.0;
        return Art_Shade(0xFFB040u, ember * (0.6 + 0.4 * light / 255.0));
    }
    return 0xFF000000u | std::min<uint32_t>(255, b * 3 / 4 + 30) << 16 | (g * 2 / 5) << 8 | (r / 3);
}

ArtImage RuinsLevel() {
    ArtImage img = Art_IceLevelTiles();
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            uint32_t& p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            p = Recolour(p, x, y);
        }
    return img;
}

// A dusk of smoke, dark red above and glowing low, with broken columns of
// dark stone standing in it, each to its own height.
ArtImage RuinsHall(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    constexpr int32_t kSpan = 96, kColumn = 28;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double down = double(y) / b.height;
            const double smoke = 0.5 + 0.5 * std::sin(x / 23.0 + std::sin(y / 17.0) * 2.0);
            uint32_t c = Art_Shade(0x3A0C10u, 0.7 + 0.9 * down * down + 0.15 * smoke);
            const int32_t at = x % kSpan, which = x / kSpan;
            const int32_t top = 40 + int32_t(Art_Noise(which, 0, 83) % 90);
            if (at < kColumn && y >= top) {
                const bool flute = at % 7 == 0;
                c = Art_Shade(0x1C0C0Cu, (flute ? 0.7 : 1.0) + 0.5 * (at < kColumn / 3) + 0.06 * (Art_Noise(x / 3, y / 3, 89) % 3));
            }
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_RuinsBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "ruinslevel") image = RuinsLevel();
    else if (b.shape == "ruinshall") image = RuinsHall(b);
    else return false;
    return true;
}
