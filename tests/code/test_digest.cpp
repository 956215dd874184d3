/*
 * Checks the MD5, SHA-1 and Base64 routines against known results and at their edges. Small
 * helpers run a whole init, update and finish sequence and turn the digest into lowercase hex, so
 * most digest tests compare two strings. The tests on SHA-1 misuse drive the context directly,
 * since they depend on the order of calls and on its internal counters. The Base64 tests fill the
 * output buffer with # first, so a byte written beyond the expected ones, or a missing NUL,
 * becomes visible.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "code/Code_Base64.h"
#include "code/Code_MD5.h"
#include "code/Code_SHA1.h"

namespace {

const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// Two digits per byte with leading zeros kept, so 16 bytes always give 32 characters. The buffer
// of three holds two digits and the NUL.
std::string Hex(const uint8_t* bytes, int n) {
    std::string out;
    char two[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// A chunk of 0 means one single update. Otherwise the text is fed in pieces, the last one shorter:
// 65 bytes by 64 go in as 64 and 1.
std::string Md5Of(const std::string& text, size_t chunk = 0) {
    MD5Context ctx;
    MD5_Init(&ctx);
    // The extra 1 keeps the step above zero for empty text; the loop then makes no update at all.
    if (chunk == 0) chunk = text.size() + 1;
    for (size_t i = 0; i < text.size(); i += chunk)
        MD5_Update(&ctx, Bytes(text.data()) + i, static_cast<uint32_t>(std::min(chunk, text.size() - i)));
    MD5_Final(&ctx);
    return Hex(ctx.digest, 16);
}

// Prints the words by value, not by their bytes in memory, so the result does not depend on the
// machine's byte order.
std::string Sha1Words(const SHA1Context& ctx) {
    std::string out;
    char word[9];
    for (uint32_t w : ctx.intermediateHash) {
        std::snprintf(word, sizeof word, "%08x", w);
        out += word;
    }
    return out;
}

std::string Sha1Of(const std::string& text, int repeat = 1) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    for (int i = 0; i < repeat; ++i) SHA1_Input(&ctx, Bytes(text.data()), static_cast<uint32_t>(text.size()));
    // EXPECT is needed because ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_TRUE(SHA1_Result(&ctx));
    return Sha1Words(ctx);
}

// The encoder gets no buffer size, so the caller must provide room: four characters for every
// three bytes begun, plus the NUL. Here 93 bytes is the limit (31 groups, 124 characters). Empty
// input must not be passed, as nothing would then be written, not even a NUL.
std::string Encode(const std::string& bytes) {
    char out[128];
    std::memset(out, '#', sizeof out);
    Base64_Encode(Bytes(bytes.data()), static_cast<int>(bytes.size()), out);
    return std::string(out);
}

TEST(Md5, PublishedVectors) {
    struct Case { const char* text; const char* digest; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The 62-character text fits in one block but its padding does not, and the 80-character text
    // crosses into a second block by itself.
    for (const Case& c : cases) EXPECT_EQ(Md5Of(c.text), c.digest) << c.text;
}

TEST(Md5, PiecewiseUpdatesMatchOneUpdate) {
    // Lengths around the 56- and 64-byte padding boundaries.
    for (size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 200u}) {
        std::string text(n, 'x');
        // The pattern repeats every 26 letters, which does not divide 64, so neighbouring blocks
        // differ and a mixed-up block changes the digest.
        for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
        std::string whole = Md5Of(text);
        for (size_t chunk : {1u, 7u, 64u}) EXPECT_EQ(Md5Of(text, chunk), whole) << n << " by " << chunk;
    }
}

TEST(Sha1, PublishedVectors) {
    EXPECT_EQ(Sha1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // Fed one byte at a time, a million calls, so the block index wraps many times.
    EXPECT_EQ(Sha1Of("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // 32 bytes times 20 is 640, exactly ten blocks, which leaves the padding a block of its own.
    EXPECT_EQ(Sha1Of("01234567012345670123456701234567", 20), "dea356a2cddd90c7a7ecedc5ebb563934f460452");
    EXPECT_EQ(Sha1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// A context is finished once its result is taken. Asking again is fine and adding zero bytes is
// harmless, but one more byte marks it corrupted and later results are refused until a reset.
TEST(Sha1, InputAfterResultCorruptsTheContext) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    SHA1_Input(&ctx, Bytes("abc"), 3);
    ASSERT_TRUE(SHA1_Result(&ctx));
    ASSERT_TRUE(SHA1_Result(&ctx)); // a second result keeps the digest
    EXPECT_EQ(Sha1Words(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");

    SHA1_Input(&ctx, Bytes("d"), 0); // nothing to add: no change
    EXPECT_TRUE(SHA1_Result(&ctx));
    SHA1_Input(&ctx, Bytes("d"), 1);
    EXPECT_TRUE(ctx.corrupted);
    EXPECT_FALSE(SHA1_Result(&ctx));
}

TEST(Sha1, LengthCarryOutOfTheHighWordCorrupts) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    // The length is counted in bits. The first byte adds 8 to 0xFFFFFFF8, which wraps to 0 and
    // carries into the high word, and that wraps as well. The a is already stored by then; the b
    // is not taken.
    ctx.lengthLow = 0xFFFFFFF8u;
    ctx.lengthHigh = 0xFFFFFFFFu;
    SHA1_Input(&ctx, Bytes("ab"), 2);
    EXPECT_TRUE(ctx.corrupted);
    EXPECT_EQ(ctx.messageBlockIndex, 1); // the input stopped at the carry
    EXPECT_FALSE(SHA1_Result(&ctx));
}

TEST(Base64, EncodesPublishedVectors) {
    struct Case { const char* bytes; const char* text; } cases[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.bytes), c.text);
    // Covers the last two characters of the alphabet: the 24 bits split into 62, 63, 62, 63, which
    // read as +/+/.
    const uint8_t high[] = {0xFB, 0xFF, 0xBF};
    char out[8];
    Base64_Encode(high, 3, out);
    EXPECT_STREQ(out, "+/+/");
}

TEST(Base64, EncodingNothingWritesNothing) {
    char out[4] = {'#', '#', '#', '#'};
    // Not even a NUL is written for empty input, so a caller that wants an empty string has to set
    // it up itself.
    Base64_Encode(Bytes(""), 0, out);
    EXPECT_EQ(out[0], '#');
}

TEST(Base64, DecodesPublishedVectors) {
    struct Case { const char* text; const char* bytes; } cases[] = {
        {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}, {"", ""},
    };
    for (const Case& c : cases) {
        uint8_t out[32];
        std::memset(out, '#', sizeof out);
        int n = Base64_Decode(c.text, sizeof out, out, true);
        ASSERT_EQ(n, static_cast<int>(std::strlen(c.bytes))) << c.text;
        // Comparing n + 1 bytes includes the terminator. For the empty text this checks that the
        // NUL alone is written.
        EXPECT_EQ(std::memcmp(out, c.bytes, n + 1), 0) << c.text; // bytes and the NUL
    }
}

TEST(Base64, DecodeRespectsTheSizeAndTerminateFlag) {
    uint8_t out[10];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(Base64_Decode("YWJj", 10, out, false), 3);
    EXPECT_EQ(std::memcmp(out, "abc#", 4), 0); // no NUL unless asked

    std::memset(out, '#', sizeof out);
    // One byte of the size is held back for the NUL even when none is asked for, so a size of 3
    // yields two bytes in both modes.
    EXPECT_EQ(Base64_Decode("YWJj", 3, out, false), 2);
    EXPECT_EQ(std::memcmp(out, "ab#", 3), 0);

    std::memset(out, '#', sizeof out);
    EXPECT_EQ(Base64_Decode("YWJj", 3, out, true), 2);
    EXPECT_EQ(std::memcmp(out, "ab\0", 3), 0);

    std::memset(out, '#', sizeof out);
    // With a size of 1 the only room is for the NUL.
    EXPECT_EQ(Base64_Decode("YWJj", 1, out, true), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#');

    std::memset(out, '#', sizeof out);
    // A size of 0 leaves the buffer untouched, although the terminator was requested.
    EXPECT_EQ(Base64_Decode("YWJj", 0, out, true), 0);
    EXPECT_EQ(out[0], '#');
}

TEST(Base64, DecodeStopsAtPaddingAndForeignCharacters) {
    // Each character carries 6 bits and only whole bytes are kept: two characters of a last group
    // give one byte, three give two, and a single one gives none.
    struct Case { const char* text; const char* bytes; } cases[] = {
        {"YWJj\nZGVm", "abc"},   // a line break ends the data
        {"YWJj ZGVm", "abc"},    // so does a blank
        {"YW=JjZGVm", "a"},      // and the first "="
        {"YWJjZA*ZGVm", "abcd"}, // a partial group before the stop still counts
        {"YWJjZGU", "abcde"},    // and at the end of the text
        {"YWJjZ", "abc"},        // one character alone carries no byte
    };
    for (const Case& c : cases) {
        uint8_t out[32] = {};
        int n = Base64_Decode(c.text, sizeof out, out, true);
        // The string is built from the returned length, so a wrong count fails as well as a wrong
        // byte.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes) << c.text;
    }
}

} // namespace
