/*
 * Keeps the render state the game asks for apart from what the Direct3D 9 device has been told,
 * and runs each frame around the two. Most setters record their value in g_DrawState and queue an
 * engine value in RenderStateCache. A flush translates the changed slots through kSlots and hands
 * them to a second cache, g_DeviceStateCache, which drops what the device already holds. A frame
 * saves the device's targets on a small stack, draws to the screen texture, then restores them and
 * copies the picture to the back buffer.
 */
#include "graphics/Graphics_State.h"

#include <cmath>
#include <cstring>

#include "base/Common.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Matrix.h"

namespace {

// Chooses how Translate turns an engine value into a Direct3D one. T_NONE stands apart:
// SetRenderState stops at it, so such a slot is tracked in the cache but does not reach the
// device.
enum Translation { T_NONE, T_ASIS, T_FILL, T_SHADE, T_BLEND, T_CULL, T_CMP, T_FOGMODE, T_LOW4, T_STENCILOP };

struct SlotInfo {
    uint32_t state;
    Translation translation;
    // An engine value, translated like later ones when it is sent. The cull slot starts at 0, for
    // example, which reaches the device as D3DCULL_NONE.
    uint32_t initial;
};

// The bits of 1.0f. Fog distances are floats carried in integer slots, so their bit pattern is
// stored, not a converted number.
constexpr uint32_t kFloatOne = 0x3F800000u;

// Indexed by slot number, so the order of the rows matters: one inserted in the middle would shift
// the later slots on to the wrong device states. T_NONE rows hold their numbers in place. With 33
// rows and a 32-bit dirty mask, slot 32, the stencil write mask, falls on bit 0 together with slot
// 0.
constexpr SlotInfo kSlots[RENDERSTATE_SLOTS] = {
    {0, T_NONE, 0},
    {D3DRS_ZENABLE, T_ASIS, 0},
    {D3DRS_FILLMODE, T_FILL, 3},
    {D3DRS_SHADEMODE, T_SHADE, 1},
    {D3DRS_ZWRITEENABLE, T_ASIS, 1},
    {D3DRS_ALPHATESTENABLE, T_ASIS, 0},
    {D3DRS_SRCBLEND, T_BLEND, 5},
    {D3DRS_DESTBLEND, T_BLEND, 6},
    {D3DRS_CULLMODE, T_CULL, 0},
    {D3DRS_ZFUNC, T_CMP, 4},
    {D3DRS_ALPHAREF, T_ASIS, 1},
    {D3DRS_ALPHAFUNC, T_CMP, 5},
    {D3DRS_ALPHABLENDENABLE, T_ASIS, 1},
    {D3DRS_FOGENABLE, T_ASIS, 0},
    {0, T_NONE, 0},
    {D3DRS_FOGCOLOR, T_ASIS, 0},
    {D3DRS_FOGTABLEMODE, T_FOGMODE, 1},
    {D3DRS_FOGSTART, T_ASIS, 0},
    {D3DRS_FOGEND, T_ASIS, kFloatOne},
    {0, T_NONE, 0},
    {D3DRS_RANGEFOGENABLE, T_ASIS, 0},
    {D3DRS_LIGHTING, T_ASIS, 0},
    {0, T_NONE, 0},
    {D3DRS_FOGVERTEXMODE, T_FOGMODE, 3},
    {D3DRS_COLORWRITEENABLE, T_LOW4, 15},
    {D3DRS_STENCILENABLE, T_ASIS, 0},
    {D3DRS_STENCILFAIL, T_STENCILOP, 1},
    {D3DRS_STENCILZFAIL, T_STENCILOP, 1},
    {D3DRS_STENCILPASS, T_STENCILOP, 1},
    {D3DRS_STENCILFUNC, T_CMP, 8},
    {D3DRS_STENCILREF, T_ASIS, 0},
    {D3DRS_STENCILMASK, T_ASIS, 0xFFFFFFFFu},
    {D3DRS_STENCILWRITEMASK, T_ASIS, 0xFFFFFFFFu},
};

// Values outside a rule's range become a fixed default, so that the device gets a valid
// enumerator. Blend 0 or 18 gives D3DBLEND_ZERO, comparison 0 or 9 gives D3DCMP_ALWAYS, and
// stencil operation 0 gives D3DSTENCILOP_KEEP. Culling is renumbered: engine 1 is D3DCULL_CW and 2
// is D3DCULL_CCW. T_ASIS takes the default branch and is passed on unchecked.
uint32_t Translate(Translation t, uint32_t v) {
    switch (t) {
    case T_FILL: return v == 1 || v == 2 ? v : D3DFILL_SOLID;
    case T_SHADE: return v == 1 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
    case T_BLEND: return v >= 2 && v <= 17 ? v : D3DBLEND_ZERO;
    case T_CULL: return v == 1 ? D3DCULL_CW : v == 2 ? D3DCULL_CCW : D3DCULL_NONE;
    case T_CMP: return v >= 1 && v <= 7 ? v : D3DCMP_ALWAYS;
    case T_FOGMODE: return v <= 2 ? v : D3DFOG_LINEAR;
    case T_LOW4: return v & 15;
    case T_STENCILOP: return v >= 2 && v <= 8 ? v : D3DSTENCILOP_KEEP;
    default: return v;
    }
}

// Each pointer that is not null owns a reference obtained by PushRenderTarget. It has to be
// released exactly once when the entry leaves the stack, and is set to null afterwards.
struct RenderTargetEntry {
    IDirect3DSurface9* targets[4];
    IDirect3DSurface9* depth;
};
// Entries below g_targetDepth are live; those at or above it hold null pointers.
RenderTargetEntry g_targetStack[RENDERTARGET_STACK_SIZE];
int32_t g_targetDepth = 0;
// Only compared with, never dereferenced, so it needs no reference to the texture. One pointer
// serves all the stages.
IDirect3DBaseTexture9* g_lastBound = nullptr;

void ReleaseEntry(RenderTargetEntry& entry) {
    for (auto& target : entry.targets) {
        if (target != nullptr) target->Release();
        target = nullptr;
    }
    if (entry.depth != nullptr) entry.depth->Release();
    entry.depth = nullptr;
}

// Swaps the lowest byte with the third and leaves the other two alone: 0x80112233 becomes
// 0x80332211. Applying it twice gives the first value back.
uint32_t ToDeviceColour(uint32_t colour) {
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

// Set bits tell Flush which slots to send; slot n uses bit n % 32.
uint32_t RenderStateCache::dirtyMask = 0;
uint64_t RenderStateCache::stageDirtyMask = 0;
// The engine value Flush last passed on, against the newest one asked for in wanted. A direct call
// to Graphics::SetRenderState changes neither, so the caller has to bring the device back in line
// later.
uint32_t RenderStateCache::sent[RENDERSTATE_SLOTS];
uint32_t RenderStateCache::wanted[RENDERSTATE_SLOTS];
uint32_t RenderStateCache::stageSent[STAGE_SLOTS];
uint32_t RenderStateCache::stageWanted[STAGE_SLOTS];
// There is one saved copy, so Save and Restore do not nest: a second Save overwrites the first.
uint32_t RenderStateCache::savedWanted[RENDERSTATE_SLOTS];
uint32_t RenderStateCache::savedStageWanted[STAGE_SLOTS];

// Built at static initialisation, as the engine's own table is.
static const bool g_cacheBuilt = (RenderStateCache::Reset(), true);

DeviceStateCache g_DeviceStateCache;
DrawState g_DrawState;
GraphicsCounters g_GraphicsCounters;

// Takes the initial values as already sent: no bit is dirty and nothing goes to the device. It is
// MarkAllDirty, as called from ApplyDrawSettings, that passes them on. The first call runs during
// static initialisation, which works because kSlots is constexpr and needs no constructor to have
// run.
void RenderStateCache::Reset() {
    for (int32_t i = 0; i < RENDERSTATE_SLOTS; ++i) sent[i] = wanted[i] = savedWanted[i] = kSlots[i].initial;
    for (int32_t i = 0; i < STAGE_SLOTS; ++i) stageSent[i] = stageWanted[i] = savedStageWanted[i] = 0;
    dirtyMask = 0;
    stageDirtyMask = 0;
}

// Compares with the value last sent as well as the one last asked for, so a change undone before
// the flush costs nothing. If 1 was sent, asking for 0 sets the bit and asking for 1 again clears
// it.
void RenderStateCache::SetState(int32_t slot, uint32_t value) {
    if (slot < 0 || slot >= RENDERSTATE_SLOTS || wanted[slot] == value) return;
    wanted[slot] = value;
    uint32_t bit = 1u << (slot % 32);
    if (value == sent[slot]) {
        dirtyMask &= ~bit;
    } else {
        dirtyMask |= bit;
    }
}

// Packs stage and state into one slot, four to a stage: stage 1, state 2 is slot 6. Flush undoes
// this with 6 / 4 = 1 and 6 % 4 = 2. The bit needs a 64-bit one because stageDirtyMask is 64 bits
// wide.
void RenderStateCache::SetStageState(int32_t stage, int32_t state, uint32_t value) {
    if (stage < 0 || stage >= STAGE_COUNT || state < 0 || state > 3) return;
    int32_t slot = stage * 4 + state;
    if (stageWanted[slot] == value) return;
    stageWanted[slot] = value;
    uint64_t bit = uint64_t{1} << slot;
    if (value == stageSent[slot]) {
        stageDirtyMask &= ~bit;
    } else {
        stageDirtyMask |= bit;
    }
}

// Sends each slot whose bit is set, then clears the whole mask after the loop. Slots that share a
// bit are sent together; the device cache drops whichever has not changed.
void RenderStateCache::Flush() {
    if (dirtyMask != 0) {
        for (int32_t slot = 0; slot < RENDERSTATE_SLOTS; ++slot) {
            if ((dirtyMask & (1u << (slot % 32))) == 0) continue;
            Graphics::SetRenderState(slot, wanted[slot]);
            sent[slot] = wanted[slot];
        }
        dirtyMask = 0;
    }
    if (stageDirtyMask != 0) {
        for (int32_t slot = 0; slot < STAGE_SLOTS; ++slot) {
            if ((stageDirtyMask & (uint64_t{1} << slot)) == 0) continue;
            Graphics::SetStageState(slot / 4, slot % 4, stageWanted[slot]);
            stageSent[slot] = stageWanted[slot];
        }
        stageDirtyMask = 0;
    }
}

void RenderStateCache::Save() {
    std::memcpy(savedWanted, wanted, sizeof(wanted));
    std::memcpy(savedStageWanted, stageWanted, sizeof(stageWanted));
}

// Brings back the wanted values only; the device gets them at the next flush. The dirty bits are
// worked out afresh against sent, because flushes made since Save may have sent other values.
void RenderStateCache::Restore() {
    std::memcpy(wanted, savedWanted, sizeof(wanted));
    std::memcpy(stageWanted, savedStageWanted, sizeof(stageWanted));
    // A bit shared by two slots stays set while either differs from what was sent.
    dirtyMask = 0;
    for (int32_t slot = 0; slot < RENDERSTATE_SLOTS; ++slot) {
        if (wanted[slot] != sent[slot]) dirtyMask |= 1u << (slot % 32);
    }
    stageDirtyMask = 0;
    for (int32_t slot = 0; slot < STAGE_SLOTS; ++slot) {
        if (stageWanted[slot] != stageSent[slot]) stageDirtyMask |= uint64_t{1} << slot;
    }
}

// For use after something has changed the device behind this cache. It flushes directly, not
// through the batch hook. The values still pass through g_DeviceStateCache, so those the device is
// known to hold are not sent twice.
void RenderStateCache::MarkAllDirty() {
    dirtyMask = RENDERSTATE_ALL_DIRTY;
    stageDirtyMask = 0xFFFFFFFFull; // every one of the 32 stage slots
    Flush();
}

// Clears the known flags and leaves the values, which is enough: an entry that is not known never
// matches, so the next value for it goes to the device.
void DeviceStateCache_Forget(bool samplers) {
    std::memset(g_DeviceStateCache.renderKnown, 0, sizeof(g_DeviceStateCache.renderKnown));
    if (samplers) std::memset(g_DeviceStateCache.samplerKnown, 0, sizeof(g_DeviceStateCache.samplerKnown));
}

// With a hook installed, RenderStateCache::Flush is not called here, so sending the queued states
// falls to the hook. Callers use this before changing the device directly, so that geometry
// already queued is drawn under the old settings.
void Graphics_FlushBatch() {
    if (g_GraphicsHooks.flushBatch != nullptr) {
        g_GraphicsHooks.flushBatch();
    } else {
        RenderStateCache::Flush();
    }
}

int32_t Graphics_RenderTargetDepth() { return g_targetDepth; }

// Inside a frame frameDepth is 1 and Display_BeginScene has pushed one entry, so the answer turns
// true at the second push. Outside a frame a single push is enough.
bool Graphics_SurfaceTargetSet() { return g_targetDepth > g_Graphics.frameDepth; }

// Drops the saved surfaces without setting them on the device, and forgets what the device holds,
// so that later states are sent in full.
void Graphics_ResetState() {
    while (g_targetDepth > 0) ReleaseEntry(g_targetStack[--g_targetDepth]);
    RenderStateCache::Reset();
    std::memset(&g_DeviceStateCache, 0, sizeof(g_DeviceStateCache));
    g_DrawState = DrawState{};
    g_GraphicsCounters = GraphicsCounters{};
    g_lastBound = nullptr;
}

namespace Graphics {

// The one place in this code where render states reach the device. The value is remembered as
// known before the call and the call's result is not looked at.
void SetDeviceRenderState(uint32_t state, uint32_t value) {
    if (g_Graphics.device == nullptr || state >= D3D_RENDERSTATE_COUNT) return;
    if (g_DeviceStateCache.renderKnown[state] && g_DeviceStateCache.renderStates[state] == value) return;
    g_DeviceStateCache.renderStates[state] = value;
    g_DeviceStateCache.renderKnown[state] = true;
    g_Graphics.device->SetRenderState(state, value);
}

// Acts at once and takes an engine value, not a Direct3D one. Four slots are also noted
// untranslated in g_DeviceStateCache, before the cache check, so the note is current even when
// nothing is sent.
void SetRenderState(int32_t slot, uint32_t engineValue) {
    if (slot < 0 || slot >= RENDERSTATE_SLOTS) return;
    switch (slot) {
    case RS_SLOT_ZENABLE: g_DeviceStateCache.zEnable = engineValue; break;
    case RS_SLOT_CULLMODE: g_DeviceStateCache.cull = engineValue; break;
    case RS_SLOT_FOGENABLE: g_DeviceStateCache.fog = engineValue; break;
    case RS_SLOT_LIGHTING: g_DeviceStateCache.lighting = engineValue; break;
    default: break;
    }
    const SlotInfo& info = kSlots[slot];
    if (info.translation == T_NONE) return;
    SetDeviceRenderState(info.state, Translate(info.translation, engineValue));
}

// Zero selects linear filtering or wrapping, anything else point filtering or clamping. The table
// order matters: the two filters come first, so state <= STAGE_MINFILTER tells filters from
// address modes.
void SetStageState(int32_t stage, int32_t state, uint32_t engineValue) {
    if (stage < 0 || stage >= STAGE_COUNT || state < 0 || state > 3 || g_Graphics.device == nullptr) return;
    static const uint32_t samplerStates[4] = {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV};
    uint32_t value;
    if (state <= STAGE_MINFILTER) {
        value = engineValue == 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    } else {
        value = engineValue == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    }
    uint32_t& cached = g_DeviceStateCache.samplerStates[stage][samplerStates[state]];
    bool& known = g_DeviceStateCache.samplerKnown[stage][samplerStates[state]];
    if (known && cached == value) return;
    cached = value;
    known = true;
    g_Graphics.device->SetSamplerState(static_cast<uint32_t>(stage), samplerStates[state], value);
}

// Sends a fixed set of Direct3D values straight to the device, past both kSlots and
// RenderStateCache. That cache's sent values no longer describe the device afterwards, so a caller
// must follow up with MarkAllDirty.
void ResetDeviceStates() {
    // All ones in the values, and no entry known: nothing matches, whatever is sent.
    std::memset(g_DeviceStateCache.renderStates, 0xFF, sizeof(g_DeviceStateCache.renderStates));
    std::memset(g_DeviceStateCache.renderKnown, 0, sizeof(g_DeviceStateCache.renderKnown));
    static const uint32_t sequence[][2] = {
        {D3DRS_LIGHTING, 1}, {D3DRS_ZENABLE, 1}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ALPHATESTENABLE, 0}, {D3DRS_LASTPIXEL, 1}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 128}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_DITHERENABLE, 1}, {D3DRS_ALPHABLENDENABLE, 0},
        {D3DRS_FOGENABLE, 0}, {D3DRS_SPECULARENABLE, 0}, {D3DRS_FOGCOLOR, 0}, {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, 0}, {D3DRS_FOGEND, 1}, {D3DRS_STENCILENABLE, 0}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_COLORWRITEENABLE, 15}, {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_NORMALIZENORMALS, 1},
    };
    for (const auto& entry : sequence) SetDeviceRenderState(entry[0], entry[1]);
}

