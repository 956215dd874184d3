// A headless game window with fresh input state, and the messages a
// keyboard and mouse would send it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "option/Option_Main.h"
#include "platform/win32/Win32Window.h"
#include "runner/Runner_Form.h"

class IOTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32_Shutdown();
        Win32_SetHeadless(true);
        Win32_SetHeadlessScreen(1920, 1080);
        Option_SetDefaults();
        g_GameHeader = GameHeader{};
        g_GameHeader.version = 14;
        g_GameHeader.width = 640;
        g_GameHeader.height = 480;
        g_GameHeader.displayName = "Vortane";
        g_WindowHooks = WindowHooks{};
        g_IOHooks = IOHooks{};
        IO_SetRecordPlayback(false, false, nullptr);
        IO_Init();
    }

    void TearDown() override {
        IO_CloseFiles();
        IO_SetRecordPlayback(false, false, nullptr);
        Window_Shutdown();
        Win32_Shutdown();
        Win32_SetHeadless(false);
        g_WindowHooks = WindowHooks{};
        g_IOHooks = IOHooks{};
        g_GameHeader = GameHeader{};
    }

    // The window, shown so it has the focus.
    HWND OpenWindow(int32_t width = 640, int32_t height = 480) {
        Window_Create(width, height);
        HWND window = Window_GetHandle();
        if (window != nullptr) Win32_ShowWindow(window, SW_SHOW);
        // The first step of a run takes the game side over as the pending copy.
        Step();
        return window;
    }

    // What the main loop does between two steps, then the step's input update.
    static void Step() {
        ProcessMessages();
        IO_Update();
    }

    static LPARAM KeyParam(uint32_t scan, bool extended, bool previous, bool up) {
        LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16);
        if (extended) lParam |= KEY_LPARAM_EXTENDED;
        if (previous) lParam |= KEY_LPARAM_PREVIOUS;
        if (up) lParam |= KEY_LPARAM_UP;
        return lParam;
    }

    static void PostKeyDown(int32_t key, bool repeat = false, uint32_t scan = 0, bool extended = false) {
        Win32_PostMessage(Window_GetHandle(), WM_KEYDOWN, static_cast<WPARAM>(key), KeyParam(scan, extended, repeat, false));
    }
    static void PostKeyUp(int32_t key, uint32_t scan = 0, bool extended = false) {
        Win32_PostMessage(Window_GetHandle(), WM_KEYUP, static_cast<WPARAM>(key), KeyParam(scan, extended, true, true));
    }
    static void PostChar(uint32_t unit) { Win32_PostMessage(Window_GetHandle(), WM_CHAR, unit, 1); }
    static void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        Win32_PostMessage(Window_GetHandle(), message, wParam, lParam);
    }
};
