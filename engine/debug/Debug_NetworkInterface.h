// The debugger link: a stream server for one outside debugger, the console
// text collected for it, the commands it sends and the paused loop the
// interpreter waits in at a breakpoint. It listens on the loopback only:
// its watches run any expression.
#pragma once

#include <cstdint>

class IBuffer;
class zbServer;
class zbSocket;

constexpr int32_t DEBUG_SERVER_PORT = 6502;
constexpr int32_t DEBUG_CONSOLE_BLOCK = 32768;

enum DebugCommand : int32_t {
    eDebug_Status = 1,
    eDebug_GameData = 2,
    eDebug_Pause = 3,
    eDebug_Run = 4,
    eDebug_StepInto = 5,
    eDebug_StepOver = 6,
    eDebug_Instances = 7,
    eDebug_Breakpoint = 8,
    eDebug_Watches = 9,
    eDebug_State = 10,
    eDebug_Arrays = 11,
};

// The start-up step: with the container's debugger byte 0, logs "Start
// Server", opens the server and takes the spare socket slot.
void Debug_StartServer();
// Where the server listens (tests, or an explicit choice of another
// address); before the start. Port 0 lets the system pick.
void Debug_SetServerAddress(uint32_t address, int32_t port);
zbServer* Debug_GetServer();
bool Debug_ServerRunning();
void Debug_ShutdownServer();

void DebugLink_AppendConsoleText(const char* text);
void Debug_WriteConsoleText(IBuffer* reply);
void Debug_PollServer();
// True when the debugger asked for a step.
bool Debug_WaitWhilePaused();
void Debug_SetPaused(bool paused);
void Debug_Step(bool over);

// The record of the game-data reply, after its head: the code entries,
// objects, scripts, builtins, variable names and strings.
void Debug_WriteGameData(IBuffer* reply);

// Runs the command at data (count bytes there); the bytes it used.
int32_t Debug_HandleCommand(zbSocket* client, const uint8_t* data, int32_t count);
