// The network manager: 64 slots of sockets and servers named by small
// integer ids, the network builtins, and the networking event (other event
// 68) raised at once inside the poll with async_load set to one reused map.
#pragma once

#include <cstdint>

class zbServer;
class zbSocket;

constexpr int32_t NETWORK_SLOT_COUNT = 64;
constexpr int32_t EVENT_OTHER_NETWORKING = 68;

struct NetworkSlot {
    bool used;
    zbSocket* socket;
    zbServer* server;
};

int32_t NetworkSlot_Alloc();
// Frees a used slot; objects freed while a poll runs go when it ends.
void NetworkSlot_Free(int32_t slot);
int32_t NetworkSlot_FreeBySocket(zbSocket* socket);
NetworkSlot* NetworkSlot_Get(int32_t slot);

// Once per frame, after the begin-step events.
void Networking_Poll();
// Only the servers (the connecting client's waits).
void Networking_PollServers();
void Networking_DestroyAll();
void Networking_RaiseConnectEvent(int32_t serverSlot, int32_t clientSlot, bool connected);
void Networking_RaiseDataEvent(int32_t slot, int32_t buffer, int32_t size);
// Starts the socket layer once.
void Networking_Start();

// A poll (or connect wait) in progress defers the freeing of slots' objects.
void Networking_EnterPoll();
void Networking_LeavePoll();
// Frees obj now, or when the outermost poll ends.
void Networking_Dispose(zbSocket* socket);
void Networking_Dispose(zbServer* server);

void InitNetworkingFunctions();
