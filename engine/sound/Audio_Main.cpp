/*
 * Runs a pool of voices over a fixed set of OpenAL sources: voice i plays on source i, and the
 * last source is kept for the music voice. A play call looks up the sound, takes a voice that is
 * free, finished or less important, sets up its source and starts it; streamed and compressed
 * sounds go to the COggAudio workers, others play straight from a buffer. Audio_Init has to switch
 * the system on first. Audio_Tick advances the fades, starts queued music, rescales the gains and
 * updates the emitters. Numbers from AUDIO_FIRST_VOICE_ID up mean one voice, lower ones a sound.
 */
#include "sound/Audio_Main.h"

#include <cstdarg>
#include <cstdio>

#include <AL/al.h>

#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/LoadSave.h"
#include "option/Option_Main.h"
#include "platform/openal/OpenAL_Device.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "sound/Audio_Emitter.h"
#include "sound/Audio_Ogg.h"
#include "sound/Audio_Sound.h"
#include "sound/SoundHardware.h"
#include "sound/Sound_Platform.h"

cARRAY_CLASS<AudioVoice> g_AudioVoices;

namespace {

bool s_active = false;
SoundHardware* s_hardware = nullptr;
int32_t s_channelCount = AUDIO_DEFAULT_CHANNELS;
int32_t s_voiceLimit = AUDIO_DEFAULT_CHANNELS - 1;
int32_t s_musicSource = AUDIO_DEFAULT_CHANNELS - 1;
ALuint* s_sources = nullptr;
AudioVoice* s_musicVoice = nullptr;
// AUDIO_FIRST_VOICE_ID itself belongs to the music voice, so ordinary ids start one above it.
int32_t s_nextVoiceId = AUDIO_FIRST_VOICE_ID + 1;
// Music that waits until a worker has let go of the music source; Audio_Tick starts it.
int32_t s_queuedSound = -1;
bool s_queuedLoop = false;
bool s_queued = false;
AudioVoiceObserver s_observer = nullptr;

void ResetVoices() { g_AudioVoices.SetLength(0); }
void ResetSounds() { Audio_FreeSounds(); }
void ResetNextId() { s_nextVoiceId = AUDIO_FIRST_VOICE_ID + 1; }
EngineGlobalsPlug s_voicesRow(ENGINE_GLOBALS_AUDIO_VOICES, ResetVoices, ResetVoices);
EngineGlobalsPlug s_soundsRow(ENGINE_GLOBALS_AUDIO_SOUNDS, ResetSounds, ResetSounds);
EngineGlobalsPlug s_nextIdRow(ENGINE_GLOBALS_AUDIO_NEXT_INSTANCE_ID, ResetNextId, nullptr);

bool StreamCapable(const AudioSound* sound) { return sound->streamed || sound->compressed; }

ALuint SourceOf(const AudioVoice* voice) {
    return voice->sourceIndex >= 0 && voice->sourceIndex < s_channelCount && s_sources != nullptr
               ? s_sources[voice->sourceIndex]
               : 0;
}

ALint SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Ends a fade step: the gain stays in 0..1, whatever the float error.
float FadeStep(float gain, float step) {
    float g = static_cast<float>(double(gain) + double(step));
    if (g < 0.0f) g = 0.0f;
    else if (g > 1.0f) g = 1.0f;
    return g;
}

void StartFade(float current, float target, int32_t milliseconds, float* step, int32_t* frames) {
    // n is at least 1, so the division holds. From 1 to 0 in 1000 ms at room speed 30: a frame is
    // 33 ms, n is 30 and the step is about -0.033.
    const int32_t n = Audio_FadeFrames(milliseconds);
    *step = static_cast<float>((double(target) - double(current)) / n);
    *frames = n;
}

bool IsVoiceId(int32_t index) { return index >= AUDIO_FIRST_VOICE_ID; }

// Applies action to the one voice with that id, or to the voices whose last sound was index. Those
// may be inactive, so the action has to test for that itself. The music voice is not in the table
// and is not reached.
template <typename Action>
void ForSoundOrVoice(int32_t index, Action action) {
    if (IsVoiceId(index)) {
        if (AudioVoice* voice = Audio_FindVoice(index)) action(voice);
        return;
    }
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        if (voice->soundIndex == index) action(voice);
    }
}

