// Folders and file names: the game's folders and save area, file and folder
// tests, folder creation, file-name parts and the run's temporary folder.
#pragma once

#include <cstdint>

// ---- The game's folders, set by start-up once the game file is known.
// The game's name from the general settings; the save area is made from it.
void File_SetGameName(const char* name);
// The game file's folder followed by '\' (the program folder).
void File_SetProgramFolder(const char* folder);
// The game file's path as first named, up to and including its last separator.
void File_SetWorkingDirectory(const char* folder);
// Flag 0x2000 of the general settings: the roaming folder holds the save area.
void File_SetRoamingSaveArea(bool roaming);
// The texts as set; the empty text while unknown.
const char* File_GetProgramFolder();
const char* File_GetWorkingDirectory();
// The save area "<application data>\<game name>\", computed on first use, or
// null when no folder can be named or the game's name is empty or would
// reach outside that folder.
const char* File_GetSaveDirectory();

// ---- Tests on the file system (any separators).
// 1 for an entry that is neither a folder nor a device, else 0.
int32_t File_Exists(const char* path);
// 1 for an existing folder, else 0.
int32_t File_DirectoryExists(const char* path);

// ---- File-name parts; each result is a new engine block the caller frees.
char* File_GetCurrentDirectory();
// Before the last '\' (only when there is none, the last '/'), separator
// excluded; empty without a separator or when it comes first.
char* File_GetPath(const char* path);
// After the last '\' (else '/'), or the whole text.
char* File_GetName(const char* path);
// "X:" when the text starts with a drive, else empty.
char* File_GetDrive(const char* path);
// From the last '.' of the name part, the dot included; empty when absent.
char* File_GetExtension(const char* path);

// ---- Folders.
// Creates every missing folder of the path's folder part.
void File_MakeParentDirectories(const char* filePath);
// Creates the folder and every missing parent; true when it exists afterwards.
bool File_CreateDirectoryPath(const char* folder);
// Deletes the folder with everything in it; links are removed, never followed.
// 1 on success, 0 at the first failure.
int32_t File_DeleteTree(const char* folder);

// ---- The run's temporary folder "<temp>\kl_ttt_<six random characters>", owner only.
void File_InitTempDirectory();
void File_DeleteTempDirectory();
// A new engine block with the folder's path, or null when there is none.
char* File_GetTempDirectory();

// The low 32 bits of a file position.
int32_t File_PosToInt(int64_t position);

// Start and shutdown: folders and the game's name forgotten, the cached save
// area dropped. The temporary folder is left to File_DeleteTempDirectory.
void File_Init();
void File_Free();
