// One presented frame with nothing to draw in a window on the display (run
// under Xvfb), by wall clock: begin, end and present. A window with the back
// buffer's alpha, depth and stencil bits takes the back buffer in its own
// framebuffer; one without them (as_texture) has it copied there at each
// present, as every window did before. 1296 x 720 in a window of its size,
// and letterboxed in a 1920 x 1200 one as in full screen, made smaller (of
// the same shape) where the screen is smaller: a window past the screen's
// edge costs what no player's does.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "platform/d3d9/D3D9.h"

static void WindowFrames(benchmark::State& state, int32_t width, int32_t height, int32_t backWidth, int32_t backHeight,
                         uint32_t flags, bool windowBits) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_GL_ResetAttributes();
    if (windowBits) {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    }
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0 && (backWidth > screen.w || backHeight > screen.h)) {
        const double scale = std::min(double(screen.w) / backWidth, double(screen.h) / backHeight);
        backWidth = static_cast<int32_t>(backWidth * scale);
        backHeight = static_cast<int32_t>(backHeight * scale);
    }
    state.SetLabel(std::to_string(backWidth) + "x" + std::to_string(backHeight) + " on " + std::to_string(screen.w) + "x" +
                   std::to_string(screen.h));
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, backWidth, backHeight, SDL_WINDOW_OPENGL);
    D3D9_SetBackend(D3D9_BACKEND_WINDOW);
    Graphics_SetScreenTextureSize(width, height);
    if (window == nullptr || !GR_D3D_Init(window, backWidth, backHeight, flags) || g_Graphics.device == nullptr) {
        state.SkipWithError("no OpenGL window");
    } else {
        for (auto _ : state) {
            Graphics::BeginFrame();
            Graphics::EndFrame(true);
        }
        state.SetItemsProcessed(state.iterations());
    }
    Graphics_ShutdownAll();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static void BM_WindowEmptyFrame(benchmark::State& state) { WindowFrames(state, 1296, 720, 1296, 720, 0, true); }
static void BM_WindowEmptyFrame_as_texture(benchmark::State& state) { WindowFrames(state, 1296, 720, 1296, 720, 0, false); }
static void BM_WindowLetterboxedEmptyFrame(benchmark::State& state) {
    WindowFrames(state, 1296, 720, 1920, 1200, GR_FLAG_KEEPASPECT, true);
}
static void BM_WindowLetterboxedEmptyFrame_as_texture(benchmark::State& state) {
    WindowFrames(state, 1296, 720, 1920, 1200, GR_FLAG_KEEPASPECT, false);
}
BENCHMARK(BM_WindowEmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowEmptyFrame_as_texture)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLetterboxedEmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLetterboxedEmptyFrame_as_texture)->UseRealTime()->Unit(benchmark::kMillisecond);
