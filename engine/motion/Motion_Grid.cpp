/*
 * Keeps a table of cell grids, marks their cells free or forbidden, and turns a breadth-first
 * search over them into a path. Grid_Path numbers cells outward from the start in the grid's own
 * cell array, BuildPath follows the numbers back down from the goal, and the numbers are then
 * wiped. Between calls these functions leave a cell at GRID_FREE or GRID_FORBIDDEN, which the next
 * search relies on. The table and the one search queue are shared file-wide, so a search must end
 * before another begins.
 */
#include "motion/Motion_Grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "base/MemoryManager.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "path/CPath.h"
#include "path/Path_Main.h"

GridRectangleDrawer g_GridRectangleDrawer = nullptr;

namespace {
constexpr int32_t kForbiddenColour = 255;
constexpr int32_t kFreeColour = 32768;

// Owns the grids. A null entry is a destroyed grid's slot, which Grid_Create fills again.
std::vector<CGrid*> s_grids;

// The breadth-first queue of cell indices, shared by every grid.
struct CellQueue {
    int32_t* items = nullptr;
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t count = 0;

    void Clear() { head = count = 0; }
    // Growing first when full also covers capacity 0, where the modulo would divide by zero.
    void Push(int32_t cell) {
        if (count == capacity) Grow();
        items[(head + count) % capacity] = cell;
        ++count;
    }
    // Needs count above 0, which Search tests before each call.
    int32_t Pop() {
        int32_t cell = items[head];
        head = (head + 1) % capacity;
        --count;
        return cell;
    }
    // Copies the ring out in queue order, so the oldest item lands at 0 and head can be reset.
    // With capacity 4096, head 100 and a full queue, old slots 100 to 4095 become 0 to 3995 and
    // old slots 0 to 99 follow them. The copy wraps by the old capacity, so capacity may change
    // only after it.
    void Grow() {
        int32_t size = capacity == 0 ? GRID_FIRST_QUEUE : capacity * 2;
        auto* grown = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(size), false));
        for (int32_t n = 0; n < count; ++n) grown[n] = items[(head + n) % capacity];
        if (items != nullptr) MEM_FREE(items);
        items = grown;
        capacity = size;
        head = 0;
    }
    void Free() {
        if (items != nullptr) MEM_FREE(items);
        *this = CellQueue{};
    }
};
CellQueue s_queue;

// Cell column (or row) of a coordinate; the division truncates toward zero.
int32_t CellOf(double coordinate, int32_t origin, int32_t size) {
    // Limited to the int range before the cast, which is undefined for a double beyond it; NaN
    // fails the first test and gives INT_MIN. With origin 0 and size 32, 70 gives 2, -40 gives -1
    // and -10 gives 0.
    double c = std::trunc((coordinate - origin) / size);
    if (!(c > INT_MIN)) return INT_MIN;
    if (c >= INT_MAX) return INT_MAX;
    return static_cast<int32_t>(c);
}

// Sets every cell of the rectangle's columns and rows to value.
void FillRectangle(int32_t id, double x1, double y1, double x2, double y2, int32_t value) {
    CGrid* g = Grid_Get(id);
    if (g == nullptr) return;
    // The corners may come in either order. A rectangle beyond the right edge leaves i1 above i2,
    // so the loop writes nothing.
    int32_t i1 = std::max(0, CellOf(std::min(x1, x2), g->left, g->cellWidth));
    int32_t i2 = std::min(g->h - 1, CellOf(std::max(x1, x2), g->left, g->cellWidth));
    int32_t j1 = std::max(0, CellOf(std::min(y1, y2), g->top, g->cellHeight));
    int32_t j2 = std::min(g->v - 1, CellOf(std::max(y1, y2), g->top, g->cellHeight));
    for (int32_t i = i1; i <= i2; ++i)
        for (int32_t j = j1; j <= j2; ++j) g->Cell(i, j) = value;
}

void SetCell(int32_t id, int32_t i, int32_t j, int32_t value) {
    CGrid* g = Grid_Get(id);
    if (g != nullptr && g->Inside(i, j)) g->Cell(i, j) = value;
}

// The right and bottom edges lie outside: 10 columns of 32 from left 0 accept 319 (column 9) but
// not 320. Grid_Path can therefore index cells without clamping.
bool InGrid(const CGrid* g, double x, double y) {
    return g->left <= x && x < g->left + double(g->cellWidth) * g->h && g->top <= y &&
           y < g->top + double(g->cellHeight) * g->v;
}

