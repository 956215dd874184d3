// A scratch folder of the running test's own under the suite's temporary area.
// The tests run as parallel processes; a shared folder lets one test overwrite
// a file another is reading.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder(const std::string& prefix) {
    const char* root = std::getenv("VORTANE_TEST_TMP");
    const std::filesystem::path base = root != nullptr && root[0] != '\0' ? std::filesystem::path(root)
                                                                          : std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        base / (prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}
