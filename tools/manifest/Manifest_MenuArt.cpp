/*
 * Draws the menu sprites, the level banner, the game over words, the dialogue box and the faces of
 * speakers and villagers, pixel by pixel from shape words. Art_MenuFrames picks a maker by the
 * sprite's shape, and the maker builds one image a frame. Most pictures are stacks of figures: a
 * Shape answers whether a point lies inside, and Figure paints it with shading and an outline.
 * Painting overwrites what is there, so the order of the calls decides what lies in front. The
 * pixel writes here go through Put, which drops anything outside the image, so pieces may hang
 * over an edge.
 */
#include "Manifest_MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Manifest_HeroArt.h"
#include "Manifest_PixelFace.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr uint32_t kOutline = 0xFF101018u;

using Shape = std::function<bool(double x, double y)>; // a pixel's centre inside?

ArtImage Blank(const ManifestSprite& s) { return Art_Clear(s.width, s.height); }

// Scales red, green and blue, rounding and stopping at 255, and keeps the alpha as it came:
// 0xFF18244A at 1.25 turns its blue 74 into 92.5, stored as 93. A colour of 0 therefore stays
// fully clear, which the empty star place relies on.
uint32_t Shade(uint32_t argb, double f) {
    auto c = [&](int32_t shift) { return uint32_t(std::clamp(((argb >> shift) & 0xFF) * f, 0.0, 255.0) + 0.5) << shift; };
    return (argb & 0xFF000000u) | c(16) | c(8) | c(0);
}

// Blends a into b, alpha included: t 0 gives a, t 1 gives b. The clamp keeps a channel from
// spilling into its neighbour when t leaves that range.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    auto c = [&](int32_t shift) {
        const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return uint32_t(std::clamp(x, 0.0, 255.0) + 0.5) << shift;
    };
    return c(24) | c(16) | c(8) | c(0);
}

void Put(ArtImage& img, int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = c;
}

// Fills the figure in its colour, lighter at the top, with a dark outline
// around it, over whatever the image holds.
void Figure(ArtImage& img, const Shape& inside, uint32_t colour, uint32_t outline = kOutline) {
    // The shape is asked at the pixel's centre, and also at points one pixel beyond the image. A
    // figure that runs past the border thus gets no outline along the cut.
    auto in = [&](int32_t x, int32_t y) { return inside(x + 0.5, y + 0.5); };
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            if (!in(x, y)) continue;
            // A pixel belongs to the outline when one of its four direct neighbours is outside, so
            // the outline takes up the figure's own outermost pixels and never makes it larger.
            // Holes get an outline too.
            const bool rim = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            // The shading follows the row in the whole image, not in the figure: 1.2 at the top
            // row down to 0.75 at the bottom one. Small figures in a tall image therefore look
            // nearly flat. The max avoids dividing by zero in an image one row high.
            Put(img, x, y, rim ? outline : Shade(colour, 1.2 - 0.45 * y / std::max(1, img.height - 1)));
        }
}

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// The right and bottom sides are left out, so boxes that share a side do not share pixels.
Shape Box(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

// A point up, outer radius r, the inner corners at 0.45 r.
Shape Star(double cx, double cy, double r) {
    return [=](double x, double y) {
        double px[10], py[10];
        // Ten corners, 36 degrees apart and clockwise from the top, alternate between the outer
        // and the inner radius. They are worked out again for each point asked.
        for (int32_t k = 0; k < 10; ++k) {
            const double a = PI * k / 5, rr = k % 2 == 0 ? r : 0.45 * r;
            px[k] = cx + rr * std::sin(a);
            py[k] = cy - rr * std::cos(a);
        }
        bool inside = false; // even-odd rule
        // Here j trails i by one corner and starts at 9, so the edge from the last corner to the
        // first is tested too. The division cannot meet a zero: an edge counts only when its ends
        // lie on different sides of y, so their heights differ.
        for (int32_t i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                inside = !inside;
        return inside;
    };
}

// A character of the pixel face, its top-left at (x, y).
void Letter(ArtImage& img, char c, int32_t x, int32_t y, uint32_t colour) {
    // A character without a cell is skipped and leaves the image as it was.
    const uint8_t* cell = PixelFace_Cell(c);
    if (cell == nullptr) return;
    for (int32_t row = 0; row < kPixelFaceHeight; ++row)
        for (int32_t col = 0; col < kPixelFaceWidth; ++col)
            if ((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1) {
                // The shadow falls one pixel right and down, on a spot the loops reach later. If
                // the letter has a pixel there, its colour replaces the shadow, so the shadow
                // never covers the letter.
                Put(img, x + col + 1, y + row + 1, kOutline);
                Put(img, x + col, y + row, colour);
            }
}

// ---- the panel ----

constexpr uint32_t kPanel = 0xFF18244Au, kPanelEdge = 0xFF9AB4F0u, kTab = 0xFF203468u, kTabLit = 0xFF3A5CAAu;
constexpr uint32_t kWell = 0xFF101A36u, kRow = 0xFF1E2C58u, kGuide = 0xFF5C78C0u;

// Pulls the point to the nearest spot of the rectangle inset by r and measures the distance to it,
// so only the corners are rounded. With r 8, (0, 0) is 128 squared away from (8, 8), over 64, and
// lies outside; (2, 3) gives 61 and lies inside. Points beyond the rectangle also come out as
// outside. The sides must be at least 2r + 1 long, or the clamp's bounds cross.
bool InRounded(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r) {
    const int32_t cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Right and bottom are exclusive; a span with right at or before left paints nothing.
void Fill(ArtImage& img, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t c) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) Put(img, x, y, c);
}

// A sunken well with a light lower edge, where a page shows something.
void Well(ArtImage& img, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Fill(img, left, top, right, bottom, kWell);
    // The two edge lines replace the well's own first and last rows, so they must come after the
    // fill.
    Fill(img, left, top, right, top + 1, kOutline);
    Fill(img, left, bottom - 1, right, bottom, Shade(kPanelEdge, 0.6));
}

void Ring(ArtImage& img, double cx, double cy, double r, uint32_t c) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // A band of 0.7 to either side of the radius gives a line of about one and a half
            // pixels without gaps.
            if (std::fabs(d - r) < 0.7) Put(img, x, y, c);
        }
}

