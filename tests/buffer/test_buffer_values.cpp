// Typed writes and reads, alignment, the buffer kinds at their edges, seek,
// peek, poke, texts and the fast kind.
#include <cmath>
#include <limits>

#include "BufferTestSupport.h"

namespace {

using ValuesTest = BufferTest;

// A new 16-byte buffer with alignment 1 is made for each row, so the position after one write
// equals the width of the type. The same width is expected from Buffer_SizeOf, and Read and Peek
// must decode the bytes to the same number.
TEST_F(ValuesTest, EveryTypeRoundTripsWithItsStoredBytes) {
    struct Case {
        int type;
        double written;
        // Differs from written where the type cannot hold the number: 200 as eBuffer_S8 is stored
        // as 0xC8 and comes back as 200 - 256 = -56.
        double readBack;
        // Low byte first: -123456 is 0xFFFE1DC0, so C0 leads. The length also serves as the
        // expected width of the type.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {eBuffer_U8, 200, 200, {0xC8}},
        {eBuffer_U8, 257.9, 1, {0x01}},             // truncated, low byte kept
        {eBuffer_S8, -1, -1, {0xFF}},
        {eBuffer_S8, 200, -56, {0xC8}},
        {eBuffer_U16, 65535, 65535, {0xFF, 0xFF}},
        {eBuffer_U16, -1.9, 65535, {0xFF, 0xFF}},   // toward zero: -1
        {eBuffer_S16, -2, -2, {0xFE, 0xFF}},
        {eBuffer_U32, 4294967295.0, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {eBuffer_U32, -1, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {eBuffer_S32, -123456, -123456, {0xC0, 0x1D, 0xFE, 0xFF}},
        {eBuffer_S32, 2.99, 2, {0x02, 0, 0, 0}},
        {eBuffer_F32, 1.5, 1.5, {0, 0, 0xC0, 0x3F}},
        {eBuffer_F32, 0.1, static_cast<double>(0.1f), {0xCD, 0xCC, 0xCC, 0x3D}},
        {eBuffer_F64, 0.1, 0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        {eBuffer_Bool, 0.6, 1, {0x01}},
        {eBuffer_Bool, 0.5, 0, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.written);
        Buffer_Standard b(16, eBuffer_Fixed, 1);
        // A failed write ends the whole test here, since the checks below would compare bytes that
        // were not stored.
        ASSERT_EQ(Write(b, c.type, c.written), BUFFER_OK);
        EXPECT_EQ(b.GetPosition(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Buffer_SizeOf(c.type), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(b.GetData(), b.GetData() + c.bytes.size()), c.bytes);
        // The write left the position behind the value, so it has to go back before the read.
        b.Seek(eBuffer_SeekStart, 0);
        int status;
        EXPECT_EQ(Read(b, c.type, &status), c.readBack);
        EXPECT_EQ(status, BUFFER_OK);
        // Peek takes its own offset, so it finds the value although the read has just moved the
        // position past it.
        EXPECT_EQ(Peek(b, 0, c.type), c.readBack);
    }
}

// NaN and 1e20 both become 0x80000000 as eBuffer_S32, stored low byte first. For eBuffer_U32 the
// expected bytes are four zeros, which are also the low half of the lowest 64-bit integer,
// 0x8000000000000000. The last four zeros are the part of the buffer that was not written.
TEST_F(ValuesTest, NumbersOutsideTheIntegerRangeStoreTheLowestInteger) {
    Buffer_Standard b(16, eBuffer_Fixed, 1);
    Write(b, eBuffer_S32, std::numeric_limits<double>::quiet_NaN());
    Write(b, eBuffer_S32, 1e20);
    Write(b, eBuffer_U32, 1e30);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ValuesTest, BoolReadsBackTheStoredByte) {
    Buffer_Standard b(4, eBuffer_Fixed, 1);
    // The 7 is planted as eBuffer_U8 because writing through eBuffer_Bool reduces a number to 0 or
    // 1. Poke leaves the position at 0, where the read then starts.
    Poke(b, 0, eBuffer_U8, 7);
    EXPECT_EQ(Read(b, eBuffer_Bool), 7);
}

TEST_F(ValuesTest, UnsupportedTypes) {
    Buffer_Standard b(8, eBuffer_Fixed, 1);
    // A refused type must not move the position, so the next write in the loop starts at 0 again.
    for (int type : {0, 7, 12, -1}) {
        EXPECT_EQ(Write(b, type, 1), BUFFER_UNSUPPORTED_TYPE) << type;
        EXPECT_EQ(b.GetPosition(), 0);
    }
    EXPECT_EQ(Buffer_SizeOf(eBuffer_String), 0);
    EXPECT_EQ(Buffer_SizeOf(12), 0);
    // The half float has a width although it can be neither read nor written, and the failed read
    // below advances by these 2 bytes.
    EXPECT_EQ(Buffer_SizeOf(eBuffer_F16), 2);

    int status;
    EXPECT_EQ(Read(b, eBuffer_None, &status), 0);
    EXPECT_EQ(status, BUFFER_UNSUPPORTED_TYPE);
    EXPECT_EQ(b.GetPosition(), 0); // takes nothing
    EXPECT_EQ(Read(b, eBuffer_F16, &status), 0);
    EXPECT_EQ(status, BUFFER_UNSUPPORTED_TYPE);
    EXPECT_EQ(b.GetPosition(), 2); // steps over the half float
}

TEST_F(ValuesTest, FixedBufferRefusesWritesThatDoNotFit) {
    Buffer_Standard b(4, eBuffer_Fixed, 1);
    EXPECT_EQ(Write(b, eBuffer_U16, 1), BUFFER_OK);
    EXPECT_EQ(Write(b, eBuffer_U16, 2), BUFFER_OK);
    // The position is 4, equal to the size. The refused write leaves it there.
    EXPECT_EQ(Write(b, eBuffer_U16, 3), BUFFER_NO_ROOM);
    EXPECT_EQ(b.GetPosition(), 4);
    int status;
    // Past the end the code BUFFER_READ_PAST_END arrives as the value while the status stays
    // BUFFER_OK, so the status alone does not show that the data ran out.
    EXPECT_EQ(Read(b, eBuffer_U16, &status), BUFFER_READ_PAST_END);
    EXPECT_EQ(status, BUFFER_OK);

    // A value that would cross the end writes nothing.
    b.Seek(eBuffer_SeekStart, 2);
    // Two bytes are left and four are needed. The buffer must keep 1 and 2 as they were, with no
    // partial value, and the read of the same width below leaves the position at 2 as well.
    EXPECT_EQ(Write(b, eBuffer_U32, 0xAABBCCDD), BUFFER_NO_ROOM);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 0, 2, 0}));
    EXPECT_EQ(Read(b, eBuffer_U32), BUFFER_READ_PAST_END);
    EXPECT_EQ(b.GetPosition(), 2);
}

// Covers two growth rules: a one-byte write that fills the buffer doubles it straight away, while
// a wider value makes it double as often as needed to fit and no further.
TEST_F(ValuesTest, GrowBufferDoublesUntilTheValueFits) {
    Buffer_Standard b(4, eBuffer_Grow, 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Write(b, eBuffer_U8, i + 1), BUFFER_OK);
    EXPECT_EQ(b.GetSize(), 8); // the byte that filled it doubled it at once
    EXPECT_EQ(b.Seek(eBuffer_SeekStart, 6), 6);
    // Position 6 plus 4 bytes needs 10, more than the 8 there are, so the size doubles once to 16.
    // Bytes 4 and 5, skipped by the seek, stay zero.
    EXPECT_EQ(Write(b, eBuffer_U32, 0x01020304), BUFFER_OK);
    EXPECT_EQ(b.GetSize(), 16);
    EXPECT_EQ(b.GetPosition(), 10);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0}));

    // A multi-byte value that fills the buffer exactly does not double it.
    Buffer_Standard exact(4, eBuffer_Grow, 1);
    EXPECT_EQ(Write(exact, eBuffer_U32, 1), BUFFER_OK);
    EXPECT_EQ(exact.GetSize(), 4);
    // The position is 4 and the value takes 8 bytes, so 12 are needed: 4 doubles to 8, which is
    // too small, and then to 16.
    EXPECT_EQ(Write(exact, eBuffer_F64, 2), BUFFER_OK);
    EXPECT_EQ(exact.GetSize(), 16);
}

