// Grid region, disk and grid-region operations on a 1,000 x 1,000 grid.
#include <benchmark/benchmark.h>

#include "code/Code_Main.h"
#include "support/Support_DS_Grid.h"

namespace {

// Times calls that work on a whole region of one square grid. Each benchmark builds and seeds its
// grid ahead of the timed loop, then repeats a single call on that same grid, so values carry over
// from round to round. Corners are given as first and last index, 0 and 999.
constexpr int kSide = 1000;

Value Real(double x) {
    Value v{};
    v.real = x;
    return v;
}

void BM_GridAddRegion(benchmark::State& state) {
    CDS_Grid grid(kSide, kSide);
    Value one = Real(1);
    for (auto _ : state) grid.ApplyRegion(DS_OP_ADD, 0, 0, kSide - 1, kSide - 1, &one);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_GridRegionSum(benchmark::State& state) {
    CDS_Grid grid(kSide, kSide);
    Value one = Real(1);
    grid.ApplyRegion(DS_OP_SET, 0, 0, kSide - 1, kSide - 1, &one);
    for (auto _ : state) benchmark::DoNotOptimize(grid.RegionStat(DS_STAT_SUM, 0, 0, kSide - 1, kSide - 1));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_GridRegionValueSearch(benchmark::State& state) {
    CDS_Grid grid(kSide, kSide);
    // The sought value must differ from what the other cells hold, or the search would end before
    // the far corner.
    Value last = Real(7);
    grid.ApplyCell(0, DS_OP_SET, kSide - 1, kSide - 1, &last); // found on the last cell visited
    for (auto _ : state) benchmark::DoNotOptimize(grid.RegionFind(DS_FIND_X, 0, 0, kSide - 1, kSide - 1, &last));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_GridMultiplyDisk(benchmark::State& state) {
    CDS_Grid grid(kSide, kSide);
    // So near to 1 that thousands of rounds on the same cells barely change them: 10,000 rounds
    // multiply by about 1.001.
    Value factor = Real(1.0000001);
    for (auto _ : state) grid.ApplyDisk(DS_OP_MULTIPLY, kSide / 2.0, kSide / 2.0, kSide / 2.0, &factor);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The whole grid shifted one cell right and down onto itself.
void BM_GridSetGridRegionOverlapping(benchmark::State& state) {
    CDS_Grid grid(kSide, kSide);
    for (auto _ : state) grid.ApplyGridRegion(DS_OP_SET, &grid, 0, 0, kSide - 1, kSide - 1, 1, 1);
    // Moved by one, index 999 lands on 1000, outside the grid, so 999 x 999 cells count.
    state.SetItemsProcessed(state.iterations() * (kSide - 1) * (kSide - 1));
}

BENCHMARK(BM_GridAddRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRegionSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRegionValueSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMultiplyDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSetGridRegionOverlapping)->Unit(benchmark::kMillisecond);

} // namespace
