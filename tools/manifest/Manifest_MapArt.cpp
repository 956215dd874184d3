// The world map's pictures, drawn from nothing but their shape words: the
// balloon, the place markers, the trees in green and under snow, the sea,
// the glowing rocks, and the terrain tile set the map's room is laid with.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "Manifest_Art.h"

namespace {


uint32_t Shade(uint32_t rgb, double f) {
    auto c = [&](int shift) { return uint32_t(std::clamp(((rgb >> shift) & 0xFF) * f, 0.0, 255.0)); };
    return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}


void Put(ArtImage& img, int32_t x, int32_t y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = argb;
}

// ------------------------------------------------------------ sprites

// A hot-air balloon: a striped envelope on top, ropes, and the basket.
ArtImage Balloon(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    const double cx = w / 2.0, ry = h * 0.27, cy = ry + 0.5, rx = w / 2.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            // The envelope narrows towards its mouth below.
            const double narrow = dy > 0 ? 1.0 - 0.45 * dy : 1.0;
            if (dx * dx / (narrow * narrow) + dy * dy > 1.0) continue;
            const bool stripe = int32_t(std::floor((dx / narrow + 1.0) * 2.5)) % 2 == 0;
            const double light = 1.15 - 0.35 * (dy + 1) / 2 - 0.25 * std::fabs(dx);
            Put(img, x, y, Shade(stripe ? 0xE83838u : 0xF8D040u, light));
        }
    const int32_t mouth = int32_t(cy + ry), basketTop = h - 10;
    for (int32_t y = mouth; y < basketTop; ++y) {
        const double t = double(y - mouth) / std::max(1, basketTop - mouth);
        Put(img, int32_t(cx - 3.5 + 1.5 * t), y, 0xFF5A4030u);
        Put(img, int32_t(cx + 2.5 - 1.5 * t), y, 0xFF5A4030u);
    }
    for (int32_t y = basketTop; y < h - 2; ++y)
        for (int32_t x = int32_t(cx) - 3; x <= int32_t(cx) + 2; ++x)
            Put(img, x, y, y == basketTop || x == int32_t(cx) - 3 || x == int32_t(cx) + 2 ? 0xFF603818u : 0xFFA06830u);
    return img;
}

// A place marker: a gold-rimmed red disc whose shine pulses over the frames.
ArtImage Marker(int32_t w, int32_t h, int32_t frame, int32_t frames) {
    ArtImage img = Art_Clear(w, h);
    const double pulse = 0.85 + 0.3 * std::sin(2 * 3.14159265358979 * frame / std::max(1, frames));
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d > r + 0.5) {
                if (d < r + 1.5 && dy > 0) Put(img, x, y, 0x80000000u); // a shadow below
                continue;
            }
            uint32_t c = d > r - 1.5 ? Shade(0xFFC830u, pulse) : Shade(0xD82828u, 1.1 - 0.3 * (dy / r + 1) / 2);
            if (dx < 0 && dy < 0 && d < r * 0.45 && d > r * 0.2) c = Shade(0xFFFFFFu, pulse); // the shine
            Put(img, x, y, c);
        }
    return img;
}

// A fir tree; under snow its boughs carry white caps. Its top sways.
ArtImage Tree(int32_t w, int32_t h, int32_t frame, bool snowy) {
    ArtImage img = Art_Clear(w, h);
    const double sway = std::sin(frame * 1.5708) * 0.8;
    const int32_t trunk = h - 3;
    for (int32_t y = 0; y < trunk; ++y) {
        const double t = double(y) / trunk; // 0 at the top
        const double half = 0.5 + t * (w / 2.0 - 1.5) - (y % 4 == 0 ? 1.0 : 0.0) * t;
        const double cx = w / 2.0 + sway * (1 - t);
        for (int32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx;
            if (std::fabs(dx) > half) continue;
            const bool edge = std::fabs(dx) > half - 1;
            uint32_t c = Shade(0x2E8A3Cu, (dx < 0 ? 1.15 : 0.85) - 0.2 * t);
            if (edge) c = 0xFF1A4A22u;
            if (snowy && (y % 4 == 1 || y < 3) && !edge) c = Shade(0xF0F6FFu, dx < 0 ? 1.0 : 0.85);
            Put(img, x, y, c);
        }
    }
    for (int32_t y = trunk; y < h; ++y)
        for (int32_t x = w / 2 - 1; x <= w / 2; ++x) Put(img, x, y, 0xFF6A4020u);
    return img;
}

