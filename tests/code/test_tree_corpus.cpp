// Runs every case of the script corpus (CorpusSupport.h) under the tree interpreter.
#include <gtest/gtest.h>

#include "CorpusSupport.h"

namespace {

using namespace comptest;

class TreeCorpusTest : public CorpusFixture {
protected:
    void SetUp() override {
        CorpusFixture::SetUp();
        LoadScripts(kCorpusScripts);
    }
};

TEST_F(TreeCorpusTest, EveryCaseGivesItsResults) { RunEveryCase(false); }

} // namespace
