// The state caches, drawing settings, clears, targets and frames over the
// recording device.
#include <cmath>
#include <cstring>

#include "GraphicsTestSupport.h"

using namespace gfxtest;

namespace {

// State passes through two caches on its way to the device, and these tests look at both.
// RenderStateCache gathers wanted values, compares them with the ones sent and marks the
// differences until a flush; beneath it, Graphics::SetRenderState and SetStageState translate a
// value and skip it if the device already has it. The helpers read the recorded calls, so a test
// can ask what was in force at an earlier moment.
class RenderStateTest : public GraphicsFixture {
protected:
    // The value a render state had at a call, replaying the log from its start.
    uint32_t StateAt(size_t callIndex, uint32_t state, uint32_t before) {
        // The replay starts at call 0, so the value passed in counts just when no SetRenderState
        // for this state was logged before the given index.
        uint32_t value = before;
        const auto& calls = Device()->Calls();
        for (size_t i = 0; i < callIndex && i < calls.size(); ++i) {
            if (calls[i].name == "SetRenderState" && calls[i].args[0] == state) value = static_cast<uint32_t>(calls[i].args[1]);
        }
        return value;
    }
    // A recorded SetTransform has the transform's kind in argument 0 and the sixteen floats, as
    // raw bits, in arguments 1 to 16, row by row. Argument 13 gives i = 12 and lands in m[3][0].
    static D3DMATRIX MatrixOf(const D3D9Call& call) {
        D3DMATRIX m;
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = D3D9_BitsFloat(static_cast<uint32_t>(call.args[1 + i]));
        return m;
    }
    // Without a match the result is the size of the log. That works as the end of a loop, but it
    // must not be used as an index.
    size_t IndexOf(const std::string& name, size_t from = 0) {
        const auto& calls = Device()->Calls();
        for (size_t i = from; i < calls.size(); ++i) {
            if (calls[i].name == name) return i;
        }
        return calls.size();
    }
};

TEST_F(RenderStateTest, RedundantSetsSendNothing) {
    ASSERT_TRUE(Init());
    // Sends whatever start-up left pending, so that sent and wanted agree and the masks start
    // empty.
    Graphics_FlushBatch();
    size_t mark = Device()->Calls().size();

    // Away and back before a flush: the mask is clear again.
    RenderStateCache::SetState(RS_SLOT_SRCBLEND, D3DBLEND_ONE);
    // A value that differs from the sent one sets the slot's bit in the mask; nothing goes to the
    // device yet.
    EXPECT_EQ(RenderStateCache::dirtyMask, 1u << RS_SLOT_SRCBLEND);
    // SRCALPHA is the value the device already has. Setting it again clears the bit, so the flush
    // below has nothing to do for this slot.
    RenderStateCache::SetState(RS_SLOT_SRCBLEND, D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderStateCache::dirtyMask, 0u);
    RenderStateCache::SetStageState(3, STAGE_ADDRESSV, 0); // repeat is off: clamp was sent
    EXPECT_NE(RenderStateCache::stageDirtyMask, 0u);
    RenderStateCache::SetStageState(3, STAGE_ADDRESSV, 1);
    // The stage slots follow the same rule in a mask of their own.
    EXPECT_EQ(RenderStateCache::stageDirtyMask, 0u);
    // The setting already in force.
    Graphics::SetBlendMode(0);
    Graphics::SetZWriteEnable(true);
    RenderStateCache::Flush();
    EXPECT_EQ(Device()->Calls().size(), mark);

    // The device-level cache: the same device value twice is sent once.
    Graphics::SetRenderState(RS_SLOT_FILLMODE, 2);
    // These calls skip the gathered states and go straight to the device-level cache, which
    // compares translated values. Engine values 9 and 0 both become solid (3), so the second of
    // them sends nothing.
    Graphics::SetRenderState(RS_SLOT_FILLMODE, 2);
    Graphics::SetRenderState(RS_SLOT_FILLMODE, 9); // translates to solid
    Graphics::SetRenderState(RS_SLOT_FILLMODE, 0); // solid again
    Graphics::SetStageState(2, STAGE_MINFILTER, 0);
    Graphics::SetStageState(2, STAGE_MINFILTER, 0);
    EXPECT_EQ(Device()->Texts(mark), (std::vector<std::string>{"SetRenderState(8, 2)", "SetRenderState(8, 3)",
                                                                "SetSamplerState(2, 6, 2)"}));
}

// The mask has 32 bits but there are more slots, so slot 32 shares bit 0 with slot 0. The tests
// below check that neither slot's change gets lost through the sharing.
TEST_F(RenderStateTest, SlotsSharingABit) {
    ASSERT_TRUE(Init());
    Graphics_FlushBatch();
    size_t mark = Device()->Calls().size();
    RenderStateCache::SetState(RS_SLOT_STENCILWRITEMASK, 0);
    EXPECT_EQ(RenderStateCache::dirtyMask, 1u); // slot 32 marks bit 0
    RenderStateCache::Flush();
    // Slot 0 goes too and names no device state; slot 32 reaches the device.
    EXPECT_EQ(Device()->Texts(mark), std::vector<std::string>{"SetRenderState(59, 0)"});
    EXPECT_EQ(RenderStateCache::sent[RS_SLOT_STENCILWRITEMASK], 0u);

    // A restore keeps the shared bit while either slot differs from what was sent.
    RenderStateCache::Save();
    // Both owners of bit 0 are changed, and the restore takes both back to the values last sent.
    // With no difference left in either slot, the bit may go.
    RenderStateCache::SetState(RS_SLOT_STENCILWRITEMASK, 7);
    RenderStateCache::SetState(0, 5);
    RenderStateCache::Restore();
    EXPECT_EQ(RenderStateCache::dirtyMask, 0u);
    RenderStateCache::SetState(RS_SLOT_STENCILWRITEMASK, 7);
    // The saved value 7 has not been sent; the device still has 0.
    RenderStateCache::Save();
    RenderStateCache::SetState(RS_SLOT_STENCILWRITEMASK, 0);
    // Restoring compares with what was sent, not with the mask at the time of saving. The 0 set in
    // between matched the device and cleared the bit; the restored 7 differs again, so the bit
    // must come back or the 7 would never be sent.
    RenderStateCache::Restore();
    EXPECT_EQ(RenderStateCache::dirtyMask, 1u);
}

TEST_F(RenderStateTest, MarkAllDirtySendsTheListedSlotsAndEveryStageSlot) {
    ASSERT_TRUE(Init());
    Graphics_FlushBatch();
    // Without this the device-level cache would swallow the resent values as repeats, and the log
    // would stay nearly empty.
    DeviceStateCache_Forget(true);
    size_t mark = Device()->Calls().size();
    RenderStateCache::MarkAllDirty();
    // MarkAllDirty also flushes, so nothing is pending after it.
    EXPECT_EQ(RenderStateCache::dirtyMask, 0u);
    std::vector<uint64_t> states;
    for (const D3D9Call* c : CallsNamed(Device(), "SetRenderState", mark)) states.push_back(c->args[0]);
    // The exact order of the sends is checked. The list has twenty states; the depth function and
    // the stencil states are not among them.
    EXPECT_EQ(states, (std::vector<uint64_t>{D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE,
                                             D3DRS_ALPHATESTENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE,
                                             D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE,
                                             D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND,
                                             D3DRS_RANGEFOGENABLE, D3DRS_LIGHTING, D3DRS_FOGVERTEXMODE, D3DRS_COLORWRITEENABLE}));
    // 8 stages with 4 slots each make 32, with none left out.
    EXPECT_EQ(CallsNamed(Device(), "SetSamplerState", mark).size(), 32u);
}

// Engine values are not Direct3D values. Some are mapped, such as cull 1 to CW and 2 to CCW, and
// some pass through unchanged. A value past the end of its range gets a fixed fallback: blend 17
// passes but 18 becomes ZERO, and stencil operation 8 passes but 9 becomes KEEP. The colour mask
// keeps its low four bits, so 0x35 becomes 5.
TEST_F(RenderStateTest, StateValuesAreTranslated) {
    ASSERT_TRUE(Init());
    struct Case {
        int32_t slot;
        uint32_t engine, device;
        uint32_t state;
    } cases[] = {
        {RS_SLOT_CULLMODE, 1, D3DCULL_CW, D3DRS_CULLMODE}, {RS_SLOT_CULLMODE, 2, D3DCULL_CCW, D3DRS_CULLMODE},
        {RS_SLOT_CULLMODE, 5, D3DCULL_NONE, D3DRS_CULLMODE}, {RS_SLOT_SRCBLEND, 17, 17, D3DRS_SRCBLEND},
        {RS_SLOT_SRCBLEND, 18, D3DBLEND_ZERO, D3DRS_SRCBLEND}, {RS_SLOT_ZFUNC, 0, D3DCMP_ALWAYS, D3DRS_ZFUNC},
        {RS_SLOT_ZFUNC, 7, 7, D3DRS_ZFUNC}, {RS_SLOT_SHADEMODE, 1, D3DSHADE_FLAT, D3DRS_SHADEMODE},
        {RS_SLOT_SHADEMODE, 0, D3DSHADE_GOURAUD, D3DRS_SHADEMODE}, {RS_SLOT_FOGTABLEMODE, 2, 2, D3DRS_FOGTABLEMODE},
        {RS_SLOT_FOGTABLEMODE, 4, D3DFOG_LINEAR, D3DRS_FOGTABLEMODE}, {RS_SLOT_COLORWRITEENABLE, 0x35, 5, D3DRS_COLORWRITEENABLE},
        {RS_SLOT_STENCILPASS, 9, D3DSTENCILOP_KEEP, D3DRS_STENCILPASS}, {RS_SLOT_STENCILPASS, 8, 8, D3DRS_STENCILPASS},
    };
    for (const Case& c : cases) {
        // This call reaches the device at once, so the value can be read back without a flush.
        Graphics::SetRenderState(c.slot, c.engine);
        EXPECT_EQ(DeviceState(c.state), c.device) << "slot " << c.slot << " value " << c.engine;
    }
    Graphics::SetStageState(1, STAGE_ADDRESSU, 1);
    // For addressing, engine value 1 means clamp; 0 is the repeating mode, as SetRepeatExt shows
    // in DrawSettingsReachTheirSlots.
    EXPECT_EQ(SamplerState(1, D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
    Graphics::SetStageState(1, STAGE_MAGFILTER, 1);
    // The filter values run the other way from the device's: 1 is point and 0 is linear.
    EXPECT_EQ(SamplerState(1, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
    size_t mark = Device()->Calls().size();
    Graphics::SetStageState(8, STAGE_MAGFILTER, 0); // no stage 8
    EXPECT_EQ(Device()->Calls().size(), mark);
}

TEST_F(RenderStateTest, DrawSettingsReachTheirSlots) {
    ASSERT_TRUE(Init());
    // Blend factors are Direct3D numbers: 1 zero, 2 one, 4 inverse source colour, 5 source alpha,
    // 6 inverse source alpha. Mode 1 therefore adds the source scaled by its alpha. The unknown
    // mode 7 gets the same pair as mode 0.
    struct Mode {
        int32_t mode;
        uint32_t source, dest;
    } modes[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {7, 5, 6}};
    for (const Mode& m : modes) {
        Graphics::SetBlendMode(m.mode);
        // Read from the wanted values, since these setters just record the setting until the next
        // flush.
        EXPECT_EQ(RenderStateCache::wanted[RS_SLOT_SRCBLEND], m.source) << m.mode;
        EXPECT_EQ(RenderStateCache::wanted[RS_SLOT_DESTBLEND], m.dest) << m.mode;
    }
    Graphics::SetColourWriteEnable(true, false, true, true);
    // Red 1, blue 4 and alpha 8 add up to 13; the missing 2 is green.
    EXPECT_EQ(RenderStateCache::wanted[RS_SLOT_COLORWRITEENABLE], 13u);
    Graphics::SetCulling(true);
    EXPECT_EQ(RenderStateCache::wanted[RS_SLOT_CULLMODE], 2u);
    Graphics::SetShading(false);
    EXPECT_EQ(RenderStateCache::wanted[RS_SLOT_SHADEMODE], 1u);
    Graphics::SetAlphaTestRef(40);
    EXPECT_EQ(Graphics::GetAlphaTestRef(), 40);
    Graphics::SetRepeatExt(2, true);
    // Stage slots lie in groups of four, so stage 2 starts at index 8. The value 0 stands for
    // repeating and 1 for clamping.
    EXPECT_EQ(RenderStateCache::stageWanted[2 * 4 + STAGE_ADDRESSU], 0u);
    // Stage 1 must keep its clamp: the Ext form changes the one stage it is given.
    EXPECT_EQ(RenderStateCache::stageWanted[1 * 4 + STAGE_ADDRESSU], 1u);
    EXPECT_FALSE(Graphics::GetRepeat());
    Graphics::SetInterpolation(true);
    EXPECT_TRUE(Graphics::GetInterpolation());
    for (int32_t stage = 0; stage < STAGE_COUNT; ++stage) EXPECT_EQ(RenderStateCache::stageWanted[stage * 4 + STAGE_MINFILTER], 0u);

    size_t mark = Device()->Calls().size();
    Graphics::EnableTextureBlending(false);
    Graphics::EnableTextureBlending(true);
    std::vector<std::string> stages;
    for (const D3D9Call* c : CallsNamed(Device(), "SetTextureStageState", mark)) stages.push_back(c->Text());
    // The first two calls turn blending off by selecting the first argument for colour and alpha.
    // The next six turn it on: the operation becomes modulate (4), with the texture (2) and the
    // diffuse colour (0) as its two arguments, first for colour and then for alpha.
    EXPECT_EQ(stages, (std::vector<std::string>{"SetTextureStageState(0, 1, 2)", "SetTextureStageState(0, 4, 2)",
                                                "SetTextureStageState(0, 1, 4)", "SetTextureStageState(0, 2, 2)",
                                                "SetTextureStageState(0, 3, 0)", "SetTextureStageState(0, 4, 4)",
                                                "SetTextureStageState(0, 5, 2)", "SetTextureStageState(0, 6, 0)"}));
}

// The hidden setting takes effect in 3D mode alone. It is remembered while 3D is off and reaches
// the depth test once 3D is turned on.
TEST_F(RenderStateTest, HiddenSurfacesFollowThe3DMode) {
    ASSERT_TRUE(Init());
    Graphics::SetHidden(true);
    Graphics_FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), 0u);
    Graphics::Set3DMode(true);
    Graphics_FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), 1u);
    EXPECT_TRUE(g_DrawState.perspective);
    Graphics::SetDepth(20000.0f);
    // Depth is limited to 16000, so 20000 is cut.
    EXPECT_EQ(g_DrawState.depth, 16000.0f);
    Graphics::Set3DMode(false);
    Graphics::SetDepth(5.0f);
    // Outside 3D mode the depth is held at 0, whatever value is asked for.
    EXPECT_EQ(g_DrawState.depth, 0.0f);
    Graphics_FlushBatch();
    // Leaving 3D turns the depth test off although hidden surface removal was never switched off.
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), 0u);
}

