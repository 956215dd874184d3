// The event phases of a step: who is visited, in which order, and when.
#include "EventTestFixture.h"

namespace {
// Runs event phases on small rooms and compares the fixture's log with the order expected. A
// typical test makes objects, attaches logging handlers, adds instances, sets the input or hook
// the phase reads and calls the Run_ function once per step. Log entries carry instance ids,
// turned into text by Id, so they show both who was visited and when. State that lasts between
// steps, such as alarm counters or being outside the room, is tested by calling the phase
// repeatedly and clearing the log in between. Hooks capture nothing, so values they share with a
// test live in static variables.
std::string Id(const Instance* i) { return std::to_string(i->id); }
} // namespace

TEST_F(EventTest, StepVisitsObjectsByIndexAndOwnInstancesOldestFirst) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    parent->m_depth = 5; // depth order must not matter
    child->m_depth = -5;
    On(parent, EVENT_STEP, STEP_NORMAL, Log("p"));
    // Children and parents are added in turn, so the grouping in the result comes from the walk
    // and not from creation order. parent has the lower index and goes first; the instances of
    // child then run the handler they inherit, which still logs "p".
    Instance* c1 = Add(child);
    Instance* p1 = Add(parent);
    Instance* c2 = Add(child);
    Instance* p2 = Add(parent);
    Run_StepEvents(STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"p:" + Id(p1), "p:" + Id(p2), "p:" + Id(c1), "p:" + Id(c2)}));
}

TEST_F(EventTest, StepSkipsDeletedDeactivatedAndNewInstances) {
    GameObject* obj = MakeObject();
    GameObject* spawned = MakeObject();
    Instance* made = nullptr;
    On(obj, EVENT_STEP, STEP_NORMAL, [&](Instance* self, Instance*) {
        log.push_back("step:" + Id(self));
        // Adds one instance, on the first run only. It joins the room in the middle of the walk
        // but must wait for the next phase: it is absent from the STEP_NORMAL log and present in
        // the STEP_END one.
        if (made == nullptr) made = Add(obj);
    });
    On(spawned, EVENT_STEP, STEP_NORMAL, Log("later"));
    On(obj, EVENT_STEP, STEP_END, Log("end"));
    Instance* a = Add(obj);
    Instance* gone = Add(obj);
    Instance* asleep = Add(obj);
    gone->MarkDeleted();
    asleep->deactivated = 1;

    Run_StepEvents(STEP_NORMAL);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"step:" + Id(a)}));
    log.clear();
    Run_StepEvents(STEP_END);
    EXPECT_EQ(log, (std::vector<std::string>{"end:" + Id(a), "end:" + Id(made)}));
}

TEST_F(EventTest, AHandlerThatDeletesTheNextInstanceSkipsIt) {
    GameObject* obj = MakeObject();
    Instance* second = nullptr;
    On(obj, EVENT_STEP, STEP_BEGIN, [&](Instance* self, Instance*) {
        log.push_back(Id(self));
        // second is still live when the phase starts and is marked before the walk gets to it.
        // Whether an instance is deleted must therefore be looked at when its turn comes, not once
        // at the start.
        if (second != nullptr) second->MarkDeleted();
    });
    Instance* first = Add(obj);
    second = Add(obj);
    Run_StepEvents(STEP_BEGIN);
    EXPECT_EQ(log, (std::vector<std::string>{Id(first)}));
}

// A handler that takes instances further on out of the list (here into
// another object) leaves the walk going on from the next instance, past
// those gone; the next step's walk visits the list as it is now.
TEST_F(EventTest, AHandlerThatMovesInstancesAheadToAnotherObjectSkipsThem) {
    GameObject* obj = MakeObject();
    GameObject* other = MakeObject();
    std::vector<Instance*> made;
    On(obj, EVENT_STEP, STEP_NORMAL, [&](Instance* self, Instance*) {
        log.push_back(Id(self));
        // Only the first instance moves others, and it takes 2 to 11, ten in a row directly ahead
        // of instance 1.
        if (self == made[0])
            for (size_t i = 2; i < 12; ++i) made[i]->SetObject(other->m_index, true);
    });
    for (int32_t i = 0; i < 20; ++i) made.push_back(Add(obj));
    Run_StepEvents(STEP_NORMAL);
    // What remains is 0, 1 and 12 to 19, ten ids. The second step gives the same list because the
    // moved instances now belong to other, which has no step handler.
    std::vector<std::string> expected = {Id(made[0]), Id(made[1])};
    for (size_t i = 12; i < 20; ++i) expected.push_back(Id(made[i]));
    EXPECT_EQ(log, expected);
    log.clear();
    Run_StepEvents(STEP_NORMAL);
    EXPECT_EQ(log, expected);
}

