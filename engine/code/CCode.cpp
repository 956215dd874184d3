/*
 * Builds, compiles and destroys code objects, and frees the parse trees that compiling leaves
 * behind. Text code starts uncompiled and goes through Compile, which calls the installed parser
 * and then, if enabled, the bytecode generator. Indexed code comes ready to run from the native
 * table or the container's entries and joins a global list until it is destroyed. The two sorts
 * own different things, so the destructor relies on m_textFlag, m_codeIndex and m_ownsName to know
 * what to unlink and free. The compiler, entry source and executor are reached through function
 * tables that other modules fill in.
 */
#include "code/CCode.h"

#include <cctype>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "code/VMBuffer.h"

CCode* g_CodeListHead = nullptr;
int32_t g_CodeListCount = 0;
bool g_CodeUseVM = true;

namespace {

bool NoBytecode() { return false; }
bool NoEntry(int32_t, CodeEntryInfo*) { return false; }
bool NoExecutor(Instance*, Instance*, CCode*, Value*) { return false; }

} // namespace

CodeEntrySource g_CodeEntrySource = {NoBytecode, NoEntry};
CodeCompiler g_CodeCompiler = {nullptr, nullptr};
CodeExecutor g_CodeExecutor = {NoExecutor, NoExecutor};

bool Code_FromIndices() { return CompiledCode_IsNative() || g_CodeEntrySource.hasBytecode(); }

// ---------------------------------------------------------------- parse trees

namespace {

// Frees the nodes below node, leaving node itself with no children. A
// children array that several nodes share is released once, covering the
// longest count any of them gives it.
void FreeSubtree(CodeTreeNode* node) {
    // Holds how many children of each array have been visited. If one node gives a shared array 2
    // children and another gives it 3, the second visit adds only the third child, so no node is
    // walked twice.
    std::unordered_map<CodeTreeNode*, int32_t> lengths;
    std::vector<CodeTreeNode*> order;
    std::vector<CodeTreeNode*> pending{node};
    while (!pending.empty()) {
        CodeTreeNode* current = pending.back();
        pending.pop_back();
        CodeTreeNode* array = current->children;
        if (array == nullptr || current->childCount <= 0) continue;
        auto [it, added] = lengths.try_emplace(array, 0);
        if (added) order.push_back(array);
        for (int32_t i = it->second; i < current->childCount; ++i) pending.push_back(&array[i]);
        if (current->childCount > it->second) it->second = current->childCount;
    }
    // Freeing starts only after the whole walk, since nodes still pending live inside these
    // arrays. All values go before any array does, because they are stored in the arrays' nodes.
    for (CodeTreeNode* array : order) {
        for (int32_t i = 0; i < lengths[array]; ++i) Value_Free(&array[i].value);
    }
    for (CodeTreeNode* array : order) MEM_FREE(array);
    node->children = nullptr;
    node->childCount = 0;
}

} // namespace

void CodeTree_Free(CodeTreeNode* root, bool freeRoot) {
    if (root == nullptr) return;
    FreeSubtree(root);
    Value_Free(&root->value);
    // Clears the freed value so that a root which is kept can be reused or freed again.
    root->value = Value{};
    if (freeRoot) MEM_FREE(root);
}

void CodeTree_Reset(CodeTreeNode* node, int32_t position) {
    FreeSubtree(node);
    Value_Free(&node->value);
    node->value = Value{};
    node->kind = -1;
    node->position = position;
}

// ---------------------------------------------------------------- code objects

namespace {

// Each whitespace character becomes an underscore, so "my code" is stored as "my_code". The cast
// to unsigned char is needed because isspace is undefined for negative values.
char* CopyName(const char* name) {
    size_t n = std::strlen(name);
    char* copy = static_cast<char*>(MEM_ALLOC(n + 1, false));
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        copy[i] = std::isspace(c) ? '_' : name[i];
    }
    copy[n] = '\0';
    return copy;
}

void LinkIndexed(CCode* code) {
    code->m_next = g_CodeListHead;
    g_CodeListHead = code;
    ++g_CodeListCount;
}

