// Runs every case of the script corpus (CorpusSupport.h) compiled to bytecode:
// the same results as the tree interpreter except where a "vm." line says
// otherwise, and a balanced stack after every program.
#include <gtest/gtest.h>

#include "CorpusSupport.h"

namespace {

using namespace comptest;

class VMCorpusTest : public CorpusFixture {
protected:
    void SetUp() override {
        CorpusFixture::SetUp();
        g_CodeUseVM = true;
        VM_Init();
        LoadScripts(kCorpusScripts);
    }
    void TearDown() override {
        Script_End();
        VM_Free();
        CorpusFixture::TearDown();
    }
};

TEST_F(VMCorpusTest, EveryCaseGivesItsResults) { RunEveryCase(true); }

} // namespace
