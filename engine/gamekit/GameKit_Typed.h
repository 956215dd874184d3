// The kit's short forms: one line of C++ for one line of game logic.
//
//   KIT_BUILTIN_REAL(place_meeting, 3);   // declared once, in a shared header
//   KIT_SLOT_LIST(kSlots, "coins");  KIT_SLOTS(kSlots);   // the game's: GameSlots.cpp
//   KIT_EVENT(obj_walker, Step, 0) {
//       if (KPLACE(KV(x) + KV(hspeed), KV(y), obj_wall)) KV(hspeed) = -KV(hspeed);
//       if (Kit_Gt(KS_ON(KR(obj_hero), hp), 0) && KRECT(KV(x), KV(y), KV(x) + 15, KV(y) + 15, KR(obj_hero)))
//           KIT_WITH(KR(obj_hero)) KS(hp) -= 1;
//       KIT_WITH(obj_coin) if (KPLACE(KV(x), KV(y), other)) KB(instance_destroy);
//   }
//
// Builtins are called through their bound ids (VM_CallBuiltin), so the
// engine's argument rules hold; the count a declaration gives is checked
// against each call at compile time and against the builtin table when the
// game is bound (a mismatch refuses the game). Builtin variables do what
// the variable table's getters and setters do: writing hspeed recomputes
// speed and direction, writing x moves the bounding box. Those that are
// instance fields (Variable_InstanceFields.h) are reached in place, a real
// read or written with no Value between; the rest go through the table.
// Only these Instance fields may be written directly, since their setters
// only store the value: xprevious, yprevious, xstart, ystart, friction,
// gravity, gravity_direction. Every field may be read directly, direction
// and speed through Direction() and Speed() (they are worked out from hspeed
// and vspeed when read).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "code/Code_Function.h"
#include "code/Code_Native.h"
#include "gamekit/GameKit.h"
#include "variable/Variable_InstanceFields.h"

// ---------------------------------------------------------------- truth
// The runtime's truth: a real is true above 0.5; a text or an array is false.
inline bool Kit_True(double x) { return x > 0.5; }
inline bool Kit_True(const Value& v) { return v.IsReal() && v.real > 0.5; }
inline bool Kit_True(const CLocal& v) { return Kit_True(v.Get()); }

// ---------------------------------------------------------------- arguments
// An argument of a typed call: a number, a text or a value, copied.
inline void Kit_PutArg(CLocal& slot, double x) { slot = x; }
inline void Kit_PutArg(CLocal& slot, const char* text) { slot = text; }
inline void Kit_PutArg(CLocal& slot, const std::string& text) { slot = text.c_str(); }
inline void Kit_PutArg(CLocal& slot, const CLocal& v) { slot = v; }
inline void Kit_PutArg(CLocal& slot, const Value& v) { Kit_Assign(slot.Get(), v); }
template <typename T>
    requires(std::is_arithmetic_v<T>)
inline void Kit_PutArg(CLocal& slot, T x) {
    slot = static_cast<double>(x);
}

// Calls function id with copies of args; what it gives back is in result.
template <typename... Args>
void Kit_CallById(int32_t id, Instance* self, Instance* other, CLocal& result, const Args&... args) {
    CLocal values[sizeof...(Args) + 1];
    Value* argv[sizeof...(Args) + 1] = {};
    int32_t i = 0;
    ((Kit_PutArg(values[i], args), argv[i] = values[i].Ptr(), ++i), ...);
    Kit_SetReal(result.Get(), 0.0);
    VM_CallBuiltin(id, self, other, result.Ptr(), int32_t(sizeof...(Args)), argv);
}

// ---------------------------------------------------------------- typed builtins
// Result kinds of a builtin as the game's code reads it.
struct CKitReal {
    using Type = double;
    static double From(const CLocal& v) { return v.Real(); }
};
struct CKitText {
    using Type = std::string;
    static std::string From(const CLocal& v) { return v.Text(); }
};

// A builtin the game calls, with the argument count it is written against
// (FUNCTION_ARGS_ANY for a builtin of any count).
template <int32_t Count, typename Result>
struct CKitBuiltin {
    FunctionLinkRecord record;

    template <typename... Args>
    typename Result::Type operator()(Instance* self, Instance* other, const Args&... args) const {
        static_assert(Count == FUNCTION_ARGS_ANY || int32_t(sizeof...(Args)) == Count,
                      "the builtin takes another number of arguments");
        CLocal result;
        Kit_CallById(record.id, self, other, result, args...);
        return Result::From(result);
    }
};

