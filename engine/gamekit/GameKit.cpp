#include "gamekit/GameKit.h"

#include <vector>

#include "code/Code_Error.h"

namespace {

struct CodeRow {
    int32_t row;
    const char* name;
    void* function;
};

struct Registry {
    std::vector<CodeRow> codes;
    std::vector<VariableLinkRecord*> variables;
    std::vector<FunctionLinkRecord*> functions;
    int32_t slotCount = 0;
    int32_t globalCount = 0;

    // As installed; the lists end with a null pointer.
    std::vector<CompiledCodeEntry> table;
    std::vector<VariableLinkRecord*> variableList;
    std::vector<FunctionLinkRecord*> functionList;
    CompiledLinks links{};
};

// Registrations run while the program starts, in any order of files.
Registry& Kit() {
    static Registry registry;
    return registry;
}

template <typename T>
void AddOnce(std::vector<T*>& list, T* record) {
    for (T* r : list)
        if (r == record) return;
    list.push_back(record);
}

const Value kNoArgument{VALUE_REAL, nullptr, 0.0};

} // namespace

// ---------------------------------------------------------------- values

void Kit_SetReal(Value& v, double x) {
    Value_Free(&v);
    v = Value{VALUE_REAL, nullptr, x};
}

void Kit_SetString(Value& v, const char* text) { Kit_TakeString(v, VM_StrDup(text)); }

void Kit_TakeString(Value& v, char* block) {
    Value_Free(&v);
    v = Value{VALUE_STRING, block, 0.0};
}

void Kit_Assign(Value& dst, const Value& src) {
    if (&dst == &src) return;
    Value copy{VALUE_REAL, nullptr, 0.0};
    Value_Copy(&copy, &src);
    Value_Free(&dst);
    dst = copy;
}

bool Kit_ArrayGet(const Value& v, int32_t row, int32_t column, Value& out) {
    Kit_SetReal(out, 0.0);
    if (!v.IsArray() || v.Array() == nullptr) {
        VM_FatalError("trying to index variable that is not an array");
        return false;
    }
    const ValueArray* a = v.Array();
    if (row < 0 || row >= a->rowCount) {
        VM_FatalError("first index out of bounds request %d maximum size is %d", int(row), int(a->rowCount));
        return false;
    }
    const ValueArrayRow& r = a->rows[row];
    if (column < 0 || column >= r.length) {
        VM_FatalError("second index out of bounds request %d,%d maximum size is %d", int(row), int(column),
                      int(r.length));
        return false;
    }
    Kit_Assign(out, r.items[column]);
    return true;
}

bool Kit_ArraySet(Value& v, int32_t row, int32_t column, const Value& in) {
    int32_t rows = v.IsArray() && v.Array() != nullptr ? v.Array()->rowCount : 0;
    if (row < 0 || row >= ARRAY_ROW_STRIDE) {
        VM_FatalError("first index out of bounds request %d maximum size is %d", int(row), int(rows));
        return false;
    }
    if (column < 0 || column >= ARRAY_ROW_STRIDE) {
        int32_t length = row < rows ? v.Array()->rows[row].length : 0;
        VM_FatalError("second index out of bounds request %d,%d maximum size is %d", int(row), int(column),
                      int(length));
        return false;
    }
    // The copy comes first: in may be an element of v.
    Value copy{VALUE_REAL, nullptr, 0.0};
    Value_Copy(&copy, &in);
    Value* slot = Value_ArrayElementForWrite(&v, row * ARRAY_ROW_STRIDE + column);
    if (slot == nullptr) {
        Value_Free(&copy);
        return false;
    }
    Value_Free(slot);
    *slot = copy;
    return true;
}

bool Kit_Get(Instance* self, const VariableLinkRecord& variable, CLocal& out, int32_t index) {
    Kit_SetReal(out.Get(), 0.0);
    return Variable_GetValue(self, variable.id, index, out.Ptr());
}

bool Kit_Set(Instance* self, const VariableLinkRecord& variable, const Value& in, int32_t index) {
    return Variable_SetValue(self, variable.id, index, const_cast<Value*>(&in));
}

bool Kit_GetOn(int32_t target, const VariableLinkRecord& variable, CLocal& out, int32_t index) {
    Kit_SetReal(out.Get(), 0.0);
    return Variable_GetBuiltInOnTarget(target, variable.id, index, out.Ptr());
}

bool Kit_SetOn(int32_t target, const VariableLinkRecord& variable, const CLocal& in, int32_t index) {
    return Variable_SetBuiltInOnTarget(target, variable.id, index, Kit_ArgPtr(in));
}

