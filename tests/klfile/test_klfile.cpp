// The game's file library, reached as the game reaches it: the ten functions
// defined through external_define from beside the game file and called
// through external_call, in the calling orders of the settings file, the
// save slots and the exchange tokens, inside a temporary application-data
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/FileBuiltinTestSupport.h"
#include "function/Function_External.h"
#include "function/Function_FileIni.h"
#include "support/Support_DLL.h"

namespace {

namespace fs = std::filesystem;
using filestest::RealArg;
using filestest::TextArg;

enum Binding { OpenWrite, WriteString, OpenRead, ReadString, Writeln, Readln, Close, Exists, DirExists, DirCreate };

class KLFileTest : public filestest::FileBuiltinFixture {
protected:
    void SetUp() override {
        FileBuiltinFixture::SetUp();
        DLL_FreeAll();
        fs::copy_file(KLFILE_LIBRARY, game + "/KLFile.dll");
        // The ten bindings in the game's order: name, result kind, parameter kinds.
        struct Definition {
            const char* name;
            double resultKind;
            std::vector<double> kinds;
        };
        const Definition definitions[] = {
            {"file_text_open_write", 0, {1}}, {"file_text_write_string", 0, {0, 1}},
            {"file_text_open_read", 0, {1}},  {"file_text_read_string", 1, {0}},
            {"file_text_writeln", 0, {0}},    {"file_text_readln", 0, {0}},
            {"file_close", 0, {0}},           {"file_exists", 0, {1}},
            {"directory_exists", 0, {1}},     {"directory_create", 0, {1}},
        };
        for (const Definition& d : definitions) {
            std::vector<Value> args = {TextArg("KLFile.dll"), TextArg(d.name), RealArg(0), RealArg(d.resultKind),
                                       RealArg(double(d.kinds.size()))};
            for (double k : d.kinds) args.push_back(RealArg(k));
            ids.push_back(CallReal(F_ExternalDefine, args));
        }
        appdata = CallText(F_EnvironmentGetVariable, {TextArg("appdata")});
        maker = appdata + "\\Quill Brasswork\\";
        folder = maker + "Vortane\\";
    }
    void TearDown() override {
        DLL_FreeAll();
        FileBuiltinFixture::TearDown();
    }

    double Real(Binding b, std::vector<Value> args) {
        args.insert(args.begin(), RealArg(ids[b]));
        return CallReal(F_ExternalCall, std::move(args));
    }
    std::string Text(Binding b, double handle) { return CallText(F_ExternalCall, {RealArg(ids[b]), RealArg(handle)}); }
    static std::string Posix(std::string path) {
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    }

