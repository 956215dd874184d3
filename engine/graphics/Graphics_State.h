// The device layer between the drawing code and the device: the two state
// caches, the drawing settings, the render-target stack, clearing, the
// viewport and view projection, and the frame with its copy of the screen
// texture to the back buffer.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct DeviceTexture;

constexpr int32_t RENDERSTATE_SLOTS = 33;
constexpr int32_t STAGE_SLOTS = 32; // stage * 4 + state
constexpr int32_t STAGE_COUNT = 8;
enum : int32_t { STAGE_MAGFILTER = 0, STAGE_MINFILTER = 1, STAGE_ADDRESSU = 2, STAGE_ADDRESSV = 3 };
constexpr uint32_t RENDERSTATE_ALL_DIRTY = 0x01B7BDFEu;

// Engine slots: what each names and how its value reaches the device.
enum : int32_t {
    RS_SLOT_ZENABLE = 1, RS_SLOT_FILLMODE = 2, RS_SLOT_SHADEMODE = 3, RS_SLOT_ZWRITEENABLE = 4,
    RS_SLOT_ALPHATESTENABLE = 5, RS_SLOT_SRCBLEND = 6, RS_SLOT_DESTBLEND = 7, RS_SLOT_CULLMODE = 8,
    RS_SLOT_ZFUNC = 9, RS_SLOT_ALPHAREF = 10, RS_SLOT_ALPHAFUNC = 11, RS_SLOT_ALPHABLENDENABLE = 12,
    RS_SLOT_FOGENABLE = 13, RS_SLOT_FOGCOLOR = 15, RS_SLOT_FOGTABLEMODE = 16, RS_SLOT_FOGSTART = 17,
    RS_SLOT_FOGEND = 18, RS_SLOT_RANGEFOGENABLE = 20, RS_SLOT_LIGHTING = 21, RS_SLOT_FOGVERTEXMODE = 23,
    RS_SLOT_COLORWRITEENABLE = 24, RS_SLOT_STENCILENABLE = 25, RS_SLOT_STENCILFAIL = 26,
    RS_SLOT_STENCILZFAIL = 27, RS_SLOT_STENCILPASS = 28, RS_SLOT_STENCILFUNC = 29, RS_SLOT_STENCILREF = 30,
    RS_SLOT_STENCILMASK = 31, RS_SLOT_STENCILWRITEMASK = 32,
};

// The engine-level cache: wanted and sent values per slot, dirty masks.
class RenderStateCache {
public:
    static void SetState(int32_t slot, uint32_t value);
    static void SetStageState(int32_t stage, int32_t state, uint32_t value);
    static void Flush();
    static void Save();
    static void Restore();
    static void MarkAllDirty();
    // Back to the values of static initialisation.
    static void Reset();

    static uint32_t dirtyMask;
    static uint64_t stageDirtyMask;
    static uint32_t sent[RENDERSTATE_SLOTS];
    static uint32_t wanted[RENDERSTATE_SLOTS];
    static uint32_t stageSent[STAGE_SLOTS];
    static uint32_t stageWanted[STAGE_SLOTS];
    static uint32_t savedWanted[RENDERSTATE_SLOTS];
    static uint32_t savedStageWanted[STAGE_SLOTS];
};

// The last value given to the device per render state and sampler state.
// An entry not known (after a device start or reset) matches no value.
struct DeviceStateCache {
    uint32_t renderStates[D3D_RENDERSTATE_COUNT];
    uint32_t samplerStates[STAGE_COUNT][D3D_SAMPLERSTATE_COUNT];
    bool renderKnown[D3D_RENDERSTATE_COUNT];
    bool samplerKnown[STAGE_COUNT][D3D_SAMPLERSTATE_COUNT];
    // Engine values of slots 1, 8, 13 and 21 last set, for the debug overlay.
    uint32_t zEnable, cull, fog, lighting;
};
extern DeviceStateCache g_DeviceStateCache;
// Forget what the device holds: every render state, and with samplers every sampler state.
void DeviceStateCache_Forget(bool samplers);

