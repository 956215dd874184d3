/*
 * Keeps an editable list of control points and turns it into a polyline that can be sampled by
 * fraction of its length. The editing methods change m_points and then call Recompute, which
 * refills m_computed with straight or refined curve points and measures the running distances.
 * GetPosition searches those distances, and Draw samples through it. Code that writes m_points
 * must have m_count right before it calls Recompute, since the computing passes read just the
 * first m_count points.
 */
#include "path/CPath.h"

#include <cmath>
#include <cstring>

#include "base/MemoryManager.h"
#include "graphics/Draw_Primitive.h"
#include "runner/Runner_Wad.h"

namespace {

// The single-precision pi of the degree-to-radian conversions.
constexpr double PATH_PI = 3.1415927410125732;
// Control legs this short (squared) are not refined further.
constexpr double PATH_LEG_LIMIT = 16.0;
constexpr int32_t COMPUTED_GROW_STEP = 10;
constexpr int32_t CONTROL_GROW_STEP = 5;
// Centre starts its minimum here and its maximum at the negative, so a coordinate within 100
// million of the origin replaces both on the first point.
constexpr double CENTRE_START_BOUND = 100000000.0;

const PathPoint OUTSIDE_POINT = {0.0f, 0.0f, 1.0f};

} // namespace

// ---------------------------------------------------------------- points
void CPath::SetControlCapacity(int32_t capacity) {
    MEM_SETLENGTH(&m_points, sizeof(PathPoint) * static_cast<size_t>(capacity));
    m_capacity = capacity;
}

void CPath::Clear() {
    MEM_FREE(m_points);
    MEM_FREE(m_computed);
    m_points = nullptr;
    m_computed = nullptr;
    m_capacity = m_computedCapacity = 0;
    m_count = m_computedCount = 0;
    m_length = 0;
}

// Refusals up to the size check leave the path as it was. A point refused later leaves it empty,
// because Clear has run and m_count is set only after the last point.
bool CPath::LoadFromChunk(const ContainerView& container, uint32_t offset) {
    CWadReader r(container);
    int32_t kind = 0, closed = 0, precision = 0, count = 0;
    if (!r.I32(offset + 4, &kind) || !r.I32(offset + 8, &closed) || !r.I32(offset + 12, &precision) ||
        !r.I32(offset + 16, &count))
        return false;
    if (count < 0) return Wad_Refuse(offset + 16, "a path has a negative point count (%d)", count);
    uint32_t first = offset + PATH_RECORD_HEADER_BYTES;
    // The product is formed in 64 bits because a large count times 12 could wrap to a small size
    // in 32. Once the whole range has passed, the F32 reads below need no test of their own.
    if (!r.Check(first, uint64_t(count) * PATH_RECORD_POINT_BYTES, "a path's points")) return false;

    Clear();
    m_kind = kind;
    m_closed = closed != 0 ? 1 : 0;
    m_precision = precision;
    if (count > 0) SetControlCapacity(count);
    bool precisionInRange = precision >= 0 && precision <= PATH_MAX_PRECISION;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = first + uint32_t(i) * PATH_RECORD_POINT_BYTES;
        PathPoint& p = m_points[i];
        r.F32(at, &p.x);
        r.F32(at + 4, &p.y);
        r.F32(at + 8, &p.speed);
        // NaN compares false, so it is out of range too.
        bool pointInRange = std::fabs(p.x) <= PATH_COORDINATE_LIMIT && std::fabs(p.y) <= PATH_COORDINATE_LIMIT;
        // Either condition alone is accepted: precision 4 loads with a point at x 5000, and
        // precision 9 loads while its points stay within 4096, but the two together are refused.
        if (!precisionInRange && !pointInRange)
            return Wad_Refuse(at, "a path of precision %d has point %d at (%g, %g), out of range", precision, i,
                              double(p.x), double(p.y));
    }
    m_count = count;
    Recompute();
    return true;
}

