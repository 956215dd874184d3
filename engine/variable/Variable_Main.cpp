/*
 * Routes variable access by id and by target. An id below VARIABLE_ID_LIST selects a row of the
 * builtin table and goes through its getter or setter; other ids go to the instance's own list,
 * reached through the installed IVariableInstances. Access by target first turns the target into
 * instances in VisitTarget: a read takes the first one, a write goes to each. Globals live in a
 * separate list with a parallel array of declared flags, and the two are saved and loaded
 * together.
 */
#include "variable/Variable_Main.h"

#include <cstring>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/Code_Constant.h"
#include "code/Code_Variable.h"
#include "variable/Variable_Instances.h"

// A builtin's id is its row index, so rows are appended and stay in place until Variable_Free
// empties the table.
BuiltinVariable Variable_BuiltIns[BUILTIN_VARIABLE_MAX];
int32_t Variable_BuiltInCount = 0;

CVariableList* Variable_Globals = nullptr;
// Indexed by id minus VARIABLE_ID_USER; 1 marks a declared global.
cARRAY_STRUCTURE<uint8_t> Variable_GlobalExists;

Value Argument[ARGUMENT_COUNT];
int32_t Argument_Count = 0;
uint8_t Argument_Relative = 0;

namespace {
// Borrowed: replaced or set to null by Variable_SetInstances and not deleted here.
IVariableInstances* s_instances = nullptr;

void EmptyGlobalExistence() { Variable_GlobalExists.SetLength(0); }
EngineGlobalsPlug s_globalsRow(ENGINE_GLOBALS_GLOBAL_EXISTENCE, EmptyGlobalExistence, EmptyGlobalExistence);

// The table owns its names through this copy, and Variable_Free gives them back with MEM_FREE. The
// text must not be null.
char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

const BuiltinVariable* BuiltInRow(int32_t id) {
    return id >= 0 && id < Variable_BuiltInCount ? &Variable_BuiltIns[id] : nullptr;
}

// Made on demand, so globals work before Variable_Global_Init and after Variable_Free.
CVariableList* GlobalList() {
    if (Variable_Globals == nullptr) Variable_Globals = new CVariableList();
    return Variable_Globals;
}

// A saved count cannot ask for more 32-bit items than the buffer still holds.
int32_t StoredCount(IBuffer* buffer) {
    Value stored{VALUE_REAL, nullptr, 0.0};
    buffer->Read(eBuffer_S32, &stored);
    int32_t count = static_cast<int32_t>(stored.real);
    if (count < 0) return 0;
    if (!buffer->IsWrap()) {
        // With size 100 and position 60 there is room for 10 items, so a stored 500 becomes 10. A
        // position past the end gives 0.
        int32_t room = (buffer->GetSize() - buffer->GetPosition()) / 4;
        if (count > room) count = room > 0 ? room : 0;
    }
    return count;
}

// Walks one of the per-step queues for instances of object. The index is compared exactly, so
// instances of a descendant do not match here. False means that each asked to stop.
bool FromObjectQueues(int32_t object, void (IVariableInstances::*visit)(InstanceVisitor), InstanceVisitor each) {
    bool went = true;
    // InstanceVisitor keeps just the address of the callable, so the lambda needs a name and must
    // live until the walk returns.
    auto matching = [&](Instance* inst) {
        if (!Variable_IsLive(inst) || s_instances->ObjectIndex(inst) != object) return true;
        went = each(inst);
        return went;
    };
    (s_instances->*visit)(matching);
    return went;
}

// Every live instance of target, in the order reads and writes see them;
// each answers whether to go on. Gives false for a target that names nothing
// addressable; with withActivated the instances activated this step count
// for an object too.
bool VisitTarget(int32_t target, bool withActivated, InstanceVisitor each) {
    if (s_instances == nullptr) return target >= TARGET_ALL;
    if (target == TARGET_ALL) {
        auto live = [&](Instance* inst) { return !Variable_IsLive(inst) || each(inst); };
        s_instances->VisitActive(live);
        return true;
    }
    // Tested before the object case, because an instance id is not an object index.
    if (target >= TARGET_INSTANCE_ID) {
        // Addressed by its id, a deactivated instance counts too.
        Instance* inst = s_instances->FindById(target);
        if (inst != nullptr && !s_instances->IsDeleted(inst)) each(inst);
        return true;
    }
    // The negative targets left at this point name no instance.
    if (target < 0) return false;
    bool went = true;
    auto live = [&](Instance* inst) {
        if (!Variable_IsLive(inst)) return true;
        went = each(inst);
        return went;
    };
    s_instances->VisitObject(target, live);
    // The queues are walked only while each wants more. Without the check, a read that had found
    // its instance in the object's list would have it replaced by one from a queue.
    if (went) went = FromObjectQueues(target, &IVariableInstances::VisitObjectChanges, each);
    if (went && withActivated) FromObjectQueues(target, &IVariableInstances::VisitActivated, each);
    return true;
}
} // namespace

