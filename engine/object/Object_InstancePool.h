// Instance records come from a record pool (base/RecordPool.h), so instances
// made one after another lie next to each other for the step's walks.
#pragma once

#include <cstddef>
#include <cstdint>

// Both take the record size; any other size goes to the engine allocator.
// The record is cleared as the engine allocator clears.
void* InstancePool_Alloc(size_t size);
void InstancePool_Free(void* p, size_t size);
// Slabs holding at least one record.
int32_t InstancePool_SlabCount();
// Records of one slab.
constexpr int32_t INSTANCE_POOL_SLAB_RECORDS = 256;
