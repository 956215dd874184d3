/*
 * Checks the path from command line text to runner options: splitting into words, storing the
 * line, and parsing switches. The splitter leaves its word in a shared store, and the parser
 * writes to globals such as g_RunnerOptions, the game file name and g_ShowErrors. OptionsTest
 * therefore resets that state around each test, and the tests read the globals back after one
 * parse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "function/Function_Misc.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"

namespace {

// Feeds each returned position into the next call until the terminator is reached. Blanks after
// the last word still cost one more call, which finds no word, so "  a\t\tb\r\n" gives "a", "b"
// and an empty word.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    int32_t at = 0;
    while (text[at] != 0) {
        at = Runner_NextCommandLineToken(at, text);
        // Copied at once, because the next call overwrites the word store.
        words.emplace_back(Runner_CommandLineWord());
    }
    return words;
}

TEST(CommandLineWords, SplitAtBlanksAndControlsWithQuotesGrouping) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"a b", {"a", "b"}},
        {"  a\t\tb\r\n", {"a", "b", ""}},
        {"\x01" "a\x1f" "b", {"a", "b"}},
        {"-game \"my game.win\"", {"-game", "my game.win"}},
        {"pa\"rt one\"s", {"part ones"}},
        {"\"\"", {""}},
        {"\"open to the end", {"open to the end"}},
        {"caf\xc3\xa9 x", {"caf\xc3\xa9", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

// A caller may ask again at the end: the position stays at 2 and the old "ab" is not handed out
// twice.
TEST(CommandLineWords, EndOfTextKeepsThePositionAndEmptiesTheWord) {
    const char* text = "ab";
    int32_t end = Runner_NextCommandLineToken(0, text);
    EXPECT_EQ(end, 2);
    EXPECT_STREQ(Runner_CommandLineWord(), "ab");
    EXPECT_EQ(Runner_NextCommandLineToken(end, text), end);
    EXPECT_STREQ(Runner_CommandLineWord(), "");
}

TEST(CommandLineWords, LongWordIsCutAtTheWordStore) {
    std::string text(5000, 'w');
    // The position passes all 5000 characters although the stored word is shorter, so the cut-off
    // rest does not come back as a second word.
    EXPECT_EQ(Runner_NextCommandLineToken(0, text.c_str()), 5000);
    EXPECT_EQ(std::string(Runner_CommandLineWord()).size(), size_t(COMMAND_LINE_WORD_SIZE - 1));
}

TEST(CommandLineStore, KeepsTheFirst8191Characters) {
    std::string text(9000, 'x');
    Runner_SetCommandLine(text.c_str());
    EXPECT_EQ(std::string(g_CommandLine), std::string(8191, 'x'));
    // Arguments are joined with blanks, and quotes are put round the one holding a blank and the
    // empty one, so that splitting the line again gives the same words.
    const char* args[] = {"prog", "-game", "a b.win", ""};
    Runner_SetCommandLineFromArgs(4, args);
    EXPECT_STREQ(g_CommandLine, "prog -game \"a b.win\" \"\"");
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_RunnerOptions = RunnerOptions{};
        Runner_SetGameFileName(nullptr);
    }
    void TearDown() override {
        Runner_SetGameFileName(nullptr);
        g_RunnerOptions = RunnerOptions{};
        // The log files named by -output and -debugoutput are set outside g_RunnerOptions, so
        // resetting the options does not undo them.
        Console_SetOutputFile(nullptr);
        Console_SetDebugOutputFile(nullptr);
        // Cleared by -noerrors and also kept apart from the options.
        g_ShowErrors = 1;
    }
    std::string GameFile() const {
        const char* name = Runner_GetGameFileName();
        // Building a std::string from null is undefined, so no game file gets a text of its own.
        return name != nullptr ? name : "<none>";
    }
};

TEST_F(OptionsTest, EachSwitchSetsItsOption) {
    Runner_ParseCommandLine("prog -trace -ext -noerrors -oldexec -noaudio -inawindow -steam -software -intel "
                            "-vanillaGFX -output err.log -debugoutput dbg.log -record in.rec");
    const RunnerOptions& o = g_RunnerOptions;
    EXPECT_TRUE(o.trace && o.externalCallMode && o.noAudio && o.inAWindow && o.steam && o.softwareVertexProcessing);
    EXPECT_TRUE(o.intelWorkaround[0] && o.intelWorkaround[1] && o.workaroundsOff && o.record && !o.playback);
    EXPECT_FALSE(o.showErrors);
    EXPECT_FALSE(o.newExecution);
    EXPECT_EQ(g_ShowErrors, 0);
    EXPECT_TRUE(o.errorLog && o.debugLog);
    EXPECT_STREQ(Runner_ErrorLogFileName(), "err.log");
    EXPECT_STREQ(Runner_DebugLogFileName(), "dbg.log");
    EXPECT_STREQ(Runner_InputFileName(), "in.rec");
}

// Wrong case, a second dash or an extra letter each make a word unknown. As -GAME is no switch,
// the x.win after it is ignored too.
TEST_F(OptionsTest, ComparisonIsExactAndUnknownWordsAreIgnored) {
    Runner_ParseCommandLine("-GAME x.win -Debug --trace -noaudioX junk");
    EXPECT_EQ(GameFile(), "<none>");
    EXPECT_FALSE(g_RunnerOptions.debugMode);
    EXPECT_FALSE(g_RunnerOptions.trace);
    EXPECT_FALSE(g_RunnerOptions.noAudio);
}

TEST_F(OptionsTest, ParsingResetsTheModesFirst) {
    g_RunnerOptions.noAudio = true;
    g_RunnerOptions.newExecution = false;
    // Even an empty line puts the modes back to their defaults: noAudio goes off and newExecution
    // comes on.
    Runner_ParseCommandLine("");
    EXPECT_FALSE(g_RunnerOptions.noAudio);
    EXPECT_TRUE(g_RunnerOptions.newExecution);
}

// The order of switches matters. In "-debug -game" no game is known yet when -debug is read, so it
// counts; in "-game first.win -debug" the game is already set and -debug is dropped. A preset file
// blocks both.
TEST_F(OptionsTest, GameAndDebugTakeEffectOnlyWhileNoGameFileIsKnown) {
    struct Case {
        const char* preset; // the default game file, or null
        const char* line;
        std::string game;
        bool debug;
    } cases[] = {
        {nullptr, "-debug -game \"my game.win\"", "my game.win", true},
        {nullptr, "-game first.win -debug", "first.win", false},
        {nullptr, "-game first.win -game second.win", "first.win", false},
        {"/bin/data.win", "-game other.win -debug", "/bin/data.win", false},
    };
    // Debug mode swaps this global hook, so it is put back before each case; otherwise the first
    // case would make the later ones look like debug mode.
    const PhysicsCheckHook quiet = g_PhysicsCheckHook;
    for (const Case& c : cases) {
        Runner_SetGameFileName(c.preset);
        g_RunnerOptions = RunnerOptions{};
        g_PhysicsCheckHook = quiet;
        Runner_ParseCommandLine(c.line);
        EXPECT_EQ(GameFile(), c.game) << c.line;
        EXPECT_EQ(g_RunnerOptions.debugMode, c.debug) << c.line;
        EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, c.debug ? 2u : 0u) << c.line;
        // Debug mode reports failed checks through its own hook.
        EXPECT_EQ(g_PhysicsCheckHook == Debug_CheckHook, c.debug) << c.line;
    }
    g_PhysicsCheckHook = quiet;
}

TEST_F(OptionsTest, PlaybackAndRecordShareOneFileName) {
    // Both flags end up set, but the later switch overwrites the name.
    Runner_ParseCommandLine("-record a.rec -playback b.rec");
    EXPECT_TRUE(g_RunnerOptions.record);
    EXPECT_TRUE(g_RunnerOptions.playback);
    EXPECT_STREQ(Runner_InputFileName(), "b.rec");
}

} // namespace
