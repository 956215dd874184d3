// The buffer table and the buffer builtins.
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "BufferTestSupport.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Function.h"
#include "files/FilesTestSupport.h"
#include "function/Function_Buffer.h"

namespace {

namespace fs = std::filesystem;

// A text value owning a copy (the argument list frees it).
Value Owned(const std::string& text) {
    // An empty text gets no block: it stays a string value with a null ref, the form CallText
    // reads back as "".
    Value v{VALUE_STRING, nullptr, 0.0};
    if (!text.empty()) {
        char* block = static_cast<char*>(MEM_ALLOC(text.size() + 1, true));
        std::memcpy(block, text.data(), text.size());
        v.ref = block;
    }
    return v;
}

using Handler = void (*)(Value*, Instance*, Instance*, int32_t, Value*);

// Calls the builtin handlers directly, with null instances, and turns what they leave behind into
// numbers, texts and message lists the tests can compare. Buffers are reached by handle, as a real
// number, through one table that all tests share.
class BufferBuiltins : public filestest::FilesFixture {
protected:
    // The table outlives a test, so its buffers are deleted here; otherwise the next test's first
    // handle would not be 0.
    void TearDown() override {
        Buffer_DeleteAll();
        filestest::FilesFixture::TearDown();
    }
    // Takes over the arguments: each is freed after the handler returns, so a text passed here
    // must own its block, as Owned makes it, and never be a literal from Text. The result starts
    // as the real 12345, which no test expects, so a handler that sets nothing is noticed wherever
    // the result is compared.
    Value Call(Handler f, std::initializer_list<Value> values) {
        std::vector<Value> args(values);
        Value result{VALUE_REAL, nullptr, 12345};
        f(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& v : args) Value_Free(&v);
        return result;
    }
    double CallReal(Handler f, std::initializer_list<Value> values) {
        Value r = Call(f, values);
        EXPECT_TRUE(r.IsReal());
        Value_Free(&r);
        return r.real;
    }
    // A string result may have a null ref, which is read as an empty text. The text is copied out
    // before the value is freed.
    std::string CallText(Handler f, std::initializer_list<Value> values) {
        Value r = Call(f, values);
        EXPECT_TRUE(r.IsString());
        std::string s = r.ref ? r.Str() : "";
        Value_Free(&r);
        return s;
    }
    // Gives the new handle, or -1 when the builtin refuses the size, kind or alignment.
    double Create(double size, double kind, double alignment) {
        return CallReal(F_BufferCreate, {Real(size), Real(kind), Real(alignment)});
    }
    // The messages of the errors reported since the last call, joined by "|".
    std::string Messages() {
        // The error text only grows, so m_seen marks how much earlier calls have read, and each
        // call returns just what is new. A message starts after a colon and three line feeds (4
        // characters) and runs to the line that begins with "#", or to the end of the text if
        // there is none. Two errors come out as "first|second", and no error as "".
        std::string all = errors.text.substr(m_seen);
        m_seen = errors.text.size();
        std::string out;
        for (size_t at = all.find(":\n\n\n"); at != std::string::npos; at = all.find(":\n\n\n", at + 1)) {
            size_t from = at + 4;
            size_t to = all.find("\n#", from);
            if (!out.empty()) out += "|";
            out += all.substr(from, to - from);
        }
        return out;
    }
    // Reads n bytes by offset through the peek builtin, so what is checked is what a caller of the
    // builtins would see.
    std::vector<double> PeekBytes(double b, int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) out.push_back(CallReal(F_BufferPeek, {Real(b), Real(i), Real(eBuffer_U8)}));
        return out;
    }

private:
    size_t m_seen = 0;
};

TEST_F(BufferBuiltins, HandlesTakeTheLowestFreeEntry) {
    EXPECT_EQ(Create(4, eBuffer_Fixed, 1), 0);
    CallReal(F_BufferDelete, {Real(0)});
    EXPECT_EQ(Create(4, eBuffer_Fixed, 1), 0);
    // With handle 0 still live, these take 1 to 32 in turn, so no gap is left below 33.
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(Create(1, eBuffer_Grow, 1), i);
    CallReal(F_BufferDelete, {Real(7.9)}); // truncated to 7
    EXPECT_EQ(Buffer_Get(7), nullptr);
    // The gap at 7 is filled before the table goes on to 33.
    EXPECT_EQ(Create(1, eBuffer_Fast, 1), 7);
    EXPECT_NE(dynamic_cast<Buffer_Fast*>(Buffer_Get(7)), nullptr);
    // The block is handed over with the call below and is not freed by the test.
    uint8_t* packet = static_cast<uint8_t*>(MEM_ALLOC(3, true));
    EXPECT_EQ(Buffer_CreateFromMemory(packet, 3, true), 33);
    EXPECT_EQ(Buffer_Get(33)->GetKind(), eBuffer_Fixed);
    EXPECT_EQ(Buffer_Get(-1), nullptr);
    // Only 0 to 33 have been made here, so 64 gives null just as a negative handle does.
    EXPECT_EQ(Buffer_Get(64), nullptr);
    // Deleting a handle never made says nothing.
    CallReal(F_BufferDelete, {Real(50)});
    EXPECT_EQ(Messages(), "");
}