    std::vector<double> ids;
    std::string appdata, maker, folder;
};

TEST_F(KLFileTest, BuiltBesideTheProgramAndDefinedFromOneLibrary) {
    EXPECT_TRUE(fs::exists(PROGRAM_FOLDER "/KLFile.dll"));
    ASSERT_EQ(ids.size(), 10u);
    for (double id : ids) ASSERT_GE(id, 0);
    for (double id : ids) EXPECT_EQ(DLL_Get(int32_t(id))->module, DLL_Get(int32_t(ids[0]))->module);
    EXPECT_FALSE(Reported("Error defining an external function."));
    // Everything below stays inside the test's own folder.
    EXPECT_EQ(Posix(appdata).rfind(root, 0), 0u) << appdata;
}

TEST_F(KLFileTest, FirstRunMakesBothFoldersThenTheSettingsRoundTrip) {
    std::string settings = folder + "Settings.dat";
    EXPECT_EQ(Real(Exists, {TextArg(settings.c_str())}), 0);
    EXPECT_EQ(Real(DirExists, {TextArg(folder.c_str())}), 0);
    Real(DirCreate, {TextArg(folder.c_str())});
    Real(DirCreate, {TextArg((maker + "Exchange\\").c_str())});
    EXPECT_EQ(Real(DirExists, {TextArg(folder.c_str())}), 1);
    EXPECT_EQ(Real(DirExists, {TextArg((maker + "Exchange\\").c_str())}), 1);

    // Written at game end: one character, no line end.
    double out = Real(OpenWrite, {TextArg(settings.c_str())});
    EXPECT_GT(out, 0);
    Real(WriteString, {RealArg(out), TextArg("1")});
    Real(Close, {RealArg(out)});
    EXPECT_EQ(filestest::ReadFile(Posix(settings)), "1");

    // Read at game start.
    EXPECT_EQ(Real(Exists, {TextArg(settings.c_str())}), 1);
    double in = Real(OpenRead, {TextArg(settings.c_str())});
    EXPECT_EQ(Text(ReadString, in), "1");
    Real(Close, {RealArg(in)});
}

TEST_F(KLFileTest, SaveSlotRoundTripsElevenLines) {
    Real(DirCreate, {TextArg(folder.c_str())});
    std::string slot = folder + "SaveA.dat";
    const std::vector<std::string> lines = {"3", "", "12.5", "world 2", "a b  c", "0", "1", "", "x", "99", "last"};
    double out = Real(OpenWrite, {TextArg(slot.c_str())});
    for (int i = 0; i < 10; ++i) {
        Real(WriteString, {RealArg(out), TextArg(lines[size_t(i)].c_str())});
        Real(Writeln, {RealArg(out)});
    }
    Real(WriteString, {RealArg(out), TextArg(lines[10].c_str())});
    Real(Close, {RealArg(out)});

    double in = Real(OpenRead, {TextArg(slot.c_str())});
    for (int i = 0; i < 10; ++i) {
        // Reading leaves the position on the line.
        EXPECT_EQ(Text(ReadString, in), lines[size_t(i)]) << i;
        EXPECT_EQ(Text(ReadString, in), lines[size_t(i)]) << i;
        Real(Readln, {RealArg(in)});
    }
    EXPECT_EQ(Text(ReadString, in), lines[10]);
    Real(Close, {RealArg(in)});
}

TEST_F(KLFileTest, ExchangeTokenAndFilesWrittenElsewhere) {
    std::string exchange = maker + "Exchange\\";
    Real(DirCreate, {TextArg(exchange.c_str())});
    std::string token = exchange + "token.dat";
    EXPECT_EQ(Real(Exists, {TextArg(token.c_str())}), 0);
    double out = Real(OpenWrite, {TextArg(token.c_str())});
    Real(WriteString, {RealArg(out), TextArg("Vortane")});
    Real(Close, {RealArg(out)});
    EXPECT_EQ(Real(Exists, {TextArg(token.c_str())}), 1);
    double in = Real(OpenRead, {TextArg(token.c_str())});
    EXPECT_EQ(Text(ReadString, in), "Vortane");
    Real(Close, {RealArg(in)});

    // Lines ending in LF alone, and an empty line between.
    filestest::WriteFile(Posix(exchange + "other.dat"), "a\n\nb");
    in = Real(OpenRead, {TextArg((exchange + "other.dat").c_str())});
    std::vector<std::string> read;
    for (int i = 0; i < 3; ++i) {
        read.push_back(Text(ReadString, in));
        Real(Readln, {RealArg(in)});
    }
    Real(Close, {RealArg(in)});
    EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b"}));
}

// A rewrite replaces the file whole at its close: until then readers see
// the old file, and no temporary stays.
TEST_F(KLFileTest, ARewriteReplacesTheFileWholeAtItsClose) {
    Real(DirCreate, {TextArg(folder.c_str())});
    const std::string slot = folder + "SaveB.dat";
    filestest::WriteFile(Posix(slot), "old\r\nfile");
    double out = Real(OpenWrite, {TextArg(slot.c_str())});
    ASSERT_GT(out, 0);
    Real(WriteString, {RealArg(out), TextArg("new")});
    Real(Writeln, {RealArg(out)});
    EXPECT_EQ(filestest::ReadFile(Posix(slot)), "old\r\nfile") << "half written";
    EXPECT_EQ(Real(Close, {RealArg(out)}), 1);
    EXPECT_EQ(filestest::ReadFile(Posix(slot)), "new\r\n");
    EXPECT_EQ(Real(Exists, {TextArg((slot + ".tmp").c_str())}), 0);

    // A file that cannot be made leaves nothing behind.
    EXPECT_EQ(Real(OpenWrite, {TextArg((folder + "missing\\SaveC.dat").c_str())}), -1);
}

TEST_F(KLFileTest, FailuresAreQuiet) {
    EXPECT_EQ(Real(OpenRead, {TextArg((folder + "absent.dat").c_str())}), -1);
    EXPECT_EQ(Text(ReadString, 5), "");
    EXPECT_EQ(Real(Close, {RealArg(5)}), 0);
    EXPECT_EQ(Real(Exists, {TextArg(folder.c_str())}), 0);
    // A folder is no file, a file no folder.
    Real(DirCreate, {TextArg(folder.c_str())});
    EXPECT_EQ(Real(Exists, {TextArg(folder.c_str())}), 0);
    filestest::WriteFile(Posix(folder + "f.dat"), "x");
    EXPECT_EQ(Real(DirExists, {TextArg((folder + "f.dat").c_str())}), 0);
}

// Only the application-data folder and the program's folder are reached;
// every other path is refused as one that cannot be opened.
TEST_F(KLFileTest, PathsOutsideItsFoldersAreRefused) {
    Real(DirCreate, {TextArg(folder.c_str())});
    const std::string outside = root + "/outside";
    fs::create_directories(outside);
    filestest::WriteFile(outside + "/secret.dat", "x");
    fs::create_symlink(outside, Posix(folder + "link"));
    const std::string refused[] = {
        outside + "/secret.dat",
        folder + "..\\..\\..\\outside\\secret.dat",
        folder + "link\\secret.dat",
        "/etc/passwd",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Real(Exists, {TextArg(path.c_str())}), 0);
        EXPECT_EQ(Real(OpenRead, {TextArg(path.c_str())}), -1);
        EXPECT_EQ(Real(OpenWrite, {TextArg(path.c_str())}), -1);
    }
    EXPECT_EQ(Real(DirCreate, {TextArg((outside + "/made").c_str())}), 0);
    EXPECT_FALSE(fs::exists(outside + "/made"));
    EXPECT_EQ(filestest::ReadFile(outside + "/secret.dat"), "x");
    EXPECT_FALSE(fs::exists(outside + "/secret.dat.tmp"));

