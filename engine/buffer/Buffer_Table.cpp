/*
 * Maps integer handles to owned buffers through one growing array. Creation goes through
 * Buffer_Store and deletion through Buffer_Delete, with no locking, so callers on several threads
 * must take turns.
 */
#include "buffer/Buffer_Table.h"

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"

namespace {

IBuffer** g_buffers = nullptr;
int32_t g_capacity = 0;

constexpr int32_t kFirstCapacity = 32;

} // namespace

int32_t Buffer_Store(IBuffer* buffer) {
    // The search takes the first gap, so a deleted buffer's handle is soon given to another one.
    int32_t handle = 0;
    while (handle < g_capacity && g_buffers[handle] != nullptr) ++handle;
    if (handle == g_capacity) {
        int32_t capacity = g_capacity == 0 ? kFirstCapacity : g_capacity * 2;
        MEM_SETLENGTH(&g_buffers, sizeof(IBuffer*) * static_cast<size_t>(capacity));
        // Entries added by the growth, such as 32 to 63 on the second one, must read as free.
        for (int32_t i = g_capacity; i < capacity; ++i) g_buffers[i] = nullptr;
        g_capacity = capacity;
    }
    g_buffers[handle] = buffer;
    return handle;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
    IBuffer* buffer = kind == eBuffer_Fast ? static_cast<IBuffer*>(new Buffer_Fast(size, kind, alignment))
                                           : new Buffer_Standard(size, kind, alignment);
    return Buffer_Store(buffer);
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns) {
    return Buffer_Store(new Buffer_Standard(data, size, eBuffer_Fixed, 1, owns));
}

IBuffer* Buffer_Get(int64_t handle) {
    return handle >= 0 && handle < g_capacity ? g_buffers[handle] : nullptr;
}

void Buffer_Delete(int64_t handle) {
    IBuffer* buffer = Buffer_Get(handle);
    if (buffer == nullptr) return;
    // Emptied before the delete, so the handle never leads to a half-destroyed buffer.
    g_buffers[handle] = nullptr;
    delete buffer;
}

void Buffer_DeleteAll() {
    for (int32_t i = 0; i < g_capacity; ++i) Buffer_Delete(i);
    MEM_FREE(g_buffers);
    g_buffers = nullptr;
    // With capacity 0 the next store starts a fresh table.
    g_capacity = 0;
}