TEST_F(BufferBuiltins, MessageTable) {
    // The only live buffer, at handle 0, so handles 3, 9 and -1 in the rows below are bad ones.
    double b = Create(4, eBuffer_Fixed, 1);
    // One failing call: its arguments, the exact message it reports and the number it returns.
    // Most rows give -1, while read, save and copy give 0.
    struct Row {
        const char* what;
        Handler f;
        std::vector<Value> args;
        const char* message;
        double result;
    };
    // Sizes are cut to whole numbers before the check, so 0.5 counts as 0 and is refused.
    // Alignments are taken from 1 to 1024, so both 1025 and 0.5 fail. A handle of 1e20 is beyond
    // any 64-bit integer and must still end as a bad index. A bad destination of a copy is
    // reported with the same words as a bad source.
    const Row rows[] = {
        {"create count", F_BufferCreate, {Real(4), Real(0)}, "buffer_create: Illegal argument count", -1},
        {"create type", F_BufferCreate, {Real(4), Text("0"), Real(1)}, "buffer_create: Illegal argument type", -1},
        {"create size", F_BufferCreate, {Real(0.5), Real(0), Real(1)}, "buffer_create: Illegal size", -1},
        {"create huge", F_BufferCreate, {Real(1e12), Real(0), Real(1)}, "buffer_create: Illegal size", -1},
        {"create alignment", F_BufferCreate, {Real(4), Real(0), Real(1025)}, "buffer_create: Illegal alignment size", -1},
        {"create alignment 0", F_BufferCreate, {Real(4), Real(0), Real(0.5)}, "buffer_create: Illegal alignment size", -1},
        {"write text as u8", F_BufferWrite, {Real(b), Real(1), Text("x")}, "Wrong kls type for buffer type", -1},
        {"write real as text", F_BufferWrite, {Real(b), Real(11), Real(1)}, "Wrong kls type for buffer type", -1},
        {"write count", F_BufferWrite, {Real(b), Real(1)}, "Illegal argument count", -1},
        {"read bad handle", F_BufferRead, {Real(9), Real(1)}, "Illegal Buffer Index", 0},
        {"tell type", F_BufferTell, {Text("0")}, "Illegal argument type", -1},
        {"size bad handle", F_BufferGetSize, {Real(-1)}, "Illegal Buffer Index", -1},
        {"seek bad handle", F_BufferSeek, {Real(1e20), Real(0), Real(0)}, "Illegal Buffer Index", -1},
        {"save name type", F_BufferSave, {Real(b), Real(3)}, "Illegal argument type", 0},
        {"load type", F_BufferLoad, {Real(1)}, "Illegal argument type", -1},
        {"load count", F_BufferLoad, {Text("a"), Text("b")}, "Illegal argument count", -1},
        {"load missing", F_BufferLoad, {Text("missing.bin")}, "Cannot load buffer file", -1},
        {"copy bad source", F_BufferCopy, {Real(9), Real(0), Real(1), Real(b), Real(0)}, "Illegal Source Buffer Index", 0},
        {"copy bad destination", F_BufferCopy, {Real(b), Real(0), Real(1), Real(9), Real(0)}, "Illegal Source Buffer Index", 0},
        {"copy to itself", F_BufferCopy, {Real(b), Real(0), Real(1), Real(b), Real(0)},
         "Source and Destination buffers can't be the same", 0},
        {"get surface", F_BufferGetSurface, {}, "Error in buffer_get_surface(): Not yet implemented.", -1},
        {"set surface", F_BufferSetSurface, {Real(b)}, "Error in buffer_set_surface(): Not yet implemented.", -1},
        {"base64 bad handle", F_BufferBase64Encode, {Real(3), Real(0), Real(-1)}, "Illegal Buffer Index", -1},
    };
    for (const Row& row : rows) {
        Value result{VALUE_REAL, nullptr, 12345};
        // The handler gets a copy of the row's values, and they are not freed afterwards, since
        // the texts among them are literals. That is why the rows do not go through Call.
        std::vector<Value> args = row.args;
        row.f(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        EXPECT_TRUE(result.IsReal()) << row.what;
        EXPECT_EQ(result.real, row.result) << row.what;
        // Compared whole, so a row that reports a second error fails too: the two would be joined
        // by "|".
        EXPECT_EQ(Messages(), std::string(row.message)) << row.what;
        Value_Free(&result);
    }
    // The digests answer a bad handle with a text result without text.
    Value md5 = Call(F_BufferMd5, {Real(9), Real(0), Real(-1)});
    // A caller sees a string type here, but must check ref before reading it; the -1 stands in the
    // value's real field.
    EXPECT_TRUE(md5.IsString());
    EXPECT_EQ(md5.ref, nullptr);
    EXPECT_EQ(md5.real, -1);
    EXPECT_EQ(Messages(), "Illegal Buffer Index");
    // Sizes and alignments at their edges are taken.
    EXPECT_EQ(Buffer_Get(static_cast<int64_t>(Create(1.5, eBuffer_Fixed, 1024)))->GetSize(), 1);
    // Handle 1 is the buffer just made, as b holds 0. Its size of 1.5 was cut to 1, and the
    // alignment of 1024 asked for reads back as 1.
    EXPECT_EQ(Buffer_Get(1)->GetAlignment(), 1);
    // The length of a text depends on the text, so its type has no size of its own and gives 0.
    EXPECT_EQ(CallReal(F_BufferSizeof, {Real(eBuffer_String)}), 0);
    EXPECT_EQ(CallReal(F_BufferSizeof, {Real(eBuffer_F64)}), 8);
    EXPECT_EQ(Messages(), "");
}

TEST_F(BufferBuiltins, MessagesName) {
    // Every message goes through the error reporter as a non-fatal error.
    CallReal(F_BufferTell, {Real(3)});
    EXPECT_TRUE(errors.Has("ERROR in"));
    EXPECT_FALSE(errors.Has("FATAL"));
}

// Alignment in a wrap buffer follows the stream of bytes written, not the position in memory. With
// 10 bytes and an alignment of 4 the two differ after the first lap.
TEST_F(BufferBuiltins, WrapAndAlignmentWalk) {
    double b = Create(10, eBuffer_Wrap, 4);
    auto write = [&](int type, double x) { return CallReal(F_BufferWrite, {Real(b), Real(type), Real(x)}); };
    auto tell = [&] { return CallReal(F_BufferTell, {Real(b)}); };
    EXPECT_EQ(write(eBuffer_U32, 0x11111111), 0);
    EXPECT_EQ(write(eBuffer_U32, 0x22222222), 0);
    EXPECT_EQ(write(eBuffer_U32, 0x33333333), 0); // bytes 8, 9, 0 and 1
    EXPECT_EQ(tell(), 2);
    // The wrap offset is what the finished laps add to the position for alignment: one lap of 10
    // bytes leaves 10 % 4 = 2. Position 2 plus 2 is 4, a multiple of 4, so the next U32 needs no
    // padding and takes bytes 2 to 5.
    EXPECT_EQ(Buffer_Get(static_cast<int64_t>(b))->GetWrapOffset(), 2);
    EXPECT_EQ(write(eBuffer_U32, 0x44444444), 0); // stream byte 12: already aligned
    EXPECT_EQ(write(eBuffer_U8, 0x55), 0);
    EXPECT_EQ(tell(), 7);
    EXPECT_EQ(write(eBuffer_U32, 0x66666666), 0); // aligned to stream byte 20: position 0
    // Two laps make 20 bytes, and 20 % 4 = 0, so position and stream agree again.
    EXPECT_EQ(Buffer_Get(static_cast<int64_t>(b))->GetWrapOffset(), 0);
    EXPECT_EQ(tell(), 4);
    // What the last write left of the earlier ones: bytes 4 and 5 are the end of the 0x44 value, 6
    // is the single 0x55, 7 the end of the 0x22 value, and 8 and 9 the start of the 0x33 value.
    EXPECT_EQ(PeekBytes(b, 10), (std::vector<double>{0x66, 0x66, 0x66, 0x66, 0x44, 0x44, 0x55, 0x22, 0x33, 0x33}));
    // Reading walks the same way; a read past the end of a fixed buffer gives -3.
    CallReal(F_BufferSeek, {Real(b), Real(eBuffer_SeekStart), Real(8)});
    EXPECT_EQ(CallReal(F_BufferRead, {Real(b), Real(eBuffer_U16)}), 0x3333);
    double f = Create(2, eBuffer_Fixed, 1);
    // Failed reads and writes answer with a status and report no message. An F16 is refused with
    // -1 even though its two bytes would fit; the U16 then fills the buffer, so one more byte
    // gives -2.
    EXPECT_EQ(CallReal(F_BufferWrite, {Real(f), Real(eBuffer_F16), Real(7)}), -1);
    EXPECT_EQ(CallReal(F_BufferWrite, {Real(f), Real(eBuffer_U16), Real(7)}), 0);
    EXPECT_EQ(CallReal(F_BufferWrite, {Real(f), Real(eBuffer_U8), Real(7)}), -2);
    EXPECT_EQ(CallReal(F_BufferRead, {Real(f), Real(eBuffer_U8)}), -3);
    double fast = Create(1, eBuffer_Fast, 1);
    // The fast kind has a status of its own for a U16, and does not grow to take it.
    EXPECT_EQ(CallReal(F_BufferWrite, {Real(fast), Real(eBuffer_U16), Real(7)}), -4);
    EXPECT_EQ(Messages(), "");
}

TEST_F(BufferBuiltins, SeekFillPokeAndTexts) {
    double b = Create(10, eBuffer_Fixed, 1);
    // The rows run in order on one buffer, and base 1 counts from where the row before stopped: 4
    // is reached from the 0 left by the -5 row. A seek stops at the last byte, 9, not at the size.
    // From the end, an offset of 50 gives 1, which is 10 - 9, and not 0. Base 7 is no known base
    // and leaves the position at 0.
    struct Seek {
        int base, offset, position;
    } seeks[] = {{0, 99, 9}, {2, 0, 9}, {2, 50, 1}, {0, -5, 0}, {1, 4, 4}, {1, -20, 0}, {7, 3, 0}};
    for (const Seek& s : seeks)
        EXPECT_EQ(CallReal(F_BufferSeek, {Real(b), Real(s.base), Real(s.offset)}), s.position) << s.base << " " << s.offset;
    CallReal(F_BufferFill, {Real(b), Real(0), Real(eBuffer_U32), Real(1), Real(-1)});
    // Two U32 copies fit in 10 bytes; the two bytes left over are 0.
    EXPECT_EQ(PeekBytes(b, 10), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    CallReal(F_BufferPoke, {Real(b), Real(8), Real(eBuffer_U16), Real(0x0302)});
    EXPECT_EQ(CallReal(F_BufferPeek, {Real(b), Real(8), Real(eBuffer_U16)}), 0x0302);
    CallReal(F_BufferPoke, {Real(b), Real(9), Real(eBuffer_U16), Real(0xFFFF)}); // does not fit: nothing
    // This 3 is the high byte of the 0x0302 poked at 8, stored low byte first. The refused poke
    // would have needed byte 10, and did not write even its first half.
    EXPECT_EQ(CallReal(F_BufferPeek, {Real(b), Real(9), Real(eBuffer_U8)}), 3);

    double t = Create(1, eBuffer_Grow, 1);
    EXPECT_EQ(CallReal(F_BufferWrite, {Real(t), Real(eBuffer_String), Owned("hello")}), 0);
    CallReal(F_BufferSeek, {Real(t), Real(0), Real(0)});
    EXPECT_EQ(CallText(F_BufferRead, {Real(t), Real(eBuffer_String)}), "hello");
    // "hello" and its NUL need 6 bytes; 8 is the first doubling of the starting size 1 that holds
    // them.
    EXPECT_EQ(CallReal(F_BufferGetSize, {Real(t)}), 8);
    // Cuts the buffer to "hel", which is what the Base64 and MD5 texts below are made from; the
    // SHA-1 covers only "he".
    CallReal(F_BufferResize, {Real(t), Real(3)});
    EXPECT_EQ(CallReal(F_BufferGetSize, {Real(t)}), 3);
    EXPECT_EQ(CallText(F_BufferBase64Encode, {Real(t), Real(0), Real(-1)}), "aGVs");
    EXPECT_EQ(CallText(F_BufferMd5, {Real(t), Real(0), Real(-1)}), "46356afe55fa3cea9cbe73ad442cad47");
    EXPECT_EQ(CallText(F_BufferSha1, {Real(t), Real(0), Real(2)}), "30f088ea6673877c2e2c1edbe7513ff90eda9a6f");

    // Decoding makes a buffer of the text length * 3 / 4 + 4 bytes.
    double d = CallReal(F_BufferBase64Decode, {Owned("YWJj")});
    EXPECT_EQ(CallReal(F_BufferGetSize, {Real(d)}), 7);
    // Reading a text stops at the first zero byte, here the one right after the three decoded
    // bytes.
    EXPECT_EQ(CallText(F_BufferRead, {Real(d), Real(eBuffer_String)}), "abc");
    CallReal(F_BufferBase64DecodeExt, {Real(b), Owned("eHk="), Real(8)});
    // "eHk=" decodes to "xy", put at 8 and 9; the rest of the decoded block falls past the end and
    // is dropped.
    EXPECT_EQ(PeekBytes(b, 10).back(), 'y');

    double dst = Create(4, eBuffer_Fixed, 1);
    CallReal(F_BufferCopy, {Real(d), Real(1), Real(2), Real(dst), Real(1)});
    EXPECT_EQ(PeekBytes(dst, 4), (std::vector<double>{0, 'b', 'c', 0}));
    EXPECT_EQ(Messages(), "");
}

TEST_F(BufferBuiltins, SaveAndLoadRoundTripInTheSaveArea) {
    double b = Create(4, eBuffer_Fixed, 1);
    for (int i = 0; i < 4; ++i) CallReal(F_BufferPoke, {Real(b), Real(i), Real(eBuffer_U8), Real('a' + i)});
    CallReal(F_BufferSave, {Real(b), Owned("slots/all.bin")});
    // Offset 1 and size 2 pick "bc" out of "abcd".
    CallReal(F_BufferSaveExt, {Real(b), Owned("part.bin"), Real(1), Real(2)});
    EXPECT_EQ(filestest::ReadFile(fs::path(save) / "slots" / "all.bin"), "abcd");
    EXPECT_EQ(filestest::ReadFile(fs::path(save) / "part.bin"), "bc");
    EXPECT_FALSE(fs::exists(fs::path(game) / "part.bin"));

    double loaded = CallReal(F_BufferLoad, {Owned("slots/all.bin")});
    EXPECT_GE(loaded, 0);
    EXPECT_EQ(CallReal(F_BufferGetSize, {Real(loaded)}), 4);
    EXPECT_EQ(CallText(F_BufferMd5, {Real(loaded), Real(0), Real(-1)}),
              CallText(F_BufferMd5, {Real(b), Real(0), Real(-1)}));
    CallReal(F_BufferLoadExt, {Real(b), Owned("part.bin"), Real(2)});
    // "bc" was loaded at offset 2, over "cd"; the bytes before it are kept.
    EXPECT_EQ(PeekBytes(b, 4), (std::vector<double>{'a', 'b', 'b', 'c'}));
    // The game's own files are read from the program folder when the save area has none.
    filestest::WriteFile(fs::path(game) / "shipped.bin", "xyz");
    double shipped = CallReal(F_BufferLoad, {Owned("shipped.bin")});
    EXPECT_EQ(CallReal(F_BufferGetSize, {Real(shipped)}), 3);
    EXPECT_EQ(Messages(), "");

    // A name that climbs out is refused: nothing written, nothing read.
    filestest::WriteFile(fs::path(data) / "secret.bin", "no");
    CallReal(F_BufferSave, {Real(b), Owned("../escape.bin")});
    EXPECT_FALSE(fs::exists(fs::path(data) / "escape.bin"));
    EXPECT_EQ(CallReal(F_BufferLoad, {Owned("../secret.bin")}), -1);
    // Just one message for the two refused calls: the load reports its failure, the save says
    // nothing.
    EXPECT_EQ(Messages(), "Cannot load buffer file");
    CallReal(F_BufferLoadExt, {Real(b), Owned("slots/../part.bin"), Real(0)});
    // The name leads back to a file that exists in the save area, yet it is refused for its ".."
    // part. Had it been read, the buffer would start with "bc".
    EXPECT_EQ(PeekBytes(b, 4), (std::vector<double>{'a', 'b', 'b', 'c'}));
}

TEST_F(BufferBuiltins, RegistrationOrder) {
    // Rows are looked up from the count before the call, so builtins registered earlier do not
    // shift the indexes.
    int32_t before = Code_Function_Count;
    InitBufferFunctions();
    // Stops the test on a wrong count, since the checks below read up to row 23.
    ASSERT_EQ(Code_Function_Count - before, 24);
    const BuiltinFunction* rows = Code_Function_Rows + before;
    EXPECT_STREQ(rows[0].name, "buffer_create");
    EXPECT_EQ(rows[0].argCount, 3);
    EXPECT_STREQ(rows[14].name, "buffer_copy");
    EXPECT_EQ(rows[14].argCount, 5);
    EXPECT_STREQ(rows[23].name, "buffer_set_surface");
    Code_Function_Free();
}

} // namespace
