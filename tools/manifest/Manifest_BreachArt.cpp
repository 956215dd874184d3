// The breach's pictures, drawn from their shape words: the frozen levels'
// tile set turned to black-violet stone, cracked, with neon light leaking
// from its cracks and a hot magenta crust on its top, a wire fence to climb
// on, a pipe's mouth facing right; and behind it a shattered wall whose
// cracks glow magenta, cyan and yellow.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;

// The neon of the cracks: magenta, cyan, yellow, picked by a seed.
uint32_t Neon(uint32_t pick) {
    constexpr uint32_t kNeon[] = {0xFF30E0u, 0x30F0FFu, 0xFFF040u};
    return kNeon[pick % 3];
}

// Whether a jagged crack runs through the pixel: lines that zigzag across
// the picture, each a few pixels off a slanted line.
bool Crack(int32_t x, int32_t y, int32_t span, uint32_t seed) {
    const int32_t band = (x + y / 2) / span;
    const int32_t across = (x + y / 2) % span;
    const int32_t wobble = int32_t(Art_Noise(band, y / 5, seed) % 5) - 2;
    return across == span / 2 + wobble || across == span / 2 + wobble + 1;
}

// The ice set's colours moved to the breach's: its blues become a cold
// violet stone, its bright snow a neon-magenta crust; here and there a
// crack glows in the stone.
uint32_t Recolour(uint32_t argb, int32_t x, int32_t y) {
    if ((argb >> 24) == 0) return argb;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const uint32_t light = (r + g + b) / 3;
    if (light > 200) return Art_Shade(0xFF40D0u, 0.7 + 0.3 * light / 255.0);
    if (Crack(x, y, 13, 7) && Art_Noise((x + y / 2) / 13, y / 6, 13) % 4 == 0) return Art_Shade(0x30F0FFu, 0.9);
    return 0xFF000000u | std::min<uint32_t>(255, r / 2 + 70) << 16 | std::min<uint32_t>(255, g / 4 + 30) << 8 |
           std::min<uint32_t>(255, b * 3 / 4 + 50);
}

// A wire fence: a diamond mesh of bright wires, clear between them, with a
// frame along its top row of posts.
void Fence(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const bool wire = (x + y) % 8 == 0 || (x - y + 16) % 8 == 0;
            if (wire) Art_Put(img, tx + x, ty + y, Art_Shade(0x60FFB0u, (x + y) % 16 == 0 ? 1.0 : 0.75));
        }
}

// A pipe's mouth facing right, 32 high over two tiles: the rim at the right
// over the whole height, the body 2 pixels in from its top and bottom.
void PipeMouthRight(ArtImage& img, int32_t tx, int32_t ty, bool lower) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t down = y + (lower ? kTile : 0);
            const double t = (down + 0.5) / (2 * kTile);
            const double light = 0.55 + 0.75 * std::exp(-std::pow((t - 0.3) / 0.22, 2));
            const bool rim = x >= kTile - 12;
            if (!rim && (down < 2 || down >= 2 * kTile - 2)) continue;
            const bool edge = down == 0 || down == 2 * kTile - 1 || x == kTile - 1 || x == kTile - 12;
            Art_Put(img, tx + x, ty + y, edge ? Art_Shade(0x3A0C48u, 1.0) : Art_Shade(0xC040E0u, light));
        }
}

ArtImage BreachLevel() {
    ArtImage img = Art_IceLevelTiles();
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            uint32_t& p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            p = Recolour(p, x, y);
        }
    Fence(img, 3 * kTile, 2 * kTile);
    PipeMouthRight(img, 4 * kTile, 2 * kTile, false);
    PipeMouthRight(img, 5 * kTile, 2 * kTile, true);
    return img;
}

// A wall of dark stone far behind, broken into slabs by thin glowing
// cracks, the light of each crack spilling a little onto the stone beside it.
ArtImage BreachWall(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double down = double(y) / b.height;
            uint32_t c = Art_Shade(0x3A2050u, 0.7 + 0.4 * down + 0.12 * (Art_Noise(x / 6, y / 6, 97) % 4));
            for (int32_t near = -2; near <= 2; ++near) {
                if (!Crack(x + near, y, 108, 101) || Art_Noise((x + near + y / 2) / 108, y / 24, 107) % 3 == 0) continue;
                const uint32_t neon = Neon(Art_Noise((x + near + y / 2) / 108, 0, 103));
                c = near == 0 ? Art_Shade(neon, 1.0) : Art_Shade(neon, near == -1 || near == 1 ? 0.5 : 0.3);
                break;
            }
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_BreachBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "breachlevel") image = BreachLevel();
    else if (b.shape == "breachwall") image = BreachWall(b);
    else return false;
    return true;
}
