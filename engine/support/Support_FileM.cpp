/*
 * Keeps the game's folder settings and offers file helpers on top of the Kernel32 path layer and
 * POSIX calls. The save folder is worked out on first request from the game name and the roaming
 * choice, then cached until either is set again. Name helpers return new memory-manager texts,
 * while the folder getters for program, working and save area return pointers into the module's
 * own strings, which a later change can invalidate. The temporary folder has its own life: it
 * exists between File_InitTempDirectory and File_DeleteTempDirectory, and File_Init leaves it
 * alone.
 */
#include "support/Support_FileM.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/Common.h"
#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "platform/kernel32/Kernel32_Environment.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "platform/shell32/Shell32_Folders.h"

namespace {

std::string g_gameName;
std::string g_programFolder;
std::string g_workingDirectory;
bool g_roaming = false;

// Computed means the lookup was tried, known means it succeeded. Two flags are needed so that a
// failure is cached as well.
bool g_saveComputed = false;
bool g_saveKnown = false;
std::string g_saveDirectory;

bool g_tempKnown = false;
std::string g_tempDirectory;

// The text need not end in a zero, since the length decides; the block has one extra byte for the
// terminator. The caller owns the result and releases it with MEM_FREE.
char* CopyText(const char* text, size_t length) {
    char* block = static_cast<char*>(MEM_ALLOC(length + 1, false));
    if (length > 0) std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

char* CopyText(const std::string& text) { return CopyText(text.data(), text.size()); }

// The game's name becomes one folder of the save area, so it may neither be
// empty nor name a folder elsewhere.
bool UsableGameName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Position of the last '\', or of the last '/' when there is no '\'.
size_t LastSeparator(const char* path) {
    // A backslash wins even when a slash comes later: in a\b/c the separator found is at 1, so
    // File_GetName gives b/c.
    const char* back = std::strrchr(path, '\\');
    if (back == nullptr) back = std::strrchr(path, '/');
    return back != nullptr ? static_cast<size_t>(back - path) : std::string::npos;
}

// Empties the folder depth first, because rmdir only removes an empty one. The first failure stops
// the walk, and what was deleted before it stays deleted.
int32_t DeleteTreePosix(const std::string& folder) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return 0;
    bool ok = true;
    while (const struct dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::string child = folder + "/" + entry->d_name;
        struct stat st;
        // With lstat a symbolic link is seen as the link itself, so it is unlinked and the folder
        // it points to is not entered.
        if (lstat(child.c_str(), &st) != 0) {
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            ok = DeleteTreePosix(child) != 0;
        } else {
            ok = unlink(child.c_str()) == 0;
        }
        if (!ok) break;
    }
    closedir(listing);
    return ok && rmdir(folder.c_str()) == 0 ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------- the game's folders

void File_SetGameName(const char* name) {
    g_gameName = name != nullptr ? name : "";
    g_saveComputed = false;
}

void File_SetProgramFolder(const char* folder) { g_programFolder = folder != nullptr ? folder : ""; }

void File_SetWorkingDirectory(const char* folder) { g_workingDirectory = folder != nullptr ? folder : ""; }

void File_SetRoamingSaveArea(bool roaming) {
    g_roaming = roaming;
    g_saveComputed = false;
}

const char* File_GetProgramFolder() { return g_programFolder.c_str(); }

const char* File_GetWorkingDirectory() { return g_workingDirectory.c_str(); }

const char* File_GetSaveDirectory() {
    if (!g_saveComputed) {
        // Set before the attempt, so a failed lookup is not repeated, and its message not printed
        // again, until the name or the roaming choice is set.
        g_saveComputed = true;
        g_saveKnown = false;
        if (!UsableGameName(g_gameName)) {
            if (!g_gameName.empty()) {
                DebugConsole->Output("No save area: the game name \"%s\" is not a folder name\n", g_gameName.c_str());
            }
        } else {
            const char* variable = g_roaming ? "%appdata%" : "%localappdata%";
            std::string folder = Kernel32_ExpandEnvironmentStrings(variable);
            bool found = folder != variable;
            if (!found) found = Shell32_GetFolderPath(g_roaming ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA, &folder);
            if (found && !folder.empty()) {
                g_saveDirectory = folder + "\\" + g_gameName + "\\";
                g_saveKnown = true;
            }
        }
    }
    return g_saveKnown ? g_saveDirectory.c_str() : nullptr;
}

// ---------------------------------------------------------------- tests

int32_t File_Exists(const char* path) {
    uint32_t attributes = Kernel32_GetFileAttributes(path);
    // Tested before the attribute bits, which mean nothing when the lookup failed.
    if (attributes == FILE_ATTR_INVALID) return 0;
    return (attributes & (FILE_ATTR_DIRECTORY | FILE_ATTR_DEVICE)) == 0 ? 1 : 0;
}

int32_t File_DirectoryExists(const char* path) {
    uint32_t attributes = Kernel32_GetFileAttributes(path);
    return attributes != FILE_ATTR_INVALID && (attributes & FILE_ATTR_DIRECTORY) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- name parts

char* File_GetCurrentDirectory() { return CopyText(Kernel32_GetCurrentDirectory()); }

char* File_GetPath(const char* path) {
    if (path == nullptr) return CopyText("", 0);
    size_t at = LastSeparator(path);
    // The separator is left out of the result, so C:\a\b.txt gives C:\a. A separator at position 0
    // gives an empty text, which File_CreateDirectoryPath relies on to recognise a folder directly
    // under the root.
    if (at == std::string::npos || at == 0) return CopyText("", 0);
    return CopyText(path, at);
}

char* File_GetName(const char* path) {
    if (path == nullptr) return CopyText("", 0);
    size_t at = LastSeparator(path);
    // A path that ends in a separator gives an empty name.
    const char* name = at == std::string::npos ? path : path + at + 1;
    return CopyText(name, std::strlen(name));
}

char* File_GetDrive(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[1] != ':') return CopyText("", 0);
    return CopyText(path, 2);
}

char* File_GetExtension(const char* path) {
    if (path == nullptr) return CopyText("", 0);
    // Either separator ends the folder part here, whichever comes last.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    // Searching only the name keeps a dot in a folder out of it: a.b/c has no extension. The dot
    // is part of the result, and the last one counts, so x.tar.gz gives .gz.
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return CopyText("", 0);
    return CopyText(dot, std::strlen(dot));
}

// ---------------------------------------------------------------- folders

void File_MakeParentDirectories(const char* filePath) {
    // After the conversion only '/' has to be looked for. The result of creating the folders is
    // not reported, so a caller learns of a failure when it opens the file.
    std::string path = Kernel32_ToPosixPath(filePath);
    size_t at = path.rfind('/');
    if (at == std::string::npos) return;
    path.resize(at);
    File_CreateDirectoryPath(path.c_str());
}

bool File_CreateDirectoryPath(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return false;
    std::string path = Kernel32_ToPosixPath(folder);
    if (path.size() >= 2 && path.back() == '/') path.pop_back();
    // A drive text stands for a folder that always exists.
    if (path.size() <= 2 && path[0] != '/') return true;
    if (File_DirectoryExists(path.c_str())) return true;

    // Recurses upwards until a folder exists, then creates the missing ones on the way back. For
    // /data/a/b with only /data present, /data/a is made first and then /data/a/b; one failure
    // makes every deeper level fail.
    char* parent = File_GetPath(path.c_str());
    // The file-system root is the parent of a folder such as "/data".
    bool parentReady = parent[0] == '\0' ? path[0] == '/' : File_CreateDirectoryPath(parent);
    MEM_FREE(parent);
    return parentReady && Kernel32_CreateDirectory(path.c_str());
}

int32_t File_DeleteTree(const char* folder) {
    // Trailing slashes are removed before lstat, because a link written with a closing slash would
    // be followed to its target.
    std::string path = Kernel32_ToPosixPath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return 0;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 ? 1 : 0;
    return DeleteTreePosix(path);
}

// ---------------------------------------------------------------- the temporary folder

void File_InitTempDirectory() {
    if (g_tempKnown) return;
    std::string base;
    // The variable temp is preferred, then tmp, and /tmp serves when neither is set.
    if (!Kernel32_GetEnvironmentVariable("temp", &base) && !Kernel32_GetEnvironmentVariable("tmp", &base)) {
        base = "/tmp";
    }
    File_CreateDirectoryPath(base.c_str());

    // An unpredictable name, made private in one step, so nothing placed
    // there beforehand can be taken for ours.
    std::string candidate = base + "\\kl_ttt_XXXXXX";
    std::string posix = Kernel32_ToPosixPath(candidate.c_str());
    if (mkdtemp(posix.data()) != nullptr) {
        // mkdtemp filled in the six X characters in the POSIX form only, so its last six
        // characters are carried over to the backslash form that callers receive.
        g_tempDirectory = candidate.substr(0, candidate.size() - 6) + posix.substr(posix.size() - 6);
        g_tempKnown = true;
        return;
    }
    DebugConsole->Output("Unable to create a temporary folder in %s\n", base.c_str());
}

void File_DeleteTempDirectory() {
    if (!g_tempKnown) return;
    File_DeleteTree(g_tempDirectory.c_str());
    g_tempKnown = false;
    g_tempDirectory.clear();
}

// Null until a temporary folder has been created; otherwise a new text that the caller frees.
char* File_GetTempDirectory() { return g_tempKnown ? CopyText(g_tempDirectory) : nullptr; }

// Keeps the low 32 bits, so a position of 4294967297 becomes 1.
int32_t File_PosToInt(int64_t position) { return static_cast<int32_t>(static_cast<uint32_t>(position)); }

// ---------------------------------------------------------------- start and shutdown

void File_Init() {
    // The temporary folder's state is not reset here, so its path is still known afterwards and
    // File_DeleteTempDirectory can still remove it.
    g_gameName.clear();
    g_programFolder.clear();
    g_workingDirectory.clear();
    g_roaming = false;
    g_saveComputed = false;
    g_saveKnown = false;
    g_saveDirectory.clear();
}

void File_Free() { File_Init(); }
