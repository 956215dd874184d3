// Loading a container with 1,000 records in each chunk: the header pass and
// the full walk, from bytes already in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Scripts.h"
#include "FormKit_Settings.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"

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
    // Chunks whose readers come later: their lists are still checked.
    for (const char* tag : {"SPRT", "BGND", "OBJT", "ROOM"}) {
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

void BM_ContainerLoad(benchmark::State& state) {
    SilentConsole silent;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &silent;
    std::vector<uint8_t> bytes = BigContainer();
    // Scripts name their code by index, as in a game of native code.
    std::vector<CompiledCodeEntry> code(kRecords, CompiledCodeEntry{"kls_Script_bench", nullptr});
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

} // namespace
