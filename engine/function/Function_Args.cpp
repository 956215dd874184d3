#include "function/Function_Args.h"

#include "code/Code_Error.h"
#include "code/Code_Main.h"

bool CheckArgKinds(int32_t argc, const Value* args, int32_t expected, const uint32_t* kinds) {
    if (argc != expected) {
        Code_Error_Report("Illegal argument count", false);
        return false;
    }
    for (int32_t i = 0; i < expected; ++i) {
        // The whole word: a flagged kind is not the plain kind.
        if (args[i].kind != kinds[i]) {
            Code_Error_Report("Illegal argument type", false);
            return false;
        }
    }
    return true;
}
