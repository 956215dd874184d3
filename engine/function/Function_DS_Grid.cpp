// The grid builtins.
#include <cmath>

#include "code/Code_Error.h"
#include "function/Function_DS_Internal.h"
#include "support/Support_DS_Grid.h"

using namespace ds_detail;

namespace {

// Rounds the handle and reports a missing grid itself, so callers just return on null.
CDS_Grid* GridArg(const Value* v) { return Arg(DS_Grids, v); }

// Used only after GridArg has found the grid, so the narrowed number is one the table has already
// accepted.
int32_t GridHandle(const Value* v) { return static_cast<int32_t>(DS_RoundArg(v)); }

// A coordinate or size, rounded to the nearest integer (ties to even); kept
// in a range where the clamps and sums of the walks cannot overflow.
int64_t Coord(const Value* v) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    double x = std::nearbyint(v->real);
    // Has to come before the clamp: fmin and fmax ignore a NaN operand, so NaN would turn into the
    // limit instead of -1, which lies outside every grid.
    if (std::isnan(x)) return -1;
    constexpr double kLimit = 1099511627776.0; // 2^40
    // Infinities are brought to the limit as well, which keeps the cast to an integer defined.
    return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, x)));
}

// Shared body of the single-cell writers; op alone tells set, add and multiply apart. Arguments
// are the grid, two coordinates and the value.
void Cell(int32_t argc, Value* args, int32_t op) {
    if (!HasArgs(argc, 4)) return;
    if (CDS_Grid* g = GridArg(&args[0])) g->ApplyCell(GridHandle(&args[0]), op, Coord(&args[1]), Coord(&args[2]), &args[3]);
}

// The same scheme for a rectangle: the grid, four coordinates, then the value at index 5.
void Region(int32_t argc, Value* args, int32_t op) {
    if (!HasArgs(argc, 6)) return;
    if (CDS_Grid* g = GridArg(&args[0]))
        g->ApplyRegion(op, Coord(&args[1]), Coord(&args[2]), Coord(&args[3]), Coord(&args[4]), &args[5]);
}

void Disk(int32_t argc, Value* args, int32_t op) {
    if (!HasArgs(argc, 5)) return;
    // The three disk numbers stay unrounded, unlike cell and region coordinates, so a disk may be
    // placed and sized in fractions of a cell.
    if (CDS_Grid* g = GridArg(&args[0])) g->ApplyDisk(op, args[1].real, args[2].real, args[3].real, &args[4]);
}

// Argument 0 is the grid written to and argument 1 the grid read from, followed by six
// coordinates.
void GridRegion(int32_t argc, Value* args, int32_t op) {
    if (!HasArgs(argc, 8)) return;
    CDS_Grid* dst = GridArg(&args[0]);
    // Returning before the source lookup means that two bad handles give one error, not two.
    if (dst == nullptr) return;
    CDS_Grid* src = GridArg(&args[1]);
    if (src == nullptr) return;
    dst->ApplyGridRegion(op, src, Coord(&args[2]), Coord(&args[3]), Coord(&args[4]), Coord(&args[5]),
                         Coord(&args[6]), Coord(&args[7]));
}

void RegionStat(Value* result, int32_t argc, Value* args, int32_t stat) {
    // The 0 is what the script sees when arguments are short or the grid is missing.
    SetReal(result, 0);
    if (!HasArgs(argc, 5)) return;
    if (CDS_Grid* g = GridArg(&args[0]))
        SetReal(result, g->RegionStat(stat, Coord(&args[1]), Coord(&args[2]), Coord(&args[3]), Coord(&args[4])));
}

// Needs one argument fewer than RegionStat, because a disk is given by three numbers and a region
// by four.
void DiskStat(Value* result, int32_t argc, Value* args, int32_t stat) {
    SetReal(result, 0);
    if (!HasArgs(argc, 4)) return;
    if (CDS_Grid* g = GridArg(&args[0])) SetReal(result, g->DiskStat(stat, args[1].real, args[2].real, args[3].real));
}

