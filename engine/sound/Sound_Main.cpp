/*
 * Keeps the legacy sounds in a table by index, with their names in a parallel array, and turns
 * each sound into a platform sample. Sound_Init builds the table from the sound records, Wave_Init
 * then links the sounds to their bytes, and Sound_Prepare makes the samples; the order matters,
 * because Wave_Init walks the sounds already in the table and Prepare reads the links. Sounds
 * added or replaced from a file hold their bytes in a stream instead. Linked bytes stay in the
 * container's memory, which must outlive their use here. Playing goes from the index to the
 * CSound, to its sample id, to the platform layer.
 */
#include "sound/Sound_Main.h"

#include <cstring>
#include <vector>

#include "base/Array.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/LoadSave.h"
#include "option/Option_Main.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Wad.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/CSound.h"
#include "sound/Sound_Platform.h"
#include "support/Support_Stream.h"

namespace {

// Equals the length of both arrays below; Grow and Sound_DeleteAll change the three together, and
// Sound_Get relies on it as its bound.
int32_t s_count = 0;
cARRAY_CLASS<CSound> s_sounds;
cARRAY_MEMORY<char> s_names;

char* Copy(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

// The old name is freed before the new one is copied, so name must not point at the entry being
// replaced. Null leaves the sound without a name, and Sound_Find then skips it.
void SetName(int32_t index, const char* name) {
    MEM_FREE(s_names[index]);
    s_names[index] = Copy(name);
}

void Grow(int32_t count) {
    s_count = count;
    s_sounds.SetLength(count);
    s_names.SetLength(count);
}

} // namespace

// ---------------------------------------------------------------- CSound

CSound::~CSound() { Clear(); }

// Serves the destructor and the start of both loaders, so a load that fails leaves a cleared sound
// rather than parts of the previous one.
void CSound::Clear() {
    kind = CSOUND_KIND_CLEARED;
    MEM_FREE(extension);
    MEM_FREE(fileName);
    extension = fileName = nullptr;
    volume = 1.0;
    effects = 0;
    pan = 0.0;
    preload = true;
    CStream::Delete(data); // frees the block too, which the destructor leaves
    data = nullptr;
    if (sampleId >= 0) SoundPlatform_FreeSample(sampleId);
    sampleId = -1;
}

bool CSound::Load(const ContainerView& container, uint32_t record) {
    Clear();
    CWadReader r(container);
    const char* ext = nullptr;
    const char* file = nullptr;
    uint32_t preloadWord = 0, effectBits = 0;
    float vol = 1, panning = 0;
    // The fields lie one word apart from offset 4 to offset 32, so a record takes 36 bytes, the
    // size Sound_Init checks. The strings are copied only after the whole chain has succeeded.
    if (!r.I32(record + 4, &kind) || !r.String(record + 8, &ext) || !r.String(record + 12, &file) ||
        !r.U32(record + 16, &effectBits) || !r.F32(record + 20, &vol) || !r.F32(record + 24, &panning) ||
        !r.U32(record + 28, &preloadWord) || !r.I32(record + 32, &soundImageIndex)) {
        return false;
    }
    extension = Copy(ext);
    fileName = Copy(file);
    effects = static_cast<int32_t>(effectBits);
    volume = vol;
    pan = panning;
    preload = preloadWord != 0;
    return true;
}

// Clear runs first, so path must not point at this sound's own strings.
bool CSound::LoadFromFile(const char* path, int32_t newKind, bool newPreload) {
    Clear();
    if (path == nullptr || (!LoadSave_SaveFileExists(path) && !LoadSave_ProgramFileExists(path))) return false;
    const char* base = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    // The later of the two separators wins: "snd\fx/hit.ogg" gives "hit.ogg". The dot is then
    // sought in that part alone, so a dot in a directory name is not taken for an extension.
    if (back != nullptr && (base == nullptr || back > base)) base = back;
    base = base != nullptr ? base + 1 : path;
    const char* dot = std::strrchr(base, '.');
    extension = Copy(dot != nullptr ? dot : "");
    fileName = Copy(base);
    data = new CStream();
    data->LoadFromFile(path, 0);
    kind = newKind;
    preload = newPreload;
    if (preload) Prepare();
    return true;
}

int32_t CSound::Prepare() {
    // An mp3 gets a slot without bytes and returns before volume and pan are applied;
    // SoundPlatform_Play starts it by file name, and the slot serves to route its volume.
    if (kind != 0 && extension != nullptr && std::strncmp(extension, ".mp3", 4) == 0) {
        sampleId = SoundPlatform_AllocSample(kind);
        return sampleId;
    }
    if (kind == 0 || kind == 1 || kind == 2) {
        // With neither a linked image nor a stream no slot is taken, and the id stays as it was.
        if (soundImage == nullptr && data == nullptr) return sampleId;
        if (soundImage != nullptr) {
            sampleId = SoundPlatform_LoadSample(soundImage, kind);
        } else {
            // The stream's bytes behind a length word, as a sound image holds them.
            std::vector<uint8_t> image(size_t(data->GetSize()) + 4);
            // A stream of 5 bytes becomes an image of 9: the length 5 in the first four, then the
            // data.
            const uint32_t n = static_cast<uint32_t>(data->GetSize());
            std::memcpy(image.data(), &n, 4);
            if (n > 0) std::memcpy(image.data() + 4, data->GetMemory(), n);
            sampleId = SoundPlatform_LoadSample(image.data(), kind);
        }
    } else if (kind == CSOUND_KIND_FILE) {
        sampleId = SoundPlatform_LoadSample(nullptr, CSOUND_KIND_FILE);
    }
    if (sampleId >= 0) {
        if (effects > 0) SoundPlatform_SetEffect(sampleId, effects);
        SoundPlatform_SetVolume(sampleId, volume, 0);
        SoundPlatform_SetPan(sampleId, pan);
    }
    return sampleId;
}

void CSound::PrepareIfPreload() {
    if (preload) Prepare();
}

void CSound::Discard() {
    if (sampleId >= 0) SoundPlatform_FreeSample(sampleId);
    sampleId = -1;
}

// Sounds that are not preloaded get their sample here, at first use. An id of 0 or more is taken
// as ready and is not prepared again.
int32_t CSound::GetSampleId() {
    if (sampleId < 0) Prepare();
    return sampleId;
}

// ---------------------------------------------------------------- the table

void Sound_Clear() { Sound_DeleteAll(); }

// If the list cannot be read the old table stays; a bad record found later leaves the table empty,
// not half filled.
bool Sound_Init(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("SOND");
    Audio_Log("Sound_Init()\n");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    Sound_DeleteAll();
    Grow(static_cast<int32_t>(records.size()));
    CWadReader whole = chunk.Whole();
    for (size_t i = 0; i < records.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const char* name = nullptr;
        // A zero offset leaves a gap, so the sounds after it keep the indices the container gave
        // them.
        if (records[i] == 0) continue;
        if (!whole.Check(records[i], 36, "a sound record") || !whole.String(records[i], &name)) {
            Sound_DeleteAll();
            return false;
        }
        auto* sound = new CSound();
        // Stored before it is loaded, so the table already holds the object when Sound_DeleteAll
        // cleans up after a failure.
        s_sounds[index] = sound;
        if (!sound->Load(container, records[i])) {
            Sound_DeleteAll();
            return false;
        }
        SetName(index, name);
    }
    return true;
}

bool Wave_Init(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("AUDO");
    Audio_Log("Wave_Init()\n");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> blobs;
    if (!chunk.List(payloadOffset, &blobs)) return false;
    CWadReader whole = chunk.Whole();
    // All blobs are checked before any sound is linked, so a bad one fails the chunk with every
    // link unchanged.
    for (uint32_t at : blobs) {
        uint32_t length = 0;
        if (at != 0 && (!whole.U32(at, &length) || !whole.Check(at + 4, length, "a sound's data"))) return false;
    }
    for (int32_t i = 0; i < s_count; ++i) {
        CSound* sound = s_sounds[i];
        if (sound == nullptr) continue;
        const int32_t k = sound->soundImageIndex;
        // An index outside the list, or one whose entry is zero, leaves the sound without an
        // image. A link points at the length word, not at the data behind it, as
        // SoundPlatform_LoadSample expects.
        const bool listed = k >= 0 && size_t(k) < blobs.size() && blobs[size_t(k)] != 0;
        sound->soundImage = listed ? container.base + blobs[size_t(k)] : nullptr;
    }
    return true;
}

bool Sound_Prepare() {
    for (int32_t i = 0; i < s_count; ++i) {
        if (CSound* sound = s_sounds[i]) sound->PrepareIfPreload();
    }
    return true;
}

int32_t Sound_Count() { return s_count; }

bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }

