// The platform-services group: its registration, constants and OS
// variables, encodings and digests, the pause event, virtual keys and the
// URL opener.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "files/FilesTestSupport.h"
#include "function/Function_Zuba.h"
#include "function/Function_Zuba_Platform.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "platform/shell32/Shell32_Open.h"
#include "platform/win32/Win32Types.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

// Expected registrations in table order: the name and the argument count each one is registered
// with. A count of -1 marks the two rows that take a variable number of arguments,
// analytics_event_ext and winphone_tile_cycle_images. Order is part of the contract, because the
// first test compares by index, so a row put in the middle here must go into the same place in the
// registration.
const std::vector<std::pair<std::string, int32_t>> kExpectedRows = {
    {"Zuba_AddVirtualKey", 5}, {"Zuba_DeleteVirtualKey", 1}, {"Zuba_ShowVirtualKey", 1},
    {"Zuba_HideVirtualKey", 1}, {"virtual_key_add", 5}, {"virtual_key_delete", 1}, {"virtual_key_show", 1},
    {"virtual_key_hide", 1}, {"Zuba_LoginAchievements", 0}, {"Zuba_LogoutAchievements", 0},
    {"Zuba_PostAchievement", 2}, {"Zuba_PostScore", 2}, {"Zuba_AchievementsAvailable", 0},
    {"achievement_available", 0}, {"achievement_post_score", 2}, {"achievement_post", 2},
    {"achievement_increment", 2}, {"achievement_event", 1}, {"achievement_login", 0}, {"achievement_logout", 0},
    {"achievement_reset", 0}, {"achievement_show_achievements", 0}, {"achievement_show", 2},
    {"achievement_show_leaderboards", 0}, {"achievement_load_friends", 0}, {"achievement_load_leaderboard", 4},
    {"achievement_get_pic", 1}, {"achievement_get_info", 1}, {"achievement_load_progress", 0},
    {"achievement_send_challenge", 5}, {"achievement_get_challenges", 0},
    {"achievement_show_challenge_notifications", 3}, {"cloud_file_save", 2}, {"cloud_string_save", 2},
    {"cloud_synchronise", 0}, {"Zuba_OpenURL", 1}, {"Zuba_OpenURL_ext", 2}, {"Zuba_OpenURL_full", 3},
    {"url_open", 1}, {"url_open_ext", 2}, {"url_open_full", 3}, {"url_get_domain", 1}, {"Zuba_EnableAds", 5},
    {"Zuba_DisableAds", 1}, {"Zuba_LeaveRating", 4}, {"ads_enable", 3}, {"ads_disable", 1}, {"ads_event", 1},
    {"ads_event_preload", 1}, {"ads_get_display_width", 1}, {"ads_get_display_height", 1}, {"ads_move", 3},
    {"ads_interstitial_available", 0}, {"ads_interstitial_display", 0}, {"ads_engagement_available", 1},
    {"ads_engagement_launch", 1}, {"ads_engagement_active", 1}, {"ads_setup", 2},
    {"ads_set_reward_callback", 1}, {"playhaven_add_notification_badge", 5},
    {"playhaven_hide_notification_badge", 0}, {"playhaven_update_notification_badge", 0},
    {"playhaven_position_notification_badge", 4}, {"pocketchange_display_reward", 0},
    {"pocketchange_display_shop", 0}, {"clickable_add", 6}, {"clickable_add_ext", 8}, {"clickable_change", 4},
    {"clickable_change_ext", 5}, {"clickable_delete", 1}, {"clickable_exists", 1}, {"shop_leave_rating", 4},
    {"Zuba_GetTimer", 0}, {"Zuba_GetPlatform", 0}, {"Zuba_GetDevice", 0}, {"Zuba_GetCPUDetails", 0},
    {"Zuba_GetConfig", 0}, {"get_timer", 0}, {"os_get_config", 0}, {"os_get_info", 0}, {"os_get_language", 0},
    {"display_get_dpi_x", 0}, {"display_get_dpi_y", 0}, {"display_set_gui_size", 2},
    {"display_get_gui_width", 0}, {"display_get_gui_height", 0}, {"code_is_compiled", 0},
    {"Zuba_SelectPicture", 0}, {"Zuba_GetPictureSprite", 0}, {"device_ios_get_imagename", 0},
    {"device_ios_get_image", 0}, {"Zuba_OF_StartDashboard", 0}, {"Zuba_OF_AddAchievement", 2},
    {"Zuba_OF_AddLeaderboard", 3}, {"Zuba_OF_SendChallenge", 3}, {"Zuba_OF_SendInvite", 1},
    {"Zuba_OF_SendSocial", 3}, {"Zuba_OF_SetURL", 1}, {"Zuba_OF_AcceptChallenge", 0}, {"Zuba_OF_IsOnline", 0},
    {"Zuba_OF_SendChallengeResult", 2}, {"openfeint_start", 0}, {"achievement_map_achievement", 2},
    {"achievement_map_leaderboard", 3}, {"openfeint_send_challenge", 3}, {"openfeint_send_invite", 1},
    {"openfeint_send_social", 3}, {"openfeint_set_url", 1}, {"openfeint_accept_challenge", 0},
    {"achievement_login_status", 0}, {"openfeint_send_result", 2}, {"Zuba_MouseCheckButton", 2},
    {"Zuba_MouseCheckButtonPressed", 2}, {"Zuba_MouseCheckButtonReleased", 2}, {"Zuba_MouseX", 1},
    {"Zuba_MouseY", 1}, {"Zuba_MouseXRaw", 1}, {"Zuba_MouseYRaw", 1}, {"Zuba_GetTiltX", 0},
    {"Zuba_GetTiltY", 0}, {"Zuba_GetTiltZ", 0}, {"Zuba_IsKeypadOpen", 0}, {"device_mouse_check_button", 2},
    {"device_mouse_check_button_pressed", 2}, {"device_mouse_check_button_released", 2}, {"device_mouse_x", 1},
    {"device_mouse_y", 1}, {"device_mouse_raw_x", 1}, {"device_mouse_raw_y", 1}, {"device_get_tilt_x", 0},
    {"device_get_tilt_y", 0}, {"device_get_tilt_z", 0}, {"device_is_keypad_open", 0}, {"facebook_init", 0},
    {"facebook_login", 1}, {"facebook_status", 0}, {"facebook_graph_request", 4}, {"facebook_dialog", 3},
    {"facebook_logout", 0}, {"facebook_user_id", 0}, {"facebook_accesstoken", 0},
    {"facebook_launch_offerwall", 1}, {"facebook_post_message", 7}, {"facebook_send_invite", 5},
    {"Zuba_OSPauseEvent", 0}, {"os_is_paused", 0}, {"window_has_focus", 0}, {"base64_encode", 1},
    {"base64_decode", 1}, {"md5_string_unicode", 1}, {"md5_string_utf8", 1}, {"md5_file", 1},
    {"sha1_string_unicode", 1}, {"sha1_string_utf8", 1}, {"sha1_file", 1}, {"os_is_network_connected", 0},
    {"os_powersave_enable", 1}, {"os_lock_orientation", 1}, {"analytics_event", 1}, {"analytics_event_ext", -1},
    {"winphone_tile_title", 1}, {"winphone_tile_count", 1}, {"winphone_tile_back_title", 1},
    {"winphone_tile_back_content", 1}, {"winphone_tile_back_content_wide", 1}, {"winphone_tile_front_image", 1},
    {"winphone_tile_front_image_small", 1}, {"winphone_tile_front_image_wide", 1},
    {"winphone_tile_back_image", 1}, {"winphone_tile_back_image_wide", 1},
    {"winphone_tile_background_color", 1}, {"winphone_tile_icon_image", 1},
    {"winphone_tile_small_icon_image", 1}, {"winphone_tile_wide_content", 2},
    {"winphone_tile_cycle_images", -1}, {"winphone_tile_small_background_image", 1},
    {"immersion_play_effect", 1}, {"immersion_stop", 0},
};

