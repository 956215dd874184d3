// The platform layer under the platform-services builtins: plain functions
// with typed arguments that the handlers call once they have checked theirs.
#pragma once

#include <cstdint>

// Major version * 65536 + minor version of the running kernel; -1 when the
// system does not say.
double Platform_GetOSVersion();
// The size of the surface frames are drawn into, as the display layer last
// made it.
int32_t Platform_GetRenderWidth();
int32_t Platform_GetRenderHeight();
int32_t Platform_GetDeviceType(); // -1
int32_t Platform_GetDpiX();       // 96
int32_t Platform_GetDpiY();       // 96
const char* Platform_GetPlayerName();

// The code of the first row of the language table with that language number
// (the low 10 bits of a language identifier); "--" when none has it.
const char* Platform_LanguageCodeOf(uint32_t languageId);
// The table's code for the language of a locale name such as "da_DK.UTF-8"
// ("C" and "POSIX" are English); "--" when the table has no such code.
const char* Platform_LanguageCodeOfLocale(const char* locale);
// The user's language: LC_ALL, LC_MESSAGES, then LANG.
const char* Platform_GetLanguageCode();

// True when an interface other than loopback is up with an address.
bool Platform_IsNetworkConnected();

// Hands a web or mail address (http, https, mailto) to the desktop's opener;
// any other text is refused, as a document or program could be started by
// it. Returns 0.
int32_t Platform_OpenURL(const char* url);
// The schemes Platform_OpenURL hands on, compared without letter case.
bool Platform_IsOpenableURL(const char* url);

// Achievements and cloud storage. This platform has neither: the service is
// marked not available, the cached posts answer false and the others do
// nothing, so no cloud answer ever comes.
class HTTP_REQ_CONTEXT;
using CloudCompletion = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
void Platform_InitAchievements();
void Platform_PostAchievement(const char* name, const float* percent);
void Platform_IncrementAchievement(const char* name, const float* amount);
void Platform_PostScore(const char* name, const int32_t* score);
bool Platform_PostCachedInt(int32_t kind, const char* name, int32_t value);
bool Platform_PostCachedReal(int32_t kind, const char* name, float value);
void Platform_CloudSave(const char* text, const char* description, CloudCompletion completion);
void Platform_CloudSynchronise(CloudCompletion completion);
