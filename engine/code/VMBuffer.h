// Bytecode words or a bytecode debug table: a read-only view of container
// data, or a buffer the run-time compiler writes.
#pragma once

#include <cstdint>
#include <vector>

class VMBuffer {
public:
    VMBuffer() = default;
    VMBuffer(const void* data, int32_t size) : m_size(size), m_data(static_cast<const uint8_t*>(data)) {}
    virtual ~VMBuffer() = default;

    int32_t m_size = 0;                // bytes
    const uint8_t* m_data = nullptr;
    // The texts push.s names by index; they outlive the buffer.
    const char* const* m_strings = nullptr;
    int32_t m_stringCount = 0;
    // 0 not yet checked, 1 fit to run, -1 refused (VM_Verify).
    mutable int8_t m_checked = 0;
    // The debugger's name for the buffer, given on first use (VM_CodeHandle).
    uint32_t m_handle = 0;
    // The checker's type stacks: each node is one item on top of the stack
    // of node below (node 0 is the empty stack), so a stack is one number.
    struct StackNode {
        int32_t below;
        int32_t depth;
        uint8_t type;
    };
    mutable std::vector<StackNode> m_stackNodes;
    // The stack under what leaves by each exit, return or the code's end
    // (offset m_size), by offset: the executor frees what the way out leaves
    // behind. Ways out reached with differing stacks are not listed.
    struct LeaveStack {
        int32_t offset;
        int32_t stack; // into m_stackNodes
    };
    mutable std::vector<LeaveStack> m_leaveStacks;
};

// The run-time compiler's output: words written at the end, the buffer
// doubling as it fills; its string constants point into the code's tree.
class VMWriteBuffer : public VMBuffer {
public:
    explicit VMWriteBuffer(int32_t capacity);
    ~VMWriteBuffer() override;
    VMWriteBuffer(const VMWriteBuffer&) = delete;
    VMWriteBuffer& operator=(const VMWriteBuffer&) = delete;

    void Write(uint32_t word);
    void Write(uint32_t a, uint32_t b);
    void WriteDouble(double x);
    void WriteLong(int64_t x);
    // The index of text among the constants, added when new.
    int32_t AddString(const char* text);
    // The offset the next word is written at.
    int32_t Here() const { return m_size; }
    void Patch(int32_t offset, uint32_t word);
    uint32_t WordAt(int32_t offset) const;

    int32_t m_capacity;
    uint8_t* m_block; // owned; m_data views it

private:
    void Reserve(int32_t bytes);
    const char** m_texts = nullptr; // owned block of m_stringCount entries
    int32_t m_textCapacity = 0;
};
