/*
 * Holds the parts of Direct3D 9 that need no graphics API: default state, byte sizes of formats
 * and vertices, attribute layouts and constant tables. A format turns into a pitch and a row
 * count, and a mip chain is built from those. A fixed-function code and a declaration both turn
 * into the same layout type, so drawing code need not care which was set. Vertex buffers and
 * declarations keep their data in ordinary memory and answer misuse with D3DERR_INVALIDCALL. A
 * constant table grows one uniform at a time, each taking the next free registers of its set, so
 * the order of adding decides the register numbers.
 */
#include "platform/d3d9/D3D9_Common.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Lists need their corners for each primitive, strips and fans share them: 2 triangles take 6
// vertices as a list but 4 as a strip. An unknown type gives 0, which the draw calls take as a
// reason to refuse.
uint32_t D3D9_VertexCount(uint32_t type, uint32_t primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

D3DMATRIX D3D9_Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Copies the bits instead of converting the number, so 1.0f becomes 0x3F800000 and not 1. Direct3D
// passes float render states this way, through a 32-bit integer.
uint32_t D3D9_FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float D3D9_BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void D3D9State::SetDefaults(bool autoDepthStencil, uint32_t width, uint32_t height) {
    // Whatever is not set below starts at zero, shader registers and light switches included.
    // Clearing by memset is valid as long as the struct holds plain data only, so no member with a
    // constructor may be added.
    std::memset(this, 0, sizeof(*this));
    uint32_t* rs = renderStates;
    rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states must be stored as bits; a plain 1 here would be read back by D3D9_BitsFloat as
    // a number close to zero.
    rs[D3DRS_FOGEND] = D3D9_FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = D3D9_FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = D3D9_FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = D3D9_FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = D3D9_FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = D3D9_FloatBits(64.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (auto& sampler : samplerStates) {
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // Stage 0 multiplies the texture with the vertex colour and the others are off, so a new
    // device shows one texture. Each stage reads the coordinate set of its own number.
    for (uint32_t stage = 0; stage < D3D9_MAX_STAGES; ++stage) {
        uint32_t* ts = stageStates[stage];
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    world = view = projection = D3D9_Identity();
    // Viewport and scissor both cover the whole back buffer, with depth running from 0 to 1.
    viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    scissor = RECT_D3D{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    for (auto& light : lights) {
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    }
}

bool D3D9_IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

static bool IsBlockFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
           format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

static uint32_t BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
    case D3DFMT_R16F: return 2;
    case D3DFMT_A8: return 1;
    case D3DFMT_A32B32G32R32F: return 16;
    default: return 4;
    }
}

// Block formats store 4 by 4 pixels in 8 bytes (DXT1) or 16, and a partly used block still takes
// its full size: a DXT1 row 5 pixels wide is 2 blocks, 16 bytes. Rows have no padding at the end,
// which uploads must allow for.
uint32_t D3D9_FormatPitch(D3DFORMAT format, uint32_t width) {
    if (IsBlockFormat(format)) return ((width + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
    return width * BytesPerPixel(format);
}

// Counts rows of storage, not of pixels: a block format 10 pixels high has 3 rows of blocks. Times
// the pitch, this is the size of a level.
uint32_t D3D9_FormatRows(D3DFORMAT format, uint32_t height) {
    return IsBlockFormat(format) ? (height + 3) / 4 : height;
}

std::vector<D3D9Level> D3D9_MakeLevels(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool withMemory) {
    if (levels == 0) {
        levels = 1;
        // Zero levels asks for the full chain: one more level for each halving until both sides
        // are 1. A 256 by 64 texture halves 8 times and gets 9 levels, the short side staying at 1
        // once it is there.
        for (uint32_t w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) ++levels;
    }
    std::vector<D3D9Level> out(levels);
    uint32_t w = width, h = height;
    for (auto& level : out) {
        level.width = w;
        level.height = h;
        level.pitch = D3D9_FormatPitch(format, w);
        // Without memory a level still has its size and pitch but empty bits, and other code takes
        // empty bits to mean that the picture lives elsewhere.
        if (withMemory) level.bits.resize(static_cast<size_t>(level.pitch) * D3D9_FormatRows(format, h));
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return out;
}

D3D9VertexLayout D3D9_LayoutFromFVF(uint32_t fvf) {
    D3D9VertexLayout layout;
    uint16_t offset = 0;
    // Appends an element at the running offset and moves on by its size, so the order of the calls
    // below is the order in memory. Position, three floats, with a diffuse colour and one set of
    // two floats gives offsets 0, 12 and 16 and a stride of 24.
    auto add = [&](uint8_t usage, uint8_t index, uint8_t type, uint16_t size) {
        layout.elements.push_back(D3D9VertexElement{usage, index, type, offset});
        offset = static_cast<uint16_t>(offset + size);
    };
    uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        add(D3DDECLUSAGE_POSITIONT, 0, D3DDECLTYPE_FLOAT4, 16);
        layout.pretransformed = true;
    } else if (position == D3DFVF_XYZW) {
        add(D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT4, 16);
    } else if (position != 0) {
        add(D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3, 12);
        if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) offset = static_cast<uint16_t>(offset + 4 * ((position - D3DFVF_XYZ) / 2));
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLUSAGE_PSIZE, 0, D3DDECLTYPE_FLOAT1, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLUSAGE_COLOR, 0, D3DDECLTYPE_D3DCOLOR, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLUSAGE_COLOR, 1, D3DDECLTYPE_D3DCOLOR, 4);
    uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Eight is also the most that fits: a ninth set would shift the 32-bit code by 32, which C++
    // leaves undefined.
    if (texCount > 8) texCount = 8;
    for (uint32_t i = 0; i < texCount; ++i) {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const uint8_t types[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
        static const uint16_t sizes[4] = {8, 12, 16, 4};
        uint32_t code = (fvf >> (16 + 2 * i)) & 3;
        add(D3DDECLUSAGE_TEXCOORD, static_cast<uint8_t>(i), types[code], sizes[code]);
    }
    layout.stride = offset;
    return layout;
}

uint32_t D3D9_FVFStride(uint32_t fvf) { return D3D9_LayoutFromFVF(fvf).stride; }

static uint16_t DeclTypeSize(uint8_t type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    default: return 4;
    }
}

D3D9VertexLayout D3D9_LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
    D3D9VertexLayout layout;
    for (const D3DVERTEXELEMENT9& e : elements) {
        // The rest of the code works from stream 0 alone, so elements of other streams are
        // dropped, not reported.
        if (e.Stream != 0 || e.Type == D3DDECLTYPE_UNUSED) continue; // one stream is all the engine uses
        layout.elements.push_back(D3D9VertexElement{e.Usage, e.UsageIndex, e.Type, e.Offset});
        if (e.Usage == D3DDECLUSAGE_POSITIONT) layout.pretransformed = true;
        // A declaration carries offsets but no stride, so the stride is where the furthest element
        // ends, whatever their order. Three floats at 0 and a colour at 12 end at 12 and 16,
        // giving 16.
        uint32_t end = static_cast<uint32_t>(e.Offset) + DeclTypeSize(e.Type);
        if (end > layout.stride) layout.stride = end;
    }
    return layout;
}

CMemoryVertexBuffer::CMemoryVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool)
    : m_bits(length, 0), m_desc{D3DFMT_UNKNOWN, 1, usage, pool, length, fvf} {}

// One lock at a time; a size of 0 means up to the end. The size is compared with what is left
// after the offset, not added to it, so a huge size cannot wrap round and pass. The offset test
// must come first, or the subtraction itself would wrap.
HRESULT CMemoryVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    if (data == nullptr || m_locked || offset > m_bits.size()) return D3DERR_INVALIDCALL;
    if (size != 0 && size > m_bits.size() - offset) return D3DERR_INVALIDCALL;
    m_locked = true;
    *data = m_bits.data() + offset;
    return D3D_OK;
}

HRESULT CMemoryVertexBuffer::Unlock() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

HRESULT CMemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

CMemoryVertexDeclaration::CMemoryVertexDeclaration(const D3DVERTEXELEMENT9* elements) {
    // The list ends at the marker whose stream is 0xFF, which is not stored. A null pointer gives
    // an empty declaration; a list without the marker would be read past its end.
    for (const D3DVERTEXELEMENT9* e = elements; e != nullptr && e->Stream != 0xFF; ++e) m_elements.push_back(*e);
    m_layout = D3D9_LayoutFromDeclaration(m_elements);
}

HRESULT CMemoryVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    // One more than the elements held, for the end marker: three elements need room for four. With
    // a null array the call just reports that number, so a caller can ask first and allocate
    // afterwards.
    uint32_t needed = static_cast<uint32_t>(m_elements.size()) + 1;
    if (elements != nullptr) {
        if (*count < needed) return D3DERR_INVALIDCALL;
        for (uint32_t i = 0; i + 1 < needed; ++i) elements[i] = m_elements[i];
        elements[needed - 1] = D3DDECL_END;
    }
    *count = needed;
    return D3D_OK;
}