// The panel sits at (72, 16) of the screen; the pages' pieces are placed
// where the menu draws them, less that corner.
ArtImage PanelFrame(const ManifestSprite& s, int32_t page) {
    ArtImage img = Blank(s);
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!InRounded(x, y, w, h, 8)) continue;
            // The inner plate is the outer one shrunk by two pixels a side, its radius cut from 8
            // to 6. Both corner arcs share their centres, so the rim stays two pixels wide around
            // the corners.
            const bool edge = !InRounded(x, y, w, h, 8) || !InRounded(x - 2, y - 2, w - 4, h - 4, 6) ||
                              x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            Put(img, x, y, edge ? kPanelEdge : Mix(Shade(kPanel, 1.25), Shade(kPanel, 0.8), double(y) / h));
        }
    // The tabs behind the header's three words, the current page's lit: the
    // menu font sets them at 6, 88 and 194 of the panel, each three columns
    // into its tab.
    const int32_t tabs[4] = {3, 84, 190, w - 3};
    for (int32_t t = 0; t < 3; ++t) {
        // Neighbouring tabs keep two columns of bare panel between them: the first ends before 83
        // and the second starts at 85.
        const int32_t left = tabs[t] + (t > 0 ? 1 : 0), right = tabs[t + 1] - 1;
        Fill(img, left, 3, right, 17, t == page ? kTabLit : kTab);
        // The lit tab's light line covers its last row and the one below, down to the dark rule at
        // row 18.
        if (t == page) Fill(img, left, 16, right, 18, kPanelEdge);
    }
    Fill(img, 3, 18, w - 3, 19, kOutline);
    if (page == 0) {
        Well(img, 12, 42, 52, 96); // the hero's preview
        Fill(img, 16, 84, 48, 86, kGuide);
        Ring(img, 184, 125, 72, kGuide); // the picture coins' ring, through their centres
        Figure(img, Disc(180, 124, 50), Shade(kWell, 1.3), Shade(kGuide, 0.8)); // the altar of the stars and keys
        // This ring lies wholly within the altar's disc, reaching 44 from its centre against the
        // disc's 50, so it has to be drawn after it.
        Ring(img, 180, 128, 40, Shade(kGuide, 0.8));
    } else {
        // Page 1 has rows over the full width; page 2 starts them at 76 to leave room for the well
        // at 12 to 64.
        const int32_t rowsLeft = page == 1 ? 4 : 76;
        // Rows are 17 pixels high at steps of 18, so a line of panel shows between them. The sixth
        // ends at 139, clear of the description's well at 154.
        for (int32_t j = 0; j < 6; ++j) Fill(img, rowsLeft, 32 + 18 * j, w - 4, 49 + 18 * j, j % 2 == 0 ? kRow : Shade(kRow, 1.2));
        if (page == 2) Well(img, 12, 42, 64, 96);
        Well(img, 4, 154, w - 4, h - 5); // the description
    }
    return img;
}

