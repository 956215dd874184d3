// Finding handlers through the parent chain, the current event, nesting and
// pending room changes.
#include "EventTestFixture.h"

#include "code/Code_CompiledTable.h"
#include "code/Code_Exec.h"
#include "variable/Variable_Main.h"

// Dispatch climbs from the instance's own object through its parents until a handler turns up, and
// g_CurrentEvent.object names the object that owns that handler. The instance here is a grandchild
// with no handlers, so the normal step reports parent and the end step reports child, neither
// reporting grandchild. The return value is 1 when a handler ran and 0 when the climb found none.
TEST_F(EventTest, AChildWithoutAHandlerRunsItsParentsAsTheParent) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    GameObject* grandchild = MakeObject(child->m_index);
    std::vector<int32_t> objects;
    On(parent, EVENT_STEP, STEP_NORMAL, [&](Instance*, Instance*) { objects.push_back(g_CurrentEvent.object); });
    On(child, EVENT_STEP, STEP_END, [&](Instance*, Instance*) { objects.push_back(g_CurrentEvent.object); });

    Instance* inst = Add(grandchild);
    EXPECT_EQ(PerformInstanceEvent(inst, inst, EVENT_STEP, STEP_NORMAL), 1);
    EXPECT_EQ(PerformInstanceEvent(inst, inst, EVENT_STEP, STEP_END), 1);
    EXPECT_EQ(PerformInstanceEvent(inst, inst, EVENT_STEP, STEP_BEGIN), 0) << "no handler anywhere";
    EXPECT_EQ(objects, (std::vector<int32_t>{parent->m_index, child->m_index}));

    // -9 matches no object made here, so the later comparison proves that the search wrote the
    // defining object's index. Index 99 belongs to no object and yields null, and a null instance
    // yields 0 instead of a crash.
    int32_t defining = -9;
    EXPECT_NE(FindObjectEvent(grandchild->m_index, EVENT_STEP, STEP_NORMAL, &defining), nullptr);
    EXPECT_EQ(defining, parent->m_index);
    EXPECT_EQ(FindObjectEvent(99, EVENT_STEP, STEP_NORMAL, &defining), nullptr);
    EXPECT_EQ(PerformInstanceEvent(nullptr, nullptr, EVENT_STEP, STEP_NORMAL), 0);
}

TEST_F(EventTest, TheCurrentEventIsSetForTheHandlerAndRestoredAfter) {
    GameObject* obj = MakeObject();
    ErrorPlace inner;
    CurrentEvent during;
    On(obj, EVENT_OTHER, 12, [&](Instance*, Instance*) {
        during = g_CurrentEvent;
        // The error hook is asked from inside the handler because the place it reports is that of
        // the running event. It has to agree with the copy taken in during.
        g_ErrorHooks.getPlace(&inner);
        EXPECT_EQ(g_RunState.eventType, EVENT_OTHER);
        EXPECT_EQ(g_RunState.eventNumber, 12);
        EXPECT_EQ(g_RunState.eventObject, obj->m_index);
    });
    Instance* inst = Add(obj);
    // An outer event is faked by hand with values unlike the inner one, so that putting the old
    // values back can be told apart from clearing them to zero.
    g_CurrentEvent.type = EVENT_STEP;
    g_CurrentEvent.number = 2;
    g_CurrentEvent.object = 77;
    PerformInstanceEvent(inst, inst, EVENT_OTHER, 12);
    EXPECT_EQ(during.type, EVENT_OTHER);
    EXPECT_EQ(during.number, 12);
    EXPECT_EQ(during.object, obj->m_index);
    EXPECT_EQ(during.depth, 1);
    EXPECT_EQ(inner.eventType, EVENT_OTHER);
    EXPECT_EQ(inner.eventNumber, 12);
    EXPECT_EQ(inner.objectIndex, obj->m_index);
    EXPECT_EQ(g_CurrentEvent.type, EVENT_STEP);
    EXPECT_EQ(g_CurrentEvent.number, 2);
    EXPECT_EQ(g_CurrentEvent.object, 77);
    EXPECT_EQ(g_CurrentEvent.depth, 0);
    // The test wrote 77 through g_CurrentEvent, so this holds only if the run state's event fields
    // follow the restored event as well.
    EXPECT_EQ(g_RunState.eventObject, 77);
}

