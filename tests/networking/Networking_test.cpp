// The socket layer and the network manager over the loopback only, with
// ports the system picks; the networking event reaches objects as in a game.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Function.h"
#include "event/EventTestFixture.h"
#include "networking/Networking_Manager.h"
#include "networking/zbSocket.h"
#include "shared/CallBuiltin.h"
#include "shared/ConsoleCapture.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"
#include "shared/WaitUntil.h"

namespace {

// The values of one networking event, copied out while the event runs so that a test can look at
// them after the map and buffer are gone.
struct NetEvent {
    int type = 0, id = -1, socket = -1, size = -1;
    std::string ip, bytes;
};

// Reads a number from the map of the event being handled. A missing map, a missing key or a value
// of another type all give -999, so a test sees the difference from a real 0 or -1.
double MapReal(const char* key) {
    CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
    if (map == nullptr) return -999;
    Value k{VALUE_STRING, const_cast<char*>(key), 0};
    Value* v = map->Find(&k);
    return v != nullptr && v->IsReal() ? v->real : -999;
}

// The text counterpart of MapReal: "?" means absent or not a string, while a string without
// characters, even a null one, gives "".
std::string MapText(const char* key) {
    CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
    if (map == nullptr) return "?";
    Value k{VALUE_STRING, const_cast<char*>(key), 0};
    Value* v = map->Find(&k);
    return v != nullptr && v->IsString() ? (v->Str() ? v->Str() : "") : "?";
}

// Puts the 12-byte header in front of a payload: the marker, the header's own size and the
// payload's size, each a 32-bit word in the machine's byte order. "hello" becomes 12 + 5 = 17
// bytes.
std::string Frame(const std::string& payload) {
    std::string out(12, '\0');
    uint32_t words[3] = {NETWORK_PACKET_MARKER, 12, uint32_t(payload.size())};
    std::memcpy(out.data(), words, 12);
    return out + payload;
}

// A client of our own, outside the slot table.
struct RawClient {
    // Owned by this object and closed in the destructor; -1 means already closed, which makes a
    // second Close harmless.
    int fd = -1;
    explicit RawClient(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval t{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        // The system completes the connection from the listen queue, so this succeeds before the
        // game has polled, and even for a client that the server then turns away.
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~RawClient() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void Send(const std::string& bytes) const {
        // MSG_NOSIGNAL turns a write to a connection closed by the peer into a failed send;
        // without it the signal would end the test process.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Reads exactly n bytes, polling the game's servers while it waits.
    std::string Read(size_t n) const {
        std::string out;
        const auto end = testwait::GuardEnd();
        // Server and client share this thread, so nothing would accept or answer unless the loop
        // polled the game itself. It ends early when the peer closes or the guard time runs out,
        // and then returns fewer than n bytes, so callers check the length or the contents.
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            Networking_Poll();
            char chunk[256];
            ssize_t got = recv(fd, chunk, std::min(sizeof chunk, n - out.size()), MSG_DONTWAIT);
            if (got > 0) out.append(chunk, size_t(got));
            else if (got == 0) break;
            else ::poll(nullptr, 0, 1);
        }
        return out;
    }
    // The 16 bytes a client sends first: two fixed words, the message's length and a zero.
    std::string Opening() const {
        uint32_t w[4] = {NETWORK_CLIENT_WORD1, NETWORK_CLIENT_WORD2, 16, 0};
        return std::string(reinterpret_cast<const char*>(w), 16);
    }
    // The greeting, the opening message and the answer.
    void Handshake() const {
        // Each step waits for the one before. A failed ASSERT leaves only this function, not the
        // calling test.
        ASSERT_EQ(Read(18), std::string(NETWORK_GREETING, 18));
        Send(Opening());
        std::string answer = Read(12);
        ASSERT_EQ(answer.size(), 12u);
        EXPECT_EQ(Network_Word(reinterpret_cast<const uint8_t*>(answer.data())), NETWORK_SERVER_WORD1);
    }
};

class NetworkingTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        savedGeneral = DebugConsole;
        // The tests look for the manager's messages in this capture. The old console is kept
        // because the capture dies with the fixture.
        DebugConsole = &general;
        InitNetworkingFunctions();
        receiver = MakeObject();
        // Every networking event lands here while a test polls or calls a builtin. The handler
        // copies the values, records them and then runs the test's own hook.
        On(receiver, EVENT_OTHER, EVENT_OTHER_NETWORKING, [this](Instance*, Instance*) {
            NetEvent e;
            e.type = int(MapReal("type"));
            e.id = int(MapReal("id"));
            e.socket = int(MapReal("socket"));
            e.size = int(MapReal("size"));
            e.ip = MapText("ip");
            // Events without data carry no size, which MapReal reports as -999; without the check
            // the cast to size_t would ask for an enormous copy.
            if (IBuffer* b = Buffer_Get(int64_t(MapReal("buffer"))); b != nullptr && e.size >= 0)
                e.bytes.assign(reinterpret_cast<const char*>(b->GetData()), size_t(e.size));
            // Recorded before the hook runs, so the hook finds the event already counted. It gets
            // the local e, which stays valid even if the hook changes the vector.
            events.push_back(e);
            if (onEvent) onEvent(e);
        });
        Add(receiver);
    }
    void TearDown() override {
        Networking_DestroyAll();
        // The resolver and the broadcast address outlive a test, so both are set back here and the
        // next test starts from the defaults.
        zbSocket_SetResolver(nullptr);
        zbSocket_SetBroadcastAddress(0);
        Code_Function_Free();
        Buffer_DeleteAll();
        DS_Shutdown();
        DebugConsole = savedGeneral;
        EventTest::TearDown();
    }

