// The enemies' pictures and their missiles', drawn from their shape words:
// flat shapes shaded as lit from the top left, a black outline round the
// whole figure, and details in the letters of Art_Ink. Figures that walk
// face right; the game mirrors them.
#include <algorithm>
#include <cmath>
#include <string>

#include "Manifest_Art.h"

namespace {

constexpr double PI = 3.14159265358979323846;

uint32_t Ink(char c) { return Art_Ink(c); }
const uint32_t kOutline = Art_Ink('k');

uint32_t At(const ArtImage& img, int32_t x, int32_t y) {
    return Art_Opaque(img, x, y) ? img.pixels[size_t(y) * size_t(img.width) + size_t(x)] : 0;
}

void Outline(ArtImage& img) { Art_Outline(img, kOutline); }

// Every pixel whose middle (u, v) the test takes, in the colour it gives (0 leaves it).
template <class Colour>
void Fill(ArtImage& img, Colour colour) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (const uint32_t c = colour(x + 0.5, y + 0.5)) Art_Put(img, x, y, c);
}

// An ellipse about (cx, cy) lit from the top left: a light patch high on
// the left, a dark crescent low on the right, mid between.
void Ball(ArtImage& img, double cx, double cy, double rx, double ry, char light, char mid, char dark) {
    Fill(img, [&](double u, double v) -> uint32_t {
        const double nx = (u - cx) / rx, ny = (v - cy) / ry;
        if (nx * nx + ny * ny > 1) return 0;
        const double lx = nx + 0.38, ly = ny + 0.45, sx = nx + 0.16, sy = ny + 0.2;
        return Ink(lx * lx + ly * ly < 0.09 ? light : sx * sx + sy * sy > 0.78 ? dark : mid);
    });
}

void Oval(ArtImage& img, double cx, double cy, double rx, double ry, char c) { Ball(img, cx, cy, rx, ry, c, c, c); }

// Rows of letters; 'g' and 'G' repainted in the dye's two.
void Paint(ArtImage& img, int32_t left, int32_t top, const char* const* rows, int32_t count, char light = 'g',
           char dark = 'G') {
    for (int32_t y = 0; y < count; ++y)
        for (int32_t x = 0; rows[y][x] != 0; ++x) {
            char c = rows[y][x];
            if (c == 'g') c = light;
            else if (c == 'G') c = dark;
            if (const uint32_t argb = Ink(c)) Art_Put(img, left + x, top + y, argb);
        }
}

// The picture turned left to right, or upside down, within its own size.
ArtImage Mirrored(const ArtImage& img, bool acrossRows) {
    ArtImage out = img;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            out.pixels[size_t(y) * size_t(img.width) + size_t(x)] =
                acrossRows ? img.pixels[size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)]
                           : img.pixels[size_t(y) * size_t(img.width) + size_t(img.width - 1 - x)];
    return out;
}

// One picture laid over another with its top left at (left, top).
void Blit(ArtImage& to, const ArtImage& from, int32_t left, int32_t top) {
    for (int32_t y = 0; y < from.height; ++y)
        for (int32_t x = 0; x < from.width; ++x)
            if (Art_Opaque(from, x, y)) Art_Put(to, left + x, top + y, At(from, x, y));
}

// Every opaque pixel shaded by f, as seen through a fence.
void Dim(ArtImage& img, double f) {
    for (uint32_t& p : img.pixels)
        if ((p >> 24) != 0) p = Art_Shade(p & 0xFFFFFFu, f);
}

// Another picture's frames, drawn as that shape draws them.
std::vector<ArtImage> Borrowed(const char* shape, int32_t w, int32_t h, int32_t frames) {
    ManifestSprite s;
    s.name = shape, s.shape = shape, s.width = w, s.height = h, s.frames = frames;
    return Art_SpriteFrames(s);
}

// A shape drawn in its own frame (along a, across c, about (cx, cy)) turned
// by angle radians clockwise on the screen.
template <class Local>
void Turned(ArtImage& img, double cx, double cy, double angle, Local local) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    Fill(img, [&](double u, double v) -> uint32_t {
        const double dx = u - cx, dy = v - cy;
        return local(dx * cs + dy * sn, -dx * sn + dy * cs);
    });
}

// Two feet under a body, stepping: in step 0 the right foot is forward.
void Feet(ArtImage& img, double cx, double y, double apart, int32_t step, char c) {
    for (const double side : {-1.0, 1.0}) {
        const bool forward = (side > 0) == (step % 2 == 0);
        Oval(img, cx + side * apart + (forward ? side : 0), y - (forward ? 0.6 : 0), 2.6, 1.5, c);
    }
}

// ---------------------------------------------------------------- throwers

// The throwers wear the skorv's body: the bolvaster a steel helmet and a
// hammer in its raised hand, the skaldor a red crest over a flaming mouth.
const char* const kHelmet[5] = {".......kkkkkk...", "......ksswsssk..", ".....kssssssSSk.", ".....kSSSSSSSSk.",
                                 "......kkkkkkkk.."};
