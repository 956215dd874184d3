// Code generation: the checked tree becomes bytecode. A stack of the types
// the emitted code leaves on the VM stack decides each instruction's type
// byte; forward branches are patched when their label is defined.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Operator.h"
#include "code/Code_Targets.h"
#include "code/VM_Exec.h"
#include "variable/Variable_Main.h"

// ---------------------------------------------------------------- the write buffer

VMWriteBuffer::VMWriteBuffer(int32_t capacity) : m_capacity(capacity > 0 ? capacity : 16) {
    // A capacity of 0 or less has become 16 by now, because Reserve grows by doubling and would
    // loop forever from 0. m_data mirrors m_block and has to be set again whenever the block
    // moves.
    m_block = static_cast<uint8_t*>(MEM_ALLOC(size_t(m_capacity), false));
    m_data = m_block;
}

// Frees the list of text pointers but not the texts: AddString stores the pointers it is given, so
// those strings have to outlive the buffer.
VMWriteBuffer::~VMWriteBuffer() {
    MEM_FREE(m_block);
    MEM_FREE(m_texts);
}

// Doubles the capacity until the new bytes fit: with 16 of 16 bytes used, a request for 4
// allocates 32. The block may move, so the generator remembers byte offsets between writes, not
// pointers.
void VMWriteBuffer::Reserve(int32_t bytes) {
    if (m_size + bytes <= m_capacity) return;
    int32_t capacity = m_capacity;
    while (m_size + bytes > capacity) capacity *= 2;
    uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity), false));
    std::memcpy(block, m_block, size_t(m_size));
    MEM_FREE(m_block);
    m_block = block;
    m_data = block;
    m_capacity = capacity;
}

void VMWriteBuffer::Write(uint32_t word) {
    Reserve(4);
    std::memcpy(m_block + m_size, &word, 4);
    m_size += 4;
}

void VMWriteBuffer::Write(uint32_t a, uint32_t b) {
    Write(a);
    Write(b);
}

// The low word goes first: 1.0 has the bits 0x3FF0000000000000 and is written as 0, then
// 0x3FF00000.
void VMWriteBuffer::WriteDouble(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Write(uint32_t(bits), uint32_t(bits >> 32));
}

void VMWriteBuffer::WriteLong(int64_t x) { Write(uint32_t(uint64_t(x)), uint32_t(uint64_t(x) >> 32)); }

// The search compares addresses, not characters, so equal texts stored in two places get two
// entries.
int32_t VMWriteBuffer::AddString(const char* text) {
    for (int32_t i = 0; i < m_stringCount; ++i) {
        if (m_texts[i] == text) return i;
    }
    if (m_stringCount == m_textCapacity) {
        m_textCapacity = m_textCapacity > 0 ? m_textCapacity * 2 : 8;
        const char** texts = static_cast<const char**>(MEM_ALLOC(sizeof(char*) * size_t(m_textCapacity), false));
        if (m_stringCount > 0) std::memcpy(texts, m_texts, sizeof(char*) * size_t(m_stringCount));
        MEM_FREE(m_texts);
        m_texts = texts;
        m_strings = m_texts;
    }
    m_texts[m_stringCount] = text;
    return m_stringCount++;
}

void VMWriteBuffer::Patch(int32_t offset, uint32_t word) { std::memcpy(m_block + offset, &word, 4); }

uint32_t VMWriteBuffer::WordAt(int32_t offset) const {
    uint32_t word;
    std::memcpy(&word, m_block + offset, 4);
    return word;
}

namespace {

// A place in the bytecode that branches aim at. While position is -1 the label is undefined, and
// the byte offsets of branches to it collect in pending. breaks counts the break statements aimed
// at it, which With reads to decide whether it needs exit code.
struct Label {
    std::vector<int32_t> pending;
    int32_t position = -1;
    int32_t breaks = 0;
    // The switched values open when the label's loop began; a continue
    // drops those opened since.
    size_t switches = 0;
};

// Emits code while walking the tree. The rule that holds it together: Value_ leaves exactly one
// more type on m_types, and Statement leaves m_types as deep as it found it. Breaking this gives
// wrong type bytes to the instructions that follow.
class Generator {
public:
    explicit Generator(VMWriteBuffer* out) : m_out(out) {}

