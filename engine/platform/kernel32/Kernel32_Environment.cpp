/*
 * Looks up variables in three steps: names answered from this system, then an exact match in the
 * environment, then a scan of environ that ignores letter case. Expansion runs each %name% through
 * the same lookup, so both give the same values.
 */
#include "platform/kernel32/Kernel32_Environment.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/shell32/Shell32_Folders.h"

extern char** environ;

namespace {

bool SuppliedVariable(const char* name, std::string* out) {
    if (strcasecmp(name, "appdata") == 0) return Shell32_GetFolderPath(CSIDL_APPDATA, out);
    if (strcasecmp(name, "localappdata") == 0) return Shell32_GetFolderPath(CSIDL_LOCAL_APPDATA, out);
    if (strcasecmp(name, "temp") == 0) {
        const char* tmp = std::getenv("TMPDIR");
        // A relative TMPDIR is passed over for /tmp. Final separators go, so "/var/tmp//" gives
        // "/var/tmp", while a lone "/" stays.
        std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        *out = folder;
        return true;
    }
    if (strcasecmp(name, "username") == 0) {
        const struct passwd* entry = getpwuid(geteuid());
        // USER is asked only when the user database has no entry for the effective user.
        const char* user = entry != nullptr ? entry->pw_name : std::getenv("USER");
        if (user == nullptr || user[0] == '\0') return false;
        *out = user;
        return true;
    }
    return false;
}

} // namespace

bool Kernel32_GetEnvironmentVariable(const char* name, std::string* out) {
    // A name holding '=' could match into a value in the scan below, as "A=B" would against the
    // entry "A=B=C".
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '=') != nullptr) return false;
    // A supplied name that yields nothing is still looked for in the environment.
    if (SuppliedVariable(name, out)) return true;
    if (const char* value = std::getenv(name)) {
        *out = value;
        return true;
    }
    size_t length = std::strlen(name);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // The '=' test demands the whole name: "path" matches "PATH=/bin" but not "PATHS=/bin".
        if (strncasecmp(*entry, name, length) == 0 && (*entry)[length] == '=') {
            *out = *entry + length + 1;
            return true;
        }
    }
    return false;
}

std::string Kernel32_ExpandEnvironmentStrings(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    const char* p = text;
    while (*p != '\0') {
        const char* close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        std::string value;
        if (close != nullptr && close > p + 1 &&
            Kernel32_GetEnvironmentVariable(std::string(p + 1, close).c_str(), &value)) {
            out += value;
            p = close + 1;
        } else {
            // Only one character is copied, so a '%' that closed nothing can still open the next
            // name: with "a" unset, "%a%temp%" becomes "%a" followed by the temp folder. An
            // inserted value is not expanded again.
            out += *p++;
        }
    }
    return out;
}
