// The maker-service stubs of the platform-services group and the Windows 8
// group: each answer, console line and reported error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "code/ErrorTestSupport.h"
#include "function/Function_Zuba.h"

namespace {

// The fields are filled in order: kind, string pointer, number. A real leaves the pointer null.
Value R(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The literal goes through Code_CopyText rather than straight into the Value, because the case
// loop later passes each argument to Value_Free.
Value S(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

class ServiceStubTest : public errtest::ErrorFixture {
protected:
    // The base fixture is set up first, then the function table is emptied before the two groups
    // register. The order of the two Init calls matters: the second test expects the Windows 8
    // rows to start right after the platform group's.
    void SetUp() override {
        ErrorFixture::SetUp();
        g_ShowErrors = 0;
        Code_Function_Free();
        InitZubaFunctions();
        InitWin8Functions();
    }
    // Undoes SetUp with the base fixture last: the services shut down, then the function table
    // goes, then the consoles' fixture.
    void TearDown() override {
        Zuba_Shutdown();
        Code_Function_Free();
        ErrorFixture::TearDown();
    }
};

const char kNoTiles[] = "Windows Phone functionality not supported on this platform\n";
const char kNoWin8[] = "Windows8 functionality not supported\n";
const char kCount[] = "Illegal argument count";
const char kType[] = "Illegal argument type";
const char kSlot[] = "Illegal advertising slot number";

// One call and all it should leave behind. The console text must match exactly, while the error
// need only occur somewhere in the error console.
struct Case {
    const char* name;
    std::vector<Value> args;
    const char* console; // the general console's whole text
    const char* error;   // part of the error console's text; "" for none
    const char* text;    // null: the result is real 0
};

TEST_F(ServiceStubTest, EveryStubAnswersWithItsLineAndError) {
    std::vector<Case> cases;
    cases.push_back({"ads_enable", {R(1), R(2), R(0)}, "", "", nullptr});
    cases.push_back({"ads_enable", {R(1), R(2)}, "", kCount, nullptr});
    cases.push_back({"ads_enable", {R(1), S("2"), R(0)}, "", kType, nullptr});
    cases.push_back({"Zuba_EnableAds", {R(1), R(2), R(3), R(4), R(5)}, "", "", nullptr});
    cases.push_back({"Zuba_EnableAds", {R(1), R(2), R(3)}, "", kCount, nullptr});
    // 4.9 is accepted while 5 is refused two rows down, so the fraction is dropped before the
    // range check and 4 is the highest slot that passes.
    cases.push_back({"ads_disable", {R(4.9)}, "", "", nullptr});
    cases.push_back({"ads_disable", {R(-1)}, "", kSlot, nullptr});
    cases.push_back({"Zuba_DisableAds", {R(5)}, "", kSlot, nullptr});
    // The slot is the third argument here, so the 5 is what gets refused, not the two zeros before
    // it.
    cases.push_back({"ads_move", {R(0), R(0), R(5)}, "", kSlot, nullptr});
    cases.push_back({"ads_move", {R(0), R(0), R(-0.5)}, "", "", nullptr}); // truncated to 0
    // A string is not converted: "0" would be a valid slot as a number but still gives the type
    // error.
    cases.push_back({"ads_get_display_width", {S("0")}, "", kType, nullptr});
    cases.push_back({"ads_get_display_height", {R(7)}, "", kSlot, nullptr});
    cases.push_back({"ads_event", {S("any kind")}, "", "", nullptr});
    cases.push_back({"ads_event_preload", {}, "", kCount, nullptr});
    cases.push_back({"ads_setup", {R(1), S("x"), R(3)}, "", "", nullptr});
    cases.push_back({"clickable_add", {}, "", "", nullptr});
    cases.push_back({"playhaven_add_notification_badge", {S("a")}, "", "", nullptr});
    cases.push_back({"shop_leave_rating", {S("a"), S("b"), S("c"), S("d")}, "", "", nullptr});
    cases.push_back({"Zuba_LeaveRating", {S("a"), S("b"), S("c"), R(1)}, "", kType, nullptr});
    cases.push_back({"openfeint_start", {R(1)}, "", kCount, nullptr});
    cases.push_back({"Zuba_OF_StartDashboard", {}, "", "", nullptr});
    cases.push_back({"achievement_map_achievement", {R(1), S("b")}, "", "", nullptr});
    // Two and three arguments are both accepted for this name, so the pair of rows pins both
    // counts.
    cases.push_back({"achievement_map_leaderboard", {R(1), R(2)}, "", "", nullptr});
    cases.push_back({"achievement_map_leaderboard", {R(1), R(2), R(3)}, "", "", nullptr});
    cases.push_back({"Zuba_OF_AddLeaderboard", {R(1)}, "", kCount, nullptr});
    cases.push_back({"openfeint_send_challenge", {R(1), R(2)}, "", kCount, nullptr});
    cases.push_back({"openfeint_send_invite", {S("hi")}, "", "", nullptr});
    cases.push_back({"openfeint_accept_challenge", {}, "", "", ""});
    // A refused call still answers with an empty string, not real 0, so the kind of the result
    // does not depend on the arguments being right.
    cases.push_back({"Zuba_OF_AcceptChallenge", {R(1)}, "", kCount, ""});
    cases.push_back({"achievement_login_status", {}, "", "", nullptr});
    cases.push_back({"openfeint_send_result", {R(2.5), S("x")}, "", "", nullptr});
    cases.push_back({"winphone_tile_title", {S("t")}, kNoTiles, "", nullptr});
    // A wrong argument here only writes the usage line to the general console; the error console
    // must stay empty.
    cases.push_back({"winphone_tile_title", {R(1)}, "incorrect arguments to winphone_tile_title( title )\n", "",
                     nullptr});
    cases.push_back({"winphone_tile_count", {R(3)}, kNoTiles, "", nullptr});
    cases.push_back({"winphone_tile_count", {S("3")}, "incorrect arguments to winphone_tile_count( count )\n", "",
                     nullptr});
    cases.push_back({"winphone_tile_background_color", {S("red")},
                     "incorrect arguments to winphone_tile_background_color( color )\n", "", nullptr});
    cases.push_back({"winphone_tile_small_background_image", {},
                     "incorrect arguments to winphone_tile_small_background_image( filename )\n", "", nullptr});
    cases.push_back({"winphone_tile_wide_content", {S("c"), R(1)}, kNoTiles, "", nullptr});
    // Unlike the single-argument tile calls, this one is expected to write its usage line and also
    // report an error, by type here and by count in the next case.
    cases.push_back({"winphone_tile_wide_content", {S("c"), S("1")},
                     "incorrect arguments to winphone_tile_wide_content( content, index )\n", kType, nullptr});
    cases.push_back({"winphone_tile_wide_content", {S("c")},
                     "incorrect arguments to winphone_tile_wide_content( content, index )\n", kCount, nullptr});
    cases.push_back({"winphone_tile_cycle_images", {S("a"), R(2)}, kNoTiles, "", nullptr});
    // Ten names are one more than the nine the usage line allows.
    std::vector<Value> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(S("f.png"));
    const char* cycleUsage =
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n";
    cases.push_back({"winphone_tile_cycle_images", std::move(ten), cycleUsage, kCount, nullptr});
    // One argument is below the minimum, as two pass above; the error expected is the one about
    // the count, not the type.
    cases.push_back({"winphone_tile_cycle_images", {R(1)}, cycleUsage, kCount, nullptr});
    // The expected message says immersion_play(), not the name the function is called by, and must
    // be matched as it stands.
    cases.push_back({"immersion_play_effect", {}, "", "Too few arguments to immersion_play()", nullptr});
    cases.push_back({"immersion_play_effect", {R(2.5), S("x")}, "", "", nullptr});
    cases.push_back({"immersion_stop", {R(1)}, "", "", nullptr});
    // Two arguments, although the table lists three for this name: the handler is called directly,
    // so the listed count is not applied.
    cases.push_back({"win8_share_url", {S("a"), R(1)}, kNoWin8, "", nullptr});
    cases.push_back({"win8_livetile_notification_end", {}, kNoWin8, "", nullptr});

    for (Case& c : cases) {
        // All cases share the fixture's two consoles, so text left from the case before would
        // break the exact comparisons below.
        general.text.clear();
        errors.text.clear();
        int32_t id = -1;
        // A failed lookup ends the test, since id would still be -1 and unfit for
        // Code_Function_Get.
        ASSERT_TRUE(Code_Function_Find(c.name, &id)) << c.name;
        // The result starts as a string that no case expects, so a handler that never writes its
        // answer fails both the real and the text checks.
        Value result = S("before");
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, static_cast<int32_t>(c.args.size()),
                                       c.args.data());
        std::string what = std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments";
        if (c.text != nullptr) {
            ASSERT_TRUE(result.IsString()) << what;
            // A string result with a null pointer counts as empty text.
            EXPECT_STREQ(result.Str() != nullptr ? result.Str() : "", c.text) << what;
        } else {
            ASSERT_TRUE(result.IsReal()) << what;
            EXPECT_EQ(result.real, 0) << what;
        }
        EXPECT_EQ(general.text, c.console) << what;
        // Empty needs its own branch: searching for "" succeeds in any text, so an unexpected
        // error would go unnoticed.
        if (c.error[0] == '\0') {
            EXPECT_EQ(errors.text, "") << what;
        } else {
            EXPECT_NE(errors.text.find(c.error), std::string::npos) << what << ": " << errors.text;
        }
        Value_Free(&result);
        for (Value& a : c.args) Value_Free(&a);
    }
}

TEST_F(ServiceStubTest, TheWindows8GroupFollowsThePlatformGroup) {
    // Names with their registered argument counts, in the order the rows must have in the table.
    const std::vector<std::pair<std::string, int32_t>> kWin8 = {
        {"win8_livetile_tile_notification", 4}, {"win8_livetile_tile_clear", 0},
        {"win8_livetile_badge_notification", 1}, {"win8_livetile_badge_clear", 0},
        {"win8_livetile_queue_enable", 1}, {"win8_appbar_enable", 1}, {"win8_appbar_add_element", 6},
        {"win8_appbar_remove_element", 1}, {"win8_share_image", 3}, {"win8_share_screenshot", 2},
        {"win8_share_file", 3}, {"win8_share_url", 3}, {"win8_share_text", 3},
        {"win8_settingscharm_add_entry", 2}, {"win8_settingscharm_add_html_entry", 3},
        {"win8_settingscharm_add_xaml_entry", 4}, {"win8_settingscharm_set_xaml_property", 4},
        {"win8_settingscharm_get_xaml_property", 3}, {"win8_settingscharm_remove_entry", 1},
        {"win8_search_enable", 1}, {"win8_search_disable", 0}, {"win8_search_add_suggestions", 1},
        {"win8_device_touchscreen_available", 0}, {"win8_secondarytile_pin", 8},
        {"win8_secondarytile_delete", 1}, {"win8_secondarytile_badge_notification", 2},
        {"win8_livetile_notification_begin", 1}, {"win8_livetile_notification_secondary_begin", 2},
        {"win8_livetile_notification_expiry", 1}, {"win8_livetile_notification_tag", 1},
        {"win8_livetile_notification_text_add", 1}, {"win8_livetile_notification_image_add", 1},
        {"win8_livetile_notification_end", 0},
    };
    // The platform group fills rows 0 to 177 and this group 178 to 210. A wrong total stops the
    // test before the loop reads rows by those positions.
    ASSERT_EQ(Code_Function_Count, 178 + 33);
    for (size_t i = 0; i < kWin8.size(); ++i) {
        const BuiltinFunction& row = Code_Function_Rows[178 + i];
        EXPECT_EQ(row.name, kWin8[i].first);
        EXPECT_EQ(row.argCount, kWin8[i].second) << row.name;
        // Each row is compared with the group's first, so all 33 names must share one handler.
        EXPECT_EQ(row.handler, Code_Function_Rows[178].handler) << row.name;
    }
}

} // namespace
