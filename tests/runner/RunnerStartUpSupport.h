// Start-up as the program runs it, without a display and on the recording
// device, from a game written into a folder of the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FormKit_Text.h"
#include "RunnerTestSupport.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_Room.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Wiring.h"

namespace runnertest {

class StartUpFixture : public RunnerFixture {
protected:
    // The folder is named by prefix and the test's name.
    explicit StartUpFixture(const char* prefix) : m_prefix(prefix) {}

    void SetUp() override {
        RunnerFixture::SetUp();
        m_savedBackend = D3D9_GetBackend();
        Win32_SetHeadless(true);
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
        const char* base = std::getenv("VORTANE_TEST_TMP");
        folder = (base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                 (m_prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        StopGame();
        D3D9_SetBackend(m_savedBackend);
        Win32_SetHeadless(false);
        std::filesystem::remove_all(folder);
        RunnerFixture::TearDown();
    }
    // Ends what StartGame started; nothing when nothing was started.
    void StopGame() {
        if (!m_started) return;
        if (!Run_GameEnded()) EndGame();
        Runner_Quit();
        Runner_FreeAll();
        m_started = false;
    }
    // Writes the game the description gives as "game.win" in the folder and
    // starts it; the exit code start-up leaves. textName names the
    // description in its error messages.
    int32_t StartGame(const std::string& description, const std::string& textName) {
        CFormBuilder b;
        FormKit_ReadText(b, description, textName);
        const std::string game = (folder / "game.win").string();
        const std::vector<uint8_t> bytes = b.Build();
        std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
        Runner_WireModules();
        m_started = true;
        Runner_ParseCommandLine("");
        Runner_SetGameFileName(game.c_str());
        EXPECT_TRUE(Runner_Init());
        Runner_StartUp();
        return Runner_StartUpExitCode();
    }

    std::filesystem::path folder;

private:
    std::string m_prefix;
    D3D9Backend m_savedBackend = D3D9_BACKEND_WINDOW;
    bool m_started = false;
};

} // namespace runnertest
