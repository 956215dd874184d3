#include "Manifest_Art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "FormKit_Fonts.h"
#include "Manifest_MenuArt.h"
#include "Manifest_HeroArt.h"
#include "Manifest_PixelFace.h"

namespace {

constexpr double PI = 3.14159265358979323846;

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

uint32_t Pack(double r, double g, double b) {
    auto c = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t FromHsv(double h, double s, double v) {
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return Pack(r + m, g + m, b + m);
}

uint32_t Scale(uint32_t argb, double f) {
    double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    return (argb & 0xFF000000u) | (Pack(r * f, g * f, b * f) & 0xFFFFFFu);
}

// Whether (x, y) of a w x h image lies inside the shape word's figure.
bool Inside(const std::string& shape, int32_t x, int32_t y, int32_t w, int32_t h) {
    const double u = (x + 0.5) / w, v = (y + 0.5) / h; // 0..1 across and down
    const double dx = u - 0.5, dy = v - 0.5;
    if (shape == "circle" || shape == "ball") return dx * dx + dy * dy <= 0.25;
    if (shape == "ring") {
        double d = dx * dx + dy * dy;
        return d <= 0.25 && d >= 0.09;
    }
    if (shape == "diamond") return std::fabs(dx) + std::fabs(dy) <= 0.5;
    if (shape == "triangle-up") return std::fabs(dx) <= v / 2;
    if (shape == "triangle-down") return std::fabs(dx) <= (1 - v) / 2;
    if (shape == "triangle-left") return std::fabs(dy) <= u / 2;
    if (shape == "triangle-right") return std::fabs(dy) <= (1 - u) / 2;
    // Slopes rise w / h columns a row, whole pixels, so a mask's rows are
    // exact: ground rising to the right fills row y from w - (y + 1) w / h,
    // a ceiling falling to the right from y w / h; the left ones mirror them.
    const int64_t fromLeft = int64_t(x) * h, fromRight = int64_t(w - 1 - x) * h;
    if (shape == "slope-up-right") return fromLeft >= int64_t(w) * (h - 1 - y);
    if (shape == "slope-up-left") return fromRight >= int64_t(w) * (h - 1 - y);
    if (shape == "slope-down-right") return fromLeft >= int64_t(w) * y;
    if (shape == "slope-down-left") return fromRight >= int64_t(w) * y;
    if (shape == "bar" || shape == "platform") return v >= 0.5;
    if (shape == "cross" || shape == "plus") return std::fabs(dx) <= 0.17 || std::fabs(dy) <= 0.17;
    if (shape == "none" || shape == "blank") return false;
    return true; // a box
}

} // namespace

ArtImage Art_Clear(int32_t width, int32_t height) {
    ArtImage img;
    img.width = width;
    img.height = height;
    img.pixels.assign(size_t(width) * size_t(height), 0);
    return img;
}

uint32_t Art_Shade(uint32_t rgb, double f) {
    auto c = [&](int shift) { return uint32_t(std::clamp(((rgb >> shift) & 0xFF) * f, 0.0, 255.0)); };
    return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}

uint32_t Art_Noise(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFFu;
}

void Art_Put(ArtImage& img, int32_t x, int32_t y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height)
        img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = argb;
}

bool Art_Opaque(const ArtImage& img, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < img.width && y < img.height &&
           (img.pixels[size_t(y) * size_t(img.width) + size_t(x)] >> 24) != 0;
}

void Art_Outline(ArtImage& img, uint32_t argb) {
    const ArtImage was = img;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (!Art_Opaque(was, x, y) && (Art_Opaque(was, x - 1, y) || Art_Opaque(was, x + 1, y) ||
                                           Art_Opaque(was, x, y - 1) || Art_Opaque(was, x, y + 1)))
                Art_Put(img, x, y, argb);
}

