// A read-only view of bytecode words or of a bytecode debug table.
#pragma once

#include <cstdint>

class VMBuffer {
public:
    VMBuffer() = default;
    VMBuffer(const void* data, int32_t size) : m_size(size), m_data(static_cast<const uint8_t*>(data)) {}
    virtual ~VMBuffer() = default;

    int32_t m_size = 0;                // bytes
    const uint8_t* m_data = nullptr;
};