// Empties the device cache and sends no state itself. The samplers are forgotten too, since a new
// device shares none of the old settings.
void InitDeviceState() {
    g_Graphics.frameDepth = 0;
    if (g_GraphicsHooks.profilerStart != nullptr) g_GraphicsHooks.profilerStart();
    Timing_GetMicroseconds();
    // The cache starts empty; values sent before this point are not taken
    // as the device's, so no entry matches until it is sent again.
    std::memset(g_DeviceStateCache.renderStates, 0, sizeof(g_DeviceStateCache.renderStates));
    std::memset(g_DeviceStateCache.samplerStates, 0, sizeof(g_DeviceStateCache.samplerStates));
    DeviceStateCache_Forget(true);
    g_DeviceStateCache.zEnable = g_DeviceStateCache.cull = g_DeviceStateCache.fog = g_DeviceStateCache.lighting = 0;
    if (g_GraphicsHooks.loadDebugFont != nullptr) g_GraphicsHooks.loadDebugFont();
}

// Puts the whole of g_DrawState back on the device by running it through the ordinary setters. Two
// settings are not replayed as they were: filtering comes from the interpolation option for each
// stage, and the repeat flag of stage 0 is applied to all stages.
void ApplyDrawSettings() {
    if (g_Graphics.device == nullptr) return;
    const DrawState& d = g_DrawState;
    g_DrawState.baseTextureStage = 0;
    // Has to come before the setters, or its fixed values would overwrite theirs.
    ResetDeviceStates();
    RenderStateCache::SetState(RS_SLOT_ALPHABLENDENABLE, 1);
    SetCulling(d.culling);
    SetBlendModeExt(d.blendSource, d.blendDest);
    SetLighting(d.lighting);
    SetShading(d.smoothShading);
    SetHidden(d.hidden);
    // SetFog takes whole numbers, and it is also what stores these floats, so the casts lose
    // nothing for values it has set.
    SetFog(d.fogEnabled, d.fogColour, static_cast<int16_t>(d.fogStart), static_cast<int16_t>(d.fogEnd));
    SetTexture(0, nullptr);
    SetInterpolation(g_Graphics.interpolationOption);
    EnableTextureBlending(d.textureBlending);
    SetRepeat(d.repeat[0] != 0);
    uint32_t mask = d.colourWriteMask;
    SetColourWriteEnable((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    SetAlphaTest(d.alphaTest);
    SetAlphaTestRef(d.alphaRef);
    RenderStateCache::SetState(RS_SLOT_ALPHAFUNC, static_cast<uint32_t>(d.alphaFunc));
    // The setters queue nothing for a slot whose value has not changed, yet ResetDeviceStates may
    // have altered it on the device. Sending every slot closes that gap.
    RenderStateCache::MarkAllDirty();
}

// Takes Direct3D blend numbers: Translate passes 2 to 17 through and turns the rest, D3DBLEND_ZERO
// included, into D3DBLEND_ZERO.
void SetBlendModeExt(int32_t source, int32_t dest) {
    g_DrawState.blendSource = source;
    g_DrawState.blendDest = dest;
    RenderStateCache::SetState(RS_SLOT_SRCBLEND, static_cast<uint32_t>(source));
    RenderStateCache::SetState(RS_SLOT_DESTBLEND, static_cast<uint32_t>(dest));
}

void SetBlendMode(int32_t mode) {
    switch (mode) {
    case 1: SetBlendModeExt(D3DBLEND_SRCALPHA, D3DBLEND_ONE); break;            // add
    case 2: SetBlendModeExt(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCCOLOR); break;    // max
    case 3: SetBlendModeExt(D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR); break;        // subtract
    default: SetBlendModeExt(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); break;   // normal
    }
}

// Bits are red 1, green 2, blue 4 and alpha 8, the device's own layout, so red with alpha gives 9.
// ApplyDrawSettings takes the mask apart in the same order.
void SetColourWriteEnable(bool red, bool green, bool blue, bool alpha) {
    uint32_t mask = (red ? 1u : 0u) + (green ? 2u : 0u) + (blue ? 4u : 0u) + (alpha ? 8u : 0u);
    g_DrawState.colourWriteMask = mask;
    RenderStateCache::SetState(RS_SLOT_COLORWRITEENABLE, mask);
}

// 2 is the engine's number for D3DCULL_CCW; see T_CULL in Translate.
void SetCulling(bool on) {
    g_DrawState.culling = on;
    RenderStateCache::SetState(RS_SLOT_CULLMODE, on ? 2u : 0u);
}

// The wish is recorded in either mode, but the depth test is only turned on in 3D mode. A change
// of mode3D therefore has to be followed by another call here, as Set3DMode does.
void SetHidden(bool on) {
    g_DrawState.hidden = on;
    RenderStateCache::SetState(RS_SLOT_ZENABLE, g_DrawState.mode3D && on ? 1u : 0u);
}

void SetLighting(bool on) {
    g_DrawState.lighting = on;
    RenderStateCache::SetState(RS_SLOT_LIGHTING, on ? 1u : 0u);
}

void SetShading(bool smooth) {
    g_DrawState.smoothShading = smooth;
    RenderStateCache::SetState(RS_SLOT_SHADEMODE, smooth ? 2u : 1u);
}

void SetZWriteEnable(bool on) {
    g_DrawState.zWrite = on;
    RenderStateCache::SetState(RS_SLOT_ZWRITEENABLE, on ? 1u : 0u);
}

// Without a device the call is dropped whole, so GetAlphaTest goes on reporting the old value. The
// setters around it record theirs even then.
void SetAlphaTest(bool on) {
    if (g_Graphics.device == nullptr) return;
    g_DrawState.alphaTest = on;
    RenderStateCache::SetState(RS_SLOT_ALPHATESTENABLE, on ? 1u : 0u);
}

bool GetAlphaTest() { return g_DrawState.alphaTest; }

void SetAlphaTestRef(int32_t value) {
    g_DrawState.alphaRef = value;
    RenderStateCache::SetState(RS_SLOT_ALPHAREF, static_cast<uint32_t>(value));
}

int32_t GetAlphaTestRef() { return g_DrawState.alphaRef; }

// Prefers table fog, falls back to vertex fog by range, and leaves fog off if the device offers
// neither. g_DrawState keeps the request as made, so fogEnabled can be true while the device has
// fog off.
void SetFog(bool enable, uint32_t colour, int16_t start, int16_t end) {
    g_DrawState.fogEnabled = enable;
    g_DrawState.fogColour = colour;
    g_DrawState.fogStart = static_cast<float>(start);
    g_DrawState.fogEnd = static_cast<float>(end);
    // Swaps red and blue as ToDeviceColour does, but forces the top byte to 0xFF: 0x000000FF
    // becomes 0xFFFF0000.
    uint32_t deviceColour = 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    uint32_t raster = g_Graphics.caps.RasterCaps;
    bool table = (raster & D3DPRASTERCAPS_FOGTABLE) != 0;
    bool vertex = !table && (raster & D3DPRASTERCAPS_FOGVERTEX) != 0;
    if (enable && (table || vertex)) {
        RenderStateCache::SetState(RS_SLOT_FOGENABLE, 1);
        if (table) {
            RenderStateCache::SetState(RS_SLOT_FOGTABLEMODE, D3DFOG_LINEAR);
        } else {
            RenderStateCache::SetState(RS_SLOT_FOGVERTEXMODE, D3DFOG_LINEAR);
            RenderStateCache::SetState(RS_SLOT_RANGEFOGENABLE, 1);
        }
    } else {
        RenderStateCache::SetState(RS_SLOT_FOGENABLE, 0);
    }
    RenderStateCache::SetState(RS_SLOT_FOGCOLOR, deviceColour);
    ApplyFogRange();
}

// Under an orthographic projection the distances become fractions of the depth range. With near 1
// and far 32000, a distance of 1 gives 0 and 32000 gives 1. These go to the device at once; the
// perspective branch queues plain distances. Both read g_Projection, so the result depends on the
// projection last set.
void ApplyFogRange() {
    const float start = g_DrawState.fogStart, end = g_DrawState.fogEnd;
    if (g_Projection.orthographic) {
        float range = g_Projection.farZ - g_Projection.nearZ;
        SetDeviceRenderState(D3DRS_FOGSTART, FloatBits((start - g_Projection.nearZ) / range));
        SetDeviceRenderState(D3DRS_FOGEND, FloatBits((end - g_Projection.nearZ) / range));
    } else {
        RenderStateCache::SetState(RS_SLOT_FOGSTART, FloatBits(start));
        RenderStateCache::SetState(RS_SLOT_FOGEND, FloatBits(end));
    }
}

// The stage state is the reverse of the flag: 0 means linear in SetStageState, so on is queued as
// 0 and off as 1.
void SetInterpolationExt(int32_t stage, bool on) {
    if (stage < 0 || stage >= STAGE_COUNT) return;
    g_DrawState.interpolation[stage] = on ? 1 : 0;
    RenderStateCache::SetStageState(stage, STAGE_MAGFILTER, on ? 0u : 1u);
    RenderStateCache::SetStageState(stage, STAGE_MINFILTER, on ? 0u : 1u);
}

void SetInterpolation(bool on) {
    for (int32_t stage = 0; stage < STAGE_COUNT; ++stage) SetInterpolationExt(stage, on);
}

// Answers for stage 0 alone; the other stages can differ after SetInterpolationExt.
bool GetInterpolation() { return g_DrawState.interpolation[0] != 0; }

// Reversed in the same way as filtering: on is queued as 0, which SetStageState turns into
// wrapping, and off as 1 for clamping.
void SetRepeatExt(int32_t stage, bool on) {
    if (stage < 0 || stage >= STAGE_COUNT) return;
    g_DrawState.repeat[stage] = on ? 1 : 0;
    RenderStateCache::SetStageState(stage, STAGE_ADDRESSU, on ? 0u : 1u);
    RenderStateCache::SetStageState(stage, STAGE_ADDRESSV, on ? 0u : 1u);
}

void SetRepeat(bool on) {
    for (int32_t stage = 0; stage < STAGE_COUNT; ++stage) SetRepeatExt(stage, on);
}

bool GetRepeat() { return g_DrawState.repeat[0] != 0; }

// Texture stage states are not queued in RenderStateCache, so pending geometry has to be drawn
// before they change.
void EnableTextureBlending(bool on) {
    Graphics_FlushBatch();
    SetTextureBlending(on);
}

// On multiplies the texel by the vertex colour, for colour and alpha alike; off passes the first
// argument through alone. There is no flush here, so with geometry waiting EnableTextureBlending
// is the one to call.
void SetTextureBlending(bool on) {
    g_DrawState.textureBlending = on;
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    if (on) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    } else {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
}

void SetPerspective(bool on) { g_DrawState.perspective = on; }

// Flushes first so that queued geometry is drawn in the old mode. Perspective and the hidden flag
// both follow the mode, replacing whatever was set separately before.
void Set3DMode(bool on) {
    if (g_DrawState.mode3D == on) return;
    Graphics_FlushBatch();
    // Must be set before SetHidden, which reads it to decide on the depth test.
    g_DrawState.mode3D = on;
    SetPerspective(on);
    SetHidden(on);
}

// In 2D mode any depth is stored as 0. In 3D it is held within 16000 either way, so 20000 becomes
// 16000, the far limit of the orthographic camera that SetViewProjection places at z = -16000.
void SetDepth(float depth) {
    if (!g_DrawState.mode3D) {
        g_DrawState.depth = 0.0f;
        return;
    }
    g_DrawState.depth = depth < -16000.0f ? -16000.0f : depth > 16000.0f ? 16000.0f : depth;
}

void ClearDepth() { Clear(0, 1.0f, 0, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL); }

// Saves the current surfaces and changes nothing on the device; the caller sets the new target
// afterwards. A surface that cannot be read is saved as null and the push still succeeds. False
// means no device or a full stack, and then there must be no matching pop.
bool PushRenderTarget() {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || g_targetDepth >= RENDERTARGET_STACK_SIZE) return false;
    RenderTargetEntry& entry = g_targetStack[g_targetDepth++];
    for (int32_t i = 0; i < 4; ++i) {
        entry.targets[i] = nullptr;
        if (i < g_Graphics.simultaneousTargets && D3D_FAILED(device->GetRenderTarget(i, &entry.targets[i]))) entry.targets[i] = nullptr;
    }
    entry.depth = nullptr;
    if (D3D_FAILED(device->GetDepthStencilSurface(&entry.depth))) entry.depth = nullptr;
    return true;
}

// Once there is a device and an entry, the entry leaves the stack even when the restore fails, so
// a caller must not pop again to retry.
bool PopRenderTarget() {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || g_targetDepth == 0) return false;
    // Geometry still queued belongs to the target being left, so it is drawn before the switch.
    Graphics_FlushBatch();
    RenderTargetEntry& entry = g_targetStack[--g_targetDepth];
    for (int32_t i = 0; i < g_Graphics.simultaneousTargets && i < 4; ++i) {
        if (D3D_FAILED(device->SetRenderTarget(i, entry.targets[i]))) {
            // The entry is off the stack either way; its references go with it.
            ReleaseEntry(entry);
            return false;
        }
    }
    for (auto& target : entry.targets) {
        if (target != nullptr) target->Release();
        target = nullptr;
    }
    // A null depth surface is set as well, so a target saved without depth does not inherit that
    // of the one just left.
    device->SetDepthStencilSurface(entry.depth);
    if (entry.depth != nullptr) entry.depth->Release();
    entry.depth = nullptr;
    return true;
}

