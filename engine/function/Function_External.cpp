/*
 * Lets scripts define functions of external libraries and call them. A define handler checks its
 * arguments, turns the kinds into 1 for text or 0 for a number, and goes through Define to
 * DLL_Define, whose id becomes the result. A later external_call hands that id to DLL_Call with
 * the remaining arguments. The general form names its calling convention, while the numbered forms
 * use DLL_CDECL.
 */
#include "function/Function_External.h"

#include <cstdio>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Math_Internal.h"
#include "support/Support_DLL.h"

#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::Arg;
using math_detail::RoundArg;
using math_detail::SetReal;
using math_detail::TextOf;

namespace {

// Only 1 means text.
int32_t KindOf(const Value& v) { return RoundArg(v.real) == 1 ? 1 : 0; }

void Define(Value* result, const Value* args, int32_t convention, int32_t count, const int32_t* kinds,
            int32_t resultKind) {
    int32_t id = DLL_Define(TextOf(args[0]), TextOf(args[1]), convention, count, kinds, resultKind);
    // The id is stored even when it is negative, so a script can test the result after the error
    // report.
    SetReal(result, id);
    if (id < 0) Code_Error_Report("Error defining an external function.", false);
}

} // namespace

// library, name, convention, result kind, count, then one kind a parameter.
HANDLER(F_ExternalDefine) {
    // argc is tested first because args[4] exists only from five arguments on. With a count of 2
    // in args[4], argc must be 7. A refused call returns without setting result.
    if (argc < 5 || argc != 5 + RoundArg(args[4].real)) {
        Code_Error_Report("Wrong number of arguments to external_define()", false);
        return;
    }
    int32_t count = argc - 5;
    // The count bounds the writes to kinds below, so it is checked before the loop.
    if (count > DLL_MAX_ARGUMENTS) {
        Code_Error_Report("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t kinds[DLL_MAX_ARGUMENTS] = {};
    for (int32_t i = 0; i < count; ++i) {
        if (count > DLL_MAX_MIXED_ARGUMENTS && RoundArg(args[5 + i].real) != 0) {
            Code_Error_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
            return;
        }
        kinds[i] = KindOf(args[5 + i]);
    }
    Define(result, args, RoundArg(args[2].real), count, kinds, KindOf(args[3]));
}

HANDLER(F_ExternalDefineMixed) {
    // Library, name and result kind take three places. external_define2 gets five arguments: kinds
    // in args[2] and args[3], result kind in args[4].
    int32_t count = argc - 3;
    if (count < 0 || count > DLL_MAX_MIXED_ARGUMENTS) return;
    int32_t kinds[DLL_MAX_MIXED_ARGUMENTS] = {};
    for (int32_t i = 0; i < count; ++i) kinds[i] = KindOf(args[2 + i]);
    Define(result, args, DLL_CDECL, count, kinds, KindOf(args[argc - 1]));
}

template <int32_t N>
HANDLER(F_ExternalDefineReals) {
    if (argc != 3) return;
    // Zero-filled, so all N parameters are numbers and the script passes no kinds for them.
    const int32_t kinds[N] = {};
    Define(result, args, DLL_CDECL, N, kinds, KindOf(args[2]));
}

// The numbered forms too: the registered count fixes how many follow the id.
HANDLER(F_ExternalCall) {
    if (argc < 1) {
        SetReal(result, 0);
        return;
    }
    DLL_Call(RoundArg(args[0].real), argc - 1, args + 1, result);
}

HANDLER(F_ExternalFree) {
    SetReal(result, 0);
    DLL_Free(TextOf(Arg(argc, args, 0)));
}

void AddExternalFunctions() {
    // external_define and external_call are registered with -1 because their count varies, and
    // they check argc themselves. A numbered define up to 4 takes its number plus 3 arguments,
    // from 5 on just 3; a numbered call takes its number plus 1.
    Code_Function_Add("external_define", F_ExternalDefine, -1);
    Code_Function_Add("external_call", F_ExternalCall, -1);
    Code_Function_Add("external_free", F_ExternalFree, 1);
    Code_Function_Add("external_define0", F_ExternalDefineMixed, 3);
    Code_Function_Add("external_call0", F_ExternalCall, 1);
    Code_Function_Add("external_define1", F_ExternalDefineMixed, 4);
    Code_Function_Add("external_call1", F_ExternalCall, 2);
    Code_Function_Add("external_define2", F_ExternalDefineMixed, 5);
    Code_Function_Add("external_call2", F_ExternalCall, 3);
    Code_Function_Add("external_define3", F_ExternalDefineMixed, 6);
    Code_Function_Add("external_call3", F_ExternalCall, 4);
    Code_Function_Add("external_define4", F_ExternalDefineMixed, 7);
    Code_Function_Add("external_call4", F_ExternalCall, 5);
    Code_Function_Add("external_define5", F_ExternalDefineReals<5>, 3);
    Code_Function_Add("external_call5", F_ExternalCall, 6);
    Code_Function_Add("external_define6", F_ExternalDefineReals<6>, 3);
    Code_Function_Add("external_call6", F_ExternalCall, 7);
    Code_Function_Add("external_define7", F_ExternalDefineReals<7>, 3);
    Code_Function_Add("external_call7", F_ExternalCall, 8);
    Code_Function_Add("external_define8", F_ExternalDefineReals<8>, 3);
    Code_Function_Add("external_call8", F_ExternalCall, 9);
}

// The header only declares the template, so these instantiations give other files something to
// link to. A new size needs its own line here.
template void F_ExternalDefineReals<5>(Value*, Instance*, Instance*, int32_t, Value*);
template void F_ExternalDefineReals<6>(Value*, Instance*, Instance*, int32_t, Value*);
template void F_ExternalDefineReals<7>(Value*, Instance*, Instance*, int32_t, Value*);
template void F_ExternalDefineReals<8>(Value*, Instance*, Instance*, int32_t, Value*);
