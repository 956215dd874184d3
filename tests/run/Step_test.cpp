// One game step: its phases in order, the cut after a room request, the
// animation pass and the motion phase.
#include "RunTestFixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "motion/Motion_Instance.h"
#include "motion/Motion_Step.h"

namespace {

// Runs engine steps one at a time against the fake clock and checks what they leave behind: the
// order of the phases, the room state, the images, the positions and the speeds. The set-up fills
// the loop's hooks with functions that write to the same log as the object handlers, so one list
// shows the order across both. A test builds its objects and rooms, starts the game, clears the
// log where start-up entries would get in the way, and then calls the tick, the frame or the
// motion phase directly. Tests that need real friction, paths or physics replace the logging hooks
// first. Sprite lookups and the eager motion switch are put back by the test that changed them.
class StepTest : public RunTest {
public:
    void SetUp() override {
        // The base set-up has to come first: it assigns s_fixture, through which these hooks,
        // which capture nothing, find the log.
        RunTest::SetUp();
        g_RunLoopHooks.soundTick = [] { s_fixture->log.push_back("sound"); };
        g_RunLoopHooks.beginFrame = [] { s_fixture->log.push_back("beginFrame"); };
        // The flag becomes two different words, so a test can tell a frame that was shown from one
        // that was only closed.
        g_RunLoopHooks.endFrame = [](bool present) {
            s_fixture->log.push_back(present ? "present" : "endFrame");
        };
        g_RunLoopHooks.applyQueuedSave = [] { s_fixture->log.push_back("save"); };
        g_RunLoopHooks.serviceTick = [] { s_fixture->log.push_back("service"); };
        g_RunLoopHooks.networkPoll = [] { s_fixture->log.push_back("network"); };
        g_RunLoopHooks.steamTick = [] { s_fixture->log.push_back("steam"); };
        g_RunLoopHooks.timelinePhase = [] { s_fixture->log.push_back("timeline"); };
        g_RunLoopHooks.frictionGravity = [](Instance* i) {
            s_fixture->log.push_back("motion:" + std::to_string(i->id));
        };
        g_RunLoopHooks.particleUpdate = [] { s_fixture->log.push_back("particles"); };
        g_RunLoopHooks.drawScreen = [] { s_fixture->log.push_back("draw"); };
        g_RunLoopHooks.drawVirtualKeys = [] { s_fixture->log.push_back("virtualKeys"); };
        g_RunLoopHooks.debugPoll = [] { s_fixture->log.push_back("debugPoll"); };
        g_RunEventHooks.async.beforeDelivery = [] { s_fixture->log.push_back("async"); };
    }
    // The room request that the service hook of the end and abort test raises. It is a member
    // because that hook captures nothing and can reach it only through s_fixture.
    int32_t request = 0;
};

TEST_F(StepTest, OneIterationRunsThePhasesInTheirOrder) {
    GameObject* obj = MakeObject();
    On(obj, EVENT_STEP, STEP_BEGIN, Log("begin"));
    On(obj, EVENT_ALARM, 0, Log("alarm"));
    On(obj, EVENT_KEYBOARD, 0, Log("nokey"));
    On(obj, EVENT_STEP, STEP_NORMAL, Log("step"));
    On(obj, EVENT_OTHER, 0, Log("outside"));
    On(obj, EVENT_STEP, STEP_END, Log("end"));
    On(obj, EVENT_OTHER, EVENT_OTHER_ANIMATION_END, Log("animation"));
    On(obj, EVENT_OTHER, EVENT_OTHER_ROOM_START, Log("roomStart"));
    int32_t room = MakeRoom();
    // The place lies left of and above the room's origin, so that the outside event has a reason
    // to fire.
    int32_t id = Place(room, obj, -100, -100);

    StartGame();
    Run_EnterMainLoop();
    Instance* inst = Instance_FindById(id);
    ASSERT_NE(inst, nullptr);
    // An alarm of 1 runs out in the very next step, and the running time line lets the timeline
    // phase in. The log is cleared afterwards, so room start is not in the expected list.
    inst->cold->alarm[0] = 1;
    inst->timeline_running = 1;
    log.clear();
    Run_Tick();
    std::string s = std::to_string(id);
    // The animation pass comes before begin step, so its end event is logged first. Motion lies
    // between step and the outside test, which therefore sees the moved position, and async events
    // are delivered before end step.
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "beginFrame", "save", "service", "animation:" + s,
                                             "begin:" + s, "network", "steam", "timeline", "alarm:" + s,
                                             "nokey:" + s, "step:" + s, "motion:" + s, "outside:" + s, "async",
                                             "end:" + s, "particles", "draw", "virtualKeys", "present",
                                             "debugPoll"}));
    EXPECT_EQ(g_RunState.stepCounter, 1);

    // No time line runs now: that phase is left out.
    inst->timeline_running = 0;
    log.clear();
    Run_Tick();
    EXPECT_EQ(std::count(log.begin(), log.end(), "timeline"), 0);
    EXPECT_EQ(g_RunState.stepCounter, 2);
}

