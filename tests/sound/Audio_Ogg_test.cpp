// The streaming workers: compressed sounds decoded while they play, loops,
// the end of a stream, the music queue behind a stream, and quitting.
#include "SoundTestSupport.h"

#include <chrono>
#include <thread>
#include "shared/WaitUntil.h"

using namespace soundtest;

namespace {

// Waits for the workers, not for the clock: every wait ends as soon as its
// condition holds and fails the test only when it never does.
template <typename Condition>
bool WaitFor(Condition condition) {
    return testwait::WaitUntil(condition, std::chrono::milliseconds(1));
}

ALint SourceInt(ALuint source, ALenum what) {
    ALint v = 0;
    alGetSourcei(source, what, &v);
    return v;
}

class Streams : public AudioFixture {
protected:
    // 0 a looping tone kept compressed, 1 a plain beep, 2 the longer stereo
    // stream, 3 a stream without samples, 4 damaged data, 5 a missing file.
    void SetUp() override {
        AudioFixture::SetUp();
        std::vector<uint8_t> damaged(512);
        for (size_t i = 0; i < damaged.size(); ++i) damaged[i] = uint8_t(i * 13);
        Load({Sound("tone.ogg", 102, 0), Sound("hum.wav", 101, 1), Sound("long.ogg", 102, 2),
              Sound("empty.ogg", 102, 3), Sound("bad.ogg", 102, 4), Sound("missing_music.ogg", 100, -1)},
             {Fixture("tone.ogg"), MakeWav(kRate), Fixture("long.ogg"), Fixture("empty.ogg"), damaged});
    }

    // The stream on source plays with at least the given buffers queued and
    // none played out.
    static bool Fed(ALuint source, ALint buffers = 1) {
        return SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING && SourceInt(source, AL_BUFFERS_PROCESSED) == 0 &&
               SourceInt(source, AL_BUFFERS_QUEUED) >= buffers;
    }

    // Renders a looping stream in small pieces, letting the worker refill
    // both buffers before each.
    std::vector<int16_t> RenderStream(ALuint source, int32_t frames) {
        std::vector<int16_t> all;
        for (int32_t done = 0; done < frames; done += 512) {
            EXPECT_TRUE(WaitFor([&] { return Fed(source, 2); }));
            std::vector<int16_t> piece = Render(512);
            all.insert(all.end(), piece.begin(), piece.end());
        }
        return all;
    }

    // Ticks until the voice is released.
    static bool Released(AudioVoice* voice) {
        return WaitFor([&] {
            SoundPlatform_Tick();
            return !voice->active;
        });
    }
};

TEST_F(Streams, WorkersStartWithTheirFirstChannel) {
    Audio_PlayMusic(0, true); // the music channel, 127, is worker 3's
    EXPECT_TRUE(COggAudio::WorkerStarted(3));
    EXPECT_FALSE(COggAudio::WorkerStarted(0));
    Audio_PlaySimpleSound(0, 1, 1); // channel 0
    EXPECT_TRUE(COggAudio::WorkerStarted(0));
    EXPECT_FALSE(COggAudio::WorkerStarted(1));
    EXPECT_FALSE(COggAudio::WorkerStarted(2));
}

TEST_F(Streams, ALoopingStreamRendersAcrossTheLoopPointWithoutAGap) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    AudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->streamed);
    const ALuint source = Audio_Source(voice->sourceIndex);
    ASSERT_TRUE(WaitFor([&] { return Fed(source); }));
    // Six loops of the 0.1 s tone: a 441 Hz sine never stays near 0 for
    // more than a few samples, unless the stream has a gap.
    std::vector<int16_t> mix = RenderStream(source, kRate * 6 / 10);
    int32_t run = 0, longest = 0;
    for (size_t i = 2 * 256; i < mix.size(); i += 2) {
        run = std::abs(int32_t(mix[i])) < 300 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, 8);
    EXPECT_GT(Peak(mix), 8000);
    SoundPlatform_Tick();
    EXPECT_TRUE(Audio_IsPlaying(id));
}

TEST_F(Streams, AStreamPlaysOutWholeAndItsVoiceIsFreed) {
    int32_t id = Audio_PlaySimpleSound(2, 1, 0);
    AudioVoice* voice = Audio_FindVoice(id);
    const ALuint source = Audio_Source(voice->sourceIndex);
    ASSERT_TRUE(WaitFor([&] { return Fed(source); }));
    // 1.5 s of sound in pieces of 512 frames: every piece is heard once, also
    // when the mix runs ahead of the worker and the source has to start again.
    int32_t audible = 0;
    for (int32_t piece = 0; piece < 400; ++piece) {
        WaitFor([&] {
            SoundPlatform_Tick();
            return !voice->active || Fed(source);
        });
        if (!voice->active) break;
        if (Peak(Render(512)) > 3000) ++audible;
    }
    EXPECT_FALSE(voice->active) << "state " << SourceInt(source, AL_SOURCE_STATE) << " queued "
                                << SourceInt(source, AL_BUFFERS_QUEUED) << " processed "
                                << SourceInt(source, AL_BUFFERS_PROCESSED) << " audible " << audible;
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_GE(audible, kRate * 3 / 2 / 512 - 1);
    EXPECT_LE(audible, kRate * 3 / 2 / 512 + 1);
    EXPECT_FALSE(log.Has("error")) << log.text;
}