// ---- what the pages show ----

std::vector<ArtImage> Medals(const ManifestSprite& s) {
    static const uint32_t kEmblem[] = {0xFF3A6CE8u, 0xFFE83A5Au, 0xFF8A4AD8u, 0xFF2AB868u,
                                       0xFF38B8E8u, 0xFFE8782Au, 0xFFD83AB8u};
    std::vector<ArtImage> frames;
    // The medal is designed on a radius of 11 units, so u is one pixel in a sprite of 23 by 23 and
    // the emblems scale with it.
    const double c = s.width / 2.0, r = std::min(s.width, s.height) / 2.0 - 0.5, u = r / 11;
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img = Blank(s);
        Figure(img, Disc(c, c, r), 0xFFB8801Cu);
        // The smaller disc leaves 2.5 units of the darker gold showing as a rim. The emblem's size
        // e of 5.5 units then sits well inside the remaining 8.5.
        Figure(img, Disc(c, c, r - 2.5 * u), 0xFFFFD048u, 0xFFB07818u);
        const uint32_t colour = kEmblem[f % 7];
        const double e = 5.5 * u;
        Shape emblem;
        switch (f % 7) {
        case 0: emblem = Star(c, c + 0.5 * u, e); break;
        case 1: // a heart
            // Works in units of e around the middle: two round lobes, and below them a triangle
            // that is 0.95 to each side at -0.1 and closes to a point at 0.9.
            emblem = [=](double x, double y) {
                const double dx = (x - c) / e, dy = (y - c) / e;
                return Disc(-0.45, -0.25, 0.5)(dx, dy) || Disc(0.45, -0.25, 0.5)(dx, dy) ||
                       (dy >= -0.1 && std::fabs(dx) <= 0.95 * (0.9 - dy) / 1.0 && dy <= 0.9);
            };
            break;
        case 2: // a crescent moon
            // A disc with a smaller one, shifted right and up, cut out of it.
            emblem = [=](double x, double y) { return Disc(c, c, e)(x, y) && !Disc(c + 0.5 * e, c - 0.3 * e, 0.8 * e)(x, y); };
            break;
        // A diamond taller than wide: it reaches e to the sides but 1.25 e up and down, as the
        // height counts only 0.8.
        case 3: emblem = [=](double x, double y) { return std::fabs(x - c) + std::fabs(y - c) * 0.8 <= e; }; break;
        case 4: // a snowflake's cross
            // Two upright bars crossing, plus diagonals that end sooner, at 0.7 e, so the straight
            // arms stand out.
            emblem = [=](double x, double y) {
                const double dx = std::fabs(x - c), dy = std::fabs(y - c);
                return (dx <= 1.2 * u && dy <= e) || (dy <= 1.2 * u && dx <= e) || (std::fabs(dx - dy) <= 1.1 * u && dx <= 0.7 * e);
            };
            break;
        case 5: // a mountain
            // The peak is at c - e and the sides open by 1 for each 1.6 down, making the foot
            // about 1.06 e to each side.
            emblem = [=](double x, double y) { return y <= c + 0.7 * e && y >= c - e + 1.6 * std::fabs(x - c); };
            break;
        default: // a drop
            // The tip's sides are 0.57 e out when they reach the disc's middle, less than its
            // radius of 0.65 e, so the cone runs into the disc without a shoulder.
            emblem = [=](double x, double y) {
                return Disc(c, c + 0.25 * e, 0.65 * e)(x, y) || (y < c + 0.25 * e && y >= c - e + 2.2 * std::fabs(x - c));
            };
            break;
        }
        Figure(img, emblem, colour);
        frames.push_back(std::move(img));
    }
    return frames;
}

