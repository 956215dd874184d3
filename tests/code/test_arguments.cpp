// What a script sees of the call that runs it, on the tree interpreter and on
// the bytecode executor alike: argument_count and argument[i] of its own
// call, the caller's count back once it returns, and a debugger watch that
// reads a missing argument learns of the error without ending the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CompilerTestSupport.h"
#include "code/Code_Exec.h"
#include "code/VM_Exec.h"

namespace {

using namespace comptest;

class ArgumentsTest : public CompilerFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        g_CodeUseVM = GetParam();
        VM_Init();
    }
    void TearDown() override {
        VM_Free();
        CompilerFixture::TearDown();
    }
    // Runs source (a program) as self's code; false when it did not compile.
    bool Run(const std::string& source, Instance* self) {
        text = source;
        code = std::make_unique<CCode>(text.c_str(), false);
        if (!code->Compile("Test")) return false;
        Value result{};
        bool ok = Code_Execute(self, self, code.get(), &result);
        Value_Free(&result);
        return ok;
    }

    std::string text;
    std::unique_ptr<CCode> code;
};

TEST_P(ArgumentsTest, ScriptsSeeTheirOwnCallsArguments) {
    LoadScripts({
        {"scr_count", "return argument_count * 100 + argument[1] * 10 + argument2;"},
        {"scr_outer", "var inner; inner = scr_count(1, 2, 3); return inner * 1000 + argument_count * 10 + argument[0];"},
    });
    Instance* self = Add(objA);
    ASSERT_TRUE(Run("a = scr_count(3, 7, 9); b = scr_outer(4); c = argument_count;", self)) << LastError();
    EXPECT_EQ(Read(self, "a"), "379");
    EXPECT_EQ(Read(self, "b"), "323014") << "the outer script's count is back after the inner call";
    EXPECT_EQ(Read(self, "c"), "0");
    EXPECT_EQ(Argument_Count, 0);
    EXPECT_EQ(g_ErrorAbort, 0) << errors.text;
}

TEST_P(ArgumentsTest, AnArgumentNotGivenIsFatal) {
    LoadScripts({{"scr_two", "return argument[3];"}});
    Instance* self = Add(objA);
    Run("a = scr_two(1, 2);", self);
    EXPECT_NE(errors.text.find("illegal access of argument, argument is not provided to script"), std::string::npos);
    EXPECT_EQ(g_ErrorAbort, 1);
}

TEST_P(ArgumentsTest, AWatchOfAMissingArgumentLeavesTheGameRunning) {
    Instance* self = Add(objA);
    g_ErrorsSuppressed = 1;
    CCode watch("argument[3]", true);
    ASSERT_TRUE(watch.Compile("execute_debug_script"));
    Value value{};
    Code_ExecuteForValue(self, self, &watch, &value);
    g_ErrorsSuppressed = 0;
    EXPECT_EQ(g_CompileErrorPending, 1) << "the watch learns of the error";
    EXPECT_EQ(g_ErrorAbort, 0);
    EXPECT_TRUE(log.roomRequests.empty());
    g_CompileErrorPending = 0;
    Value_Free(&value);
}

INSTANTIATE_TEST_SUITE_P(Executors, ArgumentsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Bytecode" : "Tree"; });

} // namespace
