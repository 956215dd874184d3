// The gadgets' pictures, drawn from their shape words: the bouncer's board,
// the card table's cards and cursor, the disco ball, the switches, spikes
// and flipper gates, the pipes of the pipe network and the moving pipe, the
// spiked block, the water's surface and its blocks, the vine, the wall-run
// ramps and the panels behind the title's and the map's labels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "Manifest_Art.h"
#include "Manifest_PixelFace.h"

namespace {

constexpr double PI = 3.14159265358979323846;

uint32_t Ink(char c) { return Art_Ink(c); }

void Fill(ArtImage& img, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t argb) {
    for (int32_t y = top; y < top + h; ++y)
        for (int32_t x = left; x < left + w; ++x) Art_Put(img, x, y, argb);
}

void Outline(ArtImage& img) { Art_Outline(img, Ink('k')); }

// The pixel face's text at (left, top), each pixel scale x scale.
void Text(ArtImage& img, int32_t left, int32_t top, const std::string& text, uint32_t argb, int32_t scale = 1) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* cell = PixelFace_Cell(text[i]);
        if (cell == nullptr) continue;
        for (int32_t row = 0; row < kPixelFaceHeight; ++row)
            for (int32_t col = 0; col < kPixelFaceWidth; ++col)
                if ((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1)
                    Fill(img, left + (int32_t(i) * (kPixelFaceWidth + 1) + col) * scale, top + row * scale, scale, scale, argb);
    }
}

// The columns the text's ink takes, first to last, for centring it.
int32_t TextWidth(const std::string& text, int32_t scale = 1) {
    int32_t first = 1 << 20, last = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* cell = PixelFace_Cell(text[i]);
        for (int32_t row = 0; cell != nullptr && row < kPixelFaceHeight; ++row)
            for (int32_t col = 0; col < kPixelFaceWidth; ++col)
                if ((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1) {
                    first = std::min(first, int32_t(i) * (kPixelFaceWidth + 1) + col);
                    last = std::max(last, int32_t(i) * (kPixelFaceWidth + 1) + col);
                }
    }
    return last < first ? 0 : (last + 1) * scale;
}

// The image turned a quarter turn clockwise `turns` times, or mirrored left
// to right; a square image keeps its size, another swaps its sides.
ArtImage Turned(const ArtImage& from, int32_t turns) {
    ArtImage img = from;
    for (int32_t t = 0; t < (turns % 4 + 4) % 4; ++t) {
        ArtImage next = Art_Clear(img.height, img.width);
        for (int32_t y = 0; y < img.height; ++y)
            for (int32_t x = 0; x < img.width; ++x)
                next.pixels[size_t(x) * size_t(next.width) + size_t(img.height - 1 - y)] =
                    img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        img = std::move(next);
    }
    return img;
}

ArtImage Mirrored(const ArtImage& from) {
    ArtImage img = from;
    for (int32_t y = 0; y < img.height; ++y)
        std::reverse(img.pixels.begin() + std::ptrdiff_t(y) * img.width, img.pixels.begin() + std::ptrdiff_t(y + 1) * img.width);
    return img;
}

ArtImage Flipped(const ArtImage& from) { return Mirrored(Turned(from, 2)); }

// A sprite of another shape's pictures, drawn at the given size.
std::vector<ArtImage> Borrowed(const ManifestSprite& s, const char* shape, int32_t w, int32_t h, int32_t frames) {
    ManifestSprite other = s;
    other.shape = shape, other.width = w, other.height = h, other.frames = frames, other.flat = false;
    return Art_SpriteFrames(other);
}

void Paste(ArtImage& img, const ArtImage& piece, int32_t left, int32_t top) {
    for (int32_t y = 0; y < piece.height; ++y)
        for (int32_t x = 0; x < piece.width; ++x) {
            const uint32_t c = piece.pixels[size_t(y) * size_t(piece.width) + size_t(x)];
            if ((c >> 24) != 0) Art_Put(img, left + x, top + y, c);
        }
}

