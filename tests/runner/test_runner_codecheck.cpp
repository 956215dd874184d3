// The load's check of the container's code entries against the program's
// compiled-code table: start-up on the recording device, as the program runs.
#include "RunnerStartUpSupport.h"

#include "code/Code_CompiledTable.h"
#include "code/Code_Variable.h"
#include "runner/Runner_CodeCheck.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

using namespace runnertest;

namespace {

// The empty bodies exist for their addresses: the rows of the table hold function pointers, with
// one signature for events and creation codes and another for scripts.
void Event(Instance*, Instance*) {}
Value* Script(Instance*, Instance*, Value* result, int32_t, Value**) { return result; }

// A script (0), an object's step event (25) and a creation code (1087).
std::vector<CompiledCodeEntry> Table() {
    // 1088 rows make 1087 the last valid index, so a row pushed onto this table lands at 1088.
    // Rows not filled below keep an empty name and a null function, which marks them as gaps
    // between the three real entries.
    std::vector<CompiledCodeEntry> rows(1088, CompiledCodeEntry{"", nullptr});
    rows[0] = {"kls_Script_scr_a", reinterpret_cast<void*>(&Script)};
    rows[25] = {"kls_Object_obj_a_Step_0", reinterpret_cast<void*>(&Event)};
    rows[1087] = {"kls_RoomCC_rm_a_1087_Create", reinterpret_cast<void*>(&Event)};
    return rows;
}

// The description carries code entries 0, 25 and 1087, one for each filled row of Table(). The
// names must agree as well: the step event of obj_a gives kls_Object_obj_a_Step_0 for row 25. A
// change here needs the same change there.
const char kGame[] = "gen8\n  version 13\n  room_order \"rm_a\"\noptn\n"
                     "scpt\n  script \"scr_a\" 0\n"
                     "objt\n  object \"obj_a\"\n  event step 0 code 25\n"
                     "rooms\n  room \"rm_a\" 64 64 0\n  instance 0 0 0 code 1087\n";

class CodeCheckTest : public StartUpFixture {
protected:
    CodeCheckTest() : StartUpFixture("codecheck-") {}
    // The game stops first, while its code table is still installed; the offer and the table are
    // withdrawn after that. Tests that start more than one game also call this in mid-test,
    // followed by SetUp().
    void TearDown() override {
        StopGame();
        Runner_OfferGameCode(nullptr);
        CompiledCode_SetTable(nullptr, 0);
        StartUpFixture::TearDown();
    }
    // Starts the game the description gives with the table; the exit code start-up leaves.
    int32_t StartUp(const std::string& description, const std::vector<CompiledCodeEntry>& rows) {
        // Callers pass temporaries such as Table(), while the table is installed as a bare pointer
        // and a count. The copy in the member keeps the rows alive after this call returns.
        m_rows = rows;
        CompiledCode_SetTable(m_rows.data(), int32_t(m_rows.size()));
        return StartGame(description, "game.txt");
    }

private:
    std::vector<CompiledCodeEntry> m_rows;
};

// Changes the first occurrence only. The text must contain it: with no match, find gives npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(CodeCheckTest, AContainerThatMatchesTheTableRuns) {
    EXPECT_EQ(StartUp(kGame, Table()), 0) << log.text;
    EXPECT_TRUE(log.Has("Entering main loop.\n")) << log.text;
}

TEST_F(CodeCheckTest, AStartAfterARefusedOneAnswersForItself) {
    // The renamed object asks for kls_Object_obj_b_Step_0 at entry 25, where the row still names
    // obj_a, so this start ends with 1.
    EXPECT_EQ(StartUp(Replaced(kGame, "\"obj_a\"\n", "\"obj_b\"\n"), Table()), 1);
    TearDown();
    SetUp();
    EXPECT_EQ(StartUp(kGame, Table()), 0) << log.text;
}

