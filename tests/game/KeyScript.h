// The game's key scripts (game/keys/NAME.txt), read as vortane-headless
// reads them, for the tests that play rooms from them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyFile.h"

using KeyEvent = KeyFileEvent;

// The key file game/keys/NAME.txt, read as vortane-headless reads it; empty,
// with a failure added, when it cannot be read.
inline std::vector<KeyEvent> KeyScript(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(VORTANE_GAME_DIR) / "keys" / (name + ".txt");
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::vector<KeyEvent> keys;
    int badLine = 0;
    if (!KeyFile_Read(in, keys, &badLine)) ADD_FAILURE() << path << ":" << badLine << ": not \"STEP KEY down|up\"";
    return keys;
}
