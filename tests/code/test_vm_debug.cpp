// The executor's debugger support: the breakpoint table, stops in the paused
// loop, stepping by instruction and by source line, the debug tables and the
// state record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CompilerTestSupport.h"
#include "buffer/IBuffer.h"
#include "code/VM_Debug.h"
#include "code/VM_Exec.h"
#include "support/Support_DS_List.h"
#include "support/Support_Data_Structures.h"

namespace {

using namespace comptest;

// What the paused loop saw, and what it asks for on each stop.
struct Pauses {
    // Byte offset of the instruction at each stop, in the order of the stops.
    std::vector<int32_t> pcs;
    std::vector<void (*)()> requests; // per stop, null for none
};
// The debug hooks are plain function pointers and carry no state, so what they record is kept
// here.
Pauses s_pauses;

bool ServerRunning() { return true; }
// Stop number n runs request number n, which chooses how the code goes on. With no request left
// the hook just returns, and the code runs on to its next breakpoint.
void WaitWhilePaused() {
    s_pauses.pcs.push_back(g_VMContext->pc);
    size_t n = s_pauses.pcs.size() - 1;
    if (n < s_pauses.requests.size() && s_pauses.requests[n] != nullptr) s_pauses.requests[n]();
}

// Byte offsets of the instructions of the code, in order.
std::vector<int32_t> Offsets(const VMBuffer* code) {
    std::vector<int32_t> out;
    for (int32_t at = 0; at < code->m_size;) {
        out.push_back(at);
        uint32_t word;
        std::memcpy(&word, code->m_data + at, 4);
        // An instruction is one word, followed by an operand when its opcode has the operand flag.
        // The size comes from the type in the low nibble, so a push of an int takes 8 bytes and a
        // push of a double 12.
        at += 4 + ((VM_Opcode(word) & VM_OPERAND_FLAG) ? VM_TypeSize(VM_Types(word) & 0xF) : 0);
    }
    return out;
}

// Counts from 0 and gives -1 when the code has too few of the opcode. n goes down only on a match,
// because the opcode is compared first.
int32_t NthOffsetOf(const VMBuffer* code, uint32_t opcode, int32_t n) {
    for (int32_t at : Offsets(code)) {
        uint32_t word;
        std::memcpy(&word, code->m_data + at, 4);
        if (VM_Opcode(word) == opcode && n-- == 0) return at;
    }
    return -1;
}

class VMDebugTest : public CompilerFixture {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        g_CodeUseVM = true;
        VM_Init();
        self = Add(objA);
        other = Add(objB);
        // The record outlives a test, so each one starts with an empty one.
        s_pauses = Pauses{};
        g_VMDebugHooks = {ServerRunning, WaitWhilePaused, nullptr};
    }
    // Drops the hooks and any pending step or armed breakpoints, so that later tests do not stop.
    // The breakpoint table is not emptied here: a test that adds entries clears them itself.
    void TearDown() override {
        g_VMDebugHooks = {nullptr, nullptr, nullptr};
        VM_Resume();
        VM_DisarmBreakpoints();
        VM_Free();
        CompilerFixture::TearDown();
    }
    Instance* self = nullptr;
    Instance* other = nullptr;
};

// Adding and removing return the slot of the entry, and VM_BREAKPOINT_COUNT stands for none.
// Adding the same place twice gives slot 0 both times, so one removal is enough and the second
// finds nothing.
TEST_F(VMDebugTest, TheBreakpointTableKeepsOneEntryPerPlace) {
    EXPECT_EQ(VM_AddBreakpoint(7, 8), 0);
    EXPECT_EQ(VM_AddBreakpoint(7, 8), 0);
    EXPECT_EQ(VM_AddBreakpoint(7, 12), 1);
    EXPECT_EQ(VM_RemoveBreakpoint(7, 8), 0);
    EXPECT_EQ(VM_RemoveBreakpoint(7, 8), VM_BREAKPOINT_COUNT);
    // One entry, (7, 12), is still in the table, so this many more fill it and the next one is
    // refused.
    for (int32_t i = 0; i < VM_BREAKPOINT_COUNT - 1; ++i) EXPECT_LT(VM_AddBreakpoint(9, i * 4), VM_BREAKPOINT_COUNT);
    EXPECT_EQ(VM_AddBreakpoint(9, 9999), VM_BREAKPOINT_COUNT);
    VM_ClearBreakpoints();
    EXPECT_EQ(VM_AddBreakpoint(9, 9999), 0);
    VM_ClearBreakpoints();
}

