// Finding the game file, the debug-information file, the link records bound
// after the walk, and the prepare steps.
#include "RunnerTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "code/Code_CompiledTable.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "code/VM_Exec.h"
#include "io/IO_Main.h"
#include "runner/Runner_Wiring.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Prepare.h"

using namespace runnertest;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the build's test area.
class TempFolder {
public:
    // The folder is named after the running test, so it can only be made while a test is running,
    // and tests with different names do not share one. What an earlier run left under the same
    // name is removed first.
    TempFolder() {
        const char* base = std::getenv("VORTANE_TEST_TMP");
        fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path();
        m_path = root / ("runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    // An empty name gives the folder's path with a separator at its end, which is the form the
    // working directory is compared with below.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Binary mode keeps bytes that look like line ends unchanged. The stream closes on return, so the
// file is complete before the runner opens it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Puts back what these tests replace in the runner's global state: the prepare hooks, the game
// file name and the reader for DBGI.
class LoadTest : public RunnerFixture {
protected:
    // Made without a reader of its own, so a test may register one directly while this member
    // looks after the earlier one.
    CChunkReaderSwap m_debugInfo{WAD_PASS_DEBUG, "DBGI"};
    void TearDown() override {
        for (int32_t step = 0; step < PREPARE_STEP_COUNT; ++step) {
            Runner_SetPrepareHook(PrepareStep(step), m_savedHooks[step]);
        }
        Runner_SetGameFileName(nullptr);
        RunnerFixture::TearDown();
    }
    void SetUp() override {
        RunnerFixture::SetUp();
        for (int32_t step = 0; step < PREPARE_STEP_COUNT; ++step) {
            // Setting a hook returns the one it replaces, and that is used here to read the
            // present hook: set null, keep what comes back, then install it again. TearDown()
            // restores from this array, so it must be filled before a test changes a hook.
            m_savedHooks[step] = Runner_SetPrepareHook(PrepareStep(step), nullptr);
            Runner_SetPrepareHook(PrepareStep(step), m_savedHooks[step]);
        }
    }
    PrepareHook m_savedHooks[PREPARE_STEP_COUNT] = {};
};

TEST_F(LoadTest, GameFileOptionsIniAndDebugFileAreFound) {
    TempFolder folder;
    std::string game = folder.File("data.win");
    WriteBytes(game, MinimalGame());
    CFormBuilder debug;
    debug.AddString("line one");
    debug.Chunk("DBGI").List({});
    debug.Chunk("HELP").U32(1); // other tags are not read
    // The debug file is found by the game file's name with its extension replaced: data.win leads
    // to data.zbdebug in the same folder.
    WriteBytes(folder.File("data.zbdebug"), debug.Build());
    static int s_dbgi = 0;
    s_dbgi = 0;
    ASSERT_TRUE(Runner_SetChunkReader(WAD_PASS_DEBUG, "DBGI", [](const ContainerView& v, uint32_t, uint32_t) {
        ++s_dbgi;
        // The reader compares its view with the runner's debug container, so that container must
        // already be in place when its chunks are read.
        EXPECT_EQ(v.base, Runner_DebugContainer().base);
        return true;
    }));

    Runner_SetGameFileName(game.c_str());
    // The order matters: the file is found and loaded, then the header pass reads it, then the
    // walk.
    ASSERT_TRUE(RunnerLoadGame());
    ASSERT_TRUE(Runner_HeaderPass()) << Error();
    ASSERT_TRUE(LoadGameData()) << Error();

    std::string ini = folder.File("options.ini");
    // The lines show the order of the search: the options file first, then the debug file with its
    // chunks, and the game file itself last.
    const std::string expected[] = {
        "RunnerLoadGame: " + game + "\n",
        "####!!!!$$$$$$ pwd - " + folder.File("") + "\n",
        "RunnerLoadGame() - " + game + "\n",
        "Checking if INIFile " + ini + " Exists\n",
        "!!!!No INI File " + ini + "\n",
        "Process Chunk: DBGI   4\n",
        "Process Chunk: STRG   ",
        "Reading File " + game + "\n",
        "Loaded File " + game + "\n",
        "IFF wad found\n",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        size_t found = log.text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log.text;
        at = found;
    }
    EXPECT_STREQ(Runner_GetGameFileName(), game.c_str());
    EXPECT_EQ(std::string(Runner_WorkingDirectory()), folder.File(""));
    EXPECT_EQ(s_dbgi, 1);
    // The debug file's strings have a table of their own, so "line one" is number 0 there whatever
    // strings the game has.
    ASSERT_EQ(Runner_DebugStringCount(), 1);
    EXPECT_STREQ(Runner_GetDebugString(0), "line one");
    EXPECT_STREQ(g_GameName, "game");
}

TEST_F(LoadTest, DebugFileIsLookedForOnlyWithAnExtension) {
    TempFolder folder;
    fs::create_directories(folder.File("v1.2"));
    CFormBuilder debug;
    debug.AddString("unused");
    const std::vector<uint8_t> debugBytes = debug.Build();
    WriteBytes(folder.File("datafile.zbdebug"), debugBytes);
    WriteBytes(folder.File("v1.zbdebug"), debugBytes);
    // Neither name has an extension. Adding one to the first would find datafile.zbdebug. Cutting
    // the second at its last dot, which belongs to the folder v1.2, would find v1.zbdebug. Both
    // files exist, so either mistake would load one.
    const std::string games[] = {folder.File("datafile"), folder.File("v1.2/datafile")};
    for (const std::string& game : games) {
        SCOPED_TRACE(game);
        WriteBytes(game, MinimalGame());
        // The loaded file and the log are cleared for each name, since the checks below look for
        // things that must be absent.
        Runner_Form_Free();
        log.text.clear();
        Runner_SetGameFileName(game.c_str());
        ASSERT_TRUE(RunnerLoadGame());
        EXPECT_EQ(Runner_DebugContainer().size, 0u);
        EXPECT_FALSE(log.Has("Process Chunk")) << log.text;
    }
}

TEST_F(LoadTest, OptionsIniGoesToItsReader) {
    TempFolder folder;
    std::string game = folder.File("game.win");
    WriteBytes(game, MinimalGame());
    WriteBytes(folder.File("options.ini"), {'[', 'D', 'E', 'F', 'A', 'U', 'L', 'T', ']', '\n'});
    // Static because the hook cannot capture. It is cleared by hand, as it keeps its value if the
    // test is run again in the same process.
    static std::string s_ini;
    s_ini.clear();
    g_RunnerLoadHooks.readOptionsIni = [](const char* path) { s_ini = path; };
    Runner_SetGameFileName(game.c_str());
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_EQ(s_ini, folder.File("options.ini"));
    EXPECT_FALSE(log.Has("!!!!No INI File"));
}

// Start-up as the program runs it, without a display and on the recording
// device, with an "options.ini" beside the game.
class OptionsIniStartUpTest : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        m_savedBackend = D3D9_GetBackend();
        // The window and device switches have to be set before StartUp(), which runs the real
        // start-up.
        Win32_SetHeadless(true);
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
    }
    void TearDown() override {
        // The game is shut down while the recording device is still selected; the earlier backend
        // comes back only afterwards.
        ShutDown();
        D3D9_SetBackend(m_savedBackend);
        Win32_SetHeadless(false);
        RunnerFixture::TearDown();
    }
    // The assertions in here return from this function only, so a caller goes on after a failure.
    // Each call writes both files anew, which lets one test start several games in the same
    // folder.
    void StartUp(const char* commandLine, const std::string& ini) {
        std::string game = folder.File("game.win");
        WriteBytes(game, MinimalGame());
        std::ofstream(folder.File("options.ini"), std::ios::binary) << ini;
        Runner_WireModules();
        // Set before anything that can fail, so that a start-up that stops halfway is still shut
        // down.
        m_started = true;
        Runner_ParseCommandLine(commandLine);
        Runner_SetGameFileName(game.c_str());
        ASSERT_TRUE(Runner_Init());
        Runner_StartUp();
        ASSERT_TRUE(log.Has("Entering main loop.\n")) << log.text;
    }
    // May be called twice: tests call it between cases and TearDown() calls it again, where the
    // flag makes it do nothing.
    void ShutDown() {
        if (!m_started) return;
        Runner_Quit();
        Runner_FreeAll();
        m_started = false;
    }
    // A member and not a local, so the files stay in place until TearDown() has shut the game
    // down.
    TempFolder folder;

private:
    D3D9Backend m_savedBackend = D3D9_BACKEND_WINDOW;
    bool m_started = false;
};

TEST_F(OptionsIniStartUpTest, DebugAndTraceKeysOverrideTheCommandLineEitherWay) {
    // A key in the file wins in both directions, and a missing key leaves the command line's
    // choice. With "-debug -trace" and only Trace=0, debug stays on and trace goes off. Debug=7
    // shows that values other than 1 also switch it on.
    struct Case {
        const char* commandLine;
        const char* keys;
        bool debug, trace;
    } cases[] = {
        {"", "Debug=1\nTrace=1\n", true, true},
        {"", "Debug=7\nTrace=0\n", true, false},
        {"-debug -trace", "Debug=0\nTrace=0\n", false, false},
        {"-debug -trace", "Trace=0\n", true, false},
        {"-debug -trace", "", true, true},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " | " + c.keys);
        StartUp(c.commandLine, std::string("[DEFAULT]\n") + c.keys);
        EXPECT_EQ(g_RunnerOptions.debugMode, c.debug);
        // The overlay flags follow the debug mode that results from both sources, not the switch
        // on the command line.
        EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, c.debug ? 2u : 0u);
        EXPECT_EQ(g_RunnerOptions.trace, c.trace);
        EXPECT_EQ(g_VMTrace, c.trace);  // the switch reaches the executor
        ShutDown();
    }
}