// The walk goes on over the nodes and code of the object a handler deletes;
// they are freed once the phase is over, and the instances keep no object.
TEST_F(EventTest, AHandlerThatDeletesItsOwnObjectLetsTheWalkEnd) {
    GameObject* obj = MakeObject();
    // Kept separately because obj must not be read once the object has been deleted.
    const int32_t index = obj->m_index;
    On(obj, EVENT_STEP, STEP_NORMAL, [&](Instance* self, Instance*) {
        log.push_back(Id(self));
        // The first visit deletes the object, which leaves the table at once. The two visits after
        // it still run the handler of an object that can no longer be found by index.
        if (log.size() == 1) {
            EXPECT_TRUE(Object_Delete(index));
            EXPECT_FALSE(Object_Exists(index));
        }
    });
    std::vector<Instance*> made;
    for (int32_t i = 0; i < 3; ++i) made.push_back(Add(obj));
    Run_StepEvents(STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{Id(made[0]), Id(made[1]), Id(made[2])}));
    for (Instance* inst : made) EXPECT_EQ(inst->cold->object, nullptr);
    log.clear();
    Run_StepEvents(STEP_NORMAL);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, AlarmsCountDownAndFireOnce) {
    GameObject* obj = MakeObject();
    GameObject* deaf = MakeObject();
    On(obj, EVENT_ALARM, 0, Log("a0"));
    On(obj, EVENT_ALARM, 11, Log("a11"));
    Instance* three = Add(obj);
    Instance* one = Add(obj);
    Instance* zero = Add(obj);
    Instance* other = Add(deaf);
    // A counter of n fires in the nth call: 3 in the third, 1 in the first. The instance named one
    // has alarms 0 and 11 counting side by side, so it fires in the first call and again in the
    // second.
    three->SetAlarm(0, 3);
    one->SetAlarm(0, 1);
    zero->SetAlarm(0, 0);
    one->SetAlarm(11, 2);
    other->SetAlarm(0, 1);

    std::vector<std::vector<std::string>> steps;
    for (int i = 0; i < 5; ++i) {
        log.clear();
        Run_AlarmEvents();
        steps.push_back(log);
    }
    using L = std::vector<std::string>;
    EXPECT_EQ(steps[0], (L{"a0:" + Id(one)}));
    EXPECT_EQ(steps[1], (L{"a11:" + Id(one)}));
    EXPECT_EQ(steps[2], (L{"a0:" + Id(three)}));
    // A fired alarm rests at -1 and is not counted further, so the last two calls stay silent.
    EXPECT_EQ(steps[3], L{});
    EXPECT_EQ(steps[4], L{});
    EXPECT_EQ(zero->GetAlarm(0), -1) << "set to 0 it goes to -1 without an event";
    EXPECT_EQ(three->GetAlarm(0), -1);
    EXPECT_EQ(other->GetAlarm(0), 1) << "without the alarm event the counter stays";
}

TEST_F(EventTest, AnAlarmSetInItsOwnHandlerRunsAgainLater) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_ALARM, 2, [&](Instance* self, Instance*) {
        log.push_back("fire");
        // The new value must outlast the firing, so the counter may not be reset after the handler
        // returns. From 1 it fires in step 1 and is set to 2, step 2 brings it to 1, and step 3
        // fires again.
        self->SetAlarm(2, 2);
    });
    Instance* inst = Add(obj);
    inst->SetAlarm(2, 1);
    int fired = 0;
    for (int i = 0; i < 5; ++i) {
        log.clear();
        Run_AlarmEvents();
        fired += log.empty() ? 0 : 1;
    }
    EXPECT_EQ(fired, 3); // steps 1, 3, 5
}

