/*
 * Checks the block allocator from edge cases to fatal errors: the header in front of each block,
 * the running totals, reallocation, interior pointers and the stop on foreign ones. Totals are
 * compared with values read at the start of a test, since other blocks may be alive. Cases that
 * end the process run as death tests in a child, so their memory limits and handlers do not reach
 * the other tests.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/MemoryManager.h"

TEST(MemoryManager, NullAndZeroEdges) {
    EXPECT_EQ(MEM_ALLOC(0, true), nullptr);
    MEM_FREE(nullptr);
    EXPECT_EQ(MemoryManager::GetSize(nullptr), 0u);
    EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
}

TEST(MemoryManager, HeaderMarksAndStatistics) {
    int64_t bytes = MemoryManager::BytesInUse();
    int64_t blocks = MemoryManager::BlockCount();
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(40, false));
    ASSERT_NE(p, nullptr);
    // The header fills the 16 bytes before the returned pointer, and its size field counts only
    // the requested bytes, not the header.
    auto* h = reinterpret_cast<MemoryBlockHeader*>(p - 16);
    EXPECT_EQ(h->size, 40);
    EXPECT_EQ(h->mark1, MemoryManager::kMark1);
    EXPECT_EQ(h->mark2, MemoryManager::kMark2);
    EXPECT_EQ(h->reserved, 0u);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes + 40);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks + 1);
    MEM_FREE(p);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

TEST(MemoryManager, ReAllocNeverShrinksAndGrowsCleared) {
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(100, false));
    // A non-zero pattern tells copied bytes from cleared ones after growing.
    std::memset(p, 0xAB, 100);
    // Asking for less returns the same block with its size still 100. Only the request for 200 has
    // to grow it, and then bytes 100 to 199 must be zero.
    EXPECT_EQ(MEM_REALLOC(p, 50), p);
    EXPECT_EQ(MemoryManager::GetSize(p), 100u);
    auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, 200));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(MemoryManager::GetSize(q), 200u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], 0xAB) << i;
    for (int i = 100; i < 200; ++i) ASSERT_EQ(q[i], 0) << i;
    MEM_FREE(q);
}

TEST(MemoryManager, InteriorPointerIsIgnoredByFreeAndReturnedByReAlloc) {
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(64, true));
    // An interior pointer is preceded by a negative word giving its offset.
    int32_t word = static_cast<int32_t>(0x80000000u | 32u);
    std::memcpy(p + 28, &word, 4);
    unsigned char* inner = p + 32;
    int64_t bytes = MemoryManager::BytesInUse();
    MEM_FREE(inner);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    // The requested size is ignored for an interior pointer: nothing is allocated or moved.
    EXPECT_EQ(MEM_REALLOC(inner, 1000), inner);
    MEM_FREE(p);
}

TEST(MemoryManager, SetLengthGrowsInPlaceIdiom) {
    int* items = nullptr;
    // Takes the address of the pointer, so it can allocate from null and store a new address when
    // the block moves.
    MEM_SETLENGTH(&items, 4 * sizeof(int));
    ASSERT_NE(items, nullptr);
    items[3] = 7;
    MEM_SETLENGTH(&items, 8 * sizeof(int));
    EXPECT_EQ(items[3], 7);
    EXPECT_EQ(items[7], 0);
    MEM_FREE(items);
}

TEST(MemoryManagerDeathTest, ReAllocOfForeignPointerStops) {
    // Passing the middle of the array keeps the 16 bytes in front readable. They are zero and so
    // carry no marks.
    alignas(16) static unsigned char foreign[64] = {};
    EXPECT_DEATH(MEM_REALLOC(foreign + 16, 8), "foreign pointer");
}

TEST(MemoryManager, FrameCounterAndTotalDump) {
    int64_t frames = MemoryManager::FrameCount();
    MemoryManager::Tick();
    EXPECT_EQ(MemoryManager::FrameCount(), frames + 1);

    // Static, because a lambda turned into a plain function pointer cannot capture a local.
    static std::string dumped;
    MemoryManager_SetDumpSink([](const char* line) { dumped = line; });
    // Stays allocated until after the comparison, so the dumped total and the one read below
    // agree.
    void* p = MEM_ALLOC(300, false);
    MemoryManager_DumpTotal();
    MemoryManager_SetDumpSink(nullptr);
    char expected[96];
    long bytes = static_cast<long>(MemoryManager::BytesInUse());
    std::snprintf(expected, sizeof expected, "Total memory used = %ld(0x%08lx) bytes\n", bytes, bytes);
    EXPECT_EQ(dumped, expected);
    MEM_FREE(p);
}

namespace {

// Leaves room for little more than what the process already uses, so the
// next large allocation really fails.
void LimitAddressSpace() {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (16 << 20);
    setrlimit(RLIMIT_AS, &limit);
}

// Volatile, so the compiler cannot drop an allocation whose result is never used.
void* volatile g_sink;

} // namespace

TEST(MemoryManagerDeathTest, OutOfMemoryTellsTheUserAndExitsWithOne) {
    const auto fatalExit = ::testing::ExitedWithCode(1);
    // 256 MiB is far beyond the 16 MiB left, so the allocation fails whatever the process already
    // uses.
    EXPECT_EXIT(
        {
            LimitAddressSpace();
            g_sink = MEM_ALLOC(size_t(256) << 20, false);
        },
        fatalExit, "Fatal Memory Error: Out of Memory!");
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's operator new ends the process itself, never calling the handler
    // Plain new reaches the same message only through the handler set by MemoryManager_Init, so
    // that call comes first.
    EXPECT_EXIT(
        {
            MemoryManager_Init();
            LimitAddressSpace();
            g_sink = new char[size_t(256) << 20];
        },
        fatalExit, "Fatal Memory Error: Out of Memory!");
#endif
    // A size the header cannot describe fails the same way.
    EXPECT_EXIT(g_sink = MEM_ALLOC(size_t(1) << 31, false), fatalExit, "Out of Memory!");
    // A custom notifier receives the text before the caption. The bar is escaped because the
    // expected output is a regular expression.
    EXPECT_EXIT(
        {
            MemoryManager_SetOutOfMemoryNotifier(
                [](const char* text, const char* caption) { std::fprintf(stderr, "box<%s|%s>\n", caption, text); });
            LimitAddressSpace();
            g_sink = MEM_REALLOC(nullptr, size_t(256) << 20);
        },
        fatalExit, "box<Fatal Memory Error\\|Out of Memory!>");
}

// Debug builds track the live blocks, so a pointer the allocator did not hand
// out is refused before anything in front of it is read.
TEST(MemoryManagerDeathTest, ForeignPointersAreRefusedInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "live blocks are tracked in debug builds only";
#else
    void* foreign = std::calloc(1, 64);
    EXPECT_FALSE(MemoryManager::IsBlock(foreign));
    EXPECT_FALSE(MemoryManager::IsInterior(foreign));
    EXPECT_DEATH(MEM_FREE(foreign), "did not hand out");
    EXPECT_DEATH(MemoryManager::GetSize(foreign), "did not hand out");
    std::free(foreign);

    // Just past a live block is outside it, whatever lies there.
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(64, true));
    // Skips the 64 bytes of the block and 16 more, the size of a header.
    EXPECT_FALSE(MemoryManager::IsInterior(p + 64 + 16));
    EXPECT_DEATH(MEM_FREE(p + 64 + 16), "did not hand out");
    // A freed block is no longer one.
    void* stale = MEM_ALLOC(32, false);
    MEM_FREE(stale);
    // Nothing is allocated between the free and this check, so the address cannot have been handed
    // out again.
    EXPECT_FALSE(MemoryManager::IsBlock(stale));
    EXPECT_DEATH(MEM_REALLOC(stale, 64), "foreign pointer");
    MEM_FREE(p);
#endif
}
