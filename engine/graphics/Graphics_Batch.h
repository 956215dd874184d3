// The vertex batcher: one batch open at a time, written into dynamic vertex
// buffers that are recycled per frame, and drawn as one DrawPrimitive when a
// different texture, type or vertex size, a dirty render state or a full
// buffer forces it. The same buffer record serves the game's frozen vertex
// buffers.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct DeviceTexture;

// Fixed-function formats of the three vertex sizes.
enum : uint32_t {
    VERTEX_FORMAT_COLOUR = 66,     // x, y, z, colour (16 bytes)
    VERTEX_FORMAT_TEXTURED = 322,  // x, y, z, colour, u, v (24 bytes)
    VERTEX_FORMAT_NORMAL = 338,    // x, y, z, nx, ny, nz, colour, u, v (36 bytes)
    VERTEX_FORMAT_CUSTOM = 0x1000000,
};

struct Vertex2D {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex2D) == 24);

enum : uint32_t {
    VB_LOCKED = 0x1,
    VB_DYNAMIC = 0x2,
    VB_WRITTEN = 0x4, // locked with discard in this frame
};

struct DynamicVertexBuffer {
    DynamicVertexBuffer* prev;
    DynamicVertexBuffer* next;
    uint32_t flags;
    IDirect3DVertexBuffer9* buffer;
    uint32_t format;
    uint32_t stride;
    int32_t batchStart; // the vertex at which the open lock began
    int32_t used;
    int32_t capacity;
    uint8_t* lockPointer;
    int64_t stamp; // frame counter when last emptied
};

struct VertexBatch {
    int32_t type = -1; // primitive type, -1 when no batch is open
    DeviceTexture* texture = nullptr;
    uint32_t stride = 0;
    DynamicVertexBuffer* buffer = nullptr;
    uint8_t* lockPointer = nullptr;
    uint32_t lastFormat = 0; // the last fixed-function format set
    int32_t minimumCapacity = 16384;
    int64_t frame = 10;
    DynamicVertexBuffer* first = nullptr; // the batch's buffers, appended at the tail
    DynamicVertexBuffer* last = nullptr;
};
extern VertexBatch g_VertexBatch;

constexpr int32_t VERTEX_BATCH_CAPACITY = 16384;
constexpr int32_t VERTEX_BATCH_CAPACITY_ONE_PER_BUFFER = 4096;

// A custom format's stride and declaration (the vertex-format module installs it).
struct CustomFormatHooks {
    uint32_t (*stride)(uint32_t format);
    IDirect3DVertexDeclaration9* (*declaration)(uint32_t format);
};
extern CustomFormatHooks g_CustomFormatHooks;

// Bytes of one vertex of a format code.
uint32_t VertexFormat_Stride(uint32_t format);

namespace Graphics {
void* AllocVertices(int32_t type, DeviceTexture* texture, int32_t vertexSize, int32_t count);
void ReturnVertices(int32_t count);
void FlushBatch();
void DrawBatch(int32_t type, int32_t count);
DynamicVertexBuffer* FindVertexBuffer(int32_t count, uint32_t format);
DynamicVertexBuffer* CreateDynamicVertexBuffer(uint32_t format, int32_t count);
void EndFrameBuffers();
void DrawVertexBuffer(int32_t type, int32_t count, DeviceTexture* texture, DynamicVertexBuffer* buffer);
} // namespace Graphics

void VertexBuffer_LockForAppend(DynamicVertexBuffer* buffer);
void VertexBuffer_Unlock(DynamicVertexBuffer* buffer);

// The game's frozen vertex buffers.
bool VertexBuffer_Create(DynamicVertexBuffer* record, uint32_t format, int32_t count, uint32_t flags);
void VertexBuffer_Fill(DynamicVertexBuffer* record, const void* data, uint32_t bytes);
void VertexBuffer_Release(DynamicVertexBuffer* record);
bool VertexBuffer_IsValid(const DynamicVertexBuffer* record);

// Installs the batcher's device hooks; Shutdown releases every batch buffer
// (before the device goes) and closes the batch.
void Batch_Init();
void Batch_Shutdown();
