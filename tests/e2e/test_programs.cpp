// The shipped programs end to end on the demo container (demo/demo.txt),
// each run from a copy in a folder of its own with the demo beside it as
// "data.win", since the programs prefer that one: the headless
// program presents every frame it runs and writes the presented picture,
// reads and starts its sound (or says once that it has no device),
// its memory stays flat over a long run, and the window program maps its
// window on a display and shows the room there, stretches it over a resized
// window and letterboxes it in full screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FormKit.h"
#include "FormKit_Text.h"
#include "shared/PngFile.h"
#include "shared/SavedVariable.h"
#include "shared/XvfbDisplay.h"
#include "shared/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

const auto* const s_display = ::testing::AddGlobalTestEnvironment(new testdisplay::DisplayEnvironment);

fs::path FreshFolder() {
    const char* root = std::getenv("VORTANE_TEST_TMP");
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = (root != nullptr ? fs::path(root) : fs::temp_directory_path() / "vortane-test-tmp") / "e2e" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(VORTANE_DEMO_CONTAINER, dir / "data.win");
    return dir;
}

// A copy of the program in folder, beside the demo. It is copied under
// another name and renamed into place: a program file still held by a run
// that has just ended (or by a child it left) cannot be written over.
std::string Beside(const char* program, const fs::path& folder) {
    fs::path copy = folder / fs::path(program).filename();
    fs::path fresh = copy;
    fresh += ".new";
    fs::copy_file(program, fresh, fs::copy_options::overwrite_existing);
    fs::rename(fresh, copy);
    return copy.string();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child in folder with its standard output and error in one file.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& folder, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Interrupts reach the program as they would from a terminal, even when
    // the tests themselves run with them ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether the process has a handler of its own for the signal.
bool Catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (sig - 1)) & 1;
    }
    return false;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
    long peakKb = 0; // the child's own peak resident size
};

RunResult RunHeadless(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> all = {Beside(VORTANE_HEADLESS_PROGRAM, folder)};
    all.insert(all.end(), args.begin(), args.end());
    RunResult r;
    pid_t pid = Spawn(all, folder, folder / "out.log");
    if (pid == 0) return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadText(folder / "out.log");
    r.peakKb = usage.ru_maxrss;
    return r;
}

// Where the default room puts its things on the 320 x 240 screen: the view
// looks at the room from (32, 32).
struct Expected {
    int x, y;
    uint32_t rgb;
    const char* what;
};
const Expected kRoom[] = {
    {4, 4, 0x43A047, "floor, light square"},   {20, 4, 0x2E7D32, "floor, dark square"},
    {40, 40, 0x9E9E9E, "stone tile"},          {176, 116, 0x1E88E5, "blue block"},
    {236, 156, 0xE53935, "red block"},         {60, 240 - 4, 0x2E7D32, "floor at the bottom edge"},
};

using PixelAt = std::function<uint32_t(int x, int y)>;

void ExpectRoom(const PixelAt& pixel) {
    for (const Expected& e : kRoom)
        EXPECT_EQ(pixel(e.x, e.y), e.rgb) << e.what << " at " << e.x << "," << e.y;
}

