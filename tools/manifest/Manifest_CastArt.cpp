// The common cast's pictures, drawn from their shape words: the skorvs on
// foot and winged, their shells spinning and upside down, the springs, note
// blocks, on/off switch blocks and areas, platforms and donuts, and the puffs,
// splashes, flames and blasts that the game's effects show.
#include <algorithm>
#include <cmath>
#include <string>

#include "Manifest_Art.h"

namespace {

// The colour a shape word ends in ("skorv-red"): the letters its green is
// repainted in, light and dark.
struct Dye {
    char light, dark;
};

Dye DyeOf(const std::string& shape) {
    if (shape.find("-red") != std::string::npos) return {'r', 'R'};
    if (shape.find("-hyper") != std::string::npos) return {'p', 'P'};
    if (shape.find("-blue") != std::string::npos || shape.find("-pryle") != std::string::npos) return {'b', 'B'};
    if (shape.find("-yellow") != std::string::npos || shape.find("-gold") != std::string::npos) return {'y', 'Y'};
    if (shape.find("-orange") != std::string::npos) return {'o', 'R'};
    return {'g', 'G'};
}

// Rows in the letters of Art_Ink with 'g' and 'G' in the dye's colours.
void PaintDyed(ArtImage& img, int32_t left, int32_t top, const char* const* rows, int32_t count, Dye dye) {
    for (int32_t y = 0; y < count; ++y)
        for (int32_t x = 0; rows[y][x] != 0; ++x) {
            char c = rows[y][x];
            if (c == 'g') c = dye.light;
            else if (c == 'G') c = dye.dark;
            if (uint32_t argb = Art_Ink(c)) Art_Put(img, left + x, top + y, argb);
        }
}

// The skorv stands 32 high: the head over the top half, the shell, belly and
// feet over the bottom half, where its mask lies; it faces right.
const char* const kSkorvBody[22] = {
    "........kkkkk...", ".......kyyyyyk..", "......kyyyywwwk.", "......kyyyywkkk.", "......kyyyywkkyk",
    "......kyyyyyyyyk", "......kYyyyyyyyk", ".......kYYyyyyk.", "........kkkyyk..", ".....kkkk.kyyk..",
    "...kkgggGkkyyk..", "..kggWggGGkyyk..", ".kgWWgggGGkeek..", ".kgWgggGGGkeeek.", "kggggGGGGGkeeek.",
    "kgggGGkkGGkeeeyk", "kggGGk..kGkeeeyk", "kgGGGk..kGkeeek.", "kGGGGGkkGGkeeek.", "kGGGGGGGGGkeeek.",
    ".kGGGGGGGkeeek..", ".kkkkkkkkkkkk...",
};
const char* const kSkorvFeet[2][4] = {
    {"....kyyk.kyyk...", "...kyyyk.kyyyk..", "..kyyyyk.kyyyyk.", "..kkkkkk.kkkkkk."},
    {"...kyyk...kyyk..", "..kyyyk...kyyyk.", ".kyyyyk...kyyyyk", ".kkkkkk...kkkkkk"},
};
// A wing on the shell's back, raised or lowered.
const char* const kWingUp[7] = {"..kk", ".kwwk", "kwwwk", "kwwWk", ".kwwWk", "..kwWk", "...kk"};
const char* const kWingDown[6] = {"kk..", "kwwk", "kwwWk", "kwwWk", ".kwWk", "..kk"};

ArtImage Skorv(const ManifestSprite& s, int32_t frame, bool winged) {
    ArtImage img = Art_Clear(s.width, s.height);
    const Dye dye = DyeOf(s.shape);
    const int32_t top = s.height - 32 + 5; // the figure's head row when 32 high
    PaintDyed(img, 0, top, kSkorvBody, 22, dye);
    PaintDyed(img, 0, top + 22, kSkorvFeet[frame % 2], 4, dye);
    if (winged) {
        if ((frame / 2) % 2 == 0) PaintDyed(img, 0, top + 3, kWingUp, 7, dye);
        else PaintDyed(img, 0, top + 13, kWingDown, 6, dye);
    }
    return img;
}

// The shell lying on its belly; spinning, the plate on its dome runs across.
const char* const kShell[11] = {
    ".....kkkkkk.....", "...kkggWgggkk...", "..kggWWggggGGk..", ".kggWgggggGGGGk.", ".kgggggggGGGGGk.",
    "kggggggggGGGGGGk", "kGgggggGGGGGGGGk", "kkkkkkkkkkkkkkkk", "keeeeeeeeeeeeeek", ".kkeeeeeeeeeekk.",
    "...kkkkkkkkkk...",
};

ArtImage Shell(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const Dye dye = DyeOf(s.shape);
    const int32_t top = s.height - 12;
    PaintDyed(img, 0, top, kShell, 11, dye);
    static const char* const kPlate[4] = {".kk.", "k..k", "k..k", ".kk."};
    const int32_t plateX = 2 + 3 * (frame % 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            if (kPlate[y][x] == 'k') Art_Put(img, plateX + x, top + 2 + y, Art_Ink(dye.dark));
    if (s.shape.find("-down") != std::string::npos) { // upside down, about its own rows
        ArtImage flipped = Art_Clear(s.width, s.height);
        for (int32_t y = top; y < top + 11; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                flipped.pixels[size_t(2 * top + 10 - y) * size_t(s.width) + size_t(x)] =
                    img.pixels[size_t(y) * size_t(s.width) + size_t(x)];
        return flipped;
    }
    return img;
}

void Row(ArtImage& img, int32_t y, int32_t from, int32_t to, uint32_t argb) {
    for (int32_t x = from; x <= to; ++x) Art_Put(img, x, y, argb);
}

// A spring: its plate over a coil on a base; frame 0 at rest, then pressed
// flat, half up and thrown high as a bounce plays.
ArtImage Spring(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const Dye dye = DyeOf(s.shape);
    const int32_t plates[4] = {4, 9, 6, 1};
    const int32_t plate = plates[frame % 4], base = s.height - 3;
    const uint32_t k = Art_Ink('k'), light = Art_Ink(dye.light), dark = Art_Ink(dye.dark);
    // The coil: a zigzag of steel between the plate and the base.
    for (int32_t y = plate + 3; y < base; ++y) {
        const int32_t phase = (y - plate) % 4, x = phase < 2 ? 4 + 3 * phase : 10 - 3 * (phase - 2);
        Art_Put(img, x, y, Art_Ink('s'));
        Art_Put(img, x + 1, y, Art_Ink('S'));
        Art_Put(img, 15 - x, y, Art_Ink('s'));
    }
    Row(img, plate, 1, 14, k);
    Row(img, plate + 1, 1, 14, light);
    Row(img, plate + 2, 1, 14, dark);
    Art_Put(img, 0, plate + 1, k), Art_Put(img, 15, plate + 1, k), Art_Put(img, 0, plate + 2, k), Art_Put(img, 15, plate + 2, k);
    Art_Put(img, 3, plate + 1, Art_Ink('w'));
    Row(img, base, 2, 13, k);
    Row(img, base + 1, 2, 13, Art_Ink('S'));
    Row(img, base + 2, 2, 13, k);
    return img;
}

// A block with a bevel: light top and left, dark bottom and right, outlined.
void Block(ArtImage& img, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t face, uint32_t light, uint32_t dark) {
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            uint32_t c = face;
            if (rim) c = Art_Ink('k');
            else if (x == 1 || y == 1) c = light;
            else if (x == w - 2 || y == h - 2) c = dark;
            Art_Put(img, left + x, top + y, c);
        }
}

// The note block: a pale block with an eighth note that bobs frame by frame.
ArtImage NoteBlock(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const bool yellow = s.shape.find("-yellow") != std::string::npos;
    Block(img, 0, 0, 16, 16, Art_Ink(yellow ? 'y' : 'e'), Art_Ink(yellow ? 'l' : 'w'), Art_Ink(yellow ? 'Y' : 'W'));
    static const char* const kNote[9] = {"....kk", "....kkk", "....k.kk", "....k..k", "....k", "..kkk", ".kkkk", ".kkkk", "..kk"};
    const int32_t bob[4] = {0, -1, 0, 1};
    Art_Paint(img, 4, 3 + bob[frame % 4], kNote, 9);
    return img;
}

// Capitals five high for the switch blocks' words, three wide but the N.
const char* Letter(char c) {
    switch (c) {
    case 'O': return "www" "w.w" "w.w" "w.w" "www";
    case 'N': return "w..w" "ww.w" "w.ww" "w..w" "w..w";
    case 'F': return "www" "w.." "ww." "w.." "w..";
    default: return "...............";
    }
}

int32_t LetterWidth(char c) { return int32_t(std::char_traits<char>::length(Letter(c))) / 5; }

void Word(ArtImage& img, const std::string& word, int32_t top) {
    int32_t width = -1;
    for (char c : word) width += LetterWidth(c) + 1;
    int32_t left = (16 - width) / 2;
    for (char c : word) {
        const char* cells = Letter(c);
        const int32_t w = LetterWidth(c);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (cells[y * w + x] == 'w') {
                    Art_Put(img, left + x + 1, top + y + 1, Art_Ink('k')); // its shadow
                    Art_Put(img, left + x, top + y, Art_Ink('w'));
                }
        left += w + 1;
    }
}

// The on/off switch block: frame 0 shows "ON" on its colour, frame 1 "OFF"
// on the colour dimmed.
ArtImage OnOffBlock(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const Dye dye = s.shape == "onoffblock" ? Dye{'o', 'R'} : DyeOf(s.shape);
    const bool on = frame % 2 == 0;
    const uint32_t face = on ? Art_Ink(dye.light) : Art_Ink(dye.dark);
    Block(img, 0, 0, 16, 16, face, on ? Art_Ink('w') : Art_Ink(dye.light), on ? Art_Ink(dye.dark) : Art_Ink('k'));
    Word(img, on ? "ON" : "OFF", 5);
    return img;
}

// An area of a switch's colour: frame 0 a solid block, frame 1 its dotted
// outline, to be walked through.
ArtImage Area(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const Dye dye = DyeOf(s.shape);
    if (frame % 2 == 0) {
        Block(img, 0, 0, 16, 16, Art_Ink(dye.light), Art_Ink('w'), Art_Ink(dye.dark));
        for (int32_t i = 4; i < 12; ++i) Art_Put(img, i, i, Art_Ink(dye.dark)), Art_Put(img, 15 - i, i, Art_Ink(dye.dark));
        return img;
    }
    for (int32_t i = 0; i < 16; i += 2) {
        Art_Put(img, i, 0, Art_Ink(dye.light)), Art_Put(img, i + 1, 15, Art_Ink(dye.light));
        Art_Put(img, 0, i + 1, Art_Ink(dye.light)), Art_Put(img, 15, i, Art_Ink(dye.light));
    }
    return img;
}

// A moving platform: a steel girder, riveted, as wide as the sprite.
ArtImage Girder(const ManifestSprite& s) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t h = std::min(s.height, 16);
    Block(img, 0, 0, s.width, h, Art_Ink('s'), Art_Ink('w'), Art_Ink('S'));
    for (int32_t x = 4; x < s.width - 2; x += 8) {
        Art_Put(img, x, 3, Art_Ink('k')), Art_Put(img, x, h - 4, Art_Ink('k'));
        for (int32_t y = 4; y < h - 4; ++y) Art_Put(img, x + 2 + (y % 4), y, Art_Ink('S'));
    }
    return img;
}

// A wooden plank or donut block, its grain across; shaking, it stands a
// pixel off to one side or the other.
ArtImage Wood(const ManifestSprite& s, int32_t frame, bool donut) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t shake[4] = {1, 0, 2, 0};
    const int32_t left = s.width > 16 ? shake[frame % 4] : 0, h = donut ? 16 : std::min(s.height, 10);
    Block(img, left, 0, 16, h, Art_Ink(donut ? 'o' : 'n'), Art_Ink(donut ? 'y' : 'e'), Art_Ink(donut ? 'N' : 'N'));
    if (donut) { // the ring on its face
        for (int32_t y = 3; y < 13; ++y)
            for (int32_t x = 3; x < 13; ++x) {
                const double d = std::hypot(x - 7.5, y - 7.5);
                if (d < 4.8 && d > 2.2) Art_Put(img, left + x, y, Art_Ink(d > 3.8 ? 'N' : 'm'));
            }
        return img;
    }
    for (int32_t x = 3; x < 14; x += 5) Row(img, h / 2, left + x, left + x + 2, Art_Ink('N'));
    return img;
}