namespace {
// The marks of key 65 for one call of the phase, and the entries that call must log, in order.
struct KeyStep {
    bool held, pressed, released;
    std::vector<std::string> expected;
};
} // namespace

TEST_F(EventTest, KeyboardKeyPressAndKeyReleaseComeOnTheirSteps) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_KEYBOARD, 65, Log("k65"));
    // As the table below shows, sub-type 1 stands for any key and 0 for no key.
    On(obj, EVENT_KEYBOARD, 1, Log("kany"));
    On(obj, EVENT_KEYBOARD, 0, Log("knone"));
    On(obj, EVENT_KEYPRESS, 65, Log("p65"));
    On(obj, EVENT_KEYPRESS, 1, Log("pany"));
    On(obj, EVENT_KEYPRESS, 0, Log("pnone"));
    On(obj, EVENT_KEYRELEASE, 65, Log("r65"));
    On(obj, EVENT_KEYRELEASE, 1, Log("rany"));
    On(obj, EVENT_KEYRELEASE, 0, Log("rnone"));
    Instance* inst = Add(obj);
    std::string id = ":" + Id(inst);
    auto L = [&](std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(n + id);
        return out;
    };
    // Handlers for the key itself come first, in the order held, pressed, released. Then each of
    // the three kinds gives either its any-key or its no-key event, never both. In the fourth row
    // the key has just gone up: r65 comes first, then knone and pnone because nothing is held or
    // pressed, then rany.
    const KeyStep steps[] = {
        {false, false, false, L({"knone", "pnone", "rnone"})},
        {true, true, false, L({"k65", "p65", "kany", "pany", "rnone"})},
        {true, false, false, L({"k65", "kany", "pnone", "rnone"})},
        {false, false, true, L({"r65", "knone", "pnone", "rany"})},
        // Down and up within one step: held through the press mark.
        {false, true, true, L({"k65", "p65", "r65", "kany", "pany", "rany"})},
    };
    for (size_t s = 0; s < std::size(steps); ++s) {
        // All three marks are written for each step, so no row depends on what the phase does to
        // them.
        g_InputState.held[65] = steps[s].held;
        g_InputState.pressed[65] = steps[s].pressed;
        g_InputState.released[65] = steps[s].released;
        log.clear();
        Run_KeyboardEvents();
        EXPECT_EQ(log, steps[s].expected) << "step " << s;
    }
}

TEST_F(EventTest, KeysAbove128ReachTheirHandlers) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_KEYPRESS, 220, Log("p220"));
    Instance* inst = Add(obj);
    // Only the press mark is set; the key-press event does not need the held mark.
    g_InputState.pressed[220] = 1;
    Run_KeyboardEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"p220:" + Id(inst)}));
}

TEST_F(EventTest, OtherEventsRaiseOnlyAsynchronousSubTypes) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_OTHER, 62, Log("http"));
    On(obj, EVENT_OTHER, 4, Log("roomstart"));
    Add(obj);
    // Sub-type 4 has a handler and still stays silent, so it is refused by its number. 65 has no
    // handler, and 62 has one and gets through.
    Run_OtherEvents(4);
    Run_OtherEvents(65);
    EXPECT_TRUE(log.empty());
    Run_OtherEvents(62);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventTest, AsyncResultsRaiseTheirSubTypeOnceEach) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_OTHER, 63, Log("dialog"));
    Add(obj);
    static int32_t pending[] = {63, 40, 63};
    static int32_t next = 0, cleaned = 0;
    // Statics keep their values if the test is run again in the same process, so they are set back
    // here.
    next = cleaned = 0;
    // Hands over one result per call and returns false when there are none left, which ends the
    // delivery loop.
    g_RunEventHooks.async.deliverNext = [](int32_t* sub) {
        if (next >= 3) return false;
        *sub = pending[next++];
        return true;
    };
    g_RunEventHooks.async.afterDelivery = [] { ++cleaned; };
    Run_AsyncEvents();
    EXPECT_EQ(log.size(), 2u);
    // The clean-up follows each delivered result, including 40, for which there is no handler: two
    // log entries but three clean-ups.
    EXPECT_EQ(cleaned, 3);
}

