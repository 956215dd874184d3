// The shrines' pictures, drawn from nothing but their shape words: the tile
// set of cut stone with its slopes, slabs and pipes, and the hall of pillars
// behind it, in the sapphire shrine's blues, the emerald shrine's greens,
// the ruby shrine's deep reds or the palace's white marble and gold.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kRim = 3; // the polished edge along the ground's top

// A shrine's colours.
struct Palette {
    uint32_t joint, stone;          // the cut stone
    uint32_t rimShadow, rim;        // the ground's polished rim
    uint32_t slab, trim;            // the one-way slab and its trim below
    uint32_t wall, gem;             // the walls' blocks and the stone set in them
    uint32_t hallJoint, hall, pillar, glint; // the hall behind
    uint32_t pipeEdge, pipe;                 // the pipes' rims and bodies
};

constexpr Palette kSapphire{0x101838u, 0x2A3C88u, 0x182460u, 0x9CC0FFu, 0x6E88C8u, 0xC8A040u,
                            0x1E2A60u, 0x3C78FFu, 0x080C20u, 0x141E48u, 0x2C3C7Cu, 0xFF5C8CFFu, 0x0C3A18u, 0x30A050u};
// Jade stone with pale green rims and gold trims, emeralds in the walls;
// the pipes a brighter green than the stone, so they stand out from it.
constexpr Palette kEmerald{0x0C2414u, 0x1F6A3Cu, 0x123C20u, 0xA8F0B8u, 0x5CB478u, 0xD8B048u, 0x164A2Au,
                           0x30E070u, 0x06140Au, 0x0E3018u, 0x2A6A44u, 0xFF5CFF8Cu, 0x02100Au, 0x58E888u};
// The palace: white marble in pale gold joints under a gold rim, golden
// pipes, its walls set with suns; the hall behind in a softer, duskier
// white, so the ground stands out bright before it.
constexpr Palette kPalace{0xB89C58u, 0xF6F2E8u, 0xA07818u, 0xFFD248u, 0xFFFFF6u, 0xE0A820u, 0xE2DCCCu,
                          0xFFC030u, 0x4A4660u, 0x6C6886u, 0xB8B0C8u, 0xFFFFE890u, 0x5A3C00u, 0xF0C040u};
// Deep red stone with rose rims and gold trims, rubies in the walls; the
// pipes in brass, so the network reads against the red.
constexpr Palette kRuby{0x2A0810u, 0x7A1A2Eu, 0x4C0E1Cu, 0xFFB4C0u, 0xC8606Eu, 0xD8B048u, 0x4E101Cu,
                        0xFF3458u, 0x120306u, 0x2E0C16u, 0x6A2432u, 0xFFFFD070u, 0x2A1604u, 0xE0A840u};

// Cut stone: sapphire-blue blocks, 8 rows high, laid in bond, in dark joints.
uint32_t Stone(const Palette& p, int32_t x, int32_t y) {
    const bool joint = (y % 8 == 7) || ((x + (y / 8 % 2) * 8) % 16 == 15);
    const double f = 0.85 + 0.15 * (Art_Noise(x / 2, y / 2, 5) % 4) / 3.0;
    return Art_Shade(joint ? p.joint : p.stone, f);
}

// The top's polished rim: pale blue, brightest at its edge.
uint32_t Rim(const Palette& p, int32_t below) {
    if (below == kRim - 1) return Art_Shade(p.rimShadow, 1.0);
    return Art_Shade(p.rim, 1.0 - 0.12 * below);
}

template <class Surface>
void GroundTile(const Palette& p, ArtImage& img, int32_t tx, int32_t ty, Surface surface) {
    Art_GroundTile(img, tx, ty, kTile, surface, [&p, tx](int32_t x, int32_t y, int32_t below) {
        return below < kRim ? Rim(p, below) : Stone(p, tx + x, y);
    });
}

constexpr int32_t kBare = -100; // a surface far above: stone without a rim

// A pipe's column: green, lit from the left, darker at its rims.
uint32_t Pipe(const Palette& p, int32_t x, int32_t width) {
    const double t = (x + 0.5) / width;
    const double light = 0.55 + 0.75 * std::exp(-std::pow((t - 0.3) / 0.22, 2));
    if (x == 0 || x == width - 1) return Art_Shade(p.pipeEdge, 1.0);
    return Art_Shade(p.pipe, light);
}

