// The game's code table from its code list, checked against the sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitCodes.h"

namespace {

const char kList[] = "# the game's codes\n"
                     "0 kls_Script_scr_move\n"
                     "25 kls_Object_obj_pelko_Create_0\n"
                     "26 kls_Object_obj_pelko_Step_0   # its step\n"
                     "30 kls_Object_obj_block_coin_Collision_0\n"
                     "1087 kls_RoomCC_rmTitleScreen_1087_Create\n";

const char kSource[] = "// KIT_EVENT(99, obj_doc, Step, 0) in a comment is no definition\n"
                       "KIT_SCRIPT(0, scr_move) { return result; }\n"
                       "KIT_EVENT(25, obj_pelko, Create, 0) {}\n"
                       "KIT_EVENT( 26 , obj_pelko, Step, 0) {}\n"
                       "KIT_EVENT(30, obj_block_coin, Collision, 0) { kls_Script_scr_move(self, other, r, 0, a); }\n"
                       "KIT_ROOM_CREATE(1087, rmTitleScreen) {}\n";

std::vector<std::string> Faults(const std::string& list, const std::string& source) {
    std::vector<std::string> errors;
    std::vector<KitCode> rows, definitions;
    KitCodes_ReadList(list, "codes.txt", rows, errors);
    KitCodes_ScanSource(source, "game.cpp", definitions, errors);
    if (errors.empty()) KitCodes_Check(rows, definitions, errors);
    return errors;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(KitCodes, AMatchingListGivesTheTableByRow) {
    std::vector<std::string> errors;
    std::vector<KitCode> rows, definitions;
    ASSERT_TRUE(KitCodes_ReadList(kList, "codes.txt", rows, errors));
    KitCodes_ScanSource(kSource, "game.cpp", definitions, errors);
    ASSERT_TRUE(KitCodes_Check(rows, definitions, errors)) << errors[0];
    EXPECT_EQ(definitions.size(), 5u);
    const std::string table = KitCodes_WriteTable(rows, "codes.txt");
    EXPECT_NE(table.find("Value* kls_Script_scr_move(Instance*, Instance*, Value*, int32_t, Value**);"), std::string::npos);
    EXPECT_NE(table.find("void kls_Object_obj_block_coin_Collision_0(Instance*, Instance*);"), std::string::npos);
    EXPECT_NE(table.find("    KIT_CODE_ROW(kls_Object_obj_pelko_Step_0),\n    KIT_NO_CODE,\n"), std::string::npos);
    EXPECT_NE(table.find("g_VortaneCodeCount = 1088;"), std::string::npos);
}

TEST(KitCodes, DisagreementsStopTheBuildNamingThePlace) {
    const struct Case {
        std::string list, source, fault;
    } cases[] = {
        {kList, Replaced(kSource, "KIT_EVENT( 26 , obj_pelko, Step, 0) {}\n", ""),
         "codes.txt:4: kls_Object_obj_pelko_Step_0 is listed but no source defines it"},
        {Replaced(kList, "26 kls_Object_obj_pelko_Step_0   # its step\n", ""), kSource,
         "game.cpp:4: kls_Object_obj_pelko_Step_0 is defined but not in the code list"},
        {kList, Replaced(kSource, "KIT_EVENT(30,", "KIT_EVENT(31,"),
         "game.cpp:5: kls_Object_obj_block_coin_Collision_0 is defined at row 31 but listed at row 30 (codes.txt:5)"},
        {kList, std::string(kSource) + "void kls_Object_obj_pelko_Step_0(Instance* self, Instance* other) {}\n",
         "game.cpp:7: kls_Object_obj_pelko_Step_0 is defined again (first at game.cpp:4)"},
        {kList + std::string("1090 kls_RoomCC_rmTitleScreen_1090_Create\n"),
         std::string(kSource) + "void kls_RoomCC_rmTitleScreen_1090_Create(Instance*, Instance*) {}\n",
         "game.cpp:7: kls_RoomCC_rmTitleScreen_1090_Create is written out; define it with its KIT_ macro and row"},
        {Replaced(kList, "30 kls", "24 kls"), kSource,
         "codes.txt:5: kls_Object_obj_block_coin_Collision_0 is an object event; events take rows 25 to 1086"},
        {Replaced(kList, "0 kls_Script_scr_move", "25 kls_Script_scr_move"), kSource,
         "codes.txt:2: kls_Script_scr_move is a script; scripts take rows 0 to 24"},
        {Replaced(kList, "1087 kls_RoomCC_rmTitleScreen_1087", "1088 kls_RoomCC_rmTitleScreen_1087"), kSource,
         "codes.txt:6: kls_RoomCC_rmTitleScreen_1087_Create carries another number than its row"},
        {Replaced(kList, "26 kls", "31 kls"), kSource,
         "codes.txt:5: kls_Object_obj_block_coin_Collision_0 does not come after the row before it"},
        {kList + std::string("1100 kls_Object_obj_pelko_Alarm_0\n"), kSource,
         "codes.txt:7: kls_Object_obj_pelko_Alarm_0 is an object event; events take rows 25 to 1086"},
        {Replaced(kList, "30 kls_Object_obj_block_coin_Collision_0\n",
                  "30 kls_Object_obj_block_coin_Collision_0\n31 kls_Object_obj_pelko_Alarm_0\n"),
         kSource, "codes.txt:6: kls_Object_obj_pelko_Alarm_0 is apart from the other codes of its object or room"},
        {kList + std::string("1200 kls_Thing\n"), kSource,
         "codes.txt:7: kls_Thing is neither kls_Script_NAME, kls_Object_OBJECT_EVENT_SUB nor kls_RoomCC_ROOM_N_Create"},
        {kList + std::string("1518 kls_RoomCC_rmX_1518_Create\n"), kSource,
         "codes.txt:7: kls_RoomCC_rmX_1518_Create has a number past the table's 1518 rows"},
        {kList, Replaced(kSource, "KIT_SCRIPT(0,", "KIT_SCRIPT(kRow,"),
         "game.cpp:2: the row of kls_Script_scr_move is not a plain number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults = Faults(c.list, c.source);
        ASSERT_FALSE(faults.empty()) << c.fault;
        EXPECT_EQ(faults[0], c.fault);
    }
}

} // namespace
