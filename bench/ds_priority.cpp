// Priority-queue insert and delete-min with 100,000 entries.
#include <benchmark/benchmark.h>

#include "code/Code_Main.h"
#include "support/Support_DS_Priority.h"

namespace {

constexpr int kEntries = 100000;

Value Real(double x) {
    Value v{};
    v.real = x;
    return v;
}

// A spread of priorities that is not in insertion order.
double PriorityOf(int i) { return static_cast<double>((i * 7919) % kEntries); }

void Fill(CDS_Priority& q) {
    for (int i = 0; i < kEntries; ++i) {
        Value v = Real(i), p = Real(PriorityOf(i));
        q.Add(&v, &p);
    }
}

void BM_PriorityInsert(benchmark::State& state) {
    for (auto _ : state) {
        auto* q = new CDS_Priority();
        Fill(*q);
        benchmark::DoNotOptimize(q->Size());
        state.PauseTiming();
        delete q;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// One delete-min on a queue held at 100,000 entries (the removed pair is
// added back, outside the timing): each takes a full scan.
void BM_PriorityDeleteMin(benchmark::State& state) {
    CDS_Priority q;
    Fill(q);
    Value out{};
    for (auto _ : state) {
        q.DeleteAt(q.FindMin(), &out);
        state.PauseTiming();
        Value p = Real(PriorityOf(static_cast<int>(out.real)));
        q.Add(&out, &p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PriorityInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriorityDeleteMin)->Unit(benchmark::kMicrosecond);

} // namespace