// The spawner is a plain function pointer and can't capture the fixture, so its record lives at
// namespace scope. SetUp empties it, which keeps one test's calls out of the next.
std::vector<std::vector<std::string>> g_spawned;
// Stands in for the real process launcher: it copies the argument vector up to its null terminator
// and reports success, so no program starts. The copy into std::string lets a test compare the
// arguments after the caller's array has gone.
bool RecordSpawn(const char* const* argv) {
    std::vector<std::string> call;
    for (const char* const* a = argv; *a != nullptr; ++a) call.push_back(*a);
    g_spawned.push_back(call);
    return true;
}

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The text is a fresh copy made by Code_CopyText. Tests can pass it as a temporary because Call
// frees the arguments once the handler has returned.
Value Text(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

class ZubaTest : public filestest::FilesFixture {
protected:
    // The function table is emptied before registration so that the group's rows start at index 0,
    // which the row-by-row comparison relies on. The back buffer gets a fixed 800 by 450 because
    // browser_width, browser_height and the default GUI size are expected to read those numbers.
    void SetUp() override {
        FilesFixture::SetUp();
        g_ShowErrors = 0;
        Code_Function_Free();
        InitZubaFunctions();
        Zuba_Reset();
        g_spawned.clear();
        savedSpawner = Shell32_SetSpawner(RecordSpawn);
        savedBackBuffer = g_Graphics.backBuffer;
        g_Graphics.backBuffer = GraphicsSize{800, 450};
    }
    // The globals that SetUp replaced go back first. Zuba_Shutdown writes the achievement cache
    // into the save area, so it has to come before the base fixture's own TearDown.
    void TearDown() override {
        g_Graphics.backBuffer = savedBackBuffer;
        Shell32_SetSpawner(savedSpawner);
        Value_Free(&result);
        Zuba_Shutdown();
        Code_Function_Free();
        FilesFixture::TearDown();
    }
    // Runs the handler straight from its table row with whatever arguments are given. The
    // registered count isn't compared on this path, so a test can pass too many or too few and see
    // how the handler itself reacts. The returned reference is to the shared result, which the
    // next call overwrites.
    const Value& Call(const char* name, std::initializer_list<Value> arguments) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<Value> args(arguments);
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    double R(const char* name, std::initializer_list<Value> args) {
        Call(name, args);
        EXPECT_TRUE(result.IsReal()) << name;
        return result.real;
    }
    // Returns a copy, so it survives the next Call. A string value with a null pointer reads as
    // "", so a test expecting the empty text accepts either form.
    std::string S(const char* name, std::initializer_list<Value> args) {
        Call(name, args);
        EXPECT_TRUE(result.IsString()) << name;
        return result.IsString() && result.Str() != nullptr ? result.Str() : "";
    }
    // Whether the error console took that report since the last look.
    bool Reported(const std::string& message) {
        // The text is cleared whether or not the message was found. A later errors.text.empty()
        // therefore speaks for the calls made after the last Reported, not for the whole test.
        bool found = errors.Has(message);
        errors.text.clear();
        return found;
    }

    // Starts as a real with no text, so TearDown can free it even when a test made no call.
    Value result{VALUE_REAL, nullptr, 0};
    Shell32_Spawner savedSpawner = nullptr;
    GraphicsSize savedBackBuffer{};
};

TEST_F(ZubaTest, RegistersTheRowsInOrderWithAliasesSharingHandlers) {
    // Both sizes are asserted before the loop because it indexes kExpectedRows by the table's own
    // count, and a longer table would read past the end of the vector.
    ASSERT_EQ(kExpectedRows.size(), 178u);
    ASSERT_EQ(Code_Function_Count, 178);
    for (int32_t i = 0; i < Code_Function_Count; ++i) {
        EXPECT_EQ(Code_Function_Rows[i].name, kExpectedRows[i].first) << "row " << i;
        EXPECT_EQ(Code_Function_Rows[i].argCount, kExpectedRows[i].second) << Code_Function_Rows[i].name;
    }
    auto handler = [](const char* name) {
        int32_t id = -1;
        Code_Function_Find(name, &id);
        return Code_Function_Get(id)->handler;
    };
    // Comparing handler pointers proves that two names run the same code. url_open, url_open_ext
    // and url_open_full share one handler although they are registered with 1, 2 and 3 arguments,
    // so that handler has to accept all three counts.
    const std::pair<const char*, const char*> kAliases[] = {
        {"Zuba_AddVirtualKey", "virtual_key_add"}, {"Zuba_OpenURL", "url_open"},
        {"url_open_ext", "url_open"},             {"url_open_full", "url_open"},
        {"Zuba_GetTimer", "get_timer"},           {"Zuba_GetConfig", "os_get_config"},
        {"Zuba_MouseXRaw", "device_mouse_raw_x"}, {"Zuba_OSPauseEvent", "os_is_paused"},
        {"Zuba_MouseCheckButtonReleased", "device_mouse_check_button_released"},
    };
    for (const auto& [alias, plain] : kAliases) EXPECT_EQ(handler(alias), handler(plain)) << alias;
}

TEST_F(ZubaTest, ConstantsAndReadOnlyOSVariables) {
    // Emptying the table first means that a name found below was put there by InitZubaConstants
    // and not left over from other code.
    Code_Constant_Free();
    InitZubaConstants();
    const std::pair<const char*, double> kConstants[] = {
        {"os_unknown", -1},          {"os_windows", 0},       {"os_win32", 0},
        {"os_linux", 6},             {"os_win8native", 9},    {"os_llvm_winphone", 65543},
        {"device_emulator", 256},    {"device_tablet", 2},    {"browser_ie_mobile", 10},
        {"achievement_challenge_launched", 1011},             {"asset_timeline", 8},
        {"ds_type_queue", 4},        {"leaderboard_type_time_mins_secs", 1},
    };
    for (const auto& [name, value] : kConstants) {
        Value v{};
        ASSERT_TRUE(Code_Constant_Find(name, &v)) << name;
        EXPECT_EQ(v.real, value) << name;
        Value_Free(&v);
    }
    Code_Constant_Free();

    int32_t before = Variable_BuiltInCount;
    InitOSVariables();
    // The table may already hold other built-ins, so the growth is checked and not the total. Six
    // variables are added; the list below covers five of them.
    ASSERT_EQ(Variable_BuiltInCount, before + 6);
    const std::pair<const char*, double> kVariables[] = {
        {"os_type", 0}, {"os_device", -1}, {"os_browser", -1}, {"browser_width", 800}, {"browser_height", 450}};
    for (const auto& [name, value] : kVariables) {
        int32_t id = Variable_FindBuiltIn(name);
        ASSERT_GE(id, 0) << name;
        // Read-only shows in two places, a null setter and a canSet of 0, and both have to hold.
        EXPECT_EQ(Variable_BuiltIns[id].setter, nullptr) << name;
        EXPECT_EQ(Variable_BuiltIns[id].canSet, 0) << name;
        Value v{};
        EXPECT_TRUE(Variable_BuiltIns[id].getter(nullptr, 0, &v));
        EXPECT_EQ(v.real, value) << name;
    }
    InitBuiltInVariables();
}

// Three input bytes become four characters, and a shorter last group is padded with '='. "a" is
// 01100001, which splits into 011000 (24, 'Y') and 01 filled up to 010000 (16, 'Q'), giving
// "YQ==". "abc" fills its group and needs no padding.
TEST_F(ZubaTest, Base64) {
    EXPECT_EQ(S("base64_encode", {Text("abc")}), "YWJj");
    EXPECT_EQ(S("base64_encode", {Text("a")}), "YQ==");
    EXPECT_EQ(S("base64_encode", {Text("Hello, World!")}), "SGVsbG8sIFdvcmxkIQ==");
    EXPECT_EQ(S("base64_decode", {Text("SGVsbG8sIFdvcmxkIQ==")}), "Hello, World!");
    EXPECT_EQ(S("base64_decode", {Text("YWJj*ZGVm")}), "abc");   // stops outside the alphabet
    // The characters stand for 24, 16, 1 and 34, whose 24 bits regroup into the bytes 0x61, 0x00
    // and 0x62. The result is a zero-terminated text, so what follows the zero byte isn't visible
    // to the script.
    EXPECT_EQ(S("base64_decode", {Text("YQBi")}), "a");          // 'a', 0, 'b': the text ends at the zero
    // Padding is optional when decoding: two characters carry 12 bits, enough for one whole byte,
    // and the remaining four bits are dropped.
    EXPECT_EQ(S("base64_decode", {Text("YQ")}), "a");
    // Wrong kinds and counts are not reported: the empty text.
    EXPECT_EQ(S("base64_encode", {Real(5)}), "");
    EXPECT_EQ(S("base64_decode", {Text("YQ=="), Text("YQ==")}), "");
    EXPECT_TRUE(errors.text.empty());
}

// The unicode and utf8 variants hash different bytes for the same text. "abc" is three bytes in
// UTF-8 but six in UTF-16. For the last two cases E2 82 AC is U+20AC, so the unicode digest covers
// 61 00 AC 20 and the utf8 digest covers 61 E2 82 AC. Expected values are lower-case hex.
TEST_F(ZubaTest, DigestsOfTexts) {
    const struct {
        const char* name;
        const char* text;
        const char* digest;
    } kCases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // UTF-16, low byte first: "a\0b\0c\0".
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
        // A three-byte character is one unit.
        {"md5_string_unicode", "a\xE2\x82\xAC", "370d985b77f61dd67443544d3ca2cde3"},
        {"md5_string_utf8", "a\xE2\x82\xAC", "f0e8780693fcf29be0fb51abe69bf885"},
    };
    for (const auto& c : kCases) EXPECT_EQ(S(c.name, {Text(c.text)}), c.digest) << c.name << " " << c.text;
    EXPECT_EQ(S("md5_string_utf8", {Real(1)}), "");
    EXPECT_EQ(S("sha1_string_unicode", {}), "");
    EXPECT_TRUE(errors.text.empty());
}