uint32_t Alpha(uint32_t argb, double a) {
    return (uint32_t(std::clamp(a, 0.0, 1.0) * 255.0 + 0.5) << 24) | (argb & 0xFFFFFFu);
}

// A puff of smoke that swells and thins over its frames.
ArtImage Puff(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double t = s.frames > 1 ? double(frame) / (s.frames - 1) : 0, size = std::min(s.width, s.height);
    const double r = size * (0.22 + 0.26 * t), cx = s.width / 2.0, cy = s.height / 2.0;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d > r) continue;
            // Holes open in the puff as it thins, from the middle out.
            if (Art_Noise(x, y, 7) < uint32_t(255 * t * t * 0.9)) continue;
            const uint32_t c = d > r - 1.2 ? 0xFF9098A8u : (y + 0.5 < cy - r / 3 ? 0xFFFFFFFFu : 0xFFD8DCE8u);
            Art_Put(img, x, y, Alpha(c, 1.0 - 0.5 * t));
        }
    return img;
}

// A splash: drops thrown up and out of the water, falling back as it plays.
ArtImage Splash(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double t = double(frame + 1) / (s.frames + 1);
    for (int32_t drop = 0; drop < 5; ++drop) {
        const double spread = (drop - 2) * 1.6, lift = 13.0 - std::abs(drop - 2) * 3.0;
        const double x = s.width / 2.0 + spread * t * 4.0, y = s.height - 1 - lift * 4.0 * t * (1 - t) * 2.0;
        for (int32_t dy = -1; dy < 2; ++dy)
            for (int32_t dx = -1; dx < 2; ++dx)
                if (dx * dy == 0) Art_Put(img, int32_t(x) + dx, int32_t(y) + dy, dx == 0 && dy == -1 ? 0xFFFFFFFFu : Art_Ink('c'));
    }
    return img;
}

