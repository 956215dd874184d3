// Leaderboards over the client layer: boards found or created by name, a
// queue of uploads and downloads waiting for their board's handle, and
// downloads delivered as JSON text in the asynchronous Steam event.
#pragma once

#include <cstdint>
#include <string>

class HTTP_REQ_CONTEXT;

constexpr int32_t STEAM_EVENT_SUBTYPE = 69;
constexpr int32_t STEAM_MAX_BOARDS = 31;
// A board name keeps at most this many bytes, then its NUL.
constexpr int32_t STEAM_BOARD_NAME_SIZE = 128;
constexpr int32_t STEAM_MAX_DOWNLOADED = 100;

// Each needs the layer up. Results as the builtins give them.
double Steam_CreateBoard(const char* name, int32_t sortMethod, int32_t displayType);
double Steam_UploadScore(const char* name, int32_t score);
double Steam_DownloadScores(const char* name, int32_t type, int32_t start, int32_t end);
// The download's result writer: the "id", "status", "lb_name",
// "num_entries" and "entries" map; gives 69.
int32_t Steam_WriteLeaderboardResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
// A backslash before every double quote and backslash; control bytes as
// \u00XX so the text stays valid JSON.
std::string Steam_EscapeJsonText(const char* text);
// At layer start and shutdown: the table forgotten, queued requests freed.
void Steam_ResetLeaderboards();
