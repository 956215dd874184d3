// The resource table: empty slots, lookups by name, additions with generated
// names, withdrawn additions and growth.
#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Checks the rules of ResourceTable on a small asset type that counts its live instances, and then
// on the engine's own sprite table. The table hands an asset its index and name through
// SetTableSlot, and the tests compare those with the table's own answers. Tables are locals of the
// test bodies, so they are gone when TearDown expects the live count to be zero. A leaked asset
// therefore fails the test that leaked it.
struct Asset {
    static inline int32_t live = 0;
    Asset() { ++live; }
    virtual ~Asset() { --live; }
    void SetTableSlot(int32_t i, const char* n) {
        index = i;
        name = n;
    }
    int32_t index = -1;
    const char* name = nullptr;
};

class ResourceTableTest : public BlockCountCheck {
protected:
    void TearDown() override {
        EXPECT_EQ(Asset::live, 0);
        BlockCountCheck::TearDown();
    }
};

template <typename Table>
void FillFromContainer(Table& t, const std::vector<const char*>& names) {
    // Reset sizes the table to the whole list, and a null name leaves its slot empty but counted.
    t.Reset(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != nullptr) t.Fill(int32_t(i), new Asset(), names[i]);
    }
}

TEST_F(ResourceTableTest, LookupsEmptySlotsAndRange) {
    ResourceTable<Asset> t;
    FillFromContainer(t, {"a", nullptr, "dup", "dup"});
    EXPECT_EQ(t.count, 4);
    // Below the range, an empty slot, the first index past the end, and far past it: all four get
    // the same answers.
    for (int32_t bad : {-1, 1, 4, 100}) {
        EXPECT_FALSE(t.Exists(bad)) << bad;
        EXPECT_EQ(t.Get(bad), nullptr) << bad;
        EXPECT_STREQ(t.GetName(bad), "<undefined>") << bad;
        EXPECT_FALSE(t.Delete(bad)) << bad;
    }
    EXPECT_EQ(t.Find("dup"), 2);
    EXPECT_EQ(t.Find("DUP"), -1);
    EXPECT_EQ(t.Find("a"), 0);
    EXPECT_EQ(t.Get(3)->index, 3);
    EXPECT_STREQ(t.Get(3)->name, "dup");
    // Deleting empties the slot without moving the others, so the second "dup" is now found at its
    // old index 3 and count stays 4.
    EXPECT_TRUE(t.Delete(2));
    EXPECT_EQ(t.Find("dup"), 3);
    EXPECT_EQ(t.count, 4);
}

TEST_F(ResourceTableTest, AdditionsAppendAndNeverReuseAnIndex) {
    ResourceTable<Asset> t;
    FillFromContainer(t, {"a", "b"});
    ASSERT_TRUE(t.Delete(1));
    // The new index is the old count, 2, even though slot 1 is free; the same number is appended
    // to the name.
    int32_t added = t.Add("__newsprite", [](Asset*) { return true; });
    EXPECT_EQ(added, 2);
    EXPECT_STREQ(t.GetName(2), "__newsprite2");
    EXPECT_STREQ(t.Get(2)->name, "__newsprite2");
    EXPECT_EQ(t.Get(2)->index, 2);
    EXPECT_FALSE(t.Exists(1));
    EXPECT_EQ(t.capacity, 3);
}

TEST_F(ResourceTableTest, AFailedAdditionKeepsNothing) {
    ResourceTable<Asset> t;
    FillFromContainer(t, {"a"});
    int32_t before = Asset::live;
    int64_t blocks = MemoryManager::BlockCount();
    EXPECT_EQ(t.Add("__newsprite", [](Asset*) { return false; }), -1);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(Asset::live, before);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks); // the name is freed; the arrays only grew
    EXPECT_EQ(t.Find("__newsprite1"), -1);
    // The withdrawn addition used up no index, so this one gets 1 and the name that goes with it.
    EXPECT_EQ(t.Add("__newsprite", [](Asset*) { return true; }), 1);
    EXPECT_STREQ(t.GetName(1), "__newsprite1");
}

TEST_F(ResourceTableTest, GrowthByFiveSlots) {
    ResourceTable<Asset, 5> t;
    FillFromContainer(t, {"f0", "f1"});
    EXPECT_EQ(t.capacity, 2);
    // The first addition takes the capacity from 2 to 7, and indices 2 to 6 then fill it.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(t.Add("__newfont", [](Asset*) { return true; }), 2 + i);
    EXPECT_EQ(t.capacity, 7); // grown once
    EXPECT_EQ(t.Add("__newfont", [](Asset*) { return true; }), 7);
    EXPECT_EQ(t.capacity, 12); // the sixth grows it again
    EXPECT_STREQ(t.GetName(7), "__newfont7");
}

TEST_F(ResourceTableTest, TheSpriteTable) {
    ASSERT_EQ(Sprite_Add(nullptr, nullptr), 0);
    // The callback's false withdraws the sprite, so the next addition still gets index 1.
    EXPECT_EQ(Sprite_Add([](CSprite*, void*) { return false; }, nullptr), -1);
    int32_t seen = -1;
    // The sprite already knows its index when the callback runs.
    EXPECT_EQ(Sprite_Add(
                  [](CSprite* s, void* user) {
                      *static_cast<int32_t*>(user) = s->GetIndex();
                      return true;
                  },
                  &seen),
              1);
    EXPECT_EQ(seen, 1);
    EXPECT_STREQ(Sprite_GetName(1), "__newsprite1");
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(0));
    // g_Sprites is global and outlives the test, so it is emptied here and not by a destructor.
    Sprite_End();
    EXPECT_EQ(g_Sprites.count, 0);
}

} // namespace
