// The file layer started as the program starts it for a game: the game's
// name (its save area), the program folder and the working directory; and
// ended again, the game's temporary folder removed.
#pragma once

#include <string>

#include "io/LoadSave.h"
#include "support/Support_FileM.h"

inline void GameFiles_Start(const char* name, const std::string& programFolder, const std::string& workingFolder) {
    File_Init();
    LoadSave_Init();
    File_SetGameName(name);
    File_SetProgramFolder(programFolder.c_str());
    File_SetWorkingDirectory(workingFolder.c_str());
}

inline void GameFiles_End() {
    File_DeleteTempDirectory();
    LoadSave_Free();
    File_Free();
}
