/*
 * Checks the time line table, the TMLN chunk and the phase that runs moments for instances. The
 * fixture swaps the code executor for Record, so a moment runs no bytecode: it leaves an entry in
 * g_ran with its code index, instance and current event. A test loads lines, places instances with
 * Runner, calls Phase and compares the codes that ran, in order. The recorder, the room request
 * and the run list are globals, so SetUp resets them and TearDown puts back the hooks it replaced.
 */
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "MotionTestSupport.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "object/Object_Event.h"
#include "run/Run_State.h"
#include "timeline/CTimeLine.h"
#include "timeline/TimeLine_Run.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

// The event as the game's code sees it: event_type, event_number, event_object.
struct SeenEvent {
    double type, number, object;
    bool operator==(const SeenEvent&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const SeenEvent& e) {
        return os << "(" << e.type << ", " << e.number << ", " << e.object << ")";
    }
};

SeenEvent Seen() {
    auto read = [](const char* name) {
        // The odd start value makes a read that wrote nothing stand out in the comparison, since
        // -99 is not an event value used here.
        Value v{VALUE_REAL, nullptr, -99};
        EXPECT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltIn(name), -1, &v)) << name;
        return v.real;
    };
    return {read("event_type"), read("event_number"), read("event_object")};
}

// A snapshot taken while the moment's code runs. It holds the event both from g_CurrentEvent and
// through the built-in variables, because the phase restores the outer event before a test could
// look.
struct Ran {
    int32_t code;
    int32_t eventType, eventNumber, eventObject;
    Instance* self;
    SeenEvent seen;
};
std::vector<Ran> g_ran;
int32_t g_request = -1;
int32_t g_requestAfter = -1; // a moment with this code asks for a room change

bool Record(Instance* self, Instance*, CCode* code, Value*) {
    g_ran.push_back(
        {code->m_codeIndex, g_CurrentEvent.type, g_CurrentEvent.number, g_CurrentEvent.object, self, Seen()});
    // Raises the request from inside the moment, so the phase has to notice it between two
    // moments. While g_request is -1, no change is pending.
    if (code->m_codeIndex == g_requestAfter) g_request = 5;
    return true;
}

// Uses the step as the code index too, so a list of codes that ran reads directly as the list of
// steps passed.
FormMoment Moment(int32_t step) {
    FormMoment m;
    m.step = step;
    FormAction a;
    a.codeIndex = step;
    m.actions.push_back(a);
    return m;
}

FormTimeLine Line(const char* name, std::vector<int32_t> steps) {
    FormTimeLine t;
    t.name = name;
    for (int32_t s : steps) t.moments.push_back(Moment(s));
    return t;
}

class TimeLineTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        // The base SetUp runs first and the hooks are saved before being overwritten; TearDown
        // undoes this in reverse, with the base last.
        savedSource = g_CodeEntrySource;
        savedExecutor = g_CodeExecutor;
        g_CodeEntrySource.hasBytecode = [] { return true; };
        // Bytecode is reported as present but no entry is ever found, so nothing but Record stands
        // behind a moment's code.
        g_CodeEntrySource.entry = [](int32_t, CodeEntryInfo*) { return false; };
        g_CodeExecutor.executeChecked = Record;
        savedRequest = Event_SetRoomRequestSource([] { return g_request; });
        g_ran.clear();
        g_request = g_requestAfter = -1;
        InitBuiltInVariables();
    }
    void TearDown() override {
        Variable_Free();
        Event_SetRoomRequestSource(savedRequest);
        g_CodeExecutor = savedExecutor;
        g_CodeEntrySource = savedSource;
        MotionTest::TearDown();
    }
    // Adds an instance to the ones already running. Earlier runners stay active and would add
    // their codes to later phases, so tests stop them by clearing timeline_running.
    Instance* Runner(float position, float speed, bool loop = false, int32_t line = 0) {
        Instance* inst = MakeInstance();
        inst->cold->timeline_index = line;
        inst->cold->timeline_position = position;
        inst->cold->timeline_speed = speed;
        inst->timeline_running = 1;
        inst->cold->timeline_loop = loop ? 1 : 0;
        return inst;
    }
    // The codes run by one phase.
    std::vector<int32_t> Phase() {
        g_ran.clear();
        Run_TimeLines();
        std::vector<int32_t> codes;
        for (const Ran& r : g_ran) codes.push_back(r.code);
        return codes;
    }

    CodeEntrySource savedSource;
    CodeExecutor savedExecutor;
    EventRoomRequestSource savedRequest = nullptr;
};

using Codes = std::vector<int32_t>;

