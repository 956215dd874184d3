// MD5 message digest over byte ranges, driven by a context the caller keeps.
#pragma once

#include <cstdint>

struct MD5Context {
    uint32_t bitCount[2]; // low word first
    uint32_t a, b, c, d;
    uint8_t input[64];
    uint8_t digest[16]; // filled by MD5_Final
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const uint8_t* bytes, uint32_t length);
void MD5_Final(MD5Context* context);
