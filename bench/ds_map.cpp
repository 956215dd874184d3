// Map insert and lookup with 100,000 keys.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "support/Support_DS_Map.h"

namespace {

// Times filling a map and finding its keys again, once with string keys and once with real keys.
// Both key sets are built together on first use and shared by the four cases, so making them stays
// outside the timed loops.
constexpr int kKeys = 100000;

struct Keys {
    std::vector<Value> text;
    std::vector<Value> real;
    Keys() {
        for (int i = 0; i < kKeys; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "key_%d", i);
            Value s{};
            s.kind = VALUE_STRING;
            // The copy below leaves out the terminator, so the extra byte has to come zeroed from
            // the allocation.
            s.ref = MEM_ALLOC(std::strlen(name) + 1, true);
            std::memcpy(s.ref, name, std::strlen(name));
            text.push_back(s);
            Value r{};
            r.real = i * 0.5;
            real.push_back(r);
        }
    }
};

const Keys& TheKeys() {
    // Never deleted, so the keys' strings last until the program ends.
    static Keys* keys = new Keys();
    return *keys;
}

void Fill(CDS_Map& map, const std::vector<Value>& keys) {
    Value v{};
    for (const Value& k : keys) {
        // Real key 2.5 is stored with value 2.5; text keys leave real at 0, so each gets 0.
        v.real = k.real;
        map.Add(&k, &v);
    }
}

void BM_MapInsert(benchmark::State& state, bool text) {
    const std::vector<Value>& keys = text ? TheKeys().text : TheKeys().real;
    for (auto _ : state) {
        auto* map = new CDS_Map();
        Fill(*map, keys);
        benchmark::DoNotOptimize(map->Size());
        // Freeing the map is kept out of the time; creating and filling it is not.
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_MapLookup(benchmark::State& state, bool text) {
    const std::vector<Value>& keys = text ? TheKeys().text : TheKeys().real;
    CDS_Map map;
    Fill(map, keys);
    for (auto _ : state) {
        int found = 0;
        for (const Value& k : keys) found += map.Find(&k) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK_CAPTURE(BM_MapInsert, text_keys, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapInsert, real_keys, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapLookup, text_keys, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapLookup, real_keys, false)->Unit(benchmark::kMillisecond);

} // namespace