// The bouncer: a springboard whose fixed end, a riveted steel post, fills
// the cell right of the origin's column while the board reaches 24 columns
// left over the gap. Its frames play a throw: the board dips under the
// hero, flings up past level and wobbles still.
ArtImage Bouncer(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    constexpr int32_t kTop = 12, kPost = 27;
    const double tip[8] = {0, 4, 7, 3, -6, -3, 2, 0};
    const double bend = tip[frame % 8];
    // The post, bolted to the cell under the board's fixed end.
    Art_Bevel(img, kPost, kTop + 3, s.width - kPost, s.height - kTop - 3, Ink('s'), Ink('w'), Ink('S'));
    for (int32_t y = kTop + 7; y < s.height - 2; y += 6) Art_Put(img, kPost + 3, y, Ink('k')), Art_Put(img, s.width - 4, y, Ink('k'));
    // The coil under the board, squeezed as the board dips.
    const int32_t coilTop = kTop + 4 + int32_t(bend * 0.3), coilBottom = s.height - 3;
    for (int32_t y = coilTop; y < coilBottom; ++y) {
        const int32_t phase = (y - coilTop) % 4, x = 18 + (phase < 2 ? phase * 3 : (4 - phase) * 3);
        Art_Put(img, x, y, Ink('s')), Art_Put(img, x + 1, y, Ink('S'));
    }
    Fill(img, 15, coilBottom, 10, 2, Ink('S'));
    Fill(img, 15, coilBottom + 2, 10, 1, Ink('k'));
    // The board: red with a white stripe, bent as a cantilever.
    for (int32_t x = 0; x < kPost + 2; ++x) {
        const double u = std::max(0.0, (kPost - x) / double(kPost)), y = kTop + bend * u * u;
        const int32_t row = int32_t(std::lround(y));
        Art_Put(img, x, row, Ink('w'));
        Art_Put(img, x, row + 1, Ink('r'));
        Art_Put(img, x, row + 2, (x / 4) % 2 == 0 ? Ink('w') : Ink('r'));
        Art_Put(img, x, row + 3, Ink('R'));
    }
    Outline(img);
    return img;
}

// A card 32 x 40: a white face with round corners and a dark rim.
void CardBlank(ArtImage& img, uint32_t face) {
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 2; x < 30; ++x) {
            const bool corner = (y < 2 || y > 37) && (x < 4 || x > 27);
            if (corner && !((y == 1 || y == 38) && (x == 3 || x == 28))) continue;
            const bool rim = y == 0 || y == 39 || x == 2 || x == 29 || (corner);
            Art_Put(img, x, y, rim ? Ink('k') : face);
        }
}

// A card's face: its rank in the corners and large in the middle, a pip
// under each corner's rank; the ace and the face cards crowned.
ArtImage CardFace(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    static const char* const kRanks[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const std::string rank = kRanks[frame % 13];
    CardBlank(img, Ink('w'));
    Fill(img, 3, 38, 26, 1, Ink('W'));
    const uint32_t ink = frame % 2 == 0 ? Ink('R') : Ink('k');
    static const char* const kPip[3] = {".r.", "rrr", ".r."};
    auto corner = [&](int32_t left, int32_t top) { Text(img, left, top, rank, ink); };
    corner(4, 2);
    Art_Paint(img, 5, 11, kPip, 3);
    corner(rank == "10" ? 17 : 23, 30);
    Art_Paint(img, rank == "10" ? 19 : 24, 26, kPip, 3);
    // The middle: the rank twice the size, over a gold plate for the
    // court cards and the ace.
    const int32_t scale = 2, w = TextWidth(rank, scale), left = 16 - w / 2;
    if (frame == 0 || frame >= 10) {
        for (int32_t y = 11; y < 30; ++y)
            for (int32_t x = 8; x < 24; ++x)
                Art_Put(img, x, y, x == 8 || x == 23 || y == 11 || y == 29 ? Ink('Y') : Ink('e'));
    }
    Text(img, left, 12, rank, ink, scale);
    return img;
}

// A card's back: blue, a white border and a lattice of diamonds.
void CardBack(ArtImage& img) {
    CardBlank(img, Ink('w'));
    for (int32_t y = 3; y < 37; ++y)
        for (int32_t x = 5; x < 27; ++x) {
            const bool lattice = (x + y) % 6 == 0 || (x - y + 60) % 6 == 0;
            Art_Put(img, x, y, x == 5 || x == 26 || y == 3 || y == 36 ? Ink('B') : lattice ? Ink('c') : Ink('b'));
        }
}

// The card turning over: its back, narrowing to its edge, then its blank
// face widening, each frame the card squeezed about its middle column.
ArtImage CardFlip(const ManifestSprite& s, int32_t frame) {
    ArtImage card = Art_Clear(s.width, s.height);
    const int32_t k = frame % 6;
    if (k < 3) CardBack(card);
    else {
        CardBlank(card, Ink('w'));
        Fill(card, 3, 38, 26, 1, Ink('W'));
    }
    const double widths[6] = {1.0, 0.66, 0.25, 0.12, 0.5, 1.0};
    const double wide = widths[k];
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double u = (x + 0.5 - 16) / wide + 16;
            if (u < 0 || u >= s.width) continue;
            const uint32_t c = card.pixels[size_t(y) * size_t(s.width) + size_t(u)];
            if ((c >> 24) != 0) Art_Put(img, x, y, c);
        }
    if (k > 0 && k < 5) Outline(img);
    return img;
}

