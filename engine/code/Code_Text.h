// Memory-manager copies of texts.
#pragma once

#include <cstring>

#include "base/MemoryManager.h"

// A new memory-manager copy of text; null for null.
inline char* Code_CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}
