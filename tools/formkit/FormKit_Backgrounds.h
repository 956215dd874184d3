// Writer of the backgrounds (BGND).
#pragma once

#include <string>
#include <vector>

#include "FormKit.h"

struct FormBackground {
    bool present = true; // false: the list entry is 0
    std::string name;
    bool transparent = false, smooth = false, preload = false;
    FormLabel entry; // the page entry; a null label is written as 0
};

void FormKit_WriteBGND(CFormBuilder& builder, const std::vector<FormBackground>& backgrounds);
