#include "base/MemoryManager.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/FatalExit.h"

#ifndef NDEBUG
#include <mutex>
#include <set>
#endif

namespace {

constexpr size_t kHeader = sizeof(MemoryBlockHeader);
constexpr uint32_t kSizeMask = 0x7FFFFFFFu;
constexpr uint32_t kInteriorLimit = 8192;

void DefaultNotifier(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
OutOfMemoryNotifier g_notifier = DefaultNotifier;

void DefaultDumpSink(const char* line) { std::fputs(line, stdout); }
MemoryDumpSink g_dumpSink = DefaultDumpSink;

const unsigned char* Bytes(const void* p) { return static_cast<const unsigned char*>(p); }

const MemoryBlockHeader* HeaderOf(const void* p) {
    return reinterpret_cast<const MemoryBlockHeader*>(Bytes(p) - kHeader);
}

bool HasMarks(const void* p) {
    const MemoryBlockHeader* h = HeaderOf(p);
    return h->mark1 == MemoryManager::kMark1 && h->mark2 == MemoryManager::kMark2;
}

#ifndef NDEBUG
// Debug builds know every live block, so a pointer that did not come from the
// allocator is recognised without reading the memory in front of it.
std::mutex g_liveMutex;
std::set<const unsigned char*>& LiveBlocks() {
    static auto* live = new std::set<const unsigned char*>(); // outlives every static destructor
    return *live;
}
void TrackBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveBlocks().insert(Bytes(p));
}
void UntrackBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveBlocks().erase(Bytes(p));
}
bool IsLiveBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    return LiveBlocks().count(Bytes(p)) != 0;
}
// True when the 32-bit word in front of p lies inside a live block's data.
bool WordBeforeIsInsideBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    auto& live = LiveBlocks();
    auto it = live.upper_bound(Bytes(p));
    if (it == live.begin()) return false;
    --it;
    ptrdiff_t offset = Bytes(p) - *it;
    return offset >= static_cast<ptrdiff_t>(sizeof(int32_t)) &&
           offset <= static_cast<ptrdiff_t>(static_cast<uint32_t>(HeaderOf(*it)->size) & kSizeMask);
}
#else
void TrackBlock(const void*) {}
void UntrackBlock(const void*) {}
#endif

void OnNewFailure() { MemoryManager_OutOfMemory(); }

} // namespace

void MemoryManager_SetOutOfMemoryNotifier(OutOfMemoryNotifier notifier) {
    g_notifier = notifier ? notifier : DefaultNotifier;
}

void MemoryManager_SetDumpSink(MemoryDumpSink sink) { g_dumpSink = sink ? sink : DefaultDumpSink; }

[[noreturn]] void MemoryManager_OutOfMemory() {
    g_notifier("Out of Memory!", "Fatal Memory Error");
    std::_Exit(FATAL_EXIT_CODE);
}

// Failed operator new reaches the same handler; the allocator checks its own
// C run-time calls, since malloc has no handler on this platform.
void MemoryManager_Init() { std::set_new_handler(OnNewFailure); }
void MemoryManager_Shutdown() {}

void MemoryManager_DumpTotal() {
    char line[96];
    std::snprintf(line, sizeof line, "Total memory used = %d(0x%08lx) bytes\n",
                  static_cast<int>(MemoryManager::BytesInUse()),
                  static_cast<unsigned long>(MemoryManager::BytesInUse()));
    g_dumpSink(line);
}

bool MemoryManager::IsBlock(const void* p) {
    if (p == nullptr) return false;
#ifndef NDEBUG
    if (!IsLiveBlock(p)) return false;
#endif
    return HasMarks(p);
}

bool MemoryManager::IsInterior(const void* p) {
    if (p == nullptr) return false;
#ifndef NDEBUG
    if (!WordBeforeIsInsideBlock(p)) return false;
#endif
    int32_t w;
    std::memcpy(&w, Bytes(p) - sizeof(int32_t), sizeof w);
    if (w >= 0) return false;
    uint32_t offset = static_cast<uint32_t>(w) & kSizeMask;
    if (offset == 0 || offset >= kInteriorLimit) return false;
    return IsBlock(Bytes(p) - offset);
}

void* MemoryManager::Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear) {
    if (size == 0) return nullptr;
    // The header holds the size in 31 bits; a larger block cannot be described.
    if (size > kSizeMask - kHeader) MemoryManager_OutOfMemory();
    // A cleared block comes from calloc, whose large blocks are fresh pages
    // the system zeroes only when first touched.
    auto* raw = static_cast<unsigned char*>(clear ? std::calloc(1, size + kHeader) : std::malloc(size + kHeader));
    if (raw == nullptr) MemoryManager_OutOfMemory();
    auto* h = reinterpret_cast<MemoryBlockHeader*>(raw);
    h->size = static_cast<int32_t>(size);
    h->mark1 = kMark1;
    h->mark2 = kMark2;
    h->reserved = 0;
    void* p = raw + kHeader;
    s_total += static_cast<int64_t>(size);
    s_total2 += static_cast<int64_t>(size);
    ++s_count;
    TrackBlock(p);
    return p;
}

void MemoryManager::Free(void* p) {
    if (p == nullptr) return;
    if (IsBlock(p)) {
        size_t size = GetSize(p);
        s_total -= static_cast<int64_t>(size);
        s_total2 -= static_cast<int64_t>(size);
        --s_count;
        UntrackBlock(p);
        auto* h = reinterpret_cast<MemoryBlockHeader*>(static_cast<unsigned char*>(p) - kHeader);
        h->mark1 = h->mark2 = 0; // a stale pointer no longer passes as a block
        std::free(h);
        return;
    }
    if (IsInterior(p)) return;
    assert(!"MemoryManager::Free of a pointer the allocator did not hand out");
    std::free(p);
}

void* MemoryManager::ReAlloc(void* p, size_t newSize, const char* file, int line) {
    if (p == nullptr) return newSize == 0 ? nullptr : Alloc(newSize, file, line, true);
    if (IsBlock(p)) {
        uint32_t word = static_cast<uint32_t>(HeaderOf(p)->size);
        if (word >= newSize) return p;
        void* q = Alloc(newSize, file, line, true);
        std::memcpy(q, p, GetSize(p));
        Free(p);
        return q;
    }
    if (IsInterior(p)) return p;
    std::fprintf(stderr, "MemoryManager::ReAlloc of a foreign pointer (%s:%d)\n", file ? file : "?", line);
    std::abort();
}

size_t MemoryManager::GetSize(const void* p) {
    if (p == nullptr) return 0;
    assert((IsBlock(p) || IsInterior(p)) && "MemoryManager::GetSize of a pointer the allocator did not hand out");
    return static_cast<uint32_t>(HeaderOf(p)->size) & kSizeMask;
}
