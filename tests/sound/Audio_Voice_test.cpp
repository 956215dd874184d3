// Voices on the loopback device: playing, stealing by priority, fades, music.
#include "SoundTestSupport.h"

using namespace soundtest;

namespace {

class Voices : public AudioFixture {
protected:
    // Sound 0 a short beep, sound 1 a long one, sound 2 another long one.
    void SetUp() override {
        AudioFixture::SetUp();
        Load({Sound("beep.wav", 101, 0), Sound("hum.wav", 101, 1), Sound("buzz.wav", 101, 1, 0.5f)},
             {MakeWav(441), MakeWav(kRate)});
    }
};

TEST_F(Voices, AWavPlaysAndIsHeard) {
    EXPECT_TRUE(Silent(Render(512)));
    int32_t id = Audio_PlaySimpleSound(1, 1, 0);
    EXPECT_GT(id, AUDIO_FIRST_VOICE_ID);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(Audio_IsPlaying(1));
    EXPECT_FALSE(Audio_IsPlaying(AUDIO_FIRST_VOICE_ID)); // the music voice is never found
    EXPECT_GT(Peak(Render(2048)), 3000);
    Audio_StopSound(1);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_TRUE(Silent(Render(2048), 1024));
}

TEST_F(Voices, AnEndedVoiceIsReusedAndIdsCountUp) {
    int32_t first = Audio_PlaySimpleSound(0, 1, 0);
    Render(2048); // the beep has ended
    EXPECT_FALSE(Audio_IsPlaying(first));
    int32_t second = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(g_AudioVoices.GetLength(), 1);
    EXPECT_EQ(Audio_FindVoice(first), nullptr);
    EXPECT_EQ(Audio_FindVoice(second), g_AudioVoices[0]);
}

TEST_F(Voices, StealingTakesTheFirstOfTheLowestPriorities) {
    Audio_SetChannelCount(1); // at least 2: one pool voice and the music voice
    EXPECT_EQ(Audio_ChannelCount(), 2);
    EXPECT_TRUE(log.Has("Audio setting channel count to 2\n"));
    Audio_SetChannelCount(4);
    int32_t a = Audio_PlaySimpleSound(1, 5, 1);
    int32_t b = Audio_PlaySimpleSound(1, 3, 1);
    int32_t c = Audio_PlaySimpleSound(1, 3, 1);
    EXPECT_EQ(g_AudioVoices.GetLength(), 3);
    EXPECT_EQ(Audio_PlaySimpleSound(1, 3, 1), -1); // nothing strictly lower
    int32_t d = Audio_PlaySimpleSound(2, 4, 1);
    EXPECT_EQ(Audio_FindVoice(b), nullptr);
    EXPECT_EQ(Audio_FindVoice(d), g_AudioVoices[1]);
    EXPECT_NE(Audio_FindVoice(a), nullptr);
    EXPECT_NE(Audio_FindVoice(c), nullptr);
    int32_t e = Audio_PlaySimpleSound(1, 4, 1);
    EXPECT_EQ(e, d + 1);
    EXPECT_EQ(Audio_FindVoice(c), nullptr);
    EXPECT_EQ(Audio_PlaySimpleSound(1, 4, 1), -1);
}

TEST_F(Voices, AFadeReachesItsTargetOverItsFrames) {
    int32_t id = Audio_PlaySimpleSound(1, 1, 1);
    AudioVoice* voice = Audio_FindVoice(id);
    // No room: 30 steps a second, 33 ms a frame, so 1000 ms is 30 frames.
    EXPECT_EQ(Audio_FadeFrames(1000), 30);
    EXPECT_EQ(Audio_FadeFrames(10), 1);
    Audio_SetSoundGain(id, 0.0f, 1000);
    for (int i = 0; i < 29; ++i) SoundPlatform_Tick();
    EXPECT_GT(voice->gain, 0.0f);
    EXPECT_GT(SourceGain(voice), 0.0f);
    SoundPlatform_Tick();
    EXPECT_EQ(voice->gain, 0.0f);
    EXPECT_EQ(SourceGain(voice), 0.0f);
    EXPECT_TRUE(Silent(Render(2048), 1024));
    // Up again: the float error of the step never leaves 0..1.
    Audio_SetSoundGain(id, 1.0f, 1000);
    for (int i = 0; i < 40; ++i) {
        SoundPlatform_Tick();
        EXPECT_LE(voice->gain, 1.0f);
    }
    EXPECT_EQ(voice->gain, 1.0f);
    // At once, and a sound's gain above 1 is kept and reaches its voices at the next tick.
    Audio_SetSoundGain(id, 0.25f, 0);
    EXPECT_EQ(voice->gain, 0.25f);
    Audio_SetSoundGain(1, 2.0f, 0);
    SoundPlatform_Tick();
    EXPECT_EQ(Audio_GetSoundGain(1), 2.0f);
    EXPECT_FLOAT_EQ(SourceGain(voice), 0.5f);
}

TEST_F(Voices, ASoundFadesForEveryVoiceOfIt) {
    int32_t a = Audio_PlaySimpleSound(2, 1, 1);
    int32_t b = Audio_PlaySimpleSound(2, 1, 1);
    Audio_SetSoundGain(2, 1.0f, 100); // 3 frames from 0.5
    for (int i = 0; i < 3; ++i) SoundPlatform_Tick();
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(2), 1.0f);
    EXPECT_FLOAT_EQ(SourceGain(Audio_FindVoice(a)), 1.0f);
    EXPECT_FLOAT_EQ(SourceGain(Audio_FindVoice(b)), 1.0f);
}

