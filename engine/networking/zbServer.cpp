/*
 * Runs a listening socket and the clients it has accepted, without blocking. Start opens and binds
 * the listener; Poll then asks which members have something to read and sends each one to
 * AcceptOne, ReadClient or ReadDatagrams, and the last two pass the bytes to HandleData. A TCP
 * client must answer the greeting correctly before its bytes count as packets. Events run handlers
 * in the middle of this, and these may destroy a client or the server, so the loops look at
 * members, state and listener again before going on.
 */
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "networking/Networking_Manager.h"
#include "networking/zbSocket.h"

namespace {

void Log(const char* text) { DebugConsole->Output("%s", text); }

IBuffer* NewReplyBuffer(int32_t size) { return new Buffer_Standard(size, eBuffer_Grow, 1); }

// The peer text of an accepted connection.
void TakePeer(zbSocket* s) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (getpeername(s->handle, reinterpret_cast<sockaddr*>(&a), &length) == 0) s->SetPeerFromAddress(a.sin_addr.s_addr);
}

bool SendWhole(zbSocket* s, const void* data, int32_t length) {
    if (s->Send(data, length) == length) return true;
    Log("send error");
    return false;
}

} // namespace

zbServer::zbServer() : debuggerAddress(htonl(INADDR_LOOPBACK)) {
    Networking_Start();
    receive.assign(NETWORK_SOCKET_BUFFER, 0);
}

// Destroy may have run already from NetworkSlot_Free; a second run finds nothing left to do.
zbServer::~zbServer() { Destroy(); }

bool zbServer::IsMember(const zbSocket* s) const { return std::find(members.begin(), members.end(), s) != members.end(); }

bool zbServer::Add(zbSocket* s) {
    if (IsMember(s) || int32_t(members.size()) >= NETWORK_SET_SIZE) return false;
    members.push_back(s);
    return true;
}

void zbServer::Remove(zbSocket* s) {
    auto it = std::find(members.begin(), members.end(), s);
    if (it != members.end()) members.erase(it);
}

void zbServer::Forget(zbSocket* client) {
    if (!IsMember(client)) return;
    Remove(client);
    // For clients alone: the listener is a member as well but was not counted.
    --clientCount;
    client->server = nullptr;
}

int32_t zbServer::Start(int32_t kind, int32_t port, int32_t maxClients, bool debugger) {
    this->kind = kind;
    this->maxClients = maxClients;
    if (kind != eSocket_TCP && kind != eSocket_UDP) return -1;
    listener = new zbSocket(kind);
    listener->debugger = debugger;
    // A debugger's listener starts out with the loopback address, which just this machine can
    // reach; a game's listens on all interfaces.
    listener->bindAddress = debugger ? debuggerAddress : htonl(INADDR_ANY);
    debuggerMark = debugger ? 1 : 0;
    listener->CreateServerSocket();
    if (listener->handle < 0) {
        Log("Error: Can't open main server socket\n");
        // Not yet a member, so it is deleted directly.
        delete listener;
        listener = nullptr;
        return -1;
    }
    int rc = listener->Bind(uint16_t(port));
    if (rc != 0) {
        Log("cannot bind port ");
        delete listener;
        listener = nullptr;
        return rc;
    }
    if (kind == eSocket_TCP) {
        rc = listener->Listen(5);
        if (rc != 0) {
            Log("cannot listen on selected port");
            delete listener;
            listener = nullptr;
            return rc;
        }
    } else {
        // Datagrams are handled on the listener itself, so it needs the reply buffer that TCP
        // clients get in AcceptOne.
        listener->reply = NewReplyBuffer(clientBufferSize);
    }
    members.clear();
    Add(listener);
    return 0;
}

void zbServer::SetSlot(int32_t slot) {
    this->slot = slot;
    if (listener != nullptr) listener->slot = slot;
}

