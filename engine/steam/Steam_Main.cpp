/*
 * Loads the Steam client library at run time, binds its entry points into g_Steam and offers the
 * game's operations on top of them. Steam_Init must succeed before the operations are used, since
 * they call through that table and the callback objects it creates. Steam_Tick runs the library's
 * callbacks, which set flags or log results, and then stores changed stats. Calls that take time,
 * such as shares and publishes, return at once and finish in a later tick. Steam_Shutdown drops
 * the callback objects, closes the library and clears the state so that a new start is possible.
 */
#include "steam/Steam_Main.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/LoadSave.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "steam/Steam_Internal.h"
#include "steam/Steam_Leaderboard.h"

using namespace steam;

const char* const STEAM_LIBRARY_NAME = "libsteam_api.so";
// Value-initialised here and again in UnloadLibrary, so no entry point outlives the library it was
// bound from.
SteamEntryPoints g_Steam{};

namespace {

// Indexed directly by the number given to Steam_ActivateOverlay, so the order is part of its
// contract: 0 is "Friends", 3 is "Settings". Its upper bound of 5 is written out there and must
// change along with this list.
const char* const kOverlayDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                       "Achievements"};

// The text goes through "%s" so that a percent sign in it is printed and not taken as a format.
void Say(const char* text) { DebugConsole->Output("%s", text); }

// Answers for this game only: the low half its application id, the high half 0.
bool IsThisGame(uint64_t gameId) {
    ISteamUtils* utils = g_Steam.utils();
    return utils != nullptr && gameId == uint64_t(utils->GetAppID());
}

// Listens for the answers about user stats and holds the two flags that decide when stats are read
// and stored. The callback members are given this object's address, so it must stay where it was
// built; s_stats keeps it on the heap.
class UserStatCallbacks {
public:
    UserStatCallbacks()
        : m_received(this, &UserStatCallbacks::OnReceived), m_stored(this, &UserStatCallbacks::OnStored),
          m_achievementStored(this, &UserStatCallbacks::OnAchievementStored) {}
    void OnReceived(UserStatsReceived_t* answer) {
        if (!IsThisGame(answer->gameId)) return;
        if (answer->result == RESULT_OK) {
            Say("Received stats and achievements from Steam\n");
            valid = true;
        } else {
            DebugConsole->Output("RequestStats - failed: %d\n", answer->result);
        }
    }
    void OnStored(UserStatsStored_t* answer) {
        if (!IsThisGame(answer->gameId)) return;
        if (answer->result == RESULT_OK) {
            Say("StoreStats - success\n");
        } else if (answer->result == RESULT_INVALID_PARAM) {
            Say("StoreStats - some failed to validate\n");
        } else {
            Say("Error storing stats\n");
        }
    }
    void OnAchievementStored(UserAchievementStored_t* answer) {
        if (IsThisGame(answer->gameId)) Say("achievement store SUCCESS\n");
    }
    // Set by the first good answer to the stats request and not cleared while the object lives.
    // Until then ValidStats gives null and the stat operations answer 0.
    bool valid = false;
    // Set by a successful change and cleared by Steam_Tick once StoreStats accepts it.
    bool changed = false;

private:
    CCallback<UserStatsReceived_t, UserStatCallbacks> m_received;
    CCallback<UserStatsStored_t, UserStatCallbacks> m_stored;
    CCallback<UserAchievementStored_t, UserStatCallbacks> m_achievementStored;
};

