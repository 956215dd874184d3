/*
 * Feeds source text to the lexer and the compiler and checks what comes out: token lists, tree
 * shapes, variable targets, folded constants and error texts. The fixture's Compile helper leaves
 * the code object and error text in members, and the tests then walk the tree from code->m_root.
 * Two tests fail on purpose and compare memory block counts before and after, which shows that a
 * half-built tree is released. The last two go further and run scripts, checking the result or the
 * error of a failing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompilerTestSupport.h"
#include "code/Code_Operator.h"
#include "code/Code_Targets.h"

namespace {

using namespace comptest;

// Holds one compiled code object at a time. Each Compile call replaces the former one, so a
// reference taken from Statement or m_root must not be used after the next call.
class CompilerTest : public CompilerFixture {
protected:
    // Compiles text (a program, or an expression) and keeps the code object.
    bool Compile(const std::string& source, bool expression = false) {
        // The text is kept in a member, not only in the argument, so the characters passed to
        // CCode stay alive while the tests look at the code object.
        text = source;
        code = std::make_unique<CCode>(text.c_str(), expression);
        bool ok = code->Compile("Test");
        error = ok ? "" : LastError();
        // The pending flag is global. It is cleared here so that a compile meant to fail does not
        // carry its error into the next one.
        g_CompileErrorPending = 0;
        return ok;
    }
    // Works for programs, whose root is a block with one child per statement, declarations
    // included. The index is not checked.
    const CodeTreeNode& Statement(int32_t i) const { return code->m_root.children[i]; }

    // Declared before code, so it is destroyed after it.
    std::string text;
    std::unique_ptr<CCode> code;
    std::string error;
};

TEST_F(CompilerTest, LexerTokens) {
    struct Case {
        const char* text;
        std::vector<std::pair<int32_t, std::string>> tokens; // kind, text; the end token follows
    };
    // Edges to note: a number takes one point, so 1.2.3 splits into 1.2 and .3; keywords are
    // case-sensitive, so End is an identifier; an unclosed string still becomes a token, with two
    // blanks at its end; an unclosed comment swallows the rest and leaves just the end token.
    const std::vector<Case> cases = {
        {"$1f .5 1.2.3", {{TOKEN_NUMBER, "$1f"}, {TOKEN_NUMBER, ".5"}, {TOKEN_NUMBER, "1.2"}, {TOKEN_NUMBER, ".3"}}},
        {"a // note\n/* block */ b", {{TOKEN_IDENTIFIER, "a"}, {TOKEN_IDENTIFIER, "b"}}},
        {"x:=y<>z", {{TOKEN_IDENTIFIER, "x"}, {TOKEN_ASSIGN, ":="}, {TOKEN_IDENTIFIER, "y"}, {OP_NOT_EQUAL, "<>"},
                     {TOKEN_IDENTIFIER, "z"}}},
        {"begin End end div mod", {{TOKEN_BEGIN, "begin"}, {TOKEN_IDENTIFIER, "End"}, {TOKEN_END_BLOCK, "end"},
                                   {OP_DIV, "div"}, {OP_MOD, "mod"}}},
        {"a|=b||c|d", {{TOKEN_IDENTIFIER, "a"}, {TOKEN_OR_ASSIGN, "|="}, {TOKEN_IDENTIFIER, "b"}, {OP_OR, "||"},
                       {TOKEN_IDENTIFIER, "c"}, {OP_BIT_OR, "|"}, {TOKEN_IDENTIFIER, "d"}}},
        {"'it\"s' \"open", {{TOKEN_STRING, "it\"s"}, {TOKEN_STRING, "open  "}}},
        {"/* never closed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCode source(c.text, false);
        std::vector<CodeToken> tokens;
        ASSERT_TRUE(Code_Phase1_Lex(&source, &tokens));
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(tokens.size(), c.tokens.size() + 1);
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].kind, c.tokens[i].first) << i;
            EXPECT_EQ(tokens[i].text, c.tokens[i].second) << i;
        }
        EXPECT_EQ(tokens.back().kind, TOKEN_END);
    }
    CCode quoted("x = 'abc'", false);
    std::vector<CodeToken> tokens;
    ASSERT_TRUE(Code_Phase1_Lex(&quoted, &tokens));
    // Positions count from 0: x is at 0, the equals sign at 2, the quote at 4 and the a at 5.
    EXPECT_EQ(tokens[2].position, 5); // the character after the opening quote
}