// The cursor beside a choice: a gold arrow pointing left.
ArtImage CardCursor(const ManifestSprite& s, int32_t) {
    ArtImage img = Art_Clear(s.width, s.height);
    static const char* const kArrow[14] = {
        "......kk", ".....kyk", "....kyyk", "...kyyyk", "..kyyyyk", ".kylyyyk", "kyllyyyk",
        "kyyyyyYk", ".kyyyYYk", "..kyyYYk", "...kyYYk", "....kYYk", ".....kYk", "......kk",
    };
    Art_Paint(img, 0, 0, kArrow, 14);
    return img;
}

// The disco ball: a mirrored sphere of facets tinted red, green or blue by
// frame, its glint at the top left (the ball is drawn turned).
ArtImage DiscoBall(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const uint32_t tints[3] = {0xFF5050u, 0x50FF70u, 0x5090FFu};
    const uint32_t tint = tints[frame % 3];
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = std::hypot(dx, dy);
            if (d > 7.3) continue;
            const bool seam = (x % 3 == 0) || (y % 3 == 1);
            const double light = 1.15 - 0.1 * (dx + dy) - 0.02 * d * d;
            const uint32_t facet = ((x / 3 + y / 3) % 2 == 0) ? tint : 0xE8E8F0u;
            uint32_t c = Art_Shade(facet, std::clamp(light * (seam ? 0.7 : 1.15), 0.35, 1.3));
            if (d > 6.4) c = Art_Shade(tint, 0.5);
            Art_Put(img, x, y, c);
        }
    Art_Put(img, 4, 4, 0xFFFFFFFFu), Art_Put(img, 5, 4, 0xFFFFFFFFu), Art_Put(img, 4, 5, 0xFFFFFFFFu), Art_Put(img, 3, 4, Ink('l')),
        Art_Put(img, 4, 3, Ink('l'));
    Outline(img);
    return img;
}

// The exclamation switch: a red button with a white "!" on a steel base;
// pressed, the button sinks flat into the base.
ArtImage ESwitch(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool pressed = frame % 2 == 1;
    Art_Bevel(img, 0, 12, 16, 4, Ink('s'), Ink('w'), Ink('S'));
    const int32_t top = pressed ? 9 : 2;
    Art_Bevel(img, 2, top, 12, 13 - top, Ink('r'), Ink('m'), Ink('R'));
    if (!pressed) {
        Fill(img, 7, top + 2, 2, 5, 0xFFFFFFFFu);
        Fill(img, 7, top + 8, 2, 2, 0xFFFFFFFFu);
    } else {
        Fill(img, 7, top + 1, 2, 2, 0xFFFFFFFFu);
    }
    return img;
}

// The falling spike: an icy steel fang hanging from a bracket in the
// ceiling, two pixels wider than its cell; shaking, it stands a pixel off
// to one side or the other before it drops.
ArtImage FallingSpike(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t shake[4] = {0, 1, 0, -1}, dx = shake[frame % 4];
    Art_Bevel(img, 1 + dx, 0, 16, 4, Ink('S'), Ink('s'), Ink('k'));
    for (int32_t y = 4; y < s.height; ++y) {
        const double half = 7.5 * (1.0 - double(y - 4) / (s.height - 4));
        for (int32_t x = 0; x < s.width; ++x) {
            const double u = x + 0.5 - 9 - dx;
            if (std::fabs(u) > half + 0.3) continue;
            Art_Put(img, x, y, u < -half * 0.35 ? Ink('w') : u < half * 0.3 ? Ink('c') : Ink('s'));
        }
    }
    Outline(img);
    return img;
}

