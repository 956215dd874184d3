// Extension packages read from "EXTN" payloads built here: lookups by name
// and id, dropped and empty packages, library functions defined beside the
// game file and called, placeholders, the start and end functions, and
// payloads that reach outside the container.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "extension/Extension_Class.h"
#include "extension/Extension_Main.h"
#include "files/FileBuiltinTestSupport.h"
#include "support/Support_DLL.h"

namespace {

namespace fs = std::filesystem;

// Plain data that ExtnBuilder turns into bytes. A null name or external becomes offset 0, and the
// length of kinds becomes the argument count, so the two can't disagree.
struct FunctionDesc {
    const char* name;
    int32_t id, kind, resultKind;
    const char* external;
    std::vector<int32_t> kinds;
};
struct FileDesc {
    const char* fileName;
    const char* finalFunction;
    const char* initFunction;
    int32_t kind;
    std::vector<FunctionDesc> functions;
};
struct PackageDesc {
    const char* tag;
    const char* name;
    std::vector<FileDesc> files;
};

// A container image: texts and records first, the chunk's package list last.
class ExtnBuilder {
public:
    // The two zero words keep offset 0 free of texts and records, so 0 can stand for a null text
    // or an empty package slot. The first text's length goes at 8 and its characters at 12.
    ExtnBuilder() { Word(0), Word(0); }

    // Null entries leave empty package slots.
    void Build(const std::vector<const PackageDesc*>& packages) {
        std::vector<uint32_t> records;
        for (const PackageDesc* p : packages) records.push_back(p != nullptr ? Package(*p) : 0);
        // Records are already in place, so the list holds known offsets. Size() counts from here
        // to the end of the image, so nothing may be appended after Build.
        payload = Here();
        Word(uint32_t(records.size()));
        for (uint32_t r : records) Word(r);
    }
    // The view points into bytes. Appending may move that storage, so take the view after Build;
    // Patch writes in place and keeps it valid.
    ContainerView View() const { return ContainerView{bytes.data(), uint32_t(bytes.size())}; }
    uint32_t Size() const { return uint32_t(bytes.size()) - payload; }

    uint32_t Here() const { return uint32_t(bytes.size()); }
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    void Word(uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(w >> (8 * i)));
    }
    // The caller must keep at + 4 within bytes; there is no check.
    void Patch(uint32_t at, uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes[at + uint32_t(i)] = uint8_t(w >> (8 * i));
    }
    // A length word goes before the characters and a zero byte after them, and the offset returned
    // is that of the first character. "lib" takes 4 + 4 bytes. An empty text still gets a real
    // offset; only null gives 0. Nothing is padded, so later records may start at odd offsets.
    uint32_t Text(const char* text) {
        if (text == nullptr) return 0;
        Word(uint32_t(std::strlen(text)));
        uint32_t at = Here();
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return at;
    }

    std::vector<uint8_t> bytes;
    uint32_t payload = 0;

private:
    // Texts are written before the record starts, since the record must be one unbroken run of
    // words.
    uint32_t Function(const FunctionDesc& f) {
        uint32_t name = Text(f.name), external = Text(f.external);
        uint32_t at = Here();
        Word(name), Word(uint32_t(f.id)), Word(uint32_t(f.kind)), Word(uint32_t(f.resultKind)), Word(external);
        Word(uint32_t(f.kinds.size()));
        for (int32_t k : f.kinds) Word(uint32_t(k));
        return at;
    }
    // Functions come first for the same reason: each call appends its own texts and record, and
    // only the offsets are gathered here.
    uint32_t File(const FileDesc& f) {
        std::vector<uint32_t> functions;
        for (const FunctionDesc& fn : f.functions) functions.push_back(Function(fn));
        uint32_t name = Text(f.fileName), fin = Text(f.finalFunction), init = Text(f.initFunction);
        uint32_t at = Here();
        Word(name), Word(fin), Word(init), Word(uint32_t(f.kind)), Word(uint32_t(functions.size()));
        for (uint32_t fn : functions) Word(fn);
        return at;
    }
    // Record layout in bytes: tag at 0, name at 4, file count at 8, file offsets from 12.
    // PayloadsReachingOutsideAreRefused patches by these positions, so change both together.
    uint32_t Package(const PackageDesc& p) {
        std::vector<uint32_t> files;
        for (const FileDesc& f : p.files) files.push_back(File(f));
        uint32_t tag = Text(p.tag), name = Text(p.name);
        uint32_t at = Here();
        Word(tag), Word(name), Word(uint32_t(files.size()));
        for (uint32_t f : files) Word(f);
        return at;
    }
};

