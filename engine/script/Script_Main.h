// The script table, filled from the SCPT chunk and searched by name.
#pragma once

#include <cstdint>

#include "code/Code_Main.h"

class CScript;
class CCode;
struct ContainerView;
struct Instance;

extern CScript** g_Scripts;   // null for a missing index
extern char** g_ScriptNames;  // memory-manager copies, null for a missing index
extern int32_t g_ScriptCount;

void Script_DeleteAll();
// The SCPT chunk: a list (count, offsets) of script records. False when the
// chunk or a record does not lie inside the container.
bool Script_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
bool Script_Prepare();
bool Script_Exists(int32_t index);
CScript* Script_Get(int32_t index);
const char* Script_GetName(int32_t index);
int32_t Script_Find(const char* name);
void Script_Free();
void Script_End();
// Runs script index with argc of args as argument0.. (at most 16); the 16
// argument values are restored afterwards, whatever happened.
bool Script_Execute(int32_t index, Instance* self, Instance* other, int32_t argc, Value* result, Value* args);
