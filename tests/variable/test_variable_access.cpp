// Variable access by id: one instance, targets over a stand-in room, the
// globals with their existence bytes, and the argument values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "buffer/IBuffer.h"
#include "variable/VariableTestSupport.h"

using namespace vartest;

namespace {

// The ids are row numbers in the order of registration, so these constants hold as long as the
// fixture adds "x" first and "fps" second to a freshly reset table.
constexpr int32_t X = 0;     // builtin rows registered by the fixture
constexpr int32_t FPS = 1;   // read-only

// Adds two builtin rows and one user variable to the reset tables. The base class compares
// memory-manager blocks before and after each test, so every string or array a test creates must
// be released by the time TearDown runs.
class VariableAccess : public VariableTest {
protected:
    void SetUp() override {
        VariableTest::SetUp();
        Variable_AddBuiltIn("x", GetX, SetX, true);
        Variable_AddBuiltIn("fps", GetConstant, nullptr, false);
        // Looked up anew for every test, because the reset empties the name table and an id from
        // an earlier test would mean nothing.
        score = Code_Variable_GetId("score");
    }
    int32_t score = -1;
};

double ReadX(FakeInstance* inst) { return inst->x; }

// Looks in the instance's own list rather than through the module under test. -1 marks a variable
// that was never stored, which a module read could not show, since it answers 0 for a missing one.
double UserValue(FakeInstance* inst, int32_t id) {
    CVariableNode* node = inst->variables.Find(id);
    return node != nullptr ? node->value.real : -1;
}

TEST_F(VariableAccess, OneInstance) {
    // A room local to the test is destroyed before TearDown, and its destructor gives back the
    // instances' values, so the leak check finds nothing left over.
    FakeRoom room;
    room.DeclareObject(0);
    FakeInstance* listed = room.Add(100001, 0);
    Variable_SetInstances(&room);

    // An index of -1 addresses the whole variable, while 0 and up address an element. out starts
    // at -1 so that a read which writes nothing can be told from one that answers 0.
    Value v = Real(12.5), out = Real(-1);
    EXPECT_TRUE(Variable_SetValue(listed->Handle(), X, -1, &v));
    EXPECT_EQ(listed->x, 12.5);
    EXPECT_TRUE(Variable_GetValue(listed->Handle(), X, -1, &out));
    EXPECT_EQ(out.real, 12.5);
    EXPECT_FALSE(Variable_SetValue(listed->Handle(), FPS, -1, &v)); // no setter
    EXPECT_TRUE(Variable_GetValue(listed->Handle(), FPS, -1, &out));
    EXPECT_EQ(out.real, 7);

    // Ids below 10,000 that are not rows read and write nothing.
    out = Real(-1);
    // Just past the two registered rows, two more unused ids up to the last one below 10,000, and
    // a negative one. All must fail both ways, and out must keep the -1 set above.
    for (int32_t id : {2, 499, 9999, -4}) {
        EXPECT_FALSE(Variable_GetValue(listed->Handle(), id, -1, &out)) << id;
        EXPECT_FALSE(Variable_SetValue(listed->Handle(), id, -1, &v)) << id;
    }
    EXPECT_EQ(out.real, -1);

    // User variables live in the instance's list.
    EXPECT_TRUE(Variable_SetValue(listed->Handle(), score, -1, &v));
    EXPECT_TRUE(Variable_GetValue(listed->Handle(), score, -1, &out));
    EXPECT_EQ(out.real, 12.5);
    // score held a plain real until now; writing element 3 makes it an array, which is released
    // with the instance's variable list.
    EXPECT_TRUE(Variable_SetValue(listed->Handle(), score, 3, &v));
    EXPECT_TRUE(Variable_GetValue(listed->Handle(), score, 3, &out));
    EXPECT_EQ(out.real, 12.5);
    EXPECT_TRUE(Variable_SetValue(listed->Handle(), 10000, -1, &v)); // first list id
    EXPECT_EQ(UserValue(listed, 10000), 12.5);
}

TEST_F(VariableAccess, InstanceWithSlotsAnswersAsForAMissingVariable) {
    FakeRoom room;
    room.DeclareObject(0);
    // A slot count above 0 makes the room answer null when asked for this instance's variable
    // list, so access by a user id finds nowhere to look.
    FakeInstance* slotted = room.Add(100002, 0, 4);
    Variable_SetInstances(&room);

    Value v = Real(3), out = Real(-1);
    EXPECT_TRUE(Variable_SetValue(slotted->Handle(), score, -1, &v)); // nothing to keep it in
    // Set beforehand to show that a read clears a failure flag left over from earlier, even when
    // the variable is missing.
    ArrayIndexFailure.failed = 1;
    EXPECT_TRUE(Variable_GetValue(slotted->Handle(), score, -1, &out));
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(ArrayIndexFailure.failed, 0);
    // The same read under the other setting: it now fails and hands back the missing-variable
    // marker instead of a plain 0. A null instance is treated alike. The setting is global, so it
    // is put back afterwards.
    Variable_SetMissingIsError(true);
    EXPECT_FALSE(Variable_GetValue(slotted->Handle(), score, -1, &out));
    EXPECT_EQ(out.real, VARIABLE_MISSING_VALUE);
    EXPECT_FALSE(Variable_GetValue(nullptr, score, -1, &out));
    EXPECT_EQ(out.real, VARIABLE_MISSING_VALUE);
    Variable_SetMissingIsError(false);

    // Before the instance module is installed no instance has variables.
    Variable_SetInstances(nullptr);
    // The instance is still there, but with no room installed nothing can say where its variables
    // are, so the read gives the default of 0.
    EXPECT_TRUE(Variable_GetValue(slotted->Handle(), score, -1, &out));
    EXPECT_EQ(out.real, 0);
}

// Objects: 1 is the parent of 2, 2 the parent of 3; 0 stands alone; 5 has none.
class TargetAccess : public VariableAccess {
protected:
    void SetUp() override {
        VariableAccess::SetUp();
        // Objects are declared before instances are added, because Add() follows the parent links
        // at that moment to fill the family lists. A parent declared later would miss the
        // instance. Object 5 is declared but stays empty, unlike 99999, which does not exist at
        // all.
        room.DeclareObject(0);
        room.DeclareObject(1);
        room.DeclareObject(2, 1);
        room.DeclareObject(3, 2);
        room.DeclareObject(5);
        // Added first so that a deleted instance heads both the active list and object 1's list,
        // and a read has to step over it.
        deleted = room.Add(100010, 1);
        deleted->deleted = true;
        parent = room.Add(100011, 1);
        deactivated = room.Add(100012, 2);
        deactivated->deactivated = true;
        child = room.Add(100013, 2);
        grandchild = room.Add(100014, 3);
        other = room.Add(100015, 0);
        int32_t n = 1;
        // Numbers x in order of creation, so a value read back names its instance: deleted 1,
        // parent 2, deactivated 3, child 4, grandchild 5, other 6.
        for (FakeInstance& inst : room.instances) inst.x = n++;
        Variable_SetInstances(&room);
    }
    void TearDown() override {
        // The room is a member and would be destroyed after the base TearDown has counted blocks,
        // so its values must be released first. Without this line, values still held by the room
        // would be reported as leaks.
        room.Release();
        VariableAccess::TearDown();
    }
    FakeRoom room;
    // These point into the room's deque, whose elements stay in place when more are added at the
    // end, so tests may add instances without losing them.
    FakeInstance *deleted, *parent, *deactivated, *child, *grandchild, *other;
};

TEST_F(TargetAccess, ReadsTakeTheFirstLiveInstance) {
    struct Case {
        int32_t target;
        bool found;
        double x;
    } cases[] = {
        {TARGET_ALL, true, 2},  // the deleted head is skipped
        {1, true, 2},           // parent's family list
        {2, true, 4},           // the deactivated child is skipped
        {3, true, 5},
        {0, true, 6},
        {5, false, -1},         // an object without instances
        {99999, false, -1},     // no such object
        {100012, true, 3},      // by id a deactivated instance is read
        {100010, false, -1},    // but a deleted one is not
        {100099, false, -1},    // no such id
        {-1, false, -1},
        {-7, false, -1},
    };
    // Target 2, for example, visits the deactivated instance (x 3) first, skips it and reads the
    // child, giving 4. Naming that same instance by id, 100012, does read its 3.
    for (const Case& c : cases) {
        Value out = Real(-1);
        EXPECT_EQ(Variable_GetBuiltInOnTarget(c.target, X, -1, &out), c.found) << c.target;
        EXPECT_EQ(out.real, c.x) << c.target; // untouched when nothing was found
    }
    // A getter's refusal is the read's answer.
    Value out = Real(-1);
    // The parent is found, but GetX refuses an index above 0. The read ends there with false and
    // does not try the next instance.
    EXPECT_FALSE(Variable_GetBuiltInOnTarget(1, X, 5, &out));
}

TEST_F(TargetAccess, WritesGoToEveryLiveInstanceOfTheTarget) {
    struct Case {
        int32_t target;
        bool result;
        std::vector<FakeInstance*> written;
    };
    // The middle column shows that reaching nobody is still a success: a deleted instance, a
    // missing id and an object without instances all give true. The target -7, which names
    // nothing, gives false.
    std::vector<Case> cases = {
        {1, true, {parent, child, grandchild}}, // children and grandchildren too
        {2, true, {child, grandchild}},
        {TARGET_ALL, true, {parent, child, grandchild, other}},
        {100012, true, {deactivated}},           // by id, deactivated is written
        {100010, true, {}},                      // deleted: left alone
        {100099, true, {}},                      // missing id
        {5, true, {}},
        {-7, false, {}},
    };
    for (const Case& c : cases) {
        // Every instance is zeroed before each case and every instance is checked after it, so a
        // write that reaches too many is caught as well as one that reaches too few.
        for (FakeInstance& inst : room.instances) inst.x = 0;
        Value v = Real(9);
        EXPECT_EQ(Variable_SetBuiltInOnTarget(c.target, X, -1, &v), c.result) << c.target;
        for (FakeInstance& inst : room.instances) {
            bool expected = std::find(c.written.begin(), c.written.end(), &inst) != c.written.end();
            EXPECT_EQ(ReadX(&inst), expected ? 9 : 0) << "target " << c.target << " instance " << inst.id;
        }
    }
    // The result is that of the (last) builtin write.
    Value v = Real(1);
    // "fps" has no setter, and SetX turns down a value that is not a real. In both cases live
    // instances were reached, so the refusal becomes the result.
    EXPECT_FALSE(Variable_SetBuiltInOnTarget(1, FPS, -1, &v));
    Value s = Str("not a number");
    EXPECT_FALSE(Variable_SetBuiltInOnTarget(100011, X, -1, &s));
    Value_Free(&s);
}

TEST_F(TargetAccess, UserVariablesOnTargets) {
    Value v = Real(4), out = Real(-1);
    // Object 2's family holds the deactivated instance, the child and the grandchild. The first is
    // skipped, and the parent is outside the family because writes go down to children, never up.
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(2, score, -1, &v));
    EXPECT_EQ(UserValue(child, score), 4);
    EXPECT_EQ(UserValue(grandchild, score), 4);
    EXPECT_EQ(UserValue(parent, score), -1);
    EXPECT_EQ(UserValue(deactivated, score), -1);
    EXPECT_TRUE(Variable_GetBuiltInOnTarget(3, score, -1, &out));
    EXPECT_EQ(out.real, 4);
    // The first live instance decides. The parent lacks the variable and reads as 0, even though
    // the child after it in the same list holds 4.
    EXPECT_TRUE(Variable_GetBuiltInOnTarget(1, score, -1, &out)); // parent has none: real 0
    EXPECT_EQ(out.real, 0);
}

