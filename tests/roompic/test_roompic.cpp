// The room-picture program end to end on the game's container beside it: a
// small room and a large level room come out whole, at the room's size and
// drawn in every view-sized piece, without touching the data folder; what
// it cannot picture is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "shared/PngFile.h"
#include "shared/ProgramRun.h"
#include "shared/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The program run in folder, with the folder's own (empty) data folder.
RunResult RunRoomPic(const fs::path& folder, const std::string& arguments) {
    fs::create_directories(folder / "appdata");
    const std::string command = "cd " + Quote(folder.string()) + " && XDG_DATA_HOME=" +
                                Quote((folder / "appdata").string()) + " " + Quote(VORTANE_ROOMPIC_PROGRAM) + " " +
                                arguments + " >log.txt 2>&1";
    RunResult r;
    r.exitCode = RunProgramUntilLeakCheckHolds(
        [&] {
            const int status = std::system(command.c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        },
        folder / "log.txt");
    std::ifstream in(folder / "log.txt");
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

// The distinct colours of a rectangle of the picture.
size_t Colours(const PngPicture& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::set<uint32_t> colours;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) colours.insert(picture.At(x, y));
    return colours.size();
}

TEST(RoomPicProgram, ShowsTheWholeRoomAtItsSize) {
    // The game's view is 432 x 240; a picture of the view alone would leave
    // the rest of a larger room flat.
    constexpr int32_t kViewWidth = 432, kViewHeight = 240;
    const struct {
        const char* room;
        int32_t width, height;
    } rooms[] = {{"rmLogo", 432, 240}, {"rmSeekingSwitchesB", 2000, 432}};
    const fs::path dir = TestFolder("roompic");
    for (const auto& c : rooms) {
        SCOPED_TRACE(c.room);
        const std::string png = std::string(c.room) + ".png";
        fs::remove(dir / png);
        const RunResult r = RunRoomPic(dir, std::string(c.room) + " " + png);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        PngPicture picture;
        ASSERT_TRUE(PngFile_Read(dir / png, &picture)) << r.output;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        for (int32_t y = 0; y < picture.height; y += kViewHeight) {
            for (int32_t x = 0; x < picture.width; x += kViewWidth) {
                const int32_t right = std::min(x + kViewWidth, picture.width);
                const int32_t bottom = std::min(y + kViewHeight, picture.height);
                EXPECT_GE(Colours(picture, x, y, right, bottom), 8u) << "the piece at " << x << "," << y;
            }
        }
    }
    // The game's folders and settings file went to a data folder of the run's own.
    EXPECT_TRUE(fs::is_empty(dir / "appdata"));
}

// An unknown room is named with the game's rooms; a game file that is not
// a container wins over the game beside the program, and nothing starts.
TEST(RoomPicProgram, RefusesWhatItCannotPicture) {
    const fs::path dir = TestFolder("roompic");
    std::ofstream(dir / "junk.win") << "not a container\n";
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"rmNoSuchRoom out.png", "no room named \"rmNoSuchRoom\"; the game's rooms: rmLogo rmTitleScreen rmMapScreen"},
        {"rmLogo out.png --game junk.win", "the game did not start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove(dir / "out.png");
        const RunResult r = RunRoomPic(dir, c.arguments);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
}

} // namespace
