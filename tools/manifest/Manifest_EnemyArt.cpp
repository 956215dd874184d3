// The walking enemies' pictures, drawn from their shape words: the wumpet,
// a round brown walker on two feet that step in turn, and the wumpet
// squashed flat.
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr uint32_t kBody = 0xFF9A5A2Au, kRim = 0xFF4A2410u, kFeet = 0xFF3A2010u, kEye = 0xFFF8F4E8u,
                   kPupil = 0xFF101010u;

uint32_t Lit(uint32_t argb, double f) {
    auto c = [&](int shift) { return uint32_t(std::fmin(255.0, ((argb >> shift) & 0xFF) * f)); };
    return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}

// Whether (u, v) lies in the ellipse about (cx, cy) with radii rx, ry.
bool In(double u, double v, double cx, double cy, double rx, double ry) {
    const double dx = (u - cx) / rx, dy = (v - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// A frame on a 16-unit grid whatever its size: the body's dome from top
// down to bottom over its feet, frowning eyes (slits when squashed) and a
// fanged mouth; step 0 or 1 says which foot is forward, lifted and out.
ArtImage Wumpet(int32_t w, int32_t h, int32_t step, bool squashed) {
    ArtImage img = Art_Clear(w, h);
    const double top = squashed ? 8 : 1.5, bottom = squashed ? 14.5 : 13.5, eyeY = squashed ? 11 : 7;
    const double cy = (top + bottom) / 2, ry = (bottom - top) / 2, mouthY = 10.5;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const double u = (x + 0.5) * 16 / w, v = (y + 0.5) * 16 / h;
            uint32_t c = 0;
            for (const double side : {-1.0, 1.0}) {
                const bool forward = (side < 0) == (step == 0) && !squashed;
                if (In(u, v, 8 + side * (forward ? 4.6 : 3.6), forward ? 14.2 : 14.8, 2.8, 1.7)) c = kFeet;
            }
            if (In(u, v, 8, cy, 7.4, ry)) {
                const bool rim = !In(u, v, 8, cy, 6.4, ry - 1);
                c = rim ? kRim : Lit(kBody, 1.25 - 0.5 * (v - top) / (bottom - top));
                if (!squashed && In(u, v, 4.6, top + 1.9, 1.6, 0.8)) c = Lit(kBody, 1.6); // the shine
                if (!squashed && std::fabs(v - mouthY) < 0.5 && std::fabs(u - 8) < 2.4) c = kRim;
                if (!squashed && u > 8.7 && u < 9.8 && v > mouthY + 0.5 && v < mouthY + 1.7) c = kEye; // a fang
            }
            for (const double ex : {5.3, 10.7}) {
                if (squashed) {
                    if (std::fabs(v - eyeY) < 0.6 && std::fabs(u - ex) < 1.6) c = kPupil;
                } else if (In(u, v, ex, eyeY, 1.4, 1.9)) {
                    c = In(u, v, ex + (ex < 8 ? 0.5 : -0.5), eyeY + 0.5, 0.8, 1.1) ? kPupil : kEye;
                } else if (std::fabs(v - (eyeY - 2.7 + (ex < 8 ? 1 : -1) * (u - ex) * 0.5)) < 0.6 &&
                           std::fabs(u - ex) < 1.9) {
                    c = kPupil; // the frowning brows, lower towards the middle
                }
            }
            if (c != 0) img.pixels[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    }
    return img;
}

} // namespace

bool Art_EnemySprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape != "wumpet" && s.shape != "wumpet-squashed") return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(Wumpet(s.width, s.height, f % 2, s.shape != "wumpet"));
    return true;
}