// Serves the exists, x and y queries, with find choosing which answer comes back. A 0 from a
// failed call looks the same as a found position of 0.
void RegionFind(Value* result, int32_t argc, Value* args, int32_t find) {
    SetReal(result, 0);
    if (!HasArgs(argc, 6)) return;
    if (CDS_Grid* g = GridArg(&args[0]))
        SetReal(result,
                g->RegionFind(find, Coord(&args[1]), Coord(&args[2]), Coord(&args[3]), Coord(&args[4]), &args[5]));
}

void DiskFind(Value* result, int32_t argc, Value* args, int32_t find) {
    SetReal(result, 0);
    if (!HasArgs(argc, 5)) return;
    // The value searched for is passed by address with its kind, not reduced to a number.
    if (CDS_Grid* g = GridArg(&args[0]))
        SetReal(result, g->DiskFind(find, args[1].real, args[2].real, args[3].real, &args[4]));
}

// Clamps a size into 0 to INT32_MAX: 2.5 gives 2, -3 gives 0, NaN gives 0 by way of Coord's -1,
// and 3000000000 gives 2147483647.
int32_t Dimension(const Value* v) {
    int64_t n = Coord(v);
    return static_cast<int32_t>(n < 0 ? 0 : (n > INT32_MAX ? INT32_MAX : n));
}

} // namespace

DS_HANDLER(F_DsGridCreate) {
    SetReal(result, -1);
    if (!HasArgs(argc, 2)) return;
    // Sizes that round to 0 are passed on here, whereas F_DsGridResize refuses sizes of 0 or
    // below.
    SetReal(result, DsGrid_Create(Dimension(&args[0]), Dimension(&args[1])));
}

DS_HANDLER(F_DsGridDestroy) {
    (void)result;
    // The slot is emptied, so a later call with the same handle gets the missing-structure error
    // until the slot is filled again.
    if (HasArgs(argc, 1)) Destroy(DS_Grids, &args[0]);
}

DS_HANDLER(F_DsGridCopy) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    // The destination comes first and is checked first; the source is looked up only if it exists.
    CDS_Grid* dst = GridArg(&args[0]);
    if (dst == nullptr) return;
    if (CDS_Grid* src = GridArg(&args[1])) dst->Copy(src);
}

DS_HANDLER(F_DsGridResize) {
    (void)result;
    if (!HasArgs(argc, 3)) return;
    CDS_Grid* g = GridArg(&args[0]);
    if (g == nullptr) return;
    // The test is made on the reals, so 0.3 passes and makes an empty dimension.
    if (!(args[1].real > 0) || !(args[2].real > 0)) {
        // Passing true makes this a fatal error. The negated test above sends NaN here too.
        Code_Error_Report("Error: Can not resize a grid with a dimension of 0\n", true);
        return;
    }
    // Dimension rounds after the test on the reals, so 0.3 arrives here as 0 and 2.6 as 3.
    g->Resize(Dimension(&args[1]), Dimension(&args[2]));
}

DS_HANDLER(F_DsGridWidth) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Grid* g = GridArg(&args[0])) SetReal(result, g->width);
}

DS_HANDLER(F_DsGridHeight) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    if (CDS_Grid* g = GridArg(&args[0])) SetReal(result, g->height);
}

DS_HANDLER(F_DsGridClear) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    // The fill value is handed over as it came, with no check of its kind.
    if (CDS_Grid* g = GridArg(&args[0])) g->Clear(&args[1]);
}

