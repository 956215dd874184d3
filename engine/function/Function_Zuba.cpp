/*
 * Puts the platform-services builtins, constants and OS variables into the engine's tables and
 * keeps their small shared state: two flags for the achievement cache and the number of the queue
 * of deferred script calls. A script's call reaches a function through its row in kRows; the
 * function sets a default result first, so an early return after a failed check still leaves a
 * defined value. Registration has to come before a tick can read the cache file, ticks then move
 * the cache and the pause event on, and shutdown saves the cache before the reset empties it.
 */
#include "function/Function_Zuba.h"

#include <strings.h>

#include <mutex>
#include <vector>

#include "base/Common.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Interaction.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_Zuba_Achievement.h"
#include "function/Function_Zuba_Internal.h"
#include "function/Function_Zuba_Platform.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "runner/Runner_Form.h"
#include "script/Script_Main.h"
#include "support/Support_DS_Stack.h"
#include "support/Support_Data_Structures.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

using namespace math_detail;
using namespace zuba_detail;

int32_t g_ScriptCallbackQueue = -1;

namespace {

// Held while the deferred script calls are drained, so a service callback on
// another thread cannot add to the queue under the drain.
std::mutex s_callbacksLock;
// The group has been registered; the achievement cache has been read. The
// save area is known only after the header pass that registers the group,
// so the read may wait for the first frame; an unread cache is never
// written, or it would replace the file's entries with none.
bool s_registered = false;
bool s_cacheRead = false;

// AchievementCache_Load returns false just while no save directory is known, so that case is tried
// again at the next call. A true result, which also covers a file that is not there, ends the
// reading until Zuba_Reset clears the flag.
void ReadCacheOnce() {
    if (s_registered && !s_cacheRead) s_cacheRead = AchievementCache_Load();
}

// One kind for each argument position. Five entries fit the widest check made with it, the one in
// F_VirtualKeyAdd; a check of more reals needs a longer list first.
constexpr uint32_t kReal[] = {VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL};
constexpr uint32_t kString[] = {VALUE_STRING};

bool NoArgs(int32_t argc) { return CheckArgKinds(argc, nullptr, 0, nullptr); }
bool Reals(int32_t argc, const Value* args, int32_t count) { return CheckArgKinds(argc, args, count, kReal); }

// ---------------------------------------------------------------- virtual keys

// The record of a handle; null (after reporting) when the handle is not a
// real or names no record.
IOVirtualButton* VirtualKeyOf(int32_t argc, const Value* args) {
    if (argc != 1) {
        Code_Error_Report("Illegal argument count", false);
        return nullptr;
    }
    if (args[0].kind != VALUE_REAL) {
        Code_Error_Report("Illegal argument", false);
        return nullptr;
    }
    // Handles are the record index plus 1, so handle 1 is record 0. Handle 0, which
    // F_VirtualKeyAdd gives on failure, becomes -1 here and is turned away without a lookup.
    int32_t index = TruncArg(args[0].real) - 1;
    IOVirtualButton* record = index >= 0 ? IO_GetVirtualButton(index) : nullptr;
    if (record == nullptr) Code_Error_Report("Illegal virtual key handle", false);
    return record;
}

// Gives the new key's handle, or 0 when the arguments are wrong or IO_AddVirtualButton has no
// record to give. The new key is active but not shown until F_VirtualKeyShow sets that flag.
ZUBA_BUILTIN(F_VirtualKeyAdd) {
    SetReal(result, 0);
    // Checked before a record is taken, so a bad call leaves no half-filled key behind.
    if (!Reals(argc, args, 5)) return;
    IOVirtualButton* record = IO_AddVirtualButton();
    if (record == nullptr) return;
    record->left = TruncArg(args[0].real);
    record->top = TruncArg(args[1].real);
    record->width = TruncArg(args[2].real);
    record->height = TruncArg(args[3].real);
    record->key = TruncArg(args[4].real);
    // The far edges are stored next to the size and worked out once: left 10 and width 100 give
    // right 110. Code that moves or resizes a record must renew them too.
    record->right = record->left + record->width;
    record->bottom = record->top + record->height;
    record->u = 0;
    record->v = 0;
    record->button = 0;
    record->flags = IO_VB_ACTIVE;
    SetReal(result, record->index + 1);
}

ZUBA_BUILTIN(F_VirtualKeyDelete) {
    SetReal(result, 0);
    if (IOVirtualButton* record = VirtualKeyOf(argc, args)) IO_DeleteVirtualButton(record->index);
}

ZUBA_BUILTIN(F_VirtualKeyShow) {
    SetReal(result, 0);
    if (IOVirtualButton* record = VirtualKeyOf(argc, args)) record->flags |= IO_VB_SHOWN;
}

ZUBA_BUILTIN(F_VirtualKeyHide) {
    SetReal(result, 0);
    // The complement is an int, so it is cut back to a 16-bit mask. The active flag is left alone,
    // and a hidden key stays active.
    if (IOVirtualButton* record = VirtualKeyOf(argc, args)) record->flags &= static_cast<uint16_t>(~IO_VB_SHOWN);
}

// ---------------------------------------------------------------- URLs

// url_open_ext and url_open_full come here too; their further arguments are
// never read.
ZUBA_BUILTIN(F_UrlOpen) {
    SetReal(result, 0);
    // More than one argument is counted as one, so the longer forms pass the same check; a call
    // with none still goes in as 0 and fails it.
    if (!CheckArgKinds(argc > 1 ? 1 : argc, args, 1, kString)) return;
    const char* url = args[0].Str();
    // Local file addresses are dropped in silence, as is a null text. The six-character prefix is
    // compared without regard to case and covers the forms with one, two or three slashes.
    if (url == nullptr || strncasecmp(url, "file:/", 6) == 0) return;
    Platform_OpenURL(url);
}

ZUBA_BUILTIN(F_UrlGetDomain) { SetText(result, "localhost"); }

// ---------------------------------------------------------------- queries

ZUBA_BUILTIN(F_GetTimer) {
    SetReal(result, 0);
    if (NoArgs(argc)) SetReal(result, static_cast<double>(Timing_GetMicroseconds()));
}

ZUBA_BUILTIN(F_OSGetConfig) {
    SetText(result, "");
    if (NoArgs(argc)) SetText(result, g_GameHeader.configName);
}

ZUBA_BUILTIN(F_OSGetInfo) { SetReal(result, -1); }

ZUBA_BUILTIN(F_GetPlatform) {
    SetReal(result, 0);
    // The outcome of the check is not used: the result is 0 for a good call and a bad one alike.
    // F_GetCPUDetails, F_NoPicture and F_NoTilt work the same way.
    NoArgs(argc);
}

ZUBA_BUILTIN(F_GetDevice) {
    SetReal(result, 0);
    if (NoArgs(argc)) SetReal(result, Platform_GetDeviceType());
}

ZUBA_BUILTIN(F_GetCPUDetails) {
    SetReal(result, 0);
    NoArgs(argc);
}

// The picture rows: no camera roll here.
ZUBA_BUILTIN(F_NoPicture) {
    SetReal(result, -1);
    NoArgs(argc);
}

// No tilt sensor here; the three tilt values stay 0.
ZUBA_BUILTIN(F_NoTilt) {
    SetReal(result, 0);
    NoArgs(argc);
}

ZUBA_BUILTIN(F_IsKeypadOpen) { SetReal(result, 0); }

ZUBA_BUILTIN(F_DeviceMouseCheckButton) {
    SetReal(result, 0);
    // The script's second argument goes to the input layer ahead of its first, since
    // Mouse_CheckButton takes the two the other way round. The pressed and released variants swap
    // them in the same way.
    if (Reals(argc, args, 2)) Mouse_CheckButton(result, RoundArg(args[1].real), RoundArg(args[0].real));
}
ZUBA_BUILTIN(F_DeviceMouseCheckButtonPressed) {
    SetReal(result, 0);
    if (Reals(argc, args, 2)) Mouse_CheckButtonPressed(result, RoundArg(args[1].real), RoundArg(args[0].real));
}
ZUBA_BUILTIN(F_DeviceMouseCheckButtonReleased) {
    SetReal(result, 0);
    if (Reals(argc, args, 2)) Mouse_CheckButtonReleased(result, RoundArg(args[1].real), RoundArg(args[0].real));
}

void DeviceMouse(Value* result, int32_t argc, const Value* args, bool y) {
    SetReal(result, 0);
    if (!Reals(argc, args, 1)) return;
    int32_t device = RoundArg(args[0].real);
    SetReal(result, y ? Window_GetMouseRoomY(device) : Window_GetMouseRoomX(device));
}
ZUBA_BUILTIN(F_DeviceMouseX) { DeviceMouse(result, argc, args, false); }
ZUBA_BUILTIN(F_DeviceMouseY) { DeviceMouse(result, argc, args, true); }

// Rows of services this platform does not have that accept any arguments.
ZUBA_BUILTIN(F_ServiceDefault) { SetReal(result, 0); }

// Each row holds the script name, its function and an argument count. Many functions serve two
// names, as with Zuba_AddVirtualKey and virtual_key_add, so a change to F_VirtualKeyAdd changes
// both. Its check asks for five reals and its rows say 5; the two have to change together.
const BuiltinRow kRows[] = {
    {"Zuba_AddVirtualKey", F_VirtualKeyAdd, 5},
    {"Zuba_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"Zuba_ShowVirtualKey", F_VirtualKeyShow, 1},
    {"Zuba_HideVirtualKey", F_VirtualKeyHide, 1},
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
    {"Zuba_LoginAchievements", F_ServiceDefault, 0},
    {"Zuba_LogoutAchievements", F_ServiceDefault, 0},
    {"Zuba_PostAchievement", F_AchievementPost, 2},
    {"Zuba_PostScore", F_AchievementPostScore, 2},
    {"Zuba_AchievementsAvailable", F_AchievementAvailable, 0},
    {"achievement_available", F_AchievementAvailable, 0},
    {"achievement_post_score", F_AchievementPostScore, 2},
    {"achievement_post", F_AchievementPost, 2},
    {"achievement_increment", F_AchievementIncrement, 2},
    {"achievement_event", F_AchievementEvent, 1},
    {"achievement_login", F_ServiceDefault, 0},
    {"achievement_logout", F_ServiceDefault, 0},
    {"achievement_reset", F_ServiceDefault, 0},
    {"achievement_show_achievements", F_ServiceDefault, 0},
    {"achievement_show", F_ServiceDefault, 2},
    {"achievement_show_leaderboards", F_ServiceDefault, 0},
    {"achievement_load_friends", F_ServiceDefault, 0},
    {"achievement_load_leaderboard", F_ServiceDefault, 4},
    {"achievement_get_pic", F_ServiceDefault, 1},
    {"achievement_get_info", F_ServiceDefault, 1},
    {"achievement_load_progress", F_ServiceDefault, 0},
    {"achievement_send_challenge", F_ServiceDefault, 5},
    {"achievement_get_challenges", F_ServiceDefault, 0},
    {"achievement_show_challenge_notifications", F_ServiceDefault, 3},
    {"cloud_file_save", F_CloudFileSave, 2},
    {"cloud_string_save", F_CloudStringSave, 2},
    {"cloud_synchronise", F_CloudSynchronise, 0},
    {"Zuba_OpenURL", F_UrlOpen, 1},
    {"Zuba_OpenURL_ext", F_UrlOpen, 2},
    {"Zuba_OpenURL_full", F_UrlOpen, 3},
    {"url_open", F_UrlOpen, 1},
    {"url_open_ext", F_UrlOpen, 2},
    {"url_open_full", F_UrlOpen, 3},
    {"url_get_domain", F_UrlGetDomain, 1},
    {"Zuba_EnableAds", F_EnableAds, 5},
    {"Zuba_DisableAds", F_AdsDisable, 1},
    {"Zuba_LeaveRating", F_LeaveRating, 4},
    {"ads_enable", F_AdsEnable, 3},
    {"ads_disable", F_AdsDisable, 1},
    {"ads_event", F_AdsEvent, 1},
    {"ads_event_preload", F_AdsEvent, 1},
    {"ads_get_display_width", F_AdsDisplaySize, 1},
    {"ads_get_display_height", F_AdsDisplaySize, 1},
    {"ads_move", F_AdsMove, 3},
    {"ads_interstitial_available", F_ServiceDefault, 0},
    {"ads_interstitial_display", F_ServiceDefault, 0},
    {"ads_engagement_available", F_ServiceDefault, 1},
    {"ads_engagement_launch", F_ServiceDefault, 1},
    {"ads_engagement_active", F_ServiceDefault, 1},
    {"ads_setup", F_ServiceDefault, 2},
    {"ads_set_reward_callback", F_ServiceDefault, 1},
    {"playhaven_add_notification_badge", F_ServiceDefault, 5},
    {"playhaven_hide_notification_badge", F_ServiceDefault, 0},
    {"playhaven_update_notification_badge", F_ServiceDefault, 0},
    {"playhaven_position_notification_badge", F_ServiceDefault, 4},
    {"pocketchange_display_reward", F_ServiceDefault, 0},
    {"pocketchange_display_shop", F_ServiceDefault, 0},
    {"clickable_add", F_ServiceDefault, 6},
    {"clickable_add_ext", F_ServiceDefault, 8},
    {"clickable_change", F_ServiceDefault, 4},
    {"clickable_change_ext", F_ServiceDefault, 5},
    {"clickable_delete", F_ServiceDefault, 1},
    {"clickable_exists", F_ServiceDefault, 1},
    {"shop_leave_rating", F_LeaveRating, 4},
    {"Zuba_GetTimer", F_GetTimer, 0},
    {"Zuba_GetPlatform", F_GetPlatform, 0},
    {"Zuba_GetDevice", F_GetDevice, 0},
    {"Zuba_GetCPUDetails", F_GetCPUDetails, 0},
    {"Zuba_GetConfig", F_OSGetConfig, 0},
    {"get_timer", F_GetTimer, 0},
    {"os_get_config", F_OSGetConfig, 0},
    {"os_get_info", F_OSGetInfo, 0},
    {"os_get_language", F_OSGetLanguage, 0},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0},
    {"Zuba_SelectPicture", F_NoPicture, 0},
    {"Zuba_GetPictureSprite", F_NoPicture, 0},
    {"device_ios_get_imagename", F_NoPicture, 0},
    {"device_ios_get_image", F_NoPicture, 0},
    {"Zuba_OF_StartDashboard", F_OFNoArgs, 0},
    {"Zuba_OF_AddAchievement", F_OFTwoArgs, 2},
    {"Zuba_OF_AddLeaderboard", F_OFAddLeaderboard, 3},
    {"Zuba_OF_SendChallenge", F_OFThreeArgs, 3},
    {"Zuba_OF_SendInvite", F_OFOneArg, 1},
    {"Zuba_OF_SendSocial", F_OFThreeArgs, 3},
    {"Zuba_OF_SetURL", F_OFOneArg, 1},
    {"Zuba_OF_AcceptChallenge", F_OFAcceptChallenge, 0},
    {"Zuba_OF_IsOnline", F_OFNoArgs, 0},
    {"Zuba_OF_SendChallengeResult", F_OFTwoArgs, 2},
    {"openfeint_start", F_OFNoArgs, 0},
    {"achievement_map_achievement", F_OFTwoArgs, 2},
    {"achievement_map_leaderboard", F_OFAddLeaderboard, 3},
    {"openfeint_send_challenge", F_OFThreeArgs, 3},
    {"openfeint_send_invite", F_OFOneArg, 1},
    {"openfeint_send_social", F_OFThreeArgs, 3},
    {"openfeint_set_url", F_OFOneArg, 1},
    {"openfeint_accept_challenge", F_OFAcceptChallenge, 0},
    {"achievement_login_status", F_OFNoArgs, 0},
    {"openfeint_send_result", F_OFTwoArgs, 2},
    {"Zuba_MouseCheckButton", F_DeviceMouseCheckButton, 2},
    {"Zuba_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2},
    {"Zuba_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2},
    {"Zuba_MouseX", F_DeviceMouseX, 1},
    {"Zuba_MouseY", F_DeviceMouseY, 1},
    {"Zuba_MouseXRaw", F_DeviceMouseRawX, 1},
    {"Zuba_MouseYRaw", F_DeviceMouseRawY, 1},
    {"Zuba_GetTiltX", F_NoTilt, 0},
    {"Zuba_GetTiltY", F_NoTilt, 0},
    {"Zuba_GetTiltZ", F_NoTilt, 0},
    {"Zuba_IsKeypadOpen", F_IsKeypadOpen, 0},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    {"device_mouse_x", F_DeviceMouseX, 1},
    {"device_mouse_y", F_DeviceMouseY, 1},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
    {"device_get_tilt_x", F_NoTilt, 0},
    {"device_get_tilt_y", F_NoTilt, 0},
    {"device_get_tilt_z", F_NoTilt, 0},
    {"device_is_keypad_open", F_IsKeypadOpen, 0},
    {"facebook_init", F_FacebookInit, 0},
    {"facebook_login", F_FacebookLogin, 1},
    {"facebook_status", F_FacebookStatus, 0},
    {"facebook_graph_request", F_FacebookGraphRequest, 4},
    {"facebook_dialog", F_FacebookDialog, 3},
    {"facebook_logout", F_FacebookLogout, 0},
    {"facebook_user_id", F_FacebookUserId, 0},
    {"facebook_accesstoken", F_FacebookAccessToken, 0},
    {"facebook_launch_offerwall", F_FacebookLaunchOfferwall, 1},
    {"facebook_post_message", F_FacebookPostMessage, 7},
    {"facebook_send_invite", F_FacebookSendInvite, 5},
    {"Zuba_OSPauseEvent", F_OSIsPaused, 0},
    {"os_is_paused", F_OSIsPaused, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
    {"base64_encode", F_Base64Encode, 1},
    {"base64_decode", F_Base64Decode, 1},
    {"md5_string_unicode", F_MD5StringUnicode, 1},
    {"md5_string_utf8", F_MD5StringUTF8, 1},
    {"md5_file", F_MD5File, 1},
    {"sha1_string_unicode", F_SHA1StringUnicode, 1},
    {"sha1_string_utf8", F_SHA1StringUTF8, 1},
    {"sha1_file", F_SHA1File, 1},
    {"os_is_network_connected", F_OSIsNetworkConnected, 0},
    {"os_powersave_enable", F_OSPowersaveEnable, 1},
    {"os_lock_orientation", F_OSLockOrientation, 1},
    {"analytics_event", F_AnalyticsEvent, 1},
    {"analytics_event_ext", F_AnalyticsEventExt, -1},
    {"winphone_tile_title", F_TileTitle, 1},
    {"winphone_tile_count", F_TileCount, 1},
    {"winphone_tile_back_title", F_TileBackTitle, 1},
    {"winphone_tile_back_content", F_TileBackContent, 1},
    {"winphone_tile_back_content_wide", F_TileBackContentWide, 1},
    {"winphone_tile_front_image", F_TileFrontImage, 1},
    {"winphone_tile_front_image_small", F_TileFrontImageSmall, 1},
    {"winphone_tile_front_image_wide", F_TileFrontImageWide, 1},
    {"winphone_tile_back_image", F_TileBackImage, 1},
    {"winphone_tile_back_image_wide", F_TileBackImageWide, 1},
    {"winphone_tile_background_color", F_TileBackgroundColor, 1},
    {"winphone_tile_icon_image", F_TileIconImage, 1},
    {"winphone_tile_small_icon_image", F_TileSmallIconImage, 1},
    {"winphone_tile_wide_content", F_TileWideContent, 2},
    {"winphone_tile_cycle_images", F_TileCycleImages, -1},
    {"winphone_tile_small_background_image", F_TileSmallBackgroundImage, 1},
    {"immersion_play_effect", F_ImmersionPlayEffect, 1},
    {"immersion_stop", F_ServiceDefault, 0},
};
// Stops the build when a row is added or lost by accident; a wanted change has to alter this
// number and the 178 in the header along with the table.
static_assert(sizeof kRows / sizeof kRows[0] == 178);

// ---------------------------------------------------------------- OS variables

bool RealOut(Value* out, double x) {
    SetReal(out, x);
    return true;
}
// The getters ignore the instance and the index, as these values belong to the whole program. The
// 0 has to equal os_windows in kConstants, or a script that compares os_type with it would take
// the wrong branch.
bool GV_OSType(Instance*, int32_t, Value* out) { return RealOut(out, 0); }
bool GV_OSDevice(Instance*, int32_t, Value* out) { return RealOut(out, -1); }
bool GV_OSVersion(Instance*, int32_t, Value* out) { return RealOut(out, Platform_GetOSVersion()); }
bool GV_OSBrowser(Instance*, int32_t, Value* out) { return RealOut(out, -1); }
// Asked of the platform at each read, so a script sees the new size after the render area changes.
bool GV_BrowserWidth(Instance*, int32_t, Value* out) { return RealOut(out, Platform_GetRenderWidth()); }
bool GV_BrowserHeight(Instance*, int32_t, Value* out) { return RealOut(out, Platform_GetRenderHeight()); }

struct Constant {
    const char* name;
    double value;
};

// Some numbers appear under two names: os_win32 and os_windows are both 0, device_ios_ipad and
// device_tablet both 2, so a script cannot tell such a pair apart. Each os_llvm_ number is 65536
// plus that of the plain name: os_llvm_android is 65536 + 4 = 65540.
const Constant kConstants[] = {
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2}, {"os_ios", 3},
    {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7}, {"os_tizen", 8},
    {"os_win8native", 9},
    {"os_llvm_win32", 65536}, {"os_llvm_macosx", 65537}, {"os_llvm_psp", 65538}, {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540}, {"os_llvm_symbian", 65541}, {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1},
    {"device_ios_ipad", 2}, {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4}, {"device_emulator", 256},
    {"device_tablet", 2},
    {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
    {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
    {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9},
    {"browser_ie_mobile", 10},
    {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2},
    {"leaderboard_type_number", 0}, {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011},
    {"achievement_filter_all_players", 0}, {"achievement_filter_friends_only", 1},
    {"achievement_type_achievement_challenge", 0}, {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1}, {"asset_sound", 2}, {"asset_room", 3},
    {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6}, {"asset_font", 7}, {"asset_timeline", 8},
    {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3}, {"ds_type_queue", 4},
};

} // namespace

// A second registration needs a Zuba_Reset in between: s_cacheRead would otherwise still be set,
// and the list emptied here would not be filled from the file again.
void InitZubaFunctions() {
    // Empties the list and clears the availability flag, so it has to run before
    // Platform_InitAchievements: an availability set there would be lost by a later reset.
    AchievementCache_Reset();
    // ReadCacheOnce does nothing while this is false, so it is set first. The read may still come
    // to nothing for lack of a save directory; Zuba_Tick then tries again.
    s_registered = true;
    ReadCacheOnce();
    Platform_InitAchievements();
    Code_Function_AddRows(kRows);
}

void InitZubaConstants() {
    for (const Constant& c : kConstants) Code_Constant_AddReal(c.name, c.value);
}

void InitOSVariables() {
    Variable_AddBuiltIn("os_type", GV_OSType, nullptr, false);
    Variable_AddBuiltIn("os_device", GV_OSDevice, nullptr, false);
    Variable_AddBuiltIn("os_version", GV_OSVersion, nullptr, false);
    Variable_AddBuiltIn("os_browser", GV_OSBrowser, nullptr, false);
    Variable_AddBuiltIn("browser_width", GV_BrowserWidth, nullptr, false);
    Variable_AddBuiltIn("browser_height", GV_BrowserHeight, nullptr, false);
}

void Zuba_Tick() {
    // Comes before the step, so that entries saved by an earlier run are in the list when the step
    // looks for something to post. Once the file has been read, this costs two flag tests.
    ReadCacheOnce();
    AchievementCache_Step();
    Zuba_PauseEventStep();
}

namespace {
// The oldest value of the queue, copied out: a run may grow the queue.
bool TakeQueued(CDS_Queue* queue, Value* out) {
    // A null from Dequeue means the queue is empty. *out is then left as it was, and the drain
    // counts on that: it sets the count and the arguments to real 0 beforehand, so a missing one
    // reads as 0.
    const Value* v = queue->Dequeue();
    if (v == nullptr) return false;
    Value_Copy(out, v);
    return true;
}
} // namespace

// The queue is a flat run of values: script number, argument count, then that many arguments. The
// values 12, 2, 5, 7 run script 12 with 5 and 7. The loop goes on until the queue is empty, so
// calls that a script adds while it runs are made in the same drain.
void Zuba_RunQueuedScriptCalls() {
    std::lock_guard<std::mutex> hold(s_callbacksLock);
    CDS_Queue* queue = g_ScriptCallbackQueue >= 0 ? DS_Queues.Get(g_ScriptCallbackQueue) : nullptr;
    if (queue == nullptr) return;
    Value first{VALUE_REAL, nullptr, 0};
    while (TakeQueued(queue, &first)) {
        // A text or a negative number cannot name a script: it is passed over.
        if (first.kind != VALUE_REAL || first.real < 0) {
            // Just this one value is dropped, so the value behind it is read next as a script
            // number.
            Value_Free(&first);
            continue;
        }
        auto script = static_cast<int32_t>(first.real);
        Value count{VALUE_REAL, nullptr, 0};
        TakeQueued(queue, &count);
        // A text, zero or negative count means no arguments, which also keeps the size of the
        // vector below from going negative.
        int32_t n = count.kind == VALUE_REAL && count.real > 0 ? static_cast<int32_t>(count.real) : 0;
        Value_Free(&count);
        // Each argument starts as real 0, so a short queue still gives the script its full number:
        // 12, 3, 5 calls script 12 with 5, 0, 0.
        std::vector<Value> args(static_cast<size_t>(n), Value{VALUE_REAL, nullptr, 0});
        for (Value& a : args)
            if (!TakeQueued(queue, &a)) break;
        Value result{VALUE_REAL, nullptr, 0};
        // Errors the script raises are reported as they happen; the drain goes on.
        Script_Execute(script, nullptr, nullptr, n, &result, args.data());
        // The result is not wanted, but it may hold a text, so it is released like the argument
        // copies, which belong to this function and not to the queue.
        Value_Free(&result);
        for (Value& a : args) Value_Free(&a);
    }
}

void Zuba_Shutdown() {
    // Covers a program that ends before its first tick: a file not read so far is read now, so
    // that the save writes its entries back and not an empty list.
    ReadCacheOnce();
    // Still false when the group was not registered or no save directory is known; the file is
    // then left untouched. The save comes before Zuba_Reset, which empties the list.
    if (s_cacheRead) AchievementCache_Save();
    Zuba_Reset();
}

void Zuba_Reset() {
    AchievementCache_Reset();
    s_registered = false;
    s_cacheRead = false;
    Zuba_ResetEncodingState();
    g_ScriptCallbackQueue = -1;
}
