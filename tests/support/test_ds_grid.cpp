/*
 * Drives the grid builtins through their handlers and compares the outcome as text or as a single
 * real. Tests make grids with NewGrid or Numbered, edit them through Call, and check them with
 * Show, which bypasses the handlers and reads cells straight from DS_Grids. Handles restart at 0
 * in each test, and some expected values, such as the "Grid 0" messages, depend on that. Reported
 * counts messages since its previous call, so the checks must stay in step with the calls that
 * cause them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Common.h"
#include "ds_test_util.h"
#include "function/Function_Data_Structures.h"
#include "support/Support_DS_Grid.h"

namespace {

class DsGrid : public DsFixture {
protected:
    double NewGrid(int w, int h) { return CallReal(F_DsGridCreate, {R(w), R(h)}); }
    // Cuts the handle toward zero. Show uses the result unchecked, so the handle must name a live
    // grid.
    CDS_Grid* Grid(double h) { return DS_Grids.Get(static_cast<int64_t>(h)); }
    // Cell (x, y) holds 10 * x + y.
    double Numbered(int w, int h) {
        // The tens digit gives the column and the units digit the row, so a moved cell shows where
        // it came from: 21 started at (2, 1).
        double g = NewGrid(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) Call(F_DsGridSet, {R(g), R(x), R(y), R(10 * x + y)});
        return g;
    }
    // Rows top to bottom, cells as %g or quoted texts.
    std::string Show(double h) {
        CDS_Grid* g = Grid(h);
        std::string out;
        // Rows form the outer loop although Cell takes x first, so the text reads like the grid on
        // paper. A grid of height 0 gives an empty text.
        for (int y = 0; y < g->height; ++y) {
            if (y > 0) out += "|";
            for (int x = 0; x < g->width; ++x) {
                const Value* v = g->Cell(x, y);
                if (x > 0) out += " ";
                // The quotes keep a text without bytes apart from the real 0.
                if (v->kind == VALUE_STRING) {
                    out += "\"" + TextOf(*v) + "\"";
                } else {
                    char buf[32];
                    // %g keeps six significant digits, so smaller differences between reals do not
                    // show here.
                    std::snprintf(buf, sizeof buf, "%g", v->real);
                    out += buf;
                }
            }
        }
        return out;
    }
};

TEST_F(DsGrid, CellsAndTheErrorConsole) {
    double g = NewGrid(3, 2);
    EXPECT_EQ(Show(g), "0 0 0|0 0 0");
    // Width 3 makes 2 the last valid column, so x = 3 is the nearest bad read. It yields a real 0
    // besides the message.
    EXPECT_EQ(CallReal(F_DsGridGet, {R(g), R(3), R(0)}), 0);
    EXPECT_EQ(Reported("Grid 0, index out of bounds reading [3,0] - size is [3,2]\n"), 1);
    Call(F_DsGridSet, {R(g), R(-1), R(1), R(5)});
    EXPECT_EQ(Reported("Grid 0, index out of bounds writing [-1,1] - size is [3,2]\n"), 1);
    EXPECT_EQ(Show(g), "0 0 0|0 0 0");

    // Add joins texts and replaces a real by a text; multiply acts on reals only.
    Call(F_DsGridSet, {R(g), R(0), R(0), R(3)});
    // Cell (0, 0) goes 3, 7, 14. Cell (1, 0) starts as the real 0, becomes "a", then "ab", and
    // both multiplications leave it alone.
    Call(F_DsGridAdd, {R(g), R(0), R(0), R(4)});
    Call(F_DsGridMultiply, {R(g), R(0), R(0), R(2)});
    Call(F_DsGridAdd, {R(g), R(1), R(0), S("a")});
    Call(F_DsGridAdd, {R(g), R(1), R(0), S("b")});
    Call(F_DsGridMultiply, {R(g), R(1), R(0), S("c")});
    Call(F_DsGridMultiply, {R(g), R(1), R(0), R(3)});
    EXPECT_EQ(Show(g), "14 \"ab\" 0|0 0 0");
    EXPECT_EQ(CallText(F_DsGridGet, {R(g), R(1), R(0)}), "ab");
    // One text fills six cells. Call frees its arguments on return, so the cells must not depend
    // on the argument's own block.
    Call(F_DsGridClear, {R(g), S("z")});
    EXPECT_EQ(Show(g), "\"z\" \"z\" \"z\"|\"z\" \"z\" \"z\"");
    EXPECT_EQ(CallReal(F_DsGridWidth, {R(g)}), 3);
    EXPECT_EQ(CallReal(F_DsGridHeight, {R(g)}), 2);
    Call(F_DsGridDestroy, {R(g)});
    Call(F_DsGridWidth, {R(g)});
    EXPECT_EQ(Reported(kMissing), 1);
}

TEST_F(DsGrid, RegionsAndDisks) {
    // In the first case x runs from -2 to 5 and is clamped to 0..2, y from 1 to 5 and is clamped
    // to 1..2, which fills the two lower rows. For the disks, a corner lies about 1.414 from the
    // centre (1, 1): outside radius 1, inside radius 1.5.
    struct Case {
        const char* what;
        double a, b, c, d; // region corners, or centre and radius (d unused)
        bool disk;
        const char* after;
    } cases[] = {
        {"corners in either order, clamped", 5, 5, -2, 1, false, "0 0 0|1 1 1|1 1 1"},
        {"wholly outside", 4, 4, 9, 9, false, "0 0 0|0 0 0|0 0 0"},
        {"radius 1", 1, 1, 1, 0, true, "0 1 0|1 1 1|0 1 0"},
        {"radius 1.5", 1, 1, 1.5, 0, true, "1 1 1|1 1 1|1 1 1"},
        {"off-centre, boundary included", 0, 0, 1, 0, true, "1 1 0|1 0 0|0 0 0"},
        {"no finite centre", NAN, 0, 5, 0, true, "0 0 0|0 0 0|0 0 0"},
    };
    for (const Case& c : cases) {
        // A new grid of zeros per case, so marks left by one shape cannot pass for those of the
        // next.
        double g = NewGrid(3, 3);
        if (c.disk) Call(F_DsGridSetDisk, {R(g), R(c.a), R(c.b), R(c.c), R(1)});
        else Call(F_DsGridSetRegion, {R(g), R(c.a), R(c.b), R(c.c), R(c.d), R(1)});
        EXPECT_EQ(Show(g), c.after) << c.what;
        Call(F_DsGridDestroy, {R(g)});
    }
    double g = Numbered(3, 3);
    // The region covers (0, 0) and (1, 0), turning 0 and 10 into 100 and 110. The disk of radius
    // 0.5 reaches just its centre, turning 22 into -22.
    Call(F_DsGridAddRegion, {R(g), R(0), R(0), R(1), R(0), R(100)});
    Call(F_DsGridMultiplyDisk, {R(g), R(2), R(2), R(0.5), R(-1)});
    EXPECT_EQ(Show(g), "100 110 20|1 11 21|2 12 -22");
    // A radius of 0 still covers the centre cell, whose real 2 gives way to the text.
    Call(F_DsGridAddDisk, {R(g), R(0), R(2), R(0), S("t")});
    Call(F_DsGridMultiplyRegion, {R(g), R(0), R(1), R(0), R(1), R(3)});
    EXPECT_EQ(Show(g), "100 110 20|3 11 21|\"t\" 12 -22");
}

TEST_F(DsGrid, StatisticsAndSearches) {
    double g = Numbered(3, 3);
    // The text in the middle replaces 11, so the results below also show that texts are skipped.
    Call(F_DsGridSet, {R(g), R(1), R(1), S("x")});
    EXPECT_EQ(CallReal(F_DsGridGetSum, {R(g), R(0), R(0), R(2), R(2)}), 0 + 1 + 2 + 10 + 12 + 20 + 21 + 22);
    EXPECT_EQ(CallReal(F_DsGridGetMax, {R(g), R(0), R(0), R(1), R(2)}), 12);
    // The corners are given in reverse. The reals inside are 10, 12, 20, 21 and 22.
    EXPECT_EQ(CallReal(F_DsGridGetMin, {R(g), R(2), R(2), R(1), R(0)}), 10);
    // The divisor is the number of reals, not of cells: (10 + 12) / 2 = 11.
    EXPECT_EQ(CallReal(F_DsGridGetMean, {R(g), R(1), R(0), R(1), R(2)}), 11);
    // With no real in the region, maximum and minimum give these fixed limits, and the mean gives
    // 0 instead of dividing by zero.
    EXPECT_EQ(CallReal(F_DsGridGetMax, {R(g), R(1), R(1), R(1), R(1)}), -100000000);
    EXPECT_EQ(CallReal(F_DsGridGetMin, {R(g), R(1), R(1), R(1), R(1)}), 100000000);
    EXPECT_EQ(CallReal(F_DsGridGetMean, {R(g), R(1), R(1), R(1), R(1)}), 0);
    // The disk holds the text and its four neighbours 1, 10, 12 and 21, which sum to 44 and
    // average 11.
    EXPECT_EQ(CallReal(F_DsGridGetDiskSum, {R(g), R(1), R(1), R(1)}), 1 + 10 + 12 + 21);
    EXPECT_EQ(CallReal(F_DsGridGetDiskMax, {R(g), R(1), R(1), R(1)}), 21);
    EXPECT_EQ(CallReal(F_DsGridGetDiskMin, {R(g), R(1), R(1), R(1)}), 1);
    EXPECT_EQ(CallReal(F_DsGridGetDiskMean, {R(g), R(1), R(1), R(1)}), 11);

    // The first match in column order; a miss gives 0 like a match at 0.
    Call(F_DsGridSet, {R(g), R(2), R(0), R(12)});
    // Now both (1, 2) and (2, 0) hold 12. Column 1 is searched before column 2, so (1, 2) wins;
    // going row by row would find (2, 0) first.
    EXPECT_EQ(CallReal(F_DsGridValueX, {R(g), R(0), R(0), R(2), R(2), R(12)}), 1);
    EXPECT_EQ(CallReal(F_DsGridValueY, {R(g), R(0), R(0), R(2), R(2), R(12)}), 2);
    EXPECT_EQ(CallReal(F_DsGridValueX, {R(g), R(2), R(0), R(2), R(2), R(12)}), 2);
    EXPECT_EQ(CallReal(F_DsGridValueExists, {R(g), R(0), R(0), R(2), R(2), R(99)}), 0);
    EXPECT_EQ(CallReal(F_DsGridValueX, {R(g), R(0), R(0), R(2), R(2), R(99)}), 0);
    EXPECT_EQ(CallReal(F_DsGridValueExists, {R(g), R(0), R(0), R(2), R(2), S("x")}), 1);
    // The text at (1, 1) is about 1.414 away from (0, 0), outside the radius.
    EXPECT_EQ(CallReal(F_DsGridValueDiskExists, {R(g), R(0), R(0), R(1), S("x")}), 0);
    // A search value 1e-9 off still finds the 12 at (1, 2), so equality here has a tolerance.
    EXPECT_EQ(CallReal(F_DsGridValueDiskX, {R(g), R(2), R(2), R(1), R(12.000000001)}), 1);
    EXPECT_EQ(CallReal(F_DsGridValueDiskY, {R(g), R(2), R(2), R(1), R(21)}), 1);
}

// Source and destination are the same grid, so a cell may be overwritten before it is read.
// Shifting right and down, (2, 2) needs the 11 from (1, 1), which itself receives 0. Shifting left
// and up has the opposite hazard, so one fixed copying order without a buffer would fail one of
// the two cases.
TEST_F(DsGrid, GridRegionsOverlapWithoutSmearing) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2, xpos, ypos;
        const char* after;
    } cases[] = {
        {"shifted right and down", 0, 0, 1, 1, 1, 1, "0 10 20|1 0 10|2 1 11"},
        {"shifted left and up", 1, 1, 2, 2, 0, 0, "11 21 20|12 22 21|2 12 22"},
        {"negative ypos moves the source start", 0, 0, 2, 2, 0, -1, "1 11 21|2 12 22|2 12 22"},
        {"clipped at the far edge", 0, 0, 2, 2, 2, 2, "0 10 20|1 11 21|2 12 0"},
        {"onto itself", 0, 0, 2, 2, 0, 0, "0 10 20|1 11 21|2 12 22"},
    };
    for (const Case& c : cases) {
        double g = Numbered(3, 3);
        Call(F_DsGridSetGridRegion, {R(g), R(g), R(c.x1), R(c.y1), R(c.x2), R(c.y2), R(c.xpos), R(c.ypos)});
        EXPECT_EQ(Show(g), c.after) << c.what;
        Call(F_DsGridDestroy, {R(g)});
    }
    double dst = NewGrid(2, 2), src = Numbered(3, 3);
    // Adding to zeros gives 11 21|12 22; the multiplication then changes just (1, 1), 22 * 11 =
    // 242.
    Call(F_DsGridAddGridRegion, {R(dst), R(src), R(1), R(1), R(2), R(2), R(0), R(0)});
    Call(F_DsGridMultiplyGridRegion, {R(dst), R(src), R(1), R(1), R(1), R(1), R(1), R(1)});
    EXPECT_EQ(Show(dst), "11 21|12 242");
    Call(F_DsGridSetGridRegion, {R(dst), R(7), R(0), R(0), R(1), R(1), R(0), R(0)});
    EXPECT_EQ(Reported(kMissing), 1);
}

TEST_F(DsGrid, SortMovesWholeRows) {
    // Column 0 is the sort key and column 1 labels the rows, so a key that moved without its row
    // would show.
    double g = NewGrid(2, 3);
    Call(F_DsGridSet, {R(g), R(0), R(0), R(2)});
    Call(F_DsGridSet, {R(g), R(0), R(1), S("s")});
    Call(F_DsGridSet, {R(g), R(0), R(2), R(1)});
    for (int y = 0; y < 3; ++y) Call(F_DsGridSet, {R(g), R(1), R(y), S("row" + std::to_string(y))});
    // Ascending puts the text before the reals here, the reverse of the list sort.
    Call(F_DsGridSort, {R(g), R(0), R(1)});
    EXPECT_EQ(Show(g), "\"s\" \"row1\"|1 \"row2\"|2 \"row0\"");
    Call(F_DsGridSort, {R(g), R(0), R(0)});
    EXPECT_EQ(Show(g), "2 \"row0\"|1 \"row2\"|\"s\" \"row1\"");
    // Not three reals, or a column past the grid: nothing.
    Call(F_DsGridSort, {R(g), R(0), S("1")});
    Call(F_DsGridSort, {R(g), R(2), R(1)});
    Call(F_DsGridSort, {R(g), R(-1), R(1)});
    EXPECT_EQ(Show(g), "2 \"row0\"|1 \"row2\"|\"s\" \"row1\"");
    // The handle and column are cut toward zero: this sorts by column 1.
    Call(F_DsGridSort, {R(g + 0.9), R(1.9), R(1)});
    // Rounding would have turned 0.9 into handle 1 and 1.9 into column 2, which is past the grid.
    EXPECT_EQ(Show(g), "2 \"row0\"|\"s\" \"row1\"|1 \"row2\"");

    // A large column of ties and texts without bytes stays in bounds.
    double big = NewGrid(1, 2000);
    // Two rows in three hold 0 or 1 and the rest hold texts. Of the 1000 odd rows 333 are
    // multiples of 3, so 667 ones must survive the sort.
    for (int y = 0; y < 2000; ++y) Call(F_DsGridSet, {R(big), R(0), R(y), y % 3 ? R(y % 2) : S("")});
    Call(F_DsGridSort, {R(big), R(0), R(1)});
    EXPECT_EQ(CallReal(F_DsGridGetSum, {R(big), R(0), R(0), R(0), R(1999)}), 667);
    EXPECT_EQ(Reported(kMissing), 0);
}

TEST_F(DsGrid, ResizeAndCopy) {
    double g = Numbered(3, 3);
    // Shrinking discards what falls outside: growing back gives 0 at (2, 0), not the old 20.
    Call(F_DsGridResize, {R(g), R(2), R(1)});
    Call(F_DsGridResize, {R(g), R(3), R(2)});
    EXPECT_EQ(Show(g), "0 10 0|0 0 0");
    double copy = NewGrid(1, 1);
    // The destination takes over the size too, from 1 by 1 to 3 by 2. Copying a grid onto itself
    // must not empty it first.
    Call(F_DsGridCopy, {R(copy), R(g)});
    Call(F_DsGridCopy, {R(copy), R(copy)});
    EXPECT_EQ(Show(copy), Show(g));
    // A dimension that is 0 or less before rounding is a fatal error.
    Call(F_DsGridResize, {R(g), R(0), R(4)});
    EXPECT_EQ(Reported("Error: Can not resize a grid with a dimension of 0"), 1);
    // Clears the abort flag so that the refused resize does not carry over into the calls below.
    g_ErrorAbort = 0;
    EXPECT_EQ(CallReal(F_DsGridWidth, {R(g)}), 3);
    // 0.3 passes the check because it is above 0, then rounds to a width of 0.
    Call(F_DsGridResize, {R(g), R(0.3), R(4)});
    EXPECT_EQ(CallReal(F_DsGridWidth, {R(g)}), 0);
    EXPECT_EQ(CallReal(F_DsGridHeight, {R(g)}), 4);
    // Handles 0 and 1 are in use, so this grid gets 2. Its negative width becomes 0.
    EXPECT_EQ(DsGrid_Create(-2, 3), 2);
    EXPECT_EQ(Grid(2)->width, 0);
}

TEST_F(DsGrid, ShuffleKeepsTheCellsAndRepeatsUnderASeed) {
    auto shuffled = [&](uint32_t seed) {
        double g = Numbered(4, 4);
        // Seeded after the grid is filled and right before the shuffle, so both runs draw the same
        // numbers.
        Random_SetSeed(seed);
        Call(F_DsGridShuffle, {R(g)});
        std::string s = Show(g);
        Call(F_DsGridDestroy, {R(g)});
        return s;
    };
    std::string a = shuffled(7);
    EXPECT_EQ(a, shuffled(7));
    EXPECT_NE(a, Show(Numbered(4, 4)));
    double g = NewGrid(4, 4);
    Call(F_DsGridShuffle, {R(g)});
    EXPECT_EQ(CallReal(F_DsGridGetSum, {R(g), R(0), R(0), R(3), R(3)}), 0);
}

TEST_F(DsGrid, TextRoundTripAndDamagedTexts) {
    double g = NewGrid(2, 1);
    Call(F_DsGridSet, {R(g), R(1), R(0), S("ab")});
    std::string text = CallText(F_DsGridWrite, {R(g)});
    // The groups are the leading number, width 2, height 1, a real cell (kind and eight bytes),
    // then a text cell (kind, length 2 and its bytes). Integers have their low byte first.
    EXPECT_EQ(text, "59020000" "02000000" "01000000" "000000000000000000000000" "01000000" "02000000" "6162");
    double back = Numbered(3, 3);
    Call(F_DsGridRead, {R(back), S(text)});
    // The old 3 by 3 size goes along with the old cells.
    EXPECT_EQ(Show(back), "0 \"ab\"");
    EXPECT_EQ(CallText(F_DsGridWrite, {R(back)}), text);

    // Besides cut texts there are negative dimensions, two dimensions whose product overflows 32
    // bits, and a huge width with no rows, which a check of the cell count alone would let
    // through.
    const std::string damaged[] = {
        "", "59", "59020000", "5902000002000000", "590200000200000001", text.substr(0, text.size() - 2),
        "59020000FFFFFFFF01000000", "5902000002000000FFFFFFFF", "59020000FFFFFF7FFFFFFF7F",
        "59020000FFFFFF7F00000000", "6500000000000000",
    };
    for (const std::string& t : damaged) {
        Call(F_DsGridRead, {R(g), S(t)});
        // The same grid faces each text in turn, so even a partial read would show up in what it
        // writes.
        EXPECT_EQ(CallText(F_DsGridWrite, {R(g)}), text) << t;
    }
    // A grid of no rows reads back as such.
    double empty = NewGrid(3, 0);
    // With no cells to store, the width 3 survives in the dimensions alone.
    std::string et = CallText(F_DsGridWrite, {R(empty)});
    Call(F_DsGridRead, {R(g), S(et)});
    EXPECT_EQ(CallReal(F_DsGridWidth, {R(g)}), 3);
    EXPECT_EQ(CallReal(F_DsGridHeight, {R(g)}), 0);
    EXPECT_EQ(Reported(kMissing), 0);
}

} // namespace
