// The "File.." builtin group: binary and text file slots, the single-file
// builtins, whole files and folders, file names, other programs, the command
// line, the registry table and JSON. InitFileFunctions registers the group,
// with the existence, environment and INI builtins of Function_FileIni.h.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

#define FILE_BUILTIN(name) void name(Value* result, Instance* self, Instance* other, int32_t argc, Value* args)

// ---- Binary file slots 1 to 31.
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);

// ---- Text file slots 1 to 31.
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);

// ---- The single file (text slot 0), named as given.
FILE_BUILTIN(F_FileOpenRead);
FILE_BUILTIN(F_FileOpenWrite);
FILE_BUILTIN(F_FileOpenAppend);
FILE_BUILTIN(F_FileClose);
FILE_BUILTIN(F_FileReadString);
FILE_BUILTIN(F_FileReadReal);
FILE_BUILTIN(F_FileReadln);
FILE_BUILTIN(F_FileEof);
FILE_BUILTIN(F_FileWriteString);
FILE_BUILTIN(F_FileWriteReal);
FILE_BUILTIN(F_FileWriteln);

// ---- Whole files, folders and file names.
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);

// ---- Other programs and the command line.
FILE_BUILTIN(F_ExecuteProgram);
FILE_BUILTIN(F_ExecuteShell);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);

// ---- The registry table.
FILE_BUILTIN(F_RegistryWriteString);
FILE_BUILTIN(F_RegistryWriteReal);
FILE_BUILTIN(F_RegistryReadString);
FILE_BUILTIN(F_RegistryReadReal);
FILE_BUILTIN(F_RegistryExists);
FILE_BUILTIN(F_RegistryWriteStringExt);
FILE_BUILTIN(F_RegistryWriteRealExt);
FILE_BUILTIN(F_RegistryReadStringExt);
FILE_BUILTIN(F_RegistryReadRealExt);
FILE_BUILTIN(F_RegistryExistsExt);
FILE_BUILTIN(F_RegistrySetRoot);

// ---- HTTP requests: the request id, or -1 for a URL that is not http or https.
FILE_BUILTIN(F_HttpGet);
FILE_BUILTIN(F_HttpPostString);

// ---- JSON.
FILE_BUILTIN(F_JsonEncode);
FILE_BUILTIN(F_JsonDecode);

#undef FILE_BUILTIN

// Empties the slot tables and registers the group in its order.
void InitFileFunctions();

// Shutdown: every binary and text slot closed.
void FileBin_CloseAll();
void FileText_CloseAll();

// The registry lives for the process (across game restarts); this empties it.
void Registry_FreeAll();

// Starts program with the words of arguments (split at blanks, double quotes
// grouping) as its argument vector, never through a shell, in folder (the
// current folder when null or empty); waits for it when asked, pumping
// window messages. False when it cannot be started.
bool File_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);
// Opens a document, folder or URL with the desktop's opener; false when the
// opener cannot be started.
bool File_ShellOpen(const char* file, const char* parameters, const char* folder);