TEST_F(StepTest, ARoomRequestInBeginStepEndsTheStepAndStartsTheNextRoomAtOnce) {
    GameObject* obj = MakeObject();
    // Declared ahead of the handler, which captures it by reference, and given its value once the
    // second room exists. The handler reads it only when the step runs.
    int32_t second = -1;
    On(obj, EVENT_STEP, STEP_BEGIN, [&](Instance*, Instance*) {
        log.push_back("begin");
        g_RunState.roomRequest = second;
    });
    On(obj, EVENT_ALARM, 0, Log("alarm"));
    On(obj, EVENT_STEP, STEP_NORMAL, Log("step"));
    On(obj, EVENT_STEP, STEP_END, Log("end"));
    On(obj, EVENT_OTHER, EVENT_OTHER_ROOM_END, [&](Instance*, Instance*) { log.push_back("roomEnd"); });
    On(obj, EVENT_OTHER, EVENT_OTHER_ROOM_START, [&](Instance*, Instance*) {
        // Logs the current room, which shows that the switch is already done when room start runs.
        log.push_back("roomStart" + std::to_string(g_RunState.room));
    });
    int32_t first = MakeRoom();
    second = MakeRoom();
    Place(first, obj);
    Place(second, obj);
    StartGame();
    Run_EnterMainLoop();
    // With the alarm due in this step, its absence from the log shows that the step was cut and
    // not merely that nothing was waiting.
    Instance_FindById(Current()->active.head->id)->cold->alarm[0] = 1;
    log.clear();
    Run_Tick();
    // Nothing from the network poll to end step appears. The frame is closed without being
    // presented, then room end, room start and one draw follow in the same tick. The new room's
    // own begin step waits for the next tick, so "begin" stands here once.
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "beginFrame", "save", "service", "begin", "virtualKeys", "endFrame",
                                             "roomEnd", "roomStart" + std::to_string(second), "draw", "debugPoll"}))
        << "the new room is drawn once at its start";
    // A step cut short by a room request is not counted.
    EXPECT_EQ(g_RunState.stepCounter, 0);
    EXPECT_EQ(g_RunState.room, second);
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_NONE);
}

TEST_F(StepTest, EndAndAbortStopTheLoopWithoutPollingTheDebugger) {
    for (int32_t request : {int32_t(ROOM_REQUEST_END), int32_t(ROOM_REQUEST_ABORT)}) {
        SCOPED_TRACE(request);
        MakeRoom();
        StartGame();
        // Set by hand, as this test does not enter the main loop; the check below then proves that
        // the tick itself cleared it.
        g_RunState.running = true;
        g_RunLoopHooks.serviceTick = [] { g_RunState.roomRequest = static_cast<StepTest*>(s_fixture)->request; };
        // The loop variable hides the member of the same name, so the member that the hook reads
        // needs the explicit this.
        this->request = request;
        log.clear();
        EXPECT_EQ(Run_Tick(), RUN_DEFAULT_SPEED);
        EXPECT_FALSE(g_RunState.running);
        EXPECT_EQ(std::count(log.begin(), log.end(), "debugPoll"), 0);
        // Ends this round's game so that the second request starts from a fresh one.
        EndGame();
    }
}