// Without a device PopRenderTarget returns before lowering the depth and the loop would not end,
// so the entries are released directly. With one, a failed pop still removes its entry.
void PopAllRenderTargets() {
    while (g_targetDepth > 0) {
        if (g_Graphics.device == nullptr) {
            ReleaseEntry(g_targetStack[--g_targetDepth]);
        } else {
            PopRenderTarget();
        }
    }
}

// Saves nothing: to get the old target back, call PushRenderTarget first.
bool SetRenderTarget(int32_t slot, DeviceTexture* texture) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || slot < 0 || slot >= g_Graphics.simultaneousTargets || texture == nullptr) return false;
    Graphics_FlushBatch();
    HRESULT hr = device->SetRenderTarget(static_cast<uint32_t>(slot), texture->renderSurface);
    // The depth surface goes with slot 0 alone; setting further slots leaves it in place.
    if (slot == 0) device->SetDepthStencilSurface(texture->depthSurface);
    // Tells SetTexture to resolve the surface into the texture before it is next sampled.
    texture->flags |= DEVTEX_WRITTEN;
    return !D3D_FAILED(hr);
}

// Binds at once without a flush, so callers with queued geometry flush beforehand. A null texture
// unbinds the stage.
void SetTexture(int32_t stage, DeviceTexture* texture) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || stage < 0 || stage > 8) return;
    if (texture != nullptr && (texture->flags & DEVTEX_WRITTEN) != 0) Texture_ResolveRenderTarget(texture);
    IDirect3DBaseTexture9* d3d = texture != nullptr ? texture->texture : nullptr;
    device->SetTexture(static_cast<uint32_t>(stage), d3d);
    // Counts changes from the last texture bound on any stage, so alternating two textures between
    // two stages counts every call.
    if (d3d != g_lastBound) {
        ++g_GraphicsCounters.textureSwaps;
        g_lastBound = d3d;
    }
}

