// Loading a container with 1,000 records in each chunk: the header pass and
// the full walk, from bytes already in memory; a game of 1,000 real
// records of each resource kind, written from formkit's text, through
// every module's reader (the builtins registered once a load, as at a start);
// and the shipped game's start to its first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "platform/d3dx9/D3DX9_Texture.h"
#include "run/Run_Loop.h"
#include "game_codetable.h"
#include "shared/HeadlessGL.h"
#include "Headless.h"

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

// ---------------------------------------------------------------- start-up

// The shipped game's start on the headless device, from the engine's entry to
// the end of its first frame, on the game's own container and on one that
// also carries copies of its 16 MB texture pages, four times its bytes.
namespace {

uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

void Put32(std::vector<uint8_t>& d, uint32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    d.insert(d.end(), p, p + 4);
}

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's container with copies of its largest texture page added to its
// TXTR chunk until the whole is four times the game's bytes; the AUDO chunk
// after it moves, its list with it. Empty when the container is not laid out
// as expected (TXTR followed by AUDO alone).
std::vector<uint8_t> FourTimesContainer(const std::vector<uint8_t>& game) {
    size_t txtr = 0, audo = 0;
    for (size_t at = 8; at + 8 <= game.size(); at += 8 + Get32(game, at + 4)) {
        if (std::memcmp(game.data() + at, "TXTR", 4) == 0) txtr = at;
        if (std::memcmp(game.data() + at, "AUDO", 4) == 0) audo = at;
    }
    if (txtr == 0 || audo != txtr + 8 + Get32(game, txtr + 4) || audo + 8 + Get32(game, audo + 4) != game.size()) return {};
    const uint32_t count = Get32(game, txtr + 8);
    std::vector<uint32_t> images, sizes;
    for (uint32_t i = 0; i < count; ++i) {
        images.push_back(Get32(game, Get32(game, txtr + 12 + 4 * i) + 4));
        sizes.push_back(D3DX_PNGLength(game.data() + images.back(), uint32_t(audo - images.back())));
    }
    const size_t largest = size_t(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    const size_t copies = (game.size() * 3 + sizes[largest] - 1) / sizes[largest];
    const size_t total = count + copies;
    std::vector<uint8_t> out(game.begin(), game.begin() + long(txtr));
    out.insert(out.end(), {'T', 'X', 'T', 'R', 0, 0, 0, 0});
    const size_t payload = out.size(), records = payload + 4 + 4 * total;
    size_t image = records + 8 * total;
    Put32(out, uint32_t(total));
    for (size_t i = 0; i < total; ++i) Put32(out, uint32_t(records + 8 * i));
    for (size_t i = 0; i < total; ++i) {
        Put32(out, 1);
        Put32(out, uint32_t(image));
        image += sizes[i < count ? i : largest];
    }
    for (size_t i = 0; i < total; ++i) {
        const size_t page = i < count ? i : largest;
        out.insert(out.end(), game.begin() + long(images[page]), game.begin() + long(images[page] + sizes[page]));
    }
    const uint32_t txtrSize = uint32_t(out.size() - payload);
    std::memcpy(out.data() + payload - 4, &txtrSize, 4);
    const uint32_t shift = uint32_t(out.size() - audo);
    const size_t moved = out.size();
    out.insert(out.end(), game.begin() + long(audo), game.end());
    for (uint32_t i = 0, n = Get32(out, moved + 8); i < n; ++i) {
        uint32_t entry = Get32(out, moved + 12 + 4 * i);
        if (entry != 0) entry += shift;
        std::memcpy(out.data() + moved + 12 + 4 * i, &entry, 4);
    }
    const uint32_t formSize = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &formSize, 4);
    return out;
}

std::chrono::steady_clock::time_point s_firstFrameEnd;
void FirstFrameEnded() { s_firstFrameEnd = std::chrono::steady_clock::now(); }

void StartToFirstFrame(benchmark::State& state, const std::string& file) {
    if (!HeadlessGL_Select()) {
        state.SkipWithError(kNoHeadlessGL);
        return;
    }
    SilentConsole silent;
    tagIConsole* saved = DebugConsole;
    VortaneGame_Offer();
    Headless_ChooseDevice();
    Run_SetPacing(false);
    const std::string command = "vortane-headless -game " + file;
    KestrelonRunControl control{1, nullptr, FirstFrameEnded, file.c_str()};
    for (auto _ : state) {
        DebugConsole = &silent;
        const auto start = std::chrono::steady_clock::now();
        const int code = Kestrelon_Main(command.c_str(), &control);
        if (code != 0) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(s_firstFrameEnd - start).count());
    }
    DebugConsole = saved;
}

void BM_StartToFirstFrame(benchmark::State& state) { StartToFirstFrame(state, VORTANE_GAME_CONTAINER); }
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrameFourTimes(benchmark::State& state) {
    // Beside the game's own, where its file library lies.
    const std::filesystem::path file = std::filesystem::path(VORTANE_GAME_CONTAINER).parent_path() / "bench-four-times.win";
    const std::vector<uint8_t> game = ReadFile(VORTANE_GAME_CONTAINER), bigger = FourTimesContainer(game);
    if (bigger.empty()) {
        state.SkipWithError("the game's container has no TXTR chunk");
        return;
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bigger.data()), std::streamsize(bigger.size()));
    StartToFirstFrame(state, file.string());
    state.counters["container_bytes"] = double(bigger.size());
    // VORTANE_BENCH_KEEP leaves the container for timing the shipped program on it.
    if (std::getenv("VORTANE_BENCH_KEEP") == nullptr) std::filesystem::remove(file);
}
BENCHMARK(BM_StartToFirstFrameFourTimes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
