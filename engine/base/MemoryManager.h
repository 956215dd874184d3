// The engine allocator: every engine block carries a 16-byte marked header in
// front of the pointer handed out, so frees and reallocations can be checked
// and sizes queried. Blocks never shrink.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemoryBlockHeader {
    int32_t size;      // usable bytes; the top bit is not part of the size
    uint32_t mark1;    // kMark1
    uint32_t mark2;    // kMark2
    uint32_t reserved; // 0
};
static_assert(sizeof(MemoryBlockHeader) == 16);

class MemoryManager {
public:
    static constexpr uint32_t kMark1 = 0xDEADC0DEu;
    static constexpr uint32_t kMark2 = 0xBAADB00Bu;

    static void* Alloc(size_t size, const char* file, int line, bool clear);
    static void Free(void* p);
    static void* ReAlloc(void* p, size_t newSize, const char* file, int line);
    static size_t GetSize(const void* p);
    // The engine's growable-array idiom: *pp = ReAlloc(*pp, size).
    template <typename T>
    static void SetLength(T** pp, size_t size, const char* file, int line) {
        *pp = static_cast<T*>(ReAlloc(*pp, size, file, line));
    }

    static void Start() {}
    static void Tick() { ++s_frameCount; }

    // True when p is the data start of a block with both marks.
    static bool IsBlock(const void* p);
    // True when p lies inside a block as the interior-pointer rule defines it.
    // Every pointer handed to the allocator must come from it: only debug
    // builds, which track the live blocks, can tell a foreign pointer without
    // reading the memory in front of it, and they stop on one.
    static bool IsInterior(const void* p);

    static int64_t BytesInUse() { return s_total; }
    static int64_t BlockCount() { return s_count; }
    static int64_t FrameCount() { return s_frameCount; }

private:
    static inline int64_t s_total = 0;
    static inline int64_t s_total2 = 0; // kept in step with s_total, never reported
    static inline int64_t s_count = 0;
    static inline int64_t s_frameCount = 0;
};

// Init installs the out-of-memory handler (EngineGlobals_Init calls it first
// thing); both may run any number of times.
void MemoryManager_Init();
void MemoryManager_Shutdown();
void MemoryManager_DumpTotal();

// What a failed allocation does: tell the user and end the process with -1.
[[noreturn]] void MemoryManager_OutOfMemory();
// The message box shown on out-of-memory; the window layer replaces it.
using OutOfMemoryNotifier = void (*)(const char* text, const char* caption);
void MemoryManager_SetOutOfMemoryNotifier(OutOfMemoryNotifier notifier);
// Sink of MemoryManager_DumpTotal until the consoles exist.
using MemoryDumpSink = void (*)(const char* line);
void MemoryManager_SetDumpSink(MemoryDumpSink sink);

#define MEM_ALLOC(size, clear) MemoryManager::Alloc((size), __FILE__, __LINE__, (clear))
#define MEM_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
#define MEM_SETLENGTH(pp, size) MemoryManager::SetLength((pp), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager::Free(p)
