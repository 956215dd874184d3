// The sound platform layer: owns the sound hardware and the table of
// hardware sample slots, routes the legacy play, stop and volume requests to
// a sample or to the music player, and starts, ticks and stops both sound
// systems.
#pragma once

#include <cstdint>

class SoundHardware;
struct SoundHardwareSample;

void SoundPlatform_Init();
// The first part of the start-up step "Sound_Prepare() ": the hardware made
// and started, the slot table emptied, the new system started.
void SoundPlatform_Create();
// The whole start-up step: SoundPlatform_Create, then the sounds prepared.
bool SoundPlatform_PrepareStep();
void SoundPlatform_Tick();
bool SoundPlatform_Quit();
// Frees the hardware object and the slot table with their samples.
void SoundPlatform_Free();
SoundHardware* SoundPlatform_Hardware();

void SoundPlatform_Play(const char* fileName, int32_t sampleId, bool loop);
void SoundPlatform_Stop(const char* fileName, int32_t sampleId);
bool SoundPlatform_IsPlaying(const char* fileName, int32_t sampleId);
void SoundPlatform_StopAll();
void SoundPlatform_SetVolume(int32_t sampleId, double volume, int32_t milliseconds);
void SoundPlatform_SetGlobalVolume(float volume);

int32_t SoundPlatform_AllocSample(int32_t kind);
int32_t SoundPlatform_LoadSample(const uint8_t* image, int32_t kind);
void SoundPlatform_FreeSample(int32_t sampleId);

// Hooks that do nothing on this platform; the legacy builtins still prepare
// the sound they name.
void SoundPlatform_SetSearchDirectory(const char* directory);
void SoundPlatform_SetBackgroundTempo(double factor);
void SoundPlatform_SetPan(int32_t sampleId, double pan);
void SoundPlatform_SetEffect(int32_t sampleId, int32_t effects);
void SoundPlatform_EffectChorus(int32_t sampleId, double wetDry, double depth, double feedback, double frequency,
                                int32_t waveform, double delay, int32_t phase);
void SoundPlatform_EffectCompressor(int32_t sampleId, double gain, double attack, double release, double threshold,
                                    double ratio, double delay);
void SoundPlatform_EffectEcho(int32_t sampleId, double wetDry, double feedback, double leftDelay, double rightDelay,
                              int32_t panDelay);
void SoundPlatform_EffectFlanger(int32_t sampleId, double wetDry, double depth, double feedback, double frequency,
                                 int32_t waveform, double delay, int32_t phase);
void SoundPlatform_EffectGargle(int32_t sampleId, int32_t rate, int32_t waveShape);
void SoundPlatform_EffectEqualizer(int32_t sampleId, double centre, double bandwidth, double gain);
void SoundPlatform_EffectReverb(int32_t sampleId, double gain, double mix, double time, double ratio);
void SoundPlatform_Set3DPosition(int32_t sampleId, double x, double y, double z);
void SoundPlatform_Set3DVelocity(int32_t sampleId, double x, double y, double z);
void SoundPlatform_Set3DDistance(int32_t sampleId, double minimum, double maximum);
void SoundPlatform_Set3DCone(int32_t sampleId, double x, double y, double z, int32_t insideAngle, int32_t outsideAngle,
                             double outsideVolume);

int32_t SoundPlatform_SlotCount();
// The slot's sample; null for a music slot, a failed load or an id outside the table.
SoundHardwareSample* SoundPlatform_SlotSample(int32_t sampleId);
// The file name last started as music; null when none.
const char* SoundPlatform_CurrentMusic();