    double Call(const char* name, std::vector<double> reals) { return CallBuiltinReal(name, reals); }

    // A builtin with a text in place of argument textAt.
    Value CallWithText(const char* name, std::vector<double> reals, size_t textAt, const char* text) {
        // Calls the handler directly with mixed arguments. With reals {client, port} and textAt 1
        // the handler sees client, text, port. The result starts as -999, so a handler that sets
        // nothing is noticed, and the caller has to free it.
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id));
        std::vector<Value> args;
        for (double r : reals) args.push_back(Value{VALUE_REAL, nullptr, r});
        args.insert(args.begin() + long(textAt), Value{VALUE_STRING, const_cast<char*>(text), 0});
        Value result{VALUE_REAL, nullptr, -999};
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result;
    }
    // For builtins whose result is a number; the value is read out before the result is freed.
    double CallText(const char* name, std::vector<double> reals, size_t textAt, const char* text) {
        Value r = CallWithText(name, reals, textAt, text);
        double x = r.real;
        Value_Free(&r);
        return x;
    }

    // The port the system gave the server of a slot.
    int PortOf(int slot) {
        // Servers are created with port 0, so the real port has to be asked of the listening
        // socket. The slot must hold a server, since nothing is checked here.
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(NetworkSlot_Get(slot)->server->listener->handle, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }

    // The buffer is exactly as long as the text, so asking to send one byte more is already out of
    // range.
    int BufferOf(const std::string& bytes) {
        int id = Buffer_Create(int32_t(bytes.size()), eBuffer_Fixed, 1);
        std::memcpy(Buffer_Get(id)->GetData(), bytes.data(), bytes.size());
        return id;
    }

    // Stops at the guard time as well, and a single poll can deliver several events, so tests
    // check the count afterwards.
    void PollUntil(size_t count) {
        const auto end = testwait::GuardEnd();
        while (events.size() < count && std::chrono::steady_clock::now() < end) {
            Networking_Poll();
            ::poll(nullptr, 0, 1);
        }
    }

    GameObject* receiver = nullptr;
    std::vector<NetEvent> events;
    std::function<void(const NetEvent&)> onEvent;
    TestConsoleCapture general;
    tagIConsole* savedGeneral = nullptr;
};

