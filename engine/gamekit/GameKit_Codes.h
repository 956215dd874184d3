// How a game code's function is defined, and the one table that lists them.
//
// KIT_SCRIPT, KIT_EVENT and KIT_ROOM_CREATE only define the function;
// nothing registers itself and no row number is written. The program's
// table is generated at build time: the manifest numbers its rows, the code
// list names the codes that are written, and the generator checks both
// against these definitions (a listed code without its function, a function
// nobody listed, or a code the manifest does not number stops the build).
// Tests write their own tables with KIT_CODE_ROW.
#pragma once

#include <cstdint>

#include "code/Code_CompiledTable.h"
#include "runner/Runner_Link.h"

// Declares a script so other files call it directly.
#define KIT_SCRIPT_DECL(name) \
    Value* kls_Script_##name(Instance* self, Instance* other, Value* result, int32_t argc, Value** args)
// KIT_SCRIPT(scr_name) { ... return result; }
#define KIT_SCRIPT(name)                                                                       \
    Value* kls_Script_##name([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
                             [[maybe_unused]] Value* result, [[maybe_unused]] int32_t argc,    \
                             [[maybe_unused]] Value** args)
// KIT_EVENT(obj_name, Step, 0) { ... }: the word is the event word
// ("Create", "Step", "Alarm", ...), sub the sub-type number (a collision's:
// the other object's index).
#define KIT_EVENT(object, word, sub) \
    void kls_Object_##object##_##word##_##sub([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other)
// KIT_ROOM_CREATE(rmName, 12) { ... }: the creation code of the room's
// placed instance 12 (its place in the room's list). Its compiled name
// carries the row the manifest gives it ("kls_RoomCC_rmName_1090_Create");
// the function's own name is the room's and the place's.
#define KIT_ROOM_CREATE(room, place) \
    void kit_RoomCC_##room##_placed_##place([[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other)

// One row of a table: the function under its own name.
#define KIT_CODE_ROW(function) CompiledCodeEntry{#function, reinterpret_cast<void*>(&function)}
// A creation code's row, under the compiled name its row gives it.
#define KIT_ROOM_CREATE_ROW(name, room, place) \
    CompiledCodeEntry{(name), reinterpret_cast<void*>(&kit_RoomCC_##room##_placed_##place)}
// A row no code fills.
#define KIT_NO_CODE CompiledCodeEntry{"", nullptr}

void GameKit_AddVariable(VariableLinkRecord* record);
void GameKit_AddFunction(FunctionLinkRecord* record);
void GameKit_AddResource(ResourceLinkRecord* record);
struct CKitSlotList;
struct CKitSlotRecord;
void GameKit_AddSlot(CKitSlotRecord* record);
// The game's slot list (an instance has a slot for each of its names) and
// its global count.
void GameKit_SetLayout(const CKitSlotList& slots, int32_t globalCount);
// The first name a slot record written against slots gives that the list
// lacks, or a name the list gives twice; null when every one is there.
const char* GameKit_MissingSlot(const CKitSlotList& slots);

// Installs rows (count of them, indexed by code-entry number; not copied, so
// they must outlive the run), the link lists and the slots. False, naming
// the row or the slot on the general console, when a row has a function but
// no name or a name but no function, or the code names a slot the list lacks.
bool GameKit_Install(const CompiledCodeEntry* rows, int32_t count);
// Installs every declared link record with the game's slot list and global
// count, for a code table installed on its own (CompiledCode_SetTable);
// GameKit_Uninstall takes them back out. False, installing nothing and
// naming it on the general console, when the code names a slot the list lacks.
bool GameKit_InstallLinks(const CKitSlotList& slots, int32_t globalCount);
// Takes the table and the lists back out; the link records stay known.
void GameKit_Uninstall();
// The table and the function records as installed.
const CompiledCodeEntry* GameKit_Table();
int32_t GameKit_TableSize();
FunctionLinkRecord* const* GameKit_FunctionLinks();
// After binding: refuses the game when a function record names no builtin.
void GameKit_RefuseUnboundFunctions();
