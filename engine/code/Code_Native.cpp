/*
 * Lets native code call builtins by table id, raise fatal errors and make engine strings.
 * VM_CallBuiltin looks up the row, runs its handler on temporary copies of the arguments and
 * releases them afterwards. VM_RefuseUnboundFunctions checks link records against the same table
 * and ends the process at the first mismatch. Returned strings are new MEM_ALLOC blocks that the
 * caller must release.
 */
#include "code/Code_Native.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/FatalExit.h"
#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "runner/Runner_Link.h"

namespace {

// Most builtins take a handful of arguments; only longer calls allocate. As
// many as an interpreted call has room for, all cleared.
constexpr int32_t kInlineArguments = 16;

// Either pointer may be null when its length is 0, since the guards then skip memcpy.
char* CopyBytes(const char* a, size_t na, const char* b, size_t nb) {
    char* out = static_cast<char*>(MEM_ALLOC(na + nb + 1, false));
    if (na > 0) std::memcpy(out, a, na);
    if (nb > 0) std::memcpy(out + na, b, nb);
    out[na + nb] = '\0';
    return out;
}

} // namespace

bool VM_IsCallable(int32_t id) {
    BuiltinFunction* row = Code_Function_Get(id);
    return row != nullptr && row->handler != nullptr;
}

Value* VM_CallBuiltin(int32_t id, Instance* self, Instance* other, Value* result, int32_t argc, Value** args) {
    BuiltinFunction* row = Code_Function_Get(id);
    // VM_FatalError returns while errors are suppressed, so this path can reach the caller, with
    // result left as it was.
    if (row == nullptr || row->handler == nullptr) {
        VM_FatalError("unknown function id %d", static_cast<int>(id));
        return result;
    }
    if (argc < 0 || args == nullptr) argc = 0;

    // A builtin of a fixed count reads that many arguments whatever argc says:
    // those not passed are real 0, as are the unused ones of the inline room.
    int32_t slots = std::max({argc, row->argCount, kInlineArguments});
    Value inline_[kInlineArguments];
    Value* temp = inline_;
    // A row declaring 20 arguments called with 2 gets 20 cleared slots on the heap; a negative
    // argCount still leaves the 16 inline ones.
    if (slots > kInlineArguments) temp = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(slots), true));
    else std::memset(inline_, 0, sizeof inline_);
    // The slots must already be zero: Value_Copy inspects the destination's kind and would try to
    // reuse or free a leftover string pointer.
    for (int32_t i = 0; i < argc; ++i) Value_Copy(&temp[i], args[i]);

    row->handler(result, self, other, argc, temp);

    // The handler may have stored into any slot it was given.
    for (int32_t i = 0; i < slots; ++i) Value_Free(&temp[i]);
    if (temp != inline_) MEM_FREE(temp);
    return result;
}

// Callers must be ready for this to return, as it does when g_ErrorsSuppressed is set. Text beyond
// VM_FATAL_TEXT_LIMIT characters is cut off.
void VM_FatalError(const char* format, ...) {
    if (g_ErrorsSuppressed) {
        g_CompileErrorPending = 1;
        return;
    }
    char text[VM_FATAL_TEXT_LIMIT + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
    va_end(args);
    Code_Error_ReportAndExit(text);
}

char* VM_StrDup(const char* text) {
    if (text == nullptr) return nullptr;
    return CopyBytes(text, std::strlen(text), nullptr, 0);
}

// A single null counts as empty text, so null and "ab" give a new "ab"; only two nulls give null.
char* VM_StrConcat(const char* a, const char* b) {
    if (a == nullptr && b == nullptr) return nullptr;
    return CopyBytes(a, a != nullptr ? std::strlen(a) : 0, b, b != nullptr ? std::strlen(b) : 0);
}

void VM_RefuseUnboundFunctions(FunctionLinkRecord* const* functions) {
    if (functions == nullptr) return;
    for (FunctionLinkRecord* const* f = functions; *f != nullptr; ++f) {
        const char* name = (*f)->name != nullptr ? (*f)->name : "";
        char text[VM_FATAL_TEXT_LIMIT + 1];
        if (!VM_IsCallable((*f)->id)) {
            std::snprintf(text, sizeof text, "Error on load\nUnable to find function %s\n", name);
        } else {
            int32_t declared = (*f)->argCount, table = Code_Function_GetArgCount((*f)->id);
            // A record with an unknown count has nothing to compare, so being callable is enough.
            // Otherwise the counts must match exactly: 2 declared against 3 in the table is
            // refused.
            if (declared == FUNCTION_ARGS_UNKNOWN || declared == table) continue;
            std::snprintf(text, sizeof text, "Error on load\nFunction %s takes %d arguments, the game's code gives %d\n",
                          name, int(table), int(declared));
        }
        Code_Error_Report(text, true);
        std::fflush(stdout);
        std::exit(FATAL_EXIT_CODE);
    }
}
