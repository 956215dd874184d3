// The profiler: named, coloured markers timed within each rendered frame,
// the real frame rate (fps_real) with its minimum, maximum and average for
// the report at exit, and the overlay drawn over the finished frame (a bar
// of marker timings with a frame-rate line, and an information panel).
// Everything runs on the main thread; markers live in a fixed table.
#pragma once

#include <cstdint>

struct DeviceTexture;

constexpr int32_t PROFILER_MAX_MARKERS = 1024;

// Overlay flags, kept in the runner options' debug overlay flags.
enum : uint32_t {
    PROFILER_OVERLAY_PANEL = 1,  // the information panel
    PROFILER_OVERLAY_FPS = 2,    // the timing bar and the frame-rate line
    PROFILER_OVERLAY_SWITCH = 8, // the frame-rate switch line on the panel
};

// Colours are engine colours (red low) with alpha in the top byte.
struct ProfilerMarker {
    int64_t start;
    int64_t end;
    uint32_t colour;
    const char* name; // not drawn
};

struct ProfilerStats {
    int64_t frames = 0; // profiled frames
    int32_t minFps = 2147483647;
    int32_t maxFps = -2147483647 - 1;
    int32_t avgFps = 30;
    float realFps = 0.0f;
};

// Timing scale: the microseconds that span the overlay's full width.
constexpr float PROFILER_TIMING_SCALE = 66666.664f;

// Everything back to its start: no frame open, no markers, fresh statistics,
// the overlay font forgotten (not freed: the device that held it is gone).
void Profiler_Reset();
// At device set-up: empties the marker stack, loads the overlay font image
// once, no frame open.
void Profiler_Init();
// The overlay font image: made once per device, freed at device shutdown,
// forgotten when the device went away without it.
void Profiler_LoadFont();
void Profiler_ReleaseFont();
void Profiler_ForgetFont();

void Profiler_FrameStart();
// The marker opened, or null when the table is full.
ProfilerMarker* Profiler_BeginMarker(uint32_t colour, const char* name);
void Profiler_EndMarker();
void Profiler_FrameEnd();

void Profiler_BeginOverlay();
void Profiler_EndOverlay();

void Profiler_PrintFPSStats();

// The frame end's drawing: the timing bar and frame-rate line (flag 2, with
// r the frame rate's integer part) and the information panel (flag 1).
void Profiler_DrawOverlay(int32_t r);

// Text in the overlay font, at back-buffer pixels; colours are device colours.
void Profiler_DrawText(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Profiler_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void Profiler_DrawTextCentred(float y, int32_t width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Width in pixels of a text in the overlay font.
int32_t Profiler_TextWidth(const char* text);

// Reading the profiler (the debug form and tests).
const ProfilerStats& Profiler_Stats();
int32_t Profiler_MarkerCount();
const ProfilerMarker* Profiler_Marker(int32_t index);
int32_t Profiler_OpenDepth();
bool Profiler_FrameOpen();
int64_t Profiler_FrameStartTime();

// The hidden tap sequences: each entry is a cell (tenths of the back buffer)
// and a tolerance in cells.
struct ProfilerTapEntry {
    int8_t x, y, tolerance;
};
constexpr int32_t PROFILER_PANEL_SEQUENCE_LENGTH = 7;
constexpr int32_t PROFILER_SWITCH_SEQUENCE_LENGTH = 8;
extern const ProfilerTapEntry g_ProfilerPanelSequence[PROFILER_PANEL_SEQUENCE_LENGTH];
extern const ProfilerTapEntry g_ProfilerSwitchSequence[PROFILER_SWITCH_SEQUENCE_LENGTH];
// One release of the left button at back-buffer pixels (x, y), as the frame
// end handles it.
void Profiler_Tap(int32_t x, int32_t y, int32_t width, int32_t height);
