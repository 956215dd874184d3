/*
 * Computes a SHA-1 digest over input that arrives in pieces. A context goes through SHA1_Reset,
 * then SHA1_Input as often as needed, then SHA1_Result. Input fills a 64-byte block, and a full
 * block is mixed into the five hash words at once, so the block has room for at least one more
 * byte between calls. The result call pads the last block and leaves the digest in those words.
 */
#include "code/Code_SHA1.h"

#include <cstring>

namespace {

// n has to lie in 1..31, as a shift by 32 would be undefined.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(SHA1Context* ctx) {
    static const uint32_t kRound[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* p = ctx->messageBlock + 4 * t;
        w[t] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = ctx->intermediateHash[0], b = ctx->intermediateHash[1],
             c = ctx->intermediateHash[2], d = ctx->intermediateHash[3],
             e = ctx->intermediateHash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + kRound[t / 20];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    ctx->intermediateHash[0] += a;
    ctx->intermediateHash[1] += b;
    ctx->intermediateHash[2] += c;
    ctx->intermediateHash[3] += d;
    ctx->intermediateHash[4] += e;
    ctx->messageBlockIndex = 0;
}

// For "abc" the marker goes to byte 3 and the bit length 24 to byte 63. The length needs the last
// 8 bytes, so with 56 or more bytes waiting, the marker and zeros fill this block and the length
// goes into another.
void PadMessage(SHA1Context* ctx) {
    ctx->messageBlock[ctx->messageBlockIndex++] = 0x80;
    if (ctx->messageBlockIndex > 56) {
        while (ctx->messageBlockIndex < 64) ctx->messageBlock[ctx->messageBlockIndex++] = 0;
        ProcessBlock(ctx);
    }
    while (ctx->messageBlockIndex < 56) ctx->messageBlock[ctx->messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        ctx->messageBlock[56 + i] = uint8_t(ctx->lengthHigh >> (24 - 8 * i));
        ctx->messageBlock[60 + i] = uint8_t(ctx->lengthLow >> (24 - 8 * i));
    }
    ProcessBlock(ctx);
}

} // namespace

void SHA1_Reset(SHA1Context* ctx) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->intermediateHash[0] = 0x67452301;
    ctx->intermediateHash[1] = 0xEFCDAB89;
    ctx->intermediateHash[2] = 0x98BADCFE;
    ctx->intermediateHash[3] = 0x10325476;
    ctx->intermediateHash[4] = 0xC3D2E1F0;
}

void SHA1_Input(SHA1Context* ctx, const uint8_t* bytes, uint32_t length) {
    if (length == 0) return;
    if (ctx->computed || ctx->corrupted) {
        ctx->corrupted = 1;
        return;
    }
    for (uint32_t i = 0; i < length; ++i) {
        ctx->messageBlock[ctx->messageBlockIndex++] = bytes[i];
        // Counted in bits, hence 8 a byte; a wrap to 0 carries into lengthHigh.
        ctx->lengthLow += 8;
        if (ctx->lengthLow == 0) {
            ++ctx->lengthHigh;
            if (ctx->lengthHigh == 0) {
                ctx->corrupted = 1; // message longer than 2^64 bits
                return;
            }
        }
        if (ctx->messageBlockIndex == 64) ProcessBlock(ctx);
    }
}

bool SHA1_Result(SHA1Context* ctx) {
    if (ctx->corrupted) return false;
    // Padding runs once; a second call returns true with the same digest.
    if (!ctx->computed) {
        PadMessage(ctx);
        std::memset(ctx->messageBlock, 0, sizeof ctx->messageBlock);
        ctx->computed = 1;
    }
    return true;
}