// The pictures' colours, by the letters their rows are written in; '.' is clear.
uint32_t Art_Ink(char c) {
    switch (c) {
    case 'k': return 0xFF1C1418u; // outline
    case 'w': return 0xFFFFFFFFu;
    case 'W': return 0xFFC8CCD8u; // white in shade
    case 'r': return 0xFFE83838u;
    case 'R': return 0xFF981C28u;
    case 'y': return 0xFFFFD040u;
    case 'Y': return 0xFFB8801Cu;
    case 'l': return 0xFFFFF4B0u; // a glint
    case 'o': return 0xFFFF8C28u;
    case 'g': return 0xFF48C048u;
    case 'G': return 0xFF1E7A30u;
    case 'b': return 0xFF4880F0u;
    case 'B': return 0xFF2848A0u;
    case 'c': return 0xFFA8E0FFu;
    case 'p': return 0xFFA050D8u;
    case 'P': return 0xFF60287Cu;
    case 'n': return 0xFFB0703Cu;
    case 'N': return 0xFF6C4020u;
    case 's': return 0xFFA0A8B4u;
    case 'S': return 0xFF5C6470u;
    case 'e': return 0xFFF4DCB0u;
    case 'm': return 0xFFFFA8C8u;
    default: return 0;
    }
}

// Rows of letters painted at (left, top); a row shorter than the picture
// leaves the rest clear.
void Art_Paint(ArtImage& img, int32_t left, int32_t top, const char* const* rows, int32_t count) {
    for (int32_t y = 0; y < count; ++y)
        for (int32_t x = 0; rows[y][x] != 0; ++x)
            if (uint32_t c = Art_Ink(rows[y][x])) Art_Put(img, left + x, top + y, c);
}

uint32_t Art_NameColour(const std::string& name) {
    uint32_t h = Hash(name);
    return FromHsv(double(h % 360), 0.55 + (h >> 9) % 30 / 100.0, 0.75 + (h >> 17) % 20 / 100.0);
}