TEST_F(NetworkingTest, GameServerAndConnectExchangePacketsAndSayGoodbye) {
    // Port 0 lets the system choose. The slots are given out from 0: the server takes 0, the
    // client 1 and the accepted connection 2.
    int server = int(Call("network_create_server", {0, 0, 4}));
    ASSERT_EQ(server, 0);
    int client = int(Call("network_create_socket", {0}));
    ASSERT_EQ(client, 1);
    // The server greets and answers inside the connecting call.
    EXPECT_EQ(CallText("network_connect", {double(client), double(PortOf(server))}, 1, "127.0.0.1"), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[0].id, server);
    EXPECT_EQ(events[0].socket, 2);
    EXPECT_EQ(events[0].ip, "127.0.0.1");
    EXPECT_TRUE(general.Has("Client(2) Conected: 127.0.0.1\n"));

    int hello = BufferOf("hello");
    // The result counts the header too: 12 + 5 = 17 bytes.
    EXPECT_EQ(Call("network_send_packet", {double(client), double(hello), 5}), 17);
    // A size beyond the buffer sends nothing.
    EXPECT_EQ(Call("network_send_packet", {double(client), double(hello), 6}), -1);
    PollUntil(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, 3);
    // Data is reported under the slot that received it, here the server's side of the connection,
    // not under the server's own slot.
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[1].bytes, "hello");
    EXPECT_EQ(events[1].ip, "127.0.0.1");

    int back = BufferOf("raw reply");
    // Sent without a header, so 9 bytes are 9 bytes, and the client's slot receives them as one
    // raw packet.
    EXPECT_EQ(Call("network_send_raw", {2, double(back), 9}), 9);
    PollUntil(3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].id, client);
    EXPECT_EQ(events[2].size, 9);
    EXPECT_EQ(events[2].bytes, "raw reply");

    EXPECT_EQ(Call("network_destroy", {double(client)}), -1);
    PollUntil(4);
    ASSERT_EQ(events.size(), 4u);
    // A disconnect comes under the server's slot with the lost connection in socket. The address
    // is an empty string here, not a missing key, which MapText would give as "?".
    EXPECT_EQ(events[3].type, 2);
    EXPECT_EQ(events[3].id, server);
    EXPECT_EQ(events[3].socket, 2);
    EXPECT_EQ(events[3].ip, "");
    EXPECT_TRUE(general.Has("Client(2) Disconnected: 127.0.0.1\n"));
    EXPECT_EQ(NetworkSlot_Get(2), nullptr);
    // Destroying an empty slot returns the same -1 as destroying a used one, so the result does
    // not tell them apart.
    EXPECT_EQ(Call("network_destroy", {double(client)}), -1);
}

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> packets;
};

// Feeds chunks straight to the splitter, with no connection behind the socket. A header is
// honoured only as far as bytes exist: a length of 100 with 3 bytes left gives those 3, and
// 0xFFFFFFFF, which is -1 when signed, gives the rest of the chunk. Bytes without a header go out
// as one raw packet, and an empty payload is still an event.
TEST_F(NetworkingTest, SplitterStaysInsideTheReceivedBytes) {
    std::string head(12, '\0');
    uint32_t overlong[3] = {NETWORK_PACKET_MARKER, 12, 100};
    uint32_t negative[3] = {NETWORK_PACKET_MARKER, 12, 0xFFFFFFFFu};
    const SplitCase cases[] = {
        {"two framed and a raw tail", Frame("abc") + Frame("twelve bytes") + "tail", {"abc", "twelve bytes", "tail"}},
        {"an empty payload", Frame(""), {""}},
        {"a short chunk", "DE", {"DE"}},
        {"a length past the end", std::string(reinterpret_cast<char*>(overlong), 12) + "xyz", {"xyz"}},
        {"a negative length", std::string(reinterpret_cast<char*>(negative), 12) + "q", {"q"}},
    };
    for (const SplitCase& c : cases) {
        events.clear();
        zbSocket socket(eSocket_TCP);
        socket.slot = 7;
        // The first case is 15 + 24 + 4 = 43 bytes and has to come out as three events, all under
        // slot 7.
        socket.SplitPackets(int32_t(c.bytes.size()), reinterpret_cast<const uint8_t*>(c.bytes.data()));
        ASSERT_EQ(events.size(), c.packets.size()) << c.name;
        for (size_t i = 0; i < c.packets.size(); ++i) {
            EXPECT_EQ(events[i].bytes, c.packets[i]) << c.name;
            EXPECT_EQ(events[i].size, int(c.packets[i].size())) << c.name;
            EXPECT_EQ(events[i].id, 7);
        }
    }
}