TEST_F(ZubaTest, DigestsOfFilesPreferTheSaveArea) {
    filestest::WriteFile(game + "/both.txt", "program copy");
    filestest::WriteFile(save + "/both.txt", "saved copy");
    filestest::WriteFile(game + "/only.txt", "program copy");
    filestest::WriteFile(save + "/big.bin", std::string(5000, 'x') + "abc");
    // The program's both.txt has the same contents as only.txt, so if it had been picked this
    // digest would equal the one on the next line. The different value shows that the copy in the
    // save area won.
    EXPECT_EQ(S("md5_file", {Text("both.txt")}), "2c3fea8831785485c4df035873f8a0a1");
    EXPECT_EQ(S("md5_file", {Text("only.txt")}), "406512c56c5ca7f32577d1d9a438b288");
    EXPECT_EQ(S("sha1_file", {Text("only.txt")}), "65a7db1f103f25f0baf6f7634c6d3ad14632a67f");
    // The file is 5003 bytes long. Only the length of the digest is checked: 16 bytes written as
    // 32 hex characters.
    EXPECT_EQ(S("md5_file", {Text("big.bin")}).size(), 32u);
    EXPECT_EQ(S("md5_file", {Text("nowhere.txt")}), "");
    // A path that climbs out of the folders gives the same empty text as a file that doesn't
    // exist.
    EXPECT_EQ(S("sha1_file", {Text("../../etc/passwd")}), "");
}