TEST(HeadlessProgram, PresentsEveryFrameAndWritesThePresentedRoom) {
    fs::path dir = FreshFolder();
    RunResult r = RunHeadless(dir, {"--steps", "120", "--png", "frame.png"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("120 frames run, 120 presented"), std::string::npos) << r.output;
    PngPicture picture;
    ASSERT_TRUE(PngFile_Read(dir / "frame.png", &picture)) << r.output;
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    ExpectRoom([&](int x, int y) { return picture.At(x, y); });
}

// The program as built, with the game's own container beside it: the
// controller fades the logo room in from black, makes the game's folders on
// this first run and writes the settings file as the game ends.
TEST(HeadlessProgram, RunsTheFirstRoomOfTheGamesContainer) {
    fs::path dir = FreshFolder();
    SavedVariable xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    auto run = [&](int steps, const char* png, PngPicture& picture) {
        pid_t pid = Spawn({VORTANE_HEADLESS_PROGRAM, "--steps", std::to_string(steps), "--png", (dir / png).string()},
                          dir, dir / "out.log");
        ASSERT_NE(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string output = ReadText(dir / "out.log");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find(std::to_string(steps) + " frames run, " + std::to_string(steps) + " presented"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("Objects 218: obj_persistent"), std::string::npos) << output;
        ASSERT_TRUE(PngFile_Read(dir / png, &picture)) << output;
        EXPECT_EQ(picture.width, 432);
        EXPECT_EQ(picture.height, 240);
    };
    auto brightness = [](const PngPicture& picture) {
        double sum = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint32_t c = picture.At(x, y);
                sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
            }
        return sum / (picture.width * picture.height * 3);
    };
    PngPicture early, settled;
    run(2, "early.png", early);
    run(60, "frame.png", settled);
    std::set<uint32_t> colours;
    for (int y = 0; y < settled.height; ++y)
        for (int x = 0; x < settled.width; ++x) colours.insert(settled.At(x, y));
    EXPECT_GE(colours.size(), 8u) << "the logo room's picture shows";
    EXPECT_LT(brightness(early), brightness(settled) / 10) << "the second step is still under the cover";
    EXPECT_TRUE(fs::is_directory(dir / "data" / "Quill Brasswork" / "Exchange"));
    EXPECT_EQ(ReadText(dir / "data" / "Quill Brasswork" / "Vortane" / "Settings.dat"), "0");
}

TEST(HeadlessProgram, LeavesAnEmptyAchievementCacheInTheSaveArea) {
    fs::path dir = FreshFolder();
    RunResult r;
    {
        SavedVariable xdg("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        r = RunHeadless(dir, {"--steps", "5"});
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<fs::path> caches;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "data"))
        if (entry.path().filename() == "playerachievementcache.dat") caches.push_back(entry.path());
    ASSERT_EQ(caches.size(), 1u) << r.output;
    EXPECT_EQ(fs::file_size(caches[0]), 0u);
}

TEST(HeadlessProgram, StartsItsSoundAndRunsOnWithoutADevice) {
    fs::path dir = FreshFolder();
    RunResult r = RunHeadless(dir, {"--steps", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The default container's sound is read from SOND and AUDO before it is prepared.
    const size_t records = r.output.find("Audio_Load()\n");
    const size_t files = r.output.find("Audio_WAVs()\n");
    const size_t prepare = r.output.find("Sound_Prepare() \n");
    ASSERT_NE(records, std::string::npos) << r.output;
    ASSERT_NE(files, std::string::npos) << r.output;
    ASSERT_NE(prepare, std::string::npos) << r.output;
    EXPECT_LT(records, files);
    EXPECT_LT(files, prepare);
    EXPECT_LT(prepare, r.output.find("Entering main loop."));
    // A machine without a sound card says so once, in the step that starts the sound.
    const size_t device = r.output.find("no audio device");
    if (device != std::string::npos) {
        EXPECT_GT(device, prepare);
        EXPECT_EQ(r.output.find("no audio device", device + 1), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find("OpenAL error"), std::string::npos) << r.output;
    // Only that line: neither the system sound library's chatter nor OpenAL Soft's own.
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("AL lib:"), std::string::npos) << r.output;
    // No frame-rate line when no frame ran.
    RunResult none = RunHeadless(dir, {"--steps", "0"});
    ASSERT_EQ(none.exitCode, 0) << none.output;
    EXPECT_EQ(none.output.find("minFPS"), std::string::npos) << none.output;
    RunResult quiet = RunHeadless(dir, {"-noaudio", "--steps", "30"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("no audio device"), std::string::npos) << quiet.output;
}

// Ctrl-C and SIGTERM end a run without a window cleanly, as a quit does:
// each is sent once ready says the run has come far enough.
void ExpectSignalsEndTheRunCleanly(const std::function<bool(pid_t pid, int sig, const std::string& log)>& ready) {
    const fs::path dir = FreshFolder();
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        pid_t pid = Spawn({Beside(VORTANE_HEADLESS_PROGRAM, dir), "--steps", "1000000000"}, dir, dir / "out.log");
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(testwait::WaitUntil([&] { return ready(pid, sig, ReadText(dir / "out.log")); }))
            << ReadText(dir / "out.log");
        kill(pid, sig);
        int status = 0;
        bool ended = testwait::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << "the run went on:\n" << ReadText(dir / "out.log");
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadText(dir / "out.log");
    }
}

TEST(HeadlessProgram, AnInterruptOrATerminationEndsTheRunCleanly) {
    ExpectSignalsEndTheRunCleanly([](pid_t pid, int sig, const std::string& log) {
        return Catches(pid, sig) && log.find("Entering main loop") != std::string::npos;
    });
}

// A signal that comes while the game is still starting (about 0.1 s in, long
// before its first frame) ends the run as cleanly: the program listens from
// its first instruction on, before its first log line.
TEST(HeadlessProgram, AnInterruptWhileStartingEndsTheRunCleanly) {
    ExpectSignalsEndTheRunCleanly([](pid_t pid, int sig, const std::string& log) {
        return Catches(pid, sig) || log.find("RunnerLoadGame") != std::string::npos;
    });
}

// A game of its own code that shows the best score as it starts and adds
// one given by its room's creation code.
std::string ScoreGame(const std::string& name, int score) {
    return "gen8\n  version 13\n  game_name \"scores\"\n  width 64\n  height 64\n  room_order \"rm_a\"\n"
           "objt\n  object \"obj_score\"\n"
           "  event create 0 text \"show_debug_message('best: ' + highscore_name(1) + ' ' + "
           "string(highscore_value(1))); highscore_add('" + name + "', " + std::to_string(score) + ");\"\n"
           "rooms\n  room \"rm_a\" 64 64 0x000000 speed 60\n  instance 0 0 \"obj_score\"\n";
}

// The table is read from the save area as the game starts and written back
// at its end, so a score stays from one run to the next and the next score
// joins it.
TEST(HeadlessProgram, AHighScoreStaysAcrossRuns) {
    const fs::path dir = FreshFolder();
    SavedVariable xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    auto run = [&](const std::string& name, int score) {
        CFormBuilder builder;
        FormKit_ReadText(builder, ScoreGame(name, score), "scores.txt");
        builder.WriteFile((dir / "data.win").string());
        RunResult r = RunHeadless(dir, {"--steps", "2"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    };
    EXPECT_NE(run("abc", 42).find("best: <nobody> 0"), std::string::npos);
    EXPECT_NE(run("def", 7).find("best: abc 42"), std::string::npos);
    const std::string third = run("ghi", 1);
    EXPECT_NE(third.find("best: abc 42"), std::string::npos) << third;
}

TEST(HeadlessProgram, MemoryStaysFlatOverALongRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker holds freed memory back on purpose";
#endif
    fs::path dir = FreshFolder();
    RunResult shortRun = RunHeadless(dir, {"--steps", "100"});
    RunResult longRun = RunHeadless(dir, {"--steps", "10000"});
    ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
    ASSERT_EQ(longRun.exitCode, 0) << longRun.output;
    EXPECT_NE(longRun.output.find("10000 frames run, 10000 presented"), std::string::npos);
    EXPECT_LE(longRun.peakKb - shortRun.peakKb, 8 * 1024)
        << "peak " << shortRun.peakKb << " KB after 100 steps, " << longRun.peakKb << " KB after 10000";
}

// ---------------------------------------------------------------- the window

Window FindWindow(Display* display, Window under, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, under, &title) != 0 && title != nullptr) {
        bool match = std::string(title) == name;
        XFree(title);
        if (match) return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) found = FindWindow(display, children[i], name);
        if (children != nullptr) XFree(children);
    }
    return found;
}

uint32_t WindowPixel(XImage* image, int x, int y) { return uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu; }

// Windows come and go while the tree is walked; a request on one that went
// fails quietly instead of ending the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The program under test is stopped however the test ends.
struct Child {
    pid_t pid = 0;
    bool exitedEarly = false;
    ~Child() { Stop(); }
    void Stop() {
        if (pid == 0) return;
        int status = 0;
        exitedEarly = waitpid(pid, &status, WNOHANG) == pid;
        if (!exitedEarly) {
            kill(pid, SIGTERM);
            bool gone = false;
            gone = testwait::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                       std::chrono::milliseconds(100));
            if (!gone && kill(pid, SIGKILL) == 0) waitpid(pid, &status, 0);
        }
        pid = 0;
    }
};

// The window program's tests: a display (or the test is skipped), X errors of
// windows that go away meanwhile ignored, and a folder of the test's own
// that is also the program's runtime folder.
class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) GTEST_SKIP() << "no display can be had";
        XSetErrorHandler(IgnoreXError);
        dir = FreshFolder();
        fs::create_directories(dir / "runtime");
        setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
    }

    Display* display = nullptr;
    fs::path dir;
};

