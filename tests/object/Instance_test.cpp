/*
 * Tests how instances live in a room: how they get ids, settings and variables, which lists they
 * stand in, and how they are copied, parked and freed. Changes of depth, object and activation are
 * queued and reach the lists in Instance_AfterEventPhase, so many tests check the state both
 * before and after that call. Removal takes two routes, marking followed by Room_RemoveDeleted or
 * a direct Room_DeleteInstance, and both must leave the id table, object lists and queues without
 * a trace. The counter, slot count and queues are global, so some tests restore them by hand.
 */
#include <cmath>
#include <vector>

#include "ObjectTestFixture.h"
#include "code/Code_Main.h"
#include "variable/Variable_Instances.h"
#include "variable/Variable_List.h"

TEST_F(ObjectTest, IdsFollowTheContainersLastId) {
    // The counter holds the last id given, so the next instance gets 100008 and the counter ends
    // on the newest id.
    Instance_SetIdCounter(100007);
    GameObject* obj = MakeObject();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    EXPECT_EQ(a->id, 100008);
    EXPECT_EQ(b->id, 100009);
    EXPECT_EQ(Instance_IdCounter(), 100009);
    EXPECT_EQ(Instance_FindById(100008), a);
    EXPECT_EQ(Instance_FindById(100010), nullptr);
}

TEST_F(ObjectTest, TheIdTableGrowsWithTheRoomAndKeepsTheFirstOfEqualIds) {
    GameObject* obj = MakeObject();
    std::vector<Instance*> all;
    for (int32_t i = 0; i < 5000; ++i) all.push_back(Add(obj));
    // A copy under the first one's id, entered later: the first is found.
    auto* copy = new Instance(0, 0, all[0]->id, obj->m_index, false);
    // The copy is not in the room, so the test enters it in the table, takes it out and frees it
    // itself.
    Instance_AddToIdTable(copy);
    // 5001 entries in 2048 buckets are about 2.4 to a chain.
    EXPECT_GE(g_InstanceIds->BucketCount(), 2048) << "no chain longer than a few entries";
    EXPECT_EQ(g_InstanceIds->Count(), 5001);
    for (Instance* inst : all) ASSERT_EQ(Instance_FindById(inst->id), inst);
    // Removal goes by the instance, not just by its id: with the first one gone, the same id finds
    // the copy.
    Instance_RemoveFromIdTable(all[0]);
    EXPECT_EQ(Instance_FindById(all[0]->id), copy);
    Instance_RemoveFromIdTable(copy);
    delete copy;
    // This one still belongs to the room, so its entry goes back before the fixture cleans up.
    Instance_AddToIdTable(all[0]);
}

TEST_F(ObjectTest, NewInstancesTakeTheObjectsSettings) {
    // Four frames, which the image number and the image_index checks below depend on.
    FakeSprites::Table()[3] = {4, 0, 0, 15, 15, 8, 8, true};
    GameObject* obj = MakeObject(-1, 7);
    obj->m_sprite = 3;
    obj->m_mask = -1;
    // The visible flag is left out on purpose, so the instance must come out invisible.
    obj->m_flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT;
    Instance* inst = Add(obj, 10, 20);
    EXPECT_EQ(inst->cold->object, obj);
    EXPECT_EQ(inst->sprite_index, 3);
    EXPECT_EQ(inst->depth, 7.0f);
    EXPECT_TRUE(inst->solid);
    EXPECT_FALSE(inst->visible);
    EXPECT_TRUE(inst->persistent);
    EXPECT_EQ(inst->cold->xstart, 10.0f);
    EXPECT_EQ(inst->yprevious, 20.0f);
    // Alarms run from 0 to 11. An index of 12 reads as -1, the same as an alarm that is not set.
    EXPECT_EQ(inst->GetAlarm(11), -1);
    EXPECT_EQ(inst->GetAlarm(12), -1);
    inst->SetAlarm(12, 5); // ignored
    inst->SetAlarm(0, 5);
    EXPECT_EQ(inst->GetAlarm(0), 5);
    EXPECT_EQ(inst->GetImageNumber(), 4);
    EXPECT_NE(inst->cold->variables, nullptr);
    EXPECT_EQ(inst->slots, nullptr);

    inst->image_index = 3.5f;
    // 3.5 is within the sprite's 4 frames, so setting the sprite again keeps the animation
    // position.
    inst->SetSprite(3);
    EXPECT_EQ(inst->image_index, 3.5f);
    inst->SetSprite(99); // no such sprite: no frames
    EXPECT_EQ(inst->image_index, 0.0f);

    Instance orphan(0, 0, 1, -1, true);
    EXPECT_EQ(orphan.object_index, 0) << "-1 is stored as 0";
    EXPECT_EQ(orphan.cold->object, nullptr);
}

