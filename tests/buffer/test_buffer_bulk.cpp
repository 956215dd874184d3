// Byte ranges: resize, copy, fill, get and set bytes.
#include "BufferTestSupport.h"

namespace {

using BulkTest = BufferTest;

// Counts up from first, so each byte's value tells which source byte it was.
std::vector<uint8_t> Seq(int n, int first = 1) {
    std::vector<uint8_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

// Writes straight into the buffer's memory: the position stays put, nothing grows, and the buffer
// must already hold at least that many bytes.
void Put(IBuffer& b, const std::vector<uint8_t>& bytes) { std::memcpy(b.GetData(), bytes.data(), bytes.size()); }

TEST_F(BulkTest, ResizeKeepsTheBytesAndClearsTheRest) {
    Buffer_Standard b(4, eBuffer_Fixed, 8);
    Put(b, Seq(4));
    b.Seek(eBuffer_SeekStart, 3);
    b.Resize(6);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(b.GetPosition(), 3);
    // The block made by the resize keeps the alignment asked for at creation.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetData()) % 8, 0u);
    b.Resize(2);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(b.GetPosition(), 0); // was past the new end

    // A buffer over given memory owns its memory after a resize.
    uint8_t outside[3] = {7, 8, 9};
    // The array lies on the stack, and the false says the buffer does not own it, so the buffer
    // must not free it.
    Buffer_Standard over(outside, 3, eBuffer_Fixed, 1, false);
    over.Resize(4);
    EXPECT_EQ(Bytes(over), (std::vector<uint8_t>{7, 8, 9, 0}));
    EXPECT_NE(over.GetData(), outside);
}

// A count of -1 means up to the end. An offset past the end is moved to the last byte, so 9 in a
// buffer of 5 reads from 4 and gives the single byte 5.
TEST_F(BulkTest, GetBytesClampsTheRange) {
    Buffer_Standard b(5, eBuffer_Fixed, 1);
    Put(b, Seq(5));
    struct Case { int offset, count; std::vector<uint8_t> bytes; } cases[] = {
        {0, -1, {1, 2, 3, 4, 5}}, {3, -1, {4, 5}}, {-4, 2, {1, 2}}, {9, 3, {5}}, {2, 99, {3, 4, 5}}, {1, 0, {}},
    };
    for (const Case& c : cases) {
        uint8_t* copy;
        int length;
        b.GetBytes(&copy, &length, c.offset, c.count);
        EXPECT_EQ(std::vector<uint8_t>(copy, copy + length), c.bytes) << c.offset << " " << c.count;
        // The copy belongs to the caller, even when its length is 0; the fixture fails the test if
        // a block is left over.
        MEM_FREE(copy);
    }
}

TEST_F(BulkTest, SetBytesClampsOrGrows) {
    // The arguments of SetBytes are the source, its size, the offset in it, the count and the
    // offset in the buffer.
    const std::vector<uint8_t> src = Seq(4, 10);
    Buffer_Standard fixed(5, eBuffer_Fixed, 1);
    EXPECT_TRUE(fixed.SetBytes(src.data(), 4, 1, -1, 3)); // 11 12 13 cut to 2 bytes at 3
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 0, 11, 12}));
    EXPECT_TRUE(fixed.SetBytes(src.data(), 4, -3, 2, -9)); // both offsets clamp to 0
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{10, 11, 0, 11, 12}));
    EXPECT_FALSE(fixed.SetBytes(nullptr, 4, 0, -1, 0));
    EXPECT_TRUE(fixed.SetBytes(src.data(), 0, 0, -1, 0)); // nothing to copy
    EXPECT_EQ(fixed.GetSize(), 5);

    Buffer_Standard grow(2, eBuffer_Grow, 1);
    // The grow buffer goes to 3 + 4 = 7 bytes, with no spare room, and the gap before the offset
    // is zero.
    grow.SetBytes(src.data(), 4, 0, -1, 3);
    EXPECT_EQ(Bytes(grow), (std::vector<uint8_t>{0, 0, 0, 10, 11, 12, 13})); // exactly offset + count

    Buffer_Standard wrap(3, eBuffer_Wrap, 1);
    // 5 % 3 = 2, so 10 lands on 2, 11 on 0, 12 on 1, and 13 comes round to 2 and replaces the 10.
    wrap.SetBytes(src.data(), 4, 0, -1, 5); // offset 2, running round
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{11, 12, 13}));
    EXPECT_EQ(wrap.GetSize(), 3);

    Buffer_Standard empty(0, eBuffer_Fixed, 1); // an empty buffer of any kind grows
    // Source offset 2 leaves two bytes to copy, and the buffer becomes just that long although its
    // kind is fixed.
    empty.SetBytes(src.data(), 4, 2, -1, 0);
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{12, 13}));
}

TEST_F(BulkTest, CopyBetweenBuffersOfEachKind) {
    Buffer_Standard src(6, eBuffer_Fixed, 1);
    Put(src, Seq(6));
    // Set away from 0 to show that Copy goes by its own offsets and moves neither buffer's
    // position.
    src.Seek(eBuffer_SeekStart, 2);

    Buffer_Standard grow(2, eBuffer_Grow, 1);
    src.Copy(1, 3, &grow, 4);
    EXPECT_EQ(Bytes(grow), (std::vector<uint8_t>{0, 0, 0, 0, 2, 3, 4}));
    EXPECT_EQ(src.GetPosition(), 2);
    EXPECT_EQ(grow.GetPosition(), 0);

    Buffer_Standard fixed(4, eBuffer_Fixed, 1);
    // All six bytes are asked for, but only two fit after offset 2; a fixed destination cuts the
    // rest.
    src.Copy(0, -1, &fixed, 2);
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 1, 2}));

    Buffer_Standard wrap(4, eBuffer_Wrap, 1);
    src.Copy(0, 6, &wrap, 3); // 1 at 3, 2 3 4 at 0 1 2, then 5 and 6 over 1 and 2
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{6, 3, 4, 5}));

    // A wrap source runs round its end.
    Buffer_Standard ring(4, eBuffer_Wrap, 1);
    Put(ring, Seq(4));
    Buffer_Standard out(6, eBuffer_Fixed, 1);
    ring.Copy(-1, 6, &out, 0); // from offset 3: 4 1 2 3 4 1
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{4, 1, 2, 3, 4, 1}));

    src.Copy(0, 2, nullptr, 0); // nothing happens
}

