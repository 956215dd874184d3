// Loading a container with 1,000 records in each chunk: the header pass and
// the full walk, from bytes already in memory; and a game of 1,000 real
// records of each resource kind, written from formkit's text, through
// every module's reader (the builtins registered once a load, as at a start).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Scripts.h"
#include "FormKit_Settings.h"
#include "FormKit_Text.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "runner/Runner_Wiring.h"
#include "runner/Kestrelon.h"

namespace {

constexpr int kRecords = 1000;

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};

std::vector<uint8_t> BigContainer() {
    CFormBuilder b;
    FormGameHeader h;
    for (int i = 0; i < kRecords; ++i) h.roomOrder.push_back(i);
    FormKit_WriteGEN8(b, h);
    FormGameOptions o;
    for (int i = 0; i < kRecords; ++i) o.constants.emplace_back("constant_" + std::to_string(i), std::to_string(i));
    FormKit_WriteOPTN(b, o);
    std::vector<FormScript> scripts(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        scripts[size_t(i)].name = "scr_" + std::to_string(i);
        scripts[size_t(i)].codeIndex = i;
    }
    FormKit_WriteSCPT(b, scripts);
    // Chunks whose readers are not started here: their lists are still
    // checked. Real records of every kind are BM_GameLoad's.
    for (const char* tag : {"SPRT", "BGND"}) {
        CFormChunk& c = b.Chunk(tag);
        std::vector<FormLabel> records = b.NewLabels(kRecords);
        c.List(records);
        for (int i = 0; i < kRecords; ++i) {
            c.Place(records[size_t(i)]);
            c.String(std::string(tag) + "_" + std::to_string(i));
            c.U32(uint32_t(i));
        }
    }
    return b.Build();
}

Value* NoScript(Instance*, Instance*, Value* result, int32_t, Value**) { return result; }

void BM_ContainerLoad(benchmark::State& state) {
    SilentConsole silent;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &silent;
    std::vector<uint8_t> bytes = BigContainer();
    // Scripts name their code by index, as in a game of native code: row i
    // is script scr_i's, under its compiled name.
    std::vector<std::string> names;
    for (int i = 0; i < kRecords; ++i) names.push_back("kls_Script_scr_" + std::to_string(i));
    std::vector<CompiledCodeEntry> code;
    for (const std::string& name : names) code.push_back(CompiledCodeEntry{name.c_str(), reinterpret_cast<void*>(&NoScript)});
    CompiledCode_SetTable(code.data(), kRecords);
    for (auto _ : state) {
        Runner_SetContainer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        bool ok = Runner_HeaderPass() && LoadGameData();
        if (!ok) {
            state.SkipWithError(Wad_Error() != nullptr ? Wad_Error() : "the container was not loaded");
            break;
        }
        benchmark::DoNotOptimize(ok);
        Runner_Form_Free();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["container_bytes"] = double(bytes.size());
    CompiledCode_SetTable(nullptr, 0);
    DebugConsole = saved;
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMicrosecond);

// 1,000 sprites, backgrounds, paths, time lines, objects and rooms, each
// room with a view, a layer, placed instances and a tile.
std::vector<uint8_t> RealGame() {
    std::string t = "gen8\n  room_order 0\noptn\ntpag\n  entry 0 0 0 4 4\nsprt\n";
    auto n = [](int i) { return std::to_string(i); };
    for (int i = 0; i < kRecords; ++i) {
        t += "  sprite \"spr_" + n(i) + "\" 4 4 0 0 0 bbox 0 0 3 3 mode 2 precise 1\n";
        t += "  mask \"##..\" \"##..\" \"..##\" \"..##\"\n";
    }
    t += "bgnd\n";
    for (int i = 0; i < kRecords; ++i) t += "  background \"bg_" + n(i) + "\" 0\n";
    t += "paths\n";
    for (int i = 0; i < kRecords; ++i) t += "  path \"pth_" + n(i) + "\" smooth\n  point 0 0\n  point 64 0\n  point 64 64\n";
    t += "tmln\n";
    for (int i = 0; i < kRecords; ++i) t += "  timeline \"tl_" + n(i) + "\"\n  moment 1 code 0\n  moment 5 code 0\n";
    t += "objt\n";
    for (int i = 0; i < kRecords; ++i) {
        t += "  object \"obj_" + n(i) + "\" sprite \"spr_" + n(i) + "\" depth " + n(i);
        t += i > 0 ? " parent \"obj_" + n(i - 1) + "\"\n" : "\n";
        t += "  event create 0 code 0\n  event alarm 1 code 0\n  event collision \"obj_" + n(i) + "\" code 0\n";
    }
    t += "rooms\n";
    for (int i = 0; i < kRecords; ++i) {
        t += "  room \"rm_" + n(i) + "\" 640 480 0 speed 60\n  view 0 0 0 320 240 0 0 320 240 \"obj_0\"\n";
        t += "  layer 0 \"bg_" + n(i) + "\" 0 0\n  instance 10 10 \"obj_" + n(i) + "\"\n  instance 20 20 \"obj_0\"\n";
        t += "  tile 0 0 \"bg_0\" 0 0 4 4 10\n";
    }
    CFormBuilder b;
    FormKit_ReadText(b, t, "bench.txt");
    return b.Build();
}

void BM_GameLoad(benchmark::State& state) {
    SilentConsole silent;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &silent;
    std::vector<uint8_t> bytes = RealGame();
    Runner_WireModules();
    int32_t builtins = -1;
    for (auto _ : state) {
        // Each load registers the builtins into an empty table, as a start does.
        state.PauseTiming();
        Code_Function_Free();
        state.ResumeTiming();
        Runner_SetContainer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        bool ok = Runner_HeaderPass() && LoadGameData();
        if (!ok) {
            state.SkipWithError(Wad_Error() != nullptr ? Wad_Error() : "the container was not loaded");
            break;
        }
        if (builtins >= 0 && Code_Function_Count != builtins) {
            state.SkipWithError("the builtin table grew from one load to the next");
            break;
        }
        builtins = Code_Function_Count;
    }
    state.counters["builtin_rows"] = builtins;
    Runner_FreeAll();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["container_bytes"] = double(bytes.size());
    DebugConsole = saved;
}
BENCHMARK(BM_GameLoad)->Unit(benchmark::kMillisecond);

} // namespace
