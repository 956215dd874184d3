/*
 * Turns script calls about sound into calls on the engine's sound layers. A handler reads its
 * arguments by position, converts each to the double, float or whole number the layer takes, and
 * writes an answer into result when there is one. Most legacy handlers first resolve argument 0 to
 * a CSound and its sample id and do nothing while Sound_LegacyOff holds, whereas the CD and audio
 * handlers convert and forward without asking that gate. The handlers are static, so scripts reach
 * them only through the names that InitSoundFunctions registers, and that call has to come first.
 */
#include "function/Function_Sound.h"

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "code/Code_Error.h"
#include "sound/Audio_Emitter.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"
#include "sound/CD_Audio.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_Platform.h"

using namespace math_detail;

// Gives each handler the one signature that Code_Function_Add accepts. The bodies rely on the
// parameter names chosen here (result, argc, args), so renaming one breaks the handlers that use
// it. The maybe_unused marks are needed because a handler often touches only some of the five.
#define SOUND_BUILTIN(name)                                                                         \
    static void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self,                 \
                     [[maybe_unused]] Instance* other, [[maybe_unused]] int32_t argc,                 \
                     [[maybe_unused]] Value* args)

namespace {

// Handlers read numbers through these helpers and not from args directly, because argc has to
// travel along for a missing argument to read as 0.
double Real(int32_t argc, const Value* args, int32_t i) { return RealArg(argc, args, i); }
// Narrows to float for the layer calls that take one, so digits beyond float precision are
// dropped.
float Single(int32_t argc, const Value* args, int32_t i) { return static_cast<float>(RealArg(argc, args, i)); }
// Converts through RoundArg and not a plain cast, so indexes, times and flags in this group share
// one rounding rule.
int32_t Int(int32_t argc, const Value* args, int32_t i) { return RoundArg(RealArg(argc, args, i)); }
// Tests the number after rounding: 1 is true, while 0, -1 and a missing argument are false.
bool Flag(int32_t argc, const Value* args, int32_t i) { return Int(argc, args, i) > 0; }
// Scripts receive truth values as the reals 1.0 and 0.0.
void SetFlag(Value* result, bool on) { SetReal(result, on ? 1.0 : 0.0); }

// The legacy sound of argument 0 with its sample id (prepared on first use).
// Null when the gate holds it back (nothing reported) or, after the report,
// when there is no such sound.
CSound* LegacySound(int32_t argc, const Value* args, int32_t* sampleId, bool gated = true) {
    // The gate is asked before the lookup, so while the legacy system is off even a bad index
    // raises no error. Passing gated as false skips this test only; the lookup and its report
    // stay.
    if (gated && Sound_LegacyOff()) return nullptr;
    CSound* sound = Sound_Get(Int(argc, args, 0));
    if (sound == nullptr) {
        Code_Error_Report("Sound does not exist.", false);
        return nullptr;
    }
    *sampleId = sound->GetSampleId();
    // sampleId is written only on this path. A caller has to test the returned pointer before
    // using the id, which otherwise still holds the caller's starting value of -1.
    return sound;
}

} // namespace

// ---------------------------------------------------------------- legacy sound

SOUND_BUILTIN(F_SoundPlay) { Sound_Play(Int(argc, args, 0), false); }
// Looping differs from playing once only in the second argument. Both hand the index straight to
// Sound_Play without going through LegacySound.
SOUND_BUILTIN(F_SoundLoop) { Sound_Play(Int(argc, args, 0), true); }
// Stopping needs the file name as well as the sample id, which is why this handler keeps the
// CSound pointer while several others only test it for null.
SOUND_BUILTIN(F_SoundStop) {
    int32_t id = -1;
    if (CSound* sound = LegacySound(argc, args, &id)) SoundPlatform_Stop(sound->fileName, id);
}

// There is no single sound to resolve here, so the gate is asked directly instead of through
// LegacySound.
SOUND_BUILTIN(F_SoundStopAll) {
    if (!Sound_LegacyOff()) SoundPlatform_StopAll();
}

