/*
 * Finds the application-data folder from the first usable source: XDG_DATA_HOME, then HOME, then
 * the user database. Each candidate passes through AbsoluteFolder, so an unset or relative one
 * moves the search on, and the caller's text is written only on success.
 */
#include "platform/shell32/Shell32_Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Absolute paths only, as the XDG rules require; a final '/' is dropped.
bool AbsoluteFolder(const char* text, std::string* out) {
    if (text == nullptr || text[0] != '/') return false;
    std::string folder = text;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    *out = folder;
    return true;
}

bool HomeFolder(std::string* out) {
    if (AbsoluteFolder(std::getenv("HOME"), out)) return true;
    const struct passwd* entry = getpwuid(geteuid());
    return entry != nullptr && AbsoluteFolder(entry->pw_dir, out);
}

} // namespace

bool Shell32_GetFolderPath(int csidl, std::string* out) {
    if (csidl != CSIDL_APPDATA && csidl != CSIDL_LOCAL_APPDATA) return false;
    if (AbsoluteFolder(std::getenv("XDG_DATA_HOME"), out)) return true;
    // A home of "/" is joined as empty text, giving "/.local/share" without a doubled separator.
    std::string home;
    if (!HomeFolder(&home)) return false;
    *out = (home == "/" ? std::string() : home) + "/.local/share";
    return true;
}
