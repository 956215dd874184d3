/*
 * Keeps achievement posts in a list mirrored in the save area and sends them to the platform one
 * at a time; it also holds the builtins for direct posts and cloud saves. AchievementCache_Step
 * drives a state machine from idle through posting to posted or failed, and the platform's answer
 * comes in through AchievementCache_SetPostState. A change of the list is followed by a rewrite of
 * the whole file, except in AchievementCache_Reset, which touches just memory. Cloud saves return
 * an id to the script, and Cloud_WriteResult turns the reply into a map.
 */
#include "function/Function_Zuba_Achievement.h"

#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "base/Mutex.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_Zuba_Internal.h"
#include "function/Function_Zuba_Platform.h"
#include "io/LoadSave.h"
#include "io/LoadSaveFOpen.h"
#include "support/Support_DS_Map.h"
#include "support/Support_FileM.h"

using namespace math_detail;

namespace {

struct CacheEntry {
    int32_t kind;
    std::string name;
    uint32_t value; // the integer, or the float's bit pattern
};

// Held by the posting step, so a platform whose answers come on another
// thread can report the outcome safely.
CMutex s_cacheLock("comsachievementcache");
std::list<CacheEntry> s_cache;
bool s_available = false;
AchievementPostState s_state = ACHIEVEMENT_IDLE;
// Has to stand after s_cache, since statics of one file are set up in order. end() means that no
// entry is being posted.
std::list<CacheEntry>::iterator s_current = s_cache.end();
int32_t s_countdown = 0;

std::string CacheFileName() { return std::string(Platform_GetPlayerName()) + "achievementcache.dat"; }

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(v >> shift));
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The iterator is dead after the erase, so a caller that passed s_current has to set it to end()
// itself.
void Drop(std::list<CacheEntry>::iterator entry) {
    s_cache.erase(entry);
    AchievementCache_Save();
}

float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void StartPost() {
    s_current = s_cache.begin();
    // Set before the platform is called: an outcome reported from inside the call would otherwise
    // be overwritten.
    s_state = ACHIEVEMENT_POSTING;
    const CacheEntry& e = *s_current;
    switch (e.kind) {
    case 1:
    case 4:
        Platform_PostCachedInt(e.kind, e.name.c_str(), static_cast<int32_t>(e.value));
        break;
    case 2:
    case 3:
    case 5:
        Platform_PostCachedReal(e.kind, e.name.c_str(), FloatOf(e.value));
        break;
    default:
        // A kind no platform posts would block the cache for good.
        Drop(s_current);
        s_current = s_cache.end();
        // No platform call was made, so no answer will come; the waiting state brings the machine
        // back to idle by itself.
        s_countdown = ACHIEVEMENT_RETRY_FRAMES;
        s_state = ACHIEVEMENT_WAITING;
        break;
    }
}

} // namespace

bool AchievementCache_Load() {
    if (File_GetSaveDirectory() == nullptr) return false;
    const char* player = Platform_GetPlayerName();
    // True means that no further try is needed, not that a file was read. A list that already has
    // entries is kept as it is and not mixed with the file.
    if (!s_cache.empty() || player == nullptr || player[0] == '\0') return true;
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(CacheFileName().c_str(), &size);
    if (data == nullptr) return true;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // A record is a four-byte kind, the name with its NUL and a four-byte value, low byte first:
    // kind 1, "ab", 5 takes 4 + 3 + 4 = 11 bytes. A cut-off last record ends the loop, and the
    // ones before it stay.
    while (end - p >= 4) {
        uint32_t kind = GetU32(p);
        const uint8_t* name = p + 4;
        const auto* nul = static_cast<const uint8_t*>(std::memchr(name, 0, static_cast<size_t>(end - name)));
        if (nul == nullptr || end - (nul + 1) < 4) break;
        // Add rewrites the file each time, which does not disturb this loop because the whole file
        // is already in data.
        AchievementCache_Add(static_cast<int32_t>(kind), reinterpret_cast<const char*>(name), GetU32(nul + 1));
        p = nul + 5;
    }
    MEM_FREE(data);
    return true;
}

void AchievementCache_Save() {
    std::vector<uint8_t> image;
    for (const CacheEntry& e : s_cache) {
        PutU32(&image, static_cast<uint32_t>(e.kind));
        image.insert(image.end(), e.name.begin(), e.name.end());
        image.push_back(0);
        PutU32(&image, e.value);
    }
    LoadSave_WriteSaveFile(CacheFileName().c_str(), image.data(), static_cast<int32_t>(image.size()));
}

bool AchievementCache_Add(int32_t kind, const char* name, uint32_t value) {
    if (static_cast<int32_t>(s_cache.size()) > ACHIEVEMENT_CACHE_LIMIT) return false;
    s_cache.push_back(CacheEntry{kind, name != nullptr ? name : "", value});
    AchievementCache_Save();
    return true;
}

int32_t AchievementCache_Count() { return static_cast<int32_t>(s_cache.size()); }