// Remembers the overlay's last reported state, so that Steam_IsOverlayActivated can answer without
// asking the library. Until the first report the overlay counts as inactive.
class CSteamFriendsCallbacks {
public:
    CSteamFriendsCallbacks() : m_overlay(this, &CSteamFriendsCallbacks::OnOverlay) {}
    void OnOverlay(GameOverlayActivated_t* answer) {
        active = answer->active != 0;
        Say(active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    bool active = false;

private:
    CCallback<GameOverlayActivated_t, CSteamFriendsCallbacks> m_overlay;
};

class ScreenshotCallbacks {
public:
    ScreenshotCallbacks() : m_requested(this, &ScreenshotCallbacks::OnRequested) {}
    // Only notes the request; the game picks it up by polling Steam_IsScreenshotRequested.
    void OnRequested(ScreenshotRequested_t*) { requested = true; }
    bool requested = false;

private:
    CCallback<ScreenshotRequested_t, ScreenshotCallbacks> m_requested;
};

class CFileShareResultHandler;

// The publish in progress: its shares, then the publish call itself.
class RemoteStorageCallbacks {
public:
    void OnShared(CFileShareResultHandler* share, RemoteStorageFileShareResult_t* answer, bool ioFailure);
    void OnPublished(RemoteStoragePublishFileResult_t* answer, bool ioFailure) {
        if (ioFailure || answer->result != RESULT_OK) {
            DebugConsole->Output("Error publishing to workshop - error code %d\n", answer->result);
        } else {
            Say("workshop publish success\n");
        }
        // Cleared on success and failure alike, otherwise no further publish could start.
        inProgress = false;
    }
    // There is one slot for the publish answer, which is why inProgress admits one publish at a
    // time.
    CCallResult<RemoteStoragePublishFileResult_t, RemoteStorageCallbacks> published;
    bool inProgress = false;
    bool failed = false;
    // Shares still unanswered: 2 for a file with a preview, 1 for a file alone. The publish call
    // waits until this reaches 0.
    int32_t sharesPending = 0;
    std::string file, preview, title, description;
};

// One share; for a publish it reports to the publish, else it logs and goes.
class CFileShareResultHandler {
public:
    // A null publish makes this a standalone share that frees itself. Otherwise the publish frees
    // it when the answer comes.
    explicit CFileShareResultHandler(RemoteStorageCallbacks* publish) : m_publish(publish) {}
    void Start(SteamAPICall call) { m_result.Set(call, this, &CFileShareResultHandler::OnShared); }
    void OnShared(RemoteStorageFileShareResult_t* answer, bool ioFailure) {
        if (m_publish != nullptr) {
            // The publish deletes this object inside the call, so no member may be touched
            // afterwards.
            m_publish->OnShared(this, answer, ioFailure);
            return;
        }
        if (ioFailure) {
            Say("File share failed : IO Failure\n");
        } else if (answer->result != RESULT_OK) {
            DebugConsole->Output("File share failed with error: %d\n", answer->result);
        } else {
            Say("File share success\n");
        }
        // Nothing else keeps a pointer to a standalone share, so its one answer is also the end of
        // its life.
        delete this;
    }

private:
    RemoteStorageCallbacks* m_publish;
    CCallResult<RemoteStorageFileShareResult_t, CFileShareResultHandler> m_result;
};

// Defined below the handler class because it deletes a handler, which needs the complete type. It
// runs once per share, and the last one to answer decides whether the publish goes ahead.
void RemoteStorageCallbacks::OnShared(CFileShareResultHandler* share, RemoteStorageFileShareResult_t* answer,
                                      bool ioFailure) {
    if (!ioFailure && answer->result != RESULT_OK) {
        DebugConsole->Output("File share failed with error: %d\n", answer->result);
        failed = true;
    } else if (ioFailure) {
        Say("File share failed: IO Failure\n");
        failed = true;
    } else {
        Say("File share success\n");
    }
    delete share;
    // With a preview the first answer takes the count from 2 to 1 and returns; the second takes it
    // to 0 and goes on. A failed share waits here too, so no share of this publish is left to
    // report into the next one.
    if (--sharesPending > 0) return;
    if (failed) {
        inProgress = false;
        return;
    }
    ISteamRemoteStorage* storage = g_Steam.remoteStorage();
    ISteamUtils* utils = g_Steam.utils();
    if (storage == nullptr || utils == nullptr) {
        inProgress = false;
        return;
    }
    // The files are named as they are in remote storage, which is why both had to be shared first.
    // The publish stays in progress until OnPublished runs.
    SteamAPICall call = storage->PublishWorkshopFile(file.c_str(), preview.c_str(), utils->GetAppID(),
                                                     title.c_str(), description.c_str(), 0, nullptr, 0, 0);
    published.Set(call, this, &RemoteStorageCallbacks::OnPublished);
}

// Starting sets either up or failed, and each of them blocks another start until Steam_Shutdown
// restores these defaults. The error points to string literals, so nobody frees it.
struct SteamLayerState {
    bool up = false;
    bool failed = false;
    bool wanted = false;
    const char* error = nullptr;
};

SteamLayerState s_layer;
void* s_library = nullptr;
// A folder set by the caller; while empty, the executable's own folder is used.
std::string s_programFolder;
// These four objects are created by Steam_Init and reset by Steam_Shutdown. Operations that
// dereference them need the layer up, as the pointers are null otherwise.
std::unique_ptr<UserStatCallbacks> s_stats;
std::unique_ptr<RemoteStorageCallbacks> s_publish;
std::unique_ptr<ScreenshotCallbacks> s_screenshots;
std::unique_ptr<CSteamFriendsCallbacks> s_overlay;

std::string ProgramFolder() {
    if (!s_programFolder.empty()) return s_programFolder;
    std::string exe = Platform_ExePath();
    size_t cut = exe.find_last_of('/');
    // The path "/opt/game/runner" gives "/opt/game", and a bare "runner" gives ".". For "/runner"
    // the result is empty, which still works because callers append a slash and the name.
    return cut == std::string::npos ? std::string(".") : exe.substr(0, cut);
}

// Writes the id as plain digits with no newline, replacing an earlier file. A failure to open is
// only logged, and the start carries on.
void WriteAppIdFile(int32_t appId) {
    std::string path = ProgramFolder() + "/steam_appid.txt";
    DebugConsole->Output("steamfile:%s\n", path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        DebugConsole->Output("Failed to open %s\n", path.c_str());
        return;
    }
    std::fprintf(f, "%d", appId);
    std::fclose(f);
}

// T is taken from the table's field, so the field's declared type decides how the symbol will be
// called. dlsym looks up the name alone and cannot notice a signature that doesn't match.
template <class T>
bool Bind(T* slot, const char* name) {
    *slot = reinterpret_cast<T>(dlsym(s_library, name));
    if (*slot != nullptr) return true;
    DebugConsole->Output("ERROR: Failed to find function %s error %d\n", name, errno);
    return false;
}

bool Steam_BindEntryPoints() {
    // The &= form calls Bind even after a failure, so one run logs each missing function and not
    // just the first.
    bool all = true;
    all &= Bind(&g_Steam.init, "SteamAPI_Init");
    all &= Bind(&g_Steam.runCallbacks, "SteamAPI_RunCallbacks");
    all &= Bind(&g_Steam.shutdown, "SteamAPI_Shutdown");
    all &= Bind(&g_Steam.client, "SteamClient");
    all &= Bind(&g_Steam.friends, "SteamFriends");
    all &= Bind(&g_Steam.remoteStorage, "SteamRemoteStorage");
    all &= Bind(&g_Steam.screenshots, "SteamScreenshots");
    all &= Bind(&g_Steam.user, "SteamUser");
    all &= Bind(&g_Steam.userStats, "SteamUserStats");
    all &= Bind(&g_Steam.utils, "SteamUtils");
    all &= Bind(&g_Steam.registerCallback, "SteamAPI_RegisterCallback");
    all &= Bind(&g_Steam.unregisterCallback, "SteamAPI_UnregisterCallback");
    all &= Bind(&g_Steam.registerCallResult, "SteamAPI_RegisterCallResult");
    all &= Bind(&g_Steam.unregisterCallResult, "SteamAPI_UnregisterCallResult");
    return all;
}

bool Steam_LoadLibrary() {
    std::string path = ProgramFolder() + "/" + STEAM_LIBRARY_NAME;
    errno = 0;
    // RTLD_NOW resolves the library's own symbols here, so an unresolved one fails the load and
    // not some later call. RTLD_LOCAL keeps its symbols out of the lookups of other libraries.
    s_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (s_library == nullptr) {
        DebugConsole->Output("ERROR: Failed to load steam_api.dll error %d\n", errno);
        s_layer.error = "Error loading steam_api.dll";
        return false;
    }
    // The library is still open on this path; Steam_Init closes it through UnloadLibrary.
    if (!Steam_BindEntryPoints()) {
        s_layer.error = "Failed to find steam api functions";
        return false;
    }
    return true;
}

void UnloadLibrary() {
    if (s_library != nullptr) dlclose(s_library);
    s_library = nullptr;
    g_Steam = SteamEntryPoints{};
}

} // namespace

// Steam_Init uses the folder for both the id file and the library, so it has to be set before
// that. Null or an empty string goes back to the executable's folder.
void Steam_SetProgramFolder(const char* folder) { s_programFolder = folder != nullptr ? folder : ""; }

// Handed to the client as a plain function pointer, so it must keep this signature. The first
// argument is ignored.
void Steam_WarningHook(int32_t, const char* text) { DebugConsole->Output("%s", text != nullptr ? text : ""); }

void Steam_Init() {
    // A failed start also ends here, with the same message, until Steam_Shutdown clears the flag.
    if (s_layer.up || s_layer.failed) {
        Say("Steam already initialised\n");
        return;
    }
    int32_t appId = g_GameHeader.steamAppId;
    // An id of 0 means the game doesn't use Steam: the layer stays down and no failure is
    // recorded. A negative id still starts the layer but writes no id file.
    if (appId == 0) return;
    s_layer.wanted = true;
    // Comes before the library starts, because SteamAPI_Init can take the application id from this
    // file.
    if (appId > 0) WriteAppIdFile(appId);
    Say("Steam_Init\n");
    bool started = Steam_LoadLibrary();
    // The order of the test matters: init is bound only if the library loaded.
    if (started && !g_Steam.init()) {
        Say("SteamAPI_Init() failed\n");
        s_layer.error = "Steam must be running to play this game (SteamAPI_Init() failed)";
        started = false;
    }
    if (!started) {
        s_layer.failed = true;
        if (s_layer.error != nullptr) DebugConsole->Output("SteamInit failed: %s\n", s_layer.error);
        UnloadLibrary();
        return;
    }
    if (ISteamClient* client = g_Steam.client()) client->SetWarningMessageHook(Steam_WarningHook);
    Steam_ResetLeaderboards();
    // The listener has to exist before the request on the next line, or the answer would have
    // nobody to go to.
    s_stats = std::make_unique<UserStatCallbacks>();
    if (ISteamUserStats* stats = g_Steam.userStats()) stats->RequestCurrentStats();
    s_publish = std::make_unique<RemoteStorageCallbacks>();
    s_screenshots = std::make_unique<ScreenshotCallbacks>();
    // Hooking tells Steam that the game takes its own screenshots, so a key press arrives as a
    // ScreenshotRequested_t for the object made just above.
    if (ISteamScreenshots* shots = g_Steam.screenshots()) shots->HookScreenshots(true);
    s_overlay = std::make_unique<CSteamFriendsCallbacks>();
    // Set last, so Steam_Tick, which dereferences s_stats, does nothing until the objects exist.
    s_layer.up = true;
}

void Steam_Tick() {
    if (!s_layer.up) return;
    g_Steam.runCallbacks();
    // Callbacks run first, so stats that become valid in this tick can be stored in it. Many
    // changes between two ticks cost one StoreStats call, and a refused call leaves the flag set
    // for another try next tick.
    if (s_stats->valid && s_stats->changed) {
        Say("StoreStats called\n");
        ISteamUserStats* stats = g_Steam.userStats();
        if (stats != nullptr && stats->StoreStats()) s_stats->changed = false;
    }
}

void Steam_Shutdown() {
    // After a failed start there is nothing to take down, since Steam_Init has already unloaded
    // the library; only the state below is reset.
    if (s_layer.up) {
        Say("Steam_Shutdown\n");
        // The callback objects and leaderboards go while the library is still running and its
        // entry points are bound. Unloading first would leave their cleanup with nothing to call.
        s_stats.reset();
        Steam_ResetLeaderboards();
        s_publish.reset();
        s_screenshots.reset();
        s_overlay.reset();
        g_Steam.shutdown();
        UnloadLibrary();
    }
    // Down again, as at start, so a later start may try anew.
    s_layer = SteamLayerState{};
}

bool Steam_IsUp() { return s_layer.up; }

// ---------------------------------------------------------------- operations

double Steam_ActivateOverlay(int32_t index) {
    // The pointers in g_Steam are bound only while the library is loaded, so this and similar
    // operations must not be called with the layer down.
    ISteamFriends* friends = g_Steam.friends();
    if (index < 0 || index > 5 || friends == nullptr) return 0;
    friends->ActivateGameOverlay(kOverlayDialogs[index]);
    return 1;
}

double Steam_IsOverlayEnabled() {
    ISteamUtils* utils = g_Steam.utils();
    return utils != nullptr && utils->IsOverlayEnabled() ? 1 : 0;
}

double Steam_IsOverlayActivated() { return s_overlay->active ? 1 : 0; }

std::string Steam_GetPersonaName() {
    ISteamFriends* friends = g_Steam.friends();
    const char* name = friends != nullptr ? friends->GetPersonaName() : "Unknown";
    // A std::string may not be built from a null pointer, so a null name becomes an empty string.
    // "Unknown" is kept for a missing friends interface.
    return name != nullptr ? name : "";
}

namespace {
ISteamRemoteStorage* Storage() { return g_Steam.remoteStorage(); }
double Flag(bool b) { return b ? 1 : 0; }
} // namespace

double Steam_IsCloudEnabledForApp() { return Flag(Storage() != nullptr && Storage()->IsCloudEnabledForApp()); }
double Steam_IsCloudEnabledForAccount() {
    return Flag(Storage() != nullptr && Storage()->IsCloudEnabledForAccount());
}
double Steam_FilePersisted(const char* name) { return Flag(Storage() != nullptr && Storage()->FilePersisted(name)); }

// A failed quota query answers 0 bytes.
double Steam_GetQuotaTotal() {
    int32_t total = 0, available = 0;
    if (Storage() == nullptr || !Storage()->GetQuota(&total, &available)) return 0;
    return total;
}
double Steam_GetQuotaFree() {
    int32_t total = 0, available = 0;
    if (Storage() == nullptr || !Storage()->GetQuota(&total, &available)) return 0;
    return available;
}

namespace {
double WriteCloudFile(const char* name, const char* data, int32_t size) {
    ISteamRemoteStorage* storage = Storage();
    if (storage == nullptr) return 0;
    // The result is ignored, so a file that isn't there yet is no obstacle. The write then puts
    // the file in place anew.
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size)) return 0;
    // The platform set is a bit mask, and -1 has every bit set, so the file syncs to all
    // platforms.
    storage->SetSyncPlatforms(name, -1);
    return 1;
}
} // namespace

