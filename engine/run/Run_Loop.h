// The run loop: one main-loop iteration paced on the microsecond clock at
// the room's speed, the frame-rate count, and one game step with its phases
// in their fixed order, the queued instance changes applied after each and
// the step cut short as soon as a room change is requested.
#pragma once

#include <cstdint>

class Room;
struct Instance;

constexpr int32_t RUN_DEFAULT_SPEED = 60;
constexpr int64_t RUN_MAX_WAIT = 1000000;
constexpr int32_t EVENT_OTHER_ANIMATION_END = 7;
constexpr int32_t EVENT_OTHER_PATH_END = 8;

// What the step reaches in modules built elsewhere; null hooks are skipped
// (a null physics step means the room has no world to step). The time-line
// phase, friction and gravity and the path step start as the motion and
// time-line modules' own; the others start null.
struct RunLoopHooks {
    void (*soundTick)();
    bool (*displayChangePending)(); // cleared by resetDisplay
    void (*resetDisplay)();
    void (*beginFrame)();
    void (*endFrame)(bool present);
    void (*drawVirtualKeys)();
    void (*debugPoll)();
    void (*applyQueuedSave)();
    void (*serviceTick)();
    bool (*frozen)();               // the freeze option is on and the window inactive
    void (*networkPoll)();
    void (*steamTick)();
    void (*timelinePhase)();
    bool (*physicsStep)(Room* room, bool anyPath); // true when a world stepped
    void (*frictionGravity)(Instance* inst);
    bool (*advancePath)(Instance* inst);           // true when the path ended
    void (*particleUpdate)();
    void (*drawScreen)();
    void (*queueSavedGame)();       // reads the remembered file and queues it
    void (*processMessages)();
    void (*debugFormUpdate)();
};
extern RunLoopHooks g_RunLoopHooks;

// The frame clock: the last deadline, the start of the current second of the
// frame-rate count, the frames counted in it and the start of the last step.
struct RunFrameClock {
    int64_t deadline = 0;
    int64_t secondStart = 0;
    int64_t frames = 0;
    int64_t stepStart = 0;
};
extern RunFrameClock g_RunFrameClock;

void Run_EnterMainLoop();
// One main-loop iteration; the current room's speed (60 without a room).
int32_t Run_Tick();
// One game step.
void Run_Frame();
void Run_AfterEventPhase();
void Run_ResetPendingLists();
bool Run_UpdateMotion(bool anyPath);
void Run_LoadRequestedGame();

// Debugger controls.
void Run_Pause();
void Run_DebugStep();
void Run_Stop();
void Run_SingleFrame();

// Puts the loop into the main loop's frame and the game start and end into
// start-up and shutdown.
void Run_Loop_Install();
// Hooks, frame clock and queues back to their starting state.
void Run_Loop_Reset();
