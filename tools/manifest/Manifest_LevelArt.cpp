// The snowy country's level pictures, drawn from their shape words alone:
// the tile set its rooms are laid with (ground under snow, slopes, ice
// ledges, pipes, the town's houses and the shop's inside) and the night
// backdrops behind them: hills and a mountain under the stars, and the
// starry sky above them.
#include <algorithm>
#include <cmath>
#include <string>

#include "Manifest_Art.h"

namespace {

constexpr int32_t kTile = 16;

constexpr uint32_t kSnow = 0xEEF4FFu, kSnowShade = 0xB8C8E8u, kEarth = 0x6A4A3Au, kEarthDark = 0x4A3228u;
constexpr uint32_t kIce = 0x9CD8F0u, kPipe = 0x38A048u, kPipeDark = 0x1E5A28u, kWood = 0x9A6A3Eu;
constexpr uint32_t kWoodDark = 0x5E3E22u, kRoof = 0xB03A3Au, kStone = 0x8A8AA0u;

// The frozen earth: dark soil with pebbles.
uint32_t EarthAt(int32_t x, int32_t y) {
    const uint32_t n = Art_Noise(x, y, 11);
    if (n < 10) return Art_Shade(kEarthDark, 0.8);
    if (n > 245) return Art_Shade(0x9A8A80u, 1.0);
    return Art_Shade(kEarth, 0.9 + 0.15 * (n % 4) / 3.0);
}

// A tile of ground whose snowy surface lies at height top(x) (rows from the
// tile's top); above it the tile is clear.
template <typename Surface>
void Ground(ArtImage& img, int32_t left, int32_t topRow, Surface top, bool leftEdge, bool rightEdge) {
    Art_GroundTile(img, left, topRow, kTile, top, [=](int32_t x, int32_t y, int32_t below) {
        if ((leftEdge && x == 0) || (rightEdge && x == kTile - 1)) return Art_Shade(below < 4 ? kSnowShade : kEarthDark, 0.8);
        if (below < 4) return Art_Shade(below == 3 ? kSnowShade : kSnow, 1.0 - 0.04 * below);
        return EarthAt(left + x, topRow + y);
    });
}

void Fill(ArtImage& img, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t rgb) {
    for (int32_t y = top; y < top + h; ++y)
        for (int32_t x = left; x < left + w; ++x) Art_Put(img, x, y, Art_Shade(rgb, 1.0));
}

// A pipe's piece: its rim on top (when rim), lit from the left; side 0 the
// left half, 1 the right half of a pipe two tiles wide.
void Pipe(ArtImage& img, int32_t left, int32_t top, int32_t side, bool rim) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t across = side * kTile + x; // 0 .. 31 over the whole pipe
            const bool lip = rim && y < 6;
            const int32_t edgeLeft = lip ? 0 : 2, edgeRight = lip ? 31 : 29;
            if (across < edgeLeft || across > edgeRight) continue;
            const double light = 1.25 - 0.6 * std::fabs(across - 10.0) / 20.0;
            uint32_t c = Art_Shade(kPipe, light);
            if (across == edgeLeft || across == edgeRight || (lip && (y == 0 || y == 5))) c = Art_Shade(kPipeDark, 1.0);
            if (across > 6 && across < 9 && !(lip && (y == 0 || y == 5))) c = Art_Shade(0xA8E8A8u, 1.0); // the shine
            Art_Put(img, left + x, top + y, c);
        }
}

// Log planks of a wall, laid across.
void Wall(ArtImage& img, int32_t left, int32_t top, uint32_t rgb) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            uint32_t c = Art_Shade(rgb, 0.9 + 0.2 * (Art_Noise(x, y / 4, 5) % 3) / 2.0);
            if (y % 4 == 3) c = Art_Shade(kWoodDark, 1.0);
            Art_Put(img, left + x, top + y, c);
        }
}

