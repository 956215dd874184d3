// The key file vortane-headless presses keys from, and the game's tests
// replay: one event a line, "STEP KEY down|up", the step counted from the
// game's first, the key a virtual-key code (1 .. 255). A '#' begins a
// comment that runs to the line's end; blank lines and a line's closing
// carriage return are nothing.
#pragma once

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

struct KeyFileEvent {
    int64_t step;
    int32_t key;
    bool down;
};

// The events in the file's order; false with the number of the first line
// that is no event (counted from 1), and nothing more read.
inline bool KeyFile_Read(std::istream& in, std::vector<KeyFileEvent>& events, int* badLine) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream words(line);
        KeyFileEvent e{};
        std::string state, rest;
        if (!(words >> e.step >> e.key >> state) || (words >> rest) || e.step < 0 || e.key < 1 || e.key > 255 ||
            (state != "down" && state != "up")) {
            *badLine = number;
            return false;
        }
        e.down = state == "down";
        events.push_back(e);
    }
    return true;
}