    void Program(CodeTreeNode* node);
    void Expression(CodeTreeNode* node);

private:
    uint32_t PopType() {
        if (m_types.empty()) return VM_EMPTY;
        uint32_t t = m_types.back();
        m_types.pop_back();
        return t;
    }
    uint32_t TopType() const { return m_types.empty() ? VM_EMPTY : m_types.back(); }
    void PushType(uint32_t t) { m_types.push_back(t); }

    void Emit(uint32_t word) { m_out->Write(word); }
    void BranchTo(uint32_t op, Label* label, uint32_t types = 0);
    void Define(Label* label);
    void Convert(uint32_t to);
    void Constant(const Value& v);
    bool TargetFits(int32_t target) const;
    void VariableAddress(CodeTreeNode* node, uint32_t* ref, uint32_t* field);
    void Index(CodeTreeNode* node);
    void PushVariable(CodeTreeNode* node);
    void Store(CodeTreeNode* node, uint32_t valueType);
    void Call(CodeTreeNode* node);
    void Unary(CodeTreeNode* node);
    void Binary(CodeTreeNode* node);
    void Value_(CodeTreeNode* node);
    void Statement(CodeTreeNode* node);
    void Assign(CodeTreeNode* node);
    void If(CodeTreeNode* node);
    void While(CodeTreeNode* node);
    void DoUntil(CodeTreeNode* node);
    void Repeat(CodeTreeNode* node);
    void For(CodeTreeNode* node);
    void With(CodeTreeNode* node);
    void Switch(CodeTreeNode* node);
    void Continue();

