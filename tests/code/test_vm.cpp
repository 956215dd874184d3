// The bytecode executor and the code generator: the
// typed instructions, the with orders and script frames of bytecode, the
// checks of container bytecode, and the result an execution delivers.
#include <gtest/gtest.h>

#include <cstring>

#include "CompilerTestSupport.h"
#include "code/VM_Exec.h"
#include "function/Function_Math.h"

namespace {

using namespace comptest;

// Words of container-style bytecode.
struct Words {
    // Operands take entries of their own, so an entry's index times 4 is its byte offset in the
    // code.
    std::vector<uint32_t> w;
    // For a conversion the types hold the target in the high nibble and the source in the low one:
    // (VM_INT << 4) | VM_DOUBLE turns a double into an int. The field of a branch counts words
    // from the branch word itself, so 0 branches to itself and 2 skips the next word.
    Words& Op(uint32_t op, uint32_t types = 0, uint32_t field = 0) {
        w.push_back(VM_Word(op, types, field));
        return *this;
    }
    Words& U(uint32_t x) {
        w.push_back(x);
        return *this;
    }
    // A double takes two operand words, low half first. Copying it through memcpy keeps its exact
    // bits.
    Words& D(double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return U(uint32_t(bits)).U(uint32_t(bits >> 32));
    }
    Words& PushD(double x) { return Op(VMOP_PUSH, VM_DOUBLE).D(x); }
    Words& PushI(int32_t x) { return Op(VMOP_PUSH, VM_INT).U(uint32_t(x)); }
};

// Runs code in bytecode mode with self an instance of objA and other one of objB, so a result can
// tell which instance the code ran in. Run compiles text and goes through Code_Execute; RunWords
// hands words written by hand straight to VM_Execute.
class VMTest : public CompilerFixture {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        g_CodeUseVM = true;
        VM_Init();
        self = Add(objA);
        other = Add(objB);
    }
    void TearDown() override {
        g_ErrorsSuppressed = 0;
        // The result can own a string, so it is freed before the executor and the base fixture are
        // taken down.
        Value_Free(&result);
        Script_End();
        VM_Free();
        CompilerFixture::TearDown();
    }

    // Runs text compiled to bytecode under error suppression; the error text
    // or "" for none.
    std::string Run(const char* text, bool expression = false) {
        CCode code(text, expression);
        EXPECT_TRUE(code.Compile("Test")) << LastError();
        return Execute(&code);
    }
    std::string Execute(CCode* code) {
        // Suppression makes an error come back as a pending flag and a text. Without it the error
        // ends the process, as the death test at the end shows.
        g_ErrorsSuppressed = 1;
        // Cleared first so that an error left from earlier is not reported as this run's.
        g_CompileErrorPending = 0;
        Code_Execute(self, other, code, &result);
        g_ErrorsSuppressed = 0;
        std::string error = g_CompileErrorPending ? LastError() : "";
        g_CompileErrorPending = 0;
        return error;
    }
    std::string RunWords(const Words& words, const char* const* strings = nullptr, int32_t count = 0) {
        // The buffer's size is in bytes, four for each word.
        VMBuffer code(words.w.data(), int32_t(words.w.size() * 4));
        code.m_strings = strings;
        code.m_stringCount = count;
        g_ErrorsSuppressed = 1;
        g_CompileErrorPending = 0;
        // The name given here is the one the checker's messages end with, as in "Malformed return
        // in Words".
        VM_Execute("Words", self, other, &code, &result, nullptr, nullptr);
        g_ErrorsSuppressed = 0;
        std::string error = g_CompileErrorPending ? LastError() : "";
        g_CompileErrorPending = 0;
        return error;
    }
    std::string Result() const { return Describe(result); }

    Instance* self = nullptr;
    Instance* other = nullptr;
    // Code that delivers nothing leaves the old value here, so tests that compare several results
    // free and reset it between runs.
    Value result{};
};

