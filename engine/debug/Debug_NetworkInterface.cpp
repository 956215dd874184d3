/*
 * Runs the game's side of the debugger link: it owns the server, answers commands, and collects
 * console text until a status reply takes it. Debug_StartServer installs the command and
 * disconnect hooks, and the polling functions then let the server deliver requests to
 * Debug_HandleCommand. Each answer is built from position 0 of the client's own reply buffer and
 * sent up to the write position. Pausing and stepping work through g_RunState.paused and
 * s_stepInto, which Debug_WaitWhilePaused watches in its loop. The state is held in plain statics
 * without a lock, and Debug_ShutdownServer resets it so that the server can be started again.
 */
#include "debug/Debug_NetworkInterface.h"

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>
#include <netinet/in.h>

#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/VM_Debug.h"
#include "io/IO_Window.h"
#include "networking/Networking_Manager.h"
#include "networking/zbSocket.h"
#include "object/Object_Instance.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"

namespace {

// Null means no server: starting, polling and waiting all test this pointer.
zbServer* s_server = nullptr;
bool s_running = false;
int32_t s_spareSlot = -1;
uint32_t s_address = 0; // 0: the loopback
int32_t s_port = DEBUG_SERVER_PORT;
char* s_console = nullptr;
int32_t s_consoleUsed = 0;
// Set by a step into and read by Debug_WaitWhilePaused, which needs it because that step leaves
// the game marked as paused.
bool s_stepInto = false;
Instance* s_blank = nullptr;

void Log(const char* text) { DebugConsole->Output("%s", text); }

// The request's words, read only inside its bytes.
struct Request {
    const uint8_t* data;
    int32_t size;
    int32_t at = 0;
    bool U32(uint32_t* out) {
        // The difference is signed, so a position already past the end fails here as well. On
        // failure *out keeps what the caller put in it.
        if (size - at < 4) return false;
        *out = Network_Word(data + at);
        at += 4;
        return true;
    }
    // A text of the stated length, cut at its first NUL; false past the end.
    bool Text(std::string* out) {
        uint32_t n = 0;
        // The length is compared unsigned, so 0xFFFFFFFF is refused as too long instead of passing
        // as -1.
        if (!U32(&n) || n > uint32_t(size - at)) return false;
        const char* p = reinterpret_cast<const char*>(data + at);
        out->assign(p, strnlen(p, n));
        // Moves by the stated length, not the cut one: a length of 8 holding "ab" and a NUL gives
        // "ab" but skips 8 bytes, so the next entry is found.
        at += int32_t(n);
        return true;
    }
};

// Must come first in a reply: it rewinds the reused buffer, and the new reply overwrites the last
// one.
void Head(IBuffer* reply) {
    reply->Seek(eBuffer_SeekStart, 0);
    VMDebug_WriteUInt32(reply, DEBUGGER_COMMAND_TAG);
    VMDebug_WriteUInt32(reply, DEBUGGER_COMMAND_SIZE);
}

// The position is the length sent, so it must stand at the end of the reply; older bytes behind it
// stay out.
void SendReply(zbSocket* client) { client->Send(client->reply->GetData(), client->reply->GetPosition()); }

// Replies with a length: the head, the number, a placeholder for the total
// and the count; entries(request, count) writes the entries.
template <typename Entries>
void LengthReply(zbSocket* client, int32_t number, Request request, Entries entries) {
    IBuffer* reply = client->reply;
    Head(reply);
    VMDebug_WriteUInt32(reply, uint32_t(number));
    int32_t lengthAt = reply->GetPosition();
    VMDebug_WriteUInt32(reply, 0);
    // The count is at byte 16, after the head, the number and the length, and the entries start at
    // 20. The request is a copy, so moving its position does not affect the caller.
    request.at = 16;
    uint32_t count = 0;
    if (!request.U32(&count)) count = 0;
    // Each entry takes at least four bytes of the request.
    uint32_t most = uint32_t(request.size - request.at) / 4;
    // In a 28-byte request 8 bytes follow the count, so a stated count of 1000 becomes 2.
    if (count > most) count = most;
    int32_t countAt = reply->GetPosition();
    VMDebug_WriteUInt32(reply, count);
    uint32_t written = entries(request, count);
    int32_t end = reply->GetPosition();
    reply->Seek(eBuffer_SeekStart, countAt);
    // Entries may stop early, so the count is replaced by what was really written.
    VMDebug_WriteUInt32(reply, written);
    reply->Seek(eBuffer_SeekStart, lengthAt);
    // The total is measured from position 0 and so includes the head.
    VMDebug_WriteUInt32(reply, uint32_t(end));
    reply->Seek(eBuffer_SeekStart, end);
    SendReply(client);
}

// Writing the console text also empties it, so each piece is sent in one status reply only.
void SendStatus(zbSocket* client) {
    Head(client->reply);
    VMDebug_WriteUInt32(client->reply, g_RunState.paused ? 1 : 0);
    Debug_WriteConsoleText(client->reply);
    SendReply(client);
}

void SendState(zbSocket* client) {
    Head(client->reply);
    // While the game runs, the reply is the head alone.
    if (g_RunState.paused) VMDebug_WriteState(client->reply);
    SendReply(client);
}

void WriteText(IBuffer* reply, const char* text) {
    Value v{VALUE_STRING, const_cast<char*>(text), 0};
    VMDebug_WriteValue(reply, &v);
}

void EvaluateWatch(const std::string& text, IBuffer* reply) {
    if (s_blank == nullptr) s_blank = new Instance(0, 0, 0, 0, false);
    // The three error flags are saved and put back, so a failing watch neither shows an error nor
    // disturbs one the game has pending.
    uint8_t showErrors = g_ShowErrors, suppressed = g_ErrorsSuppressed, pending = g_CompileErrorPending;
    g_ShowErrors = 0;
    g_ErrorsSuppressed = 1;
    g_CompileErrorPending = 0;
    auto* code = new CCode(text.c_str(), true);
    Value value{VALUE_REAL, nullptr, 0};
    // The pending flag is tested after compiling and again after running, because a suppressed
    // error is recorded there instead of being shown.
    bool ok = code->Compile("execute_debug_script") && g_CompileErrorPending == 0 &&
              Code_ExecuteForValue(s_blank, s_blank, code, &value) && g_CompileErrorPending == 0;
    delete code;
    g_ShowErrors = showErrors;
    g_ErrorsSuppressed = suppressed;
    g_CompileErrorPending = pending;
    if (ok) VMDebug_WriteValue(reply, &value);
    else WriteText(reply, "Unable to evaluate");
    // Reached on success and failure alike; the value starts as a real 0, so it is valid even if
    // the code never ran.
    Value_Free(&value);
}

} // namespace