TEST_F(ValuesTest, EmptyGrowBufferTakesWrites) {
    // Doubling a size of zero never makes room; the empty buffer starts from one byte.
    Buffer_Standard empty;
    EXPECT_EQ(empty.GetSize(), 0);
    // From one byte the size goes 1, 2, 4 and stops, because four bytes fit exactly.
    EXPECT_EQ(Write(empty, eBuffer_U32, 7), BUFFER_OK);
    EXPECT_EQ(empty.GetSize(), 4);
    // The buffer is full at position 4, so room for one more byte takes it from 4 to 8.
    EXPECT_EQ(Write(empty, eBuffer_U8, 9), BUFFER_OK);
    EXPECT_EQ(empty.GetSize(), 8);
    empty.Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(Read(empty, eBuffer_U32), 7);
    EXPECT_EQ(Read(empty, eBuffer_U8), 9);

    Buffer_Standard bytes;
    // The starting single byte is filled by this write, and the one-byte rule doubles it at once,
    // which gives 2 and not 1.
    EXPECT_EQ(Write(bytes, eBuffer_U8, 5), BUFFER_OK);
    EXPECT_EQ(bytes.GetSize(), 2);
    EXPECT_EQ(bytes.GetData()[0], 5);

    Buffer_Standard resized(4, eBuffer_Grow, 1);
    // Shrinking to nothing has to leave the same state as a buffer made empty: the 2-byte write
    // grows it 1, 2 and stays there.
    resized.Resize(0);
    EXPECT_EQ(Write(resized, eBuffer_U16, 0x0102), BUFFER_OK);
    EXPECT_EQ(resized.GetSize(), 2);
}