// The size of the push shows in where the store after it begins. The push of 40000 has one operand
// word, so the store is at byte 8; 7 fits in the push word itself, so it is at byte 4; 5000000000
// is past the 32-bit range and takes two operand words, which puts it at byte 12.
TEST_F(VMTest, ConstantsTakeTheSmallestPush) {
    struct Case {
        const char* text;
        uint32_t type;
        int32_t words; // the push word and its operand
    } cases[] = {{"40000", VM_INT, 2}, {"7", VM_EMPTY, 1}, {"2.5", VM_DOUBLE, 3}, {"5000000000", VM_LONG, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = std::string("x = ") + c.text + ";";
        CCode code(text.c_str(), false);
        ASSERT_TRUE(code.Compile("Test"));
        uint32_t first;
        std::memcpy(&first, code.m_bytecode->m_data, 4);
        EXPECT_EQ(VM_Opcode(first), uint32_t(VMOP_PUSH));
        EXPECT_EQ(VM_Types(first), c.type);
        uint32_t store;
        std::memcpy(&store, code.m_bytecode->m_data + c.words * 4, 4);
        EXPECT_EQ(VM_Opcode(store), uint32_t(VMOP_POP));
    }
}

// The cases fix which type an operation works in. In a div the divisor is cut to a whole number
// first, so 0.5 becomes 0 and fails, while / and mod use it as it is. The | 0 makes an int, so
// 2147483647 + 1 wraps to -2147483648, and 65536 * 65536 wraps to 0, which leaves -1 after the
// subtraction. A sum of 1 + 0.000005 still equals 1 within the epsilon.
TEST_F(VMTest, TypedInstructionsGiveThePartsResults) {
    struct Case {
        const char* text;
        const char* result; // or the error text
    } cases[] = {
        {"a = 7.9; b = 2.5; return a div b;", "3"},
        {"a = 7.9; b = 0.5; return a div b;", "DoRem :: Divide by zero"},
        {"return 7 / 2;", "3.5"},
        {"var a, b; a = 7; b = 2; return a / b;", "3.5"},
        {"a = 1; b = 1 + 0.000005; return a == b;", "1"},
        {"s = \"ab\"; return 3 * s;", "\"ababab\""},
        {"s = \"ab\"; return s - 1;", "DoSub :: Execution Engine - Cannot operate on string type"},
        {"s = \"true\"; if s return 1; return 0;", "1"},
        {"s = \"True\"; if s return 1; return 0;", "0"},
        {"v = -1; if v return 1; return 0;", "1"},
        {"return \"s\" + \"t\";", "\"st\""},
        {"a = 5; return a mod 3;", "2"},
        {"a = 7; b = 0.5; return a / b;", "14"},
        {"a = 7; b = 0.5; return a mod b;", "0"},
        {"a = 6; return a & 3 | 8;", "10"},
        {"a = 1; return a << 4;", "16"},
        {"a = 2147483647; return (a | 0) + 1;", "-2147483648"},
        {"a = 65536; return (a | 0) * (a | 0) - 1;", "-1"},
        {"a = 3; b = 0.5; return a * b - a;", "-1.5"},
        {"n = 0; repeat 3 n += 0.5; return n;", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Freed and zeroed so that the value of the case before cannot pass for this one's when a
        // run delivers nothing.
        Value_Free(&result);
        result = Value{};
        std::string error = Run(c.text);
        EXPECT_EQ(error.empty() ? Result() : error, c.result);
    }
}

TEST_F(VMTest, EpsilonComparisonsAtTheBoundary) {
    // A difference of exactly e is neither equal nor unequal.
    Words w;
    // Starting from 0.0 the difference is the epsilon itself, with no rounding. Equality therefore
    // needs a difference below it and inequality one above it.
    w.PushD(0.0).PushD(MATH_DEFAULT_EPSILON).Op(VMOP_SEQ, (VM_DOUBLE << 4) | VM_DOUBLE);
    // A comparison leaves a bool on the stack, and the result has to be a Value, so the bool is
    // converted last.
    w.Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_BOOL);
    EXPECT_EQ(RunWords(w), "");
    EXPECT_EQ(Result(), "0");
    Words n;
    n.PushD(0.0).PushD(MATH_DEFAULT_EPSILON).Op(VMOP_SNE, (VM_DOUBLE << 4) | VM_DOUBLE);
    n.Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_BOOL);
    EXPECT_EQ(RunWords(n), "");
    EXPECT_EQ(Result(), "0");
}

