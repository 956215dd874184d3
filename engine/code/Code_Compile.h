// The run-time compiler: the lexer (phase 1), name resolution (phase 2), the
// parser (phase 3), the checks that rewrite and fold the tree (phase 4) and
// code generation (phase 5). Each phase stops at its first error, recorded as the
// compile error with its text position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_Main.h"

class CCode;
struct CodeTreeNode;

// Token kinds besides the operators of Code_Operator.h.
enum CodeTokenKind : int32_t {
    TOKEN_END = -2,
    TOKEN_UNKNOWN = -1,
    TOKEN_IDENTIFIER = 0,
    TOKEN_NUMBER = 1,
    TOKEN_STRING = 2,
    TOKEN_BEGIN = 11,
    TOKEN_END_BLOCK = 12,
    TOKEN_IF = 13,
    TOKEN_THEN,
    TOKEN_ELSE,
    TOKEN_WHILE,
    TOKEN_DO,
    TOKEN_FOR,
    TOKEN_UNTIL,
    TOKEN_REPEAT,
    TOKEN_EXIT,
    TOKEN_BREAK,
    TOKEN_CONTINUE,
    TOKEN_WITH,
    TOKEN_RETURN,
    TOKEN_SWITCH,
    TOKEN_CASE,
    TOKEN_DEFAULT,
    TOKEN_VAR,
    TOKEN_GLOBALVAR = 30,
    TOKEN_ASSIGN = 101,
    TOKEN_ADD_ASSIGN,
    TOKEN_SUB_ASSIGN,
    TOKEN_MUL_ASSIGN,
    TOKEN_DIV_ASSIGN = 105,
    TOKEN_OPEN = 106,
    TOKEN_CLOSE,
    TOKEN_SEMICOLON,
    TOKEN_COMMA,
    TOKEN_OPEN_INDEX,
    TOKEN_CLOSE_INDEX,
    TOKEN_DOT,
    TOKEN_COLON,
    TOKEN_OR_ASSIGN = 114,
    TOKEN_AND_ASSIGN,
    TOKEN_XOR_ASSIGN = 116,
};

// Kinds of resolved items besides the token kinds they keep.
enum CodeItemKind : int32_t {
    ITEM_FAILED = -1,
    ITEM_CONSTANT = 5,
    ITEM_FUNCTION = 6,
    ITEM_VARIABLE = 7,
};

// Kinds of tree nodes besides the statement keywords, which keep their token kind.
enum CodeNodeKind : int32_t {
    NODE_EMPTY_PROGRAM = -2,
    NODE_EMPTY = -1,
    NODE_CONSTANT = 5,
    NODE_CALL = 6,
    NODE_VARIABLE = 7,       // target expression, then up to two indices
    NODE_PLAIN_VARIABLE = 8, // target in the node
    NODE_CONSTANT_CASE = 31,
    NODE_ASSIGNMENT = 101,
    NODE_BLOCK = 1000,
    NODE_UNARY = 1010,
    NODE_BINARY = 1011,
};

// The target a variable gets before the checks: a declared local, a declared
// global, or self's.
constexpr int32_t TARGET_UNRESOLVED = -6;

constexpr int32_t CODE_MAX_ARGUMENTS = 16;
constexpr int32_t CODE_MAX_IDENTIFIER = 511;
// Deeper nesting of statements and expressions, in the text or in the tree
// the parser builds, is refused with this message rather than risk the stack.
constexpr int32_t CODE_MAX_NESTING = 512;
constexpr const char* CODE_NESTING_MESSAGE = "Code nested too deeply.";

struct CodeToken {
    int32_t kind;
    std::string text;
    int32_t position; // byte offset in the source text
};

struct CodeItem {
    int32_t kind;
    int32_t id;  // function or variable id
    Value value; // a constant's
    int32_t position;
};

// Resolved items own their constants' values.
class CodeItemList {
public:
    CodeItemList() = default;
    ~CodeItemList();
    CodeItemList(const CodeItemList&) = delete;
    CodeItemList& operator=(const CodeItemList&) = delete;
    std::vector<CodeItem> items;
};

bool Code_Phase1_Lex(CCode* code, std::vector<CodeToken>* tokens);
bool Code_Phase2_Resolve(CCode* code, const std::vector<CodeToken>& tokens, CodeItemList* items);
// root must be empty; on failure it holds the part built so far.
bool Code_Phase3_ParseProgram(CCode* code, const CodeItemList& items, CodeTreeNode* root);
bool Code_Phase3_ParseExpression(CCode* code, const CodeItemList& items, CodeTreeNode* root);
bool Code_Phase4_Check(CCode* code, CodeTreeNode* root);
void Code_Phase4_Free();

// Code generation (phase 5): the checked tree in the code's root becomes its
// bytecode. Never fails: every error was found before.
bool Code_Phase5_Generate(CCode* code);

// All four phases over the code's text into its root (the compiler's parse
// entry); a failure leaves the root empty.
bool Code_Compile_Parse(CCode* code);

// Installs the parser as the run-time compiler and the tree interpreter as
// the executor of compiled text; End takes them out again.
void Code_Compile_Init();
void Code_Compile_End();
