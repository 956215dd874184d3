// Audio CD playback through the media control interface: every operation is
// a short run of command strings to the "cdaudio" device, every answer read
// from the reply text. Return codes are never looked at; without a drive or
// disc the queries answer 0 or false and the commands that need a disc send
// nothing further. Main thread only.
#pragma once

#include <cstdint>

void CD_Init();
bool CD_Present();
int32_t CD_Number();
bool CD_Playing();
// A stopped disc counts as paused.
bool CD_Paused();
int32_t CD_Track();
// Lengths and positions in milliseconds.
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t milliseconds);
void CD_SetTrackPosition(int32_t milliseconds);
void CD_OpenDoor();
void CD_CloseDoor();

// Sends command unchanged; reply (size bytes) takes the answer, the empty
// text when the command failed.
void MCI_Command(const char* command, char* reply, uint32_t size);