// A frozen step still shows a frame, but the drawing is left out and the step counter stays at 0.
TEST_F(StepTest, FrozenStepsPresentButNeitherCountNorDraw) {
    MakeRoom();
    StartGame();
    g_RunLoopHooks.frozen = [] { return true; };
    log.clear();
    Run_Tick();
    EXPECT_EQ(g_RunState.stepCounter, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "draw"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "present"), 1);
}

TEST_F(StepTest, PausedIterationsPaceAndPollButRunNoStep) {
    MakeRoom();
    StartGame();
    Run_Pause();
    log.clear();
    Run_Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "debugPoll"}));
    Run_DebugStep(); // not running: nothing
    EXPECT_EQ(g_RunState.stepCounter, 0);
    g_RunState.running = true;
    // One debug step counts one step although the test never resumed the paused loop.
    Run_DebugStep();
    EXPECT_EQ(g_RunState.stepCounter, 1);
}

TEST_F(StepTest, RestartFromTheDebuggersSingleStepReseedsTheCGenerator) {
    MakeRoom();
    StartGame();
    CLibRand_Seed(5);
    g_RunState.roomRequest = ROOM_REQUEST_RESTART;
    // The hook stays in place after the single frame, so the later tick is asked to restart as
    // well.
    g_RunLoopHooks.serviceTick = [] { g_RunState.roomRequest = ROOM_REQUEST_RESTART; };
    Run_SingleFrame();
    // The generator's state is compared by its next number: if the single frame reseeded, this
    // equals the first number drawn from the seed set below.
    int32_t reseeded = CLibRand_Next();
    CLibRand_Seed(2101988);
    EXPECT_EQ(reseeded, CLibRand_Next());

    CLibRand_Seed(5);
    int32_t five = CLibRand_Next();
    // Drawing the number moved the generator on, so it is seeded again. After the tick the next
    // number is still the first one from seed 5 only if the tick neither reseeded nor drew.
    CLibRand_Seed(5);
    Run_Tick(); // the main loop restarts without reseeding
    EXPECT_EQ(CLibRand_Next(), five);
}

TEST_F(StepTest, DeltaTimeAfterARestartIsNeverNegative) {
    MakeRoom();
    StartGame();
    Run_EnterMainLoop();
    FakeClock::now += 5000000; // well into the game, so the last step started late on its clock
    Run_Tick();
    // The clock was moved on by 5000000 microseconds, so the step has to report at least five
    // seconds.
    EXPECT_GE(g_RunState.deltaTime, 5000000);
    g_RunLoopHooks.serviceTick = [] { g_RunState.roomRequest = ROOM_REQUEST_RESTART; };
    Run_Tick(); // the restart starts the game's clock again
    // Without this the next tick would restart once more instead of running a plain step.
    g_RunLoopHooks.serviceTick = nullptr;
    Run_Tick();
    // If the start time of the last step outlived the restart, subtracting it from the restarted
    // clock would give about minus five seconds. The upper bound shows that the long gap does not
    // leak into the new game either.
    EXPECT_GE(g_RunState.deltaTime, 0);
    EXPECT_LT(g_RunState.deltaTime, 1000000);
}

// One instance before and after a single frame. The frame count doubles as the sprite index, and
// the event flag counts only when the object has a handler.
struct AnimationCase {
    int32_t frames; // -1: no sprite
    float speed;
    float start;
    float expected;
    bool event;
};