double Steam_FileWrite(const char* name, const char* text, int32_t length) {
    // Never more than the text holds: the library would read past it.
    int32_t held = static_cast<int32_t>(std::strlen(text));
    if (length > held) length = held;
    // With the text "hello", a length of 9 becomes 5, 3 stays 3 and -1 becomes 0. The text must
    // end in a NUL, since strlen measures it.
    if (length < 0) length = 0;
    return WriteCloudFile(name, text, length);
}

double Steam_FileWriteFromFile(const char* name, const char* localFile) {
    // The local name is resolved by the game's own file search, and an empty path means nothing
    // was found. The cloud copy is stored under the separate name argument.
    std::string path = LoadSave_FindGameFile(localFile);
    if (path.empty()) {
        DebugConsole->Output("Failed to find local file %s\n", localFile);
        return 0;
    }
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (data == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return 0;
    }
    double written = WriteCloudFile(name, reinterpret_cast<const char*>(data), size);
    // The buffer belongs to this function and is freed whether or not the write succeeded.
    MEM_FREE(data);
    return written;
}

// Fills text only on full success; on a false return the caller's string is unchanged. An empty
// cloud file counts as a failure, because a size of 0 is refused.
bool Steam_FileRead(const char* name, std::string* text) {
    ISteamRemoteStorage* storage = Storage();
    if (storage == nullptr || !storage->FileExists(name)) {
        Say("File read failed: file does not exist\n");
        return false;
    }
    int32_t size = storage->GetFileSize(name);
    if (size <= 0) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    // A short read is refused as well, so the caller never gets a text padded with NULs.
    if (storage->FileRead(name, bytes.data(), size) != size) return false;
    *text = std::move(bytes);
    return true;
}