TEST_F(VMDebugTest, ABreakpointInALoopStopsOnEveryPass) {
    CCode code("n = 0; repeat 3 n += 1;", false);
    ASSERT_TRUE(code.Compile("Loop"));
    // The first store belongs to n = 0 and the second to n += 1 in the loop, so the place is
    // passed three times.
    int32_t inLoop = NthOffsetOf(code.m_bytecode, VMOP_POP, 1);
    ASSERT_GT(inLoop, 0);
    VM_AddBreakpoint(VM_CodeHandle(code.m_bytecode), inLoop);
    VM_ArmBreakpoints();
    Value result{};
    Code_Execute(self, self, &code, &result);
    EXPECT_EQ(s_pauses.pcs, std::vector<int32_t>({inLoop, inLoop, inLoop}));
    EXPECT_EQ(Read(self, "n"), "3");

    // Disarmed (as while the debugger link is serviced), nothing stops.
    s_pauses = Pauses{};
    // The entry stays in the table, but the same code now runs through without a stop.
    VM_DisarmBreakpoints();
    Code_Execute(self, self, &code, &result);
    EXPECT_TRUE(s_pauses.pcs.empty());
    VM_ClearBreakpoints();
}

TEST_F(VMDebugTest, SteppingStopsAtTheNextInstructionOrTheNextLine) {
    const char* text = "a = 1;\nb = 2;\nc = 3;";
    CCode code(text, false);
    ASSERT_TRUE(code.Compile("Lines"));
    std::vector<int32_t> at = Offsets(code.m_bytecode);
    // A store takes 8 bytes, so the code of the next source line begins 8 bytes after it.
    int32_t line2 = NthOffsetOf(code.m_bytecode, VMOP_POP, 0) + 8;
    int32_t line3 = NthOffsetOf(code.m_bytecode, VMOP_POP, 1) + 8;
    // Pairs of code offset and text position. Each line is six characters and a newline, so the
    // lines begin at 0, 7 and 14.
    int32_t table[] = {0, 0, line2, 7, line3, 14};
    VMBuffer debug(table, sizeof table);

    // First stop: step one instruction; second: step to the next line; third: resume.
    s_pauses.requests = {VM_StepInstruction, VM_StepLine, VM_Resume};
    VM_AddBreakpoint(VM_CodeHandle(code.m_bytecode), 0);
    VM_ArmBreakpoints();
    // Called directly because the debug table made here has to be passed along with the text.
    VM_Execute("Lines", self, self, code.m_bytecode, nullptr, &debug, text);
    EXPECT_EQ(s_pauses.pcs, std::vector<int32_t>({0, at[1], line2}));
    EXPECT_EQ(Read(self, "c"), "3");
    VM_ClearBreakpoints();
}

TEST_F(VMDebugTest, WithoutTheDebugServerAStopRunsOn) {
    g_VMDebugHooks = {nullptr, WaitWhilePaused, nullptr};
    CCode code("n = 5;", false);
    ASSERT_TRUE(code.Compile("Run"));
    // A step is pending when the code starts, but with no hook to say that the server runs, the
    // wait hook must not be called.
    VM_StepInstruction();
    Value result{};
    Code_Execute(self, self, &code, &result);
    EXPECT_TRUE(s_pauses.pcs.empty());
    EXPECT_EQ(Read(self, "n"), "5");
}

