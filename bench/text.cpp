// Text drawing: 2,000 characters a frame (50 lines of 40), in the built-in
// default font and in DejaVu Sans through the glyph cache, into the
// recording device and on headless GL (by the wall clock, each frame ending
// in one pixel read back, so its GL work has finished).
#include <benchmark/benchmark.h>

#include <string>

#include "font/Font_Main.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Text_Draw.h"
#include "io/LoadSave.h"
#include "platform/d3d9/D3D9.h"
#include "support/Support_FileM.h"

// The shared body of the four benchmarks, which differ only in device and font. A failure does not
// return early: it marks the run as skipped and still passes through the clean-up at the end.
static void Text(benchmark::State& state, D3D9Backend backend, bool trueType) {
    constexpr int32_t kLines = 50, kColumns = 40;
    D3D9_SetBackend(backend);
    Texture_Init();
    Batch_Init();
    Draw_Init();
    Text_Init();
    Font_Init();
    File_Init();
    LoadSave_Init();
    File_SetGameName("VortaneBench");
    // The font is asked for by its bare file name, so these folders must hold DejaVuSans.ttf for
    // the TrueType runs.
    File_SetProgramFolder("/usr/share/fonts/truetype/dejavu/");
    File_SetWorkingDirectory("/usr/share/fonts/truetype/dejavu/");
    Graphics_SetScreenTextureSize(640, 480);
    bool ok = GR_D3D_Init(nullptr, 640, 480, 0) && g_Graphics.device != nullptr;
    if (ok && trueType) {
        int32_t font = Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127);
        // A font without glyphs counts as a failure, so a run cannot time the drawing of nothing.
        ok = Font_Get(font)->GetGlyphCount() > 0;
        Text_SetFont(font);
    }
    if (!ok) state.SkipWithError("no device or no font");
    std::string lines[kLines];
    for (int32_t i = 0; i < kLines; ++i) {
        for (int32_t c = 0; c < kColumns; ++c) lines[i] += static_cast<char>(33 + (i * 7 + c * 3) % 94);
    }
    Graphics::SetViewProjection(0, 0, 640, 480, 0);
    for (auto _ : state) {
        if (!ok) break;
        Graphics::BeginFrame();
        // Lines are 9 pixels apart: the last starts at 49 * 9 = 441, still within the 480 rows.
        for (int32_t i = 0; i < kLines; ++i) Text_Draw(0, static_cast<float>(i * 9), lines[i].c_str(), -1, -1);
        Graphics::EndFrame(true);
        if (backend == D3D9_BACKEND_HEADLESS) benchmark::DoNotOptimize(Graphics::GetScreenPixel(0, 0));
    }
    // Counted in characters, 2,000 a frame, so the reported rate is characters per second.
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
    // Called again before Font_End, while the font chosen with Text_SetFont still exists.
    Text_Init();
    Font_End();
    LoadSave_Free();
    File_Free();
    Texture_End();
    Batch_Shutdown();
    Graphics_ShutdownAll();
}

static void BM_TextDefaultFontRecording(benchmark::State& state) { Text(state, D3D9_BACKEND_RECORDING, false); }
static void BM_TextTrueTypeRecording(benchmark::State& state) { Text(state, D3D9_BACKEND_RECORDING, true); }
static void BM_TextDefaultFontHeadlessGL(benchmark::State& state) { Text(state, D3D9_BACKEND_HEADLESS, false); }
static void BM_TextTrueTypeHeadlessGL(benchmark::State& state) { Text(state, D3D9_BACKEND_HEADLESS, true); }
BENCHMARK(BM_TextDefaultFontRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTrueTypeRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDefaultFontHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TextTrueTypeHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