double Steam_FileDelete(const char* name) { return Flag(Storage() != nullptr && Storage()->FileDelete(name)); }
double Steam_FileExists(const char* name) { return Flag(Storage() != nullptr && Storage()->FileExists(name)); }
double Steam_FileSize(const char* name) { return Storage() != nullptr ? Storage()->GetFileSize(name) : 0; }

namespace {
bool LoggedOn() {
    ISteamUser* user = g_Steam.user();
    return user != nullptr && user->BLoggedOn();
}
} // namespace

double Steam_FileShare(const char* name) {
    if (!LoggedOn()) {
        Say("File share failed: must be logged on\n");
        return 0;
    }
    ISteamRemoteStorage* storage = Storage();
    if (storage == nullptr || !storage->FileExists(name)) {
        DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return 0;
    }
    DebugConsole->Output("Uploading %s to cloud...\n", name);
    // The handler is owned by no one here and deletes itself when its answer arrives. The 1
    // returned means only that the share was requested; its outcome goes to the console.
    auto* share = new CFileShareResultHandler(nullptr);
    share->Start(storage->FileShare(name));
    return 1;
}

// Checks everything first, then starts one share per file and returns. The publish call itself is
// made by RemoteStorageCallbacks::OnShared after the last share answers, so a 1 here does not mean
// the item was published.
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title,
                                 const char* description) {
    RemoteStorageCallbacks& publish = *s_publish;
    if (publish.inProgress) {
        Say("Workshop publish already in progress...\n");
        return 0;
    }
    ISteamRemoteStorage* storage = Storage();
    if (storage == nullptr) return 0;
    const bool withPreview = preview[0] != '\0';
    // An empty preview name turns into a null entry, which the loop skips, so only the main file
    // is checked.
    for (const char* name : {file, withPreview ? preview : nullptr}) {
        if (name != nullptr && !storage->FileExists(name)) {
            DebugConsole->Output("Write file \"%s\" to remote storage first\n", name);
            return 0;
        }
    }
    if (!LoggedOn()) {
        Say("Workshop publish error - user must be logged on\n");
        return 0;
    }
    Say("workshop publish - uploading to cloud...\n");
    // Set to the full number before either share starts, so the first answer cannot be taken for
    // the last.
    publish.sharesPending = withPreview ? 2 : 1;
    (new CFileShareResultHandler(&publish))->Start(storage->FileShare(file));
    if (withPreview) (new CFileShareResultHandler(&publish))->Start(storage->FileShare(preview));
    // These fields are filled in after the shares are started, which relies on answers arriving
    // from a later Steam_Tick and not from inside Start. The strings are copied because they are
    // needed long after the caller's pointers may be gone.
    publish.inProgress = true;
    publish.failed = false;
    publish.file = file;
    publish.preview = preview;
    publish.title = title;
    publish.description = description;
    return 1;
}