std::vector<ArtImage> Stars(const ManifestSprite& s) {
    static const uint32_t kGem[] = {0xFF3A7CFFu, 0xFF2ED86Au, 0xFFFF3A4Au};
    std::vector<ArtImage> frames;
    // The centre may sit half a pixel low because the lower points reach only 0.81 r down: in a 16
    // pixel sprite they end near 14.97.
    const double cx = s.width / 2.0, cy = s.height / 2.0 + 0.5, r = std::min(s.width, s.height) / 2.0;
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img = Blank(s);
        if (f < 3) {
            Figure(img, Star(cx, cy, r), kGem[f]);
            Put(img, int32_t(cx) - 2, int32_t(cy) - 2, 0xFFFFFFFFu); // a glint
        } else {
            // Shade keeps the zero alpha, so the inside is written as 0 and only the grey outline
            // remains visible.
            Figure(img, Star(cx, cy, r), 0x00000000u, 0xFF8890A8u); // an empty place
        }
        frames.push_back(std::move(img));
    }
    return frames;
}

std::vector<ArtImage> Keys(const ManifestSprite& s) {
    static const uint32_t kMetal[] = {0xFF5A4688u, 0xFFA8ECFFu, 0xFFFFC830u};
    std::vector<ArtImage> frames;
    const double u = s.width / 16.0, cy = s.height / 2.0;
    // Lengths are sixteenths of the width, down as well as across. The bow is a ring with an open
    // middle reaching to 8.4 units, and the shaft starts at 8, so the two overlap and get no
    // outline between them. The two teeth hang from the shaft's centre line.
    const Shape key = [=](double x, double y) {
        const double bow = std::hypot(x - 4.5 * u, y - cy);
        return (bow <= 3.9 * u && bow >= 1.6 * u) || Box(8 * u, cy - 1.2 * u, 15 * u, cy + 1.2 * u)(x, y) ||
               Box(11 * u, cy, 12.6 * u, cy + 4 * u)(x, y) || Box(13.4 * u, cy, 15 * u, cy + 3.2 * u)(x, y);
    };
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img = Blank(s);
        // A colour of 0 means none was given, and the metals then take turns; a given colour is
        // made opaque and used for each frame.
        Figure(img, key, s.colour != 0 ? 0xFF000000u | s.colour : kMetal[f % 3]);
        frames.push_back(std::move(img));
    }
    return frames;
}

// The mushrooms and the star as themselves, the quest items as badges of
// their own colour with their initial.
std::vector<ArtImage> Items(const ManifestSprite& s) {
    std::vector<ArtImage> frames;
    const double w = s.width, h = s.height, cx = w / 2;
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img = Blank(s);
        if (f <= 1 || s.shape == "mushroom") {
            // The stem goes first, as the cap reaches down to 0.62 of the height and must cover
            // the stem's top at 0.5.
            Figure(img, Box(cx - 0.19 * w, 0.5 * h, cx + 0.19 * w, 0.94 * h), 0xFFF4E2C0u);
            Figure(img, [=](double x, double y) { return y <= 0.62 * h && Disc(cx, 0.58 * h, 0.47 * w)(x, y); },
                   f == 1 && s.shape != "mushroom" ? 0xFFFFC830u : 0xFFE8302Cu);
            // The spots use white for the outline as well, or these tiny discs would be mostly
            // dark rim.
            for (const double sx : {-0.22, 0.22}) Figure(img, Disc(cx + sx * w, 0.4 * h, 0.09 * w), 0xFFFFFFFFu, 0xFFFFFFFFu);
            Figure(img, Disc(cx, 0.22 * h, 0.08 * w), 0xFFFFFFFFu, 0xFFFFFFFFu);
        } else if (f == 2) {
            Figure(img, Star(cx, h / 2 + 0.5, std::min(w, h) / 2), 0xFFFFE040u);
        } else {
            img = Art_InventoryItem(s, f); // the quest items, each pictured
        }
        frames.push_back(std::move(img));
    }
    return frames;
}

