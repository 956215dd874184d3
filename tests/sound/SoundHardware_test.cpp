// The legacy hardware layer: samples of four sources, their fades, and the
// music player whose media device is absent here.
#include "SoundTestSupport.h"

#include "sound/SoundHardware.h"

using namespace soundtest;

namespace {

// A sound image as the AUDO list holds it: the length word, then the file.
std::vector<uint8_t> Image(const std::vector<uint8_t>& file) {
    // The length goes in front because the loader is handed a bare pointer to the image. Put32
    // writes it low byte first.
    std::vector<uint8_t> image;
    Put32(image, uint32_t(file.size()));
    image.insert(image.end(), file.begin(), file.end());
    return image;
}

// Runs the legacy layer against a container with no sounds, so each sample in these tests is one
// the test loaded itself.
class Hardware : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Empty lists still write both chunks and run the start-up step. An ASSERT inside Load
        // returns from Load only, so SetUp carries on and checks the hardware pointer itself.
        Load({}, {});
        hardware = SoundPlatform_Hardware();
        ASSERT_NE(hardware, nullptr);
        // One second of sound, far longer than the few thousand frames a test renders, so a source
        // does not run out in the middle of a test.
        wav = Image(MakeWav(kRate));
    }
    static ALint Offset(ALuint source) {
        // Stays 0 if the query fails.
        ALint v = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &v);
        return v;
    }
    SoundHardware* hardware = nullptr;
    std::vector<uint8_t> wav;
};

TEST_F(Hardware, AFifthPlayStartsTheOldestSourceAgain) {
    int32_t id = SoundPlatform_LoadSample(wav.data(), 0);
    SoundHardwareSample* sample = SoundPlatform_SlotSample(id);
    ASSERT_NE(sample, nullptr);
    for (int i = 0; i < 4; ++i) {
        SoundPlatform_Play("a.wav", id, false);
        // Rendering between the plays spaces the sources out: after the loop the first has run for
        // about 1024 frames and the last for about 256.
        Render(256);
    }
    EXPECT_EQ(sample->nextSource, 0);
    EXPECT_TRUE(SoundPlatform_IsPlaying("a.wav", id));
    EXPECT_GT(Offset(sample->sources[0]), Offset(sample->sources[3]));
    SoundPlatform_Play("a.wav", id, false);
    // Nothing is rendered after the fifth play, so a restarted source still stands at 0 while the
    // second keeps its place.
    EXPECT_EQ(Offset(sample->sources[0]), 0);
    EXPECT_GT(Offset(sample->sources[1]), 0);
    EXPECT_GT(Peak(Render(1024)), 3000);
    SoundPlatform_Stop("a.wav", id);
    EXPECT_FALSE(SoundPlatform_IsPlaying("a.wav", id));
}

TEST_F(Hardware, VolumesFadeFromTheNextTick) {
    int32_t id = SoundPlatform_LoadSample(wav.data(), 0);
    SoundHardwareSample* sample = SoundPlatform_SlotSample(id);
    SoundPlatform_SetVolume(id, 0.5, 0);
    EXPECT_EQ(sample->volume, 1.0f);
    // A fade time of 0 still waits for a tick; SetVolume alone leaves the old value in place.
    SoundPlatform_Tick();
    EXPECT_EQ(sample->volume, 0.5f);
    // 100 ms without a room (30 steps a second) is 3 frames; a sample stops at 1.
    SoundPlatform_SetVolume(id, 1.5, 100);
    EXPECT_EQ(sample->fadeFrames, 3);
    for (int i = 0; i < 3; ++i) SoundPlatform_Tick();
    EXPECT_EQ(sample->volume, 1.0f);
    // The music's volume is not held to 1.
    int32_t music = SoundPlatform_AllocSample(3);
    // Kind 3 gets a slot id but no sample, and a volume set on that id goes to the music player.
    EXPECT_EQ(SoundPlatform_SlotSample(music), nullptr);
    SoundPlatform_SetVolume(music, 1.5, 0);
    SoundPlatform_Tick();
    EXPECT_FLOAT_EQ(MP3Player_MusicVolume(), 1.5f);
}

