// Running a code object: its native function, its bytecode, its parse tree,
// or its constant, with the two guarded variants callers use.
#pragma once

#include <cstdint>

#include "code/Code_CompiledTable.h"

class CCode;
class VMBuffer;
struct Instance;
struct Value;

// The bytecode executor and the tree interpreter, installed by their
// modules. Until then code in those forms fails with a clear error.
using CodeBytecodeRunner = void (*)(const char* name, Instance* self, Instance* other, VMBuffer* code,
                                    Value* result, VMBuffer* debugTable, const char* sourceText);
// Evaluates (expression) or runs (program) the code's tree into result,
// which is empty; false on the interpreter's error result.
using CodeTreeRunner = bool (*)(Instance* self, Instance* other, CCode* code, Value* result);
void Code_Exec_SetBytecodeRunner(CodeBytecodeRunner runner);
void Code_Exec_SetTreeRunner(CodeTreeRunner runner);

// True when the code ran without an error that stopped it.
bool Code_Execute(Instance* self, Instance* other, CCode* code, Value* result);
// A failure is reported (not fatal) and the pending-error flag cleared.
bool Code_ExecuteChecked(Instance* self, Instance* other, CCode* code, Value* result);
// A failure leaves the string "ERROR" in result.
bool Code_ExecuteForValue(Instance* self, Instance* other, CCode* code, Value* result);
// The compiled row that is code, when the engine's checked executor would do
// no more than clear the pending-error flag, call it and succeed; null for
// any other code or executor. Events call such a row straight away.
CompiledEventFunction Code_DirectRow(const CCode* code);

// Installs the two guarded variants as the engine's code executor; End puts
// the stand-ins back and forgets the runners.
void Code_Exec_Init();
void Code_Exec_End();
