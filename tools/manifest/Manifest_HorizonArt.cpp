// The horizon's pictures, drawn from their shape words: the frozen levels'
// tile set turned to violet dusk stone under a rim of sunset gold, with a
// row of spikes, and a dusk sky over far mountains with the sun sinking at
// the horizon behind it.
#include <algorithm>
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;

// The ice set's colours moved to the dusk's: its blues become violets and
// plums, its bright snow a rim of sunset gold, rose at its foot.
uint32_t Recolour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const uint32_t light = (r + g + b) / 3;
    if (light > 200) {
        const double glint = 0.85 + 0.15 * (Art_Noise(x, y, 43) % 3) / 2.0;
        return Art_Shade(light > 235 ? 0xFFD070u : 0xF08060u, glint);
    }
    return 0xFF000000u | std::min<uint32_t>(255, b * 2 / 3 + 20) << 16 | (g / 3) << 8 | std::min<uint32_t>(255, b * 4 / 5 + 10);
}

// Steel spikes on a dark sill, their tips lit by the sunset: hurting ground
// that reads as such against the violet stone.
void Spikes(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const double fromMiddle = std::fabs(x % 8 - 3.5); // two spikes a tile, each 8 wide
            if (y >= 13) Art_Put(img, tx + x, ty + y, Art_Shade(0x301830u, 1.0));
            else if (y >= 2 && fromMiddle <= (y - 2) * 0.4)
                Art_Put(img, tx + x, ty + y, Art_Shade(y < 6 ? 0xFFE0C0u : 0xB0B0C8u, x % 8 < 4 ? 1.1 : 0.75));
        }
}

ArtImage HorizonLevel() {
    ArtImage img = Art_IceLevelTiles();
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            uint32_t& p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            p = Recolour(p, x, y);
        }
    Spikes(img, 3 * kTile, 2 * kTile);
    return img;
}

// A dusk sky, deep violet above and burning orange at the horizon, the sun
// half sunk behind two ranges of far mountains, the nearer one darker.
ArtImage HorizonSky(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const double horizon = b.height * 0.72, sunX = b.width * 0.62, sunR = b.height * 0.16;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double down = std::min(1.0, y / horizon);
            uint32_t c = down < 0.6 ? Art_Shade(0x2A1448u, 0.8 + 0.9 * down) : Art_Shade(0xC04830u, 0.5 + 0.8 * (down - 0.6));
            const double sun = std::hypot(x - sunX, y - horizon);
            if (sun < sunR) c = Art_Shade(0xFFB050u, 1.0 + 0.2 * (1.0 - sun / sunR));
            else if (sun < sunR * 2.2) c = Art_Shade(0xE07040u, 0.7 + 0.4 * (1.0 - (sun - sunR) / (sunR * 1.2)) + 0.3 * down);
            if (Art_Noise(x, y, 17) % 997 == 0 && down < 0.5) c = 0xFFFFE8D0u;
            const double far = horizon - 18 - 14 * std::sin(x / 37.0) - 8 * std::sin(x / 13.0 + 1.0);
            const double near = horizon + 6 - 22 * std::fabs(std::sin(x / 61.0)) - 5 * std::sin(x / 9.0);
            if (y >= near) c = Art_Shade(0x180818u, 1.0 + 0.05 * (Art_Noise(x / 2, y / 2, 5) % 3));
            else if (y >= far) c = Art_Shade(0x4A2040u, 1.0 - 0.3 * (y - far) / std::max(1.0, near - far));
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_HorizonBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "horizonlevel") image = HorizonLevel();
    else if (b.shape == "horizonsky") image = HorizonSky(b);
    else return false;
    return true;
}