// With a slot count set, instances carry a fixed array in place of the variable list. A count of 4
// allows indices 0 to 3, and anything outside gives null.
TEST_F(ObjectTest, SlotVariablesReplaceTheVariableList) {
    Instance_SetSlotCount(4);
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj);
    EXPECT_EQ(inst->cold->variables, nullptr);
    ASSERT_NE(inst->slots, nullptr);
    EXPECT_EQ(inst->Slot(3)->real, 0.0);
    EXPECT_EQ(inst->Slot(4), nullptr);
    EXPECT_EQ(inst->Slot(-1), nullptr);
    IVariableInstances* walk = Variable_GetInstances();
    ASSERT_NE(walk, nullptr);
    // The variable code must reach the very same storage, not a copy, since it writes through this
    // pointer.
    EXPECT_EQ(walk->Slot(inst, 2), inst->Slot(2));
    EXPECT_EQ(walk->Variables(inst), nullptr);
    // The instances go while the count still matches the one their arrays were made with; then the
    // global count is put back to 0.
    Room_ClearActiveInstances(&room);
    Instance_SetSlotCount(0);
}

TEST_F(ObjectTest, EqualDepthsKeepTheirOrderAndDepthChangesWaitForThePhase) {
    GameObject* obj = MakeObject(-1, 0);
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    Instance* c = Add(obj);
    // Changing the object's depth affects instances made later. The list runs from low depth to
    // high, so the new one goes in front of the three at 0.
    obj->m_depth = -10;
    Instance* front = Add(obj);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{front->id, a->id, b->id, c->id}));

    a->SetDepth(5);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{front->id, a->id, b->id, c->id})) << "order changes after the phase";
    c->SetDepth(-20);
    b->SetDepth(0); // its current value: nothing queued
    // Two entries, for a and c; setting b to the depth it already has adds none.
    EXPECT_EQ(g_DepthChangeQueue->Count(), 2);
    Instance_AfterEventPhase(&room);
    // The depths are now c -20, front -10, b 0 and a 5.
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{c->id, front->id, b->id, a->id}));
    // sort_depth is the depth the list position is based on; it follows the instance's depth when
    // the queue is applied.
    EXPECT_EQ(c->cold->sort_depth, -20.0f);
    EXPECT_EQ(g_DepthChangeQueue->Count(), 0);
    EXPECT_EQ(room.active.count, 4);
    EXPECT_EQ(room.active.tail, a);

    // Equal depths after the change: the moved one goes behind those already there.
    front->SetDepth(0);
    Instance_AfterEventPhase(&room);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{c->id, b->id, front->id, a->id}));
}

// A change takes effect on the instance at once (object, sprite), but the object lists and the
// room order follow when the phase ends. In between, previous_object names the object whose lists
// still hold the instance.
TEST_F(ObjectTest, ObjectChangesApplyAfterThePhase) {
    GameObject* from = MakeObject(-1, 0);
    GameObject* parent = MakeObject(-1, 0);
    GameObject* to = MakeObject(parent->m_index, -3);
    to->m_sprite = 9;
    Instance* a = Add(from);
    Instance* b = Add(from);
    a->ChangeObject(to->m_index);
    // Asking twice must not queue the instance twice or overwrite previous_object with the new
    // object.
    a->ChangeObject(to->m_index);
    EXPECT_EQ(a->cold->object, to);
    EXPECT_EQ(a->sprite_index, 9);
    EXPECT_EQ(a->cold->previous_object, from);
    EXPECT_EQ(g_ObjectChangeQueue->Count(), 1);
    EXPECT_TRUE(from->m_instances.Find(a) != nullptr) << "the lists follow after the phase";

    std::vector<Instance*> queued;
    auto collect = [&](Instance* i) {
        queued.push_back(i);
        return true;
    };
    // This is how code outside the object module reaches instances whose lists are not up to date
    // yet.
    Variable_GetInstances()->VisitObjectChanges(collect);
    EXPECT_EQ(queued, std::vector<Instance*>{a});

    Instance_AfterEventPhase(&room);
    EXPECT_FALSE(from->m_instances.Find(a) != nullptr);
    EXPECT_TRUE(to->m_instances.Find(a) != nullptr);
    // Joining an object also means joining the family list of its parent.
    EXPECT_TRUE(parent->m_familyInstances.Find(a) != nullptr);
    EXPECT_EQ(a->cold->previous_object, nullptr);
    // At its old depth of 0 a re-inserted instance would stand behind b; the new object's depth of
    // -3 puts it in front.
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{a->id, b->id})) << "re-inserted at its new depth";
    EXPECT_EQ(g_ObjectChangeQueue->Count(), 0);
}

