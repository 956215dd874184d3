// The kit's short forms: typed builtin calls, the truth rule, builtin
// variables through the setters, named slots, and the refusal of a builtin
// whose argument count differs from the one the code was written against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/EngineGlobals.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Variable.h"
#include "gamekit/GameKit.h"
#include "object/Object_Class.h"
#include "object/Object_Main.h"
#include "runner/Kestrelon.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_InstanceFields.h"
#include "variable/Variable_Main.h"

KIT_BUILTIN_TEXT(string_repeat, 2);
KIT_BUILTIN_REAL(string_pos, 2);
KIT_BUILTIN_REAL(string_length, 1);
KIT_BUILTIN_REAL(max, FUNCTION_ARGS_ANY);

namespace {

KIT_SLOT_LIST(kSlots, "hp", "name");
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(1);
KIT_GVAR(score, 0);

class KitTyped : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Instance_SetIdCounter(100000);
        Instance_SetCurrentRoom(&room);
        Code_Function_Free();
        Code_Variable_Free();
        InitBuiltInVariables();
        InitKLSFunctions();
        ASSERT_TRUE(GameKit_InstallLinks(kSlots, kit_global_count));
        Runner_BindLinks();
        Code_Exec_Init();
        GameObject* obj = Object_GetByIndex(Object_Add());
        self = Room_AddInstance(&room, 10, 20, obj->m_index);
    }
    void TearDown() override {
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Code_Exec_End();
        Runner_FreeCompiledGlobals();
        GameKit_Uninstall();
        Code_Function_Free();
        Code_Variable_Free();
        Instance_SetCurrentRoom(nullptr);
        Object_End();
        EngineGlobals_Shutdown();
    }

    RoomInstances room;
    Instance* self = nullptr;
    Instance* other = nullptr;
};

TEST_F(KitTyped, CallsTakeNumbersAndTextsAndGiveANumberOrAText) {
    EXPECT_EQ(KB(string_repeat, "ab", 3), "ababab");
    EXPECT_DOUBLE_EQ(KB(string_pos, "c", std::string("abc")), 3);
    EXPECT_DOUBLE_EQ(KB(string_length, KB(string_repeat, "x", 4)), 4);
    EXPECT_DOUBLE_EQ(KB(max, 1, 7.5, 3), 7.5) << "a builtin of any count";
}

