// Loops of 1,000,000 iterations run by the tree interpreter ("-oldexec").
#include "ScriptBench.h"

namespace {

using namespace scriptbench;

// Locals, a comparison, a compound assignment and the step statement per round.
void BM_ForLoopOfLocals(benchmark::State& state) { RunLoop(state, kForLoopOfLocals, false); }
BENCHMARK(BM_ForLoopOfLocals)->Unit(benchmark::kMillisecond);

// An instance variable counted up in a repeat.
void BM_RepeatOfInstanceVariable(benchmark::State& state) { RunLoop(state, kRepeatOfInstanceVariable, false); }
BENCHMARK(BM_RepeatOfInstanceVariable)->Unit(benchmark::kMillisecond);

} // namespace