// Reading the flag clears it, so a request is reported once, and several requests between two
// calls count as one.
double Steam_IsScreenshotRequested() {
    if (!s_screenshots->requested) return 0;
    s_screenshots->requested = false;
    return 1;
}

double Steam_SendScreenshot(const char* file, int32_t width, int32_t height) {
    std::string path = LoadSave_FindGameFile(file);
    if (path.empty()) {
        DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", file);
        return -1;
    }
    ISteamScreenshots* shots = g_Steam.screenshots();
    // Failure is -1 here, unlike the 0 of most operations. The null argument is the thumbnail
    // path, which leaves Steam to make one.
    return shots != nullptr ? shots->AddScreenshotToLibrary(path.c_str(), nullptr, width, height) : -1;
}

double Steam_IsUserLoggedOn() { return Flag(LoggedOn()); }

double Steam_GetUserSteamId() {
    ISteamUser* user = g_Steam.user();
    return user != nullptr ? static_cast<double>(user->GetSteamID()) : 0;
}

namespace {
// The user-stats interface when the current stats have come, else null.
ISteamUserStats* ValidStats() { return s_stats->valid ? g_Steam.userStats() : nullptr; }
// Passes the library's answer on as 1 or 0 and marks the stats as changed on success. Nothing is
// sent here; the next Steam_Tick stores the change.
double Changed(bool done) {
    if (!done) return 0;
    s_stats->changed = true;
    return 1;
}
} // namespace