TEST_F(TimeLineTest, MomentsRunAsThePositionPassesThem) {
    ASSERT_TRUE(LoadTimeLines({Line("tl", {0, 10, 20})}));
    Instance* inst = Runner(0, 1);
    // A phase covers the steps from the old position up to, but not including, the new one: 0 to 1
    // runs moment 0. Nine more phases bring the position to 10 without running moment 10, and the
    // next one runs it.
    EXPECT_EQ(Phase(), Codes{0});
    EXPECT_EQ(inst->cold->timeline_position, 1.0f);
    for (int step = 1; step < 10; ++step) EXPECT_EQ(Phase(), Codes{}) << step;
    g_ran.clear();
    Run_TimeLines();
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].code, 10);
    // A moment's event has type 100000, the moment's step as number and the time line's index as
    // object.
    EXPECT_EQ(g_ran[0].eventType, 100000);
    EXPECT_EQ(g_ran[0].eventNumber, 10);
    EXPECT_EQ(g_ran[0].eventObject, 0);
    EXPECT_EQ(g_ran[0].self, inst);
    EXPECT_EQ(g_CurrentEvent.type, 0); // put back
}

TEST_F(TimeLineTest, MomentCodeSeesItsOwnEventAndTheOuterOneAfter) {
    ASSERT_TRUE(LoadTimeLines({Line("A", {0}), Line("B", {2, 3})}));
    Runner(2, 2, false, 1);
    // The phase run while an end-step event of object 4 is current.
    g_CurrentEvent.type = g_RunState.eventType = EVENT_STEP;
    g_CurrentEvent.number = g_RunState.eventNumber = STEP_END;
    g_CurrentEvent.object = g_RunState.eventObject = 4;
    const SeenEvent outer{EVENT_STEP, STEP_END, 4};
    ASSERT_EQ(Seen(), outer);

    EXPECT_EQ(Phase(), (Codes{2, 3}));
    EXPECT_EQ(g_ran[0].seen, (SeenEvent{100000, 2, 1}));
    EXPECT_EQ(g_ran[1].seen, (SeenEvent{100000, 3, 1}));
    EXPECT_EQ(Seen(), outer);
    EXPECT_EQ(g_CurrentEvent.type, EVENT_STEP);
    EXPECT_EQ(g_CurrentEvent.object, 4);
}

TEST_F(TimeLineTest, SpeedsAndLooping) {
    ASSERT_TRUE(LoadTimeLines({Line("tl", {0, 10, 20})}));
    Instance* fast = Runner(8, 5);
    // The span from 8 to 13 holds moment 10 alone.
    EXPECT_EQ(Phase(), Codes{10});
    EXPECT_EQ(fast->cold->timeline_position, 13.0f);
    fast->timeline_running = 0;

    Instance* looping = Runner(19, 2, true);
    EXPECT_EQ(Phase(), Codes{20});
    // 19 + 2 = 21 lies past the last moment, so the position restarts at 0 and the excess of 1 is
    // dropped. Moment 0 therefore runs in the next phase.
    EXPECT_EQ(looping->cold->timeline_position, 0.0f);
    EXPECT_EQ(Phase(), Codes{0});

    looping->timeline_running = 0;
    Instance* backwards = Runner(10, -1);
    // Backwards, the starting position is still included and the one reached is not: going from 10
    // to 9 runs moment 10.
    EXPECT_EQ(Phase(), Codes{10});
    EXPECT_EQ(backwards->cold->timeline_position, 9.0f);

    backwards->cold->timeline_position = 0.5f;
    backwards->cold->timeline_loop = 1;
    EXPECT_EQ(Phase(), Codes{0});
    // 0.5 - 1 falls below the first moment, so after running moment 0 the position jumps to the
    // last moment's step, 20.
    EXPECT_EQ(backwards->cold->timeline_position, 20.0f);

    // At the end without looping it keeps running with nothing to pass.
    backwards->timeline_running = 0;
    Instance* ended = Runner(25, 1);
    EXPECT_EQ(Phase(), Codes{});
    EXPECT_EQ(ended->cold->timeline_position, 26.0f);
}

TEST_F(TimeLineTest, SkipsAndRoomChanges) {
    ASSERT_TRUE(LoadTimeLines({Line("tl", {0, 1, 2}), Line("empty", {})}));
    // Sits right on moment 0, yet must not run it: without movement the moment would repeat in
    // every phase.
    Runner(0, 0);             // speed 0
    Runner(0, 1, false, 7);   // no such time line
    Runner(0, 1, false, 1);   // no moments
    Instance* off = Runner(0, 1);
    off->timeline_running = 0;
    uint64_t stamp = g_InstancePhaseStamp;
    EXPECT_EQ(Phase(), Codes{});
    // The phase still counts, because instances with the running flag exist even though none of
    // them has a moment to run.
    EXPECT_EQ(g_InstancePhaseStamp, stamp + 1);

    Room_ClearActiveInstances(&room);
    Phase();
    EXPECT_EQ(g_InstancePhaseStamp, stamp + 1); // nobody runs one: no phase

    // A room change asked for by a moment stops every later moment.
    Runner(0, 3);
    Runner(0, 3);
    g_requestAfter = 1;
    // Each runner would pass 0, 1 and 2. The request raised by code 1 drops the first runner's
    // moment 2 and the whole turn of the second.
    EXPECT_EQ(Phase(), (Codes{0, 1}));
}

