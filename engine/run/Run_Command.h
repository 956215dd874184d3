// The commands shared by builtins, actions and the compiled code: creating,
// destroying and changing instances, counting and searching them by target,
// the usual moves, and requests to change room or end or restart the game.
#pragma once

#include <cstdint>

struct Instance;

constexpr const char COMMAND_NO_OBJECT_CREATE[] = "Creating instance for non-existing object: ";
constexpr const char COMMAND_NO_OBJECT_CHANGE[] = "Asking to change into non-existing object: ";
constexpr const char COMMAND_NO_SPRITE[] = "Setting instance to non-existing sprite: ";
constexpr const char COMMAND_NO_ROOM[] = "Unexisting room number: ";
constexpr const char COMMAND_BEFORE_FIRST_ROOM[] = "Moving to previous room before the first room.";
constexpr const char COMMAND_AFTER_LAST_ROOM[] = "Moving to next room after the last room.";
constexpr const char COMMAND_EMPTY_SCREEN_NAME[] = "Trying to save screen to empty image file name.";

// Event numbers the commands raise.
constexpr int32_t COMMAND_EVENT_CREATE = 0;
constexpr int32_t COMMAND_EVENT_DESTROY = 1;

// What the commands need from the event dispatcher. Required: the runner's
// wiring fills both; each defaults to doing nothing for tests that build
// part of the engine.
struct CommandEventHooks {
    // Runs the event of self's object (through its parents) with self and other.
    void (*performEvent)(Instance* self, Instance* other, int32_t type, int32_t number);
    // Runs the event for every instance of the room; nothing while a room
    // change is pending.
    void (*performEventAll)(int32_t type, int32_t number);
};
extern CommandEventHooks g_CommandEventHooks;
// Puts the stand-ins back.
void Command_ResetEventHooks();

Instance* Command_InstanceCreate(int32_t objectIndex, float x, float y);
void Command_InstanceDestroy(Instance* inst);
void Command_InstanceChange(Instance* inst, int32_t objectIndex, bool performEvents);
void Command_InstanceSetSprite(Instance* inst, int32_t sprite);
int32_t Command_InstanceNumber(int32_t target);
bool Instance_Exists(Instance* self, Instance* other, int32_t target);
Instance* Instance_Nearest(float x, float y, int32_t target);
Instance* Instance_Furthest(float x, float y, int32_t target);

void Command_MoveSnap(Instance* inst, float hsnap, float vsnap);
// Points the motion at (x, y) with the given speed.
void Command_MoveTowardsPoint(Instance* inst, float x, float y, float speed);

// Room requests; each resets the transition kind to 0.
void Command_RoomGoto(int32_t room);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();

// Wraps an instance that left the room on the side it is moving towards.
void Command_MoveWrap(Instance* inst, bool horizontal, bool vertical);
// Steps one pixel at a time along direction while the next place is free (of
// solids, or of everything with all); a maximum of 0 or below means 1000.
void Command_MoveContact(Instance* inst, float direction, float maximum, bool all);
// Steps along direction while the place is not free; true when it ends free.
bool Command_MoveOutside(Instance* inst, float direction, float maximum, bool all);
void Command_MoveBounce(Instance* inst, bool advanced, bool all);
// The instances whose precise shape holds the point.
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int32_t objectIndex, bool performEvents);
// Reads the screen back and writes it as a PNG; false when nothing was written.
using CommandScreenSaver = bool (*)(const char* fileName);
extern CommandScreenSaver g_CommandScreenSaver; // null until the renderer installs it
void Command_ScreenSave(const char* fileName);
