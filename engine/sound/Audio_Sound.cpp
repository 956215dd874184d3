/*
 * Builds the sound table from the container's SOND and AUDO chunks and makes its sounds ready to
 * play. The data passes through three steps that must run in order: Audio_Load creates the
 * records, Audio_WAVs points them at their blobs, and Audio_Prepare makes OpenAL buffers or sets
 * up the Ogg data. The blobs are borrowed from the container, so it must stay in memory as long as
 * the sounds do. The queries at the end read the same table, in which a slot may be null.
 */
#include "sound/Audio_Sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <AL/al.h>
#include <AL/alut.h>

#include "base/MemoryManager.h"
#include "runner/Runner_Wad.h"
#include "sound/Audio_Main.h"

// A sound's index is its position in the SOND list; a zero offset there leaves a slot without a
// sound, so later indices do not shift.
cARRAY_CLASS<AudioSound> g_AudioSounds;

namespace {

char* CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    return copy;
}

int32_t BlobLength(const uint8_t* blob) { return static_cast<int32_t>(Wad_Get32(blob)); }

// ---------------------------------------------------------------- in-memory Ogg

size_t MemoryRead(void* destination, size_t size, size_t count, void* data) {
    auto* source = static_cast<OggMemorySource*>(data);
    size_t left = static_cast<size_t>(source->sound->compressedLength - source->position);
    // Clamped to what is left, so a read at the end returns 0, which the decoder takes as the end
    // of the stream. The result is in bytes, the same as items while size is 1.
    size_t n = size * count < left ? size * count : left;
    std::memcpy(destination, source->sound->compressedData + source->position, n);
    source->position += static_cast<int32_t>(n);
    return n;
}

int MemorySeek(void* data, ogg_int64_t offset, int whence) {
    auto* source = static_cast<OggMemorySource*>(data);
    const int64_t length = source->sound->compressedLength;
    int64_t position;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = source->position + offset; break;
    case SEEK_END: position = length - offset; break;
    default: return -1;
    }
    if (position < 0 || position > length) {
        // An out-of-range seek fails and also parks the position at the end, so a read that
        // follows yields nothing.
        source->position = static_cast<int32_t>(length);
        return -1;
    }
    source->position = static_cast<int32_t>(position);
    return 0;
}

int MemoryClose(void*) { return 0; }

long MemoryTell(void* data) { return static_cast<OggMemorySource*>(data)->position; }

} // namespace

// The decoder keeps the source pointer for its callbacks, so source must outlive it. source->sound
// must be set before the call, because opening already reads data.
int Audio_OpenOggMemory(OggVorbis_File* decoder, OggMemorySource* source) {
    source->position = 0;
    ov_callbacks callbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};
    return ov_open_callbacks(source, decoder, nullptr, 0, callbacks);
}

// Walks the chunks from byte 12: an 8-byte header, size bytes of body and a pad byte after an odd
// size. The size is compared with the bytes left instead of being added to at, so a huge value
// cannot wrap round. A last chunk of 5 bytes at offset 36 in a 49-byte image passes even without
// its pad byte: at becomes 50 and the loop ends.
bool Audio_WaveImageFits(const uint8_t* bytes, uint32_t length) {
    if (length < 4 || std::memcmp(bytes, "RIFF", 4) != 0) return true;
    if (length < 12 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    bool format = false, data = false;
    for (uint32_t at = 12; at < length;) {
        if (length - at < 8) return false;
        const uint32_t size = Wad_Get32(bytes + at + 4);
        if (size > length - at - 8) return false;
        format |= std::memcmp(bytes + at, "fmt ", 4) == 0 && size >= 16;
        data |= std::memcmp(bytes + at, "data", 4) == 0;
        at += 8 + size + (size & 1);
    }
    return format && data;
}

float Audio_PeakOf(const int16_t* samples, size_t count) {
    int32_t loudest = 0;
    // Worked in 32 bits, since the magnitude of -32768 does not fit in 16; it gives 32768 and so a
    // peak of exactly 1.0.
    for (size_t i = 0; i < count; ++i) loudest = std::max(loudest, std::abs(int32_t(samples[i])));
    return float(loudest) / 32768.0f;
}

// Takes the sample width from the format chunk and scans the first data chunk after it; a data
// chunk met earlier is passed over because bits is still 0. mono is written only when a format
// chunk is reached, so the caller must give it a value beforehand.
float Audio_WaveImagePeak(const uint8_t* bytes, uint32_t length, uint8_t* mono) {
    // Only a RIFF image has its chunks checked to lie inside it; anything else counts as full scale.
    if (length < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || !Audio_WaveImageFits(bytes, length)) return 1.0f;
    uint32_t bits = 0;
    for (uint32_t at = 12; at + 8 <= length;) {
        const uint32_t size = Wad_Get32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && size >= 16) {
            *mono = body[2] == 1 && body[3] == 0 ? 1 : 0;
            bits = uint32_t(body[14]) | uint32_t(body[15]) << 8;
        } else if (std::memcmp(bytes + at, "data", 4) == 0 && bits == 16) {
            // Copied out because the image may lie at an address not aligned for int16_t; an odd
            // last byte is dropped.
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), body, samples.size() * 2);
            return Audio_PeakOf(samples.data(), samples.size());
        } else if (std::memcmp(bytes + at, "data", 4) == 0 && bits == 8) {
            int32_t loudest = 0;
            // 8-bit WAVE samples are unsigned with silence at 128: a byte of 0 gives 128/128 =
            // 1.0, and 192 gives 64/128 = 0.5.
            for (uint32_t i = 0; i < size; ++i) loudest = std::max(loudest, std::abs(int32_t(body[i]) - 128));
            return float(loudest) / 128.0f;
        }
        at += 8 + size + (size & 1);
    }
    return 1.0f;
}