// Each case in a room of its own instance; withHandler gives the object an
// animation end handler, which no object has otherwise.
void AnimationCases(StepTest& t, bool withHandler) {
    // With 4 frames, 3 + 1 reaches the count and wraps to 0, while 0 - 1 gives -1 and wraps to 3;
    // -1.5 + 1 is -0.5 and becomes 3.5. With 0 frames or no sprite there is nothing to wrap by, so
    // 0 + 1 stays 1 but still raises the event, as does a negative image. NaN fails both
    // comparisons and is left alone.
    static const AnimationCase kCases[] = {
        {4, 1, 2, 3, false},       {4, 1, 3, 0, true},          {4, -1, 0, 3, true},
        {4, 0.5f, 3.5f, 0, true},  {4, 1, -1.5f, 3.5f, true},   {4, -0.0f, -0.0f, -0.0f, false},
        {4, 0, 3.9999998f, 3.9999998f, false},                  {4, 0, NAN, NAN, false},
        {0, 1, 0, 1, true},        {-1, 1, 0, 1, true},         {-1, 0.25f, 5, 5.25f, true},
        {0, 0, -0.5f, -0.5f, true}, {-1, 0, -1.5f, -1.5f, true}, {-1, 0, NAN, NAN, false},
    };
    // Answers the sprite index itself as the frame count and reports no sprite for a negative one,
    // so a case needs no real sprites.
    auto saved = Instance_SetSpriteLookup([](int32_t sprite, InstanceSpriteInfo* out) {
        if (sprite < 0) return false;
        out->frameCount = sprite;
        return true;
    });
    GameObject* obj = t.MakeObject();
    int32_t animations = 0;
    if (withHandler) t.On(obj, EVENT_OTHER, EVENT_OTHER_ANIMATION_END, [&](Instance*, Instance*) { ++animations; });
    t.MakeRoom();
    StartGame();
    for (const AnimationCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, speed " << c.speed << " from " << c.start);
        Instance* inst = t.Current()->AddInstance(0, 0, obj->m_index);
        inst->sprite_index = c.frames;
        inst->image_speed = c.speed;
        inst->image_index = c.start;
        animations = 0;
        Run_Frame();
        // Compared as bits because NaN never equals itself and -0 would pass for 0.
        EXPECT_EQ(std::bit_cast<uint32_t>(inst->image_index), std::bit_cast<uint32_t>(c.expected)) << inst->image_index;
        EXPECT_EQ(animations, withHandler && c.event ? 1 : 0);
        // Removes the instance at once, so the next case's frame sees only its own and the event
        // count stays at 0 or 1.
        inst->MarkDeleted();
        t.Current()->RemoveDeleted();
    }
    Instance_SetSpriteLookup(saved);
}

TEST_F(StepTest, TheAnimationPassWrapsTheImageAndRaisesAnimationEnd) { AnimationCases(*this, true); }

// Without a handler the images come out the same.
TEST_F(StepTest, TheAnimationPassWrapsTheImageWithoutAnEndHandler) { AnimationCases(*this, false); }