// Raising the event only marks it as pending. The next Zuba_Tick makes it visible to scripts and
// the tick after that takes it away, so a script sees it for a whole frame no matter when in the
// previous frame the window message arrived.
TEST_F(ZubaTest, APauseEventReadsForExactlyOneFrame) {
    // The window procedure raises it when another program takes activation.
    WindowHooks saved = g_WindowHooks;
    // The hook table is global, so it is put back right after the single message that needs it.
    g_WindowHooks.raisePauseEvent = Zuba_RaisePauseEvent;
    Window_Proc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    g_WindowHooks = saved;
    EXPECT_TRUE(general.Has("OS has raised a pause event\n"));
    // Still 0 here, because no tick has run since the event was raised.
    EXPECT_EQ(R("os_is_paused", {}), 0);
    Zuba_Tick();
    EXPECT_TRUE(general.Has("Pause event has been registered for this frame\n"));
    EXPECT_EQ(R("os_is_paused", {}), 1);
    // Reading doesn't use the event up: the second query in the same frame, through the other
    // name, answers 1 as well.
    EXPECT_EQ(R("Zuba_OSPauseEvent", {}), 1);
    Zuba_Tick();
    EXPECT_TRUE(general.Has("Pause event has been unregistered\n"));
    EXPECT_EQ(R("os_is_paused", {}), 0);
    Zuba_Tick();
    EXPECT_EQ(R("os_is_paused", {}), 0);
    EXPECT_EQ(R("os_is_paused", {Real(1)}), 0);
    EXPECT_TRUE(Reported("Illegal argument count"));
}