HRESULT CProgramTable::GetConstantDesc(uint32_t index, D3DXCONSTANT_DESC* desc) {
    if (desc == nullptr || index >= constants.size()) return D3DERR_INVALIDCALL;
    *desc = constants[index];
    return D3D_OK;
}

// Works out shape, type and registers from the GLSL type name. An unknown type returns before a
// register is spent or a row added. A vector takes one register per array element and a matrix one
// per row, so mat4 with 2 elements takes 8 registers and 128 bytes, while a vec3 takes 1 register
// and 12 bytes.
bool CProgramTable::AddUniform(const std::string& name, const std::string& type, uint32_t elements) {
    D3DXCONSTANT_DESC d;
    d.Name = name;
    d.Elements = elements == 0 ? 1 : elements;
    uint32_t perElement = 1;
    if (type == "float" || type == "int" || type == "bool") {
        d.Class = D3DXPC_SCALAR;
        d.Rows = d.Columns = 1;
    } else if (type.size() == 4 && (type.compare(0, 3, "vec") == 0) && type[3] >= '2' && type[3] <= '4') {
        d.Class = D3DXPC_VECTOR;
        d.Rows = 1;
        d.Columns = static_cast<uint32_t>(type[3] - '0');
    } else if (type.size() == 5 && (type[0] == 'i' || type[0] == 'b') && type.compare(1, 3, "vec") == 0 &&
               type[4] >= '2' && type[4] <= '4') {
        d.Class = D3DXPC_VECTOR;
        d.Rows = 1;
        d.Columns = static_cast<uint32_t>(type[4] - '0');
    } else if (type.size() == 4 && type.compare(0, 3, "mat") == 0 && type[3] >= '2' && type[3] <= '4') {
        d.Class = D3DXPC_MATRIX_COLUMNS;
        d.Rows = d.Columns = static_cast<uint32_t>(type[3] - '0');
        perElement = d.Rows;
    } else if (type == "sampler2D") {
        d.Class = D3DXPC_OBJECT;
        d.Rows = d.Columns = 1;
    } else {
        return false;
    }
    if (type == "sampler2D") {
        d.Type = D3DXPT_SAMPLER2D;
        d.RegisterSet = D3DXRS_SAMPLER;
    } else if (type[0] == 'i') {
        d.Type = D3DXPT_INT;
        d.RegisterSet = D3DXRS_INT4;
    } else if (type[0] == 'b') {
        d.Type = D3DXPT_BOOL;
        d.RegisterSet = D3DXRS_BOOL;
    } else {
        d.Type = D3DXPT_FLOAT;
        d.RegisterSet = D3DXRS_FLOAT4;
    }
    d.RegisterCount = perElement * d.Elements;
    d.Bytes = d.Rows * d.Columns * 4 * d.Elements;
    // Each register set counts for itself, so the first sampler gets register 0 however many
    // floats come before it.
    d.RegisterIndex = nextRegister[d.RegisterSet];
    nextRegister[d.RegisterSet] += d.RegisterCount;
    constants.push_back(d);
    return true;
}

