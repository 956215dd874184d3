// A debugger client of our own against the link, over the loopback with a
// port the system picks.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "code/CompilerTestSupport.h"
#include "buffer/IBuffer.h"
#include "code/VM_Debug.h"
#include "code/VM_Exec.h"
#include "run/Run_State.h"
#include "shared/CallBuiltin.h"
#include "debug/Debug_NetworkInterface.h"
#include "networking/Networking_Manager.h"
#include "networking/zbSocket.h"
#include "runner/Runner_Form.h"
#include "code/CEvent.h"
#include "script/Script_Class.h"
#include "shared/ConsoleCapture.h"
#include "shared/WaitUntil.h"

namespace {

// Appends the words as they lie in memory, in the machine's own byte order, which is also how
// WordAt reads them back.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string out;
    for (uint32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
    return out;
}

// A 44-byte command without arguments.
std::string Command(uint32_t number, const std::string& arguments = "") {
    // The arguments begin at byte 12. The rest is filled with zeros up to 44 bytes, so up to 32
    // bytes of arguments fit.
    std::string c = Words({DEBUGGER_COMMAND_TAG, 44, number}) + arguments;
    c.resize(44, '\0');
    return c;
}

// Gives 0 when the word would reach past the end, so a short reply fails a comparison and is not
// read outside its bytes. The copy allows any offset, aligned or not.
uint32_t WordAt(const std::string& s, size_t at) {
    uint32_t w = 0;
    if (at + 4 <= s.size()) std::memcpy(&w, s.data() + at, 4);
    return w;
}

// The address is in network byte order and the port in the machine's order. Returns -1 when the
// connection fails, with the socket already closed.
int Connect(uint32_t address, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = address;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A local IPv4 address other than the loopback, 0 when the machine has none.
uint32_t OtherLocalAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    uint32_t found = 0;
    for (ifaddrs* i = list; i != nullptr && found == 0; i = i->ifa_next) {
        // An interface can have no address at all, so the pointer is checked before the family.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        uint32_t a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        // The whole 127 block is loopback, so the test is on the first byte after conversion to
        // the machine's order.
        if ((ntohl(a) >> 24) != 127) found = a;
    }
    freeifaddrs(list);
    return found;
}

// Client and link share one thread: the link moves only when a test calls Debug_PollServer, so the
// client must not block waiting for it. Read, Drain and Poll therefore poll the link between
// non-blocking steps.
class DebuggerLinkTest : public comptest::CompilerFixture {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        VM_Init();
        saved = DebugConsole;
        // Replaced before the server starts, so that its start messages are captured too.
        DebugConsole = &general;
        InitNetworkingFunctions();
        // With this byte set the server would not start at all, as the first test checks.
        g_GameHeader.debuggerDisabled = 0;
        // Port 0 lets the system pick a free one; getsockname reads below which one it was.
        Debug_SetServerAddress(0, 0);
        Debug_StartServer();
        ASSERT_NE(Debug_GetServer(), nullptr);
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(Debug_GetServer()->listener->handle, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        Networking_DestroyAll();
        Debug_ShutdownServer();
        // Puts back the usual port in place of the 0 from SetUp.
        Debug_SetServerAddress(0, DEBUG_SERVER_PORT);
        VM_ClearBreakpoints();
        // A test that fails while the game is paused must not leave it paused for the next one.
        g_RunState.paused = false;
        g_GameHeader.debuggerDisabled = 1;
        DebugConsole = saved;
        VM_Free();
        CompilerFixture::TearDown();
    }

