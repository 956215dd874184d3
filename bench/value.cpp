/*
 * Times the basic operations on Value: copying a real, a string and an array, and writing array
 * elements. Each benchmark builds its source outside the timed loop, so the loop holds only the
 * operation and, where the target is made afresh, its release. Values that come to hold a string
 * or an array are given back with Value_Free; plain reals need no release.
 */
#include <benchmark/benchmark.h>

#include "code/Code_Main.h"

namespace {

void BM_CopyReal(benchmark::State& state) {
    Value src{VALUE_REAL, nullptr, 1.25};
    Value dst{VALUE_REAL, nullptr, 0};
    for (auto _ : state) {
        Value_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_CopyReal);

// Repeated assignment into one variable reuses its block.
void BM_CopyString(benchmark::State& state) {
    // text only points at the literal and is never freed. Copying it gives src a string of its
    // own, which is what the loop copies and the end frees.
    Value text{VALUE_STRING, const_cast<char*>("a string of some thirty bytes"), 0};
    Value src{VALUE_STRING, nullptr, 0};
    Value_Copy(&src, &text);
    Value dst{VALUE_STRING, nullptr, 0};
    for (auto _ : state) {
        Value_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst.ref);
    }
    Value_Free(&dst);
    Value_Free(&src);
}
BENCHMARK(BM_CopyString);

// A fresh string copy each time: allocate, copy, free.
void BM_CopyStringFresh(benchmark::State& state) {
    Value text{VALUE_STRING, const_cast<char*>("a string of some thirty bytes"), 0};
    Value src{VALUE_STRING, nullptr, 0};
    Value_Copy(&src, &text);
    for (auto _ : state) {
        Value dst{VALUE_REAL, nullptr, 0};
        Value_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst.ref);
        Value_Free(&dst);
    }
    Value_Free(&src);
}
BENCHMARK(BM_CopyStringFresh);

// Sharing an array: one reference taken and given back.
void BM_CopyArray(benchmark::State& state) {
    Value src{VALUE_REAL, nullptr, 0};
    Value one{VALUE_REAL, nullptr, 1};
    // src starts as a real; the first element set turns it into an array, which then grows to 100
    // elements.
    for (int32_t i = 0; i < 100; ++i) Value_SetArrayElement(&src, &one, i);
    for (auto _ : state) {
        Value dst{VALUE_REAL, nullptr, 0};
        Value_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst.ref);
        Value_Free(&dst);
    }
    Value_Free(&src);
}
BENCHMARK(BM_CopyArray);

void BM_SetArrayElement(benchmark::State& state) {
    Value a{VALUE_REAL, nullptr, 0};
    Value x{VALUE_REAL, nullptr, 2};
    int32_t i = 0;
    for (auto _ : state) {
        Value_SetArrayElement(&a, &x, i);
        // The index runs 0 to 1023 and wraps to 0, so after the first 1,024 rounds the array no
        // longer grows and elements are only overwritten.
        i = (i + 1) & 1023;
    }
    Value_Free(&a);
}
BENCHMARK(BM_SetArrayElement);

void BM_ArrayElementForWrite(benchmark::State& state) {
    Value a{VALUE_REAL, nullptr, 0};
    int32_t i = 0;
    for (auto _ : state) {
        // The slot is fetched anew each round and not kept, since a later call may grow the array.
        Value* slot = Value_ArrayElementForWrite(&a, i);
        slot->real = 2;
        i = (i + 1) & 1023;
    }
    Value_Free(&a);
}
BENCHMARK(BM_ArrayElementForWrite);

// Filling a row from empty, one element at a time.
void BM_FillRow(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Value x{VALUE_REAL, nullptr, 2};
    for (auto _ : state) {
        // Made and freed inside the loop, so growth from nothing and the release are both timed.
        Value a{VALUE_REAL, nullptr, 0};
        for (int32_t i = 0; i < n; ++i) Value_SetArrayElement(&a, &x, i);
        Value_Free(&a);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// The argument is the row length n, read through state.range(0); the rate is in elements.
BENCHMARK(BM_FillRow)->Arg(32000);

} // namespace
