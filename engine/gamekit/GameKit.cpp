/*
 * Copies, releases and indexes engine values and passes variable access on to the engine for the
 * game's hand-written code. A value owns its content, so the setters release the old content and
 * then store the new, copying first where the source may depend on the target. Array misuse goes
 * to VM_FatalError, and the functions still return false in case that call comes back. The slot
 * and global lookups hand out pointers into the engine's own tables, which callers must not free.
 */
#include "gamekit/GameKit.h"

namespace {

// Kit_Arg returns a reference to this, so it has to outlive every call.
const Value kNoArgument{VALUE_REAL, nullptr, 0.0};

} // namespace

// ---------------------------------------------------------------- values

void Kit_SetString(Value& v, const char* text) { Kit_TakeString(v, VM_StrDup(text)); }

void Kit_TakeString(Value& v, char* block) {
    // Kit_SetString has already duplicated its text by now, so that text may be v's own. The block
    // passed here must not be the one v holds, since it is released before being stored.
    Value_Free(&v);
    v = Value{VALUE_STRING, block, 0.0};
}

void Kit_Assign(Value& dst, const Value& src) {
    if (&dst == &src) return;
    Value copy{VALUE_REAL, nullptr, 0.0};
    Value_Copy(&copy, &src);
    // Released only after the copy: src may be an element of the array dst holds. The plain
    // assignment then hands the copy's content to dst, so copy is not freed.
    Value_Free(&dst);
    dst = copy;
}

bool Kit_ArrayGet(const Value& v, int32_t row, int32_t column, Value& out) {
    // Emptied before v is read, so out must not be v itself.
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
    // Rows have their own lengths, so the column is checked against this row alone.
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
    // The limit is the stride, not the present size, because a write may grow the array; rows only
    // serves the messages.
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
    // Row and column are packed into one index. The column check above keeps this unique: column
    // ARRAY_ROW_STRIDE of row 1 would land on column 0 of row 2.
    Value* slot = Value_ArrayElementForWrite(&v, row * ARRAY_ROW_STRIDE + column);
    if (slot == nullptr) {
        // Nothing has taken the copy over yet, so it is released here.
        Value_Free(&copy);
        return false;
    }
    Value_Free(slot);
    *slot = copy;
    return true;
}

bool Kit_Get(Instance* self, const VariableLinkRecord& variable, CLocal& out, int32_t index) {
    // A read that stores nothing thus leaves real 0, not the old value.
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

// Returns null where Kit_Slot would assert, so it also suits a slot number that may still be -1.
Value* Kit_SlotValue(Instance* inst, int32_t slot) {
    if (inst == nullptr || inst->slots == nullptr || slot < 0 || slot >= Instance_SlotCount()) return nullptr;
    return &inst->slots[slot];
}

Value* Kit_GlobalValue(int32_t k) {
    if (CompiledGlobals == nullptr || k < 0 || k >= CompiledGlobalCount) return nullptr;
    return &CompiledGlobals[k];
}

const Value& Kit_Arg(int32_t argc, Value** args, int32_t i) {
    // A null entry within argc reads as real 0 too, like an argument beyond it.
    if (args == nullptr || i < 0 || i >= argc || args[i] == nullptr) return kNoArgument;
    return *args[i];
}