TEST_F(RenderStateTest, FogNeedsTheDeviceToFog) {
    // The capability bits are replaced with the depth test bit alone, before Init, so the device
    // no longer reports table fog.
    D3D9_RecordingConfig().adapters[0].rasterCaps = D3DPRASTERCAPS_ZTEST;
    ASSERT_TRUE(Init());
    Graphics::SetFog(true, 0x0000FF, 10, 100);
    Graphics_FlushBatch();
    // The request is dropped at this one state; the fog colour is still sent, as the next check
    // shows.
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0xFFFF0000u); // red exchanged into place, opaque
}

TEST_F(RenderStateTest, FogRangeFollowsTheProjection) {
    ASSERT_TRUE(Init());
    Graphics::SetFog(true, 0x00FF00, 10, 100);
    Graphics_FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_FOGTABLEMODE), D3DFOG_LINEAR);
    // Orthographic: depth units of the 1..32000 range.
    EXPECT_EQ(DeviceState(D3DRS_FOGSTART), D3D9_FloatBits((10.0f - 1.0f) / 31999.0f));
    // Start and end are scaled into the depth range of the orthographic view, with near at 1 and a
    // length of 31999: 100 becomes 99 / 31999. Direct3D takes these states as integers, so the
    // bits of the float are compared.
    EXPECT_EQ(DeviceState(D3DRS_FOGEND), D3D9_FloatBits((100.0f - 1.0f) / 31999.0f));
    Graphics::Set3DMode(true);
    // The fog range is worked out from the projection, so it changes when a perspective projection
    // is set, not with Set3DMode alone.
    Graphics::SetViewProjection(0, 0, 640, 480, 0);
    Graphics_FlushBatch();
    // Under perspective the distances are sent unscaled, in world units.
    EXPECT_EQ(DeviceState(D3DRS_FOGSTART), D3D9_FloatBits(10.0f));
    EXPECT_EQ(DeviceState(D3DRS_FOGEND), D3D9_FloatBits(100.0f));
}

