// Frame pacing on the scripted clock: waits, late frames, the frame-rate
// count, clock jumps and rooms slower than one step a second.
#include "RunTestFixture.h"

namespace {

// Runs the main loop on a fake clock and checks how long each iteration waits and what rate is
// reported. The object's step handler moves the clock on by s_stepCost, which stands for the work
// of a frame. Run_Tick waits before it steps, so the cost of one tick shortens the wait of the
// next, and Wait reads that from the deadline.
class PacingTest : public RunTest {
public:
    void SetUp() override {
        RunTest::SetUp();
        GameObject* obj = MakeObject();
        On(obj, EVENT_STEP, STEP_NORMAL, [](Instance*, Instance*) { FakeClock::now += s_stepCost; });
        room = MakeRoom(false, 60);
        Place(room, obj);
        StartGame();
        Run_EnterMainLoop();
    }
    // The wait the next iteration makes, read off the deadline it sets.
    int64_t Wait() {
        int64_t before = Timing_GetMicroseconds();
        Run_Tick();
        return g_RunFrameClock.deadline - before;
    }
    static inline int64_t s_stepCost = 0;
    int32_t room = 0;
};

TEST_F(PacingTest, TheNextIterationWaitsWhatIsLeftOfTheFrame) {
    s_stepCost = 5000;
    Run_Tick(); // its step takes 5 ms
    int64_t before = FakeClock::now;
    // A frame at speed 60 is 1000000 / 60 = 16666 microseconds, and 16666 - 5000 leaves 11666.
    EXPECT_EQ(Wait(), 11666);
    EXPECT_GE(FakeClock::now - before, 11666) << "the wait passed on the clock";
    EXPECT_GT(FakeClock::slept, 0) << "the bulk of it was slept";
}

TEST_F(PacingTest, ALateFrameDoesNotWaitAndTheRateDrops) {
    s_stepCost = 20000;
    Run_Tick();
    // A step of 20000 overruns the 16666 of the frame, so nothing is left to wait; 1000000 / 20000
    // gives about 50 frames a second.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Wait(), 0);
    EXPECT_GE(g_RunState.fps, 49);
    EXPECT_LE(g_RunState.fps, 51);
}

TEST_F(PacingTest, OnTimeFramesCountTheRoomSpeed) {
    s_stepCost = 0;
    // 200 frames take about 3.3 seconds, enough for whole seconds to be counted.
    for (int i = 0; i < 200; ++i) Run_Tick();
    EXPECT_EQ(g_RunState.fps, 60);
}

TEST_F(PacingTest, AClockGoingBackMovesTheDeadlineToNow) {
    s_stepCost = 0;
    Run_Tick();
    g_RunFrameClock.deadline = Timing_GetMicroseconds() + 5000000; // the clock jumped back
    // One full frame is waited, not the five seconds to the stale deadline.
    EXPECT_EQ(Wait(), 16666);
}

TEST_F(PacingTest, SpeedsBelowOneBecomeOneAndWaitsAreHeldToASecond) {
    s_stepCost = 0;
    Current()->speed = 0;
    EXPECT_EQ(Wait(), RUN_MAX_WAIT);
    EXPECT_EQ(Current()->speed, 1);
}

TEST_F(PacingTest, UnpacedIterationsDoNotWait) {
    Run_SetPacing(false);
    int64_t before = FakeClock::now;
    Run_Tick();
    EXPECT_LT(FakeClock::now - before, 100);
    Run_SetPacing(true);
}

TEST_F(PacingTest, DeltaTimeIsTheTimeBetweenStepStarts) {
    s_stepCost = 3000;
    Run_Tick();
    Run_Tick();
    // The step's 3000 falls within the frame, so the result is near 16666 and not 19666; the upper
    // bound leaves a little room for the clock.
    EXPECT_GE(g_RunState.deltaTime, 16666);
    EXPECT_LE(g_RunState.deltaTime, 16700);
}

TEST_F(PacingTest, WithoutARoomTheLoopPacesAtSixtyAndRunsNoStep) {
    EndGame();
    EXPECT_EQ(Current(), nullptr);
    int32_t steps = g_RunState.stepCounter;
    EXPECT_EQ(Wait(), 16666);
    EXPECT_EQ(Run_Tick(), RUN_DEFAULT_SPEED);
    EXPECT_EQ(g_RunState.stepCounter, steps);
}

} // namespace