TEST_F(WindowProgram, MapsItsWindowAndShowsTheRoom) {
    Child child;
    child.pid = Spawn({Beside(VORTANE_WINDOW_PROGRAM, dir)}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);

    // The window is there once it is mapped at its size and a presented
    // frame shows the room.
    Window window = 0;
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    auto shown = [&] {
        if (image != nullptr) XDestroyImage(image);
        image = nullptr;
        window = FindWindow(display, DefaultRootWindow(display), "Vortane");
        if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0) return false;
        if (attributes.map_state != IsViewable || attributes.width != 320 || attributes.height != 240) return false;
        image = XGetImage(display, window, 0, 0, 320, 240, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        for (const Expected& e : kRoom)
            if (WindowPixel(image, e.x, e.y) != e.rgb) return false;
        return true;
    };
    testwait::WaitUntil(shown, std::chrono::milliseconds(100)); // what it saw last is checked below
    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the program ended early:\n" << ReadText(dir / "out.log");
    EXPECT_NE(window, Window(0)) << "no window named \"Vortane\"";
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 240);
    ASSERT_NE(image, nullptr);
    ExpectRoom([&](int x, int y) { return WindowPixel(image, x, y); });
    XDestroyImage(image);
}

// A key file played in the window at the game's own pace: the new game's
// road to the world map saves the File A the headless program saves with
// the same keys; a key file that cannot be read stops the program at once.
TEST_F(WindowProgram, PlaysAKeyFileAsTheHeadlessProgramDoes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a paced minute of play; the address checker's pass would take it past its guard";
#endif
    const std::string keys = std::string(VORTANE_GAME_KEYS) + "/playthrough-newgame.txt";
    const fs::path slot = fs::path("Quill Brasswork") / "Vortane" / "SaveA.dat";
    SavedVariable xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", (dir / "window").c_str(), 1);
    auto exitCode = [&](pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(exitCode(Spawn({VORTANE_WINDOW_PROGRAM, "--keys", (dir / "none.txt").string()}, dir, dir / "none.log")), 2);
    EXPECT_NE(ReadText(dir / "none.log").find("cannot read the key file"), std::string::npos) << ReadText(dir / "none.log");

    Child child;
    child.pid = Spawn({VORTANE_WINDOW_PROGRAM, "--keys", keys}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);
    // File A is replaced whole, so once it is there it is the map's save.
    const bool saved = testwait::WaitUntil([&] { return fs::exists(dir / "window" / slot); },
                                           std::chrono::milliseconds(100));
    child.Stop();
    ASSERT_TRUE(saved) << ReadText(dir / "out.log");
    setenv("XDG_DATA_HOME", (dir / "headless").c_str(), 1);
    ASSERT_EQ(exitCode(Spawn({VORTANE_HEADLESS_PROGRAM, "--keys", keys, "--steps", "3430"}, dir, dir / "headless.log")),
              0)
        << ReadText(dir / "headless.log");
    EXPECT_EQ(ReadText(dir / "window" / slot), ReadText(dir / "headless" / slot)) << "byte for byte";
}

// In debug mode the debug windows stand beside the game's window, each
// drawn by its pixels while the game draws through its graphics device;
// neither may take the other's picture.
TEST_F(WindowProgram, InDebugModeTheGameAndTheDebugWindowsAllShow) {
    std::ofstream(dir / "options.ini") << "[DEFAULT]\nDebug=1\n";
    // The instances window is placed clear of the others, as no window
    // manager keeps the covered parts of a window here; the frame-rate line
    // is off so that it covers nothing of the room.
    fs::create_directories(dir / "data" / "Vortane");
    std::ofstream(dir / "data" / "Vortane" / "Debug.ini")
        << "[DebugForm]\nFPSVisible=false\n[InstancesWindow]\nVisible=true\nleft=900\ntop=20\nright=1220\nbottom=260\n";
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    Child child;
    child.pid = Spawn({Beside(VORTANE_WINDOW_PROGRAM, dir)}, dir, dir / "out.log");
    if (before != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_NE(child.pid, 0);

    // An info window shows its dark ground with the rows' white text on it.
    auto infoShown = [&](const char* name, int width, int height) {
        Window window = FindWindow(display, DefaultRootWindow(display), name);
        XWindowAttributes a{};
        if (window == 0 || XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable ||
            a.width != width || a.height != height)
            return false;
        XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        int ground = 0, text = 0;
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x += 2) {
                uint32_t p = WindowPixel(image, x, y);
                ground += p == 0x202020u;
                text += p == 0xFFFFFFu;
            }
        }
        XDestroyImage(image);
        return ground > width * height / 8 && text > 0;
    };
    auto roomShown = [&] {
        Window window = FindWindow(display, DefaultRootWindow(display), "Vortane");
        XWindowAttributes a{};
        if (window == 0 || XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable) return false;
        XImage* image = XGetImage(display, window, 0, 0, 320, 240, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool ok = true;
        for (const Expected& e : kRoom) ok = ok && WindowPixel(image, e.x, e.y) == e.rgb;
        XDestroyImage(image);
        return ok;
    };
    bool room = false, debugger = false, instances = false;
    testwait::WaitUntil(
        [&] {
            room = roomShown();
            debugger = infoShown("Kestrelon Debugger", 300, 400);
            instances = infoShown("Instances", 320, 240);
            return room && debugger && instances;
        },
        std::chrono::milliseconds(100));
    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the program ended early:\n" << ReadText(dir / "out.log");
    EXPECT_TRUE(room) << "the game's window shows the room";
    EXPECT_TRUE(debugger) << "the main debug window shows its lines";
    EXPECT_TRUE(instances) << "the instances window shows its rows";
}

// A game of one green room, sizeable and letterboxed, that lets Alt+Enter
// switch full screen and saves its screen when S is pressed.
const char* const kLetterboxGame = R"game(gen8
  version 13
  debugger_disabled 1
  game_name "Vortane"
  display_name "Vortane"
  width 320
  height 240
  flags 0x50
  room_order "rm_green"
optn
  alt_enter 1
rooms
  room "rm_green" 320 240 0x20A020 speed 30
)game";

