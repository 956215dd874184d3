// CDS_Grid: a two-dimensional array of values, stored column by column, with
// operations over single cells, rectangles, disks and rectangles of another
// grid.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

// The operations that set, add to or multiply cells.
enum DSValueOp : int32_t {
    DS_OP_SET = 1,
    DS_OP_ADD = 2,
    DS_OP_MULTIPLY = 3,
};

// Applies op with value to cell: set copies; add sums two reals, joins two
// texts and otherwise sets; multiply acts on two reals only.
void DS_ApplyValueOp(int32_t op, Value* cell, const Value* value);

struct DSGridColumn {
    int32_t rows;
    Value* cells; // memory-manager block of rows values
};

// Region statistics.
enum DSGridStat : int32_t {
    DS_STAT_SUM,
    DS_STAT_MAX,
    DS_STAT_MIN,
    DS_STAT_MEAN,
};

// Which answer of a value search.
enum DSGridFind : int32_t {
    DS_FIND_EXISTS,
    DS_FIND_X,
    DS_FIND_Y,
};

class CDS_Grid {
public:
    // A negative width or height makes that dimension empty.
    CDS_Grid(int32_t width, int32_t height);
    virtual ~CDS_Grid();

    bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    Value* Cell(int64_t x, int64_t y) const { return Inside(x, y) ? &columns[x].cells[y] : nullptr; }

    void Clear(const Value* value);
    // One cell; outside the grid a line goes to the error console and nothing
    // changes. handle names the grid in that line.
    void ApplyCell(int32_t handle, int32_t op, int64_t x, int64_t y, const Value* value);
    // The cell, or null (with the line on the error console) outside.
    const Value* GetCell(int32_t handle, int64_t x, int64_t y) const;

    void ApplyRegion(int32_t op, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Value* value);
    void ApplyDisk(int32_t op, double xm, double ym, double r, const Value* value);
    void ApplyGridRegion(int32_t op, const CDS_Grid* source, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                         int64_t xpos, int64_t ypos);

    double RegionStat(int32_t stat, int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
    double DiskStat(int32_t stat, double xm, double ym, double r) const;
    double RegionFind(int32_t find, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Value* value) const;
    double DiskFind(int32_t find, double xm, double ym, double r, const Value* value) const;

    void Shuffle();
    // Rows reordered by their cells in column; direction +1 ascending, -1
    // descending. A column outside the grid does nothing.
    void Sort(int64_t column, int32_t direction);
    void Resize(int32_t newWidth, int32_t newHeight);
    void Copy(const CDS_Grid* source);

    // The hex form of 601, width, height and the cells column by column.
    char* WriteToString() const;
    bool ReadFromString(const char* text);

    int32_t width = 0;
    int32_t height = 0;
    int32_t columnCapacity = 0;
    DSGridColumn* columns = nullptr;

private:
    void FreeColumns(int32_t from);
};

constexpr int32_t DS_GRID_MAGIC = 601;
