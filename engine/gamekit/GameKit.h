// What the game's hand-written code is written against: values that free
// themselves, slot, global and link-record access, builtin calls by bound id,
// with-blocks that always end their walk, real comparison with the runtime's
// epsilon; how a code's function is defined and the table installed is in
// GameKit_Codes.h.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

#include "code/Code_CompiledTable.h"
#include "code/Code_Direct.h"
#include "code/Code_Main.h"
#include "code/Code_Native.h"
#include "code/Code_With.h"
#include "function/Function_Math.h"
#include "gamekit/GameKit_Codes.h"
#include "object/Object_Instance.h"
#include "runner/Runner_Link.h"
#include "variable/Variable_Main.h"

// ---------------------------------------------------------------- values

// Empties v (its text or its array reference released) and makes it real x.
inline void Kit_SetReal(Value& v, double x) {
    Value_Free(&v);
    v = Value{VALUE_REAL, nullptr, x};
}
// v becomes a copy of text (null gives a string without text); text may be v's own.
void Kit_SetString(Value& v, const char* text);
// v takes an engine string block, such as VM_StrConcat gives.
void Kit_TakeString(Value& v, char* block);
// dst becomes a copy of src and releases what it held; src may lie inside dst.
void Kit_Assign(Value& dst, const Value& src);
// The real of v; 0 for a string or an array.
inline double Kit_Real(const Value& v) { return v.IsReal() ? v.real : 0.0; }
// The text of v; "" for a real or a string without text.
inline const char* Kit_Text(const Value& v) { return v.IsString() && v.Str() != nullptr ? v.Str() : ""; }

// Element [row][column] of an array value. Misuse is the compiled code's
// fatal error ("trying to index variable that is not an array", "first
// index out of bounds ...", "second index out of bounds ..."); while errors
// are suppressed the read gives real 0 and the write does nothing.
bool Kit_ArrayGet(const Value& v, int32_t row, int32_t column, Value& out);
// The element becomes a copy of in; v becomes an array, grows or is unshared first.
bool Kit_ArraySet(Value& v, int32_t row, int32_t column, const Value& in);

// A Value the scope owns: released when the scope ends, however it ends.
class CLocal {
public:
    CLocal() : m_value{VALUE_REAL, nullptr, 0.0} {}
    explicit CLocal(double x) : m_value{VALUE_REAL, nullptr, x} {}
    explicit CLocal(const char* text) : CLocal() { Kit_SetString(m_value, text); }
    CLocal(const CLocal& other) : CLocal() { Kit_Assign(m_value, other.m_value); }
    CLocal(CLocal&& other) noexcept : m_value(other.m_value) { other.m_value = Value{VALUE_REAL, nullptr, 0.0}; }
    CLocal& operator=(const CLocal& other) {
        Kit_Assign(m_value, other.m_value);
        return *this;
    }
    CLocal& operator=(CLocal&& other) noexcept {
        std::swap(m_value, other.m_value);
        return *this;
    }
    CLocal& operator=(double x) {
        Kit_SetReal(m_value, x);
        return *this;
    }
    CLocal& operator=(const char* text) {
        Kit_SetString(m_value, text);
        return *this;
    }
    ~CLocal() { Value_Free(&m_value); }

    Value& Get() { return m_value; }
    const Value& Get() const { return m_value; }
    Value* Ptr() { return &m_value; }
    double Real() const { return Kit_Real(m_value); }
    const char* Text() const { return Kit_Text(m_value); }

private:
    Value m_value;
};

// ---------------------------------------------------------------- comparison
// Reals compare as the bytecode does: within the epsilon of math_set_epsilon.
inline bool Kit_Eq(double a, double b) { return Math_FAbs(a - b) < g_MathEpsilon; }
inline bool Kit_Ne(double a, double b) { return !Kit_Eq(a, b); }
inline bool Kit_Lt(double a, double b) { return a - b < -g_MathEpsilon; }
inline bool Kit_Le(double a, double b) { return a - b <= g_MathEpsilon; }
inline bool Kit_Gt(double a, double b) { return a - b > g_MathEpsilon; }
inline bool Kit_Ge(double a, double b) { return a - b >= -g_MathEpsilon; }