// Takes effect at the next Debug_StartServer, the only reader of both. The address is in network
// byte order, like the loopback used in its place.
void Debug_SetServerAddress(uint32_t address, int32_t port) {
    s_address = address;
    s_port = port;
}

zbServer* Debug_GetServer() { return s_server; }
bool Debug_ServerRunning() { return s_server != nullptr; }

void Debug_StartServer() {
    if (g_GameHeader.debuggerDisabled != 0 || s_server != nullptr) return;
    Log("Start Server\n");
    s_server = new zbServer();
    s_running = true;
    // The hooks are in place before the server starts, so the first client already finds them.
    g_ErrorHooks.debuggerAppendText = DebugLink_AppendConsoleText;
    g_zbDebuggerHooks.command = Debug_HandleCommand;
    g_zbDebuggerHooks.disconnected = [] {
        VM_ClearBreakpoints();
        // Without this a game paused by the debugger would stay paused with nobody left to resume
        // it.
        Debug_SetPaused(false);
    };
    s_server->debuggerAddress = s_address != 0 ? s_address : htonl(INADDR_LOOPBACK);
    s_server->Start(eSocket_TCP, s_port, 1, true);
    Log("DebuggerCreateIPSocket\n");
    s_spareSlot = NetworkSlot_Alloc();
    if (s_spareSlot >= 0) {
        auto* spare = new zbSocket(eSocket_TCP);
        spare->slot = s_spareSlot;
        NetworkSlot_Get(s_spareSlot)->socket = spare;
    }
}

