#include "base/RecordPool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"

// Under the address sanitizer a free record is poisoned, so a use after free
// is still caught until the record is handed out again.
#if defined(__SANITIZE_ADDRESS__)
#define RECORD_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECORD_POOL_POISON 1
#endif
#endif
#ifdef RECORD_POOL_POISON
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
struct FreeRecord {
    FreeRecord* next;
};
} // namespace

struct RecordPool::Slab {
    void* block = nullptr; // the engine block
    char* base = nullptr;  // the first record, aligned
    FreeRecord* free = nullptr;
    int32_t used = 0; // records from the front handed out at least once
    int32_t live = 0;
};

struct RecordPool::Slabs {
    std::vector<Slab> list; // ascending base
};

size_t RecordPool::NewSlab() {
    Slab s;
    const size_t bytes = m_stride * size_t(m_perSlab);
    s.block = MEM_ALLOC(bytes + m_align, false);
    const auto address = reinterpret_cast<uintptr_t>(s.block);
    s.base = static_cast<char*>(s.block) + ((m_align - address % m_align) % m_align);
    POOL_POISON(s.base, bytes);
    std::vector<Slab>& list = m_slabs->list;
    auto it = std::lower_bound(list.begin(), list.end(), s.base, [](const Slab& a, const char* b) { return a.base < b; });
    const size_t at = size_t(it - list.begin());
    list.insert(it, s);
    return at;
}

// A slab with room: the open one, else the first with room, else a new one.
size_t RecordPool::OpenSlab() {
    if (m_slabs == nullptr) m_slabs = new Slabs();
    std::vector<Slab>& list = m_slabs->list;
    if (m_open < list.size() && list[m_open].live < m_perSlab) return m_open;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].live < m_perSlab) return m_open = i;
    return m_open = NewSlab();
}

void* RecordPool::Alloc() {
    const size_t open = OpenSlab();
    Slab& s = m_slabs->list[open];
    char* record;
    if (s.free != nullptr) {
        record = reinterpret_cast<char*>(s.free);
        POOL_UNPOISON(record, sizeof(FreeRecord));
        s.free = s.free->next;
    } else {
        record = s.base + m_stride * size_t(s.used++);
    }
    ++s.live;
    POOL_UNPOISON(record, m_size);
    std::memset(record, 0, m_size);
    return record;
}

size_t RecordPool::SlabOf(const void* p) const {
    if (m_slabs == nullptr) return 0;
    const std::vector<Slab>& list = m_slabs->list;
    const char* record = static_cast<const char*>(p);
    auto it = std::upper_bound(list.begin(), list.end(), record, [](const char* a, const Slab& b) { return a < b.base; });
    if (it == list.begin()) return list.size();
    const Slab& s = *(it - 1);
    if (record >= s.base + m_stride * size_t(m_perSlab)) return list.size();
    return size_t(it - 1 - list.begin());
}

bool RecordPool::Owns(const void* p) const { return m_slabs != nullptr && SlabOf(p) < m_slabs->list.size(); }

bool RecordPool::SetRecordSize(size_t size) {
    if (SlabCount() != 0) return false;
    m_size = size;
    m_stride = (size + m_align - 1) / m_align * m_align;
    m_open = 0;
    return true;
}

void RecordPool::Free(void* p) {
    if (p == nullptr) return;
    char* record = static_cast<char*>(p);
    std::vector<Slab>& list = m_slabs->list;
    const size_t i = SlabOf(p);
    Slab& s = list[i];
    if (--s.live == 0) {
        POOL_UNPOISON(s.base, m_stride * size_t(m_perSlab));
        MEM_FREE(s.block);
        list.erase(list.begin() + ptrdiff_t(i));
        if (m_open > i) --m_open;
        else if (m_open == i) m_open = list.size();
        return;
    }
    POOL_POISON(record, m_stride);
    auto* f = reinterpret_cast<FreeRecord*>(record);
    POOL_UNPOISON(f, sizeof(FreeRecord));
    f->next = s.free;
    s.free = f;
    POOL_POISON(f, sizeof(FreeRecord));
}

int32_t RecordPool::SlabCount() const { return m_slabs == nullptr ? 0 : int32_t(m_slabs->list.size()); }
