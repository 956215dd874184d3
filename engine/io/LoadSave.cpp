#include "io/LoadSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "io/LoadSave_Internal.h"
#include "platform/kernel32/Kernel32_NewFile.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "support/Support_FileM.h"
#include "support/Support_Stream.h"

namespace {

// The allocator keeps sizes in 32 bits beside a header; whole-file images stay below.
constexpr int64_t kLargestFile = INT32_MAX - 64;
constexpr size_t kReadBufferSize = 32768;

std::vector<std::string> g_openDialogPaths;
std::vector<std::string> g_saveDialogPaths;
LoadSaveOpenFileDialog g_openFileDialog = nullptr;

// A folder in the form paths are compared in: full, without a final '/'.
std::string FolderKey(const std::string& folder) {
    std::string full = Kernel32_GetFullPathName(folder.c_str());
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    return full;
}

// True when full is the folder or lies below it; rest is what follows the
// folder, empty or beginning with '/'. Whole components only: "/a/bc" is not
// inside "/a/b". The root holds only what lies directly in it, so a folder
// of "/" does not let in the whole file system.
bool Inside(const std::string& full, const std::string& folder, std::string* rest) {
    if (folder.empty()) return false;
    if (folder == "/") {
        if (full.find('/', 1) != std::string::npos) return false;
        *rest = full == "/" ? std::string() : full;
        return true;
    }
    if (full.compare(0, folder.size(), folder) != 0) return false;
    if (full.size() > folder.size() && full[folder.size()] != '/') return false;
    *rest = full.substr(folder.size());
    return true;
}

std::string Join(const std::string& folder, const std::string& rest) {
    if (folder == "/") return rest.empty() ? folder : rest;
    return folder + rest;
}

bool Picked(const std::vector<std::string>& paths, const std::string& full) {
    for (const std::string& path : paths) {
        // Exactly: on a case-sensitive file system another case is another file.
        if (Kernel32_GetFullPathName(path.c_str()) == full) return true;
    }
    return false;
}

void CopyOut(char* out, int32_t size, const std::string& path, const char* name) {
    if (out == nullptr || size <= 0) return;
    if (path.size() + 1 > static_cast<size_t>(size)) {
        DebugConsole->Output("File name too long: %s\n", name);
        out[0] = '\0';
        return;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
}

} // namespace

// ---------------------------------------------------------------- mappings

void LoadSave_ReportRefused(const char* name) {
    DebugConsole->Output("File name outside the game's folders refused: %s\n", name != nullptr ? name : "");
}

std::string LoadSave_Map(LoadSaveMapping mapping, const char* name, bool report) {
    if (name == nullptr || name[0] == '\0') return std::string();
    std::string full = Kernel32_GetFullPathName(name);
    if (full.empty()) return full;

    std::string target;
    if (mapping == LoadSaveMapping::Program) {
        target = File_GetProgramFolder();
    } else if (const char* save = File_GetSaveDirectory()) {
        target = save;
    }
    if (!target.empty()) {
        // A path already inside the target stays where it is, even when the
        // target itself lies below the current folder.
        std::string targetKey = FolderKey(target);
        std::string prefixes[] = {targetKey, FolderKey(Kernel32_GetCurrentDirectory()),
                                  File_GetWorkingDirectory()[0] != '\0' ? FolderKey(File_GetWorkingDirectory())
                                                                        : std::string()};
        std::string rest;
        for (const std::string& prefix : prefixes) {
            if (Inside(full, prefix, &rest)) return Join(targetKey, rest);
        }
    }

    if (Picked(mapping == LoadSaveMapping::Program ? g_openDialogPaths : g_saveDialogPaths, full)) return full;
    if (report) LoadSave_ReportRefused(name);
    return std::string();
}

bool LoadSave_PathReadable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = Kernel32_FOpen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

void LoadSave_MakeProgramPath(char* out, int32_t size, const char* name) {
    CopyOut(out, size, LoadSave_Map(LoadSaveMapping::Program, name, true), name);
}

void LoadSave_MakeSavePath(char* out, int32_t size, const char* name) {
    CopyOut(out, size, LoadSave_Map(LoadSaveMapping::Save, name, true), name);
}

std::string LoadSave_ProgramPath(const char* name) { return LoadSave_Map(LoadSaveMapping::Program, name, true); }

std::string LoadSave_SavePath(const char* name) { return LoadSave_Map(LoadSaveMapping::Save, name, true); }

std::string LoadSave_FindGameFile(const char* name) {
    std::string save = LoadSave_Map(LoadSaveMapping::Save, name, false);
    if (LoadSave_PathReadable(save)) return save;
    std::string program = LoadSave_Map(LoadSaveMapping::Program, name, false);
    return LoadSave_PathReadable(program) ? program : std::string();
}

std::string LoadSave_ReadPath(const char* name) {
    std::string save = LoadSave_Map(LoadSaveMapping::Save, name, false);
    if (LoadSave_PathReadable(save)) return save;
    std::string program = LoadSave_Map(LoadSaveMapping::Program, name, false);
    if (LoadSave_PathReadable(program)) return program;
    if (save.empty() && program.empty() && name != nullptr && name[0] != '\0') LoadSave_ReportRefused(name);
    return save;
}

// ---------------------------------------------------------------- whole files

uint8_t* LoadSave_ReadWholeFile(const char* path, int32_t* size) {
    if (size != nullptr) *size = 0;
    std::FILE* f = Kernel32_FOpen(path, "rb");
    if (f == nullptr) return nullptr;
    std::setvbuf(f, nullptr, _IOFBF, kReadBufferSize);

    uint8_t* block = nullptr;
    if (fseeko(f, 0, SEEK_END) == 0) {
        off_t length = ftello(f);
        if (length >= 0 && length <= kLargestFile && fseeko(f, 0, SEEK_SET) == 0) {
            size_t n = static_cast<size_t>(length);
            block = static_cast<uint8_t*>(MEM_ALLOC(n > 0 ? n : 1, true));
            if (std::fread(block, 1, n, f) != n) {
                // A file that changed while read would come back with a
                // cleared tail; give nothing rather than wrong bytes.
                MEM_FREE(block);
                block = nullptr;
            } else if (size != nullptr) {
                *size = static_cast<int32_t>(n);
            }
        }
    }
    std::fclose(f);
    return block;
}

uint8_t* LoadSave_ReadProgramFile(const char* name, int32_t* size) {
    if (size != nullptr) *size = 0;
    std::string path = LoadSave_ProgramPath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), size);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* size) {
    if (size != nullptr) *size = 0;
    std::string path = LoadSave_SavePath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), size);
}