// Each case pushes a constant, converts it step by step and ends with a conversion to a Value,
// which is what gets delivered. A double of -1 becomes false, although a variable holding -1
// counts as true in the typed instruction cases above. 2.75 is cut to 2, and dividing the ints 7
// and 2 gives 3, where the compiled text 7 / 2 gives 3.5.
TEST_F(VMTest, ConversionsOfTheTable) {
    struct Case {
        Words words;
        const char* result;
    };
    std::vector<Case> cases;
    cases.push_back({Words().PushD(-1.0).Op(VMOP_CONV, (VM_BOOL << 4) | VM_DOUBLE).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_BOOL), "0"});
    cases.push_back({Words().PushD(2.75).Op(VMOP_CONV, (VM_INT << 4) | VM_DOUBLE).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_INT), "2"});
    cases.push_back({Words().PushD(2.5).Op(VMOP_CONV, (VM_STRING << 4) | VM_DOUBLE).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_STRING), "\"2.5\""});
    cases.push_back({Words().PushI(1).Op(VMOP_CONV, (VM_BOOL << 4) | VM_INT).Op(VMOP_CONV, (VM_STRING << 4) | VM_BOOL).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_STRING), "\"true\""});
    cases.push_back({Words().PushI(-3).Op(VMOP_CONV, (VM_LONG << 4) | VM_INT).Op(VMOP_CONV, (VM_STRING << 4) | VM_LONG).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_STRING), "\"-3\""});
    cases.push_back({Words().PushI(7).PushI(2).Op(VMOP_DIV, (VM_INT << 4) | VM_INT).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_INT), "3"});
    for (Case& c : cases) {
        Value_Free(&result);
        result = Value{};
        EXPECT_EQ(RunWords(c.words), "");
        EXPECT_EQ(Result(), c.result);
    }
    // A conversion from a type to itself is rejected, not treated as doing nothing.
    Words same;
    same.PushI(1).Op(VMOP_CONV, (VM_INT << 4) | VM_INT);
    EXPECT_EQ(RunWords(same), "Malformed conversion in Words");
}

TEST_F(VMTest, OnlyAValueLeftAsTheResultIsDelivered) {
    const char* texts[] = {"repeat 3 { with (self) exit; }", "repeat 2 exit;", "with (obj_a) exit;",
                           "x = 1;", "switch (2) { case 2: exit; }"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Value_Free(&result);
        // A value other than the zero of an empty Value, so that a result overwritten with nothing
        // would show.
        result = Value{VALUE_REAL, nullptr, 5};
        EXPECT_EQ(Run(text), "");
        EXPECT_EQ(Result(), "5");
    }
    // obj_b has other as its one instance, so its id shows that the return ran inside the with and
    // left the loop around it.
    EXPECT_EQ(Run("repeat 3 { with (obj_b) return t_id(); }"), "");
    EXPECT_EQ(Result(), std::to_string(other->id));
    // Compiled as an expression, the text delivers its value without a return statement.
    EXPECT_EQ(Run("\"text\"", true), "");
    EXPECT_EQ(Result(), "\"text\"");
}

// The subject of a switch is on the stack while its cases run, so a continue has to drop it before
// the next pass. One item missed on each pass would add up to 1000 in the first program.
TEST_F(VMTest, ContinueInsideASwitchLeavesTheStackBalanced) {
    // The n = -1 after the switch shows that continue goes to the loop: if it only left the
    // switch, n would not reach 1000.
    EXPECT_EQ(Run("n = 0; repeat 1000 { switch (1) { case 1: n += 1; continue; } n = -1; }"), "");
    EXPECT_EQ(Read(self, "n"), "1000");
    EXPECT_EQ(VM_LastLeftover(), 0);
    // Here continue leaves two switches at once, the outer one with a string as its subject.
    EXPECT_EQ(Run("n = 0; i = 0; while (i < 50) { i += 1; switch (\"a\") { case \"a\": switch (i) { default: n += 1; continue; } } }"), "");
    EXPECT_EQ(Read(self, "n"), "50");
    EXPECT_EQ(VM_LastLeftover(), 0);
}

