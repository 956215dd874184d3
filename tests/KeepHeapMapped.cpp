// Linked into every test program. A game case starts the whole engine and
// shuts it down again, allocating and freeing tens of megabytes of large
// blocks (texture pages, the container, sound data) each time. By default
// the C library hands each large block back to the system when it is freed
// and trims the heap's top, so the next case pays for fresh, zeroed pages
// again: for the game's suites that was a third of their time, spent in the
// kernel. Keeping freed memory in the heap for reuse changes nothing the
// tests observe. (The sanitizers' allocators ignore these settings.)
#include <malloc.h>

namespace {
const bool g_heapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the most it takes
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    return true;
}();
} // namespace
