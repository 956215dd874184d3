/*
 * Keeps the vertices of recorded model commands in triangle, line and point lists in memory and
 * draws them from device vertex buffers. AddPrimitive takes strips and fans apart and appends
 * through Grow; Draw passes each list to DrawList, which builds its buffer on first use and reuses
 * it afterwards. Recolour and ReleaseBuffers drop only the buffers, so the next draw builds them
 * again from memory. AddPrimitive leaves an existing buffer as it is, so adding belongs before the
 * first draw.
 */
#include "graphics/GraphicsRecorder.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"

namespace {

// Room for n more vertices; the first request sets the capacity, which then doubles.
Vertex3D* Grow(RecordedVertices* a, int32_t n) {
    // The sum is 64-bit so that it cannot wrap before the size limit below is tested.
    int64_t wanted = static_cast<int64_t>(a->count) + n;
    if (wanted > a->capacity) {
        // A first request for 4 gives capacity 4; 3 more want 7, which doubles it to 8.
        int64_t capacity = a->capacity > 0 ? a->capacity : wanted;
        while (capacity < wanted) capacity *= 2;
        if (capacity > INT32_MAX / static_cast<int64_t>(sizeof(Vertex3D))) MemoryManager_OutOfMemory();
        a->data = static_cast<Vertex3D*>(MEM_REALLOC(a->data, static_cast<size_t>(capacity) * sizeof(Vertex3D)));
        a->capacity = static_cast<int32_t>(capacity);
    }
    // The pointer holds only until the next Grow on this list, since the reallocation may move the
    // block.
    Vertex3D* out = a->data + a->count;
    a->count += n;
    return out;
}

void Release(RecordedVertices* a) { VertexBuffer_Release(&a->buffer); }

void Free(RecordedVertices* a) {
    // The buffer must go first: the reset below clears the struct that refers to it.
    Release(a);
    MEM_FREE(a->data);
    *a = RecordedVertices{};
}

void DrawList(RecordedVertices* a, int32_t type, DeviceTexture* texture) {
    if (a->count <= 0) return;
    if (a->buffer.buffer == nullptr) {
        // The recording is final now: its block shrinks to the vertices it holds.
        a->data = static_cast<Vertex3D*>(MEM_REALLOC(a->data, static_cast<size_t>(a->count) * sizeof(Vertex3D)));
        a->capacity = a->count;
        if (!VertexBuffer_Create(&a->buffer, VERTEX_FORMAT_NORMAL, a->count, 0)) return;
        VertexBuffer_Fill(&a->buffer, a->data, static_cast<uint32_t>(a->count) * sizeof(Vertex3D));
    }
    Graphics::DrawVertexBuffer(type, a->count, texture, &a->buffer);
}

} // namespace

CGraphicsRecorder::CGraphicsRecorder(uint32_t colour, double argument, DeviceTexture* deviceTexture)
    : recordedColour(colour), textureArgument(argument), texture(deviceTexture) {}

CGraphicsRecorder::~CGraphicsRecorder() {
    Free(&triangles);
    Free(&lines);
    Free(&points);
}

void CGraphicsRecorder::AddPrimitive(int32_t kind, int32_t count, const Vertex3D* v) {
    if (count <= 0 || v == nullptr) return;
    switch (kind) {
    case PR_LINELIST: std::memcpy(Grow(&lines, count), v, sizeof(Vertex3D) * static_cast<size_t>(count)); break;
    case PR_LINESTRIP:
        if (count < 2) return;
        // Inner points are doubled: 4 points become 3 separate lines, 6 vertices.
        for (int32_t i = 0; i + 1 < count; ++i) {
            Vertex3D* out = Grow(&lines, 2);
            out[0] = v[i], out[1] = v[i + 1];
        }
        break;
    case PR_TRIANGLELIST: std::memcpy(Grow(&triangles, count), v, sizeof(Vertex3D) * static_cast<size_t>(count)); break;
    case PR_TRIANGLESTRIP:
        if (count < 3) return;
        // A strip of n vertices holds n - 2 triangles, so 5 vertices become 3 triangles, 9 list
        // vertices.
        for (int32_t i = 0; i + 2 < count; ++i) {
            Vertex3D* out = Grow(&triangles, 3);
            // Every other triangle of a strip is wound the other way round.
            if (i % 2 == 0) {
                out[0] = v[i], out[1] = v[i + 1], out[2] = v[i + 2];
            } else {
                out[0] = v[i + 2], out[1] = v[i + 1], out[2] = v[i];
            }
        }
        break;
    case PR_TRIANGLEFAN:
        if (count < 3) return;
        for (int32_t i = 1; i + 1 < count; ++i) {
            Vertex3D* out = Grow(&triangles, 3);
            out[0] = v[0], out[1] = v[i], out[2] = v[i + 1];
        }
        break;
    default: std::memcpy(Grow(&points, count), v, sizeof(Vertex3D) * static_cast<size_t>(count)); break;
    }
}

void CGraphicsRecorder::Recolour(uint32_t colour) {
    // Bit 0 marks a recording without drawing-coloured vertices, as in RECORDER_NO_DRAWING_COLOUR.
    if ((recordedColour & 1u) != 0) return;
    const uint32_t marked = colour & PRIM3D_DRAWING_COLOUR_MASK;
    for (RecordedVertices* a : {&triangles, &lines, &points}) {
        for (int32_t i = 0; i < a->count; ++i) {
            // Vertices are found by value, so recordedColour must follow the new colour for the
            // next call to find them again.
            if (a->data[i].colour == recordedColour) a->data[i].colour = marked;
        }
        // The device buffer still holds the old colours.
        Release(a);
    }
    recordedColour = marked;
}

void CGraphicsRecorder::Draw(float x, float y, float z) {
    if (g_Graphics.device == nullptr) return;
    // Vertices queued earlier must go out before the world matrix changes.
    Graphics_FlushBatch();
    D3DMATRIX world, moved;
    Graphics::GetMatrix(MATRIX_WORLD, &world);
    // The offset comes first in the product, so it is itself turned and scaled by the world
    // transform.
    Graphics::MultiplyMatrix(&moved, Graphics::TranslationMatrix(x, y, z), world);
    Graphics::SetMatrix(MATRIX_WORLD, moved);
    const bool repeat = Graphics::GetRepeat();
    Graphics::SetRepeat(true);
    DrawList(&triangles, PR_TRIANGLELIST, texture);
    DrawList(&lines, PR_LINELIST, texture);
    DrawList(&points, PR_POINTLIST, texture);
    // The batcher's own format and batch are no longer on the device.
    g_VertexBatch.type = -1;
    g_VertexBatch.stride = 0;
    g_VertexBatch.texture = nullptr;
    g_VertexBatch.lastFormat = 0;
    Graphics::SetRepeat(repeat);
    Graphics::SetMatrix(MATRIX_WORLD, world);
}

void CGraphicsRecorder::ReleaseBuffers() {
    Release(&triangles);
    Release(&lines);
    Release(&points);
}
