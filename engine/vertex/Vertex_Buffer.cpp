/*
 * Keeps the vertex buffers in one table indexed by id and fills each one an element at a time in a
 * CPU block. Reserve makes room when a vertex starts, and GetElement hands out write positions and
 * counts the vertex once its last element is taken. Submit then either copies the block into the
 * batch or, after Freeze, draws the device copy. A buffer holds plain pointers to formats it does
 * not own, so the formats must outlive it.
 */
#include "vertex/Vertex_Buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "vertex/Vertex_Format.h"

namespace {

std::vector<CVertexBuffer*> s_buffers;

} // namespace

CVertexBuffer::~CVertexBuffer() {
    MEM_FREE(data);
    VertexBuffer_Release(&device);
}

void CVertexBuffer::Reserve() {
    const int32_t stride = writing != nullptr ? writing->stride : 0;
    if (capacity >= written + stride) return;
    // Half again plus one stride is enough in one step, because written never exceeds capacity:
    // 32768 bytes at stride 24 grow to 49176.
    capacity += capacity / 2 + stride;
    data = static_cast<uint8_t*>(MEM_REALLOC(data, static_cast<size_t>(capacity)));
}

uint8_t* CVertexBuffer::GetElement(int32_t usage, int32_t kind) {
    bool passedWritten = false;
    for (int32_t i = 0; i < writing->count; ++i) {
        const VertexElement& e = writing->elements[i];
        if (e.kind != kind || (usage != 0 && e.usage != usage)) continue;
        // A matching element already written is passed over, so two elements of the same kind and
        // usage fill in format order.
        if ((writtenMask & e.bit) != 0) {
            passedWritten = true;
            continue;
        }
        // Taken before written moves on, since the last element of a vertex advances it to the
        // next one.
        uint8_t* place = data + written + e.offset;
        writtenMask |= e.bit;
        if (writtenMask == writing->mask) {
            writtenMask = 0;
            ++vertexCount;
            written += writing->stride;
        }
        return place;
    }
    Code_Error_Report(passedWritten ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                                    : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                      true);
    return nullptr;
}

void CVertexBuffer::Freeze() {
    if (format != nullptr && vertexCount > 0 &&
        VertexBuffer_Create(&device, static_cast<uint32_t>(format->id), vertexCount, 0)) {
        // The smaller size keeps the copy within both the written bytes and the device buffer.
        VertexBuffer_Fill(&device, data, static_cast<uint32_t>(std::min(written, format->stride * vertexCount)));
    }
    MEM_FREE(data);
    // Cleared so that the destructor does not free the block a second time.
    data = nullptr;
    frozen = true;
}

int32_t VertexBuffer_Add(int32_t size) {
    auto* buffer = new CVertexBuffer();
    buffer->data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size), true));
    buffer->capacity = size;
    // The lowest free slot is taken first, so the id of a deleted buffer is used again.
    for (size_t i = 0; i < s_buffers.size(); ++i) {
        if (s_buffers[i] == nullptr) {
            s_buffers[i] = buffer;
            return static_cast<int32_t>(i);
        }
    }
    // The table starts at 32 slots and doubles when full; the first new slot takes it.
    size_t id = s_buffers.size();
    s_buffers.resize(id == 0 ? 32 : id * 2, nullptr);
    s_buffers[id] = buffer;
    return static_cast<int32_t>(id);
}

CVertexBuffer* VertexBuffer_Get(int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < s_buffers.size() ? s_buffers[static_cast<size_t>(id)] : nullptr;
}

bool VertexBuffer_Delete(int32_t id) {
    CVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr) return false;
    delete buffer;
    s_buffers[static_cast<size_t>(id)] = nullptr;
    return true;
}

void VertexBuffer_Submit(CVertexBuffer* buffer, int32_t kind, DeviceTexture* texture) {
    if (buffer->vertexCount <= 0) return;
    if (buffer->frozen) {
        Graphics::DrawVertexBuffer(kind, buffer->vertexCount, texture, &buffer->device);
        return;
    }
    const auto bytes = static_cast<size_t>(buffer->format->stride) * static_cast<size_t>(buffer->vertexCount);
    void* out = Graphics::AllocVertices(kind, texture, buffer->format->id, buffer->vertexCount);
    if (out != nullptr) std::memcpy(out, buffer->data, bytes);
}

void VertexBuffer_FreeAll() {
    for (CVertexBuffer* b : s_buffers) delete b;
    s_buffers.clear();
}

void Vertex_Init() {
    Vertex_Shutdown();
    VertexFormat_InstallBatchHooks();
}

void Vertex_Shutdown() {
    // Buffers go first, so none is left pointing at a freed format.
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
}
