/*
 * Holds the one hardware object and the table of sample slots, and directs each request to a
 * sample or to the single music track. A static object registers the chunk readers, which fill
 * either the legacy or the new sound system as the options say. SoundPlatform_PrepareStep then
 * creates the hardware and prepares the sounds, SoundPlatform_Tick runs per frame, and
 * SoundPlatform_Quit comes before SoundPlatform_Free. Play, stop and volume requests return
 * quietly while there is no hardware object.
 */
#include "sound/Sound_Platform.h"

#include <cstring>

#include <AL/al.h>

#include "base/Array.h"
#include "base/MemoryManager.h"
#include "platform/openal/OpenAL_Device.h"
#include "code/Code_Constant.h"
#include "option/Option_Main.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/SoundHardware.h"
#include "sound/Sound_Main.h"

namespace {

constexpr int32_t SAMPLE_KIND_MUSIC = 1;
// SoundPlatform_AllocSample turns 3 into 1, so later tests need to look only for
// SAMPLE_KIND_MUSIC.
constexpr int32_t SAMPLE_KIND_FILE = 3; // stored as music

// The index in the table is the sample id. A slot stays used until FreeSlots empties the table,
// and its sample is null for music or when nothing was loaded.
struct SoundSampleSlot {
    uint8_t used;
    int32_t kind;
    SoundHardwareSample* sample;
};

cARRAY_STRUCTURE<SoundSampleSlot> s_slots;
SoundHardware* s_hardware = nullptr;
// An owned copy of the name last started as music. Stop and IsPlaying compare against it to choose
// between the music player and a slot.
char* s_currentMusic = nullptr;

bool EndsWith(const char* name, const char* ending) {
    const size_t n = std::strlen(name), m = std::strlen(ending);
    // The length test keeps the pointer from starting before the name. For "song.mp3" and ".mp3"
    // the comparison starts at 8 - 4 = 4; case counts, so "song.MP3" does not match.
    return n >= m && std::strcmp(name + n - m, ending) == 0;
}

void SetCurrentMusic(const char* name) {
    // Freed before the copy is made, so name must not be the pointer that
    // SoundPlatform_CurrentMusic returns.
    MEM_FREE(s_currentMusic);
    s_currentMusic = nullptr;
    if (name == nullptr) return;
    const size_t n = std::strlen(name) + 1;
    s_currentMusic = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(s_currentMusic, name, n);
}

SoundSampleSlot* Slot(int32_t id) { return id >= 0 && id < s_slots.GetLength() ? &s_slots[id] : nullptr; }

void FreeSlots() {
    for (int32_t i = 0; i < s_slots.GetLength(); ++i) {
        SoundHardwareSample* sample = s_slots[i].sample;
        if (sample == nullptr) continue;
        // The library may already have been ended; its objects are deleted only while it is open,
        // the sample structures in either case.
        if (OpenAL_IsOpen()) {
            // Sources go first, because OpenAL refuses to delete a buffer that is still attached
            // to a source.
            alDeleteSources(4, sample->sources);
            alDeleteBuffers(1, &sample->buffer);
        }
        delete sample;
    }
    s_slots.SetLength(0);
}

// The container's options (read ahead of SOND) choose the system that
// reads the sound records.
bool ReadSounds(const ContainerView& c, uint32_t payload, uint32_t size) {
    return g_GameOptions.newAudio ? Audio_Load(c, payload, size) : Sound_Init(c, payload, size);
}

// Must choose the same way as ReadSounds: Wave_Init links the sounds that Sound_Init made.
bool ReadAudio(const ContainerView& c, uint32_t payload, uint32_t size) {
    return g_GameOptions.newAudio ? Audio_WAVs(c, payload, size) : Wave_Init(c, payload, size);
}

// Clears both systems whatever the options say, so nothing stays from a container that chose the
// other one.
void ResetSounds() {
    Sound_Clear();
    Audio_FreeSounds();
    Code_Constant_SetLookup(CONSTANT_LOOKUP_SOUND, Sound_Find);
    Code_Constant_SetLookup(CONSTANT_LOOKUP_AUDIO, Audio_FindSound);
}

struct Registration {
    // Runs during static initialisation, so Runner_SetChunkReader must work before the statics of
    // other files are sure to be constructed. ResetSounds covers both chunks, hence the null for
    // the second.
    Registration() {
        Runner_SetChunkReader(WAD_PASS_WALK, "SOND", ReadSounds, ResetSounds);
        Runner_SetChunkReader(WAD_PASS_WALK, "AUDO", ReadAudio, nullptr);
    }
} s_registration;

} // namespace

void SoundPlatform_Init() {}

void SoundPlatform_Create() {
    delete s_hardware;
    s_hardware = new SoundHardware();
    s_hardware->Init();
    FreeSlots();
    Audio_Init(s_hardware);
}

bool SoundPlatform_PrepareStep() {
    // The hardware must exist before the sounds are prepared. Without it SoundPlatform_LoadSample
    // still hands out an id, and a sound holding an id is not loaded again by GetSampleId.
    SoundPlatform_Create();
    if (!Sound_Prepare()) return false;
    Audio_Prepare();
    return true;
}

void SoundPlatform_Tick() {
    if (s_hardware != nullptr) s_hardware->Tick();
    Audio_Tick();
}

bool SoundPlatform_Quit() {
    if (s_hardware != nullptr) s_hardware->Quit();
    return true;
}

void SoundPlatform_Free() {
    FreeSlots();
    delete s_hardware;
    s_hardware = nullptr;
    SetCurrentMusic(nullptr);
    MP3Player_Reset();
}

