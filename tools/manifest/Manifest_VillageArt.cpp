// The underground village's pictures, drawn from their shape words: the tile
// set of packed earth under a cobbled rim with the village's timber houses,
// plank ledges, lanterns and the libraries' shelves and inscribed stones,
// and the cavern of roots and glow-worms behind it.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kRim = 4; // the cobbles along the ground's top

uint32_t Earth(int32_t x, int32_t y) {
    const uint32_t n = Art_Noise(x / 2, y / 2, 71);
    uint32_t c = Art_Shade(0x5A3A26u, 0.8 + 0.2 * (n % 4) / 3.0);
    if (n > 246) c = Art_Shade(0x9A8468u, 0.9); // a pebble
    return c;
}

// Pale cobbles, rounded, in dark joints: the ground's top reads at a glance.
uint32_t Cobble(int32_t x, int32_t below) {
    const int32_t stone = (x + (below / 2) * 3) % 6;
    if (below == kRim - 1 || stone == 5) return Art_Shade(0x2A1A10u, 1.0);
    return Art_Shade(0xD8C08Cu, 1.05 - 0.1 * below - 0.04 * std::abs(stone - 2));
}

template <class Surface>
void GroundTile(ArtImage& img, int32_t tx, int32_t ty, Surface surface) {
    Art_GroundTile(img, tx, ty, kTile, surface,
                   [tx](int32_t x, int32_t y, int32_t below) { return below < kRim ? Cobble(tx + x, below) : Earth(tx + x, y); });
}

template <class Colour>
void Fill(ArtImage& img, int32_t tx, int32_t ty, Colour colour) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x)
            if (const uint32_t c = colour(x, y); c != 0) Art_Put(img, tx + x, ty + y, c);
}

// A one-way plank: warm boards on two dark brackets.
uint32_t Plank(int32_t x, int32_t y) {
    if (y < 5) return Art_Shade(y == 0 ? 0xF0C070u : 0xB07A3Cu, y == 4 ? 0.55 : 1.0 - 0.05 * (x % 8 == 7));
    if (y < 9 && (x == 2 || x == 3 || x == 12 || x == 13)) return Art_Shade(0x4A2C18u, 1.0);
    return 0;
}

// Whitewashed plaster between dark beams.
uint32_t Wall(int32_t x, int32_t y) {
    if (y < 2 || x < 2 || x > 13) return Art_Shade(0x4C2E1Cu, 1.0);
    return Art_Shade(0xC8B49Au, 0.9 + 0.1 * (Art_Noise(x, y, 77) % 3) / 2.0);
}

// A lit window: warm panes in a dark frame.
uint32_t Window(int32_t x, int32_t y) {
    if (x < 3 || x > 12 || y < 3 || y > 12) return Wall(x, y);
    if (x == 3 || x == 12 || y == 3 || y == 12 || x == 7 || x == 8 || y == 8) return Art_Shade(0x3A2010u, 1.0);
    return Art_Shade(0xFFD070u, 1.0 - 0.03 * (y - 3));
}

// Red shingles; slant -1 the roof's left edge, 1 its right, 0 its middle.
uint32_t Roof(int32_t x, int32_t y, int32_t slant) {
    if (slant < 0 && x < kTile - 1 - y) return 0;
    if (slant > 0 && x > y) return 0;
    const bool joint = y % 4 == 3 || (x + (y / 4 % 2) * 3) % 6 == 5;
    return Art_Shade(joint ? 0x501818u : 0xB4403Cu, 1.0 - 0.02 * y);
}

// A lantern hanging from its hook: a glowing amber glass.
uint32_t Lantern(int32_t x, int32_t y) {
    if (y < 4) return x == 7 || x == 8 ? Art_Shade(0x2A1A10u, 1.0) : 0;
    const double dx = x - 7.5, dy = y - 10;
    if (dx * dx / 20 + dy * dy / 30 > 1) return 0;
    return Art_Shade(0xFFB040u, 1.25 - 0.08 * std::abs(dx));
}

// A shelf of books: spines of many colours in rows on dark wood.
uint32_t Books(int32_t x, int32_t y) {
    constexpr uint32_t kSpines[] = {0x8C2A2Au, 0x2A5A8Cu, 0x3C7A36u, 0xB08A2Au, 0x6A3A8Au};
    if (y % 8 == 7 || x == 0 || x == 15) return Art_Shade(0x3A2214u, 1.0);
    const int32_t book = (x + 3 * (y / 8)) / 3;
    if (y % 8 == 0 && Art_Noise(book, y / 8, 79) % 3 == 0) return Art_Shade(0x1A100Au, 1.0); // a short book
    return Art_Shade(kSpines[Art_Noise(book, y / 8, 83) % 5], 1.0 - 0.25 * (x % 3 == 2));
}

// Dark wooden panelling.
uint32_t Panel(int32_t x, int32_t y) {
    const bool edge = x % 8 == 0 || y % 16 == 0;
    return Art_Shade(edge ? 0x2A180Eu : 0x5C3820u, 0.9 + 0.1 * (Art_Noise(x / 2, y, 89) % 3) / 2.0);
}

