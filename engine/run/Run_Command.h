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

// What the commands need from the event dispatcher; each hook defaults to
// doing nothing until the dispatcher installs itself.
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
