/*
 * Serves leaderboard creation, score uploads and score downloads by board name over a library that
 * answers later. The first use of a name sends a find and the request waits in s_queue; the find's
 * answer then sends the waiting requests or drops them. Calls in flight belong to heap handlers
 * that delete themselves once their answer is settled. A download fills the buffer of an
 * HTTP_REQ_CONTEXT and marks it finished, and Steam_WriteLeaderboardResult turns that buffer into
 * a map. Steam_ResetLeaderboards ends the cycle by freeing unanswered handlers, the queue and the
 * board table.
 */
#include "steam/Steam_Leaderboard.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <set>

#include "code/Code_Error.h"
#include "io/LoadSaveFOpen.h"
#include "steam/Steam_Internal.h"
#include "support/Support_DS_Map.h"

using namespace steam;

namespace {

// The reply buffer of a download: board handle, name, entry count, then the
// entries as the library copies them out.
struct SteamLeaderboardReply {
    LeaderboardHandle board;
    char name[STEAM_BOARD_NAME_SIZE];
    int32_t count;
    LeaderboardEntry_t entries[STEAM_MAX_DOWNLOADED];
};
// 8 + 128 + 4 bytes, 4 of padding and 100 entries of 32 bytes make 3344. Steam_DownloadScores asks
// for a buffer of this size, and the buffer is read and written through this structure.
static_assert(sizeof(SteamLeaderboardReply) == 3344);

// A record exists from the moment its find is sent; handle stays 0 and found false until the
// answer arrives. creating marks that a find-or-create went out, so a repeated create sends no
// second one.
struct SteamLeaderboard {
    LeaderboardHandle handle;
    char name[STEAM_BOARD_NAME_SIZE];
    bool found;
    bool creating;
};

struct SteamLeaderboardRequest {
    char name[STEAM_BOARD_NAME_SIZE];
    bool upload;
    // type, start and end serve downloads and score serves uploads; the fields not used stay zero.
    int32_t type;
    int32_t score;
    int32_t start;
    int32_t end;
    HTTP_REQ_CONTEXT* request; // a download's; null for an upload
};

// The 32nd record only ever holds a name that did not fit.
SteamLeaderboard s_boards[STEAM_MAX_BOARDS + 1];
// Records below this index are in use, and FindBoard looks no further.
int32_t s_boardCount = 0;
std::list<SteamLeaderboardRequest> s_queue; // newest first

// A name as the table keeps it: at most 127 bytes and a NUL, so every kept
// name is a whole text.
void CopyName(char* out, const char* name) {
    // Cuts by bytes, not characters: a 200-byte name keeps its first 127 bytes, and the NUL goes
    // to index 127.
    size_t n = std::strlen(name);
    if (n > STEAM_BOARD_NAME_SIZE - 1) n = STEAM_BOARD_NAME_SIZE - 1;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

SteamLeaderboard* FindBoard(const char* name) {
    char key[STEAM_BOARD_NAME_SIZE];
    // The key is cut the same way as the stored names, otherwise a long name would never match its
    // own record. Names that share their first 127 bytes are therefore one board.
    CopyName(key, name);
    for (int32_t i = 0; i < s_boardCount; ++i)
        if (std::strcmp(s_boards[i].name, key) == 0) return &s_boards[i];
    return nullptr;
}

// The next record for a name, counted while there is room.
SteamLeaderboard* NewBoard(const char* name, bool creating) {
    // With a full table this index is the spare last record, so the write stays inside the array.
    // The count then does not grow, and FindBoard never returns that record.
    SteamLeaderboard* board = &s_boards[s_boardCount];
    *board = SteamLeaderboard{};
    CopyName(board->name, name);
    board->creating = creating;
    if (s_boardCount < STEAM_MAX_BOARDS) ++s_boardCount;
    return board;
}

// Never null, so the result can go straight to %s and CopyName.
const char* BoardName(LeaderboardHandle handle) {
    ISteamUserStats* stats = g_Steam.userStats();
    const char* name = stats != nullptr ? stats->GetLeaderboardName(handle) : nullptr;
    return name != nullptr ? name : "";
}

bool LoggedOn() {
    ISteamUser* user = g_Steam.user();
    return user != nullptr && user->BLoggedOn();
}

// Every handler waiting for an answer, so shutdown can free those that never get one.
class LeaderboardHandler {
public:
    LeaderboardHandler() { Live().insert(this); }
    // Virtual because Steam_ResetLeaderboards deletes through this base: the derived destructor
    // must run so that its CCallResult member unregisters from the library.
    virtual ~LeaderboardHandler() { Live().erase(this); }
    LeaderboardHandler(const LeaderboardHandler&) = delete;
    LeaderboardHandler& operator=(const LeaderboardHandler&) = delete;
    // The set is built on first use, so it exists before the first handler enters it.
    static std::set<LeaderboardHandler*>& Live() {
        static std::set<LeaderboardHandler*> live;
        return live;
    }
};

void SendQueuedRequests();
void DropQueuedRequests(const char* name);

class CLeaderboardFindHandler : public LeaderboardHandler {
public:
    CLeaderboardFindHandler(const char* name, bool create, int32_t sortMethod, int32_t displayType)
        : m_create(create), m_sortMethod(sortMethod), m_displayType(displayType) {
        CopyName(m_name, name);
    }
    void Send() {
        ISteamUserStats* stats = g_Steam.userStats();
        SteamAPICall call = 0;
        if (stats != nullptr)
            call = m_create ? stats->FindOrCreateLeaderboard(m_name, m_sortMethod, m_displayType)
                            : stats->FindLeaderboard(m_name);
        // Without a stats interface the call is 0 and nothing is registered; the handler then
        // stays in Live() until the reset.
        m_result.Set(call, this, &CLeaderboardFindHandler::OnBoardFound);
    }
    // The record is looked up again by name, since records can move while the answer is
    // outstanding. A retry returns early and keeps this handler; the other paths end in its
    // deletion.
    void OnBoardFound(LeaderboardFindResult_t* answer, bool ioFailure) {
        SteamLeaderboard* board = FindBoard(m_name);
        if (board == nullptr) {
            DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name);
        } else if (ioFailure) {
            DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name);
            // Sending again from inside the answer works because CCallResult clears its call
            // handle before it runs the handler.
            Send();
            return;
        } else if (answer->found == 0) {
            DebugConsole->Output("Failed to find leaderboard \"%s\"\n", m_name);
            DropQueuedRequests(m_name);
            // Fills the gap with the last record: with 5 boards and the failed one at index 1,
            // record 4 moves to 1 and the count becomes 4. Pointers into s_boards must therefore
            // not be kept across answers.
            if (s_boardCount > 1) *board = s_boards[s_boardCount - 1];
            --s_boardCount;
        } else {
            DebugConsole->Output("found leaderboard: %s\n", m_name);
            board->handle = answer->board;
            // Must be set before the queue is sent, because SendQueuedRequests skips boards that
            // are not found.
            board->found = true;
            SendQueuedRequests();
        }
        // Destroys m_result too, whose Run is still on the stack; that is allowed because Run
        // touches no member after calling the handler.
        delete this;
    }

private:
    char m_name[STEAM_BOARD_NAME_SIZE];
    bool m_create;
    int32_t m_sortMethod;
    int32_t m_displayType;
    CCallResult<LeaderboardFindResult_t, CLeaderboardFindHandler> m_result;
};