// The writers from here to the grid-region ones leave result untouched and differ only in the
// shape helper and the operation code they pass.
DS_HANDLER(F_DsGridSet) {
    (void)result;
    Cell(argc, args, DS_OP_SET);
}
DS_HANDLER(F_DsGridAdd) {
    (void)result;
    Cell(argc, args, DS_OP_ADD);
}
DS_HANDLER(F_DsGridMultiply) {
    (void)result;
    Cell(argc, args, DS_OP_MULTIPLY);
}
DS_HANDLER(F_DsGridSetRegion) {
    (void)result;
    Region(argc, args, DS_OP_SET);
}
DS_HANDLER(F_DsGridAddRegion) {
    (void)result;
    Region(argc, args, DS_OP_ADD);
}
DS_HANDLER(F_DsGridMultiplyRegion) {
    (void)result;
    Region(argc, args, DS_OP_MULTIPLY);
}
DS_HANDLER(F_DsGridSetDisk) {
    (void)result;
    Disk(argc, args, DS_OP_SET);
}
DS_HANDLER(F_DsGridAddDisk) {
    (void)result;
    Disk(argc, args, DS_OP_ADD);
}
DS_HANDLER(F_DsGridMultiplyDisk) {
    (void)result;
    Disk(argc, args, DS_OP_MULTIPLY);
}
// Takes no value argument, as the operands come from the cells of the second grid.
DS_HANDLER(F_DsGridSetGridRegion) {
    (void)result;
    GridRegion(argc, args, DS_OP_SET);
}
DS_HANDLER(F_DsGridAddGridRegion) {
    (void)result;
    GridRegion(argc, args, DS_OP_ADD);
}
DS_HANDLER(F_DsGridMultiplyGridRegion) {
    (void)result;
    GridRegion(argc, args, DS_OP_MULTIPLY);
}

DS_HANDLER(F_DsGridGet) {
    SetReal(result, 0);
    if (!HasArgs(argc, 3)) return;
    // The script receives a copy, so changing the result does not alter the cell. Where GetCell
    // gives null, SetCopy stores the real 0.
    if (CDS_Grid* g = GridArg(&args[0])) SetCopy(result, g->GetCell(GridHandle(&args[0]), Coord(&args[1]), Coord(&args[2])), false);
}

DS_HANDLER(F_DsGridGetSum) { RegionStat(result, argc, args, DS_STAT_SUM); }
DS_HANDLER(F_DsGridGetMax) { RegionStat(result, argc, args, DS_STAT_MAX); }
DS_HANDLER(F_DsGridGetMin) { RegionStat(result, argc, args, DS_STAT_MIN); }
DS_HANDLER(F_DsGridGetMean) { RegionStat(result, argc, args, DS_STAT_MEAN); }
DS_HANDLER(F_DsGridGetDiskSum) { DiskStat(result, argc, args, DS_STAT_SUM); }
DS_HANDLER(F_DsGridGetDiskMax) { DiskStat(result, argc, args, DS_STAT_MAX); }
DS_HANDLER(F_DsGridGetDiskMin) { DiskStat(result, argc, args, DS_STAT_MIN); }
DS_HANDLER(F_DsGridGetDiskMean) { DiskStat(result, argc, args, DS_STAT_MEAN); }
DS_HANDLER(F_DsGridValueExists) { RegionFind(result, argc, args, DS_FIND_EXISTS); }
DS_HANDLER(F_DsGridValueX) { RegionFind(result, argc, args, DS_FIND_X); }
DS_HANDLER(F_DsGridValueY) { RegionFind(result, argc, args, DS_FIND_Y); }
DS_HANDLER(F_DsGridValueDiskExists) { DiskFind(result, argc, args, DS_FIND_EXISTS); }
DS_HANDLER(F_DsGridValueDiskX) { DiskFind(result, argc, args, DS_FIND_X); }
DS_HANDLER(F_DsGridValueDiskY) { DiskFind(result, argc, args, DS_FIND_Y); }

DS_HANDLER(F_DsGridShuffle) {
    (void)result;
    if (!HasArgs(argc, 1)) return;
    if (CDS_Grid* g = GridArg(&args[0])) g->Shuffle();
}

DS_HANDLER(F_DsGridWrite) {
    SetReal(result, 0);
    if (!HasArgs(argc, 1)) return;
    // SetOwnedText takes over the text that WriteToString made, so it must not be freed here. With
    // a missing grid the result remains the real 0, not an empty text.
    if (CDS_Grid* g = GridArg(&args[0])) SetOwnedText(result, g->WriteToString());
}

DS_HANDLER(F_DsGridRead) {
    (void)result;
    if (!HasArgs(argc, 2)) return;
    CDS_Grid* g = GridArg(&args[0]);
    // A second argument that is not a string is ignored without an error, while a missing grid has
    // already been reported by GridArg.
    if (g != nullptr && args[1].kind == VALUE_STRING) g->ReadFromString(args[1].Str());
}