    // ".." that stays inside is fine, and so is the program's own folder.
    EXPECT_EQ(Real(DirExists, {TextArg((folder + "..\\Vortane").c_str())}), 1);
    EXPECT_EQ(Real(Exists, {TextArg(PROGRAM_FOLDER "/KLFile.dll")}), 1);
}

// A link left under a temporary's name, in the game's folder or the exchange
// folder that other programs write into, is never written through: the file
// it names stays as it was, and the game's file is written whole.
TEST_F(KLFileTest, APlantedLinkIsNeverWrittenThrough) {
    const std::string exchange = maker + "Exchange\\";
    Real(DirCreate, {TextArg(folder.c_str())});
    Real(DirCreate, {TextArg(exchange.c_str())});
    const std::string outside = root + "/outside.txt", absent = root + "/absent.txt";
    filestest::WriteFile(outside, "keep");
    for (const std::string& file : {folder + "Settings.dat", folder + "SaveA.dat", exchange + "token.dat"}) {
        SCOPED_TRACE(file);
        const std::string target = Posix(file);
        fs::create_symlink(outside, target + ".tmp");
        fs::create_symlink(absent, target + ".tmp1"); // one that points nowhere yet
        double out = Real(OpenWrite, {TextArg(file.c_str())});
        ASSERT_GT(out, 0);
        Real(WriteString, {RealArg(out), TextArg("line one")});
        Real(Writeln, {RealArg(out)});
        Real(WriteString, {RealArg(out), TextArg("two")});
        EXPECT_EQ(Real(Close, {RealArg(out)}), 1);
        EXPECT_EQ(filestest::ReadFile(target), "line one\r\ntwo");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(filestest::ReadFile(outside), "keep");
        EXPECT_FALSE(fs::exists(absent));
        EXPECT_TRUE(fs::is_symlink(target + ".tmp"));
    }
}

