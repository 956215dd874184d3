#include "platform/openal/OpenAL_Device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

// The sound library's error handler, as the system's sound library calls it.
void QuietSoundSystemError(const char*, int, const char*, int, const char*, ...) {}

// Our one line says when there is no sound. OpenAL Soft's own log is set
// quiet unless the user asked for it, and the system's sound library, which
// OpenAL Soft loads itself and which writes its errors straight to the
// terminal when there is no sound card, is loaded first and told to keep
// them (it stays loaded, so its handler holds).
void QuietSoundLogs() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietSoundSystemError);
    }
}

OpenALDeviceKind s_kind = OPENAL_DEVICE_DEFAULT;
int32_t s_loopbackFrequency = 44100;
ALCdevice* s_device = nullptr;
ALCcontext* s_context = nullptr;
bool s_alut = false;
LPALCRENDERSAMPLESSOFT s_render = nullptr;

ALCdevice* OpenLoopback() {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || s_render == nullptr) return nullptr;
    return open(nullptr);
}

} // namespace

void OpenAL_UseDevice(OpenALDeviceKind kind, int32_t frequency) {
    s_kind = kind;
    s_loopbackFrequency = frequency > 0 ? frequency : 44100;
}

bool OpenAL_Open() {
    if (s_device != nullptr) return true;
    if (s_kind == OPENAL_DEVICE_NONE) return false;
    QuietSoundLogs();
    const bool loopback = s_kind == OPENAL_DEVICE_LOOPBACK;
    s_device = loopback ? OpenLoopback() : alcOpenDevice(nullptr);
    if (s_device == nullptr) return false;
    const ALCint loopbackAttributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
        ALC_FREQUENCY,            s_loopbackFrequency, 0,
    };
    s_context = alcCreateContext(s_device, loopback ? loopbackAttributes : nullptr);
    if (s_context == nullptr || alcMakeContextCurrent(s_context) == ALC_FALSE) {
        OpenAL_Close();
        return false;
    }
    // ALUT only decodes file images here; the context is ours.
    s_alut = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    if (!loopback) s_render = nullptr;
    return true;
}

void OpenAL_Close() {
    if (s_alut) alutExit();
    s_alut = false;
    alcMakeContextCurrent(nullptr);
    if (s_context != nullptr) alcDestroyContext(s_context);
    if (s_device != nullptr) alcCloseDevice(s_device);
    s_context = nullptr;
    s_device = nullptr;
    s_render = nullptr;
}

bool OpenAL_IsOpen() { return s_device != nullptr; }

bool OpenAL_Render(int16_t* out, int32_t frames) {
    if (s_device == nullptr || s_render == nullptr || frames <= 0) return false;
    s_render(s_device, out, frames);
    return true;
}