// ---- builtin variable table

void Variable_AddBuiltIn(const char* name, BuiltinGetter getter, BuiltinSetter setter, bool /*settable*/) {
    if (Variable_BuiltInCount >= BUILTIN_VARIABLE_MAX) {
        ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltinVariable& row = Variable_BuiltIns[Variable_BuiltInCount++];
    row.name = name != nullptr ? CopyText(name) : nullptr;
    row.getter = getter;
    row.setter = setter;
    // Derived from the setter alone; Variable_SetValue calls the setter on the strength of this
    // flag, so the two must agree.
    row.canSet = setter != nullptr ? 1 : 0;
}

// Compares with case and scans from the start, so of two rows with the same name the first wins.
int32_t Variable_FindBuiltIn(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < Variable_BuiltInCount; ++i)
        if (Variable_BuiltIns[i].name != nullptr && std::strcmp(Variable_BuiltIns[i].name, name) == 0) return i;
    return -1;
}

const char* Variable_GetBuiltInName(int32_t id) {
    const BuiltinVariable* row = BuiltInRow(id);
    if (row == nullptr) return "<unknown built-in variable>";
    return row->name;
}

// ---- one instance

bool Variable_GetValue(Instance* self, int32_t id, int32_t index, Value* out) {
    if (id < VARIABLE_ID_LIST) {
        const BuiltinVariable* row = BuiltInRow(id);
        if (row == nullptr || row->getter == nullptr) return false;
        return row->getter(self, index, out);
    }
    // Null without an instance, without an installed module, or for an instance that keeps its
    // variables in slots.
    CVariableList* list = self != nullptr && s_instances != nullptr ? s_instances->Variables(self) : nullptr;
    if (list == nullptr) {
        // An instance that keeps its variables in slots has none by id.
        ArrayIndexFailure.failed = 0;
        return CVariableList::Missing(out);
    }
    return list->Get(id, index, out);
}

bool Variable_SetValue(Instance* self, int32_t id, int32_t index, Value* in) {
    if (id < VARIABLE_ID_LIST) {
        const BuiltinVariable* row = BuiltInRow(id);
        if (row == nullptr || !row->canSet) return false;
        return row->setter(self, index, in);
    }
    CVariableList* list = self != nullptr && s_instances != nullptr ? s_instances->Variables(self) : nullptr;
    // Without a list the write is dropped, and the answer is still true.
    if (list != nullptr) list->Set(id, index, in);
    return true;
}

// ---- globals

void Variable_Global_Init() {
    delete Variable_Globals;
    Variable_Globals = new CVariableList();
    Variable_GlobalExists.SetLength(0); // a fresh block reads all zero
    Variable_GlobalExists.SetLength(GLOBAL_EXISTS_INITIAL);
}

bool Variable_Global_Get(int32_t id, int32_t index, Value* out) { return GlobalList()->Get(id, index, out); }

void Variable_Global_Set(int32_t id, int32_t index, Value* in) { GlobalList()->Set(id, index, in); }

// Marks the global as declared and makes its node, with real 0 if it is new. An id below
// VARIABLE_ID_USER gives null and changes nothing.
CVariableNode* Variable_Global_Declare(int32_t id) {
    int32_t n = id - VARIABLE_ID_USER;
    if (n < 0) return nullptr;
    // Grows in steps until index n fits; n equal to the count already needs one more step.
    while (n >= Variable_GlobalExists.count)
        Variable_GlobalExists.SetLength(Variable_GlobalExists.count + GLOBAL_EXISTS_STEP);
    Variable_GlobalExists.items[n] = 1;
    return GlobalList()->FindOrCreate(id);
}

