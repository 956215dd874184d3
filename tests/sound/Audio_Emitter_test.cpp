// Emitters and the listener on the loopback device: the table, the settings
// sent to the voices' sources, falloff with distance and the listener's balance.
#include "SoundTestSupport.h"

#include "sound/Audio_Emitter.h"

using namespace soundtest;

namespace {

// Checks emitters by the state they leave in the audio tables and OpenAL sources, and by the sound
// rendered from them. Settings go into an emitter's record first. A play reads them from there,
// while later changes of falloff and pitch reach playing voices at once and changes of position
// and gain wait for SoundPlatform_Tick. Cases that measure loudness therefore tick, render a
// stretch to throw away, and only then take peaks. The emitter table is global, so the fixture
// empties it after each case.
class Emitters : public AudioFixture {
protected:
    // Sound 0 a short beep, sound 1 a long tone.
    void SetUp() override {
        AudioFixture::SetUp();
        Load({Sound("beep.wav", 101, 0), Sound("hum.wav", 101, 1)}, {MakeWav(441), MakeWav(kRate)});
    }
    // Audio quits first: its voices still name their emitters until then.
    void TearDown() override {
        AudioFixture::TearDown();
        // The next case counts on its first emitter being number 0, which holds only when the
        // table starts empty.
        g_AudioEmitters.SetLength(0);
    }

    // The id must belong to a voice that still exists, because the lookup's result is used without
    // a null check.
    static ALuint SourceOf(int32_t voiceId) { return Audio_Source(Audio_FindVoice(voiceId)->sourceIndex); }
    static float SourceFloat(int32_t voiceId, ALenum what) {
        // A failed query leaves -1 in place, a value none of the cases expects.
        ALfloat v = -1;
        alGetSourcef(SourceOf(voiceId), what, &v);
        return v;
    }
    static std::vector<float> Source3(int32_t voiceId, ALenum what) {
        std::vector<float> v(3, -1.0f);
        alGetSource3f(SourceOf(voiceId), what, &v[0], &v[1], &v[2]);
        return v;
    }

