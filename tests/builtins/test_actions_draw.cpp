// The drawing actions over the recording device: where they draw, relative
// offsets, the background's tiling over the room and the high-score table's
// place.
#include <algorithm>
#include <vector>

#include "background/BackgroundTestSupport.h"
#include "background/Background_Main.h"
#include "font/Font_Main.h"
#include "function/Function_Action.h"
#include "graphics/DrawTestSupport.h"
#include "graphics/FontTestSupport.h"
#include "graphics/Text_Draw.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "run/Run_Score.h"
#include "variable/Variable_Main.h"

namespace {

using drawtest::Box;
using drawtest::Bounds;

// A 300 x 200 room, one 16 x 16 background and a font whose glyphs are all
// six pixels wide.
class ActionDrawTest : public drawtest::DrawFixture {
protected:
    // The last call, to Drawn(), throws away whatever setup drew, so each test's first reading
    // holds its own shapes only. The background loaded here is the one the tests address as index
    // 0.
    void SetUp() override {
        DrawFixture::SetUp();
        InitActionFunctions();
        Argument_Relative = 0;
        room.width = 300;
        room.height = 200;
        Instance_SetCurrentRoom(&room);
        page = Page(256, 128);
        ASSERT_NO_FATAL_FAILURE(LoadTileBackground(page, &bytes));
        Font_Init();
        Text_Init();
        Highscore_Init();
        drawtest::UseBoxFont(page);
        Drawn();
    }
    // The room is a member of the fixture, so the current-room pointer is cleared before the
    // fixture goes away. Argument_Relative is global and is put back to 0 for the next test.
    void TearDown() override {
        Argument_Relative = 0;
        Highscore_Free();
        Text_Init();
        Font_End();
        Background_End();
        Instance_SetCurrentRoom(nullptr);
        DrawFixture::TearDown();
    }
    Room room;
    std::vector<uint8_t> bytes;
    int32_t page = -1;
};

TEST_F(ActionDrawTest, ShapesAreOffsetBySelfInRelativeMode) {
    Instance self(100, 50, 100001, 0, false);
    // The box holds the bounds expected in relative mode, with self at (100, 50). Filled shapes
    // include their far pixel: a rectangle to x 20 ends at 100 + 20 + 1 = 121.
    struct Case {
        const char* name;
        std::vector<double> args;
        Box box;
    } cases[] = {
        {"action_draw_rectangle", {0, 0, 20, 10, 0}, {100, 50, 121, 61}},
        {"action_draw_gradient_hor", {0, 0, 20, 10, 0xFF, 0xFF00}, {100, 50, 121, 61}},
        {"action_draw_gradient_vert", {-10, -5, 0, 0, 0xFF, 0xFF00}, {90, 45, 101, 51}},
        {"action_draw_ellipse", {0, 0, 20, 10, 1}, {100, 50, 120, 60}},
        {"action_draw_line", {0, 0, 30, 0}, {100, 51, 130, 51}},
    };
    for (const Case& c : cases) {
        for (uint8_t relative : {0, 1}) {
            Argument_Relative = relative;
            CallBuiltinReal(c.name, c.args, &self, nullptr);
            Box b = Bounds(Drawn());
            // In absolute mode self's position must not count, so it is taken off the expected
            // box: 100..121 becomes 0..21.
            float dx = relative ? 0 : 100, dy = relative ? 0 : 50;
            EXPECT_NEAR(b.left, c.box.left - dx, 1) << c.name << relative;
            EXPECT_NEAR(b.top, c.box.top - dy, 1) << c.name << relative;
            EXPECT_NEAR(b.right, c.box.right - dx, 1) << c.name << relative;
            EXPECT_NEAR(b.bottom, c.box.bottom - dy, 1) << c.name << relative;
        }
    }
}

// Vertex colours are the device's 0xRRGGBB: red 0x0000FF arrives as 0xFF0000.
TEST_F(ActionDrawTest, GradientsPutTheirColoursOnTheRightCorners) {
    Call("action_draw_gradient_hor", {0, 0, 20, 10, 0x0000FF, 0x00FF00});
    for (const drawtest::Shape& s : Drawn()) {
        // The mask drops the alpha byte. The shape is 20 wide, so x < 10 tells left corners from
        // right ones.
        for (const Vertex2D& v : s.v) EXPECT_EQ(v.colour & 0xFFFFFF, v.x < 10 ? 0xFF0000u : 0x00FF00u) << v.x;
    }
    Call("action_draw_gradient_vert", {0, 0, 20, 10, 0x0000FF, 0x00FF00});
    for (const drawtest::Shape& s : Drawn()) {
        for (const Vertex2D& v : s.v) EXPECT_EQ(v.colour & 0xFFFFFF, v.y < 5 ? 0xFF0000u : 0x00FF00u) << v.y;
    }
}

TEST_F(ActionDrawTest, ABackgroundDrawsOnceOrTiledOverTheRoom) {
    Call("action_draw_background", {0, 5, 7, 0});
    Box once = Bounds(Drawn());
    EXPECT_EQ(once.left, 5);
    EXPECT_EQ(once.top, 7);
    EXPECT_EQ(once.right, 21);
    EXPECT_EQ(once.bottom, 23);

    // A flag of 0.5 already selects tiling. With tiles lined up on (5, 7), the far edges would
    // fall at 5 + 19 * 16 = 309 and 7 + 13 * 16 = 215, inside the limits of 316 and 216 below.
    Call("action_draw_background", {0, 5, 7, 0.5});
    Box tiled = Bounds(Drawn());
    EXPECT_LE(tiled.left, 0);
    EXPECT_LE(tiled.top, 0);
    EXPECT_GE(tiled.right, 300);
    EXPECT_GE(tiled.bottom, 200);
    EXPECT_LT(tiled.right, 300 + 16);
    EXPECT_LT(tiled.bottom, 200 + 16);
    EXPECT_EQ(errors.text, "");

    // No background has index 7: the action must report the error and draw nothing.
    Call("action_draw_background", {7, 0, 0, 0});
    EXPECT_TRUE(errors.Has(ACTION_NO_DRAW_BACKGROUND));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ActionDrawTest, TheHighScoresFillASquareAroundTheRoomsCentre) {
    room.width = 301; // halves by shift: the centre is at 150
    Call("action_highscore_show", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Box b = Bounds(Drawn());
    // "<nobody>" from x 50, "0" ending at x 250, ten rows from y 0 down by 20.
    EXPECT_EQ(b.left, 50 - 0.5f);
    EXPECT_EQ(b.right, 250 + 0.5f);
    EXPECT_EQ(b.top, 0 - 0.5f);
    // The tenth row starts at 9 * 20 = 180 and its glyphs are 10 high; the half pixel is the same
    // margin as on the other sides.
    EXPECT_EQ(b.bottom, 9 * 20 + 10 + 0.5f);
}

} // namespace