// The call answers 0 whether the address was opened or refused, so the recorded spawns are what
// tells the two cases apart.
TEST_F(ZubaTest, UrlOpenHandsOnlyWebAndMailAddressesToTheOpener) {
    // The address reaches the opener as one argument, space included. It goes through an argument
    // vector and not a command line, so nothing splits it at the blank.
    EXPECT_EQ(R("url_open", {Text("https://example.com/a?b=c d")}), 0);
    // The scheme is matched without regard to case, but the address is passed on as written. The
    // two extra arguments of the full form don't reach the opener.
    EXPECT_EQ(R("url_open_full", {Text("HTTP://example.com"), Text("_blank"), Text("")}), 0);
    EXPECT_EQ(R("Zuba_OpenURL", {Text("mailto:someone@example.com")}), 0);
    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://example.com/a?b=c d"},
        {"xdg-open", "HTTP://example.com"},
        {"xdg-open", "mailto:someone@example.com"},
    };
    EXPECT_EQ(g_spawned, expected);
    g_spawned.clear();
    for (const char* refused : {"FILE:///c:/x.txt", "file:/etc/passwd", "/usr/bin/xterm", "-e sh", "ftp://x",
                                "javascript:alert(1)", "http", "httpx://x", "smb://host/share", ""}) {
        EXPECT_EQ(R("url_open", {Text(refused)}), 0) << refused;
    }
    EXPECT_TRUE(g_spawned.empty());
    EXPECT_TRUE(errors.text.empty());
    R("url_open", {Real(3)});
    EXPECT_TRUE(Reported("Illegal argument type"));
    R("url_open", {});
    EXPECT_TRUE(Reported("Illegal argument count"));
    EXPECT_TRUE(g_spawned.empty());
}