// The window's whole picture: the room's green where the picture lies, the
// window colour (black) in the bars beside or above and below it.
// Pixels within slack of an edge are not looked at: the scaling blends them,
// and the screen copy's half-pixel shift (half a screen-texture pixel) moves
// the picture by a pixel or two once it is scaled up.
bool Letterboxed(Display* display, Window window, int width, int height, int left, int top, int slack = 1) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, window, &a) == 0 || a.width != width || a.height != height) return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool ok = true;
    for (int y = 2; y < height && ok; y += 4) {
        for (int x = 2; x < width && ok; x += 4) {
            bool inside = x >= left && x < width - left && y >= top && y < height - top;
            bool edge = std::abs(x - left) <= slack || std::abs(x - (width - left)) <= slack ||
                        std::abs(y - top) <= slack || std::abs(y - (height - top)) <= slack;
            if (!edge) ok = WindowPixel(image, x, y) == (inside ? 0x20A020u : 0u);
        }
    }
    XDestroyImage(image);
    return ok;
}

void SendKeyEvent(Display* display, Window window, int type, KeyCode code, unsigned state) {
    XKeyEvent e{};
    e.type = type;
    e.display = display;
    e.window = window;
    e.root = DefaultRootWindow(display);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = code;
    e.state = state;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
}