TEST_F(TargetAccess, PendingObjectChangesAndActivations) {
    // An instance changing into object 5 is still in object 0's lists.
    FakeInstance* changing = room.Add(100020, 0);
    changing->object = 5;
    changing->x = 20;
    room.objectChanges.push_back(changing);
    Value out = Real(-1);
    EXPECT_TRUE(Variable_GetBuiltInOnTarget(5, X, -1, &out));
    EXPECT_EQ(out.real, 20);
    Value v = Real(21);
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(5, X, -1, &v));
    EXPECT_EQ(changing->x, 21);

    // Activated this step: read for its object, not written.
    FakeInstance* activated = &room.instances.emplace_back();
    activated->id = 100021;
    activated->object = 6;
    activated->x = 30;
    room.activated.push_back(activated);
    EXPECT_TRUE(Variable_GetBuiltInOnTarget(6, X, -1, &out));
    EXPECT_EQ(out.real, 30);
    // The write reports success but reaches nobody: x keeps its 30 rather than taking the 21.
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(6, X, -1, &v));
    EXPECT_EQ(activated->x, 30);

    // The object's own instances come first.
    FakeInstance* changingTo1 = room.Add(100022, 0);
    changingTo1->object = 1;
    room.objectChanges.push_back(changingTo1);
    // The new instance's x is 0, so the answer 2 shows that the parent, from object 1's own list,
    // was taken before the pending change was considered.
    EXPECT_TRUE(Variable_GetBuiltInOnTarget(1, X, -1, &out));
    EXPECT_EQ(out.real, 2);
}

