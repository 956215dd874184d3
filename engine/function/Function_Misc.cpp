#include "function/Function_Misc.h"

#include "function/Function_Date.h"

void InitMiscFunctions() {
    InitDateFunctions();
}
