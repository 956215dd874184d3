// A fresh graphics layer per test: recording (or headless GL) device, a
// fixed display, the general console captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "platform/d3d9/D3D9_Recording.h"
#include "platform/d3d9/DisplaySystem.h"
#include "platform/dialog/DialogProvider.h"
#include "shared/ConsoleCapture.h"

namespace gfxtest {

using CaptureConsole = TestConsoleCapture;

// Gives each test a graphics layer that starts from nothing, with global hooks pointed at objects
// the fixture owns. SetUp chooses the recording backend and installs the display, console and
// dialogs, but creates no device: a test calls Init itself, and may change the configuration
// before that. The state readers go through the live device, so they need a successful Init first.
class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics_ShutdownAll();
        Graphics_ResetHooks();
        D3D9_ResetRecordingConfig();
        D3D9_RecordingInterfaceLog().clear();
        D3D9_SetBackend(D3D9_BACKEND_RECORDING);
        D3D9_SetDwmAvailable(false);
        display = CFixedDisplaySystem::Standard();
        DisplaySystem_Set(&display);
        savedConsole = DebugConsole;
        DebugConsole = &console;
        Dialog_SetProvider(&dialogs);
        Graphics_SetScreenTextureSize(640, 480);
    }
    // The layer is shut down while the display, console and dialogs are still installed. The
    // globals are then pointed away from them, since these members die with the fixture.
    void TearDown() override {
        Graphics_ShutdownAll();
        Graphics_ResetHooks();
        DisplaySystem_Set(nullptr);
        DebugConsole = savedConsole;
        Dialog_SetProvider(nullptr);
        D3D9_SetBackend(D3D9_BACKEND_WINDOW);
    }

    bool Init(int32_t width = 640, int32_t height = 480, uint32_t flags = 0) {
        return GR_D3D_Init(nullptr, width, height, flags);
    }
    CRecordingDevice* Device() { return D3D9_LastRecordingDevice(); }
    // Reads the device itself, not the layer's own record of the state; a read that writes nothing
    // gives 0.
    uint32_t DeviceState(uint32_t state) {
        uint32_t value = 0;
        g_Graphics.device->GetRenderState(state, &value);
        return value;
    }
    uint32_t SamplerState(uint32_t stage, uint32_t type) {
        uint32_t value = 0;
        g_Graphics.device->GetSamplerState(stage, type, &value);
        return value;
    }
    // Pass an earlier Calls().size() as from to see only what was recorded after it. The results
    // point into the device's log, so use them before more calls are recorded.
    static std::vector<const D3D9Call*> CallsNamed(const CRecordingDevice* device, const std::string& name, size_t from = 0) {
        std::vector<const D3D9Call*> out;
        for (size_t i = from; i < device->Calls().size(); ++i) {
            if (device->Calls()[i].name == name) out.push_back(&device->Calls()[i]);
        }
        return out;
    }

    CFixedDisplaySystem display;
    CaptureConsole console;
    tagIConsole* savedConsole = nullptr;
    CScriptedDialogProvider dialogs;
};

// Compares exactly, with no tolerance; a NaN in any cell makes the matrices differ.
inline bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (a.m[i][j] != b.m[i][j]) return false;
        }
    }
    return true;
}

} // namespace gfxtest
