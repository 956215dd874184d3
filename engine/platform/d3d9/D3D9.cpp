/*
 * Chooses which implementation stands behind the Direct3D 9 interfaces. The backend choice and the
 * window manager flag are process-wide state; both creation functions check the SDK version, then
 * go through one helper that reads the backend at that moment. Set the backend before creating an
 * interface, as later changes leave existing interfaces alone.
 */
#include "platform/d3d9/D3D9.h"

#include "platform/d3d9/D3D9_Recording.h"

// The GL stand-in (D3D9_GL.cpp): null when no GL context can be had.
IDirect3D9* D3D9_CreateGLInterface(bool headless, bool extended);

namespace {
D3D9Backend g_backend = D3D9_BACKEND_WINDOW;
bool g_dwm = false;

IDirect3D9* Create(bool extended) {
    if (g_backend == D3D9_BACKEND_RECORDING) return D3D9_CreateRecordingInterface(extended);
    return D3D9_CreateGLInterface(g_backend == D3D9_BACKEND_HEADLESS, extended);
}
} // namespace

void D3D9_SetBackend(D3D9Backend backend) { g_backend = backend; }
D3D9Backend D3D9_GetBackend() { return g_backend; }
void D3D9_SetDwmAvailable(bool available) { g_dwm = available; }
bool D3D9_DwmAvailable() { return g_dwm; }

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION_9) return nullptr;
    return Create(false);
}

HRESULT Direct3DCreate9Ex(uint32_t sdkVersion, IDirect3D9Ex** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (sdkVersion != D3D_SDK_VERSION_9) return D3DERR_NOTAVAILABLE;
    // The cast below requires that extended creation yields an IDirect3D9Ex object.
    IDirect3D9* created = Create(true);
    *out = static_cast<IDirect3D9Ex*>(created);
    return created != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE;
}