// The tile set of the shape "frostland", 16 x 16 tiles:
//   row 0: snowy ground's top at its left end, in the middle, at its right
//          end; frozen earth; a steep slope rising right, one rising left;
//          a gentle slope rising right, two tiles wide
//   row 1: the gentle slope rising left, two tiles; an ice ledge; a
//          wooden stair rising left; a pipe's rim, left and right; its
//          body, left and right
//   row 2: a house's log wall, a lit window, roof left end, middle, right
//          end, a chimney, a fence, the shop's sign
//   row 3: the shop's floor, its back wall, a shelf of jars, the counter's
//          top, its front, a lantern, stone bricks, a snowdrift
ArtImage FrostLand() {
    ArtImage img = Art_Clear(8 * kTile, 4 * kTile);
    auto at = [](int32_t col) { return col * kTile; };
    Ground(img, at(0), 0, [](int32_t) { return 0; }, true, false);
    Ground(img, at(1), 0, [](int32_t) { return 0; }, false, false);
    Ground(img, at(2), 0, [](int32_t) { return 0; }, false, true);
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) Art_Put(img, at(3) + x, y, EarthAt(at(3) + x, y));
    Ground(img, at(4), 0, [](int32_t x) { return kTile - 1 - x; }, false, false);
    Ground(img, at(5), 0, [](int32_t x) { return x; }, false, false);
    // The gentle slopes rise one row every two columns over two tiles.
    Ground(img, at(6), 0, [](int32_t x) { return kTile - 1 - x / 2; }, false, false);
    Ground(img, at(7), 0, [](int32_t x) { return kTile - 1 - (x + kTile) / 2; }, false, false);
    Ground(img, at(0), kTile, [](int32_t x) { return kTile - 1 - (kTile - 1 - x + kTile) / 2; }, false, false);
    Ground(img, at(1), kTile, [](int32_t x) { return kTile - 1 - (kTile - 1 - x) / 2; }, false, false);
    // The ice ledge: a slab with a lit top, clear below.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < kTile; ++x)
            Art_Put(img, at(2) + x, kTile + y,
                    Art_Shade(y == 0 ? 0xE8F8FFu : y == 6 ? 0x5A98B8u : kIce, 1.0 - 0.03 * y + 0.04 * (Art_Noise(x, y, 9) % 2)));
    // A wooden stair down to the right, indoors.
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = y; x < kTile; ++x)
            Art_Put(img, at(3) + x, kTile + y, Art_Shade(x - y < 3 ? 0xC89A5Au : (y % 4 == 3 ? kWoodDark : kWood), 1.0));
    Pipe(img, at(4), kTile, 0, true);
    Pipe(img, at(5), kTile, 1, true);
    Pipe(img, at(6), kTile, 0, false);
    Pipe(img, at(7), kTile, 1, false);

    const int32_t row2 = 2 * kTile;
    Wall(img, at(0), row2, kWood);
    Wall(img, at(1), row2, kWood);
    Fill(img, at(1) + 3, row2 + 3, 10, 10, kWoodDark);
    Fill(img, at(1) + 4, row2 + 4, 8, 8, 0xFFD070u);
    Fill(img, at(1) + 7, row2 + 4, 2, 8, kWoodDark);
    Fill(img, at(1) + 4, row2 + 7, 8, 2, kWoodDark);
    for (int32_t part = 0; part < 3; ++part) { // the roof: shingles under snow
        const int32_t left = at(2 + part);
        for (int32_t y = 0; y < kTile; ++y)
            for (int32_t x = 0; x < kTile; ++x) {
                if (part == 0 && x < kTile - 1 - y) continue;
                if (part == 2 && x > y) continue;
                uint32_t c = Art_Shade(kRoof, 0.85 + 0.25 * ((x + (y / 4) * 3) % 6 < 5 ? 1 : 0));
                if (y < 4) c = Art_Shade(kSnow, 1.0 - 0.05 * y);
                Art_Put(img, left + x, row2 + y, c);
            }
    }
    Fill(img, at(5) + 4, row2, 8, kTile, kStone);
    Fill(img, at(5) + 3, row2, 10, 3, kSnow);
    for (int32_t x = 0; x < kTile; ++x) { // the fence: two rails and a post
        Art_Put(img, at(6) + x, row2 + 6, Art_Shade(kWood, 1.0));
        Art_Put(img, at(6) + x, row2 + 11, Art_Shade(kWood, 1.0));
    }
    Fill(img, at(6) + 6, row2 + 2, 4, 14, kWood);
    Fill(img, at(6) + 6, row2 + 2, 4, 2, kSnow);
    Fill(img, at(7) + 1, row2 + 3, 14, 10, kWoodDark); // the sign: a gold coin on a board
    Fill(img, at(7) + 2, row2 + 4, 12, 8, kWood);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            if ((x - 2.5) * (x - 2.5) + (y - 2.5) * (y - 2.5) <= 7) Art_Put(img, at(7) + 5 + x, row2 + 5 + y, Art_Shade(0xFFC830u, 1.0));

    const int32_t row3 = 3 * kTile;
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            Art_Put(img, at(0) + x, row3 + y, Art_Shade(x % 8 == 0 ? kWoodDark : kWood, y < 2 ? 1.2 : 0.95));
            Art_Put(img, at(1) + x, row3 + y, Art_Shade(0x5A4A6Au, 0.95 + 0.1 * (Art_Noise(x, y, 2) % 2)));
            Art_Put(img, at(6) + x, row3 + y,
                    Art_Shade((y % 8 == 7 || (x + (y / 8) * 8) % 16 == 0) ? 0x4A4A5Au : kStone, 1.0));
        }
    Wall(img, at(2), row3, 0x5A4A6Au);
    Fill(img, at(2), row3 + 12, kTile, 3, kWoodDark);
    const uint32_t jars[] = {0xD84848u, 0x48A8D8u, 0xE8C848u};
    for (int32_t j = 0; j < 3; ++j) Fill(img, at(2) + 1 + 5 * j, row3 + 5, 4, 7, jars[j]);
    Fill(img, at(3), row3, kTile, 4, 0xC89A5Au);
    Fill(img, at(3), row3 + 4, kTile, 12, kWood);
    Wall(img, at(4), row3, kWood);
    Fill(img, at(5) + 7, row3, 2, 6, 0x303040u);
    Fill(img, at(5) + 4, row3 + 6, 8, 8, 0x303040u);
    Fill(img, at(5) + 5, row3 + 7, 6, 6, 0xFFE090u);
    Ground(img, at(7), row3, [](int32_t x) { return 12 - int32_t(std::lround(6 * std::cos((x - 7.5) / 6.0))); }, false,
           false);
    return img;
}

