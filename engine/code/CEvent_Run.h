// Running an event's code, for the event itself and for the dispatcher's
// walks, which run one handler for instance after instance and so want no
// calls of their own between the walk and the code.
#pragma once

#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "variable/Variable_Main.h"

// A direct row (CEvent::DirectRow), as the checked executor would run it
// without its calls: the relative flag cleared and put back after, the
// pending compile error cleared.
inline void CEvent_RunRow(CompiledEventFunction row, Instance* self, Instance* other) {
    uint8_t relative = Argument_Relative;
    Argument_Relative = 0;
    g_CompileErrorPending = 0;
    row(self, other);
    Argument_Relative = relative;
}

// Code that is no direct row, through the checked executor; true when it
// ran to its end.
inline bool CEvent_RunChecked(CCode* code, Instance* self, Instance* other) {
    uint8_t relative = Argument_Relative;
    Argument_Relative = 0;
    Value scratch{};
    bool ok = g_CodeExecutor.executeChecked(self, other, code, &scratch);
    if (scratch.ref != nullptr) Value_Free(&scratch);
    Argument_Relative = relative;
    return ok;
}
