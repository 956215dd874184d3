/*
 * Computes an MD5 digest over a message fed in pieces of any size. MD5_Init seeds the four state
 * words, MD5_Update gathers bytes in the context and folds each full 64-byte block into the state
 * through Transform, and MD5_Final pads the message and stores the digest. The context carries all
 * progress between calls, so they must run in that order, and a finished context needs MD5_Init
 * before another message.
 */
#include "code/Code_MD5.h"

#include <cstring>

namespace {

uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Builds the word from single bytes, so the result does not depend on the host's byte order and p
// needs no alignment.
uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// The integer part of 2^32 * |sin(i + 1)|.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void Transform(MD5Context* ctx, const uint8_t* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);

    uint32_t a = ctx->a, b = ctx->b, c = ctx->c, d = ctx->d;
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // The mask is a modulo 16, so each round visits all 16 words in its own order: i = 16
            // gives 81 & 15 = 1, i = 17 gives 6.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the earlier state, which chains each block to those before
    // it.
    ctx->a += a;
    ctx->b += b;
    ctx->c += c;
    ctx->d += d;
}

} // namespace

void MD5_Init(MD5Context* ctx) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->a = 0x67452301;
    ctx->b = 0xefcdab89;
    ctx->c = 0x98badcfe;
    ctx->d = 0x10325476;
}

void MD5_Update(MD5Context* ctx, const uint8_t* bytes, uint32_t length) {
    uint32_t used = (ctx->bitCount[0] >> 3) & 63;
    uint32_t low = ctx->bitCount[0] + (length << 3);
    // A sum smaller than before means the low word wrapped. The three bits lost by length << 3 are
    // added to the high word separately.
    if (low < ctx->bitCount[0]) ++ctx->bitCount[1];
    ctx->bitCount[0] = low;
    ctx->bitCount[1] += length >> 29;

    uint32_t i = 0;
    uint32_t room = 64 - used;
    // With used = 60 and length = 100, 4 bytes complete the buffered block, 64 are hashed straight
    // from bytes, and 32 stay in input.
    if (length >= room) {
        std::memcpy(ctx->input + used, bytes, room);
        Transform(ctx, ctx->input);
        for (i = room; i + 63 < length; i += 64) Transform(ctx, bytes + i);
        used = 0;
    }
    std::memcpy(ctx->input + used, bytes + i, length - i);
}

void MD5_Final(MD5Context* ctx) {
    uint8_t bits[8];
    // The length is saved first because the padding goes through MD5_Update, which advances
    // bitCount too.
    StoreLE32(bits, ctx->bitCount[0]);
    StoreLE32(bits + 4, ctx->bitCount[1]);

    static const uint8_t kPadding[64] = {0x80};
    uint32_t used = (ctx->bitCount[0] >> 3) & 63;
    // Padding stops 8 bytes short of a block boundary, leaving room for the length: used = 3 takes
    // 53 bytes, used = 60 takes 60 and spills into another block. The largest case, used = 56,
    // takes all 64 bytes of kPadding.
    uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    MD5_Update(ctx, kPadding, padLength);
    MD5_Update(ctx, bits, 8);

    StoreLE32(ctx->digest, ctx->a);
    StoreLE32(ctx->digest + 4, ctx->b);
    StoreLE32(ctx->digest + 8, ctx->c);
    StoreLE32(ctx->digest + 12, ctx->d);
}