// A size of zero gives nothing to wrap by and no room to pad into, so a loop that runs until the
// position is inside would not end. Each operation has to return with the position at 0.
TEST_F(ValuesTest, EmptyFixedAndWrapBuffersRefuseWithoutHanging) {
    for (int kind : {0, 2}) {
        Buffer_Standard b(4, kind, 4);
        // A negative size is taken as zero.
        b.Resize(-5);
        EXPECT_EQ(b.GetSize(), 0);
        EXPECT_EQ(Write(b, eBuffer_U8, 1), BUFFER_NO_ROOM);
        EXPECT_EQ(Write(b, eBuffer_U32, 1), BUFFER_NO_ROOM);
        EXPECT_EQ(Read(b, eBuffer_U32), BUFFER_READ_PAST_END);
        EXPECT_EQ(b.Seek(eBuffer_SeekRelative, -3), 0);
        EXPECT_EQ(b.Seek(eBuffer_SeekEnd, 0), 0);
        EXPECT_EQ(Peek(b, 0, eBuffer_U8), 0);
        // Nothing to compare in an empty buffer; the check is that the call returns without
        // storing.
        Poke(b, 0, eBuffer_U8, 1);
    }
}

TEST_F(ValuesTest, AlignmentPadsBeforeWritesAndReads) {
    Buffer_Standard b(8, eBuffer_Fixed, 4);
    // The filler makes the padding visible: bytes that a write skips for alignment keep 0xEE and
    // are not cleared.
    std::memset(b.GetData(), 0xEE, 8);
    EXPECT_EQ(Write(b, eBuffer_U8, 1), BUFFER_OK);
    // The first write leaves position 1, which is padded to 4 before the value is stored.
    EXPECT_EQ(Write(b, eBuffer_U32, 0x11223344), BUFFER_OK);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 0xEE, 0xEE, 0xEE, 0x44, 0x33, 0x22, 0x11}));
    b.Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(Read(b, eBuffer_U8), 1);
    EXPECT_EQ(Read(b, eBuffer_U32), 0x11223344);
    // The pad alone can carry the position to the end.
    b.Seek(eBuffer_SeekStart, 5);
    // One-byte values are aligned too: 5 is padded to 8, which is the size. The write fails, yet
    // the position keeps the padding.
    EXPECT_EQ(Write(b, eBuffer_U8, 1), BUFFER_NO_ROOM);
    EXPECT_EQ(b.GetPosition(), 8);
}

