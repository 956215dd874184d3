// The frozen levels' pictures, drawn from nothing but their shape words: the
// ground tile set under snow with its slopes, ledges and pipes, and the ice
// cave behind it.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kSnow = 4; // the snow's depth on the ground's top

// Frozen earth: blue-grey stones in darker grout.
uint32_t Earth(int32_t x, int32_t y) {
    const bool grout = (y % 8 == 7) || ((x + (y / 8 % 2) * 5) % 10 == 9);
    const double f = 0.9 + 0.1 * (Art_Noise(x, y, 3) % 4) / 3.0;
    return Art_Shade(grout ? 0x3A4660u : 0x6A7898u, f);
}

// Snow, brightest at its top, with a blue shadow where it meets the earth.
uint32_t Snow(int32_t below) {
    if (below == kSnow - 1) return Art_Shade(0x9AB0D8u, 1.0);
    return Art_Shade(0xF0F6FFu, 1.0 - 0.05 * below);
}

// The ground of one tile whose top at column x is surface(x) rows down
// (none above the top row: no snow, earth all through).
template <class Surface>
void GroundTile(ArtImage& img, int32_t tx, int32_t ty, Surface surface) {
    Art_GroundTile(img, tx, ty, kTile, surface,
                   [tx](int32_t x, int32_t y, int32_t below) { return below < kSnow ? Snow(below) : Earth(tx + x, y); });
}

constexpr int32_t kBare = -100; // a surface far above: earth without snow

// A pipe's column: green, lit from the left, darker at its rims.
uint32_t Pipe(int32_t x, int32_t width) {
    const double t = (x + 0.5) / width;
    const double light = 0.55 + 0.75 * std::exp(-std::pow((t - 0.3) / 0.22, 2));
    if (x == 0 || x == width - 1) return Art_Shade(0x0C3A18u, 1.0);
    return Art_Shade(0x30A050u, light);
}

// Half of a pipe, 32 wide over two tiles: the mouth's rim across the whole
// width (at the top, or at the bottom of a hanging pipe), the body 2 pixels
// in from each side.
enum class Mouth { kNone, kTop, kBottom };
void PipeHalf(ArtImage& img, int32_t tx, int32_t ty, bool right, Mouth mouth) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t across = x + (right ? kTile : 0);
            const int32_t rim = mouth == Mouth::kTop ? y : mouth == Mouth::kBottom ? kTile - 1 - y : -1;
            if (rim >= 0 && rim < 12) {
                uint32_t c = Pipe(across, 2 * kTile);
                if (rim == 0 || rim == 11) c = Art_Shade(0x0C3A18u, 1.0);
                Art_Put(img, tx + x, ty + y, c);
            } else if (across >= 2 && across < 2 * kTile - 2) {
                Art_Put(img, tx + x, ty + y, Pipe(across - 2, 2 * kTile - 4));
            }
        }
}

// A one-way ledge of packed ice, 6 rows deep, with icicles under it.
void Ledge(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            uint32_t c = 0;
            if (y < 2) c = Snow(y);
            else if (y < 6) c = Art_Shade(0x8CC8E8u, y == 5 ? 0.7 : 1.0 - 0.05 * (Art_Noise(x, y, 9) % 3));
            else if ((x == 3 && y < 10) || (x == 11 && y < 12) || (x == 7 && y < 8))
                c = Art_Shade(0xC8E8FFu, 1.0 - 0.06 * (y - 6));
            if (c != 0) Art_Put(img, tx + x, ty + y, c);
        }
}

// A one-way ledge of glare ice, bare of snow and polished: the hero slides
// on it, so it must not look like the snowy ledge.
void GlareLedge(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            double f = y == 0 ? 1.45 : y == 5 ? 0.7 : 1.1 - 0.04 * y;
            if (y == 1 && (x + 3) % 8 < 3) f = 1.6; // glints along the top
            Art_Put(img, tx + x, ty + y, Art_Shade(0xB4E4FFu, f));
        }
}

