/*
 * Plays the legacy system's samples through OpenAL and its music through MCI command strings. A
 * loaded sample has one buffer shared by four sources, which Play uses in turn so that copies can
 * overlap. Volume changes are only noted when requested; Tick carries them out one step per call,
 * for the samples in the platform's slots and for the music. The music player keeps one volume and
 * one alias number at file level, and the alias ties each command to the file opened last. Sample
 * playback needs a successful Init, while the music calls check only the noAudio option.
 */
#include "sound/SoundHardware.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <AL/al.h>
#include <AL/alut.h>

#include "platform/openal/OpenAL_Device.h"
#include "platform/winmm/WinMM_MCI.h"
#include "runner/Kestrelon.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/Sound_Platform.h"

namespace {

// The volume the fade has reached so far; it outlasts a file, and MP3Player_Play applies it to the
// next one.
float s_musicVolume = 1.0f;
float s_musicFadeStep = 0.0f;
int32_t s_musicFadeFrames = 0;
// Number in the current MediaFile alias; 0 means that no file is open under one.
int32_t s_alias = 0;
char s_errorText[1024];

bool NoAudio() { return g_RunnerOptions.noAudio; }

// Sends a command; a failure logs errorLine with the error text after the
// given arguments and never stops what follows.
template <typename... Args>
void Send(const char* command, char* reply, uint32_t replySize, const char* errorLine, Args... args) {
    uint32_t code = Win32_mciSendString(command, reply, replySize);
    if (code == 0) return;
    // The error text is passed after args, so errorLine must end with one more %s than the
    // caller's arguments fill.
    Win32_mciGetErrorString(code, s_errorText, sizeof s_errorText);
    Audio_Log(errorLine, args..., s_errorText);
}

bool StatusIs(const char* a, const char* b = nullptr) {
    char command[1024];
    char reply[1024];
    std::snprintf(command, sizeof command, "status MediaFile%d mode", s_alias);
    // Emptied first, so that a failed query which writes no reply matches neither mode.
    reply[0] = '\0';
    Send(command, reply, sizeof reply, "error getting mp3 status - %s\n");
    return strcasecmp(reply, a) == 0 || (b != nullptr && strcasecmp(reply, b) == 0);
}

void SetSourceGain(ALuint source, double gain) {
    alSourcef(source, AL_GAIN, static_cast<float>(gain));
    SoundHardware_CheckErrors();
}

// Copies name into the current-MP3 store; a name too long for it is cut.
void Remember(char* store, size_t size, const char* name) { std::snprintf(store, size, "%s", name); }

} // namespace

// Reading an error also clears it. Calling this straight after an OpenAL call therefore ties the
// logged error to that call.
void SoundHardware_CheckErrors() {
    if (ALenum e = alGetError()) Audio_Log("AL Error : %08x(%d)\n", e, e);
    if (ALenum a = alutGetError()) Audio_Log("ALUT Error : %s\n", alutGetErrorString(a));
}

void SoundHardware_OnIniLoaded() {}

bool SoundPlatform_HardwareInit() {
    if (OpenAL_Open()) return true;
    Audio_Log("Audio: no audio device could be opened; the game runs without sound\n");
    return false;
}

void SoundPlatform_HardwareQuit() {
    // The music is stopped before the device it may be playing through is closed.
    MP3Player_Stop();
    OpenAL_Close();
}

void SoundPlatform_TickHook() {}

// ---------------------------------------------------------------- SoundHardware

int32_t SoundHardware::Init() {
    if (NoAudio()) return 0;
    // Without a device the hardware stays uninitialised, so its operations
    // do nothing and nothing is logged every frame.
    if (!SoundPlatform_HardwareInit()) return 0;
    initialised = true;
    currentMP3[0] = '\0';
    SoundHardware_CheckErrors();
    return 0;
}

void SoundHardware::Quit() {
    if (NoAudio() || !initialised) return;
    // The new audio system is shut down while the device is still open, since its OpenAL objects
    // need it.
    Audio_Quit();
    initialised = false;
    SoundPlatform_HardwareQuit();
}

SoundHardwareSample* SoundHardware::Load(const void* bytes, int32_t length, int32_t) {
    if (NoAudio() || !initialised || bytes == nullptr || length <= 0) return nullptr;
    // Chunk sizes are checked before ALUT parses the image, because it would follow a size that
    // runs past the end. Images that are not RIFF pass this test and are left to ALUT.
    if (!Audio_WaveImageFits(static_cast<const uint8_t*>(bytes), uint32_t(length))) {
        Audio_Log("ALUT error on load: the sound image is damaged\n");
        return nullptr;
    }
    ALuint buffer = alutCreateBufferFromFileImage(bytes, length);
    if (ALenum e = alutGetError()) {
        Audio_Log("ALUT error on load %08x(%d) : %s\n", e, e, alutGetErrorString(e));
        return nullptr;
    }
    if (ALenum e = alGetError()) {
        Audio_Log("AL error on load %08x(%d)\n", e, e);
        return nullptr;
    }
    auto* sample = new SoundHardwareSample();
    sample->buffer = buffer;
    // All four sources play the same buffer, so the sample data exists once however many copies
    // are sounding.
    alGenSources(4, sample->sources);
    SoundHardware_CheckErrors();
    for (ALuint source : sample->sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        SoundHardware_CheckErrors();
    }
    return sample;
}

