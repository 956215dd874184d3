// The headless program on containers that carry code of their own: the
// example game in formkit's text plays with its events, script, time line
// and creation code, and every fatal error, whichever path raises it, ends
// the run with exit code 1 and its text.
#include <gtest/gtest.h>

#include <string>

#include "StartupTestSupport.h"
#include "shared/PngFile.h"

namespace {

using namespace startuptest;

class TextGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("textgame");
        program = CopyProgram(dir);
    }
    RunResult Run(const std::string& args) { return RunIn(dir, Quote(program.string()) + " " + args); }
    // A game of the fixture's settings with an object whose step runs step.
    bool MakeGame(const std::string& name, const std::string& scripts, const std::string& step) {
        return MakeContainer(dir, name,
                             std::string(kGame) + scripts +
                                 "objt\n  object \"obj_a\"\n  event step 0 text \"" + step +
                                 "\"\nrooms\n  room \"rm\" 64 64 0\n  instance 0 0 \"obj_a\"\n");
    }

    fs::path dir;
    fs::path program;
};

// The top-left corner of the first pixel of colour rgb, row by row; (-1, -1)
// when there is none.
std::pair<int, int> Find(const PngPicture& p, uint32_t rgb) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == rgb) return {x, y};
    return {-1, -1};
}

TEST_F(TextGame, TheExampleGamePlaysWithItsOwnCode) {
    fs::copy_file(VORTANE_TEXT_GAME, dir / "textgame.txt");
    ASSERT_EQ(RunIn(dir, Quote(VORTANE_FORMKIT_PROGRAM) + " textgame.txt textgame.win").exitCode, 0);
    // Right held walks the player into the goal; the second room starts with
    // the keys let go, and down is held there for ten steps.
    WriteText(dir / "keys.txt", "1 39 down\n30 39 up\n30 40 down\n40 40 up\n");
    RunResult r = Run("-game textgame.win --steps 50 --keys keys.txt --png last.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("it runs its own code"), std::string::npos) << r.output;
    PngPicture picture;
    ASSERT_TRUE(PngFile_Read(dir / "last.png", &picture));
    ASSERT_EQ(picture.width, 160);
    EXPECT_EQ(picture.At(150, 110), 0x404040u) << "the second room";
    // The creation code put the player at (100, 40); each step the script
    // moved it by its arguments times argument_count.
    EXPECT_EQ(Find(picture, 0x30C030), std::make_pair(100, 60));
    // The time line's mark, where the player stood three steps into the room.
    EXPECT_EQ(Find(picture, 0xE0D020), std::make_pair(100, 40));
    EXPECT_EQ(Find(picture, 0x3060E0), std::make_pair(-1, -1)) << "the goal stayed in the first room";
}

TEST_F(TextGame, EveryFatalErrorEndsWithCodeOne) {
    struct Case {
        const char* what;
        std::string scripts, step, text;
    };
    const Case cases[] = {
        {"a missing argument, through the error report", "scpt\n  script \"scr_a\" text \"return argument[3];\"\n",
         "x = scr_a(1);", "illegal access of argument, argument is not provided to script"},
        {"the bytecode's own error", "", "var z; z = 0; x = 1 mod z;", "DoMod :: Divide by zero"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeGame("fatal.win", c.scripts, c.step)) << c.what;
        RunResult r = Run("-game fatal.win --steps 5");
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << c.what << "\n" << r.output;
    }
}

TEST_F(TextGame, AGarbledShaderEndsWithCodeOne) {
    WriteText(dir / "sh.vsh", "attribute vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 1.0); }\n");
    WriteText(dir / "sh.fsh", "void main() { gl_FragColor = garbled(; }\n");
    ASSERT_TRUE(MakeContainer(dir, "shader.win",
                              std::string(kGame) + "shdr\n  shader \"sh_bad\" \"sh.vsh\" \"sh.fsh\" \"in_Position\"\n"
                                                   "rooms\n  room \"rm\" 64 64 0\n"));
    RunResult r = Run("-game shader.win --steps 5");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("FATAL ERROR in Fragment Shader compilation"), std::string::npos) << r.output;
}

} // namespace