class ExtensionTest : public filestest::FileBuiltinFixture {
protected:
    // The base must run first: it makes the game folder that the library is copied into.
    void SetUp() override {
        FileBuiltinFixture::SetUp();
        DLL_FreeAll();
        Extension_Free();
        fs::copy_file(EXTERNAL_FIXTURE, game + "/Ext.dll");
    }
    void TearDown() override {
        Extension_Free();
        DLL_FreeAll();
        FileBuiltinFixture::TearDown();
    }
    // A second Load in one test appends a new image after the old one. Offsets count from the
    // start of bytes and payload moves to the new list, so the old records are just dead weight.
    bool Load(const std::vector<const PackageDesc*>& packages) {
        builder.Build(packages);
        return Extension_Load(builder.View(), builder.payload, builder.Size());
    }
    // The result starts as real 42, so a call that never writes it can be told from one that
    // returns 0. Arguments are freed here; a text result is the caller's to free.
    Value CallExternal(int32_t id, std::vector<Value> args, bool* ok) {
        Value result{VALUE_REAL, nullptr, 42};
        *ok = Extension_CallExternal(id, int32_t(args.size()), args.data(), &result);
        for (Value& v : args) Value_Free(&v);
        return result;
    }

    ExtnBuilder builder;
};

// Ids 0, 1 and 3 leave a gap at 2, and the test expects ext_absent to end up undefined.
const PackageDesc kLibrary = {
    "lib", "Maths",
    {{"Ext.dll", "", "", EXTENSION_FILE_LIBRARY,
      {{"ext_add", 0, EXTENSION_KIND_CDECL, 0, "fx_add", {0, 0}},
       {"ext_absent", 1, EXTENSION_KIND_CDECL, 0, "fx_absent", {}},
       {"ext_greet", 3, 11, 1, "fx_greet", {1}}}}}};