// KIT_BUILTIN_REAL(place_meeting, 3) declares kb_place_meeting, a call that
// gives a number; KIT_BUILTIN_TEXT one that gives a text. Each is bound by
// name when the game loads; a header may declare it in many files.
#define KIT_BUILTIN_AS(name, count, kind)                                         \
    inline CKitBuiltin<(count), kind> kb_##name{{#name, 0, (count)}};            \
    inline const CLinkRegistrar kb_registrar_##name { &kb_##name.record }
#define KIT_BUILTIN_REAL(name, count) KIT_BUILTIN_AS(name, count, CKitReal)
#define KIT_BUILTIN_TEXT(name, count) KIT_BUILTIN_AS(name, count, CKitText)
// KB(place_meeting, x, y, obj): the call on the function's own self and other.
#define KB(name, ...) kb_##name(self, other __VA_OPT__(, ) __VA_ARGS__)

// A compiled script called directly: KSCRIPT(scr_name, a, b) gives its value.
template <typename... Args>
CLocal Kit_RunScript(CompiledScriptFunction script, Instance* self, Instance* other, const Args&... args) {
    CLocal values[sizeof...(Args) + 1];
    Value* argv[sizeof...(Args) + 1] = {};
    int32_t i = 0;
    ((Kit_PutArg(values[i], args), argv[i] = values[i].Ptr(), ++i), ...);
    CLocal result;
    script(self, other, result.Ptr(), int32_t(sizeof...(Args)), argv);
    return result;
}
#define KSCRIPT(name, ...) Kit_RunScript(kls_Script_##name, self, other __VA_OPT__(, ) __VA_ARGS__)

// ---------------------------------------------------------------- variables
// A kind whose value is always a real, read and written in place.
template <typename Kind>
concept KitRealKind = requires(const Kind& kind, double x) {
    { kind.ReadReal() } -> std::same_as<double>;
    kind.WriteReal(x);
};

// A kind that is a Value of the game's (or none), read and written in place.
template <typename Kind>
concept KitPlaceKind = requires(const Kind& kind) {
    { kind.Place() } -> std::same_as<Value*>;
};

// Reads and writes of one value, shared by the kinds of variable below: a
// Kind has Read(CLocal&) and Write(const Value&); a KitRealKind's reals and
// a KitPlaceKind's are read and written without a Value between.
template <typename Kind>
class CKitVariable : public Kind {
public:
    using Kind::Kind;
    CLocal Get() const {
        CLocal v;
        this->Read(v);
        return v;
    }
    operator double() const { return Real(); }
    double Real() const {
        if constexpr (KitRealKind<Kind>) {
            return this->ReadReal();
        } else if constexpr (KitPlaceKind<Kind>) {
            const Value* v = this->Place();
            return v != nullptr ? Kit_Real(*v) : 0.0;
        } else {
            return Get().Real();
        }
    }
    std::string Text() const { return Get().Text(); }
    template <typename T>
        requires(std::is_arithmetic_v<T>)
    CKitVariable& operator=(T x) {
        if constexpr (KitRealKind<Kind>) {
            this->WriteReal(static_cast<double>(x));
        } else if constexpr (KitPlaceKind<Kind>) {
            if (Value* v = this->Place()) Kit_SetReal(*v, static_cast<double>(x));
        } else {
            Put(CLocal(static_cast<double>(x)));
        }
        return *this;
    }
    CKitVariable& operator=(const char* text) { return Put(CLocal(text)); }
    CKitVariable& operator=(const CLocal& v) { return Put(v); }
    CKitVariable& operator=(const CKitVariable& v) { return Assign(v); }
    template <typename Other>
    CKitVariable& operator=(const CKitVariable<Other>& v) {
        return Assign(v);
    }
    CKitVariable& operator+=(double x) { return *this = Real() + x; }
    CKitVariable& operator-=(double x) { return *this = Real() - x; }
    CKitVariable& operator*=(double x) { return *this = Real() * x; }

private:
    CKitVariable& Put(const CLocal& v) {
        this->Write(v.Get());
        return *this;
    }
    template <typename Other>
    CKitVariable& Assign(const CKitVariable<Other>& v) {
        if constexpr (KitRealKind<Other>) return *this = v.Real();
        else return Put(v.Get());
    }
};