namespace {

// Frame f of a sprite font: character glyphs + f drawn white from the font
// file, its coverage cut so the small glyphs stay crisp; without a file, or
// for a character the file leaves blank, the character's pattern.
// The characters' patterns of Art_Font, one a frame.
std::vector<ArtImage> PatternFrames(const ManifestSprite& s) {
    std::vector<ArtImage> frames(size_t(s.frames));
    for (ArtImage& img : frames) {
        img.width = s.width;
        img.height = s.height;
        img.pixels.assign(size_t(s.width) * size_t(s.height), 0x00FFFFFFu);
    }
    ManifestFont f;
    f.first = s.glyphs;
    f.last = s.glyphs + s.frames - 1;
    f.size = s.height;
    const ArtFont font = Art_Font(f);
    for (const ArtGlyph& g : font.glyphs)
        for (int32_t y = 0; y < std::min(g.height, s.height); ++y)
            for (int32_t x = 0; x < std::min(g.width, s.width); ++x)
                frames[size_t(g.character - s.glyphs)].pixels[size_t(y) * size_t(s.width) + size_t(x)] =
                    font.page.pixels[size_t(g.y + y) * size_t(font.page.width) + size_t(g.x + x)];
    return frames;
}

// Frames too small for a TrueType face to stay legible.
bool TakesPixelFace(const ManifestSprite& s) {
    return s.height < 12 && s.height >= kPixelFaceHeight && s.width >= kPixelFaceWidth;
}

// The pixel face's cells at the frames' left, centred in their height.
std::vector<ArtImage> PixelGlyphFrames(const ManifestSprite& s) {
    std::vector<ArtImage> frames = PatternFrames(s);
    const int32_t top = (s.height - kPixelFaceHeight) / 2;
    for (int32_t f = 0; f < s.frames; ++f) {
        const uint8_t* cell = PixelFace_Cell(s.glyphs + f);
        if (cell == nullptr) continue;
        ArtImage& img = frames[size_t(f)];
        std::fill(img.pixels.begin(), img.pixels.end(), 0x00FFFFFFu);
        for (int32_t y = 0; y < kPixelFaceHeight; ++y)
            for (int32_t x = 0; x < kPixelFaceWidth; ++x)
                if ((cell[y] >> (kPixelFaceWidth - 1 - x)) & 1)
                    img.pixels[size_t(top + y) * size_t(s.width) + size_t(x)] = 0xFFFFFFFFu;
    }
    return frames;
}

std::vector<ArtImage> GlyphFrames(const ManifestSprite& s, const std::string& glyphFont) {
    if (TakesPixelFace(s)) return PixelGlyphFrames(s);
    std::vector<ArtImage> frames = PatternFrames(s);
    if (glyphFont.empty()) return frames;
    const int32_t last = s.glyphs + s.frames - 1;
    // The largest size whose ink, all glyphs together, fits the frame; the
    // ink's rows are then centred in it.
    constexpr uint32_t kInk = 96;
    FormFontPage page;
    int32_t inkTop = 0, inkRows = 0;
    for (int32_t size = 2 * s.height; size >= 4; --size) {
        page = FormKit_RenderFont(glyphFont, size, s.glyphs, last, 1024);
        int32_t top = page.lineHeight, bottom = -1;
        bool fits = true;
        for (const FormFontGlyph& g : page.glyphs) {
            fits = fits && std::max<int32_t>(g.offset, 0) + g.width <= s.width;
            for (int32_t y = 0; y < g.height; ++y)
                for (int32_t x = 0; x < g.width; ++x)
                    if ((page.pixels[size_t(g.y + y) * size_t(page.width) + size_t(g.x + x)] >> 24) >= kInk) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
        }
        inkTop = top;
        inkRows = bottom - top + 1;
        if (fits && inkRows <= s.height) break;
    }
    const int32_t shift = (s.height - inkRows) / 2 - inkTop;
    for (const FormFontGlyph& g : page.glyphs) {
        ArtImage img = frames[size_t(g.character - s.glyphs)];
        std::fill(img.pixels.begin(), img.pixels.end(), 0x00FFFFFFu);
        bool inked = false;
        const int32_t left = std::max<int32_t>(g.offset, 0);
        for (int32_t y = 0; y < g.height; ++y) {
            const int32_t row = y + shift;
            if (row < 0 || row >= s.height) continue;
            for (int32_t x = 0; x < g.width && left + x < s.width; ++x)
                if ((page.pixels[size_t(g.y + y) * size_t(page.width) + size_t(g.x + x)] >> 24) >= kInk) {
                    img.pixels[size_t(row) * size_t(s.width) + size_t(left + x)] = 0xFFFFFFFFu;
                    inked = true;
                }
        }
        // A character the face draws nothing of in the frame keeps its pattern.
        if (inked) frames[size_t(g.character - s.glyphs)] = std::move(img);
    }
    return frames;
}

// The HUD's pieces, whose frames show an amount. "dial": a ring of
// frames - 1 segments around a dark disc, frame f lighting f of them.
// "gauge": a row of frames - 2 arrows and a mark at its end, frame f lighting
// f arrows and, once all are lit, the mark; the last frame, a full meter's
// flash, shows the arrows white and the mark dark. "coin": a coin beside a
// small cross, the count's icon.
constexpr uint32_t kHudDark = 0xFF38343Cu, kHudShade = 0xC0181820u;

ArtImage Blank(const ManifestSprite& s) { return Art_Clear(s.width, s.height); }

ArtImage DialFrame(const ManifestSprite& s, int32_t lit) {
    ArtImage img = Blank(s);
    const int32_t segments = std::max(1, s.frames - 1);
    const double cx = s.width / 2.0, cy = s.height / 2.0, outer = std::min(cx, cy), inner = outer * 0.55;
    for (int32_t y = 0; y < s.height; ++y) {
        for (int32_t x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::sqrt(dx * dx + dy * dy);
            uint32_t& px = img.pixels[size_t(y) * size_t(s.width) + size_t(x)];
            if (r > outer) continue;
            if (r < inner - 1) {
                px = kHudShade;
                continue;
            }
            if (r < inner || r > outer - 1) {
                px = 0xFF101014u; // the ring's outline
                continue;
            }
            // Clockwise from the top; a gap between the segments.
            double turn = std::atan2(dx, -dy) / (2 * PI);
            if (turn < 0) turn += 1;
            const double at = turn * segments;
            const int32_t segment = std::min(segments - 1, int32_t(at));
            if (at - segment < 0.04 || at - segment > 0.96) {
                px = 0xFF101014u;
                continue;
            }
            const double light = 1.15 - 0.45 * (r - inner) / (outer - inner);
            px = segment < lit ? Scale(0xFFE8384Cu, light) : kHudDark;
        }
    }
    return img;
}

ArtImage GaugeFrame(const ManifestSprite& s, int32_t f) {
    ArtImage img = Blank(s);
    const int32_t arrows = std::max(1, s.frames - 2);
    const bool flash = f == s.frames - 1 && s.frames > 2;
    const int32_t lit = flash ? arrows : std::min(f, arrows);
    const int32_t cell = std::max(2, s.width * 3 / (4 * arrows)), markX = cell * arrows;
    for (int32_t y = 0; y < s.height; ++y) {
        const double v = (y + 0.5) / s.height - 0.5;
        for (int32_t x = 0; x < s.width; ++x) {
            uint32_t& px = img.pixels[size_t(y) * size_t(s.width) + size_t(x)];
            if (x < markX) {
                const int32_t k = x / cell;
                const double u = (x % cell + 0.5) / cell;
                if (std::fabs(v) > (1 - u) / 2 || u > 0.85) continue; // an arrow pointing right
                px = k < lit ? (flash ? 0xFFFFFFFFu : Scale(0xFFFFC830u, 1.1 - 0.5 * std::fabs(v))) : kHudDark;
            } else if (x > markX) {
                const bool edge = x == markX + 1 || x == s.width - 1 || y == 0 || y == s.height - 1;
                const bool markLit = lit == arrows && !flash;
                px = edge ? 0xFF101014u : markLit ? 0xFFFF5040u : kHudDark;
            }
        }
    }
    return img;
}

ArtImage CoinFrame(const ManifestSprite& s) {
    ArtImage img = Blank(s);
    const double r = s.height / 2.0, cx = r * 0.85, cy = r;
    for (int32_t y = 0; y < s.height; ++y) {
        for (int32_t x = 0; x < s.width; ++x) {
            uint32_t& px = img.pixels[size_t(y) * size_t(s.width) + size_t(x)];
            const double dx = (x + 0.5 - cx) / 0.8, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d <= r) {
                px = d > r - 1.2 ? 0xFF8A5A10u : std::fabs(dx) < 0.8 && std::fabs(dy) < r - 2 ? 0xFFFFF0A0u : 0xFFFFC830u;
                continue;
            }
            // The cross, a little below the middle, after the coin.
            const int32_t cross = int32_t(2 * r) + 1, size = std::max(3, s.height / 2);
            const int32_t ix = x - cross, iy = y - (s.height - size) / 2 - 1;
            if (ix >= 0 && ix < size && iy >= 0 && iy < size && (ix == iy || ix == size - 1 - iy)) px = 0xFFFFFFFFu;
        }
    }
    return img;
}

