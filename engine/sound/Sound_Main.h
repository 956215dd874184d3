// The legacy sound table: one CSound per index with a parallel list of
// names. The container's options send SOND and AUDO here when they do not
// choose the new audio system.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"

class CSound;

void Sound_Clear();
bool Sound_Init(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
bool Wave_Init(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
bool Sound_Prepare();
int32_t Sound_Count();
bool Sound_Exists(int32_t index);
CSound* Sound_Get(int32_t index);
// A new copy of the name (the caller frees it); "<undefined>" when the index
// holds no sound, null for a sound without a name.
char* Sound_GetName(int32_t index);
int32_t Sound_Find(const char* name);
// A sound of either system by name: the legacy table, else the audio system's.
int32_t Sound_FindAny(const char* name);
int32_t Sound_Add(const char* path, int32_t kind, bool preload);
// False, with the index left as it was, when the file cannot be loaded.
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
void Sound_DeleteAll();

// The legacy builtins and sound actions do nothing while the container has
// chosen the new system or "-noaudio" was given.
bool Sound_LegacyOff();
// Plays a legacy sound through the platform layer, then fades in one frame
// to its stored volume; a missing sound is reported as a run-time error.
void Sound_Play(int32_t index, bool loop);

// The resource view of sounds: existence answers for the system the
// container chose; kind and preload (1 or 0) come from the legacy table,
// -1 for a sound it does not hold.
bool Sound_ResourceExists(int32_t index);
int32_t Sound_GetKind(int32_t index);
int32_t Sound_GetPreload(int32_t index);
