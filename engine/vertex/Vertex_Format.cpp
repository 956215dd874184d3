/*
 * Builds custom vertex layouts and keeps the registered ones in a table the batcher can query by
 * id. A layout starts as the single format under construction, gains elements that each extend its
 * stride and mask, then is registered for an id and finished into a Direct3D declaration. The
 * builder state is shared and separate from the table, so a format must belong to one or the
 * other.
 */
#include "vertex/Vertex_Format.h"

#include <vector>

#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "platform/d3d9/D3D9.h"

namespace {

std::vector<CVertexFormat*> s_formats;
CVertexFormat* s_building = nullptr;
// One bit per element; shifting past the 32nd leaves 0, which the add builtins take as full.
uint32_t s_nextBit = 1;

uint8_t DeclType(int32_t kind) {
    switch (kind) {
    case VERTEX_KIND_FLOAT2: return D3DDECLTYPE_FLOAT2;
    case VERTEX_KIND_FLOAT3: return D3DDECLTYPE_FLOAT3;
    case VERTEX_KIND_FLOAT4: return D3DDECLTYPE_FLOAT4;
    case VERTEX_KIND_COLOUR: return D3DDECLTYPE_D3DCOLOR;
    case VERTEX_KIND_UBYTE4: return D3DDECLTYPE_UBYTE4;
    default: return D3DDECLTYPE_FLOAT1;
    }
}

uint8_t DeclUsage(int32_t usage) {
    switch (usage) {
    case 2: return D3DDECLUSAGE_COLOR;
    case 3: return D3DDECLUSAGE_NORMAL;
    case 4: return D3DDECLUSAGE_TEXCOORD;
    case 5: case 6: return D3DDECLUSAGE_BLENDWEIGHT;
    case 7: case 8: return D3DDECLUSAGE_TANGENT;
    case 9: return D3DDECLUSAGE_BINORMAL;
    case 10: return D3DDECLUSAGE_TESSFACTOR;
    case 11: return D3DDECLUSAGE_POSITIONT;
    case 12: return D3DDECLUSAGE_FOG;
    case 13: return D3DDECLUSAGE_DEPTH;
    case 14: return D3DDECLUSAGE_SAMPLE;
    default: return D3DDECLUSAGE_POSITION;
    }
}

// The batcher's lookup of a vertex size by format id; an unknown id gives 0.
uint32_t Stride(uint32_t id) {
    const CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(id));
    return f != nullptr ? static_cast<uint32_t>(f->stride) : 0;
}

IDirect3DVertexDeclaration9* Declaration(uint32_t id) {
    const CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(id));
    return f != nullptr ? f->declaration : nullptr;
}

} // namespace

CVertexFormat::~CVertexFormat() {
    if (declaration != nullptr) declaration->Release();
}

int32_t VertexFormat_KindSize(int32_t kind) {
    switch (kind) {
    case VERTEX_KIND_FLOAT1: return 4;
    case VERTEX_KIND_FLOAT2: return 8;
    case VERTEX_KIND_FLOAT3: return 12;
    case VERTEX_KIND_FLOAT4: return 16;
    case VERTEX_KIND_COLOUR:
    case VERTEX_KIND_UBYTE4: return 4;
    default: return 0;
    }
}

int32_t VertexFormat_AddElement(CVertexFormat* format, int32_t kind, int32_t usage, uint32_t bit) {
    if (format->count >= VERTEX_FORMAT_MAX_ELEMENTS) return format->stride;
    // The stride so far is the new element's offset: float3, colour and float2 land at 0, 12 and
    // 16, with a final stride of 24.
    format->elements[format->count++] = VertexElement{format->stride, kind, usage, bit};
    format->mask |= bit;
    format->stride += VertexFormat_KindSize(kind);
    return format->stride;
}

void VertexFormat_Register(CVertexFormat* format) {
    // The table position sits in the low bits, so the second format gets 0x1000001. Single formats
    // are not removed, which keeps ids valid until VertexFormat_FreeAll.
    format->id = VERTEX_FORMAT_ID_BASE | static_cast<int32_t>(s_formats.size());
    s_formats.push_back(format);
}

void VertexFormat_Finish(CVertexFormat* format) {
    // One entry more than the elements, for the end marker Direct3D requires.
    D3DVERTEXELEMENT9 decl[VERTEX_FORMAT_MAX_ELEMENTS + 1];
    for (int32_t i = 0; i < format->count; ++i) {
        const VertexElement& e = format->elements[i];
        uint8_t index = 0;
        // Counts earlier elements of the same usage, because Direct3D tells them apart by usage
        // index: two texture coordinates become TEXCOORD0 and TEXCOORD1.
        for (int32_t j = 0; j < i; ++j) index += format->elements[j].usage == e.usage ? 1 : 0;
        decl[i] = D3DVERTEXELEMENT9{0, static_cast<uint16_t>(e.offset), DeclType(e.kind), 0, DeclUsage(e.usage), index};
    }
    decl[format->count] = D3DDECL_END;
    // The old declaration is released first, so finishing a format twice does not leak it.
    if (format->declaration != nullptr) format->declaration->Release();
    format->declaration = nullptr;
    if (g_Graphics.device != nullptr) g_Graphics.device->CreateVertexDeclaration(decl, &format->declaration);
}

CVertexFormat* VertexFormat_Get(int32_t id) {
    if (id < VERTEX_FORMAT_ID_BASE) return nullptr;
    // Removing the base bit gives the table position; other high bits stay in and fail the range
    // test.
    size_t index = static_cast<size_t>(id & ~VERTEX_FORMAT_ID_BASE);
    return index < s_formats.size() ? s_formats[index] : nullptr;
}

int32_t VertexFormat_Count() { return static_cast<int32_t>(s_formats.size()); }

CVertexFormat* VertexFormat_Building() { return s_building; }
void VertexFormat_SetBuilding(CVertexFormat* format) { s_building = format; }
uint32_t VertexFormat_NextBit() { return s_nextBit; }
void VertexFormat_SetNextBit(uint32_t bit) { s_nextBit = bit; }

void VertexFormat_InstallBatchHooks() {
    g_CustomFormatHooks.stride = Stride;
    g_CustomFormatHooks.declaration = Declaration;
}

void VertexFormat_FreeAll() {
    for (CVertexFormat* f : s_formats) delete f;
    s_formats.clear();
    // A format still under construction is not in the table, so the loop above has not deleted it.
    delete s_building;
    s_building = nullptr;
    s_nextBit = 1;
}