// The lower-case letters' frames become their capitals' in gold, lighter at
// the top, so a menu can mark its highlighted entry by writing it in lower case.
void GildLowerCase(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    for (int32_t c = 'a'; c <= 'z'; ++c) {
        const int32_t lower = c - s.glyphs, upper = c - 32 - s.glyphs;
        if (lower < 0 || upper < 0 || lower >= int32_t(frames.size())) continue;
        ArtImage gold = frames[size_t(upper)];
        for (size_t i = 0; i < gold.pixels.size(); ++i) {
            if ((gold.pixels[i] >> 24) == 0) continue;
            const double row = double(int32_t(i) / gold.width) / std::max(1, gold.height - 1);
            gold.pixels[i] = (gold.pixels[i] & 0xFF000000u) | (Scale(0xFFFFC830u, 1.15 - 0.35 * row) & 0xFFFFFFu);
        }
        frames[size_t(lower)] = std::move(gold);
    }
}

// The HUD's pieces: dial, gauge and coin.
bool HudSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape != "dial" && s.shape != "gauge" && s.shape != "coin") return false;
    frames.clear();
    for (int32_t f = 0; f < s.frames; ++f)
        frames.push_back(s.shape == "dial" ? DialFrame(s, f) : s.shape == "gauge" ? GaugeFrame(s, f) : CoinFrame(s));
    return true;
}