    // The loudest sample of each channel over a rendered stretch, the start skipped.
    std::pair<int32_t, int32_t> ChannelPeaks(int32_t frames) {
        std::vector<int16_t> mix = Render(frames);
        int32_t left = 0, right = 0;
        // The samples alternate left and right, so index `frames` is the middle of the stretch:
        // for 4096 frames it starts at sample 4096, which is frame 2048. `frames` must be even, or
        // left and right change places.
        for (size_t i = size_t(frames); i + 1 < mix.size(); i += 2) {
            left = std::max(left, std::abs(int32_t(mix[i])));
            right = std::max(right, std::abs(int32_t(mix[i + 1])));
        }
        return {left, right};
    }
    int32_t PeakAt(int32_t emitter, float distance) {
        // The position only reaches the source at the tick, so a looping sound must already be
        // playing on the emitter. Straight ahead on z, both channels carry it alike, and their sum
        // serves for comparing distances.
        Audio_EmitterPosition(emitter, 0, 0, distance);
        SoundPlatform_Tick();
        Render(1024); // let the mixer's gain ramp settle
        auto [left, right] = ChannelPeaks(4096);
        return left + right;
    }
};

TEST_F(Emitters, TheTableGrowsByEightAndFreedNumbersComeBackWithTheirSettings) {
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    EXPECT_EQ(g_AudioEmitters.GetLength(), 8);
    // The ninth emitter finds all eight slots taken, so the table goes from 8 to 16 slots, of
    // which only slot 8 gets a record.
    EXPECT_EQ(Audio_CreateEmitter(), 8);
    EXPECT_EQ(g_AudioEmitters.GetLength(), 16);

    Audio_EmitterPosition(0, 10, 20, 30);
    Audio_FreeEmitter(0);
    EXPECT_FALSE(Audio_EmitterExists(0));
    EXPECT_TRUE(Audio_EmitterExists(1));
    EXPECT_FALSE(Audio_EmitterExists(9));  // a slot without a record
    EXPECT_FALSE(Audio_EmitterExists(16)); // beyond the table
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    // Freeing keeps the record and creating does not reset it, so a reused number starts with the
    // old position until the caller sets another.
    EXPECT_EQ(g_AudioEmitters[0]->x, 10.0f);
    EXPECT_EQ(g_AudioEmitters[0]->z, 30.0f);
}

TEST_F(Emitters, PlayingOnAnEmitterSetsTheSourceFromIt) {
    int32_t e = Audio_CreateEmitter();
    Audio_EmitterPosition(e, 5, 6, 7);
    Audio_EmitterVelocity(e, 1, 2, 3);
    Audio_EmitterFalloff(e, 50, 500, 2);
    Audio_EmitterGain(e, 0.5);
    Audio_EmitterPitch(e, 2);
    // The settings were made before the play, so the source has them without a tick.
    int32_t id = Audio_PlaySound(e, 1, 1, 1);
    ASSERT_GT(id, AUDIO_FIRST_VOICE_ID);
    EXPECT_EQ(Audio_FindVoice(id)->emitter, g_AudioEmitters[e]);
    ALint relative = -1;
    alGetSourcei(SourceOf(id), AL_SOURCE_RELATIVE, &relative);
    // 0 means the position counts in world coordinates, not as an offset from the listener.
    EXPECT_EQ(relative, 0);
    EXPECT_EQ(SourceFloat(id, AL_REFERENCE_DISTANCE), 50.0f);
    EXPECT_EQ(SourceFloat(id, AL_MAX_DISTANCE), 500.0f);
    EXPECT_EQ(SourceFloat(id, AL_ROLLOFF_FACTOR), 2.0f);
    EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.5f);
    EXPECT_EQ(SourceFloat(id, AL_PITCH), 2.0f);
    EXPECT_EQ(Source3(id, AL_POSITION), (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(Source3(id, AL_VELOCITY), (std::vector<float>{1, 2, 3}));
}

TEST_F(Emitters, PositionAndGainReachVoicesAtTheTickFalloffAndPitchAtOnce) {
    int32_t e = Audio_CreateEmitter();
    int32_t id = Audio_PlaySound(e, 1, 1, 1);
    Audio_EmitterPosition(e, 40, 0, 0);
    Audio_EmitterGain(e, 0.25);
    // No tick has run since the changes, so the source still has the values it got when the play
    // began.
    EXPECT_EQ(Source3(id, AL_POSITION), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(SourceFloat(id, AL_GAIN), 1.0f);
    Audio_EmitterFalloff(e, 10, 20, 3);
    Audio_EmitterPitch(e, 0.5);
    EXPECT_EQ(SourceFloat(id, AL_ROLLOFF_FACTOR), 3.0f);
    EXPECT_EQ(SourceFloat(id, AL_PITCH), 0.5f);
    // Negative gains and pitches are ignored.
    Audio_EmitterGain(e, -1);
    Audio_EmitterPitch(e, -1);
    EXPECT_EQ(g_AudioEmitters[e]->gain, 0.25f);
    EXPECT_EQ(g_AudioEmitters[e]->pitch, 0.5f);
    SoundPlatform_Tick();
    EXPECT_EQ(Source3(id, AL_POSITION), (std::vector<float>{40, 0, 0}));
    EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.25f);
}

TEST_F(Emitters, GainFallsOffWithDistanceByTheInverseModel) {
    int32_t e = Audio_CreateEmitter();
    ASSERT_GT(Audio_PlaySound(e, 1, 1, 1), 0);
    // Reference 100, factor 1: gain = 100 / (100 + (d - 100)).
    const int32_t near = PeakAt(e, 100);
    // At 200 the formula gives 100 / (100 + 100) = 0.5, and at 400 it gives 100 / (100 + 300) =
    // 0.25.
    const int32_t twice = PeakAt(e, 200);
    const int32_t fourTimes = PeakAt(e, 400);
    // A loud first peak keeps the ratios below from being taken between near-silent values.
    EXPECT_GT(near, 10000);
    EXPECT_NEAR(double(twice) / near, 0.5, 0.03);
    EXPECT_NEAR(double(fourTimes) / near, 0.25, 0.03);
    // A factor of 0 turns the falloff off.
    Audio_EmitterFalloff(e, 100, 100000, 0);
    EXPECT_NEAR(double(PeakAt(e, 400)) / near, 1.0, 0.03);
}

TEST_F(Emitters, TheListenersPositionMovesTheBalance) {
    int32_t e = Audio_CreateEmitter();
    Audio_EmitterPosition(e, 0, 0, 100);
    ASSERT_GT(Audio_PlaySound(e, 1, 1, 1), 0);
    SoundPlatform_Tick();
    Render(1024);
    auto [centreLeft, centreRight] = ChannelPeaks(4096);
    EXPECT_NEAR(double(centreLeft) / centreRight, 1.0, 0.05);
    // Facing +z with +y up, +x lies to the left: a listener at -x hears the
    // emitter on its left, one at +x on its right.
    Audio_ListenerPosition(-100, 0, 100);
    SoundPlatform_Tick();
    Render(1024);
    auto [leftOfRight, rightOfRight] = ChannelPeaks(4096);
    // The emitter is now 100 units directly to one side, so one channel must clearly dominate, not
    // merely differ.
    EXPECT_GT(leftOfRight, 2 * rightOfRight);
    Audio_ListenerPosition(100, 0, 100);
    SoundPlatform_Tick();
    Render(1024);
    auto [leftOfLeft, rightOfLeft] = ChannelPeaks(4096);
    EXPECT_GT(rightOfLeft, 2 * leftOfLeft);
}

TEST_F(Emitters, AZeroGainSilencesFromTheNextTickWhileAFadeRunsUnderneath) {
    int32_t e = Audio_CreateEmitter();
    int32_t id = Audio_PlaySound(e, 1, 1, 1);
    Audio_SetSoundGain(id, 0.5f, 100); // 3 frames
    Audio_EmitterGain(e, 0);
    SoundPlatform_Tick();
    EXPECT_EQ(SourceFloat(id, AL_GAIN), 0.0f);
    Render(1024);
    EXPECT_TRUE(Silent(Render(2048)));
    // With the tick above these make three, the length of the fade. The voice's own gain gets to
    // 0.5 although the source, multiplied by the emitter's 0, stays silent.
    SoundPlatform_Tick();
    SoundPlatform_Tick();
    EXPECT_FLOAT_EQ(Audio_FindVoice(id)->gain, 0.5f);
}

TEST_F(Emitters, AnEndedVoiceLeavesTheListAtTheTickAndItsSlotIsReused) {
    int32_t e = Audio_CreateEmitter();
    int32_t first = Audio_PlaySound(e, 0, 0, 1);
    AudioEmitter* emitter = g_AudioEmitters[e];
    ASSERT_EQ(emitter->voices.GetLength(), 1);
    // The pointer is kept so that the voice can still be examined once it has ended.
    AudioVoice* voice = emitter->voices[0];
    Render(2048); // the beep has ended
    SoundPlatform_Tick();
    // The entry is set to null and the list keeps its length, so the next play fills the gap
    // instead of appending.
    EXPECT_EQ(emitter->voices[0], nullptr);
    EXPECT_FALSE(voice->active);
    EXPECT_EQ(voice->emitter, nullptr);
    int32_t second = Audio_PlaySound(e, 1, 1, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(emitter->voices.GetLength(), 1);
    EXPECT_EQ(emitter->voices[0], Audio_FindVoice(second));
}

TEST_F(Emitters, AStolenVoiceLeavesItsEmitter) {
    Audio_SetChannelCount(2); // one pool voice
    int32_t e = Audio_CreateEmitter();
    ASSERT_GT(Audio_PlaySound(e, 1, 1, 1), 0);
    // Priority 5 beats the emitter voice's 1, so the only pool voice changes hands.
    int32_t plain = Audio_PlaySimpleSound(1, 5, 1);
    ASSERT_GT(plain, 0);
    // An entry left behind would tie the emitter to a voice that now plays another sound.
    EXPECT_EQ(g_AudioEmitters[e]->voices[0], nullptr);
    EXPECT_EQ(Audio_FindVoice(plain)->emitter, nullptr);
}

TEST_F(Emitters, FreeingStopsItsVoicesAndInactiveEmittersRefusePlays) {
    int32_t e = Audio_CreateEmitter();
    int32_t id = Audio_PlaySound(e, 1, 1, 1);
    Audio_FreeEmitter(e);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_EQ(g_AudioEmitters[e]->voices[0], nullptr);
    EXPECT_EQ(Audio_PlaySound(e, 1, 1, 1), -1);
    EXPECT_TRUE(log.Has("Audio_PlaySound Attempting to play sound on inactive emitter 0\n"));
    // Cleared so that the empty log below speaks only for the two calls with numbers outside the
    // table.
    log.text.clear();
    EXPECT_EQ(Audio_PlaySound(8, 1, 1, 1), -1); // beyond the table: no message
    EXPECT_EQ(Audio_PlaySound(-1, 1, 1, 1), -1);
    EXPECT_EQ(log.text, "");
    e = Audio_CreateEmitter();
    // An unknown sound on an active emitter gives 0, not the -1 of a refused emitter, so a started
    // voice has to be tested as greater than 0.
    EXPECT_EQ(Audio_PlaySound(e, 7, 1, 1), 0);
    EXPECT_TRUE(log.Has("Error: no sound exists for soundid 7\n"));
}

TEST_F(Emitters, TheChannelCountEmptiesVoiceListsButKeepsEmitters) {
    int32_t e = Audio_CreateEmitter();
    Audio_EmitterGain(e, 0.75);
    Audio_PlaySound(e, 1, 1, 1);
    Audio_SetChannelCount(8);
    // Here the list itself is emptied, unlike the null entry an ended or stolen voice leaves.
    EXPECT_EQ(g_AudioEmitters[e]->voices.GetLength(), 0);
    EXPECT_TRUE(Audio_EmitterExists(e));
    EXPECT_EQ(g_AudioEmitters[e]->gain, 0.75f);
    EXPECT_GT(Audio_PlaySound(e, 1, 1, 1), 0);
}

TEST_F(Emitters, TheListenerIsSentAtTheTickUnchanged) {
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    // The engine's starting direction is forward +z with +y up, whereas OpenAL's own default faces
    // -z.
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 0, 1, 0, 1, 0}));
    Audio_ListenerPosition(1, 2, 3);
    Audio_ListenerVelocity(4, 5, 6);
    Audio_ListenerOrientation(0, 0, -1, 0, 2, 0); // nothing normalises the vectors
    ALfloat x = -1, y = -1, z = -1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    // Before the tick the listener is still at the origin; x began at -1, so a failed query would
    // not pass for 0.
    EXPECT_EQ(x, 0.0f);
    SoundPlatform_Tick();
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{1, 2, 3}));
    alGetListener3f(AL_VELOCITY, &x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), (std::vector<float>{4, 5, 6}));
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 0, -1, 0, 2, 0}));
}

TEST_F(Emitters, MasterGainGoesToTheListenerAtOnceNegativeAsZero) {
    Audio_SetMasterGain(0.5);
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    // OpenAL refuses a negative gain and would stay at 0.5, so reading 0 shows the value was
    // raised to zero before it was sent. An emitter's negative gain is ignored instead.
    Audio_SetMasterGain(-0.5);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
}

TEST(EmittersOff, WithTheSystemOffNothingIsMadeOrPlayed) {
    // The switch is shared by the whole process, so its state is saved here and put back at the
    // end for the cases that follow.
    const bool was = Audio_NewSystemActive();
    Audio_SetNewSystemActive(false);
    EXPECT_EQ(Audio_CreateEmitter(), -1);
    EXPECT_EQ(Audio_PlaySound(0, 0, 0, 1), -1);
    EXPECT_FALSE(Audio_EmitterExists(0));
    // The refused creation must not grow the table either, which is empty at this point because
    // the fixture clears it after each of its cases.
    EXPECT_EQ(g_AudioEmitters.GetLength(), 0);
    Audio_SetNewSystemActive(was);
}

} // namespace