TEST_F(RenderStateTest, SettingsSentBeforeTheDeviceStateStartAreSentAgain) {
    // Start-up sends the draw settings, then starts the device state: values
    // turned off afterwards must still reach the device.
    ASSERT_TRUE(Init());
    Graphics_FlushBatch();
    Graphics::SetZWriteEnable(false);
    Graphics_FlushBatch();
    EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 0u);
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 0);
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
    // All ones is a value like any other: white fog reaches the device.
    Graphics::SetRenderState(RS_SLOT_FOGCOLOR, 0xFFFFFFFFu);
    EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0xFFFFFFFFu);
    // Starts the device state again, after which no earlier value may be taken as known. All ones
    // must then be sent too, which would fail if the cache used that number to mark an unknown
    // entry.
    Graphics::ResetDeviceStates();
    Graphics::SetRenderState(RS_SLOT_STENCILMASK, 0xFFFFFFFFu);
    // Looks at just the last call in the log, which has to be the stencil mask set above.
    EXPECT_EQ(Device()->Texts(Device()->Calls().size() - 1), std::vector<std::string>{"SetRenderState(58, 4294967295)"});
}

// The manual clear draws a quad and must change many states, three matrices and the shader to do
// it. The test gives them unusual values first, checks what was in force at the moment of the
// draw, and then checks that everything came back.
TEST_F(RenderStateTest, ManualClearRestoresEveryStateMatrixAndShader) {
    ASSERT_TRUE(Init());
    // The hooks are lambdas without captures, so the shader they pretend to manage and the list of
    // calls have to be static.
    static void* s_shader;
    static std::vector<void*> s_setShader;
    int token = 0;
    // The address of a local variable serves as a shader handle that is just compared, never read
    // through.
    s_shader = &token;
    s_setShader.clear();
    g_GraphicsHooks.currentShader = [] { return s_shader; };
    g_GraphicsHooks.setShader = [](void* shader) {
        s_setShader.push_back(shader);
        s_shader = shader;
    };
    // Forced after Init, because start-up decides this setting from the adapter description.
    g_Graphics.manualClears = true;

    // Most of the values set from here on differ from what the clear needs, so a state that it
    // changes and does not put back will show up in the comparisons at the end.
    Graphics::SetBlendModeExt(D3DBLEND_ONE, D3DBLEND_DESTCOLOR);
    Graphics::SetZWriteEnable(false);
    Graphics::SetAlphaTest(true);
    Graphics::SetCulling(true);
    Graphics::SetColourWriteEnable(true, false, true, false);
    Graphics::SetLighting(true);
    Graphics::SetMatrix(MATRIX_WORLD, Graphics::TranslationMatrix(3, 4, 5));
    Graphics::SetInterpolationExt(1, true);
    // Sends the settings before the snapshot, so that the cache and the device agree on the values
    // to be restored.
    Graphics_FlushBatch();
    uint32_t wanted[RENDERSTATE_SLOTS], stageWanted[STAGE_SLOTS];
    std::memcpy(wanted, RenderStateCache::wanted, sizeof(wanted));
    std::memcpy(stageWanted, RenderStateCache::stageWanted, sizeof(stageWanted));
    MatrixSet before = g_Matrices;
    // The order matters: the expected values in during are matched to this list by index. SRCBLEND
    // stands last because it has no expected value for the draw and is checked after the restore
    // alone.
    const uint32_t watched[] = {D3DRS_ZENABLE, D3DRS_ZFUNC, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LIGHTING,
                                D3DRS_CULLMODE, D3DRS_COLORWRITEENABLE, D3DRS_ZWRITEENABLE, D3DRS_SRCBLEND};
    uint32_t deviceBefore[std::size(watched)];
    for (size_t i = 0; i < std::size(watched); ++i) deviceBefore[i] = DeviceState(watched[i]);
    size_t mark = Device()->Calls().size();

    Graphics::Clear(0x80112233u, 0.5f, 9, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);

    // The device's own Clear must not be used at all; the single quad below replaces it.
    EXPECT_TRUE(CallsNamed(Device(), "Clear", mark).empty());
    auto draws = CallsNamed(Device(), "DrawPrimitiveUP", mark);
    ASSERT_EQ(draws.size(), 1u);
    // Primitive type 5 is a triangle strip, here of two triangles with 16 bytes to a vertex: three
    // floats and a colour.
    EXPECT_EQ(draws[0]->Text(), "DrawPrimitiveUP(5, 2, 16)");
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    ASSERT_EQ(Device()->lastVertices.size(), 4 * sizeof(Vertex));
    Vertex v[4];
    std::memcpy(v, Device()->lastVertices.data(), sizeof(v));
    // The corners of clip space in strip order. They cover the whole viewport without any scaling
    // because the three transforms are identity during the draw.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]);
        EXPECT_EQ(v[i].y, corners[i][1]);
        // The quad is drawn at the clear depth, so writing it also fills the depth buffer with
        // 0.5.
        EXPECT_EQ(v[i].z, 0.5f);
        // Red and blue change places between the engine's order and the device's: 0x80112233
        // becomes 0x80332211, with alpha untouched.
        EXPECT_EQ(v[i].colour, 0x80332211u);
    }
    // What the device had when the quad was drawn.
    size_t draw = IndexOf("DrawPrimitiveUP", mark);
    // In the order of watched: depth test on but always passing, blending, alpha test and lighting
    // off, no culling, all four colour channels and depth writes on. Any other choice could let a
    // pixel keep its old colour or depth.
    const uint32_t during[] = {1, D3DCMP_ALWAYS, 0, 0, 0, D3DCULL_NONE, 15, 1};
    // By now the clear has put states back, so the device's present values say nothing about the
    // draw. The log is replayed up to it instead.
    for (size_t i = 0; i < std::size(during); ++i) {
        EXPECT_EQ(StateAt(draw, watched[i], deviceBefore[i]), during[i]) << "state " << watched[i];
    }
    int transforms = 0;
    for (size_t i = mark; i < draw; ++i) {
        const D3D9Call& c = Device()->Calls()[i];
        if (c.name != "SetTransform") continue;
        EXPECT_TRUE(SameMatrix(MatrixOf(c), Graphics::IdentityMatrix())) << "transform " << c.args[0];
        ++transforms;
    }
    // World, view and projection, each replaced once before the draw.
    EXPECT_EQ(transforms, 3);
    // The caller's shader has to be removed first, or it would process the quad instead of the
    // fixed pipeline.
    EXPECT_EQ(s_setShader.front(), nullptr);

    // Everything as it was.
    EXPECT_EQ(std::memcmp(wanted, RenderStateCache::wanted, sizeof(wanted)), 0);
    EXPECT_EQ(std::memcmp(stageWanted, RenderStateCache::stageWanted, sizeof(stageWanted)), 0);
    // Flushes once more, so that values the restore left pending reach the device before it is
    // read.
    Graphics_FlushBatch();
    for (size_t i = 0; i < std::size(watched); ++i) EXPECT_EQ(DeviceState(watched[i]), deviceBefore[i]) << "state " << watched[i];
    for (int i = 0; i < MATRIX_COUNT; ++i) EXPECT_TRUE(SameMatrix(g_Matrices.m[i], before.m[i])) << "matrix " << i;
    D3DMATRIX deviceWorld, deviceProjection;
    g_Graphics.device->GetTransform(D3DTS_WORLD, &deviceWorld);
    g_Graphics.device->GetTransform(D3DTS_PROJECTION, &deviceProjection);
    EXPECT_TRUE(SameMatrix(deviceWorld, before.m[MATRIX_WORLD]));
    // The projection carries a half-pixel shift. Sending the saved matrix through code that adds
    // the shift again would move the picture a little with every clear.
    EXPECT_TRUE(SameMatrix(deviceProjection, before.m[MATRIX_PROJECTION])); // not shifted twice
    EXPECT_EQ(s_shader, &token);
    EXPECT_EQ(s_setShader.back(), &token);
    EXPECT_TRUE(g_Projection.halfPixel);
}