TEST_F(CompilerTest, FoldingAndPrecedenceShapeTheTree) {
    // The product binds tighter and both operations fold: 3 * 4 gives 12, then 2 + 12 gives 14.
    // The right side is therefore one constant node, not a tree of operators.
    ASSERT_TRUE(Compile("x = 2 + 3 * 4;")) << error;
    ASSERT_EQ(code->m_root.kind, NODE_BLOCK);
    const CodeTreeNode& assign = Statement(0);
    EXPECT_EQ(assign.kind, NODE_ASSIGNMENT);
    EXPECT_EQ(assign.id, TOKEN_ASSIGN);
    EXPECT_EQ(assign.children[0].kind, NODE_PLAIN_VARIABLE);
    EXPECT_EQ(assign.children[0].target, TARGET_UNRESOLVED);
    EXPECT_EQ(assign.children[1].kind, NODE_CONSTANT);
    EXPECT_EQ(assign.children[1].value.real, 14);

    // Expected grouping is ((a and (not b)) or c): the loosest operator ends up at the root, and
    // not applies to b alone.
    ASSERT_TRUE(Compile("a and not b or c", true)) << error;
    const CodeTreeNode& root = code->m_root;
    EXPECT_EQ(root.kind, NODE_BINARY);
    EXPECT_EQ(root.id, OP_OR);
    EXPECT_EQ(root.children[0].id, OP_AND);
    EXPECT_EQ(root.children[0].children[1].kind, NODE_UNARY);
    EXPECT_EQ(root.children[0].children[1].id, OP_NOT);

    // The minus takes the whole dotted name as its operand. The prefix other is stored as the
    // target of a plain variable node, not as a node of its own.
    ASSERT_TRUE(Compile("-other.o", true)) << error;
    EXPECT_EQ(code->m_root.kind, NODE_UNARY);
    EXPECT_EQ(code->m_root.children[0].kind, NODE_PLAIN_VARIABLE);
    EXPECT_EQ(code->m_root.children[0].target, TARGET_OTHER);

    ASSERT_TRUE(Compile("x <> y", true));
    EXPECT_EQ(code->m_root.id, OP_NOT_EQUAL);
    ASSERT_TRUE(Compile("x != y", true));
    EXPECT_EQ(code->m_root.id, OP_NOT_EQUAL);
}

// An expression that folds completely is kept as CODE_CONSTANT with its value in m_constant. Empty
// text is valid in both modes, but an expression then counts as the constant 0, while a program
// gets a root kind of its own.
TEST_F(CompilerTest, ExpressionCodes) {
    ASSERT_TRUE(Compile("3", true));
    EXPECT_EQ(code->m_kind, CODE_CONSTANT);
    EXPECT_EQ(code->m_constant.real, 3);
    ASSERT_TRUE(Compile("", true));
    EXPECT_EQ(code->m_kind, CODE_CONSTANT);
    EXPECT_EQ(code->m_constant.real, 0);
    ASSERT_TRUE(Compile("1 + 1 garbage )", true)); // tokens after the expression are not examined
    EXPECT_EQ(code->m_constant.real, 2);
    ASSERT_TRUE(Compile("", false));
    EXPECT_EQ(code->m_root.kind, NODE_EMPTY_PROGRAM);

    EXPECT_FALSE(Compile("1 +", true));
    // The text has three characters and the reported position counts from 1, so 4 is the place
    // just after the end, where an operand was still expected.
    EXPECT_EQ(error, "Error in expression: 1 +\n position 4: Unexpected symbol in expression.");
}

TEST_F(CompilerTest, ResourceNamesResolveToConstants) {
    // The setter hands back the previous lookup, which is put back right after the compile so
    // other tests keep theirs. By then the name has already been replaced by its index, 4, so the
    // checks no longer need the lookup.
    ConstantLookupFn saved = Code_Constant_SetLookup(CONSTANT_LOOKUP_SPRITE, [](const char* name) {
        return std::strcmp(name, "spr_hero") == 0 ? 4 : -1;
    });
    ASSERT_TRUE(Compile("spr_hero", true));
    Code_Constant_SetLookup(CONSTANT_LOOKUP_SPRITE, saved);
    EXPECT_EQ(code->m_kind, CODE_CONSTANT);
    EXPECT_EQ(code->m_constant.real, 4);
}

// The declaration is statement 1, so the assignments around it are 0 and 2. The use of i before it
// stays unresolved, as a declaration does not reach back.
TEST_F(CompilerTest, DeclarationsMakeOnlyLaterUsesLocal) {
    ASSERT_TRUE(Compile("i = 1; var i; i = 2; j[0] = i;")) << error;
    EXPECT_EQ(Statement(0).children[0].target, TARGET_UNRESOLVED);
    EXPECT_EQ(Statement(2).children[0].target, TARGET_LOCAL);
    // An indexed local keeps its target expression, now the local target.
    EXPECT_EQ(Statement(3).children[1].target, TARGET_LOCAL);
    // The array j is never declared. An indexed variable gets the fuller node kind, whose first
    // child holds the target as a constant number.
    EXPECT_EQ(Statement(3).children[0].kind, NODE_VARIABLE);
    EXPECT_EQ(Statement(3).children[0].children[0].value.real, TARGET_UNRESOLVED);
}

