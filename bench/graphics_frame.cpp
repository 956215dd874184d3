// One frame with nothing to draw on the headless GL device: begin, the copy
// of the screen texture to the back buffer, present.
#include <benchmark/benchmark.h>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/DisplaySystem.h"

static void BM_EmptyFrame(benchmark::State& state) {
    const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
    D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    Graphics_SetScreenTextureSize(width, height);
    if (!GR_D3D_Init(nullptr, width, height, 0) || g_Graphics.device == nullptr) {
        state.SkipWithError("no headless OpenGL device");
        Graphics_ShutdownAll();
        return;
    }
    for (auto _ : state) {
        Graphics::BeginFrame();
        Graphics::EndFrame(true);
    }
    state.SetItemsProcessed(state.iterations());
    Graphics_ShutdownAll();
}
BENCHMARK(BM_EmptyFrame)->Args({640, 480})->Args({1280, 720})->Args({1296, 720})->Unit(benchmark::kMicrosecond);
