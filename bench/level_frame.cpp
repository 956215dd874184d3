// One frame of a level, the game's own code and container on the headless GL
// device: a step of the room's objects, the 432 x 240 view drawn into its
// surface, the surface drawn through the bloom shader the music player
// selects onto a 1296 x 720 screen, the HUD over it, and the present. One
// pixel is read back after each frame, so the frame's drawing has finished
// when it is counted (by the wall clock). The software rasterizer runs on 2 threads
// (LP_NUM_THREADS, unless the environment sets it).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "graphics/Graphics_Display.h"
#include "shared/HeadlessGL.h"
#include "shared/TheGame.h"

namespace {

constexpr int32_t SCREEN_W = 1296, SCREEN_H = 720;

bool BackBufferIs(int32_t width, int32_t height) {
    IDirect3DSurface9* back = nullptr;
    if (g_Graphics.device == nullptr || D3D_FAILED(g_Graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return false;
    D3DSURFACE_DESC desc{};
    const bool same = !D3D_FAILED(back->GetDesc(&desc)) && int32_t(desc.Width) == width && int32_t(desc.Height) == height;
    back->Release();
    return same;
}

} // namespace

static void BM_LevelFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    if (!HeadlessGL_Select()) {
        state.SkipWithError(kNoHeadlessGL);
        return;
    }
    CTheGame game;
    game.harness.UseBackend(D3D9_BACKEND_HEADLESS);
    // A level's furniture: the music player (camera, HUD and bloom), the
    // hero, a row of bricks, a checkpoint and a shell over a background.
    std::vector<std::string> rows(15, std::string(54, '.'));
    rows[0][0] = 'm';
    for (int32_t x = 0; x < 54; ++x) rows[14][x] = 'b';
    rows[13][5] = 'p';
    rows[12][12] = 'k';
    rows[13][20] = 's';
    game.AddRoom("rmBenchLevel", rows, 16,
                 {{'m', "obj_musicplayer"}, {'b', "obj_brick"}, {'p', "obj_pelko"}, {'k', "obj_checkpoint"},
                  {'s', "obj_shell"}});
    game.build.roomTexts["rmBenchLevel"] += "  layer 0 \"bg_snowhills\" 0 0 tiled 0 0\n";
    if (!game.StartIn("rmBenchLevel")) {
        state.SkipWithError(game.harness.Error().c_str());
        return;
    }
    kb_window_set_size(nullptr, nullptr, SCREEN_W, SCREEN_H);
    game.harness.Step(40); // the new screen size, and past the fade-in
    if (!BackBufferIs(SCREEN_W, SCREEN_H) || !Kit_Eq(CTheGame::Global(gvar_activeshader), 3)) {
        state.SkipWithError("the level is not drawn through the bloom shader on a 1296 x 720 screen");
        return;
    }
    for (auto _ : state) {
        game.harness.Step(1);
        benchmark::DoNotOptimize(Graphics::GetScreenPixel(SCREEN_W / 2, SCREEN_H / 2));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
