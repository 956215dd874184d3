/*
 * Times nested markers within a frame, turns the frame's length into a frame rate and statistics,
 * and recognises the tap sequences that unlock the overlay. Profiler_FrameStart empties the marker
 * table and opens the "Total" marker in entry 0; begin and end calls then push and pop pointers
 * into that table, and Profiler_FrameEnd closes the total, updates the figures, handles taps and
 * has the overlay drawn. All of it shares s_profiler, while the overlay flags live in
 * g_RunnerOptions. Begin and end calls must balance before the frame ends.
 */
#include "profiler/Profiler.h"

#include <cstdio>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "io/IO_Main.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"

namespace {

struct ProfilerState {
    ProfilerMarker markers[PROFILER_MAX_MARKERS];
    int32_t markerCount = 0;
    ProfilerMarker* open[PROFILER_MAX_MARKERS];
    int32_t depth = 0;
    bool frameOpen = false;
    int64_t frameStart = 0;
    ProfilerStats stats;
    int32_t tapCounter = 0;
};

ProfilerState s_profiler;

constexpr uint32_t kTotalColour = 0xff000080u;

// Back-buffer pixels, or the screen texture's before the device has sized one.
void BackBufferSize(int32_t* width, int32_t* height) {
    *width = g_Graphics.backBuffer.width;
    *height = g_Graphics.backBuffer.height;
}

// The room's size, or view 0's port when views are on and view 0 is shown.
void TapSpace(int32_t* width, int32_t* height) {
    BackBufferSize(width, height);
    Room* room = Run_CurrentRoom();
    if (room == nullptr) return;
    *width = room->width;
    *height = room->height;
    if (room->viewsEnabled != 0 && room->views[0].visible != 0) {
        *width = room->views[0].wport;
        *height = room->views[0].hport;
    }
}

void HandleTaps() {
    if (!IO_MouseButtonReleased(1, 0)) return;
    int32_t width = 0, height = 0, spaceWidth = 0, spaceHeight = 0;
    BackBufferSize(&width, &height);
    TapSpace(&spaceWidth, &spaceHeight);
    if (width <= 0 || height <= 0) return;
    // The product is formed in 64 bits, since a large coordinate times a large room size could
    // overflow 32.
    int64_t x = static_cast<int64_t>(IO_GetMouseX()) * spaceWidth / width;
    int64_t y = static_cast<int64_t>(IO_GetMouseY()) * spaceHeight / height;
    Profiler_Tap(static_cast<int32_t>(x), static_cast<int32_t>(y), width, height);
}

bool Matches(const ProfilerTapEntry& entry, int32_t cellX, int32_t cellY) {
    // The tolerance spans a square of cells: entry {9, 0, 1} accepts columns 8 to 10 and rows -1
    // to 1, of which a tap can only reach columns 8 and 9 and rows 0 and 1.
    int32_t dx = cellX - entry.x, dy = cellY - entry.y;
    return dx >= -entry.tolerance && dx <= entry.tolerance && dy >= -entry.tolerance && dy <= entry.tolerance;
}

} // namespace