// ------------------------------------------------------------ backdrops

// The night sky of a backdrop: deep blue, lighter towards the horizon, with
// stars that thin out downwards.
uint32_t NightSky(const std::string& name, int32_t x, int32_t y, int32_t h) {
    const double down = double(y) / std::max(1, h - 1);
    uint32_t c = Art_Shade(0x0A1434u, 1.0 + 1.6 * down * down);
    const uint32_t spot = Art_Noise(x, y, uint32_t(name.size()) * 31u) * 256u + Art_Noise(y, x, 77);
    if (spot % 1000 < uint32_t(7 * (1.0 - down))) c = spot % 3 == 0 ? 0xFFFFF2C8u : 0xFFE8F0FFu;
    return c;
}

// A ridge's height at x: a sum of waves of the given lengths, joined at the
// backdrop's width so that it tiles.
double Ridge(int32_t x, int32_t w, double base, double amplitude, int32_t waves, double phase) {
    const double t = 2 * 3.14159265358979 * x / w;
    return base - amplitude * (0.6 * std::sin(waves * t + phase) + 0.4 * std::sin((2 * waves + 1) * t + 2 * phase));
}

// The night sky alone, as dark as the backdrops' tops: above them in a
// room taller than the view.
ArtImage FrostSky(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const uint32_t spot = Art_Noise(x, y, 5) * 256u + Art_Noise(y, x, 41);
            Art_Put(img, x, y, spot % 1000 < 6 ? (spot % 3 == 0 ? 0xFFFFF2C8u : 0xFFE8F0FFu) : Art_Shade(0x0A1434u, 1.0));
        }
    return img;
}

// Rolling snowy hills in two ranks under the night sky.
ArtImage SnowHills(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    for (int32_t x = 0; x < b.width; ++x) {
        const double far = Ridge(x, b.width, b.height * 0.62, b.height * 0.08, 3, 0.7);
        const double near = Ridge(x, b.width, b.height * 0.80, b.height * 0.07, 2, 2.1);
        for (int32_t y = 0; y < b.height; ++y) {
            uint32_t c = NightSky(b.name, x, y, b.height);
            if (y >= far) c = Art_Shade(0x6878A8u, 1.0 - 0.25 * (y - far) / b.height);
            if (y >= near) c = Art_Shade(0x9AAAD0u, 1.05 - 0.3 * (y - near) / b.height);
            Art_Put(img, x, y, c);
        }
    }
    return img;
}