void Debug_ShutdownServer() {
    if (s_server != nullptr) {
        // The debugger's client holds no slot: it goes with the server.
        std::vector<zbSocket*> clients(s_server->members);
        // Walks a copy, so the loop stays valid if disposing of a client changes the server's own
        // list.
        for (zbSocket* c : clients)
            if (c != s_server->listener) Networking_Dispose(c);
        s_server->Destroy();
        Networking_Dispose(s_server);
    }
    s_server = nullptr;
    s_running = false;
    s_spareSlot = -1;
    g_zbDebuggerHooks = {nullptr, nullptr};
    // Takes the hook out only if it is still this one; a hook set by someone else stays.
    if (g_ErrorHooks.debuggerAppendText == DebugLink_AppendConsoleText) g_ErrorHooks.debuggerAppendText = nullptr;
    MEM_FREE(s_console);
    s_console = nullptr;
    s_consoleUsed = 0;
    delete s_blank;
    s_blank = nullptr;
    s_stepInto = false;
}

void DebugLink_AppendConsoleText(const char* text) {
    if (!s_running || text == nullptr) return;
    if (s_console == nullptr) {
        s_console = static_cast<char*>(MEM_ALLOC(DEBUG_CONSOLE_BLOCK, true));
        s_consoleUsed = 0;
    }
    int32_t n = int32_t(strnlen(text, DEBUG_CONSOLE_BLOCK));
    // A text that does not fit is dropped whole. With the limit at two below the block size, the
    // closing NUL still lands inside the block; an overlong text measures a full block and is
    // refused here too.
    if (s_consoleUsed + n > DEBUG_CONSOLE_BLOCK - 2) return;
    std::memcpy(s_console + s_consoleUsed, text, size_t(n));
    s_consoleUsed += n;
    s_console[s_consoleUsed] = '\0';
}

void Debug_WriteConsoleText(IBuffer* reply) {
    VMDebug_WriteString(reply, s_console != nullptr ? s_console : "");
    if (s_console != nullptr) s_console[0] = '\0';
    s_consoleUsed = 0;
}

void Debug_PollServer() {
    if (s_server == nullptr) return;
    // Commands handled during the poll can change breakpoints and run watch code, so both happen
    // between disarming and arming.
    VM_DisarmBreakpoints();
    s_server->Poll();
    VM_ArmBreakpoints();
}

// Blocks until the debugger lets go: true for a step into, false for run, step over or a server
// that is gone.
bool Debug_WaitWhilePaused() {
    // A step request left from an earlier wait would end this one at once.
    s_stepInto = false;
    g_RunState.paused = true;
    for (;;) {
        ProcessMessages();
        if (s_server != nullptr) s_server->Poll();
        if (s_stepInto) return true;
        // The server is tested again because without one no command could ever end the loop.
        if (!g_RunState.paused || s_server == nullptr) return false;
    }
}

void Debug_SetPaused(bool paused) {
    g_RunState.paused = paused;
    VM_Resume();
}

void Debug_Step(bool over) {
    if (!over) {
        s_stepInto = true;
        VM_StepInstruction();
        return;
    }
    VM_StepLine();
    // Clearing the flag makes the wait return false; a step into leaves it set and ends the wait
    // through s_stepInto instead.
    g_RunState.paused = false;
}

