// The process-wide buffer table: scripts and engine modules hold buffers by
// integer handles into it. The table owns its buffers.
#pragma once

#include <cstdint>

class IBuffer;

// Kind 3 makes a Buffer_Fast, any other kind a Buffer_Standard of that kind;
// stored in the lowest free entry.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// A fixed standard buffer over given memory, alignment 1 (received packets,
// debugger messages); the memory is freed with it when owns is set.
int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns);
// Takes a buffer made elsewhere into the lowest free entry.
int32_t Buffer_Store(IBuffer* buffer);
// The buffer of a handle, or null outside the table or for an empty entry.
IBuffer* Buffer_Get(int64_t handle);
// Deletes the buffer of a valid handle and empties its entry.
void Buffer_Delete(int64_t handle);
// Deletes every buffer and releases the table (shutdown, tests).
void Buffer_DeleteAll();
