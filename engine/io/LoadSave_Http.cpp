#include "io/LoadSave_Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/MemoryManager.h"
#include "base/Thread.h"
#include "code/Code_Error.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_DS_Map.h"

namespace {

constexpr const char* kUserAgent = "Kestrelon HTTP";
constexpr long kMaxRedirects = 10;
constexpr size_t kErrorTextSize = 512;
// A server that never answers does not hold a worker for ever: the
// platform's usual limits, a minute to connect and half a minute without a
// byte, end the request as a failed one. A reply that is slow but still
// arriving is not cut.
long s_connectSeconds = 60;
long s_idleSeconds = 30;

class HttpRequest : public HTTP_REQ_CONTEXT {
public:
    HttpRequest(const char* url, bool post, HttpCompletion completion, HttpCleanup cleanup, void* userData)
        : HTTP_REQ_CONTEXT(url, HTTP_BUFFER_SIZE, completion, cleanup, userData), m_post(post) {}
    ~HttpRequest() override { std::free(m_errorText); }

    // The first error of the worker, as "operation: message\n".
    void Fail(const char* operation, const char* message) {
        if (m_errorText != nullptr) return;
        m_errorText = static_cast<char*>(std::malloc(kErrorTextSize));
        if (m_errorText != nullptr) std::snprintf(m_errorText, kErrorTextSize, "%s: %s\n", operation, message);
    }

    const bool m_post;
    std::string m_body;          // sent with its own length
    char* m_errorText = nullptr; // C heap, made at the first error
    int32_t m_exitCode = -1;
};

struct ThreadEntry {
    std::unique_ptr<CThread> thread;
    HttpRequest* request = nullptr;
};

ThreadEntry s_threads[HTTP_MAX_THREADS];
int32_t s_threadCount = 0;
bool s_curlReady = false;
// Tells running transfers to give up at shutdown.
std::atomic<bool> s_stopping{false};

void LogError(const char* operation, const char* message) {
    DebugConsole->Output("%s: %s\n", operation, message);
}

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    size_t n = size * count;
    // The reply is kept whole with a zero byte after it; one past what a
    // length can count is refused, and the transfer fails rather than cut.
    int64_t needed = int64_t(r->m_received) + int64_t(n) + 1;
    if (needed > INT32_MAX) return 0;
    if (needed > r->m_capacity) {
        int64_t grown = std::max<int64_t>(needed, std::min<int64_t>(int64_t(r->m_capacity) * 2, INT32_MAX));
        auto* block = static_cast<uint8_t*>(std::realloc(r->m_pBuffer, static_cast<size_t>(grown)));
        if (block == nullptr) return 0;
        r->m_pBuffer = block;
        r->m_capacity = static_cast<int32_t>(grown);
    }
    std::memcpy(r->m_pBuffer + r->m_received, data, n);
    r->m_received += static_cast<int32_t>(n);
    r->m_pBuffer[r->m_received] = 0;
    return n;
}

// When a byte last went either way; a transfer without one for the idle
// limit has stalled.
struct Activity {
    curl_off_t bytes = -1;
    std::chrono::steady_clock::time_point at;
    bool stalled = false;
};

int Progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    if (s_stopping.load()) return 1;
    auto* a = static_cast<Activity*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (received + sent != a->bytes) {
        a->bytes = received + sent;
        a->at = now;
    }
    a->stalled = now - a->at >= std::chrono::seconds(s_idleSeconds);
    return a->stalled ? 1 : 0;
}

// Where a failure before any reply came is reported.
const char* FailedOperation(CURLcode code) {
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "InternetCanonicalizeUrl";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return "InternetConnect";
    default:
        return "HttpSendRequest";
    }
}

// 0 when the request was sent (a failure while reading the reply leaves an
// empty reply), -1 when it could not be sent.
int32_t Transfer(HttpRequest* r) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        r->Fail("InternetConnect", "the transfer could not be made");
        return -1;
    }
    char detail[CURL_ERROR_SIZE] = "";
    curl_slist* headers = nullptr;
    Activity activity;
    curl_easy_setopt(curl, CURLOPT_URL, r->m_pURL);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, r);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &activity);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s_connectSeconds);
    if (r->m_post) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->m_body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->m_body.data());
    }
    r->m_status.store(HTTP_REQ_OPEN);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    r->m_httpStatus = static_cast<int32_t>(status);
    if (code == CURLE_OK) return 0;
    const std::string stalled = "timed out: nothing arrived for " + std::to_string(s_idleSeconds) + " seconds";
    const char* message = activity.stalled ? stalled.c_str() : detail[0] != '\0' ? detail : curl_easy_strerror(code);
    if (status > 0) {
        // The reply began: the event still comes, with nothing received.
        r->m_received = 0;
        if (r->m_pBuffer != nullptr) r->m_pBuffer[0] = 0;
        r->Fail("InternetReadFile", message);
        return 0;
    }
    r->Fail(FailedOperation(code), message);
    return -1;
}

} // namespace

