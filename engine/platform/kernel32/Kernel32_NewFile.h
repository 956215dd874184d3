// A new file to write a whole file into before it is renamed over its target:
// "NAME.tmp" beside the target, or "NAME.tmp1" and on while that name is
// taken. It is created exclusively and without following links, so whatever
// is already under the name (a link someone left there) is never opened.
// Header only: the game's file library uses it too.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <string>

// The open descriptor and its name, or -1 with errno set.
inline int Kernel32_CreateTemporary(const std::string& target, std::string* temporary) {
    for (int n = 0; n < 100; ++n) {
        *temporary = target + ".tmp" + (n == 0 ? std::string() : std::to_string(n));
        int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