    // Reads n bytes, polling the link as the main loop does.
    std::string Read(size_t n) {
        // Returns fewer than n bytes when the link closes the connection or the guard time runs
        // out, so callers see a failed comparison and not a hang.
        std::string out;
        const auto end = testwait::GuardEnd();
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            Debug_PollServer();
            char chunk[4096];
            // Asks for no more than is still missing, so that the bytes of a following reply stay
            // in the socket for the next Read.
            ssize_t got = recv(fd, chunk, std::min(sizeof chunk, n - out.size()), MSG_DONTWAIT);
            if (got > 0) out.append(chunk, size_t(got));
            else if (got == 0) break;
            else ::poll(nullptr, 0, 1);
        }
        return out;
    }
    // MSG_NOSIGNAL turns a connection closed by the other side into a failed check instead of a
    // signal that ends the test program.
    void Send(const std::string& bytes) { ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Everything that arrives over a few polls.
    std::string Drain() {
        // For replies whose length is not known beforehand: 50 rounds with a short wait whenever
        // nothing has arrived.
        std::string out;
        for (int i = 0; i < 50; ++i) {
            Debug_PollServer();
            char chunk[65536];
            ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) out.append(chunk, size_t(got));
            else ::poll(nullptr, 0, 1);
        }
        return out;
    }
    // For commands that have no reply to wait for.
    void Poll(int times = 20) {
        for (int i = 0; i < times; ++i) {
            Debug_PollServer();
            ::poll(nullptr, 0, 1);
        }
    }
    // The link greets first with 18 bytes; the client answers with four words and gets 12 bytes
    // back. Commands are sent only after this exchange.
    void Attach() {
        fd = Connect(htonl(INADDR_LOOPBACK), port);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(Read(18), std::string(NETWORK_GREETING, 18));
        Send(Words({NETWORK_CLIENT_WORD1, NETWORK_CLIENT_WORD2, 16, 0}));
        ASSERT_EQ(WordAt(Read(12), 0), NETWORK_SERVER_WORD1);
    }
    // The string of a status reply after its tag, 44 and paused flag.
    std::string StatusText(const std::string& reply) {
        // The length counts the closing zero, so the text is one byte shorter and an empty text
        // has length 1.
        uint32_t n = WordAt(reply, 12);
        return n > 0 ? reply.substr(16, n - 1) : "";
    }

    TestConsoleCapture general;
    tagIConsole* saved = nullptr;
    int port = 0;
    // -1 while no client is connected, which also keeps TearDown from closing anything.
    int fd = -1;
};

// The slot number the game gets shows whether the link took one: the first socket is 1 with the
// link running and 0 after a start with the debugger disabled.
TEST_F(DebuggerLinkTest, StartsOnlyWithTheDebuggerByteAndTakesTheSpareSlot) {
    EXPECT_TRUE(general.Has("Start Server\nDebuggerCreateIPSocket\n"));
    // The game's first socket comes after the link's spare one.
    EXPECT_EQ(CallBuiltinReal("network_create_socket", {0}), 1);
    Networking_DestroyAll();
    Debug_ShutdownServer();
    g_GameHeader.debuggerDisabled = 1;
    Debug_StartServer();
    EXPECT_EQ(Debug_GetServer(), nullptr);
    EXPECT_EQ(CallBuiltinReal("network_create_socket", {0}), 0);
}

TEST_F(DebuggerLinkTest, StatusCarriesTheConsoleTextAndTwoInAChunkGetTwoReplies) {
    Attach();
    DebugLink_AppendConsoleText("first line\n");
    Send(Command(eDebug_Status) + Command(eDebug_Status));
    // The first reply is 16 bytes, then 11 characters and a zero, 28 in all. The second has an
    // empty text, so it is 16 + 1 = 17.
    std::string one = Read(28 + 17);
    EXPECT_EQ(WordAt(one, 0), DEBUGGER_COMMAND_TAG);
    EXPECT_EQ(WordAt(one, 4), 44u);
    EXPECT_EQ(WordAt(one, 8), 0u);
    EXPECT_EQ(StatusText(one), "first line\n");
    // The second reply follows at once, with the text emptied.
    size_t second = 16 + WordAt(one, 12);
    EXPECT_EQ(WordAt(one, second), DEBUGGER_COMMAND_TAG);
    EXPECT_EQ(WordAt(one, second + 12), 1u);
}