// A tunic with its sleeves out, in the sprite's own colour.
std::vector<ArtImage> Costumes(const ManifestSprite& s) {
    const double u = s.width / 16.0, v = s.height / 16.0;
    const Shape tunic = [=](double x, double y) {
        const double X = x / u, Y = y / v;
        const bool body = X >= 4 && X < 12 && Y >= 3 && Y < 15;
        // The shoulders slope: beyond 4 units from the middle the sleeve's top drops half a unit
        // for each unit outwards, so at X 14 it starts at Y 4 instead of 3.
        const bool sleeves = Y >= 3 && Y < 8 && X >= 1 && X < 15 && Y >= 3 + 0.5 * std::max(0.0, std::fabs(X - 8) - 4);
        // A V cut, 2 units to each side at Y 3 and closed at Y 5.
        const bool neck = Y < 5 && std::fabs(X - 8) < 2 - (Y - 3);
        return (body || sleeves) && !neck;
    };
    std::vector<ArtImage> frames;
    for (int32_t f = 0; f < s.frames; ++f) {
        ArtImage img = Blank(s);
        // The cloth's colour comes from the sprite's name, not from s.colour as with the keys.
        Figure(img, tunic, Art_NameColour(s.name));
        Figure(img, Box(4 * u, 9 * v, 12 * u, 10.5 * v), 0xFFFFE08Au, 0xFFB08A30u); // a belt
        frames.push_back(std::move(img));
    }
    return frames;
}

// ---- the level-start banner ----

// A small plate in the panel's colours with its words in the middle, shown
// alone on black while a level gets ready.
ArtImage Banner(const ManifestSprite& s) {
    ArtImage img = Blank(s);
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!InRounded(x, y, w, h, 3)) continue;
            const bool edge = !InRounded(x - 1, y - 1, w - 2, h - 2, 2) || x < 1 || y < 1 || x >= w - 1 || y >= h - 1;
            Put(img, x, y, edge ? kPanelEdge : Mix(Shade(kPanel, 1.3), Shade(kPanel, 0.8), double(y) / h));
        }
    const std::string words = "GET READY!";
    // Each letter takes its width and one empty column; the last one's empty column is taken off
    // so the words sit in the middle.
    const int32_t advance = kPixelFaceWidth + 1, width = int32_t(words.size()) * advance - 1;
    const int32_t left = (w - width) / 2, top = (h - kPixelFaceHeight) / 2;
    for (size_t i = 0; i < words.size(); ++i) Letter(img, words[i], left + int32_t(i) * advance, top, 0xFFFFE27Au);
    return img;
}


// A letter of the pixel face drawn scale times its size, with its shadow.
void BigLetter(ArtImage& img, char c, int32_t x, int32_t y, int32_t scale, uint32_t colour) {
    const uint8_t* cell = PixelFace_Cell(c);
    if (cell == nullptr) return;
    // The first pass lays the whole letter's shadow, the second puts the letter over it.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t row = 0; row < kPixelFaceHeight; ++row)
            for (int32_t col = 0; col < kPixelFaceWidth; ++col) {
                if (((cell[row] >> (kPixelFaceWidth - 1 - col)) & 1) == 0) continue;
                const int32_t shadow = pass == 0 ? 1 : 0;
                // Each bit of the cell becomes a square of scale by scale pixels, while the
                // shadow's offset stays at one pixel at any scale. The letter darkens row by row
                // towards 0.6 of its colour.
                Fill(img, x + col * scale + shadow, y + row * scale + shadow, x + (col + 1) * scale + shadow,
                     y + (row + 1) * scale + shadow,
                     pass == 0 ? kOutline : Mix(colour, Shade(colour, 0.6), double(row) / kPixelFaceHeight));
            }
}

// The words GAME OVER, in red fading to dark red, filling the sprite.
ArtImage GameOver(const ManifestSprite& s) {
    ArtImage img = Blank(s);
    const std::string words = "GAME OVER";
    // The largest whole scale at which the words fit both ways, and at least 1. One pixel is held
    // back in each direction for the shadow.
    const int32_t scale = std::max(1, std::min((s.width - 1) / (int32_t(words.size()) * (kPixelFaceWidth + 1)),
                                               (s.height - 1) / kPixelFaceHeight));
    const int32_t advance = (kPixelFaceWidth + 1) * scale, width = int32_t(words.size()) * advance - scale;
    const int32_t left = (s.width - 1 - width) / 2, top = (s.height - 1 - kPixelFaceHeight * scale) / 2;
    for (size_t i = 0; i < words.size(); ++i)
        BigLetter(img, words[i], left + int32_t(i) * advance, top, scale, 0xFFF04030u);
    return img;
}

