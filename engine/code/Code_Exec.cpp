/*
 * Runs a code object in one of two modes chosen by g_CodeUseVM: native function or bytecode, or
 * else the parse tree. Both modes answer constants by copying them. Failures come back as false
 * with the message stored as the compile error, and the two guarded variants turn that into a
 * report or an "ERROR" string. Init installs those variants in g_CodeExecutor, and End restores
 * what was there.
 */
#include "code/Code_Exec.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"

namespace {

CodeBytecodeRunner s_bytecode = nullptr;
CodeTreeRunner s_tree = nullptr;
CodeExecutor s_previous = {nullptr, nullptr};
bool s_installed = false;

// The constant replaces whatever result held, so no array reference leaks.
bool CopyConstant(CCode* code, Value* result) {
    // The old result is released before the constant is read, so result must not be the code's own
    // m_constant.
    Value_Free(result);
    *result = Value{};
    Value_Copy(result, &code->m_constant);
    return true;
}

bool Fail(CCode* code, const char* message) {
    Code_Error_SetCompileError(code, 0, message);
    return false;
}

bool ExecuteVM(Instance* self, Instance* other, CCode* code, Value* result) {
    if (code->m_kind == CODE_CONSTANT) return CopyConstant(code, result);
    if (code->m_kind != CODE_PROGRAM && code->m_kind != CODE_EXPRESSION) return true;
    // Native code wins over bytecode when both are present, and result is left as the caller
    // passed it.
    if (code->m_native != nullptr) {
        // A row the game left empty is empty code.
        if (code->m_native->function != nullptr) {
            reinterpret_cast<CompiledEventFunction>(code->m_native->function)(self, other);
        }
        return true;
    }
    if (code->m_bytecode != nullptr) {
        if (s_bytecode == nullptr) return Fail(code, "Internal Error: No bytecode executor.");
        s_bytecode(code->m_name, self, other, code->m_bytecode, result, code->m_debugTable, code->m_text);
        return true;
    }
    // Code with neither form counts as empty and succeeds.
    return true;
}

bool ExecuteTree(Instance* self, Instance* other, CCode* code, Value* result) {
    if (!code->m_compiled) return Fail(code, "Internal Error: Executing non-compiled code->");
    // Tested before the instances, so a constant can be evaluated with null self and other.
    if (code->m_kind == CODE_CONSTANT) return CopyConstant(code, result);
    if (self == nullptr || other == nullptr) return Fail(code, "Internal Error: Executing code for nil instance.");
    if (s_tree == nullptr) return Fail(code, "Internal Error: No tree interpreter.");
    // The runner expects an empty result. The checks above come first, so their failures leave
    // result untouched.
    Value_Free(result);
    *result = Value{};
    return s_tree(self, other, code, result);
}

} // namespace

void Code_Exec_SetBytecodeRunner(CodeBytecodeRunner runner) { s_bytecode = runner; }
void Code_Exec_SetTreeRunner(CodeTreeRunner runner) { s_tree = runner; }

bool Code_Execute(Instance* self, Instance* other, CCode* code, Value* result) {
    g_CompileErrorPending = 0;
    if (code == nullptr) return true;
    return g_CodeUseVM ? ExecuteVM(self, other, code, result) : ExecuteTree(self, other, code, result);
}

bool Code_ExecuteChecked(Instance* self, Instance* other, CCode* code, Value* result) {
    if (Code_Execute(self, other, code, result)) return true;
    Code_Error_Report(g_LastCompileError != nullptr ? g_LastCompileError : "", false);
    g_CompileErrorPending = 0;
    return false;
}

CompiledEventFunction Code_DirectRow(const CCode* code) {
    // An executor installed by someone else must not be bypassed, hence the comparison. These
    // tests mirror ExecuteVM and have to change along with it.
    if (g_CodeExecutor.executeChecked != Code_ExecuteChecked || !g_CodeUseVM || code == nullptr) return nullptr;
    if (code->m_kind != CODE_PROGRAM && code->m_kind != CODE_EXPRESSION) return nullptr;
    if (code->m_native == nullptr) return nullptr;
    return reinterpret_cast<CompiledEventFunction>(code->m_native->function);
}

bool Code_ExecuteForValue(Instance* self, Instance* other, CCode* code, Value* result) {
    if (Code_Execute(self, other, code, result)) return true;
    Value_Free(result);
    // Six bytes: five letters and the NUL.
    char* text = static_cast<char*>(MEM_ALLOC(6, false));
    std::memcpy(text, "ERROR", 6);
    result->kind = VALUE_STRING;
    result->ref = text;
    return false;
}

void Code_Exec_Init() {
    // Saved on the first call only; a second Init would otherwise save our own functions, and End
    // would put those back.
    if (!s_installed) s_previous = g_CodeExecutor;
    s_installed = true;
    g_CodeExecutor = {Code_ExecuteChecked, Code_ExecuteForValue};
}

void Code_Exec_End() {
    if (s_installed) g_CodeExecutor = s_previous;
    s_installed = false;
    s_bytecode = nullptr;
    s_tree = nullptr;
}