TEST_F(OptionsIniStartUpTest, VirtualKeyLayoutOutlastsIOInit) {
    StartUp("", "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2\nTEXTURE=pad.png\n"
                "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nKEY=VK_LEFT\n"
                "[IO_BUTTON_1]\nBUTTON=MB_RIGHT\n");
    const IOVirtualButton* left = IO_GetVirtualButton(0);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->flags, IO_VB_ACTIVE);
    EXPECT_EQ(left->index, 0);
    EXPECT_EQ(left->key, 37);
    // The file gives a corner and a size, while the button keeps its far edges: 10 + 30 = 40 here
    // and 20 + 40 = 60 for the bottom.
    EXPECT_EQ(left->right, 40);
    EXPECT_EQ(left->bottom, 60);
    EXPECT_EQ(IO_GetVirtualButton(1)->flags, IO_VB_ACTIVE);
    EXPECT_EQ(IO_GetVirtualButton(1)->index, 1);
    EXPECT_EQ(IO_GetVirtualButton(1)->button, 2);
    // NUM_BUTTONS=2 fills slots 0 and 1. The next slot can still be fetched but is not active.
    EXPECT_EQ(IO_GetVirtualButton(2)->flags, 0);
    EXPECT_STREQ(IO_GetVirtualButtonTexture(), "pad.png");
}

