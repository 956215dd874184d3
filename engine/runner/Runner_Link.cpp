/*
 * Turns the names in the compiled code's link records into the numbers that code uses, and keeps
 * its array of global slots. The registered declarations stay in s_links. Binding makes the
 * globals first, then fills in the variable ids and then the function ids, so registration has to
 * come before it.
 */
#include "runner/Runner_Link.h"

#include "code/Code_Native.h"

#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"

Value* CompiledGlobals = nullptr;
int32_t CompiledGlobalCount = 0;

namespace {

CompiledLinks s_links = {nullptr, nullptr, 0};

} // namespace

void Runner_SetCompiledLinks(const CompiledLinks* links) {
    s_links = links != nullptr ? *links : CompiledLinks{nullptr, nullptr, 0};
}

ResourceLinkRecord* const* Runner_CompiledResources() { return s_links.resources; }

void Runner_CreateCompiledGlobals() {
    // A second call keeps the present array and its values; a new globalCount takes effect only
    // after Runner_FreeCompiledGlobals.
    if (s_links.globalCount <= 0 || CompiledGlobals != nullptr) return;
    CompiledGlobals = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(s_links.globalCount), true));
    CompiledGlobalCount = s_links.globalCount;
}

void Runner_FreeCompiledGlobals() {
    for (int32_t i = 0; i < CompiledGlobalCount; ++i) Value_Free(&CompiledGlobals[i]);
    MEM_FREE(CompiledGlobals);
    CompiledGlobals = nullptr;
    CompiledGlobalCount = 0;
}

void Runner_BindLinks() {
    Runner_CreateCompiledGlobals();
    if (s_links.variables != nullptr) {
        for (VariableLinkRecord* const* v = s_links.variables; *v != nullptr; ++v) {
            (*v)->id = Code_Variable_GetId((*v)->name);
        }
    }
    if (s_links.functions != nullptr) {
        for (FunctionLinkRecord* const* f = s_links.functions; *f != nullptr; ++f) {
            // Starts at -1, the mark of an unknown name, because the result of the lookup is not
            // tested here.
            int32_t id = -1;
            Code_Function_Find((*f)->name, &id);
            (*f)->id = id;
        }
        // A call through an unbound record would index outside the table.
        VM_RefuseUnboundFunctions(s_links.functions);
    }
}
