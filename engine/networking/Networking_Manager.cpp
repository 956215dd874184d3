/*
 * Keeps a fixed table of sockets and servers named by slot number, and gives scripts the builtins
 * to use them. Networking_Poll walks the table; bytes it reads go through the socket or server
 * code to the Raise functions, which fill one shared map and run the instances' handlers at once,
 * still inside the poll. A handler may free what is being polled, so a slot is emptied at once
 * while its object waits in a dead list until the outermost poll ends. Builtins store a default
 * result first, so an early return leaves a value.
 */
#include "networking/Networking_Manager.h"

#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "networking/zbSocket.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "run/Run_State.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

#define NETWORK_BUILTIN(name)                                                                               \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace {

// The used flag alone tells whether a slot is taken: between NetworkSlot_Alloc and the caller's
// store it has neither socket nor server.
NetworkSlot s_slots[NETWORK_SLOT_COUNT];
bool s_started = false;
int32_t s_resultMap = -1;
// Polls in progress, and what was freed during them.
int32_t s_pollDepth = 0;
std::vector<zbSocket*> s_deadSockets;
std::vector<zbServer*> s_deadServers;

// ---------------------------------------------------------------- events

// The result map, made the first time and emptied for each event; made
// again when the game has destroyed it.
int32_t PrepareResultMap() {
    CDS_Map* map = DS_Maps.Get(s_resultMap);
    if (map == nullptr) {
        s_resultMap = DS_Maps.Store(new CDS_Map(8));
    } else {
        // The same id serves event after event, so a handler must copy out what it wants to keep.
        map->Clear();
    }
    return s_resultMap;
}

const char* PeerOf(int32_t slot) {
    NetworkSlot* s = NetworkSlot_Get(slot);
    if (s == nullptr) return "";
    if (s->socket != nullptr) return s->socket->peer;
    if (s->server != nullptr && s->server->listener != nullptr) return s->server->listener->peer;
    return "";
}

// The event at once on every instance of the objects that have it; the
// next instance is taken first, so handlers may destroy the one they run on.
void Deliver() {
    int32_t saved = g_RunState.asyncLoad;
    g_RunState.asyncLoad = s_resultMap;
    if (const ObjectEventObjects* list = ObjectLists_Get(EVENT_OTHER, EVENT_OTHER_NETWORKING)) {
        ObjectDeleteHold hold;
        for (int32_t i = 0; i < list->count; ++i) {
            GameObject* obj = Object_GetByIndex(list->objects[i]);
            if (obj == nullptr) continue;
            for (ObjectInstanceNode* n = obj->m_instances.first; n != nullptr;) {
                ObjectInstanceNode* next = n->next;
                Instance* inst = n->value;
                if (!inst->marked_deleted && !inst->deactivated)
                    PerformInstanceEvent(inst, inst, EVENT_OTHER, EVENT_OTHER_NETWORKING);
                n = next;
            }
        }
    }
    g_RunState.asyncLoad = saved == s_resultMap ? -1 : saved;
}

// ---------------------------------------------------------------- arguments

void SetReal(Value* result, double x) {
    Value_Free(result);
    *result = Value{VALUE_REAL, nullptr, x};
}

void SetString(Value* result, const char* text) {
    // The old value goes before text is read, so text must not point into result; the new copy
    // includes the terminator and belongs to result.
    Value_Free(result);
    size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(MEM_ALLOC(n + 1, false));
    std::memcpy(copy, text, n + 1);
    *result = Value{VALUE_STRING, copy, 0.0};
}

void Report(const char* message) { Code_Error_Report(message, false); }

// 'r' a real, 't' a string, one letter an argument.
bool ArgsAre(int32_t argc, const Value* args, const char* pattern) {
    // "rtr" wants three arguments: real, string, real. Kinds must match exactly; nothing is
    // converted.
    int32_t n = int32_t(std::strlen(pattern));
    if (argc != n) {
        Report("Illegal argument count");
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (args[i].kind != (pattern[i] == 't' ? uint32_t(VALUE_STRING) : uint32_t(VALUE_REAL))) {
            Report("Illegal argument type");
            return false;
        }
    }
    return true;
}

// Truncated toward zero; NaN and out-of-range numbers name nothing.
int32_t Int(const Value& v) {
    double x = v.real;
    // The negated test also catches NaN. -2147483648.9 passes, as it truncates to -2147483648.
    // Casting a number outside the range would be undefined; INT32_MIN is given instead because
    // the slot and size checks refuse negatives.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return int32_t(x);
}