TEST_F(DebuggerLinkTest, ConsoleTextBeyondTheBlockIsDroppedLineByLine) {
    std::string line(1000, 'x');
    // 32 lines of 1000 characters make 32000 bytes, and the short line brings them to 32002. One
    // more long line would make 33002, past the limit, so none of it is kept.
    for (int i = 0; i < 32; ++i) DebugLink_AppendConsoleText(line.c_str());
    DebugLink_AppendConsoleText("y\n"); // 32,002 bytes: still in
    DebugLink_AppendConsoleText(line.c_str()); // past 32,766: dropped whole
    Buffer_Standard reply(16, eBuffer_Grow, 1);
    Debug_WriteConsoleText(&reply);
    // The length written is the 32002 characters and the closing zero.
    EXPECT_EQ(WordAt(std::string(reinterpret_cast<char*>(reply.GetData()), 4), 0), 32003u);
    // Writing the text out also empties it, so a second reply carries only the closing zero.
    Buffer_Standard again(16, eBuffer_Grow, 1);
    Debug_WriteConsoleText(&again);
    EXPECT_EQ(WordAt(std::string(reinterpret_cast<char*>(again.GetData()), 4), 0), 1u);
}

TEST_F(DebuggerLinkTest, PauseStepAndRunDriveTheRunState) {
    Attach();
    Send(Command(eDebug_Pause));
    Poll();
    EXPECT_TRUE(g_RunState.paused);
    Send(Command(eDebug_State));
    std::string state = Drain();
    EXPECT_EQ(WordAt(state, 0), DEBUGGER_COMMAND_TAG);
    EXPECT_GT(state.size(), 12u); // the paused state follows
    // A step lets the paused game go on, so the flag is off again after it.
    Send(Command(eDebug_StepOver));
    Poll();
    EXPECT_FALSE(g_RunState.paused);
    // Both commands go out in one send and are carried out in order, so the game ends up running.
    Send(Command(eDebug_Pause) + Command(eDebug_Run));
    Poll();
    EXPECT_FALSE(g_RunState.paused);
    // While running, the state reply is the tag and 44 only.
    Send(Command(eDebug_State) + Command(eDebug_Status));
    // Takes 8 bytes of state reply and the first 16 of the status reply. The tag of the second at
    // byte 8 shows that nothing followed the first.
    std::string replies = Read(8 + 16);
    EXPECT_EQ(WordAt(replies, 8), DEBUGGER_COMMAND_TAG);
}

TEST_F(DebuggerLinkTest, WatchesAnswerOrSayUnableToEvaluate) {
    Attach();
    std::string good = "1 + 2", bad = "1 +* (", missing = "no_such_function_here(3)";
    // The body is a count and then, for each watch, an id, the length of its text and the text
    // without a closing zero.
    std::string body = Words({3}) + Words({7, uint32_t(good.size())}) + good + Words({8, uint32_t(bad.size())}) + bad +
                       Words({9, uint32_t(missing.size())}) + missing;
    // The fourth word is the length of the whole request, its 16 header bytes included.
    std::string request = Words({DEBUGGER_COMMAND_TAG, 44, eDebug_Watches, uint32_t(16 + body.size())}) + body;
    Send(request);
    std::string head = Read(20);
    ASSERT_EQ(WordAt(head, 8), uint32_t(eDebug_Watches));
    // The word at 12 is the length of the whole reply, of which 20 bytes have been read already.
    std::string rest = Read(WordAt(head, 12) - 20);
    std::string reply = head + rest;
    EXPECT_EQ(WordAt(reply, 16), 3u);
    EXPECT_EQ(WordAt(reply, 20), 7u);
    EXPECT_EQ(WordAt(reply, 24), 0u); // a real
    double x = 0;
    std::memcpy(&x, reply.data() + 28, 8);
    EXPECT_EQ(x, 3.0);
    // The first answer is an id, a kind and a double, 16 bytes from 20 to 36. The second begins
    // with its id at 36, its kind at 40 and its length at 44, so its text starts at 48.
    EXPECT_EQ(WordAt(reply, 36), 8u);
    EXPECT_EQ(WordAt(reply, 40), 1u);
    EXPECT_EQ(reply.substr(48, 18), "Unable to evaluate");
    // The second text ends at 48 + 18 = 66, so a match from there on belongs to the third watch,
    // the call of an unknown function.
    EXPECT_NE(reply.find("Unable to evaluate", 66), std::string::npos);
    // Failed watches must not leave error display switched on.
    EXPECT_EQ(g_ShowErrors, 0);
}