// A flipper gate drawn entered from above (64 wide, its shut bar over rows
// 0 to 15, its flaps swinging down into rows 16 to 31): two blue flaps
// hinged on steel posts at the ends; frame 0 shut, 1 half open, 2 open
// (hanging down by the posts), 3 pressed from below (bowed up at the
// middle). The other directions turn this picture.
ArtImage FlipperGateTop(int32_t frame) {
    ArtImage img = Art_Clear(64, 32);
    const double angles[4] = {0, 40, 84, 0};
    const double angle = angles[frame % 4] * PI / 180;
    for (int32_t side = 0; side < 2; ++side) {
        // The flap, 26 long and 8 thick, from its hinge at the post; shut,
        // its top is the solid piece's top row.
        const double hx = side == 0 ? 6 : 58, hy = 4, dir = side == 0 ? 1 : -1;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const double rx = (x + 0.5 - hx) * dir, ry = y + 0.5 - hy;
                double along = rx * std::cos(angle) + ry * std::sin(angle), across = -rx * std::sin(angle) + ry * std::cos(angle);
                if (frame % 4 == 3) across += 0.004 * along * along; // bowed up towards the tip
                if (along < -1 || along > 26.5 || across < -4 || across > 4) continue;
                const bool stripe = int32_t(along) % 8 < 4;
                Art_Put(img, x, y, across < -2.6 ? Ink('c') : across > 2.6 ? Ink('B') : stripe ? Ink('b') : Ink('y'));
            }
    }
    // The posts at the ends, with their hinge pins.
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t left = side == 0 ? 0 : 58;
        Art_Bevel(img, left, 0, 6, 16, Ink('s'), Ink('w'), Ink('S'));
        Art_Put(img, left + (side == 0 ? 4 : 1), 4, Ink('k'));
    }
    Outline(img);
    return img;
}

// A gate's picture turned from the one entered from above to its side:
// "bottom" swings up, "left" opens to the right, "right" to the left.
ArtImage Oriented(const ArtImage& top, const std::string& side, int32_t w, int32_t h) {
    ArtImage img = top;
    if (side == "bottom") img = Flipped(top);
    else if (side == "left") img = Mirrored(Turned(top, 1));
    else if (side == "right") img = Turned(top, 1);
    ArtImage out = Art_Clear(w, h);
    Paste(out, img, 0, 0);
    return out;
}

// The shut gate's bar locked: grey steel, riveted, with a seam along it
// and a gold padlock upright over its middle, whichever way the bar lies.
ArtImage LockBar(int32_t w, int32_t h) {
    ArtImage img = Art_Clear(w, h);
    Art_Bevel(img, 0, 0, w, h, Ink('S'), Ink('s'), Ink('k'));
    const bool across = w > h;
    for (int32_t i = 3; i < (across ? w : h) - 3; ++i) {
        const uint32_t seam = i % 4 < 2 ? Ink('s') : Ink('S');
        if (across) Art_Put(img, i, 7, Ink('k')), Art_Put(img, i, 8, seam);
        else Art_Put(img, 7, i, Ink('k')), Art_Put(img, 8, i, seam);
    }
    for (int32_t i = 4; i < (across ? w : h) - 4; i += 8) {
        if (across) Art_Put(img, i, 3, Ink('w')), Art_Put(img, i, 12, Ink('w'));
        else Art_Put(img, 3, i, Ink('w')), Art_Put(img, 12, i, Ink('w'));
    }
    static const char* const kLock[13] = {
        "...kkkk...", "..kSSSSk..", ".kSk..kSk.", ".kSk..kSk.", "kkkkkkkkkk", "kyyyyyyyYk", "kylyyyyyYk",
        "kyyykkyyYk", "kyyykkyyYk", "kyyyykyyYk", "kyyyyyyyYk", "kYYYYYYYYk", "kkkkkkkkkk",
    };
    Art_Paint(img, w / 2 - 5, h / 2 - 6, kLock, 13);
    return img;
}

// The banner that shows a gift: a dark ribbon with gold edges and notched
// ends, to be drawn translucent.
ArtImage Banner(const ManifestSprite& s, int32_t) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y) {
        const int32_t notch = 6 - std::abs(2 * y - h + 1) * 6 / h; // the swallow-tail's cut at the ends
        for (int32_t x = notch; x < w - notch; ++x) {
            const bool edge = y == 2 || y == h - 3;
            uint32_t c = 0xFF000000u | 0x182040u;
            if (y < 2 || y > h - 3) c = Ink('k');
            else if (edge) c = Ink('y');
            else if (y == 3) c = Ink('Y');
            else c = Art_Shade(0x182040u, 1.25 - 0.4 * y / h);
            Art_Put(img, x, y, c);
        }
    }
    return img;
}

// The moving pipe, green, lit from the left: frame 0 its mouth, frame 1 a
// piece of its shaft, every row alike, for it is stretched downwards.
uint32_t PipeShade(double u) {
    if (u < 0.08 || u > 0.92) return Ink('k');
    if (u < 0.2) return Ink('g');
    if (u < 0.32) return 0xFFB8F0A8u;
    if (u < 0.7) return Ink('g');
    return Ink('G');
}

