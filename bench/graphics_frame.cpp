// One frame with nothing to draw on the headless GL device: begin, end,
// present and one pixel read back, so the frame's GL work has finished when it
// is counted (by the wall clock). A screen of the back buffer's size is drawn
// on the back buffer itself; a full-screen back buffer of another size takes
// the letterboxed copy of the screen texture.
#include <benchmark/benchmark.h>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DisplaySystem.h"

static void EmptyFrames(benchmark::State& state, int32_t width, int32_t height, int32_t backWidth, int32_t backHeight,
                        uint32_t flags) {
    D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    Graphics_SetScreenTextureSize(width, height);
    if (!GR_D3D_Init(nullptr, backWidth, backHeight, flags) || g_Graphics.device == nullptr) {
        state.SkipWithError("no headless OpenGL device");
        Graphics_ShutdownAll();
        return;
    }
    for (auto _ : state) {
        Graphics::BeginFrame();
        Graphics::EndFrame(true);
        benchmark::DoNotOptimize(Graphics::GetScreenPixel(0, 0));
    }
    state.SetItemsProcessed(state.iterations());
    Graphics_ShutdownAll();
}

static void BM_EmptyFrame(benchmark::State& state) {
    const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
    EmptyFrames(state, width, height, width, height, 0);
}
BENCHMARK(BM_EmptyFrame)->Args({640, 480})->Args({1280, 720})->Args({1296, 720})->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1296 x 720 letterboxed in a 1920 x 1200 back buffer, as in full screen.
static void BM_LetterboxedEmptyFrame(benchmark::State& state) { EmptyFrames(state, 1296, 720, 1920, 1200, GR_FLAG_KEEPASPECT); }
BENCHMARK(BM_LetterboxedEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