void DeleteSources() {
    if (s_sources == nullptr) return;
    // Taking the buffers off the sources first lets them be deleted later; OpenAL refuses to
    // delete a buffer that is still attached.
    for (int32_t i = 0; i < s_channelCount; ++i) alSourcei(s_sources[i], AL_BUFFER, 0);
    alDeleteSources(s_channelCount, s_sources);
    MEM_FREE(s_sources);
    s_sources = nullptr;
}

// Stops everything and frees the workers and sources; emitters forget their voices.
void TearDown() {
    // The order matters: voices are stopped while the workers still run, the workers end before
    // their sources are deleted, and the music voice needs its own stop because Audio_StopAll
    // walks just the table.
    Audio_StopAll();
    s_queued = false;
    Audio_StopVoice(s_musicVoice);
    COggAudio::Quit();
    Audio_ClearEmitterVoices();
    DeleteSources();
}

void DetachVoice(AudioVoice* voice) {
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
    // RemoveVoice leaves the pointer alone when the voice is not in the emitter's list, so it is
    // cleared here in that case too.
    voice->emitter = nullptr;
}

} // namespace

void Audio_Log(const char* format, ...) {
    if (DebugConsole == nullptr) return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DebugConsole->Output("%s", line);
}

void Audio_CheckALError(const char* label) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    if (label != nullptr) Audio_Log("OpenAL error: %d (%s)\n", error, label);
    else Audio_Log("OpenAL error: %d\n", error);
}

bool Audio_NewSystemActive() { return s_active; }
void Audio_SetNewSystemActive(bool on) { s_active = on; }

uint32_t Audio_Source(int32_t index) {
    return s_sources != nullptr && index >= 0 && index < s_channelCount ? s_sources[index] : 0;
}

int32_t Audio_ChannelCount() { return s_channelCount; }

// Turns a duration into ticks of the current room, at least 1. At room speed 60 a frame counts as
// 1000 / 60 = 16 ms, so 500 ms gives 31 frames. Without a room, or with a speed of 0 or less, 30
// is assumed; above 1000 the frame time would come out as 0 and is raised to 1.
int32_t Audio_FadeFrames(int32_t milliseconds) {
    const Room* room = Run_CurrentRoom();
    int32_t speed = room != nullptr && room->speed > 0 ? room->speed : 30;
    int32_t frameTime = 1000 / speed;
    if (frameTime < 1) frameTime = 1;
    int32_t frames = milliseconds / frameTime;
    return frames < 1 ? 1 : frames;
}

// ---------------------------------------------------------------- start and end

