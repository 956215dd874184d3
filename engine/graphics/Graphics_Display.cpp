/*
 * Brings up the Direct3D 9 device, resets it when size, antialiasing or full screen change,
 * presents frames and shuts everything down, with display mode, cursor and text conversion helpers
 * beside it. State is shared through g_Graphics: setters mostly record a wish there, and creation
 * or the next reset turns it into present parameters. Creation picks an interface, lists adapters,
 * makes the device and then the screen texture. A reset must first let go of render targets and
 * the screen texture, and makes the latter again afterwards. Shutdown releases the screen
 * resources before the device, and the device before its interface.
 */
#include "graphics/Graphics_Display.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/FatalExit.h"
#include "base/MemoryManager.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "platform/d3d9/DisplaySystem.h"
#include "platform/dialog/DialogProvider.h"

GraphicsDevice g_Graphics;

namespace {

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void Trace(const char* text) { DebugConsole->Output("%s", text); }

[[noreturn]] void FatalExit(const char* text) {
    Display_ErrorBox(text);
    std::exit(FATAL_EXIT_CODE);
}

// A screen of the back buffer's size and samples is drawn on the back buffer
// itself, so the end of a frame has no copy of it to make; its texture is
// filled only when something samples the screen.
void DrawScreenOnBackBuffer(DeviceTexture* screen) {
    IDirect3DDevice9* device = g_Graphics.device;
    if (screen == nullptr || screen->renderSurface == nullptr || g_Graphics.antialiasType != 0) return;
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference. It is given back when the descriptions differ; otherwise the
    // record keeps it and Texture_FreeDevice releases it.
    if (D3D_FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr) return;
    D3DSURFACE_DESC want, have;
    if (D3D_FAILED(screen->renderSurface->GetDesc(&want)) || D3D_FAILED(back->GetDesc(&have)) || want.Width != have.Width ||
        want.Height != have.Height || want.Format != have.Format || want.MultiSampleType != have.MultiSampleType) {
        back->Release();
        return;
    }
    // The surface made by Texture_CreateDevice is dropped before the pointer is overwritten, since
    // the record held its only reference.
    screen->renderSurface->Release();
    screen->renderSurface = back;
    screen->flags |= DEVTEX_ON_BACK_BUFFER;
}

// Any other screen without multisampling is drawn in its own texture, which
// then needs no copy before the frame's end draws it.
void DrawScreenInItsTexture(DeviceTexture* screen) {
    if (screen == nullptr || screen->texture == nullptr || g_Graphics.antialiasType != 0) return;
    // The back buffer has the first claim: MakeScreenTexture tries it before calling here, and the
    // flag shows whether that worked.
    if ((screen->flags & DEVTEX_ON_BACK_BUFFER) != 0) return;
    IDirect3DSurface9* level0 = nullptr;
    if (D3D_FAILED(screen->texture->GetSurfaceLevel(0, &level0)) || level0 == nullptr) return;
    if (screen->renderSurface != nullptr) screen->renderSurface->Release();
    // With level 0 as the drawing surface, Texture_ResolveRenderTarget finds both surfaces the
    // same and skips its StretchRect.
    screen->renderSurface = level0;
}

void MakeScreenTexture(int32_t width, int32_t height) {
    if (g_Graphics.screenTexture != nullptr) Texture_FreeDevice(g_Graphics.screenTexture);
    // Format code 6 maps to A8R8G8B8, the format requested for the back buffer, which the match in
    // DrawScreenOnBackBuffer depends on.
    g_Graphics.screenTexture = Texture_CreateDevice(width, height, 1, DEVTEX_FLAG_RENDERTARGET, 6);
    DrawScreenOnBackBuffer(g_Graphics.screenTexture);
    DrawScreenInItsTexture(g_Graphics.screenTexture);
}

bool IsWanted(int32_t bits) { return bits == 16 || bits == 32; }

// Sets the fields given as > 0; the result of the mode change.
int32_t ChangeMode(int32_t width, int32_t height, int32_t frequency, int32_t bits, uint32_t flags) {
    DisplaySettings mode;
    // Only fields whose bit is set here are meant to change. Display_SetSize passes 0 for
    // frequency and depth, so just the two size bits are set.
    uint32_t fields = 0;
    if (width > 0) {
        mode.width = width;
        fields |= DISPLAY_FIELD_PELSWIDTH;
    }
    if (height > 0) {
        mode.height = height;
        fields |= DISPLAY_FIELD_PELSHEIGHT;
    }
    if (frequency > 0) {
        mode.frequency = frequency;
        fields |= DISPLAY_FIELD_DISPLAYFREQUENCY;
    }
    if (bits > 0) {
        mode.bitsPerPixel = bits;
        fields |= DISPLAY_FIELD_BITSPERPEL;
    }
    return DisplaySystem_Get()->ChangeMode(mode, fields, flags);
}

void SetFullScreenFlag(bool on) {
    g_Graphics.fullScreen = on;
    if (g_GraphicsHooks.setSharedFullscreen != nullptr) g_GraphicsHooks.setSharedFullscreen(on);
}

void SetWindowStyle(uint32_t style) {
    g_Graphics.windowStyle = style;
    if (g_GraphicsHooks.setWindowStyle != nullptr) g_GraphicsHooks.setWindowStyle(style);
}

} // namespace

// A size set before Display_CreateDevice is used for the screen texture; if either side is zero or
// less, the window's size takes its place.
void Graphics_SetScreenTextureSize(int32_t width, int32_t height) { g_Graphics.screenTextureSize = GraphicsSize{width, height}; }
GraphicsSize Graphics_GetScreenTextureSize() { return g_Graphics.screenTextureSize; }

// Records the wish only. The present parameters keep the old mode until Display_ResetDevice, which
// compares the two to notice that full screen is being left.
void Window_SetFullscreen(bool on) {
    g_Graphics.fullScreen = on;
    g_Graphics.displayChangePending = true;
}

