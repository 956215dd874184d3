/*
 * Checks how scripts are loaded from SCPT records, looked up, prepared and run with arguments.
 * Tests first install where the code comes from (a native table, bytecode hooks or a parser), then
 * load records built in memory, call Script_Prepare and execute. The script functions here copy
 * the global Argument array into g_seen, so a test can compare what a run saw with what the caller
 * holds afterwards. The fixture fills Argument with known values before each test, and after it
 * puts the hooks back and checks that no memory blocks were left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "code/VM_Exec.h"
#include "code/ContainerTestSupport.h"
#include "code/ErrorTestSupport.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "function/Function_Resource.h"
#include "function/Function_Zuba.h"
#include "shared/CallHandler.h"
#include "support/Support_DS_Stack.h"
#include "support/Support_Data_Structures.h"
#include "variable/Variable_Main.h"

using namespace errtest;

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
Value Str(const char* text) {
    Value v{};
    // src only borrows the text for the copy, which is why the cast is harmless here. The returned
    // value has its own text and must be freed by whoever takes it.
    Value src{VALUE_STRING, const_cast<char*>(text), 0};
    Value_Copy(&v, &src);
    return v;
}
std::string Describe(const Value& v) {
    // Texts are put in quotes, so the text 7 and the number 7 differ; the number gives 7.000000.
    // Anything that isn't a string is described by its real field.
    if (v.IsString()) return std::string("\"") + (v.Str() ? v.Str() : "") + "\"";
    return std::to_string(v.real);
}

// What the script saw of its arguments.
std::vector<std::string> g_seen;
// -1 means that no script has run.
int32_t g_seenArgc = -1;
int32_t g_seenArgumentCount = -1; // argument_count while the script ran
Value* ScriptFunction(Instance*, Instance*, Value* result, int32_t argc, Value** args) {
    g_seenArgc = argc;
    g_seenArgumentCount = Argument_Count;
    g_seen.clear();
    for (int i = 0; i < ARGUMENT_COUNT; ++i) {
        // The script receives pointers to the global Argument slots themselves, not to copies.
        EXPECT_EQ(args[i], &Argument[i]);
        g_seen.push_back(Describe(Argument[i]));
    }
    // A script may change its arguments; the caller's stay as they were.
    Value_Free(&Argument[0]);
    // The old text was freed first, since a plain assignment would lose it. Whoever restores the
    // arguments must free this new text in turn, or the block count in TearDown won't match.
    Argument[0] = Str("changed");
    result->real = 42;
    return result;
}
// Both entries use one function, so a test can't tell them apart by what runs and compares the
// entry's address instead. The names are the script names with a prefix.
const CompiledCodeEntry kTable[] = {
    {"kls_Script_scr_a", reinterpret_cast<void*>(&ScriptFunction)},
    {"kls_Script_scr_b", reinterpret_cast<void*>(&ScriptFunction)},
};

// Takes the place of the bytecode executor: it records the arguments and reports failure without
// touching the result.
bool FailingRun(Instance*, Instance*, CCode*, Value*) {
    g_seen.clear();
    for (int i = 0; i < ARGUMENT_COUNT; ++i) g_seen.push_back(Describe(Argument[i]));
    return false;
}

class ScriptTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        // Counted after the base SetUp and before the argument texts are made, and compared before
        // the base TearDown, so the base fixture's own blocks don't matter.
        blocksAtStart = MemoryManager::BlockCount();
        for (int i = 0; i < ARGUMENT_COUNT; ++i) {
            Value_Free(&Argument[i]);
            // Even slots hold numbers and odd ones texts: slot 2 is 102 and slot 3 is "arg3".
            // Restoring is thus tested for values with and without memory of their own.
            Argument[i] = i % 2 ? Str(("arg" + std::to_string(i)).c_str()) : Real(100 + i);
        }
    }
    void TearDown() override {
        Script_End();
        // Frees the argument texts made in SetUp, which has to happen before the block count is
        // compared.
        VM_FreeArguments();
        CompiledCode_SetTable(nullptr, 0);
        g_CodeEntrySource = savedSource;
        g_CodeExecutor = savedExecutor;
        g_CodeCompiler = CodeCompiler{nullptr, nullptr};
        Code_Error_End();
        EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked";
        ErrorFixture::TearDown();
    }
    std::vector<std::string> OriginalArguments() const {
        std::vector<std::string> out;
        for (int i = 0; i < ARGUMENT_COUNT; ++i) {
            // 100.0 makes this a double, so the text has the same six decimals as Describe gives;
            // an integer would print as 100.
            out.push_back(i % 2 ? "\"arg" + std::to_string(i) + "\"" : std::to_string(100.0 + i));
        }
        return out;
    }
    std::vector<std::string> CurrentArguments() const {
        std::vector<std::string> out;
        for (int i = 0; i < ARGUMENT_COUNT; ++i) out.push_back(Describe(Argument[i]));
        return out;
    }
    // SCPT with the given records (null name: a missing entry).
    void LoadScripts(ContainerBuilder& c, const std::vector<std::pair<const char*, uint32_t>>& records) {
        // Writes the records first and collects their offsets, then the count and the offset list,
        // because the list can be written only once the offsets are known. The second word of a
        // record is an entry index for native or bytecode scripts and the offset of the source
        // text for text scripts.
        std::vector<uint32_t> offsets;
        for (auto& [name, word] : records) {
            if (name == nullptr) {
                offsets.push_back(0);
                continue;
            }
            uint32_t nameAt = c.String(name);
            uint32_t at = c.U32(nameAt);
            c.U32(word);
            offsets.push_back(at);
        }
        uint32_t payload = c.U32(static_cast<uint32_t>(records.size()));
        for (uint32_t o : offsets) c.U32(o);
        // The chunk is only the count and the list, 4 + 4 * n bytes; the records lie before it in
        // the container. A failed assertion here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(Script_Load(c.View(), payload, c.Here() - payload));
    }

    int64_t blocksAtStart = 0;
    // Copied when the fixture is constructed, before a test can replace the hooks.
    CodeEntrySource savedSource = g_CodeEntrySource;
    CodeExecutor savedExecutor = g_CodeExecutor;
    ContainerBuilder container;
};

TEST_F(ScriptTest, TableLookups) {
    CompiledCode_SetTable(kTable, 2);
    // Index 1 is a missing entry but still takes a place, so scr_b is found at 2.
    LoadScripts(container, {{"scr_a", 0}, {nullptr, 0}, {"scr_b", 1}, {"scr_a", 1}});
    ASSERT_EQ(g_ScriptCount, 4);
    EXPECT_EQ(Script_Find("scr_a"), 0); // the lower index of two equal names
    EXPECT_EQ(Script_Find("scr_b"), 2);
    EXPECT_EQ(Script_Find("scr_c"), -1);
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_EQ(Script_Get(1), nullptr);
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_STREQ(Script_GetName(-1), "<undefined>");
    EXPECT_STREQ(Script_GetName(9), "<undefined>");
    EXPECT_STREQ(Script_GetName(2), "scr_b");
    // m_index is the word from the record, here 1, and not the script's place in the list, which
    // is 3.
    EXPECT_EQ(Script_Get(3)->m_index, 1);

    // Script names are resources for the constant lookups.
    Value v{};
    ASSERT_TRUE(Code_Constant_Find("scr_b", &v));
    // The constant's value is the script's index in the list.
    EXPECT_EQ(v.real, 2);
}

TEST_F(ScriptTest, RecordsOutsideTheContainerAreRefused) {
    CompiledCode_SetTable(kTable, 2);
    uint32_t payload = container.U32(2);
    container.U32(container.Here() + 4000); // a record far past the end
    container.U32(0);
    // 12 bytes hold the count and both offsets, so the list itself fits and the load is refused
    // for the record it points to.
    EXPECT_FALSE(Script_Load(container.View(), payload, 12));
    EXPECT_EQ(g_ScriptCount, 0);
    EXPECT_FALSE(Script_Load(container.View(), payload, 8)); // the list is longer than its chunk
    EXPECT_NE(general.text.find("SCPT"), std::string::npos);
}

TEST_F(ScriptTest, NativeScriptRunsWithItsArgumentsAndRestoresThem) {
    CompiledCode_SetTable(kTable, 2);
    LoadScripts(container, {{"scr_a", 0}});
    ASSERT_TRUE(Script_Prepare());
    // The script points into the table it was given instead of copying the entry, so a table has
    // to outlive the scripts prepared from it.
    EXPECT_EQ(Script_Get(0)->m_native, &kTable[0]);
    EXPECT_EQ(Script_Get(0)->GetCode(), nullptr);

    Value args[2] = {Str("hello"), Real(7)};
    Value result = Real(0);
    ASSERT_TRUE(Script_Execute(0, nullptr, nullptr, 2, &result, args));
    EXPECT_EQ(result.real, 42);
    EXPECT_EQ(g_seenArgc, 2);
    // Slots beyond the two passed read as 0 during the run, not as the caller's old values.
    std::vector<std::string> during(ARGUMENT_COUNT, std::to_string(0.0));
    during[0] = "\"hello\"";
    during[1] = std::to_string(7.0);
    EXPECT_EQ(g_seen, during);
    EXPECT_EQ(CurrentArguments(), OriginalArguments());
    EXPECT_STREQ(args[0].Str(), "hello"); // the caller's values are untouched
    Value_Free(&args[0]);

    // The arguments themselves may be passed on.
    ASSERT_TRUE(Script_Execute(0, nullptr, nullptr, 3, &result, Argument));
    EXPECT_EQ(g_seen[0], std::to_string(100.0));
    EXPECT_EQ(g_seen[1], "\"arg1\"");
    EXPECT_EQ(g_seen[2], std::to_string(102.0));
    EXPECT_EQ(g_seen[3], std::to_string(0.0));
    EXPECT_EQ(CurrentArguments(), OriginalArguments());

    // More than 16 arguments: only 16 exist.
    Value many[20];
    // Values 0 to 19 are passed; the last one seen is 15, in slot 15.
    for (int i = 0; i < 20; ++i) many[i] = Real(i);
    ASSERT_TRUE(Script_Execute(0, nullptr, nullptr, 20, &result, many));
    EXPECT_EQ(g_seenArgc, 16);
    EXPECT_EQ(g_seen[15], std::to_string(15.0));
    EXPECT_EQ(CurrentArguments(), OriginalArguments());
}

TEST_F(ScriptTest, ScriptExecutePassesAtMostFifteenArgumentsAndRestoresTheCount) {
    CompiledCode_SetTable(kTable, 2);
    LoadScripts(container, {{"scr_a", 0}});
    ASSERT_TRUE(Script_Prepare());
    InitResourceFunctions();
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("script_execute", &id));
    BuiltinHandler execute = Code_Function_Get(id)->handler;

    // The first argument is the script index, so the script's argument k is args[k + 1]: it sees
    // 1, then "two" from args[2], and 15 in slot 14. The values 16 to 19 are dropped.
    std::vector<HandlerArg> args = {{nullptr, 0}};
    for (int i = 1; i < 20; ++i) args.push_back({nullptr, double(i)});
    args[2] = {"two"};
    // Acts as the count of a calling script. It must read 15 during the call and 3 again
    // afterwards.
    Argument_Count = 3;
    Value result{VALUE_REAL, nullptr, 0};
    EXPECT_EQ(CallHandler(execute, result, args).real, 42);
    EXPECT_EQ(g_seenArgc, 15);
    EXPECT_EQ(g_seenArgumentCount, 15);
    EXPECT_EQ(g_seen[0], std::to_string(1.0));
    EXPECT_EQ(g_seen[1], "\"two\"");
    EXPECT_EQ(g_seen[14], std::to_string(15.0));
    EXPECT_EQ(g_seen[15], std::to_string(0.0));
    EXPECT_EQ(Argument_Count, 3);
    EXPECT_EQ(CurrentArguments(), OriginalArguments());

    // A text is not looked up as a script name: scr_a is loaded, yet the call is reported as a
    // non-existing script.
    CallHandler(execute, result, {{"scr_a"}});
    EXPECT_NE(errors.text.find("Trying to execute non-existing script."), std::string::npos);
    EXPECT_EQ(result.real, -999);
    Value_Free(&result);
    // Releases the functions registered above before TearDown compares the block count.
    Code_Function_Free();
}

TEST_F(ScriptTest, MissingScriptsRunNothing) {
    CompiledCode_SetTable(kTable, 1);
    LoadScripts(container, {{"scr_a", 0}, {"scr_gone", 7}}); // entry 7 has no native function
    // A script without a native function does not make the preparation fail; it is only refused
    // when executed.
    ASSERT_TRUE(Script_Prepare());
    Value result = Real(5);
    // Three ways to have nothing to run: a script with no function, a negative index and one past
    // the end. The result keeps its old value in each.
    EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Execute(-1, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Execute(9, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(result.real, 5);
    EXPECT_EQ(CurrentArguments(), OriginalArguments());
}

TEST_F(ScriptTest, FailedRunRestoresArgumentsAndNamesTheScript) {
    // Static, because a lambda without captures can use it and the entry keeps pointing at it.
    static const uint32_t words[] = {0};
    g_CodeEntrySource.hasBytecode = [] { return true; };
    g_CodeEntrySource.entry = [](int32_t index, CodeEntryInfo* out) {
        *out = CodeEntryInfo{"gml_Script_scr_b", nullptr, words, 4, nullptr, 0};
        // Only index 0 counts as an entry, although the output is filled in for other indexes too.
        return index == 0;
    };
    g_CodeExecutor.executeForValue = FailingRun;
    LoadScripts(container, {{"scr_b", 0}});
    ASSERT_TRUE(Script_Prepare());
    ASSERT_NE(Script_Get(0)->GetCode(), nullptr);
    EXPECT_EQ(Script_Get(0)->GetCode()->m_codeIndex, 0);

    g_LastCompileError = static_cast<char*>(MEM_ALLOC(2000, true));
    // Fills 1999 of the 2000 bytes and leaves the last one for the terminator.
    std::memset(g_LastCompileError, 'e', 1999);
    Value arg = Real(1);
    Value result = Real(0);
    EXPECT_FALSE(Script_Execute(0, nullptr, nullptr, 1, &result, &arg));
    std::vector<std::string> during(ARGUMENT_COUNT, std::to_string(0.0));
    during[0] = std::to_string(1.0);
    EXPECT_EQ(g_seen, during);
    EXPECT_EQ(CurrentArguments(), OriginalArguments());
    ASSERT_NE(g_LastCompileError, nullptr);
    // The heading with its line break is 17 characters, so of the 1999 letters 1006 are left when
    // the text is cut to 1023.
    EXPECT_EQ(std::strlen(g_LastCompileError), 1023u);
    EXPECT_EQ(std::string(g_LastCompileError).rfind("In script scr_b:\neee", 0), 0u);
}

TEST_F(ScriptTest, TextScriptsCompileAtPrepare) {
    uint32_t good = container.String("return 1;");
    uint32_t bad = container.String("return ;");
    LoadScripts(container, {{"scr_good", good}});
    // Static so that the lambda can reach it without a capture, and cleared because it would
    // otherwise keep names from an earlier run of the test.
    static std::vector<std::string> names;
    names.clear();
    g_CodeCompiler.parse = [](CCode* code) {
        names.push_back(code->m_name);
        if (std::strcmp(code->GetText(), "return 1;") == 0) return true;
        // Position 7 is reported as 8 in the message expected below, and the failing line is
        // quoted from the script's text.
        Code_Error_SetCompileError(code, 7, "expression expected");
        return false;
    };
    ASSERT_TRUE(Script_Prepare());
    EXPECT_STREQ(Script_Get(0)->GetSourceText(), "return 1;");
    EXPECT_NE(Script_Get(0)->GetSourceText(), container.View().String(good)); // a copy
    EXPECT_EQ(names, std::vector<std::string>{"Script.scr_good"});

    // Loads a second list into the same container. The good script is in it too, so the failure
    // comes from scr_bad.
    LoadScripts(container, {{"scr_good", good}, {"scr_bad", bad}});
    g_ShowErrors = 0;
    EXPECT_FALSE(Script_Prepare());
    EXPECT_STREQ(g_LastErrorText,
                 "COMPILATION ERROR in Script: scr_bad\nError in code at line 1:\n   return ;\n\nat position 8: "
                 "expression expected");
    // The failed compile must also have asked for a room change, exactly once.
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
}

} // namespace

namespace {

// The platform group's per-step drain of deferred script calls: each call is
// a script index, an argument count and the arguments; a text or a negative
// number where an index belongs is passed over.
TEST_F(ScriptTest, QueuedScriptCallsRunInOrderAndJunkIsPassedOver) {
    CompiledCode_SetTable(kTable, 2);
    LoadScripts(container, {{"scr_a", 0}});
    ASSERT_TRUE(Script_Prepare());
    DS_Init();
    auto* queue = new CDS_Queue();
    int32_t handle = DS_Queues.Store(queue);
    // The text and the -1 are passed over one at a time. Then 0 is the script, 2 the argument
    // count, and "hello" and 7 the arguments.
    Value items[] = {Str("junk"), Real(-1), Real(0), Real(2), Str("hello"), Real(7)};
    for (Value& v : items) queue->Enqueue(&v);
    g_ScriptCallbackQueue = handle;
    // Earlier tests may have left a count here, so it is reset to show that the script ran in this
    // test.
    g_seenArgc = -1;
    Zuba_RunQueuedScriptCalls();
    EXPECT_EQ(g_seenArgc, 2);
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], "\"hello\"");
    EXPECT_EQ(g_seen[1], std::to_string(7.0));
    EXPECT_TRUE(queue->Empty());
    // The handle is withdrawn before DS_Shutdown, so the global no longer names a queue that is
    // going away.
    g_ScriptCallbackQueue = -1;
    // The local values still own their texts after being queued, so they are freed here as well.
    for (Value& v : items) Value_Free(&v);
    DS_Shutdown();
}

} // namespace
