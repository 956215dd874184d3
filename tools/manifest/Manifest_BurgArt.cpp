// Kilo Byte Burg's tile set, drawn from its shape word: the snowy town's
// set with its snow turned to grass, its ice ledges to brass and its red
// roofs to violet, and a fifth row of pipes lying on their side, for the
// pipes that open into the street sideways.
#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;

uint32_t& At(ArtImage& img, int32_t x, int32_t y) { return img.pixels[size_t(y) * size_t(img.width) + size_t(x)]; }

// Snow (bright and bluish white) becomes grass, ice (pale blue) brass, the
// roof's red violet; everything else keeps its colour.
uint32_t Recolour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const double light = (r + g + b) / 3 / 255.0;
    if (b > 200 && r > 170) return Art_Shade(0x58B848u, 0.55 + 0.5 * light + 0.05 * (Art_Noise(x, y, 23) % 3));
    if (b > 200) return Art_Shade(0xD8A040u, 0.4 + 0.6 * light);
    if (r > 150 && g < 80 && b < 80) return 0xFF000000u | (b + 40) << 16 | g << 8 | r;
    return argb;
}

} // namespace

bool Art_BurgBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape != "burgland") return false;
    const ArtImage frost = Art_FrostLandTiles();
    image = Art_Clear(frost.width, frost.height + kTile);
    for (int32_t y = 0; y < frost.height; ++y)
        for (int32_t x = 0; x < frost.width; ++x)
            At(image, x, y) = Recolour(frost.pixels[size_t(y) * size_t(frost.width) + size_t(x)], x, y);
    // Row 4, each pipe piece of row 1 (rim left and right half, body left and
    // right half) turned on its side: its top half first, then its bottom;
    // the rims open to the left in columns 0 and 1, to the right in 4 and 5.
    const int32_t row4 = frost.height;
    for (int32_t piece = 0; piece < 4; ++piece)
        for (int32_t y = 0; y < kTile; ++y)
            for (int32_t x = 0; x < kTile; ++x) {
                const uint32_t c = At(image, (4 + piece) * kTile + y, kTile + x);
                At(image, piece * kTile + x, row4 + y) = c;
                if (piece < 2) At(image, (4 + piece) * kTile + kTile - 1 - x, row4 + y) = c;
            }
    return true;
}