bool Window_GetFullscreen() { return g_Graphics.fullScreen; }

void Display_SetSoftwareSwitch(bool on) { g_Graphics.softwareVertexProcessing = on; }

// Passing false leaves both flags alone, so it does not undo what Display_CheckAdapterWorkarounds
// has set.
void Display_SetIntelSwitch(bool on) {
    if (!on) return;
    g_Graphics.manualClears = true;
    g_Graphics.oneBatchPerBuffer = true;
}

void Display_SetVanillaSwitch(bool on) { g_Graphics.workaroundDetectionOff = on; }

bool GR_D3D_Init(D3DWindow window, int32_t width, int32_t height, uint32_t flags) {
    int32_t displayWidth = Display_GetWidth(), displayHeight = Display_GetHeight();
    // Each side is limited to the desktop on its own: 2000 x 600 on a 1920 x 1080 desktop becomes
    // 1920 x 600. A display size of 0 means it could not be read, and then the request stands.
    g_Graphics.screen.width = displayWidth > 0 ? std::min(width, displayWidth) : width;
    g_Graphics.screen.height = displayHeight > 0 ? std::min(height, displayHeight) : height;
    // An unreadable depth comes back as -1, which is refused here just as 8 or 24 bits would be.
    if (!IsWanted(Display_GetColourDepth())) {
        ShowMessage("This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in "
                    "your display properties and run again.");
        return false;
    }
    bool created = Display_CreateDevice(window, g_Graphics.screen.width, g_Graphics.screen.height, flags);
    Graphics::SetMatrix(MATRIX_WORLD, Graphics::IdentityMatrix());
    if (g_GraphicsHooks.clearTextureTable != nullptr) g_GraphicsHooks.clearTextureTable();
    Graphics::ApplyDrawSettings();
    Graphics::Clear(0, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    if (g_Graphics.device != nullptr) {
        // Queued drawing belongs to the old view, so it goes out before the viewport and
        // projection change.
        Graphics_FlushBatch();
        Graphics::SetViewPort(0, 0, g_Graphics.defaultView.width, g_Graphics.defaultView.height);
        Graphics::SetViewProjection(0.0f, 0.0f, static_cast<float>(g_Graphics.defaultView.width),
                                    static_cast<float>(g_Graphics.defaultView.height), 0.0f);
    }
    Graphics::InitDeviceState();
    return created;
}

bool Display_CreateDevice(D3DWindow window, int32_t width, int32_t height, uint32_t flags) {
    g_Graphics.window = window;
    // With the desktop compositor available the Ex interface is chosen below; otherwise
    // plainInterface keeps the value it had.
    if (D3D9_DwmAvailable()) {
        Trace("Enable DwmEnableMMCSS\n");
        g_Graphics.plainInterface = false;
    }
    g_Graphics.vsync = (flags & GR_FLAG_VSYNC) != 0;
    g_Graphics.interpolationOption = (flags & GR_FLAG_INTERPOLATE) != 0;
    for (auto& stage : g_DrawState.interpolation) stage = g_Graphics.interpolationOption ? 1 : 0;
    // Either the caller's flag or the earlier Display_SetSoftwareSwitch is enough to choose
    // software vertex processing. FPU_PRESERVE keeps Direct3D from lowering the thread's
    // floating-point precision.
    bool software = (flags & GR_FLAG_SOFTWARE) != 0 || g_Graphics.softwareVertexProcessing;
    g_Graphics.behaviour = software ? (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE)
                                    : (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE);
    g_Graphics.keepAspect = (flags & GR_FLAG_KEEPASPECT) != 0;

    if (g_Graphics.plainInterface) {
        Trace("Create D3D9 interface\n");
        g_Graphics.d3d = Direct3DCreate9(D3D_SDK_VERSION_9);
        if (g_Graphics.d3d == nullptr) {
            Display_ErrorBox("Failed to create Direct3D 9 device");
            return false;
        }
        // The managed pool survives a device reset, but Ex devices do not offer it, so the other
        // branch uses the default pool. Texture_CreateDevice reads this choice for ordinary
        // textures.
        g_Graphics.texturePool = D3DPOOL_MANAGED;
    } else {
        Trace("Create D3D9Ex interface\n");
        IDirect3D9Ex* ex = nullptr;
        if (D3D_FAILED(Direct3DCreate9Ex(D3D_SDK_VERSION_9, &ex)) || ex == nullptr) {
            Display_ErrorBox("Failed to create Direct3D 9ex device");
            return false;
        }
        // Both pointers name one object with one reference, which is why Graphics::Shutdown
        // releases through just one of them.
        g_Graphics.d3dEx = ex;
        g_Graphics.d3d = ex;
        g_Graphics.texturePool = D3DPOOL_DEFAULT;
    }
    IDirect3D9* d3d = g_Graphics.d3d;

    Trace("Enumerate Adapters\n");
    // The adapter table has to be filled before the workaround check and Display_FindMode, as both
    // read its first row.
    Display_EnumerateAdapters();
    Display_CheckAdapterWorkarounds();

    // Only the adapter ordinal of the found mode is used; its size does not replace the requested
    // one.
    uint32_t adapter = Display_FindMode(width, height).adapterOrdinal;
    bool fullScreen = (flags & GR_FLAG_FULLSCREEN) != 0;
    // Full screen takes the first adapter's desktop size in place of the request.
    if (fullScreen && g_Graphics.adapterCount > 0) {
        width = g_Graphics.adapters[0].desktopWidth;
        height = g_Graphics.adapters[0].desktopHeight;
    }
    DebugConsole->Output("Selected Resolution: %dx%d\n", width, height);

    Trace("Get Current Desktop Display Mode\n");
    D3DDISPLAYMODE desktop;
    if (D3D_FAILED(d3d->GetAdapterDisplayMode(adapter, &desktop))) {
        Display_ErrorBox("Failed to retrieve display mode.");
        return false;
    }

    Trace("Prepare to create device\n");
    // This refers to the block in g_Graphics, so what is set here stays for later resets and for
    // Texture_CreateDevice.
    D3DPRESENT_PARAMETERS& p = g_Graphics.params;
    p = D3DPRESENT_PARAMETERS{};
    p.BackBufferWidth = static_cast<uint32_t>(width);
    p.BackBufferHeight = static_cast<uint32_t>(height);
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.BackBufferCount = 1;
    p.MultiSampleType = 0;
    // The copy swap effect allows one back buffer and no multisampling, so the three settings go
    // together.
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.Windowed = fullScreen ? 0 : 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = g_Graphics.vsync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    // Multisampling starts off, which also lets MakeScreenTexture draw on the back buffer or
    // straight into the texture.
    g_Graphics.antialiasType = 0;
    g_Graphics.swapEffect = D3DSWAPEFFECT_COPY;
    SetFullScreenFlag(fullScreen);

    DebugConsole->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                         software ? "Software vertex processing" : "Hardware vertex processing");
    HRESULT hr = d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, window, g_Graphics.behaviour, &p, &g_Graphics.device);
    if (D3D_FAILED(hr)) {
        g_Graphics.device = nullptr;
        // The second try asks for less: a 16-bit depth buffer, the discard swap effect and
        // software vertex processing. The depth format stays in the shared parameters, so render
        // targets made later get matching D16 depth surfaces.
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        Trace("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        g_Graphics.behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
        hr = d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, window, g_Graphics.behaviour, &p, &g_Graphics.device);
        if (D3D_FAILED(hr)) {
            g_Graphics.device = nullptr;
            FatalExit("Failed to create Direct3D Screen requirements and that your drivers are up-to-date. If your "
                      "graphics card has little memory, try switching your computer to a lower resolution.");
        }
    }

    Trace("Creating screen render target\n");
    if (g_Graphics.screenTextureSize.width <= 0 || g_Graphics.screenTextureSize.height <= 0) {
        g_Graphics.screenTextureSize = GraphicsSize{width, height}; // the window module has not said
    }
    g_Graphics.defaultView = g_Graphics.screenTextureSize;
    g_Graphics.windowed = g_Graphics.screenTextureSize;
    // The back buffer has the window's size, which may differ from the screen texture's size set
    // by the window module.
    g_Graphics.backBuffer = GraphicsSize{width, height};
    MakeScreenTexture(g_Graphics.screenTextureSize.width, g_Graphics.screenTextureSize.height);
    if (g_Graphics.screenTexture == nullptr) {
        char text[160];
        std::snprintf(text, sizeof(text), "Unable to create a screen that is %d x %d - please ensure settings are correct", width, height);
        FatalExit(text);
    }

    Trace("Get Device Caps\n");
    g_Graphics.device->GetDeviceCaps(&g_Graphics.caps);
    g_Graphics.multiSampleMask = 0;
    // The sample counts are powers of two, so each is its own bit in the mask: support for 2 and 4
    // samples gives 6.
    for (uint32_t samples : {2u, 4u, 8u, 16u}) {
        if (!D3D_FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, desktop.Format, 1, samples, nullptr))) {
            g_Graphics.multiSampleMask |= samples;
        }
    }
    // Held between 1 and 4: a card that reports 8 counts as 4, and one that reports 0 counts as 1.
    g_Graphics.simultaneousTargets = static_cast<int32_t>(std::clamp(g_Graphics.caps.NumSimultaneousRTs, 1u, 4u));
    // Minus one means that no new size is waiting; Display_ResetDevice takes a size as pending
    // only when both sides are 0 or more.
    g_Graphics.pending = GraphicsSize{-1, -1};
    Trace("Graphics initialisation end...\n");
    return true;
}

