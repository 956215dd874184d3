// The starlit plains' pictures, drawn from their shape words: the grassy
// ground tile set with its slopes, cloud ledges and pipes, and the backdrop
// of rolling green hills under a starry sky.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kGrass = 4; // the grass's depth on the ground's top
constexpr int32_t kBare = -100; // a surface far above: earth without grass

// Dark loam with lighter pebbles.
uint32_t Earth(int32_t x, int32_t y) {
    const uint32_t n = Art_Noise(x, y, 5);
    if (n > 236) return Art_Shade(0x9A7A58u, 1.0);
    return Art_Shade(0x5C4030u, 0.9 + 0.1 * (n % 4) / 3.0);
}

// Grass, a tuft's tip bright at the top, darker where it meets the earth.
uint32_t Grass(int32_t x, int32_t below) {
    if (below == kGrass - 1) return Art_Shade(0x2E7A2Eu, (x % 3 == 0) ? 0.8 : 1.0);
    return Art_Shade(0x58C048u, 1.05 - 0.08 * below + ((x + below) % 4 == 0 ? 0.1 : 0.0));
}

template <class Surface>
void GroundTile(ArtImage& img, int32_t tx, int32_t ty, Surface surface) {
    Art_GroundTile(img, tx, ty, kTile, surface,
                   [tx](int32_t x, int32_t y, int32_t below) { return below < kGrass ? Grass(tx + x, below) : Earth(tx + x, y); });
}

// A pipe's column: green, lit from the left, darker at its rims.
uint32_t Pipe(int32_t x, int32_t width) {
    const double t = (x + 0.5) / width;
    const double light = 0.55 + 0.75 * std::exp(-std::pow((t - 0.3) / 0.22, 2));
    if (x == 0 || x == width - 1) return Art_Shade(0x0C3A18u, 1.0);
    return Art_Shade(0x30A050u, light);
}

// Half of a pipe, 32 wide over two tiles: the mouth's rim at the top, or
// the body 2 pixels in from each side.
void PipeHalf(ArtImage& img, int32_t tx, int32_t ty, bool right, bool mouth) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t across = x + (right ? kTile : 0);
            if (mouth && y < 12) {
                uint32_t c = Pipe(across, 2 * kTile);
                if (y == 0 || y == 11) c = Art_Shade(0x0C3A18u, 1.0);
                Art_Put(img, tx + x, ty + y, c);
            } else if (across >= 2 && across < 2 * kTile - 2) {
                Art_Put(img, tx + x, ty + y, Pipe(across - 2, 2 * kTile - 4));
            }
        }
}

// A one-way ledge of packed cloud, soft and pale, with a lilac underside.
void CloudLedge(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const double bulge = 7 + 2 * std::sin((x + 2) * 0.8);
            if (y > bulge) continue;
            const uint32_t c = y < 2 ? 0xF8FAFFu : y + 2 > bulge ? 0xB0A0D8u : 0xE0E4F8u;
            Art_Put(img, tx + x, ty + y, Art_Shade(c, 1.0 - 0.02 * (Art_Noise(x, y, 13) % 3)));
        }
}

// A block of mossy stone, bevelled, for walls and cliffs.
void StoneBlock(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            double f = 1.0;
            if (x == 0 || y == 0) f = 1.25;
            else if (x == kTile - 1 || y == kTile - 1) f = 0.6;
            const bool moss = Art_Noise(x / 2, y / 2, 17) > 200;
            Art_Put(img, tx + x, ty + y, Art_Shade(moss ? 0x4E7A48u : 0x7A7468u, f));
        }
}

// The tile set of the background shape "plainslevel", laid out as the
// frozen levels' set so the rooms read alike:
//   row 0: ground under grass, earth, the gentle slope up to the right (its
//          left and right tiles), the gentle slope up to the left (left,
//          right), the steep slopes up to the right and up to the left
//   row 1: a one-way cloud ledge, a pipe's mouth (left, right), a pipe's
//          body (left, right), a stone block, the ground's left and right
//          ends under grass
ArtImage PlainsLevel() {
    ArtImage img = Art_Clear(8 * kTile, 2 * kTile);
    GroundTile(img, 0, 0, [](int32_t) { return 0; });
    GroundTile(img, kTile, 0, [](int32_t) { return kBare; });
    auto gentle = [](int32_t across) { return (31 - across) / 2; };
    GroundTile(img, 2 * kTile, 0, [&](int32_t x) { return gentle(x); });
    GroundTile(img, 3 * kTile, 0, [&](int32_t x) { return gentle(x + kTile); });
    GroundTile(img, 4 * kTile, 0, [&](int32_t x) { return gentle(31 - x); });
    GroundTile(img, 5 * kTile, 0, [&](int32_t x) { return gentle(31 - x - kTile); });
    GroundTile(img, 6 * kTile, 0, [](int32_t x) { return 15 - x; });
    GroundTile(img, 7 * kTile, 0, [](int32_t x) { return x; });
    CloudLedge(img, 0, kTile);
    PipeHalf(img, 1 * kTile, kTile, false, true);
    PipeHalf(img, 2 * kTile, kTile, true, true);
    PipeHalf(img, 3 * kTile, kTile, false, false);
    PipeHalf(img, 4 * kTile, kTile, true, false);
    StoneBlock(img, 5 * kTile, kTile);
    GroundTile(img, 6 * kTile, kTile, [](int32_t x) { return x < 3 ? 3 - x : 0; });
    GroundTile(img, 7 * kTile, kTile, [](int32_t x) { return x > 12 ? x - 12 : 0; });
    return img;
}

// Rolling hills: a height that waves along x and repeats across the width.
double Hill(int32_t x, int32_t width, double base, double amplitude, int32_t waves, double phase) {
    constexpr double kTwoPi = 6.283185307179586;
    return base - amplitude * std::sin(kTwoPi * waves * x / width + phase);
}

// The starlit plain: a deep blue sky full of stars, far blue-green hills and
// near green ones; it tiles across.
ArtImage PlainsNight(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t x = 0; x < b.width; ++x) {
        const double far = Hill(x, b.width, b.height * 0.66, b.height * 0.07, 3, 0.4);
        const double near = Hill(x, b.width, b.height * 0.82, b.height * 0.06, 2, 1.9);
        for (int32_t y = 0; y < b.height; ++y) {
            const double t = double(y) / b.height;
            uint32_t c = Art_Shade(0x101C48u, 0.7 + 0.6 * t);
            const uint32_t n = Art_Noise(x, y, 23);
            if (n > 252 && y < far) c = Art_Shade(0xFFF4D0u, 0.8 + 0.2 * (Art_Noise(x, y, 29) % 2));
            if (y >= far) c = Art_Shade(0x2A5A5Au, 1.0 - 0.3 * (y - far) / b.height);
            if (y >= near) c = Art_Shade(0x3C8040u, 1.0 - 0.35 * (y - near) / b.height);
            Art_Put(img, x, y, c);
        }
    }
    return img;
}

} // namespace

bool Art_PlainsBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "plainslevel") image = PlainsLevel();
    else if (b.shape == "plainsnight") image = PlainsNight(b);
    else return false;
    return true;
}