SoundHardware* SoundPlatform_Hardware() { return s_hardware; }

// The file name's ending decides before the sample id does, so the id is ignored for mp3 and midi
// names.
void SoundPlatform_Play(const char* fileName, int32_t sampleId, bool loop) {
    if (s_hardware == nullptr) return;
    if (fileName != nullptr && EndsWith(fileName, ".mp3")) {
        SetCurrentMusic(fileName);
        s_hardware->PlayMP3(fileName, loop);
    } else if (fileName != nullptr && (EndsWith(fileName, ".mid") || EndsWith(fileName, ".midi"))) {
        SetCurrentMusic(fileName);
        s_hardware->PlayMIDI(fileName, loop);
    } else if (SoundSampleSlot* slot = Slot(sampleId)) {
        s_hardware->Play(slot->sample, loop);
    }
}

void SoundPlatform_Stop(const char* fileName, int32_t sampleId) {
    if (s_hardware == nullptr) return;
    // Only the track started last matches. Stopping a sound whose track has since been replaced
    // goes to its slot and leaves the new track alone.
    if (s_currentMusic != nullptr && fileName != nullptr && std::strcmp(fileName, s_currentMusic) == 0) {
        s_hardware->StopMusic();
        SetCurrentMusic(nullptr);
    } else if (SoundSampleSlot* slot = Slot(sampleId)) {
        s_hardware->Stop(slot->sample);
    }
}

bool SoundPlatform_IsPlaying(const char* fileName, int32_t sampleId) {
    if (s_hardware == nullptr) return false;
    if (s_currentMusic != nullptr && fileName != nullptr && std::strcmp(fileName, s_currentMusic) == 0) {
        return s_hardware->PlayingMP3();
    }
    SoundSampleSlot* slot = Slot(sampleId);
    return slot != nullptr && s_hardware->Playing(slot->sample);
}

void SoundPlatform_StopAll() {
    if (s_hardware == nullptr) return;
    for (int32_t i = 0; i < s_slots.GetLength(); ++i) s_hardware->Stop(s_slots[i].sample);
    s_hardware->StopMusic();
}

void SoundPlatform_SetVolume(int32_t sampleId, double volume, int32_t milliseconds) {
    SoundSampleSlot* slot = Slot(sampleId);
    if (slot == nullptr || s_hardware == nullptr) return;
    // Music slots have no volume of their own: setting it on one of them changes the volume of
    // whatever music plays.
    if (slot->kind == SAMPLE_KIND_MUSIC) s_hardware->SetMusicVolume(static_cast<float>(volume), milliseconds);
    else s_hardware->SetVolume(slot->sample, static_cast<float>(volume), milliseconds);
}

void SoundPlatform_SetGlobalVolume(float volume) {
    if (s_hardware != nullptr) s_hardware->SetMasterVolume(volume);
}

// Takes the lowest free id and grows the table by one when there is none: with slots 0 to 2 used,
// the id is 3 and the length becomes 4.
int32_t SoundPlatform_AllocSample(int32_t kind) {
    int32_t id = 0;
    while (id < s_slots.GetLength() && s_slots[id].used) ++id;
    if (id == s_slots.GetLength()) s_slots.SetLength(id + 1);
    s_slots[id] = SoundSampleSlot{1, kind == SAMPLE_KIND_FILE ? SAMPLE_KIND_MUSIC : kind, nullptr};
    return id;
}

// The image starts with a four-byte length, and the data passed on begins behind it. The id is
// returned even when no sample was made, so an id of 0 or more does not prove there is something
// to play.
int32_t SoundPlatform_LoadSample(const uint8_t* image, int32_t kind) {
    const int32_t id = SoundPlatform_AllocSample(kind);
    if (s_slots[id].kind != SAMPLE_KIND_MUSIC && image != nullptr && s_hardware != nullptr) {
        s_slots[id].sample = s_hardware->Load(image + 4, static_cast<int32_t>(Wad_Get32(image)), id);
    }
    return id;
}

void SoundPlatform_FreeSample(int32_t) {}
void SoundPlatform_SetSearchDirectory(const char*) {}
void SoundPlatform_SetBackgroundTempo(double) {}
void SoundPlatform_SetPan(int32_t, double) {}
void SoundPlatform_SetEffect(int32_t, int32_t) {}
void SoundPlatform_EffectChorus(int32_t, double, double, double, double, int32_t, double, int32_t) {}
void SoundPlatform_EffectCompressor(int32_t, double, double, double, double, double, double) {}
void SoundPlatform_EffectEcho(int32_t, double, double, double, double, int32_t) {}
void SoundPlatform_EffectFlanger(int32_t, double, double, double, double, int32_t, double, int32_t) {}
void SoundPlatform_EffectGargle(int32_t, int32_t, int32_t) {}
void SoundPlatform_EffectEqualizer(int32_t, double, double, double) {}
void SoundPlatform_EffectReverb(int32_t, double, double, double, double) {}
void SoundPlatform_Set3DPosition(int32_t, double, double, double) {}
void SoundPlatform_Set3DVelocity(int32_t, double, double, double) {}
void SoundPlatform_Set3DDistance(int32_t, double, double) {}
void SoundPlatform_Set3DCone(int32_t, double, double, double, int32_t, int32_t, double) {}

int32_t SoundPlatform_SlotCount() { return s_slots.GetLength(); }

SoundHardwareSample* SoundPlatform_SlotSample(int32_t sampleId) {
    SoundSampleSlot* slot = Slot(sampleId);
    return slot != nullptr ? slot->sample : nullptr;
}

const char* SoundPlatform_CurrentMusic() { return s_currentMusic; }
