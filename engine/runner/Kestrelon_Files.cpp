/*
 * Moves files whose names spell a path with "@", and works out the folders of the program and the
 * game. The move lists the current folder first, then checks each name completely before it
 * creates a folder or renames anything. The executable path and the game folder are cached; the
 * game folder depends on the known game file name and has to be forgotten when that name changes.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "code/Code_Error.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "support/Support_FileM.h"

namespace {

std::string s_exePath;
bool s_exeKnown = false;
std::string s_gameFolder;
bool s_gameFolderKnown = false;
std::string s_defaultGameFile;

void Refuse(const char* name, const char* why) {
    DebugConsole->Output("Not moved: \"%s\" %s\n", name, why);
}

// Read-only, hidden, system and folder entries stay where they are.
bool IsPlainFile(const char* name) {
    // lstat looks at the entry itself, so a symbolic link is not a regular file here and stays
    // where it is.
    struct stat st;
    if (name[0] == '.' || lstat(name, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return false;
    return (st.st_mode & S_IWUSR) != 0;
}

} // namespace

void Platform_MoveAtFiles() {
    DIR* dir = opendir(".");
    if (dir == nullptr) return;
    // The names are collected before the first move, since renaming entries while the folder is
    // being read could change what readdir returns.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        if (name.find('@') != std::string::npos && IsPlainFile(name.c_str())) Platform_MoveAtFile(name.c_str());
    }
}

bool Platform_MoveAtFile(const char* name) {
    if (name == nullptr || std::strchr(name, '@') == nullptr) return false;
    if (std::strlen(name) >= size_t(AT_FILE_NAME_SIZE)) {
        Refuse(name, "is too long");
        return false;
    }
    // Every part must be a plain name, so the result stays in this folder.
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            Refuse(name, "holds a separator of its own");
            return false;
        }
        if (*p == '@' || *p == 0) {
            if (part.empty() || part == "." || part == "..") {
                Refuse(name, "would leave the current folder");
                return false;
            }
            parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    // Outer folder first; an existing folder is fine, anything else there is not.
    std::string path;
    // Stops before the last part, which is the file name. The result of mkdir is ignored because
    // the lstat after it decides: a new or existing folder passes, a file or link does not.
    // Folders already made stay when a later step refuses.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        path += parts[i];
        mkdir(path.c_str(), 0777);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Refuse(name, "names a folder that is not a plain folder");
            return false;
        }
        path += '/';
    }
    path += parts.back();
    struct stat st;
    // rename would silently replace an existing file, so the target is checked first. lstat also
    // finds a link that points nowhere.
    if (lstat(path.c_str(), &st) == 0) {
        Refuse(name, "would replace an existing file");
        return false;
    }
    if (std::rename(name, path.c_str()) != 0) {
        Refuse(name, "could not be moved");
        return false;
    }
    return true;
}

const char* Platform_ExePath() {
    if (!s_exeKnown) {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        // readlink writes no NUL, so the length it returns bounds the string. A failure is cached
        // as an empty path.
        s_exePath = n > 0 ? std::string(buffer, size_t(n)) : std::string();
        s_exeKnown = true;
    }
    return s_exePath.c_str();
}

const char* Platform_DefaultGameFile() {
    std::string exe = Platform_ExePath();
    size_t cut = exe.find_last_of('/');
    // Without an executable path the result is the bare file name, relative to the current folder.
    // The text is rebuilt by each call, so an earlier pointer should not be kept.
    s_defaultGameFile = (cut == std::string::npos ? std::string() : exe.substr(0, cut + 1)) + DEFAULT_GAME_FILE;
    return s_defaultGameFile.c_str();
}

const char* Platform_GameFileDirectory() {
    if (!s_gameFolderKnown) {
        const char* file = Runner_GetGameFileName();
        std::string name = file != nullptr ? file : "";
        size_t cut = name.find_last_of('/');
        if (cut == std::string::npos) cut = name.find_last_of('\\');
        s_gameFolder = cut == std::string::npos ? std::string("\\") : name.substr(0, cut) + "\\";
        s_gameFolderKnown = true;
    }
    return s_gameFolder.c_str();
}

const char* Platform_SaveDirectory() { return File_GetSaveDirectory(); }

void Kestrelon_ForgetFolders() {
    // The executable path stays cached, as it does not depend on the game.
    s_gameFolder.clear();
    s_gameFolderKnown = false;
}
