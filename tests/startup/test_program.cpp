/*
 * Runs the built program as a separate process and judges it by exit code, output and the files it
 * leaves. The fixture copies the program into a fresh folder, which is also the folder it runs in,
 * so a data.win put there stands beside the program. Tests first write a container with
 * MakeContainer, mostly from the kGame text, and then call Run. Expected codes are 0 for a
 * finished run, 1 for a game or file that cannot be used and 2 for bad tool arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "StartupTestSupport.h"

namespace {

using namespace startuptest;

// Each line must follow the one before it in the output.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        // Searching from the end of the previous match means a line listed twice must appear
        // twice, while other output may stand between the listed lines.
        size_t found = output.find(line, at);
        // The fatal assertion only leaves this helper; the calling test goes on.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n---\n" << output;
        at = found + line.size();
    }
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("program");
        program = CopyProgram(dir);
    }
    // The program runs inside dir, so names such as fixture.win need no path. Its own path is
    // quoted for the shell.
    RunResult Run(const std::string& args) { return RunIn(dir, Quote(program.string()) + " " + args); }
    fs::path dir;
    fs::path program;
};

const std::string kStars(34, '*');

TEST_F(Program, StartsUpEntersTheLoopAndExitsZero) {
    ASSERT_TRUE(MakeContainer(dir, "fixture.win", kGame));
    RunResult r = Run("-game fixture.win --steps 3");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Lists the startup steps in the order they must be reported, ending with the banner that
    // marks the loop's start.
    ExpectInOrder(r.output, {"RunnerLoadGame", "Get Resolution\n", "HighScore..Game..Math..", "Zuba..Fini\n",
                             "Create Window\n", "Init Graphics\n", "IO Init\n", "Process Messages\n",
                             "Start Frame\n", "Part Create Textures\n", "VM Init\n", "Create Score Form\n",
                             "Create Load Form\n", "Create Error Form\n", "Do The Work\n", "LoadGameData()\n",
                             "PrepareGame()\n", "Extension_Prepare() \n", "Code_Constant_Prepare() \n",
                             "Script_Prepare() \n", "TimeLine_Prepare() \n", "Object_Prepare() \n",
                             "Room_Prepare() \n", "Sound_Prepare() \n", "InitGraphics() \n",
                             "Finished PrepareGame() \n", "Run_Start\n", kStars + "\nEntering main loop.\n" + kStars +
                             "\n"});
    // The fixture game has debugger_disabled 1, which leaves this step out.
    EXPECT_EQ(r.output.find("Start Server"), std::string::npos);
}

TEST_F(Program, ADebuggableGameStartsTheServerStep) {
    std::string game = kGame;
    // 19 is the length of "debugger_disabled 1". If kGame no longer held that text, find would
    // return npos and replace would throw.
    game.replace(game.find("debugger_disabled 1"), 19, "debugger_disabled 0");
    ASSERT_TRUE(MakeContainer(dir, "fixture.win", game));
    // With no steps asked for, the startup still runs in full and exits with 0.
    RunResult r = Run("-game fixture.win --steps 0");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ExpectInOrder(r.output, {"VM Init\n", "Start Server\n", "Create Score Form\n"});
}

TEST_F(Program, APrepareFailureShowsItsMessageAndNeverEntersTheLoop) {
    // The added constant has a name starting with a digit, which the constants step is expected to
    // refuse.
    ASSERT_TRUE(MakeContainer(dir, "bad.win", std::string(kGame) + "  constant \"1bad\" \"3\"\n"));
    RunResult r = Run("-game bad.win --steps 3");
    EXPECT_EQ(r.exitCode, 1) << "the game never started" << r.output;
    ExpectInOrder(r.output, {"Code_Constant_Prepare() \n", "Failed to define the constants."});
    EXPECT_EQ(r.output.find("Entering main loop."), std::string::npos) << r.output;
    // Script_Prepare comes next in a good start, so its absence shows that preparing stopped at
    // the failed step.
    EXPECT_EQ(r.output.find("Script_Prepare()"), std::string::npos) << r.output;
}

TEST_F(Program, NoGameDataEndsWithCodeOne) {
    RunResult none = Run("--steps 3");
    EXPECT_EQ(none.exitCode, 1) << none.output;
    // It names the file it looked for beside the program, and how to name another.
    const std::string beside = (program.parent_path() / "data.win").string();
    EXPECT_NE(none.output.find("No game data: \"" + beside + "\" is not there; name a game file with -game FILE"),
              std::string::npos)
        << none.output;

    RunResult missing = Run("-game missing.win --steps 3");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;

    // Begins with the FORM tag but is far too short for a container, so the failure comes from
    // reading the content and not from a missing file.
    WriteText(dir / "broken.win", "FORM\x10\0\0\0short");
    RunResult broken = Run("-game broken.win --steps 3");
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find("Bad data container"), std::string::npos) << broken.output;
    EXPECT_EQ(broken.output.find("Entering main loop."), std::string::npos);
}

TEST_F(Program, DataWinBesideTheProgramWinsOverGame) {
    ASSERT_TRUE(MakeContainer(dir, "data.win", kGame));
    ASSERT_TRUE(MakeContainer(dir, "other.win", "gen8\n  game_name \"other\"\n  room_order 0\noptn\n"));
    // A data.win beside the program is taken as the game file before the switches are read, so
    // -game no longer has any effect. The output must name the file used and say that the other
    // was passed over.
    RunResult r = Run("-game other.win -debug --steps 1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find((dir / "data.win").string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("-game other.win passed over: a \"data.win\" stands beside the program"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Loaded File " + (dir / "other.win").string()), std::string::npos) << r.output;
}

TEST_F(Program, MovesAtFilesOfTheCurrentFolderBeforeStarting) {
    ASSERT_TRUE(MakeContainer(dir, "fixture.win", kGame));
    WriteText(dir / "saves@slot@a.txt", "1");
    // Read with '@' as a separator this is x/../../out.txt, one level above dir, so it must stay
    // where it is and be reported.
    WriteText(dir / "x@..@..@out.txt", "1");
    RunResult r = Run("-game fixture.win --steps 0");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "saves" / "slot" / "a.txt"));
    EXPECT_TRUE(fs::exists(dir / "x@..@..@out.txt"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "out.txt"));
    EXPECT_NE(r.output.find("Not moved: \"x@..@..@out.txt\""), std::string::npos) << r.output;
}

TEST_F(Program, HeadlessToolArguments) {
    ASSERT_TRUE(MakeContainer(dir, "fixture.win", kGame));
    // Leaving out --steps is an argument error, as is a negative count.
    EXPECT_EQ(Run("-game fixture.win").exitCode, 2);
    EXPECT_EQ(Run("-game fixture.win --steps -1").exitCode, 2);
    WriteText(dir / "keys.txt", "0 37 down\n2 37 up\n");
    WriteText(dir / "bad-keys.txt", "0 37 sideways\n");
    RunResult bad = Run("-game fixture.win --steps 3 --keys bad-keys.txt");
    EXPECT_EQ(bad.exitCode, 2);
    // The message gives the key file's name and the number of the bad line.
    EXPECT_NE(bad.output.find("bad-keys.txt:1"), std::string::npos) << bad.output;
    RunResult ok = Run("-game fixture.win --steps 3 --keys keys.txt --png last.png");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    // Accepts a run that says it wrote no PNG, so the test does not depend on a picture being
    // available.
    EXPECT_TRUE(fs::exists(dir / "last.png") || ok.output.find("no PNG written") != std::string::npos);
}

// A file named on the command line that cannot serve ends the run at once
// with exit code 1 and says why: a missing folder for the PNG, a key file
// that is endless or a pipe, a game file that is a pipe (which would be
// waited on for ever; the time limit only ends a hang).
TEST_F(Program, HeadlessToolRefusesFilesThatCannotServe) {
    ASSERT_TRUE(MakeContainer(dir, "fixture.win", kGame));
    // Nothing ever writes to this pipe, so a plain blocking open for reading would not return.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"-game fixture.win --steps 3 --png missing/last.png", "no folder"},
        {"-game fixture.win --steps 3 --keys /dev/zero", "the key file /dev/zero is not a regular file"},
        {"-game fixture.win --steps 3 --keys pipe", "the key file pipe is not a regular file"},
        {"-game pipe --steps 3", "FAILED to load File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // When the limit runs out, timeout itself exits with 124, so a hang fails the check for
        // code 1 below.
        RunResult r = RunIn(dir, "timeout 60 " + Quote(program.string()) + " " + c.args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // The refused PNG path must not have caused its folder to be created.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
