// Saving and loading buffers, and the Base64, MD5 and SHA-1 texts of their bytes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BufferTestSupport.h"
#include "files/FilesTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Buffers save into the save area and load from it, else from the program
// folder, of a sandbox (files/FilesTestSupport.h); names are given relative.
class FilesTest : public filestest::FilesFixture {
protected:
    void SetUp() override {
        filestest::FilesFixture::SetUp();
        ASSERT_NE(File_GetSaveDirectory(), nullptr); // computed once, before counting blocks
        dir = save;
        blocksAtStart = MemoryManager::BlockCount();
    }
    void TearDown() override {
        EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked";
        filestest::FilesFixture::TearDown();
    }
    static std::string PathOf(const char* name) { return name; }
    std::vector<uint8_t> FileBytes(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string TakeText(Value* v) {
        std::string s = v->IsString() && v->ref ? std::string(v->Str()) : "<real>";
        Release(v);
        return s;
    }

    fs::path dir;
    int64_t blocksAtStart = 0;
};

void PutText(IBuffer& b, const char* text) { std::memcpy(b.GetData(), text, std::strlen(text)); }

TEST_F(FilesTest, SaveAndLoadRoundTrip) {
    Buffer_Standard b(6, eBuffer_Fixed, 1);
    PutText(b, "abcdef");
    EXPECT_TRUE(b.Save(PathOf("all.bin").c_str(), 0, -1));
    EXPECT_TRUE(b.Save(PathOf("part.bin").c_str(), 4, 10)); // cut at the end
    EXPECT_TRUE(b.Save(PathOf("made/on/demand.bin").c_str(), -3, 2)); // folders made
    EXPECT_EQ(FileBytes("all.bin"), BytesOf("abcdef", 6));
    EXPECT_EQ(FileBytes("part.bin"), BytesOf("ef", 2));
    EXPECT_EQ(FileBytes("made/on/demand.bin"), BytesOf("ab", 2));

    // Loading into an empty buffer makes it the file's size.
    Buffer_Standard loaded;
    EXPECT_TRUE(loaded.Load(PathOf("all.bin").c_str(), 0, -1, 0));
    EXPECT_EQ(Bytes(loaded), BytesOf("abcdef", 6));

    // Into a fixed buffer: source offset, count and destination offset, cut to fit.
    Buffer_Standard fixed(4, eBuffer_Fixed, 1);
    EXPECT_TRUE(fixed.Load(PathOf("all.bin").c_str(), 1, -1, 2));
    EXPECT_EQ(Bytes(fixed), BytesOf("\0\0bc", 4));

    // Into a grow buffer past its end.
    Buffer_Standard grow(2, eBuffer_Grow, 1);
    EXPECT_TRUE(grow.Load(PathOf("part.bin").c_str(), 0, -1, 3));
    EXPECT_EQ(Bytes(grow), BytesOf("\0\0\0ef", 5));
}

TEST_F(FilesTest, LoadRefusesMissingFilesAndUrls) {
    Buffer_Standard b(4, eBuffer_Fixed, 1);
    EXPECT_FALSE(b.Load(PathOf("missing.bin").c_str(), 0, -1, 0));
    EXPECT_FALSE(b.Load("http://127.0.0.1/x.bin", 0, -1, 0));
    EXPECT_FALSE(b.Load("https://127.0.0.1/x.bin", 0, -1, 0));
    EXPECT_FALSE(b.Load(nullptr, 0, -1, 0));
    EXPECT_FALSE(b.Save(nullptr, 0, -1));
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(b.Save("folder", 0, -1)); // a folder cannot be written as a file
}

TEST_F(FilesTest, EmptyBufferSavesAnEmptyFile) {
    Buffer_Standard empty;
    EXPECT_TRUE(empty.Save(PathOf("empty.bin").c_str(), 0, -1));
    EXPECT_TRUE(fs::exists(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
    Buffer_Standard loaded;
    EXPECT_TRUE(loaded.Load(PathOf("empty.bin").c_str(), 0, -1, 0));
    EXPECT_EQ(loaded.GetSize(), 0);
}

TEST_F(FilesTest, SavesGoToTheSaveAreaAndLoadsLookThereFirst) {
    Buffer_Standard b(3, eBuffer_Fixed, 1);
    PutText(b, "new");
    filestest::WriteFile(fs::path(game) / "shipped.bin", "old");
    filestest::WriteFile(fs::path(game) / "only.bin", "prg");
    EXPECT_TRUE(b.Save("shipped.bin", 0, -1));
    EXPECT_EQ(filestest::ReadFile(fs::path(save) / "shipped.bin"), "new");
    EXPECT_EQ(filestest::ReadFile(fs::path(game) / "shipped.bin"), "old");
    Buffer_Standard loaded;
    EXPECT_TRUE(loaded.Load("shipped.bin", 0, -1, 0));
    EXPECT_EQ(Bytes(loaded), BytesOf("new", 3));
    Buffer_Standard program;
    EXPECT_TRUE(program.Load("only.bin", 0, -1, 0));
    EXPECT_EQ(Bytes(program), BytesOf("prg", 3));
    // A full path into the save area stays there.
    EXPECT_TRUE(b.Save((save + "/full.bin").c_str(), 0, 2));
    EXPECT_EQ(filestest::ReadFile(fs::path(save) / "full.bin"), "ne");
}

TEST_F(FilesTest, NamesThatClimbOrLeaveTheFoldersAreRefused) {
    Buffer_Standard b(3, eBuffer_Fixed, 1);
    PutText(b, "abc");
    filestest::WriteFile(fs::path(save) / "inside.bin", "abc");
    const char* refused[] = {"../escape.bin", "sub/../inside.bin", "..\\escape.bin", "a\\..\\inside.bin", "..",
                             "/tmp/outside.bin"};
    for (const char* name : refused) {
        EXPECT_FALSE(b.Save(name, 0, -1)) << name;
        Buffer_Standard loaded;
        EXPECT_FALSE(loaded.Load(name, 0, -1, 0)) << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(root) / "escape.bin"));
    EXPECT_FALSE(fs::exists(fs::path(data) / "escape.bin"));
    // Dots that are not a whole part are plain names.
    EXPECT_TRUE(b.Save("..x.bin", 0, -1));
    EXPECT_TRUE(b.Save("x../y..", 0, -1));
    EXPECT_EQ(filestest::ReadFile(fs::path(save) / "x.." / "y.."), "abc");
}

TEST_F(FilesTest, Base64OfBufferBytes) {
    Buffer_Standard b(5, eBuffer_Fixed, 1);
    PutText(b, "xabcx");
    Value out = Real(-1);
    b.Base64Encode(&out, 1, 3);
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(TakeText(&out), "YWJj");
    b.Base64Encode(&out, 0, -1);
    EXPECT_EQ(TakeText(&out), "eGFiY3g=");
    b.Base64Encode(&out, 4, 9);
    EXPECT_EQ(TakeText(&out), "eA==");
    Buffer_Standard empty;
    empty.Base64Encode(&out, 0, -1);
    EXPECT_EQ(TakeText(&out), "");
}

TEST_F(FilesTest, Base64DecodeWritesTheWholeDecodeBlock) {
    // Four characters give three bytes and four zero bytes.
    Buffer_Standard b;
    EXPECT_TRUE(b.Base64Decode("YWJj", 0, -1));
    EXPECT_EQ(Bytes(b), BytesOf("abc\0\0\0\0", 7));

    Buffer_Standard fixed(6, eBuffer_Fixed, 1);
    std::memset(fixed.GetData(), '#', 6);
    EXPECT_TRUE(fixed.Base64Decode("YWJj", 1, 2));
    EXPECT_EQ(Bytes(fixed), BytesOf("#ab###", 6));
    EXPECT_TRUE(fixed.Base64Decode("eA==", 4, -1)); // the block is cut at the end
    EXPECT_EQ(Bytes(fixed), BytesOf("#ab#x\0", 6));
    EXPECT_FALSE(fixed.Base64Decode(nullptr, 0, -1));

    // Encoding and decoding round trip.
    Buffer_Standard src(9, eBuffer_Fixed, 1);
    for (int i = 0; i < 9; ++i) src.GetData()[i] = static_cast<uint8_t>(0xF0 + i * 3);
    Value text = Real(0);
    src.Base64Encode(&text, 0, -1);
    Buffer_Standard back;
    EXPECT_TRUE(back.Base64Decode(text.Str(), 0, -1));
    EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + 9), Bytes(src));
    Release(&text);
}