// The sea: deep blue with crests that roll along over the frames; tiled,
// so its edges meet.
ArtImage Waves(int32_t w, int32_t h, int32_t frame) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = Shade(0x2860B8u, 0.95 + 0.1 * (Art_Noise(x, y, 7) % 3) / 2.0);
            const int32_t row = (y + (x / 8 % 2) * (h / 2)) % h;
            const int32_t crest = (x + frame * 2 + (row > h / 2 ? w / 2 : 0)) % w;
            if ((row == 3 || row == 3 + h / 2) && crest < 5) c = crest == 0 || crest == 4 ? 0xFF5A90DAu : 0xFFA8CCF4u;
            Put(img, x, y, c);
        }
    return img;
}

// A grey stone with a crystal in it: blue, green, red and grey for frames 0
// to 3, the colours of the lights the rocks give.
ArtImage LightRock(int32_t w, int32_t h, int32_t frame) {
    static const uint32_t kCrystal[] = {0x3C50FFu, 0x3CF050u, 0xFF4040u, 0xB0B0B0u};
    ArtImage img = Art_Clear(w, h);
    const double cx = w / 2.0, cy = h * 0.62, rx = w / 2.0 - 0.5, ry = h * 0.38;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                Put(img, x, y, Shade(0x8A8278u, 1.1 - 0.35 * (dy + 1) / 2 - 0.2 * dx + 0.05 * (Art_Noise(x, y, 3) % 3)));
            // The crystal: a diamond rising out of the stone.
            const double ux = std::fabs(x + 0.5 - cx) / (w * 0.22), uy = std::fabs(y + 0.5 - h * 0.42) / (h * 0.38);
            if (ux + uy <= 1.0)
                Put(img, x, y, Shade(kCrystal[std::clamp(frame, 0, 3)], x + 0.5 < cx ? 1.2 : 0.8));
        }
    return img;
}

// ------------------------------------------------------------ terrain tiles
// The tile set of the background shape "worldland", 16 x 16 tiles:
//   row 0: grass, snow, sand, snowy mountain, green mountain, town on grass,
//          town on snow, shrine on grass, shrine on snow, palace, exchange
//   row 1: a trail on grass, row 2 on snow, row 3 a bridge over the sea
//          (clear around its planks): tile m joins the trail to the cell's
//          sides by the bits of m, 1 up, 2 right, 4 down, 8 left.
constexpr int32_t kTile = 16;
// The columns of row 0 that hold the snow's edges over grass, one a side.
constexpr int32_t kSnowEdgeColumn = 11;

uint32_t Ground(int32_t x, int32_t y, bool snow) {
    const uint32_t n = Art_Noise(x, y, snow ? 11 : 5);
    if (snow) return Shade(0xC8D6E8u, 0.94 + 0.06 * (n % 4) / 3.0);
    uint32_t c = Shade(0x4E9E48u, 0.9 + 0.1 * (n % 4) / 3.0);
    if (n > 245) c = 0xFF78C060u; // a tuft
    return c;
}

void Fill(ArtImage& img, int32_t tx, int32_t ty, bool snow) {
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) Put(img, tx + x, ty + y, Ground(x, y, snow));
}

