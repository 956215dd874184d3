/*
 * Collects vertices from many small draw requests and sends them to Direct3D 9 in as few calls as
 * the state allows. AllocVertices hands out write space in a locked buffer, FlushBatch sets the
 * texture and lets DrawBatch unlock and draw the range, and EndFrameBuffers empties the buffers
 * written in the frame. All of this works on g_VertexBatch, which holds the open batch and the
 * list of buffers, so flush before anything that changes what queued vertices should look like.
 * The VertexBuffer_ functions work on single records, which may belong to that list or to a
 * caller. Other modules reach the batcher through the hooks set by Batch_Init.
 */
#include "graphics/Graphics_Batch.h"

#include <algorithm>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_State.h"

VertexBatch g_VertexBatch;
CustomFormatHooks g_CustomFormatHooks = {};

namespace {

bool IsCustom(uint32_t format) { return (format & VERTEX_FORMAT_CUSTOM) != 0; }

// Leftover vertices are dropped by the division: 7 vertices of a triangle list give 2 triangles.
// Strips and fans can give zero or a negative number for short input, so callers test for a result
// above zero before drawing.
int32_t PrimitiveCount(int32_t type, int32_t count) {
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count / 2;
    case D3DPT_LINESTRIP: return count - 1;
    case D3DPT_TRIANGLELIST: return count / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count - 2;
    default: return 0;
    }
}

// Creates the Direct3D buffer: the preferred usage and pool first, then a
// write-only buffer in the default pool; neither is fatal.
IDirect3DVertexBuffer9* CreateBuffer(uint32_t bytes, uint32_t usage, uint32_t format, D3DPOOL pool, bool* preferred) {
    IDirect3DDevice9* device = g_Graphics.device;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Direct3D 9 takes an FVF code of 0 for a buffer whose layout comes from a vertex declaration,
    // as custom formats do.
    uint32_t fvf = IsCustom(format) ? 0 : format;
    *preferred = true;
    // The preferred flag tells the caller which attempt succeeded, because VB_DYNAMIC, and with it
    // the discard lock, may be set just for a buffer created with the requested usage. Without a
    // device both attempts are skipped and the error exit is reached.
    if (device != nullptr && !D3D_FAILED(device->CreateVertexBuffer(bytes, usage, fvf, pool, &buffer, nullptr))) return buffer;
    *preferred = false;
    buffer = nullptr;
    if (device != nullptr && !D3D_FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, &buffer, nullptr))) {
        return buffer;
    }
    Code_Error_ReportAndExit("Fatel Error: Can not create vertex buffer");
}

// Must run before each DrawPrimitive, since the device keeps one vertex layout at a time.
// lastFormat follows fixed-function codes and is left alone by a custom format.
void BindFormat(uint32_t format) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (IsCustom(format)) {
        IDirect3DVertexDeclaration9* declaration =
            g_CustomFormatHooks.declaration != nullptr ? g_CustomFormatHooks.declaration(format) : nullptr;
        device->SetVertexDeclaration(declaration);
    } else {
        device->SetFVF(format);
        g_VertexBatch.lastFormat = format;
    }
}

// Type -1 is what marks the batch as closed. The buffer pointer is left in place, so code must
// test the type before it treats that buffer as holding a pending batch.
void CloseBatch() {
    g_VertexBatch.type = -1;
    g_VertexBatch.stride = 0;
    g_VertexBatch.texture = nullptr;
}

// Keeps a later flush from passing a forgotten texture to SetTexture. Vertices already queued stay
// in the batch and are then drawn with a null texture.
void ForgetTexture(DeviceTexture* texture) {
    if (g_VertexBatch.texture == texture) g_VertexBatch.texture = nullptr;
}

void SetLastFormat(uint32_t format) { g_VertexBatch.lastFormat = format; }

} // namespace

// Returns 0 for a custom format while no stride hook is installed; AllocVertices and
// VertexBuffer_Create treat that as a format they cannot use.
uint32_t VertexFormat_Stride(uint32_t format) {
    if (IsCustom(format)) return g_CustomFormatHooks.stride != nullptr ? g_CustomFormatHooks.stride(format) : 0;
    return D3D9_FVFStride(format);
}