// The mode arrays go before the rows that point to them. The pointer and count are cleared
// afterwards, so a second call finds nothing to free.
void Display_FreeAdapters() {
    for (int32_t i = 0; i < g_Graphics.adapterCount; ++i) {
        if (g_Graphics.adapters[i].modes != nullptr) MEM_FREE(g_Graphics.adapters[i].modes);
    }
    if (g_Graphics.adapters != nullptr) MEM_FREE(g_Graphics.adapters);
    g_Graphics.adapters = nullptr;
    g_Graphics.adapterCount = 0;
}

// Rebuilds the adapter table in two passes: the first fills a row for each usable hardware
// adapter, the second links subordinate adapters to their masters. The old table is freed first,
// and with no adapters it stays empty.
void Display_EnumerateAdapters() {
    Display_FreeAdapters();
    IDirect3D9* d3d = g_Graphics.d3d;
    IDisplaySystem* displays = DisplaySystem_Get();
    uint32_t count = d3d->GetAdapterCount();
    if (count == 0) return;
    auto* rows = static_cast<DisplayAdapter*>(MEM_ALLOC(sizeof(DisplayAdapter) * count, true));
    int32_t kept = 0;
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal) {
        // Rows are packed by kept, not by ordinal. If adapter 1 of 0, 1 and 2 is rejected, its
        // slot is cleared again and used for adapter 2, so the row has to carry its own ordinal.
        DisplayAdapter& row = rows[kept];
        std::memset(&row, 0, sizeof(row));
        if (D3D_FAILED(d3d->GetDeviceCaps(ordinal, D3DDEVTYPE_HAL, &row.caps)) || row.caps.DeviceType != D3DDEVTYPE_HAL) continue;
        D3DADAPTER_IDENTIFIER9 id;
        if (!D3D_FAILED(d3d->GetAdapterIdentifier(ordinal, 0, &id))) {
            std::snprintf(row.description, sizeof(row.description), "%s", id.Description);
            std::snprintf(row.deviceName, sizeof(row.deviceName), "%s", id.DeviceName);
            for (size_t i = 0; i < sizeof(row.deviceName) && row.deviceName[i] != 0; ++i) {
                // Going through unsigned char keeps bytes above 0x7F from being sign-extended when
                // widened.
                row.deviceNameWide[i] = static_cast<unsigned char>(row.deviceName[i]);
            }
        }
        row.groupCount = row.caps.NumberOfAdaptersInGroup;
        row.ordinal = ordinal;
        DisplaySettings current;
        if (displays->GetCurrent(static_cast<int32_t>(ordinal), &current)) {
            row.desktopX = current.x;
            row.desktopY = current.y;
            row.desktopWidth = current.width;
            row.desktopHeight = current.height;
            row.desktopBits = current.bitsPerPixel;
            row.desktopFrequency = current.frequency;
        } else {
            // With no current settings to read, a modest 640 x 480 desktop stands in, so later
            // size arithmetic does not meet zeros.
            row.desktopWidth = 640;
            row.desktopHeight = 480;
            row.desktopBits = 8;
            row.desktopFrequency = 60;
        }
        row.monitor = d3d->GetAdapterMonitor(ordinal);
        DisplaySettings mode;
        // The modes are listed twice, first to count the wanted ones and then to fill an array of
        // that size.
        for (int32_t n = 0; displays->EnumMode(static_cast<int32_t>(ordinal), n, &mode); ++n) {
            if (IsWanted(mode.bitsPerPixel)) ++row.modeCount;
        }
        if (row.modeCount > 0) {
            row.modes = static_cast<DisplayMode*>(MEM_ALLOC(sizeof(DisplayMode) * row.modeCount, true));
            uint32_t filled = 0;
            // The filled check keeps the array within bounds if the system lists more modes this
            // time; modeCount is then corrected in case it lists fewer.
            for (int32_t n = 0; filled < row.modeCount && displays->EnumMode(static_cast<int32_t>(ordinal), n, &mode); ++n) {
                if (!IsWanted(mode.bitsPerPixel)) continue;
                // The stored n is the mode's place in the system's own list, so it can run ahead
                // of the index in this array wherever unwanted modes were skipped.
                row.modes[filled++] = DisplayMode{static_cast<uint16_t>(mode.width), static_cast<uint16_t>(mode.height),
                                                  static_cast<uint8_t>(mode.bitsPerPixel), static_cast<uint8_t>(mode.frequency),
                                                  static_cast<uint16_t>(n), ordinal};
            }
            row.modeCount = filled;
        }
        if (row.desktopWidth < row.desktopHeight) row.flags |= ADAPTER_PORTRAIT;
        // Direct3D reports a group size of 0 for an adapter that is not the master of its group.
        if (row.caps.NumberOfAdaptersInGroup == 0) {
            row.flags |= ADAPTER_SUBORDINATE;
            row.masterOrdinal = row.caps.MasterAdapterOrdinal;
        }
        ++kept;
    }
    g_Graphics.adapters = rows;
    g_Graphics.adapterCount = kept;
    // Linking waits until the table is complete, because a master may sit after its subordinate.
    // Each subordinate goes in right behind the master: with 1 and 2 both under 0, the chain ends
    // as 0, 2, 1.
    for (int32_t i = 0; i < kept; ++i) {
        DisplayAdapter& row = rows[i];
        if ((row.flags & ADAPTER_SUBORDINATE) == 0) continue;
        for (int32_t j = 0; j < kept; ++j) {
            if (j != i && rows[j].ordinal == row.masterOrdinal && (rows[j].flags & ADAPTER_SUBORDINATE) == 0) {
                row.master = &rows[j];
                row.nextSubordinate = rows[j].nextSubordinate;
                rows[j].nextSubordinate = &row;
                break;
            }
        }
    }
}

