// The shell's special folders, placed on the XDG base directories.
#pragma once

#include <string>

constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;

// The folder without a final separator: both application-data folders are
// $XDG_DATA_HOME, else ~/.local/share. False for other folders, or when no
// home folder is known.
bool Shell32_GetFolderPath(int csidl, std::string* out);
