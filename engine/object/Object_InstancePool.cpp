#include "object/Object_InstancePool.h"

#include "base/MemoryManager.h"
#include "base/RecordPool.h"
#include "object/Object_Instance.h"
#include "code/Code_Main.h"

namespace {
// Records on line starts: each is its two lines, no walk reads a third.
RecordPool s_pool(sizeof(Instance), INSTANCE_LINE, INSTANCE_POOL_SLAB_RECORDS);
RecordPool s_cold(sizeof(InstanceCold), alignof(InstanceCold), INSTANCE_POOL_SLAB_RECORDS);
// The compiled code reads an instance's slots through its record: arrays side
// by side follow the records' order.
RecordPool s_slots(sizeof(Value), alignof(Value), INSTANCE_POOL_SLAB_RECORDS);
} // namespace

void* InstancePool_Alloc(size_t size) { return size == sizeof(Instance) ? s_pool.Alloc() : MEM_ALLOC(size, true); }

void InstancePool_Free(void* p, size_t size) {
    if (size == sizeof(Instance)) s_pool.Free(p);
    else MEM_FREE(p);
}

void* InstancePool_AllocCold(size_t size) {
    return size == sizeof(InstanceCold) ? s_cold.Alloc() : MEM_ALLOC(size, true);
}

void InstancePool_FreeCold(void* p, size_t size) {
    if (size == sizeof(InstanceCold)) s_cold.Free(p);
    else MEM_FREE(p);
}

int32_t InstancePool_SlabCount() { return s_pool.SlabCount(); }

Value* InstancePool_AllocSlots(int32_t count) {
    const size_t size = sizeof(Value) * size_t(count);
    if (s_slots.RecordSize() == size || s_slots.SetRecordSize(size)) return static_cast<Value*>(s_slots.Alloc());
    return static_cast<Value*>(MEM_ALLOC(size, true));
}

void InstancePool_FreeSlots(Value* slots) {
    if (s_slots.Owns(slots)) s_slots.Free(slots);
    else MEM_FREE(slots);
}