// Copies the settings and control points and rebuilds the polyline from them. The self test must
// come first, as Clear would free the very points about to be copied.
void CPath::Assign(const CPath& other) {
    if (&other == this) return;
    Clear();
    m_kind = other.m_kind;
    m_closed = other.m_closed;
    m_precision = other.m_precision;
    if (other.m_count > 0) {
        SetControlCapacity(other.m_count);
        std::memcpy(m_points, other.m_points, sizeof(PathPoint) * static_cast<size_t>(other.m_count));
    }
    m_count = other.m_count;
    Recompute();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    InsertPoint(m_count, x, y, speed);
    return m_count - 1;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index > m_count) return;
    // A full array grows to six slots more than are in use: the first insert into a new path makes
    // 6, the seventh makes 12.
    if (m_count >= m_capacity) SetControlCapacity(m_count + 1 + CONTROL_GROW_STEP);
    // The ranges overlap, so this has to be memmove, and it must follow the growth because it
    // writes one slot past the old end. At index m_count it moves nothing and the point is
    // appended.
    std::memmove(m_points + index + 1, m_points + index, sizeof(PathPoint) * static_cast<size_t>(m_count - index));
    m_points[index] = PathPoint{x, y, speed};
    ++m_count;
    Recompute();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= m_count) return;
    m_points[index] = PathPoint{x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= m_count) return;
    std::memmove(m_points + index, m_points + index + 1, sizeof(PathPoint) * static_cast<size_t>(m_count - index - 1));
    --m_count;
    Recompute();
}

PathPoint CPath::GetPoint(int32_t index) const {
    return index >= 0 && index < m_count ? m_points[index] : OUTSIDE_POINT;
}

// ---------------------------------------------------------------- settings
void CPath::SetKind(int32_t kind) {
    // Any value but PATH_KIND_SMOOTH becomes straight. A loaded kind is stored unchanged, yet
    // Recompute sorts it the same way.
    m_kind = kind == PATH_KIND_SMOOTH ? PATH_KIND_SMOOTH : PATH_KIND_STRAIGHT;
    Recompute();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed ? 1 : 0;
    Recompute();
}

void CPath::SetPrecision(int32_t precision) {
    // Clamped here, while a loaded precision is kept as it stands. On an open smooth path, 0
    // leaves only the first and last control points in the polyline.
    m_precision = precision < 0 ? 0 : precision > PATH_MAX_PRECISION ? PATH_MAX_PRECISION : precision;
    Recompute();
}

// ---------------------------------------------------------------- computing
void CPath::AddComputed(double x, double y, double speed) {
    if (m_computedCount >= m_computedCapacity) {
        m_computedCapacity = m_computedCount + COMPUTED_GROW_STEP;
        MEM_SETLENGTH(&m_computed, sizeof(PathComputedPoint) * static_cast<size_t>(m_computedCapacity));
    }
    m_computed[m_computedCount++] =
        PathComputedPoint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(speed), 0.0f};
}

void CPath::Recompute() {
    m_computedCount = 0;
    if (m_kind == PATH_KIND_SMOOTH) ComputeSmooth();
    else ComputeStraight();
    ComputeDistances();
}

void CPath::ComputeStraight() {
    for (int32_t i = 0; i < m_count; ++i) AddComputed(m_points[i].x, m_points[i].y, m_points[i].speed);
    // Repeating the first point makes the closing side count in the length and brings fraction 1
    // back to the start.
    if (m_closed && m_count > 0) AddComputed(m_points[0].x, m_points[0].y, m_points[0].speed);
}

// Each piece is a quadratic curve from the midpoint before a control point to the midpoint after
// it, pulled towards that point. Neighbouring pieces share a midpoint, so they join without a
// corner. An open path adds its two end points separately, so the line starts and ends exactly on
// them.
void CPath::ComputeSmooth() {
    int32_t n = m_count;
    if (n == 0) return;
    if (!m_closed) AddComputed(m_points[0].x, m_points[0].y, m_points[0].speed);
    // Closed, every point gets a piece and the modulo wraps its neighbours; open, only the inner
    // points do. Four points thus give 4 pieces or 2, and an open path of one or two points skips
    // the loop.
    int32_t last = m_closed ? n : n - 2;
    // A precision from the file may be negative (refine until the legs are
    // short) or above the range; either is held to the depth limit.
    int32_t depth = m_precision < 0 || m_precision > PATH_REFINE_DEPTH_LIMIT ? PATH_REFINE_DEPTH_LIMIT : m_precision;
    for (int32_t i = 1; i <= last; ++i) {
        const PathPoint& p = m_points[(i - 1) % n];
        const PathPoint& b = m_points[i % n];
        const PathPoint& q = m_points[(i + 1) % n];
        Subdivide(depth, (double(p.x) + b.x) / 2, (double(p.y) + b.y) / 2, (double(p.speed) + b.speed) / 2,
                  b.x, b.y, b.speed, (double(b.x) + q.x) / 2, (double(b.y) + q.y) / 2,
                  (double(b.speed) + q.speed) / 2);
    }
    if (!m_closed) {
        AddComputed(m_points[n - 1].x, m_points[n - 1].y, m_points[n - 1].speed);
    } else if (m_computedCount > 0) {
        // A closed path of precision 0 has no point to close on and stays empty.
        PathComputedPoint first = m_computed[0];
        AddComputed(first.x, first.y, first.speed);
    }
}

