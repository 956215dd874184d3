// A text backwards, character by character.
#include "Game.h"

KIT_SCRIPT(string_reverse) {
    std::string s = KB(string, Kit_Arg(argc, args, 0));
    const int32_t n = int32_t(KB(string_length, s));
    // Each round moves the last character to position i.
    for (int32_t i = 1; i <= n; ++i) {
        const std::string c = KB(string_char_at, s, n);
        s = KB(string_delete, s, n, 1);
        s = KB(string_insert, c, s, i);
    }
    Kit_SetString(*result, s.c_str());
    return result;
}
