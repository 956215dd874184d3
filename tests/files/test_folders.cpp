// Path conversion, environment names and special folders, file-name parts,
// folders, the temporary folder, and the file-existence and environment
// builtins.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "FilesTestSupport.h"
#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "platform/kernel32/Kernel32_Environment.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "platform/shell32/Shell32_Folders.h"

using namespace filestest;

namespace {

// Takes over a block returned by a File_ call, copies it into a std::string and frees it, so the
// checks can compare text without leaking. A null block comes back as "<null>", which keeps a null
// result apart from an empty text.
std::string Take(char* block) {
    std::string out = block != nullptr ? block : "<null>";
    MEM_FREE(block);
    return out;
}

class PlatformTest : public FilesFixture {};

TEST_F(PlatformTest, FullPathsFoldDotsAndConvertSeparators) {
    // Relative names are joined to the working folder, here the game folder. ".\\x\\..\\y\\\\z" is
    // worked through as follows: backslashes become '/', "." goes, "x" is cancelled by "..", the
    // doubled separator shrinks to one, leaving "y/z". A trailing separator stays, ".." at the
    // root stays at the root, and an empty name stays empty. A name with a drive has its
    // separators converted but keeps its dots and gets no folder in front.
    const struct {
        std::string name;
        std::string full;
    } cases[] = {
        {"a.txt", game + "/a.txt"},
        {"sub\\b.txt", game + "/sub/b.txt"},
        {".\\x\\..\\y\\\\z", game + "/y/z"},
        {"../up", root + "/up"},
        {"dir/", game + "/dir/"},
        {"/a/./b/../c", "/a/c"},
        {"/../../x", "/x"},
        {"\\", "/"},
        {"C:\\a\\..\\b", "C:/a/../b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kernel32_GetFullPathName(c.name.c_str()), c.full);
    }
    // The plain conversion swaps separators and does nothing else: the drive stays and no working
    // folder is added.
    EXPECT_EQ(Kernel32_ToPosixPath("C:\\a\\b/c"), "C:/a/b/c");
    // The relative rows above hold because the working folder is the game folder.
    EXPECT_EQ(Kernel32_GetCurrentDirectory(), game);
}

TEST_F(PlatformTest, EnvironmentNamesIgnoreCaseAndSupplyWindowsFolders) {
    std::string value;
    // Roaming and local application data are one folder here, so the three spellings must give the
    // same path.
    for (const char* name : {"appdata", "APPDATA", "LocalAppData"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Kernel32_GetEnvironmentVariable(name, &value));
        EXPECT_EQ(value, data);
    }
    ASSERT_TRUE(Kernel32_GetEnvironmentVariable("Temp", &value));
    EXPECT_EQ(value, root + "/tmp");
    // The user name depends on the machine running the test, so the check asks just for some text.
    ASSERT_TRUE(Kernel32_GetEnvironmentVariable("USERNAME", &value));
    EXPECT_FALSE(value.empty());

    // Set in mixed case and asked for in lower case: with no exact match, a name differing in case
    // is accepted.
    setenv("KL_TEST_Mixed", "mixed", 1);
    ASSERT_TRUE(Kernel32_GetEnvironmentVariable("kl_test_mixed", &value));
    EXPECT_EQ(value, "mixed");
    // Now both spellings exist at once, and the exact one must win over the one that differs in
    // case.
    setenv("kl_test_mixed", "exact", 1);
    ASSERT_TRUE(Kernel32_GetEnvironmentVariable("kl_test_mixed", &value));
    EXPECT_EQ(value, "exact");
    // Both spellings have to go before the next check, since either one alone would still answer
    // the lookup. The environment belongs to the whole process, so leftovers would also reach
    // later tests.
    unsetenv("KL_TEST_Mixed");
    unsetenv("kl_test_mixed");
    EXPECT_FALSE(Kernel32_GetEnvironmentVariable("kl_test_mixed", &value));
    EXPECT_FALSE(Kernel32_GetEnvironmentVariable("", &value));

    // Expansion replaces the name between the percent signs and leaves the rest alone, so the
    // backslash is not converted.
    EXPECT_EQ(Kernel32_ExpandEnvironmentStrings("%localappdata%\\x"), data + "\\x");
    // An unknown name stays as written, percent signs included, and so does the unpaired '%' after
    // 100.
    EXPECT_EQ(Kernel32_ExpandEnvironmentStrings("%kl_unset%\\100%"), "%kl_unset%\\100%");
}

TEST_F(PlatformTest, DataFolderFallsBackToTheHomeFolder) {
    std::string value;
    // The trailing slash must be dropped, because callers append their own separator to the
    // folder.
    setenv("XDG_DATA_HOME", (data + "/").c_str(), 1);
    ASSERT_TRUE(Shell32_GetFolderPath(CSIDL_APPDATA, &value));
    EXPECT_EQ(value, data);
    // A relative XDG_DATA_HOME does not count, so the answer is the default below the home folder,
    // the same as when the variable is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ASSERT_TRUE(Shell32_GetFolderPath(CSIDL_LOCAL_APPDATA, &value));
    EXPECT_EQ(value, root + "/home/.local/share");
    // With the variable gone the environment lookup must reach the same default as the folder
    // call, so the two ways of asking agree.
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(Kernel32_GetEnvironmentVariable("appdata", &value));
    EXPECT_EQ(value, root + "/home/.local/share");
    // The save folder is joined with backslashes onto a POSIX path and ends in one, so a file name
    // can be appended directly.
    EXPECT_STREQ(File_GetSaveDirectory(), (root + "/home/.local/share\\Vortane\\").c_str());
    // A folder number that is not supported is reported by false, not answered with a default
    // path.
    EXPECT_FALSE(Shell32_GetFolderPath(5, &value));
}

TEST_F(PlatformTest, AttributesTellFilesFoldersAndDevices) {
    WriteFile(game + "/f.txt", "x");
    WriteFile(game + "/.hidden", "x");
    // A bare name is looked up in the working folder, and the next check reaches the same file
    // through a backslash path.
    EXPECT_EQ(File_Exists("f.txt"), 1);
    EXPECT_EQ(File_Exists((game + "\\f.txt").c_str()), 1);
    // A folder is not a file: File_Exists says 0 where File_DirectoryExists says 1, and the other
    // way round for f.txt.
    EXPECT_EQ(File_Exists(game.c_str()), 0);
    EXPECT_EQ(File_Exists("missing"), 0);
    EXPECT_EQ(File_DirectoryExists(game.c_str()), 1);
    EXPECT_EQ(File_DirectoryExists("f.txt"), 0);
    EXPECT_EQ(Kernel32_GetFileAttributes("f.txt"), FILE_ATTR_NORMAL);
    // The hidden bit is tested through a mask, so other bits may be set beside it; the plain file
    // above must match exactly.
    EXPECT_EQ(Kernel32_GetFileAttributes(".hidden") & FILE_ATTR_HIDDEN, FILE_ATTR_HIDDEN);
    EXPECT_EQ(Kernel32_GetFileAttributes("missing"), FILE_ATTR_INVALID);
    // A device exists without being a regular file, so it must count as missing. The guard skips
    // the check on systems that have no such path.
    if (fs::exists("/dev/null")) {
        EXPECT_EQ(File_Exists("/dev/null"), 0);
    }
    // The C library on Linux opens a folder for reading and fails at the first read, so the
    // wrapper has to turn folders down itself.
    EXPECT_EQ(Kernel32_FOpen(game.c_str(), "rb"), nullptr);
}

// ---------------------------------------------------------------- names and folders

TEST(FileNameParts, SplitLikeTheGameExpects) {
    // A path is cut at its last '\\', or at its last '/' when it has no backslash. Thus
    // "a/b\\c/d.e" gives the folder "a/b" and the name "c/d.e". The extension starts at the last
    // dot, so "x.tar.gz" yields ".gz", but a dot in the folder part does not count: "dir.v2\\file"
    // has none. A bare "x:" is both name and drive.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* drive;
        const char* ext;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt", "C:", ".txt"},
        {"/home/u/x.tar.gz", "/home/u", "x.tar.gz", "", ".gz"},
        {"a/b\\c/d.e", "a/b", "c/d.e", "", ".e"}, // '\' is preferred
        {"name", "", "name", "", ""},
        {"\\top", "", "top", "", ""},
        {"dir.v2\\file", "dir.v2", "file", "", ""},
        {"x:", "", "x:", "x:", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Take(File_GetPath(c.path)), c.folder);
        EXPECT_EQ(Take(File_GetName(c.path)), c.name);
        EXPECT_EQ(Take(File_GetDrive(c.path)), c.drive);
        EXPECT_EQ(Take(File_GetExtension(c.path)), c.ext);
    }
    // A null path still gives a real, empty block; a null result would show up as "<null>" through
    // Take.
    EXPECT_EQ(Take(File_GetPath(nullptr)), "");
    // The position keeps its low 32 bits, read as signed: 0x123456789 loses its leading 1, and
    // 0xFFFFFFFF becomes -1.
    EXPECT_EQ(File_PosToInt(0x123456789LL), 0x23456789);
    EXPECT_EQ(File_PosToInt(0xFFFFFFFFLL), -1);
}

class FolderTest : public FilesFixture {};

TEST_F(FolderTest, CreatesEveryMissingLevel) {
    // Three levels are missing at once, both separator styles are mixed, and the trailing
    // separator must not ask for a further, unnamed level.
    EXPECT_TRUE(File_CreateDirectoryPath((root + "\\made\\one\\two\\").c_str()));
    EXPECT_TRUE(fs::is_directory(root + "/made/one/two"));
    // A folder that is already there counts as success.
    EXPECT_TRUE(File_CreateDirectoryPath((root + "/made").c_str()));
    // A name without any separator is refused, and the next check makes sure nothing appeared in
    // the working folder. A drive alone, tested below, succeeds instead, as there is nothing to
    // make.
    EXPECT_FALSE(File_CreateDirectoryPath("bare"));
    EXPECT_FALSE(fs::exists(game + "/bare"));
    EXPECT_FALSE(File_CreateDirectoryPath(""));
    EXPECT_FALSE(File_CreateDirectoryPath(nullptr));
    EXPECT_TRUE(File_CreateDirectoryPath("C:"));
    // A regular file in the middle of the path blocks the levels below it, which must be reported
    // as failure.
    WriteFile(root + "/file", "x");
    EXPECT_FALSE(File_CreateDirectoryPath((root + "/file/sub").c_str()));

    // The last part is taken as a file name, so p and q are made and r.txt is not.
    File_MakeParentDirectories((root + "/p\\q/r.txt").c_str());
    EXPECT_TRUE(fs::is_directory(root + "/p/q"));
    EXPECT_FALSE(fs::exists(root + "/p/q/r.txt"));
    File_MakeParentDirectories("plain.txt"); // no folder part: nothing
    EXPECT_EQ(Take(File_GetCurrentDirectory()), game);
}

TEST_F(FolderTest, DeleteTreeRemovesLinksWithoutFollowingThem) {
    WriteFile(root + "/keep/precious.txt", "keep");
    WriteFile(root + "/tree/a.txt", "a");
    WriteFile(root + "/tree/sub/deeper/b.txt", "b");
    // A read-only file must go as well: on POSIX systems deleting depends on the rights of the
    // folder, not on those of the file.
    chmod((root + "/tree/a.txt").c_str(), 0444);
    // Both kinds of link point out of the tree into keep. Following the folder link while deleting
    // would take precious.txt with it.
    fs::create_directory_symlink(root + "/keep", root + "/tree/sub/link");
    fs::create_symlink(root + "/keep/precious.txt", root + "/tree/filelink");

    EXPECT_EQ(File_DeleteTree((root + "\\tree").c_str()), 1);
    EXPECT_FALSE(fs::exists(root + "/tree"));
    // The text is read back to show that the links were removed and their targets left as they
    // were.
    EXPECT_EQ(ReadFile(root + "/keep/precious.txt"), "keep");
    // A tree that is no longer there gives 0, so a caller can tell it from a deletion that was
    // done.
    EXPECT_EQ(File_DeleteTree((root + "/tree").c_str()), 0);
}

TEST_F(FolderTest, TemporaryFolderIsMadeAndRemovedWithItsContents) {
    File_InitTempDirectory();
    std::string temp = Take(File_GetTempDirectory());
    // The reported path joins its last part with a backslash, even though the folder lies on a
    // POSIX file system.
    std::string prefix = root + "/tmp\\kl_ttt_";
    ASSERT_EQ(temp.compare(0, prefix.size(), prefix), 0) << temp;
    // Six characters follow the fixed prefix and make the name unique.
    EXPECT_EQ(temp.size(), prefix.size() + 6);
    // std::filesystem on POSIX takes a backslash as an ordinary character, so the path is rebuilt
    // with '/'. The offset skips root, the four characters of "/tmp" and the one separator,
    // leaving the folder's own name.
    std::string posix = root + "/tmp/" + temp.substr(root.size() + 5);
    ASSERT_TRUE(fs::is_directory(posix));
    // Access is for the owner alone, which matters in a temporary folder shared with other users.
    EXPECT_EQ(fs::status(posix).permissions() & fs::perms::all, fs::perms::owner_all);

    WriteFile(posix + "/x.bin", "x");
    WriteFile(posix + "/inner/y.bin", "y");
    File_DeleteTempDirectory();
    EXPECT_FALSE(fs::exists(posix));
    // The remembered name is dropped along with the folder, so nobody can go on using a path that
    // is gone.
    EXPECT_EQ(File_GetTempDirectory(), nullptr);
    File_DeleteTempDirectory(); // nothing left to delete
}

TEST_F(FolderTest, TemporaryNamesAreNotTheSameFromRunToRun) {
    // The name the C generator's first draw once gave, taken beforehand.
    fs::create_directories(root + "/tmp/kl_ttt_125");
    // The file marks the folder as someone else's; it has to outlive both deletions below.
    WriteFile(root + "/tmp/kl_ttt_125/theirs.txt", "a file, not ours");
    // A fixed seed makes the C generator repeat its draws. Names taken from it would run into the
    // folder made above, so they must come from elsewhere.
    CLibRand_Seed(1);
    File_InitTempDirectory();
    std::string first = Take(File_GetTempDirectory());
    File_DeleteTempDirectory();
    File_InitTempDirectory();
    std::string second = Take(File_GetTempDirectory());
    File_DeleteTempDirectory();
    // Two names in one run must differ, and neither round may pick up the folder that was already
    // there.
    EXPECT_NE(first, second);
    EXPECT_NE(first, root + "/tmp\\kl_ttt_125");
    EXPECT_EQ(ReadFile(root + "/tmp/kl_ttt_125/theirs.txt"), "a file, not ours");
}

TEST_F(FolderTest, NoTemporaryFolderWhereNoneCanBeMade) {
    // TMPDIR names a regular file, so no folder can be made below it.
    WriteFile(root + "/blocked", "x");
    setenv("TMPDIR", (root + "/blocked").c_str(), 1);
    File_InitTempDirectory();
    // Failure leaves no temporary folder at all, reported as null, and the log names the place
    // that was tried.
    EXPECT_EQ(File_GetTempDirectory(), nullptr);
    EXPECT_NE(general.text.find("Unable to create a temporary folder in " + root + "/blocked"), std::string::npos);
}

// ---------------------------------------------------------------- builtins

Value Text(const std::string& s) {
    Value v{VALUE_STRING, nullptr, 0};
    if (!s.empty()) {
        char* block = static_cast<char*>(MEM_ALLOC(s.size() + 1, false));
        std::memcpy(block, s.c_str(), s.size() + 1);
        v.ref = block;
    }
    return v;
}

class FileBuiltinTest : public FilesFixture {
protected:
    double Exists(const std::string& name) {
        Value arg = Text(name);
        // The result starts with the string kind, so the IsReal check proves that the builtin set
        // the kind itself.
        Value result{VALUE_STRING, nullptr, 0};
        F_FileExists(&result, nullptr, nullptr, 1, &arg);
        Value_Free(&arg);
        EXPECT_TRUE(result.IsReal());
        return result.real;
    }
    std::string Environment(const std::string& name) {
        Value arg = Text(name);
        // Starts as a real for the same reason: a builtin that left the result alone would fail
        // the IsString check.
        Value result{VALUE_REAL, nullptr, 9};
        F_EnvironmentGetVariable(&result, nullptr, nullptr, 1, &arg);
        Value_Free(&arg);
        EXPECT_TRUE(result.IsString());
        // An empty text may come back with a null pointer, which std::string must not be given.
        std::string out = result.Str() != nullptr ? result.Str() : "";
        Value_Free(&result);
        return out;
    }
};

TEST_F(FileBuiltinTest, FileExistsLooksInBothFolders) {
    WriteFile(game + "/KLFile.dll", "lib");
    WriteFile(save + "/slot1.sav", "s");
    fs::create_directories(game + "/folder");
    WriteFile(root + "/outside.txt", "o");

    // Plain names are found in the game folder or in the save folder, and full paths into either
    // are accepted too.
    EXPECT_EQ(Exists("KLFile.dll"), 1);
    EXPECT_EQ(Exists(game + "\\KLFile.dll"), 1);
    EXPECT_EQ(Exists("slot1.sav"), 1);
    EXPECT_EQ(Exists(save + "/slot1.sav"), 1);
    EXPECT_EQ(Exists("folder"), 0);
    EXPECT_EQ(Exists("missing.txt"), 0);
    EXPECT_EQ(Exists(""), 0);
    // Missing, empty and folder names give 0 without being logged as refused; that message is kept
    // for names outside the two folders.
    EXPECT_EQ(general.text.find("refused"), std::string::npos);

    // The file does exist, but it lies outside both folders, so the answer is 0 and the name is
    // logged.
    EXPECT_EQ(Exists("../outside.txt"), 0);
    EXPECT_EQ(Exists(root + "/outside.txt"), 0);
    EXPECT_NE(general.text.find("refused: ../outside.txt\n"), std::string::npos);
    // Once the path is registered as coming from an open dialog, the same name that was refused
    // above is found.
    LoadSave_AddOpenDialogPath((root + "/outside.txt").c_str());
    EXPECT_EQ(Exists(root + "/outside.txt"), 1);

    // An argument that is not a text must still overwrite the result, so the preset 5 has to
    // become 0.
    Value number{VALUE_REAL, nullptr, 3};
    Value result{VALUE_REAL, nullptr, 5};
    F_FileExists(&result, nullptr, nullptr, 1, &number);
    EXPECT_EQ(result.real, 0);
}

TEST_F(FileBuiltinTest, EnvironmentVariables) {
    EXPECT_EQ(Environment("appdata"), data);
    // The game joins its own path onto the value with a backslash, so the folder must come without
    // a trailing separator.
    EXPECT_EQ(Environment("AppData") + "\\Quill Brasswork\\Vortane\\Settings.dat",
              data + "\\Quill Brasswork\\Vortane\\Settings.dat");
    setenv("KL_TEST_VALUE", "v1", 1);
    EXPECT_EQ(Environment("kl_test_value"), "v1");
    unsetenv("KL_TEST_VALUE");
    // An unset variable and an empty name both read as empty text, not as an error.
    EXPECT_EQ(Environment("kl_test_value"), "");
    EXPECT_EQ(Environment(""), "");
}

} // namespace
