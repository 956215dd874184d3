// A room written by the formkit program, run by the engine on the headless
// GL device, and its first frames read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/Graphics_Display.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Win32Window.h"
#include "runner/Kestrelon.h"
#include "shared/HeadlessGL.h"

namespace {

// A 32 x 32 floor checker of two colours, three 16 x 16 blocks, a stone tile
// at depth 100; the view looks at (32, 32) of the room, its port the window.
const char kRoom[] = R"(gen8
  version 13
  debugger_disabled 1
  game_name "RoomDrawTest"
  width 128
  height 96
  room_order 0
optn
txtr
  page 64 64 0x00000000
  rect 0 0 32 32 0xFF00FF00
  rect 0 0 16 16 0xFF008000
  rect 16 16 16 16 0xFF008000
  rect 32 0 16 16 0xFFFF0000
  rect 48 0 16 16 0xFF0000FF
  rect 32 16 16 16 0xFFFFFF00
  rect 0 32 32 32 0xFF808080
tpag
  entry 0 0 0 32 32
  entry 0 32 0 16 16
  entry 0 48 0 16 16
  entry 0 32 16 16 16
  entry 0 0 32 32 32
sprt
  sprite "spr_red" 16 16 0 0 1
  sprite "spr_blue" 16 16 0 0 2
  sprite "spr_yellow" 16 16 0 0 3
bgnd
  background "bg_floor" 0
  background "bg_stone" 4
objt
  object "obj_red" 0 0
  object "obj_blue" 1 -10
  object "obj_yellow" 2 200
rooms
  room "rm_test" 400 300 0x000000
  layer 0 0 0 0
  view 0 32 32 128 96 0 0 128 96
  tile 96 96 1 0 0 32 32 100
  instance 64 64 0
  instance 72 72 1
  instance 100 100 2
)";

std::string ProgramFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return ".";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/'));
}

std::string TempFolder() {
    const char* t = std::getenv("VORTANE_TEST_TMP");
    std::string dir = t != nullptr ? t : "/tmp";
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return "/tmp";
    return dir;
}

// Pixels of the last frame, engine order 0x00BBGGRR, read while the device lives.
struct Probe {
    int32_t x, y;
    uint32_t got;
};
Probe s_probes[] = {
    {1, 1, 0},    // room (32+1, 32+1): floor, the lighter square of the checker
    {17, 1, 0},   // room (49, 33): floor, the darker square
    {34, 34, 0},  // room (66, 66): only the red block
    {42, 42, 0},  // room (74, 74): red and blue overlap; blue is nearer
    {66, 66, 0},  // room (98, 98): the stone tile over nothing else
    {70, 70, 0},  // room (102, 102): yellow (depth 200) lies under the tile (depth 100)
    {100, 90, 0}, // room (132, 122): floor
};

void ReadProbes() {
    for (Probe& p : s_probes) p.got = Graphics::GetScreenPixel(p.x, p.y);
}

bool Near(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > 3) return false;
    }
    return true;
}

// The engine prefers a "data.win" beside the program over "-game", and the
// build puts the default one beside the tests: the render runs in a copy of
// this program in a folder of its own.
TEST(RoomPicture, ViewBackgroundTilesAndInstancesByDepth) {
    if (std::getenv("ROOMDRAW_RENDER") != nullptr) GTEST_SKIP() << "the parent run drives this";
    std::string dir = TempFolder() + "/roomdraw";
    std::string copy = dir + "/roomdraw_render";
    std::string skip = dir + "/skipped";
    std::string setup = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp '" + ProgramFolder() +
                        "/test_roomdraw' '" + copy + "'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    std::string run = "ROOMDRAW_RENDER='" + ProgramFolder() + "' '" + copy +
                      "' --gtest_filter=RoomPicture.Render >'" + dir + "/log' 2>&1";
    int rc = std::system(run.c_str());
    std::ifstream log(dir + "/log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (std::ifstream(skip).good()) GTEST_SKIP() << "no headless OpenGL (EGL) on this machine";
    EXPECT_EQ(rc, 0) << text;
}

TEST(RoomPicture, Render) {
    const char* programs = std::getenv("ROOMDRAW_RENDER");
    if (programs == nullptr) GTEST_SKIP() << "run by ViewBackgroundTilesAndInstancesByDepth";
    std::string dir = ProgramFolder();
    Win32_SetHeadless(true);
    if (!HeadlessGL_Select()) {
        std::ofstream(dir + "/skipped") << "no EGL\n";
        GTEST_SKIP() << kNoHeadlessGL;
    }

    std::string text = dir + "/roomdraw_room.txt", container = dir + "/roomdraw_room.win";
    std::ofstream(text) << kRoom;
    std::string formkit = std::string(programs) + "/formkit";
    ASSERT_EQ(std::system(("'" + formkit + "' '" + text + "' '" + container + "'").c_str()), 0) << formkit;

    const char* args[] = {"roomdraw", "-game", container.c_str()};
    Runner_SetCommandLineFromArgs(3, args);
    KestrelonRunControl control{2, nullptr, ReadProbes};
    ASSERT_EQ(Kestrelon_Main(g_CommandLine, &control), 0);

    const uint32_t lightGreen = 0x00FF00, darkGreen = 0x008000, red = 0x0000FF, blue = 0xFF0000, grey = 0x808080;
    const uint32_t want[] = {darkGreen, lightGreen, red, blue, grey, grey, lightGreen};
    for (size_t i = 0; i < std::size(s_probes); ++i) {
        EXPECT_PRED2(Near, s_probes[i].got, want[i])
            << "at " << s_probes[i].x << "," << s_probes[i].y << " got " << std::hex << s_probes[i].got;
    }
}

} // namespace