TEST_F(VMTest, WaysOutOfCodeFreeWhatTheyLeaveOnTheStack) {
    // scr_exit leaves from inside a switch over its argument. scr_return switches over a string it
    // has just joined, "x" + "y", and returns from the matching case.
    LoadScripts({{"scr_exit", "switch (argument0) { case \"x\": exit; }"},
                 {"scr_return", "switch (argument0 + \"y\") { case \"xy\": return 2; }"}});
    const char* texts[] = {
        "switch (\"a\" + \"b\") { case \"ab\": exit; }",
        "repeat 3 { switch (\"k\") { case \"k\": return 1; } }",
        "a = scr_exit(\"x\") + scr_return(\"x\");",
        "with (obj_a) { switch (\"q\") { case \"q\": exit; } }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CCode code(text, false);
        ASSERT_TRUE(code.Compile("Test")) << LastError();
        EXPECT_EQ(Execute(&code), "");
        // Counted after a first run, so that what that run creates and keeps, such as the variable
        // a, is not taken for a leak. Ten more runs must then leave the count as it is.
        int64_t blocks = MemoryManager::BlockCount();
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Execute(&code), "");
        EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    }
}

TEST_F(VMTest, ItemsAsLargeAsAValueAreNotTakenForOne) {
    // Two strings and a double fill a Value's bytes; container code leaving
    // them is no result, and they are freed.
    const char* strings[] = {"abc", ""};
    Words w;
    // The operand of a string push is an index into the table passed to RunWords, here 0 and 1 of
    // two entries.
    w.Op(VMOP_PUSH, VM_STRING).U(0).Op(VMOP_PUSH, VM_STRING).U(1).Op(VMOP_PUSH, VM_DOUBLE).D(1.5);
    result = Value{VALUE_REAL, nullptr, 7};
    // The count is taken before the run and compared after it, so both strings the code leaves
    // must have been freed.
    int64_t blocks = MemoryManager::BlockCount();
    EXPECT_EQ(RunWords(w, strings, 2), "");
    EXPECT_EQ(Result(), "7");
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

TEST_F(VMTest, WithVisitsTwoInOrderAndThreeOrMoreBackwards) {
    Instance* a2 = Add(objA);
    auto id = [](Instance* i) { return std::to_string(i->id) + " "; };
    EXPECT_EQ(Run("with (obj_a) t_log(t_id());"), "");
    // Two instances are visited in the order they were added.
    EXPECT_EQ(g_log, id(self) + id(a2));
    // The log grows from run to run, so it is emptied before the second order is checked.
    g_log.clear();
    Instance* a3 = Add(objA);
    EXPECT_EQ(Run("with (obj_a) t_log(t_id());"), "");
    EXPECT_EQ(g_log, id(a3) + id(a2) + id(self));
}

// Inside the with, other is the instance that ran it. With three instances of obj_a the visit
// begins at the newest, whose id differs from other.id, so the break comes at once with instances
// still to visit. The t_id() after the loop must then give the first self again.
TEST_F(VMTest, WithRestoresSelfAndOtherAfterBreakAndSkipsWhatIsNotLive) {
    Add(objA);
    Add(objA);
    EXPECT_EQ(Run("with (obj_a) { if t_id() != other.id break; } a = t_id();"), "");
    EXPECT_EQ(Read(self, "a"), std::to_string(self->id));
    Instance* sleeping = Add(objB);
    // A with over the id of a deactivated instance runs its body for nobody, so n stays 0.
    sleeping->deactivated = 1;
    std::string text = "n = 0; with (" + std::to_string(sleeping->id) + ") n = 1;";
    EXPECT_EQ(Run(text.c_str()), "");
    EXPECT_EQ(Read(self, "n"), "0");
    // Both the with and the read through noone pass without an error, and the read gives 0.
    EXPECT_EQ(Run("n = 0; with (noone) n = 1; m = noone.zz;"), "");
    EXPECT_EQ(Read(self, "n"), "0");
    EXPECT_EQ(Read(self, "m"), "0");
}

TEST_F(VMTest, ScriptFramesKeepTheCallersArguments) {
    LoadScripts({{"scr_args", "return argument2 + argument0;"},
                 {"scr_outer", "a = scr_args(argument0, 0, 0); return argument0 * 10 + a;"},
                 {"scr_empty", ""}});
    // scr_outer(3) calls scr_args(3, 0, 0), which gives 0 + 3, and then computes 3 * 10 + 3 = 33
    // from its own argument0. In scr_args(1, 2) the missing argument2 reads as 0, so the sum is 33
    // + 1 = 34.
    EXPECT_EQ(Run("return scr_outer(3) + scr_args(1, 2);"), "");
    EXPECT_EQ(Result(), "34");
    // The slot may own a string, so it is freed before it is overwritten.
    Value_Free(&Argument[0]);
    Argument[0] = Value{VALUE_REAL, nullptr, 42};
    // A script that returns nothing counts as 0 in the sum. The 42 set outside must come back once
    // both calls have ended.
    EXPECT_EQ(Run("return scr_empty(1, 2, 3) + scr_args(5);"), "");
    EXPECT_EQ(Result(), "5");
    EXPECT_EQ(Describe(Argument[0]), "42");
    EXPECT_EQ(VM_LastLeftover(), 0);
}

// Each case breaks one rule, and the error must come from the check of the whole code. In the case
// with two paths, the branch at word 2 goes to word 5 with an empty stack, while the path through
// words 3 and 4 arrives there with an int on it.
TEST_F(VMTest, ContainerBytecodeIsCheckedBeforeItRuns) {
    const char* texts[] = {"abc"};
    struct Case {
        Words words;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({Words().Op(VMOP_B, 0, 100), "Branch outside the code in Words"});
    cases.push_back({Words().Op(VMOP_PUSH, VM_DOUBLE).U(0), "Operand outside the code in Words"});
    cases.push_back({Words().Op(VMOP_PUSH, VM_STRING).U(1), "String constant outside the code's table in Words"});
    cases.push_back({Words().Op(VMOP_POPZ, VM_VARIABLE), "Stack item of the wrong type in Words"});
    cases.push_back({Words().PushI(1).Op(VMOP_POPZ, VM_VARIABLE), "Stack item of the wrong type in Words"});
    cases.push_back({Words().PushI(1).Op(VMOP_BT, 0, 3).PushI(2).Op(VMOP_PUSH, VM_EMPTY, 0), "Stack differs where paths meet in Words"});
    cases.push_back({Words().Op(VMOP_POPENV), "popenv without its pushenv in Words"});
    cases.push_back({Words().PushI(1).Op(VMOP_RET, VM_INT), "Malformed return in Words"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(RunWords(c.words, texts, 1), c.error);
    }
    // Index 0 is inside the table of one string, so the push that fails above with index 1 passes
    // here.
    Words fine;
    fine.Op(VMOP_PUSH, VM_STRING).U(0).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_STRING);
    EXPECT_EQ(RunWords(fine, texts, 1), "");
    EXPECT_EQ(Result(), "\"abc\"");
    // A stop word that is really in the code is passed over.
    Words stop;
    stop.U(VM_BREAK_WORD).U(VM_STEP_WORD).PushI(4).Op(VMOP_CONV, (VM_VARIABLE << 4) | VM_INT);
    EXPECT_EQ(RunWords(stop), "");
    EXPECT_EQ(Result(), "4");
}

// Every operator over every pair of operand types the compiler makes, in a
// branch that never runs: the checker takes the code its compiler made.
TEST_F(VMTest, TheCheckerTakesEveryOperatorPairTheCompilerMakes) {
    // Each operand type without a constant to fold: double, int, long, bool,
    // string and Value.
    const char* operands[] = {"((a > 0) + 0.5)", "(a & 1)", "((a > 0) + 5000000000)",
                              "(a > 0)", "((a > 0) * \"ab\")", "a"};
    // Six operands, each with 3 unary, 7 compound and 6 times 20 binary forms, give 780 lines.
    const char* binary[] = {"==", "<", "<=", "!=", ">=", ">", "&&", "||", "^^", "|", "&",
                            "^", "<<", ">>", "+", "-", "*", "/", "div", "mod"};
    const char* compound[] = {"+=", "-=", "*=", "/=", "|=", "&=", "^="};
    std::vector<std::string> lines;
    for (const char* l : operands) {
        for (const char* op : {"!", "-", "~"}) lines.push_back(std::string("b = ") + op + l + ";");
        for (const char* op : compound) lines.push_back(std::string("b ") + op + " " + l + ";");
        for (const char* r : operands) {
            for (const char* op : binary) lines.push_back(std::string("b = ") + l + " " + op + " " + r + ";");
        }
    }
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // a is 0, so the branch is compiled and checked but not run. Pairs that fail when they
        // run, such as subtracting a string, can therefore be in the list.
        std::string text = "a = 0; b = 0; if (a > 100) { " + line + " }";
        EXPECT_EQ(Run(text.c_str()), "");
    }
    // Where the operation runs, the value stored is the one it computed.
    struct Case {
        // With a = 1 each (a > 0) counts as 1. In the div case 5000000001 is divided by 2.5 cut to
        // 2, which gives 2500000000; dividing by 2.5 itself would give 2000000000.
        const char* text;
        const char* result;
    } cases[] = {
        {"a = 1; b = (a > 0) * \"ab\"; return b;", "\"ab\""},
        {"a = 1; b = 5000000000 + ((a > 0) + 0.5); return b;", "5000000001.5"},
        {"a = 1; b = ((a > 0) + 5000000000) * ((a > 0) + 0.5); return b;", "7500000001.5"},
        {"a = 1; b = ((a > 0) + 5000000000) div ((a > 0) + 1.5); return b;", "2500000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error = Run(c.text);
        EXPECT_EQ(error.empty() ? Result() : error, c.result);
    }
}

// The checker keeps one node per item pushed, not a stack per word: a deep
// stack over many ways out keeps what it leaves in proportion to the code.
TEST_F(VMTest, TheCheckerKeepsDeepStacksInProportionToTheCode) {
    // A copy of the stack for each exit would hold 3000 * 20000 = 60 million items. The code has
    // 3000 + 4 * 20000 + 3000 = 86000 words, and that is the bound on the nodes.
    constexpr int32_t kDepth = 3000, kExits = 20000;
    Words w;
    for (int32_t i = 0; i < kDepth; ++i) w.Op(VMOP_PUSH, VM_EMPTY, uint32_t(i));
    // Each exit is reached by its own branch with the whole stack below it.
    for (int32_t i = 0; i < kExits; ++i) w.Op(VMOP_PUSH, VM_EMPTY, 1).Op(VMOP_BT, 0, 2).Op(VMOP_B, 0, 2).U(VM_EXIT_WORD);
    // Takes the 3000 items off again, so that the path reaching the end arrives with an empty
    // stack.
    for (int32_t i = 0; i < kDepth; ++i) w.Op(VMOP_POPZ, VM_INT);
    VMBuffer code(w.w.data(), int32_t(w.w.size() * 4));
    const char* why = nullptr;
    ASSERT_TRUE(VM_Verify(&code, &why)) << why;
    // One entry for each exit and one for running off the end of the code.
    EXPECT_EQ(code.m_leaveStacks.size(), size_t(kExits + 1));
    EXPECT_LE(code.m_stackNodes.size(), w.w.size());
    // The exits leave the deep stack; the end leaves nothing.
    const VMBuffer::StackNode& left = code.m_stackNodes[size_t(code.m_leaveStacks.front().stack)];
    EXPECT_EQ(left.depth, kDepth);
    EXPECT_EQ(left.type, uint8_t(VM_INT));
    EXPECT_EQ(code.m_leaveStacks.back().offset, code.m_size);
    // Stack 0 stands for the empty stack.
    EXPECT_EQ(code.m_leaveStacks.back().stack, 0);
    // The first branch is taken because its condition is 1, so the run leaves by the first exit
    // with all 3000 items still on the stack.
    EXPECT_EQ(RunWords(w), "");
}

// Runs script argument0 in an execution of its own, as script_execute does.
void F_TestRun(Value* result, Instance* self, Instance* other, int32_t, Value* args) {
    // The script gets no arguments, and its result goes straight into the builtin's own result.
    Script_Execute(int32_t(args[0].real), self, other, 0, result, nullptr);
}

// Endless recursion ends with the stack overflow error and leaves the
// executor whole; deep recursion that ends is run to its end.
TEST_F(VMTest, EndlessRecursionEndsWithTheStackOverflowError) {
    LoadScripts({{"scr_forever", "return scr_forever(argument0) + 1;"},
                 {"scr_down", "if (argument0 <= 0) return 0; return scr_down(argument0 - 1) + 1;"}});
    Value_Free(&Argument[0]);
    Argument[0] = Value{VALUE_REAL, nullptr, 42};
    // The text argument gives every frame on the way down a string, and the error has to unwind
    // all of them before Argument[0] is 42 again.
    EXPECT_EQ(Run("x = scr_forever(\"text\");"), "Stack overflow... Script.scr_forever");
    EXPECT_EQ(Describe(Argument[0]), "42");
    // Counting down from the limit minus 1 to 0 makes exactly VM_CALL_DEPTH_LIMIT calls, the
    // deepest recursion tried here that still has to succeed.
    std::string deep = "return scr_down(" + std::to_string(VM_CALL_DEPTH_LIMIT - 1) + ");";
    EXPECT_EQ(Run(deep.c_str()), "");
    EXPECT_EQ(Result(), std::to_string(VM_CALL_DEPTH_LIMIT - 1));
    EXPECT_EQ(VM_LastLeftover(), 0);
}

// Each t_run starts another execution inside the one before, so the limit has to hold across
// executions and not just within one. Script 0 is scr_nest, the only one loaded. The second run
// shows that the depth is back to normal after the error.
TEST_F(VMTest, EndlessRecursionThroughABuiltinEndsWithTheStackOverflowError) {
    Code_Function_Add("t_run", F_TestRun, 1);
    LoadScripts({{"scr_nest", "return t_run(0) + 1;"}});
    EXPECT_EQ(Run("x = t_run(0);"), "Stack overflow... Script.scr_nest");
    EXPECT_EQ(Run("x = 1;"), "");
}

void StopFromThePump() { VM_Error(g_VMContext, "stopped"); }

TEST_F(VMTest, AnErrorWhileMessagesArePumpedStopsALoop) {
    void (*saved)() = g_ErrorHooks.pumpMessages;
    g_ErrorHooks.pumpMessages = StopFromThePump;
    Words loop;
    // The branch goes to itself and nothing else is in the code, so only an error raised from the
    // hook can end the run.
    loop.Op(VMOP_B, 0, 0);
    EXPECT_EQ(RunWords(loop), "stopped");
    // The check above is an EXPECT, so the hook is put back even when it fails.
    g_ErrorHooks.pumpMessages = saved;
}

using VMDeathTest = VMTest;

// Code_Execute is called directly because the Execute helper would turn suppression on. The
// statement runs in a child process, and the empty pattern accepts whatever that process prints.
TEST_F(VMDeathTest, AnErrorOutsideSuppressionEndsTheProcess) {
    CCode code("z = 0; x = 1 / z;", false);
    ASSERT_TRUE(code.Compile("Test"));
    EXPECT_EXIT(Code_Execute(self, other, &code, &result), testing::ExitedWithCode(1), "");
}

} // namespace
