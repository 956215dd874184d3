/*
 * Checks CPath and the path table: how stored points become computed points, how a position is
 * read back, and how the PATH chunk is loaded or refused. Tests either build a CPath directly or
 * write form records with MakeFormPath and load them through LoadPaths, then read the result by
 * table index. The two routes differ on precision: SetPrecision clamps, while a loaded value is
 * kept as stored, so the tests on negative precision go through the loader. Several expectations
 * are exact float comparisons, which work because the chosen coordinates halve and add without
 * rounding.
 */
#include <cmath>
#include <cstring>

#include "MotionTestSupport.h"

namespace {

using PathTest = MotionTest;

// One row of the shape table. `computed` is the full count including end points: smooth open at
// precision 4 gives 15 curve points plus both ends, 17, and smooth closed at precision 2 gives 3
// pieces of 3 points plus the closing copy, 10.
struct ShapeCase {
    const char* label;
    int32_t kind;
    bool closed;
    int32_t precision;
    int32_t computed;
    float lastX, lastY; // NAN: the copy of the first computed point
};

TEST_F(PathTest, ComputedPointsOfStraightAndSmoothOpenAndClosed) {
    // Three points (0,0), (100,0), (100,100): every control leg is long, so
    // a smooth piece yields 2^precision - 1 points.
    const ShapeCase cases[] = {
        {"straight open", 0, false, 4, 3, 100, 100},
        {"straight closed", 0, true, 4, 4, 0, 0},
        {"unknown kind is straight", 7, false, 4, 3, 100, 100},
        {"smooth open", 1, false, 4, 17, 100, 100},
        {"smooth open precision 0", 1, false, 0, 2, 100, 100},
        {"smooth closed", 1, true, 2, 10, NAN, NAN},
        {"smooth closed precision 0", 1, true, 0, 0, 0, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.label);
        CPath path;
        path.SetKind(c.kind == 1 ? 1 : 0);
        path.SetClosed(c.closed);
        path.SetPrecision(c.precision);
        path.AddPoint(0, 0, 100);
        path.AddPoint(100, 0, 100);
        path.AddPoint(100, 100, 100);
        ASSERT_EQ(path.ComputedCount(), c.computed);
        // With no computed points there is no last one to index, so this row checks the length and
        // stops. A closed smooth path at precision 0 gets here: its pieces yield 2^0 - 1 = 0
        // points and it has no fixed ends.
        if (c.computed == 0) {
            EXPECT_EQ(path.GetLength(), 0.0f);
            continue;
        }
        const PathComputedPoint& last = path.Computed(c.computed - 1);
        EXPECT_EQ(last.x, std::isnan(c.lastX) ? path.Computed(0).x : c.lastX);
        EXPECT_EQ(last.y, std::isnan(c.lastY) ? path.Computed(0).y : c.lastY);
        // Each computed point carries its distance from the start, so the last one must equal the
        // path's length.
        EXPECT_EQ(path.GetLength(), path.Computed(c.computed - 1).distance);
    }
}

TEST_F(PathTest, StraightClosedLengthAndSmoothMiddlePoint) {
    int32_t index = Path_Add();
    CPath* path = Path_Get(index);
    EXPECT_STREQ(Path_GetName(index), "__newpath0");
    EXPECT_TRUE(path->GetClosed());
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
    path->AddPoint(100, 100, 100);
    // A new table path starts closed, so the leg back to the start counts: 100 + 100 + 141.42136.
    EXPECT_NEAR(path->GetLength(), 341.42136, 1e-3);

    path->SetClosed(false);
    path->SetKind(1);
    // The point of the piece around (100,0): (A + 2B + C) / 4 with A = (50,0), C = (100,50).
    EXPECT_EQ(path->Computed(0).x, 0.0f);
    // Index 0 is the open start and the piece fills 1 to 15, so 8 is its middle: x = (50 + 200 +
    // 100) / 4 and y = (0 + 0 + 50) / 4.
    EXPECT_EQ(path->Computed(8).x, 87.5f);
    EXPECT_EQ(path->Computed(8).y, 12.5f);
}

TEST_F(PathTest, PositionAtFractions) {
    CPath empty;
    // An empty path still answers a usable point: the origin at speed 100.
    PathPoint none = empty.GetPosition(0.5f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.speed, 100.0f);

    CPath path;
    path.SetClosed(false);
    path.AddPoint(0, 0, 50);
    path.AddPoint(100, 0, 150);
    PathPoint mid = path.GetPosition(0.5f);
    EXPECT_EQ(mid.x, 50.0f);
    EXPECT_EQ(mid.y, 0.0f);
    // Speed is interpolated like the coordinates: halfway between 50 and 150. Fractions outside 0
    // to 1 answer the nearer end, as the next lines show.
    EXPECT_EQ(mid.speed, 100.0f);
    EXPECT_EQ(path.GetX(-0.5f), 0.0f);
    EXPECT_EQ(path.GetX(0.0f), 0.0f);
    EXPECT_EQ(path.GetX(1.0f), 100.0f);
    EXPECT_EQ(path.GetX(1.5f), 100.0f);

    // A zero-length leg in the middle answers its point.
    CPath stall;
    stall.SetClosed(false);
    stall.AddPoint(0, 0, 100);
    stall.AddPoint(10, 0, 100);
    stall.AddPoint(10, 0, 100);
    stall.AddPoint(20, 0, 100);
    // The length is 20, so half of it is 10, exactly where the two equal points lie. Interpolating
    // along that leg would divide zero by zero.
    EXPECT_EQ(stall.GetX(0.5f), 10.0f);
}

TEST_F(PathTest, SettingsAreClampedAndEditsRecompute) {
    CPath path;
    path.SetPrecision(12);
    EXPECT_EQ(path.GetPrecision(), 8);
    path.SetPrecision(-3);
    EXPECT_EQ(path.GetPrecision(), 0);
    path.SetKind(2);
    // A kind other than the known ones falls back to 0, straight, rather than to the nearest valid
    // value as precision does.
    EXPECT_EQ(path.GetKind(), 0);

    path.SetClosed(false);
    path.AddPoint(0, 0, 100);
    path.AddPoint(10, 0, 100);
    path.InsertPoint(7, 1, 1, 1); // outside: nothing
    path.ChangePoint(-1, 1, 1, 1);
    // Valid indexes are 0 and 1 here, so 2 is the first one outside and nothing is deleted.
    path.DeletePoint(2);
    EXPECT_EQ(path.GetNumber(), 2);
    // Reading outside the list answers a point with speed 1, not the 100 that GetPosition gives on
    // an empty path.
    EXPECT_EQ(path.GetPoint(5).speed, 1.0f);

    // Source and target are the same object, so the append must take the original two points and
    // not chase its own growing list. The x values become 0, 10, 0, 10, and each edit below works
    // on the result of the one before.
    path.Append(path);
    EXPECT_EQ(path.GetNumber(), 4);
    EXPECT_EQ(path.GetPoint(3).x, 10.0f);
    path.Reverse();
    EXPECT_EQ(path.GetPoint(0).x, 10.0f);
    path.Mirror(); // about x = 5
    EXPECT_EQ(path.GetPoint(0).x, 0.0f);
    path.Rotate(90); // about (5, 0): (0,0) goes to (5, 5)
    EXPECT_NEAR(path.GetPoint(0).x, 5.0, 1e-5);
    EXPECT_NEAR(path.GetPoint(0).y, 5.0, 1e-5);
    path.Shift(1, 2);
    EXPECT_NEAR(path.GetPoint(0).y, 7.0, 1e-5);
}

TEST_F(PathTest, NegativeLoadedPrecisionSubdividesToShortLegs) {
    // The trailing arguments are kind, closed and precision. Loading is used because SetPrecision
    // would turn -1 into 0.
    ASSERT_TRUE(LoadPaths({MakeFormPath("p", {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, -1)}));
    CPath* path = Path_Get(0);
    EXPECT_EQ(path->GetPrecision(), -1);
    EXPECT_GT(path->ComputedCount(), 17);
    // Between the open ends' straight runs the curve's points lie close.
    for (int32_t i = 2; i + 1 < path->ComputedCount(); ++i) {
        // The loop leaves out the first and last legs, since those run straight from an end point
        // to the curve and may be long: from (0,0) the curve begins only around (50,0).
        const PathComputedPoint &a = path->Computed(i - 1), &b = path->Computed(i);
        EXPECT_LT(std::hypot(b.x - a.x, b.y - a.y), 8.0);
    }
}

// One damaged middle point and whether the load must fail. Refusal takes both faults together: a
// precision outside 0 to 8 and a coordinate that is not finite or lies past the limit. The limit
// itself is still accepted.
struct DamagedPointCase {
    const char* label;
    int32_t precision;
    float x, y;
    bool refused;
};

TEST_F(PathTest, RefusesAnOutOfRangePrecisionWithAPointOutOfRange) {
    const DamagedPointCase cases[] = {
        {"negative precision, NaN", -1, NAN, 0, true},
        {"negative precision, infinite", -1, 0, -INFINITY, true},
        {"negative precision, huge", -5, 1e30f, 0, true},
        {"negative precision, past the limit", -1, 0, PATH_COORDINATE_LIMIT * 1.5f, true},
        {"precision above the range, infinite", 9, INFINITY, 0, true},
        {"negative precision at the limit", -1, PATH_COORDINATE_LIMIT, -PATH_COORDINATE_LIMIT, false},
        {"precision in range, NaN", 4, NAN, 0, false},
        {"precision in range, huge", 8, 1e30f, 1e30f, false},
    };
    for (const DamagedPointCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the error of the previous row, which would otherwise fail the null check of an
        // accepted one.
        Wad_ClearError();
        bool loaded = LoadPaths({MakeFormPath("p", {{0, 0, 100}, {c.x, c.y, 100}, {100, 100, 100}}, 1, false,
                                              c.precision)});
        EXPECT_EQ(loaded, !c.refused);
        if (c.refused) {
            ASSERT_NE(Wad_Error(), nullptr);
            EXPECT_NE(std::strstr(Wad_Error(), "PATH"), nullptr);
            // Points are numbered from 0 in the message, and the damaged one is the second of
            // three.
            EXPECT_NE(std::strstr(Wad_Error(), "point 1"), nullptr) << Wad_Error();
        } else {
            EXPECT_EQ(Wad_Error(), nullptr);
            ASSERT_TRUE(Path_Exists(0));
            // Three open points make one smooth piece, so the bound is two ends plus one piece
            // refined to the full depth.
            EXPECT_LE(Path_Get(0)->ComputedCount(), 2 + (1 << PATH_REFINE_DEPTH_LIMIT) - 1);
        }
    }
}

TEST_F(PathTest, UnboundedPrecisionRefinesLegsAcrossTheWholeCoordinateRange) {
    const float l = PATH_COORDINATE_LIMIT;
    // The legs span the largest accepted square and its diagonal, so this shows that the depth
    // limit still leaves room to reach short legs. The path is closed and has no straight end
    // runs, so every leg is checked.
    ASSERT_TRUE(LoadPaths({MakeFormPath("p", {{-l, -l, 100}, {l, l, 100}, {-l, l, 100}}, 1, true, -1)}));
    CPath* path = Path_Get(0);
    for (int32_t i = 1; i < path->ComputedCount(); ++i) {
        const PathComputedPoint &a = path->Computed(i - 1), &b = path->Computed(i);
        ASSERT_LT(std::hypot(b.x - a.x, b.y - a.y), 8.0) << i;
    }
}

TEST_F(PathTest, BadPointsOnAnUnboundedPrecisionStillComputeToAnEnd) {
    // A stored negative precision refines until the legs are short; points
    // edited in later can never get short legs.
    ASSERT_TRUE(LoadPaths({MakeFormPath("p", {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, -1)}));
    CPath* path = Path_Get(0);
    const int32_t pieceLimit = (1 << PATH_REFINE_DEPTH_LIMIT) - 1;
    // An open path of n points has n - 2 smooth pieces and two ends. Reading GetNumber on each
    // call lets the bound follow the edits: 4 points allow 2 + 2 * pieceLimit.
    auto bounded = [&](const CPath& p) { return p.ComputedCount() <= 2 + (p.GetNumber() - 2) * pieceLimit; };

    path->AddPoint(NAN, 50, 100);
    EXPECT_TRUE(bounded(*path));
    path->ChangePoint(3, INFINITY, -INFINITY, 100);
    EXPECT_TRUE(bounded(*path));
    // 3e38 is finite but close to the float maximum, so adding two such values overflows to
    // infinity.
    path->InsertPoint(1, 3e38f, -3e38f, 100);
    EXPECT_TRUE(bounded(*path));

    CPath copy;
    copy.Assign(*path);
    // Assign carries the stored -1 across unclamped; a clamped 0 would also change the computed
    // count compared next.
    EXPECT_EQ(copy.GetPrecision(), -1);
    EXPECT_EQ(copy.ComputedCount(), path->ComputedCount());
}

TEST_F(PathTest, ChunkRoundTripAndTable) {
    FormPath missing;
    missing.present = false;
    ASSERT_TRUE(LoadPaths({MakeFormPath("pathA", {{1, 2, 3}, {4, 5, 6}}, 1, true, 3), missing,
                           MakeFormPath("pathC", {{0, 0, 100}, {30, 40, 100}})}));
    ASSERT_EQ(Path_Count(), 3);
    CPath* a = Path_Get(0);
    EXPECT_EQ(a->GetKind(), 1);
    EXPECT_TRUE(a->GetClosed());
    EXPECT_EQ(a->GetPrecision(), 3);
    EXPECT_EQ(a->GetPoint(1).y, 5.0f);
    EXPECT_EQ(a->GetPoint(1).speed, 6.0f);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_STREQ(Path_GetName(1), "<undefined>");
    EXPECT_EQ(Path_Find("pathC"), 2);
    EXPECT_EQ(Path_Find("PATHC"), -1);
    // A 30 by 40 offset gives a leg of 50. Closed, the path would measure 100.
    EXPECT_EQ(Path_Get(2)->GetLength(), 50.0f);

    EXPECT_FALSE(Path_Assign(2, 2)); // the self-assignment error
    // The target comes first. An empty slot can be filled this way, but it gains the points and no
    // name, as the third line shows.
    EXPECT_TRUE(Path_Assign(1, 2));
    EXPECT_EQ(Path_Get(1)->GetLength(), 50.0f);
    EXPECT_STREQ(Path_GetName(1), "<undefined>");
    EXPECT_EQ(Path_Duplicate(0), 3);
    EXPECT_STREQ(Path_GetName(3), "__newpath3");
    EXPECT_EQ(Path_Get(3)->GetNumber(), 2);
    EXPECT_TRUE(Path_Delete(0));
    EXPECT_FALSE(Path_Delete(0));
    // Deleting empties slot 0 without shrinking the table, so the indexes of the other paths stay
    // valid.
    EXPECT_EQ(Path_Count(), 4);
    EXPECT_EQ(Path_Duplicate(0), -1);
}

TEST_F(PathTest, RefusesRecordsOutsideTheContainer) {
    ASSERT_TRUE(LoadPaths({MakeFormPath("p", {{0, 0, 100}, {10, 0, 100}})}));
    // The point count claims far more points than the file holds.
    CFormBuilder builder;
    FormKit_WritePATH(builder, {MakeFormPath("p", {{0, 0, 100}})});
    uint32_t payload, size;
    ContainerView view = Build(builder, "PATH", &payload, &size);
    // The word after the list's count is the file offset of the first record, and the patch below
    // goes into that record.
    uint32_t at = Wad_Get32(bytes.data() + payload + 4);
    uint32_t huge = 0x10000000;
    std::memcpy(bytes.data() + at + 16, &huge, 4);
    Wad_ClearError();
    EXPECT_FALSE(Path_Load(view, payload, size));
    ASSERT_NE(Wad_Error(), nullptr);
    EXPECT_NE(std::strstr(Wad_Error(), "PATH"), nullptr);

    // A list entry past the end of the file.
    uint32_t outside = uint32_t(bytes.size()) + 4;
    // Redirects the list entry itself, so the record with the damaged count is no longer the one
    // reached.
    std::memcpy(bytes.data() + payload + 4, &outside, 4);
    Wad_ClearError();
    EXPECT_FALSE(Path_Load(view, payload, size));
    EXPECT_NE(Wad_Error(), nullptr);
}

} // namespace
