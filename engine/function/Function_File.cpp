// Whole files and folders, file names, the registry table and the group's registrar.
#include "function/Function_File.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_FileIni.h"
#include "function/Function_Math_Internal.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Internal.h"
#include "io/LoadSave_Http.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "support/Support_FileM.h"

// The two Instance parameters stay unnamed because no handler written here uses them.
#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::Arg;
using math_detail::SetReal;
using math_detail::SetText;
using math_detail::TextOf;

namespace {

constexpr size_t kCopyBlock = 4096;

// The save-area path of a name when the file is there, else the empty text.
std::string SaveFileOf(const char* name) {
    // Only the save mapping is tried, so delete and rename treat a file found just in the program
    // area as missing.
    std::string path = LoadSave_Map(LoadSaveMapping::Save, name, false);
    return LoadSave_PathReadable(path) ? path : std::string();
}

// A file-name part from Support_FileM as the result.
void SetPart(Value* result, char* part) {
    // The text is handed to the result before the block is freed. SetPart takes ownership, so a
    // caller must not touch part afterwards.
    SetText(result, part);
    MEM_FREE(part);
}

} // namespace

// ---------------------------------------------------------------- whole files and folders

HANDLER(F_FileDelete) {
    // Failure is stored first, so a path that stops early leaves 0 as the answer.
    SetReal(result, 0);
    std::string path = SaveFileOf(TextOf(Arg(argc, args, 0)));
    if (!path.empty() && Kernel32_DeleteFile(path.c_str())) SetReal(result, 1);
}

HANDLER(F_FileRename) {
    SetReal(result, 0);
    std::string from = SaveFileOf(TextOf(Arg(argc, args, 0)));
    if (from.empty()) return;
    std::string to = LoadSave_SavePath(TextOf(Arg(argc, args, 1)));
    // A file already under the new name is kept, never replaced.
    if (to.empty() || Kernel32_GetFileAttributes(to.c_str()) != FILE_ATTR_INVALID) return;
    // rename on POSIX replaces an existing target without asking, so the check above has to come
    // first. Both names are converted because this is a plain C library call and not one of the
    // Kernel32 ones.
    if (std::rename(Kernel32_ToPosixPath(from.c_str()).c_str(), Kernel32_ToPosixPath(to.c_str()).c_str()) == 0) {
        SetReal(result, 1);
    }
}

