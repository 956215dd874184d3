// Bytecode is checked once before it first runs, by following every path
// through it with the types each instruction leaves on the stack: words and
// operands inside the code, branch targets on words, every item an
// instruction takes of the type it names, and the same stack wherever paths
// meet. Code that passes cannot read outside its stack or take one type for
// another.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "code/VM_Exec.h"

namespace {

constexpr uint8_t kWithBlock = VM_WITH_BLOCK_ITEM;
// Deeper stacks are refused; the compiler's code stays far below.
constexpr size_t kMaxDepth = 4096;

using TypeStack = std::vector<uint8_t>;

struct Checker {
    const VMBuffer* code;
    int32_t words;
    std::vector<TypeStack> states; // per word: the stack before it
    std::vector<uint8_t> seen;
    std::vector<int32_t> pending;
    std::map<int32_t, TypeStack> leaves; // by the way out's offset
    std::vector<int32_t> unclear;        // ways out reached with differing stacks
    const char* why = nullptr;

    void Leave(int32_t offset, const TypeStack& stack) {
        auto [at, added] = leaves.emplace(offset, stack);
        if (!added && at->second != stack) unclear.push_back(offset);
    }

    bool Fail(const char* text) {
        if (why == nullptr) why = text;
        return false;
    }

    // Records the stack at a word reached by a path; the end of the code takes any.
    bool Reach(int32_t offset, const TypeStack& stack) {
        if (offset < 0 || offset > code->m_size || (offset & 3) != 0) return Fail("Branch outside the code");
        if (offset == code->m_size) {
            Leave(offset, stack);
            return true;
        }
        int32_t at = offset / 4;
        if (seen[size_t(at)]) {
            if (states[size_t(at)] != stack) return Fail("Stack differs where paths meet");
            return true;
        }
        seen[size_t(at)] = 1;
        states[size_t(at)] = stack;
        pending.push_back(offset);
        return true;
    }

    bool Pop(TypeStack* s, uint8_t type) {
        if (s->empty() || s->back() != type) return Fail("Stack item of the wrong type");
        s->pop_back();
        return true;
    }

    bool Push(TypeStack* s, uint8_t type) {
        if (s->size() >= kMaxDepth) return Fail("Stack too deep");
        s->push_back(type);
        return true;
    }

    bool PopVariable(TypeStack* s, uint32_t ref) {
        if (!(ref & VM_VAR_NO_INDEX) && !Pop(s, VM_INT)) return false;
        if (!(ref & VM_VAR_TARGET_IN_WORD) && !Pop(s, VM_INT)) return false;
        return true;
    }

