// What both devices share: Direct3D 9's default state, memory-backed
// resources and the vertex layouts read from formats and declarations.
#pragma once

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "platform/d3d9/D3D9.h"

constexpr uint32_t D3D9_MAX_STAGES = 8;
constexpr uint32_t D3D9_MAX_SAMPLERS = 16;
constexpr uint32_t D3D9_MAX_TARGETS = 4;
constexpr uint32_t D3D9_MAX_LIGHTS = 8;
constexpr uint32_t D3D9_REGISTER_COUNT = 256; // per register set

// The device state that Set* calls write and Get* calls read.
struct D3D9State {
    uint32_t renderStates[256];
    uint32_t samplerStates[D3D9_MAX_SAMPLERS][D3D_SAMPLERSTATE_COUNT];
    uint32_t stageStates[D3D9_MAX_STAGES][D3D_TEXTURESTAGESTATE_COUNT];
    D3DMATRIX world, view, projection;
    D3DVIEWPORT9 viewport;
    RECT_D3D scissor;
    D3DLIGHT9 lights[D3D9_MAX_LIGHTS];
    bool lightEnabled[D3D9_MAX_LIGHTS];
    D3DMATERIAL9 material;
    uint32_t fvf;
    float floatRegisters[D3D9_REGISTER_COUNT][4];
    int32_t intRegisters[D3D9_REGISTER_COUNT][4];
    int32_t boolRegisters[D3D9_REGISTER_COUNT];

    // Direct3D 9's state of a new or reset device.
    void SetDefaults(bool autoDepthStencil, uint32_t width, uint32_t height);
};

D3DMATRIX D3D9_Identity();
uint32_t D3D9_FloatBits(float f);
float D3D9_BitsFloat(uint32_t bits);

bool D3D9_IsDepthFormat(D3DFORMAT format);

// One vertex attribute, from a fixed-function format or a declaration.
struct D3D9VertexElement {
    uint8_t usage;      // D3DDECLUSAGE_*
    uint8_t usageIndex;
    uint8_t type;       // D3DDECLTYPE_*
    uint16_t offset;
};
struct D3D9VertexLayout {
    std::vector<D3D9VertexElement> elements;
    uint32_t stride = 0;
    bool pretransformed = false; // XYZRHW positions in pixels
};
D3D9VertexLayout D3D9_LayoutFromFVF(uint32_t fvf);
D3D9VertexLayout D3D9_LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);

// Bytes that come zeroed from calloc, whose large blocks are fresh pages the
// system zeroes only when first touched, so a level filled from an image is
// written once, not cleared first. Only a vector's first growth may rely on
// it: the bytes are left as they are, not cleared.
template <class T>
struct CZeroedAllocator {
    using value_type = T;
    CZeroedAllocator() = default;
    template <class U>
    CZeroedAllocator(const CZeroedAllocator<U>&) {}
    T* allocate(size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const CZeroedAllocator&) const { return true; }
};

// A block of memory per mip level, zeroed when made.
struct D3D9Level {
    uint32_t width = 0, height = 0;
    uint32_t pitch = 0;
    std::vector<uint8_t, CZeroedAllocator<uint8_t>> bits;
};
std::vector<D3D9Level> D3D9_MakeLevels(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool withMemory);

class CMemoryVertexBuffer : public IDirect3DVertexBuffer9 {
public:
    CMemoryVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    const uint8_t* Data() const { return m_bits.data(); }
    bool IsLocked() const { return m_locked; }

private:
    std::vector<uint8_t> m_bits;
    D3DVERTEXBUFFER_DESC m_desc;
    bool m_locked = false;
};

class CMemoryVertexDeclaration : public IDirect3DVertexDeclaration9 {
public:
    explicit CMemoryVertexDeclaration(const D3DVERTEXELEMENT9* elements);
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; } // without the end marker
    const D3D9VertexLayout& Layout() const { return m_layout; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
    D3D9VertexLayout m_layout;
};

// A program's uniforms as constant-table rows, assigned to registers in order.
class CProgramTable : public IDirect3DShaderProgram9 {
public:
    uint32_t GetConstantCount() override { return static_cast<uint32_t>(constants.size()); }
    HRESULT GetConstantDesc(uint32_t index, D3DXCONSTANT_DESC* desc) override;
    // Appends a uniform of a GLSL type (float, vecN, matN, int, ivecN, bool,
    // bvecN, sampler2D) with elements array entries (0 for none); false for
    // a type outside that list.
    bool AddUniform(const std::string& name, const std::string& glslType, uint32_t elements);

    std::vector<D3DXCONSTANT_DESC> constants;
    uint32_t nextRegister[4] = {0, 0, 0, 0}; // per register set
};
// The uniform declarations of a GLSL text, for a device that compiles nothing.
void D3D9_ScanUniforms(const char* text, CProgramTable* table);