TEST_F(FilesTest, DigestsOfBufferBytes) {
    Buffer_Standard b(5, eBuffer_Fixed, 1);
    PutText(b, "xabcx");
    Value out = Real(-1);
    b.MD5(&out, 1, 3);
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(TakeText(&out), "900150983cd24fb0d6963f7d28e17f72");
    b.SHA1(&out, 1, 3);
    EXPECT_EQ(TakeText(&out), "a9993e364706816aba3e25717850c26c9cd0d89d");
    b.SHA1(&out, 1, 0);
    EXPECT_EQ(TakeText(&out), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // A negative size is the whole buffer; the range is clamped into it.
    Buffer_Standard abc(3, eBuffer_Fixed, 1);
    PutText(abc, "abc");
    abc.MD5(&out, -7, -1);
    EXPECT_EQ(TakeText(&out), "900150983cd24fb0d6963f7d28e17f72");
    abc.SHA1(&out, 0, 99);
    EXPECT_EQ(TakeText(&out), "a9993e364706816aba3e25717850c26c9cd0d89d");

    b.MD5(nullptr, 0, -1); // nothing to write to
    b.SHA1(nullptr, 0, -1);
}

TEST_F(FilesTest, DigestRangeRunsRoundAWrapBuffer) {
    Buffer_Standard ring(3, eBuffer_Wrap, 1);
    PutText(ring, "bca");
    Value out = Real(0);
    ring.MD5(&out, 5, 3); // from offset 2: a b c
    EXPECT_EQ(TakeText(&out), "900150983cd24fb0d6963f7d28e17f72");
    ring.SHA1(&out, -1, 3);
    EXPECT_EQ(TakeText(&out), "a9993e364706816aba3e25717850c26c9cd0d89d");

    Buffer_Standard a(1, eBuffer_Wrap, 1);
    PutText(a, "a");
    a.SHA1(&out, 0, 1000000); // round the end as often as the size asks
    EXPECT_EQ(TakeText(&out), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST_F(FilesTest, DigestsOfAnEmptyBuffer) {
    Buffer_Standard empty;
    Value out = Real(-1);
    empty.MD5(&out, 0, -1);
    EXPECT_TRUE(out.IsReal()); // left untouched
    EXPECT_EQ(out.real, -1);
    empty.SHA1(&out, 0, -1);
    EXPECT_EQ(TakeText(&out), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(FilesTest, TextResultReusesABlockLargeEnough) {
    Buffer_Standard b(3, eBuffer_Fixed, 1);
    PutText(b, "abc");
    Value out = Real(0);
    b.SHA1(&out, 0, -1);
    void* block = out.ref;
    b.MD5(&out, 0, -1); // 33 bytes fit in the 41 of the SHA-1 text
    EXPECT_EQ(out.ref, block);
    EXPECT_EQ(TakeText(&out), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
