#include "run/Run_Loop.h"

#include <bit>
#include <cmath>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "motion/Motion_Instance.h"
#include "motion/Motion_Step.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "room/Room_Class.h"
#include "run/Run_Events.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "timeline/TimeLine_Run.h"

namespace {
RunLoopHooks DefaultHooks() {
    RunLoopHooks hooks{};
    hooks.timelinePhase = Run_TimeLines;
    hooks.frictionGravity = Instance_ApplyFrictionGravity;
    hooks.advancePath = Instance_StepPath;
    return hooks;
}
} // namespace

RunLoopHooks g_RunLoopHooks = DefaultHooks();
RunFrameClock g_RunFrameClock = {};

namespace {

bool s_gameStarted = false;
bool s_paced = true;

template <typename... A>
void Call(void (*hook)(A...), A... args) {
    if (hook != nullptr) hook(args...);
}

Room* CurrentRoom() { return Run_CurrentRoom(); }

void PumpMessages() { Call(g_RunLoopHooks.processMessages); }

void StopRunning() { g_RunState.running = false; }

// After a phase: true when the step must end because a room change is pending.
bool PhaseEnds() {
    Run_AfterEventPhase();
    return g_RunState.roomRequest != ROOM_REQUEST_NONE;
}

// An instance's own event by the handler the event lists found; the step
// asks this of every instance, and most have none.
void PerformListed(Instance* inst, int32_t type, int32_t subType) {
    if (const ObjectEventHandler* h = ObjectLists_Find(type, subType, inst->object_index))
        PerformFoundEvent(inst, inst, h->event, h->defining, type, subType);
}

// trunc(index) >= count for a whole count, without working trunc out on
// every instance: the two differ only below zero, where trunc is still asked.
bool PastLastFrame(float index, float count) { return index >= count || (index < 0 && std::trunc(index) >= count); }

struct AnimationNotes {
    bool anyTimeline = false;
    bool anyPath = false;
};

// Only a physics world's step hears whether any instance is on a path; a
// room without one leaves that out of the walk (NotePaths false) and the
// note says there may be, so that a world made later in the step asks each
// instance itself.
template <bool NotePaths>
AnimationNotes Animate(Room* room) {
    uint8_t timelines = 0;
    int32_t paths = 0;
    // Without a handler of the animation's end no code runs in this walk,
    // so none can be added during it: no instance needs to ask.
    const ObjectEventObjects* ends = ObjectLists_Get(EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
    const bool anyEnd = ends != nullptr && ends->count > 0;
    // Frame counts change only when code runs: the count of the last
    // instance's sprite serves the next of the same sprite until a handler ran.
    constexpr int64_t kNoneCounted = INT64_MIN; // no sprite index
    int64_t countedSprite = kNoneCounted;
    float count = 0;
    // Below this the index's bits tell an index that ends nothing and keeps
    // its value, at one compare: for a count above 0, those of [0, count);
    // for a count of 0, from which nothing is taken, every one while no
    // handler hears of the end. 0 sends every index through the whole test.
    uint32_t keptBelow = 0;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        Instance* next = inst->next;
        Instance_PrefetchRecordAhead(inst);
        if (inst->IsLive()) {
            inst->xprevious = inst->x;
            inst->yprevious = inst->y;
            inst->path_positionprevious = inst->path_position;
            inst->image_index = inst->image_index + inst->image_speed;
            if (inst->sprite_index != countedSprite) {
                countedSprite = inst->sprite_index;
                count = static_cast<float>(inst->GetImageNumber());
                keptBelow = count > 0 ? std::bit_cast<uint32_t>(count) : count == 0 && !anyEnd ? UINT32_MAX : 0;
            }
            if (std::bit_cast<uint32_t>(inst->image_index) >= keptBelow) [[unlikely]] {
                bool ended = false;
                if (PastLastFrame(inst->image_index, count)) {
                    inst->image_index -= count;
                    ended = true;
                } else if (inst->image_index < 0) {
                    inst->image_index += count;
                    ended = true;
                }
                if (ended && anyEnd) {
                    PerformListed(inst, EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
                    countedSprite = kNoneCounted;
                }
            }
            timelines |= inst->timeline_running;
            if (NotePaths) paths |= ~inst->path_index; // its sign bit is set once a path_index is at least 0
        }
        inst = next;
    }
    return {timelines != 0, !NotePaths || paths < 0};
}

// Acts on the request left by the step; false when the loop must stop.
bool ActOnRequest(bool reseedOnRestart) {
    int32_t request = g_RunState.roomRequest;
    switch (request) {
    case ROOM_REQUEST_NONE: return true;
    case ROOM_REQUEST_ABORT:
    case ROOM_REQUEST_END: StopRunning(); return false;
    case ROOM_REQUEST_LOAD: Run_LoadRequestedGame(); return true;
    case ROOM_REQUEST_RESTART:
        EndGame();
        StartGame();
        if (reseedOnRestart) CLibRand_Seed(2101988);
        return true;
    default:
        Room_End(false);
        Room_Start(request, false);
        return true;
    }
}

// A profiler marker around a part of the step, closed however the part ends.
class StepMarker {
public:
    StepMarker(uint32_t colour, const char* name) {
        if (g_RunLoopHooks.beginMarker == nullptr) return;
        g_RunLoopHooks.beginMarker(colour, name);
        m_open = true;
    }
    ~StepMarker() { End(); }
    StepMarker(const StepMarker&) = delete;
    StepMarker& operator=(const StepMarker&) = delete;
    void End() {
        if (m_open) Call(g_RunLoopHooks.endMarker);
        m_open = false;
    }

private:
    bool m_open = false;
};

int32_t RoomSpeed() {
    Room* room = CurrentRoom();
    if (room == nullptr) return RUN_DEFAULT_SPEED;
    if (room->speed < 1) room->speed = 1;
    return room->speed;
}

} // namespace

void Run_SetPacing(bool paced) { s_paced = paced; }
bool Run_Paced() { return s_paced; }

void Run_Start() {
    Runner_Log("**********************************\n");
    Runner_Log("Entering main loop.\n");
    Runner_Log("**********************************\n");
    // A later start (the debugger's run command) only resumes.
    if (!s_gameStarted) {
        s_gameStarted = true;
        StartGame();
    }
    g_RunState.running = true;
    g_RunState.paused = false;
    Run_EnterMainLoop();
}

void Run_EnterMainLoop() {
    Timing_Init();
    int64_t now = Timing_GetMicroseconds();
    g_RunFrameClock.deadline = now;
    g_RunFrameClock.secondStart = now;
    g_RunFrameClock.frames = 0;
    g_RunState.fps = 0;
    PumpMessages();
    g_RunFrameClock.stepStart = Timing_GetMicroseconds();
}

int32_t Run_Tick() {
    MemoryManager::Tick();
    RunFrameClock& clock = g_RunFrameClock;
    int64_t now = Timing_GetMicroseconds();
    if (clock.deadline > now) clock.deadline = now;
    int32_t speed = RoomSpeed();
    double wait = 1000000.0 / speed - static_cast<double>(now - clock.deadline);
    if (wait < 0) wait = 0;
    if (wait > static_cast<double>(RUN_MAX_WAIT)) wait = static_cast<double>(RUN_MAX_WAIT);
    int64_t waitUs = Run_Paced() ? static_cast<int64_t>(wait) : 0;
    Timing_Sleep(waitUs);

    clock.deadline = now + waitUs;
    if (clock.secondStart > clock.deadline) clock.secondStart = clock.deadline;
    if (clock.deadline / 1000000 > clock.secondStart / 1000000) {
        g_RunState.fps = static_cast<int32_t>(clock.frames);
        clock.frames = 0;
        clock.secondStart = clock.deadline;
    }
    ++clock.frames;
    Call(g_RunLoopHooks.soundTick);

    // Without a room (the game start stopped early) the loop only paces.
    if (!g_RunState.paused && CurrentRoom() != nullptr) {
        // A pending display change (full screen, a display builtin) is put
        // into effect by the device reset at the frame's begin.
        Call(g_RunLoopHooks.beginFrame);
        Run_Frame();
        Call(g_RunLoopHooks.drawVirtualKeys);
        if (g_RunLoopHooks.endFrame != nullptr)
            g_RunLoopHooks.endFrame(g_RunState.roomRequest < 0 && g_RunState.drawEnabled);
        if (!ActOnRequest(false)) return RUN_DEFAULT_SPEED;
    }
    Call(g_RunLoopHooks.debugPoll);
    return RoomSpeed();
}

void Run_Frame() {
    int64_t now = Timing_GetMicroseconds();
    // A game restart starts the clock again; like the deadline, a start
    // that lies ahead of now is taken back to now.
    if (g_RunFrameClock.stepStart > now) g_RunFrameClock.stepStart = now;
    g_RunState.deltaTime = now - g_RunFrameClock.stepStart;
    g_RunFrameClock.stepStart = now;
    Call(g_RunLoopHooks.applyQueuedSave);
    StepMarker input(0xff00ff00u, "IO&Zuba");
    IO_Update();
    Call(g_RunLoopHooks.serviceTick);
    input.End();
    if (g_RunLoopHooks.frozen != nullptr && g_RunLoopHooks.frozen()) return;
    Room* room = CurrentRoom();
    if (room == nullptr) return;

    StepMarker update(0xff0000ffu, "Update");
    AnimationNotes notes = room->physicsWorld != nullptr ? Animate<true>(room) : Animate<false>(room);
    Run_StepEvents(1);
    if (PhaseEnds()) return;
    Call(g_RunLoopHooks.networkPoll);
    Call(g_RunLoopHooks.steamTick);
    if (PhaseEnds()) return;
    if (notes.anyTimeline) Call(g_RunLoopHooks.timelinePhase);
    if (PhaseEnds()) return;
    Run_AlarmEvents();
    if (PhaseEnds()) return;
    Run_KeyboardEvents();
    if (PhaseEnds()) return;
    Run_JoystickEvents();
    if (PhaseEnds()) return;
    Run_MouseEvents();
    if (PhaseEnds()) return;
    Run_StepEvents(0);
    if (PhaseEnds()) return;
    bool physics = Run_UpdateMotion(notes.anyPath);
    if (PhaseEnds()) return;
    Run_OutsideEvents();
    if (PhaseEnds()) return;
    Run_AsyncEvents();
    if (PhaseEnds()) return;
    if (!physics) Run_CollisionEvents();
    if (PhaseEnds()) return;
    Run_StepEvents(2);
    if (PhaseEnds()) return;
    Call(g_RunLoopHooks.particleUpdate);
    update.End();

    // The room may have changed hands inside a phase only through a request,
    // which ended the step above, so it is still the one we started with.
    room->RemoveDeleted();
    if (g_RunState.drawEnabled) {
        StepMarker draw(0xff00ffffu, "Draw");
        Call(g_RunLoopHooks.drawScreen);
        draw.End();
        Run_AfterEventPhase();
    }
    StepMarker scroll(0xff008080u, "Scroll");
    room->ScrollBackgrounds();
    scroll.End();
    Run_AfterEventPhase();
    ++g_RunState.stepCounter;
    if (g_RunnerOptions.debugMode) Call(g_RunLoopHooks.debugFormUpdate);
}

void Run_AfterEventPhase() { Instance_AfterEventPhase(CurrentRoom()); }

void Run_ResetPendingLists() {
    if (g_ObjectChangeQueue != nullptr) g_ObjectChangeQueue->Clear();
    if (g_DepthChangeQueue != nullptr) g_DepthChangeQueue->Clear();
    if (g_ActivationQueue != nullptr) g_ActivationQueue->Clear();
}

namespace {

// The motion walk, OwnFrictionGravity telling whether the friction and
// gravity hook is the game's own (run for every instance) or the default
// (which does nothing without either; gravity alone is its step, here
// without its calls).
template <bool OwnFrictionGravity>
void MoveAll(Room* room, uint64_t stamp) {
    MotionTurn down;
    // The hooks are wired before the game starts; no code changes them.
    auto* const frictionGravity = g_RunLoopHooks.frictionGravity;
    auto* const advancePath = g_RunLoopHooks.advancePath;
    // The path hook runs for the instances whose path_index is at least
    // this: every one for a hook of the game's own, those on a path for the
    // default, none without a hook.
    const int64_t pathFrom = advancePath == nullptr           ? INT64_MAX
                             : advancePath == Instance_StepPath ? 0
                                                                : INT64_MIN;
    for (Instance* inst = room->active.head; inst != nullptr;) {
        Instance* next = inst->next;
        Instance_PrefetchRecordAhead(inst);
        if (OwnFrictionGravity) {
            Call(frictionGravity, inst);
        } else if (inst->HasFrictionOrGravity()) {
            if (inst->HasFriction()) {
                Call(frictionGravity, inst);
            } else {
                down.Of(inst->gravity_direction);
                Instance_AddComponents(inst, down.c, down.s, inst->gravity);
            }
        }
        if (inst->path_index >= pathFrom && advancePath(inst) && inst->creation_stamp <= stamp)
            PerformListed(inst, EVENT_OTHER, EVENT_OTHER_PATH_END);
        inst->MoveByComponents();
        inst = next;
    }
}

} // namespace

bool Run_UpdateMotion(bool anyPath) {
    Room* room = CurrentRoom();
    if (room == nullptr) return false;
    if (room->physicsWorld != nullptr && g_RunLoopHooks.physicsStep != nullptr)
        return g_RunLoopHooks.physicsStep(room, anyPath);
    uint64_t stamp = g_InstancePhaseStamp++;
    if (g_RunLoopHooks.frictionGravity != Instance_ApplyFrictionGravity)
        MoveAll<true>(room, stamp);
    else
        MoveAll<false>(room, stamp);
    return false;
}

void Run_LoadRequestedGame() {
    g_RunState.roomRequest = ROOM_REQUEST_NONE;
    IO_Clear();
    Call(g_RunLoopHooks.queueSavedGame);
}

void Run_Pause() { g_RunState.paused = true; }

void Run_DebugStep() {
    if (g_RunState.running && g_RunState.paused) Run_SingleFrame();
}

void Run_Stop() {
    g_RunState.running = false;
    g_RunState.paused = false;
    if (!g_RunnerOptions.debugMode) {
        EndGame();
        Platform_PostQuit();
    }
}

void Run_SingleFrame() {
    PumpMessages();
    Run_Frame();
    if (g_RunState.roomRequest == ROOM_REQUEST_NONE && g_RunState.drawEnabled) {
        if (g_RunLoopHooks.endFrame != nullptr) g_RunLoopHooks.endFrame(true);
        Call(g_RunLoopHooks.beginFrame);
    }
    if (ActOnRequest(true)) PumpMessages();
}

void Run_Loop_Reset() {
    g_RunLoopHooks = DefaultHooks();
    g_RunFrameClock = {};
    s_gameStarted = false;
    Run_ResetPendingLists();
}