TEST_F(ExtensionTest, AnEmptyChunkLeavesEveryLookupEmpty) {
    ASSERT_TRUE(Load({}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_FindFunction("ext_add"), -1);
    EXPECT_EQ(Extension_GetArgCount(0), -100);
    EXPECT_EQ(Extension_GetName(0), nullptr);
    // Starts true, so the false below must come from the call.
    bool ok = true;
    CallExternal(1, {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Extension_RunInitFunctions());
    EXPECT_TRUE(Extension_RunFinalFunctions());
}

TEST_F(ExtensionTest, LibraryFunctionsAreDefinedBesideTheGameFileAndCalled) {
    ASSERT_TRUE(Load({&kLibrary}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_FindFunction("ext_add"), 0);
    EXPECT_EQ(Extension_FindFunction("ext_greet"), 3);
    EXPECT_EQ(Extension_FindFunction("EXT_ADD"), -1);
    EXPECT_EQ(Extension_GetArgCount(3), 1);
    EXPECT_STREQ(Extension_GetName(3), "ext_greet");
    bool ok = false;
    Value sum = CallExternal(0, {filestest::RealArg(2), filestest::RealArg(3)}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(sum.real, 5);
    Value text = CallExternal(3, {filestest::TextArg("x")}, &ok);
    ASSERT_TRUE(text.IsString());
    EXPECT_STREQ(text.Str(), "hello x");
    Value_Free(&text);
    // Undefined: real 0, quietly; an id between the defined ones too.
    Value absent = CallExternal(1, {}, &ok);
    EXPECT_TRUE(ok);
    // Real 0 and not the preset 42: the call did write its result.
    EXPECT_EQ(absent.real, 0);
    // Id 4 is past the highest id, 3, so the call itself fails, unlike id 1.
    CallExternal(4, {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Reported("Error defining an external function."));
}

TEST_F(ExtensionTest, DroppedAndEmptyPackagesArePassedOverAndTheFirstNameWins) {
    const PackageDesc dropped = {"ZubaGames", "Store", {{"Ext.dll", "", "nowhere", 1, {{"dup", 0, 12, 0, "fx_zero", {}}}}}};
    const PackageDesc placeholder = {"a", "First", {{nullptr, "", "", EXTENSION_FILE_PLACEHOLDER, {{"dup", 1, 0, 0, nullptr, {}}}}}};
    const PackageDesc later = {"b", "Second", {{"Ext.dll", "", "", 1, {{"dup", 2, 12, 0, "fx_zero", {}}}}}};
    ASSERT_TRUE(Load({&dropped, nullptr, &placeholder, &later}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_GetPackage(0), nullptr);
    EXPECT_EQ(Extension_GetPackage(1), nullptr);
    // Ids 0, 1 and 2 all carry the name "dup". Getting 1 shows that the dropped package is ignored
    // and that the placeholder beats the later package.
    EXPECT_EQ(Extension_FindFunction("dup"), 1);
    // A placeholder succeeds and leaves the result as it was.
    bool ok = false;
    Value kept = CallExternal(1, {}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(kept.real, 42);
    Value zero = CallExternal(2, {}, &ok);
    // The 7 differs from both the preset 42 and the 0 of an undefined function, so the library
    // code really ran.
    EXPECT_EQ(zero.real, 7);
    // The dropped package's start function is never looked for.
    EXPECT_TRUE(Extension_RunInitFunctions());
}

TEST_F(ExtensionTest, StartAndEndFunctions) {
    const PackageDesc package = {
        "p", "Life",
        {{"Ext.dll", "ext_end", "ext_start", 1,
          {{"ext_start", 0, 12, 0, "fx_zero", {}}, {"ext_end", 1, 12, 0, "fx_scribble", {}}}},
         {"Ext.dll", "", "", 1, {}}}};
    ASSERT_TRUE(Load({&package}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_TRUE(Extension_RunInitFunctions());
    EXPECT_TRUE(Extension_RunFinalFunctions());

    // No function is listed, so neither name can be found.
    const PackageDesc missing = {"p", "Lost", {{"Ext.dll", "gone_end", "gone_start", 1, {}}}};
    ASSERT_TRUE(Load({&missing}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(Extension_RunInitFunctions());
    EXPECT_TRUE(errors.Has("Could not locate initialization function gone_start")) << errors.text;
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
    // A new run of the game: the fatal error above is forgotten.
    Code_Error_Init();
    EXPECT_FALSE(Extension_RunFinalFunctions());
    EXPECT_TRUE(errors.Has("Could not locate finalization function gone_end"));
}

TEST_F(ExtensionTest, PayloadsReachingOutsideAreRefused) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. The second argument is
        // the package record's offset in the whole image.
        void (*spoil)(ExtnBuilder& b, uint32_t package);
    };
    // The package record of kLibrary: tag, name, file count, file offsets.
    const Case cases[] = {
        {"a file offset past the end", [](ExtnBuilder& b, uint32_t p) { b.Patch(p + 12, uint32_t(b.bytes.size()) + 64); }},
        {"a name offset past the end", [](ExtnBuilder& b, uint32_t p) { b.Patch(p + 4, 0x7FFFFFF0u); }},
        {"a huge file count", [](ExtnBuilder& b, uint32_t p) { b.Patch(p + 8, 0x40000000u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh builder drops the bytes spoiled by the case before.
        builder = ExtnBuilder();
        builder.Build({&kLibrary});
        uint32_t package = 0;
        ContainerView view = builder.View();
        // The payload's first word is the package count, so the first package offset is 4 bytes
        // in.
        ASSERT_TRUE(view.ReadU32(builder.payload + 4, &package));
        // The huge count is chosen for its product: 0x40000000 offsets of 4 bytes make
        // 0x100000000, which wraps to 0 in 32 bits, so a size check done in uint32_t would let it
        // through.
        c.spoil(builder, package);
        EXPECT_FALSE(Extension_Load(builder.View(), builder.payload, builder.Size()));
        EXPECT_EQ(Extension_PackageCount(), 0);
    }
    // The offsets are all in order here; what stands out is the id, 1 << 20 or 1048576.
    const PackageDesc wild = {"w", "Wild", {{"Ext.dll", "", "", 1, {{"far", 1 << 20, 12, 0, "fx_zero", {}}}}}};
    builder = ExtnBuilder();
    EXPECT_FALSE(Load({&wild}));
}

} // namespace
