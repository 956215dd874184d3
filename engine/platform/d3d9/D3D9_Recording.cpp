/*
 * Implements the Direct3D 9 interfaces in plain memory, logging calls and keeping state and pixels
 * where a caller can read them back. CRecordingDirect3D answers adapter queries from the shared
 * g_config and creates CRecordingDevice objects, which hold the bindings, the state and their own
 * call list. Draw calls rasterise nothing and only keep a copy of their vertices, while Clear and
 * the copy calls really change bytes in CMemSurface and CMemTexture. Settings in g_config must be
 * in place before the call they should affect, and its failure counters are used up by the calls
 * they make fail. The config, the interface log and the last-device pointer are globals without
 * locking, shared by all interfaces and devices.
 */
#include "platform/d3d9/D3D9_Recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Read at call time by the interface and by live devices, so a change takes effect on the next
// call. Some calls also write to it: the failure counters count down, and Reset can restore
// cooperativeLevel.
RecordingConfig g_config;
// Holds the interface calls that are logged; device calls go to each device's own list. It
// outlives the interface objects and grows until a caller clears it through
// D3D9_RecordingInterfaceLog.
std::vector<D3D9Call> g_interfaceLog;
// Not owned and not counted: the device constructor sets it and the destructor clears it.
CRecordingDevice* g_lastDevice = nullptr;

