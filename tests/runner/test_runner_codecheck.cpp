// The load's check of the container's code entries against the program's
// compiled-code table: start-up on the recording device, as the program runs.
#include "RunnerTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FormKit_Text.h"
#include "code/Code_CompiledTable.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_Room.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Wiring.h"

using namespace runnertest;
namespace fs = std::filesystem;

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

class CodeCheckTest : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        m_savedBackend = D3D9_GetBackend();
        Win32_SetHeadless(true);
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
        const char* base = std::getenv("VORTANE_TEST_TMP");
        m_folder = (base != nullptr ? fs::path(base) : fs::temp_directory_path()) /
                   ("codecheck-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (m_started) {
            if (!Run_GameEnded()) EndGame();
            Runner_Quit();
            Runner_FreeAll();
        }
        CompiledCode_SetTable(nullptr, 0);
        D3D9_SetBackend(m_savedBackend);
        Win32_SetHeadless(false);
        fs::remove_all(m_folder);
        RunnerFixture::TearDown();
    }
    // Starts the game the description gives with the table; the exit code start-up leaves.
    int32_t StartUp(const std::string& description, const std::vector<CompiledCodeEntry>& rows) {
        m_rows = rows;
        CFormBuilder b;
        FormKit_ReadText(b, description, "game.txt");
        const std::string game = (m_folder / "game.win").string();
        const std::vector<uint8_t> bytes = b.Build();
        std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
        CompiledCode_SetTable(m_rows.data(), int32_t(m_rows.size()));
        Runner_WireModules();
        m_started = true;
        Runner_ParseCommandLine("");
        Runner_SetGameFileName(game.c_str());
        EXPECT_TRUE(Runner_Init());
        Runner_StartUp();
        return Runner_StartUpExitCode();
    }

private:
    fs::path m_folder;
    std::vector<CompiledCodeEntry> m_rows;
    D3D9Backend m_savedBackend = D3D9_BACKEND_WINDOW;
    bool m_started = false;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(CodeCheckTest, AContainerThatMatchesTheTableRuns) {
    EXPECT_EQ(StartUp(kGame, Table()), 0) << log.text;
    EXPECT_TRUE(log.Has("Entering main loop.\n")) << log.text;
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