bool FontSprite(const ManifestSprite& s, const std::string& glyphFont, std::vector<ArtImage>& frames) {
    if (s.glyphs < 0) return false;
    frames = GlyphFrames(s, glyphFont);
    if (s.lowerGold) GildLowerCase(s, frames);
    return true;
}

bool HeroSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape != "hero") return false;
    frames = Art_HeroFrames(s);
    return true;
}

// The figure words Inside knows, and "mask": a collision shape no one sees.
bool IsFigure(const std::string& shape) {
    static const char* const kWords[] = {"circle", "ball", "ring", "diamond", "triangle-up", "triangle-down",
                                         "triangle-left", "triangle-right", "slope-up-right", "slope-up-left",
                                         "slope-down-right", "slope-down-left", "bar", "platform", "cross", "plus",
                                         "none", "blank", "box", "mask"};
    return std::find(std::begin(kWords), std::end(kWords), shape) != std::end(kWords);
}

// The sprite's shape filled with its colour, shaded top to bottom and
// outlined, each frame's hue turned a little with a light bar marking its
// number; or flat in its one colour.
std::vector<ArtImage> FigureFrames(const ManifestSprite& s) {
    const uint32_t h = Hash(s.name);
    std::vector<ArtImage> frames;
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img;
        img.width = s.width;
        img.height = s.height;
        img.pixels.assign(size_t(s.width) * size_t(s.height), 0);
        const uint32_t base = FromHsv(double(h % 360) + 24.0 * f, 0.6, 0.9);
        const int32_t w = s.width, ht = s.height;
        auto in = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < ht && Inside(s.shape, x, y, w, ht); };
        // The frame's bar: a column of light pixels that walks across.
        const int32_t barWidth = std::max(1, w / (2 * s.frames));
        const int32_t barX = s.frames > 1 ? f * (w - barWidth) / (s.frames - 1) : -barWidth - 1;
        for (int32_t y = 0; y < ht; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (!in(x, y)) continue;
                if (s.flat) {
                    img.pixels[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | s.colour;
                    continue;
                }
                const bool rim = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
                uint32_t c = rim ? Scale(base, 0.35) : Scale(base, 1.1 - 0.4 * y / std::max(1, ht - 1));
                if (!rim && x >= barX && x < barX + barWidth && y > ht / 4 && y < ht - ht / 4) c = Scale(base, 1.6);
                img.pixels[size_t(y) * size_t(w) + size_t(x)] = c;
            }
        }
        frames.push_back(std::move(img));
    }
    return frames;
}

// A figure word's shape, or a sprite of one colour with no shape of its own.
bool FigureSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (!IsFigure(s.shape) && !(s.flat && s.shape.empty())) return false;
    frames = FigureFrames(s);
    return true;
}

using SpritePainter = bool (*)(const ManifestSprite&, std::vector<ArtImage>&);
struct NamedSpritePainter {
    const char* name;
    SpritePainter paint;
};

// Every painter of sprites but the font's, which needs the glyph file.
const NamedSpritePainter kSpritePainters[] = {
    {"hero", HeroSprite},     {"map", Art_MapSprite},       {"door", Art_DoorSprite},   {"enemy", Art_EnemySprite},
    {"hazard", Art_HazardSprite}, {"item", Art_ItemSprite}, {"block", Art_BlockSprite}, {"brick", Art_BrickSprite},
    {"level", Art_LevelSprite}, {"light", Art_LightSprite}, {"prize", Art_PrizeSprite}, {"cast", Art_CastSprite},
    {"foe", Art_FoeSprite},   {"gadget", Art_GadgetSprite}, {"hud", HudSprite},         {"menu", Art_MenuFrames},
    {"figure", FigureSprite},
};