ArtImage MovingPipe(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    if (frame % 2 == 1) {
        for (int32_t x = 2; x < s.width - 2; ++x)
            for (int32_t y = 0; y < s.height; ++y) Art_Put(img, x, y, PipeShade((x - 2 + 0.5) / (s.width - 4)));
        return img;
    }
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const bool lip = y < 12;
            const int32_t left = lip ? 0 : 2, right = lip ? s.width : s.width - 2;
            if (x < left || x >= right) continue;
            uint32_t c = PipeShade((x - left + 0.5) / (right - left));
            if (y == 0 || y == 11) c = Ink('k');
            else if (y == 1) c = x > left && x < right - 1 ? 0xFFB8F0A8u : c;
            else if (y == 10) c = x > left && x < right - 1 ? Ink('G') : c;
            Art_Put(img, x, y, c);
        }
    return img;
}

// The pipe network's pieces: brass pipes eight wide through the cell,
// joining two of its sides (frame 0 left and right, 1 up and down, 2 down
// and right, 3 down and left, 4 up and right, 5 up and left); frames 6 to
// 11 the same lit, a cyan glow running along their middle.
ArtImage PipeNet(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t shape = frame % 6;
    const bool lit = frame % 12 >= 6;
    // The sides each shape joins: left, right, up, down.
    const bool joins[6][4] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 0}};
    const bool* j = joins[shape];
    auto inPipe = [&](int32_t x, int32_t y) {
        const bool mid = x >= 4 && x < 12 && y >= 4 && y < 12;
        return mid || (j[0] && x < 12 && y >= 4 && y < 12) || (j[1] && x >= 4 && y >= 4 && y < 12) ||
               (j[2] && y < 12 && x >= 4 && x < 12) || (j[3] && y >= 4 && x >= 4 && x < 12);
    };
    auto inCore = [&](int32_t x, int32_t y) {
        const bool mid = x >= 6 && x < 10 && y >= 6 && y < 10;
        return mid || (j[0] && x < 10 && y >= 6 && y < 10) || (j[1] && x >= 6 && y >= 6 && y < 10) ||
               (j[2] && y < 10 && x >= 6 && x < 10) || (j[3] && y >= 6 && x >= 6 && x < 10);
    };
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            if (!inPipe(x, y)) continue;
            // A rim where the pipe ends inside the cell; it runs on through the cell's sides.
            const bool rim = (x > 0 && !inPipe(x - 1, y)) || (x < 15 && !inPipe(x + 1, y)) || (y > 0 && !inPipe(x, y - 1)) ||
                             (y < 15 && !inPipe(x, y + 1));
            uint32_t c;
            if (rim) c = Ink('k');
            else if (inCore(x, y)) c = lit ? ((x + y) % 4 == 0 ? 0xFFFFFFFFu : Ink('c')) : Ink('N');
            else c = lit ? 0xFFFFE890u : ((x < 6 || y < 6) ? Ink('y') : Ink('Y'));
            Art_Put(img, x, y, c);
        }
    // The joints' collars where the pipe meets a side.
    const uint32_t collar = lit ? 0xFFFFFFFFu : Ink('Y');
    if (j[0]) Fill(img, 0, 4, 1, 8, collar);
    if (j[1]) Fill(img, 15, 4, 1, 8, collar);
    if (j[2]) Fill(img, 4, 0, 8, 1, collar);
    if (j[3]) Fill(img, 4, 15, 8, 1, collar);
    return img;
}

// The pipe arrow: a brass hub about the origin with an arrow pointing
// right, the way the pipe traveller is sent; it turns as the game rotates it.
ArtImage PipeArrow(const ManifestSprite& s, int32_t) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = std::hypot(dx, dy);
            if (d < 6.2) Art_Put(img, x, y, d < 2 ? Ink('k') : dx + dy < -3 ? Ink('l') : d > 5 ? Ink('Y') : Ink('y'));
        }
    for (int32_t x = 13; x < 20; ++x) Fill(img, x, 6, 1, 4, x == 13 ? Ink('Y') : Ink('r'));
    for (int32_t x = 19; x < s.width - 1; ++x) {
        const int32_t half = 6 - (x - 19) * 6 / 7;
        for (int32_t y = 8 - half; y < 8 + half; ++y) Art_Put(img, x, y, y < 8 ? Ink('r') : Ink('R'));
    }
    Art_Put(img, 15, 6, Ink('m')), Art_Put(img, 16, 6, Ink('m')), Art_Put(img, 17, 6, Ink('m'));
    Outline(img);
    return img;
}