// Does its own lookup because LegacySound would report an error for a missing sound, and a query
// should just answer 0. While the gate holds, the function returns before writing anything, so
// result stays as the caller passed it.
SOUND_BUILTIN(F_SoundIsPlaying) {
    if (Sound_LegacyOff()) return;
    CSound* sound = Sound_Get(Int(argc, args, 0));
    if (sound == nullptr) {
        SetReal(result, 0.0);
        return;
    }
    // The sample id is fetched only after the null check, since it is read from the sound itself.
    const int32_t id = sound->GetSampleId();
    SetFlag(result, SoundPlatform_IsPlaying(sound->fileName, id));
}

// Sets the volume on the sound and on the platform. The store into CSound::volume comes first and
// the platform is given the stored value, so both hold the same number. A gated or missing sound
// changes neither.
SOUND_BUILTIN(F_SoundVolume) {
    int32_t id = -1;
    CSound* sound = LegacySound(argc, args, &id);
    if (sound == nullptr) return;
    sound->volume = Real(argc, args, 1);
    // The fixed 1 sits in the place where F_SoundFade passes the script's own third argument.
    SoundPlatform_SetVolume(id, sound->volume, 1);
}

// Uses the same platform call as F_SoundVolume, with the script choosing the last value.
// CSound::volume is not written here, so the field keeps what was stored before the fade.
SOUND_BUILTIN(F_SoundFade) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_SetVolume(id, Real(argc, args, 1), Int(argc, args, 2));
}

// The pan goes only to the platform; nothing is stored on the CSound.
SOUND_BUILTIN(F_SoundPan) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_SetPan(id, Real(argc, args, 1));
}

SOUND_BUILTIN(F_SoundBackgroundTempo) {
    if (!Sound_LegacyOff()) SoundPlatform_SetBackgroundTempo(Real(argc, args, 0));
}

// The global volume is narrowed to float, while the volume of a single sound is passed on as a
// real.
SOUND_BUILTIN(F_SoundGlobalVolume) {
    if (!Sound_LegacyOff()) SoundPlatform_SetGlobalVolume(Single(argc, args, 0));
}

// Takes text, not a number. TextOf can give null, which is replaced by an empty string so that the
// platform call receives a valid pointer in either case.
SOUND_BUILTIN(F_SoundSetSearchDirectory) {
    if (Sound_LegacyOff()) return;
    const char* directory = TextOf(Arg(argc, args, 0));
    SoundPlatform_SetSearchDirectory(directory != nullptr ? directory : "");
}

// The effect handlers below share this shape: resolve the sound, leave quietly when there is none
// to use, then pass the remaining arguments by sample id. Argument 0 is the sound, so effect
// parameters start at index 1.
SOUND_BUILTIN(F_SoundEffectSet) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_SetEffect(id, Int(argc, args, 1));
}

// Parameters 5 and 7 are rounded to whole numbers and the others stay real. The order must match
// the platform call, because the compiler would accept swapped numbers without complaint.
SOUND_BUILTIN(F_SoundEffectChorus) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectChorus(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3), Real(argc, args, 4),
                               Int(argc, args, 5), Real(argc, args, 6), Int(argc, args, 7));
}

// All six parameters stay real; none is rounded.
SOUND_BUILTIN(F_SoundEffectCompressor) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectCompressor(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3),
                                   Real(argc, args, 4), Real(argc, args, 5), Real(argc, args, 6));
}

// Only the last parameter, argument 5, is rounded.
SOUND_BUILTIN(F_SoundEffectEcho) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectEcho(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3), Real(argc, args, 4),
                             Int(argc, args, 5));
}

// Takes the same layout as the chorus: seven parameters, with 5 and 7 rounded.
SOUND_BUILTIN(F_SoundEffectFlanger) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectFlanger(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3), Real(argc, args, 4),
                                Int(argc, args, 5), Real(argc, args, 6), Int(argc, args, 7));
}

// Both parameters are whole numbers, so fractions given by a script are rounded away.
SOUND_BUILTIN(F_SoundEffectGargle) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectGargle(id, Int(argc, args, 1), Int(argc, args, 2));
}

SOUND_BUILTIN(F_SoundEffectEqualizer) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectEqualizer(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_SoundEffectReverb) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_EffectReverb(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3), Real(argc, args, 4));
}