// Opens a lock from the first unused vertex to the end of the buffer and records that vertex as
// batchStart. On a buffer that is already locked it changes nothing, so the batchStart of the open
// lock stays valid. On failure lockPointer is null and VB_LOCKED stays clear, which callers must
// check.
void VertexBuffer_LockForAppend(DynamicVertexBuffer* b) {
    if ((b->flags & VB_LOCKED) != 0) return;
    b->batchStart = b->used;
    uint32_t lockFlags = 0;
    // Discard gives up the buffer's old contents, so it is used just for the first lock after
    // EndFrameBuffers has cleared VB_WRITTEN. A second discard in the same frame would lose
    // batches stored earlier in this buffer.
    if ((b->flags & VB_DYNAMIC) != 0 && (b->flags & VB_WRITTEN) == 0) {
        lockFlags = D3DLOCK_DISCARD;
        b->flags |= VB_WRITTEN;
    }
    void* p = nullptr;
    if (D3D_FAILED(b->buffer->Lock(static_cast<uint32_t>(b->used) * b->stride,
                                   static_cast<uint32_t>(b->capacity - b->used) * b->stride, &p, lockFlags))) {
        b->lockPointer = nullptr;
        return;
    }
    b->lockPointer = static_cast<uint8_t*>(p);
    b->flags |= VB_LOCKED;
}

void VertexBuffer_Unlock(DynamicVertexBuffer* b) {
    if ((b->flags & VB_LOCKED) == 0) return;
    b->buffer->Unlock();
    b->flags &= ~VB_LOCKED;
    b->lockPointer = nullptr;
}

namespace Graphics {

// Returns room for count vertices, extending the open batch where possible and otherwise flushing
// it and starting another. The memory stays writable until the next flush or end of frame. Null
// means that nothing was reserved.
void* AllocVertices(int32_t type, DeviceTexture* texture, int32_t vertexSize, int32_t count) {
    VertexBatch& batch = g_VertexBatch;
    DynamicVertexBuffer* b = batch.buffer;
    // Strips and fans cannot be joined, because the first vertices of the second would form
    // primitives with the last ones of the first.
    bool fanOrStrip = type == D3DPT_LINESTRIP || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
    // A set dirty mask means a state change is waiting that must not affect vertices already
    // queued, so they have to be drawn before more are added.
    bool carryOn = b != nullptr && batch.type == type && batch.texture == texture &&
                   static_cast<uint32_t>(vertexSize) == batch.stride && !fanOrStrip && b->used + count <= b->capacity &&
                   RenderStateCache::dirtyMask == 0 && RenderStateCache::stageDirtyMask == 0 && b->lockPointer != nullptr;
    if (!carryOn) {
        // The flush comes before the checks below, so the previous batch is drawn and closed even
        // when this request ends in null.
        FlushBatch();
        if (g_Graphics.device == nullptr || count <= 0) return nullptr;
        uint32_t format;
        switch (vertexSize) {
        case 16: format = VERTEX_FORMAT_COLOUR; break;
        case 24: format = VERTEX_FORMAT_TEXTURED; break;
        case 36: format = VERTEX_FORMAT_NORMAL; batch.lastFormat = VERTEX_FORMAT_NORMAL; break;
        // Any other size is taken as a format code in its own right, and its real stride is looked
        // up below.
        default: format = static_cast<uint32_t>(vertexSize); break;
        }
        uint32_t stride = VertexFormat_Stride(format);
        if (stride == 0) return nullptr;
        b = FindVertexBuffer(count, format);
        VertexBuffer_LockForAppend(b);
        batch.buffer = b;
        // The batch type is still -1 here, so a failed lock leaves no batch that a later flush
        // would try to draw.
        if (b->lockPointer == nullptr) return nullptr;
        batch.type = type;
        batch.texture = texture;
        batch.stride = stride;
    }
    batch.lockPointer = b->lockPointer;
    // lockPointer addresses vertex batchStart, not the start of the buffer. With batchStart 100,
    // used 160 and stride 24 the new vertices begin 60 * 24 = 1440 bytes after it.
    void* out = b->lockPointer + static_cast<size_t>(b->used - b->batchStart) * b->stride;
    b->used += count;
    return out;
}

// Gives back the unused tail of the latest allocation, so call it before any other allocation or
// flush. With batchStart 100 and used 160, returning 20 leaves 140; the clamp keeps it from
// reaching into earlier batches.
void ReturnVertices(int32_t count) {
    DynamicVertexBuffer* b = g_VertexBatch.buffer;
    if (b == nullptr) return;
    b->used = std::max(b->batchStart, b->used - count);
}

void FlushBatch() {
    VertexBatch& batch = g_VertexBatch;
    if (batch.type != -1 && batch.buffer != nullptr && g_Graphics.device != nullptr) {
        DynamicVertexBuffer* b = batch.buffer;
        // The texture is bound at flush time, not when vertices are allocated, since the batch
        // covers many allocations that share it.
        SetTexture(g_DrawState.baseTextureStage, batch.texture);
        DrawBatch(batch.type, b->used - b->batchStart);
        // Marking the buffer as full makes FindVertexBuffer pass over it until EndFrameBuffers
        // sets used back to 0.
        if (g_Graphics.oneBatchPerBuffer) b->used = b->capacity;
    }
    CloseBatch();
    // Pending render states go to the device after the draw, so the queued vertices are drawn with
    // the old states and the next batch gets the new ones.
    RenderStateCache::Flush();
}

void DrawBatch(int32_t type, int32_t count) {
    DynamicVertexBuffer* b = g_VertexBatch.buffer;
    int32_t primitives = PrimitiveCount(type, count);
    if (b == nullptr || primitives <= 0) return;
    // Direct3D 9 needs the buffer unlocked before it is drawn from. When the count gives no
    // primitive, the return above leaves the lock open, and the next allocation from this buffer
    // goes on using it.
    VertexBuffer_Unlock(b);
    BindFormat(b->format);
    // The stream offset already points at the batch's first vertex, which is why DrawPrimitive
    // starts at vertex 0.
    g_Graphics.device->SetStreamSource(0, b->buffer, static_cast<uint32_t>(b->batchStart) * b->stride, b->stride);
    g_Graphics.device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), 0, static_cast<uint32_t>(primitives));
    ++g_GraphicsCounters.drawCalls;
}