void Audio_Init(SoundHardware* hardware) {
    s_hardware = hardware;
    if (g_RunnerOptions.noAudio) {
        s_active = false;
        return;
    }
    // Without a device the system stays off; the hardware has said so once.
    s_active = g_GameOptions.newAudio && OpenAL_IsOpen();
    if (!s_active) return;
    AudioListener* listener = Audio_MakeListener();
    Audio_CreateSources(s_voiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    Audio_ListenerPosition(0.0, 0.0, 0.0);
    Audio_ListenerOrientation(0.0, 0.0, 1.0, 0.0, 1.0, 0.0);
    listener->Update();
    Audio_CheckALError("Audio_Init");
}

// Makes n sources and a new music voice on the last of them. The old sources must have been
// deleted before, since s_sources is overwritten, and n must be at least 1 for the music source to
// exist.
void Audio_CreateSources(int32_t n) {
    s_voiceLimit = n - 1;
    s_channelCount = n;
    s_sources = static_cast<ALuint*>(MEM_ALLOC(sizeof(ALuint) * size_t(n), true));
    alGenSources(n, s_sources);
    if (ALenum error = alGetError()) Audio_Log("Error creating audio sources %d\n", error);
    s_musicSource = n - 1;
    const ALuint music = s_sources[s_musicSource];
    alSourcei(music, AL_SOURCE_RELATIVE, 1);
    alSource3f(music, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(music, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(music, AL_GAIN, 1.0f);
    delete s_musicVoice;
    s_musicVoice = new AudioVoice();
    s_musicVoice->voiceId = AUDIO_FIRST_VOICE_ID;
    s_musicVoice->sourceIndex = s_musicSource;
    s_queuedSound = -1;
    s_queued = false;
    COggAudio::Init(OGG_WORKERS, n, s_musicSource);
    Audio_CheckALError("Audio_CreateSources");
}

// Stops whatever plays, without restarting it, and builds the sources anew. Counts below 2 become
// 2: one source for music and one for a voice.
void Audio_SetChannelCount(int32_t n) {
    if (!s_active) return;
    if (n < 2) n = 2;
    if (n == s_channelCount) return;
    Audio_Log("Audio setting channel count to %d\n", n);
    TearDown();
    delete s_musicVoice;
    s_musicVoice = nullptr;
    // The table starts over empty because Audio_AllocVoice ties a voice's source index to its
    // place in it.
    g_AudioVoices.SetLength(0);
    Audio_CreateSources(n);
}

void Audio_Quit() {
    if (!s_active) return;
    TearDown();
    // Freed after TearDown, when no source holds a sound's buffer any more.
    Audio_FreeSounds();
    delete s_musicVoice;
    s_musicVoice = nullptr;
    s_active = false;
}

void Audio_SetFalloffModel(int32_t model) {
    // The model number is the place in this table: 1 gives AL_INVERSE_DISTANCE, which Audio_Init
    // also sets, and 0 switches distance attenuation off.
    static const ALenum kModels[] = {
        AL_NONE,          AL_INVERSE_DISTANCE,         AL_INVERSE_DISTANCE_CLAMPED,  AL_LINEAR_DISTANCE,
        AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED,
    };
    if (model < 0 || model >= static_cast<int32_t>(sizeof kModels / sizeof kModels[0])) {
        Audio_Log("Attempting to set audio falloff to unknown model\n");
        return;
    }
    alDistanceModel(kModels[model]);
}

// ---------------------------------------------------------------- voices

AudioVoice* Audio_AllocVoice(float priority, AudioSound* sound) {
    // Three tries in order: a voice that is free or played out, a new voice while there are
    // sources left, and last the voice of lowest priority. The result is not reserved, since it
    // becomes active in Audio_StartVoice, so it has to be started before the next call here.
    const bool streamCapable = StreamCapable(sound);
    const int32_t length = g_AudioVoices.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        if (!voice->active) return voice;
        if (!voice->streamed) {
            ALint state = SourceState(Audio_Source(i));
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_ReleaseVoice(voice);
                return voice;
            }
        } else if (voice->stopping && streamCapable) {
            // The worker still holds this source, which suits a sound that goes to a worker but
            // not a plain one.
            DetachVoice(voice);
            return voice;
        }
    }
    if (length < s_voiceLimit) {
        auto* voice = new AudioVoice();
        voice->sourceIndex = length;
        g_AudioVoices.SetLength(length + 1);
        g_AudioVoices[length] = voice;
        return voice;
    }
    // The search starts at the new sound's priority and takes strictly lower ones, so an equal one
    // is not cut off. A request at 5 against voices at 3, 1 and 5 goes to 3, then to 1, and takes
    // that voice; the result is null when none is lower.
    float best = priority;
    AudioVoice* candidate = nullptr;
    for (int32_t i = 0; i < length; ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        // Stopping a stream does not free its source at once, so a plain sound cannot take it
        // over.
        if (voice->streamed && !streamCapable) continue;
        if (voice->priority < best) {
            best = voice->priority;
            candidate = voice;
        }
    }
    if (candidate == nullptr) return nullptr;
    Audio_StopVoice(candidate);
    DetachVoice(candidate);
    return candidate;
}

bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice) {
    // The path is looked up on the first start and kept on the sound; while the file is missing it
    // stays null and is tried again next time.
    if (sound->streamed && sound->streamedPath == nullptr && sound->fileName != nullptr) {
        char path[1024];
        LoadSave_MakeProgramPath(path, sizeof path, sound->fileName);
        if (path[0] != '\0' && LoadSave_ProgramFileExists(sound->fileName)) {
            const size_t n = std::strlen(path) + 1;
            sound->streamedPath = static_cast<char*>(MEM_REALLOC(sound->streamedPath, n));
            std::memcpy(sound->streamedPath, path, n);
        }
    }
    const ALuint source = SourceOf(voice);
    if (StreamCapable(sound)) {
        if (!COggAudio::PlaySound(voice->sourceIndex, sound, voice->loop != 0)) return false;
    } else {
        const AudioSound* record = Audio_GetSound(voice->soundIndex);
        if (record == nullptr || record->buffer == 0) return false;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(record->buffer));
        if (alGetError() != AL_NO_ERROR) Audio_Log("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, voice->loop ? 1 : 0);
        alSourcePlay(source);
    }
    voice->stopping = 0;
    voice->streamed = StreamCapable(sound) ? 1 : 0;
    // Set before Audio_ApplyGains, which passes over inactive voices; the whole mix is rescaled
    // because the new sound adds to it.
    voice->active = 1;
    Audio_ApplyGains();
    if (s_observer != nullptr) s_observer(*voice, true);
    return true;
}

