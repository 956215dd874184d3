/*
 * Moves the game from one room to the next and brackets the whole run. StartGame resets the run
 * state and enters the first room; EndGame closes the current one and drops the kept room states.
 * On a room change Room_End must run before Room_Start: it copies persistent instances into a
 * carry list, which Room_Start merges into the next room and empties. A persistent room stays in
 * its room state slot, so entering it again skips the create events and creation codes. The
 * current room pointer is null between the two calls.
 */
#include "run/Run_Room.h"

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Main.h"
#include "io/IO_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Loop.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_RoomOrder.h"

RunRoomHooks g_RunRoomHooks = {};

namespace {

// The carry list's entries in use; the array's length is its capacity.
int32_t s_carryCount = 0;
// Set even when no hook creates a form, so a second StartGame without an EndGame between them does
// not ask for another.
bool s_debugFormShown = false;
bool s_gameEnded = false;

// Sets index and pointer together. A null room with a valid index means that the room was left or
// could not be entered.
void SetCurrentRoom(int32_t index, Room* room) {
    g_RunState.room = index;
    Run_SetCurrentRoom(room);
}

// Stores a separate copy, so the original can be deleted with its room. With 10 slots in use and
// 10 copies held, the next call lengthens the list to 15.
void Carry(Instance* inst) {
    auto& list = *g_PersistentInstances;
    if (s_carryCount >= list.GetLength()) list.SetLength(s_carryCount + RUN_CARRY_GROWTH);
    auto* copy = new Instance(inst->x, inst->y, inst->id, inst->object_index, false);
    copy->CopyFrom(*inst, false);
    list[s_carryCount++] = copy;
}

// Deletes the copies and leaves the list empty with the given capacity.
void EmptyCarryList(int32_t capacity) {
    if (g_PersistentInstances == nullptr) return;
    auto& list = *g_PersistentInstances;
    for (int32_t i = 0; i < list.GetLength(); ++i) {
        delete list[i];
        list[i] = nullptr;
    }
    s_carryCount = 0;
    list.SetLength(0);
    if (capacity > 0) list.SetLength(capacity);
}

// A body belongs to one room's physics world, so a carried instance needs a new one in the room it
// enters.
void MakeBody(Room* room, Instance* inst) {
    if (inst->cold->object != nullptr && inst->cold->object->m_usesPhysics && g_RoomHooks.createBody != nullptr)
        g_RoomHooks.createBody(room->physicsWorld, inst);
}

// Merges the copies carried from the previous room.
void BringInCarried(Room* room) {
    if (g_PersistentInstances == nullptr) return;
    auto& list = *g_PersistentInstances;
    for (int32_t i = 0; i < s_carryCount; ++i) {
        Instance* copy = list[i];
        if (copy == nullptr) continue;
        Instance* inst = nullptr;
        // The room may already hold an instance with this id, placed there or kept from an earlier
        // visit. It takes over the carried state, so the id does not appear twice.
        for (Instance* a = room->active.head; a != nullptr; a = a->next)
            if (a->id == copy->id) {
                inst = a;
                break;
            }
        if (inst != nullptr) {
            inst->CopyFrom(*copy, true);
            MakeBody(room, inst);
        } else {
            inst = new Instance(copy->x, copy->y, copy->id, copy->object_index, false);
            inst->CopyFrom(*copy, true);
            MakeBody(room, inst);
            room->active.InsertByDepth(inst);
            Instance_AddToIdTable(inst);
        }
        // Tells CreatePlaced that this instance has already lived, so its create event is not run
        // again.
        inst->cold->carried = 1;
    }
    EmptyCarryList(0);
}

// Runs the create event and then the instance's own creation code, in the order of the placed ids.
// An id that is no longer found is skipped, as is an instance that an earlier create event
// destroyed.
void CreatePlaced(Room* room) {
    for (int32_t i = 0; i < room->placedIds.GetLength(); ++i) {
        Instance* inst = Instance_FindById(room->placedIds[i]);
        if (inst == nullptr) continue;
        if (inst->cold->carried) {
            inst->cold->carried = 0;
            continue;
        }
        if (inst->marked_deleted) continue;
        PerformEvent(inst, inst, inst->object_index, EVENT_CREATE, 0);
        if (inst->cold->creation_code != nullptr) {
            Value result{};
            g_CodeExecutor.executeChecked(inst, inst, inst->cold->creation_code, &result);
            Value_Free(&result);
        }
        inst->created = 1;
    }
    // The ids are used up here, so a kept room holds no list of instances still to be created.
    room->placedIds.SetLength(0);
}

// The code needs an instance to run on, so a temporary one serves as both self and other. It is
// never put in the room's active list and is deleted afterwards.
void RunRoomCreationCode(Room* room) {
    auto* temp = new Instance(0, 0, 0, 0, false);
    Value result{};
    g_CodeExecutor.executeChecked(temp, temp, room->creationCode, &result);
    Value_Free(&result);
    delete temp;
}

// Instances destroyed during the event are removed before the caller's next step walks the room.
void EventAll(Room* room, int32_t subType) {
    PerformEventAll(EVENT_OTHER, subType);
    room->RemoveDeleted();
}

} // namespace

