// The tree interpreter's 1,000,000-iteration loops compiled to bytecode, and
// the same loop as native code over Values, as the compiled game code runs it.
#include "ScriptBench.h"

namespace {

using namespace scriptbench;

void BM_BytecodeForLoopOfLocals(benchmark::State& state) { RunLoop(state, kForLoopOfLocals, true); }
BENCHMARK(BM_BytecodeForLoopOfLocals)->Unit(benchmark::kMillisecond);

void BM_BytecodeRepeatOfInstanceVariable(benchmark::State& state) {
    RunLoop(state, kRepeatOfInstanceVariable, true);
}
BENCHMARK(BM_BytecodeRepeatOfInstanceVariable)->Unit(benchmark::kMillisecond);

// for (i = 0; i < 1000000; i += 1) s += i; with the locals as Values.
void BM_NativeForLoopOfLocals(benchmark::State& state) {
    for (auto _ : state) {
        Value i{VALUE_REAL, nullptr, 0.0};
        Value s{VALUE_REAL, nullptr, 0.0};
        for (i.real = 0; i.real < 1000000; i.real += 1) {
            s.real += i.real;
            benchmark::DoNotOptimize(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_NativeForLoopOfLocals)->Unit(benchmark::kMillisecond);

} // namespace