// Puts an address in the log as a number. Going through uintptr_t, which is unsigned, widens a
// 32-bit pointer with zeros instead of copying its sign bit.
uint64_t P(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
// Log arguments are integers, so a float goes in through D3D9_FloatBits rather than a cast, which
// would drop the fraction.
uint64_t F(float f) { return D3D9_FloatBits(f); }

class CMemTexture;

// A surface with its own memory, or a level of a memory texture.
class CMemSurface : public IDirect3DSurface9 {
public:
    // Without memory the surface still describes itself, but Memory() gives null, so locks fail
    // and clears, copies and pixel reads pass it by. Depth surfaces are made this way.
    CMemSurface(const D3DSURFACE_DESC& desc, bool withMemory) : m_desc(desc) {
        m_levels = D3D9_MakeLevels(desc.Format, desc.Width, desc.Height, 1, withMemory);
    }
    // For a texture level: m_levels stays empty and the bytes are found through the owner.
    CMemSurface(CMemTexture* owner, uint32_t level, const D3DSURFACE_DESC& desc);
    ~CMemSurface() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        if (desc == nullptr) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;
    // Points into the surface's or texture's own storage and is valid only while that object
    // lives. Null means there are no bytes to work on.
    D3D9Level* Memory();

private:
    D3DSURFACE_DESC m_desc;
    std::vector<D3D9Level> m_levels;
    // Null for a surface with its own memory; otherwise a counted reference, released in the
    // destructor.
    CMemTexture* m_owner = nullptr;
    uint32_t m_level = 0;
    // Allows one lock at a time. It belongs to this surface object, so locks taken through the
    // texture do not show here.
    bool m_locked = false;
};

// A texture whose levels all have memory, with surface objects made only when a level is asked
// for. The surface holds a counted reference to the texture, and the texture a bare pointer back;
// counting both ways would form a cycle that keeps both alive for good.
class CMemTexture : public IDirect3DTexture9 {
public:
    CMemTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : m_usage(usage), m_format(format), m_pool(pool) {
        m_levels = D3D9_MakeLevels(format, width, height, levels, true);
        // One slot per level that was really built, so a level number checked against m_levels is
        // also valid for m_surfaces.
        m_surfaces.assign(m_levels.size(), nullptr);
    }
    // The number of levels built, which need not be the number passed to the constructor.
    uint32_t GetLevelCount() override { return static_cast<uint32_t>(m_levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override {
        if (desc == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC{m_format, 1, m_usage, m_pool, 0, 0, m_levels[level].width, m_levels[level].height};
        return D3D_OK;
    }
    // Asking twice for a level while its surface is alive gives the same pointer, as callers may
    // compare surfaces by address. Each successful call gives the caller one reference to release.
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override {
        if (surface == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
        // The existing surface needs an extra reference for this caller; a new one is handed over
        // with the reference it starts with.
        if (m_surfaces[level] != nullptr) {
            m_surfaces[level]->AddRef();
        } else {
            D3DSURFACE_DESC desc;
            // Cannot fail here, as the level was checked above and desc is not null.
            GetLevelDesc(level, &desc);
            m_surfaces[level] = new CMemSurface(this, level, desc);
        }
        *surface = m_surfaces[level];
        return D3D_OK;
    }
    // Gives a pointer to the left top corner of rect, or to the start of the level without one. No
    // lock state is kept, so repeated locks succeed, and the flags have no effect.
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t) override {
        if (locked == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
        D3D9Level& l = m_levels[level];
        uint32_t x = rect != nullptr ? static_cast<uint32_t>(rect->left) : 0;
        uint32_t y = rect != nullptr ? static_cast<uint32_t>(rect->top) : 0;
        locked->Pitch = static_cast<int32_t>(l.pitch);
        // Whole rows first, then the part of a row left of the rectangle. With a pitch of 1024 and
        // top 2, the row part is 2048 bytes.
        locked->pBits = l.bits.data() + static_cast<size_t>(y) * l.pitch + D3D9_FormatPitch(m_format, x);
        return D3D_OK;
    }
    // Writes through the locked pointer go straight to the level's bytes, so there is nothing to
    // copy back and only the level number is checked.
    HRESULT UnlockRect(uint32_t level) override { return level < m_levels.size() ? D3D_OK : D3DERR_INVALIDCALL; }
    HRESULT AddDirtyRect(const RECT_D3D*) override { return D3D_OK; }

    D3D9Level* Level(uint32_t level) { return level < m_levels.size() ? &m_levels[level] : nullptr; }
    // Called by a level surface as it dies, so that the next GetSurfaceLevel makes a new object
    // instead of returning a dead pointer. The pixels stay in m_levels. The level is not checked,
    // as it comes from a surface this texture made.
    void Forget(uint32_t level) { m_surfaces[level] = nullptr; }
    D3DFORMAT Format() const { return m_format; }

private:
    uint32_t m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<D3D9Level> m_levels;
    std::vector<CMemSurface*> m_surfaces; // not counted: each holds its texture
};

CMemSurface::CMemSurface(CMemTexture* owner, uint32_t level, const D3DSURFACE_DESC& desc)
    : m_desc(desc), m_owner(owner), m_level(level) {
    // Keeps the texture alive as long as the surface, even if the caller releases the texture
    // first.
    owner->AddRef();
}

CMemSurface::~CMemSurface() {
    if (m_owner != nullptr) {
        // Must come before Release: this may be the last reference, and the texture would then be
        // gone before its slot could be cleared.
        m_owner->Forget(m_level);
        m_owner->Release();
    }
}

// Looks the level up on each call instead of keeping a pointer. A surface without an owner gives
// null when it was made without bytes.
D3D9Level* CMemSurface::Memory() {
    if (m_owner != nullptr) return m_owner->Level(m_level);
    return m_levels.empty() || m_levels[0].bits.empty() ? nullptr : &m_levels[0];
}

HRESULT CMemSurface::LockRect(D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t) {
    D3D9Level* memory = Memory();
    // Refuses a surface without memory and a second lock before UnlockRect. A refused call leaves
    // the output and the lock state as they were.
    if (locked == nullptr || memory == nullptr || m_locked) return D3DERR_INVALIDCALL;
    uint32_t x = rect != nullptr ? static_cast<uint32_t>(rect->left) : 0;
    uint32_t y = rect != nullptr ? static_cast<uint32_t>(rect->top) : 0;
    locked->Pitch = static_cast<int32_t>(memory->pitch);
    // As in the texture's LockRect, the pointer starts at the corner of rect, while Pitch stays
    // that of the full level. The width and height of rect are not checked.
    locked->pBits = memory->bits.data() + static_cast<size_t>(y) * memory->pitch + D3D9_FormatPitch(m_desc.Format, x);
    m_locked = true;
    return D3D_OK;
}

HRESULT CMemSurface::UnlockRect() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

// Null for a null surface, for one of another class and for one without bytes, so callers need
// only a single test.
D3D9Level* MemoryOf(IDirect3DSurface9* surface) {
    auto* mem = dynamic_cast<CMemSurface*>(surface);
    return mem != nullptr ? mem->Memory() : nullptr;
}

// Guards the code that steps four bytes per pixel. Other formats have no pixel access in
// ReadPixel, Clear or CopyRect.
bool Is32Bit(IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc;
    return surface != nullptr && surface->GetDesc(&desc) == D3D_OK &&
           (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8);
}

// Adds nothing to CProgramTable; CreateShaderProgram fills it with the uniforms of both shader
// texts.
class CRecordingProgram : public CProgramTable {};

// Keeps no state of its own: what it reports comes from g_config at the time of the call, so
// several instances give the same answers.
class CRecordingDirect3D : public IDirect3D9Ex {
public:
    uint32_t GetAdapterCount() override {
        return static_cast<uint32_t>(g_config.adapters.size());
    }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) override {
        if (id == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        // snprintf cuts a long text to the size of the field and always ends it with a zero, which
        // a plain copy of a long description would not.
        std::snprintf(id->Driver, sizeof(id->Driver), "%s", "recording");
        std::snprintf(id->Description, sizeof(id->Description), "%s", g_config.adapters[adapter].description.c_str());
        // Display names count from one, so adapter 0 is reported as DISPLAY1.
        std::snprintf(id->DeviceName, sizeof(id->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
        // Logged before the checks, so a refused query is seen too.
        g_interfaceLog.push_back(D3D9Call{"GetAdapterDisplayMode", {adapter}});
        if (mode == nullptr || adapter >= GetAdapterCount() || g_config.failDisplayMode) return D3DERR_INVALIDCALL;
        *mode = g_config.adapters[adapter].desktop;
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (caps == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        const RecordingAdapter& a = g_config.adapters[adapter];
        // Clears the structure first, so capabilities not set below read as zero, also when a
        // missing HAL device is refused on the next line.
        std::memset(caps, 0, sizeof(*caps));
        if (!a.hal && type == D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        caps->RasterCaps = a.rasterCaps;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
        caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = 8;
        caps->MaxActiveLights = 8;
        caps->MaxStreams = 1;
        caps->VertexShaderVersion = a.vertexShaderVersion;
        caps->MaxVertexShaderConst = 256;
        caps->PixelShaderVersion = a.pixelShaderVersion;
        // A group size of zero marks an adapter that belongs to another one's group, and only then
        // does masterOrdinal count. Adapter 1 with group size 0 and masterOrdinal 0 reports master
        // 0; with group size 1 it reports itself.
        caps->MasterAdapterOrdinal = a.adaptersInGroup == 0 ? a.masterOrdinal : adapter;
        caps->NumberOfAdaptersInGroup = a.adaptersInGroup;
        caps->NumSimultaneousRTs = a.numSimultaneousRTs;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, int32_t windowed, uint32_t samples, uint32_t* quality) override {
        g_interfaceLog.push_back(D3D9Call{"CheckDeviceMultiSampleType", {adapter, static_cast<uint64_t>(windowed), samples}});
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // Written before the sample count is judged, so it is 1 even when the answer is
        // D3DERR_NOTAVAILABLE.
        if (quality != nullptr) *quality = 1;
        // Zero samples means no multisampling and needs no bit in the mask.
        if (samples == 0) return D3D_OK;
        // Bit n of the mask allows n samples: a mask of 20, bits 2 and 4, accepts 2 and 4 samples
        // and refuses 3. The test against 32 must come first, since shifting a 32-bit value that
        // far is undefined.
        if (samples < 32 && (g_config.adapters[adapter].multiSampleMask & (1u << samples)) != 0) return D3D_OK;
        return D3DERR_NOTAVAILABLE;
    }
    // Adds one so that adapter 0 does not get a zero handle. The adapter number is not checked.
    intptr_t GetAdapterMonitor(uint32_t adapter) override { return static_cast<intptr_t>(adapter) + 1; }
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, D3DWindow window, uint32_t behaviour, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        // Logs before params is checked, so its fields are read only when it is not null and count
        // as 0 otherwise.
        g_interfaceLog.push_back(D3D9Call{"CreateDevice", {adapter, type, P(window), behaviour,
                                                           params != nullptr ? params->AutoDepthStencilFormat : 0u,
                                                           params != nullptr ? params->SwapEffect : 0u}});
        if (device == nullptr || params == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // Counts down one failure per valid call: with 2 set, two calls fail and the third creates
        // a device. Calls with bad arguments return above and use none up.
        if (g_config.createDeviceFailures > 0) {
            --g_config.createDeviceFailures;
            return D3DERR_NOTAVAILABLE;
        }
        D3DCAPS9 caps;
        // The device gets the capabilities as they are now; a later change to g_config does not
        // reach its GetDeviceCaps.
        GetDeviceCaps(adapter, type, &caps);
        *device = new CRecordingDevice(adapter, behaviour, *params, caps);
        return D3D_OK;
    }
};

} // namespace

// Joins the name and the decimal arguments, for example Clear(1, 2), or Present() when there are
// none. Addresses and float bits appear as plain numbers too.
std::string D3D9Call::Text() const {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(args[i]);
    }
    return text + ")";
}

// Hands out the live object, not a copy, so settings can be changed between two calls on the same
// device.
RecordingConfig& D3D9_RecordingConfig() { return g_config; }
// Also drops failure counts that were not used up. The interface log and the last-device pointer
// are left alone.
void D3D9_ResetRecordingConfig() { g_config = RecordingConfig{}; }
std::vector<D3D9Call>& D3D9_RecordingInterfaceLog() { return g_interfaceLog; }
// Null before the first device and after the newest one is destroyed; an older device that is
// still alive does not take its place. The caller gets no reference.
CRecordingDevice* D3D9_LastRecordingDevice() { return g_lastDevice; }

// The flag makes no difference here; each call makes a new object.
IDirect3D9* D3D9_CreateRecordingInterface(bool) { return new CRecordingDirect3D(); }

CRecordingDevice::CRecordingDevice(uint32_t adapter, uint32_t behaviour, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps)
    : m_adapter(adapter), m_behaviour(behaviour), m_params(params), m_caps(caps) {
    // Needs m_params, which the initialiser list has filled by now, and also sets the default
    // state.
    MakeBackBuffer();
    g_lastDevice = this;
}

CRecordingDevice::~CRecordingDevice() {
    // The bindings are dropped apart from the device's own references to the back buffer and depth
    // surface, which are released on the next lines.
    ReleaseBindings();
    if (m_backBuffer != nullptr) m_backBuffer->Release();
    if (m_autoDepth != nullptr) m_autoDepth->Release();
    // A newer device may have taken the pointer meanwhile, and destroying the older one must not
    // clear it.
    if (g_lastDevice == this) g_lastDevice = nullptr;
}

// Sets the bindings to null through Swap, so it can run again when nothing is bound. Stream offset
// and stride keep their values, but drawing fails without a buffer.
void CRecordingDevice::ReleaseBindings() {
    for (auto& t : m_targets) Swap(t, static_cast<IDirect3DSurface9*>(nullptr));
    Swap(m_depth, static_cast<IDirect3DSurface9*>(nullptr));
    for (auto& t : m_textures) Swap(t, static_cast<IDirect3DBaseTexture9*>(nullptr));
    Swap(m_program, static_cast<IDirect3DShaderProgram9*>(nullptr));
    Swap(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    Swap(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
}

// Builds the surfaces m_params asks for, binds them and puts the state back to its defaults. Used
// by the constructor, where there are no old surfaces, and by a successful Reset.
void CRecordingDevice::MakeBackBuffer() {
    if (m_backBuffer != nullptr) m_backBuffer->Release();
    if (m_autoDepth != nullptr) m_autoDepth->Release();
    // The new parameters may ask for no depth surface, and the old pointer must not survive into
    // the Swap below.
    m_autoDepth = nullptr;
    uint32_t w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
    // The format is fixed to 32 bits whatever the parameters ask for, so Clear, CopyRect and
    // ReadPixel work on the back buffer.
    m_backBuffer = new CMemSurface(D3DSURFACE_DESC{D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                                   m_params.MultiSampleType, 0, w, h}, true);
    if (m_params.EnableAutoDepthStencil) {
        m_autoDepth = new CMemSurface(D3DSURFACE_DESC{m_params.AutoDepthStencilFormat, 1, D3DUSAGE_DEPTHSTENCIL,
                                                      D3DPOOL_DEFAULT, m_params.MultiSampleType, 0, w, h}, false);
    }
    // Clears the bindings of the time before a reset, so that only the new back buffer and depth
    // surface are bound afterwards.
    ReleaseBindings();
    Swap(m_targets[0], m_backBuffer);
    // Binds null when no automatic depth surface was asked for.
    Swap(m_depth, m_autoDepth);
    m_state.SetDefaults(m_params.EnableAutoDepthStencil != 0, w, h);
}

// Most device calls log before they check their arguments, so the list holds refused calls too.
// Those that must read through a pointer to log it check for null first.
void CRecordingDevice::Log(const char* name, std::initializer_list<uint64_t> args) {
    m_calls.push_back(D3D9Call{name, std::vector<uint64_t>(args)});
}

// Counts exact matches of the name over the device's whole life, refused calls included.
int32_t CRecordingDevice::CountOf(const std::string& name) const {
    return static_cast<int32_t>(std::count_if(m_calls.begin(), m_calls.end(), [&](const D3D9Call& c) { return c.name == name; }));
}

// Take the number of calls as a mark and pass it later to get only what came after: with 5 calls
// and a mark of 3, the last two are returned. A mark past the end gives an empty list.
std::vector<std::string> CRecordingDevice::Texts(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < m_calls.size(); ++i) out.push_back(m_calls[i].Text());
    return out;
}

// Returns 0 when the pixel cannot be read, which cannot be told apart from a pixel that is 0.
uint32_t CRecordingDevice::ReadPixel(IDirect3DSurface9* surface, uint32_t x, uint32_t y) {
    D3D9Level* memory = MemoryOf(surface);
    if (memory == nullptr || !Is32Bit(surface) || x >= memory->width || y >= memory->height) return 0;
    uint32_t pixel;
    // The row may be longer than its pixels, so the offset uses the pitch: with a pitch of 256,
    // pixel 3 of row 2 starts at byte 524. memcpy avoids a read through a wrongly typed pointer.
    std::memcpy(&pixel, memory->bits.data() + static_cast<size_t>(y) * memory->pitch + x * 4, 4);
    return pixel;
}

HRESULT CRecordingDevice::TestCooperativeLevel() {
    Log("TestCooperativeLevel", {});
    return g_config.cooperativeLevel;
}

// On success takes over the parameters and rebuilds surfaces, bindings and state. A failed call
// leaves all of these as they were.
HRESULT CRecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (params == nullptr) return D3DERR_INVALIDCALL;
    Log("Reset", {params->BackBufferWidth, params->BackBufferHeight, params->MultiSampleType, params->SwapEffect,
                  static_cast<uint64_t>(params->Windowed), params->PresentationInterval});
    if (g_config.resetFailures > 0) {
        --g_config.resetFailures;
        return D3DERR_INVALIDCALL;
    }
    m_params = *params;
    MakeBackBuffer();
    // Only a device waiting for a reset becomes usable again; other levels set in the config stay
    // until the config is changed.
    if (g_config.cooperativeLevel == D3DERR_DEVICENOTRESET) g_config.cooperativeLevel = D3D_OK;
    return D3D_OK;
}

// Only counts; the back buffer keeps its pixels, so they can still be read afterwards.
HRESULT CRecordingDevice::Present(const RECT_D3D*, const RECT_D3D*, D3DWindow, const void*) {
    Log("Present", {});
    ++m_presents;
    return D3D_OK;
}

HRESULT CRecordingDevice::BeginScene() {
    Log("BeginScene", {});
    // m_sceneDepth is only ever set to 0 or 1: a second BeginScene without EndScene is logged and
    // refused, and the open scene stays open.
    if (m_sceneDepth != 0) return D3DERR_INVALIDCALL;
    m_sceneDepth = 1;
    return D3D_OK;
}

HRESULT CRecordingDevice::EndScene() {
    Log("EndScene", {});
    if (m_sceneDepth == 0) return D3DERR_INVALIDCALL;
    m_sceneDepth = 0;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT CRecordingDevice::Clear(uint32_t count, const D3DRECT*, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil) {
    Log("Clear", {count, flags, colour, F(z), stencil});
    // Only colour is kept as pixels; depth and stencil clears show in the log alone. The
    // rectangles have no effect, and the viewport alone limits the area.
    if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    // The viewport's part of every 32-bit target.
    const D3DVIEWPORT9& vp = m_state.viewport;
    for (IDirect3DSurface9* target : m_targets) {
        D3D9Level* memory = MemoryOf(target);
        // Skips empty slots and targets whose pixels are not four bytes, without failing the call.
        if (memory == nullptr || !Is32Bit(target)) continue;
        // Cuts the viewport to this target, as targets may differ in size: X 10 and width 100 on a
        // target 64 wide gives x1 = 64, so 54 pixels a row.
        uint32_t x1 = std::min(vp.X + vp.Width, memory->width), y1 = std::min(vp.Y + vp.Height, memory->height);
        // With the viewport wholly outside, x1 - vp.X would wrap to a huge count in the loops
        // below.
        if (vp.X >= x1 || vp.Y >= y1) continue;
        // The first row pixel by pixel, the others copies of it: a test
        // clears every step.
        uint8_t* first = memory->bits.data() + static_cast<size_t>(vp.Y) * memory->pitch + vp.X * 4;
        // The colour goes in as its four bytes unchanged, so ReadPixel returns the very value
        // passed to Clear.
        for (uint32_t x = 0; x < x1 - vp.X; ++x) std::memcpy(first + x * 4, &colour, 4);
        for (uint32_t y = vp.Y + 1; y < y1; ++y)
            std::memcpy(first + static_cast<size_t>(y - vp.Y) * memory->pitch, first, size_t(x1 - vp.X) * 4);
    }
    return D3D_OK;
}

HRESULT CRecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
    Log("SetRenderState", {state, value});
    // The state number indexes the array directly, so the check must stand before the write. The
    // getters have the same limits but leave no entry in the log.
    if (state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
    m_state.renderStates[state] = value;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetRenderState(uint32_t state, uint32_t* value) {
    if (value == nullptr || state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

HRESULT CRecordingDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    Log("SetSamplerState", {sampler, type, value});
    if (sampler >= D3D9_MAX_SAMPLERS || type >= D3D_SAMPLERSTATE_COUNT) return D3DERR_INVALIDCALL;
    m_state.samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) {
    if (value == nullptr || sampler >= D3D9_MAX_SAMPLERS || type >= D3D_SAMPLERSTATE_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT CRecordingDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    Log("SetTextureStageState", {stage, type, value});
    if (stage >= D3D9_MAX_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) return D3DERR_INVALIDCALL;
    m_state.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
    if (value == nullptr || stage >= D3D9_MAX_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT CRecordingDevice::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
    Log("SetTexture", {stage, P(texture)});
    // The limit is the number of samplers, not that of blend stages used by SetTextureStageState.
    if (stage >= D3D9_MAX_SAMPLERS) return D3DERR_INVALIDCALL;
    Swap(m_textures[stage], texture);
    return D3D_OK;
}

// Finds where a matrix is kept. Other types give null: setting them is logged and succeeds without
// storing, while getting them fails.
static D3DMATRIX* TransformSlot(D3D9State& state, D3DTRANSFORMSTATETYPE type) {
    switch (type) {
    case D3DTS_WORLD: return &state.world;
    case D3DTS_VIEW: return &state.view;
    case D3DTS_PROJECTION: return &state.projection;
    default: return nullptr;
    }
}

HRESULT CRecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    // Built by hand, as Log takes a fixed list: the type is followed by the 16 elements, row by
    // row, as float bits.
    D3D9Call call{"SetTransform", {type}};
    for (const auto& row : matrix->m) {
        for (float f : row) call.args.push_back(F(f));
    }
    m_calls.push_back(call);
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (slot != nullptr) *slot = *matrix;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (matrix == nullptr || slot == nullptr) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // The null test comes before the log here, because the entry is made from the viewport's
    // fields.
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    Log("SetViewport", {viewport->X, viewport->Y, viewport->Width, viewport->Height});
    m_state.viewport = *viewport;
    return D3D_OK;
}

HRESULT CRecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetScissorRect(const RECT_D3D* rect) {
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    // A negative edge keeps its sign when widened and then prints as a huge number: -1 becomes
    // 18446744073709551615.
    Log("SetScissorRect", {static_cast<uint64_t>(rect->left), static_cast<uint64_t>(rect->top),
                           static_cast<uint64_t>(rect->right), static_cast<uint64_t>(rect->bottom)});
    m_state.scissor = *rect;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
    // Only the index is logged; the light's values are found in m_state.
    Log("SetLight", {index});
    if (light == nullptr || index >= D3D9_MAX_LIGHTS) return D3DERR_INVALIDCALL;
    m_state.lights[index] = *light;
    return D3D_OK;
}

HRESULT CRecordingDevice::LightEnable(uint32_t index, int32_t enable) {
    Log("LightEnable", {index, static_cast<uint64_t>(enable)});
    if (index >= D3D9_MAX_LIGHTS) return D3DERR_INVALIDCALL;
    // Any nonzero value enables the light, while the log keeps the value as passed.
    m_state.lightEnabled[index] = enable != 0;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetMaterial(const D3DMATERIAL9* material) {
    Log("SetMaterial", {});
    if (material == nullptr) return D3DERR_INVALIDCALL;
    m_state.material = *material;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    Log("SetRenderTarget", {index, P(surface)});
    // Slot 0 must always have a surface, so only higher slots can be unbound with null. The
    // device's capabilities limit the index too: with one simultaneous target, index 1 is refused.
    if (index >= m_caps.NumSimultaneousRTs || index >= D3D9_MAX_TARGETS || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
    if (g_config.refuseRenderTargets) return D3DERR_INVALIDCALL;
    Swap(m_targets[index], surface);
    if (index == 0) {
        // As Direct3D does: the viewport becomes the whole new target.
        D3DSURFACE_DESC desc;
        // surface cannot be null here, since the check above refuses null for index 0. A viewport
        // set before this call is lost, so callers set it afterwards.
        surface->GetDesc(&desc);
        m_state.viewport = D3DVIEWPORT9{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    }
    return D3D_OK;
}

// The caller gets its own reference and must release it. An empty slot sets the output to null and
// gives D3DERR_NOTFOUND.
HRESULT CRecordingDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (surface == nullptr || index >= D3D9_MAX_TARGETS) return D3DERR_INVALIDCALL;
    *surface = m_targets[index];
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT CRecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    Log("SetDepthStencilSurface", {P(surface)});
    // Null is allowed and unbinds the depth surface. The size is not compared with that of the
    // target.
    Swap(m_depth, surface);
    return D3D_OK;
}

HRESULT CRecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = m_depth;
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

// There is one back buffer, so chain and index have no effect. The caller's reference keeps the
// old surface alive through a Reset, but it is then no longer the device's back buffer.
HRESULT CRecordingDevice::GetBackBuffer(uint32_t, uint32_t, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = m_backBuffer;
    m_backBuffer->AddRef();
    return D3D_OK;
}

HRESULT CRecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, void*) {
    // The format goes through uint32_t first, so a code with the top bit set is not sign-extended
    // in the log.
    Log("CreateTexture", {width, height, levels, usage, static_cast<uint64_t>(static_cast<uint32_t>(format)), pool});
    if (texture == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    // Only render-target textures use up the counter, which they share with CreateRenderTarget:
    // with 1 set, whichever valid call comes first fails. Plain textures still succeed.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && g_config.renderTargetFailures > 0) {
        --g_config.renderTargetFailures;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new CMemTexture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT CRecordingDevice::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t, int32_t, IDirect3DSurface9** surface, void*) {
    Log("CreateRenderTarget", {width, height, static_cast<uint64_t>(static_cast<uint32_t>(format)), multiSample});
    if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    // Checked after the arguments, so a call with a zero size does not use up a failure.
    if (g_config.renderTargetFailures > 0) {
        --g_config.renderTargetFailures;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = new CMemSurface(D3DSURFACE_DESC{format, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, 0, width, height}, true);
    return D3D_OK;
}

// The surface has a description but no bytes, so it cannot be locked. The render-target failure
// counter does not apply.
HRESULT CRecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t, int32_t, IDirect3DSurface9** surface, void*) {
    Log("CreateDepthStencilSurface", {width, height, static_cast<uint64_t>(static_cast<uint32_t>(format)), multiSample});
    if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *surface = new CMemSurface(D3DSURFACE_DESC{format, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, 0, width, height}, false);
    return D3D_OK;
}

HRESULT CRecordingDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, void*) {
    Log("CreateOffscreenPlainSurface", {width, height, static_cast<uint64_t>(static_cast<uint32_t>(format)), pool});
    if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *surface = new CMemSurface(D3DSURFACE_DESC{format, 1, 0, pool, 0, 0, width, height}, true);
    return D3D_OK;
}

// Nearest-pixel copy between 32-bit memory surfaces.
static HRESULT CopyRect(IDirect3DSurface9* source, const RECT_D3D* sourceRect, IDirect3DSurface9* dest, const RECT_D3D* destRect) {
    D3D9Level* from = MemoryOf(source);
    D3D9Level* to = MemoryOf(dest);
    // Surfaces without bytes or of another format count as copied although nothing moves, so
    // callers see no failure.
    if (from == nullptr || to == nullptr || !Is32Bit(source) || !Is32Bit(dest)) return D3D_OK;
    RECT_D3D s = sourceRect != nullptr ? *sourceRect : RECT_D3D{0, 0, static_cast<int32_t>(from->width), static_cast<int32_t>(from->height)};
    RECT_D3D d = destRect != nullptr ? *destRect : RECT_D3D{0, 0, static_cast<int32_t>(to->width), static_cast<int32_t>(to->height)};
    int32_t dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    // Refuses empty and mirrored rectangles, which also keeps the divisions below from dividing by
    // zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return D3DERR_INVALIDCALL;
    for (int32_t y = 0; y < dh; ++y) {
        // Scales the row with whole numbers, rounding down: 2 source rows onto 4 give 0, 0, 1, 1,
        // and 4 onto 2 give 0, 2.
        int32_t ty = d.top + y, sy = s.top + y * sh / dh;
        // Rows outside either surface are left out, not clamped. The scale still comes from the
        // full rectangles, so the visible part lands where it would without the cut.
        if (ty < 0 || ty >= static_cast<int32_t>(to->height) || sy < 0 || sy >= static_cast<int32_t>(from->height)) continue;
        for (int32_t x = 0; x < dw; ++x) {
            int32_t tx = d.left + x, sx = s.left + x * sw / dw;
            if (tx < 0 || tx >= static_cast<int32_t>(to->width) || sx < 0 || sx >= static_cast<int32_t>(from->width)) continue;
            std::memcpy(to->bits.data() + static_cast<size_t>(ty) * to->pitch + tx * 4,
                        from->bits.data() + static_cast<size_t>(sy) * from->pitch + sx * 4, 4);
        }
    }
    return D3D_OK;
}

HRESULT CRecordingDevice::StretchRect(IDirect3DSurface9* source, const RECT_D3D* sourceRect, IDirect3DSurface9* dest, const RECT_D3D* destRect, uint32_t filter) {
    // The filter is only logged; the copy always takes the nearest pixel.
    Log("StretchRect", {P(source), P(dest), filter});
    if (source == nullptr || dest == nullptr) return D3DERR_INVALIDCALL;
    return CopyRect(source, sourceRect, dest, destRect);
}

HRESULT CRecordingDevice::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
    Log("UpdateTexture", {P(source), P(dest)});
    // Level bytes are reachable only in CMemTexture; null or a texture of another class is refused
    // here.
    auto* from = dynamic_cast<CMemTexture*>(source);
    auto* to = dynamic_cast<CMemTexture*>(dest);
    if (from == nullptr || to == nullptr) return D3DERR_INVALIDCALL;
    for (uint32_t level = 0; level < to->GetLevelCount() && level < from->GetLevelCount(); ++level) {
        // Levels pair up by number. One whose byte size differs is left as it was, and the call
        // still succeeds.
        if (from->Level(level)->bits.size() == to->Level(level)->bits.size()) to->Level(level)->bits = from->Level(level)->bits;
    }
    return D3D_OK;
}

HRESULT CRecordingDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    Log("GetRenderTargetData", {P(renderTarget), P(dest)});
    if (renderTarget == nullptr || dest == nullptr) return D3DERR_INVALIDCALL;
    // Null rectangles mean the whole surfaces, so with equal sizes this is a pixel-for-pixel copy.
    return CopyRect(renderTarget, nullptr, dest, nullptr);
}

HRESULT CRecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, void*) {
    Log("CreateVertexBuffer", {length, usage, fvf, pool});
    if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new CMemoryVertexBuffer(length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CRecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
    Log("CreateVertexDeclaration", {});
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = new CMemoryVertexDeclaration(elements);
    return D3D_OK;
}

HRESULT CRecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    Log("SetVertexDeclaration", {P(declaration)});
    Swap(m_declaration, declaration);
    // Declaration and FVF exclude each other and the last real one set wins; SetFVF does the
    // reverse. Passing null only unbinds the declaration and leaves the FVF alone.
    if (declaration != nullptr) m_state.fvf = 0;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetFVF(uint32_t fvf) {
    Log("SetFVF", {fvf});
    m_state.fvf = fvf;
    if (fvf != 0) Swap(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    return D3D_OK;
}

HRESULT CRecordingDevice::GetFVF(uint32_t* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) {
    Log("SetStreamSource", {stream, P(buffer), offset, stride});
    // Matches the single stream reported in the capabilities. A refused call keeps the old buffer,
    // offset and stride.
    if (stream != 0) return D3DERR_INVALIDCALL;
    Swap(m_stream, buffer);
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
}

// Copies the vertices the draw would use into lastVertices and draws no pixels. A refused call is
// logged but leaves the previous copy in place.
HRESULT CRecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
    Log("DrawPrimitive", {type, startVertex, primitiveCount});
    auto* buffer = dynamic_cast<CMemoryVertexBuffer*>(m_stream);
    if (buffer == nullptr || m_streamStride == 0) return D3DERR_INVALIDCALL;
    // Widened before multiplying, so the product is not cut to 32 bits where size_t is 64. Offset
    // 64, start vertex 4 and stride 32 begin at byte 192; six vertices then need 192 bytes, up to
    // byte 384.
    size_t begin = m_streamOffset + static_cast<size_t>(startVertex) * m_streamStride;
    size_t bytes = static_cast<size_t>(D3D9_VertexCount(type, primitiveCount)) * m_streamStride;
    D3DVERTEXBUFFER_DESC desc;
    buffer->GetDesc(&desc);
    // Ending exactly at the buffer's size is allowed; one byte more would make the copy below read
    // past the end.
    if (begin + bytes > desc.Size) return D3DERR_INVALIDCALL;
    lastVertices.assign(buffer->Data() + begin, buffer->Data() + begin + bytes);
    lastStride = m_streamStride;
    // Optional, as each entry holds a full copy of its vertices and the list grows with every
    // draw. Only DrawPrimitive adds to it.
    if (keepDraws) draws.push_back({static_cast<uint32_t>(type), lastStride, lastVertices, m_textures[0], m_targets[0]});
    return D3D_OK;
}

HRESULT CRecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride) {
    Log("DrawPrimitiveUP", {type, primitiveCount, stride});
    if (data == nullptr || stride == 0) return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The caller's memory need only last for the call, so the bytes are copied. The caller must
    // supply the full vertex count, as there is no size to check against.
    lastVertices.assign(bytes, bytes + static_cast<size_t>(D3D9_VertexCount(type, primitiveCount)) * stride);
    lastStride = stride;
    Swap(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr)); // as Direct3D: the stream is unset
    return D3D_OK;
}

HRESULT CRecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount, const uint16_t* indices, const void* data, uint32_t stride) {
    Log("DrawIndexedPrimitiveUP", {type, minIndex, vertexCount, primitiveCount, stride});
    if (data == nullptr || indices == nullptr || stride == 0) return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies from vertex 0, not from minIndex, so the caller's indices still fit the copy:
    // minIndex 4, 8 vertices and stride 16 give 192 bytes. The indices themselves are not kept.
    lastVertices.assign(bytes, bytes + static_cast<size_t>(minIndex + vertexCount) * stride);
    lastStride = stride;
    return D3D_OK;
}

// Compiles nothing: both texts are scanned for uniforms into one table, and the message strings
// are left empty even when the call fails.
HRESULT CRecordingDevice::CreateShaderProgram(const char* vertexText, const char* fragmentText, IDirect3DShaderProgram9** program, std::string* vertexMessages, std::string* fragmentMessages) {
    Log("CreateShaderProgram", {});
    if (vertexMessages != nullptr) vertexMessages->clear();
    if (fragmentMessages != nullptr) fragmentMessages->clear();
    if (program == nullptr || vertexText == nullptr || fragmentText == nullptr) return D3DERR_INVALIDCALL;
    auto* table = new CRecordingProgram();
    D3D9_ScanUniforms(vertexText, table);
    D3D9_ScanUniforms(fragmentText, table);
    *program = table;
    return D3D_OK;
}

HRESULT CRecordingDevice::SetShaderProgram(IDirect3DShaderProgram9* program) {
    Log("SetShaderProgram", {P(program)});
    // Null unbinds the current program.
    Swap(m_program, program);
    return D3D_OK;
}

// Shared by the six constant setters below, each of which passes its own name for the log. Vertex
// and pixel setters write the same register arrays, so the name is what tells them apart.
HRESULT CRecordingDevice::SetConstants(const char* name, uint32_t set, uint32_t start, const void* data, uint32_t count) {
    Log(name, {start, count});
    // Written as a subtraction because start + count could wrap round and pass. The first test
    // keeps the subtraction from wrapping, and start at the very end is fine with a count of 0.
    if (data == nullptr || start > D3D9_REGISTER_COUNT || count > D3D9_REGISTER_COUNT - start) return D3DERR_INVALIDCALL;
    // A float or integer register has four components of 4 bytes: start 3 and count 2 copy 32
    // bytes into registers 3 and 4. A bool register is a single 4-byte value.
    if (set == D3DXRS_FLOAT4) std::memcpy(m_state.floatRegisters[start], data, static_cast<size_t>(count) * 16);
    if (set == D3DXRS_INT4) std::memcpy(m_state.intRegisters[start], data, static_cast<size_t>(count) * 16);
    if (set == D3DXRS_BOOL) std::memcpy(&m_state.boolRegisters[start], data, static_cast<size_t>(count) * 4);
    return D3D_OK;
}

// Here and in the setters below, n counts registers, not single values, so data must hold 4 * n
// floats; the bool setters need just n values.
HRESULT CRecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t n) { return SetConstants("SetVertexShaderConstantF", D3DXRS_FLOAT4, start, data, n); }
HRESULT CRecordingDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t n) { return SetConstants("SetVertexShaderConstantI", D3DXRS_INT4, start, data, n); }
HRESULT CRecordingDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t n) { return SetConstants("SetVertexShaderConstantB", D3DXRS_BOOL, start, data, n); }
HRESULT CRecordingDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t n) { return SetConstants("SetPixelShaderConstantF", D3DXRS_FLOAT4, start, data, n); }
HRESULT CRecordingDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t n) { return SetConstants("SetPixelShaderConstantI", D3DXRS_INT4, start, data, n); }
HRESULT CRecordingDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t n) { return SetConstants("SetPixelShaderConstantB", D3DXRS_BOOL, start, data, n); }