// Unlike the three 3D handlers after it, this one uses the default gated lookup and does nothing
// while the legacy system is off.
SOUND_BUILTIN(F_Sound3DSetSoundPosition) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id) == nullptr) return;
    SoundPlatform_Set3DPosition(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

// The last three have no gate.
SOUND_BUILTIN(F_Sound3DSetSoundVelocity) {
    int32_t id = -1;
    // The false turns the gate off, so the platform call is made, or a missing sound is reported,
    // even while the legacy system is off.
    if (LegacySound(argc, args, &id, false) == nullptr) return;
    SoundPlatform_Set3DVelocity(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_Sound3DSetSoundDistance) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id, false) == nullptr) return;
    SoundPlatform_Set3DDistance(id, Real(argc, args, 1), Real(argc, args, 2));
}

// Arguments 4 and 5 are rounded, while 1 to 3 and 6 stay real.
SOUND_BUILTIN(F_Sound3DSetSoundCone) {
    int32_t id = -1;
    if (LegacySound(argc, args, &id, false) == nullptr) return;
    SoundPlatform_Set3DCone(id, Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3), Int(argc, args, 4),
                            Int(argc, args, 5), Real(argc, args, 6));
}

// ---------------------------------------------------------------- CD audio

SOUND_BUILTIN(F_CDInit) { CD_Init(); }
// The CD queries write an answer, as a flag for yes or no questions and as a number otherwise. The
// CD commands, such as play, stop or pause, leave result alone, so a script learns nothing from
// their return value.
SOUND_BUILTIN(F_CDPresent) { SetFlag(result, CD_Present()); }
SOUND_BUILTIN(F_CDNumber) { SetReal(result, CD_Number()); }
SOUND_BUILTIN(F_CDPlaying) { SetFlag(result, CD_Playing()); }
SOUND_BUILTIN(F_CDPaused) { SetFlag(result, CD_Paused()); }
SOUND_BUILTIN(F_CDTrack) { SetReal(result, CD_Track()); }
SOUND_BUILTIN(F_CDLength) { SetReal(result, CD_Length()); }
// The one CD query with an argument: the track number, rounded first.
SOUND_BUILTIN(F_CDTrackLength) { SetReal(result, CD_TrackLength(Int(argc, args, 0))); }
SOUND_BUILTIN(F_CDPosition) { SetReal(result, CD_Position()); }
SOUND_BUILTIN(F_CDTrackPosition) { SetReal(result, CD_TrackPosition()); }
// Both arguments are rounded and handed over in script order.
SOUND_BUILTIN(F_CDPlay) { CD_Play(Int(argc, args, 0), Int(argc, args, 1)); }
SOUND_BUILTIN(F_CDStop) { CD_Stop(); }
SOUND_BUILTIN(F_CDPause) { CD_Pause(); }
SOUND_BUILTIN(F_CDResume) { CD_Resume(); }
// Positions are rounded, so a script cannot seek to a fraction of a unit.
SOUND_BUILTIN(F_CDSetPosition) { CD_SetPosition(Int(argc, args, 0)); }
SOUND_BUILTIN(F_CDSetTrackPosition) { CD_SetTrackPosition(Int(argc, args, 0)); }
SOUND_BUILTIN(F_CDOpenDoor) { CD_OpenDoor(); }
SOUND_BUILTIN(F_CDCloseDoor) { CD_CloseDoor(); }

// Only a text argument is sent; any other kind sends nothing and answers the empty text.
SOUND_BUILTIN(F_MCICommand) {
    // The buffer starts uninitialised and SetText reads it as a C string, so MCI_Command has to
    // leave terminated text in it on every path, including the one where nothing is sent. Its size
    // is passed along as the limit for the reply.
    char reply[256];
    MCI_Command(TextOf(Arg(argc, args, 0)), reply, sizeof reply);
    SetText(result, reply);
}

// ---------------------------------------------------------------- audio

SOUND_BUILTIN(F_AudioListenerPosition) { Audio_ListenerPosition(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2)); }

SOUND_BUILTIN(F_AudioListenerVelocity) { Audio_ListenerVelocity(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2)); }