// Splits the curve from a to c with control b, and refines each side while its leg is longer than
// 4 and depth remains. The first half is added before the split point and the second after it,
// which keeps the points in order along the curve. The ends a and c are not added, so depth d
// yields at most 2^d - 1 points, 15 for depth 4.
void CPath::Subdivide(int32_t depth, double ax, double ay, double as, double bx, double by, double bs, double cx,
                      double cy, double cs) {
    // The second half loops rather than recursing.
    for (;;) {
        if (depth <= 0) return;
        // For a (0, 0), b (8, 0) and c (8, 8) the split point is (6, 2), and the halves get the
        // controls (4, 0) and (8, 4).
        double mx = (ax + 2 * bx + cx) * 0.25, my = (ay + 2 * by + cy) * 0.25, ms = (as + 2 * bs + cs) * 0.25;
        double abx = bx - ax, aby = by - ay;
        if (abx * abx + aby * aby > PATH_LEG_LIMIT)
            Subdivide(depth - 1, ax, ay, as, (ax + bx) / 2, (ay + by) / 2, (as + bs) / 2, mx, my, ms);
        AddComputed(mx, my, ms);
        double bcx = cx - bx, bcy = cy - by;
        if (bcx * bcx + bcy * bcy <= PATH_LEG_LIMIT) return;
        depth -= 1;
        ax = mx, ay = my, as = ms;
        bx = (bx + cx) / 2, by = (by + cy) / 2, bs = (bs + cs) / 2;
    }
}

// Each distance adds a segment to the one before, so for finite points they never fall, which the
// search in GetPosition relies on.
void CPath::ComputeDistances() {
    m_length = 0;
    if (m_computedCount == 0) return;
    m_computed[0].distance = 0;
    for (int32_t i = 1; i < m_computedCount; ++i) {
        double dx = double(m_computed[i].x) - m_computed[i - 1].x;
        double dy = double(m_computed[i].y) - m_computed[i - 1].y;
        float squared = static_cast<float>(dx * dx + dy * dy);
        m_computed[i].distance = static_cast<float>(double(m_computed[i - 1].distance) + std::sqrt(double(squared)));
    }
    m_length = m_computed[m_computedCount - 1].distance;
}

PathPoint CPath::GetPosition(float fraction) const {
    int32_t n = m_computedCount;
    if (n == 0) return PathPoint{0.0f, 0.0f, PATH_NORMAL_SPEED};
    auto at = [this](int32_t i) { return PathPoint{m_computed[i].x, m_computed[i].y, m_computed[i].speed}; };
    if (n == 1 || m_length == 0 || fraction <= 0) return at(0);
    if (fraction >= 1) return at(n - 1);
    float t = static_cast<float>(double(m_length) * fraction);
    // Finds the segment holding t; stopping at n - 2 keeps i + 1 inside the array. With distances
    // 0, 10 and 30, fraction 0.5 gives t = 15, i = 1 and a weight w of 0.25.
    int32_t i = 0;
    while (i < n - 2 && t >= m_computed[i + 1].distance) ++i;
    const PathComputedPoint& a = m_computed[i];
    const PathComputedPoint& b = m_computed[i + 1];
    // Coincident points share a distance, and the division below would be by zero.
    if (a.distance == b.distance) return at(i);
    double w = (double(t) - a.distance) / (double(b.distance) - a.distance);
    return PathPoint{static_cast<float>(a.x + w * (double(b.x) - a.x)), static_cast<float>(a.y + w * (double(b.y) - a.y)),
                     static_cast<float>(a.speed + w * (double(b.speed) - a.speed))};
}