const char* const kCrest[4] = {"........kk.kk...", ".......krrkrrk..", "......krrrrrrrk.", "......kRRRRRRRk."};
// The hammer up in the hand behind its head, and the arm that holds it.
const char* const kHeldHammer[8] = {".kkkk", "kssSk", "kssSk", ".knk", ".knk", ".knk.kk", ".kykkyyk", "..kyyyk"};
const char* const kFlame[4] = {"kkk", "Rok.", "oylk", "kok."};

ArtImage Thrower(const ManifestSprite& s, int32_t frame, bool hammer, bool pose) {
    ArtImage img = Borrowed(hammer ? "skorv" : "skorv-orange", 16, 32, 2)[size_t(frame % 2)];
    if (hammer) {
        Paint(img, 0, 2, kHelmet, 5);
        if (!pose) Paint(img, 1, 6 + frame % 2, kHeldHammer, 8);
    } else {
        Paint(img, 0, 2, kCrest, 4);
        if (pose) Paint(img, 13, 9, kFlame, 4);
    }
    if (s.width == 16) return img;
    // The wind-up: the body stands in the last 16 columns from four rows
    // below its walking top, the hammer drawn back over its shoulder.
    ArtImage wide = Art_Clear(s.width, s.height);
    static const char* const kRaised[13] = {"..kkkkk", ".ksswSk", ".kSSSSk", "..kkknk", "....knnk", ".....knnk",
                                            "......kyyk", ".......kyyk", "........kyyk", ".........kyyk",
                                            "..........kyyk", "...........kyyk", "............kk"};
    Paint(wide, 0, 0, kRaised, 13);
    Blit(wide, img, s.width - 16, s.height - 32);
    return wide;
}

// ---------------------------------------------------------------- plants

constexpr uint32_t kPlantRed = 0xFFC02838u, kPlantSpot = 0xFFF4E8E0u, kMouth = 0xFF400810u;

// The fire plant's head about (9, 8) turned to (dx, dy), its jaws open on a
// glow while it spits, on a stem with two leaves down to the pipe.
ArtImage FirePlant(const ManifestSprite& s, int32_t frame) {
    // Frames by the look: left up, left down, right down, right up; the
    // spitting one of each pair is 0, 2, 5 and 7.
    const bool left = frame < 4, up = frame == 0 || frame == 1 || frame >= 6;
    const bool spitting = frame == 0 || frame == 2 || frame == 5 || frame == 7;
    ArtImage img = Art_Clear(s.width, s.height);
    const double cx = 9, cy = 8;
    Fill(img, [&](double u, double v) -> uint32_t { // the stem
        const double off = std::fabs(u - cx);
        return v > 14 && off < 1.6 ? Ink(off < 0.6 ? 'g' : 'G') : 0;
    });
    for (const double side : {-1.0, 1.0}) Ball(img, cx + side * 4.2, side < 0 ? 23 : 27.5, 3, 2.2, 'g', 'g', 'G');
    const double dx = left ? -0.86 : 0.86, dy = up ? -0.5 : 0.5;
    Turned(img, cx, cy, std::atan2(dy, dx), [&](double a, double c) -> uint32_t {
        const double na = a / 7, nc = c / 5.8;
        if (na * na + nc * nc > 1) return 0;
        const double gap = spitting ? (a + 1.5) * 0.7 : 0.6;
        if (a > -1 && std::fabs(c) < gap) return a > 4 && spitting ? Ink('o') : kMouth;
        if (a > -1 && std::fabs(c) < gap + 1.2) return (int32_t(a + 8) % 2 == 0) ? kPlantSpot : Ink('w');
        const double sa = a + 3.5, sb = std::fabs(c) - 3.2; // spots on the back of the head
        if (sa * sa + sb * sb < 2.2 || (a + 5.5) * (a + 5.5) + c * c < 1.6) return kPlantSpot;
        return na * na + nc * nc > 0.75 ? Art_Shade(0xC02838u, 0.6) : kPlantRed;
    });
    Outline(img);
    return img;
}

// The jumping plant: the biting plant's head over a short stem whose two
// leaves beat up and down as it floats back into its pipe.
ArtImage JumpPlant(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool up = (frame / 2) % 2 == 0;
    Fill(img, [&](double u, double v) -> uint32_t {
        const double off = std::fabs(u - 8);
        return v > 14 && off < 1.4 ? Ink(off < 0.6 ? 'g' : 'G') : 0;
    });
    for (const double side : {-1.0, 1.0}) {
        const double angle = up ? side * -0.55 : side * 0.35;
        Turned(img, 8 + side * 4.3, up ? 16.5 : 18, angle, [&](double a, double c) -> uint32_t {
            const double na = a / 3.8, nc = c / 1.7;
            return na * na + nc * nc <= 1 ? Ink(std::fabs(c) < 0.5 ? 'G' : 'g') : 0;
        });
    }
    Outline(img);
    const ArtImage head = Borrowed("biteplant", 16, 33, 2)[size_t(frame % 2)];
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (Art_Opaque(head, x, y)) Art_Put(img, x, y, At(head, x, y));
    return img;
}

