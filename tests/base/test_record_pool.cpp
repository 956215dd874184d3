#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/MemoryManager.h"
#include "base/RecordPool.h"

// Each slab twice the last, up to a huge page's worth, which then lies on a
// huge page's boundary; records made in turn lie side by side within a slab,
// and every slab is given back with its last record.
TEST(RecordPoolTest, SlabsDoubleUpToAHugePageOnItsBoundary) {
    constexpr size_t kHuge = size_t(2) << 20;
    struct Case {
        size_t size;
        int32_t first;
        std::vector<size_t> slabs; // records a slab, in the order made
    };
    const Case cases[] = {
        {128, 256, {256, 512, 1024, 2048, 4096, 8192, 16384, 16384}},
        {208, 256, {256, 512, 1024, 2048, 4096, 10082, 10082}}, // 8,192 would pass the page
        {24, 1024, {1024, 2048, 4096, 8192, 16384, 32768, 87381, 87381}}, // not 65,536 (over half a page)
    };
    for (const Case& c : cases) {
        const int64_t blocks = MemoryManager::BlockCount();
        RecordPool pool(c.size, 8, c.first);
        std::vector<char*> records;
        for (size_t slab = 0; slab < c.slabs.size(); ++slab) {
            char* first = static_cast<char*>(pool.Alloc());
            records.push_back(first);
            ASSERT_EQ(pool.SlabCount(), int32_t(slab + 1)) << c.size;
            for (size_t i = 1; i < c.slabs[slab]; ++i) {
                records.push_back(static_cast<char*>(pool.Alloc()));
                ASSERT_EQ(records.back() - records[records.size() - 2], ptrdiff_t(c.size)) << c.size << " " << i;
            }
            EXPECT_EQ(pool.SlabCount(), int32_t(slab + 1)) << c.size;
            if (c.slabs[slab] * c.size * 2 > kHuge) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % kHuge, 0u) << c.size;
            }
        }
        EXPECT_TRUE(pool.Owns(records.back()));
        for (char* r : records) pool.Free(r);
        EXPECT_EQ(pool.SlabCount(), 0);
        EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    }
}

// A slab emptied while others hold records is kept, one at the most, so a
// count that goes back and forth over a slab's end makes no slab each time;
// the last record out gives every slab back.
TEST(RecordPoolTest, OneEmptiedSlabIsKeptWhileOthersHoldRecords) {
    const int64_t blocks = MemoryManager::BlockCount();
    RecordPool pool(64, 8, 4);
    std::vector<void*> records;
    for (int i = 0; i < 4 + 8 + 16; ++i) records.push_back(pool.Alloc());
    ASSERT_EQ(pool.SlabCount(), 3);
    for (int i = 0; i < 24; ++i) {
        pool.Free(records.back());
        records.pop_back();
    }
    EXPECT_EQ(pool.SlabCount(), 2) << "the first emptied kept, the next given back";
    const int64_t held = MemoryManager::BlockCount();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) records.push_back(pool.Alloc());
        EXPECT_EQ(pool.SlabCount(), 2);
        for (int i = 0; i < 5; ++i) {
            pool.Free(records.back());
            records.pop_back();
        }
        EXPECT_EQ(pool.SlabCount(), 2);
        EXPECT_EQ(MemoryManager::BlockCount(), held);
    }
    for (void* r : records) pool.Free(r);
    EXPECT_EQ(pool.SlabCount(), 0);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

// A record pointer kept past its free is caught by the address checker while
// the record waits in the pool.
TEST(RecordPoolDeathTest, AFreedRecordIsCaughtUnderTheAddressChecker) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the address checker sees poisoned records";
#else
    EXPECT_DEATH(
        {
            RecordPool pool(32, 8, 4);
            void* kept = pool.Alloc();
            auto* freed = static_cast<volatile char*>(pool.Alloc());
            pool.Free(const_cast<char*>(freed));
            (void)freed[20];
            pool.Free(kept);
        },
        "use-after-poison");
#endif
}
