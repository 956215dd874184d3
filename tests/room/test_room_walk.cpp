// The ROOM chunk read by the container walk, with the general settings
// giving the tile id counter and the room order.
#include "RoomTestSupport.h"

#include "FormKit_Settings.h"
#include "code/Code_Constant.h"
#include "runner/RunnerTestSupport.h"

using namespace roomtest;

namespace {

class RoomWalkTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        savedConsole = DebugConsole;
        DebugConsole = &log;
        Runner_Form_Free();
    }
    void TearDown() override {
        Runner_Form_Free();
        DebugConsole = savedConsole;
        RoomTest::TearDown();
    }
    runnertest::CaptureConsole log;
    tagIConsole* savedConsole = nullptr;
};

TEST_F(RoomWalkTest, WalkFillsTheTableAndTheTileCounter) {
    CFormBuilder b;
    FormGameHeader h;
    h.lastTileId = 500;
    h.roomOrder = {1, 0};
    FormKit_WriteGEN8(b, h);
    FormKit_WriteOPTN(b, {});
    FormRoom first, second;
    first.name = "rm_first";
    second.name = "rm_second";
    FormKit_WriteROOM(b, {first, second});
    bytes = b.Build();
    Runner_SetContainer(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(Runner_HeaderPass()) << Wad_Error();
    ASSERT_TRUE(LoadGameData()) << Wad_Error();

    EXPECT_EQ(Room_Count(), 2);
    EXPECT_EQ(Room_Find("rm_second"), 1);
    EXPECT_EQ(RoomOrder_First(), 1);
    EXPECT_EQ(Room_TileIdCounter(), 500);
    // Room names resolve as constants once the walk has run.
    Value v{};
    EXPECT_TRUE(Code_Constant_Find("rm_second", &v));
    EXPECT_EQ(v.real, 1.0);
    EXPECT_FALSE(Code_Constant_Find("rm_third", &v));

    // A second walk starts from empty tables.
    Room_Add();
    ASSERT_TRUE(LoadGameData()) << Wad_Error();
    EXPECT_EQ(Room_Count(), 2);
}

} // namespace
