/*
 * Stores a two-dimensional grid of engine values as an array of columns, each owning its own block
 * of cells, and edits, searches, sorts and serialises it. Region and disk calls first turn their
 * coordinates into a clamped box, then walk it with one shared visitor that writes, sums or
 * searches. Writes go through DS_ApplyValueOp, which releases or joins the texts a cell holds.
 * Resize, Copy and ReadFromString replace storage, and they rely on width and on each column's row
 * count matching what is allocated, so cells are released before those numbers change.
 */
#include "support/Support_DS_Grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Stream.h"

namespace {

// Stat's running max and min begin at these, so they are also its answers when no real cell was
// visited.
constexpr double kStatMaxStart = -100000000.0;
constexpr double kStatMinStart = 100000000.0;
// A grid text of no rows carries no cells to bound its width by.
constexpr int32_t kMaxEmptyColumns = 1 << 20;

// Inclusive cell ranges; empty when a start passes its end.
struct Box {
    // 64-bit, so that shifting a box by a target offset does not overflow at the 32-bit limits.
    int64_t x0, x1, y0, y1;
};

// The corners may come in either order. With width 4, x from 6 to 2 gives columns 2..3, while 5 to
// 8 gives 5..3, which is empty and makes VisitBox do nothing.
Box RegionBox(const CDS_Grid& g, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return {std::max<int64_t>(std::min(x1, x2), 0), std::min<int64_t>(std::max(x1, x2), g.width - 1),
            std::max<int64_t>(std::min(y1, y2), 0), std::min<int64_t>(std::max(y1, y2), g.height - 1)};
}

// A disk's bounding box, clamped in double before it becomes integral.
bool DiskBox(const CDS_Grid& g, double xm, double ym, double r, Box* box) {
    // NaN would slip through the min and max below, and converting it to an integer is undefined,
    // so a disk with a non-finite number visits nothing.
    if (!std::isfinite(xm) || !std::isfinite(ym) || !std::isfinite(r)) return false;
    // The limits lie just outside the grid on both sides, so a far-off disk still yields an empty
    // range. With width 10, a centre at 1e300 clamps to 11, and the range 11..9 holds no column.
    auto clampTo = [](double v, int64_t hi) {
        return static_cast<int64_t>(std::min(std::max(v, -1.0), static_cast<double>(hi) + 1.0));
    };
    *box = {std::max<int64_t>(clampTo(std::floor(xm - r), g.width), 0),
            std::min<int64_t>(clampTo(std::ceil(xm + r), g.width), g.width - 1),
            std::max<int64_t>(clampTo(std::floor(ym - r), g.height), 0),
            std::min<int64_t>(clampTo(std::ceil(ym + r), g.height), g.height - 1)};
    return true;
}

// Visits cells column by column, x then y ascending; visit returns true to stop.
template <typename Visit>
void VisitBox(const CDS_Grid& g, const Box& b, Visit visit) {
    // An empty grid passes 0..-1 here, so the column array is not touched then.
    for (int64_t x = b.x0; x <= b.x1; ++x) {
        Value* cells = g.columns[x].cells;
        for (int64_t y = b.y0; y <= b.y1; ++y) {
            if (visit(x, y, cells[y])) return;
        }
    }
}

template <typename Visit>
void VisitDisk(const CDS_Grid& g, double xm, double ym, double r, Visit visit) {
    Box b;
    if (!DiskBox(g, xm, ym, r, &b)) return;
    // A cell counts when its integer coordinates lie within r of the centre, the edge included.
    // With xm 2.5, r 1 and dy 0 the box spans columns 1 to 4, but only 2 and 3 pass, since 0.25 <=
    // 1 and 2.25 > 1.
    double rr = r * r;
    VisitBox(g, b, [&](int64_t x, int64_t y, Value& cell) {
        double dx = static_cast<double>(x) - xm;
        double dy = static_cast<double>(y) - ym;
        return rr >= dx * dx + dy * dy ? visit(x, y, cell) : false;
    });
}

// Only cells that are plain reals count.
template <typename Walk>
double Stat(int32_t stat, Walk walk) {
    double sum = 0, max = kStatMaxStart, min = kStatMinStart;
    int64_t n = 0;
    walk([&](int64_t, int64_t, const Value& v) {
        if (v.kind == VALUE_REAL) {
            sum += v.real;
            if (v.real > max) max = v.real;
            if (v.real < min) min = v.real;
            ++n;
        }
        return false;
    });
    // The mean divides by the number of reals, not of cells: 2, "a" and 4 give 6 / 2 = 3. With no
    // reals it is 0 rather than a division by zero.
    switch (stat) {
    case DS_STAT_SUM: return sum;
    case DS_STAT_MAX: return max;
    case DS_STAT_MIN: return min;
    default: return n > 0 ? sum / static_cast<double>(n) : 0;
    }
}

template <typename Walk>
double Find(int32_t find, const Value* value, Walk walk) {
    bool found = false;
    int64_t fx = 0, fy = 0;
    // Stops at the first match in walk order, so the lowest x wins and then the lowest y.
    walk([&](int64_t x, int64_t y, const Value& v) {
        if (DS_CompareValues(&v, value) != 0) return false;
        found = true;
        fx = x;
        fy = y;
        return true;
    });
    // A miss gives 0 for both coordinates, the same as a hit in cell 0,0; DS_FIND_EXISTS tells the
    // two apart.
    switch (find) {
    case DS_FIND_EXISTS: return found ? 1 : 0;
    case DS_FIND_X: return static_cast<double>(fx);
    default: return static_cast<double>(fy);
    }
}

void JoinTexts(Value* cell, const Value* value) {
    size_t a = cell->ref ? std::strlen(cell->Str()) : 0;
    size_t b = value->ref ? std::strlen(value->Str()) : 0;
    if (a + b == 0) return;
    // The extra byte is the terminator. It is not written below, so the block has to come zeroed.
    char* joined = static_cast<char*>(MEM_ALLOC(a + b + 1, true));
    if (a > 0) std::memcpy(joined, cell->Str(), a);
    if (b > 0) std::memcpy(joined + a, value->Str(), b);
    // Freed after both copies, as the old text is the source of the first one.
    MEM_FREE(cell->ref);
    cell->ref = joined;
}

// The sort's order of two cells: reals exactly, texts before reals, texts
// by their bytes; a text without bytes orders first either way round.
int32_t SortCompare(const Value& a, const Value& b) {
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) return a.real == b.real ? 0 : (a.real < b.real ? -1 : 1);
    if (a.kind != VALUE_STRING || b.kind != VALUE_STRING) return a.kind != VALUE_REAL ? -1 : 1;
    if (a.ref == nullptr || b.ref == nullptr) return -1;
    int c = std::strcmp(a.Str(), b.Str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An unstable quicksort that stays inside its range whatever the comparison
// answers (the cell order above is not consistent for texts without bytes).
template <typename Less>
void QuickSort(int32_t* rows, int64_t lo, int64_t hi, Less less) {
    while (lo < hi) {
        // The middle row is the pivot, which keeps already sorted input from degrading to
        // quadratic time. It waits at hi while the rows before it are split.
        std::swap(rows[lo + (hi - lo) / 2], rows[hi]);
        int32_t pivot = rows[hi];
        int64_t store = lo;
        // Rows lo..store-1 are those found less than the pivot; the swap after the loop puts the
        // pivot at store, its final place, so neither side includes it again.
        for (int64_t i = lo; i < hi; ++i) {
            if (less(rows[i], pivot)) std::swap(rows[i], rows[store++]);
        }
        std::swap(rows[store], rows[hi]);
        // The smaller side recursively, the larger in the loop: the depth stays logarithmic.
        if (store - lo < hi - store) {
            QuickSort(rows, lo, store - 1, less);
            lo = store + 1;
        } else {
            QuickSort(rows, store + 1, hi, less);
            hi = store - 1;
        }
    }
}

void SetColumnRows(DSGridColumn* column, int32_t rows) {
    // Dropped cells release their texts first and are reset, so none is left holding a freed
    // pointer. The block itself is not shrunk.
    for (int32_t y = rows; y < column->rows; ++y) {
        Value_Free(&column->cells[y]);
        column->cells[y] = Value{};
    }
    if (rows > column->rows) {
        // The new cells are set to an empty Value at once, because later writes call Value_Free on
        // whatever a cell holds.
        MEM_SETLENGTH(&column->cells, sizeof(Value) * static_cast<size_t>(rows));
        for (int32_t y = column->rows; y < rows; ++y) column->cells[y] = Value{};
    }
    column->rows = rows;
}

} // namespace

void DS_ApplyValueOp(int32_t op, Value* cell, const Value* value) {
    if (cell == value) {
        // A cell applied to itself works on a copy of its old value.
        Value copy{};
        Value_Copy(&copy, value);
        DS_ApplyValueOp(op, cell, &copy);
        Value_Free(&copy);
        return;
    }
    // Mixed kinds make both flags false. Adding then replaces the cell with the value, while
    // multiplying leaves the cell as it was.
    bool reals = cell->kind == VALUE_REAL && value->kind == VALUE_REAL;
    bool texts = cell->kind == VALUE_STRING && value->kind == VALUE_STRING;
    switch (op) {
    case DS_OP_ADD:
        if (reals) {
            cell->real += value->real;
            return;
        }
        if (texts) {
            JoinTexts(cell, value);
            return;
        }
        break;
    case DS_OP_MULTIPLY:
        if (reals) cell->real *= value->real;
        return;
    case DS_OP_SET: break;
    default: return;
    }
    // The copy is made before the cell is released, and the cell then takes over the copy's text,
    // so the copy must not be freed here.
    Value copy{};
    Value_Copy(&copy, value);
    Value_Free(cell);
    *cell = copy;
}

// Resize reads width and columns, so both must already describe an empty grid at this point.
CDS_Grid::CDS_Grid(int32_t w, int32_t h) { Resize(w, h); }

CDS_Grid::~CDS_Grid() {
    FreeColumns(0);
    MEM_FREE(columns);
}

// Releases columns from..width-1 but leaves width and the column array alone; the caller must
// update or free those afterwards.
void CDS_Grid::FreeColumns(int32_t from) {
    for (int32_t x = std::max(from, 0); x < width; ++x) {
        SetColumnRows(&columns[x], 0);
        MEM_FREE(columns[x].cells);
        columns[x] = DSGridColumn{0, nullptr};
    }
}

void CDS_Grid::Clear(const Value* value) {
    Value copy{};
    Value_Copy(&copy, value); // the value may be one of the cells
    VisitBox(*this, {0, width - 1, 0, height - 1}, [&](int64_t, int64_t, Value& cell) {
        DS_ApplyValueOp(DS_OP_SET, &cell, &copy);
        return false;
    });
    Value_Free(&copy);
}

void CDS_Grid::ApplyCell(int32_t handle, int32_t op, int64_t x, int64_t y, const Value* value) {
    // A write outside the grid is reported and dropped; the grid does not grow.
    if (!Inside(x, y)) {
        OutputConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle,
                              static_cast<int>(x), static_cast<int>(y), width, height);
        return;
    }
    DS_ApplyValueOp(op, Cell(x, y), value);
}

