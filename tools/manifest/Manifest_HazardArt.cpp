// The hazards' pictures, drawn from their shape words: the biting plant of
// the pipes, upright (its head at the top) or lying on its side (its head at
// the right), its jaws open in the first frame and shut in the second.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr uint32_t kHead = 0xFFC02838u, kSpot = 0xFFF4E8E0u, kLip = 0xFFF8F0D8u, kMouth = 0xFF400810u,
                   kStem = 0xFF3C9A30u, kLeaf = 0xFF58C040u, kDark = 0xFF1E5418u;

bool In(double a, double c, double ca, double cc, double ra, double rc) {
    const double da = (a - ca) / ra, dc = (c - cc) / rc;
    return da * da + dc * dc <= 1;
}

// One pixel, a measured along the plant from the tip of its head (0 to 33)
// and c across it (0 to 16); 0 where the plant is not.
uint32_t PlantPixel(double a, double c, bool open) {
    const double mid = 8, off = std::fabs(c - mid);
    if (In(a, c, 8, mid, 7.6, 7.4)) {
        // The jaws part from the tip: wide open, or shut on a line of teeth.
        const double gap = open ? (8 - a) * 0.75 : 0.6;
        if (a < 8.5 && off < gap) return kMouth;
        if (a < 9 && off < gap + 1.2) return (int32_t(a) % 2 == 0) == open ? kLip : kSpot;
        if (In(a, c, 11, 3.5, 1.4, 1.2) || In(a, c, 11, 12.5, 1.4, 1.2) || In(a, c, 13.5, mid, 1, 1.2)) return kSpot;
        return In(a, c, 8, mid, 6.6, 6.4) ? kHead : Art_Shade(0xC02838u, 0.55);
    }
    if (a < 15) return 0;
    for (const double side : {-1.0, 1.0}) {
        const double la = side < 0 ? 21 : 26.5, lc = mid + side * 4.2;
        if (In(a, c, la, lc, 3, 2.6)) return std::fabs(a - la) < 0.5 ? kDark : kLeaf;
    }
    if (off < 1.6) return off < 0.6 ? kLeaf : kStem;
    return 0;
}

ArtImage Plant(const ManifestSprite& s, bool open, bool sideways) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            // On its side the head lies at the right end.
            const double a = sideways ? s.width - 0.5 - x : y + 0.5, c = sideways ? y + 0.5 : x + 0.5;
            const uint32_t p = PlantPixel(a, c, open);
            if (p != 0) img.pixels[size_t(y) * size_t(s.width) + size_t(x)] = p;
        }
    return img;
}

} // namespace

bool Art_HazardSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape != "biteplant" && s.shape != "biteplant-side") return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(Plant(s, f % 2 == 0, s.shape != "biteplant"));
    return true;
}