CSound* Sound_Get(int32_t index) { return index >= 0 && index < s_count ? s_sounds[index] : nullptr; }

char* Sound_GetName(int32_t index) {
    if (!Sound_Exists(index)) return Copy("<undefined>");
    return Copy(s_names[index]);
}

// The comparison is case-sensitive, and of two sounds with the same name the lower index wins.
int32_t Sound_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < s_count; ++i) {
        if (s_sounds[i] != nullptr && s_names[i] != nullptr && std::strcmp(s_names[i], name) == 0) return i;
    }
    return -1;
}

// The result does not tell which system the index belongs to; the legacy table wins when both know
// the name.
int32_t Sound_FindAny(const char* name) {
    const int32_t i = Sound_Find(name);
    return i >= 0 ? i : Audio_FindSound(name);
}

// Always appends: gaps left by Sound_Delete are not filled again.
int32_t Sound_Add(const char* path, int32_t kind, bool preload) {
    const int32_t index = s_count;
    Grow(s_count + 1);
    SetName(index, path);
    s_sounds[index] = new CSound();
    return s_sounds[index]->LoadFromFile(path, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload) {
    if (index < 0 || index >= s_count) return false;
    // Loaded beside the old sound, which stays when the file cannot be had.
    auto* sound = new CSound();
    if (!sound->LoadFromFile(path, kind, preload)) {
        delete sound;
        return false;
    }
    // The name entry is left alone, so the new sound is still found under the old name.
    delete s_sounds[index];
    s_sounds[index] = sound;
    return true;
}

// The entry becomes a gap and s_count stays, so the other indices remain valid.
bool Sound_Delete(int32_t index) {
    if (!Sound_Exists(index)) return false;
    delete s_sounds[index];
    s_sounds[index] = nullptr;
    SetName(index, nullptr);
    return true;
}

void Sound_DeleteAll() {
    s_sounds.SetLength(0);
    s_names.SetLength(0);
    s_count = 0;
}

bool Sound_LegacyOff() { return g_GameOptions.newAudio || g_RunnerOptions.noAudio; }

void Sound_Play(int32_t index, bool loop) {
    // Tested before the lookup, so a bad index raises no error while the legacy system is off.
    if (Sound_LegacyOff()) return;
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Code_Error_Report("Sound does not exist.", false);
        return;
    }
    const int32_t sampleId = sound->GetSampleId();
    SoundPlatform_Play(sound->fileName, sampleId, loop);
    SoundPlatform_SetVolume(sampleId, sound->volume, 1);
}

bool Sound_ResourceExists(int32_t index) {
    return g_GameOptions.newAudio ? Audio_Exists(index) : Sound_Exists(index);
}

int32_t Sound_GetKind(int32_t index) {
    const CSound* sound = Sound_Get(index);
    return sound != nullptr ? sound->kind : -1;
}

int32_t Sound_GetPreload(int32_t index) {
    const CSound* sound = Sound_Get(index);
    if (sound == nullptr) return -1;
    return sound->preload ? 1 : 0;
}
