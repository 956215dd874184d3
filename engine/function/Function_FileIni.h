// Builtins of the file group: file_exists, environment_get_variable and the
// INI builtins on one current INI. The file group's registrar adds them in
// its own order.
#pragma once

#include <cstdint>

struct Value;
struct Instance;
class IniFile;

#define FILE_INI_BUILTIN(name) void name(Value* result, Instance* self, Instance* other, int32_t argc, Value* args)

FILE_INI_BUILTIN(F_FileExists);
FILE_INI_BUILTIN(F_EnvironmentGetVariable);

FILE_INI_BUILTIN(F_IniOpenFromString);
FILE_INI_BUILTIN(F_IniOpen);
FILE_INI_BUILTIN(F_IniClose);
FILE_INI_BUILTIN(F_IniReadString);
FILE_INI_BUILTIN(F_IniReadReal);
FILE_INI_BUILTIN(F_IniWriteString);
FILE_INI_BUILTIN(F_IniWriteReal);
FILE_INI_BUILTIN(F_IniKeyExists);
FILE_INI_BUILTIN(F_IniSectionExists);
FILE_INI_BUILTIN(F_IniKeyDelete);
FILE_INI_BUILTIN(F_IniSectionDelete);

#undef FILE_INI_BUILTIN

// The INI the builtins work on, or null.
IniFile* Ini_Current();
// Shutdown: the current INI is dropped without being written.
void Ini_Free();