// ---------------------------------------------------------------- edits
void CPath::Reverse() {
    for (int32_t k = 0, j = m_count - 1; k < j; ++k, --j) {
        PathPoint t = m_points[k];
        m_points[k] = m_points[j];
        m_points[j] = t;
    }
    Recompute();
}

void CPath::Shift(float dx, float dy) {
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x = static_cast<float>(double(m_points[i].x) + dx);
        m_points[i].y = static_cast<float>(double(m_points[i].y) + dy);
    }
    Recompute();
}

// The centre of the bounding box, not the mean of the points: x values 0, 2 and 10 give 5.
void CPath::Centre(double* cx, double* cy) const {
    *cx = *cy = 0;
    if (m_count == 0) return;
    double minX = CENTRE_START_BOUND, minY = CENTRE_START_BOUND;
    double maxX = -CENTRE_START_BOUND, maxY = -CENTRE_START_BOUND;
    for (int32_t i = 0; i < m_count; ++i) {
        minX = std::fmin(minX, m_points[i].x);
        maxX = std::fmax(maxX, m_points[i].x);
        minY = std::fmin(minY, m_points[i].y);
        maxY = std::fmax(maxY, m_points[i].y);
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

template <typename Change>
void CPath::AboutCentre(Change&& change) {
    double cx, cy;
    // Taken once before the loop, because points already changed would move the box.
    Centre(&cx, &cy);
    for (int32_t i = 0; i < m_count; ++i) {
        double x = m_points[i].x - cx, y = m_points[i].y - cy;
        change(&x, &y);
        m_points[i].x = static_cast<float>(x + cx);
        m_points[i].y = static_cast<float>(y + cy);
    }
    Recompute();
}

void CPath::Mirror() {
    AboutCentre([](double* x, double*) { *x = -*x; });
}

void CPath::Flip() {
    AboutCentre([](double*, double* y) { *y = -*y; });
}

// A positive angle turns counter-clockwise where y grows downwards: at 90 degrees the offset (10,
// 0) becomes (0, -10).
void CPath::Rotate(float degrees) {
    float th = static_cast<float>(double(degrees) * PATH_PI / 180.0);
    double c = std::cos(double(th)), s = std::sin(double(th));
    AboutCentre([c, s](double* x, double* y) {
        double nx = c * *x + s * *y, ny = c * *y - s * *x;
        *x = nx;
        *y = ny;
    });
}

void CPath::Rescale(float sx, float sy) {
    AboutCentre([sx, sy](double* x, double* y) {
        *x *= sx;
        *y *= sy;
    });
}

// Only the control points are taken; kind, closed flag and precision stay this path's own.
void CPath::Append(const CPath& other) {
    int32_t extra = other.m_count;
    if (extra == 0) return;
    int32_t total = m_count + extra;
    if (total > m_capacity) SetControlCapacity(total);
    // Copied from other's array after any growth, which also covers a path
    // appended to itself.
    std::memcpy(m_points + m_count, other.m_points, sizeof(PathPoint) * static_cast<size_t>(extra));
    m_count = total;
    Recompute();
}

void CPath::Draw(float x, float y, bool absolute) const {
    PathPoint start = GetPosition(0.0f);
    float dx = absolute ? x : x - start.x, dy = absolute ? y : y - start.y;
    // Vertices sit at equal fractions of the length, so a corner between two of them is cut.
    // Halves round to even in the default mode: length 10 gives 2 segments and 3 vertices, and
    // length 2 draws nothing.
    auto segments = static_cast<int32_t>(std::nearbyint(m_length * 0.25f));
    if (segments <= 0) return;
    Draw_PrimitiveBegin(PR_LINESTRIP, -1.0);
    for (int32_t i = 0; i <= segments; ++i) {
        PathPoint p = GetPosition(static_cast<float>(i) / static_cast<float>(segments));
        Draw_Vertex(p.x + dx, p.y + dy);
    }
    Draw_PrimitiveEnd();
}