TEST_F(Streams, AStreamWithoutSamplesNeitherHangsNorBlocksQuit) {
    int32_t id = Audio_PlaySimpleSound(3, 1, 1);
    AudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(Released(voice));
    // The worker still serves its other channels.
    int32_t tone = Audio_PlaySimpleSound(0, 1, 1);
    const ALuint source = Audio_Source(Audio_FindVoice(tone)->sourceIndex);
    EXPECT_TRUE(WaitFor([&] { return Fed(source); }));
    Audio_PlayMusic(3, true);
    SoundPlatform_Quit(); // joins every worker
    EXPECT_FALSE(COggAudio::WorkerStarted(0));
    EXPECT_FALSE(COggAudio::WorkerStarted(3));
}

TEST_F(Streams, DamagedAndMissingStreamsAreReportedAndFreed) {
    int32_t id = Audio_PlaySimpleSound(4, 1, 0);
    AudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(Released(voice));
    EXPECT_TRUE(log.Has("(0): ov_open_callbacks error -132\n")) << log.text;
    // A streamed file that is not beside the program starts no voice.
    int32_t missing = Audio_PlaySimpleSound(5, 1, 0);
    EXPECT_GT(missing, id);
    EXPECT_FALSE(Audio_IsPlaying(missing));
    EXPECT_TRUE(log.Has("COggAudio::PlaySound- could not find audio file for sound missing_music.ogg\n"));
}

TEST_F(Streams, APlainSoundCannotStealAStreamedVoice) {
    Audio_SetChannelCount(3); // two pool voices
    int32_t a = Audio_PlaySimpleSound(0, 5, 1);
    int32_t b = Audio_PlaySimpleSound(0, 5, 1);
    EXPECT_EQ(Audio_PlaySimpleSound(1, 6, 1), -1);
    int32_t c = Audio_PlaySimpleSound(0, 6, 1);
    EXPECT_GT(c, b);
    EXPECT_EQ(Audio_FindVoice(a), nullptr);
    // The stop of the stolen stream and the new start come in order.
    const ALuint source = Audio_Source(Audio_FindVoice(c)->sourceIndex);
    EXPECT_TRUE(WaitFor([&] { return Fed(source); }));
    SoundPlatform_Tick();
    EXPECT_TRUE(Audio_IsPlaying(c));
}

TEST_F(Streams, AStoppedStreamsPoolVoiceWaitsForItsWorkerBeforeAPlainSoundTakesIt) {
    Audio_SetChannelCount(2); // one pool voice
    int32_t stream = Audio_PlaySimpleSound(0, 5, 1);
    const ALuint source = Audio_Source(Audio_FindVoice(stream)->sourceIndex);
    ASSERT_TRUE(WaitFor([&] { return Fed(source); }));
    Audio_StopSound(stream);
    int32_t effect = -1;
    ASSERT_TRUE(WaitFor([&] {
        SoundPlatform_Tick();
        effect = Audio_PlaySimpleSound(1, 5, 1);
        return effect >= 0;
    }));
    EXPECT_FALSE(log.Has("Error setting sample buffer")) << log.text;
    // No late stop of the stream reaches the effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * OGG_PERIOD_MS));
    SoundPlatform_Tick();
    EXPECT_TRUE(Audio_IsPlaying(effect));
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GT(Peak(Render(2048)), 3000);
    Audio_SetChannelCount(AUDIO_DEFAULT_CHANNELS); // as the other suites expect it
}

TEST_F(Streams, APlainTrackWaitsForTheStreamedMusicToLetGo) {
    Audio_PlayMusic(0, true);
    AudioVoice* music = Audio_MusicVoice();
    const ALuint source = Audio_Source(music->sourceIndex);
    ASSERT_TRUE(WaitFor([&] { return Fed(source); }));
    Audio_PlayMusic(1, true);
    EXPECT_EQ(music->soundIndex, 0); // queued behind the stream's stop
    Audio_PlayMusic(1, false);       // a second call replaces the queued track
    ASSERT_TRUE(WaitFor([&] {
        SoundPlatform_Tick();
        return music->soundIndex == 1 && music->active;
    }));
    EXPECT_FALSE(music->streamed);
    EXPECT_FALSE(music->loop);
    // No late stop of the old stream reaches the new track.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * OGG_PERIOD_MS));
    SoundPlatform_Tick();
    EXPECT_TRUE(Audio_MusicIsPlaying());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GT(Peak(Render(2048)), 3000);
}

TEST_F(Streams, AStreamPausesAndResumes) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    const ALuint source = Audio_Source(Audio_FindVoice(id)->sourceIndex);
    ASSERT_TRUE(WaitFor([&] { return Fed(source); }));
    Audio_PauseSound(id);
    EXPECT_TRUE(Audio_IsPaused(id));
    EXPECT_TRUE(Silent(Render(2048), 1024));
    Audio_ResumeSound(id);
    EXPECT_FALSE(Audio_IsPaused(id));
    EXPECT_GT(Peak(RenderStream(source, 2048)), 3000);
}

} // namespace
