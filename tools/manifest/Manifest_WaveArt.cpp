// The water caves' ground, drawn from its shape word: the frozen levels' tile
// set turned to sea-worn stone of deep teal, its snow a crest of foam that
// runs from white through aqua to green along each tile, like the crest of
// a wave under coloured light.
#include <algorithm>

#include "Manifest_Art.h"

namespace {

// One pixel of the ice set moved to the sea's colours: bright snow becomes
// foam, banded by a small wave across the tile; the rest, stone of teal.
uint32_t SeaColour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const uint32_t light = (r + g + b) / 3;
    if (light > 200) {
        constexpr uint32_t kCrest[] = {0xF0FFF8u, 0x90F0E0u, 0x40D8B0u, 0x90F0E0u};
        return Art_Shade(kCrest[((x % 16) / 2 + y) % 4], 0.7 + 0.3 * light / 255.0);
    }
    return 0xFF000000u | (r / 3) << 16 | std::min<uint32_t>(255, b * 3 / 5 + 30) << 8 | (g * 3 / 5);
}

} // namespace

bool Art_WaveBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape != "wavelevel") return false;
    image = Art_IceLevelTiles();
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t& p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            p = SeaColour(p, x, y);
        }
    return true;
}
