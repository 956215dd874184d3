// Runs every case of the script corpus under the tree interpreter. A corpus
// file holds cases:
//   === name
//   option missing-is-error        (optional)
//   <script text>
//   --- expect
//   x = 14                          self's variable
//   global.g = "abc"                a global
//   other.o = 1                     the other instance's variable
//   result = 3                      what the code left in its result
//   log = 100000 100001             what t_log wrote, in order
//   error = <text, \n for a line break>   the compile or run fails with this
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CompilerTestSupport.h"
#include "code/Code_Exec.h"

namespace {

using namespace comptest;

struct CorpusCase {
    std::string file;
    std::string name;
    bool missingIsError = false;
    std::string text;
    std::vector<std::pair<std::string, std::string>> expect;
};

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<CorpusCase> LoadCorpus() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(CODE_CORPUS_DIR)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<CorpusCase> cases;
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        bool expecting = false;
        while (std::getline(in, line)) {
            if (line.rfind("=== ", 0) == 0) {
                CorpusCase c;
                c.file = path.filename().string();
                c.name = line.substr(4);
                cases.push_back(c);
                expecting = false;
            } else if (cases.empty()) {
                continue;
            } else if (line == "--- expect") {
                expecting = true;
            } else if (expecting) {
                size_t eq = line.find(" = ");
                if (eq != std::string::npos) cases.back().expect.push_back({line.substr(0, eq), Unescape(line.substr(eq + 3))});
            } else if (line == "option missing-is-error" && cases.back().text.empty()) {
                cases.back().missingIsError = true;
            } else {
                cases.back().text += line + "\n";
            }
        }
    }
    return cases;
}

class TreeCorpusTest : public CompilerFixture {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        LoadScripts({
            {"scr_add", "return argument0 + argument1;"},
            {"scr_fact", "if (argument0 <= 1) return 1; return argument0 * scr_fact(argument0 - 1);"},
            {"scr_fail", "var zero; zero = 0; return 1 / zero;"},
            {"scr_args", "return argument2;"},
        });
    }
};

TEST_F(TreeCorpusTest, EveryCaseGivesItsResults) {
    std::vector<CorpusCase> cases = LoadCorpus();
    ASSERT_GT(cases.size(), 20u);
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.name);
        Variable_Global_Init();
        Instance_SetIdCounter(INSTANCE_FIRST_ID - 1); // self is the first id
        Variable_SetMissingIsError(c.missingIsError);
        g_log.clear();
        Instance* self = Add(objA);
        Add(objA);
        Instance* other = Add(objB);

        CCode code(c.text.c_str(), false);
        Value result{};
        bool ok = code.Compile("Corpus") && Code_Execute(self, other, &code, &result);
        std::string error = ok ? "" : LastError();
        g_CompileErrorPending = 0;
        for (const auto& [what, expected] : c.expect) {
            std::string actual;
            if (what == "error") actual = error;
            else if (what == "result") actual = Describe(result);
            else if (what == "log") actual = g_log.empty() ? "" : g_log.substr(0, g_log.size() - 1);
            else if (what.rfind("global.", 0) == 0) actual = Read(nullptr, what.substr(7).c_str());
            else if (what.rfind("other.", 0) == 0) actual = Read(other, what.substr(6).c_str());
            else actual = Read(self, what.c_str());
            EXPECT_EQ(actual, expected) << what << (error.empty() ? "" : "\nerror: " + error);
        }
        if (std::none_of(c.expect.begin(), c.expect.end(), [](const auto& e) { return e.first == "error"; })) {
            EXPECT_TRUE(ok) << error;
        }
        Value_Free(&result);
        Room_ClearActiveInstances(&room);
    }
}

} // namespace
