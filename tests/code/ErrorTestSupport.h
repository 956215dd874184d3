// Shared by the error, code-object and constant tests: a fixture that resets
// the error state and hooks, captures both consoles and answers dialogs from
// a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "platform/dialog/DialogProvider.h"
#include "shared/ConsoleCapture.h"

namespace errtest {

using CaptureConsole = TestConsoleCapture;

// What the stand-in hooks of a test saw.
struct HookLog {
    std::vector<int32_t> roomRequests;
    int quits = 0;
    int ioClears = 0;
    int fullscreenLeaves = 0;
    ErrorPlace place;
    bool hasContext = false;
    ErrorContext context;
};
// The hooks are lambdas without captures, so they reach the running test's log through this
// pointer. It is null between tests.
inline HookLog* g_log = nullptr;

// Derived fixtures call this SetUp first and this TearDown last, so the hooks and consoles cover
// their own setup and cleanup too.
class ErrorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Code_Error_Init();
        // Defaults go in before the recording hooks, so a hook not replaced here keeps its
        // default.
        Code_Error_ResetHooks();
        log = HookLog{};
        g_log = &log;
        g_ErrorHooks.setRoomRequest = [](int32_t r) { g_log->roomRequests.push_back(r); };
        g_ErrorHooks.postQuit = [] { ++g_log->quits; };
        g_ErrorHooks.ioClear = [] { ++g_log->ioClears; };
        g_ErrorHooks.leaveFullscreen = [] { ++g_log->fullscreenLeaves; };
        g_ErrorHooks.getPlace = [](ErrorPlace* out) { *out = g_log->place; };
        g_ErrorHooks.getContext = [](ErrorContext* out) {
            *out = g_log->context;
            // The result tells the caller whether there is a context; the copy is made either way.
            return g_log->hasContext;
        };
        g_ErrorHooks.objectName = [](int32_t i) { return i == 3 ? "obj_test" : "<undefined>"; };
        g_ErrorHooks.timeLineName = [](int32_t i) { return i == 1 ? "tl_intro" : "<undefined>"; };
        Dialog_SetProvider(&dialogs);
        // Both consoles are put back in TearDown, because general and errors are members and the
        // globals would otherwise dangle.
        savedDebug = DebugConsole;
        savedOutput = OutputConsole;
        DebugConsole = &general;
        OutputConsole = &errors;
    }
    void TearDown() override {
        DebugConsole = savedDebug;
        OutputConsole = savedOutput;
        Dialog_SetProvider(nullptr);
        // Hooks are reset before g_log becomes null, since the recording ones dereference it.
        Code_Error_ResetHooks();
        Code_Error_End();
        g_log = nullptr;
    }

    HookLog log;
    CScriptedDialogProvider dialogs;
    CaptureConsole general;
    CaptureConsole errors;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedOutput = nullptr;
};

} // namespace errtest