DynamicVertexBuffer* FindVertexBuffer(int32_t count, uint32_t format) {
    for (DynamicVertexBuffer* b = g_VertexBatch.first; b != nullptr; b = b->next) {
        // A buffer emptied at the end of frame 10 has stamp 10 and is taken again from frame 14,
        // which leaves time for its earlier draws to finish. A new buffer has stamp 0 and the
        // frame counter starts at 10, so it can be shared at once.
        if (b->format == format && b->capacity - b->used >= count && b->stamp + 3 < g_VertexBatch.frame) return b;
    }
    return CreateDynamicVertexBuffer(format, count);
}

DynamicVertexBuffer* CreateDynamicVertexBuffer(uint32_t format, int32_t count) {
    // Relies on zeroed memory: flags, used, stamp and the next link are not set below.
    auto* b = static_cast<DynamicVertexBuffer*>(MEM_ALLOC(sizeof(DynamicVertexBuffer), true));
    b->format = format;
    b->stride = VertexFormat_Stride(format);
    b->capacity = std::max(count, g_VertexBatch.minimumCapacity);
    bool preferred;
    b->buffer = CreateBuffer(static_cast<uint32_t>(b->capacity) * b->stride, D3DUSAGE_DYNAMIC, format, D3DPOOL_SYSTEMMEM, &preferred);
    if (preferred) b->flags |= VB_DYNAMIC;
    b->prev = g_VertexBatch.last;
    if (g_VertexBatch.last != nullptr) {
        g_VertexBatch.last->next = b;
    } else {
        g_VertexBatch.first = b;
    }
    g_VertexBatch.last = b;
    return b;
}

// Draws nothing, so vertices in a batch that is still open are lost unless FlushBatch runs first.
void EndFrameBuffers() {
    VertexBatch& batch = g_VertexBatch;
    for (DynamicVertexBuffer* b = batch.first; b != nullptr; b = b->next) {
        VertexBuffer_Unlock(b);
        // Buffers not written in this frame keep their old stamp, so their waiting time is not
        // started again.
        if ((b->flags & VB_WRITTEN) != 0) {
            b->used = 0;
            b->stamp = batch.frame;
            b->flags &= ~VB_WRITTEN;
        }
    }
    ++batch.frame;
    batch.buffer = nullptr;
    batch.lockPointer = nullptr;
    CloseBatch();
    if (g_Graphics.oneBatchPerBuffer) batch.minimumCapacity = VERTEX_BATCH_CAPACITY_ONE_PER_BUFFER;
}