// A fireball turning: a hot yellow core in orange flame with a red rim, its
// flicker running round.
ArtImage Flame(const ManifestSprite& s, int32_t frame, double radius) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double cx = s.width / 2.0, cy = s.height / 2.0;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            const double tongue = 1.0 + 0.25 * std::sin(std::atan2(dy, dx) * 4 + frame * 1.57);
            if (d > radius * tongue) continue;
            const double f = d / (radius * tongue);
            Art_Put(img, x, y, f < 0.4 ? 0xFFFFF4B0u : f < 0.7 ? 0xFFFFD040u : f < 0.9 ? 0xFFFF8C28u : 0xFFC82818u);
        }
    return img;
}

// A blast that grows from a white flash to a ring of flame and smoke.
ArtImage Blast(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double t = s.frames > 1 ? double(frame) / (s.frames - 1) : 0;
    const double cx = s.width / 2.0, cy = s.height / 2.0, outer = std::min(cx, cy) * (0.45 + 0.5 * t);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            const double edge = outer * (1.0 + 0.12 * std::sin(std::atan2(dy, dx) * 7 + frame));
            if (d > edge || d < outer * t * 0.55) continue;
            const double f = d / edge;
            uint32_t c = f < 0.35 ? 0xFFFFFFFFu : f < 0.6 ? 0xFFFFF4B0u : f < 0.8 ? 0xFFFFA030u : 0xFFD83018u;
            if (t > 0.6 && f > 0.8) c = 0xFF605860u; // smoke at the rim as it dies
            Art_Put(img, x, y, c);
        }
    return img;
}

