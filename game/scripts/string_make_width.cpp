// A word wrap for the message box's sprite-font text: a line break ("#")
// goes before each word that would make the text wider than the width, as
// the current font measures it.
#include <vector>

#include "Game.h"

KIT_SCRIPT(string_make_width) {
    std::string m = std::string(Kit_Text(Kit_Arg(argc, args, 0))) + " ";
    const double width = KB(real, KB(abs, Kit_Arg(argc, args, 1)));
    // The appended space ends the last word; consecutive spaces give empty words.
    std::vector<std::string> words;
    const int32_t count = int32_t(KB(string_count, " ", m));
    for (int32_t i = 1; i <= count; ++i) {
        const double space = KB(string_pos, " ", m);
        words.push_back(KB(string_copy, m, 1, space - 1));
        m = KB(string_copy, m, space + 1, KB(string_length, m));
    }
    // string_width measures the widest line of all so far, so once a line is
    // too wide every further word starts a line of its own.
    std::string out;
    for (const std::string& word : words) {
        std::string t = out + word + " ";
        if (Kit_Gt(KB(string_width, t), width)) t = out + "#" + word + " ";
        out = t;
    }
    Kit_SetString(*result, out.c_str());
    return result;
}
