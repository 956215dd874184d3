// The tree interpreter's 1,000,000-iteration loops compiled to bytecode, and
// the same loop as native code over Values, as the compiled game code runs it;
// and the check of a large container record before it first runs.
#include <vector>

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

// A record of about 800 KB: 3,000 items pushed, then 50,000 exits each
// reached with all of them on the stack.
void BM_VerifyDeepRecord(benchmark::State& state) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 3000; ++i) words.push_back(VM_Word(VMOP_PUSH, VM_EMPTY, i));
    for (int32_t i = 0; i < 50000; ++i) {
        words.push_back(VM_Word(VMOP_PUSH, VM_EMPTY, 1));
        words.push_back(VM_Word(VMOP_BT, 0, 2));
        words.push_back(VM_Word(VMOP_B, 0, 2));
        words.push_back(VM_EXIT_WORD);
    }
    VMBuffer code(words.data(), int32_t(words.size() * 4));
    for (auto _ : state) {
        code.m_checked = 0;
        const char* why = nullptr;
        if (!VM_Verify(&code, &why)) {
            state.SkipWithError(why);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(words.size() * 4));
}
BENCHMARK(BM_VerifyDeepRecord)->Unit(benchmark::kMillisecond);

} // namespace
