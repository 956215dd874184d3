/*
 * Converts between bytes and Base64 text by packing three bytes, or four sextets, into one 24-bit
 * group and shifting the parts out from the top.
 */
#include "code/Code_Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    // No sextet is negative, so -1 can mark a character that ends the data.
    return -1;
}

} // namespace

void Base64_Encode(const uint8_t* bytes, int length, char* outText) {
    if (length <= 0) return;
    char* out = outText;
    int i = 0;
    for (; i + 2 < length; i += 3) {
        uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = kAlphabet[(group >> 6) & 63];
        *out++ = kAlphabet[group & 63];
    }
    // One byte left gives two characters and "==", two give three characters and "=".
    int rest = length - i;
    if (rest > 0) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (rest == 2) group |= uint32_t(bytes[i + 1]) << 8;
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
}

int Base64_Decode(const char* text, int size, uint8_t* outBytes, bool terminate) {
    if (text == nullptr || outBytes == nullptr || size <= 0) return 0;
    int written = 0;
    // One byte is held back even when terminate is false, so a size of 1 decodes nothing.
    const int limit = size - 1;
    uint32_t group = 0;
    int sextets = 0;
    for (const char* p = text; *p != '\0' && written < limit; ++p) {
        int v = SextetOf(*p);
        if (v < 0) break; // "=" and every character outside the alphabet end the data
        group = (group << 6) | uint32_t(v);
        if (++sextets == 4) {
            for (int k = 2; k >= 0 && written < limit; --k) outBytes[written++] = uint8_t(group >> (8 * k));
            group = 0;
            sextets = 0;
        }
    }
    // A final group of 2 or 3 characters carries 1 or 2 bytes.
    if (sextets >= 2) {
        // Shifting moves a short group to where a full one would sit. "TWE=" leaves sextets 19, 22
        // and 4; after a shift by 6, k takes 2 and 1 and gives the bytes of "Ma".
        group <<= 6 * (4 - sextets);
        for (int k = 2; k > 3 - sextets && written < limit; --k) outBytes[written++] = uint8_t(group >> (8 * k));
    }
    if (terminate && written < size) outBytes[written] = '\0';
    return written;
}