// A stone tablet with lines cut in it, for the inscriptions on the vrexs.
uint32_t Tablet(int32_t x, int32_t y) {
    if (x < 2 || x > 13 || y < 1) return 0;
    if (x == 2 || x == 13 || y == 1 || y == 15) return Art_Shade(0x4A4458u, 1.0);
    if (y % 3 == 0 && x > 3 && x < 12 && Art_Noise(x, y, 97) % 4 != 0) return Art_Shade(0xB89CFFu, 1.0);
    return Art_Shade(0x8A84A0u, 0.95);
}

// A lectern with an open book on it: pale pages over a dark wooden stand.
uint32_t Lectern(int32_t x, int32_t y) {
    if (y < 6) {
        if (y < 2 || x < 2 || x > 13) return 0;
        if (x == 7 || x == 8) return Art_Shade(0x6A4A30u, 1.0); // the spine
        return Art_Shade(0xF4ECD0u, (y + x / 3) % 2 ? 0.85 : 1.0); // pages and lines
    }
    if (y == 6) return x > 1 && x < 14 ? Art_Shade(0x4A2C18u, 1.0) : 0;
    if (y < 15) return x > 5 && x < 10 ? Art_Shade(0x6A4024u, 1.0 - 0.1 * (x == 9)) : 0;
    return x > 2 && x < 13 ? Art_Shade(0x3A2214u, 1.0) : 0;
}

// Violet rock of the vrexs' hall, faceted.
uint32_t VioletRock(int32_t x, int32_t y) {
    const bool facet = (x + y) % 11 == 0 || (x - y + 32) % 13 == 0;
    return Art_Shade(facet ? 0x2A1A40u : 0x5A3C88u, 0.85 + 0.15 * (Art_Noise(x / 2, y / 2, 101) % 3) / 2.0);
}

// The tile set of the background shape "villageland", 16 x 16 tiles:
//   row 0: earth under its cobbles, plain earth, the ground's left and
//          right ends, a one-way plank, a stone block, violet rock, the
//          steep slope up to the right
//   row 1: a house's wall, its lit window, its roof (left edge, middle,
//          right edge), a lantern
//   row 2: a shelf of books, wooden panelling, an inscribed tablet, a
//          lectern with an open book
ArtImage VillageLand() {
    ArtImage img = Art_Clear(8 * kTile, 3 * kTile);
    GroundTile(img, 0, 0, [](int32_t) { return 0; });
    Fill(img, kTile, 0, [](int32_t x, int32_t y) { return Earth(kTile + x, y); });
    GroundTile(img, 2 * kTile, 0, [](int32_t x) { return x < 4 ? 4 - x : 0; });
    GroundTile(img, 3 * kTile, 0, [](int32_t x) { return x > 11 ? x - 11 : 0; });
    Fill(img, 4 * kTile, 0, Plank);
    Fill(img, 5 * kTile, 0, [](int32_t x, int32_t y) {
        const double f = x == 0 || y == 0 ? 1.3 : x == kTile - 1 || y == kTile - 1 ? 0.55 : 1.0;
        return Art_Shade(0x7A6A5Au, f * (0.9 + 0.1 * (Art_Noise(x, y, 73) % 3) / 2.0));
    });
    Fill(img, 6 * kTile, 0, VioletRock);
    GroundTile(img, 7 * kTile, 0, [](int32_t x) { return 15 - x; });
    Fill(img, 0, kTile, Wall);
    Fill(img, kTile, kTile, Window);
    Fill(img, 2 * kTile, kTile, [](int32_t x, int32_t y) { return Roof(x, y, -1); });
    Fill(img, 3 * kTile, kTile, [](int32_t x, int32_t y) { return Roof(x, y, 0); });
    Fill(img, 4 * kTile, kTile, [](int32_t x, int32_t y) { return Roof(x, y, 1); });
    Fill(img, 5 * kTile, kTile, Lantern);
    Fill(img, 0, 2 * kTile, Books);
    Fill(img, kTile, 2 * kTile, Panel);
    Fill(img, 2 * kTile, 2 * kTile, Tablet);
    Fill(img, 3 * kTile, 2 * kTile, Lectern);
    return img;
}

// The cavern: dark earth in soft folds, roots hanging from above, and
// glow-worms in red and amber specks. It tiles both ways.
ArtImage VillageCave(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const double fold = 0.5 + 0.5 * std::sin(x / 23.0 + std::sin(y / 31.0) * 2.0);
            uint32_t c = Art_Shade(0x2C1A16u, 0.75 + 0.35 * fold + 0.04 * (Art_Noise(x / 4, y / 4, 103) % 3));
            // A root: a wavering strand down from the top, ending at its length.
            const int32_t strand = x / 18;
            const int32_t length = 30 + int32_t(Art_Noise(strand, 0, 107) % 90);
            const int32_t at = strand * 18 + 9 + int32_t(3 * std::sin(y / 9.0 + strand));
            if (y < length && std::abs(x - at) < (y < length - 10 ? 2 : 1)) c = Art_Shade(0x5A3A24u, 0.9);
            const uint32_t n = Art_Noise(x / 2, y / 2, 109) + Art_Noise(x / 6, y / 6, 127) / 64;
            if (n > 257) c = Art_Noise(x / 2, y / 2, 113) % 2 ? 0xFFFF9A50u : 0xFFFF5050u;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    return img;
}

} // namespace

bool Art_VillageBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "villageland") image = VillageLand();
    else if (b.shape == "villagecave") image = VillageCave(b);
    else return false;
    return true;
}
