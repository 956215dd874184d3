// The profiler's markers, frame rate and statistics on a scripted clock, and
// the overlay's taps. No device: the overlay itself draws nothing here.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/Common.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_State.h"
#include "profiler/Profiler.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"

namespace {

// The scripted time in microseconds, since Frequency reports 1,000,000 counts per second. Only a
// test's own writes move it, so durations and rates can be compared with exact numbers.
int64_t s_now = 0;

bool Frequency(int64_t* perSecond) {
    *perSecond = 1000000;
    return true;
}
int64_t Counter() { return s_now; }
// Milliseconds taken from the same counter, so both views of time agree: 1999 microseconds read as
// 1.
uint32_t Ticks() { return static_cast<uint32_t>(s_now / 1000); }
void Sleep(uint32_t) {}

// Collects what is printed so a test can compare it whole. Each Output call is formatted into 512
// bytes, so a longer piece would be cut at 511 characters.
struct CaptureConsole : tagIConsole {
    std::string text;
    void Output(const char* format, ...) override {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        text += line;
    }
};

// Puts the profiler on the scripted clock and clears the globals it shares with the engine, so no
// frame, counter or overlay flag carries over from one case to the next.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimingClock clock{Frequency, Counter, Ticks, Sleep};
        // The clock that was in place is kept in m_clock for TearDown to put back.
        m_clock = Timing_SetClock(&clock);
        s_now = 0;
        Timing_Init();
        Profiler_Reset();
        g_GraphicsCounters = GraphicsCounters{};
        g_RunState = RunState{};
        g_RunnerOptions.debugOverlayFlags = 0;
    }
    void TearDown() override {
        // The earlier clock goes back before Timing_Init, so timing starts again from it and not
        // from s_now.
        Timing_SetClock(&m_clock);
        Timing_Init();
        Profiler_Reset();
    }

    // One frame whose "Total" lasts the given microseconds, the present before it took present.
    static void Frame(int64_t total, int64_t present = 0) {
        // The end of the frame adds this to the length of "Total", and the start of the frame
        // leaves it alone: Frame(7000, 3000) counts as 10000 microseconds, 100 fps.
        g_GraphicsCounters.lastPresentMicroseconds = present;
        Profiler_FrameStart();
        s_now += total;
        Profiler_FrameEnd();
    }

    TimingClock m_clock{};
};

TEST_F(ProfilerTest, FrameStartOpensTotalAndClearsTheFrameCounts) {
    g_GraphicsCounters.textureSwaps = 7;
    g_GraphicsCounters.drawCalls = 9;
    s_now = 1000;
    Profiler_FrameStart();
    EXPECT_TRUE(Profiler_FrameOpen());
    EXPECT_EQ(Profiler_FrameStartTime(), 1000);
    ASSERT_EQ(Profiler_MarkerCount(), 1);
    EXPECT_STREQ(Profiler_Marker(0)->name, "Total");
    EXPECT_EQ(Profiler_Marker(0)->colour, 0xff000080u);
    EXPECT_EQ(Profiler_OpenDepth(), 1);
    EXPECT_EQ(g_GraphicsCounters.textureSwaps, 0);
    EXPECT_EQ(g_GraphicsCounters.drawCalls, 0);
}

// Profiler_EndMarker takes no argument and closes the innermost open marker: the call at 1250 ends
// "Text", the one at 1300 ends "Update". "Total" stays open until the frame's end at 2000.
TEST_F(ProfilerTest, MarkersNestAndRecordTheirTimes) {
    s_now = 1000;
    Profiler_FrameStart();
    s_now = 1100;
    Profiler_BeginMarker(0xff0000ffu, "Update");
    s_now = 1200;
    Profiler_BeginMarker(0x00ffff00u, "Text");
    s_now = 1250;
    Profiler_EndMarker();
    s_now = 1300;
    Profiler_EndMarker();
    s_now = 2000;
    // Set before the frame's end, which reads it: 2000 - 1000 = 1000 for "Total", plus 500, gives
    // 1500.
    g_GraphicsCounters.lastPresentMicroseconds = 500;
    Profiler_FrameEnd();

    ASSERT_EQ(Profiler_MarkerCount(), 3);
    const ProfilerMarker* update = Profiler_Marker(1);
    const ProfilerMarker* text = Profiler_Marker(2);
    EXPECT_EQ(update->start, 1100);
    EXPECT_EQ(update->end, 1300);
    EXPECT_EQ(text->start, 1200);
    EXPECT_EQ(text->end, 1250);
    EXPECT_EQ(Profiler_Marker(0)->end, 2000);
    EXPECT_FALSE(Profiler_FrameOpen());
    EXPECT_EQ(Profiler_OpenDepth(), 0);
    // Present (500) and "Total" (1000) make the frame.
    EXPECT_FLOAT_EQ(Profiler_Stats().realFps, 1000000.0f / 1500.0f);
    EXPECT_EQ(g_RunState.frameTime, 1500);
}