const char* Text(const Value& v) { return v.ref != nullptr ? v.Str() : ""; }

zbSocket* SocketOf(const Value& v) {
    // A server's slot gives null here, so the connect builtins and the sends other than broadcast
    // fail on a server id.
    NetworkSlot* s = NetworkSlot_Get(Int(v));
    return s != nullptr ? s->socket : nullptr;
}

// The slot's socket, or its server's listening socket.
zbSocket* AnySocketOf(const Value& v) {
    NetworkSlot* s = NetworkSlot_Get(Int(v));
    if (s == nullptr) return nullptr;
    if (s->socket != nullptr) return s->socket;
    return s->server != nullptr ? s->server->listener : nullptr;
}

// The buffer and a size that stays inside it; false for an unknown buffer
// or a size that is negative or larger than the buffer.
bool SendSpan(const Value& bufferArg, const Value& sizeArg, const uint8_t** data, int32_t* size) {
    IBuffer* buffer = Buffer_Get(Int(bufferArg));
    int32_t n = Int(sizeArg);
    // Size 0 and the full size both pass. On failure data and size stay as they were; on success
    // data still belongs to the buffer and is meant for use at once.
    if (buffer == nullptr || n < 0 || n > buffer->GetSize()) return false;
    *data = buffer->GetData();
    *size = n;
    return true;
}

// ---------------------------------------------------------------- builtins

NETWORK_BUILTIN(F_NetworkCreateSocket) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "r")) return;
    Networking_Start();
    int32_t kind = Int(args[0]);
    if (kind == eSocket_Bluetooth) Report("Error: Bluetooth not yet implemented");
    // The slot comes before the socket, so a full table leaves nothing to undo and the result
    // stays -1.
    int32_t slot = NetworkSlot_Alloc();
    if (slot < 0) return;
    auto* socket = new zbSocket(kind);
    socket->slot = slot;
    // Networking_Poll skips a socket whose receive buffer is empty, so this allocation is what
    // gets it read.
    socket->AllocReceiveBuffer(NETWORK_SOCKET_BUFFER);
    if (kind == eSocket_UDP) socket->CreateClientSocket();
    s_slots[slot].socket = socket;
    SetReal(result, slot);
}

NETWORK_BUILTIN(F_NetworkCreateServer) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    Networking_Start();
    int32_t kind = Int(args[0]), port = Int(args[1]), maxClients = Int(args[2]);
    if (maxClients < 1 || maxClients > NETWORK_MAX_CLIENTS) {
        Report("Illegal number of clients for server");
        return;
    }
    if (kind == eSocket_Bluetooth) Report("Error: Bluetooth not yet implemented");
    int32_t slot = NetworkSlot_Alloc();
    if (slot < 0) return;
    auto* server = new zbServer();
    // Stored in the slot before Start, so the failure path can hand the whole cleanup to
    // NetworkSlot_Free. The port is checked first because Start narrows it to 16 bits, where 65536
    // would become 0.
    s_slots[slot].server = server;
    if (port < 0 || port > 65535 || server->Start(kind, port, maxClients, false) != 0) {
        NetworkSlot_Free(slot);
        return;
    }
    // Start makes the listener, so its slot number can be set only now.
    server->SetSlot(slot);
    SetReal(result, slot);
}

// A number that names no socket gives the resolver's "host not found" as
// a failure: nothing was connected.
constexpr int32_t kNoSocket = -1;

NETWORK_BUILTIN(F_NetworkConnect) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rtr")) return;
    Networking_Start();
    zbSocket* socket = SocketOf(args[0]);
    SetReal(result, socket != nullptr ? socket->ConnectWithHandshake(Text(args[1]), Int(args[2])) : kNoSocket);
}

NETWORK_BUILTIN(F_NetworkConnectRaw) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rtr")) return;
    Networking_Start();
    zbSocket* socket = SocketOf(args[0]);
    SetReal(result, socket != nullptr ? socket->Connect(Text(args[1]), Int(args[2])) : kNoSocket);
}

NETWORK_BUILTIN(F_NetworkSendPacket) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    zbSocket* socket = SocketOf(args[0]);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (socket != nullptr && SendSpan(args[1], args[2], &data, &size)) SetReal(result, socket->SendPacket(data, size));
}

NETWORK_BUILTIN(F_NetworkSendRaw) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    zbSocket* socket = SocketOf(args[0]);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (socket != nullptr && SendSpan(args[1], args[2], &data, &size)) SetReal(result, socket->Send(data, size));
}