// One great mountain with a snowy cap, lesser peaks beside it, and a snow
// field in front.
ArtImage SnowMountain(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const double peakX = b.width * 0.55, peakY = b.height * 0.18;
    for (int32_t x = 0; x < b.width; ++x) {
        const double slope = std::fabs(x - peakX) / (b.width * 0.45);
        const double mountain = peakY + slope * b.height * 0.55;
        const double hills = Ridge(x, b.width, b.height * 0.66, b.height * 0.06, 4, 0.3);
        const double field = Ridge(x, b.width, b.height * 0.84, b.height * 0.03, 2, 1.3);
        for (int32_t y = 0; y < b.height; ++y) {
            uint32_t c = NightSky(b.name, x, y, b.height);
            if (y >= mountain) {
                const bool cap = y < peakY + b.height * 0.12 + 3 * std::sin(x * 0.2);
                c = cap ? Art_Shade(kSnow, x < peakX ? 1.0 : 0.8) : Art_Shade(0x505A80u, x < peakX ? 1.0 : 0.8);
            }
            if (y >= hills) c = Art_Shade(0x6A7AA8u, 1.0 - 0.2 * (y - hills) / b.height);
            if (y >= field) c = Art_Shade(0xB0C0E0u, 1.0 - 0.2 * (y - field) / b.height);
            Art_Put(img, x, y, c);
        }
    }
    return img;
}

// ------------------------------------------------------------ the balloon lift

// The basket: wicker between a dark rim and a dark foot, its walls at the
// two ends 8 wide, drawn over the lower part of the hero who rides in it.
ArtImage Basket(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 8; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool rim = y < 11 || y >= h - 2;
            uint32_t c = rim ? Art_Shade(0x5E3A1Eu, 1.0) : Art_Shade(0xB07838u, ((x / 3 + y / 2) % 2 == 0) ? 1.1 : 0.85);
            if (x == 0 || x == w - 1) c = Art_Shade(0x3E2612u, 1.0);
            Art_Put(img, x, y, c);
        }
    // The ropes up from the corners.
    for (int32_t y = 0; y < 8; ++y) {
        Art_Put(img, 3, y, 0xFF5A4030u);
        Art_Put(img, w - 4, y, 0xFF5A4030u);
    }
    return img;
}

// The envelope: a striped red and gold globe narrowing to its mouth, and
// the ropes from the mouth down to the basket's corners.
ArtImage Envelope(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    const double cx = w / 2.0, ry = h * 0.40, cy = ry + 0.5, rx = w / 2.0 - 0.5;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double narrow = dy > 0 ? 1.0 - 0.55 * dy : 1.0;
            if (narrow <= 0 || dx * dx / (narrow * narrow) + dy * dy > 1.0) continue;
            const bool stripe = int32_t(std::floor((dx / narrow + 1.0) * 3.0)) % 2 == 0;
            const double light = 1.15 - 0.3 * (dy + 1) / 2 - 0.3 * std::fabs(dx);
            Art_Put(img, x, y, Art_Shade(stripe ? 0xE83838u : 0xF8D040u, light));
        }
    const int32_t mouth = int32_t(cy + ry * 0.9);
    for (int32_t y = mouth; y < h; ++y) {
        const double t = double(y - mouth) / std::max(1, h - 1 - mouth);
        Art_Put(img, int32_t(cx - 8 - (27 - 8 - 3) * t), y, 0xFF5A4030u);
        Art_Put(img, int32_t(cx + 7 + (27 - 8 - 4) * t), y, 0xFF5A4030u);
    }
    return img;
}

} // namespace

ArtImage Art_FrostLandTiles() { return FrostLand(); }

bool Art_LevelSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape == "basket") frames.assign(size_t(std::max(1, s.frames)), Basket(s.width, s.height));
    else if (s.shape == "envelope") frames.assign(size_t(std::max(1, s.frames)), Envelope(s.width, s.height));
    else return false;
    return true;
}

bool Art_LevelBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape == "frostland") image = FrostLand();
    else if (b.shape == "snowhills") image = SnowHills(b);
    else if (b.shape == "snowmountain") image = SnowMountain(b);
    else if (b.shape == "frostsky") image = FrostSky(b);
    else return false;
    return true;
}
