// What variable access needs of the room's instance lists and of the
// instance record. The instance module installs its implementation; until
// then no instance exists and no instance has variables.
#pragma once

#include <cstdint>
#include <type_traits>

struct Instance;
struct Value;
class CVariableList;

// A borrowed callable taking an instance and answering whether to go on.
class InstanceVisitor {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InstanceVisitor>>>
    InstanceVisitor(F& f) // NOLINT: implicit on purpose, so callers pass lambdas
        : m_context(&f), m_call([](void* c, Instance* inst) { return (*static_cast<F*>(c))(inst); }) {}

    bool operator()(Instance* inst) const { return m_call(m_context, inst); }

private:
    void* m_context;
    bool (*m_call)(void*, Instance*);
};

class IVariableInstances {
public:
    virtual ~IVariableInstances() = default;

    // The instance entered in the id table under id, or null.
    virtual Instance* FindById(int32_t id) = 0;
    // The current room's active list from its first instance; the walk ends
    // when visit answers false.
    virtual void VisitActive(InstanceVisitor visit) = 0;
    // The object's list of its own and its descendants' instances; false
    // when no object has that index.
    virtual bool VisitObject(int32_t objectIndex, InstanceVisitor visit) = 0;
    // Instances waiting for an object change this step.
    virtual void VisitObjectChanges(InstanceVisitor visit) = 0;
    // Instances activated during this step.
    virtual void VisitActivated(InstanceVisitor visit) = 0;

    // Fields of the instance record.
    virtual bool IsDeleted(const Instance* inst) = 0;
    virtual bool IsDeactivated(const Instance* inst) = 0;
    virtual int32_t ObjectIndex(const Instance* inst) = 0;
    // Its further variables; null for an instance that keeps them in slots.
    virtual CVariableList* Variables(Instance* inst) = 0;
    // Its slot variable, or null when it has no such slot.
    virtual Value* Slot(Instance* inst, int32_t slot) = 0;
};

// Null uninstalls.
void Variable_SetInstances(IVariableInstances* instances);
IVariableInstances* Variable_GetInstances();

// Neither deleted nor deactivated.
bool Variable_IsLive(const Instance* inst);
