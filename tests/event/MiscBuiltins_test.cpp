// The miscellaneous group on a room of instances: events run by type and
// number, user events, another object's handler and the inherited one;
// variables by name; debug messages, the overlay switch and the clipboard.
#include "EventTestFixture.h"

#include <string>
#include <utility>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"
#include "function/Function_Misc.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

// Drives the builtins through the function table: each is found by name and its handler is called
// with a result, self, other and an argument array. Two helpers share that path. Call writes into
// the fixture's result, which a test can read afterwards or seed beforehand, while Run seeds a
// local result and checks that the event builtins leave it alone. SetUp refills the function table
// with this group on top of the event fixture, and TearDown clears functions and variables again,
// so one test's names do not reach the next.
class MiscEventTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        Code_Function_Free();
        InitMiscFunctions();
    }
    void TearDown() override {
        // The last call may have left a string in result.
        Value_Free(&result);
        Code_Function_Free();
        Variable_Free();
        Code_Variable_Free();
        Win32_Shutdown();
        g_RunnerOptions.debugOverlayFlags = 0;
        EventTest::TearDown();
    }
    // Calls name into the fixture's result, which keeps what it held unless
    // the builtin sets it.
    const Value& Call(const char* name, Instance* self, std::vector<Value> args) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        Code_Function_Get(id)->handler(&result, self, self, static_cast<int32_t>(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    static Value N(double x) { return Value{VALUE_REAL, nullptr, x}; }
    // The text is copied because Call frees its arguments, and a literal must not be freed.
    static Value T(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }
    // Goes past the builtins and reads the variable store by its flat index, so a test can check
    // where a builtin really put a value.
    double Global(const char* name, int32_t index) {
        Value v{VALUE_REAL, nullptr, 0};
        Variable_Global_Get(Code_Variable_GetId(name), index, &v);
        double x = v.real;
        Value_Free(&v);
        return x;
    }
    Value result{VALUE_REAL, nullptr, 0};
    // Takes numbers only, so no argument needs freeing. The ASSERT requires a void function, and
    // when it fails it leaves Run alone: the calling test goes on.
    static void Run(const char* name, Instance* self, Instance* other, std::vector<double> numbers) {
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<Value> args;
        for (double n : numbers) args.push_back(Value{VALUE_REAL, nullptr, n});
        Value result{VALUE_REAL, nullptr, 42};
        Code_Function_Get(id)->handler(&result, self, other, static_cast<int32_t>(args.size()), args.data());
        EXPECT_EQ(result.real, 42) << name << " leaves the result as it was";
    }
};

TEST_F(MiscEventTest, RegistersTheGroupInOrder) {
    const std::vector<std::pair<std::string, int32_t>> kEvents = {
        {"event_inherited", 0}, {"event_perform", 2}, {"event_user", 1}, {"event_perform_object", 3}};
    const std::vector<std::pair<std::string, int32_t>> kExternal = {
        {"external_define", -1}, {"external_call", -1}, {"external_free", 1}, {"external_define0", 3},
        {"external_call0", 1},   {"external_define1", 4}, {"external_call1", 2}, {"external_define2", 5},
        {"external_call2", 3},   {"external_define3", 6}, {"external_call3", 4}, {"external_define4", 7},
        {"external_call4", 5},   {"external_define5", 3}, {"external_call5", 6}, {"external_define6", 3},
        {"external_call6", 7},   {"external_define7", 3}, {"external_call7", 8}, {"external_define8", 3},
        {"external_call8", 9},
    };
    const std::vector<std::pair<std::string, int32_t>> kRest = {
        {"window_handle", 0}, {"show_debug_message", 1}, {"show_debug_overlay", 1},
        {"set_program_priority", 1}, {"set_application_title", 1}, {"variable_global_exists", 1},
        {"variable_global_get", 1}, {"variable_global_array_get", 2}, {"variable_global_array2_get", 3},
        {"variable_global_set", 2}, {"variable_global_array_set", 3}, {"variable_global_array2_set", 4},
        {"variable_local_exists", 1}, {"variable_local_get", 1}, {"variable_local_array_get", 2},
        {"variable_local_array2_get", 3}, {"variable_local_set", 2}, {"variable_local_array_set", 3},
        {"variable_local_array2_set", 4}, {"clipboard_has_text", 0}, {"clipboard_set_text", 1},
        {"clipboard_get_text", 0}, {"date_current_datetime", 0},
    };
    // Steam mode leaves the external calls out.
    for (bool steam : {false, true}) {
        SCOPED_TRACE(steam ? "Steam mode" : "external calls allowed");
        g_RunnerOptions.steam = steam;
        Code_Function_Free();
        InitMiscFunctions();
        // Put back straight after registration, so a failing ASSERT below cannot leave Steam mode
        // on for later tests.
        g_RunnerOptions.steam = false;
        std::vector<std::pair<std::string, int32_t>> rows = kEvents;
        if (!steam) rows.insert(rows.end(), kExternal.begin(), kExternal.end());
        rows.insert(rows.end(), kRest.begin(), kRest.end());
        // The -1 keeps date_current_datetime, the last listed row, from counting twice, as it is
        // also among the 47 that end the table. With external calls there are 4 + 21 + 23 = 48
        // rows, which makes 94; in Steam mode there are 27, which makes 73.
        ASSERT_EQ(Code_Function_Count, static_cast<int32_t>(rows.size()) - 1 + 47);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Code_Function_Rows[i].name, rows[i].first) << i;
            EXPECT_EQ(Code_Function_Rows[i].argCount, rows[i].second) << rows[i].first;
        }
        // The rows after the listed ones are covered only by the count and by this last name.
        EXPECT_STREQ(Code_Function_Rows[Code_Function_Count - 1].name, "date_is_today");
    }
}