// No raw comparison of a kit variable: it would compare exactly, where the
// runtime compares within its epsilon. Kit_Eq, Kit_Lt ... are the comparisons.
#define KIT_NO_RAW_COMPARISON(op)                                                   \
    template <typename Kind, typename T>                                            \
    bool operator op(const CKitVariable<Kind>&, const T&) = delete;                 \
    template <typename T, typename Kind>                                            \
    bool operator op(const T&, const CKitVariable<Kind>&) = delete;                 \
    template <typename Kind, typename Other>                                        \
    bool operator op(const CKitVariable<Kind>&, const CKitVariable<Other>&) = delete
KIT_NO_RAW_COMPARISON(==);
KIT_NO_RAW_COMPARISON(!=);
KIT_NO_RAW_COMPARISON(<);
KIT_NO_RAW_COMPARISON(<=);
KIT_NO_RAW_COMPARISON(>);
KIT_NO_RAW_COMPARISON(>=);
#undef KIT_NO_RAW_COMPARISON

// A builtin variable of one instance (null: nothing is read or written).
class CKitBuiltinOf {
public:
    CKitBuiltinOf(Instance* inst, const VariableLinkRecord& variable, int32_t index = -1)
        : m_inst(inst), m_variable(variable), m_index(index) {}
    void Read(CLocal& out) const {
        if (m_inst != nullptr) Kit_Get(m_inst, m_variable, out, m_index);
    }
    void Write(const Value& in) const {
        if (m_inst != nullptr) Kit_Set(m_inst, m_variable, in, m_index);
    }

private:
    Instance* m_inst;
    const VariableLinkRecord& m_variable;
    int32_t m_index;
};

// A field variable of one instance (null: nothing is read or written),
// Field reading and writing it as the variable table's getter and setter
// do: a real goes to the field in place, any other value through the setter.
template <typename Field>
class CKitFieldOf {
public:
    CKitFieldOf(Instance* inst, const VariableLinkRecord& variable, int32_t index = -1)
        : m_inst(inst), m_variable(variable), m_index(index) {}
    double ReadReal() const { return m_inst != nullptr ? Field::Read(m_inst, m_index) : 0.0; }
    void WriteReal(double x) const {
        if (m_inst != nullptr) Field::Write(m_inst, m_index, x);
    }
    void Read(CLocal& out) const { out = ReadReal(); }
    void Write(const Value& in) const {
        if (in.IsReal()) WriteReal(in.real);
        else if (m_inst != nullptr) Kit_Set(m_inst, m_variable, in, m_index);
    }

private:
    Instance* m_inst;
    const VariableLinkRecord& m_variable;
    int32_t m_index;
};

// A builtin variable on a target (an object, an instance id or all): reads
// take the first live instance, writes go to every live one.
class CKitBuiltinOn {
public:
    CKitBuiltinOn(int32_t target, const VariableLinkRecord& variable, int32_t index = -1)
        : m_target(target), m_variable(variable), m_index(index) {}
    void Read(CLocal& out) const { Kit_GetOn(m_target, m_variable, out, m_index); }
    void Write(const Value& in) const {
        CLocal copy;
        Kit_Assign(copy.Get(), in);
        Kit_SetOn(m_target, m_variable, copy, m_index);
    }

private:
    int32_t m_target;
    const VariableLinkRecord& m_variable;
    int32_t m_index;
};

// A slot variable on a target (an object, an instance id or all): reads
// take the first live instance, writes go to every live one.
class CKitSlotOn {
public:
    CKitSlotOn(int32_t target, int32_t slot) : m_target(target), m_slot(slot) {}
    void Read(CLocal& out) const { Kit_GetSlotOn(m_target, m_slot, out); }
    void Write(const Value& in) const {
        CLocal copy;
        Kit_Assign(copy.Get(), in);
        Kit_SetSlotOn(m_target, m_slot, copy);
    }

private:
    int32_t m_target;
    int32_t m_slot;
};

// A slot variable of one instance, or a global slot: a Value the game owns.
class CKitSlotOf {
public:
    explicit CKitSlotOf(Value* value) : m_value(value) {}
    Value* Place() const { return m_value; }
    void Read(CLocal& out) const {
        if (m_value != nullptr) Kit_Assign(out.Get(), *m_value);
    }
    void Write(const Value& in) const {
        if (m_value != nullptr) Kit_Assign(*m_value, in);
    }

private:
    Value* m_value;
};