NETWORK_BUILTIN(F_NetworkSendBroadcast) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrrr")) return;
    Networking_Start();
    // An unknown buffer is reported even when the socket is unknown too. Past this test SendSpan
    // can fail only over the size, which gives -2; a missing socket leaves 0.
    if (Buffer_Get(Int(args[2])) == nullptr) {
        Report("Illegal Buffer ID");
        return;
    }
    zbSocket* socket = AnySocketOf(args[0]);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (socket == nullptr) return;
    SetReal(result, SendSpan(args[2], args[3], &data, &size) ? socket->Broadcast(Int(args[1]), data, size) : -2);
}

NETWORK_BUILTIN(F_NetworkSendUdp) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rtrrr")) return;
    zbSocket* socket = SocketOf(args[0]);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    if (socket != nullptr && SendSpan(args[3], args[4], &data, &size))
        SetReal(result, socket->SendPacketTo(Text(args[1]), Int(args[2]), data, size));
}

NETWORK_BUILTIN(F_NetworkResolve) {
    SetString(result, "");
    if (!ArgsAre(argc, args, "t")) return;
    Networking_Start();
    char dotted[16];
    if (zbSocket_ResolveText(Text(args[0]), dotted)) SetString(result, dotted);
}

NETWORK_BUILTIN(F_NetworkReceivePacket) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrr")) return;
    if (Buffer_Get(Int(args[1])) == nullptr) Report("Illegal Buffer ID");
}

NETWORK_BUILTIN(F_NetworkDestroy) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "r")) return;
    NetworkSlot_Free(Int(args[0]));
}

NETWORK_BUILTIN(F_NetworkSetTimeout) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrr")) return;
    // A server id works too: its listening socket takes the timeouts.
    if (zbSocket* socket = AnySocketOf(args[0])) SetReal(result, socket->ApplyTimeouts(Int(args[1]), Int(args[2])));
}

void FreeDead() {
    // Freeing may free more (a server's listener); take the lists whole each round.
    while (!s_deadSockets.empty() || !s_deadServers.empty()) {
        // Swapped into a local, so a destructor that adds to the shared list cannot upset this
        // loop; the outer test then picks up the addition.
        std::vector<zbServer*> servers;
        servers.swap(s_deadServers);
        for (zbServer* s : servers) delete s;
        std::vector<zbSocket*> sockets;
        sockets.swap(s_deadSockets);
        for (zbSocket* s : sockets) delete s;
    }
}

} // namespace

// ---------------------------------------------------------------- slots

NetworkSlot* NetworkSlot_Get(int32_t slot) {
    if (slot < 0 || slot >= NETWORK_SLOT_COUNT || !s_slots[slot].used) return nullptr;
    return &s_slots[slot];
}

int32_t NetworkSlot_Alloc() {
    // The lowest free number is taken, so a freed id is soon given out again and an old copy of it
    // may name a new object.
    for (int32_t i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        if (s_slots[i].used) continue;
        s_slots[i] = NetworkSlot{true, nullptr, nullptr};
        return i;
    }
    return -1;
}

void NetworkSlot_Free(int32_t slot) {
    NetworkSlot* s = NetworkSlot_Get(slot);
    if (s == nullptr) return;
    // Copied and cleared before anything is closed, so code that looks up or frees this slot
    // during the cleanup finds it unused.
    NetworkSlot taken = *s;
    *s = NetworkSlot{false, nullptr, nullptr};
    if (taken.server != nullptr) {
        taken.server->Destroy();
        Networking_Dispose(taken.server);
    }
    if (taken.socket != nullptr) {
        taken.socket->CloseAll();
        // zbServer::HandleData stops splitting a chunk when it sees this state.
        taken.socket->state = eSocket_Closed;
        Networking_Dispose(taken.socket);
    }
}

int32_t NetworkSlot_FreeBySocket(zbSocket* socket) {
    // The socket must not be null: a server's slot holds a null socket and would match.
    for (int32_t i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        if (s_slots[i].used && s_slots[i].socket == socket) {
            NetworkSlot_Free(i);
            return i;
        }
    }
    return -1;
}

void Networking_EnterPoll() { ++s_pollDepth; }

void Networking_LeavePoll() {
    // Polls nest when a handler waits for a connection, and objects of the outer poll are still in
    // use further up the stack, so the frees wait for depth 0.
    if (--s_pollDepth == 0) FreeDead();
}