// The cindermallow: a bulb of a flower between two flat leaves that glows
// hotter over its frames, swells at the end and opens its mouth on embers
// before the volley leaves it.
ArtImage Cindermallow(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double t = s.frames > 1 ? double(frame) / (s.frames - 1) : 0;
    const bool swelling = t > 0.8;
    for (const double side : {-1.0, 1.0})
        Turned(img, 16 + side * 8.5, 13, side * 0.2, [&](double a, double c) -> uint32_t {
            const double na = a / 7.2, nc = c / 2.4;
            if (na * na + nc * nc > 1) return 0;
            return Ink(std::fabs(c + 0.4) < 0.5 ? 'G' : c < -0.6 ? 'g' : 'G');
        });
    const double breath = (frame % 4 == 1 || frame % 4 == 2) ? 0.5 : 0;
    const double ry = 5.6 + breath + (swelling ? 1 : 0), rx = 7 + (swelling ? 0.6 : 0), cy = 15 - ry;
    // The bulb darkens from its lit top left; its heat comes through in
    // stripes and a glow round the mouth.
    const uint32_t cool = 0x8C2040u, hot = 0xFF7A20u;
    auto mix = [&](double f) {
        auto ch = [&](int sh) { return uint32_t(((cool >> sh) & 0xFF) * (1 - f) + ((hot >> sh) & 0xFF) * f); };
        return (ch(16) << 16) | (ch(8) << 8) | ch(0);
    };
    const uint32_t body = mix(0.25 + 0.6 * t);
    // A crown of petals round its top, pink turning gold with the heat.
    for (int32_t i = -2; i <= 2; ++i) {
        const double a = i * 0.55;
        Turned(img, 16 + (rx + 0.5) * std::sin(a), cy - (ry + 0.5) * std::cos(a), a - PI / 2, [&](double along, double across) -> uint32_t {
            const double na = across / 1.6, nc = along / 2.6;
            if (na * na + nc * nc > 1) return 0;
            return Art_Shade(t > 0.5 ? 0xFFC840u : 0xF070A0u, along < -0.8 ? 1.2 : 0.9);
        });
    }
    Fill(img, [&](double u, double v) -> uint32_t {
        const double nx = (u - 16) / rx, ny = (v - cy) / ry;
        if (nx * nx + ny * ny > 1) return 0;
        const double lit = -0.55 * nx - 0.8 * ny;
        const bool stripe = std::fabs(std::fmod(std::fabs(u - 16) + 1.5, 4.0) - 2) < 0.5 && ny > -0.4;
        double f = lit > 0.45 ? 1.25 : lit < -0.3 ? 0.7 : 1.0;
        if (stripe) f *= 0.8 + 0.5 * t;
        return Art_Shade(body, f);
    });
    // The mouth at its top, shut until the end, then open on the embers.
    const double mouth = swelling ? 3.2 : 1.6;
    Fill(img, [&](double u, double v) -> uint32_t {
        const double nx = (u - 16) / mouth, ny = (v - (cy - ry + 1.6)) / (swelling ? 1.6 : 0.8);
        if (nx * nx + ny * ny > 1) return 0;
        return swelling ? (std::fabs(nx) < 0.5 ? Ink('l') : Ink('y')) : Art_Shade(mix(t), 0.45);
    });
    Outline(img);
    for (const int32_t x : {13, 18}) Art_Put(img, x, int32_t(cy) + 1, kOutline), Art_Put(img, x, int32_t(cy) + 2, kOutline);
    if (swelling) // embers rising from the open mouth
        for (int32_t i = 0; i < 3; ++i)
            Art_Put(img, 14 + 2 * i, int32_t(cy - ry - 1 - ((frame + i) % 2)), Ink(i == 1 ? 'l' : 'o'));
    return img;
}

// ---------------------------------------------------------------- walkers

// A rounded body whose feet step; the wumpet kind's round cousin faces its way.
ArtImage RoundWumpet(const ManifestSprite& s, int32_t frame, bool dazed) {
    ArtImage img = Art_Clear(s.width, s.height);
    Feet(img, 8, 14.2, 3.8, frame, 'N');
    Ball(img, 8, 7, 7, 6, 'o', 'n', 'N');
    Outline(img);
    if (dazed) { // on its back, eyes shut
        img = Mirrored(img, true);
        static const char* const kShut[2] = {"kk.kk", ".k..k"};
        Paint(img, 9, 10, kShut, 2);
        return img;
    }
    static const char* const kEyes[6] = {"ww.ww", "wk.wk", "wk.wk", "ww.ww", "", "..kkk"};
    Paint(img, 9, 3, kEyes, 6);
    return img;
}