// The list comes first, then the flag count, then each flag as a 32-bit item. The loader reads in
// this order, and StoredCount relies on the item size of 4 bytes.
void Variable_Global_Save(IBuffer* buffer) {
    GlobalList()->Save(buffer);
    Value number{VALUE_REAL, nullptr, static_cast<double>(Variable_GlobalExists.count)};
    buffer->Write(eBuffer_S32, &number);
    for (int32_t i = 0; i < Variable_GlobalExists.count; ++i) {
        number.real = Variable_GlobalExists.items[i];
        buffer->Write(eBuffer_S32, &number);
    }
}

bool Variable_Global_Load(IBuffer* buffer) {
    // A refused value leaves the buffer inside the list, where no flag count can be read, so the
    // flags stay as they were.
    if (!GlobalList()->Load(buffer)) return false;
    int32_t count = StoredCount(buffer);
    Variable_GlobalExists.SetLength(count);
    Value number{VALUE_REAL, nullptr, 0.0};
    for (int32_t i = 0; i < count; ++i) {
        buffer->Read(eBuffer_S32, &number);
        Variable_GlobalExists.items[i] = number.real != 0 ? 1 : 0;
    }
    return true;
}

// Deleting the globals returns their nodes to the shared pool, so this goes before
// VariableList_FreePool.
void Variable_Free() {
    for (int32_t i = 0; i < Variable_BuiltInCount; ++i) {
        MEM_FREE(Variable_BuiltIns[i].name);
        Variable_BuiltIns[i] = BuiltinVariable{};
    }
    Variable_BuiltInCount = 0;
    delete Variable_Globals;
    Variable_Globals = nullptr;
    Variable_GlobalExists.SetLength(0);
}

// ---- arguments

void VM_FreeArguments() {
    // Covers all ARGUMENT_COUNT entries, whatever Argument_Count says. The reset keeps a second
    // call from releasing the same value again.
    for (Value& argument : Argument) {
        Value_Free(&argument);
        argument = Value{VALUE_REAL, nullptr, 0.0};
    }
}

// ---- targets

void Variable_SetInstances(IVariableInstances* instances) { s_instances = instances; }
IVariableInstances* Variable_GetInstances() { return s_instances; }

bool Variable_IsLive(const Instance* inst) {
    return s_instances != nullptr && !s_instances->IsDeleted(inst) && !s_instances->IsDeactivated(inst);
}

// The visitor answers false at once, so the first instance in VisitTarget's order is the one read;
// null when there is none.
Instance* Variable_FindReadTarget(int32_t target) {
    Instance* found = nullptr;
    auto first = [&](Instance* inst) {
        found = inst;
        return false;
    };
    VisitTarget(target, true, first);
    return found;
}

bool Variable_GetBuiltInOnTarget(int32_t target, int32_t id, int32_t index, Value* out) {
    Instance* inst = Variable_FindReadTarget(target);
    return inst != nullptr && Variable_GetValue(inst, id, index, out);
}

bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t index, Value* out) {
    Instance* inst = Variable_FindReadTarget(target);
    if (inst == nullptr) return false;
    // An instance was found, so s_instances cannot be null here.
    Value* value = s_instances->Slot(inst, slot);
    if (value == nullptr) {
        ArrayIndexFailure.failed = 0;
        return CVariableList::Missing(out);
    }
    Value_GetArrayElement(out, value, index);
    return true;
}

// Writes to every instance visited and keeps the answer of the last one. A valid target with no
// live instance gives true, since result starts that way. Instances activated this step are left
// out for an object, though a read would see them.
bool Variable_SetBuiltInOnTarget(int32_t target, int32_t id, int32_t index, Value* in) {
    bool result = true;
    auto write = [&](Instance* inst) {
        result = Variable_SetValue(inst, id, index, in);
        return true;
    };
    return VisitTarget(target, false, write) && result;
}

bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, Value* in) {
    auto write = [&](Instance* inst) {
        Value* value = s_instances->Slot(inst, slot);
        // An instance without the slot is passed over, and the walk goes on to the others.
        if (value != nullptr) Value_SetArrayElement(value, in, index);
        return true;
    };
    return VisitTarget(target, false, write);
}