// "Total" must come first even when no frame was started, so the requested marker lands at index
// 1, not 0.
TEST_F(ProfilerTest, AMarkerOutsideAFrameOpensOne) {
    s_now = 50;
    Profiler_BeginMarker(0xff00ff00u, "IO&Zuba");
    EXPECT_TRUE(Profiler_FrameOpen());
    ASSERT_EQ(Profiler_MarkerCount(), 2);
    EXPECT_STREQ(Profiler_Marker(0)->name, "Total");
    EXPECT_STREQ(Profiler_Marker(1)->name, "IO&Zuba");
}

// The frame opened on the spot still goes into the frame count.
TEST_F(ProfilerTest, FrameEndWithoutAFrameOpensAndClosesOne) {
    s_now = 10;
    Profiler_FrameEnd();
    EXPECT_FALSE(Profiler_FrameOpen());
    EXPECT_EQ(Profiler_MarkerCount(), 1);
    EXPECT_EQ(Profiler_Stats().frames, 1);
}

TEST_F(ProfilerTest, The1025thMarkerIsIgnoredAndItsEndClosesAnEarlierOne) {
    Profiler_FrameStart();
    // Starts at 1 because "Total" already holds index 0; PROFILER_MAX_MARKERS - 1 more fill the
    // table.
    for (int32_t i = 1; i < PROFILER_MAX_MARKERS; ++i) ASSERT_NE(Profiler_BeginMarker(0, "m"), nullptr);
    EXPECT_EQ(Profiler_MarkerCount(), PROFILER_MAX_MARKERS);
    s_now = 77;
    EXPECT_EQ(Profiler_BeginMarker(0, "one too many"), nullptr);
    EXPECT_EQ(Profiler_MarkerCount(), PROFILER_MAX_MARKERS);
    // The refused marker was never opened, so its matching end falls on the last one that was:
    // that marker gets end time 77 and the depth drops by one. Callers that pair begin and end
    // therefore shift the later closings by one level.
    Profiler_EndMarker();
    EXPECT_EQ(Profiler_Marker(PROFILER_MAX_MARKERS - 1)->end, 77);
    EXPECT_EQ(Profiler_OpenDepth(), PROFILER_MAX_MARKERS - 1);
}

// Unlike Profiler_FrameEnd, a stray end does not open a frame.
TEST_F(ProfilerTest, EndingWithNoMarkerOpenDoesNothing) {
    Profiler_EndMarker();
    EXPECT_EQ(Profiler_OpenDepth(), 0);
    EXPECT_FALSE(Profiler_FrameOpen());
}

TEST_F(ProfilerTest, FrameRateIsComputedWithTheOverlayOff) {
    g_RunnerOptions.debugOverlayFlags = 0;
    Frame(20000);
    EXPECT_FLOAT_EQ(Profiler_Stats().realFps, 50.0f);
    EXPECT_EQ(g_RunState.frameTime, 20000);
}

// With no time elapsed and no present, the length is raised from 0 to 1, which keeps the division
// for the rate finite: 1000000 / 1.
TEST_F(ProfilerTest, AFrameShorterThanTheClockCountsAsOneMicrosecond) {
    Frame(0);
    EXPECT_FLOAT_EQ(Profiler_Stats().realFps, 1000000.0f);
    EXPECT_EQ(g_RunState.frameTime, 1);
}

TEST_F(ProfilerTest, StatisticsStartOnlyAfter101Frames) {
    for (int i = 0; i < 101; ++i) Frame(10000); // 100 fps
    EXPECT_EQ(Profiler_Stats().frames, 101);
    // Minimum and maximum start at the opposite ends of the int32_t range, so the first counted
    // frame replaces both. The average starts at 30 and that value weighs on the first results.
    EXPECT_EQ(Profiler_Stats().minFps, 2147483647);
    EXPECT_EQ(Profiler_Stats().maxFps, -2147483647 - 1);
    EXPECT_EQ(Profiler_Stats().avgFps, 30);

    Frame(20000); // 50 fps: the 102nd frame is the first counted
    EXPECT_EQ(Profiler_Stats().minFps, 50);
    EXPECT_EQ(Profiler_Stats().maxFps, 50);
    EXPECT_EQ(Profiler_Stats().avgFps, 40); // (50 + 30) / 2
    // The average is halved with each counted frame, not taken over all of them: (100 + 40) / 2 =
    // 70.
    Frame(7000, 3000); // 100 fps
    EXPECT_EQ(Profiler_Stats().minFps, 50);
    EXPECT_EQ(Profiler_Stats().maxFps, 100);
    EXPECT_EQ(Profiler_Stats().avgFps, 70);
    Frame(30000); // 33.33 fps, integer part 33
    EXPECT_EQ(Profiler_Stats().minFps, 33);
    EXPECT_EQ(Profiler_Stats().avgFps, 51); // (33 + 70) / 2 in integers
}

