// A fixture for the container tests: captures the general console, answers
// message boxes from a script and resets the loader between cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Settings.h"
#include "code/Code_Error.h"
#include "option/Option_Main.h"
#include "platform/dialog/DialogProvider.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Link.h"
#include "runner/Runner_Wad.h"
#include "shared/ConsoleCapture.h"

namespace runnertest {

using CaptureConsole = TestConsoleCapture;

// A chunk's reader replaced for one test and put back as it was: the
// modules register theirs once for the whole program, and the tests of one
// program may run in one process.
class CChunkReaderSwap {
public:
    CChunkReaderSwap(WadPass pass, const char* tag, ChunkReader reader, ChunkReset reset = nullptr)
        : m_pass(pass), m_tag(tag), m_reader(Runner_GetChunkReader(pass, tag)), m_reset(Runner_GetChunkReset(pass, tag)) {
        m_set = Runner_SetChunkReader(pass, tag, reader, reset);
    }
    // Only keeps the reader as it is now, whatever the test registers.
    CChunkReaderSwap(WadPass pass, const char* tag)
        : CChunkReaderSwap(pass, tag, Runner_GetChunkReader(pass, tag), Runner_GetChunkReset(pass, tag)) {}
    ~CChunkReaderSwap() { Runner_SetChunkReader(m_pass, m_tag, m_reader, m_reset); }
    CChunkReaderSwap(const CChunkReaderSwap&) = delete;
    CChunkReaderSwap& operator=(const CChunkReaderSwap&) = delete;
    bool Set() const { return m_set; }

private:
    WadPass m_pass;
    const char* m_tag;
    ChunkReader m_reader;
    ChunkReset m_reset;
    bool m_set = false;
};

inline void Put32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t v) {
    bytes.at(at + 3);
    std::memcpy(bytes.data() + at, &v, 4);
}

inline uint32_t Get32(const std::vector<uint8_t>& bytes, uint32_t at) {
    uint32_t v;
    bytes.at(at + 3);
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

class RunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedConsole = DebugConsole;
        DebugConsole = &log;
        Runner_Form_Free();
        Option_SetInAWindow(false);
        Option_SetDefaults();
        Runner_SetCompiledLinks(nullptr);
        g_RunnerLoadHooks = {};
        Dialog_SetProvider(&dialogs);
    }
    void TearDown() override {
        Runner_Form_Free();
        Runner_SetCompiledLinks(nullptr);
        g_RunnerLoadHooks = {};
        Dialog_SetProvider(nullptr);
        DebugConsole = m_savedConsole;
    }

    // Uses bytes as the loaded container.
    void Use(const std::vector<uint8_t>& bytes) {
        data = bytes;
        Runner_SetContainer(data.data(), static_cast<uint32_t>(data.size()));
    }
    // Both passes, as start-up runs them.
    bool Load(const std::vector<uint8_t>& bytes) {
        Use(bytes);
        return Runner_HeaderPass() && LoadGameData();
    }
    std::string Error() const { return Wad_Error() != nullptr ? Wad_Error() : ""; }

    CaptureConsole log;
    CScriptedDialogProvider dialogs;
    std::vector<uint8_t> data;

private:
    tagIConsole* m_savedConsole = nullptr;
};

// GEN8 and OPTN: the least a game needs.
inline std::vector<uint8_t> MinimalGame(const FormGameHeader& header = {}, const FormGameOptions& options = {}) {
    CFormBuilder b;
    FormKit_WriteGEN8(b, header);
    FormKit_WriteOPTN(b, options);
    return b.Build();
}

} // namespace runnertest
