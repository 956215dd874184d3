// Shared by the variable tests: value helpers, a console that keeps its text,
// a stand-in room, and a fixture that resets the variable tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "variable/Variable_Instances.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"
#include "shared/ConsoleCapture.h"

namespace vartest {

inline Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

inline Value Str(const char* text) {
    Value v{VALUE_STRING, nullptr, 0};
    Value src{VALUE_STRING, const_cast<char*>(text), 0};
    Value_Copy(&v, &src);
    return v;
}

using CaptureConsole = TestConsoleCapture;

// A room of instances as the variable module sees it. Instance handles are
// FakeInstance records; the engine never looks inside them.
struct FakeInstance {
    int32_t id = 0;
    int32_t object = 0;
    bool deleted = false;
    bool deactivated = false;
    bool usesSlots = false;
    CVariableList variables;
    std::vector<Value> slots;
    double x = 0;

    Instance* Handle() { return reinterpret_cast<Instance*>(this); }
};
inline FakeInstance* Fake(Instance* inst) { return reinterpret_cast<FakeInstance*>(inst); }
inline const FakeInstance* Fake(const Instance* inst) { return reinterpret_cast<const FakeInstance*>(inst); }

class FakeRoom : public IVariableInstances {
public:
    ~FakeRoom() override { Release(); }

    // Gives back what the instances' variables hold.
    void Release() {
        for (FakeInstance& inst : instances) {
            for (Value& v : inst.slots) Value_Free(&v);
            inst.variables.Clear();
        }
    }

    // parent -1: no parent. Objects exist once declared.
    void DeclareObject(int32_t object, int32_t parent = -1) { parents[object] = parent; family[object]; }

    // A new instance in the active list and in the family lists of its object
    // and every ancestor; slotCount > 0 makes it keep its variables in slots.
    FakeInstance* Add(int32_t id, int32_t object, int32_t slotCount = 0) {
        FakeInstance& inst = instances.emplace_back();
        inst.id = id;
        inst.object = object;
        inst.usesSlots = slotCount > 0;
        inst.slots.assign(static_cast<size_t>(slotCount), Real(0));
        active.push_back(&inst);
        for (int32_t o = object; o >= 0 && parents.count(o) != 0; o = parents[o]) family[o].push_back(&inst);
        return &inst;
    }

    Instance* FindById(int32_t id) override {
        for (FakeInstance& inst : instances)
            if (inst.id == id) return inst.Handle();
        return nullptr;
    }
    void VisitActive(InstanceVisitor visit) override { Walk(active, visit); }
    bool VisitObject(int32_t object, InstanceVisitor visit) override {
        auto it = family.find(object);
        if (it == family.end()) return false;
        Walk(it->second, visit);
        return true;
    }
    void VisitObjectChanges(InstanceVisitor visit) override { Walk(objectChanges, visit); }
    void VisitActivated(InstanceVisitor visit) override { Walk(activated, visit); }
    bool IsDeleted(const Instance* inst) override { return Fake(inst)->deleted; }
    bool IsDeactivated(const Instance* inst) override { return Fake(inst)->deactivated; }
    int32_t ObjectIndex(const Instance* inst) override { return Fake(inst)->object; }
    CVariableList* Variables(Instance* inst) override {
        return Fake(inst)->usesSlots ? nullptr : &Fake(inst)->variables;
    }
    Value* Slot(Instance* inst, int32_t slot) override {
        std::vector<Value>& slots = Fake(inst)->slots;
        return slot >= 0 && static_cast<size_t>(slot) < slots.size() ? &slots[static_cast<size_t>(slot)] : nullptr;
    }

    std::deque<FakeInstance> instances;
    std::vector<FakeInstance*> active;
    std::map<int32_t, std::vector<FakeInstance*>> family;
    std::map<int32_t, int32_t> parents;
    std::vector<FakeInstance*> objectChanges;
    std::vector<FakeInstance*> activated;

private:
    static void Walk(const std::vector<FakeInstance*>& list, InstanceVisitor visit) {
        for (FakeInstance* inst : list)
            if (!visit(inst->Handle())) return;
    }
};

// A builtin variable "x" over FakeInstance::x, settable, with element reads
// giving false for an index other than -1 and 0.
inline bool GetX(Instance* self, int32_t index, Value* out) {
    if (self == nullptr || index > 0) return false;
    *out = Real(Fake(self)->x);
    return true;
}
inline bool SetX(Instance* self, int32_t index, Value* in) {
    if (self == nullptr || index > 0 || !in->IsReal()) return false;
    Fake(self)->x = in->real;
    return true;
}
inline bool GetConstant(Instance*, int32_t, Value* out) {
    *out = Real(7);
    return true;
}

// Resets every table this module keeps, before and after each test, and
// fails a test that leaves memory-manager blocks behind.
class VariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        blocksAtStart = MemoryManager::BlockCount();
    }
    void TearDown() override {
        Reset();
        EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked";
    }
    static void Reset() {
        Variable_SetInstances(nullptr);
        Variable_SetMissingIsError(false);
        Variable_Free();
        VM_FreeArguments();
        Code_Variable_Free();
        Code_Function_Free();
        Code_Function_SetScriptLookup(nullptr);
        Code_Function_SetExtensionLookup(nullptr, nullptr);
        VariableList_FreePool();
    }

    int64_t blocksAtStart = 0;
};

} // namespace vartest