// Clears by drawing a quad over the whole of clip space, with states that make it write just what
// the flags ask for. The states, matrices and shader it disturbs are kept aside first and put back
// at the end. If no target can be read, nothing is drawn.
static void ManualClear(uint32_t deviceColour, float depth, uint32_t flags) {
    IDirect3DDevice9* device = g_Graphics.device;
    IDirect3DSurface9* targets[4] = {};
    IDirect3DSurface9* depthSurface = nullptr;
    int32_t count = 0;
    // Packs the targets found at the front of the array. Each holds a reference, released after
    // drawing.
    for (int32_t i = 0; i < g_Graphics.simultaneousTargets && i < 4; ++i) {
        IDirect3DSurface9* target = nullptr;
        if (!D3D_FAILED(device->GetRenderTarget(i, &target)) && target != nullptr) targets[count++] = target;
    }
    if (D3D_FAILED(device->GetDepthStencilSurface(&depthSurface))) depthSurface = nullptr;
    // Copies, since the identity matrices set below take the place of the current ones.
    D3DMATRIX world = g_Matrices.m[MATRIX_WORLD], view = g_Matrices.m[MATRIX_VIEW], projection = g_Matrices.m[MATRIX_PROJECTION];
    RenderStateCache::Save();
    void* shader = g_GraphicsHooks.currentShader != nullptr ? g_GraphicsHooks.currentShader() : nullptr;
    if (g_GraphicsHooks.setShader != nullptr) g_GraphicsHooks.setShader(nullptr);
    g_Projection.halfPixel = false;

    // Depth writes need the depth test enabled, so it is turned on with comparison 8, always, and
    // the quad passes whatever the buffer holds.
    RenderStateCache::SetState(RS_SLOT_ZENABLE, 1);
    RenderStateCache::SetState(RS_SLOT_ZFUNC, 8);
    RenderStateCache::SetState(RS_SLOT_ALPHABLENDENABLE, 0);
    RenderStateCache::SetState(RS_SLOT_ALPHATESTENABLE, 0);
    RenderStateCache::SetState(RS_SLOT_LIGHTING, 0);
    RenderStateCache::SetState(RS_SLOT_CULLMODE, 0);
    RenderStateCache::SetState(RS_SLOT_COLORWRITEENABLE, (flags & D3DCLEAR_TARGET) != 0 ? 15u : 0u);
    // D3DCLEAR_ZBUFFER is 2, so the shift leaves 1 when a depth clear is asked for and 0
    // otherwise.
    RenderStateCache::SetState(RS_SLOT_ZWRITEENABLE, (flags >> 1) & 1u);
    const D3DMATRIX identity = IdentityMatrix();
    SetMatrix(MATRIX_WORLD, identity);
    SetMatrix(MATRIX_VIEW, identity);
    SetMatrix(MATRIX_PROJECTION, identity);

    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    const Vertex quad[4] = {{-1.0f, -1.0f, depth, deviceColour}, {-1.0f, 1.0f, depth, deviceColour},
                            {1.0f, -1.0f, depth, deviceColour}, {1.0f, 1.0f, depth, deviceColour}};
    // With several targets each is drawn alone through slot 0, so the current set is pushed and
    // restored after the loop. A single target is already in place.
    if (count >= 2) PushRenderTarget();
    for (int32_t i = 0; i < count; ++i) {
        if (count >= 2) {
            device->SetRenderTarget(0, targets[i]);
            // Depth is attached for the first target only, as one pass already fills it.
            device->SetDepthStencilSurface(i == 0 ? depthSurface : nullptr);
        }
        if (g_GraphicsHooks.allocVertices != nullptr) {
            // 16 is the size of one Vertex, three floats and a colour, and 4 the number of them.
            // The flush after the copy draws the quad while the clear's states are in force.
            void* out = g_GraphicsHooks.allocVertices(D3DPT_TRIANGLESTRIP, nullptr, 16, 4);
            if (out != nullptr) std::memcpy(out, quad, sizeof(quad));
            Graphics_FlushBatch();
        } else {
            Graphics_FlushBatch();
            SetTexture(g_DrawState.baseTextureStage, nullptr);
            device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
            if (g_GraphicsHooks.setLastFormat != nullptr) g_GraphicsHooks.setLastFormat(D3DFVF_XYZ | D3DFVF_DIFFUSE);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
            ++g_GraphicsCounters.drawCalls;
        }
    }
    if (count >= 2) PopRenderTarget();

    for (int32_t i = 0; i < count; ++i) targets[i]->Release();
    if (depthSurface != nullptr) depthSurface->Release();
    // Only queues the old states; the next flush sends them.
    RenderStateCache::Restore();
    SetMatrix(MATRIX_WORLD, world);
    SetMatrix(MATRIX_VIEW, view);
    SetMatrix(MATRIX_PROJECTION, projection);
    if (g_GraphicsHooks.setShader != nullptr) g_GraphicsHooks.setShader(shader);
    g_Projection.halfPixel = true;
}

