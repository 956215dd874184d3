// Starting and ending the game and its rooms: the first room of the order,
// kept states of persistent rooms, persistent instances carried from room to
// room, placed instances' create events and creation codes, the room
// creation code, and the game start, room start, room end and game end events.
#pragma once

#include <cstdint>

class Room;

// Other sub-types raised here.
constexpr int32_t EVENT_OTHER_GAME_START = 2;
constexpr int32_t EVENT_OTHER_GAME_END = 3;
constexpr int32_t EVENT_OTHER_ROOM_START = 4;
constexpr int32_t EVENT_OTHER_ROOM_END = 5;

// The carry list starts each room end with room for this many copies and
// grows by this many beyond the count when full.
constexpr int32_t RUN_CARRY_CAPACITY = 10;
constexpr int32_t RUN_CARRY_GROWTH = 5;

// What game and room start need from the modules above them. The runner's
// wiring fills the required ones and start-up refuses to run without them;
// the optional ones belong to modules this build may lack, and null means
// the module is absent (the extensions then count as started).
struct RunRoomHooks {
    // Required.
    bool (*showCursorOption)();     // the show-cursor option
    void (*setCursor)(int32_t cursor);
    void (*setupScreen)(Room* room);
    void (*deleteVirtualKeys)();
    // Optional.
    void (*createDebugForm)();      // debug mode, when no form exists
    void (*closeDebugForm)();
    void (*initLibraries)();
    bool (*initExtensions)();       // false stops the game start before any room
    bool (*finalExtensions)();
    void (*clearEffects)();
};
extern RunRoomHooks g_RunRoomHooks;

void StartGame();
void EndGame();
void Room_Start(int32_t roomIndex, bool gameStart);
void Room_End(bool gameEnd);
// Deletes every carried copy and empties the carry list.
void Run_FreeCarried();
// True once EndGame ran and no game was started since.
bool Run_GameEnded();

// Hooks back to their defaults; the carried copies freed.
void Run_Room_Reset();
