/*
 * Checks the CRC-32 hash of strings and raw bytes, the growable byte stream CStream, and the
 * writing and reading of Value trees through that stream. The stream tests write at the current
 * position and then look at the block, either directly through Bytes or as text through Hex. The
 * text covers only the bytes before the position, so a test that has read or loaded data moves the
 * position first. The value tests write a Value, set the position back to 0 and read it into a
 * second Value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ds_test_util.h"
#include "support/Support_CRC32.h"
#include "support/Support_Stream.h"

namespace {

// ToHexString hands over a text that the caller releases, so it is copied before MEM_FREE. A null
// result becomes "<null>" because a std::string must not be built from a null pointer.
std::string Hex(const CStream& s) {
    char* text = s.ToHexString();
    std::string out = text ? text : "<null>";
    MEM_FREE(text);
    return out;
}

// Points at the start of the block whatever the position is, without a bounds check. Fetch it
// again after a write, since growth can move the block.
const uint8_t* Bytes(const CStream& s) { return static_cast<const uint8_t*>(s.GetMemory()); }

TEST(KeyHash, KnownValues) {
    CRC32_BuildTable();
    EXPECT_EQ(CRC32_HashString("abc"), 0xCADBBE3Du);
    EXPECT_EQ(CRC32_HashBytes("abc", 3), 0xCADBBE3Du);
    // No bytes leave the starting value of all ones as it is, because the result is not inverted
    // at the end. A negative length counts as empty too.
    EXPECT_EQ(CRC32_HashString(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_HashBytes("abc", 0), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_HashBytes("abc", -5), 0xFFFFFFFFu);
    // Complement of the standard CRC-32 check value of "123456789".
    EXPECT_EQ(CRC32_HashString("123456789"), ~0xCBF43926u);
    double zero = 0.0, negativeZero = -0.0, one = 1.0;
    // 0.0 and -0.0 compare equal but differ in the sign bit, so a hash over their eight bytes
    // tells them apart.
    EXPECT_NE(CRC32_HashBytes(&zero, 8), CRC32_HashBytes(&negativeZero, 8));
    EXPECT_NE(CRC32_HashString("1"), CRC32_HashBytes(&one, 8));
}

TEST(Stream, GrowthDoublesFromTheWritePosition) {
    CStream s(0);
    EXPECT_EQ(s.GetMemory(), nullptr);
    // The block grows 0, 4, 8, 16 here: each write starts at the end and needs the sizes 4, 8 and
    // 8 + 8.
    s.WriteInt(1);
    EXPECT_EQ(s.GetSize(), 4);
    s.WriteInt(2);
    EXPECT_EQ(s.GetSize(), 8);
    s.WriteDouble(1.0);
    EXPECT_EQ(s.GetSize(), 16);
    EXPECT_EQ(Hex(s), "0100000002000000000000000000F03F");
    // A write far past the end grows to exactly what it needs, the gap zero.
    s.SetPosition(40);
    // The write covers bytes 40 to 43, hence the size of 44. Byte 20 lies in the gap from 16 to
    // 39, and byte 43 is the last of the four 0xFF bytes of -1.
    s.WriteInt(-1);
    EXPECT_EQ(s.GetSize(), 44);
    EXPECT_EQ(Bytes(s)[20], 0);
    EXPECT_EQ(Bytes(s)[43], 0xFF);
    s.Free();
    EXPECT_EQ(s.GetMemory(), nullptr);
    EXPECT_EQ(s.GetSize(), 0);
    // Free drops the block and the size but keeps the position, so a stream that is used again
    // needs its position set.
    EXPECT_EQ(s.GetPosition(), 44);
}

TEST(Stream, HexText) {
    CStream s(0);
    EXPECT_EQ(s.ToHexString(), nullptr);
    // Digits of either case are taken in pairs, the old content is replaced and the position goes
    // back to 0.
    s.FromHexString("00ff1A");
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(Bytes(s)[0], 0x00);
    EXPECT_EQ(Bytes(s)[1], 0xFF);
    EXPECT_EQ(Bytes(s)[2], 0x1A);
    EXPECT_EQ(s.ToHexString(), nullptr); // nothing before the position
    s.SetPosition(3);
    EXPECT_EQ(Hex(s), "00FF1A");

    // An odd last digit is dropped: "ab" gives one byte and the "c" none.
    s.FromHexString("abc");
    EXPECT_EQ(s.GetSize(), 1);
    EXPECT_EQ(Bytes(s)[0], 0xAB);

    s.FromHexString(""); // changes nothing
    EXPECT_EQ(s.GetSize(), 1);
    s.FromHexString(nullptr);
    EXPECT_EQ(s.GetSize(), 1);
    // The position never reaches past the data into the block.
    s.SetPosition(100);
    EXPECT_EQ(Hex(s), "AB");
    s.Free();
}

TEST(Stream, ReadsStopAtTheEnd) {
    CStream s(0);
    s.WriteInt(5);
    s.WriteBuffer("ab", 2);
    s.SetPosition(0);
    char* text = s.ReadString(); // stored length 5, two bytes left
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ab");
    MEM_FREE(text);
    EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_EQ(s.ReadDouble(), 0.0);
    int32_t at = s.GetPosition();
    char buf[4];
    // A read that cannot be met returns 0 and leaves the position alone, so a caller can tell that
    // nothing was consumed.
    EXPECT_EQ(s.ReadBuffer(buf, 4), 0);
    EXPECT_EQ(s.GetPosition(), at);

    // A stored length of 0 gives no text; a negative one too.
    CStream t(0);
    t.WriteInt(0);
    t.WriteInt(-7);
    t.SetPosition(0);
    EXPECT_EQ(t.ReadString(), nullptr);
    EXPECT_EQ(t.ReadString(), nullptr);

    // A field that straddles the end is refused whole and the position stays.
    t.FromHexString("0102");
    EXPECT_EQ(t.ReadInt(), 0);
    EXPECT_EQ(t.GetPosition(), 0);

    // A position before the block reads nothing and writes nothing.
    t.SetPosition(-4);
    EXPECT_EQ(t.ReadInt(), 0);
    EXPECT_EQ(t.WriteBuffer("xy", 2), 0);
    EXPECT_EQ(t.GetSize(), 2);
    t.FromHexString("01020304050607");
    // Seven bytes are one short of a double, so nothing is consumed and the integer read next
    // still starts at byte 0. It takes 01 02 03 04 as little-endian 0x04030201, and the three
    // bytes left are too few for another.
    EXPECT_EQ(t.ReadDouble(), 0.0);
    EXPECT_EQ(t.GetPosition(), 0);
    EXPECT_EQ(t.ReadInt(), 0x04030201);
    EXPECT_EQ(t.ReadInt(), 0);
    EXPECT_EQ(t.GetPosition(), 4);
    EXPECT_EQ(t.ReadBuffer(buf, -1), 0);
    EXPECT_EQ(t.GetPosition(), 4);
    s.Free();
    t.Free();
}

TEST(Stream, Seek) {
    CStream s(10);
    EXPECT_EQ(s.GetSize(), 10);
    // The second argument picks the base: 2 the end (10 - 4 = 6), 1 the current position (6 + 3 =
    // 9), 0 the start. Another base leaves the position where it is and returns it.
    EXPECT_EQ(s.Seek(-4, 2), 6);
    EXPECT_EQ(s.Seek(3, 1), 9);
    EXPECT_EQ(s.Seek(2, 0), 2);
    EXPECT_EQ(s.Seek(5, 7), 2);
    s.Free();
}

TEST(Stream, CopyFrom) {
    CStream src(0);
    src.WriteBuffer("abcdef", 6);

    CStream whole(0);
    src.SetPosition(4);
    // A count of 0 copies the whole source from its start, ignoring its position of 4, and leaves
    // that position at the end.
    EXPECT_EQ(whole.CopyFrom(&src, 0, false), 6);
    EXPECT_EQ(src.GetPosition(), 6);
    EXPECT_EQ(Hex(whole), "616263646566");

    CStream part(0);
    src.SetPosition(2);
    EXPECT_EQ(part.CopyFrom(&src, 100, false), 4); // clipped to what is left
    EXPECT_EQ(src.GetPosition(), 6);
    EXPECT_EQ(Hex(part), "63646566");

    CStream borrowed(0);
    src.SetPosition(1);
    // With true the stream shares the lender's bytes from position 1, "bcd". Both positions move
    // on as for a copy: the lender's to 1 + 3 = 4, the borrower's to its own end.
    EXPECT_EQ(borrowed.CopyFrom(&src, 3, true), 3);
    EXPECT_TRUE(borrowed.IsBorrowed());
    EXPECT_EQ(borrowed.GetSize(), 3);
    EXPECT_EQ(borrowed.GetPosition(), 3);
    EXPECT_EQ(src.GetPosition(), 4);
    EXPECT_EQ(Hex(borrowed), "626364");
    // Growing a borrowed stream takes a copy; the lender keeps its bytes.
    borrowed.WriteBuffer("zz", 2);
    EXPECT_FALSE(borrowed.IsBorrowed());
    EXPECT_EQ(Hex(borrowed), "6263647A7A");
    // Offset 3 of the borrower is byte 4 of the lender, so a write in place would have turned this
    // 'e' into 'z'.
    EXPECT_EQ(Bytes(src)[4], 'e');

    // A borrow never reaches past the lender's data.
    CStream tail(0);
    src.SetPosition(5);
    EXPECT_EQ(tail.CopyFrom(&src, 50, true), 1);
    EXPECT_EQ(tail.GetSize(), 1);
    tail.Free();
    EXPECT_NE(src.GetMemory(), nullptr); // freeing a borrower leaves the block alone

    src.Free();
    whole.Free();
    part.Free();
    borrowed.Free();
}

TEST(Stream, SubstituteBytesRestoresOnASecondPass) {
    CStream s(0);
    std::string text = "show_message(\"hi\");";
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SubstituteBytes(1234, 0, 0);
    // The string is built with an explicit length because the stream holds no terminating zero.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(s.GetMemory()), text.size()), text);
    // The same arguments undo the change, so a caller must keep them to get the bytes back. A
    // length of 0 does not mean an empty range, as the check above shows.
    s.SubstituteBytes(1234, 0, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetMemory()), text.size()), text);
    // Only the range changes, and a range past the end stops at the end.
    s.SubstituteBytes(99, 5, 1000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetMemory()), 5), text.substr(0, 5));
    s.Free();
}

// A source whose save area and program folder both hold the name.
void* FakeRead(const char* tag, int32_t* size) {
    *size = static_cast<int32_t>(std::strlen(tag));
    // The block has no terminating zero and its length travels in *size, so the loaded bytes are
    // compared with memcmp.
    void* block = MEM_ALLOC(static_cast<size_t>(*size), true);
    std::memcpy(block, tag, static_cast<size_t>(*size));
    return block;
}

TEST(Stream, LoadFromFile) {
    // Both places claim the file and return different texts, so the content shows which was read:
    // the save area wins.
    StreamFileSource both = {
        [](const char*) { return true; },
        [](const char*, int32_t* size) { return FakeRead("save", size); },
        [](const char*) { return true; },
        [](const char*, int32_t* size) { return FakeRead("program", size); },
    };
    CStream s(0);
    CStream_SetFileSource(&both);
    s.LoadFromFile("x.bin", 0);
    ASSERT_EQ(s.GetSize(), 4);
    EXPECT_EQ(std::memcmp(s.GetMemory(), "save", 4), 0);
    // The second argument is an offset into the file. Starting at 1 leaves three of the four
    // bytes, and they replace the earlier content.
    s.LoadFromFile("x.bin", 1);
    ASSERT_EQ(s.GetSize(), 3);
    EXPECT_EQ(std::memcmp(s.GetMemory(), "ave", 3), 0);

    // Without a source the loads below go to the file system.
    CStream_SetFileSource(nullptr);
    const char* base = std::getenv("VORTANE_TEST_TMP");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    std::string path = (dir / "stream_load.bin").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite("\x01\x02\x03", 1, 3, f);
    std::fclose(f);
    s.SetPosition(0);
    s.LoadFromFile(path.c_str(), 0);
    ASSERT_NE(s.GetMemory(), nullptr);
    s.SetPosition(3);
    EXPECT_EQ(Hex(s), "010203");
    std::filesystem::remove(path);

    // A failed load empties the stream instead of keeping the bytes of the previous one.
    s.LoadFromFile(path.c_str(), 0);
    EXPECT_EQ(s.GetMemory(), nullptr);
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(StreamValues, MarkedKindWordTravelsAlone) {
    CStream s(0);
    Value marked = R(3);
    marked.kind = DS_MARK_LIST;
    Value_WriteToStream(&s, &marked);
    EXPECT_EQ(Hex(s), "00000040");
    s.SetPosition(0);
    // The target starts out holding a text, so the null ref below shows that the old pointer does
    // not survive the read.
    Value back = S("old");
    EXPECT_TRUE(Value_ReadFromStream(&back, &s));
    EXPECT_EQ(back.kind, DS_MARK_LIST);
    EXPECT_EQ(back.ref, nullptr);
    // No structure answers to the real it comes back with.
    EXPECT_LT(back.real, 0);
    s.Free();
}

TEST(StreamValues, ArraysAndStringsRoundTrip) {
    std::string every;
    for (int b = 1; b < 256; ++b) every.push_back(static_cast<char>(b));
    Value array{};
    Value s1 = S(every), s2 = S("x");
    // An index is row * ARRAY_ROW_STRIDE + column. Row 1 is never set and row 2 starts at column
    // 1, so the trip also covers an empty row and an unset element.
    Value_SetArrayElement(&array, &s1, 0);
    Value real = R(-2.5);
    Value_SetArrayElement(&array, &real, 2 * ARRAY_ROW_STRIDE + 1);
    Value_SetArrayElement(&array, &s2, 2 * ARRAY_ROW_STRIDE + 2);

    CStream s(0);
    Value_WriteToStream(&s, &array);
    s.SetPosition(0);
    Value back{};
    ASSERT_TRUE(Value_ReadFromStream(&back, &s));
    ASSERT_EQ(back.kind, static_cast<uint32_t>(VALUE_ARRAY));
    ValueArray* a = back.Array();
    ASSERT_EQ(a->rowCount, 3);
    EXPECT_EQ(a->rows[0].length, 1);
    EXPECT_EQ(a->rows[1].length, 0);
    ASSERT_EQ(a->rows[2].length, 3);
    EXPECT_EQ(TextOf(a->rows[0].items[0]), every);
    EXPECT_EQ(a->rows[2].items[1].real, -2.5);
    EXPECT_EQ(TextOf(a->rows[2].items[2]), "x");

    // Written again, the copy gives the same bytes.
    CStream again(0);
    Value_WriteToStream(&again, &back);
    // Hex(s) ends where the read stopped, so equal texts also show that the read consumed
    // everything written.
    EXPECT_EQ(Hex(again), Hex(s));
    Value_Free(&array);
    Value_Free(&back);
    Value_Free(&s1);
    Value_Free(&s2);
    s.Free();
    again.Free();
}

TEST(StreamValues, AnArrayHoldingItselfIsWrittenFinite) {
    Value array{}, one = R(1), zero = R(0);
    Value_SetArrayElement(&array, &one, 0);
    Value_SetArrayElement(&array, &array, 1);
    CStream s(0);
    Value_WriteToStream(&s, &array);
    Value_SetArrayElement(&array, &zero, 1); // the cycle goes, so the array can
    Value_Free(&array);
    s.SetPosition(0);
    Value back{};
    ASSERT_TRUE(Value_ReadFromStream(&back, &s));
    ASSERT_EQ(back.Array()->rows[0].length, 2);
    EXPECT_EQ(back.Array()->rows[0].items[1].Array()->rowCount, 0) << "the inner meeting is written empty";
    Value_Free(&back);
    s.Free();
}

TEST(StreamValues, DamagedFormsFailWithoutReadingPastTheData) {
    // Each form starts with a little-endian kind word: 0 is followed by eight bytes of a real, 1
    // by a length and the text, 2 by a row count and, for each row, a length and its items.
    struct Case {
        const char* hex;
        const char* why;
    } cases[] = {
        {"00000000F03F", "real cut short"},
        {"0100000005000000616263", "text longer than the data"},
        {"01000000FFFFFFFF", "negative text length"},
        {"02000000FFFFFF7F", "row count larger than the data"},
        {"020000000100000002000000", "row length larger than the data"},
        {"07000000", "unknown kind"},
        {"", "nothing at all"},
    };
    for (const Case& c : cases) {
        CStream s(0);
        s.FromHexString(c.hex);
        Value v{};
        EXPECT_FALSE(Value_ReadFromStream(&v, &s)) << c.why;
        // The value is freed after the failed read too, so a failure must leave it in a state that
        // Value_Free accepts, even when an array was half built.
        Value_Free(&v);
        s.Free();
    }
    // Arrays nested past any sane depth stop instead of exhausting the stack.
    std::string deep;
    // Each 12-byte piece is an array of one row with one item, and the next piece is that item, so
    // the text describes 10000 levels.
    for (int i = 0; i < 10000; ++i) deep += "020000000100000001000000";
    CStream s(0);
    s.FromHexString(deep.c_str());
    Value v{};
    EXPECT_FALSE(Value_ReadFromStream(&v, &s));
    Value_Free(&v);
    s.Free();
}

} // namespace
