#include <gtest/gtest.h>

#include <cstring>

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
    std::memset(p, 0xAB, 100);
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
    EXPECT_EQ(MEM_REALLOC(inner, 1000), inner);
    MEM_FREE(p);
}

TEST(MemoryManager, SetLengthGrowsInPlaceIdiom) {
    int* items = nullptr;
    MEM_SETLENGTH(&items, 4 * sizeof(int));
    ASSERT_NE(items, nullptr);
    items[3] = 7;
    MEM_SETLENGTH(&items, 8 * sizeof(int));
    EXPECT_EQ(items[3], 7);
    EXPECT_EQ(items[7], 0);
    MEM_FREE(items);
}

TEST(MemoryManagerDeathTest, ReAllocOfForeignPointerStops) {
    alignas(16) static unsigned char foreign[64] = {};
    EXPECT_DEATH(MEM_REALLOC(foreign + 16, 8), "foreign pointer");
}
