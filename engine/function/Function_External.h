// The external-call builtins: external_define, external_call, external_free
// and their numbered forms, over Support_DLL.h.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

#define EXTERNAL_BUILTIN(name) void name(Value* result, Instance* self, Instance* other, int32_t argc, Value* args)

EXTERNAL_BUILTIN(F_ExternalDefine);
EXTERNAL_BUILTIN(F_ExternalCall);
EXTERNAL_BUILTIN(F_ExternalFree);
// external_define0 to external_define4: library, name, one kind a parameter, result kind.
EXTERNAL_BUILTIN(F_ExternalDefineMixed);
// external_define5 to external_define8: library, name, result kind; reals only.
template <int32_t N>
EXTERNAL_BUILTIN(F_ExternalDefineReals);

#undef EXTERNAL_BUILTIN

// Registers the group in the misc group's order; not called in Steam mode.
void AddExternalFunctions();
