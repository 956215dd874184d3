// HTTP GET and POST on worker threads over libcurl: at most 8 run at once,
// the rest wait queued and start in the order they were made. A finished
// request waits in the request list (LoadSaveFOpen.h) for delivery.
#pragma once

#include <cstdint>

#include "io/LoadSaveFOpen.h"

constexpr int32_t HTTP_MAX_THREADS = 8;
// The reply buffer a request starts with; a longer reply grows it.
constexpr int32_t HTTP_BUFFER_SIZE = 0x20000;
// The event sub-type of HTTP replies.
constexpr int32_t HTTP_EVENT_SUBTYPE = 62;

// Make a request and start or queue its worker; its id is HTTP_NextRequestId()
// read before the call. False when no request could be made or started (the
// reason is logged; no event will come).
bool HTTP_Get(const char* url, HttpCompletion completion, HttpCleanup cleanup, void* userData);
// The body is sent with its own length.
bool HTTP_Post(const char* url, const char* body, HttpCompletion completion, HttpCleanup cleanup,
               void* userData);
// Once a step, before delivery: ended workers mark their requests finished
// (or drop those that were never sent, logging "HttpError:"), and queued
// requests start in the freed places.
void HTTP_PollThreads();
// The completion of the builtins and of URL loads: the map of "id", "url",
// "result", "http_status" and "status"; gives 62.
int32_t HTTP_CompleteRequest(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
// The time to connect and the time without a byte after which a request
// fails (60 and 30 seconds unless changed, for tests).
void HTTP_SetTimeLimits(long connectSeconds, long idleSeconds);
// Workers still running are told to stop and joined, then every request is
// deleted.
void HTTP_Shutdown();