// Element [0][index] of a slot or global that holds an array; writing makes
// it an array first, as an indexed write in the game's code does.
class CKitElementOf {
public:
    CKitElementOf(Value* value, int32_t index) : m_value(value), m_index(index) {}
    void Read(CLocal& out) const {
        if (m_value != nullptr) Kit_ArrayGet(*m_value, 0, m_index, out.Get());
    }
    void Write(const Value& in) const {
        if (m_value != nullptr) Kit_ArraySet(*m_value, 0, m_index, in);
    }

private:
    Value* m_value;
    int32_t m_index;
};

using CKitVar = CKitVariable<CKitBuiltinOf>;
using CKitVarOn = CKitVariable<CKitBuiltinOn>;
using CKitSlot = CKitVariable<CKitSlotOf>;
using CKitSlotOnTarget = CKitVariable<CKitSlotOn>;
using CKitElement = CKitVariable<CKitElementOf>;

// A variable of any kind passed on as a typed call's argument: its value.
template <typename Kind>
inline void Kit_PutArg(CLocal& slot, const CKitVariable<Kind>& v) {
    slot = v.Get();
}

// A target as with-blocks and the variables on a target take it: an object
// index or an instance id as a number or a variable holding one, or an
// instance (its id; none for no instance).
inline int32_t Kit_Target(int32_t target) { return target; }
// A value no instance or object can be (NaN, out of range) names none.
inline int32_t Kit_Target(double target) {
    return target > -2147483648.0 && target < 2147483648.0 ? static_cast<int32_t>(target) : -4;
}
inline int32_t Kit_Target(const Instance* inst) { return inst != nullptr ? inst->id : -4; }
template <typename Kind>
inline int32_t Kit_Target(const CKitVariable<Kind>& v) {
    return Kit_Target(v.Real());
}

// Slot n of inst, null outside the installed slots (or for no instance).
Value* Kit_SlotValue(Instance* inst, int32_t slot);
// Global slot k, null outside the installed globals.
Value* Kit_GlobalValue(int32_t k);

// KV(hspeed) is self's hspeed, KV_OF(other, x) another instance's,
// KV_ON(obj_door, image_index) a target's; KV_AT(alarm, 0) an element. A
// field variable's is reached in place (CKitVarNamed, below).
#define KV(name) CKitVarNamed<#name>(self, kv_##name)
#define KV_AT(name, index) CKitVarNamed<#name>(self, kv_##name, (index))
#define KV_OF(inst, name) CKitVarNamed<#name>((inst), kv_##name)
#define KV_ON(target, name) CKitVarOn(Kit_Target(target), kv_##name)

// The tests every object makes, on the function's own self and other, true
// when they find an instance (not self): KRECT(x1, y1, x2, y2, obj) a box
// test over a rectangle (KRECT_P precise), KPOINT(x, y, obj), KLINE(x1, y1,
// x2, y2, obj) (KPOINT_P, KLINE_P precise), KPLACE(x, y, obj) self's mask
// moved to (x, y), KFREE(x, y) no solid there; KEXISTS(obj) an instance of obj or the id exists;
// KKEY(key) the key is held. The builtins are the game's declarations.
#define KRECT(x1, y1, x2, y2, obj) Kit_True(KB(collision_rectangle, (x1), (y1), (x2), (y2), Kit_Target(obj), 0, 1))
#define KRECT_P(x1, y1, x2, y2, obj) Kit_True(KB(collision_rectangle, (x1), (y1), (x2), (y2), Kit_Target(obj), 1, 1))
#define KPOINT(x, y, obj) Kit_True(KB(collision_point, (x), (y), Kit_Target(obj), 0, 1))
#define KPOINT_P(x, y, obj) Kit_True(KB(collision_point, (x), (y), Kit_Target(obj), 1, 1))
#define KLINE(x1, y1, x2, y2, obj) Kit_True(KB(collision_line, (x1), (y1), (x2), (y2), Kit_Target(obj), 0, 1))
#define KLINE_P(x1, y1, x2, y2, obj) Kit_True(KB(collision_line, (x1), (y1), (x2), (y2), Kit_Target(obj), 1, 1))
#define KPLACE(x, y, obj) Kit_True(KB(place_meeting, (x), (y), Kit_Target(obj)))
#define KFREE(x, y) Kit_True(KB(place_free, (x), (y)))
#define KEXISTS(obj) Kit_True(KB(instance_exists, Kit_Target(obj)))
#define KKEY(key) Kit_True(KB(keyboard_check, (key)))