// Half of a pipe, 32 across over two tiles: the mouth's rim across the whole
// width (at the top, or at the bottom of a hanging pipe), the body 2 pixels
// in from each side. A lying pipe is the same turned: its halves are the
// upper and the lower tile, its mouth on the right.
enum class Mouth { kNone, kTop, kBottom };
void PipeHalf(const Palette& p, ArtImage& img, int32_t tx, int32_t ty, bool second, Mouth mouth, bool lying) {
    for (int32_t v = 0; v < kTile; ++v)
        for (int32_t u = 0; u < kTile; ++u) {
            const int32_t across = u + (second ? kTile : 0);
            const int32_t rim = mouth == Mouth::kTop ? v : mouth == Mouth::kBottom ? kTile - 1 - v : -1;
            uint32_t c = 0;
            if (rim >= 0 && rim < 12) {
                c = Pipe(p, across, 2 * kTile);
                if (rim == 0 || rim == 11) c = Art_Shade(p.pipeEdge, 1.0);
            } else if (across >= 2 && across < 2 * kTile - 2) {
                c = Pipe(p, across - 2, 2 * kTile - 4);
            }
            if (c == 0) continue;
            // Lying: across runs down the tile pair, along runs to the right.
            if (lying) Art_Put(img, tx + v, ty + u, c);
            else Art_Put(img, tx + u, ty + v, c);
        }
}

// A one-way slab of pale marble, 5 rows deep, with a gold trim below.
void Slab(const Palette& p, ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            uint32_t c = 0;
            if (y < 2) c = Rim(p, y);
            else if (y < 5) c = Art_Shade(p.slab, 1.0 - 0.05 * (Art_Noise(x, y, 9) % 3));
            else c = Art_Shade(p.trim, y == 6 ? 0.6 : 1.0);
            Art_Put(img, tx + x, ty + y, c);
        }
}

// A block of the shrine's walls: dark stone, bevelled, a gem set in it.
void WallBlock(const Palette& p, ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            double f = 1.0;
            if (x == 0 || y == 0) f = 1.35;
            else if (x == kTile - 1 || y == kTile - 1) f = 0.55;
            uint32_t c = Art_Shade(p.wall, f * (0.9 + 0.1 * (Art_Noise(x, y, 13) % 3) / 2.0));
            if (std::abs(x - 7.5) + std::abs(y - 7.5) < 3.5) c = Art_Shade(p.gem, 1.2 - 0.08 * std::abs(x - y));
            Art_Put(img, tx + x, ty + y, c);
        }
}

// The tile set of the background shapes "shrinelevel" and "emeraldlevel",
// 16 x 16 tiles:
//   row 0: stone under its rim, plain stone, the gentle slope up to the
//          right (left and right tiles), the gentle slope up to the left
//          (left, right), the steep slopes up to the right and to the left
//   row 1: a one-way slab, a pipe's mouth (left, right), a pipe's body
//          (left, right), a wall block, the ground's left and right ends
//   row 2: from its second tile a hanging pipe's mouth (left, right); then
//          a lying pipe's body (upper, lower) and its mouth opening to the
//          right (upper, lower)
ArtImage ShrineLevel(const Palette& p) {
    ArtImage img = Art_Clear(8 * kTile, 3 * kTile);
    GroundTile(p, img, 0, 0, [](int32_t) { return 0; });
    GroundTile(p, img, kTile, 0, [](int32_t) { return kBare; });
    auto gentle = [](int32_t across) { return (31 - across) / 2; };
    GroundTile(p, img, 2 * kTile, 0, [&](int32_t x) { return gentle(x); });
    GroundTile(p, img, 3 * kTile, 0, [&](int32_t x) { return gentle(x + kTile); });
    GroundTile(p, img, 4 * kTile, 0, [&](int32_t x) { return gentle(31 - x); });
    GroundTile(p, img, 5 * kTile, 0, [&](int32_t x) { return gentle(31 - x - kTile); });
    GroundTile(p, img, 6 * kTile, 0, [](int32_t x) { return 15 - x; });
    GroundTile(p, img, 7 * kTile, 0, [](int32_t x) { return x; });
    Slab(p, img, 0, kTile);
    PipeHalf(p, img, 1 * kTile, kTile, false, Mouth::kTop, false);
    PipeHalf(p, img, 2 * kTile, kTile, true, Mouth::kTop, false);
    PipeHalf(p, img, 3 * kTile, kTile, false, Mouth::kNone, false);
    PipeHalf(p, img, 4 * kTile, kTile, true, Mouth::kNone, false);
    PipeHalf(p, img, 1 * kTile, 2 * kTile, false, Mouth::kBottom, false);
    PipeHalf(p, img, 2 * kTile, 2 * kTile, true, Mouth::kBottom, false);
    PipeHalf(p, img, 3 * kTile, 2 * kTile, false, Mouth::kNone, true);
    PipeHalf(p, img, 4 * kTile, 2 * kTile, true, Mouth::kNone, true);
    PipeHalf(p, img, 5 * kTile, 2 * kTile, false, Mouth::kBottom, true);
    PipeHalf(p, img, 6 * kTile, 2 * kTile, true, Mouth::kBottom, true);
    WallBlock(p, img, 5 * kTile, kTile);
    GroundTile(p, img, 6 * kTile, kTile, [](int32_t x) { return x < 3 ? 3 - x : 0; });
    GroundTile(p, img, 7 * kTile, kTile, [](int32_t x) { return x > 12 ? x - 12 : 0; });
    return img;
}