AudioVoice* Audio_FindVoice(int32_t voiceId) {
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        if (voice->active && voice->voiceId == voiceId) return voice;
    }
    return nullptr;
}

AudioVoice* Audio_MusicVoice() { return s_musicVoice; }

int32_t Audio_NextVoiceId() { return s_nextVoiceId++; }

// Ends a voice in one of two ways. A plain voice is stopped and released here; a streamed one is
// marked as stopping and stays active until its worker has ended, so callers that need the source
// must check active afterwards.
void Audio_StopVoice(AudioVoice* voice) {
    if (voice == nullptr || !voice->active) return;
    // Asked before stopping is set, because a stream marked as stopping no longer counts as
    // playing; a second stop is therefore not reported again.
    if (s_observer != nullptr && Audio_VoiceIsPlaying(voice)) s_observer(*voice, false);
    voice->stopping = 1;
    if (voice->streamed) {
        COggAudio::StopSound(voice->sourceIndex);
        return;
    }
    alSourceStop(SourceOf(voice));
    if (ALenum error = alGetError()) Audio_Log("Error stopping sound %d error code %d\n", voice->soundIndex, error);
    Audio_ReleaseVoice(voice);
}

// Marks the voice free without touching its source. The id and sound index stay on it, which is
// why searches also test active.
void Audio_ReleaseVoice(AudioVoice* voice) {
    voice->active = 0;
    voice->stopping = 0;
    DetachVoice(voice);
}

void Audio_PauseVoice(AudioVoice* voice) {
    if (voice == nullptr || !voice->active || Audio_GetSound(voice->soundIndex) == nullptr) return;
    if (voice->streamed) {
        COggAudio::PauseSound(voice->sourceIndex);
        return;
    }
    const ALuint source = SourceOf(voice);
    if (SourceState(source) != AL_PLAYING) return;
    alSourcePause(source);
    if (ALenum error = alGetError()) Audio_Log("Error pausing sound %d error code %d\n", voice->soundIndex, error);
}