TEST_F(DebuggerLinkTest, OverlongCountsAndLengthsStayInsideTheChunk) {
    Attach();
    // Claims 1,000 instances in a request that holds one id and a length past the chunk.
    std::string request = Words({DEBUGGER_COMMAND_TAG, 44, eDebug_Instances, 0xFFFFFF, 1000, 12345});
    Send(request);
    std::string reply = Read(24);
    // Only the one id really in the chunk is answered. No instance has the id 12345, so its answer
    // is all ones and the reply is 16 + 4 + 4 = 24 bytes.
    EXPECT_EQ(WordAt(reply, 16), 1u);
    EXPECT_EQ(WordAt(reply, 20), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(reply, 12), 24u);
}

TEST_F(DebuggerLinkTest, BreakpointsAreAddedOnceAndClearedOnDisconnect) {
    Attach();
    // A location is the handle of the code in the high bits and the byte offset in the low ones,
    // here code 5 and offset 8. The byte 1 after it in the command sets the breakpoint.
    uint32_t location = (5u << VM_LOCATION_SHIFT) | 8u;
    std::string set = Words({location}) + std::string(1, '\1');
    Send(Command(eDebug_Breakpoint, set) + Command(eDebug_Breakpoint, set));
    Poll();
    // The table holds it once: removing it once frees it.
    EXPECT_LT(VM_RemoveBreakpoint(5, 8), VM_BREAKPOINT_COUNT);
    // VM_BREAKPOINT_COUNT means not found, so the two identical commands made one entry.
    EXPECT_EQ(VM_RemoveBreakpoint(5, 8), VM_BREAKPOINT_COUNT);
    // Leaves both a breakpoint and a pause behind, so the disconnect has to undo the two of them.
    Send(Command(eDebug_Breakpoint, set) + Command(eDebug_Pause));
    Poll();
    ::close(fd);
    // TearDown must not close the same descriptor again, since its number may belong to another
    // socket by then.
    fd = -1;
    Poll();
    EXPECT_FALSE(g_RunState.paused);
    EXPECT_EQ(VM_RemoveBreakpoint(5, 8), VM_BREAKPOINT_COUNT);
    EXPECT_TRUE(general.Has("Client(-1) Disconnected: 127.0.0.1\n"));
    // Another debugger may attach now.
    Attach();
}

TEST_F(DebuggerLinkTest, TheListenerIsNotReachableOnAnotherLocalAddress) {
    uint32_t other = OtherLocalAddress();
    // Without a second address there is nothing to try, so the test is skipped rather than passed.
    if (other == 0) GTEST_SKIP() << "no local address besides the loopback";
    int probe = Connect(other, port);
    EXPECT_LT(probe, 0);
    if (probe >= 0) ::close(probe);
}

} // namespace

namespace {

TEST_F(DebuggerLinkTest, ArraysAreNamedByHandlesThatAFreedArrayNoLongerAnswers) {
    Attach();
    Value v{VALUE_REAL, nullptr, 0};
    Value seven{VALUE_REAL, nullptr, 7};
    // Setting element 1 also makes element 0, so the row is reported with two values.
    Value_SetArrayElement(&v, &seven, 1);
    uint32_t handle = VM_ArrayHandle(v.Array());
    EXPECT_NE(handle, 0u);
    auto ask = [&](uint32_t reference) {
        // The request is six words, 24 bytes: the header, a count of 1 and the handle asked for.
        Send(Words({DEBUGGER_COMMAND_TAG, 44, eDebug_Arrays, 24, 1, reference}));
        std::string head = Read(20);
        return head + Read(WordAt(head, 12) - 20);
    };
    std::string reply = ask(handle);
    EXPECT_EQ(WordAt(reply, 20), handle);
    EXPECT_EQ(WordAt(reply, 24), 1u); // one row
    EXPECT_EQ(WordAt(reply, 28), 2u); // of two values
    // From here on the client still holds the handle of an array that is gone. The handle has to
    // be looked up and found missing, not followed as an address.
    Value_Free(&v);
    EXPECT_EQ(VM_FindArray(handle), nullptr);
    // A freed array, or a number never given out, reads as no rows.
    EXPECT_EQ(WordAt(ask(handle), 24), 0u);
    EXPECT_EQ(WordAt(ask(0x12345678), 24), 0u);
}

} // namespace