// Handles given to scripts are the slot index plus one, so the first key is handle 1 and lives in
// slot 0. That leaves 0 free to be an invalid handle. The pointer taken from slot 0 is used
// throughout, since show, hide and delete change the flags in place.
TEST_F(ZubaTest, VirtualKeys) {
    IO_InitVirtualButtons();
    EXPECT_EQ(R("virtual_key_add", {Real(10), Real(20), Real(30), Real(40), Real(65)}), 1);
    IOVirtualButton* key = IO_GetVirtualButton(0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->flags, IO_VB_ACTIVE);
    // Scripts give position and size, but the button stores edges: right is 10 + 30 = 40 and
    // bottom is 20 + 40 = 60.
    EXPECT_EQ(key->right, 40);
    EXPECT_EQ(key->bottom, 60);
    EXPECT_EQ(key->key, 65);
    R("virtual_key_show", {Real(1)});
    EXPECT_EQ(key->flags, IO_VB_ACTIVE | IO_VB_SHOWN);
    R("virtual_key_hide", {Real(1)});
    EXPECT_EQ(key->flags, IO_VB_ACTIVE);
    R("virtual_key_show", {Real(0)});
    EXPECT_TRUE(Reported("Illegal virtual key handle"));
    R("virtual_key_show", {Real(129)});
    EXPECT_TRUE(Reported("Illegal virtual key handle"));
    // A numeric text isn't converted to a handle. The key must survive this call, since the next
    // one deletes it by its real handle.
    R("virtual_key_delete", {Text("1")});
    EXPECT_TRUE(Reported("Illegal argument"));
    R("virtual_key_delete", {Real(1)});
    EXPECT_EQ(key->flags, 0);
    IO_FreeVirtualButtons();
}

