/*
 * Turns Windows-style names into POSIX ones and runs the file calls on the result. Each entry
 * point that takes a path converts it first through Kernel32_ToPosixPath, where null becomes the
 * empty text, and the calls that touch the file system refuse an empty name before making any
 * system call. Full names are worked out on the text alone, so the entry need not exist and links
 * are not resolved.
 */
#include "platform/kernel32/Kernel32_Path.h"

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string Kernel32_ToPosixPath(const char* path) {
    std::string out = path != nullptr ? path : "";
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string Kernel32_GetCurrentDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer was too small, so it doubles from 4096 bytes up to 2 MiB; any
        // other error ends the search.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string Kernel32_GetFullPathName(const char* name) {
    std::string path = Kernel32_ToPosixPath(name);
    if (path.empty()) return path;
    // A drive names no folder here; it stays as written and so lies inside none.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) return path;
    if (path[0] != '/') {
        std::string cwd = Kernel32_GetCurrentDirectory();
        if (cwd.empty()) return std::string();
        path = cwd + "/" + path;
    }
    // Noted before the split, which drops empty parts and with them the final separator.
    bool trailing = path.back() == '/';

    // In the folder "/g", the name "a\..\b\" arrives here as "/g/a/../b/": "a" is pushed and
    // popped again, leaving "g" and "b", and the result is "/g/b/".
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            // At the root there is nothing to pop, so "/../x" gives "/x".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }

    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty()) return "/";
    if (trailing) full += "/";
    return full;
}

uint32_t Kernel32_GetFileAttributes(const char* path) {
    std::string p = Kernel32_ToPosixPath(path);
    struct stat st;
    // stat follows links, so a link reports its target's attributes and a dangling one counts as
    // no entry.
    if (p.empty() || stat(p.c_str(), &st) != 0) return FILE_ATTR_INVALID;

    uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTR_DIRECTORY;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) attributes |= FILE_ATTR_DEVICE;
    // This looks at the owner's write bit alone, not at whether this process may write.
    if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTR_READONLY;
    // Dot names are the hidden entries of this file system.
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // With the final separators gone, "/g/.save/" gives ".save". When there is no '/', npos + 1
    // wraps to 0 and the whole name is taken.
    std::string base = p.substr(p.find_last_of('/') + 1);
    if (base.size() > 1 && base[0] == '.' && base != "..") attributes |= FILE_ATTR_HIDDEN;
    // NORMAL is reported only when no other bit is set.
    return attributes != 0 ? attributes : FILE_ATTR_NORMAL;
}

bool Kernel32_CreateDirectory(const char* path) {
    std::string p = Kernel32_ToPosixPath(path);
    return !p.empty() && mkdir(p.c_str(), 0777) == 0;
}

bool Kernel32_RemoveDirectory(const char* path) {
    std::string p = Kernel32_ToPosixPath(path);
    return !p.empty() && rmdir(p.c_str()) == 0;
}

bool Kernel32_DeleteFile(const char* path) {
    std::string p = Kernel32_ToPosixPath(path);
    return !p.empty() && unlink(p.c_str()) == 0;
}

std::FILE* Kernel32_FOpen(const char* path, const char* mode) {
    std::string p = Kernel32_ToPosixPath(path);
    if (p.empty() || mode == nullptr) return nullptr;
    std::FILE* f = std::fopen(p.c_str(), mode);
    if (f == nullptr) return nullptr;
    struct stat st;
    // fopen can open a folder for reading, so the open stream itself is checked.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return f;
}