TEST_F(EventTest, OutsideRoomComesOnceBoundaryEveryStep) {
    int32_t sprite = MakeSprite({"####", "####", "####", "####"}, false);
    GameObject* obj = MakeObject(-1, sprite);
    On(obj, EVENT_OTHER, 0, Log("outside"));
    On(obj, EVENT_OTHER, 1, Log("boundary"));
    room->width = 100;
    room->height = 100;
    Instance* inst = Add(obj, 50, 50);
    Instance* bare = Add(MakeObject(), 50, 50); // no shape: its position decides
    On(bare->cold->object, EVENT_OTHER, 0, Log("bare"));

    auto step = [&](float x) {
        inst->SetPosition(x, 50);
        bare->SetPosition(x, 50);
        log.clear();
        Run_OutsideEvents();
        return log;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(step(50), L{});
    // The sprite is 4 wide with its origin at 0, so at x = 98 the box covers 98 to 101 and lies
    // across the edge at 100.
    EXPECT_EQ(step(98), (L{"boundary:" + Id(inst)})) << "the box crosses the edge";
    EXPECT_EQ(step(100), (L{"boundary:" + Id(inst)})) << "box still meets the room; x=100 is inside";
    // The box now starts beyond the edge and bare is past it too. Entries are grouped by event, so
    // both outside events come before the boundary one.
    EXPECT_EQ(step(101), (L{"outside:" + Id(inst), "bare:" + Id(bare), "boundary:" + Id(inst)}));
    // Still outside, so the outside event is not repeated, while boundary is.
    EXPECT_EQ(step(120), (L{"boundary:" + Id(inst)}));
    // Coming back in arms the outside event again; without this step, moving to -10 would raise
    // only boundary.
    EXPECT_EQ(step(50), L{});
    EXPECT_EQ(step(-10), (L{"outside:" + Id(inst), "bare:" + Id(bare), "boundary:" + Id(inst)}));
}

TEST_F(EventTest, OutsideAViewNeedsViewsOnAndTheViewVisible) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_OTHER, 41, Log("outview1"));
    // At x = 500 the instance is outside view 1, which covers x from 0 to 320.
    Instance* inst = Add(obj, 500, 10);
    room->views[1].xview = 0;
    room->views[1].yview = 0;
    room->views[1].wview = 320;
    room->views[1].hview = 240;
    room->views[1].visible = 1;
    Run_OutsideEvents();
    EXPECT_TRUE(log.empty()) << "views are off";
    room->viewsEnabled = 1;
    Run_OutsideEvents();
    // The instance has not moved, yet the event comes again, unlike the outside-room event.
    Run_OutsideEvents();
    EXPECT_EQ(log.size(), 2u) << "every step";
    room->views[1].visible = 0;
    Run_OutsideEvents();
    EXPECT_EQ(log.size(), 2u);
    (void)inst;
}

