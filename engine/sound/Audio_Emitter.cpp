/*
 * Keeps the numbered emitters and the listener as plain float records and passes their settings on
 * to OpenAL. Audio_CreateEmitter hands out a number, the setters fill in the record behind it, and
 * Audio_PlaySound takes a voice from Audio_Main, attaches it to the emitter and sets up its source
 * before starting it. Audio_UpdateEmitters then moves the sources along with their emitter and
 * drops voices that have ended. The position, velocity and orientation setters of the listener
 * just store values, which reach OpenAL through AudioListener::Update.
 */
#include "sound/Audio_Emitter.h"

#include <memory>

#include <AL/al.h>
#include <AL/alc.h>

#include "base/EngineGlobals.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"

cARRAY_CLASS<AudioEmitter> g_AudioEmitters;

namespace {

// Growing in steps leaves spare null entries, which Audio_CreateEmitter fills with records one at
// a time as numbers are handed out.
constexpr int32_t EMITTER_TABLE_STEP = 8;

std::unique_ptr<AudioListener> s_listener;

void ResetEmitters() { g_AudioEmitters.SetLength(0); }
EngineGlobalsPlug s_emittersRow(ENGINE_GLOBALS_AUDIO_EMITTERS, ResetEmitters, ResetEmitters);

// The record of an emitter number, active or not; null outside the table.
AudioEmitter* Record(int32_t emitter) {
    return emitter >= 0 && emitter < g_AudioEmitters.GetLength() ? g_AudioEmitters[emitter] : nullptr;
}

// The record when the system is on; null otherwise.
AudioEmitter* UsableRecord(int32_t emitter) { return Audio_NewSystemActive() ? Record(emitter) : nullptr; }

bool HasSource(const AudioVoice* voice) { return voice->active && Audio_Source(voice->sourceIndex) != 0; }

// alGetError clears the error it returns, so a call before a block of OpenAL work keeps an older
// error from being blamed on that work.
void LogPendingError(const char* text) {
    if (alGetError() != AL_NO_ERROR) Audio_Log("%s", text);
}

} // namespace

// ---------------------------------------------------------------- emitters

void AudioEmitter::AddVoice(AudioVoice* voice) {
    voice->emitter = this;
    for (int32_t i = 0; i < voices.GetLength(); ++i) {
        // A voice that has gone inactive no longer needs its slot, so the list grows only when its
        // slots are all held by active voices.
        if (voices[i] == nullptr || !voices[i]->active) {
            voices[i] = voice;
            return;
        }
    }
    const int32_t n = voices.GetLength();
    voices.SetLength(n + 1);
    voices[n] = voice;
}

void AudioEmitter::RemoveVoice(AudioVoice* voice) {
    for (int32_t i = 0; i < voices.GetLength(); ++i) {
        if (voices[i] != voice) continue;
        // The slot is emptied and not closed up, because Audio_FreeEmitter stops voices while
        // walking this list by index and Audio_StopSound can come back here.
        voices[i] = nullptr;
        voice->emitter = nullptr;
        return;
    }
}

// Gives the lowest free number, or -1 when the system is off. In an empty table the first call
// grows it to 8 entries and returns 0; the second finds 0 active, makes the missing record 1 and
// returns 1.
int32_t Audio_CreateEmitter() {
    if (!Audio_NewSystemActive()) return -1;
    const int32_t length = g_AudioEmitters.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        if (g_AudioEmitters[i] == nullptr) g_AudioEmitters[i] = new AudioEmitter();
        if (!g_AudioEmitters[i]->active) {
            g_AudioEmitters[i]->active = 1;
            return i;
        }
    }
    g_AudioEmitters.SetLength(length + EMITTER_TABLE_STEP);
    g_AudioEmitters[length] = new AudioEmitter();
    g_AudioEmitters[length]->active = 1;
    return length;
}

void Audio_FreeEmitter(int32_t emitter) {
    AudioEmitter* e = UsableRecord(emitter);
    if (e == nullptr) return;
    // Stopping a plain voice empties its slot; a worker's voice leaves when the worker has ended it.
    for (int32_t i = 0; i < e->voices.GetLength(); ++i) {
        AudioVoice* voice = e->voices[i];
        if (voice != nullptr && HasSource(voice)) Audio_StopSound(voice->voiceId);
    }
    e->active = 0;
}

