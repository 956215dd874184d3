// A key file pressed into the game as it runs: each event sent through the
// window procedure on its step, as the window would have sent it. Both
// programs take one with --keys FILE.
#pragma once

#include <cstdint>
#include <string>

// Reads the key file; false with the reason when it cannot be read or a line
// is no event.
bool KeyReplay_Load(const char* path, std::string* error);
// Presses and releases the keys whose step is this frame.
void KeyReplay_Press(int64_t frame);