void Audio_ResumeVoice(AudioVoice* voice) {
    if (voice == nullptr || !voice->active || Audio_GetSound(voice->soundIndex) == nullptr) return;
    if (voice->streamed) {
        COggAudio::ResumeSound(voice->sourceIndex);
        return;
    }
    const ALuint source = SourceOf(voice);
    // Playing a source that is not paused would start it over from the beginning.
    if (SourceState(source) != AL_PAUSED) return;
    alSourcePlay(source);
    if (ALenum error = alGetError()) Audio_Log("Error resuming sound %d error code %d\n", voice->soundIndex, error);
}

// Paused counts as playing, which keeps Audio_UpdateEmitters from releasing a paused voice.
bool Audio_VoiceIsPlaying(AudioVoice* voice) {
    if (voice == nullptr || !voice->active) return false;
    // A stopped stream holds its voice until its worker lets go, but plays no more.
    if (voice->streamed) return voice->stopping == 0;
    const ALint state = SourceState(SourceOf(voice));
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(AudioVoice* voice) {
    return voice != nullptr && voice->active && SourceState(SourceOf(voice)) == AL_PAUSED;
}

// A new fade replaces a running one and starts from the gain reached so far; 0 ms sets the gain
// and ends the fade. Sources get the value from Audio_ApplyGains.
void Audio_FadeVoiceGain(AudioVoice* voice, float gain, int32_t milliseconds) {
    if (voice == nullptr) return;
    if (milliseconds == 0) {
        voice->gain = gain;
        voice->gainFadeFrames = 0;
        return;
    }
    StartFade(voice->gain, gain, milliseconds, &voice->gainFadeStep, &voice->gainFadeFrames);
}

void Audio_SetVoiceObserver(AudioVoiceObserver observer) { s_observer = observer; }

// ---------------------------------------------------------------- playing

AudioSound* Audio_SoundToPlay(int32_t sound) {
    AudioSound* record = Audio_GetSound(sound);
    if (record == nullptr) Audio_Log("Error: no sound exists for soundid %d\n", sound);
    return record;
}

AudioVoice* Audio_TakeVoice(AudioSound* record, int32_t sound, int32_t loop, double priority) {
    AudioVoice* voice = Audio_AllocVoice(static_cast<float>(priority), record);
    if (voice == nullptr) return nullptr;
    voice->voiceId = Audio_NextVoiceId();
    voice->priority = static_cast<float>(priority);
    voice->soundIndex = sound;
    voice->loop = loop > 0 ? 1 : 0;
    voice->gain = 1.0f;
    // A fade left over from the voice's last sound would otherwise go on with the new one.
    voice->gainFadeFrames = 0;
    voice->centred = 0;
    return voice;
}

int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loop) {
    if (!s_active) return -1;
    AudioSound* record = Audio_SoundToPlay(sound);
    if (record == nullptr) return 0;
    AudioVoice* voice = Audio_TakeVoice(record, sound, loop, priority);
    if (voice == nullptr) return -1;
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error before playing sample\n");
    const ALuint source = SourceOf(voice);
    alSourcef(source, AL_MAX_DISTANCE, AUDIO_MAX_DISTANCE);
    alSourcef(source, AL_GAIN, record->gain);
    alSourcef(source, AL_PITCH, record->pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // Set before the start, since the gain calculation in Audio_StartVoice lowers the peak of a
    // centred mono sound.
    voice->centred = 1;
    Audio_StartVoice(record, voice);
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error playing simple sound\n");
    return voice->voiceId;
}

int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double referenceDistance,
                          double maximumDistance, double falloffFactor, int32_t loop, double priority) {
    if (!s_active) return -1;
    AudioSound* record = Audio_SoundToPlay(sound);
    if (record == nullptr) return 0;
    AudioVoice* voice = Audio_TakeVoice(record, sound, loop, priority);
    if (voice == nullptr) return -1;
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error prior to playing sample\n");
    const ALuint source = SourceOf(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_GAIN, record->gain);
    alSourcef(source, AL_PITCH, record->pitch);
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error setting sample buffer\n");
    alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(maximumDistance));
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error playing sample\n");
    alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(referenceDistance));
    alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(falloffFactor));
    alSource3f(source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    if (alGetError() != AL_NO_ERROR) Audio_Log("Error updating sample position\n");
    Audio_StartVoice(record, voice);
    return voice->voiceId;
}