// Deactivating sets a flag first and moves the instance when the phase ends. From then on walks
// over the object or the active list miss it, while a lookup by id still finds it.
TEST_F(ObjectTest, DeactivatedInstancesLeaveTheObjectListsButKeepTheirIds) {
    GameObject* obj = MakeObject(-1, 0);
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    Instance* c = Add(obj);
    Instance_SetDeactivated(b, true);
    EXPECT_EQ(room.active.count, 3) << "stays in the active list until the phase ends";
    // Already not live although still listed, so code that runs in the same phase has to check the
    // flag.
    EXPECT_FALSE(Variable_IsLive(b));

    Instance_AfterEventPhase(&room);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{a->id, c->id}));
    EXPECT_EQ(room.deactivated.head, b);
    EXPECT_EQ(Ids(obj->m_instances), (std::vector<int32_t>{a->id, c->id}));
    EXPECT_EQ(Instance_FindById(b->id), b) << "found by id all the same";

    std::vector<int32_t> visited;
    auto collect = [&](Instance* i) {
        visited.push_back(i->id);
        return true;
    };
    // The result tells whether the object exists, not whether something was visited: 999 is
    // unknown and gives false.
    EXPECT_TRUE(Variable_GetInstances()->VisitObject(obj->m_index, collect));
    EXPECT_EQ(visited, (std::vector<int32_t>{a->id, c->id}));
    EXPECT_FALSE(Variable_GetInstances()->VisitObject(999, collect));

    // Changing its object or depth while parked does not pull it back in.
    b->ChangeObject(obj->m_index);
    // The depth is kept while parked and decides the place on return: at -50, b comes back in
    // front of a and c.
    b->SetDepth(-50);
    Instance_AfterEventPhase(&room);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{a->id, c->id}));
    EXPECT_FALSE(obj->m_instances.Find(b) != nullptr);

    Instance_SetDeactivated(b, false);
    Instance_AfterEventPhase(&room);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{b->id, a->id, c->id}));
    EXPECT_EQ(room.deactivated.count, 0);
    // Reactivation also puts the instance back in its object's lists.
    EXPECT_EQ(obj->m_instances.count, 3);
}

// The two requests must cancel out. If a were taken out and put in again at the same depth, it
// would end up behind b.
TEST_F(ObjectTest, DeactivatingAndReactivatingInOnePhaseChangesNothing) {
    GameObject* obj = MakeObject();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    Instance_SetDeactivated(a, true);
    Instance_SetDeactivated(a, false);
    Instance_AfterEventPhase(&room);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{a->id, b->id}));
    EXPECT_EQ(Ids(obj->m_instances), (std::vector<int32_t>{a->id, b->id}));
}

TEST_F(ObjectTest, DeletedInstancesAreRemovedAndLeaveNoQueueEntries) {
    GameObject* obj = MakeObject();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    // Kept aside because b is freed before the lookup that needs its id.
    int32_t bId = b->id;
    b->MarkDeleted();
    // Three queues now hold a pointer to an instance that is about to be freed, and the removal
    // has to clear each of them.
    b->SetDepth(3);
    b->ChangeObject(obj->m_index);
    Instance_SetDeactivated(b, true);
    Room_RemoveDeleted(&room);
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{a->id});
    EXPECT_EQ(Instance_FindById(bId), nullptr);
    EXPECT_EQ(g_DepthChangeQueue->Count(), 0);
    EXPECT_EQ(g_ObjectChangeQueue->Count(), 0);
    EXPECT_EQ(g_ActivationQueue->Count(), 0);
    EXPECT_EQ(Ids(obj->m_instances), std::vector<int32_t>{a->id});
    // Runs the queues once more; an entry left behind would make this touch freed memory.
    Instance_AfterEventPhase(&room);
}