// A drawn quad covers the target in slot 0, so every further target has to be moved there for a
// draw of its own, and the first one put back afterwards.
TEST_F(RenderStateTest, ManualClearVisitsEveryTarget) {
    ASSERT_TRUE(Init());
    g_Graphics.manualClears = true;
    IDirect3DSurface9* second = nullptr;
    ASSERT_EQ(g_Graphics.device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, 0, 0, 0, &second, nullptr), D3D_OK);
    g_Graphics.device->SetRenderTarget(1, second);
    IDirect3DSurface9* first = Device()->RenderTarget(0);
    IDirect3DSurface9* depth = Device()->DepthStencil();
    size_t mark = Device()->Calls().size();

    Graphics::Clear(0, 1.0f, 0, D3DCLEAR_TARGET);

    std::vector<std::string> texts;
    for (size_t i = mark; i < Device()->Calls().size(); ++i) {
        const D3D9Call& c = Device()->Calls()[i];
        if (c.name == "SetRenderTarget" && c.args[0] == 0) texts.push_back(c.args[1] == reinterpret_cast<uintptr_t>(first) ? "target first" : "target second");
        if (c.name == "SetDepthStencilSurface") texts.push_back(c.args[0] == 0 ? "depth none" : "depth");
        if (c.name == "DrawPrimitiveUP") texts.push_back("draw");
    }
    // The depth surface stays bound for the first draw alone. It is removed for the second target,
    // which has a size of its own, and then comes back together with the first target.
    EXPECT_EQ(texts, (std::vector<std::string>{"target first", "depth", "draw", "target second", "depth none", "draw",
                                               "target first", "depth"}));
    EXPECT_EQ(Device()->RenderTarget(0), first);
    EXPECT_EQ(Device()->RenderTarget(1), second);
    EXPECT_EQ(Device()->DepthStencil(), depth);
    g_Graphics.device->SetRenderTarget(1, nullptr);
    // With slot 1 emptied, a count of 0 shows that the clear gave back every reference it took on
    // this surface.
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(RenderStateTest, NormalClearExchangesRedAndBlue) {
    ASSERT_TRUE(Init());
    size_t mark = Device()->Calls().size();
    Graphics::Clear(0x00FF0000u, 1.0f, 0, 0);
    // Flags of 0 ask for nothing, so no call is made.
    EXPECT_EQ(Device()->Calls().size(), mark);
    Graphics::BeginFrame();
    Graphics::Clear(0x44332211u, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    auto clears = CallsNamed(Device(), "Clear", mark);
    ASSERT_EQ(clears.size(), 1u);
    // Target 1, depth 2 and stencil 4 together.
    EXPECT_EQ(clears[0]->args[1], 7u);
    EXPECT_EQ(clears[0]->args[2], 0x44112233u);
    // Reading a pixel exchanges red and blue a second time, so the caller gets the colour in the
    // order in which it was given to Clear.
    EXPECT_EQ(Graphics::GetScreenPixel(10, 10), 0x44332211u);
    EXPECT_EQ(Graphics::GetScreenPixel(640, 10), 0u); // outside
}

TEST_F(RenderStateTest, AScreenPixelIsReadWithoutCopyingTheScreen) {
    ASSERT_TRUE(Init());
    Graphics::BeginFrame();
    Graphics::Clear(0x80123456u, 1.0f, 0, D3DCLEAR_TARGET);
    // The second clear is confined to x 600 to 639 and y 400 to 479, which leaves two colours on
    // the screen.
    Graphics::SetViewPort(600, 400, 40, 80);
    Graphics::Clear(0x01ABCDEFu, 1.0f, 0, D3DCLEAR_TARGET);
    size_t mark = Device()->Calls().size();
    // The column just left of the viewport still has the first colour, while the last pixel inside
    // has the second. Reading from a wrong place would mix them up.
    EXPECT_EQ(Graphics::GetScreenPixel(599, 479), 0x80123456u);
    EXPECT_EQ(Graphics::GetScreenPixel(639, 479), 0x01ABCDEFu);
    EXPECT_TRUE(CallsNamed(Device(), "GetRenderTargetData", mark).empty());
    for (const char* create : {"CreateRenderTarget", "CreateOffscreenPlainSurface", "CreateTexture"}) {
        for (const D3D9Call* c : CallsNamed(Device(), create, mark)) {
            // A small helper surface is allowed, up to 64 pixels in area; a copy of the 640x480
            // screen is not.
            EXPECT_LE(c->args[0] * c->args[1], 64u) << c->Text();
        }
    }
}

TEST_F(RenderStateTest, TheDeviceViewportIsSetAloneWithDepthZeroToOne) {
    Graphics::SetDeviceViewport(1, 2, 3, 4); // no device yet: nothing happens
    ASSERT_TRUE(Init());
    Graphics::SetViewPort(0, 0, 640, 480);
    size_t mark = Device()->Calls().size();
    // Goes to the device and leaves the engine's view state alone, so the caller has to put that
    // back or set it to match.
    Graphics::SetDeviceViewport(12, 34, 56, 78);
    auto calls = CallsNamed(Device(), "SetViewport", mark);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->args, (std::vector<uint64_t>{12, 34, 56, 78}));
    D3DVIEWPORT9 vp{};
    Device()->GetViewport(&vp);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    EXPECT_EQ(g_Graphics.viewport.width, 640) << "the view state is the caller's";
}