TEST_F(VMDebugTest, SourceLinesFollowLineDirectives) {
    const char* withDirective = "a = 1;\n#line scr_x 10\nb = 2;";
    const char* without = "a = 1;\nzz = 1;\nb = 2;";
    // The text after the directive begins at position 22, so 24 is inside "b = 2;". The line below
    // the directive has the number it names, 10.
    DebugInfoEntry third{0, 24};
    char* name = nullptr;
    EXPECT_EQ(DebugInfo_GetSourceLine(&third, withDirective, &name), 10);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "scr_x");
    // The name is allocated for the caller, who frees it.
    MEM_FREE(name);
    // Position 17 is inside the third line, which begins at 15. The whole line is returned as its
    // text, not the part from 17 on.
    DebugInfoEntry thirdPlain{0, 17};
    EXPECT_EQ(DebugInfo_GetSourceLine(&thirdPlain, without, nullptr), 3);
    EXPECT_STREQ(DebugInfo_GetSourceLineText(&thirdPlain, without), "b = 2;");
    EXPECT_EQ(DebugInfo_GetSourceLine(nullptr, without, nullptr), -1);
    EXPECT_STREQ(DebugInfo_GetSourceLineText(nullptr, without), "<unknown source line>");

    int32_t table[] = {0, 0, 8, 7, 16, 14};
    VMBuffer debug(table, sizeof table);
    DebugInfoEntry e{};
    // Offset 12 lies between the entries at 8 and 16 and belongs to the earlier one, whose text
    // position is 7.
    EXPECT_TRUE(DebugInfo_FindEntry(&debug, 12, &e));
    EXPECT_EQ(e.textPosition, 7);
    // The first entry begins at 8, so offset 4 comes before the table and has no entry.
    int32_t late[] = {8, 0};
    VMBuffer lateTable(late, sizeof late);
    EXPECT_FALSE(DebugInfo_FindEntry(&lateTable, 4, &e));
}

// Takes the bytes up to the write position, not the whole size of the buffer.
std::vector<uint8_t> Bytes(IBuffer* b) { return std::vector<uint8_t>(b->GetData(), b->GetData() + b->GetPosition()); }

TEST_F(VMDebugTest, TheStateOutsideBytecodeBeginsWithAllOnes) {
    Value g{VALUE_REAL, nullptr, 2.5};
    int32_t id = Code_Variable_Find("g_state");
    Variable_Global_Set(id, -1, &g);
    // The record has an entry for each list slot, so the expected bytes hold only if no list
    // exists yet.
    ASSERT_EQ(DS_Lists.count, 0);
    CDS_List* list = new CDS_List();
    Value item{VALUE_REAL, nullptr, 1.0};
    list->Add(&item);
    int32_t handle = DS_Lists.Store(list);

    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    VMDebug_WriteState(&buffer);
    std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    // Numbers are expected low byte first, whatever the machine's own order.
    auto u32 = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(x >> (8 * i)));
    };
    auto f64 = [&](double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        for (int i = 0; i < 8; ++i) expected.push_back(uint8_t(bits >> (8 * i)));
    };
    // A global is its variable id, the kind of its value and then the value, here eight bytes of a
    // double.
    u32(uint32_t(id));
    u32(VALUE_REAL);
    f64(2.5);
    u32(1); // the console text: empty
    expected.push_back(0);
    ASSERT_EQ(handle, 0);
    u32(1); // lists: one slot, one element
    u32(1);
    u32(VALUE_REAL);
    f64(1.0);
    for (int i = 0; i < 5; ++i) u32(0); // stacks, maps, queues, priorities, grids
    EXPECT_EQ(Bytes(&buffer), expected);
    delete list;
    DS_Lists.Reset();
}

// Filled by F_State, which running bytecode calls as a function, so the record is taken in the
// middle of an execution.
std::vector<uint8_t> s_inside;
void F_State(Value* result, Instance*, Instance*, int32_t, Value*) {
    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    VMDebug_WriteState(&buffer);
    s_inside = Bytes(&buffer);
    *result = Value{VALUE_REAL, nullptr, 0};
}

TEST_F(VMDebugTest, TheStateInsideBytecodeNamesTheCodeAndItsInstances) {
    Code_Function_Add("t_state", F_State, 0);
    CCode code("var l; l = 4; t_state();", false);
    ASSERT_TRUE(code.Compile("State"));
    Value result{};
    // self and other are different instances, so a record with the two swapped would fail.
    Code_Execute(self, other, &code, &result);
    ASSERT_GE(s_inside.size(), 40u);
    uint32_t head[5];
    std::memcpy(head, s_inside.data(), sizeof head);
    // The code's location, as breakpoints and the game data name it.
    EXPECT_NE(VM_CodeHandle(code.m_bytecode), 0u);
    EXPECT_EQ(head[0], VM_CodeHandle(code.m_bytecode) << VM_LOCATION_SHIFT);
    // The call takes 8 bytes, and the offset recorded during it is already that of the instruction
    // after it.
    EXPECT_EQ(head[1], uint32_t(NthOffsetOf(code.m_bytecode, VMOP_CALL, 0) + 8));
    EXPECT_EQ(head[2], uint32_t(self->id));
    EXPECT_EQ(head[3], uint32_t(other->id));
    EXPECT_EQ(head[4], 1u); // one local
}

} // namespace