// ---------------------------------------------------------------- by index

void Audio_StopSound(int32_t index) {
    if (s_active) ForSoundOrVoice(index, Audio_StopVoice);
}

void Audio_PauseSound(int32_t index) {
    if (s_active) ForSoundOrVoice(index, Audio_PauseVoice);
}

void Audio_ResumeSound(int32_t index) {
    if (s_active) ForSoundOrVoice(index, Audio_ResumeVoice);
}

bool Audio_IsPlaying(int32_t index) {
    if (!s_active) return false;
    if (IsVoiceId(index)) return Audio_VoiceIsPlaying(Audio_FindVoice(index));
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        if (voice->soundIndex == index && Audio_VoiceIsPlaying(voice)) return true;
    }
    return s_musicVoice != nullptr && s_musicVoice->soundIndex == index && Audio_VoiceIsPlaying(s_musicVoice);
}

bool Audio_IsPaused(int32_t index) {
    if (!s_active) return false;
    if (IsVoiceId(index)) return Audio_VoiceIsPaused(Audio_FindVoice(index));
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        AudioVoice* voice = g_AudioVoices[i];
        if (voice->soundIndex == index && Audio_VoiceIsPaused(voice)) return true;
    }
    return s_musicVoice != nullptr && s_musicVoice->soundIndex == index && Audio_VoiceIsPaused(s_musicVoice);
}

bool Audio_Exists(int32_t index) {
    if (IsVoiceId(index)) {
        AudioVoice* voice = Audio_FindVoice(index);
        if (voice != nullptr && Audio_VoiceIsPlaying(voice)) return true;
    }
    return Audio_GetSound(index) != nullptr;
}

// For a sound index, the gain and fade live on the sound and so change its playing voices
// together, through VoiceGain.
void Audio_SetSoundGain(int32_t index, float gain, int32_t milliseconds) {
    if (IsVoiceId(index)) {
        Audio_FadeVoiceGain(Audio_FindVoice(index), gain, milliseconds);
        return;
    }
    AudioSound* sound = Audio_GetSound(index);
    if (sound == nullptr) return;
    if (milliseconds == 0) {
        sound->gain = gain;
        sound->gainFadeFrames = 0;
        return;
    }
    StartFade(sound->gain, gain, milliseconds, &sound->gainFadeStep, &sound->gainFadeFrames);
}

// A voice's pitch goes straight to its source and is not stored. A sound's pitch is just stored
// and counts for voices started afterwards.
void Audio_SetSoundPitch(int32_t index, float pitch) {
    if (IsVoiceId(index)) {
        AudioVoice* voice = Audio_FindVoice(index);
        if (voice != nullptr && SourceOf(voice) != 0) alSourcef(SourceOf(voice), AL_PITCH, pitch);
        return;
    }
    if (AudioSound* sound = Audio_GetSound(index)) sound->pitch = pitch;
}