TEST_F(TargetAccess, EmptyRoomAndNoRoom) {
    // Takes the place of the fixture's room. Reads that reach no instance fail and leave out
    // alone, while writes that reach no instance succeed.
    FakeRoom empty;
    Variable_SetInstances(&empty);
    Value v = Real(1), out = Real(-1);
    EXPECT_FALSE(Variable_GetBuiltInOnTarget(TARGET_ALL, X, -1, &out));
    EXPECT_FALSE(Variable_GetBuiltInOnTarget(0, X, -1, &out));
    EXPECT_FALSE(Variable_GetSlotOnTarget(TARGET_ALL, 0, -1, &out));
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(TARGET_ALL, X, -1, &v));
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(0, X, -1, &v));
    EXPECT_TRUE(Variable_SetSlotOnTarget(100001, 0, -1, &v));
    EXPECT_EQ(out.real, -1);

    Variable_SetInstances(nullptr);
    EXPECT_FALSE(Variable_GetBuiltInOnTarget(TARGET_ALL, X, -1, &out));
    EXPECT_TRUE(Variable_SetBuiltInOnTarget(TARGET_ALL, X, -1, &v));
    // A target that names nothing is refused even with no room installed, while TARGET_ALL above
    // it succeeds without writing.
    EXPECT_FALSE(Variable_SetBuiltInOnTarget(-7, X, -1, &v));
}