    VMWriteBuffer* m_out;
    std::vector<uint32_t> m_types;
    // These point to labels in the stack frames of the loop and switch methods now running, so the
    // outer ones have to be restored before such a method returns.
    Label* m_continue = nullptr;
    Label* m_break = nullptr;
    std::vector<uint32_t> m_switches; // types of the switched values open
};

// The offset counts 4-byte words from the branch itself: a branch at byte 20 to a label at 8 gets
// -3, stored as 0xFFFFFD. An undefined label gets 0 for now and a pending entry. The offset takes
// the low 24 bits, so types, which shares bits 16 to 23, stays 0 in the calls here.
void Generator::BranchTo(uint32_t op, Label* label, uint32_t types) {
    int32_t at = m_out->Here();
    int32_t offset = label->position >= 0 ? (label->position - at) / 4 : 0;
    Emit((op << 24) | ((types & 0xFF) << 16) | (uint32_t(offset) & 0xFFFFFF));
    if (label->position < 0) label->pending.push_back(at);
}

// Fixes the label at the next word to be written and patches the waiting branches: one at byte 8
// gets offset 3 when the label lands at 20.
void Generator::Define(Label* label) {
    label->position = m_out->Here();
    for (int32_t at : label->pending) {
        uint32_t word = m_out->WordAt(at);
        uint32_t offset = uint32_t((label->position - at) / 4) & 0xFFFFFF;
        m_out->Patch(at, (word & 0xFF000000u) | (word & 0x00FF0000u) | offset);
    }
    label->pending.clear();
}

// Works on the top of the stack, so an operand has to be converted before the next one is emitted.
// The type byte holds the target type in its high half and the source type in the low one.
void Generator::Convert(uint32_t to) {
    uint32_t from = PopType();
    if (from != to) Emit(VM_Word(VMOP_CONV, (to << 4) | from, 0));
    PushType(to);
}

// Picks a short form that holds the value: 7 fits in the instruction word itself, 40000 takes one
// extra word, 3000000000 two as a long, and 0.5 or 1e19 two as a double.
void Generator::Constant(const Value& v) {
    if (v.IsString()) {
        Emit(VM_Word(VMOP_PUSH, VM_STRING, 0));
        m_out->Write(uint32_t(m_out->AddString(v.Str())));
        PushType(VM_STRING);
        return;
    }
    double x = v.real;
    // Infinity equals its own truncation, so the finiteness test is what keeps it out of the
    // integer branches.
    if (std::trunc(x) != x || !std::isfinite(x)) {
        Emit(VM_Word(VMOP_PUSH, VM_DOUBLE, 0));
        m_out->WriteDouble(x);
        PushType(VM_DOUBLE);
    } else if (x >= -32768 && x <= 32767) {
        Emit(VM_Word(VMOP_PUSH, VM_EMPTY, uint32_t(int32_t(x))));
        PushType(VM_INT);
    } else if (x >= -2147483648.0 && x <= 2147483647.0) {
        Emit(VM_Word(VMOP_PUSH, VM_INT, 0));
        m_out->Write(uint32_t(int32_t(x)));
        PushType(VM_INT);
    } else if (x >= -9.2233720368547758e18 && x < 9.2233720368547758e18) {
        // The upper bound is exclusive because 2^63 is a valid double but does not fit an int64_t.
        Emit(VM_Word(VMOP_PUSH, VM_LONG, 0));
        m_out->WriteLong(int64_t(x));
        PushType(VM_LONG);
    } else {
        Emit(VM_Word(VMOP_PUSH, VM_DOUBLE, 0));
        m_out->WriteDouble(x);
        PushType(VM_DOUBLE);
    }
}

// A target the 16-bit field of the word can carry.
bool Generator::TargetFits(int32_t target) const {
    // Instance ids are stored less TARGET_INSTANCE_ID: 100005 needs the field 5 and fits, while
    // 132768 needs 32768 and does not.
    int32_t field = target >= TARGET_INSTANCE_ID ? target - TARGET_INSTANCE_ID : target;
    return field >= -32768 && field <= 32767;
}

// Emits the target and index code of a variable; *ref and *field get the
// operand and the word's 16-bit field.
void Generator::VariableAddress(CodeTreeNode* node, uint32_t* ref, uint32_t* field) {
    *ref = uint32_t(node->id) & VM_VAR_ID_MASK;
    *field = 0;
    // The short form: the target goes into the field and no address code is emitted. The
    // VM_VAR_INSTANCE_ID flag tells 100005, stored as 5, from object 5.
    if (node->kind == NODE_PLAIN_VARIABLE && TargetFits(node->target)) {
        *ref |= VM_VAR_TARGET_IN_WORD | VM_VAR_NO_INDEX;
        if (node->target >= TARGET_INSTANCE_ID) {
            *ref |= VM_VAR_INSTANCE_ID;
            *field = uint32_t(node->target - TARGET_INSTANCE_ID) & 0xFFFF;
        } else {
            *field = uint32_t(node->target) & 0xFFFF;
        }
        return;
    }
    if (node->kind == NODE_PLAIN_VARIABLE) {
        Emit(VM_Word(VMOP_PUSH, VM_INT, 0));
        m_out->Write(uint32_t(node->target));
        *ref |= VM_VAR_NO_INDEX;
        return;
    }
    Value_(&node->children[0]);
    Convert(VM_INT);
    // The target stays on the VM stack for the coming push or pop to take, but leaves the type
    // stack here. Callers thus find m_types unchanged by the address code, with the value to store
    // still on top.
    PopType();
    if (node->childCount == 1) {
        *ref |= VM_VAR_NO_INDEX;
        return;
    }
    Index(&node->children[1]);
    // Two indices become one: row times ARRAY_ROW_STRIDE plus column, so with a stride of 32000
    // the element [2, 3] is number 64003.
    if (node->childCount > 2) {
        Emit(VM_Word(VMOP_PUSH, VM_INT, 0));
        m_out->Write(uint32_t(ARRAY_ROW_STRIDE));
        Emit(VM_Word(VMOP_MUL, (VM_INT << 4) | VM_INT, 0));
        Index(&node->children[2]);
        Emit(VM_Word(VMOP_ADD, (VM_INT << 4) | VM_INT, 0));
    }
}

// An index as an int, checked to lie in 0..31,999 so that a row and a column
// never run into each other and -1 never means the whole value.
void Generator::Index(CodeTreeNode* node) {
    Value_(node);
    Convert(VM_INT);
    PopType();
    Emit(VM_Word(VMOP_BREAK, VM_EMPTY, 0xFFFF));
}

void Generator::PushVariable(CodeTreeNode* node) {
    uint32_t ref, field;
    VariableAddress(node, &ref, &field);
    Emit(VM_Word(VMOP_PUSH, VM_VARIABLE, field));
    m_out->Write(ref);
    PushType(VM_VARIABLE);
}

// Stores the value on the type stack's top into the variable.
void Generator::Store(CodeTreeNode* node, uint32_t valueType) {
    // The value was emitted earlier and so lies below the target and index pushed here.
    uint32_t ref, field;
    VariableAddress(node, &ref, &field);
    Emit(VM_Word(VMOP_POP, (valueType << 4) | VM_VARIABLE, field));
    m_out->Write(ref);
    PopType();
}

void Generator::Call(CodeTreeNode* node) {
    // Arguments are emitted from last to first, which leaves the first on top of the stack.
    // Converting them to VM_VARIABLE gives the call one format whatever the expressions produced.
    for (int32_t i = node->childCount - 1; i >= 0; --i) {
        Value_(&node->children[i]);
        Convert(VM_VARIABLE);
    }
    for (int32_t i = 0; i < node->childCount; ++i) PopType();
    Emit(VM_Word(VMOP_CALL, VM_INT, uint32_t(node->childCount)));
    m_out->Write(uint32_t(node->id));
    PushType(VM_VARIABLE);
}

bool IsNumberType(uint32_t t) {
    return t == VM_DOUBLE || t == VM_FLOAT || t == VM_INT || t == VM_LONG || t == VM_VARIABLE;
}

void Generator::Unary(CodeTreeNode* node) {
    Value_(&node->children[0]);
    switch (node->id) {
    case OP_NOT:
        // Both not operators share VMOP_NOT and differ in the type byte. A number or variable is
        // made a bool first, so that the instruction is a logical not and does not flip bits.
        if (IsNumberType(TopType())) Convert(VM_BOOL);
        Emit(VM_Word(VMOP_NOT, TopType(), 0));
        break;
    case OP_MINUS: Emit(VM_Word(VMOP_NEG, TopType(), 0)); break;
    case OP_BIT_NOT:
        if (TopType() == VM_DOUBLE || TopType() == VM_FLOAT || TopType() == VM_VARIABLE) Convert(VM_INT);
        Emit(VM_Word(VMOP_NOT, TopType(), 0));
        break;
    default: break;
    }
}

enum Coercion { COERCE_NONE, COERCE_BOOL, COERCE_BOOL_TO_INT, COERCE_INT };


// Looks up an instruction and a coercion for the operator, then emits left operand, right operand
// and instruction. Logical and bitwise operators share VMOP_AND, VMOP_OR and VMOP_XOR; the
// coercion to bool or int tells them apart. Both operands are evaluated in full, so the logical
// operators do not short-circuit.
void Generator::Binary(CodeTreeNode* node) {
    int32_t op = node->id;
    Coercion coercion = COERCE_NONE;
    uint32_t instruction = VMOP_ADD;
    bool comparison = false;
    switch (op) {
    case OP_ASSIGN:
    case OP_EQUAL: instruction = VMOP_SEQ; comparison = true; break;
    case OP_LESS: instruction = VMOP_SLT; comparison = true; break;
    case OP_LESS_EQUAL: instruction = VMOP_SLE; comparison = true; break;
    case OP_NOT_EQUAL: instruction = VMOP_SNE; comparison = true; break;
    case OP_GREATER_EQUAL: instruction = VMOP_SGE; comparison = true; break;
    case OP_GREATER: instruction = VMOP_SGT; comparison = true; break;
    case OP_AND: instruction = VMOP_AND; coercion = COERCE_BOOL; break;
    case OP_OR: instruction = VMOP_OR; coercion = COERCE_BOOL; break;
    case OP_XOR: instruction = VMOP_XOR; coercion = COERCE_BOOL; break;
    case OP_BIT_AND: instruction = VMOP_AND; coercion = COERCE_INT; break;
    case OP_BIT_OR: instruction = VMOP_OR; coercion = COERCE_INT; break;
    case OP_BIT_XOR: instruction = VMOP_XOR; coercion = COERCE_INT; break;
    case OP_SHIFT_LEFT: instruction = VMOP_SHL; coercion = COERCE_INT; break;
    case OP_SHIFT_RIGHT: instruction = VMOP_SHR; coercion = COERCE_INT; break;
    case OP_PLUS: instruction = VMOP_ADD; coercion = COERCE_BOOL_TO_INT; break;
    case OP_MINUS: instruction = VMOP_SUB; coercion = COERCE_BOOL_TO_INT; break;
    case OP_TIMES: instruction = VMOP_MUL; coercion = COERCE_BOOL_TO_INT; break;
    case OP_DIVIDE: instruction = VMOP_DIV; coercion = COERCE_BOOL_TO_INT; break;
    case OP_DIV: instruction = VMOP_REM; coercion = COERCE_BOOL_TO_INT; break;
    case OP_MOD: instruction = VMOP_MOD; coercion = COERCE_BOOL_TO_INT; break;
    default: break;
    }
    auto coerce = [&]() {
        uint32_t t = TopType();
        if (coercion == COERCE_BOOL && t != VM_BOOL) Convert(VM_BOOL);
        else if (coercion == COERCE_BOOL_TO_INT && t == VM_BOOL) Convert(VM_INT);
        else if (coercion == COERCE_INT && t != VM_INT) Convert(VM_INT);
    };
    // An operand is coerced straight after its own code, because a conversion reaches just the top
    // of the stack and the left operand is covered once the right one is emitted.
    Value_(&node->children[0]);
    coerce();
    Value_(&node->children[1]);
    coerce();
    uint32_t right = PopType(), left = PopType();
    Emit(VM_Word(instruction, (left << 4) | right, 0));
    // The type the executor leaves, which the checker expects too.
    PushType(comparison ? uint32_t(VM_BOOL) : VM_ArithmeticResultType(instruction, right, left));
}

void Generator::Value_(CodeTreeNode* node) {
    switch (node->kind) {
    case NODE_CONSTANT: Constant(node->value); break;
    case NODE_CALL: Call(node); break;
    case NODE_VARIABLE:
    case NODE_PLAIN_VARIABLE: PushVariable(node); break;
    case NODE_UNARY: Unary(node); break;
    case NODE_BINARY: Binary(node); break;
    default:
        // The checks leave no other kind in an expression; a real 0 keeps the stack whole.
        Emit(VM_Word(VMOP_PUSH, VM_EMPTY, 0));
        PushType(VM_INT);
        break;
    }
}

uint32_t CompoundInstruction(int32_t assignment) {
    switch (assignment) {
    case TOKEN_ADD_ASSIGN: return VMOP_ADD;
    case TOKEN_SUB_ASSIGN: return VMOP_SUB;
    case TOKEN_MUL_ASSIGN: return VMOP_MUL;
    case TOKEN_DIV_ASSIGN: return VMOP_DIV;
    case TOKEN_OR_ASSIGN: return VMOP_OR;
    case TOKEN_AND_ASSIGN: return VMOP_AND;
    default: return VMOP_XOR;
    }
}

void Generator::Assign(CodeTreeNode* node) {
    CodeTreeNode* variable = &node->children[0];
    if (node->id == TOKEN_ASSIGN) {
        Value_(&node->children[1]);
        Store(variable, TopType());
        return;
    }
    // A compound assignment reads the variable, applies the operator and stores the result. The
    // address code is emitted twice, in PushVariable and in Store, as each instruction consumes
    // its own target and index.
    PushVariable(variable);
    Value_(&node->children[1]);
    uint32_t t = TopType();
    bool bitwise = node->id == TOKEN_OR_ASSIGN || node->id == TOKEN_AND_ASSIGN || node->id == TOKEN_XOR_ASSIGN;
    if (bitwise ? (t != VM_INT && t != VM_LONG) : t == VM_BOOL) Convert(VM_INT);
    uint32_t right = PopType();
    PopType();
    Emit(VM_Word(CompoundInstruction(node->id), (VM_VARIABLE << 4) | right, 0));
    PushType(VM_VARIABLE);
    Store(variable, VM_VARIABLE);
}

void Generator::If(CodeTreeNode* node) {
    Label elseLabel, end;
    Value_(&node->children[0]);
    Convert(VM_BOOL);
    PopType();
    BranchTo(VMOP_BF, &elseLabel);
    Statement(&node->children[1]);
    // The then part has to jump over the else part, hence the second label; without an else the
    // false branch lands right behind the body.
    if (node->childCount > 2) {
        BranchTo(VMOP_B, &end);
        Define(&elseLabel);
        Statement(&node->children[2]);
        Define(&end);
    } else {
        Define(&elseLabel);
    }
}

// Runs body with the loop's continue and break labels.
#define WITH_LOOP_LABELS(repeatLabel, endLabel, body)       \
    do {                                                    \
        Label* savedContinue = m_continue;                  \
        Label* savedBreak = m_break;                        \
        (repeatLabel)->switches = m_switches.size();        \
        m_continue = (repeatLabel);                         \
        m_break = (endLabel);                               \
        body;                                               \
        m_continue = savedContinue;                         \
        m_break = savedBreak;                               \
    } while (0)

void Generator::While(CodeTreeNode* node) {
    Label repeat, end;
    Define(&repeat);
    Value_(&node->children[0]);
    Convert(VM_BOOL);
    PopType();
    BranchTo(VMOP_BF, &end);
    WITH_LOOP_LABELS(&repeat, &end, Statement(&node->children[1]));
    BranchTo(VMOP_B, &repeat);
    Define(&end);
}

void Generator::DoUntil(CodeTreeNode* node) {
    Label start, repeat, end;
    Define(&start);
    WITH_LOOP_LABELS(&repeat, &end, Statement(&node->children[0]));
    // The label for continue is defined after the body, so a continue still tests the until
    // condition.
    Define(&repeat);
    Value_(&node->children[1]);
    Convert(VM_BOOL);
    PopType();
    BranchTo(VMOP_BF, &start);
    Define(&end);
}

// The counter lives on the VM stack for the whole loop, and its int stays on m_types to match. A
// count of 3 drops to 2, 1 and 0 after successive passes, and at 0 the branch back is not taken. A
// break reaches end with the counter still there, so the VMOP_POPZ serves it as well as the normal
// end.
void Generator::Repeat(CodeTreeNode* node) {
    Label start, repeat, end;
    Value_(&node->children[0]);
    Convert(VM_INT);
    // This first test skips the body for a count of 0 or less. It works on a copy because the
    // counter is needed afterwards; the copy is used up before other code is generated, so it is
    // not entered in m_types.
    Emit(VM_Word(VMOP_DUP, VM_INT, 0));
    Emit(VM_Word(VMOP_PUSH, VM_INT, 0));
    m_out->Write(0u);
    Emit(VM_Word(VMOP_SLE, (VM_INT << 4) | VM_INT, 0));
    BranchTo(VMOP_BT, &end);
    Define(&start);
    WITH_LOOP_LABELS(&repeat, &end, Statement(&node->children[1]));
    Define(&repeat);
    Emit(VM_Word(VMOP_PUSH, VM_INT, 0));
    m_out->Write(1u);
    Emit(VM_Word(VMOP_SUB, (VM_INT << 4) | VM_INT, 0));
    Emit(VM_Word(VMOP_DUP, VM_INT, 0));
    Emit(VM_Word(VMOP_CONV, (VM_BOOL << 4) | VM_INT, 0));
    BranchTo(VMOP_BT, &start);
    Define(&end);
    Emit(VM_Word(VMOP_POPZ, VM_INT, 0));
    PopType();
}

void Generator::For(CodeTreeNode* node) {
    Label start, repeat, end;
    Statement(&node->children[0]);
    Define(&start);
    Value_(&node->children[1]);
    Convert(VM_BOOL);
    PopType();
    BranchTo(VMOP_BF, &end);
    WITH_LOOP_LABELS(&repeat, &end, Statement(&node->children[3]));
    // A continue lands here, so the step runs after a continued pass too. The step is child 2 and
    // the body child 3, though the body is emitted first.
    Define(&repeat);
    Statement(&node->children[2]);
    BranchTo(VMOP_B, &start);
    Define(&end);
}

void Generator::With(CodeTreeNode* node) {
    Label start, popEnv, end, cleanUp;
    Value_(&node->children[0]);
    Convert(VM_INT);
    PopType();
    // VMOP_PUSHENV carries the offset to the VMOP_POPENV below, and that one the offset back to
    // the body, so the pair forms the loop. Continue aims at the VMOP_POPENV.
    BranchTo(VMOP_PUSHENV, &popEnv);
    Define(&start);
    WITH_LOOP_LABELS(&popEnv, &end, Statement(&node->children[1]));
    Define(&popEnv);
    BranchTo(VMOP_POPENV, &start);
    // A break leaves with the environment still entered, so it needs VM_LEAVE_ENV_WORD; a loop
    // that ends normally has to jump over that word. Without a break neither is emitted.
    if (end.breaks > 0) {
        BranchTo(VMOP_B, &cleanUp);
        Define(&end);
        Emit(VM_LEAVE_ENV_WORD);
        Define(&cleanUp);
    } else {
        Define(&end);
    }
}

bool IsLabel(int32_t kind) { return kind == TOKEN_CASE || kind == NODE_CONSTANT_CASE || kind == TOKEN_DEFAULT; }

// Emits the tests first and the bodies second, with the switched value on the stack throughout; a
// test compares a copy made by VMOP_DUP. Bodies follow one another without jumps, so a case
// without break falls through.
void Generator::Switch(CodeTreeNode* node) {
    Value_(&node->children[0]);
    uint32_t a = TopType();
    std::vector<Label> labels(size_t(node->childCount));
    for (int32_t i = 1; i < node->childCount; ++i) {
        CodeTreeNode* entry = &node->children[i];
        if (entry->kind == TOKEN_DEFAULT) {
            // This branch is unconditional, so case labels written after default are not tested.
            BranchTo(VMOP_B, &labels[size_t(i)]);
        } else if (entry->kind == TOKEN_CASE || entry->kind == NODE_CONSTANT_CASE) {
            Emit(VM_Word(VMOP_DUP, a, 0));
            PushType(a);
            if (entry->kind == NODE_CONSTANT_CASE) Constant(entry->children[0].value);
            else Value_(&entry->children[0]);
            uint32_t caseType = PopType();
            PopType();
            Emit(VM_Word(VMOP_SEQ, (a << 4) | caseType, 0));
            BranchTo(VMOP_BT, &labels[size_t(i)]);
        }
    }
    Label end;
    BranchTo(VMOP_B, &end);
    Label* savedBreak = m_break;
    m_break = &end;
    // Recorded for Continue, which jumps out past the VMOP_POPZ below and has to drop the switched
    // value itself.
    m_switches.push_back(a);
    for (int32_t i = 1; i < node->childCount; ++i) {
        if (IsLabel(node->children[i].kind)) {
            Define(&labels[size_t(i)]);
            continue;
        }
        Statement(&node->children[i]);
    }
    m_switches.pop_back();
    m_break = savedBreak;
    Define(&end);
    Emit(VM_Word(VMOP_POPZ, a, 0));
    PopType();
}

// The switched values opened inside the loop are dropped first, so a
// continue leaves the stack as the loop's next pass expects it.
void Generator::Continue() {
    if (m_continue == nullptr) return;
    // m_types is left alone, because the code after the continue is generated for a path where the
    // values are still on the stack. With two switches open inside the loop, two VMOP_POPZ are
    // emitted, the inner value first.
    for (size_t i = m_switches.size(); i > m_continue->switches; --i) {
        Emit(VM_Word(VMOP_POPZ, m_switches[i - 1], 0));
    }
    BranchTo(VMOP_B, m_continue);
}

void Generator::Statement(CodeTreeNode* node) {
    switch (node->kind) {
    case NODE_BLOCK:
        for (int32_t i = 0; i < node->childCount; ++i) Statement(&node->children[i]);
        break;
    case NODE_CALL:
        Call(node);
        Emit(VM_Word(VMOP_POPZ, PopType(), 0));
        break;
    case NODE_ASSIGNMENT: Assign(node); break;
    case TOKEN_IF: If(node); break;
    case TOKEN_WHILE: While(node); break;
    case TOKEN_DO: DoUntil(node); break;
    case TOKEN_REPEAT: Repeat(node); break;
    case TOKEN_FOR: For(node); break;
    case TOKEN_WITH: With(node); break;
    case TOKEN_SWITCH: Switch(node); break;
    case TOKEN_EXIT: Emit(VM_EXIT_WORD); break;
    case TOKEN_RETURN:
        Value_(&node->children[0]);
        Convert(VM_VARIABLE);
        PopType();
        Emit(VM_RET_WORD);
        break;
    case TOKEN_BREAK:
        if (m_break != nullptr) {
            ++m_break->breaks;
            BranchTo(VMOP_B, m_break);
        }
        break;
    case TOKEN_CONTINUE: Continue(); break;
    case TOKEN_GLOBALVAR:
        // The names are declared while code is generated; no instruction is emitted for them.
        for (int32_t i = 0; i < node->childCount; ++i) Variable_Global_Declare(node->children[i].id);
        break;
    default: break; // var, and labels outside a switch
    }
}

void Generator::Program(CodeTreeNode* node) {
    if (node->kind == NODE_BLOCK) Statement(node);
}

// Leaves one VM_VARIABLE on the VM stack as the expression's value; no return instruction follows
// it.
void Generator::Expression(CodeTreeNode* node) {
    Value_(node);
    Convert(VM_VARIABLE);
}

// Replaces the earlier bytecode, so pointers to the old buffer are dead after this. The code
// object keeps the new buffer until the next call deletes it. The tree is still needed afterwards,
// because the string list points at the texts of its constants.
bool Generate(CCode* code) {
    delete code->m_bytecode;
    delete code->m_debugTable;
    code->m_debugTable = nullptr;
    VMWriteBuffer* out = new VMWriteBuffer(16);
    Generator generator(out);
    if (code->m_kind == CODE_EXPRESSION) generator.Expression(&code->m_root);
    else if (code->m_kind == CODE_PROGRAM) generator.Program(&code->m_root);
    code->m_bytecode = out;
    return true;
}

} // namespace

bool Code_Phase5_Generate(CCode* code) { return Generate(code); }
