// The recording device: draws nothing, keeps every call in order and the
// state those calls leave. Render targets hold memory, so clears and
// copies between them can be read back.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/D3D9_Common.h"

// One logged call. Every argument is flattened to a 64-bit word, so calls with any signature share
// one vector and can be compared or printed alike. An object's address holds no reference to it,
// so treat it as an identity and not as a pointer to call through.
struct D3D9Call {
    std::string name;
    // A SetTransform entry therefore has 17 words, and a float of 1.0 is stored as 0x3F800000, not
    // as 1.
    std::vector<uint64_t> args; // objects as their addresses, floats as their bits; SetTransform: type, then 16 floats
    std::string Text() const;   // "SetRenderState(19, 5)"
};

struct RecordingAdapter {
    std::string description = "Recording adapter";
    bool hal = true;                 // false: GetDeviceCaps refuses the adapter
    uint32_t rasterCaps = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_ZTEST;
    // The version macros pack a shader-type tag with the major and minor numbers, so compare this
    // with another D3DVS_VERSION value and not with a plain 3.
    uint32_t vertexShaderVersion = D3DVS_VERSION(3, 0);
    uint32_t pixelShaderVersion = D3DPS_VERSION(3, 0);
    uint32_t numSimultaneousRTs = 4;
    // For a card with two heads, the master has 2 here and the second adapter has 0, with
    // masterOrdinal giving the master's index.
    uint32_t adaptersInGroup = 1;    // 0 marks a subordinate of masterOrdinal
    uint32_t masterOrdinal = 0;
    // The default is 4 + 16 = 20, offering 2 and 4 samples. Offering 8 as well means setting bit
    // 8, not bit 3.
    uint32_t multiSampleMask = (1u << 2) | (1u << 4); // bit n: n samples available in a window
    D3DDISPLAYMODE desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
};

// What the next recording interfaces and devices do; tests change it.
struct RecordingConfig {
    // The inner braces make a list of one default adapter. Push more entries to describe a machine
    // with several.
    std::vector<RecordingAdapter> adapters{RecordingAdapter{}};
    // A count, so that a retry can be tried out: with 2, two calls fail and the third goes
    // through.
    int32_t createDeviceFailures = 0;  // the next this many CreateDevice calls fail
    int32_t resetFailures = 0;         // the next this many Reset calls fail
    int32_t renderTargetFailures = 0;  // the next this many CreateTexture/CreateRenderTarget (render targets) fail
    bool failDisplayMode = false;      // GetAdapterDisplayMode fails
    bool refuseRenderTargets = false;  // SetRenderTarget fails
    // Put D3DERR_DEVICELOST here to play a lost device, then D3DERR_DEVICENOTRESET to play one
    // that is ready for Reset.
    HRESULT cooperativeLevel = D3D_OK; // what TestCooperativeLevel answers
};
// Hands out the settings by reference, so an edit stays for later tests until
// D3D9_ResetRecordingConfig is called.
RecordingConfig& D3D9_RecordingConfig();
void D3D9_ResetRecordingConfig();

// Interface-level calls (CreateDevice and the like) of every recording interface.
std::vector<D3D9Call>& D3D9_RecordingInterfaceLog();

// Three kinds of record sit side by side: m_calls has the order of calls, m_state the values they
// set, and the pointer members the objects now bound. A test can check either how a result was
// reached or just the result.
class CRecordingDevice : public IDirect3DDevice9 {
public:
    CRecordingDevice(uint32_t adapter, uint32_t behaviour, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps);
    ~CRecordingDevice() override;

