// What the engine expects of the client library it loads at run time: the
// entry points it resolves by name, the interfaces their accessors give and
// the callback objects answers are delivered to. The library and a stand-in
// built for tests are both written against this header.
#pragma once

#include <cstdint>

namespace steam {

using SteamAPICall = uint64_t;
using LeaderboardHandle = uint64_t;
using LeaderboardEntriesHandle = uint64_t;
using SteamId = uint64_t;
using WarningHook = void (*)(int32_t severity, const char* text);

// Compared with the 32-bit result fields of the answer structures below; the byte-sized found and
// success fields are plain flags, where 0 means no.
constexpr int32_t RESULT_OK = 1;
constexpr int32_t RESULT_INVALID_PARAM = 8;

// An object an answer is delivered to: persistent callbacks by number, call
// results by the handle of the call they answer.
class CCallbackBase {
public:
    // The virtual functions are called across the library boundary through the vtable, so adding,
    // removing or reordering them here breaks agreement with a library built against the earlier
    // order.
    virtual ~CCallbackBase() = default;
    // param points to the answer structure. Its type is not passed along, so the receiver casts by
    // what it registered for.
    virtual void Run(void* param) = 0;
    // The form for call results: ioFailure tells that the call itself failed, in which case the
    // answer's fields should not be relied on. CCallback drops both extra arguments.
    virtual void Run(void* param, bool ioFailure, SteamAPICall call) = 0;
    // CCallback and CCallResult return sizeof of their answer type, so the structure layouts below
    // are part of the contract with the library.
    virtual int32_t GetCallbackSizeBytes() = 0;
    // Set by the constructors of CCallback and CCallResult from the answer type's k_number.
    int32_t m_callbackNumber = 0;
};

// Answer structures and their numbers.
struct GameOverlayActivated_t {
    // CCallback registers under this number and then casts what arrives to this structure, so
    // number and structure must belong together.
    static constexpr int32_t k_number = 331;
    uint8_t active;
};
// Carries no data: its arrival is the whole message. The size is still 1, as C++ gives no object
// size 0.
struct ScreenshotRequested_t {
    static constexpr int32_t k_number = 2302;
};
// Answers the call handle that FileShare returns.
struct RemoteStorageFileShareResult_t {
    static constexpr int32_t k_number = 1307;
    int32_t result;
    uint64_t fileHandle;
};
// Answers the call handle that PublishWorkshopFile returns.
struct RemoteStoragePublishFileResult_t {
    static constexpr int32_t k_number = 1309;
    int32_t result;
    uint64_t publishedFileId;
};
struct UserStatsReceived_t {
    static constexpr int32_t k_number = 1101;
    uint64_t gameId;
    int32_t result;
};
struct UserStatsStored_t {
    static constexpr int32_t k_number = 1102;
    uint64_t gameId;
    int32_t result;
};
struct UserAchievementStored_t {
    static constexpr int32_t k_number = 1103;
    uint64_t gameId;
};
// Answers both FindLeaderboard and FindOrCreateLeaderboard. With found 0 there is no board to use.
struct LeaderboardFindResult_t {
    static constexpr int32_t k_number = 1104;
    LeaderboardHandle board;
    uint8_t found;
};
// entries is a handle, not a pointer: rows are fetched one at a time with
// GetDownloadedLeaderboardEntry, using indices 0 to count - 1.
struct LeaderboardScoresDownloaded_t {
    static constexpr int32_t k_number = 1105;
    LeaderboardHandle board;
    LeaderboardEntriesHandle entries;
    int32_t count;
};
// The byte flags are followed by padding. With 8-byte alignment board lies at 8, score at 16,
// changed at 20, newRank at 24 and previousRank at 28.
struct LeaderboardScoreUploaded_t {
    static constexpr int32_t k_number = 1106;
    uint8_t success;
    LeaderboardHandle board;
    int32_t score;
    uint8_t changed;
    int32_t newRank;
    int32_t previousRank;
};
// One downloaded entry as the library copies it out (32 bytes).
struct LeaderboardEntry_t {
    SteamId user;
    int32_t globalRank;
    int32_t score;
    // The number of extra integers stored with the score; they are copied out separately, through
    // the details argument of GetDownloadedLeaderboardEntry.
    int32_t detailCount;
    uint64_t content;
};
// 8 + 4 + 4 + 4 bytes, 4 of padding and 8 for content make 32. A build that aligns 64-bit fields
// to 4 bytes would get 28 and stop here.
static_assert(sizeof(LeaderboardEntry_t) == 32);

// Like the interfaces below, this has no virtual destructor: the object belongs to the library and
// must not be deleted through the pointer.
class ISteamClient {
public:
    virtual void SetWarningMessageHook(WarningHook hook) = 0;
};

class ISteamFriends {
public:
    virtual const char* GetPersonaName() = 0;
    // Callers should allow for null; the leaderboard result writer puts an empty name in its
    // place.
    virtual const char* GetFriendPersonaName(SteamId user) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
};

class ISteamRemoteStorage {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual SteamAPICall FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, int32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual SteamAPICall PublishWorkshopFile(const char* file, const char* preview, uint32_t appId,
                                             const char* title, const char* description, int32_t visibility,
                                             const char* const* tags, int32_t tagCount, int32_t fileType) = 0;
};

class ISteamScreenshots {
public:
    virtual uint32_t AddScreenshotToLibrary(const char* path, const char* thumbnail, int32_t width,
                                            int32_t height) = 0;
    virtual void HookScreenshots(bool hook) = 0;
};

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    virtual SteamId GetSteamID() = 0;
};

class ISteamUserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    // The type of the pointer or value picks the integer or float overload, here and in SetStat. A
    // double argument to SetStat is ambiguous and does not compile, so it needs a cast.
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float count, double sessionLength) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    // Calls returning a SteamAPICall deliver their answer later, to the object registered for that
    // handle. CCallResult takes handle 0 as no call and registers nothing.
    virtual SteamAPICall FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
    virtual SteamAPICall FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(LeaderboardHandle board) = 0;
    virtual SteamAPICall UploadLeaderboardScore(LeaderboardHandle board, int32_t method, int32_t score,
                                                const int32_t* details, int32_t detailCount) = 0;
    virtual SteamAPICall DownloadLeaderboardEntries(LeaderboardHandle board, int32_t type, int32_t start,
                                                    int32_t end) = 0;
    // Copies one row into the caller's entry. The leaderboard code passes null and 0 for the
    // details it does not want.
    virtual bool GetDownloadedLeaderboardEntry(LeaderboardEntriesHandle entries, int32_t index,
                                               LeaderboardEntry_t* entry, int32_t* details, int32_t maxDetails) = 0;
};

class ISteamUtils {
public:
    virtual bool IsOverlayEnabled() = 0;
    virtual uint32_t GetAppID() = 0;
};

// The entry points, resolved by these names.
extern "C" {
using SteamAPI_Init_t = bool (*)();
using SteamAPI_RunCallbacks_t = void (*)();
using SteamAPI_Shutdown_t = void (*)();
using SteamClient_t = ISteamClient* (*)();
using SteamFriends_t = ISteamFriends* (*)();
using SteamRemoteStorage_t = ISteamRemoteStorage* (*)();
using SteamScreenshots_t = ISteamScreenshots* (*)();
using SteamUser_t = ISteamUser* (*)();
using SteamUserStats_t = ISteamUserStats* (*)();
using SteamUtils_t = ISteamUtils* (*)();
using SteamAPI_RegisterCallback_t = void (*)(CCallbackBase* callback, int32_t number);
using SteamAPI_UnregisterCallback_t = void (*)(CCallbackBase* callback);
using SteamAPI_RegisterCallResult_t = void (*)(CCallbackBase* callback, SteamAPICall call);
using SteamAPI_UnregisterCallResult_t = void (*)(CCallbackBase* callback, SteamAPICall call);
}

} // namespace steam
