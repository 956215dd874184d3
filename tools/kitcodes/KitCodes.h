// The game's code table, generated from its code list and checked against
// the functions the game's sources define.
//
// The code list is a text, one code a line: its code-entry number and its
// compiled name, in number order ('#' starts a comment):
//
//   0    kls_Script_scr_pointscale
//   25   kls_Object_obj_pelko_Create_0
//   1087 kls_RoomCC_rmTitleScreen_1087_Create
//
// Scripts take 0 to 24, object events 25 to 1086 (an object's events
// together), creation codes 1087 to 1517 (a room's together, and the number
// the name carries is the row). Numbers not listed are rows without code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KitCode {
    int32_t number = -1; // -1: a plain definition that gives no row
    std::string name;
    std::string place; // "FILE:LINE"
};

// The list's rows; false with the faults in errors.
bool KitCodes_ReadList(const std::string& text, const std::string& file, std::vector<KitCode>& rows,
                       std::vector<std::string>& errors);
// The kls_ functions a source defines: through KIT_SCRIPT, KIT_EVENT and
// KIT_ROOM_CREATE (with their rows) or written out plainly.
void KitCodes_ScanSource(const std::string& text, const std::string& file, std::vector<KitCode>& definitions,
                         std::vector<std::string>& errors);
// Every listed code defined once at its row, every definition listed.
bool KitCodes_Check(const std::vector<KitCode>& rows, const std::vector<KitCode>& definitions,
                    std::vector<std::string>& errors);
// The C++ source of the table: g_VortaneCodes and g_VortaneCodeCount.
std::string KitCodes_WriteTable(const std::vector<KitCode>& rows, const std::string& listName);
