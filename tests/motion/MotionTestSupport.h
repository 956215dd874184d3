// A fresh engine per case: globals, an empty object table and a room of our
// own as the current one; PATH and TMLN chunks written by formkit and read
// back through the engine's readers.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "FormKit.h"
#include "FormKit_Paths.h"
#include "FormKit_TimeLines.h"
#include "base/EngineGlobals.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "path/CPath.h"
#include "path/Path_Main.h"
#include "runner/Runner_Wad.h"
#include "timeline/TimeLine_Main.h"

// gtest builds a new fixture object for each case, so the room, the object index and the bytes
// start afresh, while the engine's global state is set up and torn down around them.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals_Init();
        Object_Init();
        Instance_SetSlotCount(0);
        Instance_SetIdCounter(100000);
        // The engine keeps working on this member, so it must be unset as current before the
        // fixture is destroyed.
        Instance_SetCurrentRoom(&room);
        Path_Init();
        TimeLine_Init();
        Wad_ClearError();
    }
    void TearDown() override {
        // Instances go first, while the object table they were made from still exists; the modules
        // then close in the reverse of their starting order.
        Room_ClearActiveInstances(&room);
        Room_ClearDeactivatedInstances(&room);
        Instance_SetCurrentRoom(nullptr);
        TimeLine_Shutdown();
        Path_Shutdown();
        Object_End();
        EngineGlobals_Shutdown();
    }

    Instance* MakeInstance(float x = 0, float y = 0) {
        // -1 means no object yet. The first call adds one and later calls reuse it, so all
        // instances of a case share an object.
        if (object < 0) object = Object_Add();
        return Room_AddInstance(&room, x, y, object);
    }

    // The container's bytes stay for the run: time-line names point into them.
    ContainerView Build(CFormBuilder& builder, const char* tag, uint32_t* payload, uint32_t* size) {
        // The returned view points into this member, so it holds only until the next Build
        // replaces the bytes.
        bytes = builder.Build();
        *payload = builder.PayloadOffset(tag);
        *size = Wad_Get32(bytes.data() + *payload - 4);
        return ContainerView{bytes.data(), uint32_t(bytes.size())};
    }
    // Build reads the chunk's size from the four bytes before its payload. The reader's result is
    // passed on for the caller to assert.
    bool LoadPaths(const std::vector<FormPath>& paths) {
        CFormBuilder builder;
        FormKit_WritePATH(builder, paths);
        uint32_t payload, size;
        ContainerView view = Build(builder, "PATH", &payload, &size);
        return Path_Load(view, payload, size);
    }
    bool LoadTimeLines(const std::vector<FormTimeLine>& lines) {
        CFormBuilder builder;
        FormKit_WriteTMLN(builder, lines);
        uint32_t payload, size;
        ContainerView view = Build(builder, "TMLN", &payload, &size);
        return TimeLine_Load(view, payload, size);
    }

    RoomInstances room;
    int32_t object = -1;
    std::vector<uint8_t> bytes;
};

inline FormPath MakeFormPath(const char* name, std::vector<FormPathPoint> points, int32_t kind = 0, bool closed = false,
                             int32_t precision = 4) {
    FormPath p;
    p.name = name;
    p.kind = kind;
    p.closed = closed;
    p.precision = precision;
    p.points = std::move(points);
    return p;
}
