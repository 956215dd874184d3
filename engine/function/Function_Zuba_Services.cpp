// The maker-service rows of the platform-services group that this platform
// has no service for: advertising, ratings, OpenFeint, phone tiles and
// haptics check their arguments like the real ones and answer 0; and the
// Windows 8 group, which only says it is not there.
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_Zuba.h"
#include "function/Function_Zuba_Internal.h"

using namespace math_detail;

namespace {

// These lists hold one expected kind per argument position, so the count passed along with a list
// must not exceed its length; F_EnableAds uses all five entries here.
constexpr uint32_t kReals[] = {VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL};
constexpr uint32_t kStrings[] = {VALUE_STRING, VALUE_STRING, VALUE_STRING, VALUE_STRING};
constexpr uint32_t kStringReal[] = {VALUE_STRING, VALUE_REAL};

// Reports a wrong count but does not stop the script row by itself; the handlers here have stored
// their answer already and drop the return value.
bool CountIs(int32_t argc, int32_t expected) {
    if (argc == expected) return true;
    Code_Error_Report("Illegal argument count", false);
    return false;
}

// Slots are truncated; the hook behind them is never reached with another.
bool SlotIsValid(double slot) {
    // The range is tested after truncation, so 4.9 passes as slot 4 while 5 is refused.
    int32_t n = TruncArg(slot);
    if (n >= 0 && n <= 4) return true;
    Code_Error_Report("Illegal advertising slot number", false);
    return false;
}

// One real: the slot.
void SlotRow(Value* result, int32_t argc, const Value* args, int32_t count, int32_t slotArg) {
    SetReal(result, 0);
    // The slot is read only after the count and kinds have passed, since args[slotArg] may not
    // exist or may not hold a real before that. slotArg counts from 0 and must be below count. The
    // slot check matters only for its report; the answer is 0 either way.
    if (CheckArgKinds(argc, args, count, kReals)) SlotIsValid(args[slotArg].real);
}

// Ends in its own line break, as the usage texts do, because the callers print it through a bare
// "%s".
const char kNoPhoneTiles[] = "Windows Phone functionality not supported on this platform\n";

// A tile row of one argument of one kind: the usage line is its only report.
void TileRow(Value* result, int32_t argc, const Value* args, uint32_t kind, const char* usage) {
    SetReal(result, 0);
    // The count is tested before args[0] is read, so a call without arguments goes straight to the
    // usage line. The chosen text is passed as data to "%s", so a percent sign in a usage text
    // would not be taken as a format.
    DebugConsole->Output("%s", argc == 1 && args[0].kind == kind ? kNoPhoneTiles : usage);
}

} // namespace

