// A path: control points joined by straight segments or a smooth curve, open
// or closed, and the polyline of computed points (with their distances from
// the start) that everything following or drawing the path works on. Every
// edit recomputes the polyline at once, so lookups never do.
#pragma once

#include <cstdint>

struct ContainerView;

struct PathPoint {
    float x, y, speed;
};

struct PathComputedPoint {
    float x, y, speed, distance;
};

constexpr int32_t PATH_KIND_STRAIGHT = 0;
constexpr int32_t PATH_KIND_SMOOTH = 1;
constexpr int32_t PATH_MAX_PRECISION = 8;
// A stored precision outside 0 to PATH_MAX_PRECISION refines until the legs
// are short, so such a record must keep its points finite and within this
// distance of the origin on each axis.
constexpr float PATH_COORDINATE_LIMIT = 4096.0f;
// No piece is refined deeper than this, whatever the precision or the points
// (NaN, infinite or huge ones never get short legs). It is deep enough for
// every leg between points within PATH_COORDINATE_LIMIT to get short.
constexpr int32_t PATH_REFINE_DEPTH_LIMIT = 12;
// The speed factor of a normal point.
constexpr float PATH_NORMAL_SPEED = 100.0f;

// The PATH record: name, kind, closed, precision, point count, then the
// points (x, y, speed as 32-bit floats).
constexpr uint32_t PATH_RECORD_HEADER_BYTES = 20;
constexpr uint32_t PATH_RECORD_POINT_BYTES = 12;

class CPath {
public:
    CPath() = default;
    ~CPath() { Clear(); }
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Reads the record at offset (its name is the table's business). False
    // when the record does not lie inside the container, or has a precision
    // out of range with a point out of range (Wad_Error says where).
    bool LoadFromChunk(const ContainerView& container, uint32_t offset);
    void Assign(const CPath& other);
    // Both point arrays freed; kind, closed and precision stay.
    void Clear();

    int32_t AddPoint(float x, float y, float speed);
    void InsertPoint(int32_t index, float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    // The control point, or (0, 0, speed 1) outside the points.
    PathPoint GetPoint(int32_t index) const;

    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);

    float GetLength() const { return m_length; }
    int32_t GetNumber() const { return m_count; }
    int32_t GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed != 0; }
    int32_t GetPrecision() const { return m_precision; }

    // The point at a fraction of the length.
    PathPoint GetPosition(float fraction) const;
    float GetX(float fraction) const { return GetPosition(fraction).x; }
    float GetY(float fraction) const { return GetPosition(fraction).y; }
    float GetSpeed(float fraction) const { return GetPosition(fraction).speed; }

    // A line strip in the drawing colour, a vertex every four pixels of
    // length; not absolute: moved so the start lands on (x, y).
    void Draw(float x, float y, bool absolute) const;

    void Reverse();
    void Shift(float dx, float dy);
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Rescale(float sx, float sy);
    void Append(const CPath& other);

    int32_t ComputedCount() const { return m_computedCount; }
    const PathComputedPoint& Computed(int32_t i) const { return m_computed[i]; }

private:
    void Recompute();
    void ComputeStraight();
    void ComputeSmooth();
    void Subdivide(int32_t depth, double ax, double ay, double as, double bx, double by, double bs, double cx,
                   double cy, double cs);
    void AddComputed(double x, double y, double speed);
    void ComputeDistances();
    void SetControlCapacity(int32_t capacity);
    void Centre(double* cx, double* cy) const;
    // Moves every point by minus the centre, applies change, moves it back.
    template <typename Change>
    void AboutCentre(Change&& change);

    int32_t m_capacity = 0;
    PathPoint* m_points = nullptr;
    int32_t m_computedCapacity = 0;
    PathComputedPoint* m_computed = nullptr;
    int32_t m_count = 0;
    int32_t m_kind = PATH_KIND_STRAIGHT;
    uint8_t m_closed = 1;
    int32_t m_precision = 4;
    int32_t m_computedCount = 0;
    float m_length = 0;
};