void Run_FreeCarried() { EmptyCarryList(0); }

bool Run_GameEnded() { return s_gameEnded; }

void StartGame() {
    Runner_Log("StartGame()\n");
    Timing_Init();
    ObjectLists_Build();
    g_RunState.score = 0;
    g_RunState.lives = -1;
    g_RunState.cursorSprite = -1;
    g_RunState.stepCounter = 0;
    g_RunState.transitionKind = 0;
    s_gameEnded = false;
    if (g_RunnerOptions.debugMode && !s_debugFormShown) {
        Runner_Log("Create Debug Form\n");
        if (g_RunRoomHooks.createDebugForm != nullptr) g_RunRoomHooks.createDebugForm();
        s_debugFormShown = true;
    }
    if (g_RunRoomHooks.initLibraries != nullptr) g_RunRoomHooks.initLibraries();
    // Stopping here leaves the room states, the carried copies and the current room as they were.
    if (g_RunRoomHooks.initExtensions != nullptr && !g_RunRoomHooks.initExtensions()) return;
    if (g_RunRoomHooks.setCursor != nullptr) {
        bool show = g_RunRoomHooks.showCursorOption == nullptr || g_RunRoomHooks.showCursorOption();
        g_RunRoomHooks.setCursor(show ? 0 : -1);
    }
    RoomState_Clear();
    // Without rooms the index would be -1, hence the test.
    if (Room_Count() > 0) RoomState_Set(Room_Count() - 1, nullptr);
    // The copies a restart leaves behind are deleted, not just forgotten.
    Run_FreeCarried();
    Room_Start(RoomOrder_First(), true);
    Runner_Log("StartGame() - DONE\n");
    MemoryManager_DumpTotal();
}

void EndGame() {
    if (s_debugFormShown) {
        if (g_RunRoomHooks.closeDebugForm != nullptr) g_RunRoomHooks.closeDebugForm();
        s_debugFormShown = false;
    }
    // Must come before the room states are cleared, because the room end and game end events still
    // run on the current room.
    Room_End(true);
    RoomState_Clear();
    // Room_End returns early when there is no current room, so the pointer is cleared here as
    // well.
    SetCurrentRoom(g_RunState.room, nullptr);
    s_gameEnded = true;
    bool ok = g_RunRoomHooks.finalExtensions == nullptr || g_RunRoomHooks.finalExtensions();
    if (ok && g_RunRoomHooks.setCursor != nullptr) g_RunRoomHooks.setCursor(0);
}