// The low nine bits of the request are rounded up to a power of two, and zero becomes 1. So 100
// gives 128, 600 keeps 600 - 512 = 88 and gives 128, and 512 and 1024 keep 0 and give 1.
TEST_F(ValuesTest, AlignmentIsThePowerOfTwoOfTheLowNineBits) {
    struct Case { int requested, alignment; } cases[] = {
        {0, 1}, {1, 1}, {3, 4}, {8, 8}, {100, 128}, {256, 256}, {511, 512}, {512, 1}, {600, 128}, {1024, 1},
    };
    for (const Case& c : cases) {
        Buffer_Standard b(10, eBuffer_Fixed, c.requested);
        EXPECT_EQ(b.GetAlignment(), c.alignment) << c.requested;
        // The start of the data itself must lie on the boundary, not just offsets within the
        // buffer.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetData()) % c.alignment, 0u) << c.requested;
        EXPECT_EQ(Bytes(b), std::vector<uint8_t>(10, 0));
    }
}

// Alignment counts bytes of the endless stream, not positions in the buffer. With 10 bytes and
// alignment 4 each wrap shifts the phase by 10 mod 4 = 2, and the wrap offset holds that shift, so
// position plus offset decides the padding.
TEST_F(ValuesTest, WrapBufferCarriesTheAlignmentPhaseAcrossWraps) {
    Buffer_Standard b(10, eBuffer_Wrap, 4);
    EXPECT_EQ(Write(b, eBuffer_U32, 0x11111111), BUFFER_OK);
    EXPECT_EQ(Write(b, eBuffer_U32, 0x22222222), BUFFER_OK);
    // Starts at 8: 0x11 and 0x22 go to positions 8 and 9, 0x33 and 0x44 to positions 0 and 1.
    EXPECT_EQ(Write(b, eBuffer_U32, 0x44332211), BUFFER_OK);
    EXPECT_EQ(b.GetPosition(), 2);
    EXPECT_EQ(b.GetWrapOffset(), 2);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x33, 0x44, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x11, 0x22}));

    EXPECT_EQ(Write(b, eBuffer_U32, 0x88776655), BUFFER_OK); // stream byte 12: already aligned
    EXPECT_EQ(b.GetPosition(), 6);
    EXPECT_EQ(Write(b, eBuffer_U8, 0x99), BUFFER_OK);
    EXPECT_EQ(b.GetPosition(), 7);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x22, 0x11, 0x22}));

    // Position 7 plus offset 2 is 9, padded to 12, which is position 10 and so wraps to 0. The
    // offset becomes (2 + 10) mod 4 = 0.
    EXPECT_EQ(Write(b, eBuffer_U32, 0xDDCCBBAA), BUFFER_OK); // stream byte 20: position 0 after a second wrap
    EXPECT_EQ(b.GetWrapOffset(), 0);
    EXPECT_EQ(b.GetPosition(), 4);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, 0x77, 0x88, 0x99, 0x22, 0x11, 0x22}));

    // Reading follows the same layout.
    b.Seek(eBuffer_SeekStart, 8);
    // The bytes come from positions 8, 9, 0 and 1: 11, 22, AA, BB, low byte first.
    EXPECT_EQ(Read(b, eBuffer_U32), 0xBBAA2211);
    EXPECT_EQ(b.GetWrapOffset(), 2);
    EXPECT_EQ(Read(b, eBuffer_U32), 0x8877DDCC); // stream byte 12 is position 2
    EXPECT_EQ(b.GetPosition(), 6);
}

