// Vertex buffers the game fills vertex by vertex in one of its formats and
// submits as one primitive: copied into the batch each time, or drawn from
// a static device buffer once frozen.
#pragma once

#include <cstdint>

#include "graphics/Graphics_Batch.h"

class CVertexFormat;

class CVertexBuffer {
public:
    ~CVertexBuffer();
    // Makes room for one more vertex at the start of a vertex.
    void Reserve();
    // Where to write one element of the vertex in progress, of that usage and
    // kind (usage 0: any usage); null with the fatal error reported.
    uint8_t* GetElement(int32_t usage, int32_t kind);
    uint8_t* GetElementOfType(int32_t kind) { return GetElement(0, kind); }
    // The written vertices into a static device buffer; the data block freed.
    void Freeze();

    uint8_t* data = nullptr;
    int32_t capacity = 0;
    int32_t written = 0;
    uint32_t writtenMask = 0;
    int32_t vertexCount = 0;
    bool frozen = false;
    CVertexFormat* writing = nullptr;
    CVertexFormat* format = nullptr;
    DynamicVertexBuffer device = {};
};

int32_t VertexBuffer_Add(int32_t size);
CVertexBuffer* VertexBuffer_Get(int32_t id);
bool VertexBuffer_Delete(int32_t id);
// Draws a finished buffer as one primitive of kind (1 to 5) with a device texture or none.
void VertexBuffer_Submit(CVertexBuffer* buffer, int32_t kind, DeviceTexture* texture);
void VertexBuffer_FreeAll();

// The module's start (the batcher learns the formats) and its end: every
// buffer and format freed, before the device goes.
void Vertex_Init();
void Vertex_Shutdown();

void InitVertexBufferFunctions();
