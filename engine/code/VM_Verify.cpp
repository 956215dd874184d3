// Bytecode is checked once before it first runs, by following every path
// through it with the types each instruction leaves on the stack: words and
// operands inside the code, branch targets on words, every item an
// instruction takes of the type it names, and the same stack wherever paths
// meet. Code that passes cannot read outside its stack or take one type for
// another.
//
// Type stacks share their lower parts: a stack is one node (its top item and
// the node below), each pair made once, so a stack is kept per word in one
// number and two stacks are the same exactly when their numbers are. The
// check takes time and memory in proportion to the code.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "code/VM_Exec.h"

namespace {

constexpr uint8_t kWithBlock = VM_WITH_BLOCK_ITEM;
// Deeper stacks are refused; the compiler's code stays far below.
constexpr int32_t kMaxDepth = 4096;
constexpr int32_t kEmpty = 0;
constexpr int32_t kUnseen = -1;
constexpr int32_t kUnclear = -2; // a way out reached with differing stacks

using StackNode = VMBuffer::StackNode;

struct Checker {
    const VMBuffer* code;
    std::vector<StackNode> nodes{StackNode{-1, 0, 0}};
    std::unordered_map<uint64_t, int32_t> made; // (below, type) -> node
    std::vector<int32_t> states;                // per word: the stack before it
    std::vector<int32_t> leaves;                // per word and the end: the stack a way out leaves
    std::vector<int32_t> pending;
    const char* why = nullptr;

    bool Fail(const char* text) {
        if (why == nullptr) why = text;
        return false;
    }

    void Leave(int32_t offset, int32_t stack) {
        int32_t& at = leaves[size_t(offset / 4)];
        if (at == kUnseen) at = stack;
        else if (at != stack) at = kUnclear;
    }

    // Records the stack at a word reached by a path; the end of the code takes any.
    bool Reach(int32_t offset, int32_t stack) {
        if (offset < 0 || offset > code->m_size || (offset & 3) != 0) return Fail("Branch outside the code");
        if (offset == code->m_size) {
            Leave(offset, stack);
            return true;
        }
        int32_t& at = states[size_t(offset / 4)];
        if (at != kUnseen) return at == stack || Fail("Stack differs where paths meet");
        at = stack;
        pending.push_back(offset);
        return true;
    }

    uint8_t Top(int32_t s) const { return s == kEmpty ? uint8_t(VM_EMPTY) : nodes[size_t(s)].type; }
    int32_t Below(int32_t s) const { return nodes[size_t(s)].below; }

    bool Pop(int32_t* s, uint32_t type) {
        if (*s == kEmpty || Top(*s) != type) return Fail("Stack item of the wrong type");
        *s = Below(*s);
        return true;
    }

    bool Push(int32_t* s, uint32_t type) {
        if (nodes[size_t(*s)].depth >= kMaxDepth) return Fail("Stack too deep");
        uint64_t key = (uint64_t(uint32_t(*s)) << 8) | (type & 0xFF);
        auto [at, added] = made.emplace(key, int32_t(nodes.size()));
        if (added) nodes.push_back(StackNode{*s, nodes[size_t(*s)].depth + 1, uint8_t(type)});
        *s = at->second;
        return true;
    }

    bool PopVariable(int32_t* s, uint32_t ref) {
        if (!(ref & VM_VAR_NO_INDEX) && !Pop(s, VM_INT)) return false;
        if (!(ref & VM_VAR_TARGET_IN_WORD) && !Pop(s, VM_INT)) return false;
        return true;
    }

    bool Dup(int32_t* s, uint32_t type, uint32_t field);
    bool Step(int32_t offset);
    bool Run();
    // Gives the code the ways out and only the nodes their stacks use.
    void Keep() const;
};

bool IsData(uint32_t type) { return VM_StackSize(type) != 0; }

// dup.<t> n: n + 1 more copies of the top item for a Value or a string,
// else the top n + 1 items again as one block.
bool Checker::Dup(int32_t* s, uint32_t type, uint32_t field) {
    if (!IsData(type)) return Fail("Malformed dup");
    int32_t n = int32_t(field) + 1;
    bool single = type == VM_STRING || type == VM_VARIABLE;
    int32_t copied = single ? 1 : n;
    if (nodes[size_t(*s)].depth < copied) return Fail("Stack item of the wrong type");
    int32_t at = *s;
    for (int32_t i = 0; i < copied; ++i, at = Below(at)) {
        if (Top(at) != type) return Fail("Stack item of the wrong type");
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!Push(s, type)) return false;
    }
    return true;
}

