// The device side of the legacy sound system: starts and ends the OpenAL
// library for both sound systems, plays sound images as samples of four
// sources each, fades their volumes frame by frame, and plays music files
// through the media control interface (which has no device here, so music
// files stay silent and log why). Main thread only.
#pragma once

#include <cstdint>

struct SoundHardwareSample {
    uint32_t buffer = 0;
    uint32_t sources[4] = {};
    int32_t nextSource = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

class SoundHardware {
public:
    SoundHardware() = default;

    int32_t Init();
    void Quit();
    bool Initialised() const { return initialised; }

    SoundHardwareSample* Load(const void* bytes, int32_t length, int32_t slot);
    void Play(SoundHardwareSample* sample, bool loop);
    void Stop(SoundHardwareSample* sample);
    bool Playing(SoundHardwareSample* sample);

    void SetMasterVolume(float volume) { masterVolume = volume; }
    float MasterVolume() const { return masterVolume; }
    void SetVolume(SoundHardwareSample* sample, float volume, int32_t milliseconds);
    void SetMusicVolume(float volume, int32_t milliseconds);

    void PlayMP3(const char* name, bool loop);
    void PlayMIDI(const char* name, bool loop);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    bool PlayingMP3();
    const char* CurrentMP3() const { return currentMP3; }

    // Once per frame: the fades of the slot table's samples, then the music's.
    void Tick();

private:
    float masterVolume = 1.0f;
    bool initialised = false;
    char currentMP3[256] = {};
};

void SoundHardware_CheckErrors();
void SoundHardware_OnIniLoaded();

// The music player over the media control interface.
void MP3Player_Play(const char* name, bool loop);
void MP3Player_Stop();
void MP3Player_Pause();
void MP3Player_Resume();
void MP3Player_SetVolume(float volume);
bool MP3Player_IsPlaying();
bool MP3Player_IsActive();
float MP3Player_MusicVolume();
// Back to the state at program start (tests).
void MP3Player_Reset();

// The OpenAL library's start and end. Start says once when there is no
// device; the game then runs on without sound.
bool SoundPlatform_HardwareInit();
void SoundPlatform_HardwareQuit();
void SoundPlatform_TickHook();