bool Audio_EmitterExists(int32_t emitter) {
    AudioEmitter* e = UsableRecord(emitter);
    return e != nullptr && e->active;
}

void Audio_EmitterPosition(int32_t emitter, double x, double y, double z) {
    if (AudioEmitter* e = UsableRecord(emitter)) {
        e->x = static_cast<float>(x);
        e->y = static_cast<float>(y);
        e->z = static_cast<float>(z);
    }
}

void Audio_EmitterVelocity(int32_t emitter, double vx, double vy, double vz) {
    if (AudioEmitter* e = UsableRecord(emitter)) {
        e->vx = static_cast<float>(vx);
        e->vy = static_cast<float>(vy);
        e->vz = static_cast<float>(vz);
    }
}

// Voices that are already playing get the new distances at once, since the tick sends just
// position and velocity; voices started later read them from the record.
void Audio_EmitterFalloff(int32_t emitter, double referenceDistance, double maximumDistance, double falloffFactor) {
    AudioEmitter* e = UsableRecord(emitter);
    if (e == nullptr) return;
    e->referenceDistance = static_cast<float>(referenceDistance);
    e->maximumDistance = static_cast<float>(maximumDistance);
    e->falloffFactor = static_cast<float>(falloffFactor);
    for (int32_t i = 0; i < e->voices.GetLength(); ++i) {
        AudioVoice* voice = e->voices[i];
        if (!Audio_VoiceIsPlaying(voice)) continue;
        const ALuint source = Audio_Source(voice->sourceIndex);
        alSourcef(source, AL_MAX_DISTANCE, e->maximumDistance);
        alSourcef(source, AL_REFERENCE_DISTANCE, e->referenceDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
        LogPendingError("Error updating emitter\n");
    }
}

void Audio_EmitterGain(int32_t emitter, double gain) {
    // Written as a negated test so that NaN is refused along with negative values.
    if (!(gain >= 0.0)) return;
    // No source is touched: Audio_ApplyGains multiplies this gain in on the next tick.
    if (AudioEmitter* e = UsableRecord(emitter)) e->gain = static_cast<float>(gain);
}

void Audio_EmitterPitch(int32_t emitter, double pitch) {
    if (!(pitch >= 0.0)) return;
    AudioEmitter* e = UsableRecord(emitter);
    if (e == nullptr) return;
    e->pitch = static_cast<float>(pitch);
    for (int32_t i = 0; i < e->voices.GetLength(); ++i) {
        AudioVoice* voice = e->voices[i];
        if (voice == nullptr || !HasSource(voice)) continue;
        // The source takes the product of both pitches: a sound at 1.5 on an emitter at 2.0 plays
        // at 3.0. It is sent here because the tick does not send pitch.
        alSourcef(Audio_Source(voice->sourceIndex), AL_PITCH, Audio_GetSoundPitch(voice->soundIndex) * e->pitch);
    }
}

int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loop, double priority) {
    if (!Audio_NewSystemActive()) return -1;
    LogPendingError("Error prior to playing sample 2\n");
    if (emitter < 0 || emitter >= g_AudioEmitters.GetLength()) return -1;
    AudioEmitter* e = g_AudioEmitters[emitter];
    if (e == nullptr || !e->active) {
        Audio_Log("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
        return -1;
    }
    AudioSound* record = Audio_SoundToPlay(sound);
    if (record == nullptr) return 0;
    AudioVoice* voice = Audio_TakeVoice(record, sound, loop, priority);
    if (voice == nullptr) return -1;
    // Attached before the start, because Audio_StartVoice recalculates the gains and reads the
    // emitter's gain through the voice.
    e->AddVoice(voice);
    LogPendingError("Error prior to playing sample\n");
    const ALuint source = Audio_Source(voice->sourceIndex);
    // The source may last have served Audio_PlaySimpleSound, which makes it relative to the
    // listener, so it is put back to world coordinates.
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_MAX_DISTANCE, e->maximumDistance);
    alSourcef(source, AL_GAIN, e->gain * record->gain);
    alSourcef(source, AL_PITCH, record->pitch * e->pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, e->referenceDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
    alSource3f(source, AL_POSITION, e->x, e->y, e->z);
    alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
    Audio_StartVoice(record, voice);
    LogPendingError("Error playing sample\n");
    return voice->voiceId;
}

void Audio_UpdateEmitters() {
    for (int32_t n = 0; n < g_AudioEmitters.GetLength(); ++n) {
        AudioEmitter* e = g_AudioEmitters[n];
        if (e == nullptr || !e->active) continue;
        const int32_t length = e->voices.GetLength();
        for (int32_t i = 0; i < length; ++i) {
            AudioVoice* voice = e->voices[i];
            if (voice == nullptr) continue;
            if (Audio_VoiceIsPlaying(voice)) {
                const ALuint source = Audio_Source(voice->sourceIndex);
                alSource3f(source, AL_POSITION, e->x, e->y, e->z);
                alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
                LogPendingError("Error updating emitter\n");
            } else {
                Audio_ReleaseVoice(voice);
                // Audio_ReleaseVoice empties this slot through the voice's emitter pointer;
                // clearing it here as well covers a voice whose pointer no longer leads to this
                // emitter.
                e->voices[i] = nullptr;
            }
        }
    }
}

// Inactive emitters are cleared too, so that no list keeps a pointer to a voice after Audio_Main
// has torn the voices down.
void Audio_ClearEmitterVoices() {
    for (int32_t n = 0; n < g_AudioEmitters.GetLength(); ++n) {
        if (AudioEmitter* e = g_AudioEmitters[n]) e->voices.SetLength(0);
    }
}

// ---------------------------------------------------------------- the listener

AudioListener* Audio_Listener() { return s_listener.get(); }

AudioListener* Audio_MakeListener() {
    if (s_listener == nullptr) s_listener = std::make_unique<AudioListener>();
    return s_listener.get();
}

// Takes effect at once and is not stored in the record; Audio_ApplyGains reads it back from
// OpenAL.
void AudioListener::SetGain(float gain) { alListenerf(AL_GAIN, gain); }

void AudioListener::Update() {
    if (alcGetCurrentContext() == nullptr) return;
    alListener3f(AL_POSITION, x, y, z);
    // The error is read after each of the three settings, so the log line names the one that
    // failed.
    if (ALenum error = alGetError()) Audio_Log("Error setting listener position %d\n", error);
    alListener3f(AL_VELOCITY, vx, vy, vz);
    if (ALenum error = alGetError()) Audio_Log("Error setting listener velocity %d\n", error);
    const ALfloat orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
    if (ALenum error = alGetError()) Audio_Log("Error setting listener orientation %d\n", error);
}

void Audio_ListenerPosition(double x, double y, double z) {
    if (AudioListener* l = Audio_Listener()) {
        l->x = static_cast<float>(x);
        l->y = static_cast<float>(y);
        l->z = static_cast<float>(z);
    }
}

void Audio_ListenerVelocity(double vx, double vy, double vz) {
    if (AudioListener* l = Audio_Listener()) {
        l->vx = static_cast<float>(vx);
        l->vy = static_cast<float>(vy);
        l->vz = static_cast<float>(vz);
    }
}

void Audio_ListenerOrientation(double atX, double atY, double atZ, double upX, double upY, double upZ) {
    AudioListener* l = Audio_Listener();
    if (l == nullptr) return;
    l->atX = static_cast<float>(atX);
    l->atY = static_cast<float>(atY);
    l->atZ = static_cast<float>(atZ);
    l->upX = static_cast<float>(upX);
    l->upY = static_cast<float>(upY);
    l->upZ = static_cast<float>(upZ);
}

void Audio_SetMasterGain(double gain) {
    if (!Audio_NewSystemActive() || s_listener == nullptr) return;
    s_listener->SetGain(gain < 0.0 ? 0.0f : static_cast<float>(gain));
}