bool Checker::Step(int32_t offset) {
    int32_t s = states[size_t(offset / 4)];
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
        if (!Pop(&s, low) || !Pop(&s, high)) return false;
        if (!Push(&s, VM_IsComparison(op) ? uint32_t(VM_BOOL) : VM_ArithmeticResultType(op, low, high))) return false;
        return Reach(next, s);
    }
    switch (op) {
    case VMOP_CONV:
        if (!IsData(low) || !IsData(high) || low == high) return Fail("Malformed conversion");
        if (!Pop(&s, low) || !Push(&s, high)) return false;
        break;
    case VMOP_NEG:
    case VMOP_NOT:
        if (s == kEmpty || Top(s) != low || !IsData(low)) return Fail("Stack item of the wrong type");
        break;
    case VMOP_POP:
        if ((low != VM_VARIABLE && low != VM_INT) || high > VM_STRING) return Fail("Malformed pop");
        if (low == VM_INT && !Pop(&s, high)) return false;
        if (!PopVariable(&s, ref)) return false;
        if (low == VM_VARIABLE && !Pop(&s, high)) return false;
        break;
    case VMOP_DUP:
        if (!Dup(&s, low, word & 0xFFFF)) return false;
        break;
    case VMOP_RET:
        // What a script returns is always a Value for its caller.
        if (low != VM_VARIABLE) return Fail("Malformed return");
        if (!Pop(&s, VM_VARIABLE)) return false;
        Leave(offset, s);
        return true;
    case VMOP_EXIT: Leave(offset, s); return true;
    case VMOP_POPZ:
        if (!IsData(low)) return Fail("Malformed popz");
        if (!Pop(&s, low)) return false;
        break;
    case VMOP_B: return Reach(branch, s);
    case VMOP_BT:
    case VMOP_BF:
        if (s == kEmpty || (Top(s) != VM_BOOL && Top(s) != VM_INT)) return Fail("Stack item of the wrong type");
        s = Below(s);
        if (!Reach(branch, s)) return false;
        break;
    case VMOP_PUSHENV:
        if (!Pop(&s, VM_INT) || !Push(&s, kWithBlock)) return false;
        if (!Reach(branch, s)) return false;
        break;
    case VMOP_POPENV:
        if (s == kEmpty || Top(s) != kWithBlock) return Fail("popenv without its pushenv");
        if (types != 0xF0 && !Reach(branch, s)) return false;
        s = Below(s);
        break;
    case VMOP_PUSH:
        if (low == VM_VARIABLE) {
            if (!PopVariable(&s, ref)) return false;
        } else if (low == VM_STRING) {
            if (ref >= uint32_t(code->m_stringCount)) return Fail("String constant outside the code's table");
        } else if (!IsData(low) && low != VM_EMPTY) {
            return Fail("Malformed push");
        }
        if (!Push(&s, low == VM_EMPTY ? uint32_t(VM_INT) : low)) return false;
        break;
    case VMOP_CALL:
        if (low != VM_INT) return Fail("Malformed call");
        for (uint32_t i = 0; i < (word & 0xFFFF); ++i) {
            if (!Pop(&s, VM_VARIABLE)) return false;
        }
        if (!Push(&s, VM_VARIABLE)) return false;
        break;
    case VMOP_BREAK:
        if (int16_t(word & 0xFFFF) == -1 && Top(s) != VM_INT) return Fail("Stack item of the wrong type");
        break;
    default: break; // does nothing
    }
    return Reach(next, s);
}

bool Checker::Run() {
    if (code->m_size < 0 || (code->m_size & 3) != 0) return Fail("Code size not a whole number of words");
    if (code->m_size > 0 && code->m_data == nullptr) return Fail("Code without data");
    size_t words = size_t(code->m_size / 4);
    states.assign(words, kUnseen);
    leaves.assign(words + 1, kUnseen);
    if (!Reach(0, kEmpty)) return false;
    while (!pending.empty()) {
        int32_t offset = pending.back();
        pending.pop_back();
        if (!Step(offset)) return false;
    }
    return true;
}

void Checker::Keep() const {
    std::vector<int32_t> renumbered(nodes.size(), kUnseen);
    std::vector<StackNode>& kept = code->m_stackNodes;
    kept.assign(1, nodes[0]);
    renumbered[0] = kEmpty;
    // Each node is renumbered once; a chain stops at the first node already
    // kept, and its nodes get numbers below their own once the walk is back.
    std::vector<int32_t> chain;
    auto keep = [&](int32_t top) {
        int32_t s = top;
        for (; renumbered[size_t(s)] == kUnseen; s = nodes[size_t(s)].below) chain.push_back(s);
        for (; !chain.empty(); chain.pop_back()) {
            StackNode node = nodes[size_t(chain.back())];
            node.below = renumbered[size_t(node.below)];
            renumbered[size_t(chain.back())] = int32_t(kept.size());
            kept.push_back(node);
        }
        return renumbered[size_t(top)];
    };
    code->m_leaveStacks.clear();
    for (size_t at = 0; at < leaves.size(); ++at) {
        if (leaves[at] < 0) continue;
        int32_t stack = keep(leaves[at]);
        code->m_leaveStacks.push_back({int32_t(at * 4), stack});
    }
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
    code->m_stackNodes.clear();
    if (ok) checker.Keep();
    if (!ok && why != nullptr) *why = checker.why;
    return ok;
}