TEST_F(Voices, MusicPlaysOnItsOwnVoice) {
    Audio_PlayMusic(1, true);
    EXPECT_TRUE(Audio_MusicIsPlaying());
    EXPECT_TRUE(Audio_IsPlaying(1));
    Audio_StopSound(1); // a sound index never reaches the music voice
    EXPECT_TRUE(Audio_MusicIsPlaying());
    EXPECT_GT(Peak(Render(2048)), 3000);
    Audio_PauseMusic();
    EXPECT_TRUE(Audio_IsPaused(1));
    EXPECT_TRUE(Silent(Render(2048), 1024));
    Audio_ResumeMusic();
    // A plain track replaces a plain track at once.
    Audio_PlayMusic(2, false);
    EXPECT_EQ(Audio_MusicVoice()->soundIndex, 2);
    EXPECT_TRUE(Audio_MusicIsPlaying());
    EXPECT_FALSE(Audio_IsPlaying(1));
    Audio_StopMusic();
    EXPECT_FALSE(Audio_MusicIsPlaying());
}

TEST_F(Voices, PauseAndResumeByIndex) {
    int32_t id = Audio_PlaySimpleSound(1, 1, 1);
    Audio_PauseAll();
    EXPECT_TRUE(Audio_IsPaused(id));
    EXPECT_TRUE(Audio_IsPlaying(id)); // a paused voice counts as playing
    Audio_ResumeSound(1);
    EXPECT_FALSE(Audio_IsPaused(id));
    Audio_StopAll();
    EXPECT_FALSE(Audio_Exists(id));
    EXPECT_TRUE(Audio_Exists(1));
}

TEST_F(Voices, UnknownSoundsAndFalloffModels) {
    EXPECT_EQ(Audio_PlaySimpleSound(7, 1, 0), 0);
    EXPECT_TRUE(log.Has("Error: no sound exists for soundid 7\n"));
    Audio_SetFalloffModel(7);
    Audio_SetFalloffModel(-1);
    EXPECT_TRUE(log.Has("Attempting to set audio falloff to unknown model\n"));
    Audio_SetFalloffModel(4);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
}

} // namespace

namespace {

// Loud tones, played together: the mix's ceiling turns every voice down by
// one factor while they would add up past it, and lets them back up after.
class Headroom : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        Load({Sound("loud.wav", 101, 0)}, {MakeWav(kRate, 0.9)});
    }
};

TEST_F(Headroom, VoicesThatWouldAddUpPastTheCeilingAreTurnedDownTogether) {
    const int32_t first = Audio_PlaySimpleSound(0, 1, 1);
    EXPECT_FLOAT_EQ(SourceGain(Audio_FindVoice(first)), 1.0f) << "one tone in the middle fits";
    const int32_t second = Audio_PlaySimpleSound(0, 1, 1);
    const int32_t third = Audio_PlaySimpleSound(0, 1, 1);
    // Each side hears 0.9 x 0.707 of each tone: three come to 1.91.
    const float factor = AUDIO_MIX_CEILING / (3 * 0.9f * 0.70710678f);
    for (int32_t id : {first, second, third}) EXPECT_NEAR(SourceGain(Audio_FindVoice(id)), factor, 0.002f);
    const int32_t peak = Peak(Render(4096));
    EXPECT_LE(peak, int32_t(0.98 * 32768)) << "the three in step, added up";
    EXPECT_GT(peak, int32_t(0.6 * 32768)) << "turned down, not away";

    Audio_PauseSound(second);
    Audio_StopSound(third);
    Audio_Tick();
    EXPECT_FLOAT_EQ(SourceGain(Audio_FindVoice(first)), 1.0f) << "a paused and a stopped voice take no room";
}

} // namespace