TEST_F(LoadTest, DamagedDebugFileIsSetAsideAndTheGameStillLoads) {
    TempFolder folder;
    std::string game = folder.File("data.win");
    WriteBytes(game, MinimalGame());
    std::vector<uint8_t> debug = CFormBuilder().Build();
    // Overwrites the FORM size word with one that does not match the file's length, so the debug
    // file is refused before any chunk is read.
    Put32(debug, 4, 99);
    WriteBytes(folder.File("data.zbdebug"), debug);
    Runner_SetGameFileName(game.c_str());
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_TRUE(log.Has("WARNING: debug information file " + folder.File("data.zbdebug") +
                        " not used: Bad data container: chunk FORM at offset 4"));
    EXPECT_EQ(Runner_DebugContainer().size, 0u);
    // The refusal is turned into a warning and the error is cleared, since an error left standing
    // would look like damage to the game file.
    EXPECT_EQ(Wad_Error(), nullptr);
    EXPECT_TRUE(Runner_HeaderPass()) << Error();
}

TEST_F(LoadTest, MissingFileAndMissingNameAreReported) {
    TempFolder folder;
    std::string game = folder.File("absent.win");
    Runner_SetGameFileName(game.c_str());
    EXPECT_FALSE(RunnerLoadGame());
    // A name was given and only the file is absent, which is kept apart from having no name at
    // all, the case tested next.
    EXPECT_FALSE(Runner_NoGameFile());
    EXPECT_TRUE(log.Has("FAILED to load File " + game + "\n"));

    Runner_SetGameFileName(nullptr);
    EXPECT_FALSE(RunnerLoadGame()); // no dialog: nothing is chosen
    EXPECT_TRUE(Runner_NoGameFile());

    // The hook returns a pointer into this string, so the string has to outlive the call.
    static std::string s_chosen;
    s_chosen = folder.File("chosen.win");
    WriteBytes(s_chosen, MinimalGame());
    g_RunnerLoadHooks.askGameFile = [] { return s_chosen.c_str(); };
    EXPECT_TRUE(RunnerLoadGame());
    EXPECT_FALSE(Runner_NoGameFile());
    EXPECT_STREQ(Runner_GetGameFileName(), s_chosen.c_str());
}