// The gorlet: a red shell set with pale spikes over a yellow face and feet.
ArtImage Gorlet(const ManifestSprite& s, int32_t frame, bool onBack) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t step = onBack ? frame / 2 : frame;
    Feet(img, 8, 14.6, 3.4, step, 'Y');
    Ball(img, 7, 9.5, 6.2, 5, 'r', 'r', 'R');
    for (int32_t i = 0; i < 5; ++i) { // the spikes, fanned over the shell
        const double angle = PI * (0.12 + 0.19 * i);
        Turned(img, 7 - 4.8 * std::cos(angle), 9.5 - 3.8 * std::sin(angle), angle + PI, [&](double a, double c) -> uint32_t {
            return a > 0 && a < 3.4 && std::fabs(c) < 1.5 * (1 - a / 3.4) + 0.2 ? Ink(c < 0 ? 'w' : 'W') : 0;
        });
    }
    Ball(img, 12.4, 11, 3, 2.8, 'l', 'y', 'Y'); // the face
    Outline(img);
    if (onBack) {
        img = Mirrored(img, true);
        if (frame % 2 == 1) img = Mirrored(img, false); // its legs kick side to side
        return img;
    }
    Art_Put(img, 13, 10, Ink('w')), Art_Put(img, 14, 10, kOutline), Art_Put(img, 13, 11, Ink('w')), Art_Put(img, 14, 11, kOutline);
    return img;
}

// The pryle beetle: a blue dome with a rim over a dark head and feet.
ArtImage PryleBeetle(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    Feet(img, 8, 14.6, 3.4, frame, 'S');
    Ball(img, 7, 9, 6.6, 5.8, 'c', 'b', 'B');
    Fill(img, [&](double u, double v) -> uint32_t { return std::fabs(v - 12.5) < 0.5 && u > 1 && u < 13 ? Ink('B') : 0; });
    Oval(img, 4.5, 5.5, 1.4, 0.8, 'w');
    Ball(img, 12.6, 11.4, 2.8, 2.6, 's', 'S', 'S');
    Outline(img);
    Art_Put(img, 13, 11, Ink('w')), Art_Put(img, 14, 11, kOutline), Art_Put(img, 13, 12, Ink('w')), Art_Put(img, 14, 12, kOutline);
    return img;
}

// The moffa: a red blob with big eyes; frame 0 crouched, frame 1 in a hop
// with its legs let down.
ArtImage Moffa(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool hop = frame % 2 == 1;
    const double cy = hop ? 6.5 : 9.5;
    for (const double side : {-1.0, 1.0}) {
        if (hop) Oval(img, 8 + side * 3, 12.5, 1, 2.2, 'R');
        Oval(img, 8 + side * (hop ? 3.4 : 4.4), 14.3, 2.4, 1.2, 'y');
    }
    Ball(img, 8, cy, 6.4, hop ? 5.6 : 4.8, 'r', 'r', 'R');
    Oval(img, 4.5, cy - 2.5, 1.5, 0.8, 'm');
    Outline(img);
    static const char* const kEyes[3] = {"wwkww", "wkkwk", "wwkww"};
    Paint(img, 8, int32_t(cy) - 2, kEyes, 3);
    return img;
}

// A fish facing right: its tail flicks up and down, its fin with it; the
// spiked kind has spikes along its back.
ArtImage Fish(const ManifestSprite& s, int32_t frame, char light, char dark, bool spiked) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool up = frame % 2 == 0;
    if (spiked)
        for (int32_t i = 0; i < 4; ++i)
            Turned(img, 5.5 + 2.4 * i, 3.6, 0, [&](double a, double c) -> uint32_t {
                return c < 1 && c > -2.4 && std::fabs(a) < (c + 2.6) * 0.45 ? Ink(a < 0 ? 'w' : 'W') : 0;
            });
    Turned(img, 3.5, 8, up ? -0.45 : 0.45, [&](double a, double c) -> uint32_t { // the tail
        return a < 1 && a > -3.5 && std::fabs(c) < 1.2 - a * 0.9 ? Ink(dark) : 0;
    });
    if (!spiked) Oval(img, 8, up ? 2.6 : 3.2, 2.8, 1.6, dark); // the fin
    Ball(img, 8.8, 8, 5.8, 4.6, light, light, dark);
    Oval(img, 7.6, 5.6, 1.6, 0.9, 'w');
    Fill(img, [&](double u, double v) -> uint32_t {
        const double nx = (u - 8.8) / 5.8, ny = (v - 8) / 4.6;
        return nx * nx + ny * ny <= 1 && ny > 0.4 ? Ink('e') : 0; // the belly
    });
    Outline(img);
    static const char* const kEye[2] = {"wk", "wk"};
    Paint(img, 11, 6, kEye, 2);
    Art_Put(img, 14, 10, kOutline);
    return img;
}

// The winged wumpet: the wumpet's body under two wings that beat.
const char* const kWingUp[8] = {"......kk", ".....kwk", "....kwwk", "...kwwWk", "..kwwWk.", ".kwwWk..",
                                "kwwWk...", "kkkk...."};
const char* const kWingLevel[5] = {"..kkkk..", ".kwwwwkk", "kwwwwwwk", "kWWwwWk.", ".kkkkk.."};
const char* const kWingDown[6] = {"kkk.....", "kwwkk...", "kwwwwkk.", ".kWwwwwk", "..kWWwk.", "...kkk.."};