// Corners, then the centre, for the panel; for the switch line, the top
// corners twice, then the bottom ones twice.
const ProfilerTapEntry g_ProfilerPanelSequence[PROFILER_PANEL_SEQUENCE_LENGTH] = {
    {0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {0, 0, 1}, {9, 9, 1}, {5, 5, 1},
};
const ProfilerTapEntry g_ProfilerSwitchSequence[PROFILER_SWITCH_SEQUENCE_LENGTH] = {
    {0, 0, 1}, {9, 0, 1}, {0, 0, 1}, {9, 0, 1}, {0, 9, 1}, {9, 9, 1}, {0, 9, 1}, {9, 9, 1},
};

void Profiler_Reset() {
    s_profiler.markerCount = 0;
    s_profiler.depth = 0;
    s_profiler.frameOpen = false;
    s_profiler.frameStart = 0;
    s_profiler.stats = ProfilerStats{};
    s_profiler.tapCounter = 0;
    Profiler_ForgetFont();
}

void Profiler_Init() {
    s_profiler.depth = 0;
    s_profiler.frameOpen = false;
    Profiler_LoadFont();
}

void Profiler_FrameStart() {
    s_profiler.depth = 0;
    // Must be set before Profiler_BeginMarker below, which would otherwise find no open frame and
    // call back into this method without end.
    s_profiler.frameOpen = true;
    s_profiler.frameStart = Timing_GetMicroseconds();
    s_profiler.markerCount = 0;
    g_GraphicsCounters.textureSwaps = 0;
    g_GraphicsCounters.drawCalls = 0;
    Profiler_BeginMarker(kTotalColour, "Total");
}

ProfilerMarker* Profiler_BeginMarker(uint32_t colour, const char* name) {
    if (!s_profiler.frameOpen) Profiler_FrameStart();
    // A full table pushes nothing on the stack, so after a null return an end call would close the
    // enclosing marker instead.
    if (s_profiler.markerCount >= PROFILER_MAX_MARKERS) return nullptr;
    ProfilerMarker* marker = &s_profiler.markers[s_profiler.markerCount++];
    // End starts equal to start, so a marker that is never closed has length 0.
    marker->start = marker->end = Timing_GetMicroseconds();
    marker->colour = colour;
    marker->name = name;
    s_profiler.open[s_profiler.depth++] = marker;
    return marker;
}

void Profiler_EndMarker() {
    if (s_profiler.depth <= 0) return;
    s_profiler.open[--s_profiler.depth]->end = Timing_GetMicroseconds();
}

void Profiler_FrameEnd() {
    if (!s_profiler.frameOpen) Profiler_FrameStart();
    // Pops whatever is on top of the stack. That is the total only if each nested marker was
    // closed; otherwise the total keeps its length of 0.
    Profiler_EndMarker();

    // A frame faster than the clock's step still has a length: one microsecond.
    const ProfilerMarker& total = s_profiler.markers[0];
    int64_t frameTime = g_GraphicsCounters.lastPresentMicroseconds + (total.end - total.start);
    if (frameTime < 1) frameTime = 1;
    g_RunState.frameTime = frameTime;
    ProfilerStats& stats = s_profiler.stats;
    // For example 16,667 microseconds give 59.999 frames a second, and r, cut to an integer, is
    // 59.
    stats.realFps = 1000000.0f / static_cast<float>(frameTime);
    int32_t r = static_cast<int32_t>(stats.realFps);
    // The first 101 frames after a reset are left out of the minimum, maximum and average, so slow
    // start-up frames don't set them.
    if (stats.frames > 100) {
        if (r < stats.minFps) stats.minFps = r;
        if (r > stats.maxFps) stats.maxFps = r;
        // A running mean that weighs the newest frame as half: from the initial 30, two frames at
        // 60 give 45 and then 52.
        stats.avgFps = static_cast<int32_t>((static_cast<int64_t>(r) + stats.avgFps) / 2);
    }
    ++stats.frames;

    // Taps come before drawing, so a flag they change already shows in this frame's overlay.
    HandleTaps();
    Profiler_DrawOverlay(r);
    s_profiler.frameOpen = false;
}

void Profiler_Tap(int32_t x, int32_t y, int32_t width, int32_t height) {
    uint32_t& flags = g_RunnerOptions.debugOverlayFlags;
    if ((flags & PROFILER_OVERLAY_PANEL) != 0) {
        if (x > width - 80 && x < width - 16 && y >= 81 && y <= 95) {
            flags &= ~(PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH);
            return;
        }
        if ((flags & PROFILER_OVERLAY_SWITCH) != 0 && x >= 11 && x <= 73 && y >= 11 && y <= 25) {
            flags ^= PROFILER_OVERLAY_FPS;
            return;
        }
    }
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Splits the buffer into ten cells each way: at width 640, x 63 is cell 0, 64 is cell 1 and
    // 639 is cell 9.
    int32_t cellX = static_cast<int32_t>(static_cast<int64_t>(x) * 10 / width);
    int32_t cellY = static_cast<int32_t>(static_cast<int64_t>(y) * 10 / height);
    bool panel = (flags & PROFILER_OVERLAY_PANEL) != 0;
    const ProfilerTapEntry* sequence = panel ? g_ProfilerSwitchSequence : g_ProfilerPanelSequence;
    int32_t length = panel ? PROFILER_SWITCH_SEQUENCE_LENGTH : PROFILER_PANEL_SEQUENCE_LENGTH;
    // Both sequences share one counter, and closing the panel doesn't clear it. Seven taps into
    // the longer sequence can therefore be followed by the shorter one, so the bound is tested
    // before the table is read. A wrong tap starts over and isn't itself tried as the first entry.
    if (s_profiler.tapCounter >= length || !Matches(sequence[s_profiler.tapCounter], cellX, cellY)) {
        s_profiler.tapCounter = 0;
        return;
    }
    if (++s_profiler.tapCounter < length) return;
    flags |= panel ? PROFILER_OVERLAY_SWITCH : PROFILER_OVERLAY_PANEL;
    s_profiler.tapCounter = 0;
}

void Profiler_PrintFPSStats() {
    const ProfilerStats& stats = s_profiler.stats;
    // No frame was timed: nothing to say (the bounds still hold their start values).
    if (DebugConsole == nullptr || stats.minFps > stats.maxFps) return;
    DebugConsole->Output("---------------------------------------------------------------\n");
    DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    DebugConsole->Output("%d, %d, %d\n", stats.minFps, stats.maxFps, stats.avgFps);
    DebugConsole->Output("---------------------------------------------------------------\n");
}

const ProfilerStats& Profiler_Stats() { return s_profiler.stats; }
int32_t Profiler_MarkerCount() { return s_profiler.markerCount; }
const ProfilerMarker* Profiler_Marker(int32_t index) {
    return index >= 0 && index < s_profiler.markerCount ? &s_profiler.markers[index] : nullptr;
}
int32_t Profiler_OpenDepth() { return s_profiler.depth; }
bool Profiler_FrameOpen() { return s_profiler.frameOpen; }
int64_t Profiler_FrameStartTime() { return s_profiler.frameStart; }
