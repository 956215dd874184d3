#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ContainerTestSupport.h"
#include "ErrorTestSupport.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/VMBuffer.h"
#include "variable/Variable_Main.h"

using namespace errtest;

namespace {

int g_eventCalls = 0;
void EventFunction(Instance*, Instance*) { ++g_eventCalls; }
// A row's position is its code index: 0 is the Create row and 1 the Step row.
const CompiledCodeEntry kTable[] = {
    {"kls_Object_obj_test_Create_0", reinterpret_cast<void*>(&EventFunction)},
    {"kls_Object_obj_test_Step_0", reinterpret_cast<void*>(&EventFunction)},
};

// A parser stand-in: "3" parses to a constant, "x" to a variable node with two
// children sharing one array with a string node, anything else fails.
std::string g_compiledName;
// Keeps the name it was given, so tests can check what Compile and events make of it.
bool FakeParse(CCode* code) {
    g_compiledName = code->m_name;
    if (std::strcmp(code->GetText(), "3") == 0) {
        code->m_root.kind = 5;
        code->m_root.value = Value{VALUE_REAL, nullptr, 3};
        return true;
    }
    if (std::strcmp(code->GetText(), "x") == 0) {
        // Taken from the counted allocator, so an array that is not freed shows up in the
        // fixture's block count.
        auto* kids = static_cast<CodeTreeNode*>(MEM_ALLOC(2 * sizeof(CodeTreeNode), true));
        for (int i = 0; i < 2; ++i) kids[i] = CodeTreeNode{};
        Value src{VALUE_STRING, const_cast<char*>("text"), 0};
        // The string literal must never be freed, so the node gets its value through Value_Copy
        // instead of a plain assignment of src.
        Value_Copy(&kids[0].value, &src);
        // The second node's children are the very array it lives in. Freeing that simply followed
        // children would go round in circles and free the block twice.
        kids[1].children = kids; // shares its parent's array
        kids[1].childCount = 1;
        code->m_root.kind = 8;
        code->m_root.children = kids;
        code->m_root.childCount = 2;
        return true;
    }
    Code_Error_SetCompileError(code, 1, "unexpected symbol");
    return false;
}
// Succeeds with a buffer of zero bytes, to show what Compile does with empty output.
bool EmptyGenerate(CCode* code) {
    code->m_bytecode = new VMBuffer(nullptr, 0);
    return true;
}

class CodeObjectTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        blocksAtStart = MemoryManager::BlockCount();
        listAtStart = g_CodeListCount;
    }
    // Code_Error_End comes before the count, so texts the error module still holds are not taken
    // for leaks.
    void TearDown() override {
        CompiledCode_SetTable(nullptr, 0);
        g_CodeCompiler = CodeCompiler{nullptr, nullptr};
        g_CodeEntrySource = saved;
        g_CodeExecutor = savedExecutor;
        Code_Error_End();
        EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked";
        EXPECT_EQ(g_CodeListCount, listAtStart);
        ErrorFixture::TearDown();
    }

    int64_t blocksAtStart = 0;
    int32_t listAtStart = 0;
    // Member initialisers run before SetUp and the test body, so these hold the values from before
    // any replacement.
    CodeEntrySource saved = g_CodeEntrySource;
    CodeExecutor savedExecutor = g_CodeExecutor;
};

