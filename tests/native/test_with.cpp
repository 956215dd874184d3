/*
 * Checks which instances a with-statement visits, in what order, and that the caller's self and
 * other come back afterwards. Walk drives the iterator in the order compiled code needs: Begin
 * sets the pair to the first visit, Next moves self on, and End restores the pair. The fixture's
 * instances cover the plain, child, deleted, deactivated and queued-for-change cases, and the
 * tests compare recorded ids against them. The expected orders run from the newest instance to the
 * oldest, and walking an object takes in its descendants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_With.h"
#include "NativeTestFixture.h"

namespace {

struct Visit {
    int32_t self;
    int32_t other;
};

// A room of every kind of instance a walk meets: an object family (P with
// child C), an unrelated object O, an object E whose only instance is
// deactivated, and an instance of Q queued to change into P this step.
class WithOrderTest : public NativeRoomTest {
protected:
    void SetUp() override {
        NativeRoomTest::SetUp();
        P = MakeObject();
        C = MakeObject(P->m_index);
        O = MakeObject();
        E = MakeObject();
        Q = MakeObject();
        a = Add(P);
        b = Add(C);
        c = Add(O);
        d = Add(P);
        e = Add(E);
        f = Add(C);
        g = Add(Q);
        // Marked but not freed, so d is still in the room and a walk has to pass over it by its
        // mark.
        d->MarkDeleted();
        Instance_SetDeactivated(e, true);
        // Only the queue knows of this change until the phase ends: g still sits in Q's lists, yet
        // a walk over P has to find it.
        g->ChangeObject(P->m_index);
    }

    // Runs the compiled form of a with-statement from (self, other) and
    // records each visit; self and other must be back afterwards.
    std::vector<Visit> Walk(int32_t target, Instance* self, Instance* other, int32_t* count) {
        // Begin and Next write through these copies, so the originals stay available for the
        // comparison after End.
        Instance* s = self;
        Instance* o = other;
        std::vector<Visit> visits;
        WithIterator it;
        *count = WithIterator_Begin(&it, &s, &o, target);
        // Begin has already put the first instance in self, so the body runs before Next is asked.
        // A count of 0 (nothing matched) or -1 (noone, global, local) must skip the body.
        if (*count > 0) {
            do {
                visits.push_back({s != nullptr ? s->id : 0, o != nullptr ? o->id : 0});
            } while (WithIterator_Next(&it, &s));
        }
        // End is called after a skipped body too, and the checks below hold in both cases.
        WithIterator_End(&it, &s, &o);
        EXPECT_EQ(s, self);
        EXPECT_EQ(o, other);
        EXPECT_EQ(it.list, nullptr);
        return visits;
    }

    GameObject *P, *C, *O, *E, *Q;
    Instance *a, *b, *c, *d, *e, *f, *g;
};

TEST_F(WithOrderTest, VisitingOrderByTarget) {
    struct Case {
        std::string name;
        int32_t target;
        int32_t count;
        std::vector<Instance*> visited; // in visiting order; other is c throughout
    };
    // Targets below zero are special values, small ones are object indices and large ones are
    // instance ids. For P the queued g comes first, then its family from the back: f, b, a, while
    // d is passed over as deleted. Q still yields g, because the change has not been applied to
    // the lists.
    const std::vector<Case> cases = {
        {"self", WITH_SELF, 1, {c}},
        {"self (alternative)", WITH_SELF_ALT, 1, {c}},
        {"all, last first, deleted and deactivated skipped", WITH_ALL, 5, {g, f, c, b, a}},
        {"object with descendants, queued change first", P->m_index, 4, {g, f, b, a}},
        {"child object", C->m_index, 2, {f, b}},
        {"unrelated object", O->m_index, 1, {c}},
        {"object whose instances are all deactivated", E->m_index, 0, {}},
        {"queued instance still in its old object", Q->m_index, 1, {g}},
        {"instance id", a->id, 1, {a}},
        {"deleted instance id", d->id, 0, {}},
        {"deactivated instance id", e->id, 0, {}},
        {"unknown instance id", 999999, 0, {}},
        {"unknown object", 77, 0, {}},
        {"noone", WITH_NOONE, -1, {}},
        {"global", WITH_GLOBAL, -1, {}},
        {"local", WITH_LOCAL, -1, {}},
        {"below local", -8, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int32_t count = 0;
        // The walk starts from self c and other f. Inside the body the starting self becomes
        // other, which is why c is expected there and f does not appear as other.
        std::vector<Visit> visits = Walk(k.target, c, f, &count);
        EXPECT_EQ(count, k.count);
        ASSERT_EQ(visits.size(), k.visited.size());
        for (size_t i = 0; i < visits.size(); ++i) {
            EXPECT_EQ(visits[i].self, k.visited[i]->id) << "visit " << i;
            EXPECT_EQ(visits[i].other, c->id) << "visit " << i;
        }
    }
}

// The target is the starting other, so f becomes self and c, the starting self, becomes other: the
// pair is swapped.
TEST_F(WithOrderTest, OtherExchangesSelfAndOther) {
    int32_t count = 0;
    std::vector<Visit> visits = Walk(WITH_OTHER, c, f, &count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].self, f->id);
    EXPECT_EQ(visits[0].other, c->id);
}

// Before the phase ends e is skipped by its flag, afterwards by being in another list. The count
// of 5 for a walk over all must be the same either way, and Q has nothing left once g has moved.
TEST_F(WithOrderTest, DeactivatedListIsNotWalked) {
    Instance_AfterEventPhase(&room); // e moves to the deactivated list, g joins P
    int32_t count = 0;
    std::vector<Visit> all = Walk(WITH_ALL, c, f, &count);
    EXPECT_EQ(count, 5);
    std::vector<Visit> family = Walk(P->m_index, c, f, &count);
    ASSERT_EQ(family.size(), 4u);
    // g is now an ordinary member of P's family, at its end.
    EXPECT_EQ(family[0].self, g->id);
    EXPECT_EQ(Walk(Q->m_index, c, f, &count).size(), 0u);
}

// Freeing g must also drop its queued change. A walk over P or Q that still consulted the old
// entry would visit freed memory; what remains of P's family is f, b and a.
TEST_F(WithOrderTest, FreedInstanceWithAQueuedChangeIsNotWalked) {
    Room_DeleteInstance(&room, g);
    int32_t count = 0;
    EXPECT_EQ(Walk(Q->m_index, c, f, &count).size(), 0u);
    EXPECT_EQ(count, 0);
    std::vector<Visit> family = Walk(P->m_index, c, f, &count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(family.size(), 3u);
    EXPECT_EQ(family[0].self, f->id);
}

// The outer walk visits f and then b with other set to a. Each inner walk over O sees c as self
// and the outer self as other, and its End must give back the outer pair before the outer Next
// moves on.
TEST_F(WithOrderTest, NestedWalksRestoreTheOuterPair) {
    Instance* self = a;
    Instance* other = b;
    WithIterator outer;
    std::vector<std::string> trail;
    ASSERT_GT(WithIterator_Begin(&outer, &self, &other, C->m_index), 0);
    do {
        Instance* outerSelf = self;
        Instance* outerOther = other;
        WithIterator inner;
        if (WithIterator_Begin(&inner, &self, &other, O->m_index) > 0) {
            do {
                EXPECT_EQ(self, c);
                EXPECT_EQ(other, outerSelf);
            } while (WithIterator_Next(&inner, &self));
        }
        WithIterator_End(&inner, &self, &other);
        EXPECT_EQ(self, outerSelf);
        EXPECT_EQ(other, outerOther);
        trail.push_back(std::to_string(self->id));
    } while (WithIterator_Next(&outer, &self));
    WithIterator_End(&outer, &self, &other);
    EXPECT_EQ(trail, (std::vector<std::string>{std::to_string(f->id), std::to_string(b->id)}));
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, b);
}

// The block count is taken before Begin, so an allocation that End did not release would show as a
// difference.
TEST_F(NativeRoomTest, EmptyRoomSkipsTheBodyAndLeavesNoBlock) {
    int64_t blocks = MemoryManager::BlockCount();
    Instance* self = nullptr;
    Instance* other = nullptr;
    WithIterator it;
    EXPECT_EQ(WithIterator_Begin(&it, &self, &other, WITH_ALL), 0);
    EXPECT_FALSE(WithIterator_Next(&it, &self));
    WithIterator_End(&it, &self, &other);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

// Next at the end leaves self on the last instance instead of clearing it; End is what brings back
// the starting null.
TEST_F(NativeRoomTest, NextPastTheEndStaysOver) {
    GameObject* obj = MakeObject();
    Instance* only = Add(obj);
    Instance* self = nullptr;
    Instance* other = nullptr;
    WithIterator it;
    ASSERT_EQ(WithIterator_Begin(&it, &self, &other, obj->m_index), 1);
    EXPECT_EQ(self, only);
    EXPECT_FALSE(WithIterator_Next(&it, &self));
    EXPECT_FALSE(WithIterator_Next(&it, &self));
    EXPECT_EQ(self, only);
    WithIterator_End(&it, &self, &other);
    EXPECT_EQ(self, nullptr);
}

} // namespace
