// The executor's side of the debugger link: breakpoints, stepping by source
// line, the debug tables that map bytecode to source lines, and the writers
// of the paused program's state.
//
// Container bytecode is never written to: a breakpoint is a code handle
// (VMBuffer::m_handle) and a byte offset, matched at the fetch while the
// breakpoints are armed.
#pragma once

#include <cstdint>

#include "code/VMBuffer.h"

class CVariableList;
class IBuffer;
struct Instance;
struct Value;
struct ValueArray;
struct VMContext;

constexpr int32_t VM_BREAKPOINT_COUNT = 255;

// What the executor needs from the debugger link; each is optional.
struct VMDebugHooks {
    bool (*serverRunning)();            // the game runs with the debugger link
    void (*waitWhilePaused)();          // the paused loop; returns on resume or step
    void (*writeConsoleText)(IBuffer*); // the console text buffered for the debugger
};
extern VMDebugHooks g_VMDebugHooks;

// The handle breakpoints name a code buffer by.
uint32_t VM_CodeHandle(VMBuffer* code);
// What the debugger names a code buffer by: its handle shifted up by
// VM_LOCATION_SHIFT, so that an instruction location is the code location
// plus the byte offset. 0 (naming nothing) for no buffer, or for a handle
// too large to shift.
constexpr uint32_t VM_LOCATION_SHIFT = 20;
uint32_t VM_CodeLocation(VMBuffer* code);

// The handle the debugger names an array by, given on first use; the array
// of a handle, or null once it is freed or for a number never given out.
uint32_t VM_ArrayHandle(ValueArray* array);
ValueArray* VM_FindArray(uint32_t handle);
void VM_ForgetArray(uint32_t handle);

// The index of the entry, VM_BREAKPOINT_COUNT when the table is full or
// holds no such entry.
int32_t VM_AddBreakpoint(uint32_t handle, int32_t offset);
int32_t VM_RemoveBreakpoint(uint32_t handle, int32_t offset);
void VM_ClearBreakpoints();
void VM_ArmBreakpoints();
void VM_DisarmBreakpoints();

// Step requests of the debugger: stop before the next instruction, or at the
// first instruction of another source line; Resume forgets both.
void VM_StepInstruction();
void VM_StepLine();
void VM_Resume();

// The word to execute at the context's program counter in place of word:
// the step word or the break word when a stop is due there, else word.
uint32_t VM_StepWord(VMContext* context, uint32_t word);
// True while a step or an armed breakpoint may stop the code: only then does
// the executor pass each word through VM_StepWord.
extern bool g_VMWatching;
// The break instruction: the array index check (field -1) or a stop (field 0).
uint8_t* VM_Break(uint32_t word, uint8_t* sp, const uint8_t* operand, VMContext* context, bool fromDispatch);

struct DebugInfoEntry {
    int32_t codeOffset;
    int32_t textPosition;
};
// The last entry at or before offset; false without one.
bool DebugInfo_FindEntry(const VMBuffer* table, int32_t offset, DebugInfoEntry* out);
// The line of the entry's position, -1 without an entry; *name (when asked)
// gets a new engine copy of a "#line" directive's name, or null.
int32_t DebugInfo_GetSourceLine(const DebugInfoEntry* entry, const char* text, char** name);
// The text of that line, at most 255 bytes, in a buffer the next call reuses.
const char* DebugInfo_GetSourceLineText(const DebugInfoEntry* entry, const char* text);

// The state writers; numbers go as u32 (type 5), f32 (type 8) and f64 (type 9)
// through the buffer's scratch value. VMDebug_WriteString is in Code_Main.h.
void VMDebug_WriteUInt32(IBuffer* buffer, uint32_t number);
void VMDebug_WriteValue(IBuffer* buffer, const Value* value);
void VMDebug_WriteVariableList(IBuffer* buffer, const CVariableList* list);
void VMDebug_WriteInstance(IBuffer* buffer, Instance* instance);
void VMDebug_WriteLists(IBuffer* buffer);
void VMDebug_WriteStacks(IBuffer* buffer);
void VMDebug_WriteMaps(IBuffer* buffer);
void VMDebug_WriteQueues(IBuffer* buffer);
void VMDebug_WritePriorities(IBuffer* buffer);
void VMDebug_WriteGrids(IBuffer* buffer);
// The running code (its location and program counter, self, other, the locals
// and self's fields) or 0xFFFFFFFF outside bytecode, then the globals, the
// console text for the debugger and every data structure.
void VMDebug_WriteState(IBuffer* buffer);
