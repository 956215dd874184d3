// Whole files and folders, the file search, file names, other programs, the
// command line, the registry table and the group's registration.
#include <sys/stat.h>

#include "FileBuiltinTestSupport.h"

#include <chrono>
#include <thread>
#include "code/Code_Function.h"
#include "runner/Kestrelon.h"

using namespace filestest;

namespace {

class FileSystemTest : public FileBuiltinFixture {};

TEST_F(FileSystemTest, DeleteAndRenameTouchTheSaveAreaOnly) {
    WriteFile(game + "/shipped.txt", "s");
    // A file found only in the program folder counts as a failure, 0, and stays where it is.
    EXPECT_EQ(CallReal(F_FileDelete, {TextArg("shipped.txt")}), 0);
    EXPECT_TRUE(fs::exists(game + "/shipped.txt"));
    EXPECT_EQ(CallReal(F_FileRename, {TextArg("shipped.txt"), TextArg("moved.txt")}), 0);
    EXPECT_TRUE(fs::exists(game + "/shipped.txt"));

    WriteFile(save + "/a.txt", "a");
    EXPECT_EQ(CallReal(F_FileRename, {TextArg("a.txt"), TextArg("b.txt")}), 1);
    EXPECT_EQ(ReadFile(save + "/b.txt"), "a");
    EXPECT_FALSE(fs::exists(save + "/a.txt"));
    // An existing file under the new name is kept.
    WriteFile(save + "/c.txt", "c");
    EXPECT_EQ(CallReal(F_FileRename, {TextArg("b.txt"), TextArg("c.txt")}), 0);
    EXPECT_EQ(ReadFile(save + "/c.txt"), "c");
    // Renaming doesn't make folders, so a target in one that doesn't exist fails.
    EXPECT_EQ(CallReal(F_FileRename, {TextArg("b.txt"), TextArg("none/d.txt")}), 0);
    // Seen from the save area, root/data/Vortane, this name would leave the application-data
    // folder and reach root/d.txt.
    EXPECT_EQ(CallReal(F_FileRename, {TextArg("b.txt"), TextArg("../../d.txt")}), 0);
    // The 1 also proves that the three failed renames above left b.txt in place.
    EXPECT_EQ(CallReal(F_FileDelete, {TextArg("b.txt")}), 1);
    EXPECT_FALSE(fs::exists(save + "/b.txt"));
    EXPECT_EQ(CallReal(F_FileDelete, {TextArg("b.txt")}), 0);
}

TEST_F(FileSystemTest, CopyReadsSaveAreaThenProgramFolderAndWritesTheSaveArea) {
    std::string big(10000, 'x');
    // Index 4095 is the last byte of a first block of 4096, so a copy working in such blocks can't
    // lose or shift a byte there unnoticed.
    big[4095] = 'y';
    WriteFile(game + "/big.dat", big);
    // Copying doesn't make the destination folder, as the nofolder case below shows, so the save
    // area has to exist first.
    fs::create_directories(save);
    // Success is 0 and failure -1 here, while delete and rename give 1 for success and 0 for
    // failure.
    EXPECT_EQ(CallReal(F_FileCopy, {TextArg("big.dat"), TextArg("copy.dat")}), 0);
    EXPECT_TRUE(ReadFile(save + "/copy.dat") == big);
    WriteFile(save + "/big.dat", "saved");
    EXPECT_EQ(CallReal(F_FileCopy, {TextArg("big.dat"), TextArg("copy.dat")}), 0);
    // The 10000 bytes of the earlier copy must be cut away, not just overwritten at the front.
    EXPECT_EQ(ReadFile(save + "/copy.dat"), "saved");

    EXPECT_EQ(CallReal(F_FileCopy, {TextArg("big.dat"), TextArg("nofolder/copy.dat")}), -1);
    EXPECT_TRUE(Logged("Unable to open destination file nofolder/copy.dat\n"));
    EXPECT_EQ(CallReal(F_FileCopy, {TextArg("absent.dat"), TextArg("x.dat")}), -1);
    EXPECT_TRUE(Logged("Unable to open source file absent.dat\n"));
    EXPECT_FALSE(fs::exists(save + "/x.dat"));
}

TEST_F(FileSystemTest, FoldersInEitherPlace) {
    fs::create_directories(game + "/levels");
    EXPECT_EQ(CallReal(F_DirectoryExists, {TextArg("levels")}), 1);
    EXPECT_EQ(CallReal(F_DirectoryExists, {TextArg("saves")}), 0);
    // The missing parent folder is made as well, and both go into the save area.
    Call(F_DirectoryCreate, {TextArg("saves/slot1")});
    EXPECT_TRUE(fs::is_directory(save + "/saves/slot1"));
    // A backslash works as a folder separator too.
    EXPECT_EQ(CallReal(F_DirectoryExists, {TextArg("saves\\slot1")}), 1);
    // From root/data/Vortane this would be root/escape.
    Call(F_DirectoryCreate, {TextArg("../../escape")});
    EXPECT_FALSE(fs::exists(root + "/escape"));
}

TEST_F(FileSystemTest, FindListsEachNameOnceByAttributes) {
    WriteFile(game + "/both.sav", "");
    WriteFile(save + "/both.sav", "");
    WriteFile(save + "/one.SAV", "");
    WriteFile(game + "/.hidden.sav", "");
    WriteFile(game + "/other.txt", "");
    fs::create_directories(save + "/dir.sav");

    // Runs one whole search and returns the sorted names, because folders are listed in no fixed
    // order. An empty name ends the search, and one more call past the end must still give "".
    auto find = [&](const char* mask, double attr) {
        std::vector<std::string> names;
        std::string name = CallText(F_FileFindFirst, {TextArg(mask), RealArg(attr)});
        while (!name.empty()) {
            names.push_back(name);
            name = CallText(F_FileFindNext, {});
        }
        EXPECT_EQ(CallText(F_FileFindNext, {}), "");
        Call(F_FileFindClose, {});
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    // With 0, ordinary and hidden files are listed but folders aren't. Letter case is ignored, so
    // one.SAV matches, and both.sav appears once though it exists in both places.
    EXPECT_EQ(find("*.sav", 0), (Names{".hidden.sav", "both.sav", "one.SAV"}));
    // Adding 16 brings in the folder dir.sav beside the files.
    EXPECT_EQ(find("*.sav", 16), (Names{".hidden.sav", "both.sav", "dir.sav", "one.SAV"}));
    // Unlike 16, the value 2 narrows the list to the dot file.
    EXPECT_EQ(find("*.sav", 2), (Names{".hidden.sav"}));
    EXPECT_EQ(find("o?e.*", 0), (Names{"one.SAV"}));
    // No folder here either: dir.sav matches the mask but 16 isn't given.
    EXPECT_EQ(find("*.*", 0), (Names{".hidden.sav", "both.sav", "one.SAV", "other.txt"}));
    EXPECT_EQ(find("/*", 0), Names{});
    // Asking for another name after the search is closed is harmless and gives "".
    EXPECT_EQ(CallText(F_FileFindNext, {}), "");
}

TEST_F(FileSystemTest, FileNameParts) {
    const struct {
        Handler handler;
        const char* name;
        const char* expected;
    } cases[] = {
        {F_FilenamePath, "C:\\a\\b.txt", "C:\\a"},  {F_FilenameName, "C:\\a\\b.txt", "b.txt"},
        {F_FilenameExt, "C:\\a\\b.txt", ".txt"},    {F_FilenameDrive, "C:\\a\\b.txt", "C:"},
        {F_FilenameDir, "C:\\a\\b.txt", "C:\\a"},   {F_FilenameDir, "a\\\\b", "a"},
        {F_FilenamePath, "b.txt", ""},              {F_FilenameName, "dir/b", "b"},
    };
    // The names mix both separators. A doubled backslash before the last part is dropped whole, so
    // the folder of a\\b is "a".
    for (const auto& c : cases) EXPECT_EQ(CallText(c.handler, {TextArg(c.name)}), c.expected) << c.name;

    const struct {
        const char* name;
        const char* ext;
        const char* expected;
    } changes[] = {{"a.txt", ".dat", "a.dat"}, {"a", ".dat", "a..dat"}, {"a.txt", "dat", "adat"},
                   {"d.x\\a", ".y", "d.y"}};
    // The text is cut at its last dot and the new extension is put there as given, so "a.txt" with
    // "dat" gives "adat". With no dot at all, one is added first, giving "a..dat". The last dot
    // may sit in a folder name: d.x\a is cut after the d.
    for (const auto& c : changes) {
        EXPECT_EQ(CallText(F_FilenameChangeExt, {TextArg(c.name), TextArg(c.ext)}), c.expected) << c.name;
    }
    // An extension that isn't a text gives "" instead of the unchanged name.
    EXPECT_EQ(CallText(F_FilenameChangeExt, {TextArg("a"), RealArg(1)}), "");
}

TEST_F(FileSystemTest, ProgramsStartWithAnArgumentVectorNeverAShell) {
    // With 1 as the last argument the call returns once the program has ended, which lets the
    // touch case below look for its files at once.
    EXPECT_EQ(CallReal(F_ExecuteProgram, {TextArg("/bin/true"), TextArg(""), RealArg(1)}), 0);
    EXPECT_EQ(CallReal(F_ExecuteProgram, {TextArg("/no/such/program"), TextArg(""), RealArg(1)}), -1);
    EXPECT_TRUE(Logged("Cannot execute /no/such/program\n"));

    // Quotes group one argument; shell syntax is passed on as plain text.
    EXPECT_EQ(CallReal(F_ExecuteProgram, {TextArg("touch"), TextArg("\"a b; touch injected\" c"), RealArg(1)}), 0);
    // The quoted part is one file name, semicolon included. A shell-like split would have made
    // "injected" instead.
    EXPECT_TRUE(fs::exists(game + "/a b; touch injected"));
    EXPECT_TRUE(fs::exists(game + "/c"));
    EXPECT_FALSE(fs::exists(game + "/injected"));

    // An empty program name fails with -1 and starts nothing.
    EXPECT_EQ(CallReal(F_ExecuteShell, {TextArg(""), TextArg("")}), -1);
}

TEST_F(FileSystemTest, TheShellOpenGivesAProgramItsParameters) {
    EXPECT_EQ(CallReal(F_ExecuteShell, {TextArg("touch"), TextArg("\"one two\" three")}), 0);
    // Not waited for: wait for its files (the limit only guards a hang).
    for (int i = 0; i < 600 && !(fs::exists(game + "/one two") && fs::exists(game + "/three")); ++i) {
        // 600 rounds of 50 ms give up after about 30 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(game + "/one two"));
    EXPECT_TRUE(fs::exists(game + "/three"));
}

TEST_F(FileSystemTest, CommandLineEntries) {
    // Four entries: the program, -game, the quoted name with its space, and the empty pair of
    // quotes. The spaces at the end add none.
    Runner_SetCommandLine("/opt/game/vortane -game \"my data.win\" \"\"  ");
    EXPECT_EQ(CallReal(F_ParameterCount, {}), 4);
    EXPECT_EQ(CallText(F_ParameterString, {RealArg(0)}), "/opt/game/vortane");
    EXPECT_EQ(CallText(F_ParameterString, {RealArg(2)}), "my data.win");
    EXPECT_EQ(CallText(F_ParameterString, {RealArg(3)}), "");
    // Entry 3 is a real but empty argument and 4 is out of range, yet both read as "". Only the
    // count tells them apart.
    EXPECT_EQ(CallText(F_ParameterString, {RealArg(4)}), "");
    EXPECT_EQ(CallText(F_ParameterString, {RealArg(-1)}), "");
    Runner_SetCommandLine("");
    EXPECT_EQ(CallReal(F_ParameterCount, {}), 0);
}

// ---------------------------------------------------------------- registry

class RegistryTest : public FileBuiltinFixture {
protected:
    // Registry values outlive the function table, so entries from another test have to be cleared
    // by hand.
    void SetUp() override {
        FileBuiltinFixture::SetUp();
        Registry_FreeAll();
    }
    void TearDown() override {
        Registry_FreeAll();
        FileBuiltinFixture::TearDown();
    }
};

TEST_F(RegistryTest, NamesIgnoreCaseAndRealsKeepSixDecimals) {
    Call(F_RegistryWriteString, {TextArg("player"), TextArg("pelko")});
    Call(F_RegistryWriteReal, {TextArg("Coins"), RealArg(2)});
    Call(F_RegistryWriteString, {TextArg("third"), TextArg("3")});
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("PLAYER")}), "pelko");
    // Reals are kept as text with six decimals, so 2 can be read back either as "2.000000" or as a
    // number.
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("coins")}), "2.000000");
    EXPECT_EQ(CallReal(F_RegistryReadReal, {TextArg("coins")}), 2);
    // Works the other way too: a value written as the text "3" reads as the number 3.
    EXPECT_EQ(CallReal(F_RegistryReadReal, {TextArg("third")}), 3);
    // Writing under another letter case replaces the entry for "player" and makes no second one.
    Call(F_RegistryWriteString, {TextArg("PLAYER"), TextArg("again")});
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("player")}), "again");
    EXPECT_EQ(CallReal(F_RegistryExists, {TextArg("Third")}), 1);
    EXPECT_EQ(CallReal(F_RegistryExists, {TextArg("fourth")}), 0);
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("fourth")}), "");
    EXPECT_EQ(CallReal(F_RegistryReadReal, {TextArg("fourth")}), 0);
}