double Steam_SetAchievement(const char* name) {
    ISteamUserStats* stats = ValidStats();
    return stats != nullptr ? Changed(stats->SetAchievement(name)) : 0;
}
double Steam_ClearAchievement(const char* name) {
    ISteamUserStats* stats = ValidStats();
    return stats != nullptr ? Changed(stats->ClearAchievement(name)) : 0;
}
double Steam_GetAchievement(const char* name) {
    ISteamUserStats* stats = ValidStats();
    bool achieved = false;
    // The condition covers the whole chain before the question mark: stats valid, lookup
    // successful and achievement earned. An unknown name therefore reads as not achieved.
    return stats != nullptr && stats->GetAchievement(name, &achieved) && achieved ? 1 : 0;
}
double Steam_SetStatInt(const char* name, int32_t value) {
    ISteamUserStats* stats = ValidStats();
    return stats != nullptr ? Changed(stats->SetStat(name, value)) : 0;
}
double Steam_SetStatFloat(const char* name, double value) {
    ISteamUserStats* stats = ValidStats();
    // The cast picks the float overload of SetStat, which Steam keeps apart from the integer one,
    // and rounds the value to float precision.
    return stats != nullptr ? Changed(stats->SetStat(name, static_cast<float>(value))) : 0;
}
double Steam_SetStatAvgRate(const char* name, double count, double sessionLength) {
    ISteamUserStats* stats = ValidStats();
    return stats != nullptr ? Changed(stats->UpdateAvgRateStat(name, static_cast<float>(count), sessionLength)) : 0;
}
double Steam_GetStatInt(const char* name) {
    ISteamUserStats* stats = ValidStats();
    int32_t value = 0;
    // The type of value picks the integer overload. A failed lookup gives 0, which looks the same
    // as a stat that holds 0.
    return stats != nullptr && stats->GetStat(name, &value) ? value : 0;
}
double Steam_GetStatFloat(const char* name) {
    ISteamUserStats* stats = ValidStats();
    float value = 0;
    return stats != nullptr && stats->GetStat(name, &value) ? value : 0;
}
// Resets the stats, and the achievements too if asked. It answers 0 only when the stats haven't
// arrived yet, and the reset is stored by the next tick like any other change.
double Steam_ResetAllStats(bool achievementsToo) {
    ISteamUserStats* stats = ValidStats();
    if (stats == nullptr) return 0;
    stats->ResetAllStats(achievementsToo);
    s_stats->changed = true;
    return 1;
}
// Lets the game tell a stat that is really 0 from stats that haven't come yet.
double Steam_StatsReady() { return Flag(s_stats->valid); }
