// A key file pressed into the game as it runs: each event sent through the
// window procedure on its step, as the window would have sent it. Both
// programs take one with --keys FILE.
#pragma once

#include <cstdint>
#include <string>

// Whether the key file can be read as one: a plain file of a bounded size
// (a pipe would be waited on for ever, and a device such as /dev/zero never
// ends); false with the reason.
bool KeyReplay_CheckFile(const char* path, std::string* error);
// Reads the key file; false with the reason when it fails the check above,
// cannot be read or a line is no event.
bool KeyReplay_Load(const char* path, std::string* error);
// Presses and releases the keys whose step is this frame.
void KeyReplay_Press(int64_t frame);
