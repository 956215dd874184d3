/*
 * Exercises the base containers by checking both what they return and their inner fields: buckets,
 * node links and block pointers. Many tests store addresses of locals or vector elements, which a
 * container must never free, so those entries are removed in a mode that keeps values. Owned
 * values are heap objects whose destructors write to a log, or raw blocks whose number is compared
 * before and after. The fixtures are aliases of one class, which gives each container its own
 * suite name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockCountCheck.h"
#include "base/Array.h"
#include "base/Hash.h"
#include "base/List.h"
#include "base/SLinkedList.h"
#include "base/TStringList.h"

namespace {

// An owned value that records when it is destroyed.
struct Tracked {
    // The log is borrowed and must outlive the value; without one, destruction goes unrecorded.
    explicit Tracked(int id, std::vector<int>* log = nullptr) : id(id), log(log) {}
    virtual ~Tracked() {
        if (log != nullptr) log->push_back(id);
    }
    int id;
    std::vector<int>* log;
};

// Takes the value from MEM_ALLOC, not from new, so that it counts as a block and
// CONTAINER_FREE_VALUES can give it back.
int* Block(int v) {
    int* p = static_cast<int*>(MEM_ALLOC(sizeof(int), false));
    *p = v;
    return p;
}

// Takes the iterator by value, so the caller's own one stays where it was. The loop ends at the
// first null, so a stored null value would cut the walk short.
std::vector<int> Walk(HashIterator<int> it) {
    std::vector<int> out;
    while (int* v = it.Next()) out.push_back(*v);
    return out;
}

} // namespace

using HashTest = BlockCountCheck;

// With 512 buckets the mask keeps the low nine bits, so keys 5 and 517 meet in bucket 5. The chain
// holds a, b, c in that order, and a repeated key adds an entry instead of replacing the first.
TEST_F(HashTest, KeysSharingABucketKeepInsertionOrder) {
    Hash<int> h(512);
    EXPECT_EQ(h.BucketCount(), 512);
    EXPECT_EQ(h.mask, 0x1FF);
    int a = 1, b = 2, c = 3;
    h.Insert(5, &a);
    h.Insert(517, &b); // 517 & 0x1FF == 5
    h.Insert(5, &c);
    EXPECT_EQ(h.buckets[5].first->value, &a);
    EXPECT_EQ(h.buckets[5].last->value, &c);
    EXPECT_EQ(h.Find(5), &a);
    EXPECT_EQ(h.Find(517), &b);
    // 1029 & 0x1FF is 5 as well, so the lookup reaches a filled bucket and must compare whole keys
    // to report a miss.
    EXPECT_EQ(h.Find(1029), nullptr);
    EXPECT_EQ(h.Count(), 3);

    // Delete takes one entry per call, the oldest with that key. After a is gone the second 5
    // becomes visible, while 517 between them stays linked.
    EXPECT_TRUE(h.Delete(5, CONTAINER_KEEP_VALUES));
    EXPECT_EQ(h.Find(5), &c);
    EXPECT_EQ(h.Find(517), &b);
    EXPECT_TRUE(h.Delete(5, CONTAINER_KEEP_VALUES));
    EXPECT_FALSE(h.Delete(5, CONTAINER_KEEP_VALUES));
    EXPECT_EQ(h.Count(), 1);
    // Only the entry for 517 is left, so both ends of the chain must point to it.
    EXPECT_EQ(h.buckets[5].first, h.buckets[5].last);
}

// The mask follows the table size: with 1024 buckets 517 gets a bucket of its own, while 1029 &
// 0x3FF is 5 and joins key 5.
TEST_F(HashTest, LargerTableSpreadsKeysByItsOwnMask) {
    Hash<int> h(1024);
    EXPECT_EQ(h.mask, 0x3FF);
    int a = 1, b = 2, c = 3;
    h.Insert(5, &a);
    h.Insert(517, &b);
    h.Insert(1029, &c);
    EXPECT_EQ(h.buckets[5].first->value, &a);
    EXPECT_EQ(h.buckets[517].first->value, &b);
    EXPECT_EQ(h.buckets[5].last->value, &c);
    h.Insert(-1, &a); // negative keys land in the top bucket
    EXPECT_EQ(h.buckets[1023].first->value, &a);
    EXPECT_EQ(h.Find(-1), &a);
}

TEST_F(HashTest, IteratorVisitsBucketsUpwardsAndEachBucketInOrder) {
    Hash<int> h(512);
    // Each value equals its key, so the walked values show directly in which order the keys came.
    int v600 = 600, v5 = 5, v517 = 517, v3 = 3, vm = -1;
    h.Insert(600, &v600); // bucket 88
    h.Insert(5, &v5);
    h.Insert(-1, &vm); // bucket 511
    h.Insert(517, &v517);
    h.Insert(3, &v3);
    HashIterator<int> it(&h);
    // Bucket order is 3, 5, 88, 511. Keys 5 and 517 share bucket 5 and come in insertion order,
    // though 600 was inserted before both.
    EXPECT_EQ(Walk(it), (std::vector<int>{3, 5, 517, 600, -1}));
    while (it.Next() != nullptr) {
    }
    // A bucket of -1 marks a finished iterator; calling Next again stays at null instead of
    // starting over.
    EXPECT_EQ(it.bucket, -1);
    EXPECT_EQ(it.Next(), nullptr);

    Hash<int> empty(512);
    HashIterator<int> none(&empty);
    EXPECT_EQ(none.Next(), nullptr);
    EXPECT_EQ(none.bucket, -1);
}

TEST_F(HashTest, DeleteAndClearTreatValuesByMode) {
    std::vector<int> destroyed;
    {
        Hash<Tracked> h(512);
        // Lives on the stack, so its entry has to leave the table with CONTAINER_KEEP_VALUES.
        Tracked kept(99);
        h.Insert(1, new Tracked(1, &destroyed));
        h.Insert(2, &kept);
        EXPECT_TRUE(h.Delete(1, CONTAINER_DELETE_VALUES));
        EXPECT_EQ(destroyed, std::vector<int>{1});
        EXPECT_TRUE(h.Delete(2, CONTAINER_KEEP_VALUES));
        EXPECT_EQ(destroyed, std::vector<int>{1});
    }
    destroyed.clear();
    {
        // Clear walks the buckets from the highest down, each from first to last.
        Hash<Tracked> h(512);
        // 515 & 511 is 3, so bucket 3 holds 3, 515, 3, while 700 falls into bucket 188 and 1 into
        // bucket 1. Going down from the top gives 700, then 3, 515, 3, then 1.
        for (int key : {3, 515, 700, 1, 3}) h.Insert(key, new Tracked(key, &destroyed));
        h.Clear(CONTAINER_DELETE_VALUES);
        EXPECT_EQ(destroyed, (std::vector<int>{700, 3, 515, 3, 1}));
        EXPECT_EQ(h.Count(), 0);
        EXPECT_EQ(h.Find(3), nullptr);
        // The stored value is null, so Count is what shows that the entry exists.
        h.Insert(3, nullptr); // usable again after clearing
        EXPECT_EQ(h.Count(), 1);
    }
    {
        Hash<int> h(512);
        // Counted once the table exists, so only what the inserts add must be gone again: one
        // value leaves through Delete, the other through Clear.
        int64_t blocks = MemoryManager::BlockCount();
        h.Insert(7, Block(7));
        h.Insert(8, Block(8));
        EXPECT_TRUE(h.Delete(7, CONTAINER_FREE_VALUES));
        h.Clear(CONTAINER_FREE_VALUES);
        EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    }
}

using ListTest = BlockCountCheck;

// Add returns the index of the entry, and for a pointer already in the list the index it had
// before. The 32 first slots are filled exactly before the 33rd entry makes the capacity 64.
TEST_F(ListTest, DuplicatesKeepOneEntryAndCapacityDoubles) {
    List<int> list;
    EXPECT_EQ(list.Capacity(), 32);
    // Only the addresses are used, so the elements need no values.
    int values[40];
    EXPECT_EQ(list.Add(&values[0]), 0);
    EXPECT_EQ(list.Add(&values[1]), 1);
    EXPECT_EQ(list.Add(&values[0]), 0);
    EXPECT_EQ(list.Count(), 2);
    for (int i = 2; i < 32; ++i) EXPECT_EQ(list.Add(&values[i]), i);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Add(&values[32]), 32);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list.Count(), 33);
    for (int i = 0; i < 33; ++i) ASSERT_EQ(list[i], &values[i]);

    // Clearing drops the entries but keeps the room for 64. The old pointers no longer count as
    // duplicates, so &values[5] gets index 0, not 5.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list.Add(&values[5]), 0);
}

using SLinkedListTest = BlockCountCheck;

TEST_F(SLinkedListTest, AppendsRemovesAndEmpties) {
    SLinkedList<int> list;
    int a = 1, b = 2, c = 3, d = 4;
    for (int* v : {&a, &b, &c, &d}) list.Add(v);
    // Reads the list forwards through next and backwards through prev, putting each backward value
    // at the front. Both vectors match only if the two link directions agree, so every call also
    // checks the links.
    auto values = [&] {
        std::vector<int> out;
        for (auto* n = list.first; n != nullptr; n = n->next) out.push_back(*n->value);
        std::vector<int> back;
        for (auto* n = list.last; n != nullptr; n = n->prev) back.insert(back.begin(), *n->value);
        EXPECT_EQ(out, back) << "links disagree";
        return out;
    };
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4}));
    // The three removals cover a middle node, the first node and the last one, leaving c as both
    // ends. Removing d again finds nothing and reports false.
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_TRUE(list.Remove(&d));
    EXPECT_FALSE(list.Remove(&d));
    EXPECT_EQ(values(), std::vector<int>{3});
    EXPECT_EQ(list.Count(), 1);
    list.Add(&a);
    EXPECT_EQ(values(), (std::vector<int>{3, 1}));
    // Called without a mode, Clear must leave the values alone, since they are locals.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);

    std::vector<int> destroyed;
    SLinkedList<Tracked> owned;
    owned.Add(new Tracked(1, &destroyed));
    owned.Add(new Tracked(2, &destroyed));
    owned.Clear(CONTAINER_DELETE_VALUES);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
}

// Two lists filled in turn share the node slabs, side by side in the order of
// linking; the last node out gives the slabs back (the fixture counts them).
TEST_F(SLinkedListTest, NodesOfListsLinkedInTurnLieSideBySide) {
    // 1,500 nodes go to each list, 3,000 in all, which fit into slabs of 1,024 and 2,048 nodes
    // (3,072).
    std::vector<long> values(3000);
    {
        SLinkedList<long> a, b;
        for (size_t i = 0; i < values.size(); ++i) (i % 2 == 0 ? a : b).Add(&values[i]);
        EXPECT_EQ(SLinkedList<long>::NodeSlabCount(), 2) << "1,024 nodes, then 2,048";
        auto gap = [](auto* n) { return reinterpret_cast<char*>(n->next) - reinterpret_cast<char*>(n); };
        // The node between two neighbours of a belongs to b, so the distance is two nodes.
        EXPECT_EQ(gap(a.first), ptrdiff_t(2 * sizeof(SLinkedListNode<long>)));
        // The loop below always unlinks the node after the first, so the original last node is the
        // final one freed and the next Add must reuse it.
        auto* freedLast = a.last;
        while (a.first->next != nullptr) a.Unlink(a.first->next);
        b.Add(&values[0]);
        EXPECT_EQ(b.last, freedLast) << "the node freed last comes first";
        EXPECT_EQ(a.Count(), 1);
        EXPECT_EQ(b.Count(), 1501);
    }
    // Both lists have been destroyed at the end of the scope, so no node holds a slab any more.
    EXPECT_EQ(SLinkedList<long>::NodeSlabCount(), 0);
}

// A list of the second pool linked in turn with one of the first: each list's
// nodes lie side by side, and both pools' slabs are counted and given back.
TEST_F(SLinkedListTest, NodesOfAListApartLieSideBySideWithoutTheOthers) {
    std::vector<long> values(2000);
    {
        SLinkedList<long> shared, apart(SLINKEDLIST_APART);
        for (long& v : values) {
            shared.Add(&v);
            apart.Add(&v);
        }
        // Each pool holds 2,000 nodes, more than its first slab of 1,024, so each needs two slabs.
        EXPECT_EQ(SLinkedList<long>::NodeSlabCount(), 4);
        for (auto* list : {&shared, &apart}) {
            auto* n = list->first;
            // Neighbours are adjacent only inside one slab; 1,000 steps stay clear of the jump
            // after node 1,024.
            for (int i = 0; i < 1000; ++i, n = n->next) // within the first slab
                ASSERT_EQ(reinterpret_cast<char*>(n->next) - reinterpret_cast<char*>(n),
                          ptrdiff_t(sizeof(SLinkedListNode<long>)));
        }
        apart.Unlink(apart.first);
        EXPECT_EQ(shared.Count(), 2000);
        EXPECT_EQ(apart.Count(), 1999);
    }
    EXPECT_EQ(SLinkedList<long>::NodeSlabCount(), 0);
}

using ArrayTest = BlockCountCheck;

TEST_F(ArrayTest, GrowsZeroFilledAndNeverShrinksTheBlock) {
    cARRAY_STRUCTURE<int32_t> a;
    EXPECT_EQ(a.GetLength(), 0);
    a.SetLength(4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0);
    a[0] = 10;
    a[3] = 13;
    int32_t* block = a.items;
    a.SetLength(2);
    EXPECT_EQ(a.items, block);
    // The length is 2 now, but the block still has room for four entries, 16 bytes.
    EXPECT_EQ(MemoryManager::GetSize(a.items), 4 * sizeof(int32_t));
    // Growing back fits the old block, so the pointer stays the same, yet the 13 once stored at
    // index 3 must read as zero.
    a.SetLength(4);
    EXPECT_EQ(a.items, block);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[3], 0) << "an entry dropped by shrinking came back";
    a.SetLength(100);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[99], 0);
    a.SetLength(0);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.GetLength(), 0);
}

TEST_F(ArrayTest, LengthZeroDisposesElementsByKind) {
    std::vector<int> destroyed;
    // Shares the log, so a wrong delete through refs would show up as a 7. It is declared after
    // the log because its own destructor writes there too.
    Tracked borrowed(7, &destroyed);

    cARRAY_MEMORY<char> names;
    // Counted before the array has a block, so the array's own block and both names must be gone
    // at length 0.
    int64_t blocks = MemoryManager::BlockCount();
    names.SetLength(3);
    names[0] = static_cast<char*>(MEM_ALLOC(8, true));
    names[2] = static_cast<char*>(MEM_ALLOC(8, true));
    names.SetLength(0);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);

    cARRAY_CLASS<Tracked> owned;
    owned.SetLength(3);
    owned[0] = new Tracked(1, &destroyed);
    owned[2] = new Tracked(3, &destroyed); // entry 1 stays null and is skipped
    owned.SetLength(0);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3}));
    EXPECT_EQ(owned.items, nullptr);

    cARRAY_CLASS_NO_DELETE<Tracked> refs;
    refs.SetLength(2);
    // Both entries hold the same borrowed object, which an owning array would delete twice.
    refs[0] = refs[1] = &borrowed;
    refs.SetLength(0);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3}));
    refs.SetLength(2);
    EXPECT_EQ(refs[0], nullptr);
    EXPECT_EQ(refs[1], nullptr);

    {
        cARRAY_CLASS<Tracked> scoped; // destruction empties like length 0
        scoped.SetLength(1);
        scoped[0] = new Tracked(4, &destroyed);
    }
    EXPECT_EQ(destroyed.back(), 4);
}

TEST_F(ArrayTest, AppendsOneAtATimeDoubleTheBlockAndReadZeroPastTheEnd) {
    cARRAY_STRUCTURE<int32_t> a;
    int32_t moves = 0;
    int32_t* block = nullptr;
    for (int32_t n = 1; n <= 4096; ++n) {
        a.SetLength(n);
        ASSERT_EQ(a[n - 1], 0) << n;
        a[n - 1] = n;
        // Counts changes of the block, including the first one from null. Doubling from 1 to 4,096
        // takes 13 blocks (1, 2, 4 and so on), hence the limit below.
        if (a.items != block) ++moves;
        block = a.items;
    }
    EXPECT_LE(moves, 13) << "a block per append makes a room start quadratic";
    for (int32_t i = 0; i < 4096; ++i) ASSERT_EQ(a[i], i + 1);
    a.SetLength(10);
    a.SetLength(4096);
    EXPECT_EQ(a[9], 10);
    EXPECT_EQ(a[10], 0) << "an entry dropped by shrinking came back";
}

// The array goes from 2 to 1 2, then 1 2 4, then 1 2 3 4. An index equal to the length is valid
// and appends.
TEST_F(ArrayTest, InsertMovesLaterEntriesUp) {
    cARRAY_STRUCTURE<int32_t> a;
    EXPECT_TRUE(a.Insert(0, 2));
    EXPECT_TRUE(a.Insert(0, 1));
    EXPECT_TRUE(a.Insert(2, 4));
    EXPECT_TRUE(a.Insert(2, 3));
    ASSERT_EQ(a.GetLength(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], i + 1);
#ifdef NDEBUG
    // With length 4, index 6 would leave a gap. Release builds refuse it and leave the array
    // unchanged, while debug builds stop.
    EXPECT_FALSE(a.Insert(6, 9));
    EXPECT_FALSE(a.Insert(-1, 9));
    EXPECT_EQ(a.GetLength(), 4);
#else
    EXPECT_DEATH(a.Insert(6, 9), "index");
#endif
}

using TStringListTest = BlockCountCheck;

TEST_F(TStringListTest, LinesPointIntoOneBufferAndClearFreesAll) {
    TStringList lines;
    const std::u16string text = u"ab\ncd\nef";
    // Returns the list's own writable copy, which has one more element than the text for the
    // terminator.
    char16_t* buf = lines.SetText(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(buf[text.size()], u'\0');
    lines.Add(buf);
    for (size_t i = 0; i < text.size(); ++i)
        if (buf[i] == u'\n') {
            // The newline becomes the terminator of one line, and the next starts right behind it:
            // newlines at 2 and 5 give lines at 0, 3 and 6. The nodes therefore stay valid only as
            // long as the buffer.
            buf[i] = 0;
            lines.Add(buf + i + 1);
        }
    ASSERT_EQ(lines.Count(), 3);
    std::vector<std::u16string> got;
    for (auto* n = lines.first; n != nullptr; n = n->next) got.emplace_back(n->text);
    EXPECT_EQ(got, (std::vector<std::u16string>{u"ab", u"cd", u"ef"}));
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(lines.first, nullptr);
    EXPECT_EQ(lines.buffer, nullptr);
    lines.SetText(u"", 0); // an empty text still has its terminator
    EXPECT_EQ(lines.buffer[0], u'\0');
}
