// The shader manager on the recording device: the view's surface drawn
// through the active shader, the film shader's uniforms, and a lost surface.
#include <gtest/gtest.h>

#include "GameTestKit.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Surface.h"

namespace {

// Runs small game rooms one step at a time and checks what reached the recording device. Settled
// starts the room and hands back the device that all later checks read. StepCalls empties the
// device's logs and runs one step, so the calls it returns, the kept draws and the count from
// ViewImages all describe that same step. The tests choose a shader through gvar_activeshader
// before stepping; the two constants serve both as values for it and as indices for Shader_Get.
constexpr int32_t kFilm = 2, kBloom = 3;

// A quiet room, past its fade-in, with the device keeping its draws.
CRecordingDevice* Settled(CTheGame& game) {
    game.AddRoom("rmQuiet", {"...."}, 16, {});
    if (!game.StartIn("rmQuiet")) return nullptr;
    game.harness.Step(40);
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    // Draws are kept from here on, so the 40 settling steps leave none behind. A null result
    // covers both a room that failed to start and a missing device, so callers must check it
    // first.
    if (device != nullptr) device->keepDraws = true;
    return device;
}

// The device calls of one step.
std::vector<D3D9Call> StepCalls(CTheGame& game, CRecordingDevice& device) {
    // Calls and draws are emptied together, before the step; a leftover in either would break the
    // pairing of draws with DrawPrimitive calls and inflate the view count.
    device.ClearCalls();
    device.draws.clear();
    game.harness.Step(1);
    return device.Calls();
}

size_t ViewImages(const CRecordingDevice& device) {
    size_t n = 0;
    // The view is 432 x 240, so the bounds leave one pixel of slack for rounding at the quad's
    // edges. Requiring alpha 255 keeps a translucent full-screen quad from counting as the view.
    for (const ScreenQuad& q : ScreenQuads(device)) n += q.width >= 431 && q.height >= 239 && q.alpha == 255;
    return n;
}

TEST(ShaderManager, TheFilmShaderGetsItsUniformsInOrderEveryStep) {
    CTheGame game;
    CRecordingDevice* device = Settled(game);
    ASSERT_NE(device, nullptr) << game.harness.Error();
    Instance* manager = game.First(kr_obj_shadermanager);
    ASSERT_NE(manager, nullptr);
    CShader* film = Shader_Get(kFilm);
    ASSERT_NE(film, nullptr);
    ASSERT_NE(film->program, nullptr) << film->errorText;
    const char* const names[] = {"g_Time", "m_FilterColor", "m_ColorDensity", "m_RandomValue", "m_NoiseDensity",
                                 "m_ScratchDensity"};
    std::vector<uint64_t> registers;
    for (const char* name : names) {
        const int32_t u = Shader_FindUniform(film, name);
        ASSERT_GE(u, 0) << name << " is declared by the film shader";
        // Registers are looked up by name rather than written down, so the test holds wherever the
        // compiler places the uniforms. Their order here follows names, which is the order the
        // calls are compared with.
        registers.push_back(film->program->uniforms[size_t(u)].registerIndex);
    }

    SetGlobal(gvar_activeshader, kFilm);
    for (int step = 1; step <= 3; ++step) {
        std::vector<uint64_t> order;
        for (const D3D9Call& c : StepCalls(game, *device))
            if (c.name == "SetPixelShaderConstantF") order.push_back(c.args[0]);
        // Comparing whole lists also fails on a missing, repeated or extra constant call, not just
        // on a swapped one.
        EXPECT_EQ(order, registers) << "step " << step;
        const auto& r = device->State().floatRegisters;
        // The clock moves on before it is handed over: 0.04 in step 1, 0.08 in step 2, 0.12 in
        // step 3. Starting from 0 also shows that settling without a shader did not advance it.
        EXPECT_FLOAT_EQ(r[registers[0]][0], 0.04f * step) << "the clock";
        EXPECT_FLOAT_EQ(r[registers[1]][0], 0.9f);
        EXPECT_FLOAT_EQ(r[registers[1]][1], 0.8f);
        EXPECT_FLOAT_EQ(r[registers[1]][2], 0.7f);
        EXPECT_FLOAT_EQ(r[registers[1]][3], 0.0f);
        EXPECT_FLOAT_EQ(r[registers[2]][0], 0.6f);
        // The random value has no fixed expectation, just the range from 0 up to but not including
        // 1.
        EXPECT_GE(r[registers[3]][0], 0.0f);
        EXPECT_LT(r[registers[3]][0], 1.0f);
        EXPECT_FLOAT_EQ(r[registers[4]][0], 0.2f);
        EXPECT_FLOAT_EQ(r[registers[5]][0], 0.6f);
        EXPECT_EQ(ViewImages(*device), 1u);
    }
    EXPECT_NEAR(CTheGame::Slot(manager, KSLOT(move)), 0.12, 1e-9);
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// No shader: the view is copied and the clock stands; the bloom shader: set,
// with no uniform given.
TEST(ShaderManager, WithoutAShaderOrWithTheBloomTheClockStandsAndNoUniformIsGiven) {
    CTheGame game;
    CRecordingDevice* device = Settled(game);
    ASSERT_NE(device, nullptr) << game.harness.Error();
    Instance* manager = game.First(kr_obj_shadermanager);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(Shader_Get(kBloom)->program, nullptr) << Shader_Get(kBloom)->errorText;
    // The recorder logs a program as its pointer in integer form, so the same conversion is needed
    // to recognise it among the arguments.
    const uint64_t bloom = uint64_t(reinterpret_cast<uintptr_t>(Shader_Get(kBloom)->program->program));
    for (int32_t shader : {-1, kBloom}) {
        SetGlobal(gvar_activeshader, shader);
        bool bloomSet = false, uniformGiven = false;
        for (const D3D9Call& c : StepCalls(game, *device)) {
            if (c.name == "SetShaderProgram" && !c.args.empty() && c.args[0] == bloom) bloomSet = true;
            if (c.name == "SetPixelShaderConstantF") uniformGiven = true;
        }
        EXPECT_EQ(bloomSet, shader == kBloom) << shader;
        EXPECT_FALSE(uniformGiven) << shader;
        EXPECT_EQ(ViewImages(*device), 1u) << shader;
        EXPECT_EQ(CTheGame::Slot(manager, KSLOT(move)), 0);
    }
}

// The view image replaces what the GUI layer holds: it is drawn with alpha
// blending off and through the shader; both are put back after it.
TEST(ShaderManager, TheViewIsDrawnWithoutBlendingAndTheShaderEndsWithIt) {
    CTheGame game;
    CRecordingDevice* device = Settled(game);
    ASSERT_NE(device, nullptr) << game.harness.Error();
    ASSERT_NE(Shader_Get(kBloom)->program, nullptr) << Shader_Get(kBloom)->errorText;
    const uint64_t bloom = uint64_t(reinterpret_cast<uintptr_t>(Shader_Get(kBloom)->program->program));
    constexpr uint64_t kAlphaBlend = 27; // D3DRS_ALPHABLENDENABLE
    for (int32_t shader : {-1, kBloom}) {
        SetGlobal(gvar_activeshader, shader);
        const std::vector<D3D9Call> calls = StepCalls(game, *device);
        // The blend state and the program at each recorded draw, in order.
        int64_t blend = -1, program = -1;
        std::vector<std::pair<int64_t, int64_t>> atDraw;
        for (const D3D9Call& c : calls) {
            if (c.name == "SetRenderState" && c.args.size() == 2 && c.args[0] == kAlphaBlend) blend = int64_t(c.args[1]);
            if (c.name == "SetShaderProgram" && !c.args.empty()) program = int64_t(c.args[0]);
            if (c.name == "DrawPrimitive") atDraw.emplace_back(blend, program);
        }
        // Entry i of atDraw describes draw i only if each kept draw came from one DrawPrimitive
        // call; the size check guards that pairing and the indexing below.
        ASSERT_EQ(atDraw.size(), device->draws.size());
        SCOPED_TRACE(shader);
        size_t views = 0;
        for (size_t i = 0; i < device->draws.size(); ++i) {
            const std::vector<ScreenQuad> quads = ScreenQuadsOf(*device, device->draws[i]);
            // One draw may carry several quads, so a single view-sized one among them is enough.
            const bool view = std::any_of(quads.begin(), quads.end(), [](const ScreenQuad& q) {
                return q.width >= 431 && q.height >= 239 && q.alpha == 255;
            });
            if (!view) continue;
            ++views;
            EXPECT_EQ(atDraw[i].first, 0) << "drawn without alpha blending";
            if (shader == kBloom) {
                EXPECT_EQ(uint64_t(atDraw[i].second), bloom);
            }
        }
        EXPECT_EQ(views, 1u);
        // After the replay, blend and program hold the last values set in the step. The program is
        // checked just for the bloom, since without a shader it may still be -1.
        EXPECT_EQ(blend, 1) << "blending on again";
        if (shader == kBloom) {
            EXPECT_EQ(program, 0) << "the shader reset";
        }
    }
}

TEST(ShaderManager, ALostSurfaceIsMadeAgainAtTheViewsSizeAndShowsFromTheNextStep) {
    CTheGame game;
    CRecordingDevice* device = Settled(game);
    ASSERT_NE(device, nullptr) << game.harness.Error();
    Surface_Free(int32_t(View(kv_view_surface_id)));
    StepCalls(game, *device);
    EXPECT_EQ(ViewImages(*device), 0u) << "nothing shown the step it was lost";
    // The id is read again after the step, because the new surface need not get the freed one's
    // id.
    const int32_t remade = int32_t(View(kv_view_surface_id));
    ASSERT_TRUE(Surface_Exists(remade));
    EXPECT_EQ(Surface_GetWidth(remade), 432);
    EXPECT_EQ(Surface_GetHeight(remade), 240);
    StepCalls(game, *device);
    EXPECT_EQ(ViewImages(*device), 1u);
}

} // namespace