TEST_F(ZubaTest, QueriesAndSwitches) {
    EXPECT_EQ(R("display_get_gui_width", {}), 800);
    // Fractions are cut off, not rounded, so 640.9 is stored as 640. Until a size is set, the GUI
    // queries answer with the back buffer's 800 by 450.
    EXPECT_EQ(R("display_set_gui_size", {Real(640.9), Real(480)}), 0);
    EXPECT_EQ(R("display_get_gui_width", {}), 640);
    EXPECT_EQ(R("display_get_gui_height", {}), 480);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(Zuba_GuiSize(&w, &h));
    // Setting -1 by -1 withdraws the custom size. The height falls back to the back buffer's 450,
    // and Zuba_GuiSize answers false to say that no size is set.
    R("display_set_gui_size", {Real(-1), Real(-1)});
    EXPECT_EQ(R("display_get_gui_height", {}), 450);
    EXPECT_FALSE(Zuba_GuiSize(&w, &h));
    EXPECT_EQ(R("device_mouse_raw_x", {Real(5)}), 0);
    EXPECT_EQ(R("device_mouse_raw_y", {Real(-1)}), 0);
    // Mouse devices 1 to 4 rest at the client origin, mapped through the views like device 0.
    const GraphicsSize client = g_Graphics.windowClient, screen = g_Graphics.screenTextureSize;
    g_Graphics.windowClient = g_Graphics.screenTextureSize = GraphicsSize{800, 450};
    // The region maps the 800 by 450 client area onto a view of equal size whose corner is at
    // (100, 200), so mapping just adds the corner: 30 becomes 130 and 40 becomes 240. Devices at
    // the origin land on the corner itself.
    Window_SetViewMouseRegion(0, 0, 0, 800, 450, 100, 200, 800, 450, 0, -1);
    g_InputState.mouseX = 30;
    g_InputState.mouseY = 40;
    EXPECT_EQ(R("device_mouse_x", {Real(0)}), 130);
    EXPECT_EQ(R("device_mouse_y", {Real(0)}), 240);
    EXPECT_EQ(R("device_mouse_x", {Real(2)}), 100);
    EXPECT_EQ(R("device_mouse_y", {Real(3.6)}), 200);
    // Device 5 is outside the range 0 to 4 and gives a plain 0. Had it been mapped like a resting
    // device, the answer would be 100.
    EXPECT_EQ(R("device_mouse_x", {Real(5)}), 0);
    EXPECT_EQ(R("device_mouse_raw_x", {Real(0)}), 30);
    // The view regions, mouse position and client sizes are globals that TearDown doesn't touch,
    // so they have to be put back here or later tests would see them.
    Window_ClearViewMouseRegions();
    g_InputState.mouseX = g_InputState.mouseY = 0;
    g_Graphics.windowClient = client;
    g_Graphics.screenTextureSize = screen;
    EXPECT_EQ(R("display_get_dpi_x", {}), 96);
    // An argument too many doesn't stop this query from answering, whereas os_is_paused and
    // facebook_post_message check their count.
    EXPECT_EQ(R("window_has_focus", {Real(1)}), 1);
    EXPECT_EQ(R("code_is_compiled", {}), 1);
    EXPECT_EQ(S("facebook_status", {}), "IDLE");
    EXPECT_EQ(S("facebook_user_id", {}), "");
    EXPECT_EQ(R("facebook_post_message", {Real(1)}), 0);
    EXPECT_TRUE(Reported("Illegal argument count"));
    EXPECT_EQ(S("url_get_domain", {}), "localhost");
    EXPECT_EQ(R("os_get_info", {}), -1);
    EXPECT_EQ(R("Zuba_GetDevice", {}), -1);
    EXPECT_EQ(R("device_ios_get_image", {}), -1);
    EXPECT_EQ(R("achievement_post", {Text("a"), Real(1)}), 0);
    EXPECT_EQ(R("os_powersave_enable", {Real(1)}), 0);
    // Reported cleared the text after facebook_post_message, so this covers the calls from
    // url_get_domain onwards. They give their fixed answers without a report.
    EXPECT_TRUE(errors.text.empty());
}