// The frames as the sprite's shape draws them, before any mirroring, and
// the names of the painters that claim it, the first of which drew them.
std::vector<ArtImage> DrawnFrames(const ManifestSprite& s, const std::string& glyphFont, std::vector<std::string>* claims) {
    std::vector<ArtImage> drawn, frames;
    bool claimed = false;
    auto claim = [&](const char* name) {
        if (!claimed) drawn = std::move(frames);
        claimed = true;
        if (claims != nullptr) claims->push_back(name);
    };
    if (FontSprite(s, glyphFont, frames)) claim("font");
    for (const NamedSpritePainter& p : kSpritePainters) {
        if (claimed && claims == nullptr) break;
        if (p.paint(s, frames)) claim(p.name);
    }
    return claimed ? drawn : FigureFrames(s); // the fallback: a box of the name's hue
}

} // namespace

std::vector<std::string> Art_SpritePainters(const ManifestSprite& s) {
    std::vector<std::string> claims;
    DrawnFrames(s, "", &claims);
    return claims;
}

void Art_GlyphColumns(const ArtImage& frame, int32_t& left, int32_t& right) {
    left = frame.width, right = 0;
    for (int32_t x = 0; x < frame.width; ++x)
        for (int32_t y = 0; y < frame.height; ++y)
            if (Art_Opaque(frame, x, y)) {
                left = std::min(left, x), right = x + 1;
                break;
            }
    if (right == 0) left = 0, right = frame.width;
    else right = std::min(frame.width, right + 2);
}

std::vector<ArtImage> Art_SpriteFrames(const ManifestSprite& s, const std::string& glyphFont) {
    std::vector<ArtImage> frames = DrawnFrames(s, glyphFont, nullptr);
    if (!s.mirror) return frames;
    for (size_t f = 1; f < frames.size(); f += 2) {
        const ArtImage& from = frames[f - 1];
        ArtImage& to = frames[f];
        to = from;
        for (int32_t y = 0; y < from.height; ++y)
            for (int32_t x = 0; x < from.width; ++x)
                to.pixels[size_t(y) * size_t(from.width) + size_t(x)] =
                    from.pixels[size_t(y) * size_t(from.width) + size_t(from.width - 1 - x)];
    }
    return frames;
}

namespace {

// The sky's title across its middle, from its top row down: the pixel face's
// capitals three times their size in gold, lighter at the top, each over a
// dark shadow so it reads on the stars.
void WriteTitle(const ManifestBackground& b, ArtImage& img) {
    constexpr int32_t kScale = 3, kAdvance = (kPixelFaceWidth + 1) * kScale;
    const int32_t width = int32_t(b.title.size()) * kAdvance - kScale;
    const int32_t left = (b.width - width) / 2;
    auto put = [&](int32_t x, int32_t y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < img.width && y < img.height)
            img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = colour;
    };
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t shadow = pass == 0 ? kScale / 2 + 1 : 0;
        for (size_t i = 0; i < b.title.size(); ++i) {
            const char c = b.title[i];
            const uint8_t* cell = PixelFace_Cell(c >= 'a' && c <= 'z' ? c - 32 : c);
            if (cell == nullptr) continue;
            for (int32_t row = 0; row < kPixelFaceHeight; ++row)
                for (int32_t col = 0; col < kPixelFaceWidth; ++col) {
                    if (((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1) == 0) continue;
                    const double down = double(row) / (kPixelFaceHeight - 1);
                    const uint32_t colour = pass == 0 ? 0xFF101020u : Scale(0xFFFFC830u, 1.15 - 0.35 * down);
                    for (int32_t dy = 0; dy < kScale; ++dy)
                        for (int32_t dx = 0; dx < kScale; ++dx)
                            put(left + int32_t(i) * kAdvance + col * kScale + dx + shadow,
                                b.titleY + row * kScale + dy + shadow, colour);
                }
        }
    }
}

// A night sky: the colour at the top growing lighter towards the horizon,
// with a scatter of stars that thins out downwards.
ArtImage Sky(const ManifestBackground& b) {
    ArtImage img;
    img.width = b.width;
    img.height = b.height;
    img.pixels.resize(size_t(b.width) * size_t(b.height));
    const uint32_t top = 0xFF000000u | b.colour;
    for (int32_t y = 0; y < b.height; ++y) {
        const double down = double(y) / std::max(1, b.height - 1);
        for (int32_t x = 0; x < b.width; ++x) {
            uint32_t c = Scale(top, 1.0 + 1.2 * down * down);
            const uint32_t spot = Hash(b.name + std::to_string(x) + "," + std::to_string(y));
            if (spot % 1000 < uint32_t(6 * (1.0 - down))) c = spot % 3 == 0 ? 0xFFFFF2C8u : 0xFFE8F0FFu;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] = c;
        }
    }
    WriteTitle(b, img);
    return img;
}

} // namespace

