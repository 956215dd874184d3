// The pipe network's pictures: the frozen levels' tile set turned to dark
// teal rock whose top glows in mirrored bands of colour, like a
// kaleidoscope's, with its green pipes made brass; and the big pipes laid
// on their side and the junction boxes where the network's arrows sit.
#include <cmath>
#include <cstdlib>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;

uint32_t Pixel(const ArtImage& img, int32_t x, int32_t y) { return img.pixels[size_t(y) * size_t(img.width) + size_t(x)]; }

// The tile at (fromX, fromY) turned about its diagonal into (toX, toY): a
// standing pipe's piece becomes the same piece of a pipe lying down.
void Transposed(ArtImage& img, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) Art_Put(img, toX + x, toY + y, Pixel(img, fromX + y, fromY + x));
}

// A junction box, 32 x 32 over four tiles from (left, top): a pipe-green
// frame round a dark socket in which the arrow turns.
void Junction(ArtImage& img, const int32_t (&tiles)[4][2]) {
    for (int32_t y = 0; y < 2 * kTile; ++y)
        for (int32_t x = 0; x < 2 * kTile; ++x) {
            const double r = std::hypot(x - 15.5, y - 15.5);
            uint32_t c = Art_Shade(0x30A050u, 1.1 - 0.012 * (x + y));
            if (x == 0 || y == 0 || x == 31 || y == 31) c = Art_Shade(0x0C3A18u, 1.0);
            else if (r < 12.5) c = Art_Shade(0x0C3A18u, r > 11 ? 1.0 : 0.6);
            const int32_t (&t)[2] = tiles[(y / kTile) * 2 + x / kTile];
            Art_Put(img, t[0] + x % kTile, t[1] + y % kTile, c);
        }
}

// The ice set's colours moved to the network's: snow becomes a glow whose
// hue mirrors about the tile's middle, the green pipes brass, the blue
// earth dark teal.
uint32_t Recolour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if ((r + g + b) / 3 > 200) {
        constexpr uint32_t kBands[] = {0xFF5080u, 0xFFC040u, 0x50E0A0u, 0x60A0FFu};
        return Art_Shade(kBands[(std::abs(x % kTile * 2 - 15) / 4 + y % 4) % 4], 0.9);
    }
    if (g > r + 20 && g > b + 20) return Art_Shade(0xB08A38u, g / 120.0);
    return 0xFF000000u | (r / 3) << 16 | (g * 3 / 4) << 8 | (b * 4 / 5);
}

// The tile set of the shape "kaleidolevel": rows 0 to 2 are the frozen
// set's (ground, slopes, ledge, standing and hanging pipes, wall block,
// ground ends); row 3: a lying pipe's body (top, bottom), its mouth open to
// the left (top, bottom), its mouth open to the right (top, bottom), a
// junction's top left and top right; row 4: the junction's bottom left and
// bottom right.
ArtImage KaleidoLevel() {
    const ArtImage ice = Art_IceLevelTiles();
    ArtImage img = Art_Clear(8 * kTile, 5 * kTile);
    for (int32_t y = 0; y < ice.height; ++y)
        for (int32_t x = 0; x < ice.width; ++x) Art_Put(img, x, y, Pixel(ice, x, y));
    const int32_t row3 = 3 * kTile;
    Transposed(img, 3 * kTile, kTile, 0, row3);             // body, left half -> top half
    Transposed(img, 4 * kTile, kTile, kTile, row3);         // body, right half -> bottom half
    Transposed(img, 1 * kTile, kTile, 2 * kTile, row3);     // mouth at the top -> at the left
    Transposed(img, 2 * kTile, kTile, 3 * kTile, row3);
    Transposed(img, 1 * kTile, 2 * kTile, 4 * kTile, row3); // hanging mouth -> at the right
    Transposed(img, 2 * kTile, 2 * kTile, 5 * kTile, row3);
    Junction(img, {{6 * kTile, row3}, {7 * kTile, row3}, {0, row3 + kTile}, {kTile, row3 + kTile}});
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            uint32_t& p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            p = Recolour(p, x, y);
        }
    return img;
}

} // namespace

bool Art_KaleidoBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape != "kaleidolevel") return false;
    image = KaleidoLevel();
    return true;
}