uint8_t* LoadSave_ReadGameFile(const char* name, int32_t* size) {
    if (size != nullptr) *size = 0;
    std::string path = LoadSave_ReadPath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), size);
}

// Questions only: a refused name is simply not there, and callers that go on
// to use a path report it when they map it.
bool LoadSave_ProgramFileExists(const char* name) {
    return LoadSave_PathReadable(LoadSave_Map(LoadSaveMapping::Program, name, false));
}

bool LoadSave_SaveFileExists(const char* name) {
    return LoadSave_PathReadable(LoadSave_Map(LoadSaveMapping::Save, name, false));
}

namespace {

bool WriteAllBytes(int fd, const void* data, int32_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t left = static_cast<size_t>(size);
    while (left > 0) {
        ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    return left == 0;
}

// The bytes go to a new temporary file beside the target, renamed over it
// once they are all on disk: a crash or a full disk leaves the old file, and
// neither a link at the target's name nor one left under the temporary's is
// written through (the target's link is replaced). A target that is a device
// is written in place. opened tells whether a file could be opened at all.
bool WriteWhole(const char* path, const void* data, int32_t size, bool* opened) {
    *opened = false;
    if (size < 0 || (data == nullptr && size > 0)) return false;
    std::string target = Kernel32_ToPosixPath(path);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        *opened = true;
        bool ok = WriteAllBytes(fd, data, size);
        return ::close(fd) == 0 && ok;
    }
    std::string temporary;
    int fd = Kernel32_CreateTemporary(target, &temporary);
    if (fd < 0) return false;
    *opened = true;
    bool ok = WriteAllBytes(fd, data, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

} // namespace

bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t size) {
    if (size < 0 || (data == nullptr && size > 0)) return false;
    std::string path = LoadSave_SavePath(name);
    if (path.empty()) return false;
    File_MakeParentDirectories(path.c_str());
    return LoadSave_WriteWholeFile(path.c_str(), data, size);
}

bool LoadSave_WriteWholeFile(const char* path, const void* data, int32_t size) {
    bool opened = false;
    return WriteWhole(path, data, size, &opened);
}

bool _WriteFile(const char* path, const void* data, int32_t size) {
    bool opened = false;
    bool ok = WriteWhole(path, data, size, &opened);
    if (!opened && size >= 0) std::perror("_WriteFile");
    return ok;
}

// ---------------------------------------------------------------- dialogs

void LoadSave_AddOpenDialogPath(const char* path) {
    if (path != nullptr && path[0] != '\0') g_openDialogPaths.insert(g_openDialogPaths.begin(), path);
}

void LoadSave_AddSaveDialogPath(const char* path) {
    if (path != nullptr && path[0] != '\0') g_saveDialogPaths.insert(g_saveDialogPaths.begin(), path);
}

void LoadSave_SetOpenFileDialog(LoadSaveOpenFileDialog dialog) { g_openFileDialog = dialog; }

char* LoadSave_AskGameFile() {
    std::string picked;
    if (g_openFileDialog == nullptr || !g_openFileDialog("All Files (*.*)", "*.*", &picked) || picked.empty()) {
        return nullptr;
    }
    char* copy = static_cast<char*>(MEM_ALLOC(picked.size() + 1, false));
    std::memcpy(copy, picked.c_str(), picked.size() + 1);
    return copy;
}

void LoadSave_OptionsHook() {}

// ---------------------------------------------------------------- start and shutdown

namespace {

void* ReadSaveFileForStream(const char* name, int32_t* size) { return LoadSave_ReadSaveFile(name, size); }
void* ReadProgramFileForStream(const char* name, int32_t* size) { return LoadSave_ReadProgramFile(name, size); }

// Streams loaded from files read the game's folders like every other reader.
const StreamFileSource kStreamFileSource = {LoadSave_SaveFileExists, ReadSaveFileForStream,
                                            LoadSave_ProgramFileExists, ReadProgramFileForStream};

void ForgetDialogs() {
    g_openDialogPaths.clear();
    g_saveDialogPaths.clear();
    g_openFileDialog = nullptr;
}

} // namespace

void LoadSave_Init() {
    ForgetDialogs();
    CStream_SetFileSource(&kStreamFileSource);
}

void LoadSave_Free() {
    ForgetDialogs();
    CStream_SetFileSource(nullptr);
}
