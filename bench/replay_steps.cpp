// The README's level replay (game/keys/playthrough-level.txt from the
// shipped File A: the logo, the title, the map, the level's rooms and back
// to the map's save) on the headless GL device, painted by the software
// rasterizer on 2 threads (LP_NUM_THREADS, unless the environment sets it).
// Each step is timed by the CPU time of the game's own thread, the room
// changes included: the longest step and where it fell, how many steps took
// more than a frame at 60 steps a second (16.7 ms), and the mean.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/KeyScript.h"
#include "shared/HeadlessGL.h"
#include "shared/TheGame.h"

namespace {

constexpr int64_t kSteps = 3120; // as the README replays it
constexpr double kFrameMs = 1000.0 / 60.0;

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

} // namespace

static void BM_LevelReplaySteps(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    if (!HeadlessGL_Select()) {
        state.SkipWithError(kNoHeadlessGL);
        return;
    }
    const std::filesystem::path save = std::filesystem::path(VORTANE_GAME_DIR) / "keys" / "playthrough-save" / "Quill Brasswork" /
                                       "Vortane" / "SaveA.dat";
    double longest = 0, total = 0;
    int64_t longestStep = 0, over = 0, steps = 0;
    std::string overSteps;
    for (auto _ : state) {
        CTheGame game;
        game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
        const std::filesystem::path slot = game.AppDataFile("Quill Brasswork/Vortane/SaveA.dat");
        std::filesystem::create_directories(slot.parent_path());
        std::filesystem::copy_file(save, slot, std::filesystem::copy_options::overwrite_existing);
        for (const KeyEvent& e : KeyScript("playthrough-level")) game.harness.Key(e.step, e.key, e.down);
        if (!game.Start()) {
            state.SkipWithError(game.harness.Error().c_str());
            return;
        }
        double before = ThreadMs(); // the start itself is no step
        while (game.harness.StepsRun() < kSteps) {
            game.harness.Step(1);
            const double now = ThreadMs(), step = now - before;
            before = now;
            ++steps;
            total += step;
            if (step > kFrameMs) {
                ++over;
                overSteps += std::to_string(game.harness.StepsRun()) + ":" + std::to_string(int(step)) + "ms ";
            }
            if (step > longest) longest = step, longestStep = game.harness.StepsRun();
        }
    }
    state.SetLabel(overSteps.empty() ? "no step over 16.7 ms" : "over 16.7 ms: " + overSteps);
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_at_step"] = double(longestStep);
    state.counters["steps_over_16.7ms"] = double(over);
    state.counters["mean_step_ms"] = steps > 0 ? total / double(steps) : 0;
}
BENCHMARK(BM_LevelReplaySteps)->Iterations(1)->Unit(benchmark::kSecond);