TEST_F(RenderStateTest, LetterboxOffsets) {
    // Worked example: 320x240 in 1000x1000 fits three times, giving 960x720 and offsets of 20 and
    // 140. 640x480 in 320x200 does not fit once, so it shrinks to 266x200 and starts at 27.
    // Without keepAspect both offsets are 0.
    struct Case {
        bool keep;
        int32_t sw, sh, bw, bh;
        int32_t x, y;
    } cases[] = {
        // The largest whole multiple that fits, centred; smaller than the
        // picture, its shape shrunk to fit.
        {true, 640, 480, 1280, 800, 320, 160}, {true, 640, 480, 1280, 1200, 0, 120}, {true, 640, 480, 1280, 960, 0, 0},
        {true, 320, 240, 1000, 1000, 20, 140}, {true, 640, 480, 320, 200, 27, 0},  {false, 640, 480, 1280, 800, 0, 0},
    };
    for (const Case& c : cases) {
        // The offsets depend on these three fields alone, so no device is created.
        g_Graphics.keepAspect = c.keep;
        g_Graphics.screenTextureSize = GraphicsSize{c.sw, c.sh};
        g_Graphics.backBuffer = GraphicsSize{c.bw, c.bh};
        // Started at -1 so that an expected 0 proves the function wrote it.
        int32_t x = -1, y = -1;
        Display_GetLetterboxOffsets(&x, &y);
        EXPECT_EQ(x, c.x) << c.bw << "x" << c.bh;
        EXPECT_EQ(y, c.y) << c.bw << "x" << c.bh;
    }
}

