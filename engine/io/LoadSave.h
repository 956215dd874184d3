// The two mappings every file named by the game goes through, and whole-file
// reads and writes on top of them.
//
// The program mapping reads files that came with the game: a name inside the
// current folder or the working directory is moved into the program folder.
// The save mapping reads and writes the save area: a name inside the save
// area, the current folder or the working directory is moved into the save
// area. Names are made full paths first, so ".." and absolute parts are
// resolved before the test; whatever lies outside those folders is refused
// (the empty path) unless the user picked exactly that file in a dialog.
// Mapped paths are absolute and in POSIX form.
#pragma once

#include <cstdint>
#include <string>

// Write the mapped path into out, or the empty text when the name is refused,
// null, or the path would not fit in size bytes.
void LoadSave_MakeProgramPath(char* out, int32_t size, const char* name);
void LoadSave_MakeSavePath(char* out, int32_t size, const char* name);
// The same without a size limit.
std::string LoadSave_ProgramPath(const char* name);
std::string LoadSave_SavePath(const char* name);
// Where a file that may come with the game or be saved by it is read from:
// the save mapping when the file is there, else the program mapping when it
// is there, else the save mapping (where it would be made).
std::string LoadSave_ReadPath(const char* name);
// The save mapping when the file is there, else the program mapping when it
// is there; empty when it is in neither.
std::string LoadSave_FindGameFile(const char* name);

// The whole file at an already mapped path in a new engine block (1 byte for
// an empty file), its size through size; null when it cannot be read whole.
uint8_t* LoadSave_ReadWholeFile(const char* path, int32_t* size);
uint8_t* LoadSave_ReadProgramFile(const char* name, int32_t* size);
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* size);
// Save area first, then the program folder.
uint8_t* LoadSave_ReadGameFile(const char* name, int32_t* size);
// True when the mapped path opens for reading; a refused name is not logged.
bool LoadSave_ProgramFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);
// Writes the bytes at the save mapping as a whole file (below), making
// missing folders; false when the name is refused or any byte is not written.
bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t size);
// Writes a whole file at a path that is not mapped (the saved game), through
// a new temporary file in the same folder renamed over it, so a failed write
// leaves the old file whole and no link is ever written through (a link at
// the path is replaced). A device is written in place.
bool LoadSave_WriteWholeFile(const char* path, const void* data, int32_t size);
// The same, with a failed open reported on standard error.
bool _WriteFile(const char* path, const void* data, int32_t size);

// Paths the user picked in the open and save dialogs; each is allowed to its
// own mapping, matched exactly (letter case included).
void LoadSave_AddOpenDialogPath(const char* path);
void LoadSave_AddSaveDialogPath(const char* path);

// Asks for the game file when none is found: a new engine block with the
// picked path, or null when the user cancels.
char* LoadSave_AskGameFile();
// The open-file dialog behind it: fills picked and gives true when a file
// was chosen. Without one installed the request is cancelled.
using LoadSaveOpenFileDialog = bool (*)(const char* filterName, const char* pattern, std::string* picked);
void LoadSave_SetOpenFileDialog(LoadSaveOpenFileDialog dialog);
// Runs after "options.ini" is read; nothing to do on this platform.
void LoadSave_OptionsHook();

// Start and shutdown: the dialog lists emptied, the dialog removed.
void LoadSave_Init();
void LoadSave_Free();