TEST_F(TimeLineTest, ChunkRoundTripTableAndDeletion) {
    FormTimeLine missing;
    missing.present = false;
    ASSERT_TRUE(LoadTimeLines({Line("A", {0, 10, 20}), missing, Line("C", {5}), Line("D", {})}));
    EXPECT_EQ(TimeLine_Count(), 4);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
    EXPECT_EQ(TimeLine_Find("C"), 2);
    EXPECT_EQ(TimeLine_Find("c"), -1);
    // Adding at run time is refused, and the count stays as loaded.
    EXPECT_EQ(TimeLine_Add(), -1);
    EXPECT_EQ(TimeLine_Count(), 4);
    EXPECT_TRUE(TimeLine_Prepare());

    CTimeLine* a = TimeLine_Get(0);
    ASSERT_EQ(a->Count(), 3);
    EXPECT_EQ(a->GetTime(2), 20);
    // Past the end the time is 0, which is also a valid step, so the null event is what tells the
    // two apart.
    EXPECT_EQ(a->GetTime(3), 0);
    EXPECT_EQ(a->GetEvent(3), nullptr);
    // The searches answer one past either end when nothing matches: Count() upwards, -1 downwards.
    // A loop between the two results is then empty.
    EXPECT_EQ(a->FirstAtOrAfter(25), 3);
    EXPECT_EQ(a->LastAtOrBefore(-1), -1);
    // The argument is a step, not an index. Step 20 moves down to index 1 and must bring its own
    // event along, which the code index below confirms; a step with no moment, such as 15, changes
    // nothing.
    a->DeleteMoment(10);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->GetTime(1), 20);
    EXPECT_EQ(a->GetEvent(1)->m_code->m_codeIndex, 20);
    a->DeleteMoment(15);
    EXPECT_EQ(a->Count(), 2);

    // A deletion empties the slot only: no other index moves.
    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_EQ(TimeLine_Count(), 4);
    EXPECT_FALSE(TimeLine_Exists(0));
    EXPECT_STREQ(TimeLine_GetName(0), "<undefined>");
    EXPECT_STREQ(TimeLine_GetName(2), "C");
    EXPECT_STREQ(TimeLine_GetName(3), "D");
    EXPECT_EQ(TimeLine_Find("C"), 2);
    EXPECT_FALSE(TimeLine_Delete(0));
    EXPECT_TRUE(TimeLine_Delete(2));
    EXPECT_EQ(TimeLine_Get(2), nullptr);
    EXPECT_STREQ(TimeLine_GetName(3), "D");
}

TEST_F(TimeLineTest, DeletingAnotherTimeLineLeavesRunningOnesTheirOwn) {
    ASSERT_TRUE(LoadTimeLines({Line("A", {0}), Line("B", {5})}));
    // The instance holds its line by index, so it keeps playing B only if deleting index 0 leaves
    // index 1 in place.
    Runner(5, 1, false, 1);
    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_EQ(Phase(), Codes{5});
}

TEST_F(TimeLineTest, RefusesMomentsOutsideTheContainer) {
    CFormBuilder builder;
    FormKit_WriteTMLN(builder, {Line("A", {0, 10})});
    uint32_t payload, size;
    ContainerView view = Build(builder, "TMLN", &payload, &size);
    uint32_t record = Wad_Get32(bytes.data() + payload + 4);

    // Each moment takes 8 bytes, a step and a list offset, so this count comes to 2^32 bytes,
    // which wraps to 0 in 32-bit arithmetic. A size check must not be satisfied by the wrapped
    // product.
    uint32_t count = 0x20000000;
    std::memcpy(bytes.data() + record + 4, &count, 4);
    EXPECT_FALSE(TimeLine_Load(view, payload, size));
    ASSERT_NE(Wad_Error(), nullptr);
    EXPECT_NE(std::strstr(Wad_Error(), "TMLN"), nullptr);

    // Restores the true count, so the refusal below can come only from the offset.
    count = 2;
    std::memcpy(bytes.data() + record + 4, &count, 4);
    // The file size is the first offset outside the file, the tightest case for the bounds check.
    uint32_t outside = uint32_t(bytes.size());
    std::memcpy(bytes.data() + record + 12, &outside, 4); // moment 0's action list
    Wad_ClearError();
    EXPECT_FALSE(TimeLine_Load(view, payload, size));
    EXPECT_NE(Wad_Error(), nullptr);
}

} // namespace