void Room_Start(int32_t roomIndex, bool gameStart) {
    // Cleared first, so a request found at the end of this function was made while this room was
    // starting.
    g_RunState.roomRequest = ROOM_REQUEST_NONE;
    IO_Clear();
    if (g_RunRoomHooks.clearEffects != nullptr) g_RunRoomHooks.clearEffects();

    Room* room = roomIndex >= 0 ? RoomState_Get(roomIndex) : nullptr;
    bool fresh = room == nullptr;
    if (room != nullptr) {
        // Undoes what Room_End did when the room was kept: its instances can again be found by
        // object and by id. This comes before the merge, which registers the instances it adds
        // itself.
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
            if (inst->cold->object != nullptr) inst->cold->object->AddInstance(inst);
            Instance_AddToIdTable(inst);
        }
    } else {
        const Room* definition = Room_Get(roomIndex);
        if (definition == nullptr) {
            // No room to enter (an empty room order): the loop paces without steps.
            Runner_Log("Unexisting room number: %d\n", roomIndex);
            SetCurrentRoom(roomIndex, nullptr);
            // With no room to receive them, the carried instances are dropped.
            EmptyCarryList(0);
            return;
        }
        room = new Room();
        RoomState_Set(roomIndex, room);
        room->CopyFrom(*definition, true);
    }
    SetCurrentRoom(roomIndex, room);
    if (g_RunRoomHooks.setupScreen != nullptr) g_RunRoomHooks.setupScreen(room);

    BringInCarried(room);
    // The merge has to come first, since it sets the carried marks that are tested here.
    if (fresh) CreatePlaced(room);
    room->RemoveDeleted();
    if (gameStart) EventAll(room, EVENT_OTHER_GAME_START);
    if (fresh && room->creationCode != nullptr) RunRoomCreationCode(room);
    EventAll(room, EVENT_OTHER_ROOM_START);
    // If one of the events above already asked for another room, this one is not drawn.
    if (g_RunState.roomRequest == ROOM_REQUEST_NONE && g_RunState.drawEnabled && g_RunLoopHooks.drawScreen != nullptr)
        g_RunLoopHooks.drawScreen();
}

void Room_End(bool gameEnd) {
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return;
    room->RemoveDeleted();
    // The pending request is set aside while the end events run and then restored. If 3 is pending
    // and a room end event sets 5, 3 is put back.
    int32_t request = g_RunState.roomRequest;
    g_RunState.roomRequest = ROOM_REQUEST_NONE;
    EventAll(room, EVENT_OTHER_ROOM_END);
    if (gameEnd) EventAll(room, EVENT_OTHER_GAME_END);
    g_RunState.roomRequest = request;
    if (g_RunRoomHooks.deleteVirtualKeys != nullptr) g_RunRoomHooks.deleteVirtualKeys();

    // Deletes copies left from an earlier room end and makes ten empty slots.
    EmptyCarryList(RUN_CARRY_CAPACITY);
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
        if (inst->marked_deleted || inst->deactivated || !inst->persistent) continue;
        Carry(inst);
        // Only marked here, so the walk can go on through next; the RemoveDeleted call below takes
        // the originals out.
        inst->MarkDeleted();
    }
    room->RemoveDeleted();

    int32_t index = g_RunState.room;
    // The kept room's instances leave the object lists and the id table, so lookups made in the
    // next room do not find them.
    if (room->persistent) {
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
            if (inst->marked_deleted || inst->deactivated || inst->persistent) continue;
            if (inst->cold->object != nullptr) inst->cold->object->RemoveInstance(inst);
            Instance_RemoveFromIdTable(inst);
        }
    } else if (RoomState_Get(index) == room) {
        RoomState_Set(index, nullptr);
    } else {
        // The slot does not hold this room, so it is deleted directly.
        delete room;
    }
    // The state is kept or gone either way: nothing may reach it as current.
    SetCurrentRoom(index, nullptr);
}

// Leaves the current room and the kept room states untouched.
void Run_Room_Reset() {
    Run_FreeCarried();
    g_RunRoomHooks = {};
    s_debugFormShown = false;
    s_gameEnded = false;
}