void D3D9_ScanUniforms(const char* text, CProgramTable* table) {
    if (text == nullptr) return;
    std::string src(text);
    size_t at = 0;
    while ((at = src.find("uniform", at)) != std::string::npos) {
        // The word must stand alone: a letter, digit or underscore before it, or no space after
        // it, makes it part of another name, and the search goes on behind it.
        bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(src[at - 1])) || src[at - 1] == '_');
        at += 7;
        if (!wordStart || at >= src.size() || !std::isspace(static_cast<unsigned char>(src[at]))) continue;
        size_t end = src.find(';', at);
        if (end == std::string::npos) break;
        // "uniform [precision] type name[N]"
        std::vector<std::string> words;
        std::string word;
        // Runs one step past the last character with a blank in its place, so that a word ending
        // right at the semicolon is stored too.
        for (size_t i = at; i <= end; ++i) {
            char c = i < end ? src[i] : ' ';
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '[' || c == ']') {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        // Counting from the back skips a precision word: "uniform mediump vec4 tint[4];" gives the
        // type vec4 and the name tint with 4 elements.
        if (words.size() >= 2) {
            std::string name = words.back();
            std::string type = words[words.size() - 2];
            uint32_t elements = 0;
            size_t bracket = name.find('[');
            if (bracket != std::string::npos) {
                elements = static_cast<uint32_t>(std::strtoul(name.c_str() + bracket + 1, nullptr, 10));
                name.resize(bracket);
            }
            bool known = false;
            // A name already in the table keeps its first row, so scanning a second text that
            // declares the same uniform does not give it two registers.
            for (const auto& c : table->constants) known = known || c.Name == name;
            if (!known) table->AddUniform(name, type, elements);
        }
        at = end;
    }
}
