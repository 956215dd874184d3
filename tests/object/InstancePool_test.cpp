#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "ObjectTestFixture.h"
#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "object/Object_InstancePool.h"

TEST_F(ObjectTest, InstancesMadeInTurnLieSideBySide) {
    GameObject* obj = MakeObject();
    std::vector<Instance*> all;
    for (int32_t i = 0; i < INSTANCE_POOL_SLAB_RECORDS; ++i) all.push_back(Add(obj));
    const auto stride = reinterpret_cast<char*>(all[1]) - reinterpret_cast<char*>(all[0]);
    EXPECT_GE(stride, ptrdiff_t(sizeof(Instance)));
    EXPECT_LT(stride, ptrdiff_t(sizeof(Instance) + 16));
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(reinterpret_cast<char*>(all[i]) - reinterpret_cast<char*>(all[i - 1]), stride) << i;
    // Their other parts as well, in the same order.
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(reinterpret_cast<char*>(all[i]->cold) - reinterpret_cast<char*>(all[i - 1]->cold),
                  ptrdiff_t(sizeof(InstanceCold)))
            << i;
    EXPECT_EQ(InstancePool_SlabCount(), 1);
    Add(obj);
    EXPECT_EQ(InstancePool_SlabCount(), 2);
}

// Freed in any order, records are handed out again before a slab is added,
// and the last record out gives its slab back.
TEST_F(ObjectTest, FreedRecordsAreReusedAndEmptySlabsGiven) {
    GameObject* obj = MakeObject();
    const int64_t blocks = MemoryManager::BlockCount();
    std::vector<Instance*> all;
    const int32_t n = INSTANCE_POOL_SLAB_RECORDS * 3 + 17;
    for (int32_t i = 0; i < n; ++i) all.push_back(new Instance(float(i), 0, 100 + i, obj->m_index, false));
    EXPECT_EQ(InstancePool_SlabCount(), 3) << "each slab twice the last";
    std::mt19937 random(7);
    std::shuffle(all.begin(), all.end(), random);
    for (int32_t i = 0; i < n / 2; ++i) {
        delete all.back();
        all.pop_back();
    }
    const int32_t slabs = InstancePool_SlabCount();
    for (int32_t i = 0; i < n / 2; ++i) all.push_back(new Instance(0, 0, 1, obj->m_index, false));
    EXPECT_LE(InstancePool_SlabCount(), slabs);
    std::set<Instance*> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    for (Instance* inst : all) delete inst;
    EXPECT_EQ(InstancePool_SlabCount(), 0);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

// Slot arrays lie side by side too; arrays of another slot count, asked for
// while the pool holds arrays of the first count, come from the allocator.
TEST_F(ObjectTest, SlotArraysOfInstancesMadeInTurnLieSideBySide) {
    GameObject* obj = MakeObject();
    Instance_SetSlotCount(2);
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    EXPECT_EQ(b->slots - a->slots, 2);
    Instance_SetSlotCount(3);
    Instance* c = Add(obj);
    c->slots[2].real = 5;
    Room_DeleteInstance(&room, c);
    Instance_SetSlotCount(2);
    Room_DeleteInstance(&room, a);
    Room_DeleteInstance(&room, b);
    Instance_SetSlotCount(3);
    a = Add(obj);
    b = Add(obj);
    EXPECT_EQ(b->slots - a->slots, 3) << "the emptied pool takes the new count";
    EXPECT_EQ(b->slots[2].real, 0.0);
    Room_ClearActiveInstances(&room);
    Instance_SetSlotCount(0);
}