// Keeps its own copy of board and score, so a retry depends on neither the queue entry nor the
// failed answer.
class CLeaderboardUploadHandler : public LeaderboardHandler {
public:
    CLeaderboardUploadHandler(LeaderboardHandle board, int32_t score) : m_board(board), m_score(score) {}
    void Send() {
        ISteamUserStats* stats = g_Steam.userStats();
        SteamAPICall call = stats != nullptr ? stats->UploadLeaderboardScore(m_board, 1, m_score, nullptr, 0) : 0;
        m_result.Set(call, this, &CLeaderboardUploadHandler::OnScoreUploaded);
    }
    void OnScoreUploaded(LeaderboardScoreUploaded_t* answer, bool ioFailure) {
        const char* name = BoardName(answer->board);
        if (!ioFailure && answer->success != 0) {
            DebugConsole->Output("uploaded score %d to lb %s\n", answer->score, name);
            delete this;
            return;
        }
        if (ioFailure) {
            DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", answer->score, name);
        } else {
            DebugConsole->Output("Failed to upload score %d to \"%s\"\n", answer->score, name);
        }
        DebugConsole->Output("Retrying upload...\n");
        // The handler survives a failure and waits for the next answer; of the answers, only a
        // success deletes it.
        Send();
    }

private:
    LeaderboardHandle m_board;
    int32_t m_score;
    CCallResult<LeaderboardScoreUploaded_t, CLeaderboardUploadHandler> m_result;
};