// A block of clear ice, bevelled, for walls and ceilings.
void IceBlock(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            double f = 1.0;
            if (x == 0 || y == 0) f = 1.3;
            else if (x == kTile - 1 || y == kTile - 1) f = 0.6;
            else if (x == y || x == y + 1) f = 1.15; // a shine across it
            Art_Put(img, tx + x, ty + y, Art_Shade(0x5E9CC8u, f));
        }
}

// The tile set of the background shape "icelevel", 16 x 16 tiles:
//   row 0: ground under snow, earth, the gentle slope up to the right (its
//          left and right tiles), the gentle slope up to the left (left,
//          right), the steep slopes up to the right and up to the left
//   row 1: a one-way ice ledge, a pipe's mouth (left, right), a pipe's
//          body (left, right), an ice block, the ground's left and right
//          ends under snow
//   row 2, from its second tile: a hanging pipe's mouth (left, right), a
//          one-way ledge of glare ice
ArtImage IceLevel() {
    ArtImage img = Art_Clear(8 * kTile, 3 * kTile);
    GroundTile(img, 0, 0, [](int32_t) { return 0; });
    GroundTile(img, kTile, 0, [](int32_t) { return kBare; });
    // A gentle slope rises a row every two columns over its 32 pixels.
    auto gentle = [](int32_t across) { return (31 - across) / 2; };
    GroundTile(img, 2 * kTile, 0, [&](int32_t x) { return gentle(x); });
    GroundTile(img, 3 * kTile, 0, [&](int32_t x) { return gentle(x + kTile); });
    GroundTile(img, 4 * kTile, 0, [&](int32_t x) { return gentle(31 - x); });
    GroundTile(img, 5 * kTile, 0, [&](int32_t x) { return gentle(31 - x - kTile); });
    GroundTile(img, 6 * kTile, 0, [](int32_t x) { return 15 - x; });
    GroundTile(img, 7 * kTile, 0, [](int32_t x) { return x; });
    Ledge(img, 0, kTile);
    PipeHalf(img, 1 * kTile, kTile, false, Mouth::kTop);
    PipeHalf(img, 2 * kTile, kTile, true, Mouth::kTop);
    PipeHalf(img, 3 * kTile, kTile, false, Mouth::kNone);
    PipeHalf(img, 4 * kTile, kTile, true, Mouth::kNone);
    PipeHalf(img, 1 * kTile, 2 * kTile, false, Mouth::kBottom);
    PipeHalf(img, 2 * kTile, 2 * kTile, true, Mouth::kBottom);
    GlareLedge(img, 3 * kTile, 2 * kTile);
    IceBlock(img, 5 * kTile, kTile);
    // The ground's ends: the snow rounds off over the edge.
    GroundTile(img, 6 * kTile, kTile, [](int32_t x) { return x < 3 ? 3 - x : 0; });
    GroundTile(img, 7 * kTile, kTile, [](int32_t x) { return x > 12 ? x - 12 : 0; });
    return img;
}

// An ice cave: deep blue rock in soft bands with pale ice crystals; it
// tiles both ways (a tall room repeats it downwards), so nothing in it
// marks a top or a bottom. Each of the set's frames lets other crystals
// glint, so the animated backdrop shimmers.
ArtImage IceCave(const ManifestBackground& b, uint32_t glint) {
    constexpr double kTwoPi = 6.283185307179586;
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double band = 0.5 + 0.5 * std::cos(kTwoPi * (y + 12 * std::sin(kTwoPi * x / b.width)) / b.height);
            uint32_t c = Art_Shade(0x142850u, 0.85 + 0.35 * band + 0.05 * (Art_Noise(x / 4, y / 4, 31) % 3));
            const uint32_t n = Art_Noise(x / 3, y / 3, 41);
            if (n > 250) c = Art_Noise(x / 3, y / 3, glint) > 128 ? 0xFFE8F8FFu : 0xFF7AB8E0u;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

ArtImage Art_IceLevelTiles() { return IceLevel(); }

bool Art_IceBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "icelevel") image = IceLevel();
    else if (b.shape == "icecave") image = IceCave(b, Art_Noise(b.width, b.height, uint32_t(b.name.size())) + uint32_t(b.name.back()));
    else return false;
    return true;
}
