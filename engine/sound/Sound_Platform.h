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

int32_t SoundPlatform_SlotCount();
// The slot's sample; null for a music slot, a failed load or an id outside the table.
SoundHardwareSample* SoundPlatform_SlotSample(int32_t sampleId);
// The file name last started as music; null when none.
const char* SoundPlatform_CurrentMusic();