// Download handlers remember the request's id instead of a pointer, so a request that has left the
// list by the time the answer comes gives null here, not a dangling pointer.
HTTP_REQ_CONTEXT* PendingRequest(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = HTTP_FirstRequest(); r != nullptr; r = r->m_pNext)
        if (r->m_id == id) return r;
    return nullptr;
}

class CLeaderboardDownloadHandler : public LeaderboardHandler {
public:
    explicit CLeaderboardDownloadHandler(int32_t requestId) : m_requestId(requestId) {}
    void Send(LeaderboardHandle board, int32_t type, int32_t start, int32_t end) {
        ISteamUserStats* stats = g_Steam.userStats();
        SteamAPICall call = stats != nullptr ? stats->DownloadLeaderboardEntries(board, type, start, end) : 0;
        m_result.Set(call, this, &CLeaderboardDownloadHandler::OnScoresDownloaded);
    }
    void OnScoresDownloaded(LeaderboardScoresDownloaded_t* answer, bool ioFailure) {
        HTTP_REQ_CONTEXT* request = PendingRequest(m_requestId);
        if (request == nullptr) {
            DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        } else if (ioFailure) {
            request->m_httpStatus = -1;
            DebugConsole->Output("Download leaderboard scores: IO Failure\n");
        } else {
            request->m_httpStatus = 1;
            auto* reply = reinterpret_cast<SteamLeaderboardReply*>(request->m_pBuffer);
            // Limits the rows to what the buffer holds. With room for 100, an answer of 99 stays
            // 99, while 100 and 250 both give 100; the next line turns negative counts into 0.
            int32_t count = answer->count > STEAM_MAX_DOWNLOADED - 1 ? STEAM_MAX_DOWNLOADED : answer->count;
            if (count < 0) count = 0;
            reply->board = answer->board;
            CopyName(reply->name, BoardName(answer->board));
            reply->count = count;
            DebugConsole->Output("got scores for lb:%s %d entries\n", reply->name, count);
            ISteamUserStats* stats = g_Steam.userStats();
            for (int32_t i = 0; i < count && stats != nullptr; ++i)
                stats->GetDownloadedLeaderboardEntry(answer->entries, i, &reply->entries[i], nullptr, 0);
        }
        // Set last, after the buffer and m_httpStatus are filled in. An I/O failure finishes the
        // request as well, so the caller gets a result with status -1.
        if (request != nullptr) request->m_status = HTTP_REQ_FINISHED;
        delete this;
    }

private:
    int32_t m_requestId;
    CCallResult<LeaderboardScoresDownloaded_t, CLeaderboardDownloadHandler> m_result;
};

// The board's handle, or false with its find sent (once) when it is not known yet.
bool LookupBoard(const char* name, LeaderboardHandle* handle) {
    if (SteamLeaderboard* board = FindBoard(name)) {
        *handle = board->handle;
        // False here means a find is already under way: the caller queues its request and no
        // second find is sent.
        return board->found;
    }
    // The record must exist before the answer comes, because OnBoardFound looks the board up by
    // name.
    NewBoard(name, false);
    (new CLeaderboardFindHandler(name, false, 0, 0))->Send();
    return false;
}

