#include "object/Object_InstancePool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "object/Object_Instance.h"

// Under the address sanitizer a free record is poisoned, so a use after free
// is still caught until the record is handed out again.
#if defined(__SANITIZE_ADDRESS__)
#define INSTANCE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INSTANCE_POOL_POISON 1
#endif
#endif
#ifdef INSTANCE_POOL_POISON
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Records start on cache lines, so the fields every walk reads, at the front,
// take as few lines as they can.
constexpr size_t kLine = 64;
constexpr size_t kStride = (sizeof(Instance) + kLine - 1) / kLine * kLine;
constexpr size_t kSlabBytes = kStride * INSTANCE_POOL_SLAB_RECORDS;

struct FreeRecord {
    FreeRecord* next;
};

struct Slab {
    void* block = nullptr;  // the engine block
    char* base = nullptr;   // the first record, line aligned
    FreeRecord* free = nullptr;
    int32_t used = 0;       // records from the front handed out at least once
    int32_t live = 0;
};

std::vector<Slab> s_slabs; // ascending base
size_t s_open = 0;         // the slab tried first; may be past the end

bool Full(const Slab& s) { return s.live == INSTANCE_POOL_SLAB_RECORDS; }

size_t NewSlab() {
    Slab s;
    s.block = MEM_ALLOC(kSlabBytes + kLine, false);
    const auto address = reinterpret_cast<uintptr_t>(s.block);
    s.base = static_cast<char*>(s.block) + ((kLine - address % kLine) % kLine);
    POOL_POISON(s.base, kSlabBytes);
    auto it = std::lower_bound(s_slabs.begin(), s_slabs.end(), s.base,
                               [](const Slab& a, const char* b) { return a.base < b; });
    const size_t at = size_t(it - s_slabs.begin());
    s_slabs.insert(it, s);
    return at;
}

// A slab with room: the open one, else the first with room, else a new one.
size_t OpenSlab() {
    if (s_open < s_slabs.size() && !Full(s_slabs[s_open])) return s_open;
    for (size_t i = 0; i < s_slabs.size(); ++i)
        if (!Full(s_slabs[i])) return s_open = i;
    return s_open = NewSlab();
}

} // namespace

void* InstancePool_Alloc(size_t size) {
    if (size != sizeof(Instance)) return MEM_ALLOC(size, true);
    const size_t open = OpenSlab();
    Slab& s = s_slabs[open];
    char* record;
    if (s.free != nullptr) {
        record = reinterpret_cast<char*>(s.free);
        POOL_UNPOISON(record, sizeof(FreeRecord));
        s.free = s.free->next;
    } else {
        record = s.base + kStride * size_t(s.used++);
    }
    ++s.live;
    POOL_UNPOISON(record, sizeof(Instance));
    std::memset(record, 0, sizeof(Instance));
    return record;
}

void InstancePool_Free(void* p, size_t size) {
    if (p == nullptr) return;
    if (size != sizeof(Instance)) {
        MEM_FREE(p);
        return;
    }
    char* record = static_cast<char*>(p);
    auto it = std::upper_bound(s_slabs.begin(), s_slabs.end(), record,
                               [](const char* a, const Slab& b) { return a < b.base; });
    Slab& s = *(it - 1);
    if (--s.live == 0) {
        POOL_UNPOISON(s.base, kSlabBytes);
        MEM_FREE(s.block);
        size_t i = size_t(it - 1 - s_slabs.begin());
        s_slabs.erase(it - 1);
        if (s_open > i) --s_open;
        else if (s_open == i) s_open = s_slabs.size();
        return;
    }
    POOL_POISON(record, kStride);
    auto* f = reinterpret_cast<FreeRecord*>(record);
    POOL_UNPOISON(f, sizeof(FreeRecord));
    f->next = s.free;
    s.free = f;
    POOL_POISON(f, sizeof(FreeRecord));
}

int32_t InstancePool_SlabCount() { return int32_t(s_slabs.size()); }