// Looks for the mode nearest to a size on the first adapter. The smallest mode covering both sides
// wins; if there is none, the one closest in area does. The result is a copy, so it outlives the
// table.
DisplayMode Display_FindMode(int32_t width, int32_t height) {
    DisplayMode none{};
    if (g_Graphics.adapterCount == 0 || g_Graphics.adapters[0].modeCount == 0) return none;
    const DisplayAdapter& adapter = g_Graphics.adapters[0];
    const DisplayMode* best = nullptr;
    int64_t bestExcess = 0;
    for (uint32_t i = 0; i < adapter.modeCount; ++i) {
        const DisplayMode& m = adapter.modes[i];
        if (m.width < width || m.height < height) continue;
        // Excess is counted in pixels, in 64 bits. For 1000 x 700, a 1024 x 768 mode has 86432 to
        // spare and 1280 x 1024 has 610720, so the first is taken. Equal excess keeps the earlier
        // mode.
        int64_t excess = static_cast<int64_t>(m.width) * m.height - static_cast<int64_t>(width) * height;
        if (best == nullptr || excess < bestExcess) {
            best = &m;
            bestExcess = excess;
        }
    }
    if (best != nullptr) return *best;
    double area = static_cast<double>(width) * height;
    double bestScore = 99999999.0;
    for (uint32_t i = 0; i < adapter.modeCount; ++i) {
        const DisplayMode& m = adapter.modes[i];
        // The score is the relative difference in area. For 2000 x 1000, a 1920 x 1080 mode scores
        // |1 - 2073600 / 2000000|, about 0.037.
        double score = std::fabs(1.0 - static_cast<double>(m.width) * m.height / area);
        bool better = score < bestScore;
        if (!better && score == bestScore && best != nullptr && m.bitsPerPixel == 32) {
            // Between equal scores a 32-bit mode beats a 16-bit one, and then the rate nearer 60
            // wins: 59 Hz is 1 away and replaces 75 Hz, which is 15 away.
            better = best->bitsPerPixel != 32 || std::abs(60 - best->frequency) > std::abs(60 - m.frequency);
        }
        if (better) {
            best = &m;
            bestScore = score;
        }
    }
    // A request such as 0 x 5000 that no mode covers has no area, so the scores are not below the
    // starting value and the first mode is returned.
    return best != nullptr ? *best : adapter.modes[0];
}

