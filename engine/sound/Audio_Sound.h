// The new audio system's sound table: one AudioSound per SOND record, bound
// to its AUDO blob and prepared at start-up into an OpenAL buffer, into Ogg
// data decoded while it plays, or into a file streamed from beside the
// program.
#pragma once

#include <cstddef>
#include <cstdint>

#include <tremor/ivorbisfile.h>

#include "base/Array.h"
#include "code/Code_ContainerView.h"

// SOND record layout (36 bytes).
constexpr uint32_t SOND_RECORD_BYTES = 36;
constexpr uint32_t SOND_NAME = 0;
constexpr uint32_t SOND_KIND = 4;
constexpr uint32_t SOND_EXTENSION = 8;
constexpr uint32_t SOND_FILE_NAME = 12;
constexpr uint32_t SOND_EFFECTS = 16;
constexpr uint32_t SOND_VOLUME = 20;
constexpr uint32_t SOND_PAN = 24;
constexpr uint32_t SOND_PRELOAD = 28;
constexpr uint32_t SOND_AUDO_INDEX = 32;

// Storage kinds the new system tells apart; kinds below 100 keep their
// older meaning (0 or less plain, 1 to 99 streamed).
constexpr int32_t SOUND_KIND_STREAMED = 100;
constexpr int32_t SOUND_KIND_PLAIN = 101;
constexpr int32_t SOUND_KIND_COMPRESSED = 102;
constexpr int32_t SOUND_KIND_DECODED = 103;

struct AudioSound {
    AudioSound() = default;
    ~AudioSound();
    AudioSound(const AudioSound&) = delete;
    AudioSound& operator=(const AudioSound&) = delete;

    void SetKind(int32_t kind);
    void Prepare();

    char* fileName = nullptr;            // owned; the name it is found by
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* blob = nullptr;       // the AUDO blob: length word, then bytes
    int32_t audoIndex = -1;
    uint32_t buffer = 0;                 // OpenAL buffer of a plain or decoded sound
    float gainFadeStep = 0.0f;
    int32_t gainFadeFrames = 0;
    uint8_t streamed = 0;                // played by a worker from a file
    uint8_t compressed = 0;              // played by a worker from memory
    uint8_t decodeAtLoad = 0;            // decoded whole at start-up
    const uint8_t* compressedData = nullptr;
    int32_t compressedLength = 0;
    char* streamedPath = nullptr;        // owned; found at the first play
    float cachedLength = -1.0f;
    // The loudest sample of a plain or decoded sound, 0 to 1, and whether it
    // has one channel; a worker finds a stream's as it decodes.
    float peak = 1.0f;
    uint8_t mono = 0;
};

extern cARRAY_CLASS<AudioSound> g_AudioSounds;

// The chunk readers (also registered for the walk, where the container's
// options choose between them and the legacy readers). They refuse records,
// strings or blobs that lie outside the container.
bool Audio_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// The loudest sample of a WAVE image's 8- or 16-bit data, 0 to 1 (1 when
// the image holds no such data), and whether it has one channel.
float Audio_WaveImagePeak(const uint8_t* bytes, uint32_t length, uint8_t* mono);
// The loudest of count 16-bit samples, 0 to 1.
float Audio_PeakOf(const int16_t* samples, size_t count);
bool Audio_WAVs(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Prepares every record; nothing while the audio system is off.
void Audio_Prepare();
// Deletes every record with its buffer.
void Audio_FreeSounds();

// Decodes a sound's compressed data whole into a new buffer; 0 on failure.
uint32_t DecompressOgg(AudioSound* sound);

int32_t Audio_FindSound(const char* name);
AudioSound* Audio_GetSound(int32_t index);
int32_t Audio_GetType(int32_t index);
float Audio_GetSoundGain(int32_t index);
float Audio_GetSoundPitch(int32_t index);

// False for a RIFF image whose chunks run past its length, or that lacks a
// whole "fmt " or "data" chunk: the WAVE reader would read beyond it.
// Images of other formats are left to the reader.
bool Audio_WaveImageFits(const uint8_t* bytes, uint32_t length);

// An Ogg stream read from a sound's compressed data.
struct OggMemorySource {
    const AudioSound* sound = nullptr;
    int32_t position = 0;
};
// Opens decoder over source (position reset); the decoder's error code, 0 on success.
int Audio_OpenOggMemory(OggVorbis_File* decoder, OggMemorySource* source);