void Upload(LeaderboardHandle board, int32_t score) { (new CLeaderboardUploadHandler(board, score))->Send(); }

void Download(LeaderboardHandle board, const HTTP_REQ_CONTEXT* request, int32_t type, int32_t start, int32_t end) {
    (new CLeaderboardDownloadHandler(request->m_id))->Send(board, type, start, end);
}

// Goes through the whole queue, not just the board that was answered, and leaves entries whose
// board is still unknown.
void SendQueuedRequests() {
    // Runs from the newest entry to the oldest: scores 10, 20 and 30 queued in that order for one
    // board are sent as 30, 20, 10.
    for (auto it = s_queue.begin(); it != s_queue.end();) {
        SteamLeaderboard* board = FindBoard(it->name);
        if (board == nullptr || !board->found) {
            ++it;
            continue;
        }
        const char* name = BoardName(board->handle);
        if (it->upload) {
            DebugConsole->Output("Sending queued LB post: %s, %d \n", name, it->score);
            Upload(board->handle, it->score);
        } else {
            DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name, it->request->m_id, it->type,
                                 it->start, it->end);
            Download(board->handle, it->request, it->type, it->start, it->end);
        }
        // The handlers have copied the score, handle or request id they need, so the entry can go;
        // erase gives the next position.
        it = s_queue.erase(it);
    }
}

void DropQueuedRequests(const char* name) {
    char key[STEAM_BOARD_NAME_SIZE];
    CopyName(key, name);
    for (auto it = s_queue.begin(); it != s_queue.end();) {
        if (std::strcmp(it->name, key) != 0) {
            ++it;
            continue;
        }
        // A waiting download is finished with -1 so that its caller gets a failed result. A
        // waiting upload has no request and is simply removed.
        if (it->request != nullptr) {
            it->request->m_httpStatus = -1;
            it->request->m_status = HTTP_REQ_FINISHED;
        }
        it = s_queue.erase(it);
    }
}

SteamLeaderboardRequest QueuedRequest(const char* name, bool upload) {
    // Zeroes the fields the caller does not set. An upload's request is thus null, which
    // DropQueuedRequests relies on.
    SteamLeaderboardRequest r{};
    CopyName(r.name, name);
    r.upload = upload;
    return r;
}

void AppendJsonInt(std::string* out, int32_t v) {
    // The longest value, -2147483648, takes 11 characters and a NUL.
    char number[16];
    std::snprintf(number, sizeof number, "%d", v);
    *out += number;
}

} // namespace

// Returns 1 once the call is sent or the board is already known or being created; it does not wait
// for the board to exist. 0 means not logged on.
double Steam_CreateBoard(const char* name, int32_t sortMethod, int32_t displayType) {
    if (!LoggedOn()) {
        DebugConsole->Output("Create leaderboard failed: must be logged on\n");
        return 0;
    }
    SteamLeaderboard* board = FindBoard(name);
    if (board != nullptr && (board->found || board->creating)) return 1;
    if (board != nullptr) {
        // The record came from an upload or download whose plain find is still unanswered. It is
        // reused, and a find-or-create is sent as well.
        board->creating = true;
    } else {
        NewBoard(name, true);
    }
    (new CLeaderboardFindHandler(name, true, sortMethod, displayType))->Send();
    return 1;
}

// 1 means accepted, not stored: the upload was sent, or waits in s_queue for its board.
double Steam_UploadScore(const char* name, int32_t score) {
    if (!LoggedOn()) {
        DebugConsole->Output("Upload score failed: must be logged on\n");
        return 0;
    }
    LeaderboardHandle handle = 0;
    if (LookupBoard(name, &handle)) {
        Upload(handle, score);
    } else {
        SteamLeaderboardRequest r = QueuedRequest(name, true);
        r.score = score;
        s_queue.push_front(r);
    }
    return 1;
}