ArtImage ParaWumpet(const ManifestSprite& s, int32_t frame, bool flying) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t beat = flying ? frame % 4 : 1 + frame % 2; // up, level, down, level
    ArtImage wing = Art_Clear(8, 8);
    if (beat == 0) Paint(wing, 0, 0, kWingUp, 8);
    else if (beat == 2) Paint(wing, 0, 2, kWingDown, 6);
    else Paint(wing, 0, 2, kWingLevel, 5);
    Blit(img, wing, 20, 16);
    Blit(img, Mirrored(wing, false), 4, 16);
    Blit(img, Borrowed("wumpet", 16, 16, 2)[size_t(frame % 2)], 8, 16);
    return img;
}

// The shoe: a green boot, its toe to the right and its top open for the
// rider's head; frame 1 squats a row as it rocks.
ArtImage Shoe(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double sink = frame % 2;
    Fill(img, [&](double u, double v) -> uint32_t {
        const double tx = (u - 10) / 5.2, ty = (v - 11.5 - sink * 0.5) / 3.6;
        const bool shaft = u > 1.5 && u < 11.5 && v > 1 + sink && v < 15;
        if (!shaft && tx * tx + ty * ty > 1) return 0;
        if (v > 14) return Ink('S');
        if (v < 3.5 + sink) return Ink(u < 4 ? 'g' : 'G'); // the rim
        return Ink(u < 4 || (v < 10 && u < 6) ? 'g' : u > 12 || v > 13 ? 'G' : 'g');
    });
    Fill(img, [&](double u, double v) -> uint32_t { return std::fabs(v - 3.5 - sink) < 0.5 && u > 1.5 && u < 11.5 ? kOutline : 0; });
    Oval(img, 12.5, 10.5 + sink * 0.5, 1.2, 0.7, 'w');
    Outline(img);
    return img;
}

// The rider's head rising out of the shoe over its frames, and bobbing.
ArtImage ShoeHead(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t low[7] = {6, 4, 2, 1, 0, 1, 0};
    const ArtImage body = Borrowed("wumpet", 16, 16, 2)[0];
    for (int32_t y = low[frame % 7]; y < s.height; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const int32_t from = y - low[frame % 7] + 1;
            if (Art_Opaque(body, x, from)) Art_Put(img, x + 1, y, At(body, x, from));
        }
    return img;
}

// The climbing skorv on a fence: from behind on the near side (shell and
// limbs gripping), from the front on the far side, seen through the fence.
const char* const kClimbBack[26] = {
    "......kkkk......", ".....kyyyyk.....", "....kyyyyyyk....", "....kyyyyyyk....", "....kYyyyyYk....",
    ".kk..kYYYYk..kk.", "kyyk.kkkkkk.kyyk", "kyyykkggggkkyyyk", ".kyykggwgggGkyk.", "..kkgwgggggGGk..",
    "..kgggkkkkgGGk..", "..kggkggggkGGk..", ".kgggkggggkGGGk.", ".kgggkgGGGkGGGk.", ".kggGGkkkkGGGGk.",
    ".kgGGGGGGGGGGGk.", "..kGGGGGGGGGGk..", "..kkGGGGGGGGkk..", "...kGGGGGGGGk...", "...kkkkkkkkkk...",
    "...kyyk..kyyk...", "..kyyyk..kyyyk..", "..kyyk....kyyk..", ".kyyk......kyyk.", ".kyyyk....kyyyk.",
    ".kkkkk....kkkkk.",
};
const char* const kClimbFront[20] = {
    "......kkkk......", ".....kyyyyk.....", "....kyyyyyyk....", "....kwkyykwk....", "....kwkyykwk....",
    ".kk..kyRRyk..kk.", "kyyk.kkkkkk.kyyk", "kyyykkeeeekkyyyk", ".kyykgeeeeGkyyk.", "..kkgkkkkkkGkk..",
    "..kggeeeeeeGGk..", "..kgeeeeeeeeGk..", ".kggkkkkkkkkGGk.", ".kgGeeeeeeeeGGk.", ".kgGeeeeeeeeGGk.",
    ".kgGkkkkkkkkGGk.", "..kGGeeeeeeGGk..", "..kGGGeeeeGGGk..", "...kGGGGGGGGk...", "...kkkkkkkkkk...",
};

ArtImage FenceSkorv(const ManifestSprite& s, int32_t frame, int32_t side) {
    if (side == 2) { // turning: seen side on, as it swings round
        const ArtImage profile = Borrowed("skorv", 16, 32, 2)[0];
        return frame % 2 == 1 ? profile : Mirrored(profile, false);
    }
    ArtImage img = Art_Clear(s.width, s.height);
    if (side == 0) {
        Paint(img, 0, 2, kClimbBack, 26);
        return img;
    }
    Paint(img, 0, 2, kClimbFront, 20);
    Paint(img, 0, 22, kClimbBack + 20, 6);
    Dim(img, 0.7);
    return img;
}