bool Kit_GetSlotOn(int32_t target, int32_t slot, CLocal& out, int32_t index) {
    Kit_SetReal(out.Get(), 0.0);
    return Variable_GetSlotOnTarget(target, slot, index, out.Ptr());
}

bool Kit_SetSlotOn(int32_t target, int32_t slot, const CLocal& in, int32_t index) {
    return Variable_SetSlotOnTarget(target, slot, index, Kit_ArgPtr(in));
}

Value* Kit_SlotValue(Instance* inst, int32_t slot) {
    if (inst == nullptr || inst->slots == nullptr || slot < 0 || slot >= Instance_SlotCount()) return nullptr;
    return &inst->slots[slot];
}

Value* Kit_GlobalValue(int32_t k) {
    if (CompiledGlobals == nullptr || k < 0 || k >= CompiledGlobalCount) return nullptr;
    return &CompiledGlobals[k];
}

const Value& Kit_Arg(int32_t argc, Value** args, int32_t i) {
    if (args == nullptr || i < 0 || i >= argc || args[i] == nullptr) return kNoArgument;
    return *args[i];
}

// ---------------------------------------------------------------- registration

CLinkRegistrar::CLinkRegistrar(VariableLinkRecord* record) { GameKit_AddVariable(record); }
CLinkRegistrar::CLinkRegistrar(FunctionLinkRecord* record) { GameKit_AddFunction(record); }
CCodeRegistrar::CCodeRegistrar(int32_t row, const char* name, void* function) {
    GameKit_AddCode(row, name, function);
}

void GameKit_AddCode(int32_t row, const char* name, void* function) { Kit().codes.push_back({row, name, function}); }
void GameKit_AddVariable(VariableLinkRecord* record) { AddOnce(Kit().variables, record); }
void GameKit_AddFunction(FunctionLinkRecord* record) { AddOnce(Kit().functions, record); }

void GameKit_SetLayout(int32_t slotCount, int32_t globalCount) {
    Kit().slotCount = slotCount > 0 ? slotCount : 0;
    Kit().globalCount = globalCount > 0 ? globalCount : 0;
}

bool GameKit_Install() {
    Registry& k = Kit();
    int32_t size = 0;
    for (const CodeRow& c : k.codes) {
        if (c.row < 0) {
            DebugConsole->Output("Compiled code %s has no row\n", c.name);
            return false;
        }
        if (c.row >= size) size = c.row + 1;
    }
    std::vector<CompiledCodeEntry> table(size_t(size), CompiledCodeEntry{"", nullptr});
    for (const CodeRow& c : k.codes) {
        if (table[size_t(c.row)].function != nullptr) {
            DebugConsole->Output("Compiled code row %d claimed by %s and %s\n", static_cast<int>(c.row),
                                 table[size_t(c.row)].name, c.name);
            return false;
        }
        table[size_t(c.row)] = {c.name, c.function};
    }
    k.table.swap(table);
    k.variableList = k.variables;
    k.variableList.push_back(nullptr);
    k.functionList = k.functions;
    k.functionList.push_back(nullptr);
    k.links = {k.variableList.data(), k.functionList.data(), k.globalCount};

    CompiledCode_SetTable(k.table.data(), size);
    Runner_SetCompiledLinks(&k.links);
    Instance_SetSlotCount(k.slotCount);
    return true;
}

void GameKit_Uninstall() {
    Registry& k = Kit();
    CompiledCode_SetTable(nullptr, 0);
    Runner_SetCompiledLinks(nullptr);
    Instance_SetSlotCount(0);
    k.table.clear();
    k.variableList.clear();
    k.functionList.clear();
}

void GameKit_InstallLinks(int32_t slotCount, int32_t globalCount) {
    Registry& k = Kit();
    k.variableList = k.variables;
    k.variableList.push_back(nullptr);
    k.functionList = k.functions;
    k.functionList.push_back(nullptr);
    k.links = {k.variableList.data(), k.functionList.data(), globalCount > 0 ? globalCount : 0};
    Runner_SetCompiledLinks(&k.links);
    Instance_SetSlotCount(slotCount > 0 ? slotCount : 0);
}

const CompiledCodeEntry* GameKit_Table() { return Kit().table.empty() ? nullptr : Kit().table.data(); }
int32_t GameKit_TableSize() { return static_cast<int32_t>(Kit().table.size()); }
FunctionLinkRecord* const* GameKit_FunctionLinks() {
    return Kit().functionList.empty() ? nullptr : Kit().functionList.data();
}

void GameKit_RefuseUnboundFunctions() { VM_RefuseUnboundFunctions(GameKit_FunctionLinks()); }