TEST_F(ValuesTest, WrapBufferValueLongerThanTheBufferOverwritesItself) {
    Buffer_Standard b(3, eBuffer_Wrap, 1);
    // The fourth byte, 0x44, lands on position 0 again and replaces 0x11.
    EXPECT_EQ(Write(b, eBuffer_U32, 0x44332211), BUFFER_OK);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x44, 0x22, 0x33}));
    EXPECT_EQ(b.GetPosition(), 1);
    Value text = Text("abcdefg");
    // From position 1 the text goes round until f, g and the closing NUL are what remains at 0, 1
    // and 2. The position ends at (1 + 8) mod 3 = 0.
    EXPECT_EQ(b.Write(eBuffer_String, &text), BUFFER_OK); // 8 bytes round a 3-byte buffer
    EXPECT_EQ(Bytes(b), BytesOf("fg\0", 3));
    EXPECT_EQ(b.GetPosition(), 0);
}

// The fourth byte replaces the first, and filling the buffer does not make it grow as it would for
// eBuffer_Grow.
TEST_F(ValuesTest, WrapBufferOneByteWritesRunRound) {
    Buffer_Standard b(3, eBuffer_Wrap, 1);
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(Write(b, eBuffer_U8, i), BUFFER_OK);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{4, 2, 3}));
    EXPECT_EQ(b.GetPosition(), 1);
    EXPECT_EQ(b.GetSize(), 3);
}

TEST_F(ValuesTest, SeekClampsOrWraps) {
    Buffer_Standard b(10, eBuffer_Fixed, 1);
    // The row starts at from. Results stay within 0 to 9, the last byte. An offset from the end
    // counts backwards from that byte, so 3 gives 9 - 3 = 6, and 50 is expected to end at 1. The
    // unknown base 7 leaves the position alone.
    struct Case { int base, offset, from, expected; } cases[] = {
        {eBuffer_SeekStart, 99, 0, 9},   {eBuffer_SeekStart, -5, 3, 0},  {eBuffer_SeekStart, 4, 0, 4},
        {eBuffer_SeekEnd, 0, 0, 9},      {eBuffer_SeekEnd, 50, 0, 1},    {eBuffer_SeekEnd, 3, 0, 6},
        {eBuffer_SeekEnd, -4, 0, 9},     {eBuffer_SeekRelative, 3, 4, 7}, {eBuffer_SeekRelative, 30, 4, 9},
        {eBuffer_SeekRelative, -30, 4, 0}, {7, 3, 4, 4},
    };
    for (const Case& c : cases) {
        b.Seek(eBuffer_SeekStart, c.from);
        EXPECT_EQ(b.Seek(c.base, c.offset), c.expected) << c.base << " " << c.offset;
        EXPECT_EQ(b.GetPosition(), c.expected);
    }

    // A relative seek of 0 at the end of a full fixed buffer moves back onto the last byte.
    Buffer_Standard full(4, eBuffer_Fixed, 1);
    Write(full, eBuffer_U32, 1);
    // A write may leave the position equal to the size, which a seek in a fixed buffer does not:
    // it stops at size - 1.
    EXPECT_EQ(full.GetPosition(), 4);
    EXPECT_EQ(full.Seek(eBuffer_SeekRelative, 0), 3);
}

TEST_F(ValuesTest, RelativeSeekInAWrapBufferRunsRoundBothWays) {
    Buffer_Standard b(10, eBuffer_Wrap, 4);
    // Going 12 forward in 10 bytes is one wrap: position 2, offset 10 mod 4 = 2. A wrap backwards
    // takes 10 off the offset again, modulo 4, so the padding still follows the stream.
    EXPECT_EQ(b.Seek(eBuffer_SeekRelative, 12), 2);
    EXPECT_EQ(b.GetWrapOffset(), 2);
    EXPECT_EQ(b.Seek(eBuffer_SeekRelative, -3), 9); // back across the start
    EXPECT_EQ(b.GetWrapOffset(), 0);
    EXPECT_EQ(b.Seek(eBuffer_SeekRelative, -15), 4); // back across the start again
    EXPECT_EQ(b.GetWrapOffset(), 2);                 // (0 - 10) mod 4
    EXPECT_EQ(b.Seek(eBuffer_SeekRelative, -30), 4); // three turns back
    EXPECT_EQ(b.GetWrapOffset(), 0);                 // (2 - 30) mod 4
    EXPECT_EQ(b.Seek(eBuffer_SeekStart, 3), 3);
    EXPECT_EQ(b.GetWrapOffset(), 0);
}

