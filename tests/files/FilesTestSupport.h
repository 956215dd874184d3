// A sandbox for the file tests: a fresh folder tree under the test area, the
// home, XDG and temp variables pointed into it, the current folder moved
// there and everything restored afterwards, so no test touches a real home.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "code/ErrorTestSupport.h"
#include "function/Function_FileIni.h"
#include "io/LoadSave.h"
#include "shared/GameFiles.h"
#include "shared/SavedVariable.h"
#include "support/Support_FileM.h"

namespace filestest {

namespace fs = std::filesystem;

using ::SavedVariable;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// root/game is the program folder and the current folder, root/data the
// application-data folder, so the save area is root/data/Vortane.
class FilesFixture : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        errtest::ErrorFixture::SetUp();
        const char* area = std::getenv("VORTANE_TEST_TMP");
        fs::path base = area != nullptr && area[0] != '\0' ? fs::path(area) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern).string();
        game = root + "/game";
        data = root + "/data";
        save = data + "/Vortane";
        fs::create_directories(game);
        fs::create_directories(data);
        fs::create_directories(root + "/tmp");
        fs::create_directories(root + "/home");

        savedCwd = fs::current_path();
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        fs::current_path(game);

        GameFiles_Start("Vortane", game + "\\", game + "/");
    }

    void TearDown() override {
        Ini_Free();
        GameFiles_End();
        fs::current_path(savedCwd);
        std::error_code ec;
        fs::remove_all(root, ec);
        errtest::ErrorFixture::TearDown();
    }

    std::string root, game, data, save;

private:
    fs::path savedCwd;
    SavedVariable m_xdg{"XDG_DATA_HOME"};
    SavedVariable m_home{"HOME"};
    SavedVariable m_tmp{"TMPDIR"};
};

} // namespace filestest