// ---------------------------------------------------------------- AudioSound

AudioSound::~AudioSound() {
    // Only the two strings and the buffer are owned; blob and compressedData point into the
    // container and must not be freed.
    MEM_FREE(fileName);
    MEM_FREE(streamedPath);
    if (buffer != 0 && alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
}

// Turns the stored kind into three flags: 1 to 100 sets streamed and compressed, 102 compressed
// alone, 103 decodeAtLoad alone, and 0, negative kinds and 101 set none. A streamed sound also
// counts as compressed, so Prepare has to rule out streamed first.
void AudioSound::SetKind(int32_t kind) {
    streamed = (kind >= 1 && kind <= SOUND_KIND_STREAMED) ? 1 : 0;
    compressed = (streamed || kind == SOUND_KIND_COMPRESSED) ? 1 : 0;
    decodeAtLoad = kind == SOUND_KIND_DECODED ? 1 : 0;
    // Kinds above 103 do not occur; they are taken as plain WAVE sounds.
}

void AudioSound::Prepare() {
    if (blob == nullptr || streamed) return;
    if (decodeAtLoad || compressed) {
        // Set before decoding, as DecompressOgg reads both fields from the sound. Without
        // decodeAtLoad the Ogg data stays in the container and no buffer is made.
        compressedData = blob + 4;
        compressedLength = BlobLength(blob);
        if (decodeAtLoad) buffer = DecompressOgg(this);
        return;
    }
    if (!Audio_WaveImageFits(blob + 4, uint32_t(BlobLength(blob)))) return;
    ALuint made = alutCreateBufferFromFileImage(blob + 4, BlobLength(blob));
    // A rejected image leaves the sound silent, without a message.
    ALenum alutError = alutGetError();
    // Read even when ALUT has already reported a failure: reading clears the error, which would
    // otherwise be blamed on a later call.
    ALenum alError = alGetError();
    if (made != AL_NONE && alutError == ALUT_ERROR_NO_ERROR && alError == AL_NO_ERROR) {
        buffer = made;
        peak = Audio_WaveImagePeak(blob + 4, uint32_t(BlobLength(blob)), &mono);
    } else if (made != AL_NONE && alIsBuffer(made)) {
        alDeleteBuffers(1, &made);
    }
}

uint32_t DecompressOgg(AudioSound* sound) {
    if (sound->compressedData == nullptr || sound->compressedLength == 0) return 0;
    const char* name = sound->fileName != nullptr ? sound->fileName : "";
    Audio_Log("Decoding ogg %s ...\n", name);
    OggVorbis_File decoder;
    OggMemorySource source;
    source.sound = sound;
    int error = Audio_OpenOggMemory(&decoder, &source);
    if (error != 0) {
        Audio_Log("Error %d opening ogg stream for %s\n", error, name);
        return 0;
    }
    vorbis_info* info = ov_info(&decoder, -1);
    const bool mono = info->channels == 1;
    // Tremor delivers 16-bit samples, so a frame takes 2 bytes in mono and 4 in stereo: 44100
    // stereo frames need 176400 bytes.
    const int64_t frameBytes = mono ? 2 : 4;
    const int64_t total = ov_pcm_total(&decoder, -1);
    // A damaged stream may promise any length: an OpenAL buffer holds at most
    // 2 GiB, and a block that cannot be had is refused, not fatal.
    const int64_t expected = total <= 0 ? 0 : total <= INT32_MAX / frameBytes ? total * frameBytes : INT64_MAX;
    char* block = nullptr;
    if (expected > 0 && expected <= INT32_MAX) block = static_cast<char*>(std::calloc(size_t(expected), 1));
    if (block == nullptr) {
        Audio_Log("ERROR: failed to allocate buffer of %d bytes for sound %s\n", static_cast<int32_t>(expected), name);
        ov_clear(&decoder);
        return 0;
    }
    int64_t decoded = 0;
    // One ov_read call may deliver only a small piece, so the pieces are added up. After an error
    // or an early end, the part decoded so far still goes into the buffer.
    while (decoded < expected) {
        int bitstream = 0;
        long n = ov_read(&decoder, block + decoded, static_cast<int>(expected - decoded), &bitstream);
        if (n == 0) break;
        if (n < 0) {
            Audio_Log("ov_read error: %d\n", static_cast<int32_t>(n));
            break;
        }
        decoded += n;
    }
    if (decoded != expected) {
        Audio_Log("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int32_t>(decoded),
                  static_cast<int32_t>(expected));
    }
    sound->peak = Audio_PeakOf(reinterpret_cast<const int16_t*>(block), size_t(decoded / 2));
    sound->mono = mono ? 1 : 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block, static_cast<ALsizei>(decoded),
                 static_cast<ALsizei>(info->rate));
    Audio_CheckALError("DecompressOgg: alBufferData");
    // alBufferData has copied the samples, so the block can go. The decoder owns info, so it is
    // cleared only after the rate has been read.
    std::free(block);
    ov_clear(&decoder);
    return buffer;
}

