// The lights and the light puzzle's pieces. A light is white where it is
// brightest, fading to black at its rim, and opaque all over its figure (its
// precise mask), so the darkness overlay's subtraction lets light through by
// its brightness alone and leaves the darkness untouched outside it.
#include <algorithm>
#include <cmath>

#include "Manifest_Art.h"

namespace {

uint32_t Grey(double f) {
    const uint32_t v = uint32_t(std::clamp(f, 0.0, 1.0) * 255.0 + 0.5);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// 1 up to inner, falling smoothly to 0 at outer.
double Falloff(double d, double inner, double outer) {
    if (d <= inner) return 1;
    if (d >= outer) return 0;
    const double t = (d - inner) / (outer - inner);
    return 1 - t * t * (3 - 2 * t);
}

// A disc about the image's middle, 68 hundredths of its half width across
// (the large light's 136 pixels of 200).
ArtImage Disc(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    const double r = 0.68 * w / 2.0, cx = w / 2.0, cy = h / 2.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r) Art_Put(img, x, y, Grey(Falloff(d, 0.35 * r, r)));
        }
    return img;
}

// The beam: from its apex at the origin, widening downwards to the image's
// full width at the bottom, dimmer further out and at its edges.
ArtImage Beam(const ManifestSprite& s) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double ax = s.xorigin + 0.5, ay = s.yorigin, length = std::max(1.0, s.height - ay);
    for (int32_t y = s.yorigin; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double along = (y + 0.5 - ay) / length, half = along * s.width / 2.0;
            const double across = std::fabs(x + 0.5 - ax);
            if (across > half) continue;
            Art_Put(img, x, y, Grey((1 - 0.5 * along) * Falloff(across, 0.5 * half, half)));
        }
    return img;
}

// The title's vignette: bright in the middle, dark towards the edges.
ArtImage Vignette(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double u = 2 * ((x + 0.5) / w - 0.5), v = 2 * ((y + 0.5) / h - 0.5);
            Art_Put(img, x, y, Grey(Falloff(std::hypot(u, v), 0.3, 1.1)));
        }
    return img;
}

// The puzzle's colours in frame order: red, green, blue, magenta, cyan,
// yellow, white (RRGGBB).
constexpr uint32_t kPuzzleColours[] = {0xE03030, 0x30C040, 0x3050E0, 0xD040D0, 0x30D0D0, 0xE0D030, 0xE8E8E8};

// A sphere of the colour: shaded from a highlight at its upper left.
ArtImage Sphere(int32_t w, int32_t h, uint32_t rgb) {
    ArtImage img = Art_Clear(w, h);
    const double r = std::min(w, h) / 2.0 - 0.5, cx = w / 2.0, cy = h / 2.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > r) continue;
            const double shine = std::hypot(dx + r / 3, dy + r / 3) / (2 * r);
            Art_Put(img, x, y, d > r - 1 ? Art_Shade(rgb, 0.4) : Art_Shade(rgb, 1.35 - shine));
        }
    return img;
}

// A detector: a dark stone block framing a window of its wanted colour.
ArtImage Detector(int32_t w, int32_t h, uint32_t rgb) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool window = x >= 4 && y >= 4 && x < w - 4 && y < h - 4;
            Art_Put(img, x, y, rim ? 0xFF202028u : window ? Art_Shade(rgb, 1.0 - 0.03 * (y - 4)) : 0xFF50505Cu);
        }
    return img;
}

// A gem of the colour: a cut stone, resting (look 0, 1) or loose (2 to 6,
// turned a little further each).
ArtImage Gem(int32_t w, int32_t h, uint32_t rgb, int32_t look) {
    ArtImage img = Art_Clear(w, h);
    const double cx = w / 2.0, cy = look < 2 ? h * 0.62 : h / 2.0;
    const double rx = (look == 1 ? 0.42 : 0.32) * w, ry = (look < 2 ? 0.34 : 0.4 - 0.02 * (look - 2)) * h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (std::fabs(dx) + std::fabs(dy) > 1) continue;
            const bool facet = dx < 0 && dy < 0;
            Art_Put(img, x, y, Art_Shade(rgb, facet ? 1.3 : 0.8 + 0.1 * ((x + look) % 3)));
        }
    return img;
}

// The blocker: shut, a cross on a dark block; open, a ring on a light one.
ArtImage Blocker(int32_t w, int32_t h, bool open) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0, d = std::hypot(dx, dy);
            const bool mark = open ? d >= 3 && d <= 5 : std::fabs(std::fabs(dx) - std::fabs(dy)) < 1.2 && d < 6;
            uint32_t c = open ? 0xFF6080A0u : 0xFF503040u;
            if (mark) c = open ? 0xFFF0F0F0u : 0xFFE04040u;
            if (rim) c = 0xFF181820u;
            Art_Put(img, x, y, c);
        }
    return img;
}

} // namespace

bool Art_LightSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    frames.clear();
    for (int32_t f = 0; f < std::max(1, s.frames); ++f) {
        const uint32_t puzzle = kPuzzleColours[size_t(f) % std::size(kPuzzleColours)];
        if (s.shape == "disc") frames.push_back(Disc(s.width, s.height));
        else if (s.shape == "triangle") frames.push_back(Beam(s));
        else if (s.shape == "vignette") frames.push_back(Vignette(s.width, s.height));
        else if (s.shape == "lightsphere") frames.push_back(Sphere(s.width, s.height, puzzle));
        else if (s.shape == "vrex") frames.push_back(Sphere(s.width, s.height, f % 2 == 0 ? 0x6030B8 : 0x8050D8));
        else if (s.shape == "detector") frames.push_back(Detector(s.width, s.height, puzzle));
        else if (s.shape == "gem") frames.push_back(Gem(s.width, s.height, kPuzzleColours[size_t(f / 7) % 3], f % 7));
        else if (s.shape == "blocker") frames.push_back(Blocker(s.width, s.height, f == 1));
        else return false;
    }
    return true;
}
