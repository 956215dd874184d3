/*
 * Lets scripts use Steam features such as the overlay, cloud files, screenshots, achievements,
 * statistics and leaderboards. Apart from the query for whether Steam is initialised, each handler
 * goes through Ready, which stores -1, checks the arguments and asks whether the Steam layer is
 * up. Only after that is the matching Steam_ function called and its answer stored over the
 * default. InitSteamFunctions starts the layer and then registers the whole table without looking
 * at the outcome, so scripts can call these names when Steam is down and simply get the default
 * answers.
 */
#include "function/Function_Steam.h"

#include <string>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "steam/Steam_Leaderboard.h"
#include "steam/Steam_Main.h"

using namespace math_detail;

namespace {

// Short names for the two argument kinds, so that a list such as {S, R, R} reads like the script
// call's signature.
constexpr uint32_t R = VALUE_REAL;
constexpr uint32_t S = VALUE_STRING;

// Needs no static, because the handlers live in the unnamed namespace. The two Instance parameters
// stay unnamed since no handler here uses them.
#define STEAM_BUILTIN(name)                                                                                  \
    void name([[maybe_unused]] Value* result, Instance*, Instance*, [[maybe_unused]] int32_t argc,             \
              [[maybe_unused]] Value* args)

// The default, then true when the arguments are right and the layer is up.
bool Ready(Value* result, int32_t argc, const Value* args, std::initializer_list<uint32_t> kinds) {
    // Written before any test, so a handler whose Ready call fails can return at once and still
    // answer -1.
    SetReal(result, -1);
    // The length of kinds is the expected argument count, and {} stands for a call without
    // arguments. The arguments are checked before the layer is asked. Handlers read args[0] and
    // later entries directly, which is valid only once this has returned true.
    return CheckArgKinds(argc, args, static_cast<int32_t>(kinds.size()), kinds.begin()) && Steam_IsUp();
}
// A value can pass the kind check as a string and still hold a null pointer; the Steam_ functions
// then get an empty string instead of null.
const char* Str(const Value& v) { return v.Str() != nullptr ? v.Str() : ""; }

// Converts its number with TruncArg, where the other whole-number arguments in this file go
// through RoundArg.
STEAM_BUILTIN(F_SteamActivateOverlay) {
    if (Ready(result, argc, args, {R})) SetReal(result, Steam_ActivateOverlay(TruncArg(args[0].real)));
}
STEAM_BUILTIN(F_SteamIsOverlayEnabled) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsOverlayEnabled());
}
STEAM_BUILTIN(F_SteamIsOverlayActivated) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsOverlayActivated());
}
// Answers with text, so SetText runs in both cases and replaces the -1 from Ready; failure shows
// as an empty string. The c_str() pointer is used within the same statement, so even a temporary
// string would still be alive.
STEAM_BUILTIN(F_SteamGetPersonaName) {
    bool up = Ready(result, argc, args, {});
    SetText(result, up ? Steam_GetPersonaName().c_str() : "");
}
// Skips Ready on purpose of its answer: a layer that is down gives 0 here, not -1, and the
// arguments are not looked at.
STEAM_BUILTIN(F_SteamInitialised) { SetReal(result, Steam_IsUp() ? 1 : 0); }
STEAM_BUILTIN(F_SteamIsCloudEnabledForApp) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsCloudEnabledForApp());
}
STEAM_BUILTIN(F_SteamIsCloudEnabledForAccount) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsCloudEnabledForAccount());
}
STEAM_BUILTIN(F_SteamFilePersisted) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_FilePersisted(Str(args[0])));
}
STEAM_BUILTIN(F_SteamGetQuotaTotal) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_GetQuotaTotal());
}
STEAM_BUILTIN(F_SteamGetQuotaFree) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_GetQuotaFree());
}
// Takes two texts and a number, and the number is rounded before the call.
STEAM_BUILTIN(F_SteamFileWrite) {
    if (Ready(result, argc, args, {S, S, R}))
        SetReal(result, Steam_FileWrite(Str(args[0]), Str(args[1]), RoundArg(args[2].real)));
}
STEAM_BUILTIN(F_SteamFileWriteFile) {
    if (Ready(result, argc, args, {S, S})) SetReal(result, Steam_FileWriteFromFile(Str(args[0]), Str(args[1])));
}
// The file is read only when Ready succeeds, and the text is used only when the read does too. A
// failed read and an empty file both answer an empty string, so a script that must tell them apart
// can ask steam_file_exists.
STEAM_BUILTIN(F_SteamFileRead) {
    std::string text;
    bool read = Ready(result, argc, args, {S}) && Steam_FileRead(Str(args[0]), &text);
    SetText(result, read ? text.c_str() : "");
}
STEAM_BUILTIN(F_SteamFileDelete) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_FileDelete(Str(args[0])));
}
STEAM_BUILTIN(F_SteamFileExists) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_FileExists(Str(args[0])));
}
STEAM_BUILTIN(F_SteamFileSize) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_FileSize(Str(args[0])));
}
STEAM_BUILTIN(F_SteamFileShare) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_FileShare(Str(args[0])));
}
STEAM_BUILTIN(F_SteamPublishWorkshopFile) {
    if (Ready(result, argc, args, {S, S, S, S}))
        SetReal(result, Steam_PublishWorkshopFile(Str(args[0]), Str(args[1]), Str(args[2]), Str(args[3])));
}
STEAM_BUILTIN(F_SteamIsScreenshotRequested) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsScreenshotRequested());
}
// The two numbers after the file name are rounded to whole numbers.
STEAM_BUILTIN(F_SteamSendScreenshot) {
    if (Ready(result, argc, args, {S, R, R}))
        SetReal(result, Steam_SendScreenshot(Str(args[0]), RoundArg(args[1].real), RoundArg(args[2].real)));
}
STEAM_BUILTIN(F_SteamIsUserLoggedOn) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_IsUserLoggedOn());
}
STEAM_BUILTIN(F_SteamGetUserSteamId) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_GetUserSteamId());
}
STEAM_BUILTIN(F_SteamSetAchievement) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_SetAchievement(Str(args[0])));
}
STEAM_BUILTIN(F_SteamGetAchievement) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_GetAchievement(Str(args[0])));
}
STEAM_BUILTIN(F_SteamClearAchievement) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_ClearAchievement(Str(args[0])));
}
// The value is rounded before it is stored; F_SteamSetStatFloat passes it unchanged, so a fraction
// survives only there.
STEAM_BUILTIN(F_SteamSetStatInt) {
    if (Ready(result, argc, args, {S, R})) SetReal(result, Steam_SetStatInt(Str(args[0]), RoundArg(args[1].real)));
}
STEAM_BUILTIN(F_SteamSetStatFloat) {
    if (Ready(result, argc, args, {S, R})) SetReal(result, Steam_SetStatFloat(Str(args[0]), args[1].real));
}
// Both numbers stay unrounded, as in the float setter.
STEAM_BUILTIN(F_SteamSetStatAvgRate) {
    if (Ready(result, argc, args, {S, R, R}))
        SetReal(result, Steam_SetStatAvgRate(Str(args[0]), args[1].real, args[2].real));
}
STEAM_BUILTIN(F_SteamGetStatInt) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_GetStatInt(Str(args[0])));
}
// Serves two script names, since the table also binds steam_get_stat_avg_rate to it. A change here
// affects both.
STEAM_BUILTIN(F_SteamGetStatFloat) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_GetStatFloat(Str(args[0])));
}
// Shares Steam_ResetAllStats with the next handler; false leaves the achievements out and true
// includes them.
STEAM_BUILTIN(F_SteamResetAllStats) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_ResetAllStats(false));
}
STEAM_BUILTIN(F_SteamResetAllStatsAchievements) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_ResetAllStats(true));
}
STEAM_BUILTIN(F_SteamStatsReady) {
    if (Ready(result, argc, args, {})) SetReal(result, Steam_StatsReady());
}
STEAM_BUILTIN(F_SteamCreateLeaderboard) {
    if (Ready(result, argc, args, {S, R, R}))
        SetReal(result, Steam_CreateBoard(Str(args[0]), RoundArg(args[1].real), RoundArg(args[2].real)));
}
// Scores are whole numbers here, so a fractional score is rounded before upload.
STEAM_BUILTIN(F_SteamUploadScore) {
    if (Ready(result, argc, args, {S, R})) SetReal(result, Steam_UploadScore(Str(args[0]), RoundArg(args[1].real)));
}
// The fixed second argument selects the kind of download: 1 for scores around the user, 0 for the
// plain list and 2 for friends. The two numbers from the script are rounded and passed as the
// range.
STEAM_BUILTIN(F_SteamDownloadScoresAroundUser) {
    if (Ready(result, argc, args, {S, R, R}))
        SetReal(result, Steam_DownloadScores(Str(args[0]), 1, RoundArg(args[1].real), RoundArg(args[2].real)));
}
STEAM_BUILTIN(F_SteamDownloadScores) {
    if (Ready(result, argc, args, {S, R, R}))
        SetReal(result, Steam_DownloadScores(Str(args[0]), 0, RoundArg(args[1].real), RoundArg(args[2].real)));
}
// The script gives no range for friends, so 0 and 0 fill those two places.
STEAM_BUILTIN(F_SteamDownloadFriendsScores) {
    if (Ready(result, argc, args, {S})) SetReal(result, Steam_DownloadScores(Str(args[0]), 2, 0, 0));
}