TEST_F(RenderStateTest, KeepAspectBlitIsLetterboxed) {
    // Static because the hook that fills it cannot capture; -1 shows whether the hook was called.
    static int32_t s_offset[2];
    s_offset[0] = s_offset[1] = -1;
    g_GraphicsHooks.setScreenOffset = [](int32_t x, int32_t y) {
        s_offset[0] = x;
        s_offset[1] = y;
    };
    g_GraphicsHooks.windowColour = [] { return 0x00FF00FFu; };
    ASSERT_TRUE(Init(1280, 800, GR_FLAG_KEEPASPECT));
    ASSERT_TRUE(Graphics::BeginFrame());
    size_t mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::EndFrame(true));

    auto draws = CallsNamed(Device(), "DrawPrimitiveUP", mark);
    ASSERT_EQ(draws.size(), 1u);
    // Type 6 is a triangle fan of two triangles, with 24 bytes to a vertex: position, colour and
    // texture coordinates.
    EXPECT_EQ(draws[0]->Text(), "DrawPrimitiveUP(6, 2, 24)");
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    } v[4];
    ASSERT_EQ(Device()->lastVertices.size(), sizeof(v));
    std::memcpy(v, Device()->lastVertices.data(), sizeof(v));
    // 640 x 480 once, centred: twice would not fit the height.
    EXPECT_EQ(v[0].x, 320.0f);
    // 320 + 640 = 960, and below it 160 + 480 = 640: the image keeps its own size between the
    // bars.
    EXPECT_EQ(v[1].x, 960.0f);
    EXPECT_EQ(v[0].y, 160.0f);
    EXPECT_EQ(v[2].y, 640.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(s_offset[0], 320);
    EXPECT_EQ(s_offset[1], 0);
    // The window colour fills the back buffer behind the image.
    auto clears = CallsNamed(Device(), "Clear", mark);
    ASSERT_FALSE(clears.empty());
    // Red and blue are equal in this colour, so the check does not depend on their order.
    EXPECT_EQ(clears.back()->args[2], 0x00FF00FFu);
    EXPECT_EQ(CRecordingDevice::ReadPixel(Device()->BackBuffer(), 5, 5), 0x00FF00FFu);
    EXPECT_EQ(Device()->PresentCount(), 1);
    // The screen was drawn in its own texture: nothing is copied out of a render target before it is drawn.
    IDirect3DSurface9* level0 = nullptr;
    ASSERT_EQ(g_Graphics.screenTexture->texture->GetSurfaceLevel(0, &level0), D3D_OK);
    EXPECT_EQ(g_Graphics.screenTexture->renderSurface, level0);
    // GetSurfaceLevel added a reference, which is given back once the pointers have been compared.
    level0->Release();
    EXPECT_TRUE(CallsNamed(Device(), "StretchRect", mark).empty());
}

