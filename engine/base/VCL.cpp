#include "base/VCL.h"

#include <cstring>

#include "base/MemoryManager.h"

namespace {

// Signed on purpose: every byte from 0x80 up counts as a blank too.
bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }

} // namespace

void String_Trim(char** holder, const char* text) {
    char* trimmed = nullptr;
    if (text != nullptr) {
        size_t begin = 0;
        size_t end = std::strlen(text);
        while (begin < end && IsTrimmed(text[begin])) ++begin;
        while (end > begin && IsTrimmed(text[end - 1])) --end;
        trimmed = static_cast<char*>(MEM_ALLOC(end - begin + 1, false));
        std::memcpy(trimmed, text + begin, end - begin);
        trimmed[end - begin] = '\0';
    }
    // The copy is taken first: text may be the holder's own string.
    MEM_FREE(*holder);
    *holder = trimmed;
}

char16_t* String_ToWide(const char* text) {
    if (text == nullptr) return nullptr;
    size_t length = std::strlen(text);
    auto* wide = static_cast<char16_t*>(MEM_ALLOC(2 * length + 2, true));
    for (size_t k = 0; k < length; ++k) wide[k] = static_cast<unsigned char>(text[k]);
    return wide;
}

char* String_FromWide(const char16_t* wide) {
    if (wide == nullptr) return nullptr;
    size_t length = 0;
    while (wide[length] != 0) ++length;
    auto* text = static_cast<char*>(MEM_ALLOC(length + 1, true));
    for (size_t k = 0; k < length; ++k) text[k] = static_cast<char>(wide[k] & 0xFF);
    return text;
}