// The dialogue box: a dark blue plate with a light rim and, on its left, a
// sunken frame for the speaker's portrait.
ArtImage MessageBox(const ManifestSprite& s) {
    ArtImage img = Blank(s);
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!InRounded(x, y, w, h, 4)) continue;
            const bool edge = !InRounded(x - 2, y - 2, w - 4, h - 4, 3);
            Put(img, x, y, edge ? kPanelEdge : Mix(Shade(kPanel, 1.4), Shade(kPanel, 0.7), double(y) / h));
        }
    // The well must follow the plate, which would otherwise paint over it.
    Well(img, 6, 10, 42, 46);
    return img;
}

// A speaker's portrait: a round face under a cap (or hair) of its colour,
// eyes, and the mouth shut (frame 0) or open (frame 1); with a tunic colour,
// the shoulders in it under the face and a tuft of hair on top.
std::vector<ArtImage> Mugs(const ManifestSprite& s, uint32_t skin, uint32_t cap, uint32_t tunic = 0) {
    std::vector<ArtImage> frames;
    const uint32_t eye = 0xFF1A1A28u, mouth = 0xFF7A2030u;
    const double w = s.width, h = s.height;
    for (int32_t f = 0; f < std::max(1, s.frames); ++f) {
        ArtImage img = Blank(s);
        if (tunic != 0) {
            // The shoulders are an ellipse centred on the bottom edge, so only its upper half is
            // seen. They come before the face, which then stands in front.
            Figure(img, [&](double x, double y) {
                const double dx = (x - w / 2) / (w * 0.5), dy = (y - h) / (h * 0.3);
                return dx * dx + dy * dy <= 1;
            }, tunic);
            // The tuft sits a little right of the middle. Its lower part disappears under the hair
            // drawn further down, and only the tip sticks out.
            Figure(img, [&](double x, double y) { return std::fabs(x - w / 2 - w * 0.06) < w * 0.1 && y < h * 0.3 && y > h * 0.02; }, cap);
        }
        // With a tunic the chin is cut off at 0.86 of the height, where the full ellipse would
        // reach 0.96 and hide more of the shoulders.
        Figure(img, [&](double x, double y) {
            const double dx = (x - w / 2) / (w * 0.4), dy = (y - h * 0.58) / (h * 0.38);
            return dx * dx + dy * dy <= 1 && (tunic == 0 || y < h * 0.86);
        }, skin);
        // Wider than the face and cut straight at 0.4 of the height, so it overhangs the sides and
        // stays above the eyes at 0.52.
        Figure(img, [&](double x, double y) {
            const double dx = (x - w / 2) / (w * 0.46), dy = (y - h * 0.36) / (h * 0.3);
            return y < h * 0.4 && dx * dx + dy * dy <= 1;
        }, cap);
        const int32_t eyeY = int32_t(h * 0.52), mouthY = int32_t(h * 0.74);
        // The offset is cut to whole pixels before the side is applied, so both eyes lie equally
        // far from the middle column.
        for (int32_t side : {-1, 1}) Fill(img, int32_t(w / 2) + side * int32_t(w * 0.14) - 1, eyeY,
                                           int32_t(w / 2) + side * int32_t(w * 0.14) + 1, eyeY + 3, eye);
        // Shut is a line one row high; in the other frames the mouth is four rows high and
        // slightly narrower.
        if (f == 0) Fill(img, int32_t(w * 0.38), mouthY, int32_t(w * 0.62), mouthY + 1, mouth);
        else Fill(img, int32_t(w * 0.4), mouthY - 1, int32_t(w * 0.6), mouthY + 3, mouth);
        frames.push_back(std::move(img));
    }
    return frames;
}

