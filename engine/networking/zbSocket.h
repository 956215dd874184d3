// The socket layer: IPv4 stream and datagram sockets with the engine's packet
// framing, and servers that greet, handshake and split what their clients
// send. Everything runs on the main thread, polled once per frame; only the
// client-side connect and its handshake waits block, and those are bounded.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class IBuffer;
class zbServer;

constexpr uint32_t NETWORK_PACKET_MARKER = 0xDEADC0DE;
constexpr int32_t NETWORK_HEADER_SIZE = 12;
constexpr uint32_t DEBUGGER_COMMAND_TAG = 0xBE11C0DE;
constexpr int32_t DEBUGGER_COMMAND_SIZE = 44;
constexpr int32_t NETWORK_SOCKET_BUFFER = 65536;
constexpr int32_t NETWORK_CLIENT_BUFFER = 131072;
constexpr int32_t NETWORK_BUFFER_STEP = 32768;
// A server reads at most this much in one poll; the rest stays pending.
constexpr int32_t NETWORK_RECEIVE_CAP = 16 * 1024 * 1024;
constexpr int32_t NETWORK_MAX_CLIENTS = 1014;
constexpr int32_t NETWORK_SET_SIZE = 1024;
// How long a connecting client waits for the greeting, and then the answer.
constexpr int32_t NETWORK_HANDSHAKE_WAIT_MS = 5000;

// The opening message and the answer: two words each that mark a peer of this engine.
constexpr uint32_t NETWORK_CLIENT_WORD1 = 0xCAFEBABE, NETWORK_CLIENT_WORD2 = 0xDEADB00B;
constexpr uint32_t NETWORK_SERVER_WORD1 = 0xDEAFBEAD, NETWORK_SERVER_WORD2 = 0xF00DBEEB;
inline constexpr char NETWORK_GREETING[] = "KL:Forvel-Connect"; // sent with its NUL: 18 bytes
inline constexpr char NETWORK_REFUSAL[] = "KL:BYE";              // sent without

// Little-endian words of the wire (the host order here).
inline uint32_t Network_Word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline void Network_PutWord(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

enum zbSocketKind : int32_t { eSocket_TCP = 0, eSocket_UDP = 1, eSocket_Bluetooth = 2 };
enum zbSocketState : int32_t { eSocket_Plain = 0, eSocket_Handshake = 1, eSocket_Connected = 2, eSocket_Closed = 3 };

class zbSocket {
public:
    explicit zbSocket(int32_t kind);
    zbSocket(int handle, int32_t kind); // an accepted client
    ~zbSocket();
    zbSocket(const zbSocket&) = delete;
    zbSocket& operator=(const zbSocket&) = delete;

    int32_t CreateServerSocket();
    int Bind(uint16_t port);
    int Listen(int backlog);
    int Accept();
    void CreateClientSocket();
    void AllocReceiveBuffer(int32_t size);
    int ApplyTimeouts(int32_t receiveMs, int32_t sendMs);
    int32_t Connect(const char* name, int32_t port);
    int32_t ConnectWithHandshake(const char* name, int32_t port);
    int32_t Send(const void* data, int32_t length);
    int32_t SendPacket(const void* data, int32_t length);
    int32_t SendTo(const char* name, int32_t port, const void* data, int32_t length);
    int32_t SendPacketTo(const char* name, int32_t port, const void* data, int32_t length);
    int32_t Broadcast(int32_t port, const void* data, int32_t length);
    int32_t PendingBytes();
    int32_t Receive(void* buffer, int32_t length);
    int32_t ReceiveFrom(void* buffer, int32_t length);
    int32_t ReadAvailable();
    // The bytes that arrived within the wait, 0 when none did.
    int32_t WaitForData(int32_t milliseconds);
    // Cuts count bytes into packets and raises a data event for each; null
    // data splits count bytes of the socket's own receive buffer.
    void SplitPackets(int32_t count, const uint8_t* data);
    void Close();
    void CloseAll();
    void SetPeerFromAddress(uint32_t address);

    int handle = -1;
    int broadcastHandle = -1;
    int32_t kind;
    int32_t callFlags = 0;
    int32_t state = eSocket_Plain;
    bool debugger = false;
    IBuffer* reply = nullptr;
    std::vector<uint8_t> receive;
    int32_t slot = -1;
    char peer[16] = {};
    int32_t receiveTimeout = 120;
    int32_t sendTimeout = 120;
    zbServer* server = nullptr; // the server that accepted this client
    uint32_t bindAddress = 0;   // network order; 0 any local address

private:
    // Framed sends are built here, apart from the receive buffer, so a send
    // from inside a data event leaves the bytes being split alone.
    std::vector<uint8_t> m_frame;
    const uint8_t* Frame(const void* data, int32_t length);
};

class zbServer {
public:
    zbServer();
    ~zbServer();
    zbServer(const zbServer&) = delete;
    zbServer& operator=(const zbServer&) = delete;

    int32_t Start(int32_t kind, int32_t port, int32_t maxClients, bool debugger);
    void SetSlot(int32_t slot);
    void Poll();
    void HandleData(zbSocket* client, const uint8_t* data, int32_t count);
    void Destroy();
    // Takes the client out of the set and the count (it is going away).
    void Forget(zbSocket* client);

    zbSocket* listener = nullptr;
    std::vector<zbSocket*> members; // the set: the listener and the clients
    std::vector<uint8_t> receive;
    int32_t clientBufferSize = NETWORK_CLIENT_BUFFER;
    int32_t slot = -1;
    int32_t debuggerMark = 0;
    int32_t kind = eSocket_TCP;
    int32_t maxClients = NETWORK_MAX_CLIENTS;
    int32_t clientCount = 0;
    // The debugger's server listens here (network order): the loopback
    // unless chosen otherwise.
    uint32_t debuggerAddress;

private:
    bool Add(zbSocket* s);
    void Remove(zbSocket* s);
    bool IsMember(const zbSocket* s) const;
    void AcceptOne();
    void ReadClient(zbSocket* client);
    void ReadDatagrams();
    void Drop(zbSocket* client);
};

void zbSocket_Init();
void zbSocket_ReportLastError();
// The last connect or resolve result; 0 after a socket is made.
int32_t zbSocket_LastError();
// Fills *address (network order) or returns false with the last error set.
bool zbSocket_Resolve(const char* name, uint32_t* address);
// The dotted text of the resolved name, false when it does not resolve.
bool zbSocket_ResolveText(const char* name, char out[16]);
// The text of a WSA-numbered error, null for codes without one.
const char* zbSocket_ErrorText(int32_t code);
// The WSA number of an errno value.
int32_t zbSocket_ErrorCode(int error);

// Test seams: the platform resolver (null restores it) and the broadcast
// destination (network order; 0 restores 255.255.255.255).
using zbResolver = bool (*)(const char* name, uint32_t* address, int32_t* error);
void zbSocket_SetResolver(zbResolver resolver);
void zbSocket_SetBroadcastAddress(uint32_t address);

// What the socket layer needs of the debugger link; null while it is off.
struct zbDebuggerHooks {
    // Runs the command at data (count bytes from there); the bytes it used.
    int32_t (*command)(zbSocket* client, const uint8_t* data, int32_t count);
    void (*disconnected)();
};
extern zbDebuggerHooks g_zbDebuggerHooks;