// The handler raises its own event again with no end condition, so the dispatcher's limit is what
// ends the recursion. Calls up to EVENT_NESTING_LIMIT run the handler, and the next one is refused
// before it can add to runs. Depth must be back at 0 once the nested calls have unwound, and the
// abort flag stays set.
TEST_F(EventTest, TheThirtyThirdNestedEventIsAFatalError) {
    GameObject* obj = MakeObject();
    int32_t runs = 0;
    On(obj, EVENT_OTHER, 10, [&](Instance* self, Instance* other) {
        ++runs;
        PerformInstanceEvent(self, other, EVENT_OTHER, 10);
    });
    Instance* inst = Add(obj);
    PerformInstanceEvent(inst, inst, EVENT_OTHER, 10);
    EXPECT_EQ(runs, EVENT_NESTING_LIMIT);
    EXPECT_EQ(g_CurrentEvent.depth, 0);
    std::string text = Errors();
    EXPECT_NE(text.find("FATAL ERROR in"), std::string::npos) << text;
    EXPECT_NE(text.find(EVENT_RECURSION_MESSAGE), std::string::npos) << text;
    EXPECT_NE(text.find("User Defined 0"), std::string::npos) << "the report names the event: " << text;
    EXPECT_EQ(g_ErrorAbort, 1);
}

TEST_F(EventTest, APendingRoomChangeStopsEverythingButPersistentCreates) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_CREATE, 0, Log("create"));
    On(obj, EVENT_STEP, STEP_NORMAL, Log("step"));
    Instance* plain = Add(obj);
    Instance* kept = Add(obj);
    kept->persistent = 1;

    // A lambda without captures can name this variable only because it is static. A static is
    // initialised once, so the value is assigned again on the next line.
    static int32_t request = -1;
    request = 3;
    Event_SetRoomRequestSource([] { return request; });
    // With request at 3, the create event runs for the persistent instance and is held back for
    // the plain one. Being persistent does not help the step event. The two walks that follow add
    // nothing, which leaves a single create entry in the log.
    EXPECT_EQ(PerformInstanceEvent(plain, plain, EVENT_CREATE, 0), 0);
    EXPECT_EQ(PerformInstanceEvent(kept, kept, EVENT_CREATE, 0), 1);
    EXPECT_EQ(PerformInstanceEvent(kept, kept, EVENT_STEP, STEP_NORMAL), 0);
    PerformEventAll(EVENT_STEP, STEP_NORMAL);
    Run_StepEvents(STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"create:" + std::to_string(kept->id)}));

    // At -1 nothing is pending, so both instances step again and the log holds two entries.
    request = -1;
    log.clear();
    PerformEventAll(EVENT_STEP, STEP_NORMAL);
    EXPECT_EQ(log.size(), 2u);

    Event_SetRoomRequestSource(nullptr); // the run state's request again
    // A restart request holds events back just as a request for room 3 does.
    g_RunState.roomRequest = ROOM_REQUEST_RESTART;
    log.clear();
    Run_StepEvents(STEP_NORMAL);
    EXPECT_TRUE(log.empty());
}

// The walk goes by depth, lowest first: front at -10 runs before back at 10 although its instance
// was added last. Of the three back instances, the deleted and the deactivated one are passed
// over, leaving b1.
TEST_F(EventTest, PerformEventAllWalksTheActiveListSkippingDeletedAndDeactivated) {
    GameObject* back = MakeObject();
    back->m_depth = 10;
    GameObject* front = MakeObject();
    front->m_depth = -10;
    On(back, EVENT_OTHER, 4, Log("back"));
    On(front, EVENT_OTHER, 4, Log("front"));
    Instance* b1 = Add(back);
    Instance* gone = Add(back);
    Instance* asleep = Add(back);
    Instance* f1 = Add(front);
    gone->MarkDeleted();
    asleep->deactivated = 1;
    PerformEventAll(EVENT_OTHER, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"front:" + std::to_string(f1->id), "back:" + std::to_string(b1->id)}));
}

TEST_F(EventTest, ParentLoopsEndTheSearch) {
    GameObject* a = MakeObject();
    GameObject* b = MakeObject(a->m_index);
    // The loop is closed by hand, since b does not exist yet when a is made: a's parent is b and
    // b's parent is a. The links are then rebuilt from m_parent. No handler exists, so a search
    // cannot stop early on a match and has to notice the loop itself.
    a->m_parent = b->m_index;
    Object_LinkParents();
    EXPECT_EQ(FindObjectEvent(a->m_index, EVENT_STEP, STEP_NORMAL, nullptr), nullptr);
    EXPECT_EQ(FindObjectEvent(a->m_index, EVENT_COLLISION, b->m_index, nullptr), nullptr);
    // There is nothing to compare here; the check is that the build returns at all.
    ObjectLists_Build();
}