// After the event name the arguments are read two at a time, a string key followed by a number.
// "start", "level", 3 is one good pair; "start", 3, "level" has the two swapped and is reported.
// Even then the result is a string.
TEST_F(ZubaTest, AnalyticsPairsAreChecked) {
    EXPECT_EQ(S("analytics_event", {Text("start")}), "");
    EXPECT_EQ(S("analytics_event_ext", {Text("start"), Text("level")}), ""); // an odd last key is ignored
    EXPECT_EQ(S("analytics_event_ext", {Text("start"), Text("level"), Real(3)}), "");
    EXPECT_TRUE(errors.text.empty());
    S("analytics_event_ext", {Text("start"), Real(3), Text("level")});
    EXPECT_TRUE(Reported("malformed analytics parameter must be string, number pair"));
}

// A Windows language id holds the primary language in its low ten bits and the sublanguage above
// them. 0x042E and 0x082E share 0x02E and so must give the same code, while 0x0003 has no
// sublanguage at all. An id without a known language gives "--", not a null pointer.
TEST(ZubaPlatform, LanguageCodes) {
    const std::pair<uint32_t, const char*> kIds[] = {
        {0x0406, "da"}, {0x0405, "cs"}, {0x0453, "kh"}, {0x042E, "dsb"}, {0x082E, "dsb"},
        {0x0409, "en"}, {0x0C0A, "es"}, {0x0003, "ca"}, {0x03FF, "--"},  {0x0000, "--"},
    };
    for (const auto& [id, code] : kIds) EXPECT_STREQ(Platform_LanguageCodeOf(id), code) << std::hex << id;
    // The code comes from the part before the territory or encoding, so "da_DK.UTF-8" gives "da".
    // The "C" and "POSIX" locales name no language and count as English; an empty or unknown
    // locale gives "--".
    const std::pair<const char*, const char*> kLocales[] = {
        {"da_DK.UTF-8", "da"}, {"cs_CZ", "cs"}, {"C", "en"}, {"POSIX", "en"}, {"C.UTF-8", "en"},
        {"de", "de"}, {"xx_YY", "--"}, {"", "--"}, {"sr@latin", "--"},
    };
    for (const auto& [locale, code] : kLocales) EXPECT_STREQ(Platform_LanguageCodeOfLocale(locale), code) << locale;
}

TEST(ZubaPlatform, OSVersionIsMajorAndMinor) {
    double v = Platform_GetOSVersion();
    ASSERT_GT(v, 65536);
    // The trip through int64_t drops any fraction, so equality means the version is a whole
    // number. With the major number above sixteen bits of minor, version 6.1 would be 6 * 65536 +
    // 1 = 393217.
    EXPECT_EQ(v, static_cast<double>(static_cast<int64_t>(v)));
}

} // namespace