TEST_F(BulkTest, CopyWithinOneGrowingBufferReadsTheOldBytes) {
    // Growing replaces the memory the copy reads from.
    Buffer_Standard b(4, eBuffer_Grow, 1);
    Put(b, Seq(4));
    b.Copy(0, 4, &b, 3);
    // Byte 3 held the 4 and is overwritten by the first byte copied, yet the 4 still arrives at
    // the end: the source must be read before it is changed or its block is given up.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4}));

    Buffer_Standard overlap(6, eBuffer_Fixed, 1);
    Put(overlap, Seq(6));
    overlap.Copy(0, 4, &overlap, 1);
    // The ranges overlap by three bytes. A plain copy from front to back would read its own output
    // and give 1 1 1 1 1 6.
    EXPECT_EQ(Bytes(overlap), (std::vector<uint8_t>{1, 1, 2, 3, 4, 6}));
}

TEST_F(BulkTest, FillPlacesAlignedCopiesWithZeroPadding) {
    // Every byte from offset on, for count bytes, is written: a copy at each aligned place and 0
    // between them. In the fourth case the range is bytes 2 to 6, so the only aligned place is 4,
    // and 2, 3, 5 and 6 become 0. An elementLength of -1 takes the type's own size; 3 pads a U16
    // with a zero byte, and 2 keeps only the low two bytes of a U32.
    struct Case {
        int size, alignment, offset, count, type;
        double value;
        int elementLength;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {10, 1, 0, -1, eBuffer_U32, 1, -1, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {10, 4, 0, -1, eBuffer_U8, 7, -1, {7, 0, 0, 0, 7, 0, 0, 0, 7, 0}},
        {10, 4, 1, -1, eBuffer_U16, 0x0201, -1, {0xEE, 0, 0, 0, 1, 2, 0, 0, 1, 2}},
        {10, 4, 2, 5, eBuffer_U8, 7, -1, {0xEE, 0xEE, 0, 0, 7, 0, 0, 0xEE, 0xEE, 0xEE}},
        {10, 1, 0, 9, eBuffer_U16, 0x0201, 3, {1, 2, 0, 1, 2, 0, 1, 2, 0, 0xEE}},
        {10, 1, 1, -1, eBuffer_U32, 0x04030201, 2, {0xEE, 1, 2, 1, 2, 1, 2, 1, 2, 0}},
        {6, 1, 0, 4, eBuffer_Bool, 1, -1, {1, 1, 1, 1, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Buffer_Standard b(c.size, eBuffer_Fixed, c.alignment);
        // A background other than 0 tells cleared padding from bytes the fill never touched.
        std::memset(b.GetData(), 0xEE, c.size);
        Value v = Real(c.value);
        b.Fill(c.offset, c.count, c.type, &v, c.elementLength, true);
        EXPECT_EQ(Bytes(b), c.bytes) << "offset " << c.offset << " type " << c.type;
        EXPECT_EQ(b.GetPosition(), 0);
    }
}

TEST_F(BulkTest, FillEdges) {
    Buffer_Standard b(6, eBuffer_Fixed, 2);
    std::memset(b.GetData(), 0xEE, 6);
    Value v = Real(5);
    b.Fill(0, -1, eBuffer_U8, &v, -1, false); // padding left alone
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{5, 0xEE, 5, 0xEE, 5, 0xEE}));
    b.Fill(6, -1, eBuffer_U8, &v, -1, true); // outside
    b.Fill(-1, -1, eBuffer_U8, &v, -1, true);
    b.Fill(0, -1, eBuffer_F16, &v, -1, true);
    b.Fill(0, -1, 12, &v, -1, true);
    // None of the four calls above wrote a byte: offsets 6 and -1 lie outside the buffer, and F16
    // and type 12 cannot be filled.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{5, 0xEE, 5, 0xEE, 5, 0xEE}));

    Value text = Text("ab");
    b.Fill(0, -1, eBuffer_String, &text, -1, true);
    EXPECT_EQ(Bytes(b), BytesOf("ab\0\0\0\0", 6)); // "ab" and its NUL; no room for a second copy at 4

    Buffer_Standard ring(5, eBuffer_Wrap, 1);
    Value w = Real(0x0201);
    ring.Fill(3, 6, eBuffer_U16, &w, -1, true); // runs round the end
    // The third copy begins at 7, which is place 2, and its high byte goes on to place 3, over the
    // 1 from the first copy.
    EXPECT_EQ(Bytes(ring), (std::vector<uint8_t>{1, 2, 1, 2, 2})); // copies at 3, 5 and 7

    Buffer_Standard empty(0, eBuffer_Fixed, 1);
    // Unlike SetBytes, a fill does not make an empty buffer grow.
    empty.Fill(0, -1, eBuffer_U8, &v, -1, true);
    EXPECT_EQ(empty.GetSize(), 0);
}

} // namespace