// Alt+Enter, pressed and released as the keyboard would send them.
void SendAltEnter(Display* display, Window window) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), enter = XKeysymToKeycode(display, XK_Return);
    SendKeyEvent(display, window, KeyPress, alt, 0);
    SendKeyEvent(display, window, KeyPress, enter, Mod1Mask);
    SendKeyEvent(display, window, KeyRelease, enter, Mod1Mask);
    SendKeyEvent(display, window, KeyRelease, alt, Mod1Mask);
    XFlush(display);
}

// Xvfb runs no window manager: the test answers the window's full-screen
// requests as one would, covering the screen and marking the window's state.
void AnswerFullScreenRequests(Display* display) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != ClientMessage || e.xclient.message_type != state || Atom(e.xclient.data.l[1]) != full) continue;
        Window w = e.xclient.window;
        if (e.xclient.data.l[0] == 1) {
            XChangeProperty(display, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&full), 1);
            XMoveResizeWindow(display, w, 0, 0, unsigned(DisplayWidth(display, 0)), unsigned(DisplayHeight(display, 0)));
        } else if (e.xclient.data.l[0] == 0) {
            XDeleteProperty(display, w, state);
        }
        XFlush(display);
    }
}

// Whether the window asks the window manager to cover the screen.
bool FullScreenState(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == full;
    }
    if (data != nullptr) XFree(data);
    return found;
}

bool Within(Display* display, const std::function<bool()>& test) {
    return testwait::WaitUntil(
        [&] {
            AnswerFullScreenRequests(display);
            return test();
        },
        std::chrono::milliseconds(100));
}

TEST_F(WindowProgram, ResizesAndTogglesFullScreenWithThePictureLetterboxed) {
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    // The program plays the container beside it: a copy of it beside this game.
    CFormBuilder builder;
    FormKit_ReadText(builder, kLetterboxGame, "letterbox.txt");
    builder.WriteFile((dir / "data.win").string());
    fs::copy_file(VORTANE_WINDOW_PROGRAM, dir / "vortane");
    Child child;
    child.pid = Spawn({(dir / "vortane").string()}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);

    Window window = 0;
    bool shown = Within(display, [&] {
        window = FindWindow(display, DefaultRootWindow(display), "Vortane");
        return window != 0 && Letterboxed(display, window, 320, 240, 0, 0);
    });
    ASSERT_TRUE(shown) << "no window showing the room:\n" << ReadText(dir / "out.log");

    // A windowed back buffer keeps the picture's size; presented into a
    // window resized by its user, the picture keeps its shape between bars.
    XResizeWindow(display, window, 640, 240);
    XFlush(display);
    EXPECT_TRUE(Within(display, [&] { return Letterboxed(display, window, 640, 240, 160, 0); })) << "640 x 240";
    XResizeWindow(display, window, 320, 480);
    XFlush(display);
    EXPECT_TRUE(Within(display, [&] { return Letterboxed(display, window, 320, 480, 0, 120); })) << "320 x 480";
    XResizeWindow(display, window, 640, 480);
    XFlush(display);
    EXPECT_TRUE(Within(display, [&] { return Letterboxed(display, window, 640, 480, 0, 0); })) << "640 x 480: no bars";
    XResizeWindow(display, window, 320, 240);
    XFlush(display);
    ASSERT_TRUE(Within(display, [&] { return Letterboxed(display, window, 320, 240, 0, 0); })) << "back at 320 x 240";

    // Alt+Enter asks for full screen, where the back buffer takes the
    // screen's size and the picture keeps its shape; again, and the window
    // comes back at the picture's size.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    SendAltEnter(display, window);
    EXPECT_TRUE(Within(display, [&] {
        return FullScreenState(display, window) && Letterboxed(display, window, 1280, 1024, 0, 32, 3);
    })) << "full screen: a 1280 x 960 picture between bars";
    SendAltEnter(display, window);
    EXPECT_TRUE(Within(display, [&] { return !FullScreenState(display, window) && Letterboxed(display, window, 320, 240, 0, 0); }))
        << "windowed again";

    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the program ended early:\n" << ReadText(dir / "out.log");
}