// Gives null after reporting when the position is outside, so callers must check the result before
// using it.
const Value* CDS_Grid::GetCell(int32_t handle, int64_t x, int64_t y) const {
    if (!Inside(x, y)) {
        OutputConsole->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", handle,
                              static_cast<int>(x), static_cast<int>(y), width, height);
        return nullptr;
    }
    return Cell(x, y);
}

void CDS_Grid::ApplyRegion(int32_t op, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Value* value) {
    // The value may be a cell inside the region. Without the copy, adding a cell of 3 would turn
    // it into 6 midway, and the cells visited later would gain 6 instead of 3.
    Value copy{};
    Value_Copy(&copy, value);
    VisitBox(*this, RegionBox(*this, x1, y1, x2, y2), [&](int64_t, int64_t, Value& cell) {
        DS_ApplyValueOp(op, &cell, &copy);
        return false;
    });
    Value_Free(&copy);
}

void CDS_Grid::ApplyDisk(int32_t op, double xm, double ym, double r, const Value* value) {
    // Copied for the same reason as in ApplyRegion: the disk may cover the cell that supplies the
    // value.
    Value copy{};
    Value_Copy(&copy, value);
    VisitDisk(*this, xm, ym, r, [&](int64_t, int64_t, Value& cell) {
        DS_ApplyValueOp(op, &cell, &copy);
        return false;
    });
    Value_Free(&copy);
}