TEST_F(Hardware, MusicFilesAnswerThatThereIsNoMediaDevice) {
    SoundPlatform_Play("theme.mp3", -1, true);
    // The name is recorded as current music even though the device refused to play it.
    EXPECT_STREQ(SoundPlatform_CurrentMusic(), "theme.mp3");
    EXPECT_TRUE(log.Has("theme.mp3 - The media device is not installed on this system.\n")) << log.text;
    EXPECT_TRUE(log.Has("error playing file for ")) << log.text;
    EXPECT_FALSE(SoundPlatform_IsPlaying("theme.mp3", -1));
    // MIDI plays the MP3 file of the same name.
    SoundPlatform_Play("theme.midi", -1, false);
    EXPECT_STREQ(hardware->CurrentMP3(), "theme.mp3");
    SoundPlatform_Stop("theme.midi", -1);
    EXPECT_EQ(SoundPlatform_CurrentMusic(), nullptr);
    // After a stop the two answers differ: the platform gives null, the player an empty string.
    EXPECT_STREQ(hardware->CurrentMP3(), "");
    // Endings are compared with case: this is a sample slot's sound.
    int32_t id = SoundPlatform_LoadSample(wav.data(), 0);
    SoundPlatform_Play("LOUD.MP3", id, false);
    EXPECT_EQ(SoundPlatform_CurrentMusic(), nullptr);
    EXPECT_TRUE(SoundPlatform_IsPlaying("LOUD.MP3", id));
}

TEST_F(Hardware, AnImageThatIsNoSoundGetsNoSample) {
    // The length word is right (12 bytes), so the load fails on the contents: a RIFF header with
    // no chunks after it.
    std::vector<uint8_t> bad = Image({'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'});
    int32_t id = SoundPlatform_LoadSample(bad.data(), 0);
    EXPECT_EQ(SoundPlatform_SlotSample(id), nullptr);
    EXPECT_TRUE(log.Has("ALUT error on load")) << log.text;
    SoundPlatform_Play("x.wav", id, false); // nothing, and no crash
    EXPECT_FALSE(SoundPlatform_IsPlaying("x.wav", id));
}

// Does not use the fixture, whose SetUp clears noAudio, so it saves and restores the globals
// itself. The checks are EXPECTs, which do not return early, so the restoring lines are reached.
TEST(HardwareNoAudio, EveryOperationDoesNothing) {
    TestConsoleCapture log;
    IConsole* saved = DebugConsole;
    DebugConsole = &log;
    g_RunnerOptions = RunnerOptions{};
    // Must be set before SoundPlatform_Create, which is where the device would be opened.
    g_RunnerOptions.noAudio = true;
    OpenAL_UseDevice(OPENAL_DEVICE_LOOPBACK, kRate);
    SoundPlatform_Create();
    EXPECT_FALSE(OpenAL_IsOpen());
    EXPECT_FALSE(SoundPlatform_Hardware()->Initialised());
    std::vector<uint8_t> wav = Image(MakeWav(100));
    EXPECT_EQ(SoundPlatform_SlotSample(SoundPlatform_LoadSample(wav.data(), 0)), nullptr);
    SoundPlatform_Play("theme.mp3", -1, true);
    EXPECT_FALSE(SoundPlatform_Hardware()->PlayingMP3());
    SoundPlatform_Tick();
    EXPECT_TRUE(SoundPlatform_Quit());
    SoundPlatform_Free();
    EXPECT_EQ(log.text, "");
    OpenAL_UseDevice(OPENAL_DEVICE_DEFAULT);
    g_RunnerOptions = RunnerOptions{};
    // The log is a local object, so the global pointer must leave it before the test returns.
    DebugConsole = saved;
}

} // namespace