void HTTP_SetTimeLimits(long connectSeconds, long idleSeconds) {
    s_connectSeconds = connectSeconds;
    s_idleSeconds = idleSeconds;
}

namespace {

void Worker(CThread* thread) {
    auto* r = static_cast<HttpRequest*>(thread->Argument());
    r->m_exitCode = Transfer(r);
}

// False when the thread could not be made: the request is then deleted.
bool StartThread(HttpRequest* r) {
    if (s_threadCount >= HTTP_MAX_THREADS) {
        r->m_status.store(r->m_post ? HTTP_REQ_QUEUED_POST : HTTP_REQ_QUEUED_GET);
        return true;
    }
    auto thread = std::make_unique<CThread>();
    if (!thread->Start(Worker, r)) {
        LogError("Create Http Thread", std::strerror(thread->LastError()));
        HTTP_RemoveRequest(r);
        return false;
    }
    s_threads[s_threadCount].thread = std::move(thread);
    s_threads[s_threadCount].request = r;
    ++s_threadCount;
    return true;
}

// The queued request made first: the last in list order.
void StartQueued() {
    HttpRequest* first = nullptr;
    for (HTTP_REQ_CONTEXT* r = HTTP_FirstRequest(); r != nullptr; r = r->m_pNext) {
        int32_t status = r->m_status.load();
        if (r->m_active && (status == HTTP_REQ_QUEUED_POST || status == HTTP_REQ_QUEUED_GET))
            first = static_cast<HttpRequest*>(r);
    }
    if (first == nullptr) return;
    first->m_status.store(HTTP_REQ_MADE);
    StartThread(first);
}

bool Make(const char* url, const char* body, bool post, HttpCompletion completion, HttpCleanup cleanup,
          void* userData) {
    if (!s_curlReady) {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            LogError("InternetOpen", curl_easy_strerror(code));
            return false;
        }
        s_curlReady = true;
    }
    s_stopping.store(false);
    auto* r = new HttpRequest(url, post, completion, cleanup, userData);
    if (post && body != nullptr) r->m_body = body;
    return StartThread(r);
}

} // namespace

bool HTTP_Get(const char* url, HttpCompletion completion, HttpCleanup cleanup, void* userData) {
    return Make(url, nullptr, false, completion, cleanup, userData);
}

bool HTTP_Post(const char* url, const char* body, HttpCompletion completion, HttpCleanup cleanup,
               void* userData) {
    return Make(url, body, true, completion, cleanup, userData);
}

void HTTP_PollThreads() {
    for (int32_t i = 0; i < s_threadCount; ++i) {
        ThreadEntry& entry = s_threads[i];
        if (entry.thread->IsRunning()) continue;
        entry.thread->Join();
        HttpRequest* r = entry.request;
        if (r->m_errorText != nullptr) DebugConsole->Output("HttpError:%s\n", r->m_errorText);
        if (r->m_exitCode == 0) {
            r->m_status.store(HTTP_REQ_FINISHED);
        } else {
            HTTP_RemoveRequest(r);
        }
        // The last entry takes this place; it is looked at on the next poll.
        --s_threadCount;
        if (i != s_threadCount) s_threads[i] = std::move(s_threads[s_threadCount]);
        s_threads[s_threadCount] = ThreadEntry{};
        StartQueued();
    }
}

int32_t HTTP_CompleteRequest(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    std::string reply;
    if (request->m_pBuffer != nullptr && request->m_received > 0)
        reply.assign(reinterpret_cast<const char*>(request->m_pBuffer), static_cast<size_t>(request->m_received));
    const DsMapPair pairs[] = {
        {"id", double(request->m_id), nullptr},
        {"url", 0, request->m_pURL != nullptr ? request->m_pURL : ""},
        {"result", 0, reply.c_str()},
        {"http_status", double(request->m_httpStatus), nullptr},
        {"status", request->m_received > 0 ? 0.0 : -1.0, nullptr},
    };
    *mapIndex = DsMap_CreateFromPairs(5, pairs);
    return HTTP_EVENT_SUBTYPE;
}

void HTTP_Shutdown() {
    s_stopping.store(true);
    for (int32_t i = 0; i < s_threadCount; ++i) s_threads[i] = ThreadEntry{};
    s_threadCount = 0;
    HTTP_FreeRequests();
    s_stopping.store(false);
}