namespace {

bool SkyBackground(const ManifestBackground& b, ArtImage& image) {
    if (!b.coloured || b.tileWidth != 0 || !b.shape.empty()) return false;
    image = Sky(b);
    return true;
}

// A tile set of a colour: each tile a shade of it, rimmed, lighter at its top;
// without a colour of its own (the fallback) the shades are of the name's hue.
ArtImage PlainTiles(const ManifestBackground& b) {
    ArtImage img = Art_Clear(b.width, b.height);
    const double hue = double(Hash(b.name) % 360);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const int32_t tx = x / b.tileWidth, ty = y / b.tileHeight;
            const int32_t ix = x % b.tileWidth, iy = y % b.tileHeight;
            const uint32_t tile = b.coloured ? Scale(0xFF000000u | b.colour, 0.9 + 0.1 * ((tx + 3 * ty) % 3))
                                             : FromHsv(hue + 40.0 * ((tx + 3 * ty) % 5), 0.5, 0.8);
            const bool rim = ix == 0 || iy == 0 || ix == b.tileWidth - 1 || iy == b.tileHeight - 1;
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] =
                rim ? Scale(tile, 0.4) : Scale(tile, 1.0 - 0.3 * iy / std::max(1, b.tileHeight - 1));
        }
    return img;
}

bool ColouredTiles(const ManifestBackground& b, ArtImage& image) {
    if (!b.coloured || b.tileWidth == 0 || !b.shape.empty()) return false;
    image = PlainTiles(b);
    return true;
}

// The fallback for a background no painter draws: a field of the name's hue
// with a diagonal lattice, or tiles of it.
ArtImage FallbackBackground(const ManifestBackground& b) {
    if (b.tileWidth > 0) return PlainTiles(b);
    ArtImage img = Art_Clear(b.width, b.height);
    const double hue = double(Hash(b.name) % 360);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const uint32_t field = FromHsv(hue, 0.45, 0.35 + 0.45 * (1.0 - double(y) / std::max(1, b.height - 1)));
            img.pixels[size_t(y) * size_t(b.width) + size_t(x)] =
                (x + y) % 32 == 0 || (x - y + 4096) % 32 == 0 ? Scale(field, 1.5) : field;
        }
    return img;
}

using BackgroundPainter = bool (*)(const ManifestBackground&, ArtImage&);
struct NamedBackgroundPainter {
    const char* name;
    BackgroundPainter paint;
};

const NamedBackgroundPainter kBackgroundPainters[] = {
    {"map", Art_MapBackground},         {"level", Art_LevelBackground},       {"ice", Art_IceBackground},
    {"plains", Art_PlainsBackground},   {"spectral", Art_SpectralBackground}, {"shrine", Art_ShrineBackground},
    {"ruins", Art_RuinsBackground},     {"horizon", Art_HorizonBackground},   {"kaleido", Art_KaleidoBackground},
    {"village", Art_VillageBackground}, {"burg", Art_BurgBackground},         {"wave", Art_WaveBackground},
    {"breach", Art_BreachBackground},   {"exchange", Art_ExchangeBackground}, {"skies", Art_SkyBackground},
    {"sky", SkyBackground},             {"tiles", ColouredTiles},
};

} // namespace

std::vector<std::string> Art_BackgroundPainters(const ManifestBackground& b) {
    std::vector<std::string> claims;
    ArtImage image;
    for (const NamedBackgroundPainter& p : kBackgroundPainters)
        if (p.paint(b, image)) claims.push_back(p.name);
    return claims;
}

ArtImage Art_Background(const ManifestBackground& b) {
    ArtImage image;
    for (const NamedBackgroundPainter& p : kBackgroundPainters)
        if (p.paint(b, image)) return image;
    return FallbackBackground(b);
}

