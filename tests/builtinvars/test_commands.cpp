/*
 * Calls the instance commands directly, without the script function table, and checks their effect
 * on instances, counts and the recorded events. Creating and destroying run events 0 and 1;
 * changing an object runs both. Removal happens in two steps: marking an instance deleted hides it
 * from counts and searches immediately, while the lists per object are only settled by
 * Instance_AfterEventPhase.
 */
#include "BuiltInTestFixture.h"

using namespace bvtest;

TEST_F(BuiltInTest, CreateAndDestroyRunTheirEventsOnce) {
    GameObject* obj = MakeObject();
    EXPECT_EQ(Command_InstanceCreate(7, 0, 0), nullptr);
    EXPECT_NE(errors.text.find("Creating instance for non-existing object: 7"), std::string::npos);
    EXPECT_EQ(g_ErrorAbort, 0) << "not fatal";

    Instance* inst = Command_InstanceCreate(obj->m_index, 4, 5);
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->created);
    EXPECT_EQ(inst->x, 4.0f);
    Command_InstanceDestroy(inst);
    Command_InstanceDestroy(inst);
    // Event 0 is the creation and 1 the destruction; the second destroy call adds nothing.
    EXPECT_EQ(events, (std::vector<EventCall>{{inst->id, 0, 0}, {inst->id, 1, 0}}));
    EXPECT_TRUE(inst->marked_deleted);
    EXPECT_EQ(Command_InstanceNumber(-3), 0);
}

TEST_F(BuiltInTest, ChangingObjectCountsTheNewObjectAtOnce) {
    GameObject* a = MakeObject();
    GameObject* b = MakeObject();
    Instance* inst = Add(a);
    Command_InstanceChange(inst, a->m_index, true);
    EXPECT_TRUE(events.empty()) << "own object: nothing";
    Command_InstanceChange(inst, 9, true);
    EXPECT_NE(errors.text.find("Asking to change into non-existing object: 9"), std::string::npos);

    Command_InstanceChange(inst, b->m_index, true);
    // The destroy event comes first, then the create event, both under the same instance id.
    EXPECT_EQ(events, (std::vector<EventCall>{{inst->id, 1, 0}, {inst->id, 0, 0}}));
    EXPECT_EQ(Command_InstanceNumber(b->m_index), 1);
    // Between the change and the phase end the one instance is counted under both objects.
    EXPECT_EQ(Command_InstanceNumber(a->m_index), 1) << "until the phase ends";
    Instance_AfterEventPhase(room);
    EXPECT_EQ(Command_InstanceNumber(a->m_index), 0);
    EXPECT_EQ(Command_InstanceNumber(b->m_index), 1);
}

TEST_F(BuiltInTest, CountingAndExistenceByTarget) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    Instance* p = Add(parent);
    Instance* c = Add(child);
    Instance* gone = Add(child);
    gone->MarkDeleted();
    // The parent's count takes in its child's instance: p and c make 2. The deleted one counts
    // nowhere, not even by its own id. With no caller given, -1 finds nothing, like the unknown -7
    // and 55.
    struct Case {
        int32_t target;
        int32_t count;
    } cases[] = {{-3, 2}, {parent->m_index, 2}, {child->m_index, 1}, {c->id, 1}, {gone->id, 0}, {-1, 0}, {-7, 0},
                 {55, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(Command_InstanceNumber(k.target), k.count) << k.target;
        EXPECT_EQ(Instance_Exists(nullptr, nullptr, k.target), k.count > 0) << k.target;
    }
    // Target -1 needs a self and -2 needs an other; each is absent when its pointer is null.
    EXPECT_TRUE(Instance_Exists(p, nullptr, -1));
    EXPECT_FALSE(Instance_Exists(p, nullptr, -2));
    EXPECT_TRUE(Instance_Exists(nullptr, c, -2));
}

TEST_F(BuiltInTest, NearestAndFurthest) {
    GameObject* obj = MakeObject();
    Instance* a = Add(obj, 10, 0);
    Instance* b = Add(obj, -10, 0);
    Instance* far = Add(obj, 20000, 0);
    EXPECT_EQ(Instance_Nearest(0, 0, -3), a) << "first of equals wins";
    // From x = -9, b is 1 away and a is 19.
    EXPECT_EQ(Instance_Nearest(-9, 0, obj->m_index), b);
    EXPECT_EQ(Instance_Furthest(0, 0, -3), far);
    EXPECT_EQ(Instance_Nearest(0, 0, a->id), nullptr) << "an id selects nothing";
    a->MarkDeleted();
    b->MarkDeleted();
    EXPECT_EQ(Instance_Nearest(0, 0, -3), nullptr) << "10000 pixels or more is never nearest";
}

TEST_F(BuiltInTest, MovesThroughTheSetters) {
    Instance* inst = Add(MakeObject(), 13, 27);
    // 13 / 10 = 1.3 rounds to 10. A grid size of 0 leaves that axis as it is.
    Command_MoveSnap(inst, 10, 0);
    EXPECT_EQ(inst->x, 10.0f);
    EXPECT_EQ(inst->y, 27.0f);
    Command_MoveSnap(inst, 0, 5); // 27 / 5 = 5.4
    EXPECT_EQ(inst->y, 25.0f);

    // The instance is at (10, 25) after the snaps, so the target is straight above it: direction
    // 90 with a negative vertical speed.
    Command_MoveTowardsPoint(inst, 10, 15, 2);
    EXPECT_EQ(inst->Direction(), 90.0f);
    EXPECT_EQ(inst->Speed(), 2.0f);
    EXPECT_EQ(inst->hspeed, 0.0f);
    EXPECT_EQ(inst->vspeed, -2.0f);
    // A target equal to the own position gives direction 0, so the speed goes to the right.
    Command_MoveTowardsPoint(inst, inst->x, inst->y, 3);
    EXPECT_EQ(inst->Direction(), 0.0f);
    EXPECT_EQ(inst->hspeed, 3.0f);
}
