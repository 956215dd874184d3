#include "object/Object_InstancePool.h"

#include "base/MemoryManager.h"
#include "base/RecordPool.h"
#include "object/Object_Instance.h"

namespace {
// Records start on cache lines, so the fields every walk reads, at the front,
// take as few lines as they can.
RecordPool s_pool(sizeof(Instance), 64, INSTANCE_POOL_SLAB_RECORDS);
} // namespace

void* InstancePool_Alloc(size_t size) { return size == sizeof(Instance) ? s_pool.Alloc() : MEM_ALLOC(size, true); }

void InstancePool_Free(void* p, size_t size) {
    if (size == sizeof(Instance)) s_pool.Free(p);
    else MEM_FREE(p);
}

int32_t InstancePool_SlabCount() { return s_pool.SlabCount(); }