// The passable look of a platform: a dotted white outline whose dots march
// round over the frames, inside the box 1 to 14.
ArtImage DottedOutline(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    int32_t step = 0;
    auto dot = [&](int32_t x, int32_t y) {
        const bool on = (step + 4 - frame % 4) % 4 < 2;
        ++step;
        if (!on) return;
        Art_Put(img, x, y, 0xFFFFFFFFu);
        Art_Put(img, x + 1, y + 1, Ink('k')); // a shadow so it reads on pale ground
    };
    for (int32_t x = 1; x < 14; ++x) dot(x, 1);
    for (int32_t y = 1; y < 14; ++y) dot(14, y);
    for (int32_t x = 14; x > 1; --x) dot(x, 14);
    for (int32_t y = 14; y > 1; --y) dot(1, y);
    return img;
}

// The spiked block: the question block in the middle of its 32 x 32 frame,
// a row of steel spikes on one side: top, right, bottom, left by frame.
ArtImage SpikedBlock(const ManifestSprite& s, int32_t frame) {
    ArtImage side = Art_Clear(32, 32);
    for (int32_t spike = 0; spike < 4; ++spike) {
        const double cx = 10 + 4 * spike;
        for (int32_t y = 1; y < 8; ++y)
            for (int32_t x = 8; x < 24; ++x) {
                const double u = x + 0.5 - cx, half = 2.0 * (y - 0.5) / 7.0;
                if (std::fabs(u) <= half) Art_Put(side, x, y, u < 0 ? Ink('w') : Ink('s'));
            }
    }
    Outline(side);
    ArtImage img = Turned(side, frame % 4);
    const ArtImage block = Borrowed(s, "qblock", 16, 16, 4)[0];
    Paste(img, block, 8, 8);
    return img;
}

// A carried brick in its colour word: the bricks' glint crossing its face,
// run over five frames less the second, whose glint the bevel hides, so
// each of the four shows a step of it.
ArtImage CarriedBrick(const ManifestSprite& s, int32_t frame) {
    const char* brick = s.shape == "carriedbrick-red" ? "redbrick" : "bluebrick";
    const std::vector<ArtImage> run = Borrowed(s, brick, s.width, s.height, 5);
    return run[size_t(frame % 4 == 0 ? 0 : frame % 4 + 1)];
}

// A shard of a thrown brick: a blue chip turning over the frames, flashing
// white every other one.
ArtImage FlashShard(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double a = frame * PI / 3;
    const bool flash = frame % 2 == 1;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - 4, dy = y + 0.5 - 4;
            const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
            if (std::fabs(u) > 2.6 || std::fabs(v) > 2.6 || u + v > 2.2) continue;
            Art_Put(img, x, y, flash ? 0xFFFFFFFFu : u + v < -2.2 ? Ink('c') : Ink('b'));
        }
    Outline(img);
    return img;
}

// A panel behind labels in the sprite's colour, to be drawn translucent: a
// round-cornered plate with a pale inner line and gold studs at its corners.
ArtImage Panel(const ManifestSprite& s, int32_t) {
    ArtImage img = Art_Clear(s.width, s.height);
    const uint32_t fill = s.colour != 0 ? s.colour : 0x182040u;
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
            if (cx + cy < 2) continue; // the round corners
            uint32_t c = Art_Shade(fill, 1.2 - 0.35 * y / h);
            if (cx == 0 || cy == 0 || cx + cy == 2) c = Ink('k');
            else if ((cx == 2 || cy == 2) && cx >= 2 && cy >= 2) c = Art_Shade(0x8898D0u, 1.0);
            Art_Put(img, x, y, c);
        }
    for (int32_t corner = 0; corner < 4; ++corner) {
        const int32_t x = corner % 2 == 0 ? 4 : w - 5, y = corner < 2 ? 4 : h - 5;
        if (h > 16) Art_Put(img, x, y, Ink('y'));
    }
    return img;
}