// The removal walk runs only while an instance is marked: the count follows
// every mark, unmark, copy and free, however the record goes.
TEST_F(ObjectTest, TheMarkedCountFollowsEveryMarkAndFree) {
    GameObject* obj = MakeObject();
    // The count covers all instances of the program, so the test measures from the value it finds.
    const int32_t before = Instance_MarkedDeletedCount();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    Instance* c = Add(obj);
    a->MarkDeleted();
    a->MarkDeleted(); // twice is once
    EXPECT_EQ(Instance_MarkedDeletedCount(), before + 1);
    // The mark is copied along with the other fields, so the copy has to be counted as well.
    b->CopyFrom(*a, false);
    EXPECT_EQ(Instance_MarkedDeletedCount(), before + 2);
    b->SetMarkedDeleted(false);
    EXPECT_EQ(Instance_MarkedDeletedCount(), before + 1);
    c->MarkDeleted();
    // c was counted when marked, so freeing it directly must lower the count again, from two above
    // the start to one.
    Room_DeleteInstance(&room, c); // freed without the walk
    EXPECT_EQ(Instance_MarkedDeletedCount(), before + 1);
    Room_RemoveDeleted(&room);
    EXPECT_EQ(Instance_MarkedDeletedCount(), before);
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{b->id});
}

// An instance whose object change still waits for the phase's end sits in
// its old object's lists; freeing it must take it out of them too.
TEST_F(ObjectTest, FreeingAnInstanceWithAQueuedObjectChangeLeavesNoTrace) {
    GameObject* parent = MakeObject();
    GameObject* from = MakeObject(parent->m_index);
    GameObject* to = MakeObject();
    GameObject* third = MakeObject();
    // One instance for each situation: untouched, changed once, changed twice, changed to its own
    // object, and changed while deactivated.
    Instance* keep = Add(from);
    Instance* once = Add(from);
    Instance* twice = Add(from);
    Instance* same = Add(from);
    Instance* parked = Add(from);
    Instance_SetDeactivated(parked, true);
    // Parks one instance before the changes are queued, so it has already left its object's lists
    // when its own change comes.
    Instance_AfterEventPhase(&room);
    once->ChangeObject(to->m_index);
    twice->ChangeObject(to->m_index);
    twice->ChangeObject(third->m_index);
    same->ChangeObject(from->m_index);
    parked->ChangeObject(to->m_index);
    once->SetDepth(-7);
    // Four of the five: the queued changes have not moved anything yet, and parked is already out.
    ASSERT_EQ(from->m_instances.count, 4);

    once->MarkDeleted();
    twice->MarkDeleted();
    Room_RemoveDeleted(&room);
    // The first two went by way of the removal walk, these two are freed directly; both routes
    // must find the old lists.
    Room_DeleteInstance(&room, same);
    Room_DeleteInstance(&room, parked);

    // Compared by address: a freed record left behind must not be read.
    auto members = [](const ObjectInstanceList& list) {
        std::vector<const Instance*> out;
        for (ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) out.push_back(n->value);
        return out;
    };
    for (const ObjectInstanceList* list : {&from->m_instances, &from->m_familyInstances, &parent->m_familyInstances})
        EXPECT_EQ(members(*list), std::vector<const Instance*>{keep});
    // The targets were never joined, because the phase that would have done it did not run before
    // the instances were freed.
    for (const GameObject* obj : {to, third}) {
        EXPECT_EQ(obj->m_instances.count, 0);
        EXPECT_EQ(obj->m_familyInstances.count, 0);
    }
    EXPECT_EQ(g_ObjectChangeQueue->Count(), 0);
    EXPECT_EQ(g_DepthChangeQueue->Count(), 0);
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{keep->id});
    Instance_AfterEventPhase(&room);
    EXPECT_EQ(Ids(from->m_instances), std::vector<int32_t>{keep->id});
}