TEST_F(MiscEventTest, EventsByTypeAndNumber) {
    GameObject* obj = MakeObject();
    GameObject* otherObj = MakeObject();
    On(obj, EVENT_OTHER, 13, Log("user3"));
    On(obj, EVENT_STEP, STEP_END, Log("end step"));
    On(otherObj, EVENT_STEP, STEP_END, Log("other's end step"));
    Instance* inst = Add(obj);
    // User event n is sub-type 10 + n of EVENT_OTHER, so 3 reaches the handler registered on 13.
    Run("event_user", inst, inst, {3});
    // A small fraction must not change the event: STEP_END + 0.4 still selects STEP_END.
    Run("event_perform", inst, inst, {EVENT_STEP, static_cast<double>(STEP_END) + 0.4});
    // The handler comes from otherObj but runs on inst, which is why the third log entry carries
    // the id of inst.
    Run("event_perform_object", inst, inst, {static_cast<double>(otherObj->m_index), EVENT_STEP, STEP_END});
    // Without a self there is nothing to run the event on, and the log stays at three entries.
    Run("event_user", nullptr, nullptr, {3});
    std::string id = std::to_string(inst->id);
    EXPECT_EQ(log, (std::vector<std::string>{"user3:" + id, "end step:" + id, "other's end step:" + id}));
}

TEST_F(MiscEventTest, InheritedRunsTheParentChainsHandler) {
    GameObject* grand = MakeObject();
    GameObject* parent = MakeObject(grand->m_index); // no handler of its own
    GameObject* child = MakeObject(parent->m_index);
    GameObject* orphan = MakeObject();
    On(grand, EVENT_STEP, STEP_NORMAL, Log("grand"));
    On(child, EVENT_STEP, STEP_NORMAL, [&](Instance* self, Instance* other) {
        log.push_back("child");
        Run("event_inherited", self, other, {});
    });
    On(orphan, EVENT_STEP, STEP_NORMAL, [&](Instance* self, Instance* other) {
        log.push_back("orphan");
        Run("event_inherited", self, other, {});
    });
    Instance* a = Add(child);
    Instance* b = Add(orphan);
    // For a, the handler of child logs first; event_inherited then finds nothing on parent, goes
    // on to grand and runs its handler with a still as self. For b there is no parent at all, so
    // the inherited call adds nothing after "orphan".
    PerformInstanceEvent(a, a, EVENT_STEP, STEP_NORMAL);
    PerformInstanceEvent(b, b, EVENT_STEP, STEP_NORMAL);
    Run("event_inherited", a, a, {}); // outside any event
    EXPECT_EQ(log, (std::vector<std::string>{"child", "grand:" + std::to_string(a->id), "orphan"}));
}

