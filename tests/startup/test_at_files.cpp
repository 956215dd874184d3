/*
 * Checks how files whose names hold '@' are moved into nested folders, each '@' standing for a
 * folder separator. The fixture makes a fresh folder the current one, so the bare names in the
 * tests land there. Two tests sweep the whole folder with Platform_MoveAtFiles and look at what
 * moved or stayed; the other two pass single names to Platform_MoveAtFile and expect a refusal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "StartupTestSupport.h"
#include "runner/Kestrelon.h"

namespace {

using namespace startuptest;

class AtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the switch below, or TearDown would have no folder to go back to.
        m_old = fs::current_path();
        dir = FreshFolder("at");
        fs::current_path(dir);
    }
    // The current folder belongs to the whole process, so later tests would inherit it.
    void TearDown() override { fs::current_path(m_old); }
    fs::path dir;

private:
    fs::path m_old;
};

TEST_F(AtFiles, NestedNamesMoveIntoNewFolders) {
    WriteText("outer@inner@file.txt", "payload");
    WriteText("one@two.dat", "2");
    WriteText("plain.txt", "stays");
    Platform_MoveAtFiles();
    EXPECT_TRUE(fs::is_regular_file("outer/inner/file.txt"));
    EXPECT_FALSE(fs::exists("outer@inner@file.txt"));
    EXPECT_TRUE(fs::is_regular_file("one/two.dat"));
    EXPECT_TRUE(fs::exists("plain.txt"));
    std::ifstream in("outer/inner/file.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "payload");
}

TEST_F(AtFiles, HiddenReadOnlyAndFoldersStay) {
    WriteText(".hidden@x", "h");
    WriteText("locked@x", "r");
    chmod("locked@x", 0444);
    fs::create_directory("dir@x");
    Platform_MoveAtFiles();
    EXPECT_TRUE(fs::exists(".hidden@x"));
    EXPECT_TRUE(fs::exists("locked@x"));
    EXPECT_TRUE(fs::is_directory("dir@x"));
    // A file that stays must not leave an empty target folder behind either.
    EXPECT_FALSE(fs::exists(".hidden"));
    EXPECT_FALSE(fs::exists("locked"));
    EXPECT_FALSE(fs::exists("dir"));
}

TEST_F(AtFiles, NamesThatWouldLeaveTheFolderAreRefused) {
    // With '@' read as a separator, the second name becomes a/../../escape.txt, which lands in the
    // parent folder just as ../escape.txt does.
    const char* names[] = {"..@escape.txt", "a@..@..@escape.txt", "@rooted.txt", "a@@b.txt",
                           ".@x.txt",       "a\\..@x.txt",       "trailing@"};
    for (const char* name : names) {
        WriteText(name, "x");
        EXPECT_FALSE(Platform_MoveAtFile(name)) << name;
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/rooted.txt"));
}

TEST_F(AtFiles, LinkedFoldersAreNotFollowedAndFilesNotReplaced) {
    fs::path outside = dir / "outside";
    fs::create_directory(outside);
    fs::create_directory("inside");
    // The link leads to a real folder, so a plain move through it would succeed.
    fs::create_directory_symlink(outside, "link");
    WriteText("link@file.txt", "x");
    EXPECT_FALSE(Platform_MoveAtFile("link@file.txt"));
    EXPECT_FALSE(fs::exists(outside / "file.txt"));

    fs::create_directory("keep");
    WriteText("keep/old.txt", "old");
    WriteText("keep@old.txt", "new");
    EXPECT_FALSE(Platform_MoveAtFile("keep@old.txt"));
    std::ifstream in("keep/old.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

} // namespace
