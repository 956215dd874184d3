// The overlay that debug mode turns on, pictured by the headless program over
// the demo's room: the frame-rate line at the top left, the timing bar's
// ticks at the quarters of the 320-pixel width.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/PngFile.h"

namespace {

namespace fs = std::filesystem;

// A container carried beside the program makes it ignore "-debug": the
// program runs from a folder of its own, given the demo container by
// name. The picture is kept there.
fs::path Picture_(const char* name, const std::string& switches, int* exitCode) {
    const char* root = std::getenv("VORTANE_TEST_TMP");
    fs::path dir = (root != nullptr ? fs::path(root) : fs::temp_directory_path()) / "profiler" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path program = VORTANE_HEADLESS_PROGRAM;
    fs::copy_file(program, dir / "vortane-headless");
    fs::copy_file(VORTANE_DEMO_CONTAINER, dir / "default.win");
    std::string command = "cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "xdg").string() +
                          "' ./vortane-headless " + switches +
                          " -game default.win --steps 3 --png frame.png >out.log 2>&1";
    *exitCode = std::system(command.c_str());
    return dir;
}

TEST(OverlayPicture, DebugModeDrawsTheFrameRateLineAndTheTimingTicksOverTheDemoRoom) {
    int plainCode = -1, debugCode = -1;
    fs::path plainDir = Picture_("plain", "", &plainCode);
    fs::path debugDir = Picture_("debug", "-debug", &debugCode);
    ASSERT_EQ(plainCode, 0);
    ASSERT_EQ(debugCode, 0);
    PngPicture plain, debug;
    ASSERT_TRUE(PngFile_Read(plainDir / "frame.png", &plain));
    ASSERT_TRUE(PngFile_Read(debugDir / "frame.png", &debug)) << (debugDir / "out.log");
    ASSERT_EQ(debug.width, 320);
    ASSERT_EQ(debug.height, 240);

    // Ticks at the first and second quarter (clear of the text), from y 8 to 20;
    // a line on a pixel edge lights the pixel left of it.
    for (int x : {79, 159}) {
        for (int y : {8, 12, 19}) {
            EXPECT_EQ(debug.At(x, y), 0xFFFFFFu) << "tick at " << x << "," << y;
        }
        EXPECT_EQ(debug.At(x, 7), plain.At(x, 7)) << "above the tick at " << x;
        EXPECT_EQ(debug.At(x + 3, 9), plain.At(x + 3, 9)) << "beside the tick at " << x;
    }
    // The frame-rate line: white glyphs outlined in black within its first glyphs.
    int white = 0, black = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 40; ++x) {
            white += debug.At(x, y) == 0xFFFFFFu;
            black += debug.At(x, y) == 0x000000u;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(black, 20);
    // The debug form kept its settings in the save area at the game's end.
    bool kept = false;
    for (const auto& entry : fs::recursive_directory_iterator(debugDir / "xdg"))
        kept = kept || entry.path().filename() == "Debug.ini";
    EXPECT_TRUE(kept);
    // Below the bar the room is as it was.
    for (int x : {4, 20, 160, 300}) EXPECT_EQ(debug.At(x, 60), plain.At(x, 60)) << x;
}

} // namespace
