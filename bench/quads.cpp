// Textured quads per second through the batcher: 1000 page-entry quads a
// frame on one page, into the recording device and on headless GL (by the
// wall clock, each frame ending in one pixel read back, so its GL work has
// finished).
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_TextureDraw.h"
#include "platform/d3d9/D3D9.h"
#include "sprite/Sprite_Layout.h"

static void Quads(benchmark::State& state, D3D9Backend backend) {
    constexpr int32_t kPerFrame = 1000;
    D3D9_SetBackend(backend);
    Texture_Init();
    Batch_Init();
    Graphics_SetScreenTextureSize(640, 480);
    if (!GR_D3D_Init(nullptr, 640, 480, 0) || g_Graphics.device == nullptr) {
        state.SkipWithError("no device");
        Graphics_ShutdownAll();
        return;
    }
    std::vector<uint32_t> pixels(64 * 64, 0xFFFFFFFFu);
    int32_t page = Texture_CreateFromPixels(64, 64, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
    TexturePageEntry entry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
    Graphics::SetViewProjection(0, 0, 640, 480, 0);
    for (auto _ : state) {
        Graphics::BeginFrame();
        for (int32_t i = 0; i < kPerFrame; ++i) {
            Texture_DrawTPEExt(&entry, 8, 8, static_cast<float>(i % 640), static_cast<float>(i % 480), 1.0f, 1.0f, 0.5f, 0xFFFFFF, 1.0f);
        }
        Graphics::EndFrame(true);
        if (backend == D3D9_BACKEND_HEADLESS) benchmark::DoNotOptimize(Graphics::GetScreenPixel(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kPerFrame);
    Texture_End();
    Batch_Shutdown();
    Graphics_ShutdownAll();
}

static void BM_QuadsRecording(benchmark::State& state) { Quads(state, D3D9_BACKEND_RECORDING); }
static void BM_QuadsHeadlessGL(benchmark::State& state) { Quads(state, D3D9_BACKEND_HEADLESS); }
BENCHMARK(BM_QuadsRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadsHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