// When the screen and the back buffer have the same size, the screen texture draws straight on the
// back buffer. Ending the frame then just presents: another clear or blit would cost time and
// could wipe the picture.
TEST_F(RenderStateTest, AScreenOfTheBackBuffersSizeIsDrawnOnItWithNothingToCopy) {
    Graphics_SetScreenTextureSize(640, 480);
    ASSERT_TRUE(Init(640, 480, GR_FLAG_KEEPASPECT));
    ASSERT_NE(g_Graphics.screenTexture->flags & DEVTEX_ON_BACK_BUFFER, 0u);
    ASSERT_TRUE(Graphics::BeginFrame());
    EXPECT_EQ(Device()->RenderTarget(0), Device()->BackBuffer());
    Graphics::Clear(0xFF336699u, 1.0f, 0, D3DCLEAR_TARGET);
    size_t mark = Device()->Calls().size();
    ASSERT_TRUE(Graphics::EndFrame(true));
    EXPECT_TRUE(CallsNamed(Device(), "Clear", mark).empty());
    EXPECT_TRUE(CallsNamed(Device(), "DrawPrimitiveUP", mark).empty());
    EXPECT_TRUE(CallsNamed(Device(), "StretchRect", mark).empty());
    // Cleared with 0xFF336699 and read from the surface directly, without the exchange that
    // GetScreenPixel makes.
    EXPECT_EQ(CRecordingDevice::ReadPixel(Device()->BackBuffer(), 5, 5), 0xFF996633u); // device order
    EXPECT_EQ(Device()->PresentCount(), 1);
}

TEST_F(RenderStateTest, FrameLeavesTheBackBufferAsTarget) {
    ASSERT_TRUE(Init());
    IDirect3DSurface9* back = Device()->BackBuffer();
    ASSERT_TRUE(Graphics::BeginFrame());
    EXPECT_EQ(Device()->RenderTarget(0), g_Graphics.screenTexture->renderSurface);
    EXPECT_EQ(g_Graphics.frameDepth, 1);
    // A nested call must not start a second scene or push the target again; the frame depth is
    // back at 0 after a single EndFrame.
    Graphics::BeginFrame(); // already open
    EXPECT_EQ(Device()->CountOf("BeginScene"), 1);
    ASSERT_TRUE(Graphics::EndFrame(false));
    EXPECT_EQ(Device()->RenderTarget(0), back);
    EXPECT_EQ(Device()->PresentCount(), 0);
    EXPECT_EQ(Graphics_RenderTargetDepth(), 0);
    EXPECT_EQ(g_Graphics.frameDepth, 0);
    // AddRef is used here to read the count, so the number includes the reference it adds itself.
    uint32_t refs = back->AddRef();
    back->Release();
    // The device's own, its target slot, the screen texture drawn on it, and ours: nothing kept by the stack.
    EXPECT_NE(g_Graphics.screenTexture->flags & DEVTEX_ON_BACK_BUFFER, 0u);
    EXPECT_EQ(refs, 4u);
}