TEST_F(VariableAccess, SlotReadsAndWritesOnTargets) {
    FakeRoom room;
    room.DeclareObject(1);
    room.DeclareObject(2, 1);
    FakeInstance* a = room.Add(100001, 1, 3);
    FakeInstance* b = room.Add(100002, 2, 3);
    FakeInstance* c = room.Add(100003, 2, 3);
    c->deactivated = true;
    Variable_SetInstances(&room);

    Value v = Real(8);
    // Object 1's family includes b and c through their parent link. a and b are written; c is
    // deactivated, so its slot keeps the 0 it started with.
    EXPECT_TRUE(Variable_SetSlotOnTarget(1, 2, -1, &v));
    EXPECT_EQ(a->slots[2].real, 8);
    EXPECT_EQ(b->slots[2].real, 8);
    EXPECT_EQ(c->slots[2].real, 0);

    // An element write makes the slot an array of its own in each instance.
    Value e = Real(5);
    EXPECT_TRUE(Variable_SetSlotOnTarget(TARGET_ALL, 1, 4, &e));
    ASSERT_TRUE(a->slots[1].IsArray());
    ASSERT_TRUE(b->slots[1].IsArray());
    // One value is written to two instances, yet each must build its own array. A shared one would
    // let a later element write in a show up in b.
    EXPECT_NE(a->slots[1].Array(), b->slots[1].Array());
    EXPECT_FALSE(c->slots[1].IsArray());

    Value out = Real(-1);
    // The first live instance of object 2 is b, whose element 4 was just written.
    EXPECT_TRUE(Variable_GetSlotOnTarget(2, 1, 4, &out));
    EXPECT_EQ(out.real, 5);
    // Found instance, element missing: still true.
    EXPECT_TRUE(Variable_GetSlotOnTarget(2, 1, 9, &out));
    EXPECT_EQ(out.real, 0);
    EXPECT_TRUE(Variable_GetSlotOnTarget(100003, 2, -1, &out)); // deactivated, by id
    EXPECT_EQ(out.real, 0);
    EXPECT_TRUE(Variable_GetSlotOnTarget(100001, 2, -1, &out));
    EXPECT_EQ(out.real, 8);
    // A slot the instance does not have reads as a missing variable.
    out = Real(-1);
    // The instance has slots 0 to 2, so 3 is the first one past the end. Reading it gives the
    // default 0 and writing it reports success, though there is nowhere to store the value.
    EXPECT_TRUE(Variable_GetSlotOnTarget(100001, 3, -1, &out));
    EXPECT_EQ(out.real, 0);
    EXPECT_TRUE(Variable_SetSlotOnTarget(100001, 3, -1, &v));
    EXPECT_FALSE(Variable_SetSlotOnTarget(-7, 0, -1, &v));
    Variable_SetInstances(nullptr);
}