// Writes reach only the game's own folder and the exchange folder: not the
// program's folder (where a script could replace the game data or the
// program) and not the rest of the application-data folder.
TEST_F(KLFileTest, WritesStayInTheGamesFolders) {
    const std::string program = PROGRAM_FOLDER "/klfile-write-test.dat";
    const std::string elsewhere[] = {program, appdata + "\\Other\\x.dat", maker + "x.dat", appdata + "\\x.dat"};
    fs::create_directories(Posix(appdata + "\\Other"));
    for (const std::string& path : elsewhere) {
        SCOPED_TRACE(path);
        double out = Real(OpenWrite, {TextArg(path.c_str())});
        if (out > 0) Real(Close, {RealArg(out)});
        EXPECT_EQ(out, -1);
        EXPECT_FALSE(fs::exists(Posix(path)));
    }
    std::error_code ec;
    fs::remove(program, ec);
    EXPECT_EQ(Real(DirCreate, {TextArg((appdata + "\\Elsewhere\\").c_str())}), 0);
    EXPECT_FALSE(fs::exists(Posix(appdata + "\\Elsewhere")));
    // An exchange folder that another program made a link to elsewhere.
    const std::string elsewhereFolder = root + "/elsewhere";
    fs::create_directories(elsewhereFolder);
    fs::create_directories(Posix(maker));
    fs::create_directory_symlink(elsewhereFolder, Posix(maker + "Exchange"));
    EXPECT_EQ(Real(OpenWrite, {TextArg((maker + "Exchange\\token.dat").c_str())}), -1);
    EXPECT_TRUE(fs::is_empty(elsewhereFolder));
    fs::remove(Posix(maker + "Exchange"));
    // The game's folders are made along with the maker's folder above them.
    EXPECT_EQ(Real(DirCreate, {TextArg((maker + "Exchange\\").c_str())}), 1);
    EXPECT_EQ(Real(DirCreate, {TextArg(folder.c_str())}), 1);
    // Reading the program's folder stays: the game looks for the library there.
    EXPECT_EQ(Real(Exists, {TextArg(PROGRAM_FOLDER "/KLFile.dll")}), 1);
}

// The game's files are small: a huge file (a sparse 4 GiB one in the
// exchange folder, a 100 MB save) or a pipe is refused at its open, never
// read whole or waited on, and left as it was.
TEST_F(KLFileTest, HugeFilesAndPipesAreRefused) {
    const std::string exchange = maker + "Exchange\\";
    Real(DirCreate, {TextArg(folder.c_str())});
    Real(DirCreate, {TextArg(exchange.c_str())});
    const std::string sparse = Posix(exchange + "huge.dat"), save = Posix(folder + "SaveA.dat");
    filestest::WriteFile(sparse, "x");
    fs::resize_file(sparse, uintmax_t(4) << 30);
    filestest::WriteFile(save, std::string(100u << 20, 'A'));
    ASSERT_EQ(mkfifo(Posix(exchange + "pipe.dat").c_str(), 0600), 0);
    for (const std::string& path : {exchange + "huge.dat", folder + "SaveA.dat", exchange + "pipe.dat"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Real(OpenRead, {TextArg(path.c_str())}), -1);
    }
    EXPECT_EQ(fs::file_size(sparse), uintmax_t(4) << 30);
    EXPECT_EQ(fs::file_size(save), uintmax_t(100) << 20);

    // A file of a megabyte still reads.
    filestest::WriteFile(save, std::string(1u << 20, 'A'));
    double in = Real(OpenRead, {TextArg((folder + "SaveA.dat").c_str())});
    ASSERT_GT(in, 0);
    EXPECT_EQ(Text(ReadString, in).size(), size_t(1) << 20);
    Real(Close, {RealArg(in)});
}

} // namespace
