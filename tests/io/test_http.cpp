// HTTP requests against a server of the test's own on 127.0.0.1: the
// worker limit and its queue, delivery through the request list, replies of
// every shape, and shutdown with workers still running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestServer.h"
#include "base/MemoryManager.h"
#include "code/ErrorTestSupport.h"
#include "function/Function_File.h"
#include "io/LoadSave_Http.h"
#include "run/Run_State.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"
#include "shared/WaitUntil.h"

namespace {

using httptest::TestHttpServer;

struct Delivered {
    int32_t subType = 0;
    double id = -1;
    std::string url, result;
    double httpStatus = -1, status = -2;
};

Value Text(const char* key) { return Value{VALUE_STRING, const_cast<char*>(key), 0}; }

class HttpTest : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        errtest::ErrorFixture::SetUp();
        DS_Init();
        g_RunState.asyncLoad = -1;
    }
    void TearDown() override {
        HTTP_Shutdown();
        DS_Shutdown();
        errtest::ErrorFixture::TearDown();
    }

    // One asynchronous phase: collect ended workers, deliver what finished.
    std::vector<Delivered> Step() {
        std::vector<Delivered> out;
        HTTP_PollThreads();
        int32_t subType = 0;
        while (HTTP_DeliverNext(&subType)) {
            Delivered d;
            d.subType = subType;
            CDS_Map* map = g_RunState.asyncLoad >= 0 ? DS_Maps.Get(g_RunState.asyncLoad) : nullptr;
            EXPECT_NE(map, nullptr);
            if (map != nullptr) {
                Value key = Text("id");
                d.id = map->Find(&key)->real;
                key = Text("url");
                d.url = map->Find(&key)->Str() ? map->Find(&key)->Str() : "";
                key = Text("result");
                d.result = map->Find(&key)->Str() ? map->Find(&key)->Str() : "";
                key = Text("http_status");
                d.httpStatus = map->Find(&key)->real;
                key = Text("status");
                d.status = map->Find(&key)->real;
            }
            HTTP_AfterDelivery();
            EXPECT_EQ(g_RunState.asyncLoad, -1);
            out.push_back(d);
        }
        return out;
    }
    // Steps until count events came or the request list is empty (a bounded wait).
    std::vector<Delivered> StepUntil(size_t count) {
        std::vector<Delivered> all;
        for (const auto end = testwait::GuardEnd();
             std::chrono::steady_clock::now() < end && all.size() < count && HTTP_FirstRequest() != nullptr;) {
            for (Delivered& d : Step()) all.push_back(d);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return all;
    }
    // Polls, without delivering, until every request in the list has finished.
    void PollUntilAllFinished() {
        for (const auto end = testwait::GuardEnd(); std::chrono::steady_clock::now() < end;) {
            HTTP_PollThreads();
            bool all = true;
            for (HTTP_REQ_CONTEXT* r = HTTP_FirstRequest(); r != nullptr; r = r->m_pNext)
                all = all && r->m_status.load() == HTTP_REQ_FINISHED;
            if (all) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "requests did not finish";
    }

    double Call(void (*handler)(Value*, Instance*, Instance*, int32_t, Value*), std::vector<Value> args) {
        Value result{VALUE_REAL, nullptr, -77};
        handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        return result.real;
    }
    int32_t Get(const std::string& url) {
        int32_t id = HTTP_NextRequestId();
        EXPECT_TRUE(HTTP_Get(url.c_str(), HTTP_CompleteRequest, nullptr, nullptr));
        return id;
    }
    int32_t StatusOf(int32_t id) {
        for (HTTP_REQ_CONTEXT* r = HTTP_FirstRequest(); r != nullptr; r = r->m_pNext)
            if (r->m_id == id) return r->m_status.load();
        return 0;
    }

    TestHttpServer server;
};

TEST_F(HttpTest, GetDeliversTheReplyMap) {
    std::string url = server.Url("/hello");
    double id = Call(F_HttpGet, {Text(url.c_str())});
    EXPECT_GE(id, 0);
    std::vector<Delivered> events = StepUntil(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subType, 62);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].url, url);
    EXPECT_EQ(events[0].result, "hello /hello");
    EXPECT_EQ(events[0].httpStatus, 200);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
    std::vector<httptest::SeenRequest> seen = server.WaitForRequests(1);
    EXPECT_EQ(seen[0].method, "GET");
}

