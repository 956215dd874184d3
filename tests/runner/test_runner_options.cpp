#include "RunnerTestSupport.h"

#include "code/Code_Constant.h"
#include "variable/Variable_List.h"

using namespace runnertest;

namespace {

class OptionsTest : public RunnerFixture {
protected:
    void TearDown() override {
        Option_SetInAWindow(false);
        Option_SetDefaults();
        RunnerFixture::TearDown();
    }
};

void ExpectDefaults() {
    const GameOptions& o = g_GameOptions;
    EXPECT_FALSE(o.fullScreen);
    EXPECT_FALSE(o.newAudio);
    EXPECT_TRUE(o.showCursor);
    EXPECT_EQ(o.kept20, 100);
    EXPECT_EQ(o.windowColour, 0xFFFFFFu);
    EXPECT_FALSE(o.changeDisplayMode);
    EXPECT_EQ(o.colourDepth, 0);
    EXPECT_EQ(o.resolution, 0);
    EXPECT_EQ(o.frequency, 0);
    EXPECT_TRUE(o.altEnter);
    EXPECT_TRUE(o.kept64 && o.kept68 && o.kept72 && o.kept76 && o.kept80);
    EXPECT_FALSE(o.freeze);
    EXPECT_TRUE(o.kept92);
    EXPECT_EQ(o.keptAddress, 0u);
    EXPECT_FALSE(o.kept108);
    EXPECT_EQ(o.kept112, 255);
    EXPECT_TRUE(o.kept116);
    EXPECT_FALSE(o.errorsFatal);
    EXPECT_FALSE(o.missingVariableError);
    EXPECT_EQ(o.constantCount, 0);
    EXPECT_EQ(o.versionMajor, 0);
    EXPECT_EQ(g_ErrorsFatal, 0);
    EXPECT_FALSE(Variable_MissingIsError());
    EXPECT_EQ(g_OptionConstants.count(), 0);
}

TEST_F(OptionsTest, DefaultsHoldWithoutAnOptionsChunk) {
    // Left over from an earlier game: the walk resets them.
    FormGameOptions o;
    o.Set(OPTN_NEW_AUDIO, 1);
    o.Set(OPTN_ERRORS_FATAL, 1);
    o.constants = {{"A", "1"}};
    ASSERT_TRUE(Load(MinimalGame({}, o))) << Error();
    ASSERT_TRUE(g_GameOptions.newAudio);

    CFormBuilder b;
    FormKit_WriteGEN8(b, {});
    ASSERT_TRUE(Load(b.Build())) << Error();
    ExpectDefaults();
}

TEST_F(OptionsTest, DefaultOptionsChunkReadsAsTheDefaults) {
    ASSERT_TRUE(Load(MinimalGame())) << Error();
    ExpectDefaults();
}

TEST_F(OptionsTest, WordsAreReadAndActedOn) {
    FormGameOptions o;
    o.Set(OPTN_FULLSCREEN, 1);
    o.Set(OPTN_NEW_AUDIO, 1);
    o.Set(OPTN_SHOW_CURSOR, 0);
    o.Set(OPTN_WINDOW_COLOUR, 0x123456);
    o.Set(OPTN_CHANGE_DISPLAY, 1);
    o.Set(OPTN_COLOUR_DEPTH, 2);
    o.Set(OPTN_RESOLUTION, 4);
    o.Set(OPTN_FREQUENCY, 1);
    o.Set(OPTN_ALT_ENTER, 0);
    o.Set(OPTN_FREEZE, 7);
    o.Set(OPTN_ERRORS_FATAL, 1);
    o.Set(OPTN_MISSING_VARIABLES, 1);
    o.Set(20, static_cast<uint32_t>(-5));
    o.Set(OPTN_VERSION_WORD, 42);
    o.Set(96, 1234); // never read
    ASSERT_TRUE(Load(MinimalGame({}, o))) << Error();
    const GameOptions& g = g_GameOptions;
    EXPECT_TRUE(g.fullScreen);
    EXPECT_TRUE(g.newAudio);
    EXPECT_FALSE(g.showCursor);
    EXPECT_EQ(g.windowColour, 0x123456u);
    EXPECT_TRUE(g.changeDisplayMode);
    EXPECT_EQ(g.colourDepth, 2);
    EXPECT_EQ(g.resolution, 4);
    EXPECT_EQ(g.frequency, 1);
    EXPECT_FALSE(g.altEnter);
    EXPECT_TRUE(g.freeze);
    EXPECT_EQ(g.kept20, -5);
    EXPECT_EQ(g.kept136, 42);
    EXPECT_EQ(g_ErrorsFatal, 1);
    EXPECT_TRUE(Variable_MissingIsError());
}

TEST_F(OptionsTest, InAWindowForcesFullScreenOff) {
    FormGameOptions o;
    o.Set(OPTN_FULLSCREEN, 1);
    Option_SetInAWindow(true);
    ASSERT_TRUE(Load(MinimalGame({}, o))) << Error();
    EXPECT_FALSE(g_GameOptions.fullScreen);
}

TEST_F(OptionsTest, VersionWordIsReadOnlyAboveFormatVersionFour) {
    FormGameHeader h;
    h.version = 4;
    FormGameOptions o;
    o.Set(OPTN_VERSION_WORD, 42);
    ASSERT_TRUE(Load(MinimalGame(h, o))) << Error();
    EXPECT_EQ(g_GameOptions.kept136, 0);
}

TEST_F(OptionsTest, ConstantsAreCopiedAndVersionsTaken) {
    FormGameOptions o;
    o.constants = {{"VersionMajor", "3"}, {"Speed", "2.5"}, {"VersionMinor", "17"}, {"", ""}};
    ASSERT_TRUE(Load(MinimalGame({}, o))) << Error();
    const GameOptions& g = g_GameOptions;
    ASSERT_EQ(g.constantCount, 4);
    EXPECT_STREQ(g.constants[1].name, "Speed");
    EXPECT_STREQ(g.constants[1].value, "2.5");
    EXPECT_FALSE(g.constants[1].name >= reinterpret_cast<const char*>(data.data()) &&
                 g.constants[1].name < reinterpret_cast<const char*>(data.data() + data.size()));
    EXPECT_EQ(g.versionMajor, 3);
    EXPECT_EQ(g.versionMinor, 17);
    // What the constants' prepare step reads.
    ASSERT_EQ(g_OptionConstants.count(), 4);
    EXPECT_STREQ(g_OptionConstants.name(2), "VersionMinor");
    EXPECT_STREQ(g_OptionConstants.value(0), "3");
}

} // namespace