TEST_F(VariableAccess, GlobalsAndTheirExistenceBytes) {
    Variable_Global_Init();
    EXPECT_EQ(Variable_GlobalExists.count, GLOBAL_EXISTS_INITIAL);
    EXPECT_FALSE(Variable_Global_Exists(score));

    Value v = Str("saved"), out = Real(-1);
    Variable_Global_Set(score, -1, &v);
    // The test gives up its own hold on the text here; the read below still finds "saved", so the
    // global does not depend on the caller's value.
    Value_Free(&v);
    EXPECT_FALSE(Variable_Global_Exists(score)); // set is not declared
    EXPECT_TRUE(Variable_Global_Get(score, -1, &out));
    EXPECT_STREQ(out.Str(), "saved");
    // The value read out holds the string too, so it has to be freed or the fixture reports a
    // leak.
    Value_Free(&out);

    // Declaring keeps a value already there.
    CVariableNode* node = Variable_Global_Declare(score);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->value.Str(), "saved");
    EXPECT_TRUE(Variable_Global_Exists(score));

    // Byte 10500 lies beyond the starting array. Declaring it grows the array past what is
    // strictly needed, to 11000, and the added bytes must start at zero, which the neighbour far -
    // 1 shows.
    int32_t far = VARIABLE_ID_USER + 10500;
    node = Variable_Global_Declare(far);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value.real, 0);
    EXPECT_EQ(Variable_GlobalExists.count, 11000);
    EXPECT_TRUE(Variable_Global_Exists(far));
    EXPECT_FALSE(Variable_Global_Exists(far - 1));
    // The first index past the grown array answers false instead of being read. Ids below the user
    // range, like a builtin row, have no byte at all: they never exist as globals and cannot be
    // declared.
    EXPECT_FALSE(Variable_Global_Exists(VARIABLE_ID_USER + 11000));
    EXPECT_FALSE(Variable_Global_Exists(FPS));
    EXPECT_EQ(Variable_Global_Declare(VARIABLE_ID_USER - 1), nullptr);

    out = Real(-1);
    EXPECT_TRUE(Variable_Global_Get(VARIABLE_ID_USER + 7, -1, &out)); // never set
    EXPECT_EQ(out.real, 0);

    // Init forgets everything.
    Variable_Global_Init();
    EXPECT_EQ(Variable_GlobalExists.count, GLOBAL_EXISTS_INITIAL);
    EXPECT_FALSE(Variable_Global_Exists(score));
    EXPECT_EQ(Variable_Globals->Count(), 0);
}

TEST_F(VariableAccess, GlobalsSaveAndLoad) {
    Variable_Global_Init();
    int32_t lives = Code_Variable_GetId("lives");
    int32_t last = Code_Variable_GetId("last");
    // The three globals cover the combinations: score is declared and set, lives is set but not
    // declared and holds an array with 6 at element 2, and last is declared but never set.
    Value three = Real(3), arr = Real(0), e = Real(6);
    Value_SetArrayElement(&arr, &e, 2);
    Variable_Global_Declare(score);
    Variable_Global_Set(score, -1, &three);
    Variable_Global_Set(lives, -1, &arr); // set, not declared
    Variable_Global_Declare(last);
    Value_Free(&arr);

    Buffer_Standard buffer(64, eBuffer_Grow, 4);
    Variable_Global_Save(&buffer);
    // Remembered so that loading can be shown to read exactly as many bytes as saving wrote. Data
    // saved after the globals in the same buffer would otherwise be read from the wrong place.
    int end = buffer.GetPosition();
    buffer.Seek(eBuffer_SeekStart, 0);

    Variable_Global_Init();
    // Declared after the save, so it must be gone after the load: loading replaces the current
    // globals instead of adding to them. That also keeps the final count at 3.
    Variable_Global_Declare(VARIABLE_ID_USER + 3);
    Variable_Global_Load(&buffer);
    EXPECT_EQ(buffer.GetPosition(), end);
    EXPECT_EQ(Variable_GlobalExists.count, GLOBAL_EXISTS_INITIAL);
    EXPECT_TRUE(Variable_Global_Exists(score));
    EXPECT_TRUE(Variable_Global_Exists(last));
    EXPECT_FALSE(Variable_Global_Exists(lives));
    EXPECT_FALSE(Variable_Global_Exists(VARIABLE_ID_USER + 3));
    Value out = Real(-1);
    EXPECT_TRUE(Variable_Global_Get(score, -1, &out));
    EXPECT_EQ(out.real, 3);
    EXPECT_TRUE(Variable_Global_Get(lives, 2, &out));
    EXPECT_EQ(out.real, 6);
    EXPECT_EQ(Variable_Globals->Count(), 3);
}

