// The sound tests' fixture: a container of sound records read by the new
// audio system, started on OpenAL's loopback device so the mix can be read
// back, and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <AL/al.h>

#include "FormKit.h"
#include "FormKit_Sounds.h"
#include "code/Code_Error.h"
#include "option/Option_Main.h"
#include "platform/openal/OpenAL_Device.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Wad.h"
#include "shared/ConsoleCapture.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Audio_Sound.h"
#include "sound/Sound_Platform.h"

namespace soundtest {

// Used for both the device and the made sounds, so one rendered frame is one frame of the sound at
// normal pitch.
constexpr int32_t kRate = 44100;

inline void Put16(std::vector<uint8_t>& out, uint16_t v) {
    // Low byte first, as RIFF and the container store words: 0x1234 becomes 34 12.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, uint16_t(v));
    Put16(out, uint16_t(v >> 16));
}

// A RIFF WAVE image of a 16-bit mono sine at 441 Hz.
inline std::vector<uint8_t> MakeWav(int32_t frames, double amplitude = 0.5) {
    std::vector<uint8_t> out;
    // Two bytes a frame: one channel of 16 bits.
    const uint32_t dataBytes = uint32_t(frames) * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36. 100 frames give 236.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kRate);
    // Bytes a second, followed by the bytes in a frame and the bits in a sample.
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int32_t i = 0; i < frames; ++i) {
        // At 441 Hz a period is exactly 100 frames. With amplitude 0.5 the peak, near 16383, comes
        // at frame 25. An amplitude above 1 would leave the 16-bit range.
        double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * 441.0 * i / kRate);
        Put16(out, uint16_t(int16_t(std::lround(v))));
    }
    return out;
}

// One of the Ogg files the build wrote for the tests.
inline std::vector<uint8_t> Fixture(const std::string& name) {
    return FormKit_ReadSoundFile(std::string(SOUND_FIXTURE_DIR) + "/" + name);
}

inline FormSound Sound(const std::string& fileName, int32_t kind, int32_t audo, float volume = 1.0f) {
    FormSound s;
    // "snd_jump.wav" gives the name "snd_jump" and the extension ".wav". The file name needs a
    // dot: without one the second substr throws.
    s.name = fileName.substr(0, fileName.find('.'));
    s.kind = kind;
    s.fileName = fileName;
    s.extension = fileName.substr(fileName.find('.'));
    s.volume = volume;
    s.audoIndex = audo;
    return s;
}

// The largest sample magnitude.
inline int32_t Peak(const std::vector<int16_t>& samples, size_t from = 0) {
    int32_t peak = 0;
    // Widened before abs, since 32768 does not fit in 16 bits. The start index counts single
    // samples, two to a stereo frame, and an empty range gives 0.
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(int32_t(samples[i])));
    return peak;
}

// The loopback mix dithers: silence is a peak of a few steps.
inline bool Silent(const std::vector<int16_t>& samples, size_t from = 0) { return Peak(samples, from) < 64; }

// Each test starts from default options with its own log and leaves the globals as it found them.
// SetUp only chooses the device; a test must then load sounds or run the start-up step itself.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedConsole = DebugConsole;
        DebugConsole = &log;
        g_RunnerOptions = RunnerOptions{};
        Option_SetDefaults();
        // Comes after the defaults so that they cannot replace it.
        g_GameOptions.newAudio = true;
        OpenAL_UseDevice(OPENAL_DEVICE_LOOPBACK, kRate);
    }
    void TearDown() override {
        // Shut down while the loopback device is still the chosen one and the log still receives
        // messages; the console is put back last.
        SoundPlatform_Quit();
        SoundPlatform_Free();
        Audio_FreeSounds();
        g_AudioVoices.SetLength(0);
        OpenAL_UseDevice(OPENAL_DEVICE_DEFAULT);
        g_RunnerOptions = RunnerOptions{};
        DebugConsole = m_savedConsole;
    }

    // Writes the chunks, hands them to the readers and runs the start-up step.
    bool Read(const std::vector<FormSound>& sounds, const std::vector<std::vector<uint8_t>>& blobs) {
        CFormBuilder builder;
        FormKit_WriteSOND(builder, sounds);
        FormKit_WriteAUDO(builder, blobs);
        container = builder.Build();
        // The view points into the container member, so the bytes must stay there, unchanged, for
        // as long as sounds may read them.
        view.base = container.data();
        view.size = static_cast<uint32_t>(container.size());
        // Clears an earlier error, so that the text Load prints belongs to this read.
        Wad_ClearError();
        // The sound records are read before the data they refer to, and a failure in SOND skips
        // AUDO.
        return Audio_Load(view, builder.PayloadOffset("SOND"), ChunkSize(builder, "SOND")) &&
               Audio_WAVs(view, builder.PayloadOffset("AUDO"), ChunkSize(builder, "AUDO"));
    }
    void Load(const std::vector<FormSound>& sounds, const std::vector<std::vector<uint8_t>>& blobs) {
        // The start-up step runs only once both chunks have been read.
        ASSERT_TRUE(Read(sounds, blobs)) << Wad_Error();
        ASSERT_TRUE(SoundPlatform_PrepareStep());
    }

    std::vector<int16_t> Render(int32_t frames) {
        // Two samples a frame, left and right. The loopback device mixes only when asked, so this
        // call is also what moves playback forward.
        std::vector<int16_t> out(size_t(frames) * 2);
        EXPECT_TRUE(OpenAL_Render(out.data(), frames));
        return out;
    }

    static float SourceGain(const AudioVoice* voice) {
        // A gain is never negative, so -1 in a failed check means the query gave nothing.
        ALfloat gain = -1;
        alGetSourcef(Audio_Source(voice->sourceIndex), AL_GAIN, &gain);
        return gain;
    }

    TestConsoleCapture log;
    std::vector<uint8_t> container;
    ContainerView view;

private:
    uint32_t ChunkSize(const CFormBuilder& builder, const char* tag) {
        // A chunk's size word lies in the 4 bytes just before its payload. It is copied out
        // because the offset need not be aligned.
        uint32_t at = builder.PayloadOffset(tag) - 4;
        uint32_t size;
        std::memcpy(&size, container.data() + at, 4);
        return size;
    }
    IConsole* m_savedConsole = nullptr;
};

} // namespace soundtest
