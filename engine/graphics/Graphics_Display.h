// The one device of the program: the interface, adapters and display modes,
// device creation with its fallbacks, the screen texture, reset, present,
// shutdown and the display-mode operations behind the display builtins.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct DeviceTexture;

struct DisplayMode {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t frequency = 0;
    uint16_t modeNumber = 0;
    uint32_t adapterOrdinal = 0;
};

enum : uint32_t {
    ADAPTER_PORTRAIT = 0x1,    // desktop taller than wide
    ADAPTER_SUBORDINATE = 0x2, // in an adapter group, not its master
};

struct DisplayAdapter {
    uint32_t flags;
    uint32_t groupCount;
    uint32_t modeCount; // modes of 16 or 32 bits per pixel
    D3DCAPS9 caps;
    char description[512];
    char deviceName[512];
    char16_t deviceNameWide[512];
    DisplayMode* modes; // engine block
    int32_t desktopX, desktopY, desktopWidth, desktopHeight, desktopBits, desktopFrequency;
    intptr_t monitor;
    uint32_t ordinal;
    uint32_t masterOrdinal;          // subordinates: their master's ordinal
    DisplayAdapter* master;          // subordinates: their master's row
    DisplayAdapter* nextSubordinate; // next subordinate of the same master
};

struct GraphicsSize {
    int32_t width = 0;
    int32_t height = 0;
};

struct GraphicsViewport {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Start-up flags of GR_D3D_Init.
enum : uint32_t {
    GR_FLAG_FULLSCREEN = 0x01,
    GR_FLAG_VSYNC = 0x02,
    GR_FLAG_SOFTWARE = 0x04,
    GR_FLAG_INTERPOLATE = 0x08,
    GR_FLAG_KEEPASPECT = 0x10,
};

// Window styles set at a reset.
enum : uint32_t {
    WINDOW_STYLE_FULLSCREEN = 0x90000000u, // popup, visible
    WINDOW_STYLE_RESIZABLE = 0x10CF0000u,  // visible, overlapped window
    WINDOW_STYLE_FIXED = 0x10CA0000u,      // visible, caption, system menu, minimise box
};

enum : int32_t { SCREEN_PROGRAM_UNMADE = -1, SCREEN_PROGRAM_NONE = -2 };

struct GraphicsDevice {
    IDirect3D9* d3d = nullptr;
    IDirect3D9Ex* d3dEx = nullptr; // held beside d3d when the extended interface is in use
    D3DPOOL texturePool = D3DPOOL_MANAGED;
    bool plainInterface = true;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
    D3DCAPS9 caps{};
    uint32_t multiSampleMask = 0; // bit n: n-sample antialiasing in a window
    int32_t simultaneousTargets = 1;
    uint32_t antialiasType = 0;
    uint32_t swapEffect = D3DSWAPEFFECT_COPY;
    bool vsync = false;
    bool interpolationOption = false; // start-up flag 8
    bool keepAspect = false;
    bool fullScreen = false;
    bool displayChangePending = false; // put into effect by the reset at the next frame begin
    int32_t frameDepth = 0;
    int64_t framesPresented = 0; // frames the device took for showing since it was made
    DeviceTexture* screenTexture = nullptr;
    IDirect3DShaderProgram9* screenProgram = nullptr; // copies the screen to the back buffer; made at the first copy
    int32_t screenProgramMatrix = SCREEN_PROGRAM_UNMADE; // its matrix's first register, or one of the two below
    GraphicsSize screen;        // requested size capped by the main display
    GraphicsSize screenTextureSize; // set by the window module and the window builtins
    GraphicsSize defaultView;
    GraphicsSize backBuffer;
    GraphicsSize windowClient;  // read at every frame begin
    GraphicsSize pending{-1, -1};
    GraphicsSize windowed;      // the screen texture's size in a window, kept through full screen
    GraphicsViewport viewport;  // last set by Graphics::SetViewPort
    float view[5] = {};         // last view projection: x, y, width, height, angle
    uint32_t windowStyle = 0;
    bool windowHidden = true;
    bool keepPosition = false;
    bool manualClears = false;
    bool oneBatchPerBuffer = false;
    bool workaroundDetectionOff = false; // "-vanillaGFX"
    bool softwareVertexProcessing = false; // "-software"
    uint32_t behaviour = 0;
    D3DWindow window = nullptr;
    DisplayAdapter* adapters = nullptr;
    int32_t adapterCount = 0;
};
extern GraphicsDevice g_Graphics;

// The screen-texture size, as the window module and window builtins set it.
void Graphics_SetScreenTextureSize(int32_t width, int32_t height);
GraphicsSize Graphics_GetScreenTextureSize();

// The full-screen switch of the window builtins and Alt+Enter: the wanted
// state, which the next frame begin puts into effect with a reset.
void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();

// Command-line switches, given before GR_D3D_Init.
void Display_SetSoftwareSwitch(bool on);   // "-software"
void Display_SetIntelSwitch(bool on);      // "-intel": manual clears and one batch per buffer
void Display_SetVanillaSwitch(bool on);    // "-vanillaGFX": no adapter workaround detection

bool GR_D3D_Init(D3DWindow window, int32_t width, int32_t height, uint32_t flags);
bool Display_CreateDevice(D3DWindow window, int32_t width, int32_t height, uint32_t flags);
void Display_EnumerateAdapters();
void Display_FreeAdapters();
DisplayMode Display_FindMode(int32_t width, int32_t height);
void Display_CheckAdapterWorkarounds();
bool Display_ResetDevice();
void Display_LeaveFullscreen();
bool Display_ShowWindow();
bool Display_Present();
// Where a picture goes in an area: centred in its own shape at the largest
// whole multiple of its size that fits, so that its pixels stay square and
// sharp, or shrunk to fit when not even its own size does.
RECT_D3D Display_FitPicture(GraphicsSize picture, GraphicsSize area);
bool Display_GetShaderSupport();
void Display_ErrorBox(const char* text);
void Display_Shutdown();
void Display_PostInit();

int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Display_GetFrequency();
int32_t Display_GetColourDepth();
bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
int32_t Display_MouseGetX();
int32_t Display_MouseGetY();
void Display_MouseSet(int32_t x, int32_t y);
void Display_SetAntialias(int32_t samples);
void Display_SetVSync(bool on);

// UTF-16 and UTF-8 helpers of the window and debug windows.
void Text_WideToNarrow(char* out, const char16_t* wide);
// Writes the text and its terminating 0; the units written with the 0, or 0
// (and an empty text) when it does not fit.
int32_t Text_Utf8ToWide(char16_t* out, const char* utf8, int32_t capacity);

namespace Graphics {
bool Reset();
void SetScreenSize(int32_t width, int32_t height);
void GetScreenSize(int32_t* width, int32_t* height);
// Engine colour order (red low); 0 when it cannot be read.
uint32_t GetScreenPixel(int32_t x, int32_t y);
void Shutdown();
} // namespace Graphics

// Everything back to before GR_D3D_Init; the device and interface are released.
void Graphics_ShutdownAll();
