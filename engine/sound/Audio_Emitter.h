// Positional sound of the new audio system: numbered emitters that voices
// are attached to, and the one listener. Both are plain records kept on the
// main thread; the audio tick sends them to OpenAL (the listener and the
// emitters' positions every frame, the other emitter settings when they
// change or a voice starts).
#pragma once

#include <cstdint>

#include "base/Array.h"

struct AudioVoice;

struct AudioEmitter {
    void AddVoice(AudioVoice* voice);
    // Empties the voice's slot and detaches it; a voice not in the list is left alone.
    void RemoveVoice(AudioVoice* voice);

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    uint8_t active = 0;
    float referenceDistance = 100.0f;
    float maximumDistance = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    cARRAY_CLASS_NO_DELETE<AudioVoice> voices; // a slot may be empty
};

// Indexed by emitter number; records are never deleted while the program
// runs (a freed emitter is only marked inactive).
extern cARRAY_CLASS<AudioEmitter> g_AudioEmitters;

class AudioListener {
public:
    void SetGain(float gain);
    // Sends position, velocity and orientation, when OpenAL has a context.
    void Update();

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    float atX = 0.0f, atY = 0.0f, atZ = 1.0f;
    float upX = 0.0f, upY = 1.0f, upZ = 0.0f;
};

// Null until Audio_Init has made it.
AudioListener* Audio_Listener();
// Made once, at the start orientation; later calls keep the one there is.
AudioListener* Audio_MakeListener();

int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
void Audio_EmitterPosition(int32_t emitter, double x, double y, double z);
void Audio_EmitterVelocity(int32_t emitter, double vx, double vy, double vz);
void Audio_EmitterFalloff(int32_t emitter, double referenceDistance, double maximumDistance, double falloffFactor);
void Audio_EmitterGain(int32_t emitter, double gain);
void Audio_EmitterPitch(int32_t emitter, double pitch);
// The voice id; -1 when the system is off, the emitter is not usable or no
// voice could be had; 0 when sound names no sound.
int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loop, double priority);

void Audio_ListenerPosition(double x, double y, double z);
void Audio_ListenerVelocity(double vx, double vy, double vz);
void Audio_ListenerOrientation(double atX, double atY, double atZ, double upX, double upY, double upZ);
void Audio_SetMasterGain(double gain);

// The emitter step of the audio tick: positions to the voices that still
// play, the others released.
void Audio_UpdateEmitters();
// Every emitter's voice list emptied; the emitters keep their settings.
void Audio_ClearEmitterVoices();