// Spikes on the ground: four steel points on a dark iron base.
void Spikes(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t across = x % 4;
            const int32_t height = across < 2 ? 4 + 5 * across : 4 + 5 * (3 - across); // 4, 9, 9, 4 rows of point
            if (y >= kTile - 3) Art_Put(img, tx + x, ty + y, Art_Shade(0x3A3A44u, 1.0 - 0.1 * (y - (kTile - 3))));
            else if (kTile - 3 - y <= height) Art_Put(img, tx + x, ty + y, Art_Shade(0xD8DCE8u, across == 1 ? 1.0 : 0.7));
        }
}

// A spiked block: a dark iron core with steel points out of all four sides,
// for the block that hurts whichever side the hero touches.
void SpikeBlock(ArtImage& img, int32_t tx, int32_t ty) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t edge = std::min(std::min(x, kTile - 1 - x), std::min(y, kTile - 1 - y));
            // Along the side nearest the pixel, a point every 4 pixels, 3 rows high.
            const int32_t along = (edge == x || edge == kTile - 1 - x) ? y : x;
            const int32_t reach = 3 - std::abs(along % 4 - 2) * 3 / 2;
            if (edge >= 4) Art_Put(img, tx + x, ty + y, Art_Shade(0x3A3A44u, 1.0 - 0.05 * (edge - 4)));
            else if (4 - edge <= reach + 1) Art_Put(img, tx + x, ty + y, Art_Shade(0xD8DCE8u, along % 4 == 2 ? 1.0 : 0.7));
        }
}

// The ruby shrine's set: the shrine's tiles and a fourth row, the lying
// pipe's mouth turned to open to the left (upper, lower), where its
// sideways plants look out westwards, then spikes and a spiked block.
ArtImage RubyLevel() {
    const ArtImage three = ShrineLevel(kRuby);
    ArtImage img = Art_Clear(three.width, 4 * kTile);
    std::copy(three.pixels.begin(), three.pixels.end(), img.pixels.begin());
    for (int32_t half = 0; half < 2; ++half)
        for (int32_t v = 0; v < kTile; ++v)
            for (int32_t u = 0; u < kTile; ++u) {
                const int32_t from = (2 * kTile + v) * three.width + (5 + half) * kTile + (kTile - 1 - u);
                Art_Put(img, half * kTile + u, 3 * kTile + v, three.pixels[size_t(from)]);
            }
    Spikes(img, 2 * kTile, 3 * kTile);
    SpikeBlock(img, 3 * kTile, 3 * kTile);
    return img;
}

// The shrine's hall: a dark wall of great blocks with pillars standing
// before it every 108 pixels, faint gems glinting in the joints. It tiles
// both ways, so a tall room repeats it downwards.
ArtImage ShrineHall(const Palette& pal, const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const int32_t pillar = 108, pillarWidth = 28;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const bool joint = (y % 24 == 23) || ((x + (y / 24 % 2) * 18) % 36 == 35);
            uint32_t c = Art_Shade(joint ? pal.hallJoint : pal.hall, 0.9 + 0.1 * (Art_Noise(x / 3, y / 3, 21) % 3) / 2.0);
            const int32_t p = (x + pillarWidth / 2) % pillar;
            if (p < pillarWidth) {
                // Round: lit in its middle, fluted every 7 pixels.
                const double t = (p + 0.5) / pillarWidth;
                const double light = 0.55 + 0.6 * std::sin(3.14159 * t) - (p % 7 == 0 ? 0.2 : 0.0);
                c = Art_Shade(pal.pillar, light);
            }
            if (joint && p >= pillarWidth && Art_Noise(x, y, 43) > 248) c = pal.glint;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_ShrineBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "shrinelevel") image = ShrineLevel(kSapphire);
    else if (b.shape == "shrinehall") image = ShrineHall(kSapphire, b);
    else if (b.shape == "emeraldlevel") image = ShrineLevel(kEmerald);
    else if (b.shape == "emeraldhall") image = ShrineHall(kEmerald, b);
    else if (b.shape == "palacelevel") image = ShrineLevel(kPalace);
    else if (b.shape == "palacehall") image = ShrineHall(kPalace, b);
    else if (b.shape == "rubylevel") image = RubyLevel();
    else if (b.shape == "rubyhall") image = ShrineHall(kRuby, b);
    else return false;
    return true;
}