// A collision search climbs the other object's parents too: cc leads to c, then to p, which a has
// a handler against. The defining object is still a, the owner of the handler, not p.
TEST_F(EventTest, ACollisionHandlerAgainstAParentServesItsChildren) {
    GameObject* a = MakeObject();
    GameObject* p = MakeObject();
    GameObject* c = MakeObject(p->m_index);
    GameObject* cc = MakeObject(c->m_index);
    GameObject* unrelated = MakeObject();
    On(a, EVENT_COLLISION, p->m_index, Log("hit"));
    int32_t defining = -1;
    EXPECT_NE(FindObjectEvent(a->m_index, EVENT_COLLISION, cc->m_index, &defining), nullptr);
    EXPECT_EQ(defining, a->m_index);
    EXPECT_EQ(FindObjectEvent(a->m_index, EVENT_COLLISION, unrelated->m_index, nullptr), nullptr);

    int32_t count = 0;
    const ObjectCollisionPair* pairs = ObjectLists_Pairs(&count);
    // One handler expands to three pairs, a with p, with c and with cc, in index order. The
    // unrelated object adds none.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(pairs[0].a, a->m_index);
    EXPECT_EQ(pairs[0].b, p->m_index);
    EXPECT_EQ(pairs[1].b, c->m_index);
    EXPECT_EQ(pairs[2].b, cc->m_index);
}

TEST_F(EventTest, ListsHoldObjectsThatInheritTheEventInIndexOrder) {
    GameObject* parent = MakeObject();
    GameObject* other = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    On(parent, EVENT_ALARM, 3, Log("a"));
    On(other, EVENT_ALARM, 3, Log("a"));
    On(child, EVENT_KEYPRESS, 200, Log("k"));
    const ObjectEventObjects* alarms = ObjectLists_Get(EVENT_ALARM, 3);
    ASSERT_NE(alarms, nullptr);
    // The child is listed though it has no alarm of its own, and it comes last because the order
    // is by index, not by family. Inheritance runs downwards only, so the key press list below
    // holds the child without its parent.
    EXPECT_EQ(std::vector<int32_t>(alarms->objects, alarms->objects + alarms->count),
              (std::vector<int32_t>{parent->m_index, other->m_index, child->m_index}));
    ASSERT_NE(ObjectLists_Get(EVENT_KEYPRESS, 200), nullptr);
    EXPECT_EQ(ObjectLists_Get(EVENT_KEYPRESS, 200)->count, 1);
    // A lookup with nothing to offer gives null, not an empty list, so callers must test the
    // pointer before reading count.
    EXPECT_EQ(ObjectLists_Get(EVENT_ALARM, 13), nullptr);
    EXPECT_EQ(ObjectLists_Get(EVENT_COLLISION, 0), nullptr);
    EXPECT_EQ(ObjectLists_Get(EVENT_STEP, 17), nullptr);
}

// The lists and pairs built at once match the search of every object,
// sub-type and pair one by one, over random parent links (loops and deleted
// objects among them) and handlers.
TEST_F(EventTest, BuiltListsMatchTheSearchOfEveryObjectAndPair) {
    uint32_t seed = 57;
    // A fixed seed makes every run build the same objects. For the first call, 57 * 214013 +
    // 2531011 = 14729752, shifted right by 16 gives 224, and 224 % 40 = 24, so round 0 makes 26
    // objects.
    auto next = [&](uint32_t n) { return ((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) % n; };
    for (int32_t round = 0; round < 20; ++round) {
        Object_End();
        Object_Init();
        const int32_t count = 2 + int32_t(next(40));
        for (int32_t i = 0; i < count; ++i) MakeObject();
        // Parents are drawn after all objects exist, so a link may point to a higher index, to the
        // object itself or round in a loop.
        for (int32_t i = 0; i < count; ++i) {
            GameObject* obj = Object_GetByIndex(i);
            if (next(3) != 0) obj->m_parent = int32_t(next(uint32_t(count)));
            for (int32_t e = int32_t(next(6)); e > 0; --e) {
                int32_t type = next(2) != 0 ? EVENT_COLLISION : int32_t(next(OBJECT_EVENT_TYPE_COUNT));
                // Collision sub-types reach count + 1, two past the last index, so some handlers
                // name objects that were never made.
                int32_t sub = int32_t(next(type == EVENT_COLLISION ? uint32_t(count) + 2 : 20));
                CEvent* event = obj->MakeEvent(type, sub);
                delete event->m_code; // a repeated sub-type replaces its handler
                event->m_code = next(4) != 0 ? new CCode("h", false) : nullptr;
            }
        }
        // Deleting after the links and handlers are set leaves some of them pointing at a missing
        // object. Links and lists come after that, so both are built from the final state.
        if (next(2) != 0) Object_Delete(int32_t(next(uint32_t(count))));
        Object_LinkParents();
        ObjectLists_Build();

        for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
            for (int32_t sub = 0; sub < OBJECT_LIST_SUBTYPES; ++sub) {
                const ObjectEventObjects* list = ObjectLists_Get(type, sub);
                if (list == nullptr) continue;
                std::vector<std::pair<int32_t, int32_t>> built, searched;
                for (int32_t i = 0; i < list->count; ++i) {
                    built.emplace_back(list->objects[i], list->handlers[i].defining);
                    EXPECT_EQ(list->handlers[i].event, FindObjectEvent(list->objects[i], type, sub, nullptr));
                }
                // Objects are searched in ascending order, so comparing the vectors checks the
                // list's order as well as its contents.
                for (int32_t i = 0; i < count; ++i) {
                    int32_t defining = -1;
                    if (FindObjectEvent(i, type, sub, &defining) != nullptr) searched.emplace_back(i, defining);
                }
                EXPECT_EQ(built, searched) << "round " << round << " type " << type << " sub " << sub;
            }
        }
        std::vector<std::pair<int32_t, int32_t>> pairs, searched;
        int32_t n = 0;
        const ObjectCollisionPair* p = ObjectLists_Pairs(&n);
        for (int32_t k = 0; k < n; ++k) pairs.emplace_back(p[k].a, p[k].b);
        auto meets = [](int32_t a, int32_t b) {
            const GameObject* obj = Object_GetByIndex(a);
            return obj != nullptr && obj->HasEventInherited(EVENT_COLLISION, b) != nullptr;
        };
        // Each meeting pair is wanted once, lower index first. If 2 handles 5, the pair is
        // recorded at i = 2 and skipped at i = 5. If only 5 handles 2, it is recorded as (2, 5)
        // when i reaches 5, and the built pairs must keep that same order.
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = 0; j < count; ++j)
                if (meets(i, j) && !(j < i && meets(j, i))) searched.emplace_back(std::min(i, j), std::max(i, j));
        EXPECT_EQ(pairs, searched) << "round " << round;
    }
}