TEST_F(NetworkingTest, FullServerRefusesAndAStrangerIsDroppedWithoutEvents) {
    // Room for one client, so the second is accepted by the system but gets the refusal text in
    // place of the greeting.
    int server = int(Call("network_create_server", {0, 0, 1}));
    RawClient first(PortOf(server));
    first.Handshake();
    ASSERT_EQ(events.size(), 1u);
    RawClient second(PortOf(server));
    EXPECT_EQ(second.Read(6), "KL:BYE");
    EXPECT_TRUE(general.Has("Client Refused: 127.0.0.1\n"));

    // A client whose first words are short of the opening message.
    Networking_DestroyAll();
    events.clear();
    server = int(Call("network_create_server", {0, 0, 4}));
    RawClient stranger(PortOf(server));
    EXPECT_EQ(stranger.Read(18).size(), 18u);
    // Two bytes where 16 are expected. The connect event belongs to a finished handshake, so this
    // client must vanish without connect or disconnect events, and its slot must be free again.
    stranger.Send("KL");
    EXPECT_EQ(stranger.Read(1), ""); // closed by the server
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(NetworkSlot_Get(1), nullptr);
}

TEST_F(NetworkingTest, UdpPacketsBroadcastAndResolverThroughTheirSeams) {
    int server = int(Call("network_create_server", {1, 0, 1}));
    ASSERT_GE(server, 0);
    int udp = int(Call("network_create_socket", {1}));
    int data = BufferOf("datagram");
    // Returns 0 for success, unlike network_send_packet, which returns the bytes sent.
    EXPECT_EQ(CallText("network_send_udp", {double(udp), double(PortOf(server)), double(data), 8}, 1, "localhost"), 0);
    PollUntil(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, server);
    EXPECT_EQ(events[0].bytes, "datagram");
    EXPECT_EQ(events[0].ip, "127.0.0.1");

    // Broadcasts go raw; the destination is the loopback here.
    zbSocket_SetBroadcastAddress(htonl(INADDR_LOOPBACK));
    EXPECT_EQ(Call("network_send_broadcast", {double(udp), double(PortOf(server)), double(data), 4}), 0);
    // Two sends of different length show that datagrams are neither joined nor cut: "data" and
    // "dat" arrive as separate events.
    EXPECT_EQ(Call("network_send_broadcast", {double(udp), double(PortOf(server)), double(data), 3}), 0);
    PollUntil(3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].bytes, "data");
    EXPECT_EQ(events[2].bytes, "dat");

    // Knows a single name and fails for the others with an error code of its choice, so the test
    // needs no name service. The comma expression stores the code and returns false.
    zbSocket_SetResolver([](const char* name, uint32_t* address, int32_t* error) {
        if (std::strcmp(name, "game.test") != 0) return *error = 11001, false;
        *address = htonl(INADDR_LOOPBACK);
        return true;
    });
    Value r = CallWithText("network_resolve", {}, 0, "game.test");
    EXPECT_STREQ(r.Str(), "127.0.0.1");
    Value_Free(&r);
    r = CallWithText("network_resolve", {}, 0, "nowhere.test");
    EXPECT_STREQ(r.Str(), "");
    Value_Free(&r);
    int tcp = int(Call("network_create_socket", {0}));
    // The resolver's code comes back from both calls, where network_resolve turns the same failure
    // into an empty string.
    EXPECT_EQ(CallText("network_connect", {double(tcp), 80}, 1, "nowhere.test"), 11001);
    EXPECT_EQ(CallText("network_send_udp", {double(udp), 80, double(data), 8}, 1, "nowhere.test"), 11001);
}

