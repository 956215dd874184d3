// The client layer over the client library, loaded at run time when the
// game header names an application id: its start, its per-frame callbacks
// and its shutdown, and the operations the steam_* builtins call while it
// is up. A start that fails leaves the layer off for the run.
#pragma once

#include <cstdint>
#include <string>

// The library's file, looked for in the program's folder.
extern const char* const STEAM_LIBRARY_NAME;

// Called by the Steam builtins' registration, after the header is read.
void Steam_Init();
// Once per frame while up: the library's callbacks, then a pending store.
void Steam_Tick();
// While up: the callback objects go, the client shuts down, the library unloads.
void Steam_Shutdown();
bool Steam_IsUp();
// The folder steam_appid.txt is written to and the library is loaded from;
// empty (the default) for the executable's folder.
void Steam_SetProgramFolder(const char* folder);
// Writes the text as it stands on the general console.
void Steam_WarningHook(int32_t severity, const char* text);

// The operations (call only while up).
double Steam_ActivateOverlay(int32_t index);
double Steam_IsOverlayEnabled();
double Steam_IsOverlayActivated();
std::string Steam_GetPersonaName();
double Steam_IsCloudEnabledForApp();
double Steam_IsCloudEnabledForAccount();
double Steam_FilePersisted(const char* name);
double Steam_GetQuotaTotal();
double Steam_GetQuotaFree();
double Steam_FileWrite(const char* name, const char* text, int32_t length);
double Steam_FileWriteFromFile(const char* name, const char* localFile);
// False when the file is missing, empty or not read whole.
bool Steam_FileRead(const char* name, std::string* text);
double Steam_FileDelete(const char* name);
double Steam_FileExists(const char* name);
double Steam_FileSize(const char* name);
double Steam_FileShare(const char* name);
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);
double Steam_IsScreenshotRequested();
double Steam_SendScreenshot(const char* file, int32_t width, int32_t height);
double Steam_IsUserLoggedOn();
double Steam_GetUserSteamId();
double Steam_SetAchievement(const char* name);
double Steam_GetAchievement(const char* name);
double Steam_ClearAchievement(const char* name);
double Steam_SetStatInt(const char* name, int32_t value);
double Steam_SetStatFloat(const char* name, double value);
double Steam_SetStatAvgRate(const char* name, double count, double sessionLength);
double Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
double Steam_ResetAllStats(bool achievementsToo);
double Steam_StatsReady();
