// The builtin function table, the builtin variable table and user variable
// ids: one id space each, looked up by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialog/DialogProvider.h"
#include "variable/VariableTestSupport.h"

using namespace vartest;

namespace {

// Two empty handlers that differ only in their address, which is enough to tell which row was
// found.
void Handler(Value*, Instance*, Instance*, int32_t, Value*) {}
void OtherHandler(Value*, Instance*, Instance*, int32_t, Value*) {}

// Stands in for the script table; -1 means no script of that name. The names overlap with builtin
// rows and extension functions on purpose, to test who wins.
int32_t FindScript(const char* name) {
    if (std::strcmp(name, "draw_text") == 0) return 5;   // shadows a builtin
    if (std::strcmp(name, "scr_both") == 0) return 2;    // also an extension function
    return -1;
}
int32_t FindExtension(const char* name) {
    if (std::strcmp(name, "ext_call") == 0) return 3;
    if (std::strcmp(name, "scr_both") == 0) return 9;
    return -1;
}
// Only function 3 has a known count, so any other extension id must come out as unknown.
int32_t ExtensionArgs(int32_t id) { return id == 3 ? 4 : FUNCTION_ARGS_UNKNOWN; }

class Registry : public VariableTest {};

TEST_F(Registry, FunctionLookupOrderAndArgumentCounts) {
    // Ids follow the order of adding: draw_text is 0, the two sprite_add rows are 1 and 2, and
    // ext_call is 3.
    Code_Function_Add("draw_text", Handler, 3);
    Code_Function_Add("sprite_add", Handler, 6);
    Code_Function_Add("sprite_add", OtherHandler, 7);
    Code_Function_Add("ext_call", Handler, 1);
    Code_Function_SetScriptLookup(FindScript);
    Code_Function_SetExtensionLookup(FindExtension, ExtensionArgs);

    // The ranges are kept apart by an offset: script 5 becomes 100005 and extension function 3
    // becomes 500003, while builtin rows keep their plain index.
    struct Case {
        const char* name;
        bool found;
        int32_t id;
    } cases[] = {
        {"draw_text", true, 100005},  // the script hides the builtin
        {"scr_both", true, 100002},   // scripts before extension functions
        {"ext_call", true, 500003},   // extension functions before builtin rows
        {"sprite_add", true, 1},      // the first of two rows of one name
        {"Sprite_add", false, -1},    // exact case
        {"sprite_ad", false, -1},
        {"", false, -1},
        {nullptr, false, -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no lookup gives, so the table also proves that a failed search writes
        // -1.
        int32_t id = 12345;
        EXPECT_EQ(Code_Function_Find(c.name, &id), c.found) << (c.name ? c.name : "(null)");
        EXPECT_EQ(id, c.id) << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(Code_Function_Get(1)->handler, Handler);
    EXPECT_EQ(Code_Function_Get(2)->handler, OtherHandler);

    // Four rows exist, so 4 is the first id without one. From 100000 to 499999 any count is
    // accepted without asking whether the script exists. 500003 is passed on as 3 and gives 4.
    struct ArgCase {
        int32_t id;
        int32_t count;
    } args[] = {
        {0, 3}, {1, 6}, {2, 7}, {4, FUNCTION_ARGS_UNKNOWN}, {99999, FUNCTION_ARGS_UNKNOWN},
        {-1, FUNCTION_ARGS_UNKNOWN}, {100000, FUNCTION_ARGS_ANY}, {100005, FUNCTION_ARGS_ANY},
        {499999, FUNCTION_ARGS_ANY}, {500003, 4}, {500004, FUNCTION_ARGS_UNKNOWN},
    };
    for (const ArgCase& a : args) EXPECT_EQ(Code_Function_GetArgCount(a.id), a.count) << a.id;

    // Without the script and extension modules only rows are found.
    Code_Function_SetScriptLookup(nullptr);
    Code_Function_SetExtensionLookup(nullptr, nullptr);
    int32_t id = -5;
    EXPECT_TRUE(Code_Function_Find("draw_text", &id));
    // With the script lookup gone, the builtin row it was hiding is found again.
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(Code_Function_Find("ext_call_missing", &id));
    EXPECT_EQ(Code_Function_GetArgCount(500003), FUNCTION_ARGS_UNKNOWN);
}

TEST_F(Registry, FunctionIdsSurviveTableGrowth) {
    for (int32_t i = 0; i < 1001; ++i) {
        // The name is a temporary that dies with this statement, so the later searches succeed
        // only if the row has its own copy.
        Code_Function_Add(("fn_" + std::to_string(i)).c_str(), Handler, i % 5);
        if (i == 499) {
            // Space grows in steps of 500: 500 rows fill the first step, the 501st row makes it
            // 1000 and the 1001st makes it 1500.
            EXPECT_EQ(Code_Function_Capacity, 500);
        } else if (i == 500) {
            EXPECT_EQ(Code_Function_Capacity, 1000);
        }
    }
    EXPECT_EQ(Code_Function_Count, 1001);
    EXPECT_EQ(Code_Function_Capacity, 1500);
    for (int32_t i : {0, 499, 500, 999, 1000}) {
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(("fn_" + std::to_string(i)).c_str(), &id));
        EXPECT_EQ(id, i);
        EXPECT_EQ(Code_Function_Get(i)->argCount, i % 5);
        EXPECT_EQ(Code_Function_Get(i)->callCount, -1);
    }
    // The limit is the number of rows added, not the capacity of 1500.
    EXPECT_EQ(Code_Function_Get(1001), nullptr);
}

TEST_F(Registry, FunctionNameLongerThanTheRowIsCut) {
    // A row stores 63 characters and the NUL. The second row is checked too, because an uncut name
    // would run over into what follows.
    std::string longName(80, 'a');
    Code_Function_Add(longName.c_str(), Handler, 0);
    Code_Function_Add("next", Handler, 2);
    EXPECT_EQ(std::string(Code_Function_Get(0)->name), std::string(63, 'a'));
    EXPECT_STREQ(Code_Function_Get(1)->name, "next");
    EXPECT_EQ(Code_Function_GetArgCount(1), 2);
}

TEST_F(Registry, VariableIdsAndNames) {
    Variable_AddBuiltIn("x", GetX, SetX, true);
    Variable_AddBuiltIn("fps", GetConstant, nullptr, true);  // the flag is not consulted
    Variable_AddBuiltIn("x", GetConstant, nullptr, false);   // duplicates find the first row
    Variable_AddBuiltIn(nullptr, GetConstant, nullptr, false);

    // The row with a null name still takes up index 3, so the count is 4.
    EXPECT_EQ(Variable_BuiltInCount, 4);
    // Whether a variable can be set depends on its setter: x has one, fps has null and stays
    // read-only although true was passed.
    EXPECT_EQ(Variable_BuiltIns[0].canSet, 1);
    EXPECT_EQ(Variable_BuiltIns[1].canSet, 0);
    EXPECT_EQ(Variable_BuiltIns[3].name, nullptr);

    // GetId tries the builtin names first and otherwise finds or adds a user variable, numbered
    // from 100000. Asking for score twice gives the same id, and X differs from x by case, so it
    // becomes a new one. The order of the rows therefore matters.
    struct Case {
        const char* name;
        int32_t id;
    } ids[] = {
        {"x", 0}, {"fps", 1}, {"score", 100000}, {"lives", 100001}, {"score", 100000}, {"X", 100002},
    };
    for (const Case& c : ids) EXPECT_EQ(Code_Variable_GetId(c.name), c.id) << c.name;
    EXPECT_EQ(Code_Variable_Find("lives"), 100001);
    EXPECT_EQ(Code_Variable_Find("health"), -1);
    EXPECT_EQ(Code_Variable_Count(), 3); // Find adds nothing
    EXPECT_EQ(Code_Variable_Find("x"), -1); // builtin names are not user names
    EXPECT_EQ(Variable_FindBuiltIn("X"), -1);
    EXPECT_EQ(Code_Variable_Add(nullptr), -1);

    // Ids below 100000 that name no row, negative ones included, get the builtin fallback text; an
    // id past the last user variable gets the other one.
    struct NameCase {
        int32_t id;
        const char* name;
    } names[] = {
        {0, "x"}, {1, "fps"}, {4, "<unknown built-in variable>"}, {600, "<unknown built-in variable>"},
        {-1, "<unknown built-in variable>"}, {100000, "score"}, {100002, "X"}, {100003, "<unknown variable>"},
    };
    for (const NameCase& n : names) EXPECT_STREQ(Code_Variable_GetName(n.id), n.name) << n.id;
}

TEST_F(Registry, UserVariableIdsSurviveTableGrowth) {
    // Stops at the first wrong id, since ids must run on without a gap for the checks below to
    // mean anything.
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(Code_Variable_Add(("v" + std::to_string(i)).c_str()), 100000 + i);
    for (int32_t i : {0, 255, 256, 999}) {
        std::string name = "v" + std::to_string(i);
        EXPECT_EQ(Code_Variable_Find(name.c_str()), 100000 + i);
        EXPECT_EQ(Code_Variable_GetName(100000 + i), name);
    }
}

TEST_F(Registry, The501stBuiltinVariableIsRefusedWithAMessage) {
    // Collects the messages in a list so that none is shown. It is a local object, so the provider
    // is set back to null before it goes out of scope.
    CScriptedDialogProvider dialogs;
    Dialog_SetProvider(&dialogs);
    for (int32_t i = 0; i < BUILTIN_VARIABLE_MAX; ++i)
        Variable_AddBuiltIn(("b" + std::to_string(i)).c_str(), GetConstant, nullptr, false);
    // Filling the table to the last row is still allowed without a message; only the row after it
    // is refused.
    EXPECT_TRUE(dialogs.messages.empty());
    Variable_AddBuiltIn("one_too_many", GetConstant, SetX, true);
    Dialog_SetProvider(nullptr);

    // Must stop the test on a mismatch, as the next line reads the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "INTERNAL ERROR: Adding too many variables");
    // The refused row leaves the table as it was, with b499 in the last place.
    EXPECT_EQ(Variable_BuiltInCount, BUILTIN_VARIABLE_MAX);
    EXPECT_EQ(Variable_FindBuiltIn("one_too_many"), -1);
    EXPECT_EQ(Variable_FindBuiltIn("b499"), 499);
    EXPECT_EQ(Code_Variable_GetId("one_too_many"), 100000); // so it becomes a user variable
}

} // namespace