void SoundHardware::Play(SoundHardwareSample* sample, bool loop) {
    if (NoAudio() || !initialised || sample == nullptr) return;
    ALuint source = sample->sources[sample->nextSource];
    // Goes 0, 1, 2, 3 and back to 0. A fifth Play while four copies are sounding restarts the
    // oldest.
    sample->nextSource = (sample->nextSource + 1) % 4;
    SetSourceGain(source, double(sample->volume) * double(masterVolume));
    // Set on each play, because the source may still carry the loop flag of an earlier one.
    alSourcei(source, AL_LOOPING, loop ? 1 : 0);
    SoundHardware_CheckErrors();
    alSourcePlay(source);
    SoundHardware_CheckErrors();
}

void SoundHardware::Stop(SoundHardwareSample* sample) {
    if (NoAudio() || !initialised || sample == nullptr) return;
    for (ALuint source : sample->sources) {
        alSourceStop(source);
        SoundHardware_CheckErrors();
    }
}

// True while at least one of the four copies is sounding; a paused source does not count.
bool SoundHardware::Playing(SoundHardwareSample* sample) {
    if (NoAudio() || !initialised || sample == nullptr) return false;
    for (ALuint source : sample->sources) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        SoundHardware_CheckErrors();
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// Stores a step per frame and leaves the volume itself to Tick. Going from 1.0 to 0.25 over 30
// frames gives a step of -0.025. A new call replaces a running fade and starts from the volume
// reached so far. It works without a device too, so the sample's volume stays up to date.
void SoundHardware::SetVolume(SoundHardwareSample* sample, float volume, int32_t milliseconds) {
    if (NoAudio() || sample == nullptr) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    sample->fadeStep = static_cast<float>((double(volume) - double(sample->volume)) / frames);
    sample->fadeFrames = frames;
}

void SoundHardware::SetMusicVolume(float volume, int32_t milliseconds) {
    if (NoAudio()) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    s_musicFadeStep = static_cast<float>((double(volume) - double(s_musicVolume)) / frames);
    s_musicFadeFrames = frames;
}

void SoundHardware::PlayMP3(const char* name, bool loop) {
    if (NoAudio() || name == nullptr) return;
    if (currentMP3[0] != '\0') StopMusic();
    // Stored after StopMusic, which empties currentMP3.
    Remember(currentMP3, sizeof currentMP3, name);
    MP3Player_Play(currentMP3, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
    if (NoAudio() || name == nullptr) return;
    if (currentMP3[0] != '\0') StopMusic();
    Remember(currentMP3, sizeof currentMP3, name);
    char* dot = std::strrchr(currentMP3, '.');
    // MIDI names are redirected to an MP3 of the same name: "song.midi" becomes "song.mp3". The
    // comparison is case-sensitive, so "song.MID" is played under its own name. The new ending is
    // never longer than the old one, so it fits in the store.
    if (dot != nullptr && (std::strcmp(dot, ".mid") == 0 || std::strcmp(dot, ".midi") == 0)) {
        Remember(dot, sizeof currentMP3 - size_t(dot - currentMP3), ".mp3");
    }
    MP3Player_Play(currentMP3, loop);
}

void SoundHardware::StopMusic() {
    if (NoAudio()) return;
    currentMP3[0] = '\0';
    MP3Player_Stop();
}

void SoundHardware::PauseMusic() {
    if (!NoAudio()) MP3Player_Pause();
}

void SoundHardware::ResumeMusic() {
    if (!NoAudio()) MP3Player_Resume();
}

bool SoundHardware::PlayingMP3() { return !NoAudio() && MP3Player_IsPlaying(); }

void SoundHardware::Tick() {
    if (NoAudio()) return;
    if (initialised) Audio_CheckALError("SoundHardware::Tick");
    SoundPlatform_TickHook();
    for (int32_t i = 0; i < SoundPlatform_SlotCount(); ++i) {
        SoundHardwareSample* sample = SoundPlatform_SlotSample(i);
        if (sample == nullptr || sample->fadeFrames <= 0) continue;
        float v = sample->volume + sample->fadeStep;
        // Rounding in the summed steps can carry the volume slightly past either end, so it is
        // held between 0 and 1.
        if (v < 0.0f) v = 0.0f;
        if (v > 1.0f) v = 1.0f;
        sample->volume = v;
        --sample->fadeFrames;
        if (!initialised) continue;
        for (ALuint source : sample->sources) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Only sounding sources need the new gain now; Play sets it for the others when they
            // start.
            if (state == AL_PLAYING) alSourcef(source, AL_GAIN, v * masterVolume);
        }
    }
    if (s_musicFadeFrames > 0) {
        --s_musicFadeFrames;
        s_musicVolume += s_musicFadeStep;
        // Has no effect while no file is open, but s_musicVolume has still moved on, so music
        // started later joins the fade where it stands.
        MP3Player_SetVolume(s_musicVolume);
    }
}

// ---------------------------------------------------------------- the music player

void MP3Player_Play(const char* name, bool loop) {
    char path[1024];
    char command[1024 + 64]; // room for any path the store above holds
    // A name starting with a slash or backslash is taken as a full path; others are looked up in
    // the game's file directory.
    if (name[0] == '\\' || name[0] == '/') std::snprintf(path, sizeof path, "%s", name);
    else std::snprintf(path, sizeof path, "%s%s", Platform_GameFileDirectory(), name);
    // A fresh number for each file keeps its alias apart from one that may still be open.
    ++s_alias;
    // The quotes keep a path with spaces together as one word of the command.
    std::snprintf(command, sizeof command, "open \"%s\" type mpegvideo alias MediaFile%d", path, s_alias);
    Send(command, nullptr, 0, "error opening mp3 file %s - %s\n", path);
    std::snprintf(command, sizeof command, "set MediaFile%d time format milliseconds", s_alias);
    Send(command, nullptr, 0, "error opening set file time format for %s - %s\n", path);
    std::snprintf(command, sizeof command, "set MediaFile%d seek exactly on", s_alias);
    Send(command, nullptr, 0, "error opening set file seek exactly for %s - %s\n", path);
    std::snprintf(command, sizeof command, loop ? "play MediaFile%d repeat" : "play MediaFile%d", s_alias);
    Send(command, nullptr, 0, "error playing file for %s - %s\n", path);
    // Comes last because the volume belongs to the opened alias, and a new file does not know the
    // volume set earlier.
    MP3Player_SetVolume(s_musicVolume);
}

void MP3Player_Stop() {
    // The alias is tested first, so no status query goes out when nothing was opened. A file that
    // is neither playing nor paused keeps its number, and the next play counts on from there.
    if (s_alias == 0 || !MP3Player_IsActive()) return;
    char command[1024];
    std::snprintf(command, sizeof command, "seek MediaFile%d to start", s_alias);
    Send(command, nullptr, 0, "error stopping mp3 file seeking - %s\n");
    std::snprintf(command, sizeof command, "stop MediaFile%d", s_alias);
    Send(command, nullptr, 0, "error stopping mp3 - %s\n");
    std::snprintf(command, sizeof command, "close MediaFile%d", s_alias);
    Send(command, nullptr, 0, "error closing mp3 - %s\n");
    // Cleared only after the close command, which still needs the number; from here on
    // MP3Player_SetVolume sends nothing.
    s_alias = 0;
}

void MP3Player_Pause() {
    char command[1024];
    std::snprintf(command, sizeof command, "pause MediaFile%d", s_alias);
    Send(command, nullptr, 0, "error pausing mp3 file - %s\n");
}

void MP3Player_Resume() {
    char command[1024];
    std::snprintf(command, sizeof command, "resume MediaFile%d", s_alias);
    Send(command, nullptr, 0, "error resuming mp3 file - %s\n");
}

void MP3Player_SetVolume(float volume) {
    if (s_alias == 0) return;
    char command[1024];
    // MCI counts volume from 0 to 1000, so 0.25 is sent as 250; fractions are cut off.
    const int32_t value = static_cast<int32_t>(volume * 1000.0f);
    std::snprintf(command, sizeof command, "setaudio MediaFile%d volume to %d", s_alias, value);
    Send(command, nullptr, 0, "error setting mp3 volume to %g(%d) - %s\n", double(volume), value);
}

bool MP3Player_IsPlaying() { return StatusIs("playing"); }
bool MP3Player_IsActive() { return StatusIs("playing", "paused"); }
float MP3Player_MusicVolume() { return s_musicVolume; }

// Resets the stored state only and sends no command, so an open file has to be stopped with
// MP3Player_Stop beforehand, while its alias is still known.
void MP3Player_Reset() {
    s_musicVolume = 1.0f;
    s_musicFadeStep = 0.0f;
    s_musicFadeFrames = 0;
    s_alias = 0;
}
