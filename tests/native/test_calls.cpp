/*
 * Exercises the native call path: builtin calls by function id, string helpers, the binding of
 * link records to ids, and fatal errors. The fixture empties the function and variable tables and
 * registers one builtin, whose handler notes what it received in two globals and then wrecks its
 * arguments, so a case can tell whether the caller's values were shielded. Errors that end the
 * process are run in a child by EXPECT_EXIT, which checks for exit code 1 and matches a pattern
 * against standard error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Native.h"
#include "code/Code_Variable.h"
#include "platform/dialog/DialogProvider.h"
#include "runner/Runner_Link.h"
#include "variable/Variable_Main.h"

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The text sits in an engine block, so whoever ends up holding the value has to Value_Free it; the
// block counts below rely on that.
Value Text(const char* s) { return Value{VALUE_STRING, VM_StrDup(s), 0}; }

// Neither record is reset between cases, so a case may read them only after a call of its own.
int32_t g_seenArgc = -1;
std::string g_seenFirst;

// Changes, releases and overwrites every argument it is given.
void Mangle(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    g_seenArgc = argc;
    // Copied into a std::string because the loop below frees the argument. With no argument, or a
    // first one that is not a string, the record is empty.
    g_seenFirst = argc > 0 && args[0].IsString() && args[0].Str() != nullptr ? args[0].Str() : "";
    for (int32_t i = 0; i < argc; ++i) {
        // Released before it is overwritten, or its block would be lost. The new text stays in the
        // slot, which leaves it to the caller to release.
        Value_Free(&args[i]);
        args[i] = Text("mangled");
    }
    *result = Real(argc);
}

// Only fills the getter place of a builtin variable's row; no case here reads the variable.
bool NoGetter(Instance*, int32_t, Value*) { return false; }

class CallTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Code_Function_Free();
        Variable_Free();
        Code_Variable_Free();
        Code_Function_Add("native_test_mangle", Mangle, FUNCTION_ARGS_ANY);
        // A fatal failure in SetUp makes googletest skip the case body, so no case runs with
        // mangle still at -1.
        ASSERT_TRUE(Code_Function_Find("native_test_mangle", &mangle));
    }
    void TearDown() override {
        // A case may have handed over a CompiledLinks from its own stack, which is gone by now, so
        // the pointer is dropped before the tables are freed.
        Runner_SetCompiledLinks(nullptr);
        Runner_FreeCompiledGlobals();
        Code_Function_Free();
        Variable_Free();
        Code_Variable_Free();
        EngineGlobals_Shutdown();
    }
    int32_t mangle = -1;
};

TEST_F(CallTest, BuiltinCallsWorkOnCopiesOfTheArguments) {
    // 3 fit the call's own storage; 40 take an engine block.
    for (int32_t argc : {0, 3, 40}) {
        SCOPED_TRACE(argc);
        std::vector<Value> values;
        // Strings at even places and reals at odd ones: 40 arguments make 20 of each, so both the
        // owning and the plain kind are checked.
        for (int32_t i = 0; i < argc; ++i) values.push_back(i % 2 == 0 ? Text("keep") : Real(i));
        std::vector<Value*> pointers;
        // Pointers are taken only once the vector is complete, since push_back may move its
        // elements.
        for (Value& v : values) pointers.push_back(&v);
        // Counted after the arguments are built, so a difference can only come from the call
        // itself.
        int64_t blocks = MemoryManager::BlockCount();

        // The handler returns its argument count, which is never -1, so a result left unwritten
        // would show.
        Value result = Real(-1);
        Value* back = VM_CallBuiltin(mangle, nullptr, nullptr, &result, argc, pointers.data());
        EXPECT_EQ(back, &result);
        EXPECT_EQ(result.real, argc);
        EXPECT_EQ(g_seenArgc, argc);
        if (argc > 0) {
            EXPECT_EQ(g_seenFirst, "keep");
        }
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "the temporaries are released";
        for (int32_t i = 0; i < argc; ++i) {
            if (i % 2 == 0) {
                ASSERT_TRUE(values[i].IsString());
                EXPECT_STREQ(values[i].Str(), "keep");
            } else {
                ASSERT_TRUE(values[i].IsReal());
                EXPECT_EQ(values[i].real, i);
            }
            Value_Free(&values[i]);
        }
    }
}

// The second call claims two arguments but has no list. The count must drop to 0 there, or the
// call would read through a null pointer.
TEST_F(CallTest, NegativeCountOrNoArgumentsCallWithNone) {
    Value result = Real(0);
    VM_CallBuiltin(mangle, nullptr, nullptr, &result, -5, nullptr);
    EXPECT_EQ(g_seenArgc, 0);
    VM_CallBuiltin(mangle, nullptr, nullptr, &result, 2, nullptr);
    EXPECT_EQ(g_seenArgc, 0);
}

TEST_F(CallTest, StringsAreNewEngineBlocks) {
    EXPECT_EQ(VM_StrDup(nullptr), nullptr);
    EXPECT_EQ(VM_StrConcat(nullptr, nullptr), nullptr);
    const char* a = "pel";
    const char* b = "ko";
    struct Case {
        const char* x;
        // A null operand counts as absent: one null gives a copy of the other text, and both null
        // give null. Two empty strings still give a block, holding just the terminator.
        const char* y;
        const char* want;
    } cases[] = {{a, b, "pelko"}, {a, nullptr, "pel"}, {nullptr, b, "ko"}, {"", "", ""}};
    for (const Case& c : cases) {
        char* joined = VM_StrConcat(c.x, c.y);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(MemoryManager::IsBlock(joined));
        EXPECT_STREQ(joined, c.want);
        // The result must not be one of the operands, even when the other adds nothing, because
        // the caller frees it and these are literals.
        EXPECT_NE(joined, c.x);
        EXPECT_NE(joined, c.y);
        MEM_FREE(joined);
    }
    char* copy = VM_StrDup(a);
    EXPECT_STREQ(copy, "pel");
    EXPECT_NE(copy, a);
    MEM_FREE(copy);
}

TEST_F(CallTest, BindingGivesBuiltinRowsAndNewUserIds) {
    Variable_AddBuiltIn("native_test_speed", NoGetter, nullptr, false);
    int32_t builtinRow = Variable_FindBuiltIn("native_test_speed");
    ASSERT_GE(builtinRow, 0);

    // Two separate records share the name native_test_fresh and must end up with one id, or two
    // users of the same variable would not meet. The ids start at 0 and are filled in by the bind.
    VariableLinkRecord speed{"native_test_speed", 0};
    VariableLinkRecord fresh{"native_test_fresh", 0};
    VariableLinkRecord again{"native_test_fresh", 0};
    FunctionLinkRecord call{"native_test_mangle", 0};
    // Both lists end with a null pointer.
    VariableLinkRecord* variables[] = {&speed, &fresh, &again, nullptr};
    FunctionLinkRecord* functions[] = {&call, nullptr};
    CompiledLinks links{variables, functions, 2};
    Runner_SetCompiledLinks(&links);
    Runner_BindLinks();

    EXPECT_EQ(speed.id, builtinRow);
    EXPECT_GE(fresh.id, VARIABLE_ID_USER);
    EXPECT_EQ(again.id, fresh.id);
    EXPECT_EQ(Code_Variable_Find("native_test_fresh"), fresh.id);
    EXPECT_EQ(call.id, mangle);
    EXPECT_TRUE(VM_IsCallable(call.id));
    VM_RefuseUnboundFunctions(functions); // every record bound: nothing happens

    Value arg = Text("keep");
    Value* argv[] = {&arg};
    Value result = Real(0);
    // Calls through the id that the bind stored, which shows that it leads to the handler: the
    // result 1 is the argument count.
    VM_CallBuiltin(call.id, nullptr, nullptr, &result, 1, argv);
    EXPECT_EQ(result.real, 1);
    EXPECT_STREQ(arg.Str(), "keep");
    Value_Free(&arg);
}

TEST_F(CallTest, FatalErrorUnderSuppressionOnlySetsThePendingFlag) {
    // With errors suppressed VM_FatalError returns to its caller instead of ending the process, so
    // the checks after it are reached.
    g_ErrorsSuppressed = 1;
    g_CompileErrorPending = 0;
    VM_FatalError("trying to index variable that is not an array");
    EXPECT_EQ(g_CompileErrorPending, 1);
    EXPECT_EQ(g_LastErrorText, nullptr);
    // Both flags are engine-wide, so they are put back for whatever runs next.
    g_ErrorsSuppressed = 0;
    g_CompileErrorPending = 0;
}

using CallDeathTest = CallTest;

// The alias gives these cases a suite name ending in DeathTest, which googletest runs ahead of the
// other suites.
TEST_F(CallDeathTest, ArrayMisuseIsFatal) {
    // In this style the child starts the test program afresh and runs this case again up to the
    // fatal statement, fixture included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr); // headless: the dialog goes to standard error
            VM_FatalError("first index out of bounds request %d maximum size is %d", 7, 3);
        },
        ::testing::ExitedWithCode(1), "first index out of bounds request 7 maximum size is 3");
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr);
            VM_FatalError("second index out of bounds request %d,%d maximum size is %d", 1, 9, 4);
        },
        ::testing::ExitedWithCode(1), "second index out of bounds request 1,9 maximum size is 4");
}

// The pattern is a run of VM_FATAL_TEXT_LIMIT characters, so the child must both print that much
// of the 5000 and leave with code 1 rather than crash.
TEST_F(CallDeathTest, LongFatalTextIsCutNotOverrun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string longText(5000, 'x');
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr);
            VM_FatalError("%s", longText.c_str());
        },
        ::testing::ExitedWithCode(1), std::string(VM_FATAL_TEXT_LIMIT, 'x'));
}

TEST_F(CallDeathTest, FunctionLinkToNoBuiltinRefusesTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FunctionLinkRecord good{"native_test_mangle", 0};
    FunctionLinkRecord missing{"native_test_missing", 0};
    // The bindable record comes first, so the bind has to go past a success and then name the one
    // that failed.
    FunctionLinkRecord* functions[] = {&good, &missing, nullptr};
    CompiledLinks links{nullptr, functions, 0};
    Runner_SetCompiledLinks(&links);
    // The pattern takes either line ending between the two lines of the message.
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr);
            Runner_BindLinks();
        },
        ::testing::ExitedWithCode(1), "Error on load\r?\nUnable to find function native_test_missing");
}

// Ids run from 0 to Code_Function_Count - 1, so -1 and Code_Function_Count are the nearest ones
// outside on either side.
TEST_F(CallDeathTest, CallOutsideTheTableStopsInsteadOfReadingPastIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Value result = Real(0);
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr);
            VM_CallBuiltin(-1, nullptr, nullptr, &result, 0, nullptr);
        },
        ::testing::ExitedWithCode(1), "unknown function id -1");
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr);
            VM_CallBuiltin(Code_Function_Count, nullptr, nullptr, &result, 0, nullptr);
        },
        ::testing::ExitedWithCode(1), "unknown function id");
}

} // namespace