// Six reals are forwarded in script order, arguments 0 to 5.
SOUND_BUILTIN(F_AudioListenerOrientation) {
    Audio_ListenerOrientation(Real(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3),
                              Real(argc, args, 4), Real(argc, args, 5));
}

// Argument 0 selects the emitter, so the coordinates sit one place later than in the listener
// calls: x is argument 1 here and argument 0 there.
SOUND_BUILTIN(F_AudioEmitterPosition) {
    Audio_EmitterPosition(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_AudioEmitterVelocity) {
    Audio_EmitterVelocity(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

// Answers 1 or 0 for whether the new audio system is active.
SOUND_BUILTIN(F_AudioSystem) { SetFlag(result, Audio_NewSystemActive()); }

SOUND_BUILTIN(F_AudioEmitterCreate) { SetReal(result, Audio_CreateEmitter()); }

SOUND_BUILTIN(F_AudioEmitterFree) { Audio_FreeEmitter(Int(argc, args, 0)); }

// Stricter than its neighbours: it sets a default and checks its arguments. Result becomes -1
// first, so a call that fails the check plays nothing and answers -1. With the reals 3, 10 and 0
// the call becomes Audio_PlaySimpleSound(3, 10.0, 0); with a text in first place it ends at the
// check.
SOUND_BUILTIN(F_AudioPlaySound) {
    // The number of entries has to match the 3 passed to CheckArgKinds below.
    static const uint32_t kKinds[3] = {VALUE_REAL, VALUE_REAL, VALUE_REAL};
    SetReal(result, -1.0);
    if (!CheckArgKinds(argc, args, 3, kKinds)) return;
    SetReal(result, Audio_PlaySimpleSound(Int(argc, args, 0), Real(argc, args, 1), Int(argc, args, 2)));
}

// Makes no check and sets no default, so the answer is whatever Audio_PlaySound returns, even when
// arguments were missing and read as 0.
SOUND_BUILTIN(F_AudioPlaySoundOn) {
    SetReal(result, Audio_PlaySound(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Real(argc, args, 3)));
}

// Of the nine arguments only 0 and 7 are rounded; 1 to 6 and 8 stay real.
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
// Emitter gain and pitch are passed as reals, while the sound gain and pitch further down are
// narrowed to float.
SOUND_BUILTIN(F_AudioEmitterGain) { Audio_EmitterGain(Int(argc, args, 0), Real(argc, args, 1)); }
SOUND_BUILTIN(F_AudioEmitterPitch) { Audio_EmitterPitch(Int(argc, args, 0), Real(argc, args, 1)); }

SOUND_BUILTIN(F_AudioEmitterFalloff) {
    Audio_EmitterFalloff(Int(argc, args, 0), Real(argc, args, 1), Real(argc, args, 2), Real(argc, args, 3));
}

SOUND_BUILTIN(F_AudioChannelNum) { Audio_SetChannelCount(Int(argc, args, 0)); }
// The second argument goes through Flag, so leaving it out or giving a negative number means
// false.
SOUND_BUILTIN(F_AudioPlayMusic) { Audio_PlayMusic(Int(argc, args, 0), Flag(argc, args, 1)); }
SOUND_BUILTIN(F_AudioStopMusic) { Audio_StopMusic(); }
SOUND_BUILTIN(F_AudioPauseMusic) { Audio_PauseMusic(); }
SOUND_BUILTIN(F_AudioResumeMusic) { Audio_ResumeMusic(); }
SOUND_BUILTIN(F_AudioMusicIsPlaying) { SetFlag(result, Audio_MusicIsPlaying()); }
// The gain is narrowed to float and the second argument rounded. F_AudioSoundGain has the same
// pair, shifted one place by the index in front.
SOUND_BUILTIN(F_AudioMusicGain) { Audio_SetMusicGain(Single(argc, args, 0), Int(argc, args, 1)); }

SOUND_BUILTIN(F_AudioSoundGain) {
    Audio_SetSoundGain(Int(argc, args, 0), Single(argc, args, 1), Int(argc, args, 2));
}

SOUND_BUILTIN(F_AudioSoundPitch) { Audio_SetSoundPitch(Int(argc, args, 0), Single(argc, args, 1)); }
SOUND_BUILTIN(F_AudioStopAll) { Audio_StopAll(); }
SOUND_BUILTIN(F_AudioSoundLength) { SetReal(result, Audio_GetSoundLength(Int(argc, args, 0))); }

// ---------------------------------------------------------------- registration

void InitSoundFunctions() {
    // The last number is the argument count a script call is registered with. It is one more than
    // the highest index the handler reads, so both must change together. Scripts depend on the
    // text name, while the handler's own name can change freely.
    Code_Function_Add("sound_play", F_SoundPlay, 1);
    Code_Function_Add("sound_loop", F_SoundLoop, 1);
    Code_Function_Add("sound_stop", F_SoundStop, 1);
    Code_Function_Add("sound_stop_all", F_SoundStopAll, 0);
    Code_Function_Add("sound_isplaying", F_SoundIsPlaying, 1);
    Code_Function_Add("sound_volume", F_SoundVolume, 2);
    Code_Function_Add("sound_fade", F_SoundFade, 3);
    Code_Function_Add("sound_pan", F_SoundPan, 2);
    Code_Function_Add("sound_background_tempo", F_SoundBackgroundTempo, 1);
    Code_Function_Add("sound_global_volume", F_SoundGlobalVolume, 1);
    Code_Function_Add("sound_set_search_directory", F_SoundSetSearchDirectory, 1);
    Code_Function_Add("sound_effect_set", F_SoundEffectSet, 2);
    // F_SoundEffectChorus reads arguments 0 to 7, the sound and seven parameters, hence 8.
    Code_Function_Add("sound_effect_chorus", F_SoundEffectChorus, 8);
    Code_Function_Add("sound_effect_compressor", F_SoundEffectCompressor, 7);
    Code_Function_Add("sound_effect_echo", F_SoundEffectEcho, 6);
    Code_Function_Add("sound_effect_flanger", F_SoundEffectFlanger, 8);
    Code_Function_Add("sound_effect_gargle", F_SoundEffectGargle, 3);
    Code_Function_Add("sound_effect_equalizer", F_SoundEffectEqualizer, 4);
    Code_Function_Add("sound_effect_reverb", F_SoundEffectReverb, 5);
    Code_Function_Add("sound_3d_set_sound_position", F_Sound3DSetSoundPosition, 4);
    Code_Function_Add("sound_3d_set_sound_velocity", F_Sound3DSetSoundVelocity, 4);
    Code_Function_Add("sound_3d_set_sound_distance", F_Sound3DSetSoundDistance, 3);
    Code_Function_Add("sound_3d_set_sound_cone", F_Sound3DSetSoundCone, 7);

    Code_Function_Add("cd_init", F_CDInit, 0);
    Code_Function_Add("cd_present", F_CDPresent, 0);
    Code_Function_Add("cd_number", F_CDNumber, 0);
    Code_Function_Add("cd_playing", F_CDPlaying, 0);
    Code_Function_Add("cd_paused", F_CDPaused, 0);
    Code_Function_Add("cd_track", F_CDTrack, 0);
    Code_Function_Add("cd_length", F_CDLength, 0);
    Code_Function_Add("cd_track_length", F_CDTrackLength, 1);
    Code_Function_Add("cd_position", F_CDPosition, 0);
    Code_Function_Add("cd_track_position", F_CDTrackPosition, 0);
    Code_Function_Add("cd_play", F_CDPlay, 2);
    Code_Function_Add("cd_stop", F_CDStop, 0);
    Code_Function_Add("cd_pause", F_CDPause, 0);
    Code_Function_Add("cd_resume", F_CDResume, 0);
    Code_Function_Add("cd_set_position", F_CDSetPosition, 1);
    Code_Function_Add("cd_set_track_position", F_CDSetTrackPosition, 1);
    Code_Function_Add("cd_open_door", F_CDOpenDoor, 0);
    Code_Function_Add("cd_close_door", F_CDCloseDoor, 0);
    // This name begins with capitals, unlike the others in the group, and scripts have to find it
    // under this text.
    Code_Function_Add("MCI_command", F_MCICommand, 1);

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
    // The longest list in the group: arguments 0 to 8, hence 9.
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