TEST_F(ObjectTest, FreeingManyInstancesOfOneObjectKeepsItsListsRight) {
    GameObject* parent = MakeObject();
    GameObject* obj = MakeObject(parent->m_index);
    constexpr int32_t kCount = 20000;
    std::vector<Instance*> made;
    for (int32_t i = 0; i < kCount; ++i) made.push_back(Add(obj));
    // Every third from the back, one at a time, then the odd ones together.
    std::vector<int32_t> kept;
    // Going from the back exercises removal from the end, the middle and finally the front, as
    // index 0 is also divisible by 3.
    for (int32_t i = kCount - 1; i >= 0; --i)
        if (i % 3 == 0) Room_DeleteInstance(&room, made[size_t(i)]);
    for (int32_t i = 0; i < kCount; ++i) {
        if (i % 3 == 0) continue;
        // Of the indices not divisible by 3 the odd ones are removed, which leaves 2, 4, 8, 10 and
        // so on up to 19996: 6666 instances.
        if (i % 2 == 1) made[size_t(i)]->MarkDeleted();
        else kept.push_back(made[size_t(i)]->id);
    }
    Room_RemoveDeleted(&room);
    for (const ObjectInstanceList* list : {&obj->m_instances, &obj->m_familyInstances, &parent->m_familyInstances}) {
        // The survivors must keep the order they were made in. The end pointers are checked too,
        // since a wrong one would only show at the next insertion or removal.
        EXPECT_EQ(Ids(*list), kept);
        EXPECT_EQ(list->last->value->id, kept.back());
        EXPECT_EQ(list->first->prev, nullptr);
    }
    Room_ClearActiveInstances(&room);
    for (const ObjectInstanceList* list : {&obj->m_instances, &obj->m_familyInstances, &parent->m_familyInstances}) {
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->first, nullptr);
        EXPECT_EQ(list->last, nullptr);
    }
}

// An instance has to leave the lists it actually joined. Looking up the object's present parent
// when freeing would search the wrong family list once the parent has changed.
TEST_F(ObjectTest, AnInstanceLeavesTheListsItWasLinkedIntoWhenTheParentChanged) {
    GameObject* before = MakeObject();
    GameObject* after = MakeObject();
    GameObject* obj = MakeObject(before->m_index);
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    obj->m_parent = after->m_index;
    // Moves the object to another parent while a and b stay in the old parent's family list; only
    // c, made afterwards, joins the new one.
    obj->m_parentObject = after;
    Instance* c = Add(obj);
    // a must disappear from the old parent's list, leaving b there and c untouched in the new
    // parent's.
    Room_DeleteInstance(&room, a);
    EXPECT_EQ(Ids(before->m_familyInstances), std::vector<int32_t>{b->id});
    EXPECT_EQ(Ids(after->m_familyInstances), std::vector<int32_t>{c->id});
    EXPECT_EQ(Ids(obj->m_instances), (std::vector<int32_t>{b->id, c->id}));
    // The old parent goes first: its list lets go of b, which leaves the rest.
    Object_Delete(before->m_index);
    // The old parent no longer exists here, so freeing b must not reach for its list, yet still
    // has to leave obj's own two.
    Room_DeleteInstance(&room, b);
    EXPECT_EQ(Ids(obj->m_instances), std::vector<int32_t>{c->id});
    EXPECT_EQ(Ids(obj->m_familyInstances), std::vector<int32_t>{c->id});
}

