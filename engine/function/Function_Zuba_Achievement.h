// Achievements and cloud saves of the platform-services group, and the
// achievement cache: posts the platform could not deliver, kept from one run
// to the next in "<player>achievementcache.dat" in the save area and retried
// by a per-frame posting step. This platform has neither service, so the
// posting step never runs and the file's contents pass through unchanged.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// A new entry is refused once the cache holds more than this many.
constexpr int32_t ACHIEVEMENT_CACHE_LIMIT = 2048;
// Frames the posting step waits after a failed or dropped post.
constexpr int32_t ACHIEVEMENT_RETRY_FRAMES = 600;
// The asynchronous event sub-type of cloud answers.
constexpr int32_t CLOUD_EVENT_SUBTYPE = 67;

enum AchievementPostState : int32_t {
    ACHIEVEMENT_IDLE = 0,
    ACHIEVEMENT_POSTING = 1,
    ACHIEVEMENT_POSTED = 2,
    ACHIEVEMENT_FAILED = 3,
    ACHIEVEMENT_WAITING = 4,
};

// Reads the cache file when the cache is empty and the platform has a
// player name; a missing or short file adds what it holds whole. False,
// reading nothing, while the save area is not known yet.
bool AchievementCache_Load();
// Writes the whole cache (an empty file for an empty cache).
void AchievementCache_Save();
// Appends an entry and saves; false when the cache is full. The value is the
// 32-bit integer or the float's bit pattern, as the kind says.
bool AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
int32_t AchievementCache_Count();
// The per-frame posting step.
void AchievementCache_Step();
void AchievementCache_SetAvailable(bool available);
bool AchievementCache_Available();
// The platform reports the outcome of the current post (posted or failed).
void AchievementCache_SetPostState(AchievementPostState state);
AchievementPostState AchievementCache_PostState();
int32_t AchievementCache_Countdown();
// The cache emptied and the service off, without touching the file.
void AchievementCache_Reset();

// The completion of a cloud request: the "id", "errorString",
// "resultString", "status" and "description" map from the reply and the
// request's result status (the record's status field); gives 67.
int32_t Cloud_WriteResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
