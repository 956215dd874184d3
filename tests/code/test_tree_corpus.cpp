// Runs every case of the script corpus (CorpusSupport.h) under the tree interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CompilerTestSupport.h"
#include "CorpusSupport.h"
#include "code/Code_Exec.h"

namespace {

using namespace comptest;

class TreeCorpusTest : public CompilerFixture {
protected:
    void SetUp() override {
        CompilerFixture::SetUp();
        LoadScripts(kCorpusScripts);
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
        auto expect = ExpectationsFor(c, false);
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
        if (std::none_of(expect.begin(), expect.end(), [](const auto& e) { return e.first == "error"; })) {
            EXPECT_TRUE(ok) << error;
        }
        Value_Free(&result);
        Room_ClearActiveInstances(&room);
    }
}

} // namespace