TEST_F(VariableAccess, GlobalsLoadOfADamagedCountStopsAtTheBuffersEnd) {
    Variable_Global_Init();
    Buffer_Standard buffer(64, eBuffer_Grow, 1);
    // Writes the empty variable list that loading expects first. The existence section then
    // follows by hand: a count of two billion with just two entries behind it.
    Variable_Globals->Save(&buffer);
    Value huge = Real(2000000000), one = Real(1);
    buffer.Write(eBuffer_S32, &huge);
    buffer.Write(eBuffer_S32, &one);
    buffer.Write(eBuffer_S32, &one);
    uint8_t* bytes = nullptr;
    int length = 0;
    buffer.GetBytes(&bytes, &length, 0, buffer.GetPosition());
    // The growing buffer has spare room after the data, so the bytes are moved to a fixed buffer
    // of exactly the written length. The end then comes right after the second entry, and loading
    // has to stop there with a count of 2.
    Buffer_Standard exact(bytes, length, eBuffer_Fixed, 1, false);
    Variable_Global_Load(&exact);
    MEM_FREE(bytes);
    EXPECT_EQ(Variable_GlobalExists.count, 2);
    EXPECT_TRUE(Variable_Global_Exists(VARIABLE_ID_USER + 1));
}

TEST_F(VariableAccess, TheSixteenArguments) {
    Value arr = Real(0), e = Real(1);
    Value_SetArrayElement(&arr, &e, 3);
    for (int32_t i = 0; i < ARGUMENT_COUNT; ++i) {
        // Each round makes its own string, copies it or the array into the argument, and frees it
        // again, so that afterwards the arguments alone hold references. Argument 5 gets the array
        // so that both kinds are released below.
        Value s = Str(("arg" + std::to_string(i)).c_str());
        Value_Copy(&Argument[i], i == 5 ? &arr : &s);
        Value_Free(&s);
    }
    Value_Free(&arr);
    Argument_Relative = 1;
    EXPECT_STREQ(Argument[15].Str(), "arg15");

    VM_FreeArguments();
    for (const Value& argument : Argument) {
        // Released arguments must be plain zeros with no reference left, so that freeing them
        // again in the fixture's reset does nothing.
        EXPECT_TRUE(argument.IsReal());
        EXPECT_EQ(argument.ref, nullptr);
        EXPECT_EQ(argument.real, 0);
    }
    Argument_Relative = 0; // the fixture's leak check covers the released strings and array
}

TEST_F(VariableAccess, ExistenceBytesAreARowOfTheEngineGlobals) {
    EngineGlobalsEntry row = EngineGlobals_Get(ENGINE_GLOBALS_GLOBAL_EXISTENCE);
    ASSERT_NE(row.setUp, nullptr);
    ASSERT_NE(row.tearDown, nullptr);
    Variable_Global_Init();
    // Called through the row rather than directly, as the engine globals would do it. Afterwards
    // the array is gone, and asking about the very first user id must answer false instead of
    // following a null pointer.
    row.tearDown();
    EXPECT_EQ(Variable_GlobalExists.count, 0);
    EXPECT_EQ(Variable_GlobalExists.items, nullptr);
    EXPECT_FALSE(Variable_Global_Exists(VARIABLE_ID_USER));
}

} // namespace