// The ralveton, seen from above as it climbs: a purple back with yellow
// spots, its head up, six legs that reach in turn.
ArtImage Ralveton(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t pair = 0; pair < 3; ++pair)
        for (const double side : {-1.0, 1.0}) {
            // The legs reach in a tripod: front and back on one side with the middle on the other.
            const bool reach = ((pair % 2 == 0) != (side > 0)) == (frame % 2 == 0);
            const double angle = side * (0.5 - 0.5 * pair) + (reach ? -0.35 : 0.35) * side;
            Turned(img, 8 + side * 4.5, 5.5 + 3.2 * pair, angle, [&](double a, double c) -> uint32_t {
                return std::fabs(c) < 0.6 && a * side > -1 && a * side < 2.4 ? Ink('S') : 0;
            });
        }
    Ball(img, 8, 3, 3, 2.2, 'S', 'S', 'S');
    Ball(img, 8, 9, 5, 6, 'p', 'p', 'P');
    Fill(img, [&](double u, double v) -> uint32_t { return std::fabs(u - 8) < 0.5 && v > 4 && v < 14.6 ? Ink('P') : 0; });
    Outline(img);
    for (const int32_t x : {5, 10}) Art_Put(img, x, 7, Ink('y')), Art_Put(img, x, 11, Ink('y'));
    Art_Put(img, 6, 2, Ink('w')), Art_Put(img, 9, 2, Ink('w'));
    return img;
}

// ---------------------------------------------------------------- missiles

// The hammer turning end over end, an eighth of a turn a frame.
ArtImage Hammer(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    Turned(img, 8, 8, frame * PI / 4, [&](double a, double c) -> uint32_t {
        if (a > -6.5 && a < 2.5 && std::fabs(c) < 1.1) return Ink(c < 0 ? 'n' : 'N');
        if (a >= 2 && a < 6.5 && std::fabs(c) < 3.6) return Ink(c < -1.5 ? 'w' : c > 1.5 ? 'S' : 's');
        return 0;
    });
    Outline(img);
    return img;
}

// The football: a brown ball with white bands and laces, lying along then
// end on as it tumbles.
ArtImage Football(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    Turned(img, 8, 8, frame % 2 == 0 ? -0.25 : PI / 2 - 0.25, [&](double a, double c) -> uint32_t {
        const double na = a / 6.8, nc = c / 4.4;
        if (na * na + nc * nc > 1) return 0;
        if (std::fabs(std::fabs(a) - 4.2) < 0.6) return Ink('w');
        if (std::fabs(c + 1.2) < 0.5 && std::fabs(a) < 2.2) return Ink('w');
        if (std::fabs(c + 1.2) < 1.3 && std::fabs(a) < 2 && int32_t(a + 10) % 2 == 0) return Ink('w');
        return Ink(-0.4 * na - 0.9 * nc > 0.45 ? 'o' : nc > 0.4 ? 'N' : 'n');
    });
    Outline(img);
    return img;
}

ArtImage Paint1(const ManifestSprite& s, const char* const* rows, int32_t count) {
    ArtImage img = Art_Clear(s.width, s.height);
    Paint(img, 0, 0, rows, count);
    return img;
}

// A throwing star of steel, a hole in its middle.
const char* const kShuriken[8] = {"...kk...", "..kwsk..", ".kkwskk.", "kwwkksSk", "ksskkSSk", ".kkSSkk.", "..kSSk..", "...kk..."};
// The tongue: its round tip (frame 0) and a length of it (frame 1).
const char* const kTongue[2][6] = {{"...kkkk.", "kkkmmmmk", "mmmmwmmk", "rrrmmmmk", "kkkrrrrk", "...kkkk."},
                                   {"........", "kkkkkkkk", "mmmmmmmm", "rrrrrrrr", "kkkkkkkk", "........"}};
const char* const kBubble[4] = {".cc.", "cw.c", "c..c", ".cc."};
const char* const kSpinStar[7] = {"...y", "...y", "..yly", "yylwlyy", "..yly", "...y", "...y"};

// The fire flower's ember: a hot core in orange that flickers.
ArtImage Ember(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double cx = s.width / 2.0, cy = s.height / 2.0;
    Fill(img, [&](double u, double v) -> uint32_t {
        const double dx = u - cx, dy = v - cy, d = std::hypot(dx, dy);
        const double edge = 3.0 + 0.45 * std::sin(std::atan2(dy, dx) * 3 + frame * PI / 3);
        if (d > edge) return 0;
        return d < 1.3 ? Ink('w') : d < 2.2 ? Ink('l') : d < edge - 0.8 ? Ink('y') : Ink(frame % 2 ? 'o' : 'r');
    });
    return img;
}

