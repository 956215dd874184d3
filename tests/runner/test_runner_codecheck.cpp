// The load's check of the container's code entries against the program's
// compiled-code table: start-up on the recording device, as the program runs.
#include "RunnerStartUpSupport.h"

#include "code/Code_CompiledTable.h"

using namespace runnertest;

namespace {

void Event(Instance*, Instance*) {}
Value* Script(Instance*, Instance*, Value* result, int32_t, Value**) { return result; }

// A script (0), an object's step event (25) and a creation code (1087).
std::vector<CompiledCodeEntry> Table() {
    std::vector<CompiledCodeEntry> rows(1088, CompiledCodeEntry{"", nullptr});
    rows[0] = {"kls_Script_scr_a", reinterpret_cast<void*>(&Script)};
    rows[25] = {"kls_Object_obj_a_Step_0", reinterpret_cast<void*>(&Event)};
    rows[1087] = {"kls_RoomCC_rm_a_1087_Create", reinterpret_cast<void*>(&Event)};
    return rows;
}

const char kGame[] = "gen8\n  version 13\n  room_order \"rm_a\"\noptn\n"
                     "scpt\n  script \"scr_a\" 0\n"
                     "objt\n  object \"obj_a\"\n  event step 0 code 25\n"
                     "rooms\n  room \"rm_a\" 64 64 0\n  instance 0 0 0 code 1087\n";

class CodeCheckTest : public StartUpFixture {
protected:
    CodeCheckTest() : StartUpFixture("codecheck-") {}
    void TearDown() override {
        StopGame();
        CompiledCode_SetTable(nullptr, 0);
        StartUpFixture::TearDown();
    }
    // Starts the game the description gives with the table; the exit code start-up leaves.
    int32_t StartUp(const std::string& description, const std::vector<CompiledCodeEntry>& rows) {
        m_rows = rows;
        CompiledCode_SetTable(m_rows.data(), int32_t(m_rows.size()));
        return StartGame(description, "game.txt");
    }

private:
    std::vector<CompiledCodeEntry> m_rows;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(CodeCheckTest, AContainerThatMatchesTheTableRuns) {
    EXPECT_EQ(StartUp(kGame, Table()), 0) << log.text;
    EXPECT_TRUE(log.Has("Entering main loop.\n")) << log.text;
}

TEST_F(CodeCheckTest, AStartAfterARefusedOneAnswersForItself) {
    EXPECT_EQ(StartUp(Replaced(kGame, "\"obj_a\"\n", "\"obj_b\"\n"), Table()), 1);
    TearDown();
    SetUp();
    EXPECT_EQ(StartUp(kGame, Table()), 0) << log.text;
}

TEST_F(CodeCheckTest, ADisagreeingContainerIsRefusedNamingTheEntry) {
    std::vector<CompiledCodeEntry> extraRow = Table();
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EXPECT_EQ(StartUp(c.description, c.rows), 1);
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        EXPECT_FALSE(log.Has("Entering main loop.")) << log.text;
    }
}

} // namespace
