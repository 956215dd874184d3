#include "function/Function_Sound.h"

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "sound/Audio_Emitter.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"

using namespace math_detail;

#define SOUND_BUILTIN(name)                                                                         \
    static void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self,                 \
                     [[maybe_unused]] Instance* other, [[maybe_unused]] int32_t argc,                 \
                     [[maybe_unused]] Value* args)

namespace {

double Real(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i); }
float Single(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(RealArg(argc, args, i)); }
int32_t Int(int32_t argc, const Value* args, int32_t i) { return RoundArg(RealArg(argc, args, i)); }
bool Flag(int32_t argc, const Value* args, int32_t i) { return Int(argc, args, i) > 0; }
void SetFlag(Value* result, bool on) { SetReal(result, on ? 1.0 : 0.0); }

} // namespace

// ---------------------------------------------------------------- audio

SOUND_BUILTIN(F_AudioListenerPosition) { Audio_ListenerPosition(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2)); }

SOUND_BUILTIN(F_AudioListenerVelocity) { Audio_ListenerVelocity(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2)); }

SOUND_BUILTIN(F_AudioListenerOrientation) {
    Audio_ListenerOrientation(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3),
                              Real(argc, args, 4), Real(argc, args, 5));
}

SOUND_BUILTIN(F_AudioEmitterPosition) {
    Audio_EmitterPosition(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_AudioEmitterVelocity) {
    Audio_EmitterVelocity(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_AudioSystem) { SetFlag(result, Audio_NewSystemActive()); }

SOUND_BUILTIN(F_AudioEmitterCreate) { SetReal(result, Audio_CreateEmitter()); }

SOUND_BUILTIN(F_AudioEmitterFree) { Audio_FreeEmitter(Int(argc, args, 0)); }

SOUND_BUILTIN(F_AudioPlaySound) {
    static const uint32_t kKinds[3] = {VALUE_REAL, VALUE_REAL, VALUE_REAL};
    SetReal(result, -1.0);
    if (!CheckArgKinds(argc, args, 3, kKinds)) return;
    SetReal(result, Audio_PlaySimpleSound(Int(argc, args, 0), Real(argc, args, 1), Int(argc, args, 2)));
}

SOUND_BUILTIN(F_AudioPlaySoundOn) {
    SetReal(result, Audio_PlaySound(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Real(argc, args, 3)));
}

SOUND_BUILTIN(F_AudioPlaySoundAt) {
    SetReal(result, Audio_PlaySoundAt(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3),
                                      Real(argc, args, 4), Real(argc, args, 5), Real(argc, args, 6),
                                      Int(argc, args, 7), Real(argc, args, 8)));
}

SOUND_BUILTIN(F_AudioFalloffSetModel) { Audio_SetFalloffModel(Int(argc, args, 0)); }
SOUND_BUILTIN(F_AudioStopSound) { Audio_StopSound(Int(argc, args, 0)); }
SOUND_BUILTIN(F_AudioPauseSound) { Audio_PauseSound(Int(argc, args, 0)); }
SOUND_BUILTIN(F_AudioResumeSound) { Audio_ResumeSound(Int(argc, args, 0)); }
SOUND_BUILTIN(F_AudioPauseAll) { Audio_PauseAll(); }
SOUND_BUILTIN(F_AudioResumeAll) { Audio_ResumeAll(); }
SOUND_BUILTIN(F_AudioIsPlaying) { SetFlag(result, Audio_IsPlaying(Int(argc, args, 0))); }
SOUND_BUILTIN(F_AudioIsPaused) { SetFlag(result, Audio_IsPaused(Int(argc, args, 0))); }
SOUND_BUILTIN(F_AudioExists) { SetFlag(result, Audio_Exists(Int(argc, args, 0))); }
SOUND_BUILTIN(F_AudioMasterGain) { Audio_SetMasterGain(Real(argc, args, 0)); }
SOUND_BUILTIN(F_AudioEmitterExists) { SetFlag(result, Audio_EmitterExists(Int(argc, args, 0))); }
SOUND_BUILTIN(F_AudioGetType) { SetReal(result, Audio_GetType(Int(argc, args, 0))); }
SOUND_BUILTIN(F_AudioEmitterGain) { Audio_EmitterGain(Int(argc, args, 0), Real(argc, args, 1)); }
SOUND_BUILTIN(F_AudioEmitterPitch) { Audio_EmitterPitch(Int(argc, args, 0), Real(argc, args, 1)); }

SOUND_BUILTIN(F_AudioEmitterFalloff) {
    Audio_EmitterFalloff(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_AudioChannelNum) { Audio_SetChannelCount(Int(argc, args, 0)); }
SOUND_BUILTIN(F_AudioPlayMusic) { Audio_PlayMusic(Int(argc, args, 0), Flag(argc, args, 1)); }
SOUND_BUILTIN(F_AudioStopMusic) { Audio_StopMusic(); }
SOUND_BUILTIN(F_AudioPauseMusic) { Audio_PauseMusic(); }
SOUND_BUILTIN(F_AudioResumeMusic) { Audio_ResumeMusic(); }
SOUND_BUILTIN(F_AudioMusicIsPlaying) { SetFlag(result, Audio_MusicIsPlaying()); }
SOUND_BUILTIN(F_AudioMusicGain) { Audio_SetMusicGain(Single(argc, args, 0), Int(argc, args, 1)); }

SOUND_BUILTIN(F_AudioSoundGain) {
    Audio_SetSoundGain(Int(argc, args, 0), Single(argc, args, 1), Int(argc, args, 2));
}

SOUND_BUILTIN(F_AudioSoundPitch) { Audio_SetSoundPitch(Int(argc, args, 0), Single(argc, args, 1)); }
SOUND_BUILTIN(F_AudioStopAll) { Audio_StopAll(); }
SOUND_BUILTIN(F_AudioSoundLength) { SetReal(result, Audio_GetSoundLength(Int(argc, args, 0))); }

// ---------------------------------------------------------------- registration

void InitSoundFunctions() {
    Code_Function_Add("audio_listener_position", F_AudioListenerPosition, 3);
    Code_Function_Add("audio_listener_velocity", F_AudioListenerVelocity, 3);
    Code_Function_Add("audio_listener_orientation", F_AudioListenerOrientation, 6);
    Code_Function_Add("audio_emitter_position", F_AudioEmitterPosition, 4);
    Code_Function_Add("audio_emitter_velocity", F_AudioEmitterVelocity, 4);
    Code_Function_Add("audio_system", F_AudioSystem, 0);
    Code_Function_Add("audio_emitter_create", F_AudioEmitterCreate, 0);
    Code_Function_Add("audio_emitter_free", F_AudioEmitterFree, 1);
    Code_Function_Add("audio_play_sound", F_AudioPlaySound, 3);
    Code_Function_Add("audio_play_sound_on", F_AudioPlaySoundOn, 4);
    Code_Function_Add("audio_play_sound_at", F_AudioPlaySoundAt, 9);
    Code_Function_Add("audio_falloff_set_model", F_AudioFalloffSetModel, 1);
    Code_Function_Add("audio_stop_sound", F_AudioStopSound, 1);
    Code_Function_Add("audio_pause_sound", F_AudioPauseSound, 1);
    Code_Function_Add("audio_resume_sound", F_AudioResumeSound, 1);
    Code_Function_Add("audio_pause_all", F_AudioPauseAll, 0);
    Code_Function_Add("audio_resume_all", F_AudioResumeAll, 0);
    Code_Function_Add("audio_is_playing", F_AudioIsPlaying, 1);
    Code_Function_Add("audio_is_paused", F_AudioIsPaused, 1);
    Code_Function_Add("audio_exists", F_AudioExists, 1);
    Code_Function_Add("audio_master_gain", F_AudioMasterGain, 1);
    Code_Function_Add("audio_emitter_exists", F_AudioEmitterExists, 1);
    Code_Function_Add("audio_get_type", F_AudioGetType, 1);
    Code_Function_Add("audio_emitter_gain", F_AudioEmitterGain, 2);
    Code_Function_Add("audio_emitter_pitch", F_AudioEmitterPitch, 2);
    Code_Function_Add("audio_emitter_falloff", F_AudioEmitterFalloff, 4);
    Code_Function_Add("audio_channel_num", F_AudioChannelNum, 1);
    Code_Function_Add("audio_play_music", F_AudioPlayMusic, 2);
    Code_Function_Add("audio_stop_music", F_AudioStopMusic, 0);
    Code_Function_Add("audio_pause_music", F_AudioPauseMusic, 0);
    Code_Function_Add("audio_resume_music", F_AudioResumeMusic, 0);
    Code_Function_Add("audio_music_is_playing", F_AudioMusicIsPlaying, 0);
    Code_Function_Add("audio_music_gain", F_AudioMusicGain, 2);
    Code_Function_Add("audio_sound_gain", F_AudioSoundGain, 3);
    Code_Function_Add("audio_sound_pitch", F_AudioSoundPitch, 2);
    Code_Function_Add("audio_stop_all", F_AudioStopAll, 0);
    Code_Function_Add("audio_sound_length", F_AudioSoundLength, 1);
}