// The spark: a white-hot ball with a crackle of rays that turns each frame.
ArtImage Spark(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    for (int32_t ray = 0; ray < 6; ++ray)
        Turned(img, 8, 8, ray * PI / 3 + frame * 0.45, [&](double a, double c) -> uint32_t {
            const double zig = 0.9 * std::sin(a * 1.7 + frame);
            return a > 3 && a < 7.6 - (ray % 2) * 1.5 && std::fabs(c - zig) < 0.7 ? Ink(a < 5 ? 'l' : 'y') : 0;
        });
    Fill(img, [&](double u, double v) -> uint32_t {
        const double d = std::hypot(u - 8, v - 8);
        return d < 2 ? Ink('w') : d < 3.4 ? Ink('l') : d < 4.4 ? Ink(frame % 2 ? 'y' : 'o') : 0;
    });
    return img;
}

// The star of star power: five points round a face, its gold flashing
// pale, orange and back over the frames.
ArtImage PowerStar(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const char shades[4][2] = {{'y', 'Y'}, {'l', 'y'}, {'o', 'R'}, {'l', 'y'}};
    const char light = shades[frame % 4][0], dark = shades[frame % 4][1];
    Fill(img, [&](double u, double v) -> uint32_t {
        const double dx = u - 8, dy = v - 8.6, d = std::hypot(dx, dy);
        const double turn = std::fmod(std::atan2(dx, -dy) + 2 * PI, 2 * PI) / (2 * PI / 5); // from the top
        const double f = std::fabs(turn - std::floor(turn) - 0.5) * 2; // 1 at a point, 0 between
        if (d > 3.3 + 3.9 * f * f) return 0;
        return Ink(dx + dy * 1.4 > 2.5 ? dark : light);
    });
    Outline(img);
    for (const int32_t x : {6, 9}) Art_Put(img, x, 7, kOutline), Art_Put(img, x, 8, kOutline);
    return img;
}

// The growing vine's head: a curled green tip over two leaves that sway.
ArtImage VineHead(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double sway = frame % 2 == 0 ? 0.25 : -0.25;
    Fill(img, [&](double u, double v) -> uint32_t {
        return v > 5 && std::fabs(u - 8) < 1.1 ? Ink(u < 8 ? 'g' : 'G') : 0;
    });
    for (const double side : {-1.0, 1.0})
        Turned(img, 8 + side * 3.6, 10.5 + side, side * 0.5 + sway, [&](double a, double c) -> uint32_t {
            const double na = a / 3.4, nc = c / 1.7;
            return na * na + nc * nc <= 1 ? Ink(std::fabs(c) < 0.45 ? 'G' : 'g') : 0;
        });
    Fill(img, [&](double u, double v) -> uint32_t { // the curl
        const double d = std::hypot(u - (8.6 + sway * 4), v - 4);
        return d < 3.1 && d > 1.6 && !(u < 8.6 + sway * 4 && v > 4.5) ? Ink('g') : 0;
    });
    Outline(img);
    return img;
}

// The card dealer: a round face under a tall purple hat, a moustache and a
// red bow tie over a purple coat; frame 0 stands, then the hands shuffle
// the cards before him.
ArtImage Dealer(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const uint32_t coat = 0xFF604878u, coatDark = Art_Shade(0x604878u, 0.65), skin = 0xFFF2C8A0u;
    const double mid = s.width / 2.0;
    Fill(img, [&](double u, double v) -> uint32_t { // the coat
        const double half = 5 + 8 * (v - 20) / (s.height - 20);
        if (v < 20 || v > s.height - 1 || std::fabs(u - mid) > half) return 0;
        if (std::fabs(u - mid) < 1.5 - (v - 20) * 0.05 && v < 30) return Ink('w'); // the shirt front
        return u > mid + half - 3 ? coatDark : coat;
    });
    Fill(img, [&](double u, double v) -> uint32_t { // the face
        const double nx = (u - mid) / 6.5, ny = (v - 14) / 6.2;
        return nx * nx + ny * ny <= 1 ? (nx > 0.55 ? Art_Shade(0xF2C8A0u, 0.85) : skin) : 0;
    });
    Fill(img, [&](double u, double v) -> uint32_t { // the hat and its brim
        if (v > 7 && v < 9.2 && std::fabs(u - mid) < 9) return coatDark;
        if (v > 0.5 && v <= 7 && std::fabs(u - mid) < 5.5) return v > 5 ? Ink('R') : coat;
        return 0;
    });
    // The hands hold the cards before the coat; shuffling, they part and meet.
    const int32_t part[5] = {0, 2, 4, 2, 1};
    const int32_t spread = part[frame % 5];
    for (const double side : {-1.0, 1.0}) {
        const double hx = mid + side * (3 + spread);
        Fill(img, [&](double u, double v) -> uint32_t {
            return std::fabs(u - hx) < 1.6 && v > 26 && v < 31 ? Ink(std::fabs(u - hx) < 1 && v < 28 ? 'w' : 'e') : 0;
        });
    }
    Fill(img, [&](double u, double v) -> uint32_t { // the deck, red backed, between the hands
        if (std::fabs(u - mid) > 2.2 || v < 25 || v > 30) return 0;
        return std::fabs(u - mid) > 1.2 || v < 26 || v > 29 ? Ink('w') : Ink('r');
    });
    Outline(img);
    static const char* const kFace[4] = {".k...k.", ".k...k.", "k.....k", ".kkkkk."};
    Paint(img, int32_t(mid) - 3, 12, kFace, 4);
    static const char* const kBow[3] = {"rr.rr", "rrRrr", "rr.rr"};
    Paint(img, int32_t(mid) - 2, 20, kBow, 3);
    return img;
}

} // namespace