// A trail, or a bridge's planks, from the middle out to the joined sides.
void Trail(ArtImage& img, int32_t tx, int32_t ty, int32_t mask, int32_t kind) {
    const int32_t lo = 5, hi = 10; // the trail's width across the middle
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const bool middle = x >= lo && x <= hi && y >= lo && y <= hi;
            const bool on = middle || ((mask & 1) && y < lo && x >= lo && x <= hi) ||
                            ((mask & 4) && y > hi && x >= lo && x <= hi) || ((mask & 8) && x < lo && y >= lo && y <= hi) ||
                            ((mask & 2) && x > hi && y >= lo && y <= hi);
            if (!on) continue;
            uint32_t c;
            if (kind == 2) {
                const bool across = (mask & 10) != 0; // planks lie across the way
                c = Shade(0xA87840u, ((across ? x : y) % 3 == 0) ? 0.7 : 1.0);
            } else {
                c = Shade(kind == 0 ? 0xC8A064u : 0x8C7A66u, 0.92 + 0.08 * (Art_Noise(x, y, 17) % 3) / 2.0);
            }
            Put(img, tx + x, ty + y, c);
        }
}

void Mountain(ArtImage& img, int32_t tx, int32_t ty, bool snow) {
    Fill(img, tx, ty, snow);
    for (int32_t y = 1; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            const double half = (y - 1) * 0.55;
            const double dx = x + 0.5 - kTile / 2.0;
            if (std::fabs(dx) > half) continue;
            uint32_t c = Shade(snow ? 0x8A94A8u : 0x7A6A58u, dx < 0 ? 1.1 : 0.8);
            if (y < 6) c = Shade(0xFFFFFFu, dx < 0 ? 1.0 : 0.85); // its cap
            Put(img, tx + x, ty + y, c);
        }
}

// Two houses with red roofs; on snow the roofs are slate blue.
void Town(ArtImage& img, int32_t tx, int32_t ty, bool snow) {
    Fill(img, tx, ty, snow);
    const int32_t houses[2][2] = {{1, 5}, {8, 2}}; // left, top of each
    for (const auto& hs : houses) {
        const int32_t left = hs[0], top = hs[1];
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                uint32_t c;
                if (y < 4) {
                    if (std::abs(x - 3) > y) continue;
                    c = Shade(snow ? 0x4858A0u : 0xC83C30u, x < 3 ? 1.1 : 0.85);
                } else {
                    c = (x == 3 && y >= 6) ? 0xFF4A3020u : (y == 5 && (x == 1 || x == 5)) ? 0xFFF8E070u : 0xFFD8C8A8u;
                }
                Put(img, tx + left + x, ty + top + y, c);
            }
    }
}

// A shrine: a stepped pedestal with a glowing orb.
void Shrine(ArtImage& img, int32_t tx, int32_t ty, bool snow) {
    Fill(img, tx, ty, snow);
    for (int32_t y = 4; y < 15; ++y)
        for (int32_t x = 2; x < 14; ++x) {
            const int32_t step = y >= 12 ? 0 : y >= 8 ? 2 : 4;
            if (x < 2 + step || x > 13 - step) continue;
            Put(img, tx + x, ty + y, Shade(0x9890B0u, x < 8 ? 1.05 : 0.8));
        }
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 5; x < 11; ++x)
            if ((x - 7.5) * (x - 7.5) + (y - 2.5) * (y - 2.5) <= 6.5) Put(img, tx + x, ty + y, 0xFF70E0FFu);
}

// The palace: pale walls and three towers with gold tops, outlined so it
// stands out of the snow around it.
void Palace(ArtImage& img, int32_t tx, int32_t ty) {
    Fill(img, tx, ty, true);
    auto inside = [](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= kTile || y >= kTile) return false;
        const bool tower = (x <= 3 && y >= 3) || (x >= 12 && y >= 3) || (x >= 6 && x <= 9);
        return tower || (x >= 1 && x <= 14 && y >= 8);
    };
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) {
            if (!inside(x, y)) continue;
            const bool tower = x <= 3 || x >= 12 || (x >= 6 && x <= 9);
            uint32_t c = Shade(0xE4DCF8u, x < 8 ? 1.0 : 0.85);
            if (tower && (y <= 1 || (y >= 3 && y <= 4 && (x <= 3 || x >= 12)))) c = 0xFFFFC830u;
            if (y >= 12 && x >= 7 && x <= 8) c = 0xFF6050A0u; // the gate
            if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) c = 0xFF5A5078u;
            Put(img, tx + x, ty + y, c);
        }
}