TEST_F(ValuesTest, TextsAndTheNullMarker) {
    Buffer_Standard b(32, eBuffer_Grow, 1);
    // A null text is stored as the byte 4 and a NUL, so that reading can tell it from the empty
    // text, which is a lone NUL. The two together take three bytes, followed by the seven of the
    // UTF-8 word.
    b.WriteString(nullptr);
    b.WriteString("");
    b.WriteString("héllo");
    EXPECT_EQ(std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetPosition()),
              BytesOf("\x04\0\0h\xC3\xA9llo\0", 10));
    b.Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(b.ReadString(), nullptr);
    char* empty = b.ReadString();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    char* hello = b.ReadString();
    ASSERT_NE(hello, nullptr);
    EXPECT_STREQ(hello, "héllo");
    // ReadString hands over a block of the memory manager, which the caller has to release with
    // MEM_FREE. The empty text is such a block too, unlike the null result.
    EXPECT_TRUE(MemoryManager::IsBlock(hello));
    MEM_FREE(empty);
    MEM_FREE(hello);

    // Nothing left to read gives null.
    Buffer_Standard fixed(2, eBuffer_Fixed, 1);
    // Two bytes fill the buffer, so the position is at the end when the text is asked for.
    Write(fixed, eBuffer_U16, 0);
    EXPECT_EQ(fixed.ReadString(), nullptr);
}

TEST_F(ValuesTest, TypedTextWritesAndReads) {
    Buffer_Standard b(6, eBuffer_Fixed, 1);
    Value hi = Text("hi");
    // Takes 3 bytes with the NUL and leaves 3. The refused text after it writes nothing, and the
    // empty text adds its NUL, which makes the position 4.
    EXPECT_EQ(b.Write(eBuffer_String, &hi), BUFFER_OK);
    Value longer = Text("four");
    EXPECT_EQ(b.Write(eBuffer_String, &longer), BUFFER_NO_ROOM); // 5 bytes in 3
    Value none{VALUE_STRING, nullptr, 0.0};
    EXPECT_EQ(b.Write(eBuffer_String, &none), BUFFER_OK); // a string without text is the empty text
    Value number = Real(5);
    EXPECT_EQ(b.Write(eBuffer_String, &number), BUFFER_UNSUPPORTED_TYPE);
    EXPECT_EQ(b.GetPosition(), 4);

    // A text without NUL runs to the end of the buffer.
    std::memcpy(b.GetData() + 4, "zz", 2);
    b.Seek(eBuffer_SeekStart, 0);
    Value out = Real(1);
    EXPECT_EQ(b.Read(eBuffer_String, &out), BUFFER_OK);
    EXPECT_EQ(TakeText(&out), "hi");
    EXPECT_EQ(b.Read(eBuffer_String, &out), BUFFER_OK);
    EXPECT_EQ(TakeText(&out), "");
    EXPECT_EQ(b.Read(eBuffer_String, &out), BUFFER_OK);
    EXPECT_EQ(TakeText(&out), "zz");
    // At the end of the data the read still answers BUFFER_OK but gives a value that is no text,
    // which TakeText shows as <real>.
    EXPECT_EQ(b.Read(eBuffer_String, &out), BUFFER_OK);
    EXPECT_EQ(TakeText(&out), "<real>");
}

