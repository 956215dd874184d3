// The game's code table, generated from the manifest's numbering and the
// game's code list, and checked against the functions its sources define.
//
// The numbering (from the manifest) gives every row its number, its
// compiled name and its key; the code list names, one a line, the codes
// that are written ('#' starts a comment):
//
//   kls_Script_scr_pointscale         a script
//   kls_Object_obj_pelko_Create_0     an object event
//   room rmTitleScreen 0              the creation code of a room's placed instance 0
//
// A source defines each with its macro, and no row number is written
// anywhere: KIT_SCRIPT(scr_pointscale), KIT_EVENT(obj_pelko, Create, 0),
// KIT_ROOM_CREATE(rmTitleScreen, 0). A creation code's compiled name carries
// its row ("kls_RoomCC_rmTitleScreen_1087_Create"), which the numbering
// gives from the room's order of coded placed instances.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the numbering: its number, compiled name and key (the name,
// or "room ROOM PLACE" for a creation code).
struct KitRow {
    int32_t number = 0;
    std::string name, key;
};

// A code as the list or a source gives it.
struct KitCode {
    std::string key;
    std::string symbol; // the C++ function a source defines ("" for a listed code)
    std::string place;  // "FILE:LINE"
};

// The key of a placed instance's creation code.
std::string KitCodes_CreationKey(const std::string& room, int32_t place);

// The list's codes; false with the faults in errors.
bool KitCodes_ReadList(const std::string& text, const std::string& file, std::vector<KitCode>& listed,
                       std::vector<std::string>& errors);
// The codes a source defines through KIT_SCRIPT, KIT_EVENT and
// KIT_ROOM_CREATE; a kls_ function written out plainly is a fault.
void KitCodes_ScanSource(const std::string& text, const std::string& file, std::vector<KitCode>& definitions,
                         std::vector<std::string>& errors);
// Every listed code numbered and defined once, every definition listed.
bool KitCodes_Check(const std::vector<KitRow>& numbering, const std::vector<KitCode>& listed,
                    const std::vector<KitCode>& definitions, std::vector<std::string>& errors);
// The C++ source of the table, g_VortaneCodes and g_VortaneCodeCount: every
// row of the numbering (which comes in number order), the defined ones
// with their functions.
std::string KitCodes_WriteTable(const std::vector<KitRow>& numbering, const std::vector<KitCode>& definitions,
                                const std::string& listName);
