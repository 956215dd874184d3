// A frozen vertex buffer of 10,000 triangles (position, colour, texcoord)
// submitted once a frame, beside the same buffer copied into the batch each
// frame, into the recording device and on headless GL (by the wall clock,
// each frame ending in one pixel read back, so its GL work has finished).
#include <benchmark/benchmark.h>

#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texture.h"
#include "platform/d3d9/D3D9.h"
#include "vertex/Vertex_Buffer.h"
#include "vertex/Vertex_Format.h"

namespace {

// Calls a built-in function by name, as a script would: the numbers become real Values, which live
// until the handler returns. An unknown name gives -1 and nothing is called. The result starts as
// real 0, so a function that sets no result gives 0.
double Call(const char* name, std::vector<double> reals) {
    int32_t id = -1;
    if (!Code_Function_Find(name, &id)) return -1;
    std::vector<Value> args;
    for (double r : reals) args.push_back(Value{VALUE_REAL, nullptr, r});
    Value result{VALUE_REAL, nullptr, 0};
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
    return result.real;
}

} // namespace

// Benchmark may run this several times while it settles the iteration count, so each run registers
// the functions, builds the buffer and takes everything down again.
static void Triangles(benchmark::State& state, D3D9Backend backend, bool frozen) {
    constexpr int32_t kTriangles = 10000;
    D3D9_SetBackend(backend);
    Texture_Init();
    Batch_Init();
    Vertex_Init();
    Code_Function_Free();
    InitVertexFormatFunctions();
    InitVertexBufferFunctions();
    Graphics_SetScreenTextureSize(640, 480);
    if (!GR_D3D_Init(nullptr, 640, 480, 0) || g_Graphics.device == nullptr) {
        state.SkipWithError("no device");
        Graphics_ShutdownAll();
        return;
    }
    // The order of these calls sets the layout of a vertex; the loop below has to write position,
    // colour and texcoord in the same order.
    Call("vertex_format_begin", {});
    Call("vertex_format_add_position", {});
    Call("vertex_format_add_colour", {});
    Call("vertex_format_add_textcoord", {});
    double format = Call("vertex_format_end", {});
    double buffer = Call("vertex_create_buffer", {});
    Call("vertex_begin", {buffer, format});
    // 30,000 vertices walk along the rows of the view: vertex 0 is at (0, 0), 640 at (0, 1), the
    // last at (559, 46). Three in a row mostly share a line, so nearly all triangles have no area,
    // and the time goes to submitting them and not to filling pixels.
    for (int32_t i = 0; i < kTriangles * 3; ++i) {
        Call("vertex_position", {buffer, double(i % 640), double(i / 640 % 480)});
        Call("vertex_colour", {buffer, 0xFFFFFF, 1});
        Call("vertex_texcoord", {buffer, 0, 0});
    }
    Call("vertex_end", {buffer});
    // Freezing comes after vertex_end, when the buffer is complete. Without it the same buffer is
    // copied at each submit.
    if (frozen) Call("vertex_freeze", {buffer});
    Graphics::SetViewProjection(0, 0, 640, 480, 0);
    for (auto _ : state) {
        Graphics::BeginFrame();
        // Goes through Call, so the search by name and the argument list are timed too, a small
        // fixed cost per frame and not per triangle.
        Call("vertex_submit", {buffer, 4, -1});
        Graphics::EndFrame(true);
        if (backend == D3D9_BACKEND_HEADLESS) benchmark::DoNotOptimize(Graphics::GetScreenPixel(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
    Vertex_Shutdown();
    Code_Function_Free();
    Texture_End();
    Batch_Shutdown();
    Graphics_ShutdownAll();
}

// The copied buffer is timed on headless GL only, so frozen and copied are compared there.
static void BM_FrozenRecording(benchmark::State& state) { Triangles(state, D3D9_BACKEND_RECORDING, true); }
static void BM_FrozenHeadlessGL(benchmark::State& state) { Triangles(state, D3D9_BACKEND_HEADLESS, true); }
static void BM_CopiedHeadlessGL(benchmark::State& state) { Triangles(state, D3D9_BACKEND_HEADLESS, false); }
BENCHMARK(BM_FrozenRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrozenHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CopiedHeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
