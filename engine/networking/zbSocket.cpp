/*
 * Turns names into IPv4 addresses, opens and configures sockets, and moves bytes either raw or
 * behind a 12-byte packet header. Outgoing packets are built by Frame and leave through Send or
 * SendTo; incoming bytes are drained by ReadAvailable into receive, and SplitPackets cuts them up
 * and raises data events. A listening stream socket needs CreateServerSocket, Bind, Listen and
 * Accept in that order, while Connect makes its own socket. A handle of -1 means no socket is
 * open. Failure records are shared by all sockets of the module, so they tell of the latest
 * failure and not of a particular object.
 */
#include "networking/zbSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Common.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "networking/Networking_Manager.h"

zbDebuggerHooks g_zbDebuggerHooks = {nullptr, nullptr};

namespace {

// Resolver failures in the WSA numbering.
constexpr int32_t kHostNotFound = 11001, kTryAgain = 11002, kNoRecovery = 11003;

// Holds the result of the latest connect or resolve: a resolver code such as 11001, or the plain
// -1 of a failed connect. The errno behind a failed connect is kept apart in s_lastErrno, and only
// that one is turned into text by zbSocket_ReportLastError.
int32_t s_lastError = 0;
int s_lastErrno = 0;
zbResolver s_resolver = nullptr;
uint32_t s_broadcast = 0;

// The text goes through "%s" so that a percent sign in it is not taken for a format.
void Log(const char* text) { DebugConsole->Output("%s", text); }


// The address is already in network order and is stored as it is; only the port is swapped. The
// port keeps its low 16 bits, so 65537 would become port 1.
sockaddr_in Address(uint32_t address, int32_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(uint16_t(port));
    return a;
}

void DottedText(uint32_t address, char out[16]) {
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool PlatformResolve(const char* name, uint32_t* address, int32_t* error) {
    addrinfo hints{};
    // Limiting the lookup to AF_INET is what makes the cast of ai_addr to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(name, nullptr, &hints, &found);
    // On failure *address is left alone and only *error is written; a success that brings no entry
    // also counts as host not found.
    if (rc != 0 || found == nullptr) {
        *error = rc == EAI_AGAIN ? kTryAgain : rc == EAI_FAIL ? kNoRecovery : kHostNotFound;
        return false;
    }
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

// The flags are read first and O_NONBLOCK added to them, so that other status flags already on the
// descriptor survive.
int SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags < 0 ? -1 : fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

// ---------------------------------------------------------------- module

void zbSocket_Init() {}

int32_t zbSocket_LastError() { return s_lastError; }

// Maps errno values, whose numbers differ between platforms, to the fixed WSA numbers. An errno
// without an entry gives 0, for which zbSocket_ErrorText has no text, so zbSocket_ReportLastError
// then logs nothing.
int32_t zbSocket_ErrorCode(int error) {
    switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    default: return 0;
    }
}

const char* zbSocket_ErrorText(int32_t code) {
    switch (code) {
    case 10004: return "Error (WSAEINTR): interrupted system call\r\n";
    case 10009: return "Error (WSAEBADF): bad file number\r\n";
    case 10013: return "Error (WSAEACCES): permission denied\r\n";
    case 10014: return "Error (WSAEFAULT): bad address\r\n";
    case 10022: return "Error (WSAEINVAL): invalid argument\r\n";
    case 10024: return "Error (WSAEMFILE): too many open files\r\n";
    case 10035: return "Error (WSAEWOULDBLOCK): operation would block\r\n";
    case 10036: return "Error (WSAEINPROGRESS): operation now in progress\r\n";
    case 10037: return "Error (WSAEALREADY): operation already in progress\r\n";
    case 10038: return "Error (WSAENOTSOCK): socket operation on non-socket\r\n";
    case 10039: return "Error (WSAEDESTADDRREQ): destination address required\r\n";
    case 10040: return "Error (WSAEDESTADDRREQ): message too long\r\n";
    case 10041: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\r\n";
    case 10042: return "Error (WSAEPROTOTYPE): bad protocol option / protocol not available\r\n";
    case 10043: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\r\n";
    case 10045: return "Error (WSAEOPNOTSUPP): operation not supported on socket\r\n";
    case 10060: return "Error (WSAETIMEDOUT): Connection timed out.\r\n";
    case 10061: return "Error (WSAECONNREFUSED): Connection refused.\r\n";
    case 10108: return "Error (WSASERVICE_NOT_FOUND): (Winsock2)\r\n";
    default: return nullptr;
    }
}

void zbSocket_ReportLastError() {
    if (const char* text = zbSocket_ErrorText(zbSocket_ErrorCode(s_lastErrno))) Log(text);
}

void zbSocket_SetResolver(zbResolver resolver) { s_resolver = resolver; }
void zbSocket_SetBroadcastAddress(uint32_t address) { s_broadcast = address; }

bool zbSocket_Resolve(const char* name, uint32_t* address) {
    if (name == nullptr) name = "";
    if (std::strcmp(name, "localhost") == 0) name = "127.0.0.1";
    in_addr dotted{};
    if (inet_pton(AF_INET, name, &dotted) == 1) {
        *address = dotted.s_addr;
        return true;
    }
    // Preset so that a resolver which returns false without filling in an error still leaves a
    // meaningful code.
    int32_t error = kHostNotFound;
    bool ok = (s_resolver != nullptr ? s_resolver : PlatformResolve)(name, address, &error);
    if (!ok) s_lastError = error;
    return ok;
}

bool zbSocket_ResolveText(const char* name, char out[16]) {
    uint32_t address = 0;
    if (!zbSocket_Resolve(name, &address)) return false;
    DottedText(address, out);
    return true;
}

// ---------------------------------------------------------------- zbSocket

zbSocket::zbSocket(int32_t kind) : kind(kind) { s_lastError = 0; }

zbSocket::zbSocket(int handle, int32_t kind) : handle(handle), kind(kind) { s_lastError = 0; }

// The descriptors are closed before the server is told to forget this client. The reply buffer is
// owned here and deleted with the socket.
zbSocket::~zbSocket() {
    CloseAll();
    delete reply;
    if (server != nullptr) server->Forget(this);
}

// Returns 0 only when the socket is made and its options are accepted. When an option fails, the
// handle stays open and is released by a later Close or by the destructor. Failing to become
// non-blocking is logged but does not change the result.
int32_t zbSocket::CreateServerSocket() {
    if (kind == eSocket_TCP) handle = socket(AF_INET, SOCK_STREAM, 0);
    else if (kind == eSocket_UDP) handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    else return -1;
    if (handle < 0) {
        Log("Error: Can't create socket\n");
        handle = -1;
        return -1;
    }
    // A server may be restarted on its port at once.
    int on = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // No-delay means nothing to a datagram socket; its refusal there is not a failure.
    if (kind == eSocket_TCP) {
        int rc = setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (rc != 0) return rc;
    }
    // With lingering off, close returns at once and the system still tries to deliver what was
    // queued.
    linger off{0, 0};
    int rc = setsockopt(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    if (rc != 0) return rc;
    if (SetNonBlocking(handle) != 0) Log("Error: Can't put sopcket into ASYNC mode\n");
    return ApplyTimeouts(receiveTimeout, sendTimeout);
}

// The port is given in host order, whereas bindAddress is already in network order. The result is
// that of bind: 0 on success, -1 otherwise.
int zbSocket::Bind(uint16_t port) {
    sockaddr_in a = Address(bindAddress, port);
    int rc = bind(handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (rc != 0) Log("Error: Can't bind port\n");
    return rc;
}

int zbSocket::Listen(int backlog) {
    int rc = listen(handle, backlog);
    if (rc != 0) Log("Error: Can't listen to socket\n");
    return rc;
}

// Returns a bare descriptor that the caller then owns; no zbSocket is made for it here. On a
// non-blocking listener with nobody waiting, this fails with EWOULDBLOCK and logs that text, so it
// is best called once the listener is known to be readable.
int zbSocket::Accept() {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    int fd = accept(handle, reinterpret_cast<sockaddr*>(&a), &length);
    if (fd < 0) {
        // errno is saved before anything else runs, since logging may overwrite it.
        s_lastErrno = errno;
        zbSocket_ReportLastError();
        return -1;
    }
    return fd;
}

// Any kind other than UDP gives a stream socket. A handle already held is overwritten without
// being closed, so call this on a socket that has none.
void zbSocket::CreateClientSocket() {
    handle = kind == eSocket_UDP ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0) handle = -1;
}

// Replaces the contents with zeros, and a size of zero or less leaves the buffer empty. Pointers
// into the old buffer may no longer be valid afterwards.
void zbSocket::AllocReceiveBuffer(int32_t size) { receive.assign(size_t(size > 0 ? size : 0), 0); }

// Remembers both values before applying them, which is how CreateServerSocket can pass the stored
// ones back in. The send timeout is set only if the receive timeout was accepted.
int zbSocket::ApplyTimeouts(int32_t receiveMs, int32_t sendMs) {
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    auto set = [&](int option, int32_t ms) {
        // Negative times become 0, which the socket options take as no timeout at all. 1500 ms
        // becomes 1 second and 500000 microseconds.
        if (ms < 0) ms = 0;
        timeval t{ms / 1000, (ms % 1000) * 1000};
        return setsockopt(handle, SOL_SOCKET, option, &t, sizeof t);
    };
    int rc = set(SO_RCVTIMEO, receiveMs);
    if (rc == 0) rc = set(SO_SNDTIMEO, sendMs);
    return rc;
}

void zbSocket::SetPeerFromAddress(uint32_t address) { DottedText(address, peer); }

// The name is resolved before the old connection is closed, so a name that does not resolve leaves
// that connection and peer untouched. The result is 0, a resolver code, or -1 when the socket or
// the connect fails. The new socket is left in blocking mode, so connect waits for its outcome.
int32_t zbSocket::Connect(const char* name, int32_t port) {
    uint32_t address = 0;
    if (!zbSocket_Resolve(name, &address)) return s_lastError;
    SetPeerFromAddress(address);
    if (handle >= 0) Close();
    handle = socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0) {
        handle = -1;
        return s_lastError = -1;
    }
    int on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a = Address(address, port);
    int rc = connect(handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
    s_lastError = rc;
    if (rc != 0) {
        // Taken before the close below, which may change errno.
        s_lastErrno = errno;
        ::close(handle);
        handle = -1;
    }
    return rc;
}

// Reads at least once even when the wait is 0, and returns with the first bytes found without
// waiting for more. An empty receive buffer has no room, so the wait would run its full length and
// give 0.
int32_t zbSocket::WaitForData(int32_t milliseconds) {
    int64_t end = Timing_GetMicroseconds() + int64_t(milliseconds) * 1000;
    // The handle is tested on each round because the server poll below can raise events whose
    // handlers close this socket.
    while (handle >= 0) {
        if (int32_t got = ReadAvailable(); got > 0) return got;
        if (Timing_GetMicroseconds() >= end) return 0;
        // A server of this very process may be the one to answer.
        Networking_PollServers();
        // Sleeps for at most a millisecond, so the servers of this process keep being polled and
        // the deadline is noticed soon after it passes.
        pollfd p{handle, POLLIN, 0};
        ::poll(&p, 1, 1);
    }
    return 0;
}

// After the connect, expects exactly the 18-byte greeting, sends a 16-byte opening, and expects an
// answer of at least 12 bytes whose third word is 12. Each wait reads into the start of receive,
// so the answer overwrites the greeting. Any mismatch closes the socket and gives -1.
int32_t zbSocket::ConnectWithHandshake(const char* name, int32_t port) {
    int32_t rc = Connect(name, port);
    if (rc != 0) return rc;
    if (receive.size() < 64) AllocReceiveBuffer(NETWORK_SOCKET_BUFFER);
    // Events raised by the waits may destroy this socket's slot; it is freed afterwards.
    Networking_EnterPoll();
    bool ok = false;
    if (WaitForData(NETWORK_HANDSHAKE_WAIT_MS) == int32_t(sizeof NETWORK_GREETING) &&
        std::memcmp(receive.data(), NETWORK_GREETING, sizeof NETWORK_GREETING) == 0) {
        uint8_t opening[16];
        Network_PutWord(opening, NETWORK_CLIENT_WORD1);
        Network_PutWord(opening + 4, NETWORK_CLIENT_WORD2);
        Network_PutWord(opening + 8, 16);
        Network_PutWord(opening + 12, 0);
        ok = Send(opening, 16) == 16 && WaitForData(NETWORK_HANDSHAKE_WAIT_MS) >= 12 &&
             Network_Word(receive.data()) == NETWORK_SERVER_WORD1 && Network_Word(receive.data() + 4) == NETWORK_SERVER_WORD2 &&
             Network_Word(receive.data() + 8) == 12;
    }
    if (!ok) Close();
    // Must pair with the Networking_EnterPoll above on both outcomes, which is why a failed
    // handshake sets ok instead of returning early.
    Networking_LeavePoll();
    return ok ? 0 : -1;
}

// May send less than asked for, so the caller has to compare the count with length. MSG_NOSIGNAL
// makes a write to a peer that has gone fail with an error; without it, SIGPIPE could end the
// process.
int32_t zbSocket::Send(const void* data, int32_t length) {
    if (handle < 0 || length < 0) return -1;
    ssize_t n = send(handle, data, size_t(length), callFlags | MSG_NOSIGNAL);
    return n < 0 ? -1 : int32_t(n);
}

// Writes the marker, the header size and the payload length, then the payload: 5 bytes of data
// make a frame of 17. The pointer is good only until the next framed send on this socket, and data
// must not point into m_frame, which the resize may move.
const uint8_t* zbSocket::Frame(const void* data, int32_t length) {
    m_frame.resize(size_t(length) + NETWORK_HEADER_SIZE);
    Network_PutWord(m_frame.data(), NETWORK_PACKET_MARKER);
    Network_PutWord(m_frame.data() + 4, NETWORK_HEADER_SIZE);
    Network_PutWord(m_frame.data() + 8, uint32_t(length));
    if (length > 0) std::memcpy(m_frame.data() + NETWORK_HEADER_SIZE, data, size_t(length));
    return m_frame.data();
}

// The count returned includes the header, so a complete send of 5 bytes gives 17. The negative
// length is turned away before Frame, which would make a huge size of it.
int32_t zbSocket::SendPacket(const void* data, int32_t length) {
    if (length < 0) return -1;
    return Send(Frame(data, length), length + NETWORK_HEADER_SIZE);
}

// Gives 0 when the whole datagram was sent, -2 when there is no socket or the send failed, -3 when
// it was cut short, and the resolver code when the name does not resolve. The peer text is not
// changed.
int32_t zbSocket::SendTo(const char* name, int32_t port, const void* data, int32_t length) {
    uint32_t address = 0;
    if (!zbSocket_Resolve(name, &address)) return s_lastError;
    if (handle < 0 || length < 0) return -2;
    sockaddr_in a = Address(address, port);
    ssize_t n = sendto(handle, data, size_t(length), callFlags | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a),
                       sizeof a);
    if (n < 0) return -2;
    return n < length ? -3 : 0;
}

int32_t zbSocket::SendPacketTo(const char* name, int32_t port, const void* data, int32_t length) {
    if (length < 0) return -2;
    return SendTo(name, port, Frame(data, length), length + NETWORK_HEADER_SIZE);
}

int32_t zbSocket::Broadcast(int32_t port, const void* data, int32_t length) {
    // The broadcast socket is separate from handle, made on first use and kept until CloseAll, so
    // broadcasting also works on an object whose handle is closed.
    if (broadcastHandle < 0) {
        broadcastHandle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        int on = 1;
        // Without SO_BROADCAST the system refuses to send to a broadcast address. A socket that
        // cannot get it is closed again, so the next call starts afresh.
        if (broadcastHandle < 0 || setsockopt(broadcastHandle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            if (broadcastHandle >= 0) ::close(broadcastHandle);
            broadcastHandle = -1;
            return -1;
        }
    }
    if (length < 0) return -2;
    sockaddr_in a = Address(s_broadcast != 0 ? s_broadcast : htonl(INADDR_BROADCAST), port);
    ssize_t n = sendto(broadcastHandle, data, size_t(length), callFlags | MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (n < 0) return -2;
    return n < length ? -3 : 0;
}

// On failure this gives 1 and not an error, which makes ReadAvailable go on to a Receive whose own
// failure ends its loop. The result is thus a hint that a read is worthwhile, not a size to rely
// on.
int32_t zbSocket::PendingBytes() {
    int pending = 0;
    if (handle < 0 || ioctl(handle, FIONREAD, &pending) != 0) {
        s_lastErrno = handle < 0 ? EBADF : errno;
        zbSocket_ReportLastError();
        return 1;
    }
    return pending;
}

// Does not wait, whatever the mode of the socket. On a stream, 0 means the peer has finished
// sending, while -1 covers both an error and nothing having arrived yet.
int32_t zbSocket::Receive(void* buffer, int32_t length) {
    if (handle < 0) return -1;
    ssize_t n = recv(handle, buffer, size_t(length), callFlags | MSG_DONTWAIT);
    return int32_t(n);
}

int32_t zbSocket::ReceiveFrom(void* buffer, int32_t length) {
    if (handle < 0) return -1;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(handle, buffer, size_t(length), callFlags | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
    // Zero counts too, because an empty datagram still has a sender.
    if (n >= 0) SetPeerFromAddress(from.sin_addr.s_addr);
    return int32_t(n);
}

// Fills the receive buffer from its start, overwriting what the previous call left there. It stops
// when the buffer is full, nothing is pending or a read yields nothing; what does not fit stays
// with the system for the next call.
int32_t zbSocket::ReadAvailable() {
    int32_t got = 0, room = int32_t(receive.size());
    while (got < room && PendingBytes() > 0) {
        int32_t n = Receive(receive.data() + got, room - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

// Bytes without a header are delivered whole as one packet. With 20 bytes that open with a header
// stating 5, the first event carries 5 bytes, the position moves to 17, and the last 3 go out as a
// second event. The object must outlive the events, since its state is read after each one.
void zbSocket::SplitPackets(int32_t count, const uint8_t* data) {
    if (data == nullptr) {
        if (count > int32_t(receive.size())) count = int32_t(receive.size());
        data = receive.data();
    }
    int32_t at = 0;
    while (at < count) {
        int32_t left = count - at;
        const uint8_t* packet = data + at;
        int32_t size = left;
        if (left >= NETWORK_HEADER_SIZE && Network_Word(packet) == NETWORK_PACKET_MARKER &&
            Network_Word(packet + 4) == uint32_t(NETWORK_HEADER_SIZE)) {
            uint32_t stated = Network_Word(packet + 8);
            // A length that runs past what arrived takes only what is here.
            size = stated <= uint32_t(left - NETWORK_HEADER_SIZE) ? int32_t(stated) : left - NETWORK_HEADER_SIZE;
            packet += NETWORK_HEADER_SIZE;
            at += NETWORK_HEADER_SIZE;
        }
        // Advanced before the buffer is made, so that a packet whose buffer is missing is skipped
        // and the loop still moves on.
        at += size;
        // A buffer holds at least one byte; an empty packet reports size 0.
        int32_t id = Buffer_Create(size > 0 ? size : 1, eBuffer_Fixed, 1);
        IBuffer* buffer = Buffer_Get(id);
        if (buffer == nullptr) continue;
        if (size > 0) std::memcpy(buffer->GetData(), packet, size_t(size));
        // The buffer lives only for the duration of the event and is deleted right after it, so a
        // handler has to copy what it wants to keep.
        Networking_RaiseDataEvent(slot, id, size);
        Buffer_Delete(id);
        // The handler destroyed this socket: the rest is not delivered.
        if (state == eSocket_Closed) break;
    }
}

// Can be called repeatedly, as the handle is reset to -1. The shutdown ends both directions of the
// connection even if another descriptor still refers to it. The broadcast socket and state are not
// touched.
void zbSocket::Close() {
    if (handle < 0) return;
    shutdown(handle, SHUT_RDWR);
    ::close(handle);
    handle = -1;
}

void zbSocket::CloseAll() {
    Close();
    if (broadcastHandle >= 0) {
        ::close(broadcastHandle);
        broadcastHandle = -1;
    }
}