void UnlinkIndexed(CCode* code) {
    // Walks the pointers that lead to each node instead of the nodes, so removing the head needs
    // no special case. Code that isn't in the list changes nothing.
    for (CCode** link = &g_CodeListHead; *link != nullptr; link = &(*link)->m_next) {
        if (*link == code) {
            *link = code->m_next;
            --g_CodeListCount;
            return;
        }
    }
}

} // namespace

// Only the pointer is kept, so the text must outlive the object; null becomes an empty text.
CCode::CCode(const char* text, bool isExpression)
    : m_kind(isExpression ? CODE_EXPRESSION : CODE_PROGRAM), m_text(text != nullptr ? text : "") {}

// Marks the object as compiled and not text, so Compile will refuse it and the destructor won't
// look for a tree. Name and source text are borrowed from the table or container, hence m_ownsName
// stays false. An index with no entry still gives an object, with neither native code nor
// bytecode.
CCode* CCode::CCodeFromIndex(int32_t index, bool isExpression) {
    CCode* code = new CCode();
    code->m_kind = isExpression ? CODE_EXPRESSION : CODE_PROGRAM;
    code->m_textFlag = 0;
    code->m_codeIndex = index;
    code->m_compiled = 1;

    CodeEntryInfo entry;
    if (CompiledCode_IsNative()) {
        code->m_native = CompiledCode_Get(index);
        if (code->m_native != nullptr) code->m_name = const_cast<char*>(code->m_native->name);
    } else if (g_CodeEntrySource.entry(index, &entry)) {
        code->m_name = const_cast<char*>(entry.name);
        if (entry.sourceText != nullptr) code->m_text = entry.sourceText;
        code->m_bytecode = new VMBuffer(entry.words, entry.sizeBytes);
        if (entry.debugTable != nullptr) code->m_debugTable = new VMBuffer(entry.debugTable, entry.debugBytes);
    }
    // The destructor unlinks under the same condition; the two must stay in step, or the list
    // would keep a dangling pointer.
    if (index >= 0) LinkIndexed(code);
    return code;
}

CCode::~CCode() {
    if (m_textFlag == 0 && m_codeIndex >= 0) UnlinkIndexed(this);
    // The root is a member of this object, so only what hangs below it and its value are freed.
    if (m_compiled && m_textFlag) CodeTree_Free(&m_root, false);
    Value_Free(&m_constant);
    // The views over the container leave its data alone; buffers written by
    // the compiler free their own data.
    delete m_bytecode;
    delete m_debugTable;
    MEM_FREE(m_sourceCopy);
    if (m_ownsName) MEM_FREE(m_name);
}

// Parses, folds a constant, then generates bytecode, stopping at the first failure. The name is
// replaced before any check, so even a refused call renames the code.
bool CCode::Compile(const char* name) {
    if (m_ownsName) MEM_FREE(m_name);
    m_name = CopyName(name != nullptr ? name : "");
    m_ownsName = true;

    if (m_compiled) {
        Code_Error_SetCompileError(this, 0, "Internal Error: Recompiling compiled code.");
        return false;
    }
    if (g_CodeCompiler.parse == nullptr) {
        Code_Error_SetCompileError(this, 0, "Internal Error: No run-time compiler.");
        return false;
    }
    if (!g_CodeCompiler.parse(this)) return false;

    // The constant gets its own copy, as the destructor frees m_constant and the tree separately.
    if (m_kind == CODE_EXPRESSION && m_root.kind == 5) {
        m_kind = CODE_CONSTANT;
        Value_Copy(&m_constant, &m_root.value);
    }
    // Set before generating, so the destructor frees the tree even if generate fails; a further
    // Compile is then refused.
    m_compiled = 1;

    if (g_CodeUseVM && g_CodeCompiler.generate != nullptr) {
        MEM_FREE(m_sourceCopy);
        m_sourceCopy = Code_CopyText(m_text);
        if (!g_CodeCompiler.generate(this)) return false;
        // Empty bytecode is dropped, leaving m_bytecode null just as when none was generated.
        if (m_bytecode != nullptr && m_bytecode->m_size == 0) {
            delete m_bytecode;
            m_bytecode = nullptr;
        }
    }
    return true;
}
