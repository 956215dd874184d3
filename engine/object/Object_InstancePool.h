// Instance records come from a record pool (base/RecordPool.h), so instances
// made one after another lie next to each other for the step's walks.
#pragma once

#include <cstddef>
#include <cstdint>

struct Value;

// Both take the record size; any other size goes to the engine allocator.
// The record is cleared as the engine allocator clears.
void* InstancePool_Alloc(size_t size);
void InstancePool_Free(void* p, size_t size);
// The same for the instances' other parts (InstanceCold).
void* InstancePool_AllocCold(size_t size);
void InstancePool_FreeCold(void* p, size_t size);
// Slabs holding at least one record.
int32_t InstancePool_SlabCount();
// The slot arrays of instances too, of count values each (cleared); one size
// at a time: arrays of another size, asked for while arrays of the pool's
// size live, come from the engine allocator.
Value* InstancePool_AllocSlots(int32_t count);
void InstancePool_FreeSlots(Value* slots);
// Records of one slab.
constexpr int32_t INSTANCE_POOL_SLAB_RECORDS = 256;