void CDS_Grid::ApplyGridRegion(int32_t op, const CDS_Grid* source, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                               int64_t xpos, int64_t ypos) {
    if (source == nullptr) return;
    // Clamped to the source before placing, so the first source cell that exists lands on xpos,
    // ypos even when the region began at a negative coordinate.
    Box b = RegionBox(*source, x1, y1, x2, y2);
    // A negative target skips source cells instead: region 0..4 placed at -2 becomes 2..4 placed
    // at 0.
    if (xpos < 0) {
        b.x0 -= xpos;
        xpos = 0;
    }
    if (ypos < 0) {
        b.y0 -= ypos;
        ypos = 0;
    }
    // Cuts the far side to the target's size. With target width 5, region 2..6 placed at 3 would
    // end at column 7, so x1 becomes 4 - 3 + 2 = 3, and columns 2 and 3 land on 3 and 4.
    if (b.x1 - b.x0 + xpos > width - 1) b.x1 = width - 1 - xpos + b.x0;
    if (b.y1 - b.y0 + ypos > height - 1) b.y1 = height - 1 - ypos + b.y0;
    if (b.x0 > b.x1 || b.y0 > b.y1) return;
    // Walking away from the target keeps an overlapping copy within one grid
    // from reading cells it has already written.
    int64_t dx = b.x0 < xpos ? -1 : 1;
    int64_t dy = b.y0 < ypos ? -1 : 1;
    int64_t columnCount = b.x1 - b.x0 + 1, rowCount = b.y1 - b.y0 + 1;
    for (int64_t i = 0; i < columnCount; ++i) {
        int64_t x = dx > 0 ? b.x0 + i : b.x1 - i;
        for (int64_t j = 0; j < rowCount; ++j) {
            int64_t y = dy > 0 ? b.y0 + j : b.y1 - j;
            const Value* from = source->Cell(x, y);
            Value* to = Cell(x - b.x0 + xpos, y - b.y0 + ypos);
            if (from != nullptr && to != nullptr) DS_ApplyValueOp(op, to, from);
        }
    }
}