float Audio_GetSoundLength(int32_t index) {
    if (!s_active) return -1.0f;
    AudioSound* sound = nullptr;
    if (IsVoiceId(index)) {
        AudioVoice* voice = Audio_FindVoice(index);
        if (voice != nullptr) sound = Audio_GetSound(voice->soundIndex);
    } else {
        sound = Audio_GetSound(index);
    }
    if (sound == nullptr) return -1.0f;
    if (sound->cachedLength >= 0.0f) return sound->cachedLength;
    if (StreamCapable(sound)) {
        sound->cachedLength = COggAudio::GetSoundLength(sound);
        return sound->cachedLength;
    }
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(sound->buffer, AL_SIZE, &size);
    alGetBufferi(sound->buffer, AL_BITS, &bits);
    alGetBufferi(sound->buffer, AL_CHANNELS, &channels);
    alGetBufferi(sound->buffer, AL_FREQUENCY, &frequency);
    if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // Bytes to samples per channel to seconds: 176400 bytes with 2 channels of 16 bits are 44100
    // samples, which at 44100 Hz last 1 second. The test for at least 8 bits above keeps this from
    // dividing by 0.
    const uint32_t samples = uint32_t(size) / uint32_t(channels) / (uint32_t(bits) / 8);
    sound->cachedLength = static_cast<float>(samples) / static_cast<float>(frequency);
    return sound->cachedLength;
}

void Audio_StopAll() {
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) Audio_StopVoice(g_AudioVoices[i]);
}

void Audio_PauseAll() {
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        if (g_AudioVoices[i]->active) Audio_PauseVoice(g_AudioVoices[i]);
    }
}

void Audio_ResumeAll() {
    for (int32_t i = 0; i < g_AudioVoices.GetLength(); ++i) {
        if (g_AudioVoices[i]->active) Audio_ResumeVoice(g_AudioVoices[i]);
    }
}

// ---------------------------------------------------------------- music

void Audio_PlayMusic(int32_t sound, bool loop) {
    if (!s_active || s_musicVoice == nullptr) return;
    AudioSound* record = Audio_GetSound(sound);
    if (record == nullptr) {
        Audio_Log("Error: no sound exists for soundid %d\n", sound);
        return;
    }
    Audio_StopVoice(s_musicVoice);
    // Still active after the stop means a worker holds the music source. A plain sound cannot use
    // it yet and is queued, replacing one queued earlier; a stream goes to the worker directly.
    if (s_musicVoice->active && !StreamCapable(record)) {
        s_queuedSound = sound;
        s_queuedLoop = loop;
        s_queued = true;
        return;
    }
    s_musicVoice->loop = loop ? 1 : 0;
    s_musicVoice->soundIndex = sound;
    s_musicVoice->priority = 0.0f;
    const ALuint source = SourceOf(s_musicVoice);
    // The music voice keeps its own gain from track to track, so a level set by Audio_SetMusicGain
    // carries over.
    alSourcef(source, AL_GAIN, s_musicVoice->gain * record->gain);
    alSourcef(source, AL_PITCH, record->pitch);
    Audio_StartVoice(record, s_musicVoice);
}

void Audio_StopMusic() {
    if (!s_active) return;
    // Cleared so that the tick does not start the waiting track once the old one has ended.
    s_queued = false;
    Audio_StopVoice(s_musicVoice);
}

// With the new system off these reach the legacy music player instead.
void Audio_PauseMusic() {
    if (s_active) Audio_PauseVoice(s_musicVoice);
    else if (SoundHardware* hardware = SoundPlatform_Hardware()) hardware->PauseMusic();
}

void Audio_ResumeMusic() {
    if (s_active) Audio_ResumeVoice(s_musicVoice);
    else if (SoundHardware* hardware = SoundPlatform_Hardware()) hardware->ResumeMusic();
}

bool Audio_MusicIsPlaying() { return Audio_VoiceIsPlaying(s_musicVoice); }

void Audio_SetMusicGain(float gain, int32_t milliseconds) {
    if (s_active) Audio_FadeVoiceGain(s_musicVoice, gain, milliseconds);
}

// ---------------------------------------------------------------- the tick

