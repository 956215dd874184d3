#include "KeyReplay.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "KeyFile.h"
#include "io/IO_Window.h"

namespace {
std::vector<KeyFileEvent> s_keys;
size_t s_next = 0; // the first event not yet sent
} // namespace

bool KeyReplay_Load(const char* path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = std::string("cannot read the key file ") + path;
        return false;
    }
    int badLine = 0;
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
        if (e.step != frame) continue;
        if (e.down) {
            Window_Proc(window, WM_KEYDOWN, WPARAM(e.key), LPARAM(1));
        } else {
            Window_Proc(window, WM_KEYUP, WPARAM(e.key), LPARAM(0xC0000001u));
        }
    }
}
