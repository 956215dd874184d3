/*
 * Feeds recorded key events to the game's window procedure, frame by frame. Loading checks, parses
 * and sorts the file; pressing then walks the list once with a shared index, so frames must come
 * in rising order. A new load starts again from the first event.
 */
#include "KeyReplay.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "KeyFile.h"
#include "io/IO_Window.h"

namespace {
std::vector<KeyFileEvent> s_keys;
size_t s_next = 0; // the first event not yet sent
// The whole-game key file is some tens of kilobytes.
constexpr std::uintmax_t kLargestKeyFile = 16u << 20;
} // namespace

bool KeyReplay_CheckFile(const char* path, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed status query is let through here; the open in KeyReplay_Load reports a file that
    // cannot be read.
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        *error = std::string("the key file ") + path + " is not a regular file";
        return false;
    }
    if (!ec && std::filesystem::file_size(path, ec) > kLargestKeyFile) {
        *error = std::string("the key file ") + path + " is larger than " + std::to_string(kLargestKeyFile) + " bytes";
        return false;
    }
    return true;
}

bool KeyReplay_Load(const char* path, std::string* error) {
    if (!KeyReplay_CheckFile(path, error)) return false;
    std::ifstream in(path);
    if (!in) {
        *error = std::string("cannot read the key file ") + path;
        return false;
    }
    int badLine = 0;
    // Parsed into a local list, so a bad line leaves the events already loaded untouched.
    std::vector<KeyFileEvent> keys;
    if (!KeyFile_Read(in, keys, &badLine)) {
        *error = std::string(path) + ":" + std::to_string(badLine) + ": expected \"STEP KEY down|up\"";
        return false;
    }
    // Sent in step order; events of one step keep the file's order.
    std::stable_sort(keys.begin(), keys.end(), [](const KeyFileEvent& a, const KeyFileEvent& b) { return a.step < b.step; });
    s_keys = std::move(keys);
    s_next = 0;
    return true;
}

void KeyReplay_Press(int64_t frame) {
    HWND window = Window_GetHandle();
    for (; s_next < s_keys.size() && s_keys[s_next].step <= frame; ++s_next) {
        const KeyFileEvent& e = s_keys[s_next];
        // An event whose step has passed is skipped unsent. With steps 3, 3 and 5, frame 3 sends
        // two and stops at the 5.
        if (e.step != frame) continue;
        if (e.down) {
            Window_Proc(window, WM_KEYDOWN, WPARAM(e.key), LPARAM(1));
        } else {
            // The top two bits say the key was down before and is now being released.
            Window_Proc(window, WM_KEYUP, WPARAM(e.key), LPARAM(0xC0000001u));
        }
    }
}