// A Value used as the target of a read owns the text it was given. Reading into it again has to
// release that text before storing the number, or the block would have no owner left.
TEST_F(ValuesTest, ReadingANumberReleasesAnEarlierText) {
    Buffer_Standard b(8, eBuffer_Fixed, 1);
    b.WriteString("abc");
    b.Seek(eBuffer_SeekStart, 0);
    Value out = Real(0);
    b.Read(eBuffer_String, &out);
    b.Seek(eBuffer_SeekStart, 0);
    b.Read(eBuffer_U8, &out); // the text block goes back to the allocator
    EXPECT_TRUE(out.IsReal());
    EXPECT_EQ(out.real, 'a');
}

TEST_F(ValuesTest, PeekAndPokeStayInsideAndLeaveThePosition) {
    Buffer_Standard b(8, eBuffer_Fixed, 4);
    Write(b, eBuffer_U8, 1);
    Poke(b, 5, eBuffer_U32, 0x01020304); // 8 - 3: does not fit
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    Poke(b, 4, eBuffer_U32, 0x01020304);
    Poke(b, 1, eBuffer_U16, 0xBBAA); // unaligned: poke does not align
    // These four are dropped without a message: offsets before the start and behind the end, and
    // two types that cannot be stored.
    Poke(b, -1, eBuffer_U8, 9);
    Poke(b, 8, eBuffer_U8, 9);
    Poke(b, 0, eBuffer_F16, 9);
    Poke(b, 0, 12, 9);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 0xAA, 0xBB, 0, 4, 3, 2, 1}));
    EXPECT_EQ(b.GetPosition(), 1);

    EXPECT_EQ(Peek(b, 4, eBuffer_U32), 0x01020304);
    EXPECT_EQ(Peek(b, 1, eBuffer_U16), 0xBBAA);
    // A peek that does not fit, or asks for a type without a number, answers 0, which looks the
    // same as a stored zero.
    EXPECT_EQ(Peek(b, 5, eBuffer_U32), 0);
    EXPECT_EQ(Peek(b, -1, eBuffer_U8), 0);
    EXPECT_EQ(Peek(b, 0, eBuffer_String), 0);
    EXPECT_EQ(Peek(b, 0, eBuffer_F16), 0);
    EXPECT_EQ(b.GetPosition(), 1);

    Value text = Text("xyz");
    b.Poke(5, eBuffer_String, &text); // 4 bytes in 3
    b.Poke(4, eBuffer_String, &text);
    // Four bytes are compared so that the closing NUL counts as well.
    EXPECT_EQ(std::memcmp(b.GetData() + 4, "xyz", 4), 0);
}

TEST_F(ValuesTest, PeekAndPokeWrapInAWrapBuffer) {
    Buffer_Standard b(6, eBuffer_Wrap, 1);
    // Offsets are taken modulo the size: 10 mod 6 = 4, so 0x11 and 0x22 go to 4 and 5, and 0x33
    // and 0x44 to 0 and 1. The peek at 16 lands on 4 too.
    Poke(b, 10, eBuffer_U32, 0x44332211); // offset 4, running round
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x33, 0x44, 0, 0, 0x11, 0x22}));
    EXPECT_EQ(Peek(b, 4, eBuffer_U32), 0x44332211);
    EXPECT_EQ(Peek(b, 16, eBuffer_U16), 0x2211);
    Poke(b, 7, eBuffer_U8, 0x55);
    EXPECT_EQ(Bytes(b)[1], 0x55);
    EXPECT_EQ(b.GetPosition(), 0);
}