DS_HANDLER(F_DsGridSort) {
    (void)result;
    // Only a call of exactly three reals sorts; anything else is ignored quietly.
    if (argc != 3 || args[0].kind != VALUE_REAL || args[1].kind != VALUE_REAL || args[2].kind != VALUE_REAL) return;
    // The handle goes through DS_CutArg, not the DS_RoundArg inside GridArg, so the lookup and the
    // missing-structure report are spelled out here.
    CDS_Grid* g = DS_Grids.Get(DS_CutArg(&args[0]));
    if (g == nullptr) {
        DS_ReportMissing();
        return;
    }
    int64_t column = DS_CutArg(&args[1]);
    // The column is not range-checked here. Any third argument above 0.5 gives direction 1; 0.5
    // itself, 0 and NaN give -1.
    g->Sort(column, args[2].real > 0.5 ? 1 : -1);
}

// Each count matches what the handler asks for through HasArgs, which accepts extra arguments;
// only ds_grid_sort insists on the exact number. Change both places together.
void InitDSGridFunctions() {
    Code_Function_Add("ds_grid_create", F_DsGridCreate, 2);
    Code_Function_Add("ds_grid_destroy", F_DsGridDestroy, 1);
    Code_Function_Add("ds_grid_copy", F_DsGridCopy, 2);
    Code_Function_Add("ds_grid_resize", F_DsGridResize, 3);
    Code_Function_Add("ds_grid_width", F_DsGridWidth, 1);
    Code_Function_Add("ds_grid_height", F_DsGridHeight, 1);
    Code_Function_Add("ds_grid_clear", F_DsGridClear, 2);
    Code_Function_Add("ds_grid_set", F_DsGridSet, 4);
    Code_Function_Add("ds_grid_add", F_DsGridAdd, 4);
    Code_Function_Add("ds_grid_multiply", F_DsGridMultiply, 4);
    Code_Function_Add("ds_grid_set_region", F_DsGridSetRegion, 6);
    Code_Function_Add("ds_grid_add_region", F_DsGridAddRegion, 6);
    Code_Function_Add("ds_grid_multiply_region", F_DsGridMultiplyRegion, 6);
    Code_Function_Add("ds_grid_set_disk", F_DsGridSetDisk, 5);
    Code_Function_Add("ds_grid_add_disk", F_DsGridAddDisk, 5);
    Code_Function_Add("ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5);
    Code_Function_Add("ds_grid_set_grid_region", F_DsGridSetGridRegion, 8);
    Code_Function_Add("ds_grid_add_grid_region", F_DsGridAddGridRegion, 8);
    Code_Function_Add("ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8);
    Code_Function_Add("ds_grid_get", F_DsGridGet, 3);
    Code_Function_Add("ds_grid_get_sum", F_DsGridGetSum, 5);
    Code_Function_Add("ds_grid_get_max", F_DsGridGetMax, 5);
    Code_Function_Add("ds_grid_get_min", F_DsGridGetMin, 5);
    Code_Function_Add("ds_grid_get_mean", F_DsGridGetMean, 5);
    Code_Function_Add("ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4);
    Code_Function_Add("ds_grid_get_disk_max", F_DsGridGetDiskMax, 4);
    Code_Function_Add("ds_grid_get_disk_min", F_DsGridGetDiskMin, 4);
    Code_Function_Add("ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4);
    Code_Function_Add("ds_grid_value_exists", F_DsGridValueExists, 6);
    Code_Function_Add("ds_grid_value_x", F_DsGridValueX, 6);
    Code_Function_Add("ds_grid_value_y", F_DsGridValueY, 6);
    Code_Function_Add("ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5);
    Code_Function_Add("ds_grid_value_disk_x", F_DsGridValueDiskX, 5);
    Code_Function_Add("ds_grid_value_disk_y", F_DsGridValueDiskY, 5);
    Code_Function_Add("ds_grid_shuffle", F_DsGridShuffle, 1);
    Code_Function_Add("ds_grid_write", F_DsGridWrite, 1);
    Code_Function_Add("ds_grid_read", F_DsGridRead, 2);
    Code_Function_Add("ds_grid_sort", F_DsGridSort, 3);
}