TEST_F(MiscEventTest, GlobalsByName) {
    EXPECT_EQ(Code_Variable_Find("never_used"), -1);
    // Asking by name gives the name an id without creating the variable: Find answers -1 before
    // this call and a user id after it, while the variable still does not exist.
    EXPECT_EQ(Call("variable_global_exists", nullptr, {T("never_used")}).real, 0);
    EXPECT_GE(Code_Variable_Find("never_used"), VARIABLE_ID_USER);
    EXPECT_EQ(Call("variable_global_get", nullptr, {T("never_used")}).real, 0);

    Call("variable_global_set", nullptr, {T("lives"), N(3)});
    EXPECT_EQ(Call("variable_global_exists", nullptr, {T("lives")}).real, 1);
    EXPECT_EQ(Call("variable_global_get", nullptr, {T("lives")}).real, 3);
    Call("variable_global_set", nullptr, {T("title"), T("Vortane")});
    ASSERT_TRUE(Call("variable_global_get", nullptr, {T("title")}).IsString());
    // Reads the string the previous Call left in result.
    EXPECT_STREQ(result.Str(), "Vortane");

    // 31999 is the last index allowed, one below the limit of 32000.
    Call("variable_global_array_set", nullptr, {T("row"), N(31999), N(7)});
    EXPECT_EQ(Call("variable_global_array_get", nullptr, {T("row"), N(31999)}).real, 7);
    // If the 42 survives, the refused read wrote nothing at all, not even 0.
    result = N(42);
    EXPECT_EQ(Call("variable_global_array_get", nullptr, {T("row"), N(32000)}).real, 42);
    EXPECT_NE(Errors().find("Array index >= 32000"), std::string::npos);

    Call("variable_global_array2_set", nullptr, {T("grid"), N(2), N(5), N(9)});
    // Both kinds of array share one store, with an element at row * 32000 + column: 2 * 32000 + 5
    // = 64005.
    EXPECT_EQ(Global("grid", 64005), 9);
    EXPECT_EQ(Call("variable_global_array2_get", nullptr, {T("grid"), N(2), N(5)}).real, 9);
}

TEST_F(MiscEventTest, NegativeIndicesAreRefused) {
    Call("variable_global_array_set", nullptr, {T("row"), N(0), N(1)});
    Call("variable_global_array_set", nullptr, {T("row"), N(-1), N(5)});
    // Row 1, column -32000 adds up to flat index 0, which exists and holds 1. Each index therefore
    // has to be checked by itself, before they are combined; the check of element 0 below shows
    // that it was not overwritten.
    Call("variable_global_array2_set", nullptr, {T("row"), N(1), N(-32000), N(5)});
    EXPECT_NE(Errors().find("Array index < 0"), std::string::npos);
    EXPECT_EQ(Global("row", 0), 1);
    result = N(42);
    EXPECT_EQ(Call("variable_global_array2_get", nullptr, {T("row"), N(-1), N(3)}).real, 42);
    EXPECT_EQ(Call("variable_global_array_get", nullptr, {T("row"), N(0)}).real, 1);
    // result held 1 from the call before, so the 0 was written by this call.
    EXPECT_EQ(Call("variable_global_array_get", nullptr, {T("row"), N(1)}).real, 0) << "the array did not grow";
}