// Flags other than the three known ones are masked off, and if none remain nothing happens, not
// even a flush. Otherwise queued geometry is drawn first, since drawn later it would land on top
// of the cleared picture. The colour comes in engine order and is swapped on both paths.
void Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    IDirect3DDevice9* device = g_Graphics.device;
    flags &= D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    if (device == nullptr || flags == 0) return;
    Graphics_FlushBatch();
    uint32_t deviceColour = ToDeviceColour(colour);
    if (g_Graphics.manualClears) {
        ManualClear(deviceColour, depth, flags);
        return;
    }
    device->Clear(0, nullptr, flags, deviceColour, depth, stencil);
}

void SetViewPort(int32_t x, int32_t y, int32_t width, int32_t height) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    Graphics_FlushBatch();
    g_Graphics.viewport = GraphicsViewport{x, y, width, height};
    SetDeviceViewport(x, y, width, height);
}

// Sets the device alone and does not flush. SetViewPort wraps it and also records the rectangle in
// g_Graphics.viewport.
void SetDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    D3DVIEWPORT9 vp{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height), 0.0f, 1.0f};
    device->SetViewport(&vp);
}

// Points a camera at the centre of the rectangle and turns it by angle degrees. The arguments are
// kept in g_Graphics.view so that Display_BlitScreen can set the same view again after its own.
void SetViewProjection(float x, float y, float w, float h, float angle) {
    g_Graphics.view[0] = x;
    g_Graphics.view[1] = y;
    g_Graphics.view[2] = w;
    g_Graphics.view[3] = h;
    g_Graphics.view[4] = angle;
    // The angle is negated and turned into an up vector: 0 gives (0, 1), and 90 gives (-1, 0).
    double radians = -static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    Vector3 up{static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians)), 0.0f};
    D3DMATRIX view, projection;
    // Perspective needs 3D mode too. Its camera stands w in front of z = 0, so a wider view moves
    // it back.
    if (g_DrawState.mode3D && g_DrawState.perspective) {
        BuildLookAtMatrix(&view, Vector3{x + w / 2, y + h / 2, -w}, Vector3{x + w / 2, y + h / 2, 0.0f}, up);
        BuildPerspectiveMatrix(&projection, 1.0f, h / w, 1.0f, 32000.0f);
        g_Projection.orthographic = false;
    } else {
        BuildLookAtMatrix(&view, Vector3{x + w / 2, y + h / 2, -16000.0f}, Vector3{x + w / 2, y + h / 2, 0.0f}, up);
        // The negative height turns the y axis over, so y grows downwards. From z = -16000, near 1
        // and far 32000 cover z from -15999 to 16000.
        BuildOrthoMatrix(&projection, w, -h, 1.0f, 32000.0f);
        g_Projection.orthographic = true;
    }
    // Kept for ApplyFogRange, and must match the near and far values passed to the matrices above.
    g_Projection.nearZ = 1.0f;
    g_Projection.farZ = 32000.0f;
    SetMatrix(MATRIX_VIEW, view);
    SetMatrix(MATRIX_PROJECTION, projection);
}

