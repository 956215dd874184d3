/*
 * Keeps the rooms and their names in two parallel tables, and the running states in a separate
 * array that uses the same room index. Static objects register the ROOM reader, the reset, the
 * prepare step and the functions that free the three arrays. Room_Load fills the tables, and
 * Room_Prepare then compiles the code texts of the loaded rooms. Rooms added or duplicated later
 * go to the end of both tables, so existing indices stay valid. The current-room pointer may refer
 * to a room held here, so it is cleared before its target is freed.
 */
#include "room/Room_Main.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "code/CCode.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_RoomOrder.h"
#include "runner/Runner_Wad.h"

cARRAY_CLASS<Room> g_RoomStates;
cARRAY_CLASS<Room> g_RoomTable;
cARRAY_MEMORY<char> g_RoomNames;

namespace {

void FreeStates() { RoomState_Clear(); }
void FreeTable() { g_RoomTable.SetLength(0); }
void FreeNames() { g_RoomNames.SetLength(0); }

EngineGlobalsPlug s_statesRow(ENGINE_GLOBALS_ROOM_STATES, nullptr, FreeStates);
EngineGlobalsPlug s_tableRow(ENGINE_GLOBALS_ROOM_TABLE, nullptr, FreeTable);
EngineGlobalsPlug s_namesRow(ENGINE_GLOBALS_ROOM_NAMES, nullptr, FreeNames);

// The lookup that was installed before Room_Find; Room_Shutdown puts it back.
ConstantLookupFn s_previousLookup = nullptr;
bool s_started = false;

// Run once the general settings are read: new tiles follow the container's
// last tile id.
void ResetRooms() {
    Room_Init();
    FreeStates();
    FreeTable();
    FreeNames();
    // The header's last tile id must already be read here, or new tiles would be numbered from a
    // stale value.
    Room_SetTileIdCounter(g_GameHeader.lastTileId);
}

bool ReadRooms(const ContainerView& c, uint32_t payload, uint32_t size) { return Room_Load(c, payload, size); }

struct Registration {
    Registration() {
        // The constructor runs during static initialisation, so the reader and the prepare hook
        // need no explicit init call.
        Runner_SetChunkReader(WAD_PASS_WALK, "ROOM", ReadRooms, ResetRooms);
        Runner_SetPrepareHook(PREPARE_ROOMS, Room_Prepare);
    }
} s_registration;

// A new slot at the end of both tables; its index.
int32_t AppendSlot(Room* room) {
    // The index is also part of the default name: with 12 names in the table, the new room gets
    // index 12 and the name "__newroom12".
    int32_t index = g_RoomNames.GetLength();
    char name[128];
    std::snprintf(name, sizeof name, ROOM_NEW_NAME_FORMAT, index);
    g_RoomNames.SetLength(index + 1);
    g_RoomNames[index] = Code_CopyText(name);
    // The tables keep one length; the names decide the index.
    if (g_RoomTable.GetLength() < index + 1) g_RoomTable.SetLength(index + 1);
    g_RoomTable[index] = room;
    return index;
}

} // namespace

bool Room_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("ROOM");
    std::vector<uint32_t> records;
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &records)) return false;
    int32_t count = static_cast<int32_t>(records.size());
    // Shrinking to 0 first frees the rooms and names of an earlier load, so none of them survives
    // in a slot that this load skips.
    g_RoomTable.SetLength(0);
    g_RoomNames.SetLength(0);
    g_RoomTable.SetLength(count);
    g_RoomNames.SetLength(count);
    for (int32_t i = 0; i < count; ++i) {
        // A record offset of 0 means no room. The slot stays empty instead of being closed up, so
        // the rooms after it keep their indices.
        if (records[size_t(i)] == 0) continue;
        auto* room = new Room();
        // The room goes into the table before it is read, so if LoadFromChunk fails the table
        // still owns it and frees it later. A failed load leaves the rooms read so far in place.
        g_RoomTable[i] = room;
        if (!room->LoadFromChunk(container, records[size_t(i)], g_GameHeader.version)) return false;
        g_RoomNames[i] = Code_CopyText(room->name);
    }
    return true;
}

int32_t Room_Count() { return g_RoomTable.GetLength(); }

bool Room_Exists(int32_t index) { return index >= 0 && index < g_RoomTable.GetLength() && g_RoomTable[index] != nullptr; }

const char* Room_GetName(int32_t index) {
    // The name table is checked separately, because a room can be in the table before its name is:
    // Room_Load stores the name only after the record has been read.
    if (!Room_Exists(index) || index >= g_RoomNames.GetLength() || g_RoomNames[index] == nullptr)
        return ROOM_UNDEFINED_NAME;
    return g_RoomNames[index];
}

Room* Room_Get(int32_t index) { return Room_Exists(index) ? g_RoomTable[index] : nullptr; }

// Also serves as the constants' room lookup, so a room name in code resolves to its index. Empty
// slots are passed over, and with duplicate names the lowest index wins.
int32_t Room_Find(const char* text) {
    if (text == nullptr) return -1;
    for (int32_t i = 0; i < g_RoomTable.GetLength() && i < g_RoomNames.GetLength(); ++i) {
        if (g_RoomTable[i] != nullptr && g_RoomNames[i] != nullptr && std::strcmp(g_RoomNames[i], text) == 0) return i;
    }
    return -1;
}

