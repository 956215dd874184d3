// The doors' pictures from their shape words: a door in its frame that
// swings open and shut again over its frames, the dark doorway behind it, a
// cracked wall over a doorway, and the padlock of the locked doors.
#include <algorithm>
#include <cmath>

#include "Manifest_Art.h"

namespace {

// The panel's width in a frame: closed, opening to its edge at the middle
// frame, then shutting again by the last.
int32_t PanelWidth(int32_t inner, int32_t frame, int32_t frames) {
    const double peak = std::max(1, frames / 2);
    const double open = std::clamp(1.0 - std::fabs(frame - peak) / peak, 0.0, 1.0);
    return std::max(1, int32_t(std::lround(inner * (1.0 - 0.9 * open))));
}

// A door in the wood of colour (RRGGBB): a darker frame round the top and
// sides, and a planked panel hinged at the left with its knob at the right;
// the doorway the panel uncovers stays clear for the inside drawn behind.
ArtImage Door(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const uint32_t wood = s.colour != 0 ? s.colour : 0x8A5A2Cu;
    const int32_t inner = s.width - 2, panel = PanelWidth(inner, frame, s.frames);
    for (int32_t y = 0; y < s.height; ++y) {
        Art_Put(img, 0, y, Art_Shade(wood, 0.45));
        Art_Put(img, s.width - 1, y, Art_Shade(wood, 0.45));
    }
    for (int32_t x = 0; x < s.width; ++x) Art_Put(img, x, 0, Art_Shade(wood, 0.45));
    // Swung inwards, the panel shows narrower and in shadow.
    const double light = panel == inner ? 1.0 : 0.55 + 0.45 * panel / inner;
    for (int32_t y = 1; y < s.height; ++y)
        for (int32_t x = 0; x < panel; ++x) {
            const bool edge = x == panel - 1 || y == 1;
            const bool plank = panel > 4 && (x * 3 / std::max(1, panel)) != ((x + 1) * 3 / std::max(1, panel));
            const double f = light * (edge ? 0.6 : plank ? 0.8 : 1.0 - 0.2 * y / s.height);
            Art_Put(img, 1 + x, y, Art_Shade(wood, f));
        }
    if (panel > inner / 2) {
        const int32_t knobX = panel - 2, knobY = s.height / 2 + 1;
        Art_Put(img, knobX, knobY, 0xFFF0D070u);
        Art_Put(img, knobX, knobY + 1, 0xFFB08830u);
    }
    return img;
}

// The dark inside of a doorway, lighter towards the floor it opens on.
ArtImage Inside(const ManifestSprite& s) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t y = 1; y < s.height; ++y)
        for (int32_t x = 1; x < s.width - 1; ++x)
            Art_Put(img, x, y, Art_Shade(0x302838u, 0.35 + 0.65 * y / s.height));
    return img;
}

// Stone blocks in courses, split by a crack running down the middle.
ArtImage CrackedWall(const ManifestSprite& s) {
    ArtImage img = Art_Clear(s.width, s.height);
    constexpr int32_t kCourse = 8, kBlock = 12;
    for (int32_t y = 0; y < s.height; ++y) {
        const int32_t course = y / kCourse, shift = course % 2 * kBlock / 2;
        // The crack wanders a pixel either way from the middle.
        const int32_t crack = s.width / 2 + (y / 3 % 3) - 1;
        for (int32_t x = 0; x < s.width; ++x) {
            const bool joint = y % kCourse == kCourse - 1 || (x + shift) % kBlock == 0;
            const uint32_t stone = Art_Shade(0x9890A0u, 0.85 + 0.1 * (((x + shift) / kBlock + course) % 2));
            Art_Put(img, x, y, x == crack || x == crack + 1 - y % 2 ? 0xFF201C24u : joint ? Art_Shade(0x9890A0u, 0.5) : stone);
        }
    }
    return img;
}

// A padlock: its shackle's arch above a gold body with a keyhole.
ArtImage Padlock(const ManifestSprite& s) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t w = s.width, h = s.height, left = w / 5, right = w - 1 - w / 5, top = h * 2 / 5;
    const double cx = (w - 1) / 2.0, r = (right - left) / 2.0 - 1;
    for (int32_t y = 0; y <= top; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, (y - top) * 0.6); // a tall arch
            if (d <= r && d > r - 2) Art_Put(img, x, y, 0xFFB8B8C8u);
        }
    for (int32_t y = top; y < h - 1; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const bool rim = x == left || x == right || y == top || y == h - 2;
            Art_Put(img, x, y, rim ? 0xFF806010u : Art_Shade(0xF0C040u, 1.05 - 0.3 * (y - top) / (h - top)));
        }
    const int32_t hole = top + (h - top) / 2 - 1;
    for (int32_t y = hole; y < hole + 3; ++y) Art_Put(img, int32_t(cx), y, 0xFF201810u);
    Art_Put(img, int32_t(cx) + 1, hole, 0xFF201810u);
    Art_Put(img, int32_t(cx) - 1, hole, 0xFF201810u);
    return img;
}

} // namespace

bool Art_DoorSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    ArtImage (*one)(const ManifestSprite&) = nullptr;
    if (s.shape == "doorway") one = Inside;
    else if (s.shape == "crackedwall") one = CrackedWall;
    else if (s.shape == "padlock") one = Padlock;
    else if (s.shape != "door") return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(one != nullptr ? one(s) : Door(s, f));
    return true;
}
