// The markers the whole engine opens in a profiled frame: the step's parts
// under "Total", the text drawing calls inside "Draw", and every marker
// closed by the frame's end even when a room request cuts the step short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/GameKit.h"
#include "graphics/Text_Draw.h"
#include "profiler/Profiler.h"
#include "shared/GameHarness.h"

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);
bool s_endGame = false;

KIT_EVENT(obj_writer, Step, 0) {
    if (s_endGame) g_RunState.roomRequest = ROOM_REQUEST_END;
}
KIT_EVENT(obj_writer, Draw, 0) {
    Text_Draw(0, 0, "one", -1, -1);
    Text_DrawTransformed(0, 20, "two", -1, -1, 2, 2, 0);
}

struct Seen {
    std::string name;
    uint32_t colour;
    int64_t start, end;
};

std::vector<Seen> Markers() {
    std::vector<Seen> seen;
    for (int32_t i = 0; i < Profiler_MarkerCount(); ++i) {
        const ProfilerMarker* m = Profiler_Marker(i);
        seen.push_back({m->name, m->colour, m->start, m->end});
    }
    return seen;
}

class StepMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        s_endGame = false;
        int32_t writer = m_harness.AddObject({"obj_writer", {{EVENT_STEP, 0, 0}, {EVENT_DRAW, 0, 1}}});
        m_harness.Map({"W."}, 16, {{'W', writer}});
        ASSERT_TRUE(m_harness.Start({HARNESS_EVENT_ROW(obj_writer, Step, 0), HARNESS_EVENT_ROW(obj_writer, Draw, 0)},
                                    kSlots, kit_global_count))
            << m_harness.Error();
    }
    CGameHarness m_harness;
};

TEST_F(StepMarkers, AFrameMarksInputUpdateDrawWithItsTextsAndScroll) {
    m_harness.Step(2);
    EXPECT_FALSE(Profiler_FrameOpen());
    EXPECT_EQ(Profiler_OpenDepth(), 0);
    const std::vector<Seen> m = Markers();
    std::vector<std::string> names;
    for (const Seen& s : m) names.push_back(s.name);
    ASSERT_EQ(names, (std::vector<std::string>{"Total", "IO&Zuba", "Update", "Draw", "Text", "Text", "Scroll"}));
    const uint32_t colours[] = {0xff000080u, 0xff00ff00u, 0xff0000ffu, 0xff00ffffu, 0x00ffff00u, 0x00ffff00u,
                                0xff008080u};
    for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i].colour, colours[i]) << m[i].name;
    // The parts follow one another inside the frame; the texts lie inside "Draw".
    for (size_t i = 1; i < m.size(); ++i) {
        EXPECT_GE(m[i].start, m[0].start) << m[i].name;
        EXPECT_LE(m[i].end, m[0].end) << m[i].name;
        EXPECT_LE(m[i].start, m[i].end) << m[i].name;
    }
    EXPECT_LE(m[1].end, m[2].start);
    EXPECT_LE(m[2].end, m[3].start);
    EXPECT_GE(m[4].start, m[3].start);
    EXPECT_LE(m[5].end, m[3].end);
    EXPECT_LE(m[3].end, m[6].start);
}

TEST_F(StepMarkers, AStepCutShortByARoomRequestStillClosesItsMarker) {
    m_harness.Step(1);
    s_endGame = true;
    m_harness.Step(1);
    EXPECT_FALSE(g_RunState.running);
    EXPECT_FALSE(Profiler_FrameOpen());
    EXPECT_EQ(Profiler_OpenDepth(), 0);
    const std::vector<Seen> m = Markers();
    std::vector<std::string> names;
    for (const Seen& s : m) names.push_back(s.name);
    ASSERT_EQ(names, (std::vector<std::string>{"Total", "IO&Zuba", "Update"}));
    // "Total" was the marker the frame's end closed: it spans the others.
    EXPECT_LE(m[2].end, m[0].end);
    EXPECT_LE(m[1].end, m[2].start);
}

} // namespace
