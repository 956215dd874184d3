// Writer of the time-line chunk (TMLN): per time line its moments, each a
// step and an action list (see code/Code_ActionList.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormKit_Objects.h"

class CFormBuilder;

struct FormMoment {
    int32_t step = 0;
    std::vector<FormAction> actions; // empty: a moment without code
};

struct FormTimeLine {
    bool present = true; // false: the list entry is 0
    std::string name;
    std::vector<FormMoment> moments; // written in the order given
};

void FormKit_WriteTMLN(CFormBuilder& builder, const std::vector<FormTimeLine>& timeLines);