void zbServer::Poll() {
    if (listener == nullptr) return;
    // What the handlers free, this server too, goes when the poll is over.
    struct Guard {
        Guard() { Networking_EnterPoll(); }
        ~Guard() { Networking_LeavePoll(); }
    } guard;
    std::vector<pollfd> ready;
    ready.reserve(members.size());
    // The ready and walk lists share their indexes and stay as they are while handlers change
    // members.
    for (zbSocket* s : members) ready.push_back(pollfd{s->handle, POLLIN, 0});
    std::vector<zbSocket*> walk = members;
    if (::poll(ready.data(), ready.size(), 0) <= 0) return;
    for (size_t i = 0; i < walk.size(); ++i) {
        // A handler may have destroyed the server, or removed this member.
        if (listener == nullptr) return;
        // Hang-ups and errors count as readable, since ReadClient notices a closed connection by
        // reading. Comparing pointers is enough: a member freed by a handler is not deleted until
        // the poll ends, so its address cannot return as a new socket.
        if ((ready[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || !IsMember(walk[i])) continue;
        zbSocket* s = walk[i];
        if (s != listener) ReadClient(s);
        else if (kind == eSocket_TCP) AcceptOne();
        else ReadDatagrams();
    }
}

void zbServer::AcceptOne() {
    // One connection a poll; others stay queued and keep the listener readable for the next.
    int fd = listener->Accept();
    if (fd < 0) return;
    auto* client = new zbSocket(fd, kind);
    if (clientCount >= maxClients) {
        TakePeer(client);
        DebugConsole->Output("Client Refused: %s\n", client->peer);
        SendWhole(client, NETWORK_REFUSAL, int32_t(sizeof NETWORK_REFUSAL - 1));
        delete client;
        return;
    }
    if (debuggerMark != 0) {
        // A debugger's client takes no slot, so scripts get no events for it.
        client->debugger = true;
    } else {
        int32_t slot = NetworkSlot_Alloc();
        if (slot < 0) {
            delete client;
            return;
        }
        NetworkSlot_Get(slot)->socket = client;
        client->slot = slot;
    }
    if (!Add(client)) {
        // The set is full: the connection cannot be watched.
        if (client->slot >= 0) NetworkSlot_Free(client->slot);
        else delete client;
        return;
    }
    ++clientCount;
    client->server = this;
    TakePeer(client);
    DebugConsole->Output("Client(%d) Conected: %s\n", client->slot, client->peer);
    // The connect event waits until HandleData has seen a right answer to the greeting.
    client->state = eSocket_Handshake;
    if (client->Send(NETWORK_GREETING, int32_t(sizeof NETWORK_GREETING)) != int32_t(sizeof NETWORK_GREETING)) {
        Remove(client);
        Log("send error");
    }
    client->reply = NewReplyBuffer(clientBufferSize);
}

void zbServer::Drop(zbSocket* client) {
    // Closed and marked before it is let go: HandleData checks the state after its calls, and the
    // object outlives this call while a poll runs.
    client->Close();
    client->state = eSocket_Closed;
    Forget(client);
    if (client->debugger) Networking_Dispose(client);
    else NetworkSlot_FreeBySocket(client);
}

void zbServer::ReadClient(zbSocket* client) {
    int32_t got = 0, last = 0;
    while (client->PendingBytes() > 0 && got < NETWORK_RECEIVE_CAP) {
        if (got == int32_t(receive.size())) receive.resize(receive.size() + NETWORK_BUFFER_STEP);
        last = client->Receive(receive.data() + got, int32_t(receive.size()) - got);
        if (last <= 0) break;
        got += last;
    }
    // A readable connection with no bytes has been closed by the other side. If bytes came before
    // the close, they are handled now and the next poll finds the close.
    if (last < 0 || got == 0) {
        DebugConsole->Output("Client(%d) Disconnected: %s\n", client->slot, client->peer);
        // Copied first, because Drop gives the client away.
        bool debugger = client->debugger;
        int32_t clientSlot = client->slot;
        Drop(client);
        if (debugger) {
            if (g_zbDebuggerHooks.disconnected != nullptr) g_zbDebuggerHooks.disconnected();
        } else {
            Networking_RaiseConnectEvent(slot, clientSlot, false);
        }
        return;
    }
    // The bytes are copied out: a handler may poll this server again and reuse its buffer.
    std::vector<uint8_t> chunk(receive.begin(), receive.begin() + got);
    HandleData(client, chunk.data(), got);
}

void zbServer::ReadDatagrams() {
    for (;;) {
        int32_t pending = listener->PendingBytes();
        if (pending <= 0) return;
        if (pending > int32_t(receive.size())) receive.resize(receive.size() + NETWORK_BUFFER_STEP);
        int32_t n = listener->ReceiveFrom(receive.data(), int32_t(receive.size()));
        if (n <= 0) return;
        std::vector<uint8_t> datagram(receive.begin(), receive.begin() + n);
        HandleData(listener, datagram.data(), n);
        // Destroy leaves listener null, and the server object itself lasts until the poll ends.
        if (listener == nullptr) return;
    }
}

void zbServer::HandleData(zbSocket* client, const uint8_t* data, int32_t count) {
    if (client->reply != nullptr) client->reply->Seek(eBuffer_SeekStart, 0);
    if (client->state == eSocket_Handshake) {
        if (count >= 12 && Network_Word(data) == NETWORK_CLIENT_WORD1 && Network_Word(data + 4) == NETWORK_CLIENT_WORD2 &&
            Network_Word(data + 8) == 16) {
            uint8_t answer[12];
            Network_PutWord(answer, NETWORK_SERVER_WORD1);
            Network_PutWord(answer + 4, NETWORK_SERVER_WORD2);
            Network_PutWord(answer + 8, 12);
            client->Send(answer, 12);
            // The answer goes out and the state changes before the event, so whatever a handler
            // sends follows the handshake.
            client->state = eSocket_Connected;
            if (!client->debugger) Networking_RaiseConnectEvent(slot, client->slot, true);
        } else {
            Drop(client);
        }
        return;
    }
    int32_t at = 0;
    while (at < count) {
        const uint8_t* p = data + at;
        int32_t left = count - at, used = 0;
        if (client->debugger && left >= 8 && Network_Word(p) == DEBUGGER_COMMAND_TAG &&
            Network_Word(p + 4) == uint32_t(DEBUGGER_COMMAND_SIZE)) {
            used = g_zbDebuggerHooks.command != nullptr ? g_zbDebuggerHooks.command(client, p, left) : left;
        } else if (left >= NETWORK_HEADER_SIZE && Network_Word(p) == NETWORK_PACKET_MARKER &&
                   Network_Word(p + 4) == uint32_t(NETWORK_HEADER_SIZE)) {
            uint32_t stated = Network_Word(p + 8);
            // A packet stating 50 bytes with 20 present yields 20. The comparison is unsigned, so
            // a huge stated length cannot turn negative.
            int32_t payload = stated <= uint32_t(left - NETWORK_HEADER_SIZE) ? int32_t(stated) : left - NETWORK_HEADER_SIZE;
            client->SplitPackets(payload, p + NETWORK_HEADER_SIZE);
            used = NETWORK_HEADER_SIZE + payload;
        } else {
            client->SplitPackets(left, p);
            used = left;
        }
        // A hook that uses nothing would otherwise hold the loop in place.
        if (used <= 0) break;
        at += used;
        // The data event may have closed this client.
        if (client->state == eSocket_Closed) break;
    }
}

void zbServer::Destroy() {
    // Members are let go first: the listener is one of them and may be
    // freed at once, or later than this server when a poll is running.
    for (zbSocket* s : members) s->server = nullptr;
    members.clear();
    clientCount = 0;
    // The listener may be the socket whose datagram is being handled.
    if (listener != nullptr) Networking_Dispose(listener);
    listener = nullptr;
    // Swapping frees the memory at once, where clear would keep it; a chunk being handled is a
    // separate copy.
    std::vector<uint8_t>().swap(receive);
}