TEST_F(CodeCheckTest, ADisagreeingContainerIsRefusedNamingTheEntry) {
    std::vector<CompiledCodeEntry> extraRow = Table();
    // This row gets index 1088, which no entry of kGame carries. It tests the check in the
    // direction from table to container.
    extraRow.push_back({"kls_RoomCC_rm_a_1088_Create", reinterpret_cast<void*>(&Event)});
    const struct Case {
        const char* what;
        std::string description;
        std::vector<CompiledCodeEntry> rows;
        const char* message;
    } cases[] = {
        {"an entry the table has is missing", kGame, extraRow,
         "The container does not match the game's code: the game's code kls_RoomCC_rm_a_1088_Create (code entry "
         "1088) is carried by nothing in the container\n"},
        {"an entry is renamed", Replaced(kGame, "\"obj_a\"\n", "\"obj_b\"\n"), Table(),
         "The container does not match the game's code: object obj_b's event Step_0 carries code entry 25 as "
         "kls_Object_obj_b_Step_0, but the game's code table has kls_Object_obj_a_Step_0 there\n"},
        {"one entry too many", Replaced(kGame, "  event step 0 code 25\n", "  event step 0 code 25\n  event alarm 1 code 26\n"),
         Table(),
         "The container does not match the game's code: object obj_a's event Alarm_1 carries code entry 26, which "
         "the game's code table does not have\n"},
        {"two entries share a row", Replaced(kGame, "code 1087\n", "code 1087\n  instance 8 8 \"obj_a\" code 1087\n"),
         Table(),
         "The container does not match the game's code: room rm_a's placed instance 0 and room rm_a's placed "
         "instance 1 both carry code entry 1087 (kls_RoomCC_rm_a_1087_Create)\n"},
    };
    // The framework has already run SetUp() for the first case, so each turn closes what is open
    // and sets up afresh. The log then holds one case's messages, and the last case is closed by
    // the framework's own TearDown().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EXPECT_EQ(StartUp(c.description, c.rows), 1);
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        EXPECT_FALSE(log.Has("Entering main loop.")) << log.text;
    }
}

// A program's table offered for the game named "game" alone.
std::vector<CompiledCodeEntry> s_offered;
// The offer takes plain functions without arguments, so the rows they install have to be at file
// scope. A test fills s_offered before it makes the offer.
bool InstallOffered() {
    CompiledCode_SetTable(s_offered.data(), int32_t(s_offered.size()));
    return true;
}
void UninstallOffered() { CompiledCode_SetTable(nullptr, 0); }

TEST_F(CodeCheckTest, AnOfferedTableServesOnlyTheGamesOwnContainer) {
    s_offered = Table();
    // Static, because the offer is handed over by address and is withdrawn only in TearDown(),
    // after the test body has returned.
    static const RunnerGameCode kOffer{"game", InstallOffered, UninstallOffered};
    Runner_OfferGameCode(&kOffer);
    // StartGame is called directly, since StartUp() would install a table itself and hide whether
    // the offer did.
    EXPECT_EQ(StartGame(kGame, "game.txt"), 0) << log.text;
    EXPECT_TRUE(log.Has("The container is game's own: it runs the game's code\n")) << log.text;
    EXPECT_TRUE(CompiledCode_IsNative());

    // Another game's script text is compiled and runs as its own code.
    TearDown();
    // TearDown() has withdrawn the offer, so it is made again below; without that, the second game
    // would run its own code for want of an offer and not because of its name.
    SetUp();
    Runner_OfferGameCode(&kOffer);
    const std::string other = "gen8\n  game_name \"other\"\n  room_order \"rm_a\"\noptn\n"
                              "objt\n  object \"obj_a\"\n  event create 0 text \"global.made = 7;\"\n"
                              "rooms\n  room \"rm_a\" 64 64 0\n  instance 0 0 0\n";
    EXPECT_EQ(StartGame(other, "game.txt"), 0) << log.text;
    EXPECT_TRUE(log.Has("The container is not game's own (game name \"other\"): it runs its own code\n")) << log.text;
    EXPECT_FALSE(CompiledCode_IsNative());
    // The variable's id is looked up by name first and then used to find the global. The value 7
    // shows that the create event's text was compiled and run.
    CVariableNode* made = Variable_Globals->Find(Code_Variable_Find("made"));
    ASSERT_NE(made, nullptr) << log.text;
    EXPECT_EQ(made->value.real, 7);
}

} // namespace