// Gives the source a distinct value in each group of fields and then checks the copy: most are
// taken over, the path origin stays 0, the progress flags are cleared and the creation stamp
// remains the copy's own.
TEST_F(ObjectTest, CopyFromTakesWhatItShouldAndLeavesTheRest) {
    GameObject* obj = MakeObject(-1, 4);
    Instance* src = Add(obj, 5, 6);
    src->path_index = 2;
    src->path_position = 0.25f;
    src->cold->path_speed = 3;
    src->cold->path_xorigin = 40;
    src->cold->path_yorigin = 50;
    src->hspeed = 1.5f;
    src->gravity_direction = 90;
    src->cold->image_blend = 0x123456;
    src->SetAlarm(4, 17);
    src->cold->timeline_index = 1;
    src->timeline_running = 1;
    src->outside_room = 1;
    src->created = 1;
    src->destroy_done = 1;
    src->cold->carried = 1;
    src->creation_stamp = 77;
    Value v{};
    v.real = 42;
    src->cold->variables->Set(1, -1, &v);

    Instance* copy = Add(obj, 0, 0);
    // Set beforehand so that the 0 expected later proves the flag is cleared, not merely left
    // alone.
    copy->cold->carried = 1;
    uint64_t stamp = copy->creation_stamp;
    // The copy takes the source's id as well, so two instances now share one id. Passing true
    // links the copy into the object's lists; with false it stays out of them.
    copy->CopyFrom(*src, true);

    EXPECT_EQ(copy->id, src->id);
    EXPECT_EQ(copy->x, 5.0f);
    EXPECT_EQ(copy->path_index, 2);
    EXPECT_EQ(copy->path_position, 0.25f);
    EXPECT_EQ(copy->cold->path_speed, 3.0f);
    EXPECT_EQ(copy->cold->path_xorigin, 0.0f) << "the path origin is not copied";
    EXPECT_EQ(copy->cold->path_yorigin, 0.0f);
    EXPECT_EQ(copy->hspeed, 1.5f);
    EXPECT_EQ(copy->gravity_direction, 90.0f);
    EXPECT_EQ(copy->cold->image_blend, 0x123456u);
    EXPECT_EQ(copy->GetAlarm(4), 17);
    EXPECT_EQ(copy->cold->timeline_index, 1);
    EXPECT_EQ(copy->timeline_running, 1);
    EXPECT_EQ(copy->outside_room, 1);
    EXPECT_EQ(copy->created, 0);
    EXPECT_EQ(copy->destroy_done, 0);
    EXPECT_EQ(copy->cold->carried, 0);
    EXPECT_EQ(copy->creation_stamp, stamp);
    EXPECT_EQ(copy->depth, 4.0f);

    // A deep copy of the variables: changing the source leaves the copy.
    Value out{};
    ASSERT_TRUE(copy->cold->variables->Get(1, -1, &out));
    EXPECT_EQ(out.real, 42.0);
    // A shared variable list would carry this new value over to the copy.
    v.real = 1;
    src->cold->variables->Set(1, -1, &v);
    copy->cold->variables->Get(1, -1, &out);
    EXPECT_EQ(out.real, 42.0);

    EXPECT_EQ(obj->m_instances.count, 2) << "left and joined the object's lists once";
    // Both entries have the same id, so the removal must pick the one that belongs to this
    // instance.
    Instance_RemoveFromIdTable(copy);
    EXPECT_EQ(Instance_FindById(src->id), src) << "the copy's entry went, not its source's";
}

TEST_F(ObjectTest, CopyFromDeepCopiesSlots) {
    Instance_SetSlotCount(2);
    GameObject* obj = MakeObject();
    Instance* src = Add(obj);
    Instance* copy = Add(obj);
    Value_Free(src->Slot(1));
    src->Slot(1)->real = 9;
    copy->CopyFrom(*src, false);
    EXPECT_EQ(copy->Slot(1)->real, 9.0);
    // Add had linked the copy; CopyFrom takes it out of the object's list and, called with false,
    // does not put it back.
    EXPECT_FALSE(obj->m_instances.Find(copy) != nullptr) << "not linked";
    Room_ClearActiveInstances(&room);
    Instance_SetSlotCount(0);
}