// Draws at once with whatever states and transforms the device has, so the caller flushes and sets
// them first. The colour is already in device order and is not swapped.
void DrawScreenQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float u1, float v1, float u2,
                    float v2, D3DCOLOR colour) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // Corners run round the rectangle, as a fan needs. The members follow the order the vertex
    // format lays down: position, colour, texture coordinates, 24 bytes in all.
    const Vertex quad[4] = {{x1, y1, 0.0f, colour, u1, v1}, {x2, y1, 0.0f, colour, u2, v1},
                            {x2, y2, 0.0f, colour, u2, v2}, {x1, y2, 0.0f, colour, u1, v2}};
    constexpr uint32_t format = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 322
    SetTexture(0, texture);
    device->SetFVF(format);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    ++g_GraphicsCounters.drawCalls;
    // Lets the code behind the hook know that the device's vertex format has changed.
    if (g_GraphicsHooks.setLastFormat != nullptr) g_GraphicsHooks.setLastFormat(format);
}

bool BeginFrame() {
    if (g_Graphics.device == nullptr) return false;
    Display_BeginScene();
    return true;
}

// The time recorded covers Display_Present alone, not the copy to the back buffer, and keeps its
// old value when present is false.
bool EndFrame(bool present) {
    if (g_Graphics.device == nullptr) return false;
    Display_EndScene();
    if (present) {
        int64_t start = Timing_GetMicroseconds();
        Display_Present();
        g_GraphicsCounters.lastPresentMicroseconds = Timing_GetMicroseconds() - start;
    }
    return true;
}

} // namespace Graphics