// The same text "3" goes through both kinds: the expression turns into a constant while the
// program keeps its kind. Compile takes a code object once, and a second call fails with an error
// of its own.
TEST_F(CodeObjectTest, TextCodeCompiles) {
    CCode program("3", false);
    EXPECT_EQ(program.m_kind, CODE_PROGRAM);
    EXPECT_EQ(program.m_compiled, 0);
    EXPECT_EQ(program.m_textFlag, 1);
    EXPECT_EQ(program.m_codeIndex, -1);
    EXPECT_STREQ(program.GetText(), "3");

    g_CodeCompiler = CodeCompiler{FakeParse, EmptyGenerate};
    CCode expression("3", true);
    ASSERT_TRUE(expression.Compile("my code\there"));
    // Blanks and tabs in the given name become underscores before the parser sees it.
    EXPECT_EQ(g_compiledName, "my_code_here");
    EXPECT_EQ(expression.m_kind, CODE_CONSTANT);
    EXPECT_TRUE(expression.m_constant.IsReal());
    EXPECT_EQ(expression.m_constant.real, 3);
    EXPECT_EQ(expression.m_compiled, 1);
    EXPECT_EQ(expression.m_bytecode, nullptr); // an empty buffer is dropped
    EXPECT_STREQ(expression.m_sourceCopy, "3");

    EXPECT_FALSE(expression.Compile("again"));
    EXPECT_STREQ(g_LastCompileError, "Error in expression: 3\n position 1: Internal Error: Recompiling compiled code.");

    ASSERT_TRUE(program.Compile("prog"));
    EXPECT_EQ(program.m_kind, CODE_PROGRAM); // only expressions become constants
}

TEST_F(CodeObjectTest, FailedCompileKeepsTheError) {
    CCode none("y", false);
    EXPECT_FALSE(none.Compile("n")); // no compiler installed
    EXPECT_EQ(g_CompileErrorPending, 1);

    // The first failure left an error pending, which would otherwise be kept in place of the
    // parser's.
    Code_Error_Init();
    g_CodeCompiler = CodeCompiler{FakeParse, nullptr};
    CCode bad("y +", false);
    EXPECT_FALSE(bad.Compile("b"));
    EXPECT_STREQ(g_LastCompileError, "Error in code at line 1:\n   y +\n\nat position 2: unexpected symbol");
    EXPECT_EQ(bad.m_compiled, 0);
}

TEST_F(CodeObjectTest, SharedTreeArraysAreFreedOnce) {
    g_CodeCompiler = CodeCompiler{FakeParse, nullptr};
    {
        // The inner scope destroys the code, and with it the tree, before the test goes on.
        CCode code("x", false);
        ASSERT_TRUE(code.Compile("tree"));
        EXPECT_GT(MemoryManager::BlockCount(), blocksAtStart);
    }
    // The fixture checks that every block went.

    CodeTreeNode node;
    node.children = static_cast<CodeTreeNode*>(MEM_ALLOC(sizeof(CodeTreeNode), true));
    node.childCount = 1;
    node.kind = 6;
    // Reset frees the child array and puts the node back to its unused state with kind -1. The
    // second argument becomes the node's position.
    CodeTree_Reset(&node, 12);
    EXPECT_EQ(node.kind, -1);
    EXPECT_EQ(node.children, nullptr);
    EXPECT_EQ(node.childCount, 0);
    EXPECT_EQ(node.position, 12);
}

TEST_F(CodeObjectTest, NativeCodeFromIndex) {
    CompiledCode_SetTable(kTable, 2);
    ASSERT_TRUE(Code_FromIndices());
    // Native code needs no text and counts as compiled from the start. Its name comes from the
    // table row.
    CCode* code = CCode::CCodeFromIndex(1, false);
    EXPECT_EQ(code->m_native, &kTable[1]);
    EXPECT_STREQ(code->m_name, "kls_Object_obj_test_Step_0");
    EXPECT_STREQ(code->GetText(), "");
    EXPECT_EQ(code->m_compiled, 1);
    EXPECT_EQ(code->m_textFlag, 0);
    EXPECT_EQ(code->m_codeIndex, 1);
    EXPECT_EQ(g_CodeListHead, code);
    EXPECT_EQ(g_CodeListCount, listAtStart + 1);

    // An index past the table still yields an object, with neither function nor name, that is in
    // the list and must be deleted. New code goes in at the head, so the list now reads outside,
    // code.
    CCode* outside = CCode::CCodeFromIndex(5, true);
    EXPECT_EQ(outside->m_native, nullptr);
    EXPECT_EQ(outside->m_name, nullptr);
    EXPECT_EQ(outside->m_kind, CODE_EXPRESSION);
    EXPECT_EQ(g_CodeListHead, outside);
    EXPECT_EQ(outside->m_next, code);

    delete code; // leaves the list from the middle
    EXPECT_EQ(g_CodeListHead, outside);
    EXPECT_EQ(outside->m_next, nullptr);
    delete outside;
}