// The villagers, one a frame: the nibos in red, blue, yellow and green, the
// sobrelles in pink, purple, cyan and orange (with long hair), and Rasko in
// green with a cap; each a round head over a robe of the frame's colour.
std::vector<ArtImage> Villagers(const ManifestSprite& s) {
    const uint32_t robes[] = {0xFFE04848u, 0xFF4870E0u, 0xFFE8C838u, 0xFF48B858u, 0xFFF088C0u,
                              0xFF9858D0u, 0xFF48C8D8u, 0xFFF09838u, 0xFF38A848u};
    const uint32_t skin = 0xFFF2C8A0u, eye = 0xFF1A1A28u;
    std::vector<ArtImage> frames;
    const double w = s.width, h = s.height;
    for (int32_t f = 0; f < std::max(1, s.frames); ++f) {
        ArtImage img = Blank(s);
        const uint32_t robe = robes[f % 9];
        // The colours repeat after nine frames, but hair and cap go by the frame's own number, so
        // only frames 4 to 7 and 8 have them.
        const bool sobrelle = f >= 4 && f <= 7, rasko = f == 8;
        // The hair is painted first, so that the robe and the face cover its middle and it shows
        // only around them.
        if (sobrelle)
            Figure(img, [&](double x, double y) { return y > h * 0.08 && y < h * 0.5 && std::fabs(x - w / 2) < w * 0.36; },
                   Shade(robe, 0.6));
        // The robe widens from 0.22 of the width to each side at the neck to 0.38 at the foot. Its
        // top at 0.45 lies behind the head, which reaches down to 0.48.
        Figure(img, [&](double x, double y) {
            const double top = h * 0.45, half = w * (0.22 + 0.16 * (y - top) / (h - top));
            return y >= top && y < h - 1 && std::fabs(x - w / 2) <= half;
        }, robe);
        Figure(img, [&](double x, double y) {
            const double dx = (x - w / 2) / (w * 0.3), dy = (y - h * 0.28) / (h * 0.2);
            return dx * dx + dy * dy <= 1;
        }, skin);
        // Painted after the head, to cover its crown above the eyes.
        if (rasko)
            Figure(img, [&](double x, double y) { return y > h * 0.06 && y < h * 0.2 && std::fabs(x - w / 2) < w * 0.34; },
                   robe);
        const int32_t eyeY = int32_t(h * 0.27);
        // The eyes are one pixel wide and two high, placed at a fixed number of pixels from the
        // middle whatever the sprite's size.
        for (int32_t side : {-1, 1}) Fill(img, int32_t(w / 2) + side * 3 - 1, eyeY, int32_t(w / 2) + side * 3, eyeY + 2, eye);
        frames.push_back(std::move(img));
    }
    return frames;
}

} // namespace

// Returns false for a shape it does not know and leaves frames as they were; otherwise it replaces
// their contents. The plates, the words, the mugs and the villagers yield at least one frame,
// while the others yield none when s.frames is 0.
bool Art_MenuFrames(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape == "menupanel") {
        frames.clear();
        for (int32_t f = 0; f < s.frames; ++f) frames.push_back(PanelFrame(s, f));
        return true;
    }
    if (s.shape == "medal") frames = Medals(s);
    else if (s.shape == "star") frames = Stars(s);
    else if (s.shape == "key") frames = Keys(s);
    else if (s.shape == "items") frames = Items(s);
    else if (s.shape == "mushroom") frames = Items(s); // every frame the first item's
    else if (s.shape == "costume") frames = Costumes(s);
    else if (s.shape == "banner") frames.assign(size_t(std::max(1, s.frames)), Banner(s));
    else if (s.shape == "gameover") frames.assign(size_t(std::max(1, s.frames)), GameOver(s));
    else if (s.shape == "messagebox") frames.assign(size_t(std::max(1, s.frames)), MessageBox(s));
    else if (s.shape == "mug") frames = Mugs(s, 0xFFF2C8A0u, 0xFF000000u | (s.colour != 0 ? s.colour : 0xD03030u));
    else if (s.shape == "heromug") {
        // The hair's colour takes the cap's place, and a shirt colour other than 0 is what makes
        // Mugs add the shoulders and the tuft.
        const ArtHeroLook look = Art_HeroLook(s.form);
        frames = Mugs(s, look.skin, look.hair, look.shirt);
    }
    else if (s.shape == "villager") frames = Villagers(s);
    else return false;
    return true;
}
