// The pick-ups' pictures, drawn from their shape words: the gold coin
// spinning (its face, narrowing to its edge and widening again), the switch
// coin as a dashed blue outline of the same turn, and two mushrooms of their
// own: the green extra life with its eyes, and the purple poison with a
// skull's face on its stalk.
#include <cctype>
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr uint32_t kGold = 0xFFFFC830u, kGoldRim = 0xFF8A5A10u, kGoldShine = 0xFFFFF0A0u;
constexpr uint32_t kSwitch = 0xFF58A8FFu, kSwitchInside = 0x603070D0u;
constexpr uint32_t kOutline = 0xFF101018u, kWhite = 0xFFFFFFFFu;

// Whether (u, v) lies in the ellipse about (cx, cy) with radii rx, ry.
bool In(double u, double v, double cx, double cy, double rx, double ry) {
    const double dx = (u - cx) / rx, dy = (v - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// The coin's half-width in a frame of its turn: full face, narrowing, edge on,
// narrowing again as its back comes round.
double CoinHalfWidth(int32_t frame, int32_t frames) {
    if (frames <= 1) return 6.5;
    static const double kTurn[] = {6.5, 4, 1.3, 4};
    return kTurn[frame % 4];
}

// A frame on a 16-unit grid whatever its size.
ArtImage Coin(int32_t w, int32_t h, double rx, bool dashed) {
    ArtImage img = Art_Clear(w, h);
    const double ry = 7;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const double u = (x + 0.5) * 16 / w, v = (y + 0.5) * 16 / h;
            if (!In(u, v, 8, 8, rx, ry)) continue;
            const bool rim = !In(u, v, 8, 8, rx - 1.1, ry - 1.1);
            uint32_t c;
            if (dashed) c = rim ? ((x + y) / 2 % 2 == 0 ? kSwitch : 0) : kSwitchInside;
            else if (rim) c = kGoldRim;
            else c = std::fabs(u - 8) < std::max(0.5, rx / 5) && std::fabs(v - 8) < 3.5 ? kGoldShine : kGold;
            if (c != 0) Art_Put(img, x, y, c);
        }
    }
    return img;
}

// A mushroom on the 16-unit grid: a domed cap with white spots over a stalk
// that carries the face. Poison's face is a skull's: hollow eyes, a nose and
// a row of teeth.
ArtImage Mushroom(int32_t w, int32_t h, uint32_t cap, bool skull) {
    ArtImage img = Art_Clear(w, h);
    const uint32_t stalk = skull ? 0xFFE4E0F0u : 0xFFF4E2C0u;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const double u = (x + 0.5) * 16 / w, v = (y + 0.5) * 16 / h;
            uint32_t c = 0;
            const bool inStalk = u > 3.5 && u < 12.5 && v > 8 && v < 15.5;
            const bool inCap = v < 9.5 && In(u, v, 8, 9.5, 7.6, 8.5);
            if (inStalk) {
                const bool rim = u < 4.5 || u > 11.5 || v > 14.5;
                c = rim ? kOutline : stalk;
                if (skull) {
                    if (In(u, v, 6, 10.6, 1.3, 1.4) || In(u, v, 10, 10.6, 1.3, 1.4)) c = kOutline; // sockets
                    if (std::fabs(u - 8) < 0.6 && v > 11.8 && v < 12.8) c = kOutline;           // the nose
                    if (v > 13.3 && v < 14.2 && u > 5.5 && u < 10.5 && int32_t(u) % 2 == 0) c = kOutline; // teeth
                } else if (std::fabs(v - 11) < 1.3 && (std::fabs(u - 6.3) < 0.6 || std::fabs(u - 9.7) < 0.6)) {
                    c = kOutline; // the eyes
                }
            }
            if (inCap) {
                const bool rim = !(v < 8.6 && In(u, v, 8, 9.5, 6.6, 7.5));
                c = rim ? kOutline : Art_Shade(cap & 0xFFFFFFu, 1.25 - 0.5 * v / 9.5);
                if (!rim && (In(u, v, 8, 3.2, 1.8, 1.4) || In(u, v, 3.9, 6.6, 1.2, 1.5) || In(u, v, 12.1, 6.6, 1.2, 1.5)))
                    c = kWhite;
            }
            if (c != 0) Art_Put(img, x, y, c);
        }
    }
    return img;
}