// The game's user variables as slots bound by name. One list, the names in
// order, gives each its slot; a slot the code names is a record of its own,
// declared where it is used and numbered from the list it was written
// against, so adding a variable touches the list and its users only. The
// install refuses the game when the code names a slot its list lacks.
//   KIT_SLOT_LIST(kSlots, "hp", "coins"); KIT_SLOTS(kSlots);  KS(coins) += 1;
//   KIT_GLOBAL_COUNT(1); KIT_GVAR(score, 0);                   KG(score) = 0;
struct CKitSlotList {
    const char* const* names;
    int32_t count;
};
// A list of its own: KIT_SLOT_LIST(kSlots, "hp", "coins") (or none: KIT_SLOT_LIST(kSlots)).
#define KIT_SLOT_LIST(list, ...)                                                  \
    inline constexpr const char* list##_names[] = {__VA_ARGS__ __VA_OPT__(, ) nullptr}; \
    inline constexpr CKitSlotList list { list##_names, int32_t(sizeof list##_names / sizeof list##_names[0]) - 1 }
// The list the slots named in the code that follows are bound against.
#define KIT_SLOTS(list) constexpr const CKitSlotList* kit_slots = &(list)

// A name as a template argument.
template <std::size_t N>
struct CKitName {
    char text[N]{};
    constexpr CKitName(const char (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};

// The slot of one name in one list: the record is one for the whole program
// however many files name it, and registers itself with the kit.
template <const CKitSlotList* List, CKitName Name>
struct CKitSlotNamed {
    static inline CKitSlotRecord record{List, Name.text, -1};
    static inline const CLinkRegistrar registrar{&record};
    static int32_t Slot() {
        (void)&registrar; // names the registrar, so it exists
        return record.slot >= 0 ? record.slot : Kit_BindSlot(record);
    }
};
// KSLOT(holding): the slot number of a name, for the code that passes it on.
#define KSLOT(name) (CKitSlotNamed<kit_slots, #name>::Slot())
#define KIT_GLOBAL_COUNT(n) constexpr int32_t kit_global_count = (n)
#define KIT_GVAR(name, k)                                                                   \
    constexpr int32_t gvar_##name = (k);                                                    \
    static_assert(gvar_##name >= 0 && gvar_##name < kit_global_count,                      \
                  "global " #name " lies outside the global count")
#define KS(name) CKitSlot(Kit_SlotValue(self, KSLOT(name)))
#define KS_OF(inst, name) CKitSlot(Kit_SlotValue((inst), KSLOT(name)))
// KS_ON(obj_pelko, holding), KS_ON(KS(ID), x): a slot on a target, read from
// its first live instance, written to every live one.
#define KS_ON(target, name) CKitSlotOnTarget(Kit_Target(target), KSLOT(name))
#define KG(name) CKitSlot(Kit_GlobalValue(gvar_##name))
// KS_AT(onoff, 2), KG_AT(vcoin, i): an element of an array slot or global.
#define KS_AT(name, index) CKitElement(Kit_SlotValue(self, KSLOT(name)), (index))
#define KG_AT(name, index) CKitElement(Kit_GlobalValue(gvar_##name), (index))

// KR(obj_wall): the index a resource record was bound to.
#define KR(name) (kr_##name.index)

// The builtin variable of a name as KV reaches it: through the variable
// table, but for a field variable's (specialised below).
template <CKitName Name>
struct CKitKindOf {
    using Kind = CKitBuiltinOf;
};
template <CKitName Name>
using CKitVarNamed = CKitVariable<typename CKitKindOf<Name>::Kind>;

// The instance's field variables, declared once for all of the game's code;
// CKitFieldX reads and writes x.
#define KIT_FIELD_RW(name, Name, read, write)                                                            \
    struct CKitField##Name {                                                                             \
        static double Read(Instance* self, [[maybe_unused]] int32_t index) { return double(read); }      \
        static void Write(Instance* self, [[maybe_unused]] int32_t index, [[maybe_unused]] double v) {   \
            write;                                                                                       \
        }                                                                                                \
    };                                                                                                   \
    template <>                                                                                          \
    struct CKitKindOf<#name> {                                                                           \
        using Kind = CKitFieldOf<CKitField##Name>;                                                       \
    };                                                                                                   \
    KIT_VARIABLE(name);
#define KIT_FIELD_RO(name, Name, read) KIT_FIELD_RW(name, Name, read, (void)self)
VARIABLE_INSTANCE_FIELDS(KIT_FIELD_RW, KIT_FIELD_RO)
#undef KIT_FIELD_RO
#undef KIT_FIELD_RW
