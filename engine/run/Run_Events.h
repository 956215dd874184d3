// The event phases of a step: each raises its events on the instances of
// the objects that have handlers for them, objects by index and each
// object's own instances oldest first, skipping deleted and deactivated
// instances and those created while the phase runs.
#pragma once

#include <cstdint>

class Room;
struct Instance;

struct RunJoystickReading {
    uint32_t x = 32768, y = 32768; // 0 .. 65535, centre 32768
    uint32_t buttons = 0;          // bit b - 1: button b down
};

// A pending asynchronous request as the phase sees it.
struct RunAsyncHooks {
    // Runs the queued deferred script calls and collects finished HTTP work.
    void (*beforeDelivery)();
    // Takes the first finished, delivered request out of the pending list,
    // sets async_load up and runs the request's callback; false when none is
    // ready. subType receives the other event to raise.
    bool (*deliverNext)(int32_t* subType);
    // Destroys async_load and the delivered request.
    void (*afterDelivery)();
};

// What the phases need from the modules above them: the window, the mouse
// and the joysticks are required (the runner's wiring fills them and
// start-up refuses to run without them); the asynchronous deliveries are
// optional, null while no module that makes requests is built.
struct RunEventHooks {
    bool (*windowVisible)();
    // Device 0's mouse position in room coordinates.
    void (*mouseRoomPosition)(float* x, float* y);
    // False when the joystick (1 or 2) cannot be read.
    bool (*readJoystick)(int32_t joystick, RunJoystickReading* out);
    RunAsyncHooks async;
};
extern RunEventHooks g_RunEventHooks;

void Run_StepEvents(int32_t subType);
void Run_AlarmEvents();
void Run_KeyboardEvents();
void Run_JoystickEvents();
void Run_MouseEvents();
void Run_OutsideEvents();
void Run_AsyncEvents();
// Only the asynchronous sub-types 60 to 64, 67 and 69 to 71.
void Run_OtherEvents(int32_t subType);
void Run_CollisionEvents();
// The collision phase finds the instances that meet through a grid (the
// default) or by testing every pair; both raise the same events in the same
// order.
void Run_UseCollisionGrid(bool use);

// Clears the hooks and the remembered mouse position.
void Run_Events_Reset();