TEST_F(EventTest, MouseEventsUnderTheMouseAndForEveryInstance) {
    int32_t sprite = MakeSprite({"##", "##"}, false);
    GameObject* obj = MakeObject(-1, sprite);
    On(obj, EVENT_MOUSE, 4, Log("lpress"));
    On(obj, EVENT_MOUSE, 12, Log("anypress"));
    On(obj, EVENT_MOUSE, 3, Log("nobutton"));
    On(obj, EVENT_MOUSE, 10, Log("enter"));
    On(obj, EVENT_MOUSE, 11, Log("leave"));
    On(obj, EVENT_MOUSE, 60, Log("wheel"));
    Instance* under = Add(obj, 10, 10);
    Instance* away = Add(obj, 50, 50);
    static float mx = 0, my = 0;
    // The point (10.5, 11) falls on the 2 by 2 sprite of under, placed at (10, 10), and far from
    // away.
    mx = 10.5f;
    my = 11;
    g_RunEventHooks.mouseRoomPosition = [](float* x, float* y) {
        *x = mx;
        *y = my;
    };
    g_InputState.buttonPressed[0] = 1;
    g_InputState.buttonHeld[0] = 1;
    Run_MouseEvents();
    using L = std::vector<std::string>;
    // lpress and enter go only to the instance under the mouse, anypress to both. nobutton is
    // silent because a button is held.
    EXPECT_EQ(log, (L{"lpress:" + Id(under), "anypress:" + Id(under), "anypress:" + Id(away), "enter:" + Id(under)}));

    log.clear();
    g_InputState.buttonPressed[0] = g_InputState.buttonHeld[0] = 0;
    g_InputState.wheelUp[0] = 1;
    mx = 50;
    my = 50;
    Run_MouseEvents();
    // The mouse has moved from one instance to the other, so one is entered and the other left.
    // nobutton, like lpress, needs the mouse over the instance, while wheel reaches both.
    EXPECT_EQ(log, (L{"nobutton:" + Id(away), "enter:" + Id(away), "leave:" + Id(under), "wheel:" + Id(under),
                      "wheel:" + Id(away)}));

    log.clear();
    // The wheel mark is still set and the mouse still over away, so the silence comes from the
    // hidden window alone.
    g_RunEventHooks.windowVisible = [] { return false; };
    Run_MouseEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, JoystickDirectionsAndButtons) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_MOUSE, 16, Log("j1left"));
    On(obj, EVENT_MOUSE, 23, Log("j1b3"));
    On(obj, EVENT_MOUSE, 34, Log("j2down"));
    Add(obj);
    // Joystick 1 is pushed left by a low x, joystick 2 down by a high y. 0x4 sets bit 2, the third
    // button counted from 1, which arrives as sub-type 23.
    g_RunEventHooks.readJoystick = [](int32_t j, RunJoystickReading* r) {
        if (j == 1) {
            r->x = 1000;
            r->buttons = 0x4;
        } else {
            r->y = 60000;
        }
        return true;
    };
    Run_JoystickEvents();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].substr(0, 6), "j1left");
    EXPECT_EQ(log[1].substr(0, 4), "j1b3");
    EXPECT_EQ(log[2].substr(0, 6), "j2down");
}

// A phase sets the current event once for an object's run of instances; each
// handler, one after a nested event, and the state after the phase must read
// as when it was set around each handler. A room request stops the run.
TEST_F(EventTest, EachHandlerOfAPhaseSeesItsEventAndThePhaseLeavesNone) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    GameObject* other = MakeObject();
    // Reads the run state at the moment of the call, as type, number, object and depth.
    auto seen = [&](const std::string& name) {
        return name + ":" + std::to_string(g_RunState.eventType) + "," + std::to_string(g_RunState.eventNumber) + "," +
               std::to_string(g_RunState.eventObject) + "," + std::to_string(g_RunState.eventDepth);
    };
    int32_t runs = 0;
    On(parent, EVENT_STEP, STEP_END, [&](Instance* self, Instance*) {
        log.push_back(seen("step"));
        // Only the first run raises a nested event, so the second step entry shows whether the
        // outer event was put back afterwards.
        if (++runs == 1) PerformEvent(self, self, other->m_index, EVENT_OTHER, 10);
        // There are four instances but only three step entries are expected, as the request made
        // in the third run keeps the fourth from being visited.
        if (runs == 3) g_RunState.roomRequest = 2;
    });
    On(other, EVENT_OTHER, 10, [&](Instance*, Instance*) { log.push_back(seen("nested")); });
    for (int32_t i = 0; i < 4; ++i) Add(child);
    // A known state from before the phase, which must read the same once it is over.
    g_RunState.eventType = g_RunState.eventNumber = 0;
    g_RunState.eventObject = -1;
    Run_StepEvents(STEP_END);
    // The event object is parent, which owns the handler, although the instances belong to child.
    // Depth is 1 inside the phase and 2 inside the nested event.
    std::string step = "step:3,2," + std::to_string(parent->m_index) + ",1";
    EXPECT_EQ(log, (std::vector<std::string>{step, "nested:7,10," + std::to_string(other->m_index) + ",2", step, step}));
    EXPECT_EQ(seen("after"), "after:0,0,-1,0");
    EXPECT_EQ(g_CurrentEvent.depth, 0);
}