namespace zuba_detail {

// Takes three reals and checks only their count and kinds; unlike the rows built on SlotRow, it
// does not test a slot range.
ZUBA_BUILTIN(F_AdsEnable) {
    SetReal(result, 0);
    CheckArgKinds(argc, args, 3, kReals);
}
ZUBA_BUILTIN(F_EnableAds) {
    SetReal(result, 0);
    CheckArgKinds(argc, args, 5, kReals);
}
ZUBA_BUILTIN(F_AdsDisable) { SlotRow(result, argc, args, 1, 0); }
// The slot is the third argument here, hence index 2; the two before it are checked only for being
// reals.
ZUBA_BUILTIN(F_AdsMove) { SlotRow(result, argc, args, 3, 2); }
ZUBA_BUILTIN(F_AdsDisplaySize) { SlotRow(result, argc, args, 1, 0); }
// Only the count is checked, so an argument of another kind brings no report.
ZUBA_BUILTIN(F_AdsEvent) {
    SetReal(result, 0);
    CountIs(argc, 1);
}
ZUBA_BUILTIN(F_LeaveRating) {
    SetReal(result, 0);
    CheckArgKinds(argc, args, 4, kStrings);
}

// This handler and the next three differ only in the count they expect. None of them looks at the
// kinds, so they suit any row that takes that many arguments and answers 0.
ZUBA_BUILTIN(F_OFNoArgs) {
    SetReal(result, 0);
    CountIs(argc, 0);
}
ZUBA_BUILTIN(F_OFOneArg) {
    SetReal(result, 0);
    CountIs(argc, 1);
}
ZUBA_BUILTIN(F_OFTwoArgs) {
    SetReal(result, 0);
    CountIs(argc, 2);
}
ZUBA_BUILTIN(F_OFThreeArgs) {
    SetReal(result, 0);
    CountIs(argc, 3);
}
// Two counts are allowed, which CountIs cannot express, so the same report is made directly.
ZUBA_BUILTIN(F_OFAddLeaderboard) {
    SetReal(result, 0);
    if (argc != 2 && argc != 3) Code_Error_Report("Illegal argument count", false);
}
ZUBA_BUILTIN(F_OFAcceptChallenge) {
    // Answers with a text where the other rows of this group give 0, so a script can use the
    // result as a string even after a wrong count.
    SetText(result, "");
    CountIs(argc, 0);
}

// The kind given to TileRow decides which line is printed: a string brings the not-supported
// notice, while a real or a second argument brings the usage text. The one-argument tile rows
// below follow the same pattern, with VALUE_REAL for the count and the colour.
ZUBA_BUILTIN(F_TileTitle) { TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_title( title )\n"); }
ZUBA_BUILTIN(F_TileCount) { TileRow(result, argc, args, VALUE_REAL, "incorrect arguments to winphone_tile_count( count )\n"); }
ZUBA_BUILTIN(F_TileBackTitle) {
    TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_back_title( title )\n");
}
ZUBA_BUILTIN(F_TileBackContent) {
    TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_back_content( content )\n");
}
ZUBA_BUILTIN(F_TileBackContentWide) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_back_content_wide( content )\n");
}
ZUBA_BUILTIN(F_TileFrontImage) {
    TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_front_image( filename )\n");
}
ZUBA_BUILTIN(F_TileFrontImageSmall) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_front_image_small( filename )\n");
}
ZUBA_BUILTIN(F_TileFrontImageWide) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_front_image_wide( filename )\n");
}
ZUBA_BUILTIN(F_TileBackImage) {
    TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_back_image( filename )\n");
}
ZUBA_BUILTIN(F_TileBackImageWide) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_back_image_wide( filename )\n");
}
ZUBA_BUILTIN(F_TileBackgroundColor) {
    TileRow(result, argc, args, VALUE_REAL, "incorrect arguments to winphone_tile_background_color( color )\n");
}
ZUBA_BUILTIN(F_TileIconImage) {
    TileRow(result, argc, args, VALUE_STRING, "incorrect arguments to winphone_tile_icon_image( filename )\n");
}
ZUBA_BUILTIN(F_TileSmallIconImage) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_small_icon_image( filename )\n");
}
ZUBA_BUILTIN(F_TileSmallBackgroundImage) {
    TileRow(result, argc, args, VALUE_STRING,
            "incorrect arguments to winphone_tile_small_background_image( filename )\n");
}
ZUBA_BUILTIN(F_TileWideContent) {
    SetReal(result, 0);
    // The order of the tests matters: the kinds are read only once both arguments are known to be
    // there.
    bool right = argc == 2 && args[0].kind == VALUE_STRING && args[1].kind == VALUE_REAL;
    if (right) {
        DebugConsole->Output("%s", kNoPhoneTiles);
        return;
    }
    DebugConsole->Output("incorrect arguments to winphone_tile_wide_content( content, index )\n");
    // Unlike TileRow, this row also runs the shared argument check after the usage line. It is
    // reached only when the count or a kind did not match.
    CheckArgKinds(argc, args, 2, kStringReal);
}
ZUBA_BUILTIN(F_TileCycleImages) {
    SetReal(result, 0);
    // One to nine arguments pass, and only the first has its kind tested. A call with none fails
    // on the count before args[0] is read.
    if (argc >= 1 && argc <= 9 && args[0].kind == VALUE_STRING) {
        DebugConsole->Output("%s", kNoPhoneTiles);
        return;
    }
    DebugConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
                         "filename9 )\n");
    Code_Error_Report("Illegal argument count", false);
}

ZUBA_BUILTIN(F_ImmersionPlayEffect) {
    SetReal(result, 0);
    // Only a lower bound: one argument or more passes, whatever the kinds.
    if (argc < 1) Code_Error_Report("Too few arguments to immersion_play()", false);
}

} // namespace zuba_detail

namespace {

// One handler serves each row of the table below. It ignores its arguments, so its answer and
// message are the same whichever name was called. The parameter order must stay that of the other
// builtins, because it is registered as one.
void F_Win8NotSupported(Value* result, Instance*, Instance*, int32_t, Value*) {
    SetReal(result, 0);
    DebugConsole->Output("Windows8 functionality not supported\n");
}

struct Win8Row {
    const char* name;
    // Handed to Code_Function_Add with the name; the handler itself does no count check.
    int32_t argCount;
};

const Win8Row kWin8Rows[] = {
    {"win8_livetile_tile_notification", 4},
    {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3},
    {"win8_share_screenshot", 2},
    {"win8_share_file", 3},
    {"win8_share_url", 3},
    {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1},
    {"win8_search_disable", 0},
    {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};
// Fails the build when a row is added or lost without changing the number here.
static_assert(sizeof kWin8Rows / sizeof kWin8Rows[0] == 33);

} // namespace

// Registers the rows in table order, all with the same handler. The names are string literals, so
// they outlive the registration.
void InitWin8Functions() {
    for (const Win8Row& row : kWin8Rows) Code_Function_Add(row.name, F_Win8NotSupported, row.argCount);
}
