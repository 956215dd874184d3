// Writer of the sound records (SOND) and the embedded sound files (AUDO).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFormBuilder;

struct FormSound {
    bool present = true;       // false: the list entry is 0
    std::string name;
    int32_t kind = 101;        // 100 streamed, 101 plain WAVE, 102 Ogg in memory, 103 Ogg decoded at load
    std::string extension;     // with its dot; none when empty
    std::string fileName;      // with its extension; none when empty
    uint32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    uint32_t preload = 1;
    int32_t audoIndex = -1;    // entry of the AUDO list, -1 none
};

void FormKit_WriteSOND(CFormBuilder& builder, const std::vector<FormSound>& sounds);
// Each blob is a whole sound file (a RIFF WAVE or an Ogg Vorbis stream).
void FormKit_WriteAUDO(CFormBuilder& builder, const std::vector<std::vector<uint8_t>>& blobs);
// A sound file's bytes; a file that cannot be read whole is a FormKitError.
std::vector<uint8_t> FormKit_ReadSoundFile(const std::string& path);
