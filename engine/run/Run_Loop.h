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

// What the loop reaches in the modules above it. Required services are
// filled by the runner's wiring, which refuses to start without them; tests
// that build part of the engine leave out what they do not watch. Optional
// services belong to modules this build may lack: null means the module is
// not there (no sound, no physics world to step, no debugger).
struct RunLoopHooks {
    // Required.
    void (*beginFrame)();
    void (*endFrame)(bool present);
    void (*drawVirtualKeys)();
    void (*drawScreen)();
    void (*processMessages)();
    bool (*frozen)();               // the freeze option is on and the window inactive
    void (*timelinePhase)();
    void (*frictionGravity)(Instance* inst);
    bool (*advancePath)(Instance* inst);           // true when the path ended; also after a solid collision
    // Optional.
    void (*soundTick)();
    void (*debugPoll)();
    void (*applyQueuedSave)();
    void (*serviceTick)();
    void (*networkPoll)();
    void (*steamTick)();
    bool (*physicsStep)(Room* room, bool anyPath); // true when a world stepped
    void (*particleUpdate)();
    void (*queueSavedGame)();       // reads the remembered file and queues it
    void (*debugFormUpdate)();
    // The profiler's markers around the step's parts; null: unmarked.
    void (*beginMarker)(uint32_t colour, const char* name);
    void (*endMarker)();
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

// Starts the game the first time (a later call, the debugger's run command,
// only resumes), sets the loop running and enters it.
void Run_Start();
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

// False runs the loop without pacing (the headless tool).
void Run_SetPacing(bool paced);
bool Run_Paced();

// Hooks, frame clock and queues back to their starting state.
void Run_Loop_Reset();
