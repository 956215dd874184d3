// The file-system side of the Windows kernel: the game's names arrive with
// "\" separators and drive-style texts, so every call below converts them to
// POSIX form in one place before touching the file system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Attribute bits in the numbering the engine tests.
constexpr uint32_t FILE_ATTR_READONLY = 0x01;
constexpr uint32_t FILE_ATTR_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTR_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTR_DEVICE = 0x40;
constexpr uint32_t FILE_ATTR_NORMAL = 0x80;
constexpr uint32_t FILE_ATTR_INVALID = 0xFFFFFFFFu;

// Every '\' becomes '/'; null gives the empty text.
std::string Kernel32_ToPosixPath(const char* path);
// The process's current folder, or the empty text when it cannot be had.
std::string Kernel32_GetCurrentDirectory();
// The absolute form of a name: relative names are taken against the current
// folder, "." and ".." are folded and repeated separators collapse. A final
// separator is kept. A name with a drive ("C:...") is only converted. Null or
// empty gives the empty text.
std::string Kernel32_GetFullPathName(const char* name);
// FILE_ATTR_* bits of the entry, or FILE_ATTR_INVALID when there is none.
uint32_t Kernel32_GetFileAttributes(const char* path);
bool Kernel32_CreateDirectory(const char* path);
bool Kernel32_RemoveDirectory(const char* path);
bool Kernel32_DeleteFile(const char* path);
// fopen on the converted path; a folder never opens, as on Windows.
std::FILE* Kernel32_FOpen(const char* path, const char* mode);