// Takes over ownership, so an object may be handed in just once; during a poll it stays readable
// until the outermost one ends.
void Networking_Dispose(zbSocket* socket) {
    if (socket == nullptr) return;
    // Out of its server's set at once, so no later walk reaches it.
    if (socket->server != nullptr) socket->server->Forget(socket);
    if (s_pollDepth > 0) s_deadSockets.push_back(socket);
    else delete socket;
}

void Networking_Dispose(zbServer* server) {
    if (server == nullptr) return;
    if (s_pollDepth > 0) s_deadServers.push_back(server);
    else delete server;
}

void Networking_Start() {
    if (s_started) return;
    s_started = true;
    zbSocket_Init();
}

// ---------------------------------------------------------------- polling

void Networking_Poll() {
    Networking_EnterPoll();
    // Handlers may free or take slots: each slot is looked at afresh.
    for (int32_t i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        // A slot filled by a handler is polled in this same pass if its number is higher: from
        // slot 3, a new slot 5 is, a new slot 1 is not.
        NetworkSlot* s = NetworkSlot_Get(i);
        if (s == nullptr) continue;
        if (s->server != nullptr) {
            s->server->Poll();
        } else if (zbSocket* socket = s->socket; socket != nullptr && !socket->receive.empty()) {
            int32_t got = socket->ReadAvailable();
            if (got > 0) {
                // Split a copy: a handler may read this socket again.
                std::vector<uint8_t> chunk(socket->receive.begin(), socket->receive.begin() + got);
                socket->SplitPackets(got, chunk.data());
            }
        }
    }
    Networking_LeavePoll();
}

// Lets a server in this program accept and answer while a client here waits to connect, without
// reading the plain sockets in other slots.
void Networking_PollServers() {
    Networking_EnterPoll();
    for (int32_t i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        NetworkSlot* s = NetworkSlot_Get(i);
        if (s != nullptr && s->server != nullptr) s->server->Poll();
    }
    Networking_LeavePoll();
}

void Networking_DestroyAll() {
    for (int32_t i = 0; i < NETWORK_SLOT_COUNT; ++i) NetworkSlot_Free(i);
    if (s_pollDepth == 0) FreeDead();
    // The next event then makes its own map rather than relying on an id that may by then name
    // another.
    s_resultMap = -1;
}

// The type is 1 for a client that connected and 2 for one that left; id is the server's slot and
// socket the client's.
void Networking_RaiseConnectEvent(int32_t serverSlot, int32_t clientSlot, bool connected) {
    int32_t map = PrepareResultMap();
    DsMap_AddReal(map, "type", connected ? 1 : 2);
    DsMap_AddReal(map, "id", serverSlot);
    DsMap_AddReal(map, "socket", clientSlot);
    DsMap_AddString(map, "ip", PeerOf(clientSlot));
    Deliver();
}

void Networking_RaiseDataEvent(int32_t slot, int32_t buffer, int32_t size) {
    // A socket outside the table has no id a script could use, so no event is raised.
    if (slot < 0) return;
    int32_t map = PrepareResultMap();
    DsMap_AddReal(map, "type", 3);
    DsMap_AddReal(map, "id", slot);
    DsMap_AddReal(map, "buffer", buffer);
    DsMap_AddReal(map, "size", size);
    DsMap_AddString(map, "ip", PeerOf(slot));
    Deliver();
}

void InitNetworkingFunctions() {
    // What is still open is closed before the builtins are registered. The last number is the
    // argument count and must agree with the pattern the builtin gives ArgsAre: 5 for "rtrrr".
    Networking_DestroyAll();
    Code_Function_Add("network_create_socket", F_NetworkCreateSocket, 1);
    Code_Function_Add("network_create_server", F_NetworkCreateServer, 3);
    Code_Function_Add("network_connect", F_NetworkConnect, 3);
    Code_Function_Add("network_connect_raw", F_NetworkConnectRaw, 3);
    Code_Function_Add("network_send_packet", F_NetworkSendPacket, 3);
    Code_Function_Add("network_send_raw", F_NetworkSendRaw, 3);
    Code_Function_Add("network_send_broadcast", F_NetworkSendBroadcast, 4);
    Code_Function_Add("network_send_udp", F_NetworkSendUdp, 5);
    Code_Function_Add("network_resolve", F_NetworkResolve, 1);
    Code_Function_Add("network_receive_packet", F_NetworkReceivePacket, 3);
    Code_Function_Add("network_destroy", F_NetworkDestroy, 1);
    Code_Function_Add("network_set_timeout", F_NetworkSetTimeout, 3);
}
