// Saving and loading the whole running game: the run-state globals, the
// global variables, every running room state with its instances, and the
// virtual keys, as one sequence of typed buffer writes. A load is queued and
// applied at the start of the next frame, so no event code runs in the
// middle of the swap.
//
// A saved game is outside input. Before anything of the running game is
// touched the queued data is walked whole (SaveGame_Check): every count and
// text is bounds-checked and the objects and current room it names must
// exist, so damaged data leaves the game as it was.
#pragma once

#include <cstdint>

class IBuffer;
class Room;
struct Instance;

constexpr int32_t SAVEGAME_TAG = 851;
constexpr int32_t SAVEGAME_FILE_BUFFER_SIZE = 0x20000;

// game_save: the four blocks into a new buffer, written to the name in the
// save area through a temporary file renamed over the old one.
void SaveGame_ToFile(const char* name);
// game_save_buffer: the four blocks at the buffer's position; false when the
// buffer does not exist.
bool SaveGame_ToBuffer(int32_t buffer);
// game_load: the file (save area first, then the program folder) read into a
// new buffer and queued.
void GameLoad_QueueFile(const char* name);
// game_load_buffer: the buffer becomes the pending load, read from its
// position when applied.
bool SaveGame_QueueBuffer(int32_t buffer);
// Start of every frame: applies the pending load; true when one was applied.
bool SaveGame_ApplyQueued();

// The blocks, for the writers above and tests.
void SaveGame_WriteGlobals(IBuffer* buffer);
bool SaveGame_ReadGlobals(IBuffer* buffer);
void SaveGame_WriteRooms(IBuffer* buffer);
bool SaveGame_ReadRooms(IBuffer* buffer);
void Room_SaveToBuffer(Room* room, IBuffer* buffer);
// Fills a fresh room; its instances are neither linked to their objects nor
// in the id table (the current room's are entered by SaveGame_ReadRooms).
void Room_LoadFromBuffer(Room* room, IBuffer* buffer);
void Instance_SaveToBuffer(Instance* inst, IBuffer* buffer);
void Instance_LoadFromBuffer(Instance* inst, IBuffer* buffer);

// Walks a whole saved game from the buffer's position without changing
// anything, and puts the position back. False, with the reason in why (a
// static text), when the data is damaged or names what the game lacks.
bool SaveGame_Check(IBuffer* buffer, const char** why);

// The pending load forgotten (a buffer read from a file deleted).
void SaveGame_Reset();
