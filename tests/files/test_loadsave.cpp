// The program and save mappings, whole-file reads and writes, and the
// whole-file image.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include "FilesTestSupport.h"
#include "base/MemoryManager.h"
#include "io/LoadSaveFOpen.h"

using namespace filestest;

namespace {

// These tests turn names given by the game into paths on disk, once for the save area and once for
// the program folder. An empty result means the name was refused. Expected paths are built from
// the fixture's folder strings, and messages are looked up in general.text.
class MappingTest : public FilesFixture {};

TEST_F(MappingTest, MapsNamesIntoTheirFolderAndRefusesTheRest) {
    struct Case {
        std::string name;
        std::string savePath;    // "" refused
        std::string programPath; // "" refused
    };
    // Backslashes become slashes and dot parts are resolved before the name is judged:
    // ".\sub\..\b.txt" enters sub, leaves it again and ends as b.txt. "sub/../../outside.txt"
    // enters one folder and leaves two, so it is refused. The mappings are not symmetric: a path
    // inside the program folder is moved into the save area, but a save path has no program
    // counterpart.
    const std::vector<Case> cases = {
        {"scores.txt", save + "/scores.txt", game + "/scores.txt"},
        {"sub\\deeper\\a.txt", save + "/sub/deeper/a.txt", game + "/sub/deeper/a.txt"},
        {".\\sub\\..\\b.txt", save + "/b.txt", game + "/b.txt"},
        {game + "\\k.dll", save + "/k.dll", game + "/k.dll"},
        {save + "/slot1.sav", save + "/slot1.sav", ""},
        {save + "\\slot1.sav", save + "/slot1.sav", ""},
        // climbing out, or absolute parts elsewhere
        {"../outside.txt", "", ""},
        {"..\\outside.txt", "", ""},
        {"sub/../../outside.txt", "", ""},
        {save + "/../../escape.txt", "", ""},
        {"/etc/passwd", "", ""},
        {"\\etc\\passwd", "", ""},
        {"C:\\Windows\\win.ini", "", ""},
        // prefixes match whole folders, letter case included
        {game + "x/z.txt", "", ""},
        {root + "/GAME/y.txt", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadSave_SavePath(c.name.c_str()), c.savePath);
        EXPECT_EQ(LoadSave_ProgramPath(c.name.c_str()), c.programPath);
        char buffer[1024];
        // The buffer forms must give the same answer as the string forms, with a refusal shown as
        // an empty string.
        LoadSave_MakeSavePath(buffer, sizeof buffer, c.name.c_str());
        EXPECT_EQ(std::string(buffer), c.savePath);
        LoadSave_MakeProgramPath(buffer, sizeof buffer, c.name.c_str());
        EXPECT_EQ(std::string(buffer), c.programPath);
    }
    // A null name is treated like an empty one and refused.
    EXPECT_EQ(LoadSave_SavePath(nullptr), "");
}

// With a folder at "/", each absolute path begins with it, so a prefix match alone would accept
// /etc/passwd. Hence the number of parts decides: /options.ini has one part after the root and
// maps, /etc/passwd has two and does not.
TEST_F(MappingTest, ARootFolderHoldsOnlyWhatLiesDirectlyInIt) {
    struct Case {
        std::string programFolder;
        std::string current;
        std::string name;
        std::string savePath;    // "" refused
        std::string programPath; // "" refused
    };
    // game + "/k.dll" maps in the first group because the current folder is game there: the part
    // below it, k.dll, is carried to both targets. The relative "etc/passwd" with "/" as current
    // folder is refused like its absolute form.
    const std::vector<Case> cases = {
        // the program folder at the root
        {"\\", game, "/options.ini", "", "/options.ini"},
        {"\\", game, "/etc/passwd", "", ""},
        {"/", game, "\\etc\\passwd", "", ""},
        {"\\", game, root + "/secret.txt", "", ""},
        {"\\", game, "scores.txt", save + "/scores.txt", "/scores.txt"},
        {"\\", game, game + "/k.dll", save + "/k.dll", "/k.dll"},
        // the current folder at the root
        {game + "\\", "/", "notes.txt", save + "/notes.txt", game + "/notes.txt"},
        {game + "\\", "/", "etc/passwd", "", ""},
        {game + "\\", "/", "/etc/passwd", "", ""},
        {game + "\\", "/", game + "/level.dat", save + "/level.dat", game + "/level.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programFolder + " | " + c.current + " | " + c.name);
        // Both folders are state that outlives a call, so each case sets both and depends on none
        // before it.
        File_SetProgramFolder(c.programFolder.c_str());
        fs::current_path(c.current);
        EXPECT_EQ(LoadSave_SavePath(c.name.c_str()), c.savePath);
        EXPECT_EQ(LoadSave_ProgramPath(c.name.c_str()), c.programPath);
    }
}

TEST_F(MappingTest, RefusedNamesAreLoggedAndNeverFollowed) {
    WriteFile(root + "/secret.txt", "secret");
    // Starting at -1 shows that a refused read still writes the size, as 0.
    int32_t size = -1;
    EXPECT_EQ(LoadSave_ReadProgramFile("../secret.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(LoadSave_ReadSaveFile("../secret.txt", &size), nullptr);
    EXPECT_FALSE(LoadSave_WriteSaveFile("../secret.txt", "x", 1));
    EXPECT_FALSE(LoadSave_WriteSaveFile("../../made.txt", "x", 1));
    EXPECT_EQ(ReadFile(root + "/secret.txt"), "secret");
    // Two steps up from a folder directly below root end in root's parent, so a followed name
    // would have left its file there.
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path() / "made.txt"));
    // The log repeats the name as the caller gave it, not a resolved path.
    EXPECT_NE(general.text.find("File name outside the game's folders refused: ../secret.txt\n"), std::string::npos);
    EXPECT_NE(general.text.find("refused: ../../made.txt\n"), std::string::npos);
}

// Here the process stands in a folder that is neither target. Relative names still map to both
// folders, and absolute paths are recognised by the program folder they begin with, whichever
// separator follows it. root + "/other/a.txt" begins with no known folder and is refused.
TEST_F(MappingTest, WorkingDirectoryCountsWhenTheCurrentFolderIsElsewhere) {
    fs::create_directories(root + "/elsewhere");
    fs::current_path(root + "/elsewhere");
    EXPECT_EQ(LoadSave_SavePath("scores.txt"), save + "/scores.txt");
    EXPECT_EQ(LoadSave_ProgramPath("scores.txt"), game + "/scores.txt");
    EXPECT_EQ(LoadSave_ProgramPath((game + "\\KLFile.dll").c_str()), game + "/KLFile.dll");
    EXPECT_EQ(LoadSave_SavePath((game + "/opts.ini").c_str()), save + "/opts.ini");
    EXPECT_EQ(LoadSave_SavePath((root + "/other/a.txt").c_str()), "");
}

TEST_F(MappingTest, PathsInsideTheTargetStayWhenTheTargetLiesBelowTheCurrentFolder) {
    // With the current folder above the save area, a save-area path would
    // otherwise be moved a second time into the save area.
    fs::current_path(root);
    std::string inside = save + "/slot1.sav";
    EXPECT_EQ(LoadSave_SavePath(inside.c_str()), inside);
    EXPECT_EQ(LoadSave_SavePath("notes.txt"), save + "/notes.txt");
    EXPECT_EQ(LoadSave_ProgramPath((game + "/level.dat").c_str()), game + "/level.dat");

    // Write and open get the same absolute name, so finding three bytes shows that both ended at
    // the same file.
    ASSERT_TRUE(LoadSave_WriteSaveFile(inside.c_str(), "abc", 3));
    MemFile* file = MemFile_Open(inside.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 3);
    MemFile_Close(file);
}

// Files picked in the save dialog and in the open dialog are remembered separately: a path added
// for saving stays refused for the program mapping until it is added there too.
TEST_F(MappingTest, PickedFilesAreAllowedToTheirOwnMappingOnly) {
    std::string picked = root + "/picked/Choice.TXT";
    WriteFile(picked, "chosen");
    std::string otherCase = root + "/picked/choice.txt";

    EXPECT_EQ(LoadSave_SavePath(picked.c_str()), "");
    LoadSave_AddSaveDialogPath(picked.c_str());
    EXPECT_EQ(LoadSave_SavePath(picked.c_str()), picked);
    EXPECT_EQ(LoadSave_SavePath(otherCase.c_str()), ""); // another file on a case-sensitive system
    EXPECT_EQ(LoadSave_ProgramPath(picked.c_str()), "");

    // The path is added with backslashes and asked for with slashes, so it has to be converted
    // before it is compared.
    LoadSave_AddOpenDialogPath((root + "\\picked\\Choice.TXT").c_str());
    EXPECT_EQ(LoadSave_ProgramPath(picked.c_str()), picked);
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadProgramFile(picked.c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "chosen");
    // The bytes belong to the caller, who must release them with MEM_FREE.
    MEM_FREE(bytes);
    // Allowing one picked file does not open up the folder around it.
    EXPECT_EQ(LoadSave_ProgramPath((root + "/picked/other.txt").c_str()), "");
}

TEST_F(MappingTest, APathTooLongForTheCallersBufferIsRefused) {
    char buffer[16];
    // Filling the buffer first means an empty string can only come from the call itself.
    // "/Vortane/scores.txt" alone is 19 characters, more than the 15 that fit beside the
    // terminator, and the path is dropped whole instead of being cut.
    std::memset(buffer, 'x', sizeof buffer);
    LoadSave_MakeSavePath(buffer, sizeof buffer, "scores.txt");
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(general.text.find("File name too long: scores.txt\n"), std::string::npos);
}

TEST_F(MappingTest, SaveAreaNeedsAGameNameThatIsOneFolder) {
    // The save directory is given with backslashes and a trailing one, unlike the mapped paths,
    // which use slashes.
    EXPECT_STREQ(File_GetSaveDirectory(), (data + "\\Vortane\\").c_str());
    // Joined to the data folder, these names would give the folder itself, its parent, a neighbour
    // or a nested folder, not one folder directly inside it.
    for (const char* name : {"", "..", "../evil", "a\\b", "a/b"}) {
        SCOPED_TRACE(name);
        File_SetGameName(name);
        // Without a usable game name the result is null, not an empty string, so callers must test
        // it before use.
        EXPECT_EQ(File_GetSaveDirectory(), nullptr);
        EXPECT_EQ(LoadSave_SavePath("scores.txt"), "");
        EXPECT_FALSE(LoadSave_WriteSaveFile("scores.txt", "x", 1));
    }
    EXPECT_NE(general.text.find("the game name \"../evil\" is not a folder name"), std::string::npos);
    // A begin iterator equal to the end iterator means an empty folder: the failed writes did not
    // leave even a folder behind.
    EXPECT_EQ(fs::directory_iterator(data), fs::directory_iterator());

    File_SetGameName("Vortane");
    File_SetRoamingSaveArea(true);
    EXPECT_STREQ(File_GetSaveDirectory(), (data + "\\Vortane\\").c_str());
}

// The two mappings fail independently: losing the program folder stops reading from it but leaves
// the save area working.
TEST_F(MappingTest, WithoutAProgramFolderNothingMapsForReading) {
    File_SetProgramFolder("");
    EXPECT_EQ(LoadSave_ProgramPath("scores.txt"), "");
    EXPECT_EQ(LoadSave_SavePath("scores.txt"), save + "/scores.txt");
}

TEST_F(MappingTest, GameFileDialogGivesThePickedPathOrNothing) {
    EXPECT_EQ(LoadSave_AskGameFile(), nullptr); // no dialog: cancelled
    // The callback returns true and fills in the string for a choice, or returns false for a
    // cancel. The picked path lies in none of the fixture's folders and still comes back
    // unchanged, because it does not pass through the mappings.
    LoadSave_SetOpenFileDialog([](const char* filterName, const char* pattern, std::string* picked) {
        EXPECT_STREQ(filterName, "All Files (*.*)");
        EXPECT_STREQ(pattern, "*.*");
        *picked = "/games/d\xC3\xA9mo/data.win"; // kept whole, not narrowed
        return true;
    });
    char* path = LoadSave_AskGameFile();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/games/d\xC3\xA9mo/data.win");
    MEM_FREE(path);
    LoadSave_SetOpenFileDialog([](const char*, const char*, std::string*) { return false; });
    EXPECT_EQ(LoadSave_AskGameFile(), nullptr);
}

// ---------------------------------------------------------------- whole files

class WholeFileTest : public FilesFixture {};

TEST_F(WholeFileTest, WritesMakeFoldersAndReadsLookInTheSaveAreaFirst) {
    // Neither folder exists beforehand, so the write has to make both, and the backslashes in the
    // name become folder levels.
    ASSERT_TRUE(LoadSave_WriteSaveFile("deep\\er\\hi.txt", "save", 4));
    EXPECT_EQ(ReadFile(save + "/deep/er/hi.txt"), "save");
    // The same name now exists in both places with different contents, so the bytes read later
    // tell which file was used.
    WriteFile(game + "/deep/er/hi.txt", "program");
    WriteFile(game + "/only.txt", "shipped");

    EXPECT_TRUE(LoadSave_SaveFileExists("deep/er/hi.txt"));
    EXPECT_TRUE(LoadSave_ProgramFileExists("deep/er/hi.txt"));
    EXPECT_FALSE(LoadSave_SaveFileExists("only.txt"));
    EXPECT_TRUE(LoadSave_ProgramFileExists("only.txt"));
    EXPECT_FALSE(LoadSave_ProgramFileExists("deep")); // a folder does not open
    EXPECT_FALSE(LoadSave_ProgramFileExists("../game/missing.txt"));

    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadGameFile("deep/er/hi.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "save");
    MEM_FREE(bytes);
    bytes = LoadSave_ReadGameFile("only.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "shipped");
    MEM_FREE(bytes);
    // A name found in neither place resolves to its save path.
    EXPECT_EQ(LoadSave_ReadPath("new.txt"), save + "/new.txt");
    EXPECT_EQ(LoadSave_ReadGameFile("missing.txt", &size), nullptr);
}

TEST_F(WholeFileTest, EmptyFilesReadAsOneClearedByte) {
    WriteFile(game + "/empty.bin", "");
    int32_t size = -1;
    uint8_t* bytes = LoadSave_ReadProgramFile("empty.bin", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    // An empty file still yields a real block, so null is left to mean failure and the size of 0
    // tells that the file was empty.
    EXPECT_GE(MemoryManager::GetSize(bytes), 1u);
    EXPECT_EQ(bytes[0], 0);
    MEM_FREE(bytes);
    // Null data is accepted when the size is 0, and the file is still created.
    EXPECT_TRUE(LoadSave_WriteSaveFile("zero.bin", nullptr, 0));
    EXPECT_TRUE(fs::exists(save + "/zero.bin"));
}

// _WriteFile takes the path as given, without mapping it. It converts separators but, unlike
// LoadSave_WriteSaveFile, does not make missing folders.
TEST_F(WholeFileTest, UnmappedWritesReportFailure) {
    std::string path = root + "/saved\\game.sav"; // the separator is converted
    fs::create_directories(root + "/saved");
    ASSERT_TRUE(_WriteFile(path.c_str(), "0123456789", 10));
    EXPECT_EQ(ReadFile(root + "/saved/game.sav"), "0123456789");
    EXPECT_FALSE(_WriteFile((root + "/missing/x.sav").c_str(), "x", 1));
    if (fs::exists("/dev/full")) {
        // A device that takes no bytes: the write must not pass for a save.
        std::string big(100000, 'x');
        EXPECT_FALSE(_WriteFile("/dev/full", big.data(), static_cast<int32_t>(big.size())));
    }
}

TEST_F(WholeFileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    std::string folder = root + "/slots";
    fs::create_directories(folder);
    std::string path = folder + "/slot.sav";
    WriteFile(path, "the old save");
    // A file-size limit stands in for a full disk: writes past it fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error the code can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an ordinary process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string big(100000, 'x');
    bool written = _WriteFile(path.c_str(), big.data(), static_cast<int32_t>(big.size()));
    // The limit and the handler go back before any check, so a failing check cannot leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), "the old save");
    // One entry is slot.sav itself; a temporary left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    ASSERT_TRUE(_WriteFile(path.c_str(), "new", 3));
    EXPECT_EQ(ReadFile(path), "new");
}

// Links planted in the save area, under a file's name or its temporary's,
// are never written through: the file outside stays as it was and the
// game's file is written whole in the link's place. This holds for the save
// area's writes (options, buffers, the score file) and the saved game alike.
TEST_F(WholeFileTest, APlantedLinkIsNeverWrittenThrough) {
    fs::create_directories(save);
    const std::string outside = root + "/outside.txt";
    using Writer = bool (*)(const std::string& name, const std::string& path, const std::string& bytes);
    // The two writers take different arguments, a name to be mapped or a full path, so each lambda
    // gets both and ignores the one it does not need.
    const struct {
        const char* what;
        Writer write;
    } writers[] = {
        {"the save area's writer",
         [](const std::string& name, const std::string&, const std::string& bytes) {
             return LoadSave_WriteSaveFile(name.c_str(), bytes.data(), int32_t(bytes.size()));
         }},
        {"the saved game's writer",
         [](const std::string&, const std::string& path, const std::string& bytes) {
             return _WriteFile(path.c_str(), bytes.data(), int32_t(bytes.size()));
         }},
    };
    for (const auto& w : writers) {
        for (const char* planted : {"", ".tmp"}) {
            SCOPED_TRACE(std::string(w.what) + ", link at the name + \"" + planted + "\"");
            // Two writers and two link places make four rounds. Each starts from an emptied
            // folder, because creating a link fails where an entry already exists.
            fs::remove_all(save);
            fs::create_directories(save);
            WriteFile(outside, "keep");
            const std::string file = save + "/slot.dat";
            fs::create_symlink(outside, file + planted);
            ASSERT_TRUE(w.write("slot.dat", file, "the whole save"));
            EXPECT_EQ(ReadFile(outside), "keep");
            // Reading the file would follow a link, so the contents alone could not show that the
            // link was replaced.
            EXPECT_FALSE(fs::is_symlink(file));
            EXPECT_EQ(ReadFile(file), "the whole save");
        }
    }
}

// ---------------------------------------------------------------- MemFile

class MemFileTest : public FilesFixture {
protected:
    // Places the bytes in the program folder and opens them by bare name. The caller closes the
    // result, and each call overwrites the same m.txt.
    MemFile* Open(const std::string& bytes, const char* mode = "rb") {
        WriteFile(game + "/m.txt", bytes);
        return MemFile_Open("m.txt", mode);
    }
};

TEST_F(MemFileTest, ByteOrderMarkIsSkippedInTextModeOnly) {
    MemFile* file = Open("\xEF\xBB\xBFhi", "rt");
    ASSERT_NE(file, nullptr);
    // The mark is stepped over, not removed, so positions still count its three bytes. Two bytes
    // of a mark are not enough, and such a file starts at 0.
    EXPECT_EQ(MemFile_Tell(file), 3);
    MemFile_Close(file);
    file = Open("\xEF\xBB\xBFhi", "rb");
    EXPECT_EQ(MemFile_Tell(file), 0);
    MemFile_Close(file);
    file = Open("\xEF\xBB", "rt");
    EXPECT_EQ(MemFile_Tell(file), 0);
    MemFile_Close(file);
    EXPECT_EQ(MemFile_Open("absent.txt", "rt"), nullptr);
}

TEST_F(MemFileTest, OpensSaveAreaFilesAfterTheProgramFolder) {
    WriteFile(save + "/s.txt", "saved");
    MemFile* file = MemFile_Open("s.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 5);
    MemFile_Close(file);
    file = MemFile_Open((save + "/s.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    MemFile_Close(file);
    // The program folder refuses a save-area path, but trying it first must not log a refusal when
    // the save area then accepts it.
    EXPECT_EQ(general.text.find("refused"), std::string::npos);
}

TEST_F(MemFileTest, SeekReadAndGetChar) {
    MemFile* file = Open(std::string(100, 'a'));
    ASSERT_NE(file, nullptr);
    // Seek returns the position held before the move. Origin 2 counts back from the end, 100 - 10
    // = 90; origin 1 counts forward, 90 + 5 = 95; an unknown origin moves nothing.
    EXPECT_EQ(MemFile_Seek(file, 10, 2), 0);
    EXPECT_EQ(MemFile_Tell(file), 90);
    EXPECT_EQ(MemFile_Seek(file, 5, 1), 90);
    EXPECT_EQ(MemFile_Tell(file), 95);
    EXPECT_EQ(MemFile_Seek(file, 7, 9), 95); // unknown origin
    EXPECT_EQ(MemFile_Tell(file), 95);

    char out[16] = {};
    // Four items of four ask for 16 bytes, but 5 remain between 95 and 100. The result counts
    // bytes, not whole items.
    EXPECT_EQ(MemFile_Read(file, out, 4, 4), 5); // bytes, cut at the end
    EXPECT_TRUE(MemFile_AtEnd(file));
    // At the end the result is 255, yet the position still advances, from 100 to 101.
    EXPECT_EQ(MemFile_GetChar(file), 255);
    EXPECT_EQ(MemFile_Tell(file), 101);
    EXPECT_EQ(MemFile_Read(file, out, 1, 4), 0);

    MemFile_Seek(file, 120, 0); // not clamped
    EXPECT_EQ(MemFile_Tell(file), 120);
    MemFile_Close(file);
}

TEST_F(MemFileTest, APositionBeforeTheStartReadsNothing) {
    MemFile* file = Open("abc\r\n");
    ASSERT_NE(file, nullptr);
    // The negative position is kept. Each GetChar gives 255 and steps forward by one, so from -2
    // it takes two calls to reach 'a'. ReadReal stores 0 and does not move.
    MemFile_Seek(file, -2, 0);
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(MemFile_Read(file, out, 1, 4), 0);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(MemFile_GetChar(file), 255);
    EXPECT_EQ(MemFile_Tell(file), -1);
    EXPECT_FALSE(MemFile_AtEnd(file));
    EXPECT_FALSE(MemFile_AtLineEnd(file));
    double x = 7;
    EXPECT_EQ(MemFile_ReadReal(file, &x), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(MemFile_GetChar(file), 255);
    EXPECT_EQ(MemFile_GetChar(file), 'a');
    MemFile_Seek(file, 3, 0);
    // Positions 3 and 4 hold the carriage return and the line feed; either counts as a line end.
    EXPECT_TRUE(MemFile_AtLineEnd(file));
    MemFile_Seek(file, 4, 0);
    EXPECT_TRUE(MemFile_AtLineEnd(file));
    MemFile_Close(file);
}

TEST_F(MemFileTest, ReadRealFollowsTheCLibraryRules) {
    MemFile* file = Open(" \r\n 12.5e1xyz\t-3\n.5 word 7");
    ASSERT_NE(file, nullptr);
    double x = 0;
    // The four leading blanks are skipped but not counted: 6 is the length of "12.5e1", and
    // reading stops before the x.
    EXPECT_EQ(MemFile_ReadReal(file, &x), 6);
    EXPECT_EQ(x, 125);
    EXPECT_EQ(MemFile_GetChar(file), 'x');
    // Steps over "yz" to the tab, which ReadReal then skips as a blank before "-3".
    MemFile_Seek(file, 2, 1);
    EXPECT_EQ(MemFile_ReadReal(file, &x), 2);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(MemFile_ReadReal(file, &x), 2);
    EXPECT_EQ(x, 0.5);
    int32_t before = MemFile_Tell(file);
    EXPECT_EQ(MemFile_ReadReal(file, &x), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(MemFile_Tell(file), before + 1); // after the blank, at "word"
    MemFile_Close(file);

    file = Open("42"); // a number that runs to the end of the data
    EXPECT_EQ(MemFile_ReadReal(file, &x), 2);
    EXPECT_EQ(x, 42);
    EXPECT_TRUE(MemFile_AtEnd(file));
    MemFile_Close(file);
}

} // namespace
