#include "base/MemoryManager.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

#ifndef NDEBUG
// Debug builds know every live block, so a pointer that did not come from the
// allocator is caught before its header is read.
std::mutex g_liveMutex;
std::set<const unsigned char*>& LiveBlocks() {
    static std::set<const unsigned char*>* s = new std::set<const unsigned char*>();
    return *s;
}
void TrackBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveBlocks().insert(static_cast<const unsigned char*>(p));
}
void UntrackBlock(const void* p) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveBlocks().erase(static_cast<const unsigned char*>(p));
}
// True when p is a live block or lies within the interior range of one.
bool IsTracked(const void* p, bool allowInterior) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    auto& live = LiveBlocks();
    auto* q = static_cast<const unsigned char*>(p);
    auto it = live.upper_bound(q);
    if (it == live.begin()) return false;
    --it;
    if (*it == q) return true;
    return allowInterior && q - *it < static_cast<ptrdiff_t>(kInteriorLimit);
}
#else
void TrackBlock(const void*) {}
void UntrackBlock(const void*) {}
#endif

const MemoryBlockHeader* HeaderOf(const void* p) {
    return reinterpret_cast<const MemoryBlockHeader*>(static_cast<const unsigned char*>(p) - kHeader);
}

bool HasMarks(const void* p) {
    const MemoryBlockHeader* h = HeaderOf(p);
    return h->mark1 == MemoryManager::kMark1 && h->mark2 == MemoryManager::kMark2;
}

void OnNewFailure() { MemoryManager_OutOfMemory(); }

} // namespace

void MemoryManager_SetOutOfMemoryNotifier(OutOfMemoryNotifier notifier) {
    g_notifier = notifier ? notifier : DefaultNotifier;
}

void MemoryManager_SetDumpSink(MemoryDumpSink sink) { g_dumpSink = sink ? sink : DefaultDumpSink; }

[[noreturn]] void MemoryManager_OutOfMemory() {
    g_notifier("Out of Memory!", "Fatal Memory Error");
    std::_Exit(-1);
}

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
#ifndef NDEBUG
    if (!IsTracked(p, false)) return false;
#endif
    return p != nullptr && HasMarks(p);
}

bool MemoryManager::IsInterior(const void* p) {
    if (p == nullptr) return false;
#ifndef NDEBUG
    if (!IsTracked(p, true)) return false;
#endif
    int32_t w;
    std::memcpy(&w, static_cast<const unsigned char*>(p) - sizeof(int32_t), sizeof w);
    if (w >= 0) return false;
    uint32_t offset = static_cast<uint32_t>(w) & kSizeMask;
    if (offset >= kInteriorLimit || offset == 0) return false;
    const void* start = static_cast<const unsigned char*>(p) - offset;
#ifndef NDEBUG
    if (!IsTracked(start, false)) return false;
#endif
    return HasMarks(start);
}

void* MemoryManager::Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear) {
    if (size == 0) return nullptr;
    if (size > kSizeMask - kHeader) MemoryManager_OutOfMemory();
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (raw == nullptr) MemoryManager_OutOfMemory();
    auto* h = reinterpret_cast<MemoryBlockHeader*>(raw);
    h->size = static_cast<int32_t>(size);
    h->mark1 = kMark1;
    h->mark2 = kMark2;
    h->reserved = 0;
    void* p = raw + kHeader;
    if (clear) std::memset(p, 0, size);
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
        h->mark1 = h->mark2 = 0; // a second free of the same block is then caught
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
    return static_cast<uint32_t>(HeaderOf(p)->size) & kSizeMask;
}
