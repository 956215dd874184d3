#include <string>

#include "code/Code_Error.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_State.h"
#include "runner/Runner_RoomOrder.h"

namespace {
// Fatal: the error path asks for the abort too, but it stays quiet once a
// fatal error is already ending the game, so the request is set here as well.
void Abort(const std::string& message) {
    Code_Error_Report(message.c_str(), true);
    g_RunState.roomRequest = ROOM_REQUEST_ABORT;
}
} // namespace

void Command_RoomGoto(int32_t room) {
    g_RunState.roomRequest = room;
    g_RunState.transitionKind = 0;
    if (!Room_Exists(room)) Abort(COMMAND_NO_ROOM + std::to_string(room));
}

void Command_RoomGotoPrevious() {
    g_RunState.transitionKind = 0;
    int32_t previous = RoomOrder_Previous(g_RunState.room);
    if (previous < 0) {
        Abort(COMMAND_BEFORE_FIRST_ROOM);
        return;
    }
    Command_RoomGoto(previous);
}

void Command_RoomGotoNext() {
    g_RunState.transitionKind = 0;
    int32_t next = RoomOrder_Next(g_RunState.room);
    if (next < 0) {
        Abort(COMMAND_AFTER_LAST_ROOM);
        return;
    }
    Command_RoomGoto(next);
}

void Command_RoomRestart() { Command_RoomGoto(g_RunState.room); }

void Command_GameEnd() {
    g_RunState.roomRequest = ROOM_REQUEST_END;
    g_RunState.transitionKind = 0;
}

void Command_GameRestart() {
    g_RunState.roomRequest = ROOM_REQUEST_RESTART;
    g_RunState.transitionKind = 0;
}
