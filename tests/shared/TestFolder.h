// A scratch folder of the running test's own under the suite's temporary area.
// The tests run as parallel processes; a shared folder lets one test overwrite
// a file another is reading.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Outside a test (a benchmark using the tests' fixtures) the folder is the
// process's own.
inline std::filesystem::path TestFolder(const std::string& prefix) {
    const char* root = std::getenv("VORTANE_TEST_TMP");
    const std::filesystem::path base = root != nullptr && root[0] != '\0' ? std::filesystem::path(root)
                                                                          : std::filesystem::temp_directory_path();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Tests of one name in two suites run side by side: the suite is part of the name.
    const std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                             : "process-" + std::to_string(getpid());
    const std::filesystem::path folder = base / (prefix + "-" + name);
    std::filesystem::create_directories(folder);
    return folder;
}