TEST_F(HttpTest, PostSendsTheFormBodyWithItsOwnLength) {
    std::string url = server.Url("/echo");
    // Longer than the reply buffer a request starts with.
    std::string body = "a=1&b=" + httptest::LetterBody(HTTP_BUFFER_SIZE + 1000);
    Call(F_HttpPostString, {Text(url.c_str()), Text(body.c_str())});
    std::vector<Delivered> events = StepUntil(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].result, body);
    std::vector<httptest::SeenRequest> seen = server.WaitForRequests(1);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].body, body);
}

TEST_F(HttpTest, RepliesOfEveryShape) {
    struct Case {
        const char* path;
        double httpStatus, status;
        std::string result;
    };
    const Case cases[] = {
        {"/missing", 404, 0, "no such page"},
        {"/empty", 200, -1, ""},
        {"/big", 200, 0, httptest::LetterBody(200000)},
        {"/big-unsized", 200, 0, httptest::LetterBody(200000)},
        {"/moved", 200, 0, "hello /hello"},
        // A redirect out of http and https is not followed: nothing is read.
        {"/to-file", 302, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int32_t id = Get(server.Url(c.path));
        std::vector<Delivered> events = StepUntil(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, id);
        EXPECT_EQ(events[0].httpStatus, c.httpStatus);
        EXPECT_EQ(events[0].status, c.status);
        EXPECT_EQ(events[0].result.size(), c.result.size());
        EXPECT_TRUE(events[0].result == c.result);
    }
}

TEST_F(HttpTest, BuiltinsRefuseOtherSchemes) {
    for (const char* url : {"HTTP://127.0.0.1/", "ftp://127.0.0.1/", "file:///etc/hostname", "http:/x", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Call(F_HttpGet, {Text(url)}), -1);
        EXPECT_EQ(Call(F_HttpPostString, {Text(url), Text("a=1")}), -1);
    }
    EXPECT_EQ(Call(F_HttpGet, {Value{VALUE_REAL, nullptr, 3}}), -1);
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
    EXPECT_EQ(HTTP_NextRequestId(), 0);
}

TEST_F(HttpTest, ClosedPortLogsAnErrorAndRaisesNoEvent) {
    int port;
    {
        TestHttpServer closed;
        port = std::stoi(closed.Url("").substr(std::string("http://127.0.0.1:").size()));
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_EQ(Call(F_HttpGet, {Text(url.c_str())}), 0);
    std::vector<Delivered> events = StepUntil(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
    EXPECT_TRUE(general.Has("HttpError:InternetConnect: ")) << general.text;
}

TEST_F(HttpTest, AServerThatNeverAnswersFailsTheRequestAfterItsTimeLimit) {
    HTTP_SetTimeLimits(60, 1);
    server.Hold();
    EXPECT_EQ(Call(F_HttpGet, {Text(server.Url("/silent").c_str())}), 0);
    std::vector<Delivered> events = StepUntil(1);
    HTTP_SetTimeLimits(60, 30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
    EXPECT_TRUE(general.Has("HttpError:HttpSendRequest: ")) << general.text;
    EXPECT_TRUE(general.Has("timed out") || general.Has("Timeout") || general.Has("too slow")) << general.text;
    server.Release(1);
}

// The idle limit is for a stalled transfer: a reply that trickles in slower
// than a byte a second, but never stops for the limit, arrives whole.
TEST_F(HttpTest, ASlowReplyThatNeverStallsArrivesWhole) {
    HTTP_SetTimeLimits(60, 2);
    EXPECT_EQ(Call(F_HttpGet, {Text(server.Url("/trickle").c_str())}), 0);
    std::vector<Delivered> events = StepUntil(1);
    HTTP_SetTimeLimits(60, 30);
    ASSERT_EQ(events.size(), 1u) << general.text;
    EXPECT_EQ(events[0].status, 0);
    EXPECT_EQ(events[0].result, "abc");
    EXPECT_FALSE(general.Has("HttpError")) << general.text;
}

TEST_F(HttpTest, NinthRequestWaitsForAFreeWorker) {
    server.Hold();
    std::vector<int32_t> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Get(server.Url("/r" + std::to_string(i))));
    EXPECT_EQ(StatusOf(ids[8]), HTTP_REQ_QUEUED_GET);
    for (int i = 0; i < 8; ++i) EXPECT_NE(StatusOf(ids[i]), HTTP_REQ_QUEUED_GET);
    // Only the eight reach the server while they are held.
    EXPECT_EQ(server.WaitForRequests(8).size(), 8u);
    server.Release(9);
    std::vector<Delivered> events = StepUntil(9);
    ASSERT_EQ(events.size(), 9u);
    std::vector<bool> seen(9, false);
    for (const Delivered& d : events) seen[static_cast<size_t>(d.id)] = true;
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(seen[static_cast<size_t>(i)]) << i;
}

TEST_F(HttpTest, QueuedRequestsStartInTheOrderTheyWereMade) {
    server.Hold();
    std::vector<int32_t> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(Get(server.Url("/r" + std::to_string(i))));
    ASSERT_EQ(server.WaitForRequests(8).size(), 8u);
    server.Release(1);
    for (int i = 0; i < 2000 && StatusOf(ids[8]) == HTTP_REQ_QUEUED_GET; ++i) {
        HTTP_PollThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(StatusOf(ids[8]), HTTP_REQ_QUEUED_GET);
    EXPECT_EQ(StatusOf(ids[9]), HTTP_REQ_QUEUED_GET);
    server.Release(9);
    EXPECT_EQ(StepUntil(10).size(), 10u);
}

TEST_F(HttpTest, FinishedRequestsAreDeliveredNewestFirst) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(Get(server.Url("/r" + std::to_string(i))));
    PollUntilAllFinished();
    std::vector<Delivered> events = Step();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, ids[2]);
    EXPECT_EQ(events[1].id, ids[1]);
    EXPECT_EQ(events[2].id, ids[0]);
}

TEST_F(HttpTest, RequestsOfOtherKindsShareTheListAndTheIds) {
    // The GET is held so that only the other request has finished at the first step.
    server.Hold();
    int32_t first = Get(server.Url("/hello"));
    // A dialog-like request: no url, no buffer, finished by its own code.
    auto* other = new HTTP_REQ_CONTEXT(nullptr, 0, HTTP_CompleteRequest, nullptr, nullptr);
    EXPECT_EQ(other->m_id, first + 1);
    EXPECT_EQ(other->m_pBuffer, nullptr);
    other->m_status.store(HTTP_REQ_FINISHED);
    std::vector<Delivered> events = Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, first + 1);
    EXPECT_EQ(events[0].status, -1);
    server.Release(1);
    EXPECT_EQ(StepUntil(1).size(), 1u);
}

TEST_F(HttpTest, ShutdownJoinsRunningWorkersAndFreesTheRequests) {
    server.Hold();
    for (int i = 0; i < 10; ++i) Get(server.Url("/r" + std::to_string(i)));
    ASSERT_EQ(server.WaitForRequests(8).size(), 8u);
    HTTP_Shutdown();
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
    EXPECT_TRUE(Step().empty());
    // The module starts afresh afterwards.
    server.Release(100);
    EXPECT_EQ(Get(server.Url("/hello")), 0);
    EXPECT_EQ(StepUntil(1).size(), 1u);
}

} // namespace
