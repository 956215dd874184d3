// Vertex layouts the game describes element by element: each registered
// format has an id, the offsets and stride of its elements and a device
// vertex declaration the batcher draws its buffers with.
#pragma once

#include <cstdint>

struct IDirect3DVertexDeclaration9;

constexpr int32_t VERTEX_FORMAT_ID_BASE = 0x1000000;
constexpr int32_t VERTEX_FORMAT_MAX_ELEMENTS = 32;

// Element kinds and usages as the builtins give them.
enum : int32_t {
    VERTEX_KIND_FLOAT1 = 1,
    VERTEX_KIND_FLOAT2 = 2,
    VERTEX_KIND_FLOAT3 = 3,
    VERTEX_KIND_FLOAT4 = 4,
    VERTEX_KIND_COLOUR = 5,
    VERTEX_KIND_UBYTE4 = 6,
};
enum : int32_t {
    VERTEX_USAGE_POSITION = 1,
    VERTEX_USAGE_COLOUR = 2,
    VERTEX_USAGE_NORMAL = 3,
    VERTEX_USAGE_TEXCOORD = 4,
    VERTEX_USAGE_LAST = 14,
};

struct VertexElement {
    int32_t offset;
    int32_t kind;
    int32_t usage;
    uint32_t bit;
};

class CVertexFormat {
public:
    ~CVertexFormat();
    int32_t id = 0;
    int32_t count = 0;
    VertexElement elements[VERTEX_FORMAT_MAX_ELEMENTS] = {};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    uint32_t mask = 0;
    int32_t stride = 0;
};

// Bytes of an element kind; 0 for a kind that is none of the six.
int32_t VertexFormat_KindSize(int32_t kind);
// Appends an element at the current offset; the new stride.
int32_t VertexFormat_AddElement(CVertexFormat* format, int32_t kind, int32_t usage, uint32_t bit);
void VertexFormat_Register(CVertexFormat* format);
// Builds the device declaration (none without a device).
void VertexFormat_Finish(CVertexFormat* format);
// Null for an id below the base or past the table.
CVertexFormat* VertexFormat_Get(int32_t id);
int32_t VertexFormat_Count();

// The format builder's state: the format under construction and the next element bit.
CVertexFormat* VertexFormat_Building();
void VertexFormat_SetBuilding(CVertexFormat* format);
uint32_t VertexFormat_NextBit();
void VertexFormat_SetNextBit(uint32_t bit);

// The batcher's view of the custom formats (stride and declaration by id).
void VertexFormat_InstallBatchHooks();
// Every format and the builder's state freed.
void VertexFormat_FreeAll();

void InitVertexFormatFunctions();
