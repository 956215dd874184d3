// SHA-1 message digest, driven by a context the caller keeps.
#pragma once

#include <cstdint>

struct SHA1Context {
    uint32_t intermediateHash[5]; // the digest once computed
    uint32_t lengthLow;           // message length in bits
    uint32_t lengthHigh;
    int32_t messageBlockIndex;
    uint8_t messageBlock[64];
    int32_t computed;
    int32_t corrupted;
};

void SHA1_Reset(SHA1Context* context);
// Input after the result, or past 2^64 bits, corrupts the context.
void SHA1_Input(SHA1Context* context, const uint8_t* bytes, uint32_t length);
// False for a corrupted context.
bool SHA1_Result(SHA1Context* context);