    bool Step(int32_t offset);
    bool Run();
};

bool IsData(uint32_t type) { return VM_StackSize(type) != 0; }

uint8_t ArithmeticResult(uint32_t op, uint32_t r, uint32_t l) {
    if (r == VM_VARIABLE || l == VM_VARIABLE) return VM_VARIABLE;
    if (r == VM_STRING || l == VM_STRING) return VM_STRING;
    if (r == VM_BOOL && l == VM_BOOL && (op == VMOP_AND || op == VMOP_OR || op == VMOP_XOR)) return VM_BOOL;
    if (r == VM_DOUBLE || l == VM_DOUBLE) return VM_DOUBLE;
    if (r == VM_LONG || l == VM_LONG) return VM_LONG;
    return VM_INT;
}

bool Checker::Step(int32_t offset) {
    TypeStack s = states[size_t(offset / 4)];
    uint32_t word;
    std::memcpy(&word, code->m_data + offset, sizeof word);
    uint32_t op = VM_Opcode(word), types = VM_Types(word), low = types & 0xF, high = types >> 4;
    int32_t next = offset + 4;
    const uint8_t* operand = code->m_data + next;
    if (op & VM_OPERAND_FLAG) next += VM_TypeSize(low);
    if (next > code->m_size) return Fail("Operand outside the code");
    uint32_t ref = 0;
    if ((op & VM_OPERAND_FLAG) && VM_TypeSize(low) >= 4) std::memcpy(&ref, operand, sizeof ref);
    int32_t branch = offset + (int32_t(word << 8) >> 8) * 4;

    if (VM_IsArithmetic(op) || VM_IsComparison(op)) {
        if (!IsData(low) || !IsData(high)) return Fail("Malformed arithmetic");
        if (!Pop(&s, uint8_t(low)) || !Pop(&s, uint8_t(high))) return false;
        if (!Push(&s, VM_IsComparison(op) ? uint8_t(VM_BOOL) : ArithmeticResult(op, low, high))) return false;
        return Reach(next, s);
    }
    switch (op) {
    case VMOP_CONV:
        if (!IsData(low) || !IsData(high) || low == high) return Fail("Malformed conversion");
        if (!Pop(&s, uint8_t(low)) || !Push(&s, uint8_t(high))) return false;
        break;
    case VMOP_NEG:
    case VMOP_NOT:
        if (s.empty() || s.back() != low || !IsData(low)) return Fail("Stack item of the wrong type");
        break;
    case VMOP_POP:
        if ((low != VM_VARIABLE && low != VM_INT) || high > VM_STRING) return Fail("Malformed pop");
        if (low == VM_INT && !Pop(&s, uint8_t(high))) return false;
        if (!PopVariable(&s, ref)) return false;
        if (low == VM_VARIABLE && !Pop(&s, uint8_t(high))) return false;
        break;
    case VMOP_DUP: {
        if (!IsData(low)) return Fail("Malformed dup");
        size_t n = size_t(word & 0xFFFF) + 1;
        if (s.size() < (low == VM_STRING || low == VM_VARIABLE ? 1 : n)) return Fail("Stack item of the wrong type");
        for (size_t i = 0; i < (low == VM_STRING || low == VM_VARIABLE ? 1 : n); ++i) {
            if (s[s.size() - 1 - i] != low) return Fail("Stack item of the wrong type");
        }
        for (size_t i = 0; i < n; ++i) {
            if (!Push(&s, uint8_t(low))) return false;
        }
        break;
    }
    case VMOP_RET:
        // What a script returns is always a Value for its caller.
        if (low != VM_VARIABLE) return Fail("Malformed return");
        if (!Pop(&s, VM_VARIABLE)) return false;
        Leave(offset, s);
        return true;
    case VMOP_EXIT: Leave(offset, s); return true;
    case VMOP_POPZ:
        if (!IsData(low)) return Fail("Malformed popz");
        if (!Pop(&s, uint8_t(low))) return false;
        break;
    case VMOP_B: return Reach(branch, s);
    case VMOP_BT:
    case VMOP_BF:
        if (s.empty() || (s.back() != VM_BOOL && s.back() != VM_INT)) return Fail("Stack item of the wrong type");
        s.pop_back();
        if (!Reach(branch, s)) return false;
        break;
    case VMOP_PUSHENV:
        if (!Pop(&s, VM_INT) || !Push(&s, kWithBlock)) return false;
        if (!Reach(branch, s)) return false;
        break;
    case VMOP_POPENV:
        if (s.empty() || s.back() != kWithBlock) return Fail("popenv without its pushenv");
        if (types != 0xF0 && !Reach(branch, s)) return false;
        s.pop_back();
        break;
    case VMOP_PUSH:
        if (low == VM_VARIABLE) {
            if (!PopVariable(&s, ref)) return false;
        } else if (low == VM_STRING) {
            if (ref >= uint32_t(code->m_stringCount)) return Fail("String constant outside the code's table");
        } else if (!IsData(low) && low != VM_EMPTY) {
            return Fail("Malformed push");
        }
        if (!Push(&s, uint8_t(low == VM_EMPTY ? VM_INT : low))) return false;
        break;
    case VMOP_CALL: {
        if (low != VM_INT) return Fail("Malformed call");
        for (uint32_t i = 0; i < (word & 0xFFFF); ++i) {
            if (!Pop(&s, VM_VARIABLE)) return false;
        }
        if (!Push(&s, VM_VARIABLE)) return false;
        break;
    }
    case VMOP_BREAK:
        if (int16_t(word & 0xFFFF) == -1 && (s.empty() || s.back() != VM_INT)) {
            return Fail("Stack item of the wrong type");
        }
        break;
    default: break; // does nothing
    }
    return Reach(next, s);
}

bool Checker::Run() {
    if (code->m_size < 0 || (code->m_size & 3) != 0) return Fail("Code size not a whole number of words");
    if (code->m_size > 0 && code->m_data == nullptr) return Fail("Code without data");
    words = code->m_size / 4;
    states.resize(size_t(words));
    seen.assign(size_t(words), 0);
    if (!Reach(0, TypeStack{})) return false;
    while (!pending.empty()) {
        int32_t offset = pending.back();
        pending.pop_back();
        if (!Step(offset)) return false;
    }
    return true;
}

} // namespace

bool VM_Verify(const VMBuffer* code, const char** why) {
    if (code->m_checked != 0) {
        if (code->m_checked < 0 && why != nullptr) *why = "Bytecode refused";
        return code->m_checked > 0;
    }
    Checker checker;
    checker.code = code;
    bool ok = checker.Run();
    code->m_checked = ok ? 1 : -1;
    code->m_leaveStacks.clear();
    if (ok) {
        for (auto& [offset, types] : checker.leaves) {
            if (std::find(checker.unclear.begin(), checker.unclear.end(), offset) != checker.unclear.end()) continue;
            code->m_leaveStacks.push_back({offset, std::move(types)});
        }
    }
    if (!ok && why != nullptr) *why = checker.why;
    return ok;
}
