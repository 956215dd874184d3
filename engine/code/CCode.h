// A piece of game code: a native function of the compiled-code table,
// bytecode from the container, or text compiled at run time.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class VMBuffer;
struct CompiledCodeEntry;

enum CodeKind : int32_t {
    CODE_PROGRAM = 1,
    CODE_EXPRESSION = 2,
    CODE_CONSTANT = 3,
};

// A node of the run-time compiler's parse tree.
struct CodeTreeNode {
    int32_t kind = -1;
    int32_t id = 0;
    int32_t target = 0;
    Value value{};
    int32_t childCount = 0;
    CodeTreeNode* children = nullptr; // owned memory-manager array of childCount nodes
    int32_t position = 0;
};

// Frees every node's value and every distinct children array below root,
// then root's value, and root itself when freeRoot is set.
void CodeTree_Free(CodeTreeNode* root, bool freeRoot);
// Empties a node for reuse: its subtree is freed, kind -1, the given position.
void CodeTree_Reset(CodeTreeNode* node, int32_t position);

// One code entry of the container, as the container reader exposes it.
struct CodeEntryInfo {
    const char* name = nullptr;
    const char* sourceText = nullptr; // null when the container carries no source
    const void* words = nullptr;
    int32_t sizeBytes = 0;
    const void* debugTable = nullptr; // null when the container carries no debug tables
    int32_t debugBytes = 0;
};
// The container's code entries; the container reader installs this.
struct CodeEntrySource {
    bool (*hasBytecode)();                             // the container has code entries
    bool (*entry)(int32_t index, CodeEntryInfo* out);  // false outside the entries
};
extern CodeEntrySource g_CodeEntrySource;

// The run-time compiler, installed by its module. parse runs the lexer, name
// resolution, the parser (a program or an expression by the code's kind) and
// the checks, leaving the tree in the code's root; generate writes bytecode.
// Each sets the compile error when it fails.
struct CodeCompiler {
    bool (*parse)(class CCode* code);
    bool (*generate)(class CCode* code);
};
extern CodeCompiler g_CodeCompiler;
// Running code, installed by the code-execution module: executeChecked
// reports a failure itself; executeForValue leaves "ERROR" in the result.
struct CodeExecutor {
    bool (*executeChecked)(struct Instance* self, struct Instance* other, class CCode* code, Value* result);
    bool (*executeForValue)(struct Instance* self, struct Instance* other, class CCode* code, Value* result);
};
extern CodeExecutor g_CodeExecutor;

// The VM option ("-oldexec" clears it): text compiles to bytecode as well.
extern bool g_CodeUseVM;

// True when code entries are native functions or container bytecode, so
// code objects are made from indices rather than text.
bool Code_FromIndices();

class CCode {
public:
    // Text code (not owned).
    CCode(const char* text, bool isExpression);
    // Indexed code.
    static CCode* CCodeFromIndex(int32_t index, bool isExpression);
    virtual ~CCode();

    const char* GetText() const { return m_text; }
    bool Compile(const char* name);

    int32_t m_reserved0 = 0;
    CCode* m_next = nullptr;
    int32_t m_kind = CODE_PROGRAM;
    int32_t m_compiled = 0;
    const char* m_text = "";
    CodeTreeNode m_root;
    Value m_constant{};
    VMBuffer* m_bytecode = nullptr;
    VMBuffer* m_debugTable = nullptr;
    char* m_sourceCopy = nullptr;        // memory-manager block
    char* m_name = nullptr;              // memory-manager block, or the native entry's name
    int32_t m_codeIndex = -1;
    const CompiledCodeEntry* m_native = nullptr;
    int32_t m_textFlag = 1;
    int32_t m_reserved1 = 0;

private:
    CCode() = default;
    bool m_ownsName = false;
};

// The global list of indexed code (the debugger walks it).
extern CCode* g_CodeListHead;
extern int32_t g_CodeListCount;