TEST_F(KitTyped, TruthIsAboveOneHalf) {
    const struct {
        double x;
        bool truth;
    } cases[] = {{0.5, false}, {0.5000001, true}, {1, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) EXPECT_EQ(Kit_True(c.x), c.truth) << c.x;
    EXPECT_FALSE(Kit_True(CLocal("1")));
    EXPECT_TRUE(Kit_True(CLocal(0.6)));
}

// A with-block's target from a number: ids and objects as they are, a value
// no target can be names none rather than wrapping into some instance.
TEST(KitTarget, NumbersBecomeTargetsAndImpossibleOnesNone) {
    const struct {
        double value;
        int32_t target;
    } cases[] = {{100005, 100005}, {12.7, 12}, {-3, -3}, {3e9, -4}, {-3e9, -4}, {std::nan(""), -4}};
    for (const auto& c : cases) EXPECT_EQ(Kit_Target(c.value), c.target) << c.value;
    EXPECT_EQ(Kit_Target(static_cast<const Instance*>(nullptr)), -4);
}

TEST_F(KitTyped, BuiltinVariablesGoThroughTheSetters) {
    KV(hspeed) = 3;
    KV(vspeed) = -4;
    EXPECT_DOUBLE_EQ(KV(speed), 5);
    EXPECT_NEAR(KV(direction), 53.1301, 1e-3);
    KV(x) += 5;
    EXPECT_FLOAT_EQ(self->x, 15);
    KV(hspeed) = -KV(hspeed);
    EXPECT_FLOAT_EQ(self->hspeed, -3);
    KV_ON(self->object_index, y) = 7;
    EXPECT_FLOAT_EQ(self->y, 7);
    KV_AT(alarm, 2) = 9;
    EXPECT_EQ(self->GetAlarm(2), 9);
    EXPECT_DOUBLE_EQ(KV_OF(nullptr, x), 0) << "no instance reads 0 and writes nothing";
}

// The field variables the kit reaches in place, each with its kit read and write.
struct FieldCase {
    const char* name;
    const VariableLinkRecord* record;
    double (*read)(Instance* inst, int32_t index);
    void (*write)(Instance* inst, int32_t index, double x);
};
#define FIELD_CASE_RW(name, Name, read, write)                                               \
    FieldCase{#name, &kv_##name, [](Instance* i, int32_t k) { return CKitVarNamed<#name>(i, kv_##name, k).Real(); }, \
              [](Instance* i, int32_t k, double x) { CKitVarNamed<#name>(i, kv_##name, k) = x; }},
#define FIELD_CASE_RO(name, Name, read) FIELD_CASE_RW(name, Name, read, )
const FieldCase kFieldCases[] = {VARIABLE_INSTANCE_FIELDS(FIELD_CASE_RW, FIELD_CASE_RO)};
#undef FIELD_CASE_RO
#undef FIELD_CASE_RW

// The variable table's read, or NaN when it refuses.
double GeneralRead(Instance* inst, const char* name, int32_t index) {
    Value out{VALUE_REAL, nullptr, 0.0};
    bool read = Variable_GetValue(inst, Variable_FindBuiltIn(name), index, &out);
    return read && out.IsReal() ? out.real : std::nan("");
}
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two instances made alike, with a sprite of four frames, moving and
// scaled, so that the writes have something to change.
class KitFields : public KitTyped {
protected:
    void SetUp() override {
        KitTyped::SetUp();
        Instance_SetSpriteLookup([](int32_t sprite, InstanceSpriteInfo* out) {
            if (sprite != 3 && sprite != 4) return false;
            *out = InstanceSpriteInfo{};
            out->frameCount = 4;
            out->bboxRight = 15 + sprite;
            out->bboxBottom = 7;
            out->originX = 2;
            return true;
        });
        fast = MakeAlike();
        general = MakeAlike();
    }
    void TearDown() override {
        Instance_SetSpriteLookup(nullptr);
        KitTyped::TearDown();
    }
    Instance* MakeAlike() {
        Instance* inst = Room_AddInstance(&room, 10, 20, self->object_index);
        inst->SetSprite(3);
        Instance_SetHspeed(inst, 1.5f);
        Instance_SetVspeed(inst, -2);
        inst->SetXScale(2);
        inst->SetAlarm(2, 9);
        inst->image_index = 1.25f;
        return inst;
    }
    // Every field variable of both reads the same through the table; id is
    // each one's own.
    void ExpectAlike(const std::string& after) {
        for (const FieldCase& f : kFieldCases) {
            if (std::string(f.name) == "id") continue;
            for (int32_t index : {-1, 2}) {
                EXPECT_PRED2(SameBits, GeneralRead(fast, f.name, index), GeneralRead(general, f.name, index))
                    << f.name << "[" << index << "] after " << after;
            }
        }
    }
    Instance* fast = nullptr;
    Instance* general = nullptr;
};

TEST_F(KitFields, EachRecordIsBoundToItsBuiltinAndReadsWhatTheTableReads) {
    for (const FieldCase& f : kFieldCases) {
        EXPECT_STREQ(Variable_GetBuiltInName(f.record->id), f.name);
        for (int32_t index : {-1, 0, 2, 40})
            EXPECT_PRED2(SameBits, f.read(fast, index), GeneralRead(fast, f.name, index)) << f.name << "[" << index << "]";
        EXPECT_EQ(f.read(nullptr, -1), 0.0) << f.name << " of no instance";
    }
}

// A real written in place changes all that the setter changes, and to the
// same bits: rounding to a single or an integer, halves, NaN, numbers past
// the integers, an index out of range, the same value again.
TEST_F(KitFields, AWriteInPlaceDoesAllTheSetterDoes) {
    const double values[] = {3, 4, -2.5, 0.5, 1.5, 7.3, 1e10, -0.0, std::nan(""), 1.0 / 3};
    for (const FieldCase& f : kFieldCases) {
        for (double x : values) {
            for (int32_t index : {-1, 2, 40}) {
                f.write(fast, index, x);
                Value in{VALUE_REAL, nullptr, x};
                Variable_SetValue(general, f.record->id, index, &in);
                ExpectAlike(std::string(f.name) + "[" + std::to_string(index) + "] = " + std::to_string(x));
            }
        }
    }
    // A text goes through the setter as the table has it.
    KV_OF(fast, x) = CLocal("12");
    CLocal text("12");
    Variable_SetValue(general, kv_x.id, -1, text.Ptr());
    ExpectAlike("x = \"12\"");
    KV_OF(nullptr, x) = 5; // no instance: nothing is written
}

TEST_F(KitTyped, NamedSlotsAndGlobalsHoldNumbersAndTexts) {
    KS(hp) = 3;
    KS(hp) -= 1;
    KS(name) = "walker";
    KG(score) += 10;
    EXPECT_DOUBLE_EQ(KS(hp), 2);
    EXPECT_EQ(KS(name).Text(), "walker");
    EXPECT_DOUBLE_EQ(KG(score), 10);
    KS_OF(nullptr, hp) = 1; // nothing to write
    KS(name) = KS(hp);
    EXPECT_DOUBLE_EQ(KS(name), 2);
    EXPECT_EQ(KSLOT(hp), 0) << "a slot is its name's place in the list";
    EXPECT_EQ(KSLOT(name), 1);
}

// A number written in place over a text or an array releases it; a text or
// an array reads as 0.
TEST_F(KitTyped, ANumberInPlaceOfATextOrAnArray) {
    KS(name) = "walker";
    EXPECT_DOUBLE_EQ(KS(name), 0);
    KS(name) = 4;
    EXPECT_TRUE(Kit_Slot(self, KSLOT(name)).IsReal());
    EXPECT_DOUBLE_EQ(KS(name) + 1, 5);
    KG_AT(score, 2) = 7;
    EXPECT_DOUBLE_EQ(KG(score), 0) << "an array";
    KG(score) += 2;
    EXPECT_TRUE(Kit_Global(gvar_score).IsReal());
    EXPECT_DOUBLE_EQ(KG(score), 2);
}

// Code written against a list of its own that names a slot the list lacks.
namespace typo {
KIT_SLOT_LIST(kSlots, "hp", "coins");
KIT_SLOT_LIST(kTwice, "hp", "hp");
KIT_SLOTS(kSlots);
void Heal(Instance* self) { KS(hpp) = 1; }
} // namespace typo

TEST_F(KitTyped, ASlotTheListLacksRefusesTheGameNamingIt) {
    typo::Heal(self); // writes nothing: the name has no slot
    EXPECT_STREQ(GameKit_MissingSlot(typo::kSlots), "hpp");
    GameKit_Uninstall();
    EXPECT_FALSE(GameKit_InstallLinks(typo::kSlots, 0));
    EXPECT_STREQ(GameKit_MissingSlot(typo::kTwice), "hp") << "a name listed twice";
    EXPECT_EQ(GameKit_MissingSlot(kSlots), nullptr) << "the other list's code is not its concern";
    ASSERT_TRUE(GameKit_InstallLinks(kSlots, kit_global_count));
}

// Elements of array slots and globals; a slot or global passed whole to a
// typed call gives its value.
TEST_F(KitTyped, ElementsOfArraySlotsAndGlobalsAndVariablesAsArguments) {
    KG_AT(score, 3) = 5;
    KS_AT(name, 0) = "first";
    EXPECT_TRUE(Kit_Global(gvar_score).IsArray()) << "an indexed write makes the array";
    EXPECT_DOUBLE_EQ(KG_AT(score, 3), 5);
    EXPECT_DOUBLE_EQ(KG_AT(score, 1), 0) << "elements not written read 0";
    EXPECT_EQ(KS_AT(name, 0).Text(), "first");
    KG_AT(score, 3) += 2;
    EXPECT_DOUBLE_EQ(KG_AT(score, 3), 7);
    KS(hp) = 12;
    EXPECT_EQ(KB(string_repeat, KS_AT(name, 0), KS(hp) - 10), "firstfirst");
    EXPECT_DOUBLE_EQ(KB(string_length, KS_AT(name, 0)), 5);
}

// A kit variable compares only through Kit_Eq, Kit_Lt ... (the epsilon
// rule): every raw comparison, either way round and between two variables,
// does not compile.
template <typename A, typename B>
concept RawComparable = requires(const A& a, const B& b) { a == b; } || requires(const A& a, const B& b) { a != b; } ||
                        requires(const A& a, const B& b) { a < b; } || requires(const A& a, const B& b) { a <= b; } ||
                        requires(const A& a, const B& b) { a > b; } || requires(const A& a, const B& b) { a >= b; };
template <typename A, typename B>
concept AnyRawComparison = RawComparable<A, B> || RawComparable<B, A>;
static_assert(!AnyRawComparison<CKitVar, double> && !AnyRawComparison<CKitVar, int>);
static_assert(!AnyRawComparison<CKitSlot, double> && !AnyRawComparison<CKitElement, int>);
static_assert(!AnyRawComparison<CKitVarOn, double>);
static_assert(!AnyRawComparison<CKitVar, CKitSlot> && !AnyRawComparison<CKitSlot, CKitSlot>);
static_assert(AnyRawComparison<double, int>, "the check itself sees a comparison");

using KitTypedDeathTest = KitTyped;

TEST_F(KitTypedDeathTest, ABuiltinOfAnotherCountIsRefusedAtBinding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The first row of a name is the one bound.
            Code_Function_Free();
            Code_Function_Add("string_pos", [](Value*, Instance*, Instance*, int32_t, Value*) {}, 3);
            InitKLSFunctions();
            Runner_BindLinks();
        },
        ::testing::ExitedWithCode(1), "Function string_pos takes 3 arguments, the game's code gives 2");
}

} // namespace