// The exchange: a post box on a pole beside a small signboard.
void Exchange(ArtImage& img, int32_t tx, int32_t ty) {
    Fill(img, tx, ty, false);
    for (int32_t y = 2; y < 15; ++y)
        for (int32_t x = 3; x < 13; ++x) {
            uint32_t c;
            if (y < 9) c = (y == 4 && x >= 5 && x <= 10) ? 0xFF202020u : Shade(0x3070D8u, x < 8 ? 1.1 : 0.85);
            else if (x >= 7 && x <= 8) c = 0xFF5A4030u;
            else continue;
            Put(img, tx + x, ty + y, c);
        }
}

// Snow spilling over the edge of a grass cell from the side d (0 up, 1
// right, 2 down, 3 left): solid at the edge, thinning into scattered flakes
// and a frost over the grass some ten pixels in, clear beyond. Laid over the
// grass cells that border snow, it blends the halves where they meet. Every
// pixel is opaque or clear: the frost is the grass it lies on mixed with
// snow, for a partly clear pixel would leave the scene partly clear, and
// what lies under the view would show through the map's darkness.
void SnowEdge(ArtImage& img, int32_t tx, int32_t ty, int32_t d) {
    constexpr int32_t kDepth = 10;
    for (int32_t along = 0; along < kTile; ++along) {
        for (int32_t in = 0; in < kDepth; ++in) {
            const int32_t x = d == 1 ? kTile - 1 - in : d == 3 ? in : along;
            const int32_t y = d == 0 ? in : d == 2 ? kTile - 1 - in : along;
            const double left = 1.0 - double(in) / kDepth; // how much snow is left this far in
            const uint32_t snow = Ground(x, y, true);
            if (Art_Noise(x, y, 41 + d) < uint32_t(255 * left * left)) Put(img, tx + x, ty + y, snow);
            else {
                const uint32_t grass = Ground(x, y, false);
                const double frost = 150 / 255.0 * left;
                auto mix = [&](int32_t shift) {
                    return uint32_t(((grass >> shift) & 0xFF) * (1 - frost) + ((snow >> shift) & 0xFF) * frost + 0.5) << shift;
                };
                Put(img, tx + x, ty + y, 0xFF000000u | mix(16) | mix(8) | mix(0));
            }
        }
    }
}

ArtImage WorldLand() {
    ArtImage img = Art_Clear(16 * kTile, 4 * kTile);
    Fill(img, 0 * kTile, 0, false);
    Fill(img, 1 * kTile, 0, true);
    for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x) Put(img, 2 * kTile + x, y, Shade(0xE8D498u, 0.94 + 0.06 * (Art_Noise(x, y, 23) % 3) / 2.0));
    Mountain(img, 3 * kTile, 0, true);
    Mountain(img, 4 * kTile, 0, false);
    Town(img, 5 * kTile, 0, false);
    Town(img, 6 * kTile, 0, true);
    Shrine(img, 7 * kTile, 0, false);
    Shrine(img, 8 * kTile, 0, true);
    Palace(img, 9 * kTile, 0);
    Exchange(img, 10 * kTile, 0);
    for (int32_t d = 0; d < 4; ++d) SnowEdge(img, (kSnowEdgeColumn + d) * kTile, 0, d);
    for (int32_t m = 0; m < 16; ++m) {
        Fill(img, m * kTile, 1 * kTile, false);
        Trail(img, m * kTile, 1 * kTile, m, 0);
        Fill(img, m * kTile, 2 * kTile, true);
        Trail(img, m * kTile, 2 * kTile, m, 1);
        Trail(img, m * kTile, 3 * kTile, m, 2);
    }
    return img;
}

} // namespace

