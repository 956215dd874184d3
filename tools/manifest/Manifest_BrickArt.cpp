// The bricks' pictures, drawn from their shape words: the breakable brick
// (courses of baked bricks in mortar, a glint running across over its
// frames), the flip block (a yellow panel turning about its middle row:
// face, narrowing, edge on, narrowing), the throwable bricks (a bevelled
// block in their colour with a handhold, the same glint), and the shards a
// broken brick or flip block leaves.
#include <algorithm>
#include <cmath>

#include "Manifest_Art.h"

namespace {

constexpr uint32_t kMortar = 0xFF3A1E0Cu, kOutline = 0xFF101018u;
constexpr uint32_t kBrickRgb = 0xC8602Cu, kFlipRgb = 0xF0C828u;
constexpr uint32_t kBlueRgb = 0x3C78E0u, kRedRgb = 0xD83A30u;

// A frame on a 16-unit grid whatever its size: u, v the pixel's middle.
template <typename Paint>
ArtImage Grid(int32_t w, int32_t h, Paint paint) {
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (const uint32_t c = paint((x + 0.5) * 16 / w, (y + 0.5) * 16 / h)) Art_Put(img, x, y, c);
    return img;
}

// The glint: a light diagonal band that crosses the block over the frames.
bool Glint(double u, double v, int32_t frame, int32_t frames) {
    if (frames <= 1) return false;
    const double at = -4 + 24.0 * frame / frames;
    return std::fabs(u + v * 0.5 - at) < 1.2;
}

ArtImage Brick(int32_t w, int32_t h, int32_t frame, int32_t frames) {
    return Grid(w, h, [&](double u, double v) -> uint32_t {
        const int32_t course = int32_t(v / 4);
        const double offset = course % 2 == 0 ? 0 : 4;
        const bool joint = std::fmod(v, 4) < 1 || std::fmod(u + offset, 8) < 1;
        if (joint) return kMortar;
        const double inBrick = std::fmod(v, 4) - 1; // 0 at a brick's top, 3 at its foot
        uint32_t c = Art_Shade(kBrickRgb, 1.2 - 0.15 * inBrick);
        if (Glint(u, v, frame, frames)) c = Art_Shade(kBrickRgb, 1.6);
        return c;
    });
}

// Seen turning: its height by the frame, centred on its middle row.
ArtImage FlipBlock(int32_t w, int32_t h, int32_t frame, int32_t frames) {
    static const double kHalfHeight[] = {8, 5, 1, 5};
    const double half = frames <= 1 ? 8 : kHalfHeight[frame % 4];
    const bool back = frames > 1 && frame % 4 == 3;
    return Grid(w, h, [&](double u, double v) -> uint32_t {
        const double dv = v - 8;
        if (std::fabs(dv) >= half) return 0;
        const double t = (dv / half + 1) * 8; // the face's own row, 0 to 16
        if (u < 1 || u > 15 || t < 1 || t > 15) return kOutline;
        // Four rivets in the corners and a darker ring inside the rim.
        const bool rivet = std::fabs(std::fabs(u - 8) - 5) < 1 && std::fabs(std::fabs(t - 8) - 5) < 1;
        if (rivet) return Art_Shade(kFlipRgb, 0.45);
        const bool ring = u < 2.2 || u > 13.8 || t < 2.2 || t > 13.8;
        return Art_Shade(kFlipRgb, (ring ? 0.75 : 1.05 - 0.02 * t) * (back ? 0.85 : 1));
    });
}

ArtImage ThrowBrick(int32_t w, int32_t h, uint32_t rgb, int32_t frame, int32_t frames) {
    return Grid(w, h, [&](double u, double v) -> uint32_t {
        if (u < 1 || u > 15 || v < 1 || v > 15) return kOutline;
        if (u < 2.5 || v < 2.5) return Art_Shade(rgb, 1.45); // the light bevel
        if (u > 13.5 || v > 13.5) return Art_Shade(rgb, 0.55);
        // The handhold: a dark slot across the middle.
        if (u > 4.5 && u < 11.5 && v > 7 && v < 9) return Art_Shade(rgb, 0.4);
        if (Glint(u, v, frame, frames)) return Art_Shade(rgb, 1.5);
        return Art_Shade(rgb, 1.05 - 0.02 * v);
    });
}

// A broken piece: a chunk with one corner knocked off, lit from the top left.
ArtImage Shard(int32_t w, int32_t h, uint32_t rgb) {
    return Grid(w, h, [&](double u, double v) -> uint32_t {
        if (u + (16 - v) > 26 || u < 1.5 || v < 1.5 || u > 14.5 || v > 14.5) return 0;
        if (u < 4 || v < 4) return Art_Shade(rgb, 1.35);
        if (u + (16 - v) > 22 || u > 12.5 || v > 12.5) return Art_Shade(rgb, 0.6);
        return Art_Shade(rgb, 1);
    });
}

} // namespace

bool Art_BrickSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    static const char* const kShapes[] = {"brick", "flipblock", "bluebrick", "redbrick", "shard", "shard-yellow"};
    if (std::find(std::begin(kShapes), std::end(kShapes), s.shape) == std::end(kShapes)) return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) {
        if (s.shape == "brick") frames.push_back(Brick(s.width, s.height, f, s.frames));
        else if (s.shape == "flipblock") frames.push_back(FlipBlock(s.width, s.height, f, s.frames));
        else if (s.shape == "bluebrick") frames.push_back(ThrowBrick(s.width, s.height, kBlueRgb, f, s.frames));
        else if (s.shape == "redbrick") frames.push_back(ThrowBrick(s.width, s.height, kRedRgb, f, s.frames));
        else frames.push_back(Shard(s.width, s.height, s.shape == "shard" ? kBrickRgb : kFlipRgb));
    }
    return true;
}