namespace {

// Reads the words and strings of a reply in order.
struct ReplyReader {
    // Only a reference, so the reply has to outlive the reader.
    const std::string& bytes;
    // Moves on even past the end, where reads give 0 or an empty string. A reply of the wrong
    // length therefore shows in the last check, which compares this with its size.
    size_t at = 0;
    uint32_t U32() {
        uint32_t w = WordAt(bytes, at);
        at += 4;
        return w;
    }
    std::string Str() {
        // The length counts the closing zero, which is skipped but left out of the text.
        uint32_t n = U32();
        std::string text = n > 0 && at + n <= bytes.size() ? bytes.substr(at, n - 1) : "";
        at += n;
        return text;
    }
    std::string Bytes(size_t n) {
        std::string out = at + n <= bytes.size() ? bytes.substr(at, n) : "";
        at += n;
        return out;
    }
};

TEST_F(DebuggerLinkTest, GameDataNamesTheCodeObjectsScriptsAndNames) {
    // Static so that the lambda below can use the arrays without a capture, as a plain function
    // pointer requires.
    static const uint8_t stepBytes[6] = {1, 2, 3, 4, 5, 6};
    static const uint32_t scriptWords[2] = {0x11223344, 0x55667788};
    // The code source is global to the program, so it is kept here and put back once the reply has
    // arrived.
    CodeEntrySource saved = g_CodeEntrySource;
    g_CodeEntrySource.hasBytecode = [] { return true; };
    g_CodeEntrySource.entry = [](int32_t index, CodeEntryInfo* out) {
        if (index == 0) *out = CodeEntryInfo{"gml_Object_obj_a_Step_0", nullptr, stepBytes, 6, nullptr, 0};
        else if (index == 1) *out = CodeEntryInfo{"gml_Script_scr_one", nullptr, scriptWords, 8, nullptr, 0};
        else return false;
        return true;
    };
    // Made before the code of the script, so it comes second in the reply, which lists the newest
    // first.
    CCode* step = CCode::CCodeFromIndex(0, false);
    objA->MakeEvent(3, 0)->m_code = step;
    // Two scripts, the second without a code entry.
    uint32_t records[2] = {container.U32(container.String("scr_one")), 0};
    container.U32(1);
    records[1] = container.U32(container.String("scr_none"));
    container.U32(0xFFFFFFFFu);
    uint32_t payload = container.U32(2);
    container.U32(records[0]);
    container.U32(records[1]);
    ASSERT_TRUE(Script_Load(container.View(), payload, container.Here() - payload));
    // The code of scr_one, entry 1, has to exist before the client asks, or the reply would list
    // only the step code.
    ASSERT_TRUE(Script_Prepare());
    int32_t userVariable = Code_Variable_Add("debug_watch_me");

    Attach();
    Send(Command(eDebug_GameData));
    // The length of the game data is not known beforehand, so the test takes everything that
    // arrives.
    std::string reply = Drain();
    g_CodeEntrySource = saved;
    ReplyReader r{reply};
    EXPECT_EQ(r.U32(), DEBUGGER_COMMAND_TAG);
    EXPECT_EQ(r.U32(), 44u);
    EXPECT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), 0x5645525Fu);
    EXPECT_EQ(r.U32(), 1u);

    // The indexed code, newest first, each padded to four bytes.
    EXPECT_EQ(r.U32(), 0x434F4445u);
    ASSERT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.Str(), "gml_Script_scr_one");
    ASSERT_EQ(r.U32(), 8u);
    EXPECT_EQ(r.Bytes(8), std::string(reinterpret_cast<const char*>(scriptWords), 8));
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.Str(), "gml_Object_obj_a_Step_0");
    // The length sent is the true 6 bytes. The code itself is padded, so the next read takes 8,
    // the last two of them zeros.
    ASSERT_EQ(r.U32(), 6u);
    EXPECT_EQ(r.Bytes(8), std::string(reinterpret_cast<const char*>(stepBytes), 6) + std::string(2, '\0'));

    EXPECT_EQ(r.U32(), 0x4F424A5Fu);
    ASSERT_EQ(r.U32(), 2u);
    uint32_t stepLocation = 0;
    for (GameObject* obj : {objA, objB}) {
        EXPECT_EQ(r.U32(), uint32_t(obj->m_index));
        EXPECT_EQ(r.U32(), 2u); // visible
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.U32(), 0u);
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.Str(), obj->GetName());
        // Every event type from 0 to 10 has a count, even when it is zero, so the reader has to
        // take all eleven to stay in step.
        for (int type = 0; type <= 10; ++type) {
            uint32_t handlers = r.U32();
            if (obj != objA || type != 3) {
                EXPECT_EQ(handlers, 0u) << type;
                continue;
            }
            ASSERT_EQ(handlers, 1u);
            EXPECT_EQ(r.U32(), 0u); // sub-type
            EXPECT_EQ(r.U32(), 0u); // code index
            // Kept for the end of the test, where the client uses it to set a breakpoint.
            stepLocation = r.U32();
            EXPECT_EQ(r.Str(), "gml_Object_obj_a_Step_0");
        }
    }
    EXPECT_EQ(stepLocation, VM_CodeHandle(step->m_bytecode) << VM_LOCATION_SHIFT);

    EXPECT_EQ(r.U32(), 0x53435254u);
    // Two scripts were loaded, but the one without a code entry is left out.
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), VM_CodeLocation(Script_Get(0)->GetCode()->m_bytecode));
    EXPECT_EQ(r.Str(), "scr_one");

    EXPECT_EQ(r.U32(), 0x46554E43u);
    ASSERT_EQ(r.U32(), uint32_t(Code_Function_Count));
    // Names come in the order of the table rows, so a client can turn a function's number into its
    // name by position.
    for (int32_t i = 0; i < Code_Function_Count; ++i) EXPECT_EQ(r.Str(), Code_Function_Rows[i].name);
    uint32_t builtins = r.U32();
    EXPECT_GT(builtins, 0u);
    bool sawTestBuiltin = false;
    // The string is read on every pass, even after the name was found, because each read also
    // moves the reader on.
    for (uint32_t i = 0; i < builtins; ++i) sawTestBuiltin |= r.Str() == "test_builtin";
    EXPECT_TRUE(sawTestBuiltin);
    uint32_t users = r.U32();
    bool sawUser = false;
    for (uint32_t i = 0; i < users; ++i) {
        // The id comes before the name in the reply, so it has to be read first.
        uint32_t id = r.U32();
        if (r.Str() == "debug_watch_me") sawUser = id == uint32_t(userVariable);
    }
    EXPECT_TRUE(sawUser);
    r.U32(); // the string table's location
    uint32_t strings = r.U32();
    EXPECT_EQ(strings, uint32_t(Runner_StringCount()));
    for (uint32_t i = 0; i < strings; ++i) {
        EXPECT_EQ(r.U32(), i);
        r.Str();
    }
    // Nothing may be left over: a field too many or too few in any part shows here.
    EXPECT_EQ(r.at, reply.size());

    // The location given names the step code's instructions for a breakpoint.
    Send(Command(eDebug_Breakpoint, Words({stepLocation + 4}) + std::string(1, '\1')));
    Poll();
    // Offset 4 was added to the location, so the entry is found under the handle of the step code
    // with offset 4.
    EXPECT_LT(VM_RemoveBreakpoint(VM_CodeHandle(step->m_bytecode), 4), VM_BREAKPOINT_COUNT);
}

} // namespace