// Does nothing while a frame is open. It leaves one entry on the target stack, the targets the
// device had before, and the screen texture as target; Display_EndScene counts on exactly that.
void Display_BeginScene() {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || g_Graphics.frameDepth != 0) return;
    HRESULT level = device->TestCooperativeLevel();
    // D3DERR_DEVICELOST by itself normally means waiting until a reset is possible, so it leads to
    // one only when d3dEx is present.
    bool lost = level == D3DERR_DEVICENOTRESET || (level == D3DERR_DEVICELOST && g_Graphics.d3dEx != nullptr);
    if (lost || g_Graphics.displayChangePending) {
        g_Graphics.displayChangePending = false;
        Graphics::Reset();
    }
    // Read again because the reset may have replaced the device or left none.
    device = g_Graphics.device;
    if (device == nullptr) return;
    device->BeginScene();
    // Entries left over from earlier go first, so that the push below is the bottom of the stack.
    Graphics::PopAllRenderTargets();
    Graphics::PushRenderTarget();
    Graphics::SetRenderTarget(0, g_Graphics.screenTexture);
    if (g_GraphicsHooks.getClientSize != nullptr) {
        g_GraphicsHooks.getClientSize(&g_Graphics.windowClient.width, &g_Graphics.windowClient.height);
    }
    if (g_GraphicsHooks.profilerFrameBegin != nullptr) g_GraphicsHooks.profilerFrameBegin();
    g_Graphics.frameDepth = 1;
}

// Flushes while the screen texture is still the target, restores the saved targets, then copies
// the picture. The copy is itself drawing, so it has to come before EndScene.
void Display_EndScene() {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr || g_Graphics.frameDepth != 1) return;
    Graphics_FlushBatch();
    if (g_GraphicsHooks.profilerFrameEnd != nullptr) g_GraphicsHooks.profilerFrameEnd();
    g_Graphics.frameDepth = 0;
    Graphics_FlushBatch();
    if (g_targetDepth != 1) {
        // A target left set stays the device's: nothing is restored.
        while (g_targetDepth > 0) ReleaseEntry(g_targetStack[--g_targetDepth]);
    } else {
        Graphics::PopRenderTarget();
    }
    Display_BlitScreen();
    Graphics_FlushBatch();
    if (g_GraphicsHooks.endFrameBuffers != nullptr) g_GraphicsHooks.endFrameBuffers();
    device->EndScene();
    Graphics::PopAllRenderTargets();
}

namespace {

// The screen's picture as it stands, in a program: what the fixed-function
// stage makes of the white screen quad without fog or lighting, at a fraction
// of a software renderer's cost per pixel.
constexpr const char* kScreenCopyVertex =
    "#version 120\n"
    "attribute vec3 in_Position;\nattribute vec2 in_TextureCoord;\n"
    "uniform mat4 kl_WorldViewProjection;\nvarying vec2 kl_Texel;\n"
    "void main() { gl_Position = kl_WorldViewProjection * vec4(in_Position, 1.0); kl_Texel = in_TextureCoord; }\n";
// The quad's vertex colour is not read: the copy draws it in white, and multiplying by white would
// leave the texel as it is.
constexpr const char* kScreenCopyFragment =
    "#version 120\n"
    "uniform sampler2D kl_Screen;\nvarying vec2 kl_Texel;\n"
    "void main() { gl_FragColor = texture2D(kl_Screen, kl_Texel); }\n";

// Made once per device; a device without programs keeps the fixed-function copy.
void MakeScreenProgram(IDirect3DDevice9* device) {
    if (g_Graphics.screenProgramMatrix != SCREEN_PROGRAM_UNMADE) return;
    // Set before trying, so that a failure is not repeated on each frame. It is replaced only when
    // the matrix uniform is found; otherwise the fixed-function copy stays in use.
    g_Graphics.screenProgramMatrix = SCREEN_PROGRAM_NONE;
    IDirect3DShaderProgram9* program = nullptr;
    if (D3D_FAILED(device->CreateShaderProgram(kScreenCopyVertex, kScreenCopyFragment, &program, nullptr, nullptr)) ||
        program == nullptr) {
        return;
    }
    g_Graphics.screenProgram = program;
    for (uint32_t i = 0; i < program->GetConstantCount(); ++i) {
        D3DXCONSTANT_DESC desc;
        if (!D3D_FAILED(program->GetConstantDesc(i, &desc)) && desc.Name == "kl_WorldViewProjection") {
            g_Graphics.screenProgramMatrix = static_cast<int32_t>(desc.RegisterIndex);
        }
    }
}

// The program for the screen's copy with the device's transforms, or null
// where a game shader, fog or lighting would make the fixed-function copy
// differ.
IDirect3DShaderProgram9* ScreenCopyProgram(IDirect3DDevice9* device) {
    if (g_GraphicsHooks.currentShader != nullptr && g_GraphicsHooks.currentShader() != nullptr) return nullptr;
    // Both start at 1, so if a query fails without writing a value the answer is the
    // fixed-function copy.
    uint32_t fog = 1, lighting = 1;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    if (fog != 0 || lighting != 0) return nullptr;
    MakeScreenProgram(device);
    if (g_Graphics.screenProgramMatrix < 0) return nullptr;
    // Read from the device, not g_Matrices, because Display_BlitScreen sets its projection with
    // SetTransform directly. The transforms must therefore be in place before this is called. The
    // product runs world, view, projection and fills four registers.
    D3DMATRIX world, view, projection, worldView, all;
    device->GetTransform(D3DTS_WORLD, &world);
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    Graphics::MultiplyMatrix(&worldView, world, view);
    Graphics::MultiplyMatrix(&all, worldView, projection);
    device->SetVertexShaderConstantF(static_cast<uint32_t>(g_Graphics.screenProgramMatrix), &all.m[0][0], 4);
    return g_Graphics.screenProgram;
}

} // namespace