// The shape words: the throwers (bolvaster, its wind-up when wider than 16;
// skaldor, skaldor-spit), the plants (fireplant: frames by the look left up,
// left down, right down, right up, spitting in 0, 2, 5 and 7; jumpplant;
// cindermallow, glowing hotter to its last frames), the walkers
// (roundwumpet, roundwumpet-held, gorlet, gorlet-dead, prylebeetle, moffa: 0
// standing, 1 hopping; fish-red, fish-green, fish-spiked; parawumpet,
// parawumpet-flying; shoe, shoehead; fenceskorv, fenceskorv-far,
// fenceskorv-turn; ralveton), the missiles and sparks (hammer, football,
// shuriken, tongue: 0 tip, 1 piece; bubble, spinstar, ember, spark,
// powerstar, vinehead) and the card dealer (dealer).
bool Art_FoeSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    const std::string& shape = s.shape;
    ArtImage (*draw)(const ManifestSprite&, int32_t) = nullptr;
    if (shape == "bolvaster") draw = [](const ManifestSprite& sp, int32_t f) { return Thrower(sp, f, true, sp.width > 16); };
    else if (shape == "skaldor") draw = [](const ManifestSprite& sp, int32_t f) { return Thrower(sp, f, false, false); };
    else if (shape == "skaldor-spit") draw = [](const ManifestSprite& sp, int32_t f) { return Thrower(sp, f, false, true); };
    else if (shape == "fireplant") draw = FirePlant;
    else if (shape == "jumpplant") draw = JumpPlant;
    else if (shape == "cindermallow") draw = Cindermallow;
    else if (shape == "roundwumpet") draw = [](const ManifestSprite& sp, int32_t f) { return RoundWumpet(sp, f, false); };
    else if (shape == "roundwumpet-held") draw = [](const ManifestSprite& sp, int32_t f) { return RoundWumpet(sp, f, true); };
    else if (shape == "gorlet") draw = [](const ManifestSprite& sp, int32_t f) { return Gorlet(sp, f, false); };
    else if (shape == "gorlet-dead") draw = [](const ManifestSprite& sp, int32_t f) { return Gorlet(sp, f, true); };
    else if (shape == "prylebeetle") draw = PryleBeetle;
    else if (shape == "moffa") draw = Moffa;
    else if (shape == "fish-red") draw = [](const ManifestSprite& sp, int32_t f) { return Fish(sp, f, 'r', 'R', false); };
    else if (shape == "fish-green") draw = [](const ManifestSprite& sp, int32_t f) { return Fish(sp, f, 'g', 'G', false); };
    else if (shape == "fish-spiked") draw = [](const ManifestSprite& sp, int32_t f) { return Fish(sp, f, 'p', 'P', true); };
    else if (shape == "parawumpet") draw = [](const ManifestSprite& sp, int32_t f) { return ParaWumpet(sp, f, false); };
    else if (shape == "parawumpet-flying") draw = [](const ManifestSprite& sp, int32_t f) { return ParaWumpet(sp, f, true); };
    else if (shape == "shoe") draw = Shoe;
    else if (shape == "shoehead") draw = ShoeHead;
    else if (shape == "fenceskorv") draw = [](const ManifestSprite& sp, int32_t f) { return FenceSkorv(sp, f, 0); };
    else if (shape == "fenceskorv-far") draw = [](const ManifestSprite& sp, int32_t f) { return FenceSkorv(sp, f, 1); };
    else if (shape == "fenceskorv-turn") draw = [](const ManifestSprite& sp, int32_t f) { return FenceSkorv(sp, f, 2); };
    else if (shape == "ralveton") draw = Ralveton;
    else if (shape == "hammer") draw = Hammer;
    else if (shape == "football") draw = Football;
    else if (shape == "shuriken") draw = [](const ManifestSprite& sp, int32_t) { return Paint1(sp, kShuriken, 8); };
    else if (shape == "tongue") draw = [](const ManifestSprite& sp, int32_t f) { return Paint1(sp, kTongue[f % 2], 6); };
    else if (shape == "bubble") draw = [](const ManifestSprite& sp, int32_t) { return Paint1(sp, kBubble, 4); };
    else if (shape == "spinstar") draw = [](const ManifestSprite& sp, int32_t) { return Paint1(sp, kSpinStar, 7); };
    else if (shape == "ember") draw = Ember;
    else if (shape == "spark") draw = Spark;
    else if (shape == "powerstar") draw = PowerStar;
    else if (shape == "vinehead") draw = VineHead;
    else if (shape == "dealer") draw = Dealer;
    if (draw == nullptr) return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(draw(s, f));
    return true;
}