namespace {
struct RowSeen {
    int32_t id;
    uint8_t relative, pending;
    int32_t type, number, object, depth;
    bool operator==(const RowSeen&) const = default;
};
// Kept outside the test because RecordingRow is a plain function placed in a table and cannot
// capture anything.
std::vector<RowSeen> s_rowsSeen;
// Leaves the flags it was given changed; the second asks for a room change.
void RecordingRow(Instance* self, Instance*) {
    s_rowsSeen.push_back({self->id, Argument_Relative, g_CompileErrorPending, g_RunState.eventType,
                          g_RunState.eventNumber, g_RunState.eventObject, g_RunState.eventDepth});
    // Both values differ from the zeros the test expects, so a flag not cleared between instances
    // would show up in the next record.
    Argument_Relative = 2;
    g_CompileErrorPending = 1;
    if (s_rowsSeen.size() == 2) g_RunState.roomRequest = 5;
}
} // namespace

// A phase's walk over compiled rows runs each instance's row as the checked
// executor would: the relative flag and the pending error cleared for each
// and the flag put back after, the current event set, and nothing after the
// instance that asked for a room change.
TEST_F(EventTest, AWalkOfCompiledRowsRunsEachRowAsTheExecutorWould) {
    static const CompiledCodeEntry rows[] = {{"kls_Object_obj_Step_0", reinterpret_cast<void*>(&RecordingRow)}};
    CompiledCode_SetTable(rows, 1);
    g_CodeExecutor = CodeExecutor{Code_ExecuteChecked, Code_ExecuteForValue};
    GameObject* obj = MakeObject();
    obj->MakeEvent(EVENT_STEP, STEP_NORMAL)->m_code = CCode::CCodeFromIndex(0, false);
    // The handler was attached straight through MakeEvent, so the lists are built here before the
    // phase walks them.
    ObjectLists_Build();
    std::vector<Instance*> all;
    for (int i = 0; i < 4; ++i) all.push_back(Add(obj));
    s_rowsSeen.clear();
    // Three values keep the cases apart: the caller's flag is 1, rows must see 0, and rows leave 2
    // behind. Finding 1 afterwards shows it was put back. Four instances exist but two records are
    // expected, since the second row asks for a room change.
    Argument_Relative = 1;
    Run_StepEvents(STEP_NORMAL);
    const int32_t o = obj->m_index;
    EXPECT_EQ(s_rowsSeen, (std::vector<RowSeen>{{all[0]->id, 0, 0, EVENT_STEP, STEP_NORMAL, o, 1},
                                                {all[1]->id, 0, 0, EVENT_STEP, STEP_NORMAL, o, 1}}));
    EXPECT_EQ(Argument_Relative, 1);
    EXPECT_EQ(g_CurrentEvent.depth, 0);
    EXPECT_EQ(g_RunState.eventDepth, 0);
    // The rows left the pending error set, so the globals are reset by hand and the table is
    // detached for the tests that follow.
    Argument_Relative = 0;
    g_CompileErrorPending = 0;
    CompiledCode_SetTable(nullptr, 0);
}
