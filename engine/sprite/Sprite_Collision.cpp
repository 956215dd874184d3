// Collision masks and the precise tests. A screen pixel is mapped back into
// the frame through the instance's position, scale and angle and tested
// against the frame's mask; every test walks only the overlap of the boxes
// and stops at the first solid pixel.
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/MemoryManager.h"
#include "sprite/CSprite.h"

namespace {

// Limit in degrees. The point and area tests treat an angle nearer to zero than this as no
// rotation, while CollisionSprite compares with exactly 0.0, so 0.00005 is unrotated for a point
// but takes the rotated mapping between two sprites.
constexpr double UNROTATED = 0.0001;

// Edges are inclusive, and boxes that do not touch give an inverted result: columns 0 to 9 against
// 20 to 29 yield left 20 and right 9, so the pixel loops run zero times without a separate empty
// check.
SpriteBox Intersect(const SpriteBox& a, const SpriteBox& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// A mapped coordinate as a frame cell; false when it cannot be one (a scale
// of 0 maps to infinity or NaN).
bool FloorCell(double u, int32_t* out) {
    double f = std::floor(u);
    // The condition is negated as a whole because NaN fails both comparisons and must be refused.
    // It has to come before the cast, since converting a double outside the int range is
    // undefined.
    if (!(f >= INT_MIN && f <= INT_MAX)) return false;
    *out = static_cast<int32_t>(f);
    return true;
}
// Rounds toward zero where FloorCell rounds down: -0.4 becomes cell 0 here but -1 there. The
// sprite-against-sprite mappings use this one, so swapping the two shifts hits along the left and
// top edges of a frame.
bool TruncCell(double u, int32_t* out) {
    // The limits are open and one wider than the int range because truncation pulls a value such
    // as INT_MAX + 0.5 back inside it. NaN fails here as well.
    if (!(u > double(INT_MIN) - 1 && u < double(INT_MAX) + 1)) return false;
    *out = static_cast<int32_t>(u);
    return true;
}

// The placement of one sprite on the screen, with the rotation's sine and
// cosine worked out once.
struct Placement {
    int32_t x, y;
    int32_t xo, yo;
    double sx, sy;
    double sinc, cosc;

    Placement(const CSprite* s, int32_t px, int32_t py, double xscale, double yscale, double angle)
        : x(px), y(py), xo(s->GetXOrigin()), yo(s->GetYOrigin()), sx(xscale), sy(yscale) {
        // Degrees become radians with the sign turned, as screen y grows downward. At angle 90 the
        // sine is -1 and the cosine about 0, so a point 10 pixels above the position (dx 0, dy
        // -10) maps to about xo + 10, yo: the frame's right side points up the screen.
        float c = static_cast<float>(-angle * 3.141592653589793 / 180.0);
        sinc = std::sin(c);
        cosc = std::cos(c);
    }
    // Undoes the placement in reverse: take off the position, turn back, divide by the scale, add
    // the origin. The division must follow the turn because the scales act along the frame's own
    // axes.
    void Rotated(double px, double py, double* u, double* v) const {
        double dx = px - x, dy = py - y;
        *u = (dy * sinc + dx * cosc) / sx + xo;
        *v = (dy * cosc - dx * sinc) / sy + yo;
    }
    // The same mapping without the turn. With x 100, xo 8 and a scale of 2, screen column 110
    // gives 10 / 2 + 8 = frame column 13.
    void Scaled(double px, double py, double* u, double* v) const {
        *u = (px - x) / sx + xo;
        *v = (py - y) / sy + yo;
    }
};

// The row stride is the sprite's current width, so the mask must have been laid out for that same
// size. Cells outside the frame are empty, which lets callers pass unclipped coordinates.
bool Solid(const CSprite* s, const SpriteMask* mask, int32_t u, int32_t v) {
    int32_t w = s->GetWidth();
    if (u < 0 || v < 0 || u >= w || v >= s->GetHeight()) return false;
    return mask->bytes[size_t(v) * size_t(w) + size_t(u)] != 0;
}

// The rotated mapping of a screen point, rounded down, tested.
bool SolidAt(const CSprite* s, const SpriteMask* mask, const Placement& p, double px, double py) {
    double u, v;
    int32_t iu, iv;
    p.Rotated(px, py, &u, &v);
    return FloorCell(u, &iu) && FloorCell(v, &iv) && Solid(s, mask, iu, iv);
}

// The answer before any pixel is looked at: true when masks are missing (the
// box answer stands), false without frames; else the mask to test.
const SpriteMask* MaskOrAnswer(const CSprite* s, int32_t frame, bool* answer) {
    if (!s->MasksBuilt()) {
        *answer = true;
        return nullptr;
    }
    *answer = false;
    // From here on a null mask means "no hit", because answer is already false.
    if (s->GetNumber() <= 0) return nullptr;
    return s->MaskFor(frame);
}

// Does a pixel of area hit? Unscaled: whole-pixel offsets; else the rotated
// mapping (which covers scaling too), rounded down. Pixels outside the
// ellipse inscribed in *ellipse are skipped when one is given.
bool AreaHits(const CSprite* s, const SpriteMask* mask, const Placement& p, const SpriteBox& area, bool unscaled,
              const SpriteBox* ellipse) {
    int64_t cx = 0, cy = 0, rx = 0, ry = 0;
    if (ellipse != nullptr) {
        // The sums are 64-bit so that large coordinates cannot overflow. For columns 0 to 8 the
        // centre is 4 and the half-axis 4.
        cx = (int64_t(ellipse->left) + ellipse->right) / 2;
        cy = (int64_t(ellipse->top) + ellipse->bottom) / 2;
        rx = (int64_t(ellipse->right) - ellipse->left) / 2;
        ry = (int64_t(ellipse->bottom) - ellipse->top) / 2;
    }
    // 64-bit counters let the loop end even when an edge is INT_MAX, where a 32-bit counter would
    // overflow. An inverted area is skipped entirely.
    for (int64_t j = area.top; j <= area.bottom; ++j) {
        for (int64_t i = area.left; i <= area.right; ++i) {
            if (ellipse != nullptr) {
                // A half-axis of 0 (a box one or two pixels across) leaves
                // only the centre line of that axis.
                double ex = rx != 0 ? double(i - cx) / double(rx) : (i == cx ? 0.0 : 2.0);
                // The 2.0 squares to 4, which exceeds the limit whatever the other axis adds.
                double ey = ry != 0 ? double(j - cy) / double(ry) : (j == cy ? 0.0 : 2.0);
                // The rim itself counts: with centre 4 and half-axis 4, column 8 on the centre row
                // gives exactly 1.0 and is still tested.
                if (ex * ex + ey * ey > 1.0) continue;
            }
            if (unscaled) {
                int64_t u = p.xo + (i - p.x), v = p.yo + (j - p.y);
                // The range is checked before narrowing, otherwise a far-off pixel could wrap
                // round to a valid cell.
                if (u >= 0 && v >= 0 && u <= INT_MAX && v <= INT_MAX && Solid(s, mask, int32_t(u), int32_t(v))) {
                    return true;
                }
            } else if (SolidAt(s, mask, p, double(i), double(j))) {
                return true;
            }
        }
    }
    return false;
}

// Both scales must be exactly 1, so a mirrored sprite with scale -1 goes through the full mapping.
bool Unscaled(double xscale, double yscale, double angle) {
    return xscale == 1.0 && yscale == 1.0 && std::fabs(angle) < UNROTATED;
}

} // namespace

const SpriteMask* CSprite::MaskFor(int32_t frame) const {
    if (!m_masksBuilt || m_maskCount <= 0) return nullptr;
    int32_t m = frame % m_maskCount;
    // The remainder keeps the sign of frame, so frame -1 of 4 masks gives -1 and is moved to mask
    // 3.
    if (m < 0) m += m_maskCount;
    return &m_masks[m];
}

// There is no box parameter: a point that maps outside the frame is turned down by Solid. Without
// masks any point answers true, so the result is meaningful only after the caller's own box test.
bool CSprite::CollisionPoint(int32_t frame, int32_t x, int32_t y, double xscale, double yscale, double angle,
                             int32_t px, int32_t py) const {
    bool answer;
    const SpriteMask* mask = MaskOrAnswer(this, frame, &answer);
    if (mask == nullptr) return answer;
    Placement p(this, x, y, xscale, yscale, angle);
    double u, v;
    // Skipping the turn avoids sine and cosine rounding, which could push a point on a cell border
    // into the neighbouring cell.
    if (std::fabs(angle) < UNROTATED) {
        p.Scaled(px, py, &u, &v);
    } else {
        p.Rotated(px, py, &u, &v);
    }
    int32_t iu, iv;
    return FloorCell(u, &iu) && FloorCell(v, &iv) && Solid(this, mask, iu, iv);
}

bool CSprite::CollisionRectangle(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                                 double yscale, double angle, const SpriteBox& rect) const {
    bool answer;
    const SpriteMask* mask = MaskOrAnswer(this, frame, &answer);
    if (mask == nullptr) return answer;
    Placement p(this, x, y, xscale, yscale, angle);
    SpriteBox area = Intersect(box, rect);
    return AreaHits(this, mask, p, area, Unscaled(xscale, yscale, angle), nullptr);
}

bool CSprite::CollisionEllipse(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                               double yscale, double angle, const SpriteBox& rect) const {
    bool answer;
    const SpriteMask* mask = MaskOrAnswer(this, frame, &answer);
    if (mask == nullptr) return answer;
    Placement p(this, x, y, xscale, yscale, angle);
    // The overlap limits the walk, but the ellipse is shaped by the whole rect; passing the
    // overlap for both would squash it wherever the box cuts it.
    return AreaHits(this, mask, p, Intersect(box, rect), Unscaled(xscale, yscale, angle), &rect);
}

bool CSprite::CollisionLine(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                            double yscale, double angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // Horizontal and vertical lines and single points are one-pixel-wide rectangles. Sending them
    // away here also guarantees that dx and dy are not zero in the divisions below.
    if (x1 == x2 || y1 == y2) {
        SpriteBox rect = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 > x2 ? x1 : x2, y1 > y2 ? y1 : y2};
        return CollisionRectangle(frame, box, x, y, xscale, yscale, angle, rect);
    }
    bool answer;
    const SpriteMask* mask = MaskOrAnswer(this, frame, &answer);
    if (mask == nullptr) return answer;
    Placement p(this, x, y, xscale, yscale, angle);
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    // Walks the longer axis so that consecutive samples are never more than a pixel apart on
    // either axis. A steep line takes one sample per row, the others one per column.
    if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy)) {
        // The loop counts upward and takes y1 as the top end. Swapping the ends and negating both
        // differences keeps the slope unchanged.
        if (dy < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
        float slope = float(dx) / float(dy);
        // Only the rows are clipped to the box; px is left to the frame bounds check in Solid.
        // From (0,0) to (3,6) the slope is 0.5, so row 3 samples x 1.5.
        int64_t from = box.top > y1 ? box.top : y1, to = box.bottom < y2 ? box.bottom : y2;
        for (int64_t j = from; j <= to; ++j) {
            double px = double(float(x1) + float(j - y1) * slope);
            if (SolidAt(this, mask, p, px, double(j))) return true;
        }
        return false;
    }
    if (dx < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    int64_t from = box.left > x1 ? box.left : x1, to = box.right < x2 ? box.right : x2;
    for (int64_t i = from; i <= to; ++i) {
        // dy may be negative here, for a line that rises to the right. From (0,0) to (6,3), column
        // 4 samples y 4 * 3 / 6 = 2.
        double py = double(y1) + double(i - x1) * double(dy) / double(dx);
        if (SolidAt(this, mask, p, double(i), py)) return true;
    }
    return false;
}

namespace {

// One sprite's side of a sprite-against-sprite test: the mapping chosen once
// for the call, with the divisions by the scales made multiplications.
struct SpriteSide {
    const CSprite* sprite;
    const SpriteMask* mask; // null: every pixel of the frame counts
    Placement p;
    double rsx, rsy;
    int32_t width, height;

    // A scale of 0 makes the reciprocal infinite; the mapped coordinate is then infinite or NaN
    // and TruncCell refuses it, so such a sprite meets nothing in the scaled and rotated mappings.
    SpriteSide(const CSprite* s, int32_t frame, int32_t x, int32_t y, double xscale, double yscale, double angle)
        : sprite(s), mask(s->MaskFor(frame)), p(s, x, y, xscale, yscale, angle), rsx(1.0 / xscale),
          rsy(1.0 / yscale), width(s->GetWidth()), height(s->GetHeight()) {}

    bool Counts(double u, double v) const {
        int32_t iu, iv;
        if (!TruncCell(u, &iu) || !TruncCell(v, &iv)) return false;
        if (iu < 0 || iv < 0 || iu >= width || iv >= height) return false;
        return mask == nullptr || mask->bytes[size_t(iv) * size_t(width) + size_t(iu)] != 0;
    }
    // Works in whole numbers without rounding, which is valid only at scale 1 and angle 0;
    // CollisionSprite checks both before choosing it.
    bool Unrotated(int64_t i, int64_t j) const {
        int64_t u = p.xo + (i - p.x), v = p.yo + (j - p.y);
        if (u < 0 || v < 0 || u >= width || v >= height) return false;
        return mask == nullptr || mask->bytes[size_t(v) * size_t(width) + size_t(u)] != 0;
    }
    bool Scaled(int64_t i, int64_t j) const {
        return Counts(double(i - p.x) * rsx + p.xo, double(j - p.y) * rsy + p.yo);
    }
    bool Rotated(int64_t i, int64_t j) const {
        double dx = double(i - p.x), dy = double(j - p.y);
        return Counts((dy * p.sinc + dx * p.cosc) * rsx + p.xo, (dy * p.cosc - dx * p.sinc) * rsy + p.yo);
    }
};

enum class Mapping { Unrotated, Scaled, Rotated };

// The mapping is a template parameter, so the choice is made once per call and not per pixel. A
// pixel hits when it counts in both sprites, and b is not mapped when a already misses.
template <Mapping M>
bool SpritesMeet(const SpriteSide& a, const SpriteSide& b, const SpriteBox& area) {
    for (int64_t j = area.top; j <= area.bottom; ++j) {
        for (int64_t i = area.left; i <= area.right; ++i) {
            if constexpr (M == Mapping::Unrotated) {
                if (a.Unrotated(i, j) && b.Unrotated(i, j)) return true;
            } else if constexpr (M == Mapping::Scaled) {
                if (a.Scaled(i, j) && b.Scaled(i, j)) return true;
            } else {
                if (a.Rotated(i, j) && b.Rotated(i, j)) return true;
            }
        }
    }
    return false;
}

} // namespace

bool CSprite::CollisionSprite(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, double xscale,
                              double yscale, double angle, const CSprite* other, int32_t otherFrame,
                              const SpriteBox& otherBox, int32_t otherX, int32_t otherY, double otherXscale,
                              double otherYscale, double otherAngle) const {
    // Missing masks are handled differently from the other tests: they do not answer true at once,
    // but make the whole frame solid, and the pixels are still walked.
    if (other == nullptr || m_numb <= 0 || other->m_numb <= 0) return false;
    SpriteSide a(this, frame, x, y, xscale, yscale, angle);
    SpriteSide b(other, otherFrame, otherX, otherY, otherXscale, otherYscale, otherAngle);
    SpriteBox area = Intersect(box, otherBox);
    // One mapping serves both sprites, so a turn of either sends both through the rotated one.
    if (angle != 0.0 || otherAngle != 0.0) return SpritesMeet<Mapping::Rotated>(a, b, area);
    if (xscale == 1.0 && yscale == 1.0 && otherXscale == 1.0 && otherYscale == 1.0) {
        return SpritesMeet<Mapping::Unrotated>(a, b, area);
    }
    return SpritesMeet<Mapping::Scaled>(a, b, area);
}

// ---------------------------------------------------------------- masks

void CSprite::FreeMasks() {
    // The byte blocks go before the array that holds their pointers. Clearing m_masksBuilt puts
    // the point, area and line tests back to answering true, which leaves the decision to the box.
    for (int32_t i = 0; i < m_maskCount; ++i) MEM_FREE(m_masks[i].bytes);
    MEM_FREE(m_masks);
    m_masks = nullptr;
    m_maskCount = 0;
    m_masksBuilt = false;
}

namespace {

// count masks of width x height bytes, all empty.
SpriteMask* NewMasks(int32_t count, int32_t width, int32_t height) {
    // The caller owns the array and its byte blocks, and FreeMasks releases both. Callers make
    // sure that count, width and height are above zero.
    size_t bytes = size_t(width) * size_t(height);
    auto* masks = static_cast<SpriteMask*>(MEM_ALLOC(sizeof(SpriteMask) * size_t(count), true));
    for (int32_t i = 0; i < count; ++i) {
        masks[i].size = static_cast<int32_t>(bytes);
        masks[i].bytes = static_cast<uint8_t*>(MEM_ALLOC(bytes, true));
    }
    return masks;
}

} // namespace

void CSprite::MakePreciseMasks() {
    // Comes before the early returns so that masks of earlier frames do not outlive a change of
    // pixels or flags.
    FreeMasks();
    // Without per-pixel shape no masks are kept, and the point, area and line tests fall back on
    // the box answer.
    if (!m_precise || !m_transparent) return;
    if (m_numb <= 0 || m_bitmapCount <= 0 || (m_entries != nullptr && !m_ownsEntries)) return;
    if (m_width <= 0 || m_height <= 0) return;
    m_masks = NewMasks(m_bitmapCount, m_width, m_height);
    m_maskCount = m_bitmapCount;
    // Tolerance 0 makes any pixel with an alpha of at least 1 solid.
    for (int32_t i = 0; i < m_bitmapCount; ++i) BuildMask(nullptr, &m_masks[i], m_bitmaps[i], SPRITE_MASK_PRECISE, 0);
    m_masksBuilt = true;
}

void CSprite::CollisionMask(bool separate, int32_t bboxMode, const SpriteBox& box, int32_t kind,
                            uint32_t tolerance) {
    FreeMasks();
    if (m_entries != nullptr && !m_ownsEntries) return;
    // The box must be settled before the masks are built, because BuildMask shapes rectangles,
    // ellipses and diamonds from m_bbox. Modes other than 0, 1 and 2 keep the present box.
    if (bboxMode == 0 || bboxMode == 1) {
        m_bbox = {0, 0, m_width - 1, m_height - 1};
    } else if (bboxMode == 2) {
        m_bbox = box;
    }
    if (m_numb > 0 && m_width > 0 && m_height > 0) {
        m_masks = NewMasks(m_numb, m_width, m_height);
        m_maskCount = m_numb;
        for (int32_t i = 0; i < m_numb; ++i) {
            // Mask 0 is built first and without a predecessor, since later masks may read it.
            const SpriteMask* previous = separate || i == 0 ? nullptr : &m_masks[0];
            BuildMask(previous, &m_masks[i], GetBitmap(i), kind, tolerance);
        }
    }
    // Set even when no mask was made. MaskFor then returns null and the point, area and line tests
    // answer false, where an unbuilt state would answer true.
    m_masksBuilt = true;
}

void CSprite::BuildMask(const SpriteMask* previous, SpriteMask* mask, const CBitmap32* frame, int32_t kind,
                        uint32_t tolerance) const {
    size_t bytes = size_t(m_width) * size_t(m_height);
    // The writes below use the sprite's width as stride, so a buffer shorter than the whole frame
    // is refused untouched.
    if (mask->bytes == nullptr || size_t(mask->size) < bytes) return;
    // Clearing first means that missing pixels or an unknown kind end as an empty mask, not as
    // leftovers.
    std::memset(mask->bytes, 0, bytes);
    if (kind == SPRITE_MASK_PRECISE) {
        const uint32_t* pixels = nullptr;
        int32_t w = 0, h = 0;
        if (frame != nullptr && g_SpriteGraphics.bitmapPixels != nullptr) {
            pixels = g_SpriteGraphics.bitmapPixels(frame, &w, &h);
        }
        // A frame bitmap of another size is read only where both overlap.
        for (int32_t y = 0; pixels != nullptr && y < h && y < m_height; ++y) {
            for (int32_t x = 0; x < w && x < m_width; ++x) {
                uint32_t alpha = pixels[size_t(y) * size_t(w) + size_t(x)] >> 24;
                // Source and mask have separate strides, w and m_width. The comparison is strict,
                // so a tolerance of 255 leaves the mask empty.
                mask->bytes[size_t(y) * size_t(m_width) + size_t(x)] = alpha > tolerance ? 1 : 0;
            }
        }
    } else if (kind >= SPRITE_MASK_RECTANGLE && kind <= SPRITE_MASK_DIAMOND) {
        int32_t cx = static_cast<int32_t>((int64_t(m_bbox.left) + m_bbox.right) / 2);
        int32_t cy = static_cast<int32_t>((int64_t(m_bbox.top) + m_bbox.bottom) / 2);
        // The extra half pixel keeps the outermost pixels inside the strict test: for columns 0 to
        // 8 the centre is 4 and rx 4.5, so columns 0 and 8 give 4 / 4.5 = 0.89.
        float rx = float(int64_t(cx) - m_bbox.left) + 0.5f;
        float ry = float(int64_t(cy) - m_bbox.top) + 0.5f;
        bool shaped = kind != SPRITE_MASK_RECTANGLE;
        // An inverted box can make a radius zero or negative, which would spoil the divisions
        // below. A rectangle needs no radius.
        if (!shaped || (rx > 0 && ry > 0)) {
            // Only the part of the box inside the frame has mask bytes.
            int32_t left = m_bbox.left > 0 ? m_bbox.left : 0;
            int32_t top = m_bbox.top > 0 ? m_bbox.top : 0;
            int32_t right = m_bbox.right < m_width - 1 ? m_bbox.right : m_width - 1;
            int32_t bottom = m_bbox.bottom < m_height - 1 ? m_bbox.bottom : m_height - 1;
            for (int32_t y = top; y <= bottom; ++y) {
                for (int32_t x = left; x <= right; ++x) {
                    if (shaped) {
                        float ex = float(x - cx) / rx, ey = float(y - cy) / ry;
                        // The diamond adds plain distances and the ellipse their squares. In a box
                        // of 0 to 8 both ways, pixel (7,7) has 0.67 on each axis: 0.89 for the
                        // ellipse, inside, but 1.33 for the diamond, outside.
                        bool inside = kind == SPRITE_MASK_ELLIPSE ? ex * ex + ey * ey < 1.0f
                                                                  : std::fabs(ex) + std::fabs(ey) < 1.0f;
                        if (!inside) continue;
                    }
                    mask->bytes[size_t(y) * size_t(m_width) + size_t(x)] = 1;
                }
            }
        }
    }
    if (previous != nullptr && previous->bytes != nullptr) {
        // Bounded by the shorter mask so that neither buffer is overrun. Or-ing bytes of 0 and 1
        // keeps them 0 or 1.
        size_t n = size_t(previous->size) < bytes ? size_t(previous->size) : bytes;
        for (size_t i = 0; i < n; ++i) mask->bytes[i] |= previous->bytes[i];
    }
}
