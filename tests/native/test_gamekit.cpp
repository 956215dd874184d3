/*
 * Runs the kit's small test game through the engine, then tries the kit's helpers directly: slots,
 * comparisons, locals, arrays and calls with too few arguments. The fixture registers the
 * builtins, installs the layout and the compiled table, and binds the link records; the builtins
 * must be there before the bind, which ends the game over a function it cannot find. Cases then
 * place instances in the room and run table rows as events on them. Many compare the engine's
 * block count before and after, to show that nothing stays allocated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Variable.h"
#include "platform/dialog/DialogProvider.h"
#include "KitTestObjects.h"
#include "NativeTestFixture.h"
#include "variable/Variable_Main.h"

// These declare the link records kf_kit_test_peek and kf_kit_test_peek_wide, which the bind fills
// by name. SetUp must register both names for that to succeed.
KIT_FUNCTION(kit_test_peek);
KIT_FUNCTION(kit_test_peek_wide);

namespace {

using namespace kittest;

// Joins the texts of its two arguments and releases them.
void Join(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    std::string text;
    for (int32_t i = 0; i < argc; ++i) {
        // Only reals add text, cut to whole numbers: 3.0 and 4.0 give "34". A string argument is
        // released but adds nothing.
        if (args[i].IsReal()) text += std::to_string(static_cast<int>(args[i].real));
        Value_Free(&args[i]);
    }
    *result = Value{VALUE_STRING, VM_StrDup(text.c_str()), 0};
}

// What a builtin of a fixed count saw: its argument count and every argument
// it declares; it overwrites the last one, as a handler may.
constexpr int32_t kPeekCount = 3;
constexpr int32_t kWidePeekCount = 20;
int32_t g_peekArgc = -1;
// Plain copies that own nothing. Once the call has released its arguments a copied ref may be
// dead, so cases may compare it but not follow it.
std::vector<Value> g_peeked;

template <int32_t Declared>
void Peek(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
    g_peekArgc = argc;
    // Copies Declared values, not argc: the slots beyond the passed count are the ones under test.
    // It comes before the overwrite below, so the record shows what arrived.
    g_peeked.assign(args, args + Declared);
    Value_Free(&args[Declared - 1]);
    // Puts a text into a slot the caller never passed. The call must release the declared slots
    // too, not just the first argc, or this block is left over.
    args[Declared - 1] = Value{VALUE_STRING, VM_StrDup("stored"), 0};
    *result = Value{VALUE_REAL, nullptr, 0};
}

// Leaves the stack below the caller full of bytes that are no Value.
__attribute__((noinline)) void SoilTheStack() {
    // 64 KB in a frame of its own, kept apart by noinline and written through volatile so the
    // writes are not dropped. The next call reuses that stack, so a slot it fails to set reads as
    // 0xFF bytes instead of a lucky zero.
    volatile unsigned char soil[1 << 16];
    for (size_t i = 0; i < sizeof soil; ++i) soil[i] = 0xFF;
}

class KitTest : public NativeRoomTest {
protected:
    void SetUp() override {
        // The base comes first: the tables and objects below need its engine globals, object table
        // and current room.
        NativeRoomTest::SetUp();
        Code_Function_Free();
        Code_Variable_Free();
        Code_Function_Add("kit_test_join", Join, 2);
        Code_Function_Add("kit_test_peek", Peek<kPeekCount>, kPeekCount);
        Code_Function_Add("kit_test_peek_wide", Peek<kWidePeekCount>, kWidePeekCount);
        GameKit_SetLayout(kSlots, kGlobalCount);
        ASSERT_TRUE(GameKit_Install(kKitTable, kKitTableSize));
        // Binding comes after both the builtins and the install: it looks up the functions by name
        // and leaves the compiled globals ready for use.
        Runner_BindLinks();
        Code_Exec_Init();
        g_pairs.clear();
        g_stopAtScore = 1000;
        coin = MakeObject();
        magnet = MakeObject();
        // The coin and magnet events reach the coins through this index, so it has to be set
        // before a row runs.
        g_coinObject = coin->m_index;
    }
    void TearDown() override {
        for (CCode* c : codes) delete c;
        // The room is emptied while the kit and the executor are still up; the base clears it
        // again and then finds nothing left.
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Code_Exec_End();
        Runner_FreeCompiledGlobals();
        GameKit_Uninstall();
        Code_Function_Free();
        Code_Variable_Free();
        NativeRoomTest::TearDown();
    }
    // Runs row as the event dispatcher does.
    void Run(int32_t row, Instance* self) {
        CCode* code = CCode::CCodeFromIndex(row, false);
        // Kept until TearDown, so the code object outlives the run and is deleted exactly once.
        codes.push_back(code);
        Value scratch{};
        // The instance is passed as both self and other.
        EXPECT_TRUE(g_CodeExecutor.executeChecked(self, self, code, &scratch));
        Value_Free(&scratch);
    }
    Instance* Coin() {
        Instance* inst = Add(coin);
        // The Create row is run by hand, giving the coin hp 1 and hits 0; the magnet in these
        // cases gets no such run.
        Run(kRowCoinCreate, inst);
        return inst;
    }

    GameObject* coin = nullptr;
    GameObject* magnet = nullptr;
    std::vector<CCode*> codes;
};

TEST_F(KitTest, InstallFillsTheTableByRow) {
    // Five rows of code and the empty row 4.
    ASSERT_EQ(GameKit_TableSize(), 6);
    const CompiledCodeEntry* t = GameKit_Table();
    EXPECT_STREQ(t[kRowSum].name, "kls_Script_scr_kit_sum");
    EXPECT_STREQ(t[kRowCoinCreate].name, "kls_Object_obj_kitcoin_Create_0");
    EXPECT_STREQ(t[kRowMagnetStep].name, "kls_Object_obj_kitmagnet_Step_0");
    EXPECT_STREQ(t[kRowMagnetOther].name, "kls_Object_obj_kitmagnet_Other_10");
    EXPECT_STREQ(t[4].name, "");
    EXPECT_EQ(t[4].function, nullptr);
    EXPECT_STREQ(t[kRowRoomCreate].name, "kls_RoomCC_rmKitTest_5_Create");
    // The engine's lookup must hand out the very row the kit holds, not a copy of it.
    EXPECT_EQ(CompiledCode_Get(kRowCoinCreate), &t[kRowCoinCreate]);
    EXPECT_EQ(Instance_SlotCount(), kSlots.count);
}

TEST_F(KitTest, LinkRecordsAreBoundByName) {
    int32_t join = -1;
    ASSERT_TRUE(Code_Function_Find("kit_test_join", &join));
    EXPECT_EQ(kf_kit_test_join.id, join);
    // No builtin variable has this name, so the bind gives it an id in the user range.
    EXPECT_GE(kv_kit_test_bonus.id, VARIABLE_ID_USER);
    EXPECT_EQ(Code_Variable_Find("kit_test_bonus"), kv_kit_test_bonus.id);
    GameKit_RefuseUnboundFunctions(); // all bound: the game goes on
    ASSERT_NE(CompiledGlobals, nullptr);
    EXPECT_EQ(CompiledGlobalCount, kGlobalCount);
}

TEST_F(KitTest, WithBlockVisitsEveryCoinAndBreakEndsIt) {
    Instance* c1 = Coin();
    Instance* c2 = Coin();
    Instance* c3 = Coin();
    Instance* m = Add(magnet);

    Run(kRowMagnetStep, m);
    EXPECT_EQ(Kit_Real(Kit_Global(global_score)), 3);
    for (Instance* c : {c1, c2, c3}) EXPECT_EQ(Kit_Real(Kit_Slot(c, KSLOT(hits))), 1);
    // The script ran after the walk, on the magnet again.
    EXPECT_EQ(Kit_Real(Kit_Slot(m, KSLOT(hp))), 7);
    // The script was given 3 and 4: their sum went to the magnet's hp and their joined digits to
    // the global text.
    EXPECT_STREQ(Kit_Text(Kit_Global(global_last_text)), "34");

    // The walk runs last coin first; stopping at 5 leaves the first coin out.
    g_stopAtScore = 5;
    // Counted after the first run, which already left a text in last_text; the second run only
    // swaps it.
    int64_t blocks = MemoryManager::BlockCount();
    Run(kRowMagnetStep, m);
    // The score stands at 3 from the first run: the last coin makes it 4 and the middle one 5,
    // which meets the limit and breaks the walk.
    EXPECT_EQ(Kit_Real(Kit_Slot(c3, KSLOT(hits))), 2);
    EXPECT_EQ(Kit_Real(Kit_Slot(c2, KSLOT(hits))), 2);
    EXPECT_EQ(Kit_Real(Kit_Slot(c1, KSLOT(hits))), 1);
    // The walk's list is gone and the joined text replaced, not added.
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

TEST_F(KitTest, ReturnFromNestedWithLeavesNoWalkBehind) {
    Instance* c1 = Coin();
    Instance* c2 = Coin();
    Instance* m = Add(magnet);
    CCode* code = CCode::CCodeFromIndex(kRowMagnetOther, false);
    codes.push_back(code);
    // The code object is made before the count, so only what the run leaves behind can change it.
    int64_t blocks = MemoryManager::BlockCount();
    Value scratch{};
    EXPECT_TRUE(Code_Execute(m, m, code, &scratch));
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    using P = std::pair<int32_t, int32_t>;
    // Both walks start with the newest instance. The outer one is on c2 while the inner one sees
    // m, c2 and c1; the third pair returns from both, so c1 is never the outer instance.
    EXPECT_EQ(g_pairs, (std::vector<P>{{c2->id, m->id}, {c2->id, c2->id}, {c2->id, c1->id}}));
}

TEST_F(KitTest, RoomCreationCodeRunsOnThePlacedInstance) {
    Instance* placed = Add(magnet);
    // The row first stores 0.25 in kit_test_bonus and then 42 in hp, so finding 42 shows that it
    // ran past the variable write.
    Run(kRowRoomCreate, placed);
    EXPECT_EQ(Kit_Real(Kit_Slot(placed, KSLOT(hp))), 42);
}

TEST_F(KitTest, SlotsOfOtherInstancesByTarget) {
    Instance* c1 = Coin();
    Instance* c2 = Coin();
    CLocal five(5.0);
    // An object index as target writes to every coin, while an instance id further down reaches
    // just one. The fixture starts ids at 100000, far from the few object indices used here.
    EXPECT_TRUE(Kit_SetSlotOn(coin->m_index, KSLOT(hits), five));
    EXPECT_EQ(Kit_Real(Kit_Slot(c1, KSLOT(hits))), 5);
    EXPECT_EQ(Kit_Real(Kit_Slot(c2, KSLOT(hits))), 5);
    CLocal text("held");
    EXPECT_TRUE(Kit_SetSlotOn(c2->id, KSLOT(hp), text));
    // Starts as a real, so the read has to change the kind of the local as well as its content.
    CLocal read(9.0);
    EXPECT_TRUE(Kit_GetSlotOn(c2->id, KSLOT(hp), read));
    EXPECT_STREQ(read.Text(), "held");
    EXPECT_STREQ(text.Text(), "held") << "the written value stays the caller's";
}

TEST_F(KitTest, RealsCompareWithinTheEpsilon) {
    // Within the epsilon two reals are equal, so neither is less or greater while both "or equal"
    // forms hold. A gap of 0.000001 falls within the default epsilon and one of 0.0001 does not.
    struct Case {
        double a, b;
        bool eq, lt, le, gt, ge;
    } cases[] = {
        {0.1 + 0.2, 0.3, true, false, true, false, true},
        {1.0, 1.000001, true, false, true, false, true},
        {1.0, 1.0001, false, true, true, false, false},
        {2.0, 1.0, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(Kit_Eq(c.a, c.b), c.eq);
        EXPECT_EQ(Kit_Ne(c.a, c.b), !c.eq);
        EXPECT_EQ(Kit_Lt(c.a, c.b), c.lt);
        EXPECT_EQ(Kit_Le(c.a, c.b), c.le);
        EXPECT_EQ(Kit_Gt(c.a, c.b), c.gt);
        EXPECT_EQ(Kit_Ge(c.a, c.b), c.ge);
    }
    double saved = g_MathEpsilon;
    g_MathEpsilon = 0.001;
    EXPECT_TRUE(Kit_Eq(1.0, 1.0001));
    // The comparison is strict: a difference of 0 is not below an epsilon of 0, so even a number
    // and itself are unequal.
    g_MathEpsilon = 0;
    EXPECT_FALSE(Kit_Eq(1.0, 1.0)) << "nothing is closer than no distance";
    // The epsilon is engine-wide. The checks above are non-fatal, so this line is reached even
    // when one fails.
    g_MathEpsilon = saved;
}

TEST_F(KitTest, LocalsReleaseWhatTheyHold) {
    int64_t blocks = MemoryManager::BlockCount();
    {
        CLocal a("pelko");
        CLocal b(a);
        CLocal c;
        c = b;
        // The text and then the real each replace a text that the local holds, which has to be
        // released on the way.
        c = "other";
        c = 3.0;
        CLocal d(std::move(b));
        EXPECT_STREQ(d.Text(), "pelko");
        // Self-assignment must not release the text before copying it; the line after next tests
        // the same danger with a pointer into the value's own block.
        a = a;
        EXPECT_STREQ(a.Text(), "pelko");
        Kit_SetString(a.Get(), a.Text()); // its own text
        EXPECT_STREQ(a.Text(), "pelko");
        // The joined block passes to the local, so there is no MEM_FREE here; the local's
        // destructor releases it.
        Kit_TakeString(c.Get(), VM_StrConcat(a.Text(), d.Text()));
        EXPECT_STREQ(c.Text(), "pelkopelko");
        // A text reads as real 0, not as a number parsed from it.
        EXPECT_EQ(c.Real(), 0);
    }
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

TEST_F(KitTest, ArrayElementsThroughTheKit) {
    int64_t blocks = MemoryManager::BlockCount();
    {
        CLocal grid;
        CLocal word("coin");
        // The local is not an array yet; the first write makes it one. Writing to row 1 first also
        // brings row 0 into being.
        ASSERT_TRUE(Kit_ArraySet(grid.Get(), 1, 2, word.Get()));
        ASSERT_TRUE(Kit_ArraySet(grid.Get(), 0, 0, CLocal(4.0).Get()));
        CLocal out;
        ASSERT_TRUE(Kit_ArrayGet(grid.Get(), 1, 2, out.Get()));
        EXPECT_STREQ(out.Text(), "coin");
        ASSERT_TRUE(Kit_ArrayGet(grid.Get(), 0, 0, out.Get()));
        EXPECT_EQ(out.Real(), 4);

        // An element written from the same array, and a shared array unshared.
        ASSERT_TRUE(Kit_ArraySet(grid.Get(), 0, 0, grid.Get().Array()->rows[1].items[2]));
        // The copy shares the array until it is written to. The write must split off a copy of its
        // own, so that grid still reads "coin" at 1,2.
        CLocal shared(grid);
        ASSERT_TRUE(Kit_ArraySet(shared.Get(), 1, 2, CLocal(1.0).Get()));
        ASSERT_TRUE(Kit_ArrayGet(grid.Get(), 1, 2, out.Get()));
        EXPECT_STREQ(out.Text(), "coin");
        ASSERT_TRUE(Kit_ArrayGet(grid.Get(), 0, 0, out.Get()));
        EXPECT_STREQ(out.Text(), "coin");

        // Under suppression misuse reads real 0 and writes nothing.
        g_ErrorsSuppressed = 1;
        // Old content that the failed read has to replace with real 0.
        out = "stale";
        EXPECT_FALSE(Kit_ArrayGet(grid.Get(), 5, 0, out.Get()));
        EXPECT_EQ(out.Real(), 0);
        // Writing column 2 gave row 1 three columns, 0 to 2, so 3 is the first one past its end.
        EXPECT_FALSE(Kit_ArrayGet(grid.Get(), 1, 3, out.Get()));
        EXPECT_FALSE(Kit_ArrayGet(word.Get(), 0, 0, out.Get()));
        EXPECT_FALSE(Kit_ArraySet(grid.Get(), -1, 0, word.Get()));
        // ARRAY_ROW_STRIDE is the first column out of range for a write, in a row that does exist.
        EXPECT_FALSE(Kit_ArraySet(grid.Get(), 0, ARRAY_ROW_STRIDE, word.Get()));
        // The refused writes must not have grown the array: rows 0 and 1 are still the only ones.
        EXPECT_EQ(grid.Get().Array()->rowCount, 2);
        g_ErrorsSuppressed = 0;
        g_CompileErrorPending = 0;
    }
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

using KitDeathTest = KitTest;

TEST_F(KitDeathTest, ArrayMisuseEndsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CLocal grid;
    // Writing at 2,1 gives three rows, the last with two columns. Hence the limits in the
    // messages: row 3 is past a size of 3, and column 2 past a size of 2.
    ASSERT_TRUE(Kit_ArraySet(grid.Get(), 2, 1, CLocal(1.0).Get()));
    CLocal out;
    struct Case {
        const Value* v;
        int32_t row, column;
        const char* message;
    } cases[] = {
        {&grid.Get(), 3, 0, "first index out of bounds request 3 maximum size is 3"},
        {&grid.Get(), 2, 2, "second index out of bounds request 2,2 maximum size is 2"},
        {&out.Get(), 0, 0, "trying to index variable that is not an array"},
    };
    for (const Case& c : cases) {
        // Each case dies in a child of its own, so the loop goes on in the parent with its values
        // intact.
        EXPECT_EXIT(
            {
                Dialog_SetProvider(nullptr); // headless: the dialog goes to standard error
                Kit_ArrayGet(*c.v, c.row, c.column, out.Get());
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST_F(KitTest, ArgumentsABuiltinDeclaresButIsNotGivenReadAsZero) {
    struct Case {
        const FunctionLinkRecord& function;
        int32_t declared;
    } cases[] = {{kf_kit_test_peek, kPeekCount}, {kf_kit_test_peek_wide, kWidePeekCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        CLocal result;
        CLocal five(5.0);
        int64_t blocks = MemoryManager::BlockCount();
        // Called right before the builtin, so that the call's argument slots are likely to land on
        // the soiled bytes.
        SoilTheStack();
        // One argument for a builtin that declares 3 or 20; the handler still sees a count of 1
        // but may touch all declared slots.
        Kit_Call(c.function, nullptr, nullptr, result, five);
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "every slot is released";
        EXPECT_EQ(g_peekArgc, 1) << "the count is the one passed";
        ASSERT_EQ(g_peeked.size(), size_t(c.declared));
        EXPECT_EQ(g_peeked[0].kind, VALUE_REAL);
        EXPECT_EQ(g_peeked[0].real, 5);
        for (int32_t i = 1; i < c.declared; ++i) {
            EXPECT_EQ(g_peeked[size_t(i)].kind, VALUE_REAL) << i;
            // The null ref matters as well as the number: a leftover pointer in an unset slot
            // could be taken for something to release.
            EXPECT_EQ(g_peeked[size_t(i)].ref, nullptr) << i;
            EXPECT_EQ(g_peeked[size_t(i)].real, 0) << i;
        }
        EXPECT_EQ(five.Real(), 5);
    }
}

TEST_F(KitTest, MissingScriptArgumentsReadAsZero) {
    CLocal result;
    CLocal one(1.0);
    Kit_CallScript(kls_Script_scr_kit_sum, nullptr, nullptr, result, one);
    // The absent second argument counts as 0 in both uses: 1 + 0 is 1, and the joined digits are
    // "1" and "0".
    EXPECT_EQ(result.Real(), 1);
    EXPECT_STREQ(Kit_Text(Kit_Global(global_last_text)), "10");
}

// A row with a name but no function, or a function but no name, is a table
// nobody could have meant.
TEST(KitInstall, HalfFilledRowsAreRefused) {
    // The first row is sound, so one bad row is enough to refuse the whole table.
    const CompiledCodeEntry noFunction[] = {KIT_CODE_ROW(kls_Script_scr_kit_sum), {"kls_Script_scr_gone", nullptr}};
    const CompiledCodeEntry noName[] = {{"", reinterpret_cast<void*>(&Join)}};
    EXPECT_FALSE(GameKit_Install(noFunction, 2));
    EXPECT_FALSE(GameKit_Install(noName, 1));
    // A refused install leaves no table behind, and the valid one can still be installed after it.
    EXPECT_FALSE(CompiledCode_IsNative());
    EXPECT_TRUE(GameKit_Install(kKitTable, kKitTableSize));
    EXPECT_EQ(GameKit_TableSize(), kKitTableSize);
    GameKit_Uninstall();
    EXPECT_FALSE(CompiledCode_IsNative());
}

} // namespace
