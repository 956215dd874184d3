// The bytecode executor: a typed stack machine over 32-bit instruction words,
// with variable access, script calls and with-blocks.
//
// On this platform pointers are 8 bytes: a string on the stack is an 8-byte
// pointer slot, a Value takes sizeof(Value) bytes, and the 4-byte operand of
// push.s is an index into the code's string constants.
#pragma once

#include <cstdint>

#include "code/Code_Error.h"
#include "code/VMBuffer.h"

class CVariableList;
struct Instance;
struct Value;

enum VMType : uint32_t {
    VM_DOUBLE = 0,
    VM_FLOAT = 1,
    VM_INT = 2,
    VM_LONG = 3,
    VM_BOOL = 4,
    VM_VARIABLE = 5,
    VM_STRING = 6,
    VM_EMPTY = 15,
};

enum VMOpcode : uint32_t {
    VMOP_CONV = 3,
    VMOP_MUL = 4,
    VMOP_DIV = 5,
    VMOP_REM = 6,
    VMOP_MOD = 7,
    VMOP_ADD = 8,
    VMOP_SUB = 9,
    VMOP_AND = 10,
    VMOP_OR = 11,
    VMOP_XOR = 12,
    VMOP_NEG = 13,
    VMOP_NOT = 14,
    VMOP_SHL = 15,
    VMOP_SHR = 16,
    VMOP_SLT = 17,
    VMOP_SLE = 18,
    VMOP_SEQ = 19,
    VMOP_SNE = 20,
    VMOP_SGE = 21,
    VMOP_SGT = 22,
    VMOP_POP = 65,
    VMOP_DUP = 130,
    VMOP_RET = 157,
    VMOP_EXIT = 158,
    VMOP_POPZ = 159,
    VMOP_B = 183,
    VMOP_BT = 184,
    VMOP_BF = 185,
    VMOP_PUSHENV = 187,
    VMOP_POPENV = 188,
    VMOP_PUSH = 192,
    VMOP_CALL = 218,
    VMOP_BREAK = 255,
};

// The type the checker gives a with-block's record on the stack.
constexpr uint8_t VM_WITH_BLOCK_ITEM = 0xEE;

// Bit 0x40 of the opcode: an operand follows the word.
constexpr uint32_t VM_OPERAND_FLAG = 0x40;
constexpr uint32_t VM_BREAK_WORD = 0xFFFF0000u;
constexpr uint32_t VM_STEP_WORD = 0xFF0F0000u;
constexpr uint32_t VM_LEAVE_ENV_WORD = 0xBCF00000u; // popenv leaving the block (break)
constexpr uint32_t VM_EXIT_WORD = 0x9E020000u;
constexpr uint32_t VM_RET_WORD = 0x9D050000u;

// Variable reference words.
constexpr uint32_t VM_VAR_ID_MASK = 0x1FFFFFFFu;
constexpr uint32_t VM_VAR_TARGET_IN_WORD = 1u << 29;
constexpr uint32_t VM_VAR_INSTANCE_ID = 1u << 30;
constexpr uint32_t VM_VAR_NO_INDEX = 1u << 31;

constexpr int32_t VM_STACK_STEP = 16384;
constexpr int32_t VM_STACK_RESERVE = 1024;
constexpr int32_t VM_ARRAY_INDEX_LIMIT = 32000;
// Script calls nested deeper inside one execution end it with the stack
// overflow error: each level keeps a locals list for the process's life.
constexpr int32_t VM_CALL_DEPTH_LIMIT = 10000;
// Executions nested through builtins that run code (script_execute) go on
// the native stack; deeper ones are refused with the same error.
constexpr int32_t VM_NESTING_LIMIT = 1000;

constexpr uint32_t VM_Word(uint32_t op, uint32_t types, uint32_t field) {
    return (op << 24) | ((types & 0xFF) << 16) | (field & 0xFFFF);
}
constexpr uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
// mul, div, rem, mod, add, sub, and, or, xor, shl and shr.
constexpr bool VM_IsArithmetic(uint32_t op) { return (op >= VMOP_MUL && op <= VMOP_XOR) || op == VMOP_SHL || op == VMOP_SHR; }
constexpr bool VM_IsComparison(uint32_t op) { return op >= VMOP_SLT && op <= VMOP_SGT; }
constexpr uint32_t VM_Types(uint32_t word) { return (word >> 16) & 0xFF; }

// Operand bytes after a word whose opcode has the operand flag.
int32_t VM_TypeSize(uint32_t type);
// Bytes an item of the type takes on the stack (0 for unknown types).
int32_t VM_StackSize(uint32_t type);
// The type of what mul, div, rem, mod, add, sub, and, or, xor, shl and shr
// leave for their right and left operand types: the run-time compiler types
// its code by it and the checker checks by it.
uint32_t VM_ArithmeticResultType(uint32_t op, uint32_t right, uint32_t left);
const char* VM_OpcodeName(uint32_t opcode);
const char* VM_TypeSuffix(uint32_t type);

// One running VM_Execute.
struct VMContext {
    uint8_t* stackBase;
    CVariableList* locals;
    Instance* self;
    Instance* other;
    const uint8_t* codeWords;
    uint8_t* framePointer;
    VMBuffer* code;
    const char* name;
    VMBuffer* debugTable;
    const char* source;
    int32_t stackSize;
    int32_t pc;
    int32_t callDepth;
    int32_t codeSize;
    uint8_t* stackPointer;
    // Bytes from the stack top to the innermost open with-block, 0 for none;
    // each block keeps the distance of the one around it.
    int64_t withTop;
    bool returned; // a ret at the outermost level left its Value on top
    // Where the outermost code left: an exit's or return's offset, the code's
    // size at its end, VM_LEFT_RUNNING while it runs, VM_LEFT_BY_ERROR.
    int32_t leaveOffset;
};
constexpr int32_t VM_LEFT_RUNNING = -1;
constexpr int32_t VM_LEFT_BY_ERROR = -2;

// The innermost running context, or null.
extern VMContext* g_VMContext;
// Logs every script and builtin call ("-trace").
extern bool g_VMTrace;

void VM_Execute(const char* name, Instance* self, Instance* other, VMBuffer* code, Value* result,
                VMBuffer* debugTable, const char* source);
uint8_t* VM_ExecuteInstruction(uint32_t word, uint8_t* sp, const uint8_t* operand, VMContext* context);
// Bytes the last finished execution left on its stack beyond the result it
// delivered: 0 for code that keeps its stack balanced.
int64_t VM_LastLeftover();
// Fatal with exit code -1; while errors are suppressed it stops the context,
// records the text as the last error and sets the pending-error flag.
void VM_Error(VMContext* context, const char* format, ...) KL_PRINTF(2, 3);

// Checks container bytecode before it runs: every word known, operands and
// branch targets inside the code, string indices inside its constants. A
// refusal names the first fault in *why.
bool VM_Verify(const VMBuffer* code, const char** why);

// The local-variable pool of script calls.
CVariableList* VM_PushLocals();
void VM_PopLocals();

// Installs the executor; End takes it out and frees the locals pool.
void VM_Init();
void VM_Free();
