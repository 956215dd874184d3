/*
 * Checks which way Code_Execute runs a code object: as a constant, a native table row, bytecode or
 * a tree, depending on its form and on g_CodeUseVM. Stub runners count their calls in g_seen and
 * leave telltale results, 9 from bytecode and 5 from the tree, while a result nobody wrote keeps
 * the fixture's 7. The later cases cover the refusals, the executor's two error styles and events.
 * The fixture redirects the console to a capture and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Code_Native.h"
#include "code/VMBuffer.h"
#include "shared/ConsoleCapture.h"

namespace {

using Capture = TestConsoleCapture;

// Made-up addresses, not objects. The stubs only record them, so they serve for comparison and
// must not be read through.
Instance* const kSelf = reinterpret_cast<Instance*>(0x1000);
Instance* const kOther = reinterpret_cast<Instance*>(0x2000);

// Holds the latest call only, apart from the running count; SetUp resets it for each case. The
// tree stubs leave self, other and name alone.
struct Seen {
    int calls = 0;
    Instance* self = nullptr;
    Instance* other = nullptr;
    std::string name;
} g_seen;

// An event has no result parameter, which is why the caller's result must come back unchanged.
void NativeEvent(Instance* self, Instance* other) {
    ++g_seen.calls;
    g_seen.self = self;
    g_seen.other = other;
}

void Bytecode(const char* name, Instance* self, Instance* other, VMBuffer*, Value* result, VMBuffer*, const char*) {
    ++g_seen.calls;
    // A code object may have no name, and a std::string cannot be assigned a null pointer.
    g_seen.name = name != nullptr ? name : "";
    g_seen.self = self;
    g_seen.other = other;
    // The incoming result may own a text, so it is released before being overwritten.
    Value_Free(result);
    *result = Value{VALUE_REAL, nullptr, 9};
}

bool Tree(Instance*, Instance*, CCode*, Value* result) {
    ++g_seen.calls;
    *result = Value{VALUE_REAL, nullptr, 5};
    return true;
}

// Records an error and fails without touching the result, so whatever a case then finds in the
// result was put there by the executor.
bool FailingTree(Instance*, Instance*, CCode* code, Value*) {
    Code_Error_SetCompileError(code, 0, "Cannot compare arguments.");
    return false;
}

// Row 0 holds a callable event; row 1 is an empty row, with an empty name and no function.
const CompiledCodeEntry kRows[] = {
    {"kls_Object_obj_test_Step_0", reinterpret_cast<void*>(&NativeEvent)},
    {"", nullptr},
};

class ExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Code_Error_Init();
        g_ShowErrors = 0;
        // OutputConsole is about to point at a member of this fixture, so the old console must be
        // back before the fixture is destroyed.
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        g_seen = Seen{};
        g_CodeUseVM = true;
        Code_Exec_Init();
    }
    void TearDown() override {
        Code_Exec_End();
        CompiledCode_SetTable(nullptr, 0);
        g_CodeUseVM = true;
        OutputConsole = savedOutput;
        Code_Error_End();
        EngineGlobals_Shutdown();
    }
    // A code object as the compiler leaves it; result holds real 7 going in.
    static CCode* Compiled(int32_t kind) {
        // Nothing is compiled here: kind and compiled flag are set by hand, and the code has
        // neither bytecode nor a tree. The caller deletes it.
        CCode* code = new CCode("x = 1", kind == CODE_EXPRESSION);
        code->m_kind = kind;
        code->m_compiled = 1;
        return code;
    }

    Capture errors;
    tagIConsole* savedOutput = nullptr;
    Value result{VALUE_REAL, nullptr, 7};
};

TEST_F(ExecTest, ConstantUnderBothSettingsReplacesTheResult) {
    for (bool vm : {true, false}) {
        SCOPED_TRACE(vm);
        g_CodeUseVM = vm;
        CCode* code = Compiled(CODE_CONSTANT);
        code->m_constant = Value{VALUE_STRING, VM_StrDup("pelko"), 0};
        // Plugged in so that a constant wrongly sent to the tree would show up as a call.
        Code_Exec_SetTreeRunner(Tree);
        Value held{VALUE_STRING, VM_StrDup("old"), 0};
        int64_t blocks = MemoryManager::BlockCount();
        EXPECT_TRUE(Code_Execute(nullptr, nullptr, code, &held));
        // One block goes (the old text) and one comes (a copy of the constant), so the count stays
        // level. Code and result each own their text and are released separately below.
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "the old text is released";
        ASSERT_TRUE(held.IsString());
        EXPECT_STREQ(held.Str(), "pelko");
        EXPECT_EQ(g_seen.calls, 0) << "nothing is evaluated";
        Value_Free(&held);
        delete code;
    }
}

TEST_F(ExecTest, VMPicksNativeThenBytecodeThenNothing) {
    CompiledCode_SetTable(kRows, 2);
    CCode* native = CCode::CCodeFromIndex(0, false);
    EXPECT_TRUE(Code_Execute(kSelf, kOther, native, &result));
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.self, kSelf);
    EXPECT_EQ(g_seen.other, kOther);
    EXPECT_EQ(result.real, 7) << "events return nothing";

    // A row the game left empty, and code without any form, are empty code.
    CCode* empty = CCode::CCodeFromIndex(1, false);
    EXPECT_TRUE(Code_Execute(kSelf, kOther, empty, &result));
    CCode* bare = Compiled(CODE_PROGRAM);
    EXPECT_TRUE(Code_Execute(kSelf, kOther, bare, &result));
    // Still 1 from the native run above: the empty row and the bare code both succeed without
    // calling anything.
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(result.real, 7);
    delete native;
    delete empty;
    delete bare;
}

TEST_F(ExecTest, BytecodeNeedsItsExecutor) {
    // The stub never looks at the words; the buffer only has to exist for the code to count as
    // bytecode.
    static const uint32_t words[] = {0};
    CCode* code = Compiled(CODE_PROGRAM);
    code->m_bytecode = new VMBuffer(words, sizeof words);
    code->m_name = const_cast<char*>("gml_Script_test");

    // Bytecode without a runner is an error, unlike code with no form at all, which succeeds as
    // empty.
    EXPECT_FALSE(Code_Execute(kSelf, kOther, code, &result));
    ASSERT_NE(g_LastCompileError, nullptr);
    EXPECT_NE(std::string(g_LastCompileError).find("No bytecode executor"), std::string::npos);

    Code_Exec_SetBytecodeRunner(Bytecode);
    EXPECT_TRUE(Code_Execute(kSelf, kOther, code, &result));
    EXPECT_EQ(g_seen.name, "gml_Script_test");
    EXPECT_EQ(g_seen.self, kSelf);
    EXPECT_EQ(result.real, 9);
    // The name is a literal, so it is taken away before the destructor could treat it as its own.
    code->m_name = nullptr;
    delete code;
}

TEST_F(ExecTest, TreeInterpreterRefusals) {
    g_CodeUseVM = false;
    Code_Exec_SetTreeRunner(Tree);
    struct Case {
        const char* name;
        bool compiled;
        Instance* self;
        Instance* other;
        const char* message;
    } cases[] = {
        {"not compiled", false, kSelf, kOther, "Internal Error: Executing non-compiled code->"},
        {"null self", true, nullptr, kOther, "Internal Error: Executing code for nil instance."},
        {"null other", true, kSelf, nullptr, "Internal Error: Executing code for nil instance."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCode* code = Compiled(CODE_PROGRAM);
        // Only the first case clears the flag; the other two are compiled, so the missing instance
        // is what stops them.
        code->m_compiled = c.compiled ? 1 : 0;
        EXPECT_FALSE(Code_Execute(c.self, c.other, code, &result));
        ASSERT_NE(g_LastCompileError, nullptr);
        EXPECT_NE(std::string(g_LastCompileError).find(c.message), std::string::npos) << g_LastCompileError;
        EXPECT_EQ(g_seen.calls, 0) << "no tree is evaluated";
        delete code;
    }
    // The same runner does get called once the code is compiled and both instances are given, so
    // the zero counts above come from the refusals.
    CCode* code = Compiled(CODE_EXPRESSION);
    EXPECT_TRUE(Code_Execute(kSelf, kOther, code, &result));
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(result.real, 5);
    delete code;
}

TEST_F(ExecTest, ForValueLeavesErrorAndCheckedReports) {
    g_CodeUseVM = false;
    Code_Exec_SetTreeRunner(FailingTree);
    CCode* code = Compiled(CODE_EXPRESSION);

    Value held{VALUE_STRING, VM_StrDup("previous"), 0};
    EXPECT_FALSE(g_CodeExecutor.executeForValue(kSelf, kOther, code, &held));
    ASSERT_TRUE(held.IsString());
    EXPECT_STREQ(held.Str(), "ERROR");
    // Five letters and the terminator make 6 bytes: the text has an engine block of its own, which
    // Value_Free then releases.
    EXPECT_EQ(MemoryManager::GetSize(held.ref), 6u);
    Value_Free(&held);

    // The checked form prints the error to the console and clears the pending flag, where
    // executeForValue only leaves its mark in the result.
    EXPECT_FALSE(g_CodeExecutor.executeChecked(kSelf, kOther, code, &result));
    EXPECT_EQ(g_CompileErrorPending, 0);
    EXPECT_NE(errors.text.find("Cannot compare arguments."), std::string::npos) << errors.text;
    EXPECT_EQ(g_ErrorAbort, 0) << "not fatal";

    // A later run starts with the pending flag cleared, so its error is kept.
    Code_Exec_SetTreeRunner(Tree);
    EXPECT_TRUE(g_CodeExecutor.executeForValue(kSelf, kOther, code, &result));
    EXPECT_EQ(result.real, 5);
    delete code;
}

TEST_F(ExecTest, EventsRunTheirNativeRowThroughTheExecutor) {
    CompiledCode_SetTable(kRows, 2);
    CEvent event;
    event.m_code = CCode::CCodeFromIndex(0, false);
    EXPECT_TRUE(event.Execute(kSelf, kOther));
    EXPECT_EQ(g_seen.calls, 1);
    delete event.m_code;

    // Row 0 is still in the table, so the failure below comes from the missing executor alone.
    // TearDown calls Code_Exec_End again, so it has to bear a second call.
    Code_Exec_End();
    CEvent unplugged;
    unplugged.m_code = CCode::CCodeFromIndex(0, false);
    EXPECT_FALSE(unplugged.Execute(kSelf, kOther)) << "the stand-in executor is back";
    delete unplugged.m_code;
}

} // namespace