void DrawVertexBuffer(int32_t type, int32_t count, DeviceTexture* texture, DynamicVertexBuffer* record) {
    if (record == nullptr || count <= 0 || g_Graphics.device == nullptr) return;
    // Drawing the open batch first keeps the order of drawing, and has to precede SetTexture
    // because the flush binds the batch's own texture.
    FlushBatch();
    SetTexture(g_DrawState.baseTextureStage, texture);
    int32_t primitives = PrimitiveCount(type, count);
    if (primitives <= 0 || record->buffer == nullptr) return;
    VertexBuffer_Unlock(record);
    BindFormat(record->format);
    g_Graphics.device->SetStreamSource(0, record->buffer, 0, record->stride);
    g_Graphics.device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), 0, static_cast<uint32_t>(primitives));
    ++g_GraphicsCounters.drawCalls;
}

} // namespace Graphics

// Clears the record without releasing what it held, so call VertexBuffer_Release first when
// reusing one. Capacity is exactly count, without the batcher's minimum.
bool VertexBuffer_Create(DynamicVertexBuffer* record, uint32_t format, int32_t count, uint32_t flags) {
    if (record == nullptr || count <= 0) return false;
    std::memset(record, 0, sizeof *record);
    record->format = format;
    record->stride = VertexFormat_Stride(format);
    record->capacity = count;
    if (record->stride == 0) return false;
    bool dynamic = (flags & VB_DYNAMIC) != 0;
    bool preferred;
    record->buffer = CreateBuffer(static_cast<uint32_t>(count) * record->stride, dynamic ? D3DUSAGE_DYNAMIC : D3DUSAGE_WRITEONLY,
                                  format, dynamic ? D3DPOOL_SYSTEMMEM : g_Graphics.texturePool, &preferred);
    if (dynamic && preferred) record->flags |= VB_DYNAMIC;
    return true;
}

void VertexBuffer_Fill(DynamicVertexBuffer* record, const void* data, uint32_t bytes) {
    if (record == nullptr || record->buffer == nullptr || data == nullptr || (record->flags & VB_LOCKED) != 0) return;
    // Data beyond the capacity is cut off: a record of 10 vertices with stride 24 takes at most
    // 240 bytes.
    uint32_t size = std::min(bytes, static_cast<uint32_t>(record->capacity) * record->stride);
    void* p = nullptr;
    if (D3D_FAILED(record->buffer->Lock(0, 0, &p, (record->flags & VB_DYNAMIC) != 0 ? uint32_t{D3DLOCK_DISCARD} : 0u)) || p == nullptr) {
        Code_Error_Report("Error: Could not update vertex buffer", false);
        return;
    }
    std::memcpy(p, data, size);
    if (D3D_FAILED(record->buffer->Unlock())) Code_Error_Report("Error: Could not unlock vertex buffer", false);
}

// Frees the Direct3D buffer but not the record, which stays with its owner. Clearing the pointer
// makes a second call do nothing.
void VertexBuffer_Release(DynamicVertexBuffer* record) {
    if (record == nullptr || record->buffer == nullptr) return;
    VertexBuffer_Unlock(record);
    record->buffer->Release();
    record->buffer = nullptr;
}

bool VertexBuffer_IsValid(const DynamicVertexBuffer*) { return true; }

void Batch_Init() {
    g_GraphicsHooks.flushBatch = Graphics::FlushBatch;
    g_GraphicsHooks.allocVertices = Graphics::AllocVertices;
    g_GraphicsHooks.endFrameBuffers = Graphics::EndFrameBuffers;
    g_GraphicsHooks.batchForgetTexture = ForgetTexture;
    g_GraphicsHooks.setLastFormat = SetLastFormat;
}

void Batch_Shutdown() {
    DynamicVertexBuffer* b = g_VertexBatch.first;
    while (b != nullptr) {
        // The link is read before MEM_FREE, since the record may not be touched afterwards.
        DynamicVertexBuffer* next = b->next;
        VertexBuffer_Release(b);
        MEM_FREE(b);
        b = next;
    }
    g_VertexBatch = VertexBatch{};
    // flushBatch stands for all five hooks: if another module has replaced it, the whole set is
    // left as it is.
    if (g_GraphicsHooks.flushBatch == Graphics::FlushBatch) {
        g_GraphicsHooks.flushBatch = nullptr;
        g_GraphicsHooks.allocVertices = nullptr;
        g_GraphicsHooks.endFrameBuffers = nullptr;
        g_GraphicsHooks.batchForgetTexture = nullptr;
        g_GraphicsHooks.setLastFormat = nullptr;
    }
}