// The pass asks once for each run of instances of one sprite, and again
// after an animation end handler, which may have changed the frame count.
TEST_F(StepTest, TheAnimationPassAsksForTheFrameCountAgainAfterAHandler) {
    static int32_t s_frames = 1;
    // A static keeps its value when the test is repeated in one process, and the handler leaves it
    // at 4.
    s_frames = 1;
    auto saved = Instance_SetSpriteLookup([](int32_t sprite, InstanceSpriteInfo* out) {
        out->frameCount = sprite == 1 ? s_frames : sprite;
        return true;
    });
    GameObject* obj = MakeObject();
    int32_t animations = 0;
    On(obj, EVENT_OTHER, EVENT_OTHER_ANIMATION_END, [&](Instance*, Instance*) {
        ++animations;
        s_frames = 4;
    });
    MakeRoom();
    StartGame();
    std::vector<Instance*> all;
    // Every image goes from 0.5 to 1.5. The first has 1 frame, wraps to 0.5 and its handler raises
    // the count to 4. The second shares that sprite and keeps 1.5 only if the count was asked for
    // again; with the old count it would wrap too and raise a second event. Sprite 2 has 2 frames,
    // so 1.5 stays.
    for (int32_t sprite : {1, 1, 2, 1}) {
        Instance* inst = Current()->AddInstance(0, 0, obj->m_index);
        inst->sprite_index = sprite;
        inst->image_speed = 1;
        inst->image_index = 0.5f;
        all.push_back(inst);
    }
    Run_Frame();
    std::vector<float> images;
    for (Instance* inst : all) images.push_back(inst->image_index);
    EXPECT_EQ(images, (std::vector<float>{0.5f, 1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(animations, 1);
    Instance_SetSpriteLookup(saved);
}

TEST_F(StepTest, MotionMovesByTheSpeedsAndSparesNewInstancesTheirPathEnd) {
    GameObject* obj = MakeObject();
    MakeRoom();
    StartGame();
    Instance* mover = Current()->AddInstance(10, 20, obj->m_index);
    mover->hspeed = 0.1f;
    mover->vspeed = -2.5f;
    std::vector<int32_t> ended;
    On(obj, EVENT_OTHER, EVENT_OTHER_PATH_END, [&](Instance* self, Instance*) {
        ended.push_back(self->id);
        // Adds an instance while the walk is under way. The list is emptied before the second
        // walk, so this happens there again, and that newcomer is spared in its turn: two ends are
        // logged with three instances in the room.
        if (ended.size() == 1) Current()->AddInstance(0, 0, obj->m_index);
    });
    // Reports the end of a path for whichever instance it is asked about, so being spared can only
    // come from the walk.
    g_RunLoopHooks.advancePath = [](Instance*) { return true; };
    g_RunLoopHooks.frictionGravity = nullptr;
    EXPECT_FALSE(Run_UpdateMotion(false));
    EXPECT_EQ(ended, std::vector<int32_t>{mover->id});
    EXPECT_EQ(Current()->active.count, 2);
    // The sum is made in double and rounded once to float; the test holds the walk to that exact
    // result.
    EXPECT_EQ(mover->x, float(double(10.0f) + double(0.1f)));
    EXPECT_EQ(mover->y, 17.5f);
    ended.clear();
    Run_UpdateMotion(false);
    EXPECT_EQ(ended.size(), 2u) << "a step later the new one ends its path too";
}

TEST_F(StepTest, TheMotionPhaseAppliesFrictionBeforeMoving) {
    // Puts the real friction step in place of the logging hook, which changes no speed.
    g_RunLoopHooks.frictionGravity = Instance_ApplyFrictionGravity;
    GameObject* obj = MakeObject();
    MakeRoom();
    StartGame();
    Instance* inst = Current()->AddInstance(10, 0, obj->m_index);
    Instance_SetHspeed(inst, 4);
    inst->friction = 1;
    Run_UpdateMotion(false);
    // Friction takes the speed from 4 to 3 before the move, so 10 becomes 13; moving first would
    // give 14.
    EXPECT_EQ(inst->x, 13);
    EXPECT_EQ(inst->hspeed, 3);
}

// The walk adds gravity itself where the default step has no friction to
// apply: every instance ends with the bits the default steps give it, when
// gravity directions repeat, change, are -0 or NaN, and with or without
// friction, read lazily or eagerly.
TEST_F(StepTest, TheMotionPhaseGivesTheBitsOfTheDefaultStepsOfEachInstance) {
    g_RunLoopHooks.frictionGravity = Instance_ApplyFrictionGravity;
    g_RunLoopHooks.advancePath = Instance_StepPath;
    GameObject* obj = MakeObject();
    MakeRoom();
    StartGame();
    const float directions[] = {270.0f, 270.0f, 0.0f, -0.0f, 90.5f, std::nanf(""), 1e-7f, -45.0f, 3600.0f};
    const float amounts[] = {0.0f, -0.0f, 0.5f, 0.01f, -0.3f, 1e-30f};
    std::vector<Instance*> walked, stepped;
    for (int32_t i = 0; i < 180; ++i) {
        Instance* inst = Current()->AddInstance(float(i) * 0.37f, -float(i) * 1.3f, obj->m_index);
        Instance_SetHspeed(inst, float(i % 7) * 0.25f - 0.7f);
        Instance_SetVspeed(inst, float(i % 5) * -0.1f);
        inst->gravity = amounts[i % std::size(amounts)];
        // Each direction is held by two neighbours, so the walk meets both repeats and changes:
        // instances 0 to 3 all have 270, 4 and 5 have 0, 6 and 7 have -0.
        inst->gravity_direction = directions[(i / 2) % std::size(directions)];
        // Every eleventh instance has friction, so those that need the full default step are
        // scattered among those that do not.
        inst->friction = i % 11 == 0 ? 0.05f : 0.0f;
        walked.push_back(inst);
    }
    // Which of two NaN operands a sum passes on is the compiler's choice, so
    // NaNs are alike whatever their sign; every other value to the bit.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return std::isnan(f) ? 0x7FC00000u : b;
    };
    for (bool eager : {false, true}) {
        Instance_SetEagerMotion(eager);
        stepped.clear();
        for (Instance* inst : walked) {
            // The copies are made with new and not added to the room, so the walk does not move
            // them; the test owns them and deletes them after each round. The second round copies
            // the instances as the first left them, so both sides start equal again.
            auto* copy = new Instance(0, 0, inst->id, obj->m_index, false);
            copy->CopyFrom(*inst, false);
            stepped.push_back(copy);
        }
        for (int step = 0; step < 4; ++step) {
            Run_UpdateMotion(false);
            for (Instance* inst : stepped) {
                // The default steps by hand, in the order of the motion phase: speeds first, then
                // the move, with the sum in double and rounded once.
                Instance_ApplyFrictionGravity(inst);
                inst->SetPosition(float(double(inst->x) + inst->hspeed), float(double(inst->y) + inst->vspeed));
            }
        }
        for (size_t i = 0; i < walked.size(); ++i) {
            const Instance* a = walked[i];
            const Instance* b = stepped[i];
            SCOPED_TRACE("instance " + std::to_string(i) + (eager ? " eager" : " lazy"));
            EXPECT_EQ(bits(a->hspeed), bits(b->hspeed));
            EXPECT_EQ(bits(a->vspeed), bits(b->vspeed));
            EXPECT_EQ(bits(a->x), bits(b->x));
            EXPECT_EQ(bits(a->y), bits(b->y));
            // The test asks for direction and speed only after all four steps, so values left to
            // be worked out late have to match as well.
            EXPECT_EQ(bits(a->Direction()), bits(b->Direction()));
            EXPECT_EQ(bits(a->Speed()), bits(b->Speed()));
        }
        for (Instance* inst : stepped) delete inst;
    }
    // The switch holds for more than this test's instances, so it is put back for the tests that
    // follow.
    Instance_SetEagerMotion(false);
}

// Without a path hook the walk only moves; a room with a physics world hands
// its step the animation pass's word on whether any instance is on a path,
// whatever the path index beside -1 (only a negative one means none).
TEST_F(StepTest, ThePhysicsStepHearsWhetherAnyInstanceIsOnAPath) {
    g_RunLoopHooks.frictionGravity = Instance_ApplyFrictionGravity;
    g_RunLoopHooks.advancePath = nullptr;
    GameObject* obj = MakeObject();
    MakeRoom();
    StartGame();
    Instance* a = Current()->AddInstance(10, 0, obj->m_index);
    Instance* b = Current()->AddInstance(20, 0, obj->m_index);
    Instance_SetHspeed(a, 2);
    a->path_index = 3;
    EXPECT_FALSE(Run_UpdateMotion(false));
    EXPECT_EQ(a->x, 12) << "no hook runs, and the walk moves on";

    // Static so that the hook, which captures nothing, can write to it; cleared because it would
    // otherwise keep the answers of an earlier run.
    static std::vector<bool> heard;
    heard.clear();
    g_RunLoopHooks.physicsStep = [](Room*, bool anyPath) {
        heard.push_back(anyPath);
        return true;
    };
    alignas(16) static char world[16];
    Current()->physicsWorld = reinterpret_cast<PhysicsWorld*>(world); // never read: the hook takes the step
    Run_EnterMainLoop();
    for (int32_t ab : {-1, 0x7FFFFFFF, INT32_MIN, 0}) {
        // For a negative index only the second instance takes the value itself, so INT32_MIN is
        // tried next to a plain -1 and has to count as no path. Index 0 is a real path and has to
        // be heard as true.
        a->path_index = ab < 0 ? -1 : ab;
        b->path_index = ab;
        Run_Frame();
    }
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));

    // A world made in the step, after the animation pass, is told there may
    // be instances on a path: its step asks each itself.
    Current()->physicsWorld = nullptr;
    a->path_index = b->path_index = -1;
    // Begin step runs after the animation pass and before the physics step, so the pass has
    // already gone by when the world appears. No instance is on a path here, yet the hook has to
    // hear true.
    On(obj, EVENT_STEP, STEP_BEGIN, [this](Instance*, Instance*) {
        Current()->physicsWorld = reinterpret_cast<PhysicsWorld*>(world);
    });
    heard.clear();
    Run_Frame();
    // Takes the plain buffer out of the room again before the teardown handles the room.
    Current()->physicsWorld = nullptr;
    EXPECT_EQ(heard, (std::vector<bool>{true}));
}

} // namespace