// Copies the screen texture to the back buffer, fitted or stretched, between the two overlay
// hooks. It changes states, filter and view for the copy, then puts back the game's filter and
// view and sends all the queued states again.
void Display_BlitScreen() {
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return;
    Graphics_FlushBatch();
    bool interpolation = g_DrawState.interpolation[0] != 0;
    const GraphicsSize screen = g_Graphics.screenTextureSize;
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    const float bw = static_cast<float>(g_Graphics.backBuffer.width), bh = static_cast<float>(g_Graphics.backBuffer.height);
    // Holds the back buffer's size while the copy and the overlay hooks run and is put back near
    // the end; the size needed here is kept in screen.
    g_Graphics.screenTextureSize = g_Graphics.backBuffer;

    if (g_GraphicsHooks.overlayBegin != nullptr) g_GraphicsHooks.overlayBegin();
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 0);
    // Queued, unlike the blend state above. When there is a copy, the flush inside Clear sends it
    // before the quad is drawn.
    Graphics::SetInterpolationExt(0, g_Graphics.interpolationOption);
    // A screen drawn on the back buffer of its own size is already the picture.
    DeviceTexture* screenTexture = g_Graphics.screenTexture;
    const bool onBackBuffer = screenTexture != nullptr && (screenTexture->flags & DEVTEX_ON_BACK_BUFFER) != 0;
    // The copy is skipped only if the picture is on the back buffer and both sizes agree.
    const bool copy = !onBackBuffer || sw != bw || sh != bh;
    // The clear below would wipe a screen drawn on the back buffer: its texture takes the picture first.
    if (onBackBuffer && copy && (screenTexture->flags & DEVTEX_WRITTEN) != 0) Texture_ResolveRenderTarget(screenTexture);
    uint32_t windowColour = g_GraphicsHooks.windowColour != nullptr ? g_GraphicsHooks.windowColour() : 0;
    if (copy) Graphics::Clear(windowColour, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);

    // Moves the origin to the top left corner: with a back buffer 1280 wide, x = 0 lands at -640,
    // the left edge of the projection below. 16000 puts the quad midway between near and far.
    Graphics::SetMatrix(MATRIX_VIEW, Graphics::TranslationMatrix(-bw / 2, -bh / 2, 16000.0f));
    D3DMATRIX projection;
    Graphics::BuildOrthoMatrix(&projection, bw, -bh, 1.0f, 32000.0f);
    // Half a pixel of the back buffer, so that each pixel samples the middle
    // of its texel at any whole scale.
    projection.m[3][0] -= 1.0f / bw;
    // Clip space is 2 high for bh pixels, so half a pixel is 1 / bh; the sign differs from x
    // because clip space y points up.
    projection.m[3][1] += 1.0f / bh;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // Asked for again just before the copy; if the device still has blending off, the cache drops
    // the call.
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 0);

    float left = 0.0f, top = 0.0f, right = bw, bottom = bh;
    if (g_Graphics.keepAspect) {
        const RECT_D3D fit = Display_FitPicture(screen, g_Graphics.backBuffer);
        left = static_cast<float>(fit.left);
        top = static_cast<float>(fit.top);
        right = static_cast<float>(fit.right);
        bottom = static_cast<float>(fit.bottom);
    }
    if (copy) {
        IDirect3DShaderProgram9* program = ScreenCopyProgram(device);
        if (program != nullptr) device->SetShaderProgram(program);
        Graphics::DrawScreenQuad(screenTexture, left, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
        if (program != nullptr) device->SetShaderProgram(nullptr);
    }
    if (g_GraphicsHooks.setScreenOffset != nullptr) g_GraphicsHooks.setScreenOffset(static_cast<int32_t>(left), 0);

    Graphics_FlushBatch();
    // Puts back the game's own filter for stage 0, in g_DrawState as well as in the queue.
    Graphics::SetInterpolationExt(0, interpolation);
    if (g_GraphicsHooks.overlayEnd != nullptr) g_GraphicsHooks.overlayEnd();
    Graphics::SetRenderState(RS_SLOT_ALPHABLENDENABLE, 1);
    g_Graphics.screenTextureSize = screen;
    // What is drawn before the next frame sees the view the game last set, not the copy's.
    const float* v = g_Graphics.view;
    Graphics::SetViewProjection(v[0], v[1], v[2], v[3], v[4]);
    // The blend states above went past RenderStateCache, so all its values are sent again and the
    // device ends up with what the game asked for.
    RenderStateCache::MarkAllDirty();
}

// Gives the left and top edge of the fitted picture, or 0 and 0 when the aspect is not kept. Both
// pointers are written without a check, so neither may be null.
void Display_GetLetterboxOffsets(int32_t* x, int32_t* y) {
    *x = 0;
    *y = 0;
    if (!g_Graphics.keepAspect) return;
    // In a window its player resized the back buffer goes between bars; in
    // full screen the screen texture does, inside the back buffer.
    const GraphicsSize client = g_Graphics.windowClient, back = g_Graphics.backBuffer;
    // A client size of zero counts as not resized, which keeps empty dimensions out of the fit.
    const bool resized = !g_Graphics.fullScreen && client.width > 0 && client.height > 0 &&
                         (client.width != back.width || client.height != back.height);
    const RECT_D3D fit = resized ? Display_FitPicture(back, client) : Display_FitPicture(g_Graphics.screenTextureSize, back);
    *x = fit.left;
    *y = fit.top;
}