void AchievementCache_Step() {
    // The state stands still while the service is away or the list is empty, so StartPost can rely
    // on a first entry.
    if (!s_available || s_cache.empty()) return;
    s_cacheLock.Lock();
    switch (s_state) {
    case ACHIEVEMENT_IDLE:
        StartPost();
        break;
    case ACHIEVEMENT_POSTING:
        break;
    case ACHIEVEMENT_POSTED:
        if (s_current != s_cache.end()) Drop(s_current);
        s_current = s_cache.end();
        s_state = ACHIEVEMENT_IDLE;
        break;
    case ACHIEVEMENT_FAILED:
        s_countdown = ACHIEVEMENT_RETRY_FRAMES;
        s_state = ACHIEVEMENT_WAITING;
        if (s_current != s_cache.end()) {
            // Moves the failed entry behind the others, so one that keeps failing does not hold
            // them up. splice moves the node without a copy.
            s_cache.splice(s_cache.end(), s_cache, s_current);
            AchievementCache_Save();
        }
        s_current = s_cache.end();
        break;
    case ACHIEVEMENT_WAITING:
        if (s_countdown > 0) {
            --s_countdown;
        } else {
            // Posting starts again one step later, from the idle state.
            s_state = ACHIEVEMENT_IDLE;
        }
        break;
    }
    s_cacheLock.Unlock();
}

void AchievementCache_SetAvailable(bool available) { s_available = available; }
bool AchievementCache_Available() { return s_available; }
// Apart from a reset, this is the way out of the posting state, which the step itself leaves
// alone.
void AchievementCache_SetPostState(AchievementPostState state) { s_state = state; }
AchievementPostState AchievementCache_PostState() { return s_state; }
int32_t AchievementCache_Countdown() { return s_countdown; }

void AchievementCache_Reset() {
    s_cache.clear();
    s_current = s_cache.end();
    s_available = false;
    s_state = ACHIEVEMENT_IDLE;
    s_countdown = 0;
}

int32_t Cloud_WriteResult(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    // Two NULs after the reply: the text after a description is always ended.
    std::string text(request->m_pBuffer != nullptr && request->m_received > 0
                         ? reinterpret_cast<const char*>(request->m_pBuffer)
                         : "",
                     request->m_pBuffer != nullptr && request->m_received > 0
                         ? static_cast<size_t>(request->m_received)
                         : 0);
    text.append(2, '\0');
    const int32_t status = request->m_httpStatus;
    const char* whole = text.c_str();
    const char* error = status < 0 ? whole : nullptr;
    const char* description = status == 0 ? whole : nullptr;
    // At status 0 the reply holds two texts: "ok", NUL, "data" gives description "ok" and
    // resultString "data". With no NUL inside, the pointer lands on the second appended NUL and
    // resultString is empty.
    const char* reply = status > 0 ? whole : status == 0 ? whole + std::strlen(whole) + 1 : nullptr;
    const DsMapPair pairs[] = {
        {"id", double(request->m_id), nullptr},
        {"errorString", 0, error},
        {"resultString", 0, reply},
        {"status", double(status), nullptr},
        {"description", 0, description},
    };
    *mapIndex = DsMap_CreateFromPairs(5, pairs);
    return CLOUD_EVENT_SUBTYPE;
}

namespace {

constexpr uint32_t kStringReal[] = {VALUE_STRING, VALUE_REAL};
constexpr uint32_t kTwoStrings[] = {VALUE_STRING, VALUE_STRING};

// Name and number, checked; true when the service may be called.
bool PostArgs(int32_t argc, const Value* args) {
    // The arguments are checked first, so a faulty call is treated alike whether or not the
    // service is there.
    return CheckArgKinds(argc, args, 2, kStringReal) && s_available;
}


} // namespace

namespace zuba_detail {

ZUBA_BUILTIN(F_AchievementAvailable) { SetReal(result, s_available ? 1 : 0); }

ZUBA_BUILTIN(F_AchievementPost) {
    SetReal(result, 0);
    if (!PostArgs(argc, args)) return;
    float percent = static_cast<float>(args[1].real);
    Platform_PostAchievement(args[0].Str(), &percent);
}

ZUBA_BUILTIN(F_AchievementIncrement) {
    SetReal(result, 0);
    if (!PostArgs(argc, args)) return;
    float amount = static_cast<float>(args[1].real);
    Platform_IncrementAchievement(args[0].Str(), &amount);
}

ZUBA_BUILTIN(F_AchievementPostScore) {
    SetReal(result, 0);
    if (!PostArgs(argc, args)) return;
    // Scores wrap to their low 32 bits: 4294967297 becomes 1.
    auto score = static_cast<int32_t>(static_cast<uint32_t>(TruncInt64(args[1].real)));
    Platform_PostScore(args[0].Str(), &score);
}

ZUBA_BUILTIN(F_AchievementEvent) {
    SetReal(result, 0);
    OutputConsole->Output("Calling F_Zuba_AchievementEvent\n");
}

ZUBA_BUILTIN(F_CloudFileSave) {
    SetReal(result, 0);
    if (!CheckArgKinds(argc, args, 2, kTwoStrings)) return;
    const char* name = args[0].Str() != nullptr ? args[0].Str() : "";
    std::string path = LoadSave_FindGameFile(name);
    if (path.empty()) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (data == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    MEM_FREE(data);
    // Read before the call, as the request made there takes this id and the counter may then move
    // on.
    int32_t id = HTTP_NextRequestId();
    Platform_CloudSave(text.c_str(), args[1].Str(), Cloud_WriteResult);
    SetReal(result, id);
}

ZUBA_BUILTIN(F_CloudStringSave) {
    SetReal(result, 0);
    if (!CheckArgKinds(argc, args, 2, kTwoStrings)) return;
    // The record that takes the id is the platform's, so the counter stays.
    int32_t id = HTTP_NextRequestId();
    Platform_CloudSave(args[0].Str(), args[1].Str(), Cloud_WriteResult);
    SetReal(result, id);
}

ZUBA_BUILTIN(F_CloudSynchronise) {
    int32_t id = HTTP_NextRequestId();
    Platform_CloudSynchronise(Cloud_WriteResult);
    SetReal(result, id);
}

} // namespace zuba_detail
