// The GL device without a display, for tests that read back what was drawn.
// Machines without EGL have none: such tests skip rather than fail.
#pragma once

#include <gtest/gtest.h>

#include "platform/d3d9/D3D9.h"

// Turns the graphics layer to the headless GL device; false where this
// machine cannot make one.
inline bool HeadlessGL_Select() {
    D3D9_SetBackend(D3D9_BACKEND_HEADLESS);
    IDirect3D9* probe = Direct3DCreate9(D3D_SDK_VERSION_9);
    if (probe == nullptr) return false;
    probe->Release();
    return true;
}

constexpr const char kNoHeadlessGL[] = "no headless OpenGL (EGL) on this machine";

// A graphics fixture on the headless GL device. A fixture built on it goes on
// with its own set-up only when IsSkipped() is false.
template <class Base>
class HeadlessGLFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (!HeadlessGL_Select()) GTEST_SKIP() << kNoHeadlessGL;
    }
};
