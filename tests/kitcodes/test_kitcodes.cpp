// The game's code table from the manifest's numbering and the code list,
// checked against the sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitCodes.h"

namespace {

// Covers the way from a code list and source text to the generated table: the list and the KIT_
// macros are read separately, checked against this numbering, and then written out as one row per
// number. Reading and checking append their faults to a shared list of errors, each naming file
// and line. The numbers have gaps on purpose, since the table must have rows for them too. The
// last two rows have a function name and a separate key with room and place, which is how lists
// and sources refer to creation codes.
const std::vector<KitRow> kNumbering = {
    {0, "kls_Script_scr_move", "kls_Script_scr_move"},
    {25, "kls_Object_obj_pelko_Create_0", "kls_Object_obj_pelko_Create_0"},
    {26, "kls_Object_obj_pelko_Step_0", "kls_Object_obj_pelko_Step_0"},
    {27, "kls_Object_obj_block_coin_Collision_0", "kls_Object_obj_block_coin_Collision_0"},
    {1087, "kls_RoomCC_rmTitleScreen_1087_Create", "room rmTitleScreen 0"},
    {1088, "kls_RoomCC_rmTitleScreen_1088_Create", "room rmTitleScreen 10"},
};

const char kList[] = "# the game's codes\n"
                     "kls_Script_scr_move\n"
                     "kls_Object_obj_pelko_Create_0\n"
                     "kls_Object_obj_pelko_Step_0   # its step\n"
                     "kls_Object_obj_block_coin_Collision_0\n"
                     "room rmTitleScreen 10\n";

// Holds things a scan could trip over: a macro inside a comment, blanks around the arguments, and
// a call to a kls_ function within a body, which is no definition.
const char kSource[] = "// KIT_EVENT(obj_doc, Step, 0) in a comment is no definition\n"
                       "KIT_SCRIPT(scr_move) { return result; }\n"
                       "KIT_EVENT(obj_pelko, Create, 0) {}\n"
                       "KIT_EVENT( obj_pelko , Step, 0) {}\n"
                       "KIT_EVENT(obj_block_coin, Collision, 0) { kls_Script_scr_move(self, other, r, 0, a); }\n"
                       "KIT_ROOM_CREATE(rmTitleScreen, 10) {}\n";

// The check runs only when both texts were read without a fault. A line that failed to parse would
// otherwise also be reported as missing from the other side.
std::vector<std::string> Faults(const std::string& list, const std::string& source) {
    std::vector<std::string> errors;
    std::vector<KitCode> listed, definitions;
    KitCodes_ReadList(list, "codes.txt", listed, errors);
    KitCodes_ScanSource(source, "game.cpp", definitions, errors);
    if (errors.empty()) KitCodes_Check(kNumbering, listed, definitions, errors);
    return errors;
}

// Changes the first match only. If the text to replace is not there, replace throws, so a case
// that no longer fits the samples fails instead of testing nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(KitCodes, TheTableHasEveryNumberedRowAndTheWrittenOnesByName) {
    std::vector<std::string> errors;
    std::vector<KitCode> listed, definitions;
    ASSERT_TRUE(KitCodes_ReadList(kList, "codes.txt", listed, errors));
    KitCodes_ScanSource(kSource, "game.cpp", definitions, errors);
    ASSERT_TRUE(KitCodes_Check(kNumbering, listed, definitions, errors)) << errors[0];
    ASSERT_EQ(definitions.size(), 5u);
    EXPECT_EQ(definitions[4].key, "room rmTitleScreen 10");
    const std::string table = KitCodes_WriteTable(kNumbering, definitions, "codes.txt");
    EXPECT_NE(table.find("Value* kls_Script_scr_move(Instance*, Instance*, Value*, int32_t, Value**);"), std::string::npos);
    EXPECT_NE(table.find("void kls_Object_obj_block_coin_Collision_0(Instance*, Instance*);"), std::string::npos);
    // Rows 26 and 27 are looked for as one string, which proves that they follow each other in
    // number order.
    EXPECT_NE(table.find("    CompiledCodeEntry{\"kls_Object_obj_pelko_Step_0\", "
                         "reinterpret_cast<void*>(&kls_Object_obj_pelko_Step_0)},\n"
                         "    CompiledCodeEntry{\"kls_Object_obj_block_coin_Collision_0\""),
              std::string::npos);
    // The creation code's row carries the number; its function is the room's and the place's.
    EXPECT_NE(table.find("    KIT_NO_CODE,\n    CompiledCodeEntry{\"kls_RoomCC_rmTitleScreen_1088_Create\", "
                         "reinterpret_cast<void*>(&kit_RoomCC_rmTitleScreen_placed_10)},\n};"),
              std::string::npos);
    // The count is the highest number plus one, 1088 + 1, because the row's position is its
    // number.
    EXPECT_NE(table.find("g_VortaneCodeCount = 1089;"), std::string::npos);
}

TEST(KitCodes, DisagreementsStopTheBuildNamingThePlace) {
    const struct Case {
        std::string list, source, fault;
    } cases[] = {
        {kList, Replaced(kSource, "KIT_EVENT( obj_pelko , Step, 0) {}\n", ""),
         "codes.txt:4: kls_Object_obj_pelko_Step_0 is listed but no source defines it"},
        {Replaced(kList, "kls_Object_obj_pelko_Step_0   # its step\n", ""), kSource,
         "game.cpp:4: kls_Object_obj_pelko_Step_0 is defined but not in the code list"},
        {kList, Replaced(kSource, "(rmTitleScreen, 10)", "(rmTitleScreen, 11)"),
         "game.cpp:6: room rmTitleScreen 11 is defined but not in the code list"},
        {kList + std::string("kls_Object_obj_pelko_Alarm_0\n"), kSource + std::string("KIT_EVENT(obj_pelko, Alarm, 0) {}\n"),
         "codes.txt:7: kls_Object_obj_pelko_Alarm_0 is listed but the manifest numbers no such code"},
        {kList, std::string(kSource) + "KIT_EVENT(obj_pelko, Step, 0) {}\n",
         "game.cpp:7: kls_Object_obj_pelko_Step_0 is defined again (first at game.cpp:4)"},
        {kList, std::string(kSource) + "void kls_Object_obj_pelko_Step_0(Instance* self, Instance* other) {}\n",
         "game.cpp:7: kls_Object_obj_pelko_Step_0 is written out; define it with its KIT_ macro"},
        {kList + std::string("kls_Script_scr_move\n"), kSource,
         "codes.txt:7: kls_Script_scr_move is listed again (first at codes.txt:2)"},
        {kList + std::string("1087 kls_RoomCC_rmTitleScreen_1087_Create\n"), kSource,
         "codes.txt:7: a code is its kls_ name, or \"room ROOM PLACE\" for a creation code"},
        {kList + std::string("room rmTitleScreen first\n"), kSource,
         "codes.txt:7: a code is its kls_ name, or \"room ROOM PLACE\" for a creation code"},
        {kList, Replaced(kSource, "(rmTitleScreen, 10)", "(rmTitleScreen, kPlace)"),
         "game.cpp:6: the placed instance of rmTitleScreen's creation code is not a plain number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults = Faults(c.list, c.source);
        ASSERT_FALSE(faults.empty()) << c.fault;
        // Only the first fault is compared; later ones may follow from it.
        EXPECT_EQ(faults[0], c.fault);
    }
}

} // namespace