// Returns how many bytes were used up, so that what follows can be taken as the next command.
// Input too short to hold a number, or a client without a reply buffer, is used up whole and gets
// no answer.
int32_t Debug_HandleCommand(zbSocket* client, const uint8_t* data, int32_t count) {
    if (count < 12 || client->reply == nullptr) return count;
    int32_t number = int32_t(Network_Word(data + 8));
    int32_t used = count < DEBUGGER_COMMAND_SIZE ? count : DEBUGGER_COMMAND_SIZE;
    if (number == eDebug_Instances || number == eDebug_Watches || number == eDebug_Arrays) {
        // The stated length, bounded by what arrived.
        uint32_t length = count >= 16 ? Network_Word(data + 12) : 0;
        // With 64 bytes received, a length of 32 uses 32 and leaves the rest; a length of 12 or
        // 100 is out of range and uses all 64.
        used = length >= 20 && length <= uint32_t(count) ? int32_t(length) : count;
    }
    Request request{data, used};
    switch (number) {
    case eDebug_Status: SendStatus(client); break;
    case eDebug_GameData:
        Head(client->reply);
        VMDebug_WriteUInt32(client->reply, uint32_t(eDebug_GameData));
        Debug_WriteGameData(client->reply);
        SendReply(client);
        break;
    case eDebug_Pause: Debug_SetPaused(true); break;
    case eDebug_Run: Debug_SetPaused(false); break;
    case eDebug_StepInto: Debug_Step(false); break;
    case eDebug_StepOver: Debug_Step(true); break;
    case eDebug_State: SendState(client); break;
    case eDebug_Breakpoint: {
        // Byte 16 says whether to set or remove the breakpoint, so 17 bytes are needed.
        if (used < 17) break;
        // An instruction location: a code handle the link gave out, and the byte offset in its code.
        uint32_t location = Network_Word(data + 12);
        uint32_t handle = location >> VM_LOCATION_SHIFT;
        int32_t offset = int32_t(location & ((1u << VM_LOCATION_SHIFT) - 1));
        if (data[16] != 0) VM_AddBreakpoint(handle, offset);
        else VM_RemoveBreakpoint(handle, offset);
        break;
    }
    case eDebug_Instances:
        LengthReply(client, number, request, [&](Request& r, uint32_t n) {
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t id = 0;
                r.U32(&id);
                Instance* inst = Instance_FindById(int32_t(id));
                if (inst == nullptr) {
                    // A missing instance still counts as an entry: this marker stands in place of
                    // its id and no data follows.
                    VMDebug_WriteUInt32(client->reply, 0xFFFFFFFFu);
                    continue;
                }
                VMDebug_WriteUInt32(client->reply, id);
                VMDebug_WriteInstance(client->reply, inst);
            }
            return n;
        });
        break;
    case eDebug_Watches:
        LengthReply(client, number, request, [&](Request& r, uint32_t n) {
            uint32_t written = 0;
            for (; written < n; ++written) {
                uint32_t watch = 0;
                std::string text;
                // An entry cut off by the end of the request ends the list. The earlier limit
                // allows four bytes per entry and a watch needs at least eight, so this can
                // happen.
                if (!r.U32(&watch) || !r.Text(&text)) break;
                VMDebug_WriteUInt32(client->reply, watch);
                EvaluateWatch(text, client->reply);
            }
            return written;
        });
        break;
    case eDebug_Arrays:
        LengthReply(client, number, request, [&](Request& r, uint32_t n) {
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t reference = 0;
                r.U32(&reference);
                VMDebug_WriteUInt32(client->reply, reference);
                // Only arrays the link named and that still live are read.
                const ValueArray* array = VM_FindArray(reference);
                // An unknown reference is answered with 0 rows, which keeps the entries in step
                // with the request.
                int32_t rows = array != nullptr ? array->rowCount : 0;
                VMDebug_WriteUInt32(client->reply, uint32_t(rows));
                for (int32_t row = 0; row < rows; ++row) {
                    const ValueArrayRow& items = array->rows[row];
                    VMDebug_WriteUInt32(client->reply, uint32_t(items.length));
                    for (int32_t j = 0; j < items.length; ++j) VMDebug_WriteValue(client->reply, &items.items[j]);
                }
            }
            return n;
        });
        break;
    // Unknown numbers get no reply, but their bytes are still used up.
    default: break;
    }
    return used;
}