// The picture coin: a large silver coin, rimmed, with a star struck on its
// face. Frame 0 waits to be taken; the frames after it turn the coin once
// about its upright middle (narrowing, edge on, its back, and round again),
// so it flips before its picture shows.
ArtImage BigCoin(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double c = s.width / 2.0, r = c - 1.5;
    const double turn = std::cos(2 * PI * frame / std::max(1, s.frames));
    const double across = std::max(std::fabs(turn), 1.6 / r); // edge on, the rim alone
    const bool back = turn < 0;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = (x + 0.5 - c) / across, dy = y + 0.5 - c, d = std::hypot(dx, dy);
            if (d > r) continue;
            const double a = std::atan2(dy, dx) + PI / 2, star = 4.2 + 3.0 * std::cos(5 * a);
            const bool lit = dx + dy < 0;
            uint32_t col = d > r - 2 || across < 0.3 ? (lit ? Ink('w') : Ink('S'))
                           : back    ? (d < r * 0.45 ? Ink('S') : Ink('s'))
                           : d < star ? (lit ? Ink('l') : Ink('y'))
                                      : Ink('s');
            if (d > r - 2.5 && d <= r - 2) col = Ink('S');
            Art_Put(img, x, y, col);
        }
    Outline(img);
    return img;
}

// The vine: a stem winding down the cell with a leaf to each side, the
// leaves lifting in turn as it sways.
ArtImage Vine(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t y = 0; y < 16; ++y) {
        const int32_t x = 7 + int32_t(std::lround(1.5 * std::sin((y + frame * 4) * PI / 8)));
        Art_Put(img, x, y, Ink('G')), Art_Put(img, x + 1, y, Ink('g'));
    }
    static const char* const kLeaf[4] = {"..kk", ".kgGk", "kgggk", ".kkk"};
    const int32_t lift[4] = {0, 1, 0, -1};
    auto leaf = [&](int32_t left, int32_t top, bool mirrored) {
        ArtImage piece = Art_Clear(5, 4);
        Art_Paint(piece, 0, 0, kLeaf, 4);
        Paste(img, mirrored ? Mirrored(piece) : piece, left, top);
    };
    leaf(2, 2 + lift[frame % 4], false);
    leaf(9, 9 - lift[frame % 4], true);
    return img;
}

// The wall-run ramps: pink crystal triangles rising to their wall (l
// rising to the left, r to the right; il and ir the same under a ceiling),
// lit along their slope, with a white chevron pointing up the ramp.
ArtImage WallTriangle(const ManifestSprite& s, const std::string& which) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool left = which.back() == 'l', under = which[0] == 'i';
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const int32_t u = left ? 15 - x : x, v = under ? 15 - y : y; // as the right ramp on the ground
            if (u < 15 - v) continue;
            const bool face = u == 15 - v || u == 16 - v;
            const uint32_t c = face ? 0xFFFFD0E8u : u == 15 || v == 15 ? 0xFFB03878u : (u + v) % 5 == 0 ? 0xFFFF98D0u : 0xFFFF70C8u;
            Art_Put(img, x, y, c);
        }
    // The chevron near the wall, its point up the slope.
    static const int32_t kChevron[5][2] = {{10, 12}, {11, 11}, {12, 10}, {12, 12}, {12, 11}};
    for (const auto& [u, v] : kChevron) Art_Put(img, left ? 15 - u : u, under ? 15 - v : v, 0xFFFFFFFFu);
    return img;
}

// The water detector: a steel block with a glass drop on its face, dry and
// dark (frame 0) or filled and glowing blue (frame 1).
ArtImage WaterDetector(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool wet = frame % 2 == 1;
    Art_Bevel(img, 0, 0, 16, 16, Ink('s'), Ink('w'), Ink('S'));
    for (int32_t y = 3; y < 13; ++y)
        for (int32_t x = 3; x < 13; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 9;
            const bool drop = dy >= 0 ? std::hypot(dx, dy) < 3.6 : std::fabs(dx) < (dy + 6.2) * 0.6;
            if (!drop) continue;
            const bool glint = dx < -1 && dy > -1 && dy < 1.5;
            Art_Put(img, x, y, glint ? 0xFFFFFFFFu : wet ? (dy > 1.5 ? Ink('B') : Ink('b')) : (dy > 1.5 ? 0xFF7880A0u : 0xFF98A0B8u));
        }
    Outline(img);
    // The lamps at the top corners.
    const uint32_t lamp = wet ? Ink('c') : Ink('S');
    Art_Put(img, 2, 2, lamp), Art_Put(img, 13, 2, lamp);
    return img;
}

