// A fresh folder per test under the test area, and running the built
// headless program in it on containers formkit writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace startuptest {

namespace fs = std::filesystem;

inline fs::path TestArea() {
    const char* root = std::getenv("VORTANE_TEST_TMP");
    return root != nullptr ? fs::path(root) : fs::temp_directory_path() / "vortane-test-tmp";
}

// A new empty folder named after the running test.
inline fs::path FreshFolder(const std::string& group) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = TestArea() / "startup" / group / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// Runs a command in folder; the exit code as the shell reports it.
inline RunResult RunIn(const fs::path& folder, const std::string& command) {
    std::string line = "cd " + Quote(folder.string()) + " && " + command + " 2>&1";
    RunResult r;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Writes the container a description gives; true when formkit succeeded.
inline bool MakeContainer(const fs::path& folder, const std::string& name, const std::string& description) {
    WriteText(folder / (name + ".txt"), description);
    RunResult r = RunIn(folder, Quote(VORTANE_FORMKIT_PROGRAM) + " " + Quote(name + ".txt") + " " + Quote(name));
    return r.exitCode == 0;
}

// A copy of the program in folder, so no "data.win" stands beside it unless
// the test puts one there.
inline fs::path CopyProgram(const fs::path& folder) {
    fs::path program = folder / "vortane-headless";
    fs::copy_file(VORTANE_HEADLESS_PROGRAM, program, fs::copy_options::overwrite_existing);
    return program;
}

inline const char* kGame =
    "gen8\n  game_name \"fixture\"\n  display_name \"Fixture\"\n  width 320\n  height 240\n"
    "  debugger_disabled 1\n  room_order 0\noptn\n";

} // namespace startuptest
