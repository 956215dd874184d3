// Writer of the script chunk (SCPT): a list of {name, code word} records,
// where the code word is the script's code-entry index, or the offset of its
// text for a game without native code or bytecode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFormBuilder;

struct FormScript {
    bool present = true; // false: the list entry is 0
    std::string name;
    int32_t codeIndex = 0;
    bool hasText = false; // the code word is the offset of text instead
    std::string text;
};

void FormKit_WriteSCPT(CFormBuilder& builder, const std::vector<FormScript>& scripts);