TEST_F(CodeObjectTest, BytecodeFromIndex) {
    // Static because the buffer points straight at these words without copying them, so they must
    // outlive the code, and because the lambda below captures nothing.
    static const uint32_t words[] = {1, 2, 3};
    static const uint32_t debug[] = {2, 7};
    g_CodeEntrySource.hasBytecode = [] { return true; };
    g_CodeEntrySource.entry = [](int32_t index, CodeEntryInfo* out) {
        if (index != 0) return false;
        *out = CodeEntryInfo{"gml_Script_move", "x += 1;", words, 12, debug, 8};
        return true;
    };
    CCode* code = CCode::CCodeFromIndex(0, false);
    EXPECT_STREQ(code->m_name, "gml_Script_move");
    EXPECT_STREQ(code->GetText(), "x += 1;");
    ASSERT_NE(code->m_bytecode, nullptr);
    EXPECT_EQ(code->m_bytecode->m_size, 12);
    EXPECT_EQ(code->m_bytecode->m_data, reinterpret_cast<const uint8_t*>(words));
    ASSERT_NE(code->m_debugTable, nullptr);
    EXPECT_EQ(code->m_debugTable->m_size, 8);

    // For an index the source refuses, the name is null but the text is an empty string.
    CCode* missing = CCode::CCodeFromIndex(3, false);
    EXPECT_EQ(missing->m_bytecode, nullptr);
    EXPECT_EQ(missing->m_name, nullptr);
    EXPECT_STREQ(missing->GetText(), "");
    delete missing;
    delete code;
}

// ---------------------------------------------------------------- events

uint8_t g_relativeDuringRun = 99;
// Hands back a result that owns memory: if the event did not release it, the fixture would count a
// leaked block. The return value is true for native code only.
bool RecordingExecutor(Instance*, Instance*, CCode* code, Value* result) {
    g_relativeDuringRun = Argument_Relative;
    result->kind = VALUE_STRING; // the scratch result is the event's to release
    result->ref = MEM_ALLOC(4, true);
    return code->m_native != nullptr;
}

// An event's list is a count followed by its entries, and with a table set the entry is a code
// index. Execute clears the relative flag for the run and restores it after, so the executor sees
// 0 while the caller still finds 1.
TEST_F(CodeObjectTest, NativeEventLoadsCompilesAndRuns) {
    CompiledCode_SetTable(kTable, 2);
    ContainerBuilder c;
    uint32_t list = c.U32(1);
    c.U32(1); // code entry 1
    uint32_t empty = c.U32(0);

    CEvent event;
    ASSERT_TRUE(event.Load(c.View(), list));
    ASSERT_NE(event.m_code, nullptr);
    EXPECT_EQ(event.m_code->m_native, &kTable[1]);
    EXPECT_STREQ(event.m_text, "");
    EXPECT_TRUE(event.Compile()); // nothing to compile

    g_CodeExecutor.executeChecked = RecordingExecutor;
    Argument_Relative = 1;
    EXPECT_TRUE(event.Execute(nullptr, nullptr));
    EXPECT_EQ(g_relativeDuringRun, 0);
    EXPECT_EQ(Argument_Relative, 1);
    Argument_Relative = 0;

    // A count of zero is a valid event without code: loading it and running it both succeed.
    CEvent none;
    EXPECT_TRUE(none.Load(c.View(), empty));
    EXPECT_EQ(none.m_code, nullptr);
    EXPECT_TRUE(none.Execute(nullptr, nullptr));
    // Two bytes before the end a four-byte count does not fit, so Load has to fail.
    EXPECT_FALSE(none.Load(c.View(), c.Here() - 2)); // the list runs off the end

    delete event.m_code; // events leave their code to the owner
}