// The spin's thump: a white star burst, its points long then short.
ArtImage Thump(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const double cx = s.width / 2.0, cy = s.height / 2.0, reach = std::min(cx, cy) * (frame % 2 == 0 ? 1.0 : 0.7);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            const double point = std::pow(std::fabs(std::cos(std::atan2(dy, dx) * 4)), 6);
            const double edge = reach * (0.35 + 0.65 * point);
            if (d <= edge) Art_Put(img, x, y, d < edge * 0.5 ? 0xFFFFFFFFu : 0xFFFFD040u);
        }
    return img;
}

bool Is(const std::string& shape, const char* word) { return shape.rfind(word, 0) == 0; }

} // namespace

void Art_Bevel(ArtImage& img, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t face, uint32_t light, uint32_t dark) {
    Block(img, left, top, w, h, face, light, dark);
}

bool Art_CastSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    const std::string& shape = s.shape;
    ArtImage (*draw)(const ManifestSprite&, int32_t) = nullptr;
    if (Is(shape, "paraskorv")) draw = [](const ManifestSprite& sp, int32_t f) { return Skorv(sp, f, true); };
    else if (Is(shape, "skorv")) draw = [](const ManifestSprite& sp, int32_t f) { return Skorv(sp, f, false); };
    else if (Is(shape, "shell")) draw = Shell;
    else if (Is(shape, "spring")) draw = Spring;
    else if (Is(shape, "noteblock")) draw = NoteBlock;
    else if (Is(shape, "onoffblock")) draw = OnOffBlock;
    else if (Is(shape, "area")) draw = Area;
    else if (shape == "girder") draw = [](const ManifestSprite& sp, int32_t) { return Girder(sp); };
    else if (shape == "plank") draw = [](const ManifestSprite& sp, int32_t f) { return Wood(sp, f, false); };
    else if (shape == "donut") draw = [](const ManifestSprite& sp, int32_t f) { return Wood(sp, f, true); };
    else if (shape == "puff") draw = Puff;
    else if (shape == "splash") draw = Splash;
    else if (shape == "fireball") draw = [](const ManifestSprite& sp, int32_t f) { return Flame(sp, f, 4.2); };
    else if (shape == "blast") draw = Blast;
    else if (shape == "thump") draw = Thump;
    if (draw == nullptr) return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(draw(s, f));
    return true;
}
