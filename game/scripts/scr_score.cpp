// The score as the HUD shows it: seven digits, zero-padded.
#include "Game.h"

KIT_SCRIPT(scr_score) {
    const std::string digits = KB(string, KV(score));
    const int32_t length = int32_t(KB(string_length, digits));
    // A score of seven digits or more stands as it is.
    const std::string text = length >= 1 && length <= 6 ? std::string(size_t(7 - length), '0') + digits : digits;
    KS(str) = text.c_str();
    Kit_SetString(*result, text.c_str());
    return result;
}