    // Inspection.
    const std::vector<D3D9Call>& Calls() const { return m_calls; }
    // Empties the log alone. State, bindings, the present count and draws stay, so a test can do
    // its setup, clear, and then check only what follows. Iterators taken from Calls() are invalid
    // afterwards.
    void ClearCalls() { m_calls.clear(); }
    int32_t CountOf(const std::string& name) const;
    // The calls from the given one on, as text.
    std::vector<std::string> Texts(size_t from = 0) const;
    // Refers to the live state, which later calls go on changing. Copy it to compare before and
    // after.
    const D3D9State& State() const { return m_state; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_params; }
    uint32_t Behaviour() const { return m_behaviour; }
    uint32_t Adapter() const { return m_adapter; }
    // Lends the pointer without AddRef, so the caller must not Release it. An index past the last
    // target gives null, the same answer as an empty slot.
    IDirect3DSurface9* RenderTarget(uint32_t index) const { return index < D3D9_MAX_TARGETS ? m_targets[index] : nullptr; }
    IDirect3DSurface9* DepthStencil() const { return m_depth; }
    IDirect3DSurface9* BackBuffer() const { return m_backBuffer; }
    // The bound is the number of samplers, and the pointer is lent as in RenderTarget.
    IDirect3DBaseTexture9* Texture(uint32_t stage) const { return stage < D3D9_MAX_SAMPLERS ? m_textures[stage] : nullptr; }
    IDirect3DShaderProgram9* Program() const { return m_program; }
    IDirect3DVertexDeclaration9* Declaration() const { return m_declaration; }
    int32_t SceneDepth() const { return m_sceneDepth; }
    int32_t PresentCount() const { return m_presents; }
    // Reads one 32-bit pixel of a memory-backed surface; 0 when it has none.
    static uint32_t ReadPixel(IDirect3DSurface9* surface, uint32_t x, uint32_t y);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT_D3D* source, const RECT_D3D* dest, D3DWindow window, const void* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil) override;
    HRESULT SetRenderState(uint32_t state, uint32_t value) override;
    HRESULT GetRenderState(uint32_t state, uint32_t* value) override;
    HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) override;
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT_D3D* rect) override;
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(uint32_t index, int32_t enable) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, void* shared) override;
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t quality, int32_t lockable, IDirect3DSurface9** surface, void* shared) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t quality, int32_t discard, IDirect3DSurface9** surface, void* shared) override;
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, void* shared) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT_D3D* sourceRect, IDirect3DSurface9* dest, const RECT_D3D* destRect, uint32_t filter) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, void* shared) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT GetFVF(uint32_t* fvf) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) override;
    // The vertices belong to the caller and need only last for the call, which is why what is kept
    // of them has to be a copy.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount, const uint16_t* indices, const void* data, uint32_t stride) override;
    // Vertex and fragment text go in together and one program object comes out, so there is a
    // single program binding rather than one shader per stage. Messages for the two stages are
    // returned separately.
    HRESULT CreateShaderProgram(const char* vertexText, const char* fragmentText, IDirect3DShaderProgram9** program, std::string* vertexMessages, std::string* fragmentMessages) override;
    HRESULT SetShaderProgram(IDirect3DShaderProgram9* program) override;
    // The count is in registers of four floats: a count of 3 reads 12 floats.
    HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t vector4Count) override;
    HRESULT SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t vector4Count) override;
    // Here the count is in single values, not groups of four: a count of 3 reads 3 integers.
    HRESULT SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t boolCount) override;
    HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t vector4Count) override;
    HRESULT SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t vector4Count) override;
    HRESULT SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t boolCount) override;

    // Vertices of the last draw, copied as bytes, with their stride.
    std::vector<uint8_t> lastVertices;
    // The size of lastVertices divided by this gives the vertex count: 120 bytes at a stride of 20
    // are 6 vertices. It starts at 0, so check it before dividing.
    uint32_t lastStride = 0;
    // Every draw's type and vertices, while keepDraws is set.
    struct Draw {
        uint32_t type;
        uint32_t stride;
        std::vector<uint8_t> vertices;
        // A plain pointer in a struct without a destructor: dropping a Draw releases nothing.
        // Compare it with a known texture rather than calling through it.
        IDirect3DBaseTexture9* texture; // of stage 0
        IDirect3DSurface9* target;      // render target 0
    };
    // Off by default, as each kept draw carries its own copy of its vertices. ClearCalls leaves
    // draws alone, so empty it separately.
    bool keepDraws = false;
    std::vector<Draw> draws;

private:
    // The braced list rejects narrowing, so signed integers have to be cast to an unsigned type,
    // and floats and pointers converted to words, before they are passed. A uint32_t widens by
    // itself.
    void Log(const char* name, std::initializer_list<uint64_t> args);
    void MakeBackBuffer();
    void ReleaseBindings();
    // T is deduced from both arguments, which must agree exactly. A bare nullptr or a derived
    // texture pointer will not compile against a base-class slot; convert it to the slot's type
    // first.
    template <typename T>
    static void Swap(T*& slot, T* value) {
        // AddRef comes before Release so that binding the object already in the slot is harmless.
        // With one reference left the count goes 1, 2, 1; the other order would reach 0 and
        // destroy the object just before it is stored again. A null value simply empties the slot.
        if (value != nullptr) value->AddRef();
        if (slot != nullptr) slot->Release();
        slot = value;
    }
    // The data is untyped because the constant setters supply either floats or integers, both 32
    // bits wide.
    HRESULT SetConstants(const char* name, uint32_t set, uint32_t start, const void* data, uint32_t count);

    uint32_t m_adapter;
    uint32_t m_behaviour;
    D3DPRESENT_PARAMETERS m_params;
    D3DCAPS9 m_caps;
    D3D9State m_state;
    std::vector<D3D9Call> m_calls;
    // Kept apart from m_targets[0], so BackBuffer() can still name this surface while another one
    // is the render target.
    IDirect3DSurface9* m_backBuffer = nullptr;
    // Separate from m_depth, which follows SetDepthStencilSurface and may point at another
    // surface.
    IDirect3DSurface9* m_autoDepth = nullptr;
    // A slot filled through Swap owns one reference to its object. Change it through Swap too,
    // since plain assignment would leave the counts wrong.
    IDirect3DSurface9* m_targets[D3D9_MAX_TARGETS] = {};
    IDirect3DSurface9* m_depth = nullptr;
    IDirect3DBaseTexture9* m_textures[D3D9_MAX_SAMPLERS] = {};
    IDirect3DShaderProgram9* m_program = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    // Both are in bytes: with an offset of 32 and a stride of 20, vertex 3 starts at 32 + 60 = 92.
    uint32_t m_streamOffset = 0, m_streamStride = 0;
    int32_t m_sceneDepth = 0;
    int32_t m_presents = 0;
};

// The last recording device created, or null.
CRecordingDevice* D3D9_LastRecordingDevice();

// Fill in D3D9_RecordingConfig before this call, since it describes the interfaces and devices
// made next.
IDirect3D9* D3D9_CreateRecordingInterface(bool extended);
