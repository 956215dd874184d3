// Running an event's code, for the event itself and for the dispatcher's
// walks, which run one handler for instance after instance and so want no
// calls of their own between the walk and the code.
#pragma once

#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "variable/Variable_Main.h"

// The two below without putting the relative flag back after the code: for
// a walk that runs code after code and puts it back once.
inline void CEvent_RunRowCleared(CompiledEventFunction row, Instance* self, Instance* other) {
    Argument_Relative = 0;
    g_CompileErrorPending = 0;
    row(self, other);
}
// The result goes to scratch, which a walk keeps for code after code: what
// it holds with a reference is freed after each, and no executor reads a
// result before it sets it.
inline bool CEvent_RunCheckedInto(CCode* code, Instance* self, Instance* other, Value* scratch) {
    Argument_Relative = 0;
    bool ok = g_CodeExecutor.executeChecked(self, other, code, scratch);
    if (scratch->ref != nullptr) [[unlikely]] {
        Value_Free(scratch);
        *scratch = Value{};
    }
    return ok;
}
inline bool CEvent_RunCheckedCleared(CCode* code, Instance* self, Instance* other) {
    Value scratch{};
    return CEvent_RunCheckedInto(code, self, other, &scratch);
}

// A direct row (CEvent::DirectRow), as the checked executor would run it
// without its calls: the relative flag cleared and put back after, the
// pending compile error cleared.
inline void CEvent_RunRow(CompiledEventFunction row, Instance* self, Instance* other) {
    uint8_t relative = Argument_Relative;
    CEvent_RunRowCleared(row, self, other);
    Argument_Relative = relative;
}

// Code that is no direct row, through the checked executor; true when it
// ran to its end.
inline bool CEvent_RunChecked(CCode* code, Instance* self, Instance* other) {
    uint8_t relative = Argument_Relative;
    bool ok = CEvent_RunCheckedCleared(code, self, other);
    Argument_Relative = relative;
    return ok;
}