// Checks the last and the first of 10050 names, so a fixed-size table of locals would show up at
// one end or the other. Statement 0 is the declaration.
TEST_F(CompilerTest, DeclaredLocalsAreNotLimitedInNumber) {
    std::string source = "var";
    for (int i = 0; i < 10050; ++i) source += " v" + std::to_string(i);
    source += "; v10049 = 1; v0 = 2;";
    ASSERT_TRUE(Compile(source)) << error;
    EXPECT_EQ(Statement(1).children[0].target, TARGET_LOCAL);
    EXPECT_EQ(Statement(2).children[0].target, TARGET_LOCAL);
}

TEST_F(CompilerTest, DeepNestingIsRefusedNotFatal) {
    // Deep enough that all five shapes below are refused, while the 100 parentheses at the end
    // must still pass.
    const int depth = 5000;
    struct Case {
        std::string name, text;
    };
    const std::vector<Case> cases = {
        {"parentheses", "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";"},
        {"unary operators", "x = " + std::string(depth, '-') + "y;"},
        {"blocks", std::string(depth, '{') + std::string(depth, '}')},
        {"a long chain of operators", "x = y" + [&] {
             // No brackets here, yet length counts as nesting too: a chain of 5000 operators is
             // refused with the same message as 5000 parentheses.
             std::string s;
             for (int i = 0; i < depth; ++i) s += " + y";
             return s;
         }() + ";"},
        {"a long chain of members", "x = y" + [&] {
             std::string s;
             for (int i = 0; i < depth; ++i) s += ".y";
             return s;
         }() + ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Compile(c.text)); // once to name its variables and hold an error text
        // The failed code object must be gone before the count is taken, or its blocks would be
        // part of the baseline and hide a leak in the second run.
        code.reset();
        int64_t blocks = MemoryManager::BlockCount();
        EXPECT_FALSE(Compile(c.text));
        EXPECT_NE(error.find("Code nested too deeply."), std::string::npos) << error;
        code.reset();
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "the partly built tree leaked";
    }
    // Nesting a script would really use still compiles.
    ASSERT_TRUE(Compile("x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";")) << error;
}

TEST_F(CompilerTest, FailedCompilesReleaseWhatTheyBuilt) {
    // The first source breaks off with an if, a block, a while and a call all open. The second
    // fails at compile time because constants are folded, so the division by 0 is met before
    // anything runs.
    for (const char* source : {"if (a + b) { c = \"text\" + d; while (e) t_three(1, (2", "x = 1 / 0;", "a[1, 2, 3] = 1;"}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(Compile(source)); // once to name its variables and hold an error text
        code.reset();
        int64_t blocks = MemoryManager::BlockCount();
        EXPECT_FALSE(Compile(source));
        code.reset();
        EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    }
}

TEST_F(CompilerTest, ScriptsRunningTreesGiveErrorOnFailure) {
    // The zero goes through a variable to keep the division from being folded; written as 1 / 0
    // the script would not compile. Scripts are numbered in list order: scr_fail is 0 and scr_ok
    // is 1.
    LoadScripts({{"scr_fail", "var zero; zero = 0; return 1 / zero;"}, {"scr_ok", "return argument0 * 2;"}});
    Instance* self = Add(objA);
    Value args[2] = {Value{VALUE_REAL, nullptr, 21}, Value{}};
    Value result{};
    // One argument is passed, 21, and the script doubles it to 42.
    EXPECT_TRUE(Script_Execute(1, self, self, 1, &result, args));
    EXPECT_EQ(Describe(result), "42");
    // A failing script still fills in the result, with the string ERROR, and that is why the
    // result is freed at the end.
    EXPECT_FALSE(Script_Execute(0, self, self, 0, &result, args));
    EXPECT_EQ(Describe(result), "\"ERROR\"");
    Value_Free(&result);
}

TEST_F(CompilerTest, EndlessScriptRecursionFailsWithAnError) {
    LoadScripts({{"scr_forever", "return scr_forever() + 1;"}});
    Instance* self = Add(objA);
    ASSERT_TRUE(Compile("x = scr_forever();")) << error;
    Value result{};
    EXPECT_FALSE(Code_Execute(self, self, code.get(), &result));
    // The calls' own lines are dropped first, so the reason survives the depth.
    std::string error = LastError();
    // Searching backwards from position 0 can match just at the start, so this tests a prefix. The
    // local error variable hides the fixture member of the same name.
    EXPECT_EQ(error.rfind("In script scr_forever:\nIn script scr_forever:", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with("Script recursion too deep.")) << error;
    EXPECT_LT(error.size(), 1024u);
    // Code_Execute was called directly and not through Compile, so the global flag has to be
    // cleared by hand.
    g_CompileErrorPending = 0;
    Value_Free(&result);
}

} // namespace
