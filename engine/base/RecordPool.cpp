#include "base/RecordPool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/mman.h>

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
    size_t records = 0; // its size
    int32_t used = 0; // records from the front handed out at least once
    int32_t live = 0;
};

struct RecordPool::Slabs {
    std::vector<Slab> list; // ascending base
};

namespace {
// The page size the system can back a large run of memory with.
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

// The first slab holds perSlab records and each one held doubles the next,
// so a large room's records lie in a few long runs; a slab that would pass
// half a huge page is one huge page's worth. Such a slab lies on a huge
// page's boundary and is advised as one: a walk over many records then needs
// a new address translation every few thousand records rather than every 32.
size_t RecordPool::SlabRecords(size_t held) const {
    size_t records = size_t(m_perSlab);
    for (size_t i = 0; i < held && m_stride * records * 2 <= kHugePage; ++i) records *= 2;
    if (held > 0 && m_stride * records * 2 > kHugePage) records = std::max(records, kHugePage / m_stride);
    return records;
}

size_t RecordPool::NewSlab() {
    std::vector<Slab>& list = m_slabs->list;
    Slab s;
    s.records = SlabRecords(list.size());
    const size_t bytes = m_stride * s.records;
    const bool huge = bytes * 2 > kHugePage;
    const size_t pages = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const size_t align = huge ? kHugePage : m_align;
    s.block = MEM_ALLOC((huge ? pages : bytes) + align, false);
    const auto address = reinterpret_cast<uintptr_t>(s.block);
    s.base = static_cast<char*>(s.block) + ((align - address % align) % align);
    // Only advice: without huge pages the slab is as good as any other.
    if (huge) madvise(s.base, pages, MADV_HUGEPAGE);
    POOL_POISON(s.base, bytes);
    auto it = std::lower_bound(list.begin(), list.end(), s.base, [](const Slab& a, const char* b) { return a.base < b; });
    const size_t at = size_t(it - list.begin());
    list.insert(it, s);
    return at;
}

// A slab with room: the open one, else the first with room, else a new one.
size_t RecordPool::OpenSlab() {
    if (m_slabs == nullptr) m_slabs = new Slabs();
    std::vector<Slab>& list = m_slabs->list;
    if (m_open < list.size() && size_t(list[m_open].live) < list[m_open].records) return m_open;
    for (size_t i = 0; i < list.size(); ++i)
        if (size_t(list[i].live) < list[i].records) return m_open = i;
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
    // Only the kept empty slab has room and no record: new slabs are made
    // when no slab has room.
    if (s.live++ == 0) m_spare = false;
    ++m_live;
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
    if (record >= s.base + m_stride * s.records) return list.size();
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

RecordPool::~RecordPool() {
    if (SlabCount() != 0) return;
    delete m_slabs;
    m_slabs = nullptr;
}

void RecordPool::GiveBack(size_t i) {
    std::vector<Slab>& list = m_slabs->list;
    Slab& s = list[i];
    POOL_UNPOISON(s.base, m_stride * s.records);
    MEM_FREE(s.block);
    list.erase(list.begin() + ptrdiff_t(i));
    if (m_open > i) --m_open;
    else if (m_open == i) m_open = list.size();
}

void RecordPool::Free(void* p) {
    if (p == nullptr) return;
    char* record = static_cast<char*>(p);
    std::vector<Slab>& list = m_slabs->list;
    const size_t i = SlabOf(p);
    Slab& s = list[i];
    --m_live;
    if (--s.live == 0) {
        // One emptied slab is kept while others hold records, so a count
        // going back and forth over a slab's end does not make and give back
        // a slab (up to a huge page) each time; the last record out gives
        // every slab back.
        if (m_live == 0) {
            while (!list.empty()) GiveBack(list.size() - 1);
            m_spare = false;
            return;
        }
        if (m_spare) {
            GiveBack(i);
            return;
        }
        m_spare = true;
    }
    POOL_POISON(record, m_stride);
    auto* f = reinterpret_cast<FreeRecord*>(record);
    POOL_UNPOISON(f, sizeof(FreeRecord));
    f->next = s.free;
    s.free = f;
    POOL_POISON(f, sizeof(FreeRecord));
}

int32_t RecordPool::SlabCount() const { return m_slabs == nullptr ? 0 : int32_t(m_slabs->list.size()); }