TEST_F(LoadTest, CarriedContainerIsUsedAsItIs) {
    std::vector<uint8_t> bytes = MinimalGame();
    Runner_SetCarriedContainer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bool ok = RunnerLoadGame();
    // Withdrawn before the assertion, which could leave the test early while the runner still held
    // the address of the local bytes.
    Runner_SetCarriedContainer(nullptr, 0);
    ASSERT_TRUE(ok);
    // The same address shows that no copy is made, so the bytes must outlive the loaded container.
    EXPECT_EQ(Runner_Container().base, bytes.data());
    EXPECT_FALSE(log.Has("Loaded File"));
    EXPECT_TRUE(log.Has("IFF wad found\n"));
    ASSERT_TRUE(Runner_HeaderPass()) << Error();
    // Lets go of the container while the local vector behind it still exists.
    Runner_Form_Free();
}

// ---------------------------------------------------------------- link records

TEST_F(LoadTest, LinkRecordsAreBoundAfterTheWalk) {
    VariableLinkRecord health{"link_test_health", 0};
    VariableLinkRecord again{"link_test_health", 0};
    // Both lists end with a null pointer and carry no count. The 3 in the links below is the
    // number of globals to make.
    VariableLinkRecord* variables[] = {&health, &again, nullptr};
    FunctionLinkRecord* functions[] = {nullptr};
    CompiledLinks links = {variables, functions, 3};
    Runner_SetCompiledLinks(&links);

    // An unknown chunk fails the walk; the records are bound all the same.
    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    b.Chunk("ZZZZ").U32(0);
    EXPECT_FALSE(Load(b.Build()));

    EXPECT_GE(health.id, VARIABLE_ID_USER);
    // Two records with the same name are bound to one id, the id that a lookup by name also gives.
    EXPECT_EQ(again.id, health.id);
    EXPECT_EQ(health.id, Code_Variable_Find("link_test_health"));
    ASSERT_NE(CompiledGlobals, nullptr);
    EXPECT_EQ(CompiledGlobalCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(CompiledGlobals[i].IsReal());
        EXPECT_EQ(CompiledGlobals[i].real, 0.0);
    }
    // Made once: a second load keeps the same globals.
    Value* globals = CompiledGlobals;
    // The 5 is a mark: a second load that made or cleared the globals again would bring back 0.
    CompiledGlobals[1].real = 5;
    LoadGameData();
    EXPECT_EQ(CompiledGlobals, globals);
    EXPECT_EQ(CompiledGlobals[1].real, 5.0);
}