double Steam_DownloadScores(const char* name, int32_t type, int32_t start, int32_t end) {
    if (!LoggedOn()) {
        DebugConsole->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    // Made before the lookup, so its id can be returned whether the download goes out now or
    // waits. The same id appears as "id" in the result map, which lets the caller match the two.
    auto* request = new HTTP_REQ_CONTEXT(nullptr, static_cast<int32_t>(sizeof(SteamLeaderboardReply)),
                                         Steam_WriteLeaderboardResult, nullptr, nullptr);
    LeaderboardHandle handle = 0;
    if (LookupBoard(name, &handle)) {
        Download(handle, request, type, start, end);
    } else {
        SteamLeaderboardRequest r = QueuedRequest(name, false);
        r.type = type;
        r.start = start;
        r.end = end;
        r.request = request;
        s_queue.push_front(r);
    }
    return request->m_id;
}

std::string Steam_EscapeJsonText(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative, which would put them below
        // 0x20; they pass through unchanged.
        auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int32_t Steam_WriteLeaderboardResult(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    // Failed paths set m_httpStatus to -1. reply is dereferenced only when this holds, since the
    // buffer may be null otherwise.
    const bool ok = request->m_httpStatus >= 0 && request->m_pBuffer != nullptr;
    const auto* reply = reinterpret_cast<const SteamLeaderboardReply*>(request->m_pBuffer);
    std::string json;
    std::string name;
    int32_t count = 0;
    if (ok) {
        // The count comes from the raw buffer and is limited again before it indexes entries.
        count = reply->count < 0 ? 0 : reply->count > STEAM_MAX_DOWNLOADED ? STEAM_MAX_DOWNLOADED : reply->count;
        name.assign(reply->name, strnlen(reply->name, sizeof reply->name));
        json.reserve(256 + 384 * static_cast<size_t>(count));
        json = "{\n\"entries\": [\n";
        ISteamFriends* friends = g_Steam.friends != nullptr ? g_Steam.friends() : nullptr;
        for (int32_t i = 0; i < count; ++i) {
            const LeaderboardEntry_t& e = reply->entries[i];
            const char* persona = friends != nullptr ? friends->GetFriendPersonaName(e.user) : nullptr;
            json += "{ \"name\":\"" + Steam_EscapeJsonText(persona != nullptr ? persona : "") + "\" , \"score\":";
            AppendJsonInt(&json, e.score);
            json += " , \"rank\":";
            AppendJsonInt(&json, e.globalRank);
            // JSON allows no comma after the last element, so the final row closes without one.
            // With no rows the array is empty and still valid.
            json += i + 1 < count ? " },\n" : " }\n";
        }
        json += "]}";
    }
    // A failure gives status -1 and num_entries 0, with null for both texts. The pairs point into
    // name and json, which must stay unchanged until the map is made.
    const DsMapPair pairs[] = {
        {"id", double(request->m_id), nullptr},
        {"status", ok ? 0.0 : -1.0, nullptr},
        {"lb_name", 0, ok ? name.c_str() : nullptr},
        {"num_entries", double(count), nullptr},
        {"entries", 0, ok ? json.c_str() : nullptr},
    };
    *mapIndex = DsMap_CreateFromPairs(5, pairs);
    return STEAM_EVENT_SUBTYPE;
}

void Steam_ResetLeaderboards() {
    // Handlers never answered go first: they may be registered with the library.
    while (!LeaderboardHandler::Live().empty()) delete *LeaderboardHandler::Live().begin();
    // Queued requests have no handler yet, so nothing else would finish them once the queue is
    // cleared.
    for (SteamLeaderboardRequest& r : s_queue) HTTP_RemoveRequest(r.request);
    s_queue.clear();
    // The old records can stay as they are: NewBoard blanks a record before it is used again.
    s_boardCount = 0;
}