// ---------------------------------------------------------------- slots and globals
// KIT_GLOBAL(score, 0) names global 0 global_score; slots are named in
// GameKit_Typed.h (KSLOT).
#define KIT_GLOBAL(name, k) constexpr int32_t global_##name = (k)

inline Value& Kit_Slot(Instance* inst, int32_t slot) {
    assert(inst != nullptr && inst->slots != nullptr && slot >= 0 && slot < Instance_SlotCount());
    return inst->slots[slot];
}
inline Value& Kit_Global(int32_t k) {
    assert(CompiledGlobals != nullptr && k >= 0 && k < CompiledGlobalCount);
    return CompiledGlobals[k];
}

// ---------------------------------------------------------------- link records
// KIT_VARIABLE(x) declares kv_x, KIT_FUNCTION(show_message) declares
// kf_show_message; both are bound by name when the game loads. A header may
// declare the same record in many files: it exists once.
struct CKitSlotList;
// A slot the code names and the list it is numbered from (slot -1: not yet,
// or the list lacks the name).
struct CKitSlotRecord {
    const CKitSlotList* list;
    const char* name;
    int32_t slot;
};
// The record's slot from its list, -1 when the list lacks the name.
int32_t Kit_BindSlot(CKitSlotRecord& record);
struct CLinkRegistrar {
    explicit CLinkRegistrar(CKitSlotRecord* record);
    explicit CLinkRegistrar(VariableLinkRecord* record);
    explicit CLinkRegistrar(FunctionLinkRecord* record);
    explicit CLinkRegistrar(ResourceLinkRecord* record);
};
#define KIT_VARIABLE(name)                            \
    inline VariableLinkRecord kv_##name{#name, 0};    \
    inline const CLinkRegistrar kv_registrar_##name { &kv_##name }
#define KIT_FUNCTION(name)                            \
    inline FunctionLinkRecord kf_##name{#name, 0};    \
    inline const CLinkRegistrar kf_registrar_##name { &kf_##name }

// KIT_OBJECT(obj_wall, 12) declares kr_obj_wall, whose index is the object's
// once the game loads; the load stops, naming it, when no object has the
// name or it stands at another index than 12 (-1: any). The other kinds
// likewise: KIT_SPRITE(spr_wall), KIT_SOUND(snd_jump), KIT_ROOM(rmLogo, 0) ...
#define KIT_RESOURCE(kind, name, expected)                                 \
    inline ResourceLinkRecord kr_##name{kind, #name, expected, -1};        \
    inline const CLinkRegistrar kr_registrar_##name { &kr_##name }
#define KIT_OBJECT(name, expected) KIT_RESOURCE(RESOURCE_OBJECT, name, expected)
#define KIT_SCRIPT_INDEX(name, expected) KIT_RESOURCE(RESOURCE_SCRIPT, name, expected)
#define KIT_ROOM(name, expected) KIT_RESOURCE(RESOURCE_ROOM, name, expected)
#define KIT_SPRITE(name) KIT_RESOURCE(RESOURCE_SPRITE, name, -1)
#define KIT_SOUND(name) KIT_RESOURCE(RESOURCE_SOUND, name, -1)
#define KIT_BACKGROUND(name) KIT_RESOURCE(RESOURCE_BACKGROUND, name, -1)
#define KIT_PATH(name) KIT_RESOURCE(RESOURCE_PATH, name, -1)
#define KIT_FONT(name) KIT_RESOURCE(RESOURCE_FONT, name, -1)
#define KIT_TIMELINE(name) KIT_RESOURCE(RESOURCE_TIMELINE, name, -1)
#define KIT_SHADER(name) KIT_RESOURCE(RESOURCE_SHADER, name, -1)