TEST_F(LoadTest, FunctionLinkToNoBuiltinRefusesTheGame) {
    FunctionLinkRecord missing{"link_test_no_such_builtin", 0};
    FunctionLinkRecord* functions[] = {&missing, nullptr};
    CompiledLinks links = {nullptr, functions, 0};
    Runner_SetCompiledLinks(&links);
    // The call ends the process with code 1, so it runs in a child process. The test itself goes
    // on and can withdraw the links, which point at locals.
    EXPECT_EXIT(Runner_BindLinks(), ::testing::ExitedWithCode(1),
                "");
    Runner_SetCompiledLinks(nullptr);
}

// ---------------------------------------------------------------- prepare steps

std::vector<int> s_steps;
// One switch for each step: a step whose entry is true reports failure when it runs.
bool s_failAt[PREPARE_STEP_COUNT];

// A hook takes no arguments, so the step's number is built into the function: Step<2> records 2
// and fails if s_failAt[2] is set.
template <int N>
bool Step() {
    s_steps.push_back(N);
    return !s_failAt[N];
}

TEST_F(LoadTest, PrepareStepsRunInOrderAndTheFirstFailureStops) {
    PrepareHook hooks[] = {Step<0>, Step<1>, Step<2>, Step<3>, Step<4>, Step<5>, Step<6>};
    for (int32_t i = 0; i < PREPARE_STEP_COUNT; ++i) Runner_SetPrepareHook(PrepareStep(i), hooks[i]);
    // With a table installed the program counts as native and the room step is left out, so all
    // seven steps run only without one.
    CompiledCode_SetTable(nullptr, 0);

    s_steps.clear();
    std::fill(std::begin(s_failAt), std::end(s_failAt), false);
    EXPECT_TRUE(Runner_PrepareSteps());
    EXPECT_EQ(s_steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // InitGraphics() is logged after the seven steps but has no hook among them.
    EXPECT_TRUE(log.Has("Extension_Prepare() \nCode_Constant_Prepare() \nScript_Prepare() \nTimeLine_Prepare() \n"
                        "Object_Prepare() \nRoom_Prepare() \nSound_Prepare() \nInitGraphics() \n"
                        "Finished PrepareGame() \n"));
    EXPECT_TRUE(dialogs.messages.empty());

    // Indexed by step. The null at 5 means that a failing room step stops the sequence without
    // showing a dialog.
    const char* messages[] = {"Failed to prepare extension packages.", "Failed to define the constants.",
                              "Failed to compile the scripts.", "Failed to compile the actions in the time lines.",
                              "Failed to compile the actions in the objects.", nullptr,
                              "Failed to prepare the sounds."};
    // With step 2 failing, steps 0, 1 and 2 are recorded, so the size is 3, the last is 2, and the
    // one dialog speaks of the scripts.
    for (int32_t failing = 0; failing < PREPARE_STEP_COUNT; ++failing) {
        SCOPED_TRACE("failing step " + std::to_string(failing));
        s_steps.clear();
        dialogs.messages.clear();
        std::fill(std::begin(s_failAt), std::end(s_failAt), false);
        s_failAt[failing] = true;
        EXPECT_FALSE(Runner_PrepareSteps());
        EXPECT_EQ(s_steps.back(), failing);
        EXPECT_EQ(s_steps.size(), size_t(failing) + 1);
        if (messages[failing] == nullptr) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, messages[failing]);
        }
    }
}

TEST_F(LoadTest, RoomStepHasNothingToCompileForNativeCode) {
    Runner_SetPrepareHook(PREPARE_ROOMS, Step<5>);
    // A single row is enough to make the program count as native, even though its function is
    // null.
    static const CompiledCodeEntry rows[] = {{"kls_Script_test", nullptr}};
    CompiledCode_SetTable(rows, 1);
    s_steps.clear();
    std::fill(std::begin(s_failAt), std::end(s_failAt), false);
    // Success below is then possible only if the room hook is not called, since calling it would
    // fail the sequence.
    s_failAt[5] = true;
    bool ok = Runner_PrepareSteps();
    CompiledCode_SetTable(nullptr, 0);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(s_steps.empty());
}

} // namespace