HANDLER(F_FileCopy) {
    // Success is 0 and failure -1 here, unlike delete and rename, which give 1 and 0.
    SetReal(result, -1);
    const char* name = TextOf(Arg(argc, args, 0));
    const char* newName = TextOf(Arg(argc, args, 1));
    std::string source = SaveFileOf(name);
    // The save area wins when both areas hold the name; the program area is only a fallback to
    // read from.
    if (source.empty()) {
        std::string program = LoadSave_Map(LoadSaveMapping::Program, name, false);
        if (LoadSave_PathReadable(program)) source = program;
    }
    std::FILE* in = source.empty() ? nullptr : Kernel32_FOpen(source.c_str(), "rb");
    if (in == nullptr) {
        DebugConsole->Output("Unable to open source file %s\n", name != nullptr ? name : "");
        return;
    }
    std::string destination = LoadSave_SavePath(newName);
    // Opened only after the source, so a missing source does not truncate an existing destination.
    std::FILE* out = destination.empty() ? nullptr : Kernel32_FOpen(destination.c_str(), "wb");
    if (out == nullptr) {
        DebugConsole->Output("Unable to open destination file %s\n", newName != nullptr ? newName : "");
        std::fclose(in);
        return;
    }
    char block[kCopyBlock];
    bool ok = true;
    size_t n;
    // fread returns 0 both at the end and on an error, so the end of the loop alone does not prove
    // a whole copy.
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
        if (std::fwrite(block, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    // Asked before fclose, after which the stream may no longer be used.
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    // fclose writes out what is still buffered, so its failure means lost data. It stands left of
    // && so that the file is closed even when ok is already false.
    ok = std::fclose(out) == 0 && ok;
    if (ok) SetReal(result, 0);
}

HANDLER(F_DirectoryExists) {
    const char* name = TextOf(Arg(argc, args, 0));
    std::string save = LoadSave_Map(LoadSaveMapping::Save, name, false);
    std::string program = LoadSave_Map(LoadSaveMapping::Program, name, false);
    // Either area is enough, and a name that maps to an empty path is not looked up.
    bool found = (!save.empty() && File_DirectoryExists(save.c_str()) != 0) ||
                 (!program.empty() && File_DirectoryExists(program.c_str()) != 0);
    SetReal(result, found ? 1 : 0);
}

HANDLER(F_DirectoryCreate) {
    (void)result;
    // result is left alone here; directory_exists tells whether the folder is there.
    std::string path = LoadSave_SavePath(TextOf(Arg(argc, args, 0)));
    if (!path.empty()) File_CreateDirectoryPath(path.c_str());
}

HANDLER(F_FileAttributes) {
    (void)argc;
    (void)args;
    SetReal(result, 0);
}

// ---------------------------------------------------------------- file names

HANDLER(F_FilenameName) { SetPart(result, File_GetName(TextOf(Arg(argc, args, 0)))); }

HANDLER(F_FilenamePath) { SetPart(result, File_GetPath(TextOf(Arg(argc, args, 0)))); }

HANDLER(F_FilenameDir) {
    char* path = File_GetPath(TextOf(Arg(argc, args, 0)));
    size_t n = std::strlen(path);
    // Drops a single trailing separator of either kind: "saves\old\" becomes "saves\old". The
    // length test keeps an empty path from being indexed at -1.
    if (n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/')) path[n - 1] = '\0';
    SetPart(result, path);
}

HANDLER(F_FilenameDrive) { SetPart(result, File_GetDrive(TextOf(Arg(argc, args, 0)))); }

HANDLER(F_FilenameExt) { SetPart(result, File_GetExtension(TextOf(Arg(argc, args, 0)))); }

HANDLER(F_FilenameChangeExt) {
    const char* name = TextOf(Arg(argc, args, 0));
    const char* ext = TextOf(Arg(argc, args, 1));
    if (name == nullptr || ext == nullptr) {
        SetText(result, "");
        return;
    }
    const char* dot = std::strrchr(name, '.');
    // The last dot is cut off with the old extension, so ext has to bring its own: "map.txt" and
    // ".bak" give "map.bak". A dot is added only when name has none, so "map" and "bak" give
    // "map.bak" as well.
    std::string text = dot == nullptr ? std::string(name) + "." + ext : std::string(name, dot) + ext;
    SetText(result, text.data(), text.size());
}

// ---------------------------------------------------------------- the registry table

namespace {

// One stored setting. Reals are kept as text too, so a value written as one kind can be read back
// as the other.
struct RegistryEntry {
    std::string name;
    std::string value;
};

// In the order names were first written; never shrinks while the game runs.
std::vector<RegistryEntry> g_registry;

// Linear search that ignores case. The pointer aims into g_registry and holds only until an entry
// is added or the table is cleared.
RegistryEntry* FindEntry(const char* name) {
    if (name == nullptr) return nullptr;
    for (RegistryEntry& entry : g_registry) {
        if (strcasecmp(entry.name.c_str(), name) == 0) return &entry;
    }
    return nullptr;
}

// Overwrites the value of a known name or adds the name at the end. Writing "Score" and then
// "SCORE" leaves one entry, still spelled "Score", with the second value.
void RegistryWrite(const char* name, const std::string& value) {
    if (name == nullptr) return;
    RegistryEntry* entry = FindEntry(name);
    if (entry == nullptr) {
        g_registry.push_back({name, std::string()});
        // Taken after push_back, which may move the entries when the vector grows.
        entry = &g_registry.back();
    }
    entry->value = value;
}

} // namespace

void Registry_FreeAll() {
    g_registry.clear();
    // clear alone keeps the vector's memory; this asks for it to be given back. Pointers from
    // FindEntry are dead by now.
    g_registry.shrink_to_fit();
}

HANDLER(F_RegistryWriteString) {
    (void)result;
    const char* text = TextOf(Arg(argc, args, 1));
    // Null text is stored as an empty string, so the name still counts as existing; a null name is
    // ignored by RegistryWrite.
    RegistryWrite(TextOf(Arg(argc, args, 0)), text != nullptr ? text : "");
}

HANDLER(F_RegistryWriteReal) {
    (void)result;
    char text[1024];
    // Fixed notation with six decimals, so 0.1234567 is kept as "0.123457". Even the largest
    // double needs fewer than 320 characters.
    std::snprintf(text, sizeof text, "%f", Arg(argc, args, 1).real);
    RegistryWrite(TextOf(Arg(argc, args, 0)), text);
}

HANDLER(F_RegistryReadString) {
    const RegistryEntry* entry = FindEntry(TextOf(Arg(argc, args, 0)));
    // A name never written and a name holding an empty string read the same; registry_exists tells
    // them apart.
    if (entry == nullptr) {
        SetText(result, "");
        return;
    }
    // The entry's text is copied out first: the result's block is reused.
    std::string value = entry->value;
    SetText(result, value.data(), value.size());
}

HANDLER(F_RegistryReadReal) {
    const RegistryEntry* entry = FindEntry(TextOf(Arg(argc, args, 0)));
    // atof reads a leading number and gives 0 when there is none: "12abc" reads as 12, and text
    // without a number looks like a missing name.
    SetReal(result, entry != nullptr ? std::atof(entry->value.c_str()) : 0);
}

HANDLER(F_RegistryExists) { SetReal(result, FindEntry(TextOf(Arg(argc, args, 0))) != nullptr ? 1 : 0); }

// Keys and roots of the system registry are not kept.
HANDLER(F_RegistryWriteStringExt) {
    (void)result;
    (void)argc;
    (void)args;
}
// The write is dropped, so a later read or existence test of the _ext kind finds nothing.
HANDLER(F_RegistryWriteRealExt) {
    (void)result;
    (void)argc;
    (void)args;
}
HANDLER(F_RegistryReadStringExt) {
    (void)argc;
    (void)args;
    SetText(result, "");
}
HANDLER(F_RegistryReadRealExt) {
    (void)argc;
    (void)args;
    SetReal(result, 0);
}
HANDLER(F_RegistryExistsExt) {
    (void)argc;
    (void)args;
    SetReal(result, 0);
}
HANDLER(F_RegistrySetRoot) {
    (void)result;
    (void)argc;
    (void)args;
}

// ---------------------------------------------------------------- registrar

// ---------------------------------------------------------------- HTTP

namespace {

// Only "http://" and "https://" as written, case-sensitive.
const char* HttpUrl(int32_t argc, const Value* args) {
    const char* url = TextOf(Arg(argc, args, 0));
    if (url == nullptr) return nullptr;
    // || binds tighter than ?:, so either prefix gives back url itself and other text gives null.
    return std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0 ? url : nullptr;
}

} // namespace

// The id is the one the request gets, even when none could be made.
HANDLER(F_HttpGet) {
    // -1 marks a URL that was refused; no request is started for it.
    SetReal(result, -1);
    const char* url = HttpUrl(argc, args);
    if (url == nullptr) return;
    // Asked for before HTTP_Get, while the next id is still the one this request will get.
    int32_t id = HTTP_NextRequestId();
    HTTP_Get(url, HTTP_CompleteRequest, nullptr, nullptr);
    SetReal(result, id);
}

HANDLER(F_HttpPostString) {
    SetReal(result, -1);
    const char* url = HttpUrl(argc, args);
    if (url == nullptr) return;
    const char* body = TextOf(Arg(argc, args, 1));
    int32_t id = HTTP_NextRequestId();
    // A null body is sent as an empty one, so the request still goes out.
    HTTP_Post(url, body != nullptr ? body : "", HTTP_CompleteRequest, nullptr, nullptr);
    SetReal(result, id);
}

void InitFileFunctions() {
    FileBin_CloseAll();
    FileText_CloseAll();
    // Each entry ties a script name to its handler and argument count. Handlers read their
    // arguments by position, so the count has to match what they read.
    Code_Function_Add("file_bin_open", F_FileBinOpen, 2);
    Code_Function_Add("file_bin_rewrite", F_FileBinRewrite, 1);
    Code_Function_Add("file_bin_close", F_FileBinClose, 1);
    Code_Function_Add("file_bin_position", F_FileBinPosition, 1);
    Code_Function_Add("file_bin_size", F_FileBinSize, 1);
    Code_Function_Add("file_bin_seek", F_FileBinSeek, 2);
    Code_Function_Add("file_bin_read_byte", F_FileBinReadByte, 1);
    Code_Function_Add("file_bin_write_byte", F_FileBinWriteByte, 2);
    Code_Function_Add("file_text_open_from_string", F_FileTextOpenFromString, 1);
    Code_Function_Add("file_text_open_read", F_FileTextOpenRead, 1);
    Code_Function_Add("file_text_open_write", F_FileTextOpenWrite, 1);
    Code_Function_Add("file_text_open_append", F_FileTextOpenAppend, 1);
    Code_Function_Add("file_text_close", F_FileTextClose, 1);
    Code_Function_Add("file_text_read_string", F_FileTextReadString, 1);
    Code_Function_Add("file_text_read_real", F_FileTextReadReal, 1);
    Code_Function_Add("file_text_readln", F_FileTextReadln, 1);
    Code_Function_Add("file_text_eof", F_FileTextEof, 1);
    Code_Function_Add("file_text_eoln", F_FileTextEoln, 1);
    Code_Function_Add("file_text_write_string", F_FileTextWriteString, 2);
    Code_Function_Add("file_text_write_real", F_FileTextWriteReal, 2);
    Code_Function_Add("file_text_writeln", F_FileTextWriteln, 1);
    // The names from here to file_writeln take no file id: file_close has 0 arguments where
    // file_text_close has 1.
    Code_Function_Add("file_open_read", F_FileOpenRead, 1);
    Code_Function_Add("file_open_write", F_FileOpenWrite, 1);
    Code_Function_Add("file_open_append", F_FileOpenAppend, 1);
    Code_Function_Add("file_close", F_FileClose, 0);
    Code_Function_Add("file_read_string", F_FileReadString, 0);
    Code_Function_Add("file_read_real", F_FileReadReal, 0);
    Code_Function_Add("file_readln", F_FileReadln, 0);
    Code_Function_Add("file_eof", F_FileEof, 0);
    Code_Function_Add("file_write_string", F_FileWriteString, 1);
    Code_Function_Add("file_write_real", F_FileWriteReal, 1);
    Code_Function_Add("file_writeln", F_FileWriteln, 0);
    Code_Function_Add("file_exists", F_FileExists, 1);
    Code_Function_Add("file_delete", F_FileDelete, 1);
    Code_Function_Add("file_rename", F_FileRename, 2);
    Code_Function_Add("file_copy", F_FileCopy, 2);
    Code_Function_Add("directory_exists", F_DirectoryExists, 1);
    Code_Function_Add("directory_create", F_DirectoryCreate, 1);
    Code_Function_Add("file_find_first", F_FileFindFirst, 2);
    Code_Function_Add("file_find_next", F_FileFindNext, 0);
    Code_Function_Add("file_find_close", F_FileFindClose, 0);
    Code_Function_Add("file_attributes", F_FileAttributes, 2);
    Code_Function_Add("filename_name", F_FilenameName, 1);
    Code_Function_Add("filename_path", F_FilenamePath, 1);
    Code_Function_Add("filename_dir", F_FilenameDir, 1);
    Code_Function_Add("filename_drive", F_FilenameDrive, 1);
    Code_Function_Add("filename_ext", F_FilenameExt, 1);
    Code_Function_Add("filename_change_ext", F_FilenameChangeExt, 2);
    Code_Function_Add("execute_program", F_ExecuteProgram, 3);
    Code_Function_Add("execute_shell", F_ExecuteShell, 2);
    Code_Function_Add("parameter_count", F_ParameterCount, 0);
    Code_Function_Add("parameter_string", F_ParameterString, 1);
    Code_Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1);
    Code_Function_Add("registry_write_string", F_RegistryWriteString, 2);
    Code_Function_Add("registry_write_real", F_RegistryWriteReal, 2);
    Code_Function_Add("registry_read_string", F_RegistryReadString, 1);
    Code_Function_Add("registry_read_real", F_RegistryReadReal, 1);
    Code_Function_Add("registry_exists", F_RegistryExists, 1);
    // Each _ext name takes one argument more than its plain form, though the handlers ignore them
    // all.
    Code_Function_Add("registry_write_string_ext", F_RegistryWriteStringExt, 3);
    Code_Function_Add("registry_write_real_ext", F_RegistryWriteRealExt, 3);
    Code_Function_Add("registry_read_string_ext", F_RegistryReadStringExt, 2);
    Code_Function_Add("registry_read_real_ext", F_RegistryReadRealExt, 2);
    Code_Function_Add("registry_exists_ext", F_RegistryExistsExt, 2);
    Code_Function_Add("registry_set_root", F_RegistrySetRoot, 1);
    Code_Function_Add("ini_open_from_string", F_IniOpenFromString, 1);
    Code_Function_Add("ini_open", F_IniOpen, 1);
    Code_Function_Add("ini_close", F_IniClose, 0);
    Code_Function_Add("ini_read_string", F_IniReadString, 3);
    Code_Function_Add("ini_read_real", F_IniReadReal, 3);
    Code_Function_Add("ini_write_string", F_IniWriteString, 3);
    Code_Function_Add("ini_write_real", F_IniWriteReal, 3);
    Code_Function_Add("ini_key_exists", F_IniKeyExists, 2);
    Code_Function_Add("ini_section_exists", F_IniSectionExists, 1);
    Code_Function_Add("ini_key_delete", F_IniKeyDelete, 2);
    Code_Function_Add("ini_section_delete", F_IniSectionDelete, 1);
    // Both request functions give a script the request's id or -1; the post form takes the body as
    // its second argument.
    Code_Function_Add("http_post_string", F_HttpPostString, 2);
    Code_Function_Add("http_get", F_HttpGet, 1);
    Code_Function_Add("json_encode", F_JsonEncode, 1);
    Code_Function_Add("json_decode", F_JsonDecode, 1);
}