bool Room_Assign(int32_t index, int32_t source) {
    if (!Room_Exists(index) || !Room_Exists(source)) return false;
    // The copy is finished before the old room is deleted, so assigning a room to itself works.
    // The old name is set on the copy while the old room still exists; the name table is not
    // touched and keeps matching.
    auto* room = new Room();
    room->CopyFrom(*g_RoomTable[source], true);
    room->SetName(g_RoomTable[index]->name);
    delete g_RoomTable[index];
    g_RoomTable[index] = room;
    return true;
}

int32_t Room_Add() {
    auto* room = new Room();
    room->CreateEmptyTemplate();
    int32_t index = AppendSlot(room);
    // The name comes from the slot, so the room must be appended before it can be named.
    room->SetName(g_RoomNames[index]);
    return index;
}

int32_t Room_Duplicate(int32_t index) {
    Room* source = Room_Get(index);
    if (source == nullptr) return -1;
    auto* room = new Room();
    // Growing the table moves only pointers, so source still points to the same room after the
    // append.
    int32_t added = AppendSlot(room);
    room->CopyFrom(*source, false);
    // Set after CopyFrom, so that the new room ends up with its own name and not the source's.
    room->SetName(g_RoomNames[added]);
    return added;
}

// ---------------------------------------------------------------- states
Room* RoomState_Get(int32_t index) {
    return index >= 0 && index < g_RoomStates.GetLength() ? g_RoomStates[index] : nullptr;
}

bool RoomState_Set(int32_t index, Room* state) {
    if (index < 0) {
        // The caller has already given up ownership, so a state that cannot be stored is deleted
        // here and must not be used again.
        delete state;
        return false;
    }
    // Slots in between are added too: storing at index 5 in an empty array makes its length 6.
    if (index >= g_RoomStates.GetLength()) g_RoomStates.SetLength(index + 1);
    if (g_RoomStates[index] != state) delete g_RoomStates[index];
    g_RoomStates[index] = state;
    return true;
}

Room* RoomState_Take(int32_t index) {
    Room* state = RoomState_Get(index);
    // Emptying the slot hands ownership to the caller; otherwise a later clear would delete the
    // state a second time.
    if (state != nullptr) g_RoomStates[index] = nullptr;
    return state;
}

void RoomState_Clear() {
    for (int32_t i = 0; i < g_RoomStates.GetLength(); ++i) {
        // The current room may be one of these states. It is reset before the array frees them, so
        // that no dangling pointer is left behind.
        if (g_RoomStates[i] != nullptr && Instance_CurrentRoom() == g_RoomStates[i]) Instance_SetCurrentRoom(nullptr);
    }
    g_RoomStates.SetLength(0);
}

// ---------------------------------------------------------------- prepare
bool Room_Prepare() {
    auto report = [] {
        std::string text = "COMPILATION ERROR in room script\n";
        if (g_LastCompileError != nullptr) text += g_LastCompileError;
        Code_Error_Show(text.c_str(), false);
    };
    for (int32_t i = 0; i < g_RoomTable.GetLength(); ++i) {
        Room* room = g_RoomTable[i];
        if (room == nullptr) continue;
        const char* name = room->name != nullptr ? room->name : "";
        // Only code with a non-empty source text is compiled here. A failure is reported and ends
        // the whole step with false.
        if (room->creationCode != nullptr && room->creationCodeText != nullptr && *room->creationCodeText != '\0') {
            std::string codeName = std::string("Room.") + name;
            if (!room->creationCode->Compile(codeName.c_str())) {
                report();
                return false;
            }
        }
        RoomTemplate* t = room->GetTemplate();
        if (t == nullptr) continue;
        for (int32_t k = 0; k < t->instances.GetLength(); ++k) {
            CCode* code = t->instances[k].code;
            if (code == nullptr) continue;
            char codeName[160];
            // Names the code by room and position in the template, such as "Instance.start.0" for
            // the first instance of a room called start. Names too long for the buffer are cut
            // off.
            std::snprintf(codeName, sizeof codeName, "Instance.%s.%d", name, k);
            if (!code->Compile(codeName)) {
                report();
                // Leaves only this room's instance loop; the following rooms are still compiled
                // and the result stays true.
                break;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- start, end
void Room_Init() {
    ConstantLookupFn old = Code_Constant_SetLookup(CONSTANT_LOOKUP_ROOM, Room_Find);
    // Only the first call saves the old lookup. The container walk calls this again through
    // ResetRooms, and by then the lookup returned is Room_Find itself, which Shutdown would
    // otherwise restore.
    if (!s_started) s_previousLookup = old;
    s_started = true;
}

void Room_Main_Free() {
    // Comes first because the current room may be an entry of the table freed next.
    Instance_SetCurrentRoom(nullptr);
    FreeTable();
    FreeNames();
    RoomOrder_Free();
}

void Room_Shutdown() {
    Room_Main_Free();
    if (s_started) Code_Constant_SetLookup(CONSTANT_LOOKUP_ROOM, s_previousLookup);
    s_started = false;
}
