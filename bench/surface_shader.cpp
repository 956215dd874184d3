// One frame of a 432 x 240 view drawn into a surface, then the surface
// stretched to a 1296 x 720 screen through a container shader, on the
// headless GL device. Each frame ends with its present and one pixel read
// back, so the frame's drawing has finished when it is counted (by the wall
// clock).
#include <benchmark/benchmark.h>

#include <vector>

#include "shared/ShiftShader.h"
#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Shaders.h"
#include "FormKit_Sprites.h"
#include "background/Background_Main.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "platform/d3d9/D3D9.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "run/Run_State.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_TPE.h"

namespace {


// The screen is the view times three both ways (432 * 3 = 1296, 240 * 3 = 720), so the final
// stretch has one whole-number scale.
constexpr int32_t VIEW_W = 432, VIEW_H = 240, SCREEN_W = 1296, SCREEN_H = 720;

// The one way out for the failures and for the normal end. The first failure comes before
// Surface_Init and Shader_Init, so the calls here must also work for parts that were not started.
void Teardown() {
    Shader_End();
    Surface_End();
    RoomDraw_Shutdown();
    Background_End();
    TPE_Free();
    Batch_Shutdown();
    Texture_End();
    Graphics_ShutdownAll();
}

} // namespace

static void BM_ViewThroughSurfaceAndShader(benchmark::State& state) {
    D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    Graphics_SetScreenTextureSize(SCREEN_W, SCREEN_H);
    Texture_Init();
    Batch_Init();
    if (!GR_D3D_Init(nullptr, SCREEN_W, SCREEN_H, 0) || g_Graphics.device == nullptr) {
        // SkipWithError only marks the run as failed; leaving the function needs the return below.
        state.SkipWithError("no headless OpenGL device");
        Teardown();
        return;
    }
    Graphics::SetScreenSize(SCREEN_W, SCREEN_H);
    Surface_Init();
    Shader_Init();

    // Vertical stripes eight pixels wide, as one background over the view.
    std::vector<uint32_t> pixels(size_t(VIEW_W) * VIEW_H);
    // i % VIEW_W is the column: columns 0 to 7 give stripe 0 and the second colour, columns 8 to
    // 15 give stripe 1 and the first. 432 is 54 whole stripes, so each row starts alike.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % VIEW_W) / 8 % 2 != 0 ? 0xFFFF8000u : 0xFF0040FFu;
    int32_t page = Texture_CreateFromPixels(VIEW_W, VIEW_H, pixels.data(), uint32_t(pixels.size() * 4));
    CFormBuilder builder;
    // The page entry is written before the background, whose record needs its label.
    std::vector<FormLabel> entries =
        FormKit_WriteTPAG(builder, {{0, 0, VIEW_W, VIEW_H, 0, 0, VIEW_W, VIEW_H, VIEW_W, VIEW_H, 0}});
    FormBackground background;
    background.name = "bg_stripes";
    background.entry = entries[0];
    FormKit_WriteBGND(builder, {background});
    FormShader shader;
    shader.name = "sh_shift";
    shader.texts[FORM_SHADER_GLSL_VERTEX] = kShiftVertex;
    shader.texts[FORM_SHADER_GLSL_FRAGMENT] = kShiftFragment;
    FormKit_WriteSHDR(builder, {shader});
    std::vector<uint8_t> bytes = builder.Build();
    // The view points into bytes without copying, so bytes has to stay unchanged while the view is
    // used.
    ContainerView view{bytes.data(), uint32_t(bytes.size())};
    auto load = [&](const char* tag, bool (*reader)(const ContainerView&, uint32_t, uint32_t)) {
        uint32_t payload = builder.PayloadOffset(tag);
        // A chunk's size is the 32-bit number just before its payload, hence the 4 bytes back.
        return reader(view, payload, Wad_Get32(bytes.data() + payload - 4));
    };
    // The chain stops at the first failure. TPAG goes before BGND because the background record
    // refers to a page entry.
    bool loaded = page >= 0 && load("TPAG", TPE_Load) && load("BGND", Background_Load) && load("SHDR", Shader_Load);
    int32_t surface = Surface_Create(VIEW_W, VIEW_H);
    CShader* shift = Shader_Get(0);
    if (!loaded || surface < 0 || shift == nullptr || !shift->errorText.empty()) {
        state.SkipWithError("the container, the surface or the shader could not be made");
        Teardown();
        return;
    }
    TPE_SetPageTextures(1, &page);
    // Looked up once out here, so the search by name is not part of the timing.
    int32_t uniform = Shader_FindUniform(shift, "shift");

    Room room;
    room.width = VIEW_W;
    room.height = VIEW_H;
    room.viewsEnabled = 1;
    room.backgrounds[0].Reset();
    room.backgrounds[0].visible = 1;
    room.backgrounds[0].index = 0;
    RoomView& v = room.views[0];
    v.visible = 1;
    // View and port have the same size, so the room is drawn one to one and the only scaling is
    // the stretch to the screen.
    v.wview = v.wport = VIEW_W;
    v.hview = v.hport = VIEW_H;
    v.surfaceId = surface;
    Room* saved = Run_CurrentRoom();
    // The current room is now a local of this function, so the saved one has to be put back before
    // returning.
    Run_SetCurrentRoom(&room);

    // Four view pixels as a fraction of the view's width: 4 / 432, about 0.0093.
    const float amount = 4.0f / VIEW_W;
    for (auto _ : state) {
        Graphics::BeginFrame();
        Screen_Redraw();
        // Selected only after Screen_Redraw, so the room itself is drawn without the shader. The
        // uniform is set once the shader has been applied.
        Shader_Select(shift);
        Shader_Apply();
        Shader_SetUniformF(uniform, 1, &amount);
        Surface_DrawStretched(surface, 0, 0, SCREEN_W, SCREEN_H, 0xFFFFFF, 1.0f);
        // The stretched quad may still wait in the batch; it must go out before the shader is
        // deselected, or it would be drawn without it.
        Graphics_FlushBatch();
        Shader_Select(nullptr);
        Shader_Apply();
        Graphics::EndFrame(true);
        benchmark::DoNotOptimize(Graphics::GetScreenPixel(SCREEN_W / 2, SCREEN_H / 2));
    }
    state.SetItemsProcessed(state.iterations());
    Run_SetCurrentRoom(saved);
    Teardown();
}
BENCHMARK(BM_ViewThroughSurfaceAndShader)->Unit(benchmark::kMicrosecond)->UseRealTime();
