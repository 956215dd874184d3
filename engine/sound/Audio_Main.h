// The playing side of the new audio system: the OpenAL sources, the voice
// pool with its ids and priorities, the music voice with its one-deep
// queue, gains and frame-by-frame fades, the per-frame tick, start-up and
// shut-down. Main thread only; streamed and compressed sounds are played by
// the streaming workers (Audio_Ogg.h).
#pragma once

#include <cstdint>

#include "base/Array.h"

class SoundHardware;
struct AudioSound;
struct AudioEmitter;

constexpr int32_t AUDIO_DEFAULT_CHANNELS = 128;
constexpr int32_t AUDIO_FIRST_VOICE_ID = 200000; // the music voice's id
constexpr float AUDIO_MAX_DISTANCE = 100000.0f;

struct AudioVoice {
    uint8_t loop = 0;
    uint8_t active = 0;
    uint8_t streamed = 0;  // plays through a streaming worker
    uint8_t stopping = 0;  // a worker has a stop to carry out
    uint8_t centred = 0;   // at the listener: a mono sound sounds half its power on each side
    int32_t sourceIndex = -1;
    int32_t voiceId = 0;
    int32_t soundIndex = 0;
    float priority = 1.0f;
    float gain = 1.0f;
    float gainFadeStep = 0.0f;
    int32_t gainFadeFrames = 0;
    AudioEmitter* emitter = nullptr;
};

extern cARRAY_CLASS<AudioVoice> g_AudioVoices;

// Messages of the audio system go to the general console; none stops the game.
void Audio_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Takes the pending OpenAL error and logs it with label (may be null).
void Audio_CheckALError(const char* label);

// The audio-system flag: the container chose the new system, "-noaudio" was
// not given and a device is open.
bool Audio_NewSystemActive();
void Audio_SetNewSystemActive(bool on);

void Audio_Init(SoundHardware* hardware);
void Audio_CreateSources(int32_t count);
void Audio_SetChannelCount(int32_t count);
int32_t Audio_ChannelCount();
void Audio_Tick();
void Audio_Quit();
void Audio_SetFalloffModel(int32_t model);
// The source of channel index (0 when there is none).
uint32_t Audio_Source(int32_t index);

// Whole milliseconds as frames at the current room's speed, at least 1.
int32_t Audio_FadeFrames(int32_t milliseconds);

AudioVoice* Audio_AllocVoice(float priority, AudioSound* sound);
// The sound a play call names, or null after logging that it does not exist.
AudioSound* Audio_SoundToPlay(int32_t sound);
// A voice taken for record (sound index sound), set to play it once or looped
// at full gain with a fresh id; null when no voice can be had.
AudioVoice* Audio_TakeVoice(AudioSound* record, int32_t sound, int32_t loop, double priority);
bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice);
AudioVoice* Audio_FindVoice(int32_t voiceId);
AudioVoice* Audio_MusicVoice();
// The id for a voice being started: the next one, counted up.
int32_t Audio_NextVoiceId();
void Audio_StopVoice(AudioVoice* voice);
void Audio_PauseVoice(AudioVoice* voice);
void Audio_ResumeVoice(AudioVoice* voice);
void Audio_ReleaseVoice(AudioVoice* voice);
bool Audio_VoiceIsPlaying(AudioVoice* voice);
bool Audio_VoiceIsPaused(AudioVoice* voice);
void Audio_FadeVoiceGain(AudioVoice* voice, float gain, int32_t milliseconds);
// The loudest the mix of the sounding voices may come to: above it, every
// voice is turned down by one factor until together they fit.
constexpr float AUDIO_MIX_CEILING = 0.9f;
// Sets every active voice's gain: its own, its sound's and its emitter's,
// times the factor that keeps the voices' loudest samples added together
// (at the listener's gain) under the ceiling. The audio tick and every start
// of a voice call it.
void Audio_ApplyGains();

// Optional hook (the game test harness): told of each voice as it starts to
// play (started true) and as it is stopped before its end, whether by the
// game or to free its channel for a sound of higher priority. Null, the
// default: nobody is told.
using AudioVoiceObserver = void (*)(const AudioVoice& voice, bool started);
void Audio_SetVoiceObserver(AudioVoiceObserver observer);

int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double referenceDistance,
                          double maximumDistance, double falloffFactor, int32_t loop, double priority);

void Audio_StopSound(int32_t index);
void Audio_PauseSound(int32_t index);
void Audio_ResumeSound(int32_t index);
bool Audio_IsPlaying(int32_t index);
bool Audio_IsPaused(int32_t index);
bool Audio_Exists(int32_t index);
void Audio_SetSoundGain(int32_t index, float gain, int32_t milliseconds);
void Audio_SetSoundPitch(int32_t index, float pitch);
float Audio_GetSoundLength(int32_t index);
void Audio_StopAll();
void Audio_PauseAll();
void Audio_ResumeAll();

void Audio_PlayMusic(int32_t sound, bool loop);
void Audio_StopMusic();
void Audio_PauseMusic();
void Audio_ResumeMusic();
bool Audio_MusicIsPlaying();
void Audio_SetMusicGain(float gain, int32_t milliseconds);
