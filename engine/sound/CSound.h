// One sound of the legacy sound system: read from a SOND record or loaded
// from a file, and given a hardware sample slot when it is prepared.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"

class CStream;

// Kinds as the legacy system tells them apart.
constexpr int32_t CSOUND_KIND_CLEARED = -1;
constexpr int32_t CSOUND_KIND_MUSIC = 1;
constexpr int32_t CSOUND_KIND_FILE = 3;

class CSound {
public:
    CSound() { Clear(); }
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void Clear();
    // Fills the sound from the record at offset (already checked to lie inside the container).
    bool Load(const ContainerView& container, uint32_t record);
    bool LoadFromFile(const char* path, int32_t kind, bool preload);
    int32_t Prepare();
    void PrepareIfPreload();
    void Discard();
    int32_t GetSampleId();

    int32_t kind = CSOUND_KIND_CLEARED;
    char* extension = nullptr;
    char* fileName = nullptr;
    CStream* data = nullptr;
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t sampleId = -1;
    const uint8_t* soundImage = nullptr; // the AUDO entry: length word, then the file
    int32_t soundImageIndex = -1;
};