// The variable (whole, or element index) of self; out is emptied first.
bool Kit_Get(Instance* self, const VariableLinkRecord& variable, CLocal& out, int32_t index = -1);
bool Kit_Set(Instance* self, const VariableLinkRecord& variable, const Value& in, int32_t index = -1);
inline bool Kit_Set(Instance* self, const VariableLinkRecord& variable, const CLocal& in, int32_t index = -1) {
    return Kit_Set(self, variable, in.Get(), index);
}

// The same on a target (an object index, an instance id or all): reads take
// the first live instance, writes go to every live one.
bool Kit_GetOn(int32_t target, const VariableLinkRecord& variable, CLocal& out, int32_t index = -1);
bool Kit_SetOn(int32_t target, const VariableLinkRecord& variable, const CLocal& in, int32_t index = -1);
bool Kit_GetSlotOn(int32_t target, int32_t slot, CLocal& out, int32_t index = -1);
bool Kit_SetSlotOn(int32_t target, int32_t slot, const CLocal& in, int32_t index = -1);

// ---------------------------------------------------------------- calls
inline Value* Kit_ArgPtr(const CLocal& v) { return const_cast<Value*>(&v.Get()); }
inline Value* Kit_ArgPtr(const Value& v) { return const_cast<Value*>(&v); }

// Calls the bound builtin; result is emptied first, the arguments are left
// as they were. Arguments the builtin declares beyond those given read as
// real 0 (VM_CallBuiltin).
template <typename... Args>
Value& Kit_Call(const FunctionLinkRecord& function, Instance* self, Instance* other, CLocal& result,
                const Args&... args) {
    Value* argv[sizeof...(Args) + 1] = {Kit_ArgPtr(args)...};
    Kit_SetReal(result.Get(), 0.0);
    VM_CallBuiltin(function.id, self, other, result.Ptr(), int32_t(sizeof...(Args)), argv);
    return result.Get();
}

// Calls a compiled script directly, as the compiled code does.
template <typename... Args>
Value& Kit_CallScript(CompiledScriptFunction script, Instance* self, Instance* other, CLocal& result,
                      const Args&... args) {
    Value* argv[sizeof...(Args) + 1] = {Kit_ArgPtr(args)...};
    Kit_SetReal(result.Get(), 0.0);
    script(self, other, result.Ptr(), int32_t(sizeof...(Args)), argv);
    return result.Get();
}

// Argument i of a script, real 0 when the caller passed fewer.
const Value& Kit_Arg(int32_t argc, Value** args, int32_t i);

// ---------------------------------------------------------------- with-blocks
// The walk of one with-statement; its end runs however the body is left.
class CWith {
public:
    CWith(Instance*& self, Instance*& other, int32_t target) : m_self(self), m_other(other) {
        m_count = WithIterator_Begin(&m_it, &m_self, &m_other, target);
    }
    ~CWith() { WithIterator_End(&m_it, &m_self, &m_other); }
    CWith(const CWith&) = delete;
    CWith& operator=(const CWith&) = delete;

    // True while there is an instance to visit; it is self by then.
    bool Next() {
        if (m_first) {
            m_first = false;
            return m_count > 0;
        }
        return WithIterator_Next(&m_it, &m_self);
    }
    int32_t Count() const { return m_count; }

private:
    Instance*& m_self;
    Instance*& m_other;
    WithIterator m_it{};
    int32_t m_count = 0;
    bool m_first = true;
};

#define KIT_CAT2(a, b) a##b
#define KIT_CAT(a, b) KIT_CAT2(a, b)
// with (target) { ... } over the function's own self and other; break and
// return leave it cleanly. The target is an object index, an instance id (a
// number or a variable holding it) or an instance (Kit_Target).
#define KIT_WITH(target) \
    for (CWith KIT_CAT(kit_with_, __LINE__)(self, other, Kit_Target(target)); KIT_CAT(kit_with_, __LINE__).Next();)

// The short forms: typed builtin calls, variables, named slots.
#include "gamekit/GameKit_Typed.h"