TEST_F(ObjectTest, BoundingBoxes) {
    // frames, box left, top, right, bottom, origin x, y, precise
    FakeSprites::Table()[1] = {1, 0, 0, 15, 15, 8, 8, true};
    FakeSprites::Table()[2] = {1, 2, 4, 9, 11, 0, 0, false};
    // The widest box and origin an int32_t can hold: right + 1 or left minus origin would overflow
    // in 32 bits.
    FakeSprites::Table()[3] = {1, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, true};
    GameObject* obj = MakeObject();
    struct Case {
        const char* what;
        int32_t sprite, mask;
        float x, y, xscale, yscale, angle;
        int32_t left, top, right, bottom;
    };
    // Truncation goes toward zero, so -3.2 gives -3 and not -4. With the origin at 8, x 100 gives
    // 92 on the left and 92 + 15 = 107 on the right. Doubling works on the outer edge of the last
    // pixel: (9 + 1) * 2 - 1 = 19. Mirroring turns the left side into 108 and the right into 91,
    // which then have to be swapped.
    const Case cases[] = {
        {"no sprite: a point at the truncated position", -1, -1, 10.7f, -3.2f, 1, 1, 0, 10, -3, 10, -3},
        {"origin in the middle", 1, -1, 100, 50, 1, 1, 0, 92, 42, 107, 57},
        {"the mask wins over the sprite", 1, 2, 0, 0, 1, 1, 0, 2, 4, 9, 11},
        {"doubled", 2, -1, 0, 0, 2, 2, 0, 4, 8, 19, 23},
        {"mirrored: sides put back in order", 1, -1, 100, 50, -1, 1, 0, 91, 42, 108, 57},
        {"a quarter turn", 1, -1, 100, 50, 1, 1, 90, 92, 43, 107, 58},
        {"a huge scale saturates", 1, -1, 0, 0, 1e30f, 1e30f, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {"a box across the whole range", 3, -1, 0, 0, 1, 1, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {"a NaN scale gives 0", 1, -1, 0, 0, NAN, NAN, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Instance* inst = Add(obj, c.x, c.y);
        inst->SetSprite(c.sprite);
        inst->SetMask(c.mask);
        inst->SetXScale(c.xscale);
        inst->SetYScale(c.yscale);
        inst->SetAngle(c.angle);
        // The box is computed on demand: the setters only mark it, and BoundingBox works it out
        // and clears the mark.
        EXPECT_EQ(inst->bbox_dirty, 1) << c.what;
        const int32_t* box = inst->BoundingBox();
        EXPECT_EQ(inst->bbox_dirty, 0) << c.what;
        EXPECT_EQ(box[0], c.left) << c.what;
        EXPECT_EQ(box[1], c.top) << c.what;
        EXPECT_EQ(box[2], c.right) << c.what;
        EXPECT_EQ(box[3], c.bottom) << c.what;
        // Sprites 1 and 3 are precise and sprite 2 is not. In the one case with a mask, the mask
        // is sprite 2, so it overrules the precise sprite 1.
        EXPECT_EQ(inst->cold->precise_mask, c.sprite != 2 && c.sprite >= 0 && c.mask < 0 ? 1 : 0) << c.what;
    }
    Instance* inst = Add(obj, 0, 0);
    inst->BoundingBox();
    inst->SetPosition(0, 0);
    EXPECT_EQ(inst->bbox_dirty, 0) << "the same position marks nothing";
    inst->SetPosition(1, 0);
    EXPECT_EQ(inst->bbox_dirty, 1);
}

TEST_F(ObjectTest, VariableAccessWalksTheRoom) {
    GameObject* obj = MakeObject();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    IVariableInstances* walk = Variable_GetInstances();
    ASSERT_NE(walk, nullptr);
    std::vector<Instance*> seen;
    auto first = [&](Instance* i) {
        seen.push_back(i);
        // Returning false ends the walk, so b is not reached.
        return false;
    };
    walk->VisitActive(first);
    EXPECT_EQ(seen, std::vector<Instance*>{a});
    EXPECT_EQ(walk->FindById(b->id), b);
    EXPECT_EQ(walk->ObjectIndex(b), obj->m_index);
    b->MarkDeleted();
    EXPECT_TRUE(walk->IsDeleted(b));
    EXPECT_FALSE(walk->IsDeactivated(b));
    Instance_SetDeactivated(a, true);
    seen.clear();
    auto all = [&](Instance* i) {
        seen.push_back(i);
        return true;
    };
    // Goes over the instances waiting in the activation queue, so a is seen although it is being
    // deactivated, and b, which has nothing queued, is not.
    walk->VisitActivated(all);
    EXPECT_EQ(seen, std::vector<Instance*>{a});
}

TEST_F(ObjectTest, GlobalsCanGoDownAndUpAgain) {
    GameObject* obj = MakeObject();
    Add(obj);
    // Only forgets the pointers and frees nothing. Shutdown frees the instances, and a room that
    // still listed them would be left pointing at freed memory.
    room = RoomInstances{}; // the id table owns the instances at shutdown
    EngineGlobals_Shutdown();
    EXPECT_EQ(g_InstanceIds, nullptr);
    EXPECT_EQ(Variable_GetInstances(), nullptr);
    EngineGlobals_Init();
    EXPECT_NE(g_InstanceIds, nullptr);
    EXPECT_EQ(g_InstanceIds->Count(), 0);
    EXPECT_EQ(obj->m_instances.count, 0) << "freed instances left their object";
}