TEST_F(RegistryTest, KeysAndRootsChangeNothing) {
    // After the root is set, values written with a key can't be found again, neither by the plain
    // calls nor by those that take the same key.
    Call(F_RegistrySetRoot, {RealArg(1)});
    Call(F_RegistryWriteStringExt, {TextArg("Software"), TextArg("x"), TextArg("1")});
    Call(F_RegistryWriteRealExt, {TextArg("Software"), TextArg("y"), RealArg(1)});
    EXPECT_EQ(CallReal(F_RegistryExists, {TextArg("x")}), 0);
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("x")}), "");
    EXPECT_EQ(CallReal(F_RegistryExistsExt, {TextArg("Software"), TextArg("x")}), 0);
    EXPECT_EQ(CallText(F_RegistryReadStringExt, {TextArg("Software"), TextArg("x")}), "");
    EXPECT_EQ(CallReal(F_RegistryReadRealExt, {TextArg("Software"), TextArg("y")}), 0);
}

TEST_F(RegistryTest, ValuesOutliveARestartOfTheGroup) {
    Call(F_RegistryWriteString, {TextArg("kept"), TextArg("yes")});
    // Dropping the function table and registering again mustn't touch the stored values; only
    // Registry_FreeAll in the fixture clears them.
    Code_Function_Free();
    InitFileFunctions();
    EXPECT_EQ(CallText(F_RegistryReadString, {TextArg("kept")}), "yes");
    Code_Function_Free();
}

