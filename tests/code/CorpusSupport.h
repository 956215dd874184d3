// The script corpus: cases of script text with what running them must give.
// A corpus file holds cases:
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
//   vm.<what> = ...                 in place of <what> under the bytecode executor
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CompilerTestSupport.h"
#include "code/Code_Exec.h"
#include "code/VM_Exec.h"

namespace comptest {

struct CorpusCase {
    std::string file;
    std::string name;
    bool missingIsError = false;
    std::string text;
    std::vector<std::pair<std::string, std::string>> expect;
};

inline std::string Unescape(const std::string& s) {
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

inline std::vector<CorpusCase> LoadCorpus() {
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

// The scripts the corpus calls.
inline const std::vector<std::pair<const char*, const char*>> kCorpusScripts = {
    {"scr_add", "return argument0 + argument1;"},
    {"scr_fact", "if (argument0 <= 1) return 1; return argument0 * scr_fact(argument0 - 1);"},
    {"scr_fail", "var zero; zero = 0; return 1 / zero;"},
    {"scr_args", "return argument2;"},
};

// The expectations of a case for one executor: the bytecode executor's
// "vm." lines replace the plain ones they name; the tree interpreter ignores them.
inline std::vector<std::pair<std::string, std::string>> ExpectationsFor(const CorpusCase& c, bool vm) {
    std::vector<std::pair<std::string, std::string>> out;
    auto has = [&](const std::string& what) {
        return std::any_of(c.expect.begin(), c.expect.end(), [&](const auto& e) { return e.first == what; });
    };
    for (const auto& [what, expected] : c.expect) {
        if (what.rfind("vm.", 0) == 0) {
            if (vm) out.push_back({what.substr(3), expected});
        } else if (!vm || !has("vm." + what)) {
            out.push_back({what, expected});
        }
    }
    return out;
}

// Runs every case of the corpus with the executor the fixture set up; under
// the bytecode executor run-time errors are suppressed, so they stop the code
// with the pending-error flag and text, and the stack must end balanced.
class CorpusFixture : public CompilerFixture {
protected:
    void RunEveryCase(bool vm) {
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
            bool ok = code.Compile("Corpus");
            if (ok) {
                g_ErrorsSuppressed = vm ? 1 : 0;
                ok = Code_Execute(self, other, &code, &result) && !(vm && g_CompileErrorPending);
                g_ErrorsSuppressed = 0;
                if (vm && ok) {
                    EXPECT_EQ(VM_LastLeftover(), 0);
                }
            }
            std::string error = ok ? "" : LastError();
            g_CompileErrorPending = 0;
            auto expect = ExpectationsFor(c, vm);
            for (const auto& [what, expected] : expect) {
                std::string actual;
                if (what == "error") actual = error;
                else if (what == "result") actual = Describe(result);
                else if (what == "log") actual = g_log.empty() ? "" : g_log.substr(0, g_log.size() - 1);
                else if (what.rfind("global.", 0) == 0) actual = Read(nullptr, what.substr(7).c_str());
                else if (what.rfind("other.", 0) == 0) actual = Read(other, what.substr(6).c_str());
                else actual = Read(self, what.c_str());
                EXPECT_EQ(actual, expected) << what << (error.empty() ? "" : "\nerror: " + error);
            }
            bool errorExpected = std::any_of(expect.begin(), expect.end(), [](const auto& e) {
                return e.first == "error" && !e.second.empty();
            });
            if (!errorExpected) {
                EXPECT_TRUE(ok) << error;
            }
            Value_Free(&result);
            Room_ClearActiveInstances(&room);
        }
    }
};

} // namespace comptest