// The device half of the draw state.
struct DrawState {
    int32_t blendSource = D3DBLEND_SRCALPHA;
    int32_t blendDest = D3DBLEND_INVSRCALPHA;
    bool culling = false;
    bool lighting = false;
    bool smoothShading = true;
    bool hidden = true;
    bool zWrite = true;
    bool alphaTest = false;
    int32_t alphaRef = 0;
    int32_t alphaFunc = D3DCMP_GREATER;
    uint32_t colourWriteMask = 15;
    bool fogEnabled = false;
    uint32_t fogColour = 0; // engine colour as the game gave it
    float fogStart = 0.0f, fogEnd = 0.0f;
    uint8_t interpolation[STAGE_COUNT] = {};
    uint8_t repeat[STAGE_COUNT] = {};
    bool textureBlending = true;
    bool mode3D = false;
    bool perspective = true;
    float depth = 0.0f; // z of 2D drawing
    int32_t baseTextureStage = 0;
};
extern DrawState g_DrawState;

// Counters for the debug overlay.
struct GraphicsCounters {
    int32_t textureSwaps = 0;
    int32_t drawCalls = 0;
    int64_t lastPresentMicroseconds = 0;
};
extern GraphicsCounters g_GraphicsCounters;

constexpr int32_t RENDERTARGET_STACK_SIZE = 8;

// Draws the open vertex batch (when the batcher is installed) and flushes
// the render-state cache.
void Graphics_FlushBatch();
// Every table of this file back to its start-up state (tests reset between cases).
void Graphics_ResetState();
// Depth of the render-target stack.
int32_t Graphics_RenderTargetDepth();
// True while a target pushed over the frame's own is set (a surface is being
// drawn to). Inside a frame the stack holds the frame's entry, so its depth
// alone does not tell.
bool Graphics_SurfaceTargetSet();

namespace Graphics {
void SetRenderState(int32_t slot, uint32_t engineValue);
void SetDeviceRenderState(uint32_t state, uint32_t value);
void SetStageState(int32_t stage, int32_t state, uint32_t engineValue);
void ResetDeviceStates();
void InitDeviceState();
void ApplyDrawSettings();

void SetBlendModeExt(int32_t source, int32_t dest);
void SetBlendMode(int32_t mode);
void SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void SetCulling(bool on);
void SetHidden(bool on);
void SetLighting(bool on);
void SetShading(bool smooth);
void SetZWriteEnable(bool on);
void SetAlphaTest(bool on);
bool GetAlphaTest();
void SetAlphaTestRef(int32_t value);
int32_t GetAlphaTestRef();
void SetFog(bool enable, uint32_t colour, int16_t start, int16_t end);
void ApplyFogRange();
void SetInterpolation(bool on);
void SetInterpolationExt(int32_t stage, bool on);
bool GetInterpolation();
void SetRepeat(bool on);
void SetRepeatExt(int32_t stage, bool on);
bool GetRepeat();
void EnableTextureBlending(bool on);
void SetTextureBlending(bool on);
void SetPerspective(bool on);
void Set3DMode(bool on);
void SetDepth(float depth);
void ClearDepth();

bool PushRenderTarget();
bool PopRenderTarget();
void PopAllRenderTargets();
bool SetRenderTarget(int32_t slot, DeviceTexture* texture);
void SetTexture(int32_t stage, DeviceTexture* texture);
// colour 0x00BBGGRR (the top byte is kept as alpha); flags bit 0 target, 1 depth, 2 stencil.
void Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
void SetViewPort(int32_t x, int32_t y, int32_t width, int32_t height);
// The device's viewport alone (depth 0 to 1): no flush, no view state kept.
void SetDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void SetViewProjection(float x, float y, float width, float height, float angle);
void DrawScreenQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float u1, float v1, float u2,
                    float v2, D3DCOLOR colour);

bool BeginFrame();
bool EndFrame(bool present);
} // namespace Graphics

void Display_BeginScene();
void Display_EndScene();
void Display_BlitScreen();
void Display_GetLetterboxOffsets(int32_t* x, int32_t* y);