// ---------------------------------------------------------------- registration

TEST(FileRegistry, RegistersTheGroupInOrder) {
    // Pairs of name and argument count, compared row by row. A builtin added in the middle of the
    // group needs its row at the same place here.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
        {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
        {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
        {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
        {"file_text_read_real", 1}, {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1},
        {"file_text_write_string", 2}, {"file_text_write_real", 2}, {"file_text_writeln", 1},
        {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
        {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0},
        {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0}, {"file_exists", 1},
        {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
        {"directory_create", 1}, {"file_find_first", 2}, {"file_find_next", 0}, {"file_find_close", 0},
        {"file_attributes", 2}, {"filename_name", 1}, {"filename_path", 1}, {"filename_dir", 1},
        {"filename_drive", 1}, {"filename_ext", 1}, {"filename_change_ext", 2}, {"execute_program", 3},
        {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1},
        {"environment_get_variable", 1}, {"registry_write_string", 2}, {"registry_write_real", 2},
        {"registry_read_string", 1}, {"registry_read_real", 1}, {"registry_exists", 1},
        {"registry_write_string_ext", 3}, {"registry_write_real_ext", 3}, {"registry_read_string_ext", 2},
        {"registry_read_real_ext", 2}, {"registry_exists_ext", 2}, {"registry_set_root", 1},
        {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0}, {"ini_read_string", 3},
        {"ini_read_real", 3}, {"ini_write_string", 3}, {"ini_write_real", 3}, {"ini_key_exists", 2},
        {"ini_section_exists", 1}, {"ini_key_delete", 2}, {"ini_section_delete", 1},
        {"http_post_string", 2}, {"http_get", 1},
        {"json_encode", 1}, {"json_decode", 1},
    };
    // Rows left from an earlier test would shift every index, so the table is emptied first.
    Code_Function_Free();
    InitFileFunctions();
    // Must be fatal: the loop below runs to Code_Function_Count and would read past expected if
    // the table were longer.
    ASSERT_EQ(Code_Function_Count, static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < Code_Function_Count; ++i) {
        const BuiltinFunction& row = Code_Function_Rows[i];
        EXPECT_EQ(row.name, expected[i].first) << "row " << i;
        EXPECT_EQ(row.argCount, expected[i].second) << row.name;
        EXPECT_NE(row.handler, nullptr) << row.name;
    }
    int32_t id = -1;
    // Also fatal, because id stays -1 when the name isn't found and is used as an index next.
    ASSERT_TRUE(Code_Function_Find("file_exists", &id));
    // Checks that a name leads to its own handler, which the non-null test in the loop can't show.
    EXPECT_EQ(Code_Function_Rows[id].handler, &F_FileExists);
    Code_Function_Free();
}

} // namespace