double CDS_Grid::RegionStat(int32_t stat, int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    Box b = RegionBox(*this, x1, y1, x2, y2);
    return Stat(stat, [&](auto visit) { VisitBox(*this, b, visit); });
}

double CDS_Grid::DiskStat(int32_t stat, double xm, double ym, double r) const {
    return Stat(stat, [&](auto visit) { VisitDisk(*this, xm, ym, r, visit); });
}

double CDS_Grid::RegionFind(int32_t find, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Value* value) const {
    Box b = RegionBox(*this, x1, y1, x2, y2);
    return Find(find, value, [&](auto visit) { VisitBox(*this, b, visit); });
}

double CDS_Grid::DiskFind(int32_t find, double xm, double ym, double r, const Value* value) const {
    return Find(find, value, [&](auto visit) { VisitDisk(*this, xm, ym, r, visit); });
}

void CDS_Grid::Shuffle() {
    // Eight swaps for each cell, so a 3 by 2 grid gets 48. The cast comes first so the product is
    // computed in 64 bits. With either side 0 there are no rounds, and Random_Int is not asked for
    // a number below 0.
    int64_t rounds = static_cast<int64_t>(width) * height * 8;
    for (int64_t i = 0; i < rounds; ++i) {
        // Separate statements fix the order of the four draws, so the same random sequence gives
        // the same shuffle.
        int32_t xa = Random_Int(width);
        int32_t xb = Random_Int(width);
        int32_t ya = Random_Int(height);
        int32_t yb = Random_Int(height);
        std::swap(columns[xa].cells[ya], columns[xb].cells[yb]);
    }
}

void CDS_Grid::Sort(int64_t column, int32_t direction) {
    if (column < 0 || column >= width || height < 2) return;
    const Value* keys = columns[column].cells;
    auto* order = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * static_cast<size_t>(height), false));
    // Only row numbers are sorted, and order[y] ends up as the old row that moves to y. Keys 5, 1,
    // 3 ascending give 1, 2, 0. The keys stay in place until sorting is over.
    for (int32_t y = 0; y < height; ++y) order[y] = y;
    QuickSort(order, 0, height - 1,
              [&](int32_t a, int32_t b) { return SortCompare(keys[a], keys[b]) * direction < 0; });
    // Cells move whole, without copying what they hold.
    auto* moved = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * static_cast<size_t>(height), false));
    // The same order is applied to each column, so rows stay together.
    for (int32_t x = 0; x < width; ++x) {
        Value* cells = columns[x].cells;
        for (int32_t y = 0; y < height; ++y) moved[y] = cells[order[y]];
        // A raw copy is right because each old cell appears once in order: ownership of the texts
        // moves, and freeing moved releases only the array.
        std::memcpy(static_cast<void*>(cells), moved, sizeof(Value) * static_cast<size_t>(height));
    }
    MEM_FREE(moved);
    MEM_FREE(order);
}