namespace {

// Product of voice, sound and emitter gain, a missing sound or emitter counting as 1: 0.5 * 0.8 *
// 0.5 gives 0.2.
float VoiceGain(const AudioVoice* voice) {
    const AudioSound* record = Audio_GetSound(voice->soundIndex);
    const float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
    return voice->gain * (record != nullptr ? record->gain : 1.0f) * emitterGain;
}

// The loudest sample the voice may bring to one side of the mix at gain 1.
float VoiceReach(const AudioVoice* voice) {
    if (voice->streamed) return COggAudio::ChannelPeak(voice->sourceIndex);
    const AudioSound* record = Audio_GetSound(voice->soundIndex);
    if (record == nullptr) return 0.0f;
    // A centred mono sound is shared equally between left and right, about 0.707 of its peak to
    // each side, which keeps its total power.
    return record->mono && voice->centred ? record->peak * 0.70710678f : record->peak;
}

} // namespace

// Sets source gains so that the summed peaks stay within AUDIO_MIX_CEILING. The first pass adds up
// what the sounding voices can reach, the second scales the active ones by the same factor: at
// twice the ceiling each plays at half its gain. Index length stands for the music voice in both
// loops. Distance is not taken into account.
void Audio_ApplyGains() {
    const int32_t length = g_AudioVoices.GetLength();
    float reach = 0.0f;
    for (int32_t i = 0; i <= length; ++i) {
        const AudioVoice* voice = i < length ? g_AudioVoices[i] : s_musicVoice;
        const ALuint source = voice != nullptr ? SourceOf(voice) : 0;
        if (source == 0 || !voice->active) continue;
        // A plain sound that has played out stays on its voice until the voice is taken again.
        const ALint state = SourceState(source);
        // A stream is counted even when its source is not playing at this moment, unless paused; a
        // plain voice must be playing.
        if (state == AL_PAUSED || (!voice->streamed && state != AL_PLAYING)) continue;
        reach += VoiceGain(voice) * VoiceReach(voice);
    }
    ALfloat listener = 1.0f;
    alGetListenerf(AL_GAIN, &listener);
    reach *= listener;
    const float factor = reach > AUDIO_MIX_CEILING ? AUDIO_MIX_CEILING / reach : 1.0f;
    for (int32_t i = 0; i <= length; ++i) {
        const AudioVoice* voice = i < length ? g_AudioVoices[i] : s_musicVoice;
        const ALuint source = voice != nullptr ? SourceOf(voice) : 0;
        if (source != 0 && voice->active) alSourcef(source, AL_GAIN, VoiceGain(voice) * factor);
    }
}

void Audio_Tick() {
    if (!s_active) return;
    if (AudioListener* listener = Audio_Listener()) listener->Update();
    Audio_CheckALError("Audio_Tick Start");
    // The workers' step comes before the queue test, so music released in it is followed by the
    // queued track in the same tick.
    COggAudio::Tick(g_AudioVoices, s_musicVoice);
    if (s_queued && s_musicVoice != nullptr && !s_musicVoice->active) {
        s_queued = false;
        Audio_PlayMusic(s_queuedSound, s_queuedLoop);
    }
    for (int32_t i = 0; i < g_AudioSounds.GetLength(); ++i) {
        AudioSound* sound = g_AudioSounds[i];
        if (sound == nullptr || sound->gainFadeFrames <= 0) continue;
        // One step per tick, matching the frame count from Audio_FadeFrames; a sound fades even
        // when no voice plays it.
        sound->gain = FadeStep(sound->gain, sound->gainFadeStep);
        --sound->gainFadeFrames;
    }
    const int32_t length = g_AudioVoices.GetLength();
    for (int32_t i = 0; i <= length; ++i) {
        AudioVoice* voice = i < length ? g_AudioVoices[i] : s_musicVoice;
        if (voice == nullptr) continue;
        if (voice->gainFadeFrames > 0) {
            voice->gain = FadeStep(voice->gain, voice->gainFadeStep);
            --voice->gainFadeFrames;
        }
    }
    Audio_ApplyGains();
    Audio_UpdateEmitters();
    Audio_CheckALError("Audio_Tick End");
}
