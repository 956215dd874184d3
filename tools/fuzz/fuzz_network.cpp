// Feeds arbitrary bytes to what a server does with a chunk read from a
// client: the handshake check, the packet splitter and, for the debugger's
// client, the command reader with its replies. The first byte picks the
// client: bit 0 the debugger's, bit 1 already past the handshake. Nothing
// may read outside the chunk or crash.
#include <cstddef>
#include <cstdint>

#include "base/EngineGlobals.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/VM_Exec.h"
#include "debug/Debug_NetworkInterface.h"
#include "networking/Networking_Manager.h"
#include "networking/zbSocket.h"
#include "support/Support_Data_Structures.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};
SilentConsole s_silent;

void Start() {
    EngineGlobals_Init();
    Code_Error_Init();
    Code_Exec_Init();
    Code_Compile_Init();
    VM_Init();
    DS_Init();
    Variable_Global_Init();
    InitBuiltInVariables();
    DebugConsole = &s_silent;
    OutputConsole = &s_silent;
    g_ShowErrors = 0;
    InitNetworkingFunctions();
    g_zbDebuggerHooks.command = Debug_HandleCommand;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = (Start(), true);
    (void)started;
    if (size < 1) return 0;
    zbServer server;
    auto* client = new zbSocket(eSocket_TCP);
    client->debugger = (data[0] & 1) != 0;
    client->state = (data[0] & 2) != 0 ? eSocket_Connected : eSocket_Handshake;
    client->reply = new Buffer_Standard(NETWORK_CLIENT_BUFFER, eBuffer_Grow, 1);
    int32_t slot = -1;
    if (!client->debugger) {
        slot = NetworkSlot_Alloc();
        NetworkSlot_Get(slot)->socket = client;
        client->slot = slot;
    }
    Networking_EnterPoll();
    server.HandleData(client, data + 1, int32_t(size - 1));
    // A dropped client went with its slot, or was disposed of as the debugger's.
    if (slot >= 0) NetworkSlot_Free(slot);
    else if (client->state != eSocket_Closed) Networking_Dispose(client);
    Networking_LeavePoll();
    return 0;
}