TEST_F(ValuesTest, FastBufferTakesSingleBytesOnly) {
    Buffer_Fast b(2, eBuffer_Fast, 8);
    EXPECT_EQ(Write(b, eBuffer_U32, 1), BUFFER_FAST_WRONG_TYPE);
    // The low byte is kept: 300 - 256 = 44.
    EXPECT_EQ(Write(b, eBuffer_U8, 300), BUFFER_OK);
    EXPECT_EQ(Write(b, eBuffer_U8, 7), BUFFER_OK); // no alignment
    EXPECT_EQ(Write(b, eBuffer_U8, 8), BUFFER_NO_ROOM);
    EXPECT_EQ(b.GetSize(), 2); // no growth
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{44, 7}));

    b.Seek(eBuffer_SeekStart, 0);
    int status;
    // Even a signed byte is refused, though it has the same width. The position stays, so the next
    // read finds 44.
    EXPECT_EQ(Read(b, eBuffer_S8, &status), 0);
    EXPECT_EQ(status, BUFFER_FAST_WRONG_TYPE);
    EXPECT_EQ(Read(b, eBuffer_U8), 44);
    EXPECT_EQ(Read(b, eBuffer_U8), 7);
    // Past the end this kind gives 0 with the status BUFFER_NO_ROOM, where Buffer_Standard gives
    // BUFFER_READ_PAST_END with BUFFER_OK.
    EXPECT_EQ(Read(b, eBuffer_U8, &status), 0);
    EXPECT_EQ(status, BUFFER_NO_ROOM);

    Poke(b, 1, eBuffer_U8, 9);
    Poke(b, 2, eBuffer_U8, 9);
    Poke(b, 0, eBuffer_U16, 0xFFFF);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{44, 9}));
    EXPECT_EQ(Peek(b, 1, eBuffer_U8), 9);
    EXPECT_EQ(Peek(b, 2, eBuffer_U8), 0);
    EXPECT_EQ(Peek(b, 0, eBuffer_U16), 0);

    // The other operations are the general ones.
    Value md5 = Real(0);
    b.MD5(&md5, 0, -1);
    // An MD5 digest has 16 bytes, written as two hexadecimal digits apiece.
    EXPECT_EQ(TakeText(&md5).size(), 32u);
}

TEST_F(ValuesTest, ScratchValueCarriesNumbersAndIsReleasedWithTheBuffer) {
    auto* b = new Buffer_Standard(8, eBuffer_Grow, 1);
    b->scratch.real = 42;
    // The buffer's own scratch value can be the source of a write and, below, the target of a
    // read.
    EXPECT_EQ(b->Write(eBuffer_S32, &b->scratch), BUFFER_OK);
    b->Seek(eBuffer_SeekStart, 0);
    b->WriteString("x");
    b->Seek(eBuffer_SeekStart, 0);
    b->Read(eBuffer_String, &b->scratch); // a text left in the scratch value
    EXPECT_TRUE(b->scratch.IsString());
    // Deleted through the base pointer on purpose: the text left in scratch is released only if
    // the destructor of IBuffer is virtual and the derived part runs.
    IBuffer* base = b;
    delete base;
}

TEST_F(ValuesTest, BufferOverGivenMemory) {
    uint8_t bytes[6] = {1, 0, 0, 0, 2, 0};
    {
        // The last argument, false, leaves the memory with the caller. The array lives on the
        // stack, so freeing it when the buffer goes out of scope would be an error.
        Buffer_Standard b(bytes, 6, eBuffer_Fixed, 4, false);
        EXPECT_EQ(b.GetData(), bytes);
        EXPECT_EQ(b.GetAlignment(), 4);
        EXPECT_EQ(Read(b, eBuffer_U32), 1);
        EXPECT_EQ(Read(b, eBuffer_U16), 2);
        Write(b, eBuffer_U8, 5);
        // The two reads took the 6 bytes, so nothing is left to write into and bytes[0] keeps its
        // 1.
        EXPECT_EQ(Write(b, eBuffer_U8, 5), BUFFER_NO_ROOM);
    }
    EXPECT_EQ(bytes[0], 1); // not freed, not copied
    // With true the buffer takes over the block and may replace it when it grows: 8 bytes do not
    // fit in 4, so the size doubles once.
    auto* owned = static_cast<uint8_t*>(MEM_ALLOC(4, true));
    { Buffer_Standard b(owned, 4, eBuffer_Grow, 1, true); Write(b, eBuffer_F64, 1); EXPECT_EQ(b.GetSize(), 8); }
}

} // namespace
