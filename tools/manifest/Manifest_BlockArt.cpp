// The question blocks' pictures, drawn from their shape words: the gold
// block with its "?" and a glint that runs across its face frame by frame,
// the used block in dull brown, and the activation block in blue with the
// pipe signal's diamond on its face. Each has a dark rim, a lit top-left
// edge, a shaded bottom-right one and a rivet in each corner.
#include <cstdint>

#include "Manifest_Art.h"

namespace {

constexpr uint32_t kOutline = 0xFF2A1804u, kRivet = 0xFF3A2408u, kWhite = 0xFFFFFFFFu;

// The "?", 6 x 9, its top-left at (5, 3) of the 16-unit face.
constexpr const char* kMark[] = {
    ".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##..",
};
constexpr int32_t kMarkX = 5, kMarkY = 3;

bool InMark(int32_t u, int32_t v) {
    const int32_t col = u - kMarkX, row = v - kMarkY;
    return col >= 0 && col < 6 && row >= 0 && row < 9 && kMark[row][col] == '#';
}

// The signal's diamond: a ring about the middle with a dot at its heart.
bool InDiamond(int32_t u, int32_t v) {
    const int32_t d = (u > 7 ? u - 8 : 7 - u) + (v > 7 ? v - 8 : 7 - v);
    return d == 4 || d == 5 || d == 0;
}

enum class Face { kQuestion, kUsed, kActivation };

// A frame on a 16-unit grid whatever its size; glint is the frame's place
// in the glint's run, -1 for none.
ArtImage Block(int32_t w, int32_t h, Face face, int32_t glint) {
    const uint32_t base = face == Face::kQuestion ? 0xF8B818u : face == Face::kUsed ? 0x8A5A30u : 0x2C5CC0u;
    ArtImage img = Art_Clear(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t u = x * 16 / w, v = y * 16 / h;
            uint32_t c = Art_Shade(base, 1.1 - 0.25 * v / 15.0);
            if (u == 1 || v == 1) c = Art_Shade(base, 1.45);
            if (u == 14 || v == 14) c = Art_Shade(base, 0.6);
            if ((u == 2 || u == 13) && (v == 2 || v == 13)) c = kRivet;
            if (face == Face::kQuestion) {
                if (InMark(u - 1, v - 1)) c = Art_Shade(base, 0.45); // the mark's shadow
                if (InMark(u, v)) c = kWhite;
                // The glint: a bright diagonal band crossing the face.
                const int32_t band = u + v - 6 * glint;
                if (glint >= 0 && band >= 2 && band <= 3 && u > 1 && v > 1 && u < 14 && v < 14)
                    c = InMark(u, v) ? kWhite : Art_Shade(base, 1.6);
            }
            if (face == Face::kActivation && InDiamond(u, v)) c = 0xFFB8F0FFu;
            if (u == 0 || v == 0 || u == 15 || v == 15) c = kOutline;
            Art_Put(img, x, y, c);
        }
    }
    return img;
}

} // namespace

bool Art_BlockSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    Face face;
    if (s.shape == "qblock") face = Face::kQuestion;
    else if (s.shape == "usedblock") face = Face::kUsed;
    else if (s.shape == "activationblock") face = Face::kActivation;
    else return false;
    frames.clear();
    // The glint runs over the first frames; the last shows the plain face.
    for (int32_t f = 0; f < s.frames; ++f)
        frames.push_back(Block(s.width, s.height, face, face == Face::kQuestion && f + 1 < s.frames ? f : -1));
    return true;
}