// A row under the engine's checked executor is called straight from the
// event, leaving what the executor's path would: the relative flag put back,
// the pending compile error cleared. Other code and executors take the path.
TEST_F(CodeObjectTest, ARowUnderTheCheckedExecutorRunsStraightFromTheEvent) {
    // The second row has a name but no function, so it offers nothing to call directly.
    static const CompiledCodeEntry rows[] = {{"kls_Object_obj_test_Step_0", reinterpret_cast<void*>(&EventFunction)},
                                             {"kls_Object_obj_test_Step_1", nullptr}};
    CompiledCode_SetTable(rows, 2);
    g_CodeExecutor = CodeExecutor{Code_ExecuteChecked, Code_ExecuteForValue};
    CEvent event;
    event.m_code = CCode::CCodeFromIndex(0, false);
    CCode* empty = CCode::CCodeFromIndex(1, false);
    EXPECT_EQ(Code_DirectRow(event.m_code), &EventFunction);
    EXPECT_EQ(Code_DirectRow(empty), nullptr);
    EXPECT_EQ(Code_DirectRow(nullptr), nullptr);

    // The counter is shared by all tests, so just the difference is checked.
    const int calls = g_eventCalls;
    Argument_Relative = 1;
    g_CompileErrorPending = 1;
    EXPECT_TRUE(event.Execute(nullptr, nullptr));
    EXPECT_EQ(g_eventCalls, calls + 1);
    EXPECT_EQ(Argument_Relative, 1);
    EXPECT_EQ(g_CompileErrorPending, 0);
    Argument_Relative = 0;

    g_CodeUseVM = false;
    EXPECT_EQ(Code_DirectRow(event.m_code), nullptr);
    // Put back before the executor is swapped, so the next null answer is due to the executor
    // alone.
    g_CodeUseVM = true;
    g_CodeExecutor.executeChecked = RecordingExecutor;
    EXPECT_EQ(Code_DirectRow(event.m_code), nullptr);
    EXPECT_TRUE(event.Execute(nullptr, nullptr)); // through the executor that was put in
    // The count stands still because RecordingExecutor never calls the row's function.
    EXPECT_EQ(g_eventCalls, calls + 1);
    delete empty;
    delete event.m_code;
}

// Without a table the list entry is the offset of a source string. The code's name is built from
// object, event and action index, so type 3, number 1 and index 2 give "BeginStep.2". The name
// keeps the zero-based index, while the error report for the same place prints action number 3.
TEST_F(CodeObjectTest, TextEventCompilesUnderItsObjectAndEventName) {
    ContainerBuilder c;
    uint32_t text = c.String("3");
    uint32_t list = c.U32(1);
    c.U32(text);
    uint32_t badText = c.String("oops");
    uint32_t badList = c.U32(1);
    c.U32(badText);

    g_CodeCompiler = CodeCompiler{FakeParse, nullptr};
    log.place.objectIndex = 3;
    log.place.eventType = 3;
    log.place.eventNumber = 1;
    log.place.actionIndex = 2;

    CEvent event;
    ASSERT_TRUE(event.Load(c.View(), list));
    EXPECT_STREQ(event.m_text, "3");
    EXPECT_TRUE(event.Compile());
    EXPECT_EQ(g_compiledName, "Object.obj_test.BeginStep.2");

    g_ShowErrors = 0;
    CEvent bad;
    ASSERT_TRUE(bad.Load(c.View(), badList));
    EXPECT_FALSE(bad.Compile());
    // A failed event compile wraps the compile error text in a full report and counts as fatal, so
    // the game ends even though dialogs are off.
    EXPECT_NE(std::string(g_LastErrorText).find("FATAL ERROR in\naction number 3\nof  Step Event1\nfor object obj_test:\n\n\n"
                                                "COMPILATION ERROR in code action\nError in code at line 1:\n   oops\n"),
              std::string::npos);
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
    delete event.m_code;
    delete bad.m_code;
}

} // namespace