// A caller may leave its own surface set when the frame ends. EndFrame then drops the saved
// entries instead of restoring them, and the surface stays the target.
TEST_F(RenderStateTest, TargetLeftSetAtFrameEndStaysTheTarget) {
    ASSERT_TRUE(Init());
    DeviceTexture* surface = Texture_CreateDevice(64, 64, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(Graphics::BeginFrame());
    ASSERT_TRUE(Graphics::PushRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
    // Binding the texture as a target already marks it as written, before anything is drawn.
    EXPECT_TRUE(surface->flags & DEVTEX_WRITTEN);
    ASSERT_TRUE(Graphics::EndFrame(true));
    // The stack was dropped: the screen image went into the surface.
    EXPECT_EQ(Device()->RenderTarget(0), surface->renderSurface);
    EXPECT_EQ(Graphics_RenderTargetDepth(), 0);
    Texture_FreeDevice(surface);
}

TEST_F(RenderStateTest, RenderTargetStack) {
    ASSERT_TRUE(Init());
    IDirect3DSurface9* back = Device()->RenderTarget(0);
    // AddRef counts itself, so one is taken off to get the number of references from before the
    // call.
    uint32_t refs = back->AddRef() - 1;
    back->Release();
    // Fills the stack to its limit without changing the target, so every entry holds the same
    // surface.
    for (int i = 0; i < RENDERTARGET_STACK_SIZE; ++i) EXPECT_TRUE(Graphics::PushRenderTarget()) << i;
    EXPECT_FALSE(Graphics::PushRenderTarget()); // full: refused, nothing changed
    EXPECT_EQ(Graphics_RenderTargetDepth(), RENDERTARGET_STACK_SIZE);
    Graphics::PopAllRenderTargets();
    EXPECT_EQ(Graphics_RenderTargetDepth(), 0);
    // Popping an empty stack is refused and reported with false.
    EXPECT_FALSE(Graphics::PopRenderTarget());

    // A refused target: the entry goes, and so do its references.
    ASSERT_TRUE(Graphics::PushRenderTarget());
    D3D9_RecordingConfig().refuseRenderTargets = true;
    EXPECT_FALSE(Graphics::PopRenderTarget());
    // The entry is removed even though the device refused its surface; keeping it would leave the
    // depth wrong for every later pop.
    EXPECT_EQ(Graphics_RenderTargetDepth(), 0);
    // Back to the count from before the pushes, so neither the full stack nor the failed pop kept
    // a reference.
    EXPECT_EQ(back->AddRef() - 1, refs);
    back->Release();
    D3D9_RecordingConfig().refuseRenderTargets = false;

    DeviceTexture* surface = Texture_CreateDevice(32, 16, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    ASSERT_NE(surface, nullptr);
    // The device has four targets, with indices 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(Graphics::SetRenderTarget(4, surface)); // past the device's targets
    ASSERT_TRUE(Graphics::PushRenderTarget());
    ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
    // Setting target 0 brings the depth surface of the texture with it, so that depth and colour
    // have matching sizes.
    EXPECT_EQ(Device()->DepthStencil(), surface->depthSurface);
    ASSERT_TRUE(Graphics::PopRenderTarget());
    EXPECT_EQ(Device()->RenderTarget(0), back);
    Texture_FreeDevice(surface);
}

TEST_F(RenderStateTest, TextureBindsCountSwaps) {
    ASSERT_TRUE(Init());
    DeviceTexture* a = Texture_CreateDevice(16, 16, 1, 0, 6);
    DeviceTexture* b = Texture_CreateDevice(300, 200, 1, 0, 6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Sizes are rounded up to powers of two: 300 becomes 512 and 200 becomes 256.
    EXPECT_EQ(b->Width(), 512);
    EXPECT_EQ(b->Height(), 256);
    // The counter runs on from whatever start-up did, so the test compares differences.
    int32_t swaps = g_GraphicsCounters.textureSwaps;
    Graphics::SetTexture(0, a);
    Graphics::SetTexture(0, a);
    Graphics::SetTexture(1, b);
    Graphics::SetTexture(9, a); // no such stage
    // One swap for each texture that was really bound: the repeat of the same texture and the
    // stage that does not exist add nothing.
    EXPECT_EQ(g_GraphicsCounters.textureSwaps - swaps, 2);
    EXPECT_EQ(Device()->Texture(1), b->texture);
    // Both stages are emptied before the textures are freed, so the device is not left with a
    // freed texture bound.
    Graphics::SetTexture(0, nullptr);
    Graphics::SetTexture(1, nullptr);
    Texture_FreeDevice(a);
    Texture_FreeDevice(b);
}

TEST_F(RenderStateTest, ViewProjectionMapsTheViewOntoTheViewport) {
    ASSERT_TRUE(Init());
    Graphics::SetViewPort(0, 0, 640, 480);
    Graphics::SetViewProjection(100, 50, 640, 480, 0);
    const D3DMATRIX& m = g_Matrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    // Multiplies a point as a row vector with z 0 and w 1, the way Direct3D does, and divides by w
    // to get clip coordinates.
    auto project = [&](float x, float y, float* outX, float* outY) {
        float cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
        float cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
        float cw = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
        *outX = cx / cw;
        *outY = cy / cw;
    };
    float x, y;
    project(100, 50, &x, &y); // top-left of the view, half a pixel up and left
    // Clip space is 2 wide for 640 pixels, so half a pixel is 1 / 640. The shift lines pixel
    // centres up with texel centres in Direct3D 9.
    EXPECT_NEAR(x, -1.0f - 1.0f / 640, 1e-5);
    EXPECT_NEAR(y, 1.0f + 1.0f / 480, 1e-5);
    // The opposite corner, 100 + 640 and 50 + 480. It moves the same way as the first corner, so
    // the view is shifted and not stretched.
    project(740, 530, &x, &y);
    EXPECT_NEAR(x, 1.0f - 1.0f / 640, 1e-5);
    EXPECT_NEAR(y, -1.0f + 1.0f / 480, 1e-5);
    EXPECT_TRUE(g_Projection.orthographic);
    D3DMATRIX device;
    g_Graphics.device->GetTransform(D3DTS_PROJECTION, &device);
    // The stored projection already contains the shift and equals the one on the device, so
    // whoever sends it again must not add the shift once more.
    EXPECT_TRUE(SameMatrix(device, g_Matrices.m[MATRIX_PROJECTION]));
}

} // namespace