// An Xvfb server of the test's own with a screen of the given size, on a
// free display number; display is "" when none could be started.
struct OwnScreen {
    pid_t pid = 0;
    std::string display;
    OwnScreen(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid != 0 && poll(&p, 1, static_cast<int>(testwait::kHangGuard.count() * 1000)) > 0 && read(fds[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~OwnScreen() {
        if (pid == 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// The game itself on a 1920 x 1080 screen: its first run opens a window
// three times the size of its 432 x 240 view (a resized window's bars are
// the window program's test above).
TEST(GameWindow, FirstRunOpensAtThreeTimesTheView) {
    OwnScreen screen(1920, 1080);
    if (screen.display.empty()) GTEST_SKIP() << "no Xvfb can be started";
    Display* display = XOpenDisplay(screen.display.c_str());
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(IgnoreXError);
    const fs::path dir = FreshFolder();
    fs::remove(dir / "data.win");
    fs::copy_file(VORTANE_GAME_CONTAINER, dir / "data.win");
    fs::copy_file(VORTANE_FILE_LIBRARY, dir / "KLFile.dll");
    fs::create_directories(dir / "runtime");
    fs::create_directories(dir / "data");
    SavedVariable displayName("DISPLAY"), data("XDG_DATA_HOME"), runtime("XDG_RUNTIME_DIR");
    setenv("DISPLAY", screen.display.c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    Child child;
    child.pid = Spawn({Beside(VORTANE_WINDOW_PROGRAM, dir)}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);

    Window window = 0;
    const bool opened = testwait::WaitUntil(
        [&] {
            window = FindWindow(display, DefaultRootWindow(display), "Vortane");
            XWindowAttributes a{};
            return window != 0 && XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable &&
                   a.width == 1296 && a.height == 720;
        },
        std::chrono::milliseconds(100));
    EXPECT_TRUE(opened) << "no 1296 x 720 window:\n" << ReadText(dir / "out.log");
    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the game ended early:\n" << ReadText(dir / "out.log");
    XCloseDisplay(display);
}

// ---------------------------------------------------------------- the game's picture in the window

// A key tapped between two steps counts: Alt+F4 pressed and released in one
// batch on the title screen fades the game out over 30 steps and ends it,
// with its settings file written.
TEST(HeadlessProgram, AltF4TappedBetweenTwoStepsFadesOutAndQuits) {
    const fs::path dir = FreshFolder();
    SavedVariable xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::ofstream(dir / "keys.txt") << "400 18 down\n400 115 down\n400 115 up\n400 18 up\n";
    const pid_t pid = Spawn({VORTANE_HEADLESS_PROGRAM, "--keys", (dir / "keys.txt").string(), "--steps", "2000"}, dir,
                            dir / "out.log");
    ASSERT_NE(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string output = ReadText(dir / "out.log");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    long long run = 0, presented = 0;
    const size_t at = output.find("vortane-headless: ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "vortane-headless: %lld frames run, %lld presented", &run, &presented), 2)
        << output;
    EXPECT_GE(run, 430) << "the fade-out's 30 steps ran";
    EXPECT_LE(run, 440) << "the game ended after its fade";
    EXPECT_EQ(ReadText(dir / "data" / "Quill Brasswork" / "Vortane" / "Settings.dat"), "0");
}

// The road the window's pictures are taken on: the new game's key file with
// pauses where the pictures are taken (the title, the slow crawl, the
// cut-scene's whole page, the tutorial, the town just through the pipe);
// every step after a pause comes its length later. Enter on the world map
// then opens the pause menu.
std::string PausedRoad() {
    struct Pause {
        int64_t at, length;
    };
    static const Pause kPauses[] = {{260, 200}, {330, 150}, {820, 150}, {1071, 120}, {2398, 120}};
    std::ifstream in(std::string(VORTANE_GAME_KEYS) + "/playthrough-newgame.txt");
    std::ostringstream road;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        int64_t step = 0;
        std::string key, state;
        if (!(words >> step >> key >> state)) continue;
        int64_t later = 0;
        for (const Pause& p : kPauses) later += p.at <= step ? p.length : 0;
        road << step + later << ' ' << key << ' ' << state << '\n';
    }
    road << "4400 13 down\n4401 13 up\n";
    return road.str();
}

// Where the pictures are taken on the paused road, by the step of the
// headless program's frame; grain marks the film shader's, whose noise
// differs at each pixel of the window.
struct Place {
    const char* what;
    int steps;
    bool grain;
};
const Place kPlaces[] = {
    {"the title", 360, false},        {"the opening crawl", 640, true},         {"the cut-scene's message box", 1250, false},
    {"the tutorial", 1640, false},    {"the town after the pipe", 3080, false}, {"the world map with its HUD", 4300, false},
    {"the pause menu", 4500, false},
};

// The game's headless frames at the steps, at the picture's own size (the
// headless desktop is the picture's): the runs go side by side, each with a
// data folder of its own.
std::vector<PngPicture> HeadlessFrames(const fs::path& dir, const fs::path& keys, const std::vector<int>& steps) {
    SavedVariable xdg("XDG_DATA_HOME");
    std::vector<pid_t> runs;
    for (int s : steps) {
        const fs::path run = dir / ("headless-" + std::to_string(s));
        fs::create_directories(run);
        setenv("XDG_DATA_HOME", run.c_str(), 1);
        runs.push_back(Spawn({VORTANE_HEADLESS_PROGRAM, "--keys", keys.string(), "--steps", std::to_string(s), "--png",
                              (run / "frame.png").string()},
                             run, run / "out.log"));
    }
    std::vector<PngPicture> frames(steps.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i] != 0) waitpid(runs[i], nullptr, 0);
        const fs::path run = dir / ("headless-" + std::to_string(steps[i]));
        EXPECT_TRUE(PngFile_Read(run / "frame.png", &frames[i])) << ReadText(run / "out.log");
    }
    return frames;
}

// A window manager on a display, up once it marks the root window as managed.
struct WindowManager {
    pid_t pid = 0;
    WindowManager(Display* display, const std::string& name, const fs::path& log) {
        SavedVariable displayName("DISPLAY");
        setenv("DISPLAY", name.c_str(), 1);
        pid = Spawn({"/usr/bin/openbox"}, log.parent_path(), log);
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const bool up = pid != 0 && testwait::WaitUntil([&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data);
            if (data != nullptr) XFree(data);
            return count == 1;
        });
        if (!up) Stop();
    }
    ~WindowManager() { Stop(); }
    void Stop() {
        if (pid == 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
};

// The window's picture against a headless frame, scale times its size with
// the top-left corner at (left, top).
struct ShotCheck {
    bool fits = false;     // the window has the size and lies inside the screen
    double tilesOff = 1;   // the share of 8 x 8 tiles of the frame whose mean colour the window shows otherwise
    double blurred = 1;    // the share of the frame's pixels not shown as one colour over their square
    bool barsBlack = false; // all the window shows beside the picture is black
};

ShotCheck CheckShot(Display* display, Window window, int width, int height, const PngPicture& frame, int scale, int left,
                    int top) {
    ShotCheck c;
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable || a.width != width ||
        a.height != height)
        return c;
    // The window and, under a window manager, its frame lie inside the screen.
    int x = 0, y = 0;
    Window child = 0, top_level = window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    while (XQueryTree(display, top_level, &root, &parent, &children, &count) != 0 && parent != root && parent != 0) {
        if (children != nullptr) XFree(children);
        children = nullptr;
        top_level = parent;
    }
    if (children != nullptr) XFree(children);
    XWindowAttributes outer{};
    XGetWindowAttributes(display, top_level, &outer);
    const int screenWidth = DisplayWidth(display, 0), screenHeight = DisplayHeight(display, 0);
    c.fits = x >= 0 && y >= 0 && x + width <= screenWidth && y + height <= screenHeight && outer.x >= 0 && outer.y >= 0 &&
             outer.x + outer.width <= screenWidth && outer.y + outer.height <= screenHeight;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr) return c;
    const int pictureWidth = frame.width * scale, pictureHeight = frame.height * scale;
    c.barsBlack = true;
    for (int py = 1; py < height && c.barsBlack; py += 3)
        for (int px = 1; px < width && c.barsBlack; px += 3) {
            const bool inside = px >= left && px < left + pictureWidth && py >= top && py < top + pictureHeight;
            if (!inside) c.barsBlack = WindowPixel(image, px, py) == 0;
        }
    auto channel = [](uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); };
    int tiles = 0, tilesOff = 0, blurred = 0;
    for (int ty = 0; ty + 8 <= frame.height; ty += 8)
        for (int tx = 0; tx + 8 <= frame.width; tx += 8) {
            long want[3] = {}, have[3] = {};
            for (int fy = ty; fy < ty + 8; ++fy)
                for (int fx = tx; fx < tx + 8; ++fx) {
                    const uint32_t f = frame.At(fx, fy);
                    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const uint32_t w = WindowPixel(image, left + fx * scale + sx, top + fy * scale + sy);
                            for (int k = 0; k < 3; ++k) {
                                have[k] += channel(w, 16 - 8 * k);
                                low[k] = std::min(low[k], channel(w, 16 - 8 * k));
                                high[k] = std::max(high[k], channel(w, 16 - 8 * k));
                            }
                        }
                    bool sharp = true;
                    for (int k = 0; k < 3; ++k) {
                        want[k] += channel(f, 16 - 8 * k) * scale * scale;
                        sharp = sharp && high[k] - low[k] <= 6;
                    }
                    blurred += !sharp;
                }
            bool off = false;
            for (int k = 0; k < 3; ++k) off = off || std::abs(want[k] - have[k]) > 24L * 64 * scale * scale;
            ++tiles;
            tilesOff += off;
        }
    XDestroyImage(image);
    c.tilesOff = double(tilesOff) / tiles;
    c.blurred = double(blurred) / (frame.width * frame.height);
    return c;
}

// Whether the window shows the frame as it should: inside the screen, bars
// black, the picture at its place and scale, and sharp unless under grain.
bool ShowsFrame(const ShotCheck& c, bool grain) {
    return c.fits && c.barsBlack && c.tilesOff < 0.05 && (grain || c.blurred < 0.02);
}

std::string Describe(const ShotCheck& c) {
    std::ostringstream s;
    s << "inside the screen " << c.fits << ", bars black " << c.barsBlack << ", tiles off " << c.tilesOff
      << ", pixels not sharp " << c.blurred;
    return s.str();
}

// The game played in the window under a window manager on a 1920 x 1080
// screen: the window opens centred at three times the view, inside the
// screen; along the road from the title to the pause menu each place shows
// the headless program's frame three times larger; resized, the picture
// keeps its scale between black bars; full screen shows it at four times
// between bars, and Alt+Enter again gives the window back where it was.
TEST(GameWindow, EveryRoomFillsTheWindowAtItsWholeScale) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a paced minute and a half of play; the address checker's pass would take it past its guard";
#endif
    OwnScreen screen(1920, 1080);
    if (screen.display.empty()) GTEST_SKIP() << "no Xvfb can be started";
    Display* display = XOpenDisplay(screen.display.c_str());
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(IgnoreXError);
    const fs::path dir = FreshFolder();
    WindowManager manager(display, screen.display, dir / "openbox.log");
    ASSERT_NE(manager.pid, 0) << "openbox does not run:\n" << ReadText(dir / "openbox.log");

    const fs::path keys = dir / "road.txt";
    std::ofstream(keys) << PausedRoad();
    std::vector<int> steps;
    for (const Place& p : kPlaces) steps.push_back(p.steps);
    const std::vector<PngPicture> frames = HeadlessFrames(dir, keys, steps);
    for (const PngPicture& f : frames) ASSERT_EQ(f.width, 432);

    SavedVariable displayName("DISPLAY"), data("XDG_DATA_HOME"), runtime("XDG_RUNTIME_DIR");
    fs::create_directories(dir / "runtime");
    setenv("DISPLAY", screen.display.c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "window").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    Child child;
    child.pid = Spawn({VORTANE_WINDOW_PROGRAM, "--keys", keys.string()}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);

    Window window = 0;
    ShotCheck last;
    auto shows = [&](const PngPicture& frame, int width, int height, int scale, int left, int top, bool grain) {
        return testwait::WaitUntil([&] {
            window = FindWindow(display, DefaultRootWindow(display), "Vortane");
            if (window == 0) return false;
            last = CheckShot(display, window, width, height, frame, scale, left, top);
            return ShowsFrame(last, grain);
        }, std::chrono::milliseconds(50));
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(kPlaces[i].what);
        ASSERT_TRUE(shows(frames[i], 1296, 720, 3, 0, 0, kPlaces[i].grain))
            << Describe(last) << "\n" << ReadText(dir / "out.log");
    }
    int x = 0, y = 0;
    Window child_window = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child_window);
    // Centred, but for the frame the window manager puts around it.
    EXPECT_NEAR(x + 1296 / 2, 1920 / 2, 32) << "centred";
    EXPECT_NEAR(y + 720 / 2, 1080 / 2, 32) << "centred";

    // The pause menu holds still while the window changes.
    const PngPicture& menu = frames.back();
    XResizeWindow(display, window, 1500, 820);
    XFlush(display);
    EXPECT_TRUE(shows(menu, 1500, 820, 3, 102, 50, false)) << "resized: " << Describe(last);
    XResizeWindow(display, window, 1296, 720);
    XFlush(display);
    ASSERT_TRUE(shows(menu, 1296, 720, 3, 0, 0, false)) << "back at its size: " << Describe(last);
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child_window);