TEST_F(NetworkingTest, EverySlotUsedAndAPortInUse) {
    int server = int(Call("network_create_server", {0, 0, 4}));
    int port = PortOf(server);
    // The port is taken by the first server. The failed attempt must give slot 1 back, or the loop
    // further down would not be handed 1 as its first slot.
    int second = int(Call("network_create_server", {0, double(port), 4}));
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(general.Has("cannot bind port "));
    EXPECT_EQ(NetworkSlot_Get(1), nullptr);
    // Client limits of 0 and 1015 are refused. The 1014 tried after the loop is within the limit
    // and fails only because no slot is left.
    EXPECT_EQ(Call("network_create_server", {0, 0, 0}), -1);
    EXPECT_EQ(Call("network_create_server", {0, 0, 1015}), -1);
    for (int i = 1; i < NETWORK_SLOT_COUNT; ++i) ASSERT_EQ(Call("network_create_socket", {0}), i);
    EXPECT_EQ(Call("network_create_socket", {0}), -1);
    EXPECT_EQ(Call("network_create_server", {0, 0, 1014}), -1);
    // A connection with no slot to take is closed at once.
    RawClient late(port);
    EXPECT_EQ(late.Read(1), "");
    EXPECT_TRUE(events.empty());
}

// Destroys slots from inside the event that is being delivered for one of them. Clients a and b
// hold slots 1 and 2, so the hook removes the server, the sender and the other client. Neither
// "two", from the same chunk as "one", nor "three" may follow.
TEST_F(NetworkingTest, HandlerThatDestroysSlotsDuringThePollLeavesTheWalkWhole) {
    int server = int(Call("network_create_server", {0, 0, 8}));
    RawClient a(PortOf(server)), b(PortOf(server));
    a.Handshake();
    b.Handshake();
    ASSERT_EQ(events.size(), 2u);
    onEvent = [&](const NetEvent& e) {
        if (e.type != 3) return;
        Call("network_destroy", {double(server)});
        Call("network_destroy", {double(e.id)});
        Call("network_destroy", {2});
    };
    a.Send(Frame("one") + Frame("two"));
    b.Send(Frame("three"));
    PollUntil(3);
    Networking_Poll();
    // The first data event tore everything down; nothing more was delivered.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].bytes, "one");
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(NetworkSlot_Get(slot), nullptr);
}

TEST_F(NetworkingTest, SixtyFourClientsSendAThousandPacketsEachAndNoneIsLost) {
    int server = int(Call("network_create_server", {0, 0, 1014}));
    const int kClients = 64, kPackets = 1000;
    // Held by pointer because a RawClient closes its descriptor when destroyed: copies made while
    // the vector grows would close connections still in use.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(PortOf(server)));
        // 63 slots are left beside the server's: the last client gets none and is closed.
        if (i < NETWORK_SLOT_COUNT - 1) clients.back()->Handshake();
        else EXPECT_EQ(clients.back()->Read(1), "");
    }
    ASSERT_EQ(events.size(), size_t(NETWORK_SLOT_COUNT - 1));
    events.clear();
    // The packet number expected next from each slot; the index is the slot, and entry 0, the
    // server's, stays unused.
    std::vector<int> next(NETWORK_SLOT_COUNT, 0);
    int corrupt = 0;
    onEvent = [&](const NetEvent& e) {
        uint32_t words[2] = {};
        if (e.type != 3 || e.bytes.size() != 8) return void(++corrupt);
        std::memcpy(words, e.bytes.data(), 8);
        // Client i got slot i + 1 and writes that into its packets, so a packet delivered under
        // the wrong slot shows here, as does one lost, repeated or out of order. Taking up the
        // received number afterwards keeps one gap from being counted again for every later
        // packet.
        if (int(words[0]) != e.id || int(words[1]) != next[e.id]) ++corrupt;
        next[e.id] = int(words[1]) + 1;
    };
    for (int p = 0; p < kPackets; ++p) {
        for (int i = 0; i < NETWORK_SLOT_COUNT - 1; ++i) {
            uint32_t words[2] = {uint32_t(i + 1), uint32_t(p)};
            clients[size_t(i)]->Send(Frame(std::string(reinterpret_cast<char*>(words), 8)));
        }
        // Sending blocks when the socket buffers fill, and the reader is this same thread. A
        // packet is 12 + 8 = 20 bytes, so a client adds about 1000 bytes between two polls.
        if (p % 50 == 0) Networking_Poll();
    }
    PollUntil(size_t(NETWORK_SLOT_COUNT - 1) * kPackets);
    EXPECT_EQ(events.size(), size_t(NETWORK_SLOT_COUNT - 1) * kPackets);
    EXPECT_EQ(corrupt, 0);
}

} // namespace
