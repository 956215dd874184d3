// Motion-planning grids: a room area cut into cells that are free (0) or
// forbidden (-1), and the shortest cell path between two points found
// breadth first. A grid's id is its slot in the grid table.
#pragma once

#include <cstdint>

struct Instance;

constexpr int32_t GRID_FREE = 0;
constexpr int32_t GRID_FORBIDDEN = -1;
constexpr int32_t GRID_FIRST_QUEUE = 4096;

class CGrid {
public:
    CGrid(int32_t left, int32_t top, int32_t h, int32_t v, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    bool Inside(int32_t i, int32_t j) const { return i >= 0 && i < h && j >= 0 && j < v; }
    int32_t& Cell(int32_t i, int32_t j) { return cells[j + i * v]; }

    int32_t left, top;
    int32_t cellWidth, cellHeight;
    int32_t h, v;
    int32_t* cells = nullptr; // column i, row j at j + i * v
    int32_t cellCount = 0;
};

// -1, creating nothing, for a count or a cell size of 0 or below, or more
// cells than an index can reach.
int32_t Grid_Create(int32_t left, int32_t top, int32_t h, int32_t v, int32_t cellWidth, int32_t cellHeight);
void Grid_Destroy(int32_t id);
// The grid, or null for an id outside the table or an empty slot.
CGrid* Grid_Get(int32_t id);
void Grid_ClearAll(int32_t id);
void Grid_ClearCell(int32_t id, int32_t i, int32_t j);
void Grid_ClearRectangle(int32_t id, double x1, double y1, double x2, double y2);
void Grid_AddCell(int32_t id, int32_t i, int32_t j);
void Grid_AddRectangle(int32_t id, double x1, double y1, double x2, double y2);
void Grid_AddInstance(int32_t id, Instance* inst, bool precise);
bool Grid_Path(int32_t id, int32_t path, double xstart, double ystart, double xgoal, double ygoal, bool diagonal);
// Fills a rectangle with one colour on all four corners; null until the
// drawing module installs it.
using GridRectangleDrawer = void (*)(float x1, float y1, float x2, float y2, int32_t colour);
extern GridRectangleDrawer g_GridRectangleDrawer;
void Grid_Draw(int32_t id);
// Every grid deleted and the table and the search queue freed.
void Grid_DestroyAll();