// The first print comes before any frame and must add nothing. Of the 102 frames only the last is
// counted: 1000000 / 16000 = 62.5 is cut to 62, and the average is (62 + 30) / 2 = 46.
TEST_F(ProfilerTest, PrintsTheStatisticsBetweenDashedLinesOnceAFrameWasCounted) {
    CaptureConsole console;
    tagIConsole* old = DebugConsole;
    DebugConsole = &console;
    Profiler_PrintFPSStats();
    for (int i = 0; i < 102; ++i) Frame(16000);
    Profiler_PrintFPSStats();
    // Restored before the comparison, as the capturing console is a local that ends with this
    // test.
    DebugConsole = old;
    const std::string dashes = "---------------------------------------------------------------\n";
    // Nothing before a frame was counted.
    EXPECT_EQ(console.text, dashes + "minFPS, maxFPS, avgFPS\n62, 62, 46\n" + dashes);
}

// ---------------------------------------------------------------- taps

constexpr int32_t kW = 320, kH = 240;

// The centre of a sequence entry's cell, in pixels.
void TapCell(const ProfilerTapEntry& e) { Profiler_Tap(e.x * kW / 10 + kW / 20, e.y * kH / 10 + kH / 20, kW, kH); }

TEST_F(ProfilerTest, SevenTapsShowThePanel) {
    for (int32_t i = 0; i < PROFILER_PANEL_SEQUENCE_LENGTH; ++i) {
        // Checked before each tap, so the panel may not appear until the last entry has been
        // tapped.
        EXPECT_EQ(g_RunnerOptions.debugOverlayFlags & PROFILER_OVERLAY_PANEL, 0u) << i;
        TapCell(g_ProfilerPanelSequence[i]);
    }
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_PANEL);
}

TEST_F(ProfilerTest, AMissRestartsTheSequence) {
    for (int32_t i = 0; i < PROFILER_PANEL_SEQUENCE_LENGTH - 1; ++i) TapCell(g_ProfilerPanelSequence[i]);
    TapCell({5, 9, 0}); // matches no entry's neighbourhood at the sequence's end
    // The final entry alone must not complete the sequence, because the miss threw away the
    // progress made; the full run that follows does.
    TapCell(g_ProfilerPanelSequence[PROFILER_PANEL_SEQUENCE_LENGTH - 1]);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, 0u);
    for (int32_t i = 0; i < PROFILER_PANEL_SEQUENCE_LENGTH; ++i) TapCell(g_ProfilerPanelSequence[i]);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_PANEL);
}

// Ignored is not the same as missed: x = 320 is the first column outside and -1 the last before
// the left edge, and after both the sequence goes on from entry 3 to its end.
TEST_F(ProfilerTest, ATapOutsideTheBackBufferIsIgnored) {
    for (int32_t i = 0; i < 3; ++i) TapCell(g_ProfilerPanelSequence[i]);
    Profiler_Tap(kW, 5, kW, kH);
    Profiler_Tap(-1, 5, kW, kH);
    for (int32_t i = 3; i < PROFILER_PANEL_SEQUENCE_LENGTH; ++i) TapCell(g_ProfilerPanelSequence[i]);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_PANEL);
}

TEST_F(ProfilerTest, EightTapsWithThePanelShownShowTheSwitchLineWhichSwitchesTheBar) {
    g_RunnerOptions.debugOverlayFlags = PROFILER_OVERLAY_PANEL;
    for (int32_t i = 0; i < PROFILER_SWITCH_SEQUENCE_LENGTH; ++i) TapCell(g_ProfilerSwitchSequence[i]);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH);
    Profiler_Tap(40, 20, kW, kH); // "FPS : OFF"
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags,
              PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH | PROFILER_OVERLAY_FPS);
    // A second point inside the same label turns the bar off again, so each tap there flips the
    // flag.
    Profiler_Tap(11, 11, kW, kH);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH);
}

// Pins the edges of the close area at width 320: x 241 to 303 and y 81 to 95 close, while 240,
// 304, 80 and 96 do not. The frame-rate bar's flag survives closing.
TEST_F(ProfilerTest, CloseHidesThePanelAndTheSwitchLine) {
    struct Case {
        int32_t x, y;
        bool closes;
    };
    const Case cases[] = {{kW - 79, 81, true}, {kW - 17, 95, true}, {kW - 80, 88, false},
                          {kW - 16, 88, false}, {kW - 50, 80, false}, {kW - 50, 96, false}};
    for (const Case& c : cases) {
        // Set afresh for each case, since a tap that closes clears two of the flags.
        g_RunnerOptions.debugOverlayFlags = PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH | PROFILER_OVERLAY_FPS;
        Profiler_Tap(c.x, c.y, kW, kH);
        uint32_t want = c.closes ? PROFILER_OVERLAY_FPS
                                 : PROFILER_OVERLAY_PANEL | PROFILER_OVERLAY_SWITCH | PROFILER_OVERLAY_FPS;
        EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, want) << c.x << "," << c.y;
    }
}

} // namespace
