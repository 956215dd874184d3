// The room table: one Room per index of the container's ROOM chunk with a
// parallel table of names, grown by rooms added or duplicated at run time;
// and the running room states, one slot per room index.
#pragma once

#include <cstdint>

#include "base/Array.h"

class Room;
struct ContainerView;

constexpr const char ROOM_NEW_NAME_FORMAT[] = "__newroom%d";
constexpr const char ROOM_UNDEFINED_NAME[] = "<undefined>";

// Rows 2 to 4 of the engine globals.
extern cARRAY_CLASS<Room> g_RoomStates;
extern cARRAY_CLASS<Room> g_RoomTable;
extern cARRAY_MEMORY<char> g_RoomNames;

// The ROOM chunk reader: the record list at payloadOffset. False when the
// list or a record lies outside the container (Wad_Error() says where).
bool Room_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);

int32_t Room_Count();
bool Room_Exists(int32_t index);
// The room's name, or "<undefined>" when it does not exist.
const char* Room_GetName(int32_t index);
// Null when the room does not exist.
Room* Room_Get(int32_t index);
// The first existing room named text exactly; -1 when none.
int32_t Room_Find(const char* text);
// Replaces the room at index by a copy of source (with instantiation);
// false unless both exist.
bool Room_Assign(int32_t index, int32_t source);
// A new empty room; its index. Not added to the room order.
int32_t Room_Add();
// A new room copied from index without instantiation; its index, or -1 when
// index names no room. Not added to the room order.
int32_t Room_Duplicate(int32_t index);

// Running states: the kept state of a room, or null.
Room* RoomState_Get(int32_t index);
// Puts state (owned from now on) in the slot of index, deleting what was
// there unless it is the same state; the array grows as needed. False for a
// negative index (state is then deleted).
bool RoomState_Set(int32_t index, Room* state);
// Takes the state out of its slot without deleting it.
Room* RoomState_Take(int32_t index);
// Deletes every kept state and empties the array.
void RoomState_Clear();

// Compiles the room creation codes and placed-instance codes of a game
// whose code comes as text.
bool Room_Prepare();

// The ROOM reader and the prepare step are registered from the start.
// Init installs the room-name lookup of the constants (the container walk
// does too); Shutdown frees the tables and puts the lookup back.
void Room_Init();
void Room_Shutdown();
// The current room becomes none, the table is emptied (every room freed)
// and the room order is freed.
void Room_Main_Free();