// Neighbour offsets: left, right, up, down, then down-left, up-left,
// down-right, up-right (the search's order).
constexpr int32_t kDi[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
constexpr int32_t kDj[8] = {0, 0, -1, 1, 1, -1, 1, -1};
// The orthogonal pair each diagonal needs free: (down, left), (up, left), (down, right), (up, right).
constexpr int32_t kNeedA[8] = {0, 0, 0, 0, 3, 2, 3, 2};
// The entries are indices into kDi and kDj: for k = 4, offset (-1, 1), they are 3 for (0, 1) and 0
// for (-1, 0). Reordering the offsets means renumbering these tables and kBackOrder.
constexpr int32_t kNeedB[8] = {0, 0, 0, 0, 0, 0, 1, 1};
// The path builder's order: left, right, up, down, down-left, down-right, up-left, up-right.
constexpr int32_t kBackOrder[8] = {0, 1, 2, 3, 4, 6, 5, 7};

// Numbers the start 1 and each newly reached cell one more than the cell it was reached from. A
// cell is numbered when it is pushed, so it is no longer free and enters the queue at most once.
// The numbers stay in the grid for BuildPath.
bool Search(CGrid* g, int32_t start, int32_t goal, bool diagonal) {
    g->cells[start] = 1;
    s_queue.Push(start);
    while (s_queue.count > 0) {
        int32_t cell = s_queue.Pop();
        if (cell == goal) return true;
        int32_t c = cell / g->v, r = cell % g->v;
        int32_t w = g->cells[cell] + 1;
        // Taken for all eight neighbours before any is numbered; otherwise numbering left and down
        // would close the down-left diagonal that needs both.
        bool open[8];
        for (int32_t k = 0; k < 8; ++k) {
            int32_t i = c + kDi[k], j = r + kDj[k];
            open[k] = g->Inside(i, j) && g->Cell(i, j) == GRID_FREE;
        }
        int32_t last = diagonal ? 8 : 4;
        for (int32_t k = 0; k < last; ++k) {
            if (!open[k] || (k >= 4 && !(open[kNeedA[k]] && open[kNeedB[k]]))) continue;
            int32_t next = (r + kDj[k]) + (c + kDi[k]) * g->v;
            g->cells[next] = w;
            s_queue.Push(next);
        }
    }
    return false;
}

// Collects the points from goal to start, then reverses them. The exact goal and start coordinates
// stand in for the centres of their cells; the cells between give their centres.
void BuildPath(CGrid* g, CPath* path, int32_t start, int32_t goal, bool diagonal, double xs, double ys, double xg,
               double yg) {
    path->Clear();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    path->AddPoint(static_cast<float>(xg), static_cast<float>(yg), PATH_NORMAL_SPEED);
    int32_t cell = goal;
    int32_t last = diagonal ? 8 : 4;
    while (cell != start) {
        int32_t c = cell / g->v, r = cell % g->v;
        // The cell before this one carries a number one lower: from a goal numbered 3 the walk
        // goes to a 2, then to the start at 1. Among equals the first in kBackOrder wins, so
        // straight neighbours come before diagonals.
        int32_t want = g->cells[cell] - 1;
        int32_t next = -1;
        for (int32_t n = 0; n < last && next < 0; ++n) {
            int32_t k = kBackOrder[n], i = c + kDi[k], j = r + kDj[k];
            if (g->Inside(i, j) && g->Cell(i, j) == want) next = j + i * g->v;
        }
        if (next < 0) break; // cannot happen for a cell the search reached
        cell = next;
        if (cell != start) {
            int32_t i = cell / g->v, j = cell % g->v;
            float cx = static_cast<float>(g->left + i * g->cellWidth + g->cellWidth / 2);
            float cy = static_cast<float>(g->top + j * g->cellHeight + g->cellHeight / 2);
            path->AddPoint(cx, cy, PATH_NORMAL_SPEED);
        }
    }
    path->AddPoint(static_cast<float>(xs), static_cast<float>(ys), PATH_NORMAL_SPEED);
    path->Reverse();
}
} // namespace

// The cell count is multiplied as int32_t, so h * v must already be known to fit; Grid_Create
// checks that.
CGrid::CGrid(int32_t l, int32_t t, int32_t hc, int32_t vc, int32_t cw, int32_t ch)
    : left(l), top(t), cellWidth(cw), cellHeight(ch), h(hc), v(vc), cellCount(hc * vc) {
    cells = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(cellCount), true));
}

CGrid::~CGrid() { MEM_FREE(cells); }