bool Art_MapSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    const std::string& k = s.shape;
    if (k != "balloon" && k != "mappanel" && k != "tree" && k != "snowtree" && k != "waves" && k != "lightrock")
        return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) {
        if (k == "balloon") frames.push_back(Balloon(s.width, s.height));
        else if (k == "mappanel") frames.push_back(Marker(s.width, s.height, f, s.frames));
        else if (k == "tree" || k == "snowtree") frames.push_back(Tree(s.width, s.height, f, k == "snowtree"));
        else if (k == "waves") frames.push_back(Waves(s.width, s.height, f));
        else frames.push_back(LightRock(s.width, s.height, f));
    }
    return true;
}

namespace {

// What a cell of the tile set shows underfoot: snow, grass or neither.
enum class Underfoot { kNone, kSnow, kGrass };

Underfoot UnderfootOf(int32_t left, int32_t top) {
    if (top == 2 * kTile) return Underfoot::kSnow;  // a trail on snow
    if (top == 1 * kTile) return Underfoot::kGrass; // a trail on grass
    if (top != 0) return Underfoot::kNone;          // bridges over the sea
    switch (left / kTile) {
    case 1: case 3: case 6: case 8: case 9: return Underfoot::kSnow;
    case 0: case 4: case 5: case 7: case 10: return Underfoot::kGrass;
    default: return Underfoot::kNone;
    }
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == ' ' || c == '\t')) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else word += c;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

} // namespace

std::string Art_SnowEdgeTiles(const std::string& roomText) {
    std::map<char, Underfoot> legend;
    std::vector<std::string> rows;
    int32_t cellW = 0, cellH = 0, depth = 11;
    bool inMap = false;
    std::istringstream in(roomText);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "legend" && w.size() >= 6 && w[2] == "tile" && w[3] == "bg_worldland") {
            legend[w[1][0]] = UnderfootOf(std::atoi(w[4].c_str()), std::atoi(w[5].c_str()));
            if (w.size() >= 8 && w[6] == "depth") depth = std::atoi(w[7].c_str());
        } else if (w[0] == "map" && w.size() >= 3 && rows.empty()) {
            cellW = std::atoi(w[1].c_str()), cellH = std::atoi(w[2].c_str());
            inMap = true;
        } else if (w[0] == "row" && inMap && w.size() >= 2) {
            rows.push_back(w[1]);
        } else if (w[0] != "row") {
            inMap = false;
        }
    }
    if (legend.empty() || cellW != kTile || cellH != kTile) return "";
    auto at = [&](int32_t x, int32_t y) {
        if (y < 0 || y >= int32_t(rows.size()) || x < 0 || x >= int32_t(rows[size_t(y)].size())) return Underfoot::kNone;
        auto it = legend.find(rows[size_t(y)][size_t(x)]);
        return it == legend.end() ? Underfoot::kNone : it->second;
    };
    static const int32_t kSide[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    std::string out;
    for (int32_t y = 0; y < int32_t(rows.size()); ++y)
        for (int32_t x = 0; x < int32_t(rows[size_t(y)].size()); ++x) {
            if (at(x, y) != Underfoot::kGrass) continue;
            for (int32_t d = 0; d < 4; ++d)
                if (at(x + kSide[d][0], y + kSide[d][1]) == Underfoot::kSnow)
                    out += "  tile " + std::to_string(x * kTile) + " " + std::to_string(y * kTile) + " \"bg_worldland\" " +
                           std::to_string((kSnowEdgeColumn + d) * kTile) + " 0 16 16 " + std::to_string(depth - 1) + "\n";
        }
    return out;
}

bool Art_MapBackground(const ManifestBackground& b, ArtImage& image) {
    if (b.shape != "worldland") return false;
    image = WorldLand();
    return true;
}
