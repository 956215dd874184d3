/*
 * Turns UTF-8 text into 16-bit codes and back, one character at a time; counting and comparing
 * both step through a text with the decoder.
 */
#include "function/Function_UTF8.h"

uint16_t UTF8_DecodeChar(const char** cursor) {
    const auto* p = reinterpret_cast<const uint8_t*>(*cursor);
    uint32_t lead = p[0];
    if (lead == 0) return 0;
    if (lead < 0x80) {
        *cursor += 1;
        return static_cast<uint16_t>(lead);
    }
    // Continuation bytes are taken as they come, but a NUL ends the form early
    // so a cut-off text is never read past its end.
    int32_t count = (lead & 0x20) == 0 ? 2 : 3;
    // Just the payload bits of the lead are kept. For 0xC3 0xA9 the lead gives 3, and the loop
    // makes it (3 << 6) | 0x29 = 0xE9.
    uint32_t code = count == 2 ? (lead & 0x1F) : (lead & 0x0F);
    int32_t used = 1;
    for (; used < count && p[used] != 0; ++used) code = (code << 6) | (p[used] & 0x3F);
    *cursor += used;
    return static_cast<uint16_t>(code);
}

void UTF8_EncodeChar(char** cursor, uint16_t code) {
    auto* p = reinterpret_cast<uint8_t*>(*cursor);
    if (code < 0x80) {
        p[0] = static_cast<uint8_t>(code);
        *cursor += 1;
    } else if (code < 0x800) {
        p[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
        p[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        *cursor += 2;
    } else {
        p[0] = static_cast<uint8_t>(0xE0 | (code >> 12));
        p[1] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
        p[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        *cursor += 3;
    }
}

int32_t UTF8_Length(const char* text) {
    if (text == nullptr) return 0;
    int32_t count = 0;
    while (*text != '\0') {
        UTF8_DecodeChar(&text);
        ++count;
    }
    return count;
}

int32_t UTF8_CompareN(const char* a, const char* b, int32_t n) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (int32_t i = 0; i < n; ++i) {
        int32_t ca = UTF8_DecodeChar(&a);
        int32_t cb = UTF8_DecodeChar(&b);
        // Both codes are at most 0xFFFF, so the signed difference cannot overflow. For "b" against
        // "a" it is 98 - 97 = 1.
        if (ca != cb) return ca - cb;
        // Both texts ended together; going on would just read the same NUL again.
        if (ca == 0) break;
    }
    return 0;
}