void CDS_Grid::Resize(int32_t newWidth, int32_t newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    // Must run before the array is shortened and while width still holds the old count, or the cut
    // columns' cells would be lost.
    FreeColumns(newWidth);
    MEM_SETLENGTH(&columns, sizeof(DSGridColumn) * static_cast<size_t>(std::max(newWidth, 1)));
    // SetColumnRows reads a column's row count and block, so new columns need them zeroed first.
    for (int32_t x = width; x < newWidth; ++x) columns[x] = DSGridColumn{0, nullptr};
    for (int32_t x = 0; x < newWidth; ++x) SetColumnRows(&columns[x], newHeight);
    width = newWidth;
    height = newHeight;
    columnCapacity = newWidth;
}

void CDS_Grid::Copy(const CDS_Grid* source) {
    // Copying a grid onto itself has to stop here, since the next step releases the cells that
    // would be read.
    if (source == nullptr || source == this) return;
    FreeColumns(0);
    // Makes Resize treat all columns as new, now that their cells are gone.
    width = 0;
    Resize(source->width, source->height);
    VisitBox(*this, {0, width - 1, 0, height - 1}, [&](int64_t x, int64_t y, Value& cell) {
        Value_Copy(&cell, source->Cell(x, y));
        return false;
    });
}

char* CDS_Grid::WriteToString() const {
    CStream stream(0);
    // The order written here (magic, width, height, then cells column by column) is the order
    // ReadFromString expects; change both together.
    stream.WriteInt(DS_GRID_MAGIC);
    stream.WriteInt(width);
    stream.WriteInt(height);
    VisitBox(*this, {0, width - 1, 0, height - 1}, [&](int64_t, int64_t, Value& cell) {
        Value_WriteToStream(&stream, &cell);
        return false;
    });
    return DS_FinishText(&stream);
}

bool CDS_Grid::ReadFromString(const char* text) {
    CStream stream(0);
    stream.FromHexString(text);
    int32_t magic = 0, w = 0, h = 0;
    // The sizes are checked against the remaining bytes before anything is allocated: a claimed
    // 100 by 100 grid needs at least 40000 bytes left. With h 0 the product is 0 for any width,
    // hence the separate limit.
    bool ok = DS_ReadHeaderInt(&stream, &magic) && magic == DS_GRID_MAGIC && DS_ReadHeaderInt(&stream, &w) &&
              DS_ReadHeaderInt(&stream, &h) && w >= 0 && h >= 0 &&
              // Every cell takes at least its 4-byte kind word.
              static_cast<int64_t>(w) * h <= stream.Remaining() / 4 && (h > 0 || w <= kMaxEmptyColumns);
    DSGridColumn* read = nullptr;
    if (ok) {
        // Columns are built aside so that a bad text leaves the grid as it was. The block must
        // start zeroed, because the clean-up below also walks columns that were not reached.
        read = static_cast<DSGridColumn*>(MEM_ALLOC(sizeof(DSGridColumn) * static_cast<size_t>(std::max(w, 1)), true));
        for (int32_t x = 0; x < w && ok; ++x) {
            ok = DS_ReadValueBlock(&stream, h, &read[x].cells);
            read[x].rows = ok ? h : 0;
        }
    }
    stream.Free();
    if (!ok) {
        for (int32_t x = 0; read != nullptr && x < w; ++x) DS_FreeValueBlock(read[x].cells, read[x].rows);
        MEM_FREE(read);
        return false;
    }
    // Nothing can fail from here on, so the old cells are released and the grid takes ownership of
    // the new array.
    FreeColumns(0);
    MEM_FREE(columns);
    columns = read;
    width = columnCapacity = w;
    height = h;
    return true;
}
