// Stepping and drawing 10,000 particles a frame: a system kept at about
// 10,000 disk particles by a stream, stepped alone, and stepped and drawn
// into the recording device and on headless GL (by the wall clock, each frame
// ending in one pixel read back, so its GL work has finished).
#include <benchmark/benchmark.h>

#include "base/Common.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Main.h"
#include "platform/d3d9/D3D9.h"

namespace {

constexpr int32_t kParticles = 10000;

// 100 a step living 100 steps: 10,000 once the first lives end.
int32_t MakeSystem() {
    Particle_Init();
    Random_SetSeed(1);
    int32_t s = ParticleSystem_Create(), t = ParticleType_Create();
    ParticleType_Shape(t, 1);
    ParticleType_Size(t, 0.1f, 0.3f, 0.001f, 0.05f);
    ParticleType_Speed(t, 1, 3, -0.01f, 0.2f);
    ParticleType_Direction(t, 0, 360, 1, 5);
    ParticleType_Gravity(t, 0.05f, 270);
    ParticleType_Colour2(t, 0x00FFFF, 0xFF0000);
    ParticleType_Alpha3(t, 1, 0.6f, 0);
    ParticleType_Life(t, 100, 100);
    int32_t e = ParticleEmitter_Create(s);
    ParticleEmitter_Region(s, e, 100, 540, 100, 380, 1, 0);
    ParticleEmitter_Stream(s, e, t, kParticles / 100);
    for (int i = 0; i < 100; ++i) ParticleSystem_Update(s);
    return s;
}

void StepAndDraw(benchmark::State& state, D3D9Backend backend) {
    D3D9_SetBackend(backend);
    Texture_Init();
    Batch_Init();
    Graphics_SetScreenTextureSize(640, 480);
    if (!GR_D3D_Init(nullptr, 640, 480, 0) || g_Graphics.device == nullptr) {
        state.SkipWithError("no device");
        Graphics_ShutdownAll();
        return;
    }
    int32_t s = MakeSystem();
    Particle_InitShapes();
    Graphics::SetViewProjection(0, 0, 640, 480, 0);
    for (auto _ : state) {
        Graphics::BeginFrame();
        ParticleSystem_Update(s);
        ParticleSystem_Draw(s);
        Graphics::EndFrame(true);
        if (backend == D3D9_BACKEND_HEADLESS) benchmark::DoNotOptimize(Graphics::GetScreenPixel(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * ParticleSystem_Count(s));
    Particle_End();
    Texture_End();
    Batch_Shutdown();
    Graphics_ShutdownAll();
}

} // namespace

static void BM_ParticleStep(benchmark::State& state) {
    int32_t s = MakeSystem();
    for (auto _ : state) ParticleSystem_Update(s);
    state.SetItemsProcessed(state.iterations() * ParticleSystem_Count(s));
    Particle_Init();
}
static void BM_ParticleStepDrawRecording(benchmark::State& state) { StepAndDraw(state, D3D9_BACKEND_RECORDING); }
static void BM_ParticleStepDrawHeadlessGL(benchmark::State& state) { StepAndDraw(state, D3D9_BACKEND_HEADLESS); }
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStepDrawRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStepDrawHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