ArtFont Art_Font(const ManifestFont& f) {
    ArtFont out;
    const int32_t cellH = std::max(5, f.size), cellW = std::max(3, (f.size * 3 + 4) / 5);
    const int32_t count = f.last - f.first + 1;
    const int32_t columns = std::min(count, std::max(1, 1024 / cellW));
    const int32_t rows = (count + columns - 1) / columns;
    out.page.width = columns * cellW;
    out.page.height = rows * cellH;
    out.page.pixels.assign(size_t(out.page.width) * size_t(out.page.height), 0x00FFFFFFu);
    const int32_t dotW = std::max(1, (cellW - 1) / 3), dotH = std::max(1, (cellH - 1) / 5);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t ch = f.first + i;
        const int32_t x0 = (i % columns) * cellW, y0 = (i / columns) * cellH;
        out.glyphs.push_back({uint16_t(ch), x0, y0, cellW, cellH});
        if (ch == ' ') continue;
        // The code's bits on a 3 x 5 grid, framed by a stroke at the bottom.
        const uint32_t bits = (uint32_t(ch) * 2654435761u >> 17) | 0x4000u;
        for (int32_t k = 0; k < 15; ++k) {
            if ((bits >> k & 1) == 0) continue;
            const int32_t gx = x0 + (k % 3) * dotW, gy = y0 + (k / 3) * dotH;
            for (int32_t y = gy; y < gy + dotH && y < y0 + cellH; ++y)
                for (int32_t x = gx; x < gx + dotW && x < x0 + cellW - 1; ++x)
                    out.page.pixels[size_t(y) * size_t(out.page.width) + size_t(x)] = 0xFFFFFFFFu;
        }
    }
    return out;
}

namespace {

// Whether the object or one of its ancestors draws itself (a draw event of
// its own), so its sprite is not drawn for it.
bool DrawsItself(const Manifest& m, const ManifestObject& object) {
    const ManifestObject* o = &object;
    for (size_t depth = 0; o != nullptr && depth <= m.objects.size(); ++depth) {
        if (std::find(o->events.begin(), o->events.end(), "Draw_0") != o->events.end()) return true;
        const int32_t parent = o->parent.empty() ? -1 : m.Find("object", o->parent);
        o = parent < 0 ? nullptr : &m.objects[size_t(parent)];
    }
    return false;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

void Art_CheckPainters(const Manifest& m, std::vector<std::string>& errors) {
    // The sprites a player sees: those a visible object draws for itself,
    // and those no object names (the game's code draws them by name).
    std::set<std::string> drawn, named;
    for (const ManifestObject& o : m.objects) {
        if (!o.sprite.empty()) {
            named.insert(o.sprite);
            if (o.visible && !DrawsItself(m, o)) drawn.insert(o.sprite);
        }
        if (!o.mask.empty()) named.insert(o.mask);
    }
    for (const ManifestSprite& s : m.sprites) {
        const std::vector<std::string> claims = Art_SpritePainters(s);
        const bool seen = drawn.count(s.name) != 0 || named.count(s.name) == 0;
        if (claims.size() > 1)
            errors.push_back("sprite " + s.name + ": its shape \"" + s.shape + "\" is claimed by the painters " + Listed(claims));
        else if (claims.empty() && seen)
            errors.push_back("sprite " + s.name + ": no painter draws its shape \"" + s.shape +
                             "\" and a player sees it (shape=mask for a sprite only used as a mask)");
        else if (s.shape == "mask" && drawn.count(s.name) != 0)
            errors.push_back("sprite " + s.name + ": shape=mask, but a visible object draws it");
    }
    for (const ManifestBackground& b : m.backgrounds) {
        const std::vector<std::string> claims = Art_BackgroundPainters(b);
        if (claims.size() > 1)
            errors.push_back("background " + b.name + ": its shape \"" + b.shape + "\" is claimed by the painters " + Listed(claims));
        else if (claims.empty())
            errors.push_back("background " + b.name + ": no painter draws its shape \"" + b.shape + "\"");
    }
}