TEST_F(MiscEventTest, LocalsByNameIncludeBuiltinVariables) {
    // Needed before x and y are used by name below, as those must reach the instance's own
    // position and not a user variable.
    InitBuiltInVariables();
    Instance* inst = Add(MakeObject(), 12, 34);
    Call("variable_local_set", inst, {T("hp"), N(5)});
    EXPECT_EQ(Call("variable_local_get", inst, {T("hp")}).real, 5);
    EXPECT_EQ(Call("variable_local_exists", inst, {T("hp")}).real, 1);
    EXPECT_EQ(Call("variable_local_exists", inst, {T("mp")}).real, 0);
    EXPECT_EQ(Call("variable_local_exists", inst, {T("x")}).real, 1);
    EXPECT_EQ(Call("variable_local_get", inst, {T("x")}).real, 12);
    Call("variable_local_set", inst, {T("y"), N(50)});
    EXPECT_EQ(inst->y, 50);
    Call("variable_local_array_set", inst, {T("bag"), N(3), N(8)});
    EXPECT_EQ(Call("variable_local_array_get", inst, {T("bag"), N(3)}).real, 8);
    // The name hp is known by now, but it was set on the instance only, so it does not count as a
    // global.
    EXPECT_EQ(Call("variable_global_exists", nullptr, {T("hp")}).real, 0);
}

TEST_F(MiscEventTest, DebugMessagesOverlayAndClipboard) {
    Call("show_debug_message", nullptr, {T("hello")});
    EXPECT_NE(Errors().find("hello\n"), std::string::npos);
    g_RunnerOptions.debugOverlayFlags = 0;
    // The switch goes on above 0.5: 0.6 turns it on, and exactly 0.5 further down turns it off.
    Call("show_debug_overlay", nullptr, {N(0.6)});
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, DEBUG_OVERLAY_VISIBLE);
    // A string is not taken as a switch value. The overlay has to be on already for this to show,
    // since reading the text as 0 would turn it off.
    Call("show_debug_overlay", nullptr, {T("0")});
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, DEBUG_OVERLAY_VISIBLE);
    Call("show_debug_overlay", nullptr, {N(0.5)});
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, 0u);

    EXPECT_EQ(Call("clipboard_has_text", nullptr, {}).real, 0);
    EXPECT_TRUE(Call("clipboard_get_text", nullptr, {}).IsString());
    EXPECT_EQ(result.Str() != nullptr ? std::string(result.Str()) : "", "");
    result = N(42);
    // Setting this text writes no result, so the 42 stays.
    EXPECT_EQ(Call("clipboard_set_text", nullptr, {T("copied")}).real, 42);
    EXPECT_EQ(Call("clipboard_has_text", nullptr, {}).real, 1);
    EXPECT_STREQ(Call("clipboard_get_text", nullptr, {}).Str(), "copied");
    EXPECT_EQ(Call("clipboard_set_text", nullptr, {T("")}).real, 0);
    EXPECT_EQ(Call("clipboard_has_text", nullptr, {}).real, 0);
}

TEST(MiscPriority, LevelsMapToNiceValues) {
    // Nice values run against the level: the higher the level, the lower the number, down to -20
    // for level 3. The steps are uneven, and a level outside -3 to 3, such as 7, falls back to 0.
    const std::pair<int32_t, int32_t> kLevels[] = {{3, -20}, {2, -12}, {1, -1}, {0, 0}, {7, 0}, {-1, 1}, {-2, 2}, {-3, 19}};
    for (const auto& [level, nice] : kLevels) EXPECT_EQ(Misc_PriorityNice(level), nice) << level;
}

TEST_F(MiscEventTest, FailedChecksInDebugModeAreReported) {
    // The hook is global, so the one in place is kept and put back before the test ends.
    PhysicsCheckHook saved = g_PhysicsCheckHook;
    g_PhysicsCheckHook(false, u"silent by default");
    EXPECT_EQ(Errors().find("silent"), std::string::npos);
    Debug_EnableErrorHook();
    g_PhysicsCheckHook(true, u"holds");
    g_PhysicsCheckHook(false, u"b2IsValid(\u00e9)");
    g_PhysicsCheckHook = saved;
    EXPECT_EQ(Errors().find("holds"), std::string::npos);
    // The message arrives as UTF-16 and is written as UTF-8: the one unit 00E9 becomes the two
    // bytes C3 A9. A space follows the text.
    EXPECT_NE(Errors().find("b2IsValid(\xC3\xA9) "), std::string::npos);
}

} // namespace
