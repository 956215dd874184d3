// Environment variables under their Windows names: looked up without regard
// to letter case, with the folders and the user a Windows game expects
// supplied from this system.
#pragma once

#include <string>

// "appdata" and "localappdata" are the shell's application-data folders,
// "temp" is $TMPDIR (else /tmp) and "username" the user's login name; other
// names come from the environment, an exact match before any other case.
// False when the name is not set.
bool Kernel32_GetEnvironmentVariable(const char* name, std::string* out);
// Replaces each %name% that is set by its value; the others stay as written.
std::string Kernel32_ExpandEnvironmentStrings(const char* text);