// The water level block: a blue block to bump, waves across its face under
// an arrow pointing up and one pointing down.
ArtImage WaterLevelBlock(const ManifestSprite& s, int32_t) {
    ArtImage img = Art_Clear(s.width, s.height);
    Art_Bevel(img, 0, 0, 16, 16, Ink('b'), Ink('c'), Ink('B'));
    static const char* const kMark[10] = {
        "....w", "...www", "..wwwww", "", "cw..cw..cw", "w.cw..cw..c", "", "..wwwww", "...www", "....w",
    };
    Art_Paint(img, 3, 3, kMark, 10);
    for (int32_t c : {1, 14})
        for (int32_t r : {1, 14}) Art_Put(img, c, r, Ink('B'));
    return img;
}

// The water's surface tile in its colour, to be drawn with max blending: a
// bright crest that rolls along over the frames, a light surface line under
// it, then the water deepening row by row to the body's colour; pixel
// (14, 1) of frame 0 is the body, stretched over the depths. The body is
// dark, so what stands in the water shows through it, lighter than the
// water itself, and the surface reads as a line.
ArtImage WaterTop(const ManifestSprite& s, int32_t frame, uint32_t body, uint32_t crest) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t x = 0; x < s.width; ++x) {
        // The swell, a whole wave across the tile, rolls four columns a frame.
        const double wave = std::sin((x + frame * 4 + 4) * 2 * PI / 16);
        const int32_t top = wave > 0.6 ? 0 : wave > -0.6 ? 1 : 2;
        for (int32_t y = top; y < s.height; ++y) {
            const double deep = double(y - top - 2) / std::max(1, s.height - 3 - top); // 0 under the line, 1 at the foot
            uint32_t c = Art_Shade(body, 1.0 + 1.6 * (1 - std::clamp(deep, 0.0, 1.0)));
            if (y == top) c = 0xFF000000u | crest;
            else if (y == top + 1) c = Art_Shade(crest, 0.7);
            Art_Put(img, x, y, c);
        }
    }
    Art_Put(img, (frame * 5 + 3) % 16, 4, Art_Shade(crest, 0.6)); // a glint under the crest
    if (frame == 0) Art_Put(img, 14, 1, 0xFF000000u | body);
    return img;
}

bool Is(const std::string& shape, const char* word) { return shape.rfind(word, 0) == 0; }

} // namespace

bool Art_GadgetSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    const std::string& shape = s.shape;
    std::vector<ArtImage> out;
    for (int32_t f = 0; f < s.frames; ++f) {
        if (shape == "bouncer") out.push_back(Bouncer(s, f));
        else if (shape == "cardface") out.push_back(CardFace(s, f));
        else if (shape == "cardflip") out.push_back(CardFlip(s, f));
        else if (shape == "cardcursor") out.push_back(CardCursor(s, f));
        else if (shape == "discoball") out.push_back(DiscoBall(s, f));
        else if (shape == "eswitch") out.push_back(ESwitch(s, f));
        else if (shape == "fallingspike") out.push_back(FallingSpike(s, f));
        else if (Is(shape, "flippers-")) out.push_back(Oriented(FlipperGateTop(f), shape.substr(9), s.width, s.height));
        else if (shape == "lockbar") out.push_back(LockBar(s.width, s.height));
        else if (shape == "giftbanner") out.push_back(Banner(s, f));
        else if (shape == "movingpipe") out.push_back(MovingPipe(s, f));
        else if (shape == "pipenet") out.push_back(PipeNet(s, f));
        else if (shape == "pipearrow") out.push_back(PipeArrow(s, f));
        else if (shape == "dottedoutline") out.push_back(DottedOutline(s, f));
        else if (shape == "spikedblock") out.push_back(SpikedBlock(s, f));
        else if (Is(shape, "carriedbrick-")) out.push_back(CarriedBrick(s, f));
        else if (shape == "flashshard") out.push_back(FlashShard(s, f));
        else if (shape == "panel") out.push_back(Panel(s, f));
        else if (shape == "bigcoin") out.push_back(BigCoin(s, f));
        else if (shape == "vine") out.push_back(Vine(s, f));
        else if (Is(shape, "walltriangle-")) out.push_back(WallTriangle(s, shape.substr(13)));
        else if (shape == "waterdetector") out.push_back(WaterDetector(s, f));
        else if (shape == "waterlevelblock") out.push_back(WaterLevelBlock(s, f));
        else if (shape == "watertop") out.push_back(WaterTop(s, f, 0x102A60u, 0xC0E8FFu));
        else if (shape == "watertop-green") out.push_back(WaterTop(s, f, 0x0C3040u, 0xC0FFF0u));
        else if (shape == "watertop-red") out.push_back(WaterTop(s, f, 0x501018u, 0xFFC0B0u));
        else return false;
    }
    frames = std::move(out);
    return true;
}