// Turns on the same two flags as Display_SetIntelSwitch when the first adapter's description
// contains "intel". The text is lowered first so that its capitals do not matter.
// Display_SetVanillaSwitch has to be called before device creation to stop this.
void Display_CheckAdapterWorkarounds() {
    if (g_Graphics.workaroundDetectionOff || g_Graphics.adapterCount == 0) return;
    std::string description = g_Graphics.adapters[0].description;
    for (char& c : description) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (description.find("intel") == std::string::npos) return;
    g_Graphics.manualClears = true;
    g_Graphics.oneBatchPerBuffer = true;
    Trace("Switching to manual clears\n");
}

bool Graphics::Reset() {
    Trace("Free all surfaces\n");
    // Direct3D 9 refuses to reset a plain device while default-pool resources are alive, so the
    // surfaces are freed before Display_ResetDevice.
    if (g_GraphicsHooks.freeAllSurfaces != nullptr) g_GraphicsHooks.freeAllSurfaces();
    Trace("Graphics::Reset()\n");
    if (!Display_ResetDevice()) return false;
    Trace("Graphics::Clear()\n");
    Graphics::Clear(0, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    Trace("D3D Settings Init\n");
    Graphics::ApplyDrawSettings();
    return true;
}

// Applies the recorded wishes for size, full screen, vsync and antialiasing to the existing
// device. The screen texture is freed before the reset and made again after it. On failure it
// returns false, and by then the targets have been popped and the screen texture may be gone.
bool Display_ResetDevice() {
    Trace("--Reset Begin\n");
    Trace("Restore Target\n");
    Graphics::PopAllRenderTargets();
    IDirect3DDevice9* device = g_Graphics.device;
    if (device == nullptr) return false;

    Trace("Check Display Mode\n");
    D3DDISPLAYMODE desktop;
    if (D3D_FAILED(g_Graphics.d3d->GetAdapterDisplayMode(0, &desktop))) return false;
    // Support is asked again for the desktop's present format, which may have changed since the
    // sample count was chosen. If it is refused, the reset goes ahead without multisampling.
    if (D3D_FAILED(g_Graphics.d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, desktop.Format, 1, g_Graphics.antialiasType, nullptr))) {
        g_Graphics.antialiasType = 0;
        g_Graphics.swapEffect = D3DSWAPEFFECT_COPY;
    }
    D3DPRESENT_PARAMETERS& p = g_Graphics.params;
    p.PresentationInterval = g_Graphics.vsync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    Trace("Free Screen Texture\n");
    bool hadScreen = g_Graphics.screenTexture != nullptr;
    GraphicsSize old = g_Graphics.screenTextureSize;
    if (hadScreen) {
        // The size is read from the record before it is freed, since it serves as the back buffer
        // size when none is pending.
        old = GraphicsSize{g_Graphics.screenTexture->Width(), g_Graphics.screenTexture->Height()};
        Texture_FreeDevice(g_Graphics.screenTexture);
        g_Graphics.screenTexture = nullptr;
    }

    Trace("Toggle Fullscreen/windowed mode settings\n");
    const bool pending = g_Graphics.pending.width >= 0 && g_Graphics.pending.height >= 0;
    // Back from full screen, the window comes back where it was.
    if (!g_Graphics.fullScreen && p.Windowed == 0) g_Graphics.keepPosition = true;
    // A pending size goes before the old texture's size, and full screen replaces either with the
    // desktop's size below.
    GraphicsSize size = pending ? g_Graphics.pending : old;
    p.BackBufferWidth = static_cast<uint32_t>(size.width);
    p.BackBufferHeight = static_cast<uint32_t>(size.height);
    if (g_Graphics.fullScreen) {
        SetFullScreenFlag(true);
        p.Windowed = 0;
        SetWindowStyle(WINDOW_STYLE_FULLSCREEN);
        if (g_Graphics.adapterCount > 0) {
            p.BackBufferWidth = static_cast<uint32_t>(g_Graphics.adapters[0].desktopWidth);
            p.BackBufferHeight = static_cast<uint32_t>(g_Graphics.adapters[0].desktopHeight);
        }
    } else {
        p.Windowed = 1;
        // Without the hook the window counts as not resizable and gets the fixed style.
        bool resizable = g_GraphicsHooks.windowResizable != nullptr && g_GraphicsHooks.windowResizable();
        SetWindowStyle(resizable ? WINDOW_STYLE_RESIZABLE : WINDOW_STYLE_FIXED);
        SetFullScreenFlag(false);
    }

    p.MultiSampleType = g_Graphics.antialiasType;
    p.SwapEffect = g_Graphics.swapEffect;
    Trace("Execute Reset()\n");
    HRESULT hr = device->Reset(&p);
    if (D3D_FAILED(hr)) {
        DebugConsole->Output("Reset() Failed: %X\n", static_cast<uint32_t>(hr));
        // The second try gives up multisampling and uses discard, the swap effect with the fewest
        // demands on the driver.
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.MultiSampleType = 0;
        Trace("Change SWAP+Multisample type effect, try Reset() again\n");
        if (D3D_FAILED(device->Reset(&p))) return false;
    }
    // The reset put every device state back to its default: nothing cached holds.
    DeviceStateCache_Forget(true);
    g_Graphics.backBuffer = GraphicsSize{static_cast<int32_t>(p.BackBufferWidth), static_cast<int32_t>(p.BackBufferHeight)};

    // The room keeps its own screen size, the picture that the screen
    // texture holds scaled; the texture takes the window's size.
    if (pending) {
        g_Graphics.defaultView = g_Graphics.pending;
        g_Graphics.windowed = g_Graphics.pending;
    }
    if (!g_Graphics.fullScreen) {
        Trace("WindowedMode: Setup window prefs\n");
        // Full screen may have left a scaled room size here, so the remembered windowed size is
        // put back.
        g_Graphics.screenTextureSize = g_Graphics.windowed;
        GraphicsSize client = g_Graphics.screenTextureSize;
        g_Graphics.backBuffer = client;
        // Centres the client area on the desktop: 640 x 480 on 1920 x 1080 goes to 640, 300. The
        // hook also receives keepPosition, which tells it that the window is coming back from full
        // screen.
        int32_t x = (Display_GetWidth() - client.width) / 2, y = (Display_GetHeight() - client.height) / 2;
        if (g_GraphicsHooks.placeWindow != nullptr) {
            g_GraphicsHooks.placeWindow(g_Graphics.windowStyle, x, y, client.width, client.height, g_Graphics.keepPosition);
        }
        // The wish holds for one reset only.
        g_Graphics.keepPosition = false;
    } else {
        // In full screen the texture holds the room's own picture at the
        // largest whole multiple the screen shows.
        const GraphicsSize room = g_Graphics.screen, shown = g_Graphics.backBuffer;
        g_Graphics.screenTextureSize = g_Graphics.windowed;
        if (room.width > 0 && room.height > 0) {
            // A 320 x 240 room on a 1920 x 1080 screen fits 6 times across and 4 times down, so
            // the scale is 4 and the texture 1280 x 960. A room larger than the screen divides to
            // 0, which the lower limit raises to 1.
            const int32_t scale = std::max(1, std::min(shown.width / room.width, shown.height / room.height));
            g_Graphics.screenTextureSize = GraphicsSize{room.width * scale, room.height * scale};
        }
    }

    if (hadScreen || pending) {
        Trace("Recreate screen texture\n");
        MakeScreenTexture(g_Graphics.screenTextureSize.width, g_Graphics.screenTextureSize.height);
        // Inside a frame, popping the targets above also took away the frame's own, so the new
        // screen texture is pushed in its place and drawing can go on.
        if (g_Graphics.frameDepth == 1) {
            Graphics::PushRenderTarget();
            Graphics::SetRenderTarget(0, g_Graphics.screenTexture);
        }
    }
    Graphics::Clear(0, 1.0f, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // Cleared so that the next reset does not treat the same size as a new request.
    g_Graphics.pending = GraphicsSize{-1, -1};
    Trace("--Reset End\n");
    Graphics::ApplyDrawSettings();
    return true;
}

void Display_LeaveFullscreen() {
    Display_ShowWindow();
    if (!g_Graphics.fullScreen) return;
    g_Graphics.fullScreen = false;
    bool inFrame = g_Graphics.frameDepth == 1;
    // An open frame is ended before the reset, which frees the texture it draws on, and a new one
    // begins once the texture has been made again. The fullScreen flag is already down, so the
    // reset takes its windowed branch.
    if (inFrame) Graphics::EndFrame(false);
    Display_ResetDevice();
    if (inFrame) Graphics::BeginFrame();
}

// Returns whether the window had been hidden. Showing it is repeated ten times with the messages
// pumped between, so the window can handle what each call posts.
bool Display_ShowWindow() {
    if (!g_Graphics.windowHidden) return false;
    for (int32_t pass = 0; pass < 10; ++pass) {
        if (g_GraphicsHooks.showWindow != nullptr) g_GraphicsHooks.showWindow();
        if (g_GraphicsHooks.pumpMessages != nullptr) g_GraphicsHooks.pumpMessages();
    }
    g_Graphics.windowHidden = false;
    return true;
}

namespace {

// A window its player resized: the picture's place in the client area, when
// it does not cover it all.
bool LetterboxInClient(RECT_D3D* dest) {
    const GraphicsSize client = g_Graphics.windowClient;
    // Without a known client size there is nothing to fit, and Display_Present uses the whole
    // client area.
    if (client.width <= 0 || client.height <= 0) return false;
    *dest = Display_FitPicture(g_Graphics.backBuffer, client);
    // A 640 x 360 picture in a 1280 x 720 client fills it at twice the size, so no rectangle is
    // needed and the result is false.
    return dest->left != 0 || dest->top != 0 || dest->right != client.width || dest->bottom != client.height;
}

} // namespace

// Places a picture centred in an area, at the largest whole multiple that fits, or shrunk in
// proportion if it is too large. A 640 x 480 picture in 1920 x 1080 fits twice, giving 1280 x 960
// from 320, 60 to 1600, 1020. If a side is zero or negative, the whole area is returned.
RECT_D3D Display_FitPicture(GraphicsSize picture, GraphicsSize area) {
    const int64_t pw = picture.width, ph = picture.height, aw = area.width, ah = area.height;
    if (pw <= 0 || ph <= 0 || aw <= 0 || ah <= 0) return RECT_D3D{0, 0, area.width, area.height};
    const int64_t scale = std::min(aw / pw, ah / ph);
    int64_t w = pw * scale, h = ph * scale;
    // Comparing the cross products tells which side limits the picture without rounding. For 1920
    // x 1080 in 1280 x 960, 1382400 is not above 1843200, so the width is the limit and the height
    // becomes 1280 * 1080 / 1920 = 720.
    if (scale < 1) {
        w = aw * ph > ah * pw ? ah * pw / ph : aw;
        h = aw * ph > ah * pw ? ah : aw * ph / pw;
    }
    const auto left = static_cast<int32_t>((aw - w) / 2), top = static_cast<int32_t>((ah - h) / 2);
    return RECT_D3D{left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

bool Display_Present() {
    Display_ShowWindow();
    if (g_Graphics.device == nullptr) return false;
    // In a window the back buffer keeps the picture's size and presenting
    // scales it to the client area; a game that keeps its aspect gets bars
    // there as it does in full screen, instead of a stretched picture.
    RECT_D3D dest{};
    const bool bars = !g_Graphics.fullScreen && g_Graphics.keepAspect && LetterboxInClient(&dest);
    // A null destination means the whole client area. Only a successful present is counted.
    if (D3D_FAILED(g_Graphics.device->Present(nullptr, bars ? &dest : nullptr, nullptr, nullptr))) return false;
    ++g_Graphics.framesPresented;
    return true;
}

// The upper half of a Direct3D version value marks the shader kind, so it is masked off. The rest
// is major and minor: 0x200 is 2.0, and 0x300 passes as well. The caps are those read during
// device creation.
bool Display_GetShaderSupport() {
    return (g_Graphics.caps.VertexShaderVersion & 0xFFFF) >= 0x200 && (g_Graphics.caps.PixelShaderVersion & 0xFFFF) >= 0x200;
}

void Display_ErrorBox(const char* text) {
    // Both the hook and the name it returns may be null; the caption is empty then.
    const char* caption = g_GraphicsHooks.gameName != nullptr ? g_GraphicsHooks.gameName() : "";
    Dialog_GetProvider()->ShowMessage(text != nullptr ? text : "", caption != nullptr ? caption : "");
}

// Frees what was made from the device, so it has to run before Graphics::Shutdown releases the
// device itself. The pointers are cleared so that a second call does not release them again.
void Display_Shutdown() {
    if (g_Graphics.screenTexture != nullptr) Texture_FreeDevice(g_Graphics.screenTexture);
    g_Graphics.screenTexture = nullptr;
    if (g_Graphics.screenProgram != nullptr) g_Graphics.screenProgram->Release();
    g_Graphics.screenProgram = nullptr;
    g_Graphics.screenProgramMatrix = SCREEN_PROGRAM_UNMADE;
    if (g_GraphicsHooks.printFrameStatistics != nullptr) g_GraphicsHooks.printFrameStatistics();
}

void Display_PostInit() {}

void Graphics::Shutdown() {
    // Targets are popped while the device still exists, and the debug font is released before it
    // for the same reason.
    Graphics::PopAllRenderTargets();
    if (g_GraphicsHooks.releaseDebugFont != nullptr) g_GraphicsHooks.releaseDebugFont();
    if (g_Graphics.device != nullptr) g_Graphics.device->Release();
    g_Graphics.device = nullptr;
    // On the Ex path d3d is the same object, so releasing both would drop one reference twice.
    if (g_Graphics.d3dEx != nullptr) {
        g_Graphics.d3dEx->Release();
    } else if (g_Graphics.d3d != nullptr) {
        g_Graphics.d3d->Release();
    }
    g_Graphics.d3dEx = nullptr;
    g_Graphics.d3d = nullptr;
}

// The order matters: the screen resources go before the device, and the adapter table is freed
// before g_Graphics is overwritten, because its only pointer is kept there.
void Graphics_ShutdownAll() {
    Display_Shutdown();
    Graphics::Shutdown();
    Display_FreeAdapters();
    g_Graphics = GraphicsDevice{};
    Graphics_ResetState();
    Graphics_ResetMatrices();
}

// Changes the room's screen size, limited to the desktop where that is known. The size is stored
// even without a device; with one, queued drawing is flushed before the view changes so that it
// still lands in the old view.
void Graphics::SetScreenSize(int32_t width, int32_t height) {
    int32_t displayWidth = Display_GetWidth(), displayHeight = Display_GetHeight();
    if (displayWidth > 0) width = std::min(width, displayWidth);
    if (displayHeight > 0) height = std::min(height, displayHeight);
    if (width == g_Graphics.screen.width && height == g_Graphics.screen.height) return;
    g_Graphics.screen = GraphicsSize{width, height};
    if (g_Graphics.device == nullptr) return;
    Graphics_FlushBatch();
    Graphics::SetViewPort(0, 0, width, height);
    Graphics::SetViewProjection(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
}

void Graphics::GetScreenSize(int32_t* width, int32_t* height) {
    *width = g_Graphics.screen.width;
    *height = g_Graphics.screen.height;
}

// Reads one pixel of the screen as drawn so far. A result of 0 also stands for failure or a
// position outside the surface, so a caller cannot tell those from a transparent black pixel.
uint32_t Graphics::GetScreenPixel(int32_t x, int32_t y) {
    IDirect3DDevice9* device = g_Graphics.device;
    DeviceTexture* screen = g_Graphics.screenTexture;
    if (device == nullptr || screen == nullptr || screen->renderSurface == nullptr || x < 0 || y < 0) return 0;
    // Drawing still waiting in the batch would otherwise be missing from the pixel.
    Graphics_FlushBatch();
    D3DSURFACE_DESC desc;
    if (D3D_FAILED(screen->renderSurface->GetDesc(&desc)) || static_cast<uint32_t>(x) >= desc.Width ||
        static_cast<uint32_t>(y) >= desc.Height) {
        return 0;
    }
    // Only the pixel leaves the screen texture, through the smallest lockable target.
    IDirect3DSurface9* copy = nullptr;
    // The second-last number before the outputs makes the target lockable, which the screen's own
    // surface need not be.
    if (D3D_FAILED(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, 0, 0, 1, &copy, nullptr))) return 0;
    const RECT_D3D from{x, y, x + 1, y + 1}, to{0, 0, 1, 1};
    uint32_t pixel = 0;
    D3DLOCKED_RECT locked;
    // Point filtering takes the pixel's exact colour, with no blending from its neighbours.
    if (!D3D_FAILED(device->StretchRect(screen->renderSurface, &from, copy, &to, D3DTEXF_POINT)) &&
        !D3D_FAILED(copy->LockRect(&locked, &to, D3DLOCK_READONLY))) {
        std::memcpy(&pixel, locked.pBits, 4);
        copy->UnlockRect();
        // Swaps red and blue and leaves alpha and green in place: 0xFF102030 becomes 0xFF302010.
        pixel = (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
    }
    copy->Release();
    return pixel;
}

// Gives 0 when the display cannot be read; GR_D3D_Init and SetScreenSize take that as no limit.
int32_t Display_GetWidth() {
    DisplaySettings current;
    return DisplaySystem_Get()->GetCurrent(0, &current) ? current.width : 0;
}

int32_t Display_GetHeight() {
    DisplaySettings current;
    return DisplaySystem_Get()->GetCurrent(0, &current) ? current.height : 0;
}

// Here, as for the colour depth, -1 marks a display that could not be read.
int32_t Display_GetFrequency() {
    DisplaySettings current;
    return DisplaySystem_Get()->GetCurrent(0, &current) ? current.frequency : -1;
}

int32_t Display_GetColourDepth() {
    DisplaySettings current;
    return DisplaySystem_Get()->GetCurrent(0, &current) ? current.bitsPerPixel : -1;
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
    return ChangeMode(width, height, frequency, bits, 0) == DISPLAY_CHANGE_SUCCESSFUL;
}

// The test flag asks whether the change would succeed without making it.
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
    return ChangeMode(width, height, frequency, bits, DISPLAY_CHANGE_TEST) == DISPLAY_CHANGE_SUCCESSFUL;
}

// Zeros leave a setting out of the request, so each of these three changes one property and keeps
// the others.
bool Display_SetSize(int32_t width, int32_t height) { return Display_SetMode(width, height, 0, 0); }
bool Display_SetFrequency(int32_t frequency) { return Display_SetMode(0, 0, frequency, 0); }
bool Display_SetColourDepth(int32_t bits) { return Display_SetMode(0, 0, 0, bits); }

int32_t Display_MouseGetX() {
    int32_t x = 0, y = 0;
    DisplaySystem_Get()->GetCursorPos(&x, &y);
    return x;
}

int32_t Display_MouseGetY() {
    int32_t x = 0, y = 0;
    DisplaySystem_Get()->GetCursorPos(&x, &y);
    return y;
}

void Display_MouseSet(int32_t x, int32_t y) {
    // The cursor is left alone while another window is active. With no hook set, the window counts
    // as active.
    if (g_GraphicsHooks.windowActive != nullptr && !g_GraphicsHooks.windowActive()) return;
    DisplaySystem_Get()->SetCursorPos(x, y);
}

// Takes effect at the next Display_ResetDevice, which also drops a count the device does not
// support. Direct3D 9 allows multisampling only with the discard swap effect, so the two change
// together. Other counts, such as 3, turn it off.
void Display_SetAntialias(int32_t samples) {
    if (samples == 2 || samples == 4 || samples == 8 || samples == 16) {
        g_Graphics.antialiasType = static_cast<uint32_t>(samples);
        g_Graphics.swapEffect = D3DSWAPEFFECT_DISCARD;
    } else {
        g_Graphics.antialiasType = 0;
        g_Graphics.swapEffect = D3DSWAPEFFECT_COPY;
    }
}

// Read when the present parameters are filled, so a running device changes at its next reset.
void Display_SetVSync(bool on) { g_Graphics.vsync = on; }

// Keeps the low byte of each unit, so U+0141 becomes 0x41, the letter A. The buffer must have room
// for the text's length plus one, as no capacity is passed; null text gives an empty string.
void Text_WideToNarrow(char* out, const char16_t* wide) {
    if (out == nullptr) return;
    size_t n = 0;
    if (wide != nullptr) {
        for (; wide[n] != 0; ++n) out[n] = static_cast<char>(wide[n] & 0xFF);
    }
    out[n] = 0;
}

// Returns the number of units written including the closing zero: the bytes 68 C3 A9 give 2
// characters and a result of 3. If the text does not fit, the result is 0 and out is an empty
// string, not a cut-off one. Null text counts as empty.
int32_t Text_Utf8ToWide(char16_t* out, const char* utf8, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8 != nullptr ? utf8 : "");
    int32_t n = 0;
    auto put = [&](char16_t unit) {
        if (n >= capacity) return false;
        out[n++] = unit;
        return true;
    };
    while (*s != 0) {
        uint32_t c = *s, extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte gives its low bits and the number of bytes to follow. For C3 A9, 0xC3
            // leaves 3, and 3 << 6 | 0x29 is 0xE9.
            c &= 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07, extra = 3;
        } else {
            // A continuation byte with no lead, or a byte from F8 up, becomes one replacement
            // character.
            c = 0xFFFD, extra = 0;
        }
        ++s;
        for (uint32_t i = 0; i < extra; ++i, ++s) {
            // The offending byte is not consumed, so the outer loop decodes it as the start of the
            // next character. This also stops at the closing zero when the text ends inside a
            // sequence.
            if ((*s & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*s & 0x3F);
        }
        // Surrogates and values past the Unicode range are not characters, so they are replaced as
        // well.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        // Characters above 0xFFFF take two units. U+1F600 less 0x10000 is 0xF600, whose upper bits
        // give D83D and whose lower ten give DE00.
        bool fits = c >= 0x10000 ? put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10))) &&
                                       put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)))
                                 : put(static_cast<char16_t>(c));
        // Half a surrogate pair may already have been written, so the whole result is dropped.
        if (!fits) {
            out[0] = 0;
            return 0;
        }
    }
    // The closing zero needs a place of its own: text that fills the buffer exactly fails here.
    if (!put(0)) {
        out[0] = 0;
        return 0;
    }
    return n;
}
