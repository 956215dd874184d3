/*
 * Drives the error module from message to outcome: the wording of compile errors, the framed
 * run-time report, the choice between going on and ending the game, and the consoles, log files
 * and dialog that carry the text. Most tests fill in log.place, log.context or the g_ flags, call
 * one Code_Error function, then read the captured consoles, the dialogs and the requests made. The
 * g_ state outlives a call, so tests that report more than once call Code_Error_Init in between,
 * unless carrying over is the point. Later tests replace the clock or the dialog provider, and the
 * last one runs in a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ErrorTestSupport.h"
#include "base/Common.h"
#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/Code_Variable.h"
#include "variable/Variable_Main.h"

using namespace errtest;

namespace {

// With its line break a frame line is 93 characters, the figure used in the length check further
// down.
const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

// Binary mode keeps line breaks as they were written, so logs are compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The directory is wiped before use, so lines left by an earlier run cannot mix with the ones a
// test compares. An environment variable may move the base away from the system's temporary
// directory.
std::filesystem::path TempDir(const char* name) {
    const char* base = std::getenv("VORTANE_TEST_TMP");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path();
    dir /= name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

// ---------------------------------------------------------------- compile errors

class CompileErrorTest : public ErrorFixture {};

TEST_F(CompileErrorTest, LineColumnAndQuotedText) {
    struct Case {
        const char* text;
        bool expression;
        int32_t position;
        const char* expected;
    };
    const Case cases[] = {
        {"x = ;", false, 0, "Error in code at line 1:\n   x = ;\n\nat position 1: bad"},
        {"a\nbb\ncc dd\nee", false, 8, "Error in code at line 3:\n   cc dd\n\nat position 4: bad"},
        // Carriage returns are not counted in the column.
        {"a\r\nbc", false, 4, "Error in code at line 2:\n   bc\n\nat position 2: bad"},
        // Positions outside the text are clamped.
        {"ab", false, 100, "Error in code at line 1:\n   ab\n\nat position 3: bad"},
        {"ab", false, -5, "Error in code at line 1:\n   ab\n\nat position 1: bad"},
        {"1 +\n 2 *", true, 6, "Error in expression: 1 +\n 2 *\n position 3: bad"},
    };
    for (const Case& c : cases) {
        // Without a fresh start the error left pending by the previous case would be kept and this
        // one dropped.
        Code_Error_Init();
        CCode code(c.text, c.expression);
        Code_Error_SetCompileError(&code, c.position, "bad");
        ASSERT_NE(g_LastCompileError, nullptr);
        EXPECT_STREQ(g_LastCompileError, c.expected) << c.text;
        EXPECT_EQ(g_CompileErrorPending, 1);
    }
}

// The pending flag guards the text: while it is 1 a new compile error is discarded, so the first
// cause is what gets reported. Clearing the flag is the caller's part.
TEST_F(CompileErrorTest, FirstPendingErrorIsKept) {
    CCode code("abc", false);
    Code_Error_SetCompileError(&code, 1, "first");
    Code_Error_SetCompileError(&code, 2, "second");
    EXPECT_STREQ(g_LastCompileError, "Error in code at line 1:\n   abc\n\nat position 2: first");
    // Once the caller has reported it, the next error replaces it.
    g_CompileErrorPending = 0;
    Code_Error_SetCompileError(&code, 2, "second");
    EXPECT_STREQ(g_LastCompileError, "Error in code at line 1:\n   abc\n\nat position 3: second");
    // One for each of the three calls, so even the discarded error left full screen.
    EXPECT_EQ(log.fullscreenLeaves, 3);
}

// ---------------------------------------------------------------- reports

class ReportTest : public ErrorFixture {
protected:
    // The closing frame line follows rest directly, so a non-empty rest has to end in its own line
    // break.
    static std::string Framed(const std::string& header, const std::string& rest = "") {
        return kHashes + "\n" + header + "\n" + rest + kHashes + "\n";
    }
};

// The header is put together from log.place: the action index is zero-based and printed plus one,
// so 0 reads as action number 1, and type 5 with number 37 reads as the Left key. Ignoring the
// dialog must leave no trace of an ending: no room request, no quit, no abort flag.
TEST_F(ReportTest, NonFatalNamesEventAndObjectAndGoesOn) {
    log.place.eventType = 5;
    log.place.eventNumber = 37;
    log.place.objectIndex = 3;
    log.place.actionIndex = 0;
    dialogs.presses = {ERRDLG_IGNORE};

    Code_Error_Report("boom", false);

    std::string report =
        Framed("ERROR in\naction number 1\nof Keyboard Event for <Left> Key\nfor object obj_test:\n\n\nboom");
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_TRUE(dialogs.dialogs[0].ignoreShown);
    // One report feeds three places: the dialog gets it with rewritten line ends, the error
    // console gets it raw behind a prefix, and g_LastErrorText keeps it unchanged.
    EXPECT_EQ(dialogs.dialogs[0].text, Code_Error_DialogText(report.c_str()));
    EXPECT_EQ(errors.text, "ERROR!!! :: " + report + "\n");
    EXPECT_STREQ(g_LastErrorText, report.c_str());
    EXPECT_EQ(g_ErrorOccurred, 1);
    EXPECT_EQ(g_ErrorAbort, 0);
    EXPECT_TRUE(log.roomRequests.empty());
    EXPECT_EQ(log.quits, 0);
    EXPECT_EQ(log.ioClears, 1);
    EXPECT_TRUE(general.text.empty());
}

// A fatal report ends the game with one room request and one quit. From then on both entry points
// are inert, so a cascade of follow-up errors cannot hide the first one.
TEST_F(ReportTest, FatalEndsTheGameAndLaterErrorsAreIgnored) {
    log.place.objectIndex = 3;
    dialogs.presses = {ERRDLG_IGNORE, ERRDLG_ABORT}; // Ignore is hidden for a fatal error

    Code_Error_Report("first", true);

    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_FALSE(dialogs.dialogs[0].ignoreShown);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix check.
    EXPECT_EQ(std::string(g_LastErrorText).rfind(kHashes + "\nFATAL ERROR in\naction number 1\nof Create Event", 0), 0u);
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
    EXPECT_EQ(log.quits, 1);
    EXPECT_EQ(g_ErrorAbort, 1);

    // Copied into strings, because comparing a global with itself after the next two calls would
    // prove nothing.
    std::string last = g_LastErrorText;
    std::string console = errors.text;
    Code_Error_Report("second", false);
    Code_Error_Show("third", true);
    EXPECT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(g_LastErrorText, last);
    EXPECT_EQ(errors.text, console);
    EXPECT_EQ(log.roomRequests.size(), 1u);
}

// Abort on a non-fatal error has the same effects as a fatal one: room request, quit and abort
// flag.
TEST_F(ReportTest, AbortOnNonFatalErrorEndsTheGame) {
    dialogs.presses = {ERRDLG_ABORT};
    Code_Error_Show("oops", false);
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
    EXPECT_EQ(log.quits, 1);
    EXPECT_EQ(g_ErrorAbort, 1);
}

// Closing the dialog without a choice counts as Ignore for a non-fatal error.
TEST_F(ReportTest, CancelledDialogGoesOn) {
    Code_Error_Show("oops", false); // no presses: the dialog is cancelled
    EXPECT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_TRUE(log.roomRequests.empty());
}

// No button is scripted here either, yet the game ends: with the option set, a cancelled dialog no
// longer means going on.
TEST_F(ReportTest, OptionMakesEveryErrorFatal) {
    g_ErrorsFatal = 1;
    Code_Error_Show("oops", false);
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_FALSE(dialogs.dialogs[0].ignoreShown);
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
}

// Hiding dialogs changes what is seen, not what happens: the text still reaches the console, a
// non-fatal error goes on and a fatal one still ends the game. Code_Error_Show adds no frame or
// header, unlike Code_Error_Report.
TEST_F(ReportTest, NoErrorsShowsNoDialog) {
    g_ShowErrors = 0;
    Code_Error_Show("soft", false);
    EXPECT_TRUE(dialogs.dialogs.empty());
    EXPECT_TRUE(log.roomRequests.empty());
    EXPECT_EQ(errors.text, "ERROR!!! :: soft\n");

    Code_Error_Show("hard", true);
    EXPECT_TRUE(dialogs.dialogs.empty());
    EXPECT_EQ(log.roomRequests, std::vector<int32_t>{-400});
}

// Suppression silences the console alone. The last text and the occurred flag are still set, so a
// caller can ask afterwards what went wrong.
TEST_F(ReportTest, SuppressedErrorsKeepTheTextButLogNothing) {
    g_ErrorsSuppressed = 1;
    g_ShowErrors = 0;
    Code_Error_Show("quiet", false);
    EXPECT_TRUE(errors.text.empty());
    EXPECT_STREQ(g_LastErrorText, "quiet");
    EXPECT_EQ(g_ErrorOccurred, 1);
}

// The place picks the kind of header. Event type 100000 gives the time line form, and type -1 with
// a shader name gives the shader form, where fragmentShader chooses between the two wordings. The
// shader header says FATAL even though the report is passed as non-fatal.
TEST_F(ReportTest, TimeLineAndShaderHeaders) {
    g_ShowErrors = 0;
    log.place.eventType = 100000;
    log.place.timeLineIndex = 1;
    log.place.timeLineStep = 30;
    log.place.actionIndex = 1;
    Code_Error_Report("late", false);
    EXPECT_STREQ(g_LastErrorText,
                 Framed("ERROR in\naction number 2\nat time step30\nof time line tl_intro:\n\n\nlate").c_str());

    Code_Error_Init();
    // Set again after each Code_Error_Init, so no dialog opens whatever value that call leaves
    // behind.
    g_ShowErrors = 0;
    log.place = ErrorPlace{};
    log.place.eventType = -1;
    log.place.fragmentShader = true;
    log.place.shaderName = "sh_wave";
    Code_Error_Report("syntax", false);
    EXPECT_STREQ(g_LastErrorText,
                 Framed("FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_wave\n\n\nsyntax\n").c_str());

    Code_Error_Init();
    g_ShowErrors = 0;
    log.place.fragmentShader = false;
    Code_Error_Report("syntax", false);
    // Offset 93 is just past the opening frame line and its break, so the header must come first.
    EXPECT_EQ(std::string(g_LastErrorText).find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_wave"),
              kHashes.size() + 1);
}

// The limit covers header and message together but not the frame, so the closing line survives the
// cut. The total is 93 + 32767 + 1 + 93 = 32954.
TEST_F(ReportTest, HeaderIsCutAt32767Characters) {
    g_ShowErrors = 0;
    std::string huge(40000, 'x');
    Code_Error_Report(huge.c_str(), false);
    // Frame line, header, its line break, closing frame line.
    EXPECT_EQ(std::strlen(g_LastErrorText), 93u + 32767u + 1u + 93u);
}

// A compiled name ending in a number overrides log.place.actionIndex: the index 0 would print as
// action 1, but the name ending in Step_2 gives action number 2.
TEST_F(ReportTest, CallStackAndActionNumberFromCompiledNames) {
    g_ShowErrors = 0;
    log.place.objectIndex = 3;
    log.place.eventType = 3;
    log.place.eventNumber = 0;
    log.hasContext = true;
    ErrorFrame current{"kls_Object_obj_test_Step_2", true, true, 5, "x = y;"};
    ErrorFrame caller{"scr_move", true, true, 9, "scr_move()"};
    ErrorFrame plain{"scr_plain", true, false, 0, ""};
    ErrorFrame end{"", false, false, 0, ""};
    ErrorFrame unseen{"scr_unseen", true, false, 0, ""};
    // Frames run from the innermost outwards, and the listing stops at the first one whose first
    // flag is false, so scr_unseen must not appear.
    log.context.frames = {current, caller, plain, end, unseen};

    Code_Error_Report("bad index", false);

    // Three forms of stack line: the innermost frame with its line number, a caller with line
    // number and source text, and a frame without a debug table by name alone. The innermost
    // frame's source text goes into the report itself.
    std::string stack = kDashes + "\nstack frame is\nkls_Object_obj_test_Step_2 (line 5)\n" +
                        "called from - scr_move (line 9) - scr_move()\nscr_plain\n";
    std::string expected = kHashes + "\nERROR in\naction number 2\nof  Step Event0\nfor object obj_test:\n\n\nbad index\n" +
                           " at kls_Object_obj_test_Step_2 (line 5) - x = y;\n" + kHashes + "\n" + stack;
    EXPECT_STREQ(g_LastErrorText, expected.c_str());

    // An outer frame of object code names the action too; a lone frame
    // without a debug table is named plainly and has no stack.
    Code_Error_Init();
    g_ShowErrors = 0;
    // Both names carry a number, 2 and 7, and the outer frame wins.
    log.context.frames = {ErrorFrame{"kls_Object_obj_test_Step_2", true, false, 0, ""},
                          ErrorFrame{"kls_Object_obj_other_Create_7", true, false, 0, ""}};
    Code_Error_Report("x", false);
    EXPECT_NE(std::string(g_LastErrorText).find("action number 7\n"), std::string::npos);
    EXPECT_NE(std::string(g_LastErrorText).find("\nat kls_Object_obj_test_Step_2\n"), std::string::npos);

    Code_Error_Init();
    g_ShowErrors = 0;
    // A script name gives no action number, so the report falls back to index 0 of the place,
    // printed as 1.
    log.context.frames = {ErrorFrame{"kls_Script_scr_a", true, false, 0, ""}};
    Code_Error_Report("x", false);
    EXPECT_EQ(std::string(g_LastErrorText), kHashes + "\nERROR in\naction number 1\nof  Step Event0\nfor object obj_test:\n\n\nx\nat kls_Script_scr_a\n" + kHashes + "\n");
}

// Variable dumps follow the report on the error console in the order local, self, global, each
// under a dashed line. Ids are handed out at run time and printed in brackets, so the expected
// text is built from them. Whole reals print without decimals, so 3 stays 3, while 2.5 prints as
// 2.500000.
TEST_F(ReportTest, DumpsLocalSelfAndGlobalVariables) {
    g_ShowErrors = 0;
    Variable_Global_Init();
    int32_t localId = Code_Variable_Add("err_local");
    int32_t selfId = Code_Variable_Add("err_self");
    int32_t globalId = Code_Variable_Add("err_global");
    CVariableList locals;
    CVariableList selfVars;
    CVariableList empty;
    Value three{VALUE_REAL, nullptr, 3};
    Value half{VALUE_REAL, nullptr, 2.5};
    locals.Set(localId, -1, &three);
    selfVars.Set(selfId, -1, &half);
    Variable_Global_Set(globalId, -1, &three);

    log.hasContext = true;
    log.context.frames = {ErrorFrame{"scr", true, false, 0, ""}};
    log.context.locals = &locals;
    log.context.selfVars = &selfVars;
    Code_Error_Report("dump", false);

    // Two breaks in a row follow just the closing frame line, one from the report and one from the
    // console line, so the search passes over the opening frame. The 2 skips both breaks.
    std::string dumps = errors.text.substr(errors.text.find(kHashes + "\n\n") + kHashes.size() + 2);
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "%s\nLocal Variables : \nerr_local(%d) = 3\n%s\nSelf Variables : \nerr_self(%d) = 2.500000\n"
                  "%s\nGlobal Variables : \nerr_global(%d) = 3\n",
                  kDashes.c_str(), localId, kDashes.c_str(), selfId, kDashes.c_str(), globalId);
    EXPECT_EQ(dumps, expected);

    // Empty lists are left out.
    errors.text.clear();
    Code_Error_Init();
    g_ShowErrors = 0;
    // All three sources have to be without entries here: an empty list, a null list and cleared
    // globals.
    Variable_Globals->Clear();
    log.context.locals = &empty;
    log.context.selfVars = nullptr;
    Code_Error_Report("dump", false);
    EXPECT_EQ(errors.text.find("Variables : "), std::string::npos);
    locals.Clear();
    selfVars.Clear();
}

// ---------------------------------------------------------------- consoles and log files

class ConsoleTest : public ErrorFixture {
protected:
    // The output files are switched off before the fixture goes, so later tests do not go on
    // writing into these logs.
    void TearDown() override {
        Console_SetDebugOutputFile(nullptr);
        Console_SetOutputFile(nullptr);
        ErrorFixture::TearDown();
    }
};

TEST_F(ConsoleTest, ReportsGoToOutputAndLogLinesToDebugOutput) {
    std::filesystem::path dir = TempDir("console_routing");
    std::filesystem::path errorsFile = dir / "errors.log";
    std::filesystem::path logFile = dir / "debug.log";
    Console_SetOutputFile(errorsFile.c_str());
    Console_SetDebugOutputFile(logFile.c_str());
    // The saved consoles go back in, because the files set above are written by them and not by
    // the fixture's capturing ones.
    DebugConsole = savedDebug;
    OutputConsole = savedOutput;
    g_ShowErrors = 0;

    DebugConsole->Output("Process Chunk: %s   %d\n", "GEN8", 340);
    Code_Error_Show("broken", false);
    DebugConsole->Output("%s", "second line\n");

    // Read while both outputs are still set, so each line must have reached the file by the time
    // Output returned.
    EXPECT_EQ(ReadFile(logFile), "Process Chunk: GEN8   340\nsecond line\n");
    EXPECT_EQ(ReadFile(errorsFile), "ERROR!!! :: broken\n");

    // Without the options nothing is written anywhere.
    Console_SetOutputFile(nullptr);
    Console_SetDebugOutputFile("");
    DebugConsole->Output("not logged\n");
    OutputConsole->Output("not logged\n");
    EXPECT_EQ(ReadFile(logFile), "Process Chunk: GEN8   340\nsecond line\n");
    EXPECT_EQ(ReadFile(errorsFile), "ERROR!!! :: broken\n");
}

TEST_F(ConsoleTest, LinesReachDebugWindowAndDebuggerCutAt4096Bytes) {
    // The hooks are plain function pointers, so their lambdas cannot capture, and the lists they
    // fill have to be static. They are cleared first in case the test is repeated in one process.
    static std::vector<std::string> window;
    static std::vector<std::string> debugger;
    window.clear();
    debugger.clear();
    std::filesystem::path file = TempDir("console_cut") / "debug.log";
    Console_SetDebugOutputFile(file.c_str());
    TConsole console(true);

    console.Output(nullptr); // writes nothing
    g_ErrorHooks.debugFormAddMessage = [](const char* t) { window.push_back(t); };
    g_ErrorHooks.debuggerAppendText = [](const char* t) { debugger.push_back(t); };
    std::string longLine(5000, 'z');
    console.Output("%s", longLine.c_str());

    // The 4096 bytes include the terminating zero, which leaves 4095 characters. Window, debugger
    // and file all get the same cut line.
    std::string cut(4095, 'z');
    EXPECT_EQ(window, std::vector<std::string>{cut});
    EXPECT_EQ(debugger, std::vector<std::string>{cut});
    EXPECT_EQ(ReadFile(file), cut);
}

// 150 pieces of 1000 characters pass the starting capacity of 102400, so the buffer must grow with
// its contents kept. Capacity stays above the length to leave room for the terminating zero.
TEST(ErrStreamConsoleTest, GrowsPastItsCapacity) {
    TErrStreamConsole stream;
    EXPECT_EQ(stream.m_capacity, 102400);
    std::string piece(1000, 'p');
    for (int i = 0; i < 150; ++i) stream.Output("%s", piece.c_str());
    EXPECT_EQ(stream.Length(), 150000);
    EXPECT_EQ(std::strlen(stream.Text()), 150000u);
    EXPECT_GT(stream.m_capacity, 150000);

    // A single piece is cut at 16 KB.
    TErrStreamConsole one;
    std::string big(20000, 'b');
    one.Output("%s", big.c_str());
    EXPECT_EQ(one.Length(), 16 * 1024 - 1);
}

// ---------------------------------------------------------------- the dialog

TEST(ErrorDialogTextTest, LinesEndInCrLfAndTabsBecomeSevenBlanks) {
    // The head is 2 + 43 + 2 = 47 characters, the offset used in the tab test below.
    const std::string head = "\r\n" + std::string(43, '_') + "\r\n";
    struct Case {
        const char* text;
        const char* body;
    };
    // Break characters are taken in pairs, whichever two they are: "\r\n", "\n\n" and "\n\r" each
    // become one CRLF, and in "\n\n\n" the third starts another. A body that has text ends in
    // exactly one CRLF, added if it is lacking, while an empty text adds nothing after the head.
    const Case cases[] = {
        {"", ""},
        {"a\tb", "a       b\r\n"},
        {"l1\nl2", "l1\r\nl2\r\n"},
        {"l1\r\nl2\n", "l1\r\nl2\r\n"},
        {"l1\n\nl2", "l1\r\nl2\r\n"},       // the empty line disappears
        {"l1\n\n\nl2", "l1\r\n\r\nl2\r\n"}, // a third break keeps one empty line
        {"l1\n\rl2", "l1\r\nl2\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Code_Error_DialogText(c.text), head + c.body) << c.text;
}

// 10000 tabs become 70000 blanks, whereas twice the length plus 256 is 20256. The search from
// offset 47 also proves the run of blanks is unbroken up to the final CRLF.
TEST(ErrorDialogTextTest, ManyTabsDoNotOverflow) {
    // Seven blanks per tab outgrow twice the text's length plus 256.
    std::string tabs(10000, '\t');
    std::string text = Code_Error_DialogText(tabs.c_str());
    EXPECT_EQ(text.size(), 47u + 70000u + 2u);
    EXPECT_EQ(text.find_first_not_of(' ', 47), 47u + 70000u);
}

class ErrorDialogTest : public ErrorFixture {};

// Clear empties the form's text, not the clipboard, and a Copy after it leaves the clipboard as it
// was. The dialog returns false for Ignore and true for Abort.
TEST_F(ErrorDialogTest, CopyAndClear) {
    dialogs.presses = {ERRDLG_COPY, ERRDLG_CLEAR, ERRDLG_COPY, ERRDLG_IGNORE};
    EXPECT_FALSE(Code_Error_ShowDialog("line\tone", true));
    EXPECT_EQ(dialogs.clipboard, Code_Error_DialogText("line\tone"));
    EXPECT_EQ(ErrorForm_Get()->CopyText(), nullptr);

    // A dialog opened again shows its new text.
    dialogs.presses.push_back(ERRDLG_ABORT);
    EXPECT_TRUE(Code_Error_ShowDialog("two", false));
    EXPECT_STREQ(ErrorForm_Get()->CopyText(), Code_Error_DialogText("two").c_str());
}

// The settling wait before the dialog, seen through a scripted clock (in
// milliseconds, moved by sleeps and by 1 for every read) and a counted pump.
class ErrorWaitTest : public ErrorFixture {
protected:
    // Counters are static and would carry over between tests, so they start from zero here.
    // Timing_Init follows the change of clock, here and in TearDown, so that timing starts from
    // the clock now in place.
    void SetUp() override {
        ErrorFixture::SetUp();
        s_now = 0;
        s_sleeps = 0;
        s_pumps = 0;
        TimingClock clock{Frequency, Counter, Ticks, Sleep};
        m_savedClock = Timing_SetClock(&clock);
        Timing_Init();
        g_ErrorHooks.pumpMessages = [] { ++s_pumps; };
    }
    void TearDown() override {
        Timing_SetClock(&m_savedClock);
        Timing_Init();
        ErrorFixture::TearDown();
    }

    // 1000 counts a second makes one count a millisecond, the same unit that Ticks and Sleep use.
    static bool Frequency(int64_t* countsPerSecond) {
        *countsPerSecond = 1000;
        return true;
    }
    // Moving on with every read lets a loop that merely polls the clock come to an end.
    static int64_t Counter() { return s_now++; }
    static uint32_t Ticks() { return static_cast<uint32_t>(s_now++); }
    // Advances the scripted time without really waiting.
    static void Sleep(uint32_t ms) {
        ++s_sleeps;
        s_now += ms;
    }

    static inline int64_t s_now = 0;
    static inline int s_sleeps = 0;
    static inline int s_pumps = 0;

private:
    TimingClock m_savedClock{};
};

// Scripted, but as though its dialogs opened on a display.
struct OnScreenDialogs : CScriptedDialogProvider {
    bool OpensWindows() override { return true; }
};

// The wait exists for a window on screen, so a provider that opens none must cost no time.
// Standard error is captured because the headless provider prints its dialog there.
TEST_F(ErrorWaitTest, DialogsThatOpenNowhereDoNotWait) {
    CHeadlessDialogProvider headless;
    IDialogProvider* providers[] = {&dialogs, &headless};
    for (IDialogProvider* provider : providers) {
        Dialog_SetProvider(provider);
        testing::internal::CaptureStderr();
        Code_Error_Show("oops", false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s_sleeps, 0);
        EXPECT_EQ(s_pumps, 0);
    }
}

TEST_F(ErrorWaitTest, ADialogOnScreenLetsTheWindowSettleFirst) {
    OnScreenDialogs onScreen;
    Dialog_SetProvider(&onScreen);
    int64_t before = Timing_GetMicroseconds();
    Code_Error_Show("oops", false);
    ASSERT_EQ(onScreen.dialogs.size(), 1u);
    // 200000 microseconds are 200 of the scripted clock's milliseconds.
    EXPECT_GE(Timing_GetMicroseconds() - before, 200000);
    EXPECT_GT(s_sleeps, 0);
    EXPECT_EQ(s_pumps, 2);
}

// ---------------------------------------------------------------- ending the process

using ErrorDeathTest = ErrorFixture;

TEST_F(ErrorDeathTest, FatalErrorThatCannotContinueExitsWithOne) {
    // The threadsafe style starts the test program afresh for the child instead of merely forking,
    // which avoids trouble with threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so the provider and place set there do not touch the parent.
    // The pattern has CRLF line ends because the dialog's text, not the raw report, goes to
    // standard error.
    EXPECT_EXIT(
        {
            Dialog_SetProvider(nullptr); // headless: the dialog goes to standard error
            log.place.objectIndex = 3;
            Code_Error_ReportAndExit("array index out of range");
        },
        ::testing::ExitedWithCode(1), "FATAL ERROR in\r\naction number 1\r\nof Create Event\r\nfor object obj_test:");
}