// Each row holds the script name, the handler and the argument count. The count has to equal the
// length of the kind list the handler gives to Ready: steam_send_screenshot checks {S, R, R},
// hence 3. If the two differed, a call with the registered count would fail the check and get the
// default answer.
const BuiltinRow kRows[] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0},
    {"steam_initialised", F_SteamInitialised, 0},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0},
    {"steam_file_write", F_SteamFileWrite, 3},
    {"steam_file_write_file", F_SteamFileWriteFile, 2},
    {"steam_file_read", F_SteamFileRead, 1},
    {"steam_file_delete", F_SteamFileDelete, 1},
    {"steam_file_exists", F_SteamFileExists, 1},
    {"steam_file_size", F_SteamFileSize, 1},
    {"steam_file_share", F_SteamFileShare, 1},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0},
    {"steam_set_achievement", F_SteamSetAchievement, 1},
    {"steam_get_achievement", F_SteamGetAchievement, 1},
    {"steam_clear_achievement", F_SteamClearAchievement, 1},
    {"steam_set_stat_int", F_SteamSetStatInt, 2},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3},
    {"steam_get_stat_int", F_SteamGetStatInt, 1},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1},
    {"steam_get_stat_avg_rate", F_SteamGetStatFloat, 1},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3},
    {"steam_upload_score", F_SteamUploadScore, 2},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3},
    {"steam_download_scores", F_SteamDownloadScores, 3},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1},
};

} // namespace

void InitSteamFunctions() {
    // The result of starting Steam is not examined here; Ready asks Steam_IsUp again on each call
    // instead.
    Steam_Init();
    Code_Function_AddRows(kRows);
}