    SendAltEnter(display, window);
    EXPECT_TRUE(shows(menu, 1920, 1080, 4, 96, 60, false)) << "full screen: " << Describe(last);
    SendAltEnter(display, window);
    EXPECT_TRUE(shows(menu, 1296, 720, 3, 0, 0, false)) << "windowed again: " << Describe(last);
    int backX = 0, backY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &backX, &backY, &child_window);
    EXPECT_EQ(backX, x) << "where it was";
    EXPECT_EQ(backY, y) << "where it was";

    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the game ended early:\n" << ReadText(dir / "out.log");
    manager.Stop();
    XCloseDisplay(display);
}

// On a display server with no window manager (the tests' own, 1280 x 1024)
// the game's window opens at twice the view; Alt+Enter covers the screen
// with the picture at its whole scale between bars, and again gives the
// window back.
TEST_F(WindowProgram, TheGameGoesFullScreenWithoutAWindowManager) {
    const fs::path keys = dir / "title.txt";
    std::ofstream(keys) << "# no keys: the title screen waits\n";
    const std::vector<PngPicture> frames = HeadlessFrames(dir, keys, {360});
    ASSERT_EQ(frames[0].width, 432);
    SavedVariable data("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", (dir / "window").c_str(), 1);
    Child child;
    child.pid = Spawn({VORTANE_WINDOW_PROGRAM}, dir, dir / "out.log");
    ASSERT_NE(child.pid, 0);
    Window window = 0;
    ShotCheck last;
    auto shows = [&](int width, int height, int left, int top) {
        return testwait::WaitUntil([&] {
            window = FindWindow(display, DefaultRootWindow(display), "Vortane");
            if (window == 0) return false;
            last = CheckShot(display, window, width, height, frames[0], 2, left, top);
            return ShowsFrame(last, false);
        }, std::chrono::milliseconds(50));
    };
    ASSERT_TRUE(shows(864, 480, 0, 0)) << "the window: " << Describe(last) << "\n" << ReadText(dir / "out.log");
    SendAltEnter(display, window);
    EXPECT_TRUE(shows(1280, 1024, 208, 272)) << "full screen: " << Describe(last);
    SendAltEnter(display, window);
    EXPECT_TRUE(shows(864, 480, 0, 0)) << "windowed again: " << Describe(last);
    child.Stop();
    EXPECT_FALSE(child.exitedEarly) << "the game ended early:\n" << ReadText(dir / "out.log");
}

} // namespace