// ---------------------------------------------------------------- the table

bool Audio_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("SOND");
    Audio_Log("Audio_Load()\n");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> records;
    if (!chunk.List(payloadOffset, &records)) return false;
    CWadReader whole = chunk.Whole();
    // The old table goes only once the new list has been read, so a bad list leaves it untouched,
    // while a bad record below empties the table.
    Audio_FreeSounds();
    g_AudioSounds.SetLength(static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        uint32_t at = records[i];
        if (at == 0) continue;
        const char* fileName = nullptr;
        int32_t kind = 0, audo = -1;
        float volume = 0;
        if (!whole.Check(at, SOND_RECORD_BYTES, "a sound record") || !whole.String(at + SOND_FILE_NAME, &fileName) ||
            !whole.I32(at + SOND_KIND, &kind) || !whole.F32(at + SOND_VOLUME, &volume) ||
            !whole.I32(at + SOND_AUDO_INDEX, &audo)) {
            Audio_FreeSounds();
            return false;
        }
        auto* sound = new AudioSound();
        sound->fileName = CopyText(fileName);
        sound->gain = volume;
        sound->audoIndex = audo;
        sound->SetKind(kind);
        g_AudioSounds[static_cast<int32_t>(i)] = sound;
    }
    return true;
}

bool Audio_WAVs(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    Wad_SetChunk("AUDO");
    Audio_Log("Audio_WAVs()\n");
    CWadReader chunk(container, payloadOffset, payloadSize);
    std::vector<uint32_t> blobs;
    if (!chunk.List(payloadOffset, &blobs)) return false;
    CWadReader whole = chunk.Whole();
    // Every listed blob is checked before any sound is bound, so a refused chunk changes no sound.
    // The limit of INT32_MAX is there because BlobLength returns the length as a signed 32-bit
    // number.
    for (uint32_t at : blobs) {
        uint32_t length = 0;
        if (at == 0) continue;
        if (!whole.U32(at, &length) || !whole.Check(at + 4, length, "a sound's data")) return false;
        if (length > INT32_MAX) return Wad_Refuse(at, "a sound's data is %u bytes long", length);
    }
    for (int32_t i = 0; i < g_AudioSounds.GetLength(); ++i) {
        AudioSound* sound = g_AudioSounds[i];
        if (sound == nullptr) continue;
        const int32_t index = sound->audoIndex;
        // With 3 blobs, an index of 3 or -1 is not listed; the blob becomes null and Prepare
        // leaves the sound alone.
        const bool listed = index >= 0 && size_t(index) < blobs.size() && blobs[size_t(index)] != 0;
        sound->blob = listed ? container.base + blobs[size_t(index)] : nullptr;
    }
    return true;
}

void Audio_Prepare() {
    if (!Audio_NewSystemActive()) return;
    for (int32_t i = 0; i < g_AudioSounds.GetLength(); ++i) {
        if (AudioSound* sound = g_AudioSounds[i]) sound->Prepare();
    }
}

void Audio_FreeSounds() { g_AudioSounds.SetLength(0); }

// Matches the file name up to a dot, case-sensitively, and the first match wins: "boom" finds
// "boom.ogg" but neither "boom2.ogg" nor a file called just "boom".
int32_t Audio_FindSound(const char* name) {
    if (name == nullptr) return -1;
    const size_t length = std::strlen(name);
    for (int32_t i = 0; i < g_AudioSounds.GetLength(); ++i) {
        const AudioSound* sound = g_AudioSounds[i];
        if (sound == nullptr || sound->fileName == nullptr) continue;
        if (std::strncmp(sound->fileName, name, length) == 0 && sound->fileName[length] == '.') return i;
    }
    return -1;
}

AudioSound* Audio_GetSound(int32_t index) {
    if (index < 0 || index >= g_AudioSounds.GetLength()) return nullptr;
    return g_AudioSounds[index];
}

// Returns -1 for no such sound and 1 for a streamed one; compressed sounds held in memory give 0,
// like plain ones.
int32_t Audio_GetType(int32_t index) {
    const AudioSound* sound = Audio_GetSound(index);
    if (sound == nullptr) return -1;
    return sound->streamed ? 1 : 0;
}

// An unknown index gives 1.0, which changes nothing when multiplied in.
float Audio_GetSoundGain(int32_t index) {
    const AudioSound* sound = Audio_GetSound(index);
    return sound != nullptr ? sound->gain : 1.0f;
}

float Audio_GetSoundPitch(int32_t index) {
    const AudioSound* sound = Audio_GetSound(index);
    return sound != nullptr ? sound->pitch : 1.0f;
}