int32_t Grid_Create(int32_t left, int32_t top, int32_t h, int32_t v, int32_t cellWidth, int32_t cellHeight) {
    if (h <= 0 || v <= 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
    if (int64_t(h) * v > INT_MAX) return -1;
    auto* grid = new CGrid(left, top, h, v, cellWidth, cellHeight);
    // The lowest empty slot is reused, so an id kept after Grid_Destroy can come to name a
    // different grid.
    for (size_t id = 0; id < s_grids.size(); ++id)
        if (s_grids[id] == nullptr) {
            s_grids[id] = grid;
            return static_cast<int32_t>(id);
        }
    s_grids.push_back(grid);
    return static_cast<int32_t>(s_grids.size() - 1);
}

CGrid* Grid_Get(int32_t id) {
    return id >= 0 && size_t(id) < s_grids.size() ? s_grids[size_t(id)] : nullptr;
}

void Grid_Destroy(int32_t id) {
    CGrid* g = Grid_Get(id);
    if (g == nullptr) return;
    delete g;
    // The slot is emptied rather than erased, which keeps the ids of later grids valid.
    s_grids[size_t(id)] = nullptr;
}

void Grid_ClearAll(int32_t id) {
    if (CGrid* g = Grid_Get(id); g != nullptr) std::fill(g->cells, g->cells + g->cellCount, GRID_FREE);
}

void Grid_ClearCell(int32_t id, int32_t i, int32_t j) { SetCell(id, i, j, GRID_FREE); }
void Grid_AddCell(int32_t id, int32_t i, int32_t j) { SetCell(id, i, j, GRID_FORBIDDEN); }

void Grid_ClearRectangle(int32_t id, double x1, double y1, double x2, double y2) {
    FillRectangle(id, x1, y1, x2, y2, GRID_FREE);
}

void Grid_AddRectangle(int32_t id, double x1, double y1, double x2, double y2) {
    FillRectangle(id, x1, y1, x2, y2, GRID_FORBIDDEN);
}

// Without precise, every cell under the bounding box is forbidden; with it, only those whose
// rectangle collides with the instance. Cells are never freed here.
void Grid_AddInstance(int32_t id, Instance* inst, bool precise) {
    CGrid* g = Grid_Get(id);
    if (g == nullptr || inst == nullptr) return;
    const int32_t* box = inst->BoundingBox();
    int32_t i1 = std::max(0, (box[0] - g->left) / g->cellWidth);
    int32_t i2 = std::min(g->h - 1, (box[2] - g->left) / g->cellWidth);
    int32_t j1 = std::max(0, (box[1] - g->top) / g->cellHeight);
    int32_t j2 = std::min(g->v - 1, (box[3] - g->top) / g->cellHeight);
    for (int32_t i = i1; i <= i2; ++i)
        for (int32_t j = j1; j <= j2; ++j) {
            int32_t& cell = g->Cell(i, j);
            if (!precise) {
                cell = GRID_FORBIDDEN;
                continue;
            }
            if (cell == GRID_FORBIDDEN) continue;
            // The tested rectangle ends one short of the next cell: with left 0 and width 32,
            // column 1 covers 32 to 63.
            double x1 = g->left + double(i) * g->cellWidth, y1 = g->top + double(j) * g->cellHeight;
            if (Instance_CollisionRectangle(inst, x1, y1, x1 + g->cellWidth - 1, y1 + g->cellHeight - 1, true))
                cell = GRID_FORBIDDEN;
        }
}

bool Grid_Path(int32_t id, int32_t path, double xstart, double ystart, double xgoal, double ygoal, bool diagonal) {
    CGrid* g = Grid_Get(id);
    CPath* p = Path_Exists(path) ? Path_Get(path) : nullptr;
    if (g == nullptr || p == nullptr) return false;
    // A search that finds its goal returns with cells still queued, and they must not leak into
    // this one.
    s_queue.Clear();
    if (!InGrid(g, xstart, ystart) || !InGrid(g, xgoal, ygoal)) return false;
    int32_t start = CellOf(ystart, g->top, g->cellHeight) + CellOf(xstart, g->left, g->cellWidth) * g->v;
    int32_t goal = CellOf(ygoal, g->top, g->cellHeight) + CellOf(xgoal, g->left, g->cellWidth) * g->v;
    if (g->cells[start] == GRID_FORBIDDEN || g->cells[goal] == GRID_FORBIDDEN) return false;
    bool found = Search(g, start, goal, diagonal);
    if (found) BuildPath(g, p, start, goal, diagonal, xstart, ystart, xgoal, ygoal);
    // Runs after BuildPath, which reads the numbers, and after a failed search too, since a
    // leftover number would count as not free next time.
    for (int32_t n = 0; n < g->cellCount; ++n)
        if (g->cells[n] > 0) g->cells[n] = GRID_FREE;
    return found;
}

void Grid_Draw(int32_t id) {
    CGrid* g = Grid_Get(id);
    if (g == nullptr || g_GridRectangleDrawer == nullptr) return;
    for (int32_t i = 0; i < g->h; ++i)
        for (int32_t j = 0; j < g->v; ++j) {
            float x1 = static_cast<float>(g->left + i * g->cellWidth);
            float y1 = static_cast<float>(g->top + j * g->cellHeight);
            g_GridRectangleDrawer(x1, y1, x1 + g->cellWidth, y1 + g->cellHeight,
                                  g->Cell(i, j) == GRID_FORBIDDEN ? kForbiddenColour : kFreeColour);
        }
}

// Emptying the table makes ids start from 0 again; the queue, kept between searches, is freed only
// here.
void Grid_DestroyAll() {
    for (CGrid* g : s_grids) delete g;
    s_grids.clear();
    s_grids.shrink_to_fit();
    s_queue.Free();
}