// Sparkles: three four-pointed glints, one high, one low and one between,
// each growing and fading again at its own time over the frames.
ArtImage Sparkles(int32_t w, int32_t h, int32_t frame, int32_t frames) {
    ArtImage img = Art_Clear(w, h);
    const double glints[3][3] = {{0.3, 0.25, 0.0}, {0.7, 0.5, 0.25}, {0.4, 0.75, 0.5}}; // x, y, when
    for (const auto& g : glints) {
        const double t = double(frame) / std::max(1, frames - 1) - g[2];
        const double size = std::max(0.0, 1.0 - std::fabs(t - 0.25) * 3) * 4; // arm length
        if (size < 0.5) continue;
        const double cx = g[0] * w, cy = g[1] * h;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double dx = std::fabs(x + 0.5 - cx), dy = std::fabs(y + 0.5 - cy);
                const bool arm = (dx < 0.6 && dy < size) || (dy < 0.6 && dx < size);
                if (arm || dx + dy < 1.2) Art_Put(img, x, y, dx + dy < 1.2 ? kWhite : 0xFFFFF0A0u);
            }
    }
    return img;
}

// The points a pop-up shows, read from its sprite's name ("spr_100pts"
// shows 100, "spr_1uppts" 1UP): small white figures, 3 x 5 each, outlined
// in black so they read on any ground, centred in the frame.
ArtImage Points(const std::string& name, int32_t w, int32_t h) {
    static const struct {
        char c;
        uint16_t rows[5]; // 3 bits a row, the left column highest
    } kFigures[] = {{'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'4', {5, 5, 7, 1, 1}},
                    {'8', {7, 5, 7, 5, 7}}, {'U', {5, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}};
    std::string text = name.size() > 7 ? name.substr(4, name.size() - 7) : ""; // between "spr_" and "pts"
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    ArtImage img = Art_Clear(w, h);
    const int32_t width = int32_t(text.size()) * 4 - 1, left = (w - width) / 2, top = (h - 5) / 2;
    for (int32_t pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < text.size(); ++i)
            for (const auto& f : kFigures) {
                if (f.c != text[i]) continue;
                for (int32_t row = 0; row < 5; ++row)
                    for (int32_t col = 0; col < 3; ++col) {
                        if ((f.rows[row] >> (2 - col) & 1) == 0) continue;
                        const int32_t x = left + int32_t(i) * 4 + col, y = top + row;
                        if (pass == 1) Art_Put(img, x, y, kWhite);
                        else
                            for (int32_t dy = -1; dy <= 1; ++dy)
                                for (int32_t dx = -1; dx <= 1; ++dx) Art_Put(img, x + dx, y + dy, kOutline);
                    }
            }
    return img;
}

} // namespace

bool Art_ItemSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    const bool coin = s.shape == "spincoin" || s.shape == "switchcoin";
    if (!coin && s.shape != "lifemushroom" && s.shape != "poisonmushroom" && s.shape != "sparkles" &&
        s.shape != "points")
        return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) {
        if (s.shape == "points") frames.push_back(Points(s.name, s.width, s.height));
        else if (s.shape == "sparkles") frames.push_back(Sparkles(s.width, s.height, f, s.frames));
        else if (coin) frames.push_back(Coin(s.width, s.height, CoinHalfWidth(f, s.frames), s.shape == "switchcoin"));
        else if (s.shape == "lifemushroom") frames.push_back(Mushroom(s.width, s.height, 0xFF30C040u, false));
        else frames.push_back(Mushroom(s.width, s.height, 0xFF8A30C0u, true));
    }
    return true;
}
